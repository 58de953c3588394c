// The boleto issuing export of libkavrafin.so.
#include "frame/U_KAVRA.h"
#include "host_api/EmissaoBoletoExports.h"
#include "platform/core/Exception.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "receivables/BoletoTituloRegras.h"
#include "receivables/U_EdocImpressaoBoleto.h"

#include <cmath>

#define KAVRA_EMISSAO_EXPORT extern "C" __attribute__((visibility("default")))

KAVRA_EMISSAO_EXPORT void ex_gera_boleto_titulo(double Chave, QString &Caminho) {
    // The title screen's own refusals; a second boleto only when the clerk says so.
    if (const std::optional<QString> recusa = BoletoTituloRegras::RecusaNovoBoleto(Chave)) throw kavra::Exception(*recusa);
    if (BoletoTituloRegras::QuantidadeBoletos(Chave) > 0 &&
        kavra::ui::Application::instance().dialogs().confirm(BoletoTituloRegras::kPerguntaNovoBoleto) != kavra::ui::mrYes)
        throw kavra::Abort();
    LimpaClausulaIn(10);
    InsereClausulaIn(10, Chave);
    TF_eDocImpressaoBoleto gerador;
    // Failures come back to the host as exceptions; the host prints nothing itself.
    gerador.ImpressaoBoletoPelaTelaTituloReceber = true;
    gerador.Faturamento = 1;
    gerador.GerarBoleto(QStringLiteral("M"), QStringLiteral("I"), 0, kavra::DateTime(std::floor(DataServidor().days())),
                        QStringLiteral("Emissão pelo host"), true, true, false);
    Caminho = gerador.carregarBoleto(Chave);
    if (Caminho.isEmpty()) throw kavra::Exception(QStringLiteral("O título %1 não tem boleto armazenado.").arg(Chave, 0, 'f', 0));
}
