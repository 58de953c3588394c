#include "payables/TituloPagarAbas.h"

#include "payables/AbaModalidadePagamento.h"
#include "payables/TituloPagarAbasDetalhe.h"
#include "payables/TituloPagarDetalheRegras.h"
#include "payables/U_GerarParcelasContasPagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <QDate>

namespace {

double valorLiquido(TF_Titulo_Pagar_Detalhe &D) {
    return TituloPagarDetalheRegras::Calcula_Valor_Liquido(TituloPagarDetalheRegras::ValorLiquidoDoTitulo(D.titulo()), QDate::currentDate());
}

} // namespace

void AdicionaAbasTituloPagar(TF_Titulo_Pagar_Detalhe &D) {
    ContextoTituloPagar c;
    c.titulo = &D.titulo();
    c.dono = &D;
    c.devolucao = [&D] { return D.RetornoDevolucao(); };
    c.grava = [&D] { D.Gravar(); };
    c.valorLiquido = [&D] { return valorLiquido(D); };
    c.aposAtualizarTitulo = [&D] { D.AtivaDesativaControle(); };
    c.verificaRateio = [&D] { D.Verifica_Rateio(); };
    // Instructions are edited in the modality editor, which saves its own row:
    // a goods return's on the tab's query, any other on a query of the editor's;
    // both are checked against the payable on screen.
    c.editaInstrucao = [&D](kavra::db::Query &Instrucoes, bool Nova) {
        const double chave = D.titulo().fieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).asFloat();
        if (D.RetornoDevolucao()) {
            EditaModalidadeDevolucao(Instrucoes, chave);
            return;
        }
        const QVariant id = Nova ? QVariant() : Instrucoes.fieldByName(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE")).value();
        EditaModalidade(chave, id, false, InstrucaoPagamentoRegras::TituloDaLinha(D.titulo()));
    };
    c.excluiInstrucao = [&D](kavra::db::Query &Instrucoes) {
        ExcluiModalidade(Instrucoes, D.titulo().fieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).asFloat());
    };
    const AbasTituloPagar abas = AdicionaAbasDetalheTituloPagar(D.PageControl1, c);
    D.AbreAbasExtras = abas.abre;
    // The wallet value follows the net value at every save.
    D.AntesDeGravar = [&D] { AtualizaValorCarteira(D.titulo(), valorLiquido(D), 0); };
    D.GeradorParcelas = [&D] {
        TF_GerarParcelasContasPagar dialogo(&D, &D.titulo());
        dialogo.GravaTitulo = [&D] { D.Gravar(); };
        dialogo.VerificaRateio = [&D] { D.Verifica_Rateio(); };
        dialogo.Prepara();
        dialogo.showModal();
        return dialogo.v_new_sequencial;
    };
}
