/*
 * Issues and stores the boleto of one receivable title, then shows what was recorded for it. The
 * module does the issuing and hands back the path of a PDF; with --pdf its bytes are copied to the
 * clerk's file. Only after that are the title's bank number and digitable line read from the
 * database, and the barcode is derived from that line.
 */
#include "host/EmissaoBoletoHost.h"

#include "host/NumeroVisivel.h"
#include "host_api/EmissaoBoletoExports.h"
#include "platform/core/ArquivoInteiro.h"
#include "platform/core/Exception.h"
#include "platform/db/Connection.h"

#include <QFile>
#include <QFileInfo>

namespace kavra::host {

namespace {

QString valor(const QStringList &args, const char *flag) {
    const int i = int(args.indexOf(QString::fromLatin1(flag)));
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : QString();
}

// The 44 barcode digits a digitable line stands for.
QString codigoDeBarras(const QString &linha) {
    // Dots and spaces are dropped, and anything but 47 digits gives an empty text.
    QString d;
    for (QChar ch : linha)
        if (ch.isDigit()) d += ch;
    if (d.size() != 47) return {};
    // Counting from 0, the digits at 9, 20 and 31 are check digits of the line's three fields and
    // are left out. The general check digit at 32 moves to fifth place, followed by the 14 digits
    // of due date factor and amount, then the free field: 4 + 1 + 14 + 5 + 10 + 10 = 44.
    return d.left(4) + d.mid(32, 1) + d.mid(33, 14) + d.mid(4, 5) + d.mid(10, 10) + d.mid(21, 10);
}

int boletos(HostContext &context) {
    const double chave = ChaveDoDocumento(context, Documento::TituloReceber, "--titulo");
    // Covers a missing key as well as one that isn't positive.
    if (chave <= 0) {
        context.out << "uso: boletos --titulo CHAVE | --numero NÚMERO [--pdf ARQUIVO]\n";
        return 2;
    }
    QString caminho;
    context.proc<host_api::GeraBoletoTituloProc>(host_api::kGeraBoletoTitulo)(chave, caminho);
    const QString destino = valor(context.arguments, "--pdf");
    if (!destino.isEmpty()) {
        QFile origem(caminho);
        // The boleto has been issued by now; what fails here is only the copy.
        if (!origem.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("Não foi possível ler o boleto %1.").arg(caminho));
        arquivo::gravaInteiro(destino, origem.readAll());
        caminho = QFileInfo(destino).absoluteFilePath();
    }
    // Must run after the export, or it would show the title as it was before the boleto was
    // issued.
    db::Cursor t = context.connection.query(
        QStringLiteral("SELECT T.NUMERO_TITULO, T.NUMERO_TITULO_BANCO, T.LINHA_DIGITAVEL_BOLETO, "
                       "(SELECT COUNT(*) FROM KAVRA_FIN.TITULO_RECEBER_BOLETO B WHERE B.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER) "
                       "FROM KAVRA_FIN.TITULO_RECEBER T WHERE T.SEQUENCIAL_TITULO_RECEBER = :CHAVE"),
        {{QStringLiteral("CHAVE"), chave}});
    // Without --pdf the copy in the temporary folder goes when the program ends.
    if (destino.isEmpty()) context.out << "Boleto emitido e armazenado no banco de dados.\n";
    else context.out << "Boleto emitido e armazenado: " << caminho << "\n";
    if (t.next()) {
        context.out << "título " << t.toString(0) << ": nosso número " << t.toString(1) << ", " << t.toString(3)
                    << " boleto(s) armazenado(s)\n"
                    << "linha digitável: " << t.toString(2) << "\n"
                    << "código de barras: " << codigoDeBarras(t.toString(2)) << "\n";
    }
    return 0;
}

} // namespace

HostCommand ComandoBoletos() {
    return {QStringLiteral("boletos"), QStringLiteral("emite e armazena o boleto de um título a receber (--titulo CHAVE | --numero NÚMERO [--pdf ARQUIVO])"), boletos};
}

} // namespace kavra::host
