/*
 * Builds the goods-return screen and fills it from one outgoing invoice. CarregaNota finds the
 * invoice's order, copies the order's items into the cached Q_WorkItemPedido and ends with
 * recalculaTotais, which stamps the overall totals on every row. RetiraItem drops the current row
 * and runs the same recalculation, so rows and valor_devolucao stay in step. The work query starts
 * from a statement that returns no rows, so what it holds is what CarregaNota appended. The
 * Confirmar and Cancelar buttons only set the modal result, and Q_InstrucaoTitulo gets its SQL
 * here but is not opened.
 */
#include "host_api/TF_DevolucaoMercadoria.h"

#include "host_api/SaidaPorEsc.h"

#include "platform/core/Exception.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBGrid.h"

#include <QCheckBox>
#include <cmath>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace kavra;

// The position of a caption in the list becomes its index, so reordering the captions changes what
// itemIndex() reports for the same choice.
GrupoOpcoes::GrupoOpcoes(QWidget *parent, const QString &name, const QString &caption, const QStringList &items)
    : QGroupBox(caption, parent) {
    setObjectName(name);
    auto *layout = new QVBoxLayout(this);
    for (const QString &item : items) {
        // The buttons share the group box as parent, which makes Qt treat them as mutually
        // exclusive and delete them with the box.
        m_items << new QRadioButton(item, this);
        layout->addWidget(m_items.last());
    }
    // The first option starts checked. With an empty list this does nothing, and itemIndex() then
    // gives -1.
    setItemIndex(0);
}

// Returns the first checked button's position, or -1 when none is checked; callers that use the
// result as an index must allow for that.
int GrupoOpcoes::itemIndex() const {
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i]->isChecked()) return i;
    return -1;
}

// An index outside the list is ignored and the present choice stays, so passing -1 does not clear
// the group. Checking one button unchecks the others through Qt's exclusivity.
void GrupoOpcoes::setItemIndex(int index) {
    if (index >= 0 && index < m_items.size()) m_items[index]->setChecked(true);
}

// Gives the work set its columns without reading a table: each CAST of NULL fixes a column's name
// and type, and WHERE 1 = 0 keeps DUAL's single row out. The TOTAL_ columns are NUMBER(15),
// without decimals, which is why recalculaTotais stores them in cents. CarregaNota and
// recalculaTotais write these columns by name, so a renamed one must change there too.
QString TF_DevolucaoMercadoria::SQLWorkItemPedido() {
    return QStringLiteral(
        "SELECT CAST(NULL AS NUMBER(10)) SEQUENCIAL_PRODUTO, CAST(NULL AS VARCHAR2(20)) CODIGO_PRODUTO,\n"
        "       CAST(NULL AS VARCHAR2(100)) DESCRICAO, CAST(NULL AS NUMBER(15,2)) DESCONTO,\n"
        "       CAST(NULL AS NUMBER(15,4)) QUANTIDADE, CAST(NULL AS NUMBER(15,4)) QUANTIDADE_CAIXAS,\n"
        "       CAST(NULL AS VARCHAR2(1)) TIPO_UNIDADE_MEDIDA, CAST(NULL AS NUMBER(15,4)) VALOR_UNITARIO,\n"
        "       CAST(NULL AS VARCHAR2(3)) UNIDADE_MEDIDA_FATURAMENTO, CAST(NULL AS NUMBER(15,4)) QUANTIDADE_FATURAMENTO,\n"
        "       CAST(NULL AS NUMBER(15,4)) VALOR_UNITARIO_FATURAMENTO, CAST(NULL AS NUMBER(15,4)) VALOR_UNITARIO_TABELA,\n"
        "       CAST(NULL AS NUMBER(15,2)) VALOR_TOTAL, CAST(NULL AS NUMBER(15)) TOTAL_GERAL, CAST(NULL AS NUMBER(15)) TOTAL_DESCONTO,\n"
        "       CAST(NULL AS NUMBER(15)) TOTAL_DESCONTO_2, CAST(NULL AS NUMBER(15)) TOTAL_VALOR_ICMS_ST,\n"
        "       CAST(NULL AS NUMBER(15)) DESCONTO_SOBREPRECO\n"
        "  FROM DUAL WHERE 1 = 0");
}

// The unique_ptr members own the queries and the data source; the public pointers are plain
// aliases that callers must not delete. m_dsItens is built from m_itens.get(), so it has to stay
// declared after m_itens in the class.
TF_DevolucaoMercadoria::TF_DevolucaoMercadoria(QWidget *parent)
    : kavra::ui::Form(parent),
      m_itens(std::make_unique<db::Query>(QStringLiteral("Data_Base"))),
      m_parametros(std::make_unique<db::Query>(QStringLiteral("Data_Base"))),
      m_instrucao(std::make_unique<db::Query>(QStringLiteral("Data_Base"))),
      m_representante(std::make_unique<db::Query>(QStringLiteral("Data_Base"))),
      m_dsItens(std::make_unique<db::DataSource>(m_itens.get())) {
    setObjectName(QStringLiteral("F_DevolucaoMercadoria"));
    setCaption(QStringLiteral("Devolução de Produtos"));
    Q_WorkItemPedido = m_itens.get();
    Q_WorkItemPedido->name = QStringLiteral("Q_WorkItemPedido");
    // Appended, edited and removed rows stay in memory; the DUAL statement behind them has no
    // table to write to.
    Q_WorkItemPedido->cachedUpdates = true;
    Q_WorkItemPedido->sql().setText(SQLWorkItemPedido());
    DS_WorkItemPedido = m_dsItens.get();
    Q_Parametros = m_parametros.get();
    Q_Parametros->name = QStringLiteral("Q_Parametros");
    Q_Parametros->sql().setText(QStringLiteral("SELECT * FROM KAVRA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    Q_InstrucaoTitulo = m_instrucao.get();
    Q_InstrucaoTitulo->name = QStringLiteral("Q_InstrucaoTitulo");
    // Titles with a DATA_BAIXA are left out, and the rest come earliest due date first.
    // SEQUENCIAL_PEDIDO must be set before opening.
    Q_InstrucaoTitulo->sql().setLines({
        QStringLiteral("SELECT T.SEQUENCIAL_TITULO_RECEBER, T.NUMERO_TITULO, T.CODIGO_EMPRESA, T.DATA_VENCIMENTO, T.VALOR"),
        QStringLiteral("  FROM KAVRA_FIN.TITULO_RECEBER T, KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER R"),
        QStringLiteral(" WHERE R.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"),
        QStringLiteral("   AND T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER"),
        QStringLiteral("   AND T.DATA_BAIXA IS NULL"),
        QStringLiteral(" ORDER BY T.DATA_VENCIMENTO"),
    });

    Q_Representante = m_representante.get();
    Q_Representante->name = QStringLiteral("Q_Representante");
    Q_Representante->sql().setText(QStringLiteral(
        "SELECT T.COMPOSICAO FROM KAVRA_VEN.PEDIDO P, KAVRA_FIN.REPRESENTANTE R, KAVRA_FIN.TIPO_COMISSAO T "
        "WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE "
        "AND T.ID_TIPO_COMISSAO = R.ID_TIPO_COMISSAO"));

    // The list order defines the kind's number: Devolução is 0, Refaturamento 1, and so on to
    // Devolução com Abatimento Outra Venda at 8. A new kind belongs at the end, or the later ones
    // shift.
    AdrockRadioGroup1 = new GrupoOpcoes(this, QStringLiteral("AdrockRadioGroup1"), QStringLiteral("Tipo"),
                                        {QStringLiteral("Devolução"), QStringLiteral("Refaturamento"),
                                         QStringLiteral("Instruções"), QStringLiteral("Bonificação"),
                                         QStringLiteral("Retorno de Bonificação"), QStringLiteral("Devolução Rejeitada"),
                                         QStringLiteral("Classificação"), QStringLiteral("Devolução com Título a Pagar"),
                                         QStringLiteral("Devolução com Abatimento Outra Venda")});
    AdrockRadioGroup2 = new GrupoOpcoes(this, QStringLiteral("AdrockRadioGroup2"), QStringLiteral("Devolução"),
                                        {QStringLiteral("Parcial"), QStringLiteral("Integral")});
    CheckBox1 = new QCheckBox(QStringLiteral("Quebra de Peso"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DS_WorkItemPedido);
    // Only these six columns are shown; the cent totals repeated on each row stay out of the
    // clerk's sight.
    DBGrid1->setColumns({{u"CODIGO_PRODUTO"_qs, u"Produto"_qs},
                         {u"DESCRICAO"_qs, u"Descrição"_qs, 260},
                         {u"QUANTIDADE"_qs, u"Quantidade"_qs},
                         {u"UNIDADE_MEDIDA_FATURAMENTO"_qs, u"Unidade"_qs},
                         {u"VALOR_UNITARIO"_qs, u"Valor Unitário"_qs},
                         {u"VALOR_TOTAL"_qs, u"Valor Total"_qs}});
    SpeedButton4 = new ui::SpeedButton(this, QStringLiteral("SpeedButton4"), QStringLiteral("Retirar produto"));
    SpeedButton4->onClick = [this](QObject *) { RetiraItem(); };

    // The clerk picks the kind of return and the products, then the wizard carries it through.
    B_Confirmar = new QPushButton(QStringLiteral("&Confirmar"), this);
    B_Confirmar->setObjectName(QStringLiteral("B_Confirmar"));
    B_Confirmar->setDefault(true);
    QObject::connect(B_Confirmar, &QPushButton::clicked, this, [this] { setModalResult(ui::mrOk); });
    B_Cancelar = new QPushButton(QStringLiteral("Ca&ncelar"), this);   // Alt+C confirms
    B_Cancelar->setObjectName(QStringLiteral("B_Cancelar"));
    QObject::connect(B_Cancelar, &QPushButton::clicked, this, [this] { setModalResult(ui::mrCancel); });
    // Esc clicks the button instead of setting the result itself, so both ways out run the same
    // handler.
    kavra::host_api::SaidaPorEsc(this, [this] { B_Cancelar->click(); });

    auto *opcoes = new QVBoxLayout;
    opcoes->addWidget(AdrockRadioGroup1);
    opcoes->addWidget(AdrockRadioGroup2);
    opcoes->addWidget(CheckBox1);
    opcoes->addStretch();
    opcoes->addWidget(B_Confirmar);
    opcoes->addWidget(B_Cancelar);
    auto *itens = new QVBoxLayout;
    itens->addWidget(DBGrid1);
    itens->addWidget(SpeedButton4);
    auto *tudo = new QHBoxLayout(this);
    tudo->addLayout(opcoes);
    // The stretch of 1 gives spare width to the grid side, while the options keep their own.
    tudo->addLayout(itens, 1);
    resize(900, 480);
}

// Defaulted here because the header only forward-declares Query and DataSource, and unique_ptr
// needs the complete types to delete them.
TF_DevolucaoMercadoria::~TF_DevolucaoMercadoria() = default;

// Does nothing when the set is closed or has no row to remove. The recalculation must follow the
// removal, since the remaining rows still carry totals that include the product: with rows of 100,
// 50 and 25, removing the 50 takes TOTAL_GERAL from 17500 to 12500 and valor_devolucao from 175 to
// 125.
void TF_DevolucaoMercadoria::RetiraItem() {
    if (!Q_WorkItemPedido->isActive() || Q_WorkItemPedido->isEmpty()) return;
    Q_WorkItemPedido->remove();
    recalculaTotais();
}

// Works in two passes, because the sums are known only after the last row and every row must carry
// them. On an empty set neither loop runs and valor_devolucao becomes 0.
void TF_DevolucaoMercadoria::recalculaTotais() {
    db::Query &itens = *Q_WorkItemPedido;
    // Both passes move the cursor, so the current row is remembered here and restored at the end.
    const int atual = itens.recNo();
    double total = 0, desconto = 0;
    for (itens.first(); !itens.eof(); itens.next()) {
        total += itens.fieldByName(QStringLiteral("VALOR_TOTAL")).asFloat();
        desconto += itens.fieldByName(QStringLiteral("DESCONTO")).asFloat();
    }
    for (itens.first(); !itens.eof(); itens.next()) {
        itens.edit();
        // Rounding matters because a double can fall just under the cent: 0.29 * 100 is
        // 28.999999999999996, which truncation would turn into 28 instead of 29.
        itens.fieldByName(QStringLiteral("TOTAL_GERAL")).setValue(std::round(total * 100));
        itens.fieldByName(QStringLiteral("TOTAL_DESCONTO")).setValue(std::round(desconto * 100));
        // CarregaNota leaves these three columns unset on the rows it appends; here they become 0
        // instead of null.
        for (const char *zero : {"TOTAL_DESCONTO_2", "TOTAL_VALOR_ICMS_ST", "DESCONTO_SOBREPRECO"})
            itens.fieldByName(QString::fromLatin1(zero)).setValue(0);
        itens.post();
    }
    valor_devolucao = std::round(total * 100) / 100;
    itens.first();
    // Counting starts at 1 because first() already stands on row 1: a saved position of 3 takes
    // two steps. The eof test ends the walk if there are fewer rows.
    for (int i = 1; i < atual && !itens.eof(); ++i) itens.next();
}

// Loads in a fixed order: the order key found first drives the item and commission queries, and
// the totals come only after all rows are in.
void TF_DevolucaoMercadoria::CarregaNota(double SequencialNotaSaida, double Empresa) {
    db::Query nota(QStringLiteral("Data_Base"));
    // An invoice linked to several orders yields the highest key: with 510 and 512, the return is
    // made for 512. The join means an invoice without a title relation gives no row at all.
    // AGRUPADO counts that order's distribution items.
    nota.sql().setLines({
        QStringLiteral("SELECT N.CODIGO_CLIENTE, MAX(R.SEQUENCIAL_PEDIDO) SEQUENCIAL_PEDIDO,"),
        QStringLiteral("       (SELECT COUNT(*) FROM KAVRA_VEN.ITEM_DISTRIBUICAO_PEDIDO D"),
        QStringLiteral("         WHERE D.SEQUENCIAL_PEDIDO = MAX(R.SEQUENCIAL_PEDIDO)) AGRUPADO"),
        QStringLiteral("  FROM KAVRA_MAT.NOTA_SAIDA N, KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER R"),
        QStringLiteral(" WHERE N.SEQUENCIAL_NOTA_SAIDA = :NOTA"),
        QStringLiteral("   AND R.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA"),
        QStringLiteral(" GROUP BY N.CODIGO_CLIENTE"),
    });
    nota.paramByName(QStringLiteral("NOTA")).setValue(SequencialNotaSaida);
    nota.open();
    // The test precedes every assignment to the screen's fields, so an invoice refused here leaves
    // the previously loaded return untouched.
    if (nota.isEmpty() || nota.fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).isNull())
        throw Exception(QStringLiteral("Nota fiscal %1 sem pedido ou inexistente.").arg(SequencialNotaSaida, 0, 'f', 0));
    nota_saida_devolvida = SequencialNotaSaida;
    pedido_devolvido = nota.fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat();
    pedido_agrupado = nota.fieldByName(QStringLiteral("AGRUPADO")).asInteger() > 0 ? 1 : 0;
    cliente_devolucao = nota.fieldByName(QStringLiteral("CODIGO_CLIENTE")).asFloat();
    // The client's supplier code: the supplier sharing its tax id.
    db::Query fornecedor(QStringLiteral("Data_Base"));
    // MIN makes the query give one row even when no supplier shares the tax id, and the lowest
    // code when several do.
    fornecedor.sql().setText(QStringLiteral("SELECT MIN(F.CODIGO_FORNECEDOR) FROM KAVRA_MAT.FORNECEDOR F, KAVRA_FIN.CLIENTE C "
                                            "WHERE C.CODIGO_CLIENTE = :CLIENTE AND F.CGC = C.CGC"));
    fornecedor.paramByName(QStringLiteral("CLIENTE")).setValue(cliente_devolucao);
    fornecedor.open();
    fornecedor_devolucao = fornecedor.field(0).asFloat();
    DBLookupComboBox1KeyValue = Empresa;

    // Closed before the parameter changes, so that a later call reads the row of its own company.
    Q_Parametros->close();
    Q_Parametros->paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(Empresa);
    Q_Parametros->open();

    db::Query itens(QStringLiteral("Data_Base"));
    itens.sql().setText(QStringLiteral(
        "SELECT I.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO, I.QUANTIDADE, I.TIPO_UNIDADE_MEDIDA, I.VALOR_UNITARIO, "
        "I.UNIDADE_MEDIDA_FATURAMENTO, I.QUANTIDADE_FATURAMENTO, I.VALOR_UNITARIO_FATURAMENTO, I.VALOR_UNITARIO_TABELA, "
        "P.PESO_LIQUIDO FROM KAVRA_VEN.ITEM_PEDIDO I, KAVRA_VEN.PRODUTO P WHERE I.SEQUENCIAL_PEDIDO = :PEDIDO "
        "AND P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO ORDER BY I.SEQUENCIAL_ITEM_PEDIDO"));
    itens.paramByName(QStringLiteral("PEDIDO")).setValue(pedido_devolvido);
    itens.open();
    // Reopening runs the statement that returns no rows, so the items don't pile up behind those
    // of an invoice loaded earlier.
    Q_WorkItemPedido->close();
    Q_WorkItemPedido->open();
    for (itens.first(); !itens.eof(); itens.next()) {
        Q_WorkItemPedido->append();
        for (const char *c : {"SEQUENCIAL_PRODUTO", "CODIGO_PRODUTO", "DESCRICAO", "QUANTIDADE", "TIPO_UNIDADE_MEDIDA",
                              "VALOR_UNITARIO", "UNIDADE_MEDIDA_FATURAMENTO", "QUANTIDADE_FATURAMENTO",
                              "VALOR_UNITARIO_FATURAMENTO", "VALOR_UNITARIO_TABELA"})
            Q_WorkItemPedido->fieldByName(QString::fromLatin1(c)).setValue(itens.fieldByName(QString::fromLatin1(c)).value());
        // An item sold without a billing unit is billed by its own: boxes or kilos.
        if (itens.fieldByName(QStringLiteral("UNIDADE_MEDIDA_FATURAMENTO")).isNull())
            Q_WorkItemPedido->fieldByName(QStringLiteral("UNIDADE_MEDIDA_FATURAMENTO"))
                .setValue(itens.fieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA")).asString() == u"U" ? QStringLiteral("CX")
                                                                                                      : QStringLiteral("KG"));
        Q_WorkItemPedido->fieldByName(QStringLiteral("QUANTIDADE_CAIXAS"))
            .setValue(itens.fieldByName(QStringLiteral("QUANTIDADE")).value());
        // Items come in without a discount, so TOTAL_DESCONTO is 0 after loading.
        Q_WorkItemPedido->fieldByName(QStringLiteral("DESCONTO")).setValue(0);
        const double quantidade = itens.fieldByName(QStringLiteral("QUANTIDADE")).asFloat();
        const double unitario = itens.fieldByName(QStringLiteral("VALOR_UNITARIO")).asFloat();
        // For type U, 10 units at 8.50 with a net weight of 2.5 give 10 * 8.50 * 2.5 = 212.50; for
        // another type the factor is 1 and the same item gives 85.00.
        const bool porUnidade = itens.fieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA")).asString() == u"U";
        // A unit-priced item is charged by the product's net weight.
        Q_WorkItemPedido->fieldByName(QStringLiteral("VALOR_TOTAL"))
            .setValue(quantidade * unitario * (porUnidade ? itens.fieldByName(QStringLiteral("PESO_LIQUIDO")).asFloat() : 1));
        Q_WorkItemPedido->post();
    }
    // Needed once after the loop, since the appended rows have no totals yet and valor_devolucao
    // still holds its old value.
    recalculaTotais();
    Q_Representante->close();
    Q_Representante->paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(pedido_devolvido);
    Q_Representante->open();
}
