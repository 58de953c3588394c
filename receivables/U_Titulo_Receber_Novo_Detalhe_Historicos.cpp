// The history tabs of the title dialog: conversions, commissions and
// cancelled settlements, and the currency totals and quotation the receipts
// tab and the value field read.
#include "receivables/TituloReceberHistoricoSql.h"
#include "receivables/U_Titulo_Receber_Novo.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"

#include "frame/U_KAVRA.h"
#include "platform/db/Field.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace kavra;
namespace Sql = TituloReceberHistoricoSql;

namespace {

// One constant serves the grid columns, their footers and the fields set by formata, so an amount
// reads alike wherever these tabs show it.
const QString kValor = QStringLiteral(",0.00");

// An aggregate, so a two-value brace list such as {"CODIGO_EMPRESA", "Empresa"} makes a plain
// column and a third value of true makes an amount. The pointers are not copied, so the tables
// below pass string literals, which outlive the call. Both strings are decoded as UTF-8 because
// field names such as "Comissão" carry accents.
struct Coluna {
    const char *campo, *titulo;
    bool valor = false;   // an amount, with the tab's format and a footer total
};

// Builds a read-only grid over Ds. The valor flag alone gives a column its number format; the
// footer sum needs Totaliza as well. The conversion grids pass true and add up their "Valor"
// column, while the commission grid marks "Valor Base" and "Comissão" as amounts but leaves
// Totaliza false, so they are formatted with no sum and the footer stays hidden.
ui::DBGrid *grade(QWidget *Pai, const char *Nome, db::DataSource *Ds, std::initializer_list<Coluna> Colunas, bool Totaliza = false) {
    auto *g = new ui::DBGrid(Pai, QString::fromLatin1(Nome));
    g->setDataSource(Ds);
    QList<ui::GridColumn> lista;
    for (const Coluna &c : Colunas) {
        ui::GridColumn gc;
        gc.fieldName = QString::fromUtf8(c.campo);
        gc.title = QString::fromUtf8(c.titulo);
        if (c.valor) {
            gc.displayFormat = kValor;
            if (Totaliza) gc.summary = ui::Summary::Sum, gc.summaryFormat = kValor;
        }
        lista << gc;
    }
    g->setColumns(lista);
    g->setReadOnly(true);
    g->setFooterVisible(Totaliza);
    return g;
}

// The page is created without a parent because addTab hands it to the tab widget, which then owns
// it. The returned pointer is what the caller lays out and, for the profit and loss page, later
// shows or hides.
QWidget *aba(QTabWidget *Paginas, const char *Nome, const char *Legenda) {
    auto *w = new QWidget;
    w->setObjectName(QString::fromLatin1(Nome));
    Paginas->addTab(w, QString::fromUtf8(Legenda));
    return w;
}

// The amounts of a query shown in the tab's format once it opens.
void formata(db::Query &Q, std::initializer_list<const char *> Campos) {
    // The names are copied into a QList because the array behind an initializer_list ends with the
    // call, while this handler runs at each later open. Only the pointers are copied, which holds
    // because the callers pass literals. A name the result set lacks is skipped. The assignment
    // takes the place of whatever afterOpen handler the query had.
    Q.afterOpen = [Campos = QList<const char *>(Campos)](db::DataSet &d) {
        for (const char *c : Campos)
            if (db::Field *f = d.findField(QString::fromUtf8(c))) f->setDisplayFormat(kValor);
    };
}

} // namespace

// Gives the queries their SQL and builds the pages, but opens nothing. It has to run before
// abreHistoricos, abreConversao, abreComissaoTransferida and abreCotacao, which bind parameters of
// these texts and touch widgets created here.
void TF_Titulo_Receber_Novo_Detalhe::montaAbasHistorico() {
    Q_Conversao.sql().setLines(Sql::Conversao());
    Q_Origem.sql().setLines(Sql::Origem());
    Q_Destino.sql().setLines(Sql::Destino());
    Q_Comissao.sql().setLines(Sql::Comissao());
    Q_Comissao_Transferida.sql().setLines(Sql::ComissaoTransferida());
    Q_HistCancelamentoBaixa.sql().setLines(Sql::HistCancelamentoBaixa());
    Q_ConfigKavra.sql().setLines(Sql::ConfigKavra());
    Q_Resumo.sql().setLines(Sql::Resumo());
    Q_Cotacao.sql().setLines(Sql::Cotacao());
    // The formats are hooked up before the first open, since they are applied by afterOpen and
    // would not reach a query already open.
    formata(Q_Origem, {"VALOR"});
    formata(Q_Destino, {"VALOR"});
    formata(Q_Comissao, {"Valor Base", "Comissão"});
    formata(Q_HistCancelamentoBaixa, {"Valor"});
    formata(Q_Resumo, {"VALOR_LIQUIDO_N", "VALOR_LIQUIDO_E1", "VALOR_LIQUIDO_E2", "VALOR_LIQUIDO_DOLAR"});
    formata(Q_Cotacao, {"VALOR_CAMBIO", "COTACAO_HOJE", "VALOR_LIQUIDADO_CONVERSAO", "VALOR_LIQUIDADO", "VALOR_LIQE1_CONVERSAO",
                        "VALOR_LIQE2_CONVERSAO", "VALOR_ABERTO_CONVERSAO"});

    TabConversao = aba(PageControl1, "TabConversao", "Conversão");
    auto *l = new QVBoxLayout(TabConversao);
    auto *origem = new QGroupBox(QStringLiteral("Origem"), TabConversao);
    DBGridOrigem = grade(origem, "DBGridOrigem", &DS_Origem,
                         {{"CODIGO_EMPRESA", "Empresa"}, {"SEQUENCIAL_TITULO_ORIGEM", "Chave"}, {"DESCRICAO_INDICE", "Índice"},
                          {"CODIGO_ESPECIE", "Espécie"}, {"NUMERO_TITULO", "Número Título"}, {"DATA_VENCIMENTO", "Vencimento"},
                          {"VALOR", "Valor", true}},
                         true);
    (new QVBoxLayout(origem))->addWidget(DBGridOrigem);
    auto *destino = new QGroupBox(QStringLiteral("Destino"), TabConversao);
    DBGridDestino = grade(destino, "DBGridDestino", &DS_Destino,
                          {{"CODIGO_EMPRESA_LOCAL", "Local"}, {"CODIGO_EMPRESA", "Empresa"}, {"SEQUENCIAL_TITULO_RECEBER", "Chave"},
                           {"DESCRICAO_INDICE", "Índice"}, {"CODIGO_ESPECIE", "Espécie"}, {"NUMERO_TITULO", "Número Título"},
                           {"DATA_VENCIMENTO", "Vencimento"}, {"VALOR", "Valor", true}},
                          true);
    (new QVBoxLayout(destino))->addWidget(DBGridDestino);
    l->addWidget(origem);
    l->addWidget(destino);

    TabSheet8 = aba(PageControl1, "TabSheet8", "Comissão");
    l = new QVBoxLayout(TabSheet8);
    // Starts hidden and sits above the commission grid in the same layout, so it takes no room
    // until abreComissaoTransferida finds commissions moved to other titles and shows it.
    Pnl_ComissaoConversao = new QWidget(TabSheet8);
    Pnl_ComissaoConversao->setObjectName(QStringLiteral("Pnl_ComissaoConversao"));
    auto *painel = new QVBoxLayout(Pnl_ComissaoConversao);
    auto *Label52 = new QLabel(QStringLiteral("Comissão transferida para o(s) Título(s)"), Pnl_ComissaoConversao);
    Label52->setObjectName(QStringLiteral("Label52"));
    Lbl_TituloConversao = new QLabel(Pnl_ComissaoConversao);
    Lbl_TituloConversao->setObjectName(QStringLiteral("Lbl_TituloConversao"));
    painel->addWidget(Label52);
    painel->addWidget(Lbl_TituloConversao);
    painel->addStretch(1);
    Pnl_ComissaoConversao->hide();
    // The field names here are the query's column aliases, with their spaces and accents. They
    // must match the SELECT letter for letter, so renaming an alias there means changing it here
    // too.
    Grd_Comissao = grade(TabSheet8, "Grd_Comissao", &DS_Comissao,
                         {{"Conta Corrente Agente", "Conta Corrente Agente"}, {"Empresa", "Empresa"}, {"Criação", "Criação"},
                          {"Liberação", "Liberação"}, {"Status", "Status"}, {"Agente", "Agente"}, {"Razão Social", "Razão Social"},
                          {"Cód. Especie Comissão", "Cód. Especie Comissão"}, {"Descrição Espec. Comissão", "Descrição Espec. Comissão"},
                          {"Documento", "Documento"}, {"Valor Base", "Valor Base", true}, {"Aliquota", "Aliquota"},
                          {"Comissão", "Comissão", true}, {"Tipo Comissão", "Tipo Comissão"},
                          {"Descrição Tipo Comissão", "Descrição Tipo Comissão"}, {"Operação", "Operação"}, {"Pedido", "Pedido"},
                          {"Cód. Instrução", "Cód. Instrução"}, {"Descrição Instrução", "Descrição Instrução"},
                          {"Titulo Pagar", "Titulo Pagar"}, {"Emissão Titulo Pagar", "Emissão Titulo Pagar"},
                          {"Vencimento Titulo Pagar", "Vencimento Titulo Pagar"}});
    l->addWidget(Pnl_ComissaoConversao);
    // The stretch factor gives spare height to the grid when the transfer panel is visible above
    // it.
    l->addWidget(Grd_Comissao, 1);

    // Profit and loss: the title's value in another index at its due date.
    TabSheet7 = aba(PageControl1, "TabSheet7", "Lucros e Perdas");
    auto *lucro = new QFormLayout(TabSheet7);
    // The controls of this page bind to the list form's own title row, so what is typed here goes
    // into that dataset and is saved or cancelled with it.
    db::DataSource *titulo = &m_lista->DS_Titulo_Receber;
    auto *data = new ui::DBDateEdit(TabSheet7, QStringLiteral("DBDateEditLucroPerda"));
    data->setDataSource(titulo);
    data->setDataField(QStringLiteral("DATA_LUCRO_PERDA"));
    lucro->addRow(QStringLiteral("Data"), data);
    // Only the text is set here; abreHistoricos opens the query once and leaves it open, because
    // the list of indexes does not depend on the title.
    Q_IndiceLucroPerda.sql().setText(QStringLiteral("SELECT CODIGO_INDICE, DESCRICAO FROM KAVRA_FIN.INDICE ORDER BY DESCRICAO"));
    DBLookupComboBox3 = new ui::DBLookupComboBox(TabSheet7, QStringLiteral("DBLookupComboBox3"));
    DBLookupComboBox3->setListSource(&DS_IndiceLucroPerda);
    DBLookupComboBox3->keyField = QStringLiteral("CODIGO_INDICE");
    DBLookupComboBox3->listField = QStringLiteral("DESCRICAO");
    DBLookupComboBox3->setDataSource(titulo);
    DBLookupComboBox3->setDataField(QStringLiteral("CODIGO_INDICE_LUCRO_PERDA"));
    // Leaving the combo recomputes the amount, so the value field follows the chosen index.
    DBLookupComboBox3->onExit = [this](QObject *) { DBLookupComboBox3Exit(); };
    lucro->addRow(QStringLiteral("Índice"), DBLookupComboBox3);
    auto *valorLucro = new ui::DBEdit(TabSheet7, QStringLiteral("DBEditValorLucroPerda"));
    valorLucro->setDataSource(titulo);
    valorLucro->setDataField(QStringLiteral("VALOR_LUCRO_PERDA"));
    lucro->addRow(QStringLiteral("Valor"), valorLucro);

    TabSheet9 = aba(PageControl1, "TabSheet9", "Hist. Cancelamento Baixa");
    Grd_HistCancelamentoBaixa = grade(TabSheet9, "Grd_HistCancelamentoBaixa", &DS_HistCancelamentoBaixa,
                                      {{"Cancelamento", "Cancelamento"}, {"Usuário", "Usuário"}, {"Baixa", "Baixa"},
                                       {"Valor", "Valor", true}});
    (new QVBoxLayout(TabSheet9))->addWidget(Grd_HistCancelamentoBaixa);
}

// Builds three boxes side by side: national currency, quotation and foreign currency. Figures of
// the title come from the list form's row and the settled ones from DS_Resumo, so the latter
// follow abreHistoricos. Captions that depend on the title are filled by mostraResumoRecebimentos,
// which needs these widgets to exist. Panel4 is returned without being placed in a layout of
// Pagina.
QWidget *TF_Titulo_Receber_Novo_Detalhe::montaResumoRecebimentos(QWidget *Pagina) {
    Panel4 = new QWidget(Pagina);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    auto *l = new QHBoxLayout(Panel4);
    l->setContentsMargins(0, 0, 0, 0);
    struct Valor {
        const char *campo;
        db::DataSource *fonte;
    };
    // A read-only figure of the title row or of the totals by currency.
    auto valor = [this](QWidget *Pai, QFormLayout *Linhas, QLabel *Rotulo, const Valor &V) {
        // The object name is derived from the column, so VALOR_ABERTO gives DBText_VALOR_ABERTO.
        auto *e = new ui::DBEdit(Pai, QStringLiteral("DBText_") + QString::fromLatin1(V.campo));
        e->setDataSource(V.fonte);
        e->setDataField(QString::fromLatin1(V.campo));
        ui::setReadOnly(e, true);
        ui::setColor(e, ui::colors::BtnFace);
        // Keeps the Tab key from stopping on figures that cannot be edited.
        e->setFocusPolicy(Qt::NoFocus);
        Linhas->addRow(Rotulo, e);
        return e;
    };
    // Painel and Titulo are references to pointers, so the call fills the caller's variables, here
    // mostly members. The returned form layout is where the valor rows of that box go.
    auto painel = [&](QWidget *&Painel, const char *Nome, QLabel *&Titulo) {
        auto *g = new QGroupBox(Panel4);
        g->setObjectName(QString::fromLatin1(Nome));
        Painel = g;
        auto *v = new QVBoxLayout(g);
        Titulo = new QLabel(g);
        v->addWidget(Titulo);
        auto *f = new QFormLayout;
        v->addLayout(f);
        l->addWidget(g);
        return f;
    };
    db::DataSource *titulo = &m_lista->DS_Titulo_Receber;
    // A local is enough for this caption because its text is fixed; the other two boxes keep
    // theirs in members, as they change with the title.
    QLabel *rotuloCotacao = nullptr;
    QFormLayout *nacional = painel(pMoedaNacional, "pMoedaNacional", lbMoedaNacional);
    lbMoedaNacional->setObjectName(QStringLiteral("lbMoedaNacional"));
    auto rotulo = [](QWidget *Pai, const char *Texto, const char *Nome = nullptr) {
        auto *r = new QLabel(QString::fromUtf8(Texto), Pai);
        if (Nome) r->setObjectName(QString::fromLatin1(Nome));
        return r;
    };
    valor(pMoedaNacional, nacional, rotulo(pMoedaNacional, "Original"), {"VALOR_CONVERTIDO", titulo});
    valor(pMoedaNacional, nacional, rotulo(pMoedaNacional, "Em Aberto", "Label19"), {"VALOR_ABERTO", titulo});
    valor(pMoedaNacional, nacional, rotulo(pMoedaNacional, "Atualizado"), {"VALOR_ATUALIZADO", titulo});
    valor(pMoedaNacional, nacional, rotulo(pMoedaNacional, "Liquidado", "LbNacional"), {"VALOR_LIQUIDO_N", &DS_Resumo});
    // Label and field of each extra receipt currency are kept in members so that they can be
    // hidden as a pair; the text given here is replaced by the one Rotulos returns.
    LbEstrangeira1 = rotulo(pMoedaNacional, "Liquidado", "LbEstrangeira1");
    DBText29 = valor(pMoedaNacional, nacional, LbEstrangeira1, {"VALOR_LIQUIDO_E1", &DS_Resumo});
    LbEstrangeira2 = rotulo(pMoedaNacional, "Liquidado", "LbEstrangeira2");
    DBText30 = valor(pMoedaNacional, nacional, LbEstrangeira2, {"VALOR_LIQUIDO_E2", &DS_Resumo});
    QFormLayout *cotacao = painel(pCotacao, "pCotacao", rotuloCotacao);
    rotuloCotacao->setText(QStringLiteral("Cotação"));
    DBText_COTACAO_HOJE = valor(pCotacao, cotacao, rotulo(pCotacao, "Hoje"), {"COTACAO_HOJE", titulo});
    valor(pCotacao, cotacao, rotulo(pCotacao, "Câmbio"), {"VALOR_CAMBIO", titulo});
    QFormLayout *estrangeira = painel(pMoedaEstrangeira, "pMoedaEstrangeira", lbMoedaEstrangeira);
    lbMoedaEstrangeira->setObjectName(QStringLiteral("lbMoedaEstrangeira"));
    valor(pMoedaEstrangeira, estrangeira, rotulo(pMoedaEstrangeira, "Original"), {"VALOR_TOTAL_CONVERTIDO", titulo});
    valor(pMoedaEstrangeira, estrangeira, rotulo(pMoedaEstrangeira, "Atualizado"), {"VALOR_ATUALIZADO_DOLAR", titulo});
    valor(pMoedaEstrangeira, estrangeira, rotulo(pMoedaEstrangeira, "Em Aberto"), {"VALOR_ABERTO_DOLAR", titulo});
    valor(pMoedaEstrangeira, estrangeira, rotulo(pMoedaEstrangeira, "Liquidado"), {"VALOR_LIQUIDO_DOLAR", &DS_Resumo});
    return Panel4;
}

// Sets the captions and decides which rows and boxes are visible for the title. With the title
// query closed it returns early and the previous captions stay.
void TF_Titulo_Receber_Novo_Detalhe::mostraResumoRecebimentos(double Chave) {
    db::Query &t = titulo();
    if (!t.isActive()) return;
    const Sql::RotulosResumo r = Sql::Rotulos(Sql::LeSimbolos(Chave));
    lbMoedaNacional->setText(r.moedaNacional);
    lbMoedaEstrangeira->setText(t.fieldByName(QStringLiteral("CIFRA")).asString());
    LbEstrangeira1->setText(r.e1);
    LbEstrangeira2->setText(r.e2);
    // The cast gives both list elements one type, without which the braced list would not compile.
    for (QWidget *w : {static_cast<QWidget *>(LbEstrangeira1), DBText29}) w->setVisible(r.mostraE1);
    for (QWidget *w : {static_cast<QWidget *>(LbEstrangeira2), DBText30}) w->setVisible(r.mostraE2);
    // The quotation and the foreign figures only for a title in another currency.
    const bool estrangeira = t.fieldByName(QStringLiteral("CODIGO_INDICE")).asFloat() != LeConfiguracao(QStringLiteral("MOEDA_NACIONAL")).toDouble();
    // With MOEDA_NACIONAL set to 1, a title of index 1 hides both boxes and a title of index 2
    // shows them.
    pCotacao->setVisible(estrangeira);
    pMoedaEstrangeira->setVisible(estrangeira);
}

// The database multiplies the open value by the chosen index's value at the due date: 1000.00 open
// at 0.20 gives 200.00. Both the open value and the due date come from the stored title, so a due
// date edited but not yet saved does not count. Each exit overwrites an amount typed by hand.
void TF_Titulo_Receber_Novo_Detalhe::DBLookupComboBox3Exit() {
    db::Query &t = titulo();
    const auto q = AbreConsulta(QStringLiteral("SELECT /*PRG #4050*/ (KAVRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(SEQUENCIAL_TITULO_RECEBER) * "
                                               "        KAVRA_FIN.VALOR_INDICE(:codigo_indice,DATA_VENCIMENTO) ) VALOR_CONVERTIDO "
                                               "  FROM KAVRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :titulo"),
                                {{QStringLiteral("codigo_indice"), t.fieldByName(QStringLiteral("CODIGO_INDICE_LUCRO_PERDA")).value()},
                                 {QStringLiteral("titulo"), t.fieldByName(QStringLiteral("CHAVE")).value()}});
    // A title with no stored row gives no result, and the amount is left as it is.
    if (q->isEmpty()) return;
    // A row already being edited or inserted takes the value directly; only a browsed one must
    // first enter edit mode. Nothing is posted here, so the user can still cancel.
    if (t.state() == db::DataSetState::Browse) t.edit();
    t.fieldByName(QStringLiteral("VALOR_LUCRO_PERDA")).setValue(q->field(0).value());
}

// Loads what depends on the title's key, in a fixed order: receipt currencies, summary, captions,
// then the commission and cancellation grids. Each query is closed before its parameter changes,
// so the reopening fetches the new title's rows.
void TF_Titulo_Receber_Novo_Detalhe::abreHistoricos(double Chave) {
    // The summary reads the receipt currencies the configuration query picks.
    Q_ConfigKavra.close();
    Q_ConfigKavra.paramByName(QStringLiteral("sequencial_titulo_receber")).setAsFloat(Chave);
    Q_ConfigKavra.open();
    Q_Resumo.close();
    Q_Resumo.paramByName(QStringLiteral("sequencial")).setAsFloat(Chave);
    // The parameters bear the column names in lower case, so one list serves both sides. With no
    // configuration row they are bound to Null rather than keeping the previous title's
    // currencies.
    for (const char *moeda : {"MOEDA_INTERNACIONAL1", "MOEDA_INTERNACIONAL2"})
        Q_Resumo.paramByName(QString::fromLatin1(moeda).toLower())
            .setValue(Q_ConfigKavra.isEmpty() ? QVariant() : Q_ConfigKavra.fieldByName(QString::fromLatin1(moeda)).value());
    Q_Resumo.open();
    mostraResumoRecebimentos(Chave);
    mostraAba(TabSheet7, LeConfiguracao(QStringLiteral("controla_lucro_perda")).toInt() == 1);
    if (!Q_IndiceLucroPerda.isActive()) Q_IndiceLucroPerda.open();
    for (db::Query *q : {&Q_Comissao, &Q_HistCancelamentoBaixa}) {
        q->close();
        // The key goes through qint64 because QString::number on a double keeps six significant
        // digits: 1234567 would become "1.23457e+06" and match no title.
        q->paramByName(QStringLiteral("CHAVE")).setAsString(QString::number(qint64(Chave)));
        q->open();
    }
}

// Finds the title's conversions, then opens the origin and destination grids from them. The two
// differ: the keys of all conversions go into list 50, while the destination query receives a
// single one.
void TF_Titulo_Receber_Novo_Detalhe::abreConversao(double Chave) {
    Q_Conversao.close();
    Q_Conversao.paramByName(QStringLiteral("p_sequencial_titulo_origem")).setAsFloat(Chave);
    Q_Conversao.open();
    // List 50 outlives the call, so it is emptied first; otherwise the conversions of the title
    // shown before would remain in it.
    LimpaClausulaIn(50);
    for (Q_Conversao.first(); !Q_Conversao.eof(); Q_Conversao.next())
        InsereClausulaIn(50, Q_Conversao.fieldByName(QStringLiteral("SEQUENCIAL_CONVERSAO")).value());
    // Reopened only after the loop has filled the list, and without any parameter set here.
    Q_Origem.close();
    Q_Origem.open();
    // The loop left the cursor past the end; this puts it back on a row. With conversions 10, 11
    // and 12 in that order, the destination grid shows 12. With none, Null is bound below.
    Q_Conversao.last();
    Q_Destino.close();
    Q_Destino.paramByName(QStringLiteral("sequencial_conversao"))
        .setValue(Q_Conversao.isEmpty() ? QVariant() : Q_Conversao.fieldByName(QStringLiteral("SEQUENCIAL_CONVERSAO")).value());
    Q_Destino.open();
}

void TF_Titulo_Receber_Novo_Detalhe::abreComissaoTransferida(double Chave) {
    Q_Comissao_Transferida.close();
    Q_Comissao_Transferida.paramByName(QStringLiteral("p_sequencial_titulo_origem")).setAsFloat(Chave);
    Q_Comissao_Transferida.open();
    // The panel is shown or hidden on each call, so it does not linger from a title that had
    // transfers to one that has none.
    Pnl_ComissaoConversao->setVisible(!Q_Comissao_Transferida.isEmpty());
    Lbl_TituloConversao->setText(Sql::ListaComissaoTransferida(Q_Comissao_Transferida));
}

// Takes its inputs from the title row as it stands in the dataset, edits included, and the settled
// amounts from the summary. Call it after abreHistoricos for the same title, or those amounts
// belong to another one.
void TF_Titulo_Receber_Novo_Detalhe::abreCotacao() {
    db::DataSet &t = titulo();
    auto valor = [&t](const char *c) { return t.fieldByName(QString::fromLatin1(c)).value(); };
    // A summary that is closed or empty counts as nothing settled: both foreign amounts go in as 0
    // instead of reading fields of a missing row.
    const bool resumo = Q_Resumo.isActive() && !Q_Resumo.isEmpty();
    auto liquido = [&](const char *c) { return resumo ? Q_Resumo.fieldByName(QString::fromLatin1(c)).asFloat() : 0.0; };
    Sql::ParametrosCotacao p;
    p.hoje = valor("DATA_EMISSAO");
    p.origem = valor("ORIGEM");
    p.valor = valor("VALOR");
    p.codigoIndice = valor("CODIGO_INDICE");
    p.cotacaoHoje = valor("COTACAO_HOJE");
    p.titulo = valor("CHAVE");
    p.valorTotal = valor("VALOR_TOTAL_CONVERTIDO");
    p.liquidoE1 = liquido("VALOR_LIQUIDO_E1");
    p.liquidoE2 = liquido("VALOR_LIQUIDO_E2");
    Q_Cotacao.close();
    Sql::BindCotacao(Q_Cotacao, p);
    Q_Cotacao.open();
}
