/*
 * Holds at most one open character document, places text in it by line and column, and on closing
 * turns it into bytes that are sent and then logged.
 */
#include "host_api/TRDprint.h"

#include "platform/core/Exception.h"

namespace kavra::host_api {

void TRDprint::Abrir() {
    // Opening again replaces a document still open, whose text is lost unprinted.
    m_documento.emplace(kavra::textprint::Formato{FonteTamanhoPadrao, TamanhoQteColunas, TamanhoQteLinhas,
                                                  TamanhoQteLPP});
    m_documento->novaPagina();
}

kavra::textprint::TextDocument &TRDprint::documento() {
    if (!m_documento) throw kavra::Exception(QStringLiteral("A impressão não foi aberta."));
    return *m_documento;
}

void TRDprint::Imp(int Linha, int Coluna, const QString &Texto) { documento().imprime(Linha, Coluna, Texto); }

void TRDprint::ImpF(int Linha, int Coluna, const QString &Texto, kavra::textprint::Fonte Fonte) {
    documento().imprime(Linha, Coluna, Texto, Fonte);
}

void TRDprint::Novapagina() { documento().novaPagina(); }

void TRDprint::Fechar() {
    const QByteArray bytes = documento().render();
    m_documento.reset();
    EnviaBruto(bytes);
    // Reached only when sending did not raise, so the log leaves out a document that failed.
    m_impresso += bytes;
}

void TRDprint::EnviaBruto(const QByteArray &Bytes) const { kavra::textprint::entrega(Bytes, Destino); }

} // namespace kavra::host_api
