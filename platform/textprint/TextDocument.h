#pragma once
// A document for a dot-matrix printer in text mode: pages of text placed by
// line and column (both from 1), each piece in a pitch of its own, rendered
// to the printer's bytes with ESC/P control sequences.
#include <QByteArray>
#include <QString>

#include <map>
#include <vector>

namespace kavra::textprint {

// Characters per inch the printer can switch to; bold is a flag on top.
struct Fonte {
    int cpi = 10;
    bool negrito = false;
    bool operator==(const Fonte &) const = default;
};

struct Formato {
    int cpi = 10;              // the pitch columns are counted in
    int colunas = 80;
    int linhas = 66;           // lines of one form
    int linhasPorPolegada = 6; // 6 or 8
};

class TextDocument {
public:
    explicit TextDocument(Formato formato = {});

    const Formato &formato() const { return m_formato; }
    void setFormato(const Formato &formato) { m_formato = formato; }

    // Starts a new page; the first text of the document starts the first one.
    void novaPagina();
    // Places text at (linha, coluna); a later text at the same place of the
    // same line is printed after the earlier one.
    void imprime(int linha, int coluna, const QString &texto);
    void imprime(int linha, int coluna, const QString &texto, Fonte fonte);

    int paginas() const { return int(m_paginas.size()); }
    bool vazio() const { return m_paginas.empty(); }

    // The bytes for the printer: reset, line spacing, form length and pitch,
    // then each page's lines ended by CR LF and a form feed after each page.
    QByteArray render() const;
    // The pages as plain text, one line per printed line, pitch changes
    // shown as {cpi} and bold as {N}: for tests and previews.
    QString texto() const;

private:
    struct Trecho {
        int coluna;
        QString texto;
        Fonte fonte;
    };
    using Pagina = std::map<int, std::vector<Trecho>>;
    template <typename Saida> void percorre(Saida &saida) const;

    Formato m_formato;
    std::vector<Pagina> m_paginas;
};

} // namespace kavra::textprint
