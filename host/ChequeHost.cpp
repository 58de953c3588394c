#include "host/ChequeHost.h"

#include "host_api/ChequeExports.h"

#include <QFileInfo>

namespace kavra::host {

namespace {

QString valor(const QStringList &args, const char *nome) {
    const int i = args.indexOf(QString::fromLatin1(nome));
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : QString();
}

int cheques(HostContext &context) {
    const QStringList &args = context.arguments;
    const int banco = valor(args, "--banco").toInt();
    const double conta = valor(args, "--conta").toDouble();
    const qlonglong inicial = valor(args, "--inicial").toLongLong();
    const QString final = valor(args, "--final"), saida = valor(args, "--saida");
    if (banco <= 0 || conta <= 0 || inicial <= 0 || saida.isEmpty()) {
        context.out << "uso: cheques --banco CODIGO --conta SEQUENCIAL --inicial N [--final N] --saida ARQUIVO\n";
        return 2;
    }
    const QString caminho = QFileInfo(saida).absoluteFilePath();
    const int impressos = context.proc<host_api::ImprimeChequesContaProc>(host_api::kImprimeChequesConta)(
        banco, conta, inicial, final.isEmpty() ? 999999 : final.toLongLong(), caminho);
    if (impressos == 0) {
        context.out << "Nenhum cheque a imprimir nesta conta\n";
        return 0;
    }
    context.out << "Cheques " << inicial << " a " << inicial + impressos - 1 << " gravados em " << caminho << "\n";
    return 0;
}

} // namespace

HostCommand ComandoCheques() {
    return {QStringLiteral("cheques"),
            QStringLiteral("--banco N --conta SEQ --inicial N [--final N] --saida ARQUIVO: imprime os cheques da conta num arquivo"),
            {}, cheques};
}

} // namespace kavra::host
