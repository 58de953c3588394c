/*
 * Writes collection remittance files and reads collection returns through the module. cobranca()
 * takes the action from the first argument, checks that its flags have values and calls the
 * matching export. The exit code tells the outcomes apart: 0 for done, 1 when the module reports
 * failure, 2 for wrong usage.
 */
#include "host/CobrancaHost.h"

#include "host_api/CobrancaExports.h"

#include <QFileInfo>

namespace kavra::host {

namespace {

// The value after a flag, empty when the flag is missing.
QString valor(const QStringList &args, const char *flag) {
    const int i = int(args.indexOf(QString::fromLatin1(flag)));
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : QString();
}

void imprimir(QTextStream &out, const QStringList &linhas) {
    for (const QString &l : linhas) out << l << '\n';
}

// Returns the exit code as well, so a caller can print the usage and leave in one statement.
int uso(QTextStream &out) {
    out << "uso: cobranca remessa --banco CODIGO --layout 240|400 --saida ARQUIVO\n"
           "     cobranca retorno --arquivo ARQUIVO\n";
    return 2;
}

int cobranca(HostContext &context) {
    const QStringList &args = context.arguments;
    // value(0) gives an empty text when there are no arguments, which matches no action and falls
    // through to the usage.
    const QString acao = args.value(0);
    if (acao == u"remessa") {
        const QString banco = valor(args, "--banco"), leiaute = valor(args, "--layout"),
                      saida = valor(args, "--saida");
        // Only presence is checked here; whether the bank has the layout is for the module to
        // answer.
        if (banco.isEmpty() || leiaute.isEmpty() || saida.isEmpty()) return uso(context.out);
        QStringList relatorio;
        const bool gerou = context.proc<host_api::CobrancaRemessaProc>(host_api::kCobrancaGeraRemessa)(
            banco, leiaute, saida, relatorio);
        // A refusal comes first, not below the whole report.
        if (!gerou) context.out << "O banco " << banco << " não gera arquivo de remessa de cobrança no leiaute " << leiaute << "\n";
        // The report is printed after a refusal too, since the module may have filled it before
        // giving up.
        imprimir(context.out, relatorio);
        if (!gerou) return 1;
        context.out << "Arquivo " << QFileInfo(saida).absoluteFilePath() << " gerado !\n";
        return 0;
    }
    if (acao == u"retorno") {
        const QString arquivo = valor(args, "--arquivo");
        if (arquivo.isEmpty()) return uso(context.out);
        // Handed to the module as a callback, so lines are printed as they arrive. It holds
        // context by reference and is good only during this call.
        const auto linha = [&context](const QString &l) { context.out << l << '\n'; };
        if (!context.proc<host_api::CobrancaRetornoProc>(host_api::kCobrancaLeRetorno)(arquivo, linha)) {
            context.out << "O arquivo " << arquivo << " tem menos de três linhas: não é um retorno de cobrança\n";
            return 1;
        }
        return 0;
    }
    return uso(context.out);
}

} // namespace

HostCommand ComandoCobranca() {
    return {QStringLiteral("cobranca"),
            QStringLiteral("remessa --banco N --layout 240|400 --saida ARQUIVO | retorno --arquivo ARQUIVO: "
                           "arquivos de cobrança"), cobranca};
}

} // namespace kavra::host
