/*
 * Tests the list of payables, both as the statement it runs and as the screen that shows it. The
 * fixture creates a small set of payables that differ in due date, settlement, creator, species
 * and company, and the expected results are the keys that remain visible. The first tests run the
 * statement through chaves(); the later ones drive the form and read its dataset, its grid model
 * and the summary columns. Due dates are relative to today, so the expected sets do not age.
 */
#include "payables/HistoricoTituloPagar.h"
#include "payables/TituloPagarBusca.h"
#include "payables/TituloPagarSql.h"
#include "payables/tests/TitulosPagarFixture.h"

#include "platform/core/Format.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using kavra::db::Query;

namespace {

// Payables 1..5 and 8 are visible to KAVRA; 6 has a species not given to him,
// 7 a collection company he may not use.
class ListaTitulosPagar : public TitulosPagarTest {
protected:
    void SetUp() override {
        TitulosPagarTest::SetUp();
        // The second argument is the due date in days from today, the third marks the payable as
        // settled when given, and the last is a piece of SQL that overrides columns. So 1, 5 and 8
        // are open and not yet due, 2 is open and overdue, 3 is settled and past due, and 4 is
        // settled before its due date.
        titulo(1, 5, {}, QStringLiteral("NUMERO_TITULO = 'A12B'"));
        titulo(2, -5, {}, QStringLiteral("NUMERO_TITULO = '12'"));
        titulo(3, -10, 8);
        titulo(4, 3, 1);
        titulo(5, 5, {}, QStringLiteral("USUARIO_CRIACAO = 'OUTRO'"));
        titulo(6, 5, {}, QStringLiteral("SEQUENCIAL_ESPECIE_TITULO = 4"));
        titulo(7, 5, {}, QStringLiteral("CODIGO_EMPRESA_LOCAL = 2"));
        titulo(8, 5, {}, QStringLiteral("CODIGO_EMPRESA = 3, CODIGO_EMPRESA_LOCAL = 3"));
    }
    // Zero for empresa means every company and zero for chave no particular payable. The keys come
    // back sorted, so these tests compare which payables are listed and not their order.
    QList<int> chaves(const QString &aberto, const QString &liquidado, const QString &vencido, double empresa = 0, double chave = 0,
                      const TituloPagarBusca::Pesquisa &pesquisa = {}) {
        Query q(QStringLiteral("Data_Base"));
        q.sql().setLines(TituloPagarSql::Lista());
        q.paramByName(QStringLiteral("EMPRESA")).setAsFloat(empresa);
        q.paramByName(QStringLiteral("CHAVE")).setAsFloat(chave);
        q.paramByName(QStringLiteral("ABERTO")).setAsString(aberto);
        q.paramByName(QStringLiteral("LIQUIDADO")).setAsString(liquidado);
        q.paramByName(QStringLiteral("VENCIDO")).setAsString(vencido);
        q.paramByName(QStringLiteral("RETORNO_PAGFOR")).setAsFloat(0);
        // Must come before open(), since it adds the search to the query; the default Pesquisa has
        // no text and restricts nothing.
        TituloPagarBusca::PreparaAbertura(q, pesquisa);
        q.open();
        QList<int> out;
        for (q.first(); !q.eof(); q.next()) out << int(q.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).asInteger());
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(ListaTitulosPagar, StateBoxesSelectTheStatesOfTheTable) {
    struct Caso {
        const char *aberto, *liquidado, *vencido;
        QList<int> esperado;
    };
    // The boxes are not a plain union. With "Liquidados" and "Vencidos" together payable 4 is left
    // out, for it is settled but due in three days; with "Abertos" and "Liquidados" payable 2 is
    // left out, being open and overdue. No box ticked lists the same as all three.
    const Caso casos[] = {
        {"S", "N", "N", {1, 5, 8}},          // open, not yet due
        {"S", "S", "N", {1, 3, 4, 5, 8}},    // not yet due, or settled
        {"S", "N", "S", {1, 2, 5, 8}},       // all open
        {"N", "S", "N", {3, 4}},             // settled
        {"N", "S", "S", {2, 3}},             // due before today, settled or not
        {"N", "N", "S", {2}},                // open and overdue
        {"S", "S", "S", {1, 2, 3, 4, 5, 8}}, // everything
        {"N", "N", "N", {1, 2, 3, 4, 5, 8}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.aberto) + c.liquidado + c.vencido);
        const QString a = QString::fromLatin1(c.aberto), l = QString::fromLatin1(c.liquidado), v = QString::fromLatin1(c.vencido);
        EXPECT_EQ(chaves(a, l, v), c.esperado);
        // One payable by key skips the state boxes, whatever they say.
        EXPECT_EQ(chaves(a, l, v, 0, 3), QList<int>{3});
    }
}

TEST_F(ListaTitulosPagar, CompanyRightsAndOwnPayables) {
    // 8 is missing because it belongs to company 3, while 6 and 7 stay hidden by species and
    // collection company in every call.
    EXPECT_EQ(chaves(QStringLiteral("S"), QStringLiteral("S"), QStringLiteral("S"), 1), (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(chaves(QStringLiteral("S"), QStringLiteral("S"), QStringLiteral("S"), 3), QList<int>{8});
    // Without the right to see every payable the user sees the ones he created.
    exec(QStringLiteral("UPDATE KAVRA_RH.FUNCIONARIO SET VISUALIZAR_TITULO_PAGAR = 0 WHERE USERNAME = 'KAVRA';"));
    // Only 5 drops out, the one payable created by OUTRO.
    EXPECT_EQ(chaves(QStringLiteral("S"), QStringLiteral("S"), QStringLiteral("S")), (QList<int>{1, 2, 3, 4, 8}));
}

TEST_F(ListaTitulosPagar, SearchOperatorsAndCase) {
    using BuscaLista::Caixa;
    struct Caso {
        int campo;
        const char *operador;
        QString texto;
        Caixa caixa;
        QList<int> esperado;
    };
    // Field 0 is the number, 'A12B' on payable 1 and '12' on payable 2. The case option changes
    // the typed text and not the stored number: "a1" is raised and finds A12B, "a12b" in lower
    // case finds nothing, and "a12B" left as typed matches no number either. The date case
    // compares the due date, so "<" today gives the overdue 2 and the settled 3.
    const Caso casos[] = {
        {0, "Contendo", QStringLiteral("12"), Caixa::Maiusculas, {1, 2}},
        {0, "=", QStringLiteral("12"), Caixa::Maiusculas, {2}},
        {0, "Iniciado", QStringLiteral("a1"), Caixa::Maiusculas, {1}},
        {0, "Finalizado", QStringLiteral("2b"), Caixa::Maiusculas, {1}},
        {0, "Contendo", QStringLiteral("a12b"), Caixa::Minusculas, {}},
        {0, "Contendo", QStringLiteral("a12B"), Caixa::Identico, {}},
        {0, "Contendo", QStringLiteral("A12B"), Caixa::Identico, {1}},
        {1, ">=", QStringLiteral("4"), Caixa::Maiusculas, {4, 5, 8}},
        {9, "=", QStringLiteral("100"), Caixa::Maiusculas, {1, 2, 3, 4, 5, 8}},
        {7, "<", kavra::ptbr::formatDate(kavra::DateTime::today()), Caixa::Maiusculas, {2, 3}},
        // An empty text ignores the field and its operator.
        {0, "=", QStringLiteral(""), Caixa::Maiusculas, {1, 2, 3, 4, 5, 8}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.operador) + " " + c.texto.toStdString());
        TituloPagarBusca::Pesquisa p;
        p.campo = c.campo;
        p.operador = QString::fromLatin1(c.operador);
        p.texto = c.texto;
        p.caixa = c.caixa;
        EXPECT_EQ(chaves(QStringLiteral("S"), QStringLiteral("S"), QStringLiteral("S"), 0, 0, p), c.esperado);
    }
    // Only the operators of the lists reach the statement.
    TituloPagarBusca::Pesquisa injetado;
    injetado.operador = QStringLiteral("= '' OR 1 = 1 OR T.NUMERO_TITULO =");
    // The text must not be empty: an empty one makes the search ignore its operator, and nothing
    // would be refused. The operator becomes part of the statement and cannot be bound like a
    // value, hence the fixed list.
    injetado.texto = QStringLiteral("x");
    EXPECT_THROW(chaves(QStringLiteral("S"), QStringLiteral("S"), QStringLiteral("S"), 0, 0, injetado), kavra::Exception);
}

TEST_F(ListaTitulosPagar, ScreenSearchesWithItsBoxes) {
    auto *lista = kavra::ui::Application::instance().createForm<TF_Titulo_Pagar>();
    // Opened before reloadList() so that the company box has rows to read; key 0 then selects all
    // companies.
    lista->Q_Empresa.open();
    lista->Combo_Empresa->reloadList();
    lista->Combo_Empresa->setKeyValue(0);
    lista->B_PesquisaClick();
    EXPECT_EQ(lista->Q_TituloPagar.recordCount(), 3);   // only "Abertos": open and not yet due
    // "PagFor" ticks "Abertos" and "Vencidos" and clears "Liquidados"; a click on "Liquidados" clears it.
    lista->CheckBox2->setChecked(true);
    lista->CheckBox4->setChecked(true);
    lista->CheckBox4Click();
    EXPECT_TRUE(lista->CheckBox1->isChecked() && lista->CheckBox3->isChecked() && !lista->CheckBox2->isChecked());
    lista->CheckBox2Click();
    EXPECT_FALSE(lista->CheckBox4->isChecked());
    // Numbers offer every operator; the dates and the value only the comparisons.
    lista->ComboBox1->setCurrentIndex(6);
    lista->ComboBox1Change();
    EXPECT_EQ(lista->ComboBox2->count(), 6);
    EXPECT_EQ(lista->ComboBox2->currentText(), QStringLiteral("="));
}

// Payable 1 paid twice from one account with one settlement type, 2 once, 4
// from two accounts with two types, 5 not at all (its stored paid value stays).
TEST_F(ListaTitulosPagar, PaymentColumnsSummariseTheSettlements) {
    // The settlement amounts differ from the bank movements on purpose. Payable 1 has 40 + 60.5 =
    // 100.5 although its movements add up to 100, and movement 12 of 100 serves both payable 2
    // with 100 and payable 4 with 70. A sum taken from the movements would therefore give wrong
    // paid values.
    exec(QStringLiteral(R"(
INSERT INTO KAVRA_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO) VALUES (1, 'Pagamento', 'PG');
INSERT INTO KAVRA_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO) VALUES (2, 'Compensação', 'CD');
INSERT INTO KAVRA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, CODIGO_BANCO, CODIGO_AGENCIA, NUMERO_CONTA) VALUES (1, 1, 341, '0912', '12345');
INSERT INTO KAVRA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, CODIGO_BANCO, CODIGO_AGENCIA, NUMERO_CONTA) VALUES (2, 1, 237, '3300', '777');
INSERT INTO KAVRA_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, CODIGO_ESPECIE_MOVIMENTO, DOCUMENTO, VALOR) VALUES (10, 1, 'CH', '501', 40);
INSERT INTO KAVRA_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, CODIGO_ESPECIE_MOVIMENTO, DOCUMENTO, VALOR) VALUES (11, 1, 'CH', '502', 60);
INSERT INTO KAVRA_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, CODIGO_ESPECIE_MOVIMENTO, DOCUMENTO, VALOR) VALUES (12, 1, 'TED', '9', 100);
INSERT INTO KAVRA_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, CODIGO_ESPECIE_MOVIMENTO, DOCUMENTO, VALOR) VALUES (13, 2, 'TED', '10', 30);
INSERT INTO KAVRA_FIN.PAGAMENTO_TITULO (SEQUENCIAL_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_MOVIMENTO_BANCARIO, CODIGO_TIPO_BAIXA, VALOR) VALUES (1, 1, 10, 1, 40);
INSERT INTO KAVRA_FIN.PAGAMENTO_TITULO (SEQUENCIAL_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_MOVIMENTO_BANCARIO, CODIGO_TIPO_BAIXA, VALOR) VALUES (2, 1, 11, 1, 60.5);
INSERT INTO KAVRA_FIN.PAGAMENTO_TITULO (SEQUENCIAL_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_MOVIMENTO_BANCARIO, CODIGO_TIPO_BAIXA, VALOR) VALUES (3, 2, 12, 1, 100);
INSERT INTO KAVRA_FIN.PAGAMENTO_TITULO (SEQUENCIAL_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_MOVIMENTO_BANCARIO, CODIGO_TIPO_BAIXA, VALOR) VALUES (4, 4, 12, 1, 70);
INSERT INTO KAVRA_FIN.PAGAMENTO_TITULO (SEQUENCIAL_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_MOVIMENTO_BANCARIO, CODIGO_TIPO_BAIXA, VALOR) VALUES (5, 4, 13, 2, 30);
UPDATE KAVRA_FIN.TITULO_PAGAR SET VALOR_PAGO = 25 WHERE SEQUENCIAL_TITULO_PAGAR = 5;
)"));
    struct Caso {
        int chave;
        double pago;
        const char *tipo, *banco, *agencia, *conta, *documento;
    };
    // Each column is summarised by itself: payable 1 keeps its bank, branch, account and type,
    // which agree, and shows DIVERSOS only for the two cheque numbers 501 and 502. A single
    // document is shown with its kind, as "(TED) 9". Payable 5 has no settlement, so its texts are
    // empty and the 25 stored in its row is kept.
    const Caso casos[] = {
        {1, 100.5, "Pagamento", "341", "0912", "12345", "DIVERSOS"},
        {2, 100, "Pagamento", "341", "0912", "12345", "(TED) 9"},
        {4, 100, "DIVERSOS", "DIVERSOS", "DIVERSAS", "DIVERSAS", "DIVERSOS"},
        {5, 25, "", "", "", "", ""},
    };
    TF_Titulo_Pagar *lista = abreLista();
    Query &q = lista->Q_TituloPagar;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.chave);
        // Stops the test when the payable is not in the list; otherwise the checks below would
        // read whatever row is current.
        ASSERT_TRUE(q.locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), c.chave));
        auto texto = [&](const char *f) { return q.fieldByName(QString::fromLatin1(f)).asString(); };
        EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("VALOR_PAGO")).asFloat(), c.pago);
        EXPECT_EQ(texto("DESCRICAO_TIPO_BAIXA"), QString::fromUtf8(c.tipo));
        EXPECT_EQ(texto("CODIGO_BANCO_PAGAMENTO"), QString::fromLatin1(c.banco));
        EXPECT_EQ(texto("CODIGO_AGENCIA_PAGAMENTO"), QString::fromLatin1(c.agencia));
        EXPECT_EQ(texto("NUMERO_CONTA_PAGAMENTO"), QString::fromLatin1(c.conta));
        EXPECT_EQ(texto("DOCUMENTO_PAGAMENTO"), QString::fromLatin1(c.documento));
    }
    // The detail fixes the currency of a payable with settlements, whatever its row says.
    EXPECT_TRUE(HistoricoTituloPagar::PossuiLiquidacoes(1));
    // A stored paid value is not a settlement: 5 has 25 in its row but no PAGAMENTO_TITULO. The
    // same holds for 3, which the fixture marks as settled without adding a payment row.
    EXPECT_FALSE(HistoricoTituloPagar::PossuiLiquidacoes(5));
    EXPECT_FALSE(HistoricoTituloPagar::PossuiLiquidacoes(3));
}

// The PagFor column shows the second mark only for an open payable whose
// electronic payment has no return yet.
TEST_F(ListaTitulosPagar, PagForMarkFollowsTheBankReturn) {
    // Payable 1 waits for its return, 2 has one, 4 has none but is settled, and 5 was never sent.
    exec(QStringLiteral(R"(
INSERT INTO KAVRA_FIN.PAGAMENTO_ELETRONICO (SEQUENCIAL_PAGAMENTO, CODIGO_EMPRESA) VALUES (1, 1);
INSERT INTO KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO (SEQUENCIAL_ITEM_PAGAMENTO, SEQUENCIAL_PAGAMENTO, SEQUENCIAL_TITULO_PAGAR) VALUES (1, 1, 1);
INSERT INTO KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO (SEQUENCIAL_ITEM_PAGAMENTO, SEQUENCIAL_PAGAMENTO, SEQUENCIAL_TITULO_PAGAR, RETORNO) VALUES (2, 1, 2, 'S');
INSERT INTO KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO (SEQUENCIAL_ITEM_PAGAMENTO, SEQUENCIAL_PAGAMENTO, SEQUENCIAL_TITULO_PAGAR) VALUES (3, 1, 4);
)"));
    TF_Titulo_Pagar *lista = abreLista();
    kavra::ui::DatasetModel *m = lista->DBGrid1->gridModel();
    // Brings the model in step with the dataset before its rows and columns are read.
    m->sync();
    const int coluna = lista->DBGrid1->columnOf(QStringLiteral("RETORNO"));
    ASSERT_EQ(coluna, 10);
    const QList<QPixmap> marcas = m->columns().at(coluna).pictures;
    ASSERT_EQ(marcas.size(), 2);
    // Maps a payable to the index of the picture it must show, where 1 is the second mark.
    const QMap<int, int> esperado{{1, 1}, {2, 0}, {4, 0}, {5, 0}};   // 4 is settled: its return no longer matters
    int vistos = 0;
    for (int row = 0; row < m->rowCount(); ++row) {
        const int chave = m->value(row, QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).toInt();
        if (!esperado.contains(chave)) continue;
        ++vistos;
        SCOPED_TRACE(chave);
        const QModelIndex i = m->index(row, coluna);
        // QPixmap has no equality operator; copies that share the same image data have the same
        // cacheKey, which identifies the mark shown.
        EXPECT_EQ(m->data(i, Qt::DecorationRole).value<QPixmap>().cacheKey(), marcas.at(esperado.value(chave)).cacheKey());
        // With no display value the cell shows the picture alone, without the raw RETORNO beside
        // it.
        EXPECT_FALSE(m->data(i, Qt::DisplayRole).isValid());
    }
    // Rows outside the map are skipped, so without this count a payable missing from the grid
    // would go unnoticed.
    EXPECT_EQ(vistos, esperado.size());
}

// Ctrl+End shows the last payables of the whole list in its order (due
// date, ties by key), having read a page from each end; the rows between
// are read as the grid reaches them, in order.
TEST_F(ListaTitulosPagar, CtrlEndShowsTheEndOfTheWholeList) {
    // The remainder spreads the 30 payables over four due dates, from two days ago to tomorrow: 12
    // gives -2 and 15 gives 1. Seven or eight share each date, so the order depends on the tie by
    // key. With the six visible ones of the fixture the list has 36.
    for (int chave = 11; chave <= 40; ++chave) titulo(chave, chave % 4 - 2);
    TF_Titulo_Pagar *lista = abreLista();
    Query &q = lista->Q_TituloPagar;
    QList<int> inteira;
    // A plain forward read gives the order that the grid is compared with after the jump.
    for (q.first(); !q.eof(); q.next()) inteira << int(q.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).asInteger());
    const int n = int(inteira.size());
    ASSERT_EQ(n, 36);
    q.close();
    // Set while the query is closed, so that the reopened list is read three rows at a time.
    q.fetchSize = 3;
    q.open();
    kavra::ui::DatasetModel *m = lista->DBGrid1->gridModel();
    QTest::keyClick(lista->DBGrid1, Qt::Key_End, Qt::ControlModifier);
    m->sync();
    ASSERT_EQ(m->rowCount(), n);
    // Three rows from the start and three from the end, although the grid already counts all 36.
    // This has to be checked before the loop below, because reading the rows in between fetches
    // them.
    EXPECT_EQ(q.fetchedCount(), 6);
    EXPECT_EQ(q.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).asInteger(), inteira.last());
    QList<int> mostradas;
    // Asking for each row in turn makes the model fetch the 30 missing ones; a page put in the
    // wrong place or read twice would break the comparison with the forward read.
    for (int row = 0; row < n; ++row) mostradas << m->value(row, QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).toInt();
    EXPECT_EQ(mostradas, inteira);
}

} // namespace
