/*
 * Opens the module's return screens from the command line: reasons, order entry, return details
 * and the wizard. A command works out its key if it takes one, asks podeAbrirTela() for a display
 * and only then calls its export; without a display it ends with 2. The wizard differs in that the
 * host first shows its own return screen, then passes that screen to the module and reads the
 * result back from it.
 */
#include "host/Devolucao.h"

#include "host/NumeroVisivel.h"
#include "host_api/DevolucaoExports.h"
#include "host_api/TF_DevolucaoMercadoria.h"
#include "platform/db/Connection.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <QGuiApplication>

namespace kavra::host {

namespace {

int motivos(HostContext &context) {
    if (!podeAbrirTela(context, "motivos de devolução")) return 2;
    context.proc<host_api::MotivoDevolucaoProc>(host_api::kMotivoDevolucao)(nullptr, true);
    return 0;
}

// The command's first argument as a key; 0 when absent.
double chave(const HostContext &context) { return context.arguments.isEmpty() ? 0 : context.arguments.first().toDouble(); }

int pedido(HostContext &context) {
    if (!podeAbrirTela(context, "digitação de pedido de devolução")) return 2;
    // Without an argument the key is 0, which stands for the order of the last return; any other
    // key opens that order.
    context.proc<host_api::DevolucaoDigitacaoPedidoProc>(host_api::kDevolucaoDigitacaoPedido)(chave(context));
    return 0;
}

int detalhes(HostContext &context) {
    if (context.arguments.isEmpty()) {
        context.out << "Informe o título a receber: detalhes-devolucao <sequencial> ou --numero <número do título>.\n";
        return 2;
    }
    const QString numero = context.option("--numero");
    // With --numero the first argument is the flag itself, so the key has to come from the title's
    // number instead.
    const double titulo = numero.isEmpty() ? chave(context) : ChavePeloNumero(context, Documento::TituloReceber, numero);
    if (!podeAbrirTela(context, "detalhes da devolução")) return 2;
    context.proc<host_api::DetalhesDevolucaoProc>(host_api::kDetalhesDevolucao)(titulo);
    return 0;
}

// The host's return screen on an invoice, then the wizard over it.
int assistente(HostContext &context) {
    // Checked before any lookup, so that a call without an invoice gets the hint and no screen.
    if (context.option("--nota").isEmpty() && context.option("--numero").isEmpty()) {
        context.out << "Informe a nota fiscal devolvida: devolucao --numero <número da nota> ou --nota <sequencial da nota>.\n";
        return 2;
    }
    const double nota = ChaveDoDocumento(context, Documento::NotaSaida, "--nota");
    if (!podeAbrirTela(context, "devolução de produtos")) return 2;
    TF_DevolucaoMercadoria tela;
    // The invoice is loaded for the session's company before the screen is shown, as the clerk
    // works on it there.
    tela.CarregaNota(nota, context.connection.session().company);
    // Leaving the screen without OK is the clerk's choice, not an error, so the exit code is 0 and
    // the wizard isn't started.
    if (tela.showModal() != ui::mrOk) {
        context.out << "Devolução cancelada.\n";
        return 0;
    }
    // The export takes the address of a pointer to the screen, so the pointer needs a variable of
    // its own. The screen itself remains a local of this function.
    TF_DevolucaoMercadoria *F_DevolucaoMercadoria = &tela;
    context.proc<AssistenteDevolucaoProc>(kAssistenteDevolucao)(&F_DevolucaoMercadoria);
    // Both values are read from the screen once the wizard has returned, so tela has to live until
    // here.
    context.out << (tela.processo_concluido ? "Devolução concluída: " : "Devolução cancelada: ") << tela.id_devolucao_pedido
                << "\n";
    return 0;
}

} // namespace

HostCommand ComandoAssistenteDevolucao() {
    return {QStringLiteral("devolucao"),
            QStringLiteral("--numero <número da nota> | --nota <sequencial> conduz a devolução de uma nota pelo assistente "
                           "(precisa de uma tela gráfica)"),
            assistente};
}

HostCommand ComandoPedidoDevolucao() {
    return {QStringLiteral("pedido-devolucao"),
            QStringLiteral("[pedido] digita o pedido refaturado da última devolução, ou abre um pedido (precisa de uma tela gráfica)"), pedido};
}

HostCommand ComandoDetalhesDevolucao() {
    return {QStringLiteral("detalhes-devolucao"),
            QStringLiteral("<título> | --numero <número do título> mostra os detalhes da devolução de um título a receber "
                           "(precisa de uma tela gráfica)"),
            detalhes};
}

HostCommand ComandoMotivosDevolucao() {
    return {QStringLiteral("motivos"), QStringLiteral("abre o cadastro de motivos de devolução (precisa de uma tela gráfica)"), motivos};
}

} // namespace kavra::host
