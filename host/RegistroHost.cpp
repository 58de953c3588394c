#include "host/RegistroHost.h"

#include "host_api/RegistroBoletoExports.h"

namespace kavra::host {

namespace {

QString valor(const QStringList &args, const char *flag) {
    const int i = int(args.indexOf(QString::fromLatin1(flag)));
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : QString();
}

int registra(HostContext &context) {
    bool numero = false;
    const double titulo = valor(context.arguments, "--titulo").toDouble(&numero);
    const QString servidor = valor(context.arguments, "--servidor");
    if (!numero || servidor.isEmpty()) {
        context.out << "uso: registra --titulo CHAVE --servidor URL|fake\n";
        return 2;
    }
    QStringList saida;
    const int codigo = context.proc<host_api::RegistraBoletoProc>(host_api::kRegistraBoleto)(titulo, servidor, saida);
    for (const QString &linha : saida) context.out << linha << '\n';
    return codigo;
}

} // namespace

HostCommand ComandoRegistra() {
    return {QStringLiteral("registra"),
            QStringLiteral("--titulo CHAVE --servidor URL|fake: registra o boleto do título no serviço de registro"), {},
            registra};
}

} // namespace kavra::host
