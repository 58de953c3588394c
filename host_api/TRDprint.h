#pragma once
// The host's character-printer component, handed to the print jobs: the job
// sets the page, opens a document, places text by line and column, and
// closes it; closing hands the bytes to where the host pointed the printer.
#include "platform/textprint/Spool.h"
#include "platform/textprint/TextDocument.h"

#include <optional>

namespace kavra::host_api {

enum TFonteTamanho { S10cpp = 10, S12cpp = 12, S17cpp = 17, S20cpp = 20 };
enum TLinhasPorPolegada { Seis = 6, Oito = 8 };

// The font sets of ImpF.
inline constexpr kavra::textprint::Fonte kNegrito12{12, true};
inline constexpr kavra::textprint::Fonte kComp12{12, false};
inline constexpr kavra::textprint::Fonte kComp17{17, false};
inline constexpr kavra::textprint::Fonte kComp20{20, false};

class TRDprint {
public:
    // Page set-up, read when a document is opened.
    TFonteTamanho FonteTamanhoPadrao = S10cpp;
    int TamanhoQteColunas = 80;
    int TamanhoQteLinhas = 66;
    TLinhasPorPolegada TamanhoQteLPP = Seis;

    // The host's choices: where documents go, and the answer its printer
    // dialog gives (a console host has no dialog to cancel).
    kavra::textprint::Destino Destino = kavra::textprint::Destino::paraImpressora();
    bool ConfirmaSetup = true;

    void Abrir();
    void Imp(int Linha, int Coluna, const QString &Texto);
    void ImpF(int Linha, int Coluna, const QString &Texto, kavra::textprint::Fonte Fonte);
    void Novapagina();
    // Whether the user confirmed the printer.
    bool Setup() { return ConfirmaSetup; }
    // Hands the document to the printer; raises when it cannot. The document
    // is closed either way.
    void Fechar();
    // Drops the open document unprinted.
    void Descartar() { m_documento.reset(); }
    // Sends bytes prepared elsewhere to the same printer, untouched.
    void EnviaBruto(const QByteArray &Bytes) const;

    bool Aberto() const { return m_documento.has_value(); }
    // The bytes of every document handed over so far, in order.
    const QByteArray &Impresso() const { return m_impresso; }

private:
    kavra::textprint::TextDocument &documento();
    std::optional<kavra::textprint::TextDocument> m_documento;
    QByteArray m_impresso;
};

} // namespace kavra::host_api
