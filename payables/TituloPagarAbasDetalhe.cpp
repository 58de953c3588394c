/*
 * Adds the further tabs of the payable detail to its tab widget and provides the callback that
 * fills them. AdicionaAbasDetalheTituloPagar creates the tabs in their display order and returns
 * them with abre, which loads them for the payable the title dataset stands on at that moment and
 * hides some that do not apply. The ContextoTituloPagar methods read that shared dataset on each
 * call, so the same context stays valid when the dataset moves to another payable.
 */
#include "payables/TituloPagarAbasDetalhe.h"

#include "frame/U_KAVRA.h"
#include "payables/AbaGrade.h"
#include "payables/AbaModalidadePagamento.h"
#include "payables/AbasContextoTituloPagar.h"
#include "payables/HistoricoTituloPagar.h"
#include "payables/U_Titulo_Pagar_Detalhe_Anexos.h"
#include "payables/U_Titulo_Pagar_Detalhe_Ocorrencia.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <QTabWidget>

using kavra::ui::GridColumn;
namespace H = HistoricoTituloPagar;

// Read from the dataset on every call and not kept, so abre gets the key of the payable now on
// screen.
double ContextoTituloPagar::chave() const { return titulo->fieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).asFloat(); }

bool ContextoTituloPagar::liquidado() const { return !titulo->fieldByName(QStringLiteral("DATA_BAIXA")).isNull(); }

// A new payable in Insert state counts as being edited, just like a change to an existing one.
bool ContextoTituloPagar::editando() const {
    return titulo->state() == kavra::db::DataSetState::Edit || titulo->state() == kavra::db::DataSetState::Insert;
}

namespace {

// A column for money: thousands grouping and two decimals, with a second section that puts a minus
// before negative amounts.
GridColumn valor(const QString &campo, const QString &titulo) {
    GridColumn c{campo, titulo};
    c.displayFormat = QStringLiteral(",0.00;-,0.00");
    return c;
}

// Shows the tab only when it has something to show.
void mostraSe(QTabWidget *abas, QWidget *aba, bool visivel) { abas->setTabVisible(abas->indexOf(aba), visivel); }

} // namespace

// The order of the addTab calls is the order on screen. The tab widget takes ownership of each
// page, so the pointers in the returned struct are for access only and must not be deleted or used
// after Abas is gone.
AbasTituloPagar AdicionaAbasDetalheTituloPagar(QTabWidget *Abas, const ContextoTituloPagar &C) {
    AbasTituloPagar a;
    a.modalidade = new AbaModalidadePagamento(Abas, C);
    Abas->addTab(a.modalidade, QStringLiteral("Modalidade Pagamento"));
    a.ocorrencias = new AbaOcorrencias(Abas, C);
    Abas->addTab(a.ocorrencias, u"Ocorrências"_qs);
    a.anexos = new AbaAnexos(Abas, C);
    Abas->addTab(a.anexos, QStringLiteral("Anexos"));
    a.historico = new AbaHistoricoPagamento(Abas, C);
    Abas->addTab(a.historico, u"Histórico Pagamento"_qs);
    a.notaEntrada = new AbaNotaEntrada(Abas, C);
    Abas->addTab(a.notaEntrada, QStringLiteral("Nota Entrada"));
    a.conversao = new AbaConversao(Abas, C);
    Abas->addTab(a.conversao, u"Conversão"_qs);
    // An AbaGrade gets its SQL and columns here but no context, so abre has to hand it the
    // payable's key. The column names must match the fields that SQL returns.
    a.titulosAdiantamento = new AbaGrade(Abas, QStringLiteral("tabTitulosAdiantamento"), H::SqlTitulosAdiantamento(),
                                         {GridColumn{u"SEQUENCIAL_TITULO_PAGAR"_qs, u"Chave"_qs},
                                          GridColumn{u"NUMERO_TITULO"_qs, u"Número Título"_qs}, valor(u"VALOR"_qs, u"Valor Título"_qs),
                                          GridColumn{u"DATA_BAIXA"_qs, u"Data Baixa"_qs},
                                          GridColumn{u"RAZAO_SOCIAL"_qs, u"Fornecedor"_qs}, valor(u"VALOR_PAGO"_qs, u"Valor Pago"_qs)});
    Abas->addTab(a.titulosAdiantamento, u"Títulos de Adiantamento"_qs);
    a.cancelamentoBaixa = new AbaGrade(Abas, QStringLiteral("tbHistoricoCancelamentoBaixa"), H::SqlHistoricoCancelamento(),
                                       {GridColumn{u"DATA_CRIACAO"_qs, u"Cancelamento"_qs}, GridColumn{u"USUARIO"_qs, u"Usuário"_qs},
                                        GridColumn{u"DATA"_qs, u"Baixa"_qs}, valor(u"VALOR"_qs, u"Valor"_qs)});
    Abas->addTab(a.cancelamentoBaixa, u"Hist. Cancelamento Baixa"_qs);
    a.cancelamentoPagFor = new AbaGrade(Abas, QStringLiteral("TabSheet7"), H::SqlCancelamentoPagFor(),
                                        {GridColumn{u"NUMERO_PAGAMENTO"_qs, u"Lote"_qs},
                                         GridColumn{u"DATA_PAGAMENTO"_qs, u"Data Pagamento"_qs},
                                         GridColumn{u"MODALIDADE_PAGAMENTO"_qs, u"Modalidade"_qs},
                                         GridColumn{u"RETORNO"_qs, u"Retorno"_qs},
                                         GridColumn{u"USUARIO_CANCELAMENTO"_qs, u"Usuário"_qs},
                                         GridColumn{u"DATA_CANCELAMENTO"_qs, u"Cancelamento"_qs},
                                         GridColumn{u"DATA_BAIXA"_qs, u"Baixa"_qs}});
    Abas->addTab(a.cancelamentoPagFor, u"Histórico Cancelamento PagFor"_qs);
    a.aprovacao = new AbaGrade(Abas, QStringLiteral("tbsHistoricoAprovacao"), H::SqlHistoricoAprovacao(),
                               {GridColumn{u"DESCRICAO"_qs, u"Tipo"_qs}, GridColumn{u"USUARIO"_qs, u"Usuário"_qs},
                                GridColumn{u"DATA"_qs, u"Data"_qs}});
    Abas->addTab(a.aprovacao, u"Histórico Aprovação"_qs);
    a.favorecido = new AbaFavorecido(Abas, C);
    Abas->addTab(a.favorecido, QStringLiteral("Favorecido"));

    // Everything is captured by value because the callback outlives this function; references to
    // the local a or to the caller's C would dangle. The copy of a is made before abre is
    // assigned, so it holds the tab pointers but an empty abre. The dataset behind C.titulo is not
    // copied and must live as long as the callback.
    a.abre = [Abas, a, C] {
        a.modalidade->Abre();
        a.favorecido->Abre();
        // The payee tab is enabled only when the payable has no payment instructions, so the
        // modality tab must already be loaded when vazia is asked.
        a.favorecido->Habilita(a.modalidade->vazia());
        a.ocorrencias->Abre();
        a.anexos->Abre();
        a.historico->Abre();
        // Abre here also returns the caption, which is set again on each load because it can
        // differ between payables.
        Abas->setTabText(Abas->indexOf(a.notaEntrada), a.notaEntrada->Abre());
        a.conversao->Abre();
        // Visibility is decided after loading, since it depends on the rows found, and is set in
        // both directions so that a tab hidden for one payable comes back for the next. The
        // settlement cancellation tab has no such test and stays visible when empty.
        mostraSe(Abas, a.conversao, a.conversao->temConversao());
        a.titulosAdiantamento->Abre(C.chave());
        mostraSe(Abas, a.titulosAdiantamento, !a.titulosAdiantamento->vazia());
        a.cancelamentoBaixa->Abre(C.chave());
        a.cancelamentoPagFor->Abre(C.chave());
        mostraSe(Abas, a.cancelamentoPagFor, !a.cancelamentoPagFor->vazia());
        a.aprovacao->Abre(C.chave());
        auto qtde = AbreConsulta(H::SqlQtdeAprovacao(),
                                 {{QStringLiteral("codigo_empresa"), C.titulo->fieldByName(QStringLiteral("CODIGO_EMPRESA")).value()}});
        // This tab depends on the company's setting and not on the rows loaded: a quantity of 1
        // hides it even if there is history, 2 shows it even if the grid is empty.
        mostraSe(Abas, a.aprovacao, qtde->fieldByName(QStringLiteral("QTDE_APROVACAO_FINANCEIRA")).asFloat() > 1);
    };
    return a;
}
