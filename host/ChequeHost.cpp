/*
 * Prints an account's cheques into a file or opens the cheque printing screen. cheques() chooses
 * the path: without arguments it opens the module's screen if windows can be shown and otherwise
 * runs demonstracao(); with arguments it checks them and prints the account asked for. Both
 * printing paths call the same export and rely on the count it returns, where zero is reported as
 * nothing to print and still exits with 0.
 */
#include "host/ChequeHost.h"

#include "host_api/ChequeExports.h"
#include "host_api/ModuleExports.h"
#include "platform/db/Connection.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

namespace kavra::host {

namespace {

QString valor(const QStringList &args, const char *nome) {
    const int i = args.indexOf(QString::fromLatin1(nome));
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : QString();
}

// The demo account's unprinted cheques, numbered after its highest cheque,
// into a file beside the database.
int demonstracao(HostContext &context) {
    // The file goes where the database is, whatever the working directory: /dados/x.db gives
    // /dados/cheques_demo.prn.
    const QString caminho = QFileInfo(context.connection.path()).absoluteDir().filePath(QStringLiteral("cheques_demo.prn"));
    const int impressos = context.proc<host_api::ImprimeChequesContaProc>(host_api::kImprimeChequesConta)(1, 1, 0, 999999, caminho);
    if (impressos == 0) {
        context.out << "Nenhum cheque a imprimir na conta de demonstração\n";
        return 0;
    }
    context.out << impressos << " cheque(s) da conta de demonstração gravados em " << caminho << "\n";
    return 0;
}

int cheques(HostContext &context) {
    const QStringList &args = context.arguments;
    if (args.isEmpty()) {
        if (!telasVisiveis()) return demonstracao(context);
        context.proc<host_api::ImpressaoChequeProc>(host_api::kImpressaoCheque)(nullptr, true);
        return 0;
    }
    // A missing or unreadable number becomes 0, so the single test below catches both cases.
    const int banco = valor(args, "--banco").toInt();
    const double conta = valor(args, "--conta").toDouble();
    const qlonglong inicial = valor(args, "--inicial").toLongLong();
    const QString final = valor(args, "--final"), saida = valor(args, "--saida");
    if (banco <= 0 || conta <= 0 || inicial <= 0 || saida.isEmpty()) {
        context.out << "uso: cheques --banco CODIGO --conta SEQUENCIAL --inicial N [--final N] --saida ARQUIVO\n";
        return 2;
    }
    const QString caminho = QFileInfo(saida).absoluteFilePath();
    // Without --final the range runs up to 999999, the same upper end the demonstration uses.
    const int impressos = context.proc<host_api::ImprimeChequesContaProc>(host_api::kImprimeChequesConta)(
        banco, conta, inicial, final.isEmpty() ? 999999 : final.toLongLong(), caminho);
    if (impressos == 0) {
        context.out << "Nenhum cheque a imprimir nesta conta\n";
        return 0;
    }
    // The last number is worked out from the count: 3 cheques from 101 on end at 101 + 3 - 1 =
    // 103.
    context.out << "Cheques " << inicial << " a " << inicial + impressos - 1 << " gravados em " << caminho << "\n";
    return 0;
}

} // namespace

HostCommand ComandoCheques() {
    return {QStringLiteral("cheques"),
            QStringLiteral("abre a tela de impressão de cheques (sem tela gráfica, imprime os cheques de demonstração "
                           "num arquivo); --banco N --conta SEQ --inicial N [--final N] --saida ARQUIVO: imprime os "
                           "cheques da conta num arquivo"), cheques};
}

} // namespace kavra::host
