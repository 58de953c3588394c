#include "platform/textprint/TextDocument.h"

#include "platform/core/Exception.h"
#include "platform/textprint/Cp850.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace kavra::textprint {

namespace {

constexpr char ESC = '\x1B';
constexpr char FF = '\x0C';

// The pitch commands: a base pitch, condensed on top of it for 17 and 20 cpi.
struct Pitch {
    int cpi;
    QByteArray comando;
};
const Pitch kPitches[] = {
    {10, QByteArray("\x12\x1BP")},
    {12, QByteArray("\x12\x1BM")},
    {15, QByteArray("\x12\x1Bg")},
    {17, QByteArray("\x1BP\x0F")},
    {20, QByteArray("\x1BM\x0F")},
};

QByteArray comandoPitch(int cpi) {
    for (const Pitch &p : kPitches)
        if (p.cpi == cpi) return p.comando;
    throw Exception(QStringLiteral("A impressora não tem a fonte de %1 caracteres por polegada").arg(cpi));
}

} // namespace

TextDocument::TextDocument(Formato formato) : m_formato(formato) { comandoPitch(formato.cpi); }

void TextDocument::novaPagina() { m_paginas.emplace_back(); }

void TextDocument::imprime(int linha, int coluna, const QString &texto) {
    imprime(linha, coluna, texto, Fonte{m_formato.cpi, false});
}

void TextDocument::imprime(int linha, int coluna, const QString &texto, Fonte fonte) {
    assert(linha >= 1 && coluna >= 1);
    comandoPitch(fonte.cpi);
    if (m_paginas.empty()) novaPagina();
    if (texto.isEmpty()) return;
    m_paginas.back()[linha].push_back({std::max(coluna, 1), texto, fonte});
}

// Walks every page line by line, telling the output where blanks of the
// base pitch go and where a piece in its own font goes. Pieces are placed
// by column; the head keeps its place in columns of the base pitch, so a
// condensed piece moves it less than its length.
template <typename Saida> void TextDocument::percorre(Saida &saida) const {
    const Fonte base{m_formato.cpi, false};
    for (const Pagina &pagina : m_paginas) {
        const int ultima = pagina.empty() ? 0 : pagina.rbegin()->first;
        for (int linha = 1; linha <= ultima; ++linha) {
            const auto it = pagina.find(linha);
            if (it != pagina.end()) {
                std::vector<Trecho> trechos = it->second;
                std::stable_sort(trechos.begin(), trechos.end(),
                                 [](const Trecho &a, const Trecho &b) { return a.coluna < b.coluna; });
                double cabeca = 0;
                for (const Trecho &t : trechos) {
                    const double alvo = t.coluna - 1;
                    if (cabeca < alvo - 1e-9) {
                        // Off the grid after another pitch: blanks would land
                        // between columns, so jump to the column itself.
                        if (std::abs(cabeca - std::round(cabeca)) > 1e-9)
                            saida.posiciona(cabeca, alvo, m_formato.cpi);
                        else
                            saida.texto(QString(int(std::round(alvo - cabeca)), u' '), base, base);
                        cabeca = alvo;
                    }
                    saida.texto(t.texto, t.fonte, base);
                    cabeca += double(t.texto.size()) * m_formato.cpi / t.fonte.cpi;
                }
            }
            saida.fimLinha();
        }
        saida.fimPagina();
    }
}

namespace {

struct SaidaBytes {
    QByteArray bytes;
    void texto(const QString &t, Fonte fonte, Fonte base) {
        if (fonte.cpi != base.cpi) bytes += comandoPitch(fonte.cpi);
        if (fonte.negrito) bytes += "\x1B" "E";
        bytes += cp850::encode(t);
        if (fonte.negrito) bytes += "\x1B" "F";
        if (fonte.cpi != base.cpi) bytes += comandoPitch(base.cpi);
    }
    // ESC $: absolute position from the left margin in 1/60 inch.
    void posiciona(double, double coluna, int cpi) {
        const int unidades = int(std::lround(coluna * 60.0 / cpi));
        bytes += "\x1B$";
        bytes += char(unidades % 256);
        bytes += char(unidades / 256);
    }
    void fimLinha() { bytes += "\r\n"; }
    void fimPagina() { bytes += FF; }
};

struct SaidaTexto {
    QString out;
    void texto(const QString &t, Fonte fonte, Fonte base) {
        QString marca;
        if (fonte.cpi != base.cpi) marca += QStringLiteral("{%1}").arg(fonte.cpi);
        if (fonte.negrito) marca += QStringLiteral("{N}");
        out += marca.isEmpty() ? t : marca + t + u"{}"_qs;
    }
    void posiciona(double de, double coluna, int) { out += QString(int(std::ceil(coluna - de)), u' '); }
    void fimLinha() { out += u'\n'; }
    void fimPagina() { out += QStringLiteral("\f\n"); }
};

} // namespace

QByteArray TextDocument::render() const {
    SaidaBytes saida;
    saida.bytes += ESC;
    saida.bytes += '@';
    saida.bytes += ESC;
    saida.bytes += m_formato.linhasPorPolegada == 8 ? '0' : '2';
    saida.bytes += ESC;
    saida.bytes += 'C';
    saida.bytes += char(std::clamp(m_formato.linhas, 1, 127));
    saida.bytes += comandoPitch(m_formato.cpi);
    percorre(saida);
    return saida.bytes;
}

QString TextDocument::texto() const {
    SaidaTexto saida;
    percorre(saida);
    return saida.out;
}

} // namespace kavra::textprint
