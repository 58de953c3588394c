/*
 * Maps a screen name to a module export and calls it, returning 2 for an unknown name or a screen
 * that cannot be opened.
 */
#include "host/Telas.h"

#include "host/TelaModalidade.h"

#include "host_api/ModuleExports.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <QGuiApplication>

namespace kavra::host {

namespace {

struct Tela {
    const char *nome;
    const char *exportacao;
    const char *descricao;
    bool comModal;   // the export takes the modal flag
};

// A new entry must have an export matching one of the two signatures used in tela().
const Tela kTelas[] = {
    {"banco", host_api::kCadastroBanco, "cadastro de bancos", false},
    {"titulos-pagar", host_api::kTituloPagar, "títulos a pagar", true},
};

int tela(HostContext &context) {
    const QString nome = context.arguments.value(0, QStringLiteral("banco"));
    // Handled outside the table because its export needs a title key.
    if (nome == u"modalidade") return TelaModalidade(context);
    const Tela *escolhida = nullptr;
    for (const Tela &t : kTelas)
        if (nome == QLatin1String(t.nome)) escolhida = &t;
    if (!escolhida) {
        context.out << "Tela desconhecida: " << nome << "\n";
        return 2;
    }
    if (!podeAbrirTela(context, escolhida->descricao)) return 2;
    // The flag selects the function type the export is called through, so a wrong value in the
    // table would call it with the wrong arguments.
    if (escolhida->comModal) context.proc<host_api::TituloPagarProc>(escolhida->exportacao)(nullptr, true);
    else context.proc<host_api::CadastroBancoProc>(escolhida->exportacao)(nullptr);
    return 0;
}

} // namespace

HostCommand ComandoTela() {
    return {QStringLiteral("tela"), QStringLiteral("abre uma tela: banco, titulos-pagar, ou modalidade --titulo <título a pagar> (precisa de uma tela gráfica)"), tela};
}

} // namespace kavra::host
