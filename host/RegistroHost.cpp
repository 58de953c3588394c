/*
 * Adds a host command that checks its two options, calls the boleto registration export, prints
 * the lines it fills in and returns its code as the command's own.
 */
#include "host/RegistroHost.h"

#include "host_api/RegistroBoletoExports.h"

namespace kavra::host {

namespace {

int registra(HostContext &context) {
    bool numero = false;
    // Empty or non-numeric text leaves numero false and ends in the usage line with code 2.
    const double titulo = context.option("--titulo").toDouble(&numero);
    const QString servidor = context.option("--servidor");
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
            QStringLiteral("--titulo CHAVE --servidor URL|fake: registra o boleto do título no serviço de registro"),
            registra};
}

} // namespace kavra::host
