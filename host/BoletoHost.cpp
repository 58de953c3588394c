/*
 * Reads the bank, quantity and target file from the command line, has the module print the
 * demonstration boletos into that PDF and reports the path and the page count the module returns.
 */
#include "host/BoletoHost.h"

#include "host_api/BoletoExports.h"

#include <QFileInfo>

namespace kavra::host {

namespace {

int boleto(HostContext &context) {
    QString banco;
    QString arquivo;
    int quantidade = 1;
    const QStringList &args = context.arguments;
    // Stops one short of the end, so a flag with nothing after it is ignored; ++i steps over the
    // value just taken.
    for (int i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == u"--banco") banco = args[++i];
        else if (args[i] == u"--quantidade") quantidade = args[++i].toInt();
        else if (args[i] == u"--pdf") arquivo = args[++i];
    }
    // A quantity that is no number becomes 0 in toInt() and ends here too.
    if (banco.isEmpty() || arquivo.isEmpty() || quantidade < 1) {
        context.out << "uso: boleto --banco CODIGO|TODOS [--quantidade N] --pdf ARQUIVO\n";
        return 2;
    }
    const QString caminho = QFileInfo(arquivo).absoluteFilePath();
    const int paginas = context.proc<host_api::GeraPdfBoletosDemonstracaoProc>(
        host_api::kGeraPdfBoletosDemonstracao)(banco, quantidade, caminho);
    context.out << "Boletos gravados em " << caminho << "\n" << paginas << (paginas == 1 ? " página\n" : " páginas\n");
    return 0;
}

} // namespace

HostCommand ComandoBoleto() {
    return {QStringLiteral("boleto"),
            QStringLiteral("--banco CODIGO|TODOS [--quantidade N] --pdf ARQUIVO: imprime boletos de demonstração em PDF"), boleto};
}

} // namespace kavra::host
