/*
 * Lays cheque copies out as plain text on pages of fixed length. ArquivoCopias gives each cheque
 * its copy number, takes its lines from LinhasCopia and encodes the joined text. LinhasCopia
 * writes a heading, then the titles in blocks, and pads each page so that the next one starts at a
 * multiple of kLinhasPagina.
 */
#include "payables/CopiaCheque.h"

#include "payables/ImpressaoCheque.h"
#include "platform/core/Cp1252.h"
#include "platform/core/Format.h"

namespace CopiaCheque {
namespace {

QString brancos(int n) { return QString(n, u' '); }
QString valor(double v) { return kavra::ptbr::formatFloat(QStringLiteral("#,###,##0.00"), v); }

QString linhaTitulo(const TituloCopia &t) {
    return brancos(3) + t.Especie.rightJustified(5) + u' ' + t.NumeroTitulo.rightJustified(8) + u' ' + t.RazaoSocial +
           u' ' + valor(t.ValorLiquido).rightJustified(12);
}

// Empty lines up to the end of the current page.
void completaPagina(QStringList &linhas) {
    while (linhas.size() % kLinhasPagina != 0) linhas << QString();
}

} // namespace

QStringList LinhasCopia(const Copia &Cheque, int NumeroCopia) {
    const QString numero = QString::number(NumeroCopia);
    const QString banco = brancos(12) + Cheque.NomeBanco.left(40);
    const QString agencia = brancos(12) + Cheque.Agencia + brancos(44) + kavra::ptbr::formatDate(Cheque.Data);
    const QString nominal = brancos(29) + Cheque.Nominal.left(45);
    const QString regua = brancos(5) + QString(69, u'=');
    const QString extenso = ImpressaoCheque::ExtensoMaiusculo(Cheque.Valor);

    QStringList linhas;
    // This heading takes 12 lines. With 14 titles and the 5 lines of the continuation notice it
    // reaches 31, which still fits the 34 of a page.
    linhas << brancos(46) + u"Copia: "_qs + numero + u"/1"_qs << banco << agencia << QString() << QString()
           << brancos(8) + Cheque.Documento.rightJustified(10) + brancos(30) + valor(Cheque.Valor) << QString()
           << brancos(7) + extenso.mid(0, 65) << brancos(7) + extenso.mid(65, 100) << QString() << nominal << regua;
    int pagina = 1;
    std::size_t i = 0;
    for (;;) {
        for (int naPagina = 0; i < Cheque.Titulos.size() && naPagina < kTitulosPagina; ++naPagina)
            linhas << linhaTitulo(Cheque.Titulos[i++]);
        // Tested before a new page is opened, so exactly 14 titles stay on one page and 15 make
        // two. A cheque without titles still gets its heading page.
        if (i == Cheque.Titulos.size()) break;
        // More titles follow: this page says so, the next one repeats the heading.
        linhas << QString() << QString() << QString() << QString() << u"       CONTINUA NA PROXIMA COPIA"_qs;
        completaPagina(linhas);
        ++pagina;
        linhas << u"       CONTINUACAO DA COPIA ANTERIOR         Copia: "_qs + numero + u'/' + QString::number(pagina)
               << banco << agencia;
        // The continuation heading is 13 lines long: 3 above, these 8 and 2 below.
        for (int n = 0; n < 8; ++n) linhas << QString();
        linhas << nominal << regua;
    }
    completaPagina(linhas);
    return linhas;
}

QByteArray ArquivoCopias(const std::vector<Copia> &Cheques, int PrimeiroNumero) {
    QString texto;
    int numero = PrimeiroNumero;
    // The number advances per cheque, not per page: a copy of two pages keeps one number, shown as
    // 7/1 and 7/2.
    for (const Copia &c : Cheques)
        for (const QString &linha : LinhasCopia(c, numero++)) texto += linha + u"\r\n"_qs;
    return kavra::cp1252::encode(texto);
}

} // namespace CopiaCheque
