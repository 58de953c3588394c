// The settled tab of the settlement screen: the receipts and bank movements of
// a period, the titles each one settled, and their cancellation.
#include "receivables/U_Recebimento_Titulo.h"

#include "frame/U_KAVRA.h"
#include "receivables/CamposBaixa.h"
#include "receivables/ColunaGrade.h"
#include "receivables/RecebimentoDialogos.h"
#include "receivables/U_Recebimento_Titulo_Banco_Detalhe.h"
#include "receivables/U_RRelatorioNotaPromissoria.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/core/Exception.h"
#include "platform/ui/Application.h"
#include "platform/ui/RecordThenShow.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

using kavra::DateTime;
namespace ui = kavra::ui;
namespace R = RecebimentoTitulo;

namespace {

// One branch per kind of settlement; the columns tell the kind of a line.
QString sqlBaixa() {
    // This company filter is spliced into the first three branches, which keep TITULO_RECEBER
    // under its own name; the conversion branch aliases that table as T and so repeats the
    // condition by hand. Change both together. An :EMPRESA of 0 makes decode return the column
    // itself, which lifts the company restriction, while :LOCAL has no such wildcard.
    const QString empresa = QStringLiteral(
        "AND TRUNC(TITULO_RECEBER.CODIGO_EMPRESA) = decode(:EMPRESA, 0, TITULO_RECEBER.CODIGO_EMPRESA, :EMPRESA)\n"
        "AND TRUNC(TITULO_RECEBER.CODIGO_EMPRESA_LOCAL) = :LOCAL\n");
    // UNION ALL matches columns by position, so a column added to one branch is needed at the same
    // place in the other three. DISTINCT folds the join: a bank movement that settled three titles
    // under one settlement type gives one line, not three. The first branch leaves out type 'V'
    // because the last one lists those receipts as conversions, with the conversion number in
    // SEQUENCIAL_RECEBIMENTO_FATURA and TITULO at 0. The outer query repeats the sum and the count
    // on each line, and a :TIPO_BAIXA of 0 keeps all types.
    return QStringLiteral("SELECT V.*,\nSUM( V.VALOR ) OVER() VALOR_TOTAL,\nCOUNT( 1 )     OVER() QUANTIDADE_TOTAL\nFROM (\n"
                          "SELECT DISTINCT RECEBIMENTO_FATURA.DATA DATA,\n'T I T' ESPECIE,\nTITULO_RECEBER.NUMERO_TITULO DOCUMENTO,\n"
                          "RECEBIMENTO_FATURA.VALOR_LIQUIDO VALOR,\nRECEBIMENTO_FATURA.SEQUENCIAL_RECEBIMENTO_FATURA,\n"
                          "TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER TITULO,\n0 MOVIMENTO_BANCARIO,\n0 CHEQUE_PRE,\n"
                          "TIPO_BAIXA.DESCRICAO DESCRICAO_HISTORICO,\nRECEBIMENTO_FATURA.CODIGO_TIPO_BAIXA\n"
                          "FROM KAVRA_FIN.TIPO_BAIXA, KAVRA_FIN.TITULO_RECEBER, KAVRA_FIN.RECEBIMENTO_FATURA\n"
                          "WHERE TIPO_BAIXA.CODIGO_TIPO_BAIXA = RECEBIMENTO_FATURA.CODIGO_TIPO_BAIXA\n")
           + empresa
           + QStringLiteral("AND TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER = RECEBIMENTO_FATURA.SEQUENCIAL_TITULO_RECEBER\n"
                            "AND RECEBIMENTO_FATURA.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL\n"
                            "AND TIPO_BAIXA.RECEBER = 1\nAND TIPO_BAIXA.TIPO <> 'V'\n"
                            "AND kavra_fin.pkg_tipo_baixa.permissao_usuario(TIPO_BAIXA.codigo_tipo_baixa) = 1\n"
                            "UNION ALL\n"
                            "SELECT DISTINCT TRUNC(MOVIMENTO_BANCARIO.DATA) DATA,\nMOVIMENTO_BANCARIO.CODIGO_ESPECIE_MOVIMENTO ESPECIE,\n"
                            "MOVIMENTO_BANCARIO.DOCUMENTO DOCUMENTO,\nMOVIMENTO_BANCARIO.VALOR VALOR,\n0 SEQUENCIAL_RECEBIMENTO_FATURA,\n"
                            "0 TITULO,\nMOVIMENTO_BANCARIO.SEQUENCIAL_MOVIMENTO_BANCARIO MOVIMENTO_BANCARIO,\n0 CHEQUE_PRE,\n"
                            "HISTORICO_BANCARIO.DESCRICAO DESCRICAO_HISTORICO,\nRECEBIMENTO_TITULO.CODIGO_TIPO_BAIXA\n"
                            "FROM KAVRA_FIN.HISTORICO_BANCARIO, KAVRA_FIN.TIPO_BAIXA, KAVRA_FIN.TITULO_RECEBER,\n"
                            "KAVRA_FIN.MOVIMENTO_BANCARIO, KAVRA_FIN.RECEBIMENTO_TITULO\n"
                            "WHERE RECEBIMENTO_TITULO.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL\n"
                            "AND TIPO_BAIXA.CODIGO_TIPO_BAIXA = RECEBIMENTO_TITULO.CODIGO_TIPO_BAIXA\n"
                            "AND MOVIMENTO_BANCARIO.SEQUENCIAL_MOVIMENTO_BANCARIO = RECEBIMENTO_TITULO.SEQUENCIAL_MOVIMENTO_BANCARIO\n"
                            "AND RECEBIMENTO_TITULO.SEQUENCIAL_TITULO_RECEBER = TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER\n"
                            "AND HISTORICO_BANCARIO.CODIGO_HISTORICO_BANCARIO (+) = MOVIMENTO_BANCARIO.CODIGO_HISTORICO\n")
           + empresa
           + QStringLiteral("AND TIPO_BAIXA.RECEBER = 1\n"
                            "AND kavra_fin.pkg_tipo_baixa.permissao_usuario(TIPO_BAIXA.codigo_tipo_baixa) = 1\n"
                            "UNION ALL\n"
                            "SELECT DISTINCT TRUNC(CHEQUE_PRE.DATA) DATA,\n'P R E' ESPECIE,\nTO_CHAR(CHEQUE_PRE.NUMERO_CHEQUE) DOCUMENTO,\n"
                            "CHEQUE_PRE.VALOR VALOR,\n0 SEQUENCIAL_RECEBIMENTO_FATURA,\n0 TITULO,\n0 MOVIMENTO_BANCARIO,\n"
                            "CHEQUE_PRE.SEQUENCIAL_CHEQUE_PRE CHEQUE_PRE,\nTIPO_BAIXA.DESCRICAO DESCRICAO_HISTORICO,\n"
                            "RECEBIMENTO_TITULO_CHEQUE.CODIGO_TIPO_BAIXA\n"
                            "FROM KAVRA_FIN.TIPO_BAIXA, KAVRA_FIN.TITULO_RECEBER, KAVRA_FIN.CHEQUE_PRE,\n"
                            "KAVRA_FIN.LINK_RECEBIMENTO_CHEQUE, KAVRA_FIN.RECEBIMENTO_TITULO_CHEQUE\n"
                            "WHERE LINK_RECEBIMENTO_CHEQUE.ID_RECEBIMENTO_TITULO_CHEQUE = RECEBIMENTO_TITULO_CHEQUE.ID_RECEBIMENTO_TITULO_CHEQUE\n"
                            "AND TIPO_BAIXA.CODIGO_TIPO_BAIXA = RECEBIMENTO_TITULO_CHEQUE.CODIGO_TIPO_BAIXA\n")
           + empresa
           + QStringLiteral("AND CHEQUE_PRE.SEQUENCIAL_CHEQUE_PRE = LINK_RECEBIMENTO_CHEQUE.SEQUENCIAL_CHEQUE_PRE\n"
                            "AND TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER = RECEBIMENTO_TITULO_CHEQUE.SEQUENCIAL_TITULO_RECEBER\n"
                            "AND RECEBIMENTO_TITULO_CHEQUE.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL\n"
                            "AND TIPO_BAIXA.RECEBER = 1\n"
                            "AND kavra_fin.pkg_tipo_baixa.permissao_usuario(TIPO_BAIXA.codigo_tipo_baixa) = 1\n"
                            "UNION ALL\n"
                            "SELECT DISTINCT C.DATA DATA,\n'CONV.' ESPECIE,\nTO_CHAR(C.SEQUENCIAL_CONVERSAO) DOCUMENTO,\n"
                            "(select sum(valor) from kavra_fin.titulo_receber t1, kavra_fin.item_conversao_receber i1\n"
                            "where t1.sequencial_titulo_receber = i1.sequencial_titulo_destino\n"
                            "and i1.sequencial_conversao = c.sequencial_conversao ) VALOR,\n"
                            "C.SEQUENCIAL_CONVERSAO SEQUENCIAL_RECEBIMENTO_FATURA,\n0 TITULO,\n0 MOVIMENTO_BANCARIO,\n0 CHEQUE_PRE,\n"
                            "'CONVERSÃO DE TÍTULOS' DESCRICAO_HISTORICO,\nB.CODIGO_TIPO_BAIXA CODIGO_TIPO_BAIXA\n"
                            "FROM KAVRA_FIN.TIPO_BAIXA B, KAVRA_FIN.RECEBIMENTO_FATURA R, KAVRA_FIN.TITULO_RECEBER T,\n"
                            "KAVRA_FIN.ITEM_CONVERSAO_RECEBER I, KAVRA_FIN.CONVERSAO_TITULO_RECEBER C\n"
                            "WHERE B.CODIGO_TIPO_BAIXA = R.CODIGO_TIPO_BAIXA\nAND B.RECEBER = 1\nAND B.TIPO = 'V'\n"
                            "AND R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER\n"
                            "AND T.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_ORIGEM\n"
                            "AND TRUNC(T.CODIGO_EMPRESA) = decode(:EMPRESA, 0, T.CODIGO_EMPRESA, :EMPRESA)\n"
                            "AND TRUNC(T.CODIGO_EMPRESA_LOCAL) = :LOCAL\n"
                            "AND I.SEQUENCIAL_CONVERSAO = C.SEQUENCIAL_CONVERSAO\n"
                            "AND C.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL\n"
                            "AND kavra_fin.pkg_tipo_baixa.permissao_usuario(B.codigo_tipo_baixa) = 1\n"
                            ") V\nWHERE CODIGO_TIPO_BAIXA = DECODE(:TIPO_BAIXA,0,CODIGO_TIPO_BAIXA,:TIPO_BAIXA)\nORDER BY DATA");
}

// The titles of one receipt or one movement.
QString sqlDetalhe(const QString &tabela, const QString &chave, const QString &condicao) {
    // The three arguments are pasted in as raw SQL: chave must end with a comma because more
    // columns follow it, and condicao must start with AND because it continues the WHERE. The
    // table gets the alias S and has to offer the gross, net, ACRESCIMO1/2 and DESCONTO1/2
    // columns. Additions of 3 and 2 show as one 5. The (+) joins keep titles without a species or
    // client, and the description then falls back to the title number.
    return QStringLiteral("SELECT ESPECIE_TITULO.CODIGO_ESPECIE,\nTITULO_RECEBER.NUMERO_TITULO,\nTITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER,\n")
           + chave
           + QStringLiteral("\nTITULO_RECEBER.CODIGO_CLIENTE,\nSUBSTR(NVL(CLIENTE.RAZAO_SOCIAL, TITULO_RECEBER.NUMERO_TITULO),1,40) DESCRICAO,\n"
                            "S.VALOR_BRUTO, S.ACRESCIMO1 + S.ACRESCIMO2 ACRESCIMOS, S.DESCONTO1 + S.DESCONTO2 DESCONTOS, S.VALOR_LIQUIDO\n"
                            "FROM KAVRA_FIN.TITULO_RECEBER, KAVRA_FIN.ESPECIE_TITULO, KAVRA_FIN.CLIENTE, ")
           + tabela
           + QStringLiteral(" S\nWHERE TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER = S.SEQUENCIAL_TITULO_RECEBER\n"
                            "AND ESPECIE_TITULO.SEQUENCIAL_ESPECIE_TITULO (+) = TITULO_RECEBER.SEQUENCIAL_ESPECIE_TITULO\n"
                            "AND CLIENTE.CODIGO_CLIENTE (+) = TITULO_RECEBER.CODIGO_CLIENTE\n")
           + condicao + QStringLiteral("\nORDER BY ESPECIE_TITULO.CODIGO_ESPECIE,\nTITULO_RECEBER.NUMERO_TITULO");
}

} // namespace

// Prepares the queries and builds the tab but opens nothing; the data waits until
// PageControl1Change sees the tab selected. PageControl1 must already exist, since the page is
// created as its child.
void TF_Recebimento_Titulo::montaLiquidados() {
    Q_Tipo_Baixa.name = QStringLiteral("Q_Tipo_Baixa");
    // The added row with code 0 stands for no filter: it sorts first through "order by 1", and its
    // 0 is the value that the DECODE on :TIPO_BAIXA in sqlBaixa() treats as all types. Type 'V' is
    // in the list so that conversions can be chosen too.
    Q_Tipo_Baixa.sql().setText(QStringLiteral("select codigo_tipo_baixa,\ndescricao\nfrom kavra_fin.tipo_baixa\n"
                                              "WHERE Tipo in ('C', 'B', 'N', 'D', 'F', 'V' )\nAND RECEBER = 1\n"
                                              "AND kavra_fin.pkg_tipo_baixa.permissao_usuario(codigo_tipo_baixa) = 1\n"
                                              "UNION ALL\nselect (0),\n'<Todos>'\nfrom dual\norder by 1"));
    Q_Baixa.name = QStringLiteral("Q_Baixa");
    Q_Baixa.sql().setText(sqlBaixa());
    // Moving to another line rebuilds the detail query, because the table to read depends on the
    // kind of that line.
    Q_Baixa.afterScroll = [this](kavra::db::DataSet &) { Q_BaixaAfterScroll(); };
    // Opening runs the same handler, so the buttons and the detail grid are also reset when the
    // search finds no line. The handler closes Q_Detalhe first, which lets it run more than once
    // for the same line.
    Q_Baixa.afterOpen = [this](kavra::db::DataSet &) { Q_BaixaAfterScroll(); };
    Q_Detalhe.name = QStringLiteral("Q_Detalhe");

    auto *aba = new QWidget(PageControl1);
    auto *v = new QVBoxLayout(aba);
    auto *topo = new QHBoxLayout;
    AdrockDateTimeEdit1 = new QDateEdit(aba);
    AdrockDateTimeEdit2 = new QDateEdit(aba);
    for (QDateEdit *d : {AdrockDateTimeEdit1, AdrockDateTimeEdit2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        // Both dates start at today, so the first search covers a single day unless
        // PageControl1Change copies a period from the other page.
        d->setDate(QDate::currentDate());
    }
    DBLookupComboBox2 = new ui::DBLookupComboBox(aba, QStringLiteral("DBLookupComboBox2"));
    DBLookupComboBox2->keyField = QStringLiteral("CODIGO_TIPO_BAIXA");
    DBLookupComboBox2->listField = QStringLiteral("DESCRICAO");
    DBLookupComboBox2->setListSource(&DS_Tipo_Baixa);
    DBLookupComboBox2->setMinimumWidth(fontMetrics().horizontalAdvance(u'M') * 16);
    SpeedButton1 = new QPushButton(QStringLiteral("Executa"), aba);
    topo->addWidget(new QLabel(QStringLiteral("Período"), aba));
    topo->addWidget(AdrockDateTimeEdit1);
    topo->addWidget(AdrockDateTimeEdit2);
    topo->addWidget(new QLabel(QStringLiteral("Tipo Baixa"), aba));
    topo->addWidget(DBLookupComboBox2);
    topo->addWidget(SpeedButton1);
    topo->addStretch();
    v->addLayout(topo);

    auto *movimento = new QGroupBox(QStringLiteral("Movimento"), aba);
    auto *m = new QHBoxLayout(movimento);
    DBGrid1 = new ui::DBGrid(movimento, QStringLiteral("DBGrid1"));
    DBGrid1->setColumns({ColunaLeitura("DATA", "Data", 10), ColunaLeitura("CODIGO_TIPO_BAIXA", "Tipo", 5), ColunaLeitura("ESPECIE", "Esp.", 6),
                         ColunaLeitura("DOCUMENTO", "Documento", 12), ColunaLeitura("DESCRICAO_HISTORICO", "Histórico", 26),
                         ColunaLeitura("VALOR", "Valor", 12, QStringLiteral("##,###,##0.00"))});
    DBGrid1->setDataSource(&DSQ_Baixa);
    DBGrid1->setReadOnly(true);
    b_cancelar = new QPushButton(QStringLiteral("C&ancelar"), movimento);
    B_Imprime = new QPushButton(QStringLiteral("Im&prime"), movimento);
    B_Imprime->setToolTip(QStringLiteral("Imprime os titulos"));
    // Stays hidden until Q_BaixaAfterScroll meets a conversion, the one kind of line whose key
    // B_ImprimeClick can use.
    B_Imprime->setVisible(false);
    auto *botoes = new QVBoxLayout;
    botoes->addWidget(b_cancelar);
    botoes->addWidget(B_Imprime);
    botoes->addStretch();
    m->addWidget(DBGrid1, 1);
    m->addLayout(botoes);
    v->addWidget(movimento, 1);

    auto *detalhes = new QGroupBox(QStringLiteral("Detalhes do Movimento"), aba);
    auto *d = new QHBoxLayout(detalhes);
    DBGrid2 = new ui::DBGrid(detalhes, QStringLiteral("DBGrid2"));
    DBGrid2->setColumns({ColunaLeitura("CODIGO_ESPECIE", "Espécie", 6), ColunaLeitura("NUMERO_TITULO", "Título", 12),
                         ColunaLeitura("CODIGO_CLIENTE", "Cliente", 7), ColunaLeitura("DESCRICAO", "Sacado", 24),
                         ColunaLeitura("VALOR_BRUTO", "Bruto", 11, QStringLiteral(",0.00")), ColunaLeitura("ACRESCIMOS", "Acrésc.", 9, QStringLiteral(",0.00")),
                         ColunaLeitura("DESCONTOS", "Desc.", 9, QStringLiteral(",0.00")), ColunaLeitura("VALOR_LIQUIDO", "Líquido", 11, QStringLiteral(",0.00"))});
    DBGrid2->setDataSource(&DSQ_Detalhe);
    DBGrid2->setReadOnly(true);
    SpeedButton2 = new QPushButton(QStringLiteral("Ca&ncelar"), detalhes);
    b_modifica = new QPushButton(QStringLiteral("&Modifica"), detalhes);
    auto *botoesDetalhe = new QVBoxLayout;
    botoesDetalhe->addWidget(b_modifica);
    botoesDetalhe->addWidget(SpeedButton2);
    botoesDetalhe->addStretch();
    d->addWidget(DBGrid2, 1);
    d->addLayout(botoesDetalhe);
    v->addWidget(detalhes, 1);
    // These three buttons start disabled because no line is current yet; Q_BaixaAfterScroll
    // decides their state once Q_Baixa opens.
    b_cancelar->setEnabled(false);
    SpeedButton2->setEnabled(false);
    b_modifica->setEnabled(false);
    // PageControl1Change takes index 0 for the open titles page, so this tab has to be added after
    // that one. The signal is connected further down, once the widgets and queries that its
    // handler touches are in place.
    PageControl1->addTab(aba, QStringLiteral("Títulos Liquidados"));

    // Turns a member function into a slot that runs inside ui::Form::guard. The returned lambda
    // copies the handler pointer, because it is called long after the parameter of evento is gone.
    const auto evento = [this](void (TF_Recebimento_Titulo::*handler)()) {
        return [this, handler] { ui::Form::guard([this, handler] { (this->*handler)(); }); };
    };
    // The signal carries the new index, but the slot takes no argument: the handler asks
    // PageControl1 itself, so it can also be called directly.
    QObject::connect(PageControl1, &QTabWidget::currentChanged, this, evento(&TF_Recebimento_Titulo::PageControl1Change));
    QObject::connect(SpeedButton1, &QPushButton::clicked, this, evento(&TF_Recebimento_Titulo::SpeedButton1Click));
    QObject::connect(b_cancelar, &QPushButton::clicked, this, evento(&TF_Recebimento_Titulo::b_cancelarClick));
    QObject::connect(SpeedButton2, &QPushButton::clicked, this, evento(&TF_Recebimento_Titulo::SpeedButton2Click));
    QObject::connect(B_Imprime, &QPushButton::clicked, this, evento(&TF_Recebimento_Titulo::B_ImprimeClick));
    QObject::connect(b_modifica, &QPushButton::clicked, this, evento(&TF_Recebimento_Titulo::b_modificaClick));
    // A double click presses the button instead of calling b_modificaClick, so it obeys the same
    // enabled state and passes through the same guard.
    DBGrid2->onDblClick = [this](QObject *) {
        if (b_modifica->isEnabled() && b_modifica->isVisible()) b_modifica->click();
    };
}

// Runs on each change of page. The first visit to the settled tab loads the settlement types and
// searches; later visits find both queries active and leave the dates, the chosen type and the
// lines as they were.
void TF_Recebimento_Titulo::PageControl1Change() {
    if (PageControl1->currentIndex() == 0) {
        // Back on the first page the details button depends on the open titles query alone: closed
        // or empty means there is no title to show.
        b_detalhes->setEnabled(Q_Titulo_Aberto.isActive() && !Q_Titulo_Aberto.isEmpty());
        return;
    }
    // The button belongs to the open titles, so it is switched off while the settled ones are on
    // view.
    b_detalhes->setEnabled(false);
    // A search by period carries its dates over.
    if (!Q_Baixa.isActive() && ComboBox1->currentIndex() == 3) {
        // This happens only while Q_Baixa is closed. Once a search has run, changing pages no
        // longer overwrites the dates entered here.
        AdrockDateTimeEdit1->setDate(DateEdit1->date());
        AdrockDateTimeEdit2->setDate(DateEdit2->date());
    }
    if (!Q_Tipo_Baixa.isActive()) {
        Q_Tipo_Baixa.open();
        DBLookupComboBox2->reloadList();
        DBLookupComboBox2->setKeyValue(0);
    }
    if (!Q_Baixa.isActive()) SpeedButton1Click();
}

// Shared by the button, the first visit to the tab and the refresh after a cancellation. It reads
// the filters from the widgets each time, so a refresh uses the dates and type on screen at that
// moment, even if they were changed since the last search.
void TF_Recebimento_Titulo::SpeedButton1Click() {
    // Closing first makes the open below run the query again with the new parameters, also when
    // nothing but the stored data has changed.
    Q_Baixa.close();
    Q_Baixa.paramByName(QStringLiteral("DATA_INICIAL")).setAsDateTime(DateTime::fromDate(AdrockDateTimeEdit1->date()));
    Q_Baixa.paramByName(QStringLiteral("DATA_FINAL")).setAsDateTime(DateTime::fromDate(AdrockDateTimeEdit2->date()));
    // Each parameter is set once although its name occurs several times in the SQL: :DATA_INICIAL,
    // for example, stands in all four branches.
    Q_Baixa.paramByName(QStringLiteral("EMPRESA")).setAsFloat(Empresa());
    Q_Baixa.paramByName(QStringLiteral("LOCAL")).setAsFloat(EmpresaLocal());
    Q_Baixa.paramByName(QStringLiteral("TIPO_BAIXA")).setAsFloat(DBLookupComboBox2->keyValue().toDouble());
    // Opening fires afterOpen, which loads the titles of the current line, so callers need not
    // refresh Q_Detalhe themselves.
    Q_Baixa.open();
}

// Finds the kind of the current line from which key is not zero, then points Q_Detalhe at the
// table that holds its titles. b_cancelarClick and b_modificaClick repeat the same tests in the
// same order, so a new kind of settlement has to be added in all three places.
void TF_Recebimento_Titulo::Q_BaixaAfterScroll() {
    const bool vazio = Q_Baixa.isEmpty();
    // Cancelling needs both a line and the permission flag; the flag is tested again for
    // SpeedButton2 below.
    b_cancelar->setEnabled(!vazio && permite_cancelar == 1);
    // The detail is closed before its SQL is replaced, and it stays closed when there is no line.
    // SpeedButton2Click and b_modificaClick rely on that and return when it is not active.
    Q_Detalhe.close();
    SpeedButton2->setEnabled(false);
    B_Imprime->setVisible(false);
    b_modifica->setEnabled(!vazio);
    // Leaves before any field is read, since an empty result has no current line to read from.
    if (vazio) return;
    const auto campo = [this](const char *nome) { return Q_Baixa.fieldByName(QString::fromLatin1(nome)).asFloat(); };
    const double fatura = campo("SEQUENCIAL_RECEBIMENTO_FATURA"), movimento = campo("MOVIMENTO_BANCARIO"),
                 cheque = campo("CHEQUE_PRE"), titulo = campo("TITULO");
    // A movement line carries 0 in the other key columns, so its own key is enough to recognise
    // it. The detail then lists the titles settled by that movement.
    if (movimento != 0) {
        Q_Detalhe.sql().setText(sqlDetalhe(QStringLiteral("KAVRA_FIN.RECEBIMENTO_TITULO"), QStringLiteral("S.SEQUENCIAL_MOVIMENTO_BANCARIO,"),
                                           QStringLiteral("AND   (S.SEQUENCIAL_MOVIMENTO_BANCARIO = :MOVIMENTO_BANCARIO)")));
        Q_Detalhe.paramByName(QStringLiteral("MOVIMENTO_BANCARIO")).setAsFloat(movimento);
        // Taking out a single title is offered for bank movements alone, because
        // RetiraTituloDoMovimento needs a movement key.
        SpeedButton2->setEnabled(permite_cancelar == 1);
    } else if (cheque != 0) {
        // Receipts reach a cheque through the link table. EXISTS, unlike a join, lists a receipt
        // once even if it were linked twice to the same cheque.
        Q_Detalhe.sql().setText(sqlDetalhe(QStringLiteral("KAVRA_FIN.RECEBIMENTO_TITULO_CHEQUE"), QStringLiteral("S.ID_RECEBIMENTO_TITULO_CHEQUE,"),
                                           QStringLiteral("AND EXISTS (SELECT 1 FROM KAVRA_FIN.LINK_RECEBIMENTO_CHEQUE L\n"
                                                          " WHERE L.ID_RECEBIMENTO_TITULO_CHEQUE = S.ID_RECEBIMENTO_TITULO_CHEQUE\n"
                                                          "   AND L.SEQUENCIAL_CHEQUE_PRE = :CHEQUE_PRE)")));
        Q_Detalhe.paramByName(QStringLiteral("CHEQUE_PRE")).setAsFloat(cheque);
    } else if (titulo != 0) {
        // The test is on TITULO and not on the receipt key, because a conversion line fills
        // SEQUENCIAL_RECEBIMENTO_FATURA as well. The receipt key then selects the one receipt.
        Q_Detalhe.sql().setText(sqlDetalhe(QStringLiteral("KAVRA_FIN.RECEBIMENTO_FATURA"), QStringLiteral("S.SEQUENCIAL_RECEBIMENTO_FATURA,"),
                                           QStringLiteral("AND (S.SEQUENCIAL_RECEBIMENTO_FATURA = :SEQUENCIAL_RECEBIMENTO_FATURA)")));
        Q_Detalhe.paramByName(QStringLiteral("SEQUENCIAL_RECEBIMENTO_FATURA")).setAsFloat(fatura);
    } else {
        // A conversion: the receipts of its origin titles.
        Q_Detalhe.sql().setText(sqlDetalhe(QStringLiteral("KAVRA_FIN.RECEBIMENTO_FATURA"), QStringLiteral("S.SEQUENCIAL_RECEBIMENTO_FATURA,"),
                                           QStringLiteral("AND S.CODIGO_TIPO_BAIXA IN (SELECT CODIGO_TIPO_BAIXA FROM KAVRA_FIN.TIPO_BAIXA WHERE TIPO = 'V')\n"
                                                          "AND TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER IN (SELECT I.SEQUENCIAL_TITULO_ORIGEM\n"
                                                          "  FROM KAVRA_FIN.ITEM_CONVERSAO_RECEBER I WHERE I.SEQUENCIAL_CONVERSAO = :SEQUENCIAL_CONVERSAO)")));
        // Here fatura holds the conversion number: a line with TITULO 0 and
        // SEQUENCIAL_RECEBIMENTO_FATURA 57 is conversion 57, not receipt 57.
        Q_Detalhe.paramByName(QStringLiteral("SEQUENCIAL_CONVERSAO")).setAsFloat(fatura);
        B_Imprime->setVisible(true);
        // Undoes the setting made above for lines in general, as b_modificaClick has nothing to
        // change in a conversion.
        b_modifica->setEnabled(false);
    }
    Q_Detalhe.open();
}

// Cancels the whole current line, whereas SpeedButton2Click takes one title out of a movement. Any
// answer other than Yes leaves everything as it is.
void TF_Recebimento_Titulo::b_cancelarClick() {
    if (Q_Baixa.isEmpty()) return;
    if (ui::Application::instance().dialogs().message(ui::MessageKind::Confirmation, QStringLiteral("Deseja Realmente Cancelar a Baixa ?"),
                                                      caption(), int(ui::Button::Yes) | int(ui::Button::No))
        != ui::mrYes)
        return;
    const auto campo = [this](const char *nome) { return Q_Baixa.fieldByName(QString::fromLatin1(nome)).asFloat(); };
    // Chooses the cancellation by the same order of keys as Q_BaixaAfterScroll. The conversion has
    // to come last: its number sits in the receipt column, so only a zero TITULO tells the two
    // apart. The lambda refers to locals of this function and must run before the function
    // returns.
    const auto cancela = [&] {
        if (campo("MOVIMENTO_BANCARIO") != 0) R::CancelaMovimento(campo("MOVIMENTO_BANCARIO"), devolucao);
        else if (campo("CHEQUE_PRE") != 0) R::CancelaCheque(campo("CHEQUE_PRE"), devolucao);
        else if (campo("TITULO") != 0) R::CancelaRecebimentoFatura(campo("SEQUENCIAL_RECEBIMENTO_FATURA"), devolucao);
        else R::CancelaConversao(campo("SEQUENCIAL_RECEBIMENTO_FATURA"), devolucao);
        return true;
    };
    // The refresh is kept apart from the cancellation so that recordThenShow can treat recording
    // and showing as two steps. Both the open titles and this tab are brought up to date, as a
    // cancellation concerns both.
    const auto mostra = [this] {
        Reativa_Sql();
        SpeedButton1Click();
    };
    ui::recordThenShow(BaseDados(), cancela, mostra, QStringLiteral("Baixa cancelada."));
}

// Q_Detalhe supplies the title and Q_Baixa the movement, so the two queries must still be on
// matching lines when this runs.
void TF_Recebimento_Titulo::SpeedButton2Click() {
    if (!Q_Detalhe.isActive() || Q_Detalhe.isEmpty()) return;
    // The button is enabled for movement lines only, so this key is not 0 here.
    const double movimento = Q_Baixa.fieldByName(QStringLiteral("MOVIMENTO_BANCARIO")).asFloat();
    const auto retira = [&] {
        R::RetiraTituloDoMovimento(movimento, Q_Detalhe.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).asFloat(), devolucao);
        return true;
    };
    const auto mostra = [this] {
        Reativa_Sql();
        // The position has to be read before SpeedButton1Click closes Q_Baixa and loses it.
        const int linha = Q_Baixa.recNo();
        SpeedButton1Click();
        if (linha > 0 && linha <= Q_Baixa.recordCount()) Q_Baixa.setRecNo(linha);
    };
    ui::recordThenShow(BaseDados(), retira, mostra, QStringLiteral("Título retirado do movimento."));
}

// Opens the detail dialog on one stored settlement. The kind comes from the line in Q_Baixa, but
// the key comes from the line chosen in Q_Detalhe, since one movement or cheque may cover several
// titles.
void TF_Recebimento_Titulo::b_modificaClick() {
    if (!Q_Detalhe.isActive() || Q_Detalhe.isEmpty()) return;
    const auto campo = [](kavra::db::Query &q, const char *nome) { return q.fieldByName(QString::fromLatin1(nome)).asFloat(); };
    R::BaixaGravada baixa;
    if (campo(Q_Baixa, "MOVIMENTO_BANCARIO") != 0) {
        // A movement needs two keys: its titles share the movement number, so the title number
        // picks out the one meant. The other two kinds have a key of their own and pass 0.
        baixa = {R::BaixaGravada::Movimento, campo(Q_Detalhe, "SEQUENCIAL_MOVIMENTO_BANCARIO"), campo(Q_Detalhe, "SEQUENCIAL_TITULO_RECEBER")};
    } else if (campo(Q_Baixa, "CHEQUE_PRE") != 0) {
        baixa = {R::BaixaGravada::Cheque, campo(Q_Detalhe, "ID_RECEBIMENTO_TITULO_CHEQUE"), 0};
    } else if (campo(Q_Baixa, "TITULO") != 0) {
        baixa = {R::BaixaGravada::Fatura, campo(Q_Detalhe, "SEQUENCIAL_RECEBIMENTO_FATURA"), 0};
    } else {
        return;   // a conversion changes nothing here
    }
    const auto linha = R::LeBaixaGravada(baixa);
    // Without a stored settlement to show, the dialog is not created at all.
    if (!linha) return;
    // Only the ledger accounts of a settled title change; the amounts stay as settled.
    CamposBaixa::DialogoDeUmaVez<TF_Recebimento_Titulo_Banco_Detalhe> detalhe(F_Recebimento_Titulo_Banco_Detalhe,
                                                                             new TF_Recebimento_Titulo_Banco_Detalhe(this));
    detalhe->empresa = EmpresaLocal();
    detalhe->devolucao = devolucao;
    detalhe->SomenteContas(true);
    const double local = EmpresaLocal();
    // The function given to the dialog copies baixa and local, so it depends neither on the locals
    // of this method nor on this screen. It must be set before Altera shows the line. Of the
    // edited line it passes on just l.valores, with the key of the settlement.
    detalhe->grava = [baixa, local](const R::LinhaTrabalho &l) { R::AtualizaContasBaixa(baixa, l.valores, local); };
    detalhe->Altera(*linha);
}

// Prints the notes for the titles that a conversion created. The button shows on conversion lines
// only, and there the receipt column read below holds the conversion number.
void TF_Recebimento_Titulo::B_ImprimeClick() {
    // This comes before the loop so that list 0 is reset before the titles of this conversion go
    // in; it uses the same index as InsereClausulaIn.
    LimpaClausulaIn(0);
    // The destination titles are read afresh because Q_Detalhe lists the origin titles of the
    // conversion, which are not the ones to print.
    auto destinos = kavra::db::Database::find(QStringLiteral("Data_Base"))
                        ->connection()
                        .query(QStringLiteral("select i.sequencial_titulo_destino sequencial from kavra_fin.item_conversao_receber i \n"
                                              " where i.sequencial_conversao = :sequencial_conversao "),
                               {{QStringLiteral("sequencial_conversao"),
                                 Q_Baixa.fieldByName(QStringLiteral("SEQUENCIAL_RECEBIMENTO_FATURA")).asFloat()}});
    // Items without a destination title are skipped, so no null reaches the list as a number.
    while (destinos.next())
        if (!destinos.isNull(0)) InsereClausulaIn(0, destinos.toDouble(0));
    TF_RRelatorioNotaPromissoria nota;
    // No title is handed to the report object itself, so the list must be complete before its
    // query opens. Closing first makes sure the open reads again.
    nota.Q_Relatorio.close();
    nota.Q_Relatorio.open();
    nota.Visualiza();
}
