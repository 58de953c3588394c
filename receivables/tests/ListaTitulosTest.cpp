#include "ReceivablesFixture.h"

#include "platform/core/Format.h"
#include "platform/db/Query.h"
#include "platform/db/tests/DataSetRows.h"
#include "platform/ui/DBGrid.h"
#include "receivables/ExTituloReceber.h"
#include "receivables/TituloReceberBusca.h"
#include "receivables/U_Titulo_Receber_Novo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

using namespace kavra;
namespace Busca = TituloReceberBusca;

namespace {

// Where the engine sorts null: below every value on the embedded engine,
// above them on a server, as the ERP's own database does.
bool nulosAbaixo(db::Connection &connection) {
    db::Cursor c = connection.query(
        QStringLiteral("SELECT X FROM (SELECT 1 X FROM DUAL UNION ALL SELECT NULL X FROM DUAL) ORDER BY X"));
    return c.next() && c.isNull(0);
}

class ListaTitulosTest : public ReceivablesTest {
protected:
    TF_Titulo_Receber_Novo *abre() { return ui::Application::instance().createForm<TF_Titulo_Receber_Novo>(); }
    // The list opened under these status boxes, read two rows at a time.
    TF_Titulo_Receber_Novo *abreEmPaginasDeDois(bool aberto, bool liquidado, bool vencido) {
        auto *form = abre();
        form->cbAbertos->setChecked(aberto);
        form->cbLiquidados->setChecked(liquidado);
        form->cbVencidos->setChecked(vencido);
        form->Q_Titulo_Receber.fetchSize = 2;
        form->B_PesquisaClick();
        return form;
    }
    static QList<double> chaves(db::Query &q) {
        QList<double> out;
        for (q.first(); !q.eof(); q.next()) out << q.fieldByName(QStringLiteral("CHAVE")).asFloat();
        std::sort(out.begin(), out.end());
        return out;
    }
    QList<double> esperado(const QString &condicao) {
        QList<double> out;
        db::Cursor c = connection->query(u"SELECT SEQUENCIAL_TITULO_RECEBER FROM KAVRA_FIN.TITULO_RECEBER WHERE "_qs + condicao);
        while (c.next()) out << c.toDouble(0);
        std::sort(out.begin(), out.end());
        return out;
    }
    // Opens the list as another screen does: all flags "S", one title by key.
    QList<double> abrePorChave(TF_Titulo_Receber_Novo *form, double chave, double empresa = 0) {
        db::Query &q = form->Q_Titulo_Receber;
        q.close();
        q.paramByName(QStringLiteral("EMPRESA")).setAsFloat(empresa);
        q.paramByName(QStringLiteral("CHAVE")).setAsFloat(chave);
        for (const char *p : {"ABERTO", "LIQUIDADO", "VENCIDO"}) q.paramByName(QString::fromLatin1(p)).setAsString(QStringLiteral("S"));
        q.open();
        return chaves(q);
    }
    // Titles overdue, with a fine, interest, a discount in force or past,
    // received in part or whole, cancelled in part, settled, in dollars, in a
    // currency the configuration does not list, with a rebate; returns each
    // one's updated amount today by key - 1.
    QList<double> titulosComMovimentos() {
        struct Titulo {
            int vence;   // days from today
            const char *extra;
            double atualizado;
        };
        const Titulo titulos[] = {
            // 1000.05 + 0.115 × 7 is 1000.855, a double just below: cents as the engine rounds
            {-7, "VALOR = 1000.05, MORA_DIARIA = 0.115", 1000.86},
            {5, "VALOR = 1000.85", 1000.85},
            {-10, "VALOR = 200, MULTA = 2, MORA_DIARIA = 1.5", 219},                              // 200 + 2% + 10 × 1.5
            {10, "DESCONTO = 30, DATA_DESCONTO = TRUNC(SYSDATE) + 2", 70},                         // discount in force
            {10, "DESCONTO = 30, DATA_DESCONTO = TRUNC(SYSDATE) - 1", 100},                        // discount past
            {10, "VALOR = 300", 300 - 120.5 - 50.25 - 10.1 - 20.2 - 30.3},                         // received in part
            {-3, "MULTA = 10", 55},                                                                // 50 cancelled, + 10%
            {-30, "DATA_BAIXA = TRUNC(SYSDATE) - 1, MORA_DIARIA = 2", 0},                          // settled
            {-3, "VALOR = 40, MORA_DIARIA = 2", 0},                                                // received whole
            {-2, "CODIGO_INDICE = 2, VALOR = 80, MORA_DIARIA = 0.5", 81},                          // dollars, its own rule
            {-2, "CODIGO_INDICE = 4, VALOR = 20, MORA_DIARIA = 9", (20 - 2) * 5.5},                // unlisted currency
            {3, "ABATIMENTO = 15", 85},
            {3, "ABATIMENTO = 150", 0},
        };
        for (int i = 0; i < int(std::size(titulos)); ++i)
            titulo(i + 1, titulos[i].vence, {}, QString::fromLatin1(titulos[i].extra));
        exec(QStringLiteral(
            "INSERT INTO KAVRA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (4, 'Euro', 'EUR');"
            "INSERT INTO KAVRA_FIN.COTACAO_INDICE (CODIGO_INDICE, DATA, VALOR) VALUES (4, TRUNC(SYSDATE) - 1, 5.5);"
            "INSERT INTO KAVRA_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, TIPO) VALUES (9, 'N');"
            "INSERT INTO KAVRA_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, TIPO) VALUES (1, 'L');"
            "INSERT INTO KAVRA_FIN.RECEBIMENTO_TITULO (ID_RECEBIMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, DATA_RECEBIMENTO, TIPO, VALOR)"
            " SELECT 1, 6, TRUNC(SYSDATE) - 2, 'R', 120.5 FROM DUAL UNION ALL SELECT 2, 6, TRUNC(SYSDATE) - 1, NULL, 10.1 FROM DUAL"
            " UNION ALL SELECT 3, 6, TRUNC(SYSDATE), 'R', 20.2 FROM DUAL UNION ALL SELECT 4, 6, TRUNC(SYSDATE) + 3, 'R', 30.3 FROM DUAL"
            " UNION ALL SELECT 5, 7, TRUNC(SYSDATE) - 1, 'C', 40 FROM DUAL UNION ALL SELECT 6, 9, TRUNC(SYSDATE) - 1, 'R', 40 FROM DUAL"
            " UNION ALL SELECT 7, 11, TRUNC(SYSDATE) - 1, 'R', 2 FROM DUAL UNION ALL SELECT 8, 11, TRUNC(SYSDATE) + 1, 'R', 3 FROM DUAL;"
            "INSERT INTO KAVRA_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_RECEBIMENTO_FATURA, SEQUENCIAL_TITULO_RECEBER, DATA, VALOR_BRUTO, CODIGO_TIPO_BAIXA)"
            " SELECT 1, 6, TRUNC(SYSDATE), 50.25, 1 FROM DUAL UNION ALL SELECT 2, 7, TRUNC(SYSDATE), 10, 9 FROM DUAL;"));
        QList<double> atualizados;
        for (const Titulo &t : titulos) atualizados << t.atualizado;
        return atualizados;
    }
};

// Read a page at a time, the list over the demo data holds what one reading
// of the whole statement holds, value for value and in the same order.
TEST_F(ListaTitulosTest, PagesHoldWhatOneReadingHolds) {
    usaDemo();
    auto *form = abre();
    for (QCheckBox *c : {form->cbAbertos, form->cbLiquidados, form->cbVencidos}) c->setChecked(true);
    db::Query &q = form->Q_Titulo_Receber;
    ASSERT_TRUE(q.fetchOnDemand);
    q.fetchSize = 7;
    form->B_PesquisaClick();
    EXPECT_EQ(q.fetchedCount(), 7);
    const QStringList campos = q.fieldNames();
    const QList<QVariantList> porPaginas = db::test::walkRows(q);
    q.fetchOnDemand = false;
    form->B_PesquisaClick();
    EXPECT_EQ(q.fieldNames(), campos);
    const QList<QVariantList> deUmaVez = db::test::walkRows(q);
    EXPECT_GT(deUmaVez.size(), 100);
    EXPECT_EQ(porPaginas, deUmaVez);
}

// Every caption of the list fits its column in the header's font: none is
// cut to "alor Cancelado".
TEST_F(ListaTitulosTest, HeaderCaptionsFitTheirColumns) {
    auto *form = abre();
    ui::DBGrid *grade = form->grd_TituloReceber;
    const QFontMetrics fm(grade->horizontalHeader()->font());
    int vistas = 0;
    for (int c = 0; c < grade->columnCount(); ++c) {
        if (grade->isColumnHidden(c)) continue;
        const QString titulo = grade->column(c).title;
        EXPECT_GT(grade->columnWidth(c), fm.horizontalAdvance(titulo)) << titulo.toStdString();
        ++vistas;
    }
    EXPECT_GT(vistas, 20);
}

// Each combination of the three status boxes over the demo data lists the
// titles its meaning names.
TEST_F(ListaTitulosTest, StatusFlagsOverTheDemoData) {
    usaDemo();
    // A title settled ahead of its due date: "Liquidados" + "Vencidos" lists it.
    exec(QStringLiteral("UPDATE KAVRA_FIN.TITULO_RECEBER SET DATA_VENCIMENTO = TRUNC(SYSDATE) + 10 WHERE SEQUENCIAL_TITULO_RECEBER = 3;"));
    ASSERT_FALSE(esperado(QStringLiteral("DATA_BAIXA IS NOT NULL AND DATA_VENCIMENTO >= TRUNC(SYSDATE)")).isEmpty());
    auto *form = abre();
    struct Caso {
        bool aberto, liquidado, vencido;
        const char *condicao;
    };
    const Caso casos[] = {
        {true, false, false, "DATA_BAIXA IS NULL AND DATA_VENCIMENTO >= TRUNC(SYSDATE)"},
        {true, true, false, "DATA_VENCIMENTO >= TRUNC(SYSDATE) OR DATA_BAIXA IS NOT NULL"},
        {true, false, true, "DATA_BAIXA IS NULL"},
        {false, true, false, "DATA_BAIXA IS NOT NULL"},
        // every settled title, also one not yet due, and the overdue open ones
        {false, true, true, "DATA_BAIXA IS NOT NULL OR DATA_VENCIMENTO < TRUNC(SYSDATE)"},
        {false, false, true, "DATA_BAIXA IS NULL AND DATA_VENCIMENTO < TRUNC(SYSDATE)"},
        {true, true, true, "1 = 1"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.condicao);
        form->cbAbertos->setChecked(c.aberto);
        form->cbLiquidados->setChecked(c.liquidado);
        form->cbVencidos->setChecked(c.vencido);
        form->B_PesquisaClick();
        const QList<double> got = chaves(form->Q_Titulo_Receber);
        EXPECT_FALSE(got.isEmpty());
        EXPECT_EQ(got, esperado(QString::fromLatin1(c.condicao)));
    }
    // A caller that sets all three to "N" gets every title.
    db::Query &q = form->Q_Titulo_Receber;
    q.close();
    for (const char *p : {"ABERTO", "LIQUIDADO", "VENCIDO"}) q.paramByName(QString::fromLatin1(p)).setAsString(QStringLiteral("N"));
    q.open();
    EXPECT_EQ(chaves(q), esperado(QStringLiteral("1 = 1")));
}

TEST_F(ListaTitulosTest, UncheckingTheLastStatusBoxTicksAnother) {
    auto *form = abre();
    form->cbAbertos->setChecked(false);
    form->StatusClick(form->cbAbertos);
    EXPECT_TRUE(form->cbLiquidados->isChecked());
    form->cbLiquidados->setChecked(false);
    form->StatusClick(form->cbLiquidados);
    EXPECT_TRUE(form->cbAbertos->isChecked());
}

// One search field at a time: operator, case option and kind of value; each
// search starts again from the stored statement, so an operator never sticks.
TEST_F(ListaTitulosTest, SearchOperatorsAndCaseOptions) {
    titulo(1, 5, {}, QStringLiteral("NUMERO_TITULO = 'ab12', VALOR = 150.5"));
    titulo(2, 6, {}, QStringLiteral("NUMERO_TITULO = 'AB12', SEQUENCIAL_BORDERO = 7"));
    titulo(3, 7, {}, QStringLiteral("NUMERO_TITULO = 'AB12X'"));
    titulo(4, 8, {}, QStringLiteral("NUMERO_TITULO = 'X12'"));
    exec(QStringLiteral("INSERT INTO KAVRA_FIN.BORDERO (SEQUENCIAL_BORDERO) VALUES (7);"
                        "INSERT INTO KAVRA_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER) VALUES (1, 3);"));
    const QString amanha = ptbr::formatDate(DateTime::today().addDays(6));
    struct Caso {
        int campo;
        const char *operador;
        QString texto;
        Busca::Caixa caixa;
        QList<double> chaves;
        QString condicao;   // the block as opened, empty to skip
    };
    const QList<Caso> casos = {
        {0, "Contendo", QStringLiteral("12"), Busca::Caixa::Maiusculas, {1, 2, 3, 4}, QStringLiteral("NUMERO_TITULO LIKE :NUMERO_TITULO")},
        {0, "=", QStringLiteral("ab12"), Busca::Caixa::Maiusculas, {2}, QStringLiteral("NUMERO_TITULO = :NUMERO_TITULO")},
        {0, "=", QStringLiteral("AB12"), Busca::Caixa::Minusculas, {1}, {}},
        {0, "=", QStringLiteral(" AB12X "), Busca::Caixa::Identico, {3}, {}},
        {0, "Iniciado", QStringLiteral("x"), Busca::Caixa::Maiusculas, {4}, {}},
        {0, "Finalizado", QStringLiteral("2"), Busca::Caixa::Maiusculas, {1, 2, 4}, {}},
        {0, "Contendo", QStringLiteral("b1"), Busca::Caixa::Maiusculas, {2, 3}, {}},
        {0, "<>", QStringLiteral("AB12"), Busca::Caixa::Maiusculas, {1, 3, 4}, {}},
        {1, "<", QStringLiteral("3"), Busca::Caixa::Maiusculas, {1, 2}, {}},
        {11, ">=", QStringLiteral("150,5"), Busca::Caixa::Maiusculas, {1}, {}},
        {8, "=", amanha, Busca::Caixa::Maiusculas, {2}, {}},
        {14, "=", QStringLiteral("7"), Busca::Caixa::Maiusculas, {2}, {}},
        {14, "=", QStringLiteral("sete"), Busca::Caixa::Maiusculas, {}, {}},
        {20, "=", QStringLiteral("nao"), Busca::Caixa::Maiusculas, {1, 2, 4}, {}},
        {20, "=", QStringLiteral("SIM"), Busca::Caixa::Maiusculas, {3}, {}},
        {0, "Contendo", QStringLiteral(""), Busca::Caixa::Maiusculas, {1, 2, 3, 4}, {}},
    };
    auto *form = abre();
    for (const Caso &c : casos) {
        SCOPED_TRACE((QString::number(c.campo) + u' ' + QString::fromUtf8(c.operador) + u' ' + c.texto).toStdString());
        form->ComboBox1->setCurrentIndex(c.campo);
        form->ComboBox1Change();
        form->ComboBox2->setCurrentText(QString::fromUtf8(c.operador));
        form->Word_Search->setText(c.texto);
        form->rbMaiusculas->setChecked(c.caixa == Busca::Caixa::Maiusculas);
        form->rbMinusculas->setChecked(c.caixa == Busca::Caixa::Minusculas);
        form->rbIdentico->setChecked(c.caixa == Busca::Caixa::Identico);
        form->B_PesquisaClick();
        EXPECT_EQ(chaves(form->Q_Titulo_Receber), c.chaves);
        if (!c.condicao.isEmpty()) EXPECT_TRUE(form->Q_Titulo_Receber.sql().text().contains(c.condicao));
    }
    // The search shows the normalised "Boleto Gerado" text it used.
    form->ComboBox1->setCurrentIndex(Busca::CampoGerado);
    form->ComboBox1Change();
    form->Word_Search->setText(QStringLiteral("NAO"));
    form->B_PesquisaClick();
    EXPECT_EQ(form->Word_Search->text(), u"Não");
    EXPECT_EQ(Busca::NormalizaGerado(QStringLiteral("NÃO")), u"Não");
    EXPECT_EQ(Busca::ValorBusca(0, QStringLiteral("Contendo"), QStringLiteral(" 12 "), Busca::Caixa::Maiusculas), u"%12%");

    // The period search applies its block without any text.
    form->ComboBox1->setCurrentIndex(Busca::CampoPeriodo);
    form->ComboBox1Change();
    EXPECT_TRUE(form->Word_Search->isHidden());
    EXPECT_EQ(form->ComboBox2->currentText(), u"Entre");
    form->edtDataInicial->setDate(DateTime::today().addDays(6).date());
    form->edtDataFinal->setDate(DateTime::today().addDays(7).date());
    form->B_PesquisaClick();
    EXPECT_EQ(chaves(form->Q_Titulo_Receber), (QList<double>{2, 3}));
}

TEST_F(ListaTitulosTest, ANumberThatDoesNotConvertLeavesTheListClosed) {
    titulo(1, 5);
    auto *form = abre();
    form->ComboBox1->setCurrentIndex(1);
    form->ComboBox1Change();
    form->Word_Search->setText(QStringLiteral("abc"));
    EXPECT_THROW(form->B_PesquisaClick(), Exception);
    EXPECT_FALSE(form->Q_Titulo_Receber.isActive());
}

// Another screen opening one title gets it in any state, listed once even with
// several relationship rows; company and own-titles restrictions still apply.
TEST_F(ListaTitulosTest, OpeningOneTitleByKey) {
    titulo(1, 5);
    titulo(2, -5);
    titulo(3, -5, 1);
    titulo(4, 5, {}, QStringLiteral("USUARIO_CRIACAO = 'OUTRO'"));
    exec(QStringLiteral("INSERT INTO KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER) VALUES (1, 3);"
                        "INSERT INTO KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER) VALUES (2, 3);"));
    auto *form = abre();
    form->ComboBox2->setCurrentText(QStringLiteral("Contendo"));   // whatever list is shown
    for (double chave : {1.0, 2.0, 3.0}) EXPECT_EQ(abrePorChave(form, chave), QList<double>{chave});
    EXPECT_TRUE(form->Q_Titulo_Receber.sql().text().contains(u"SEQUENCIAL_TITULO_RECEBER = :CHAVE"));
    EXPECT_EQ(abrePorChave(form, 3, 1), QList<double>{3});
    EXPECT_TRUE(abrePorChave(form, 3, 2).isEmpty());

    // Without a row in KAVRA_RH.FUNCIONARIO a user sees only his own titles.
    exec(QStringLiteral("DELETE FROM KAVRA_RH.FUNCIONARIO;"));
    EXPECT_EQ(abrePorChave(form, 1), QList<double>{1});
    EXPECT_TRUE(abrePorChave(form, 4).isEmpty());
}

TEST_F(ListaTitulosTest, TitlesWithoutBudgetOrPermittedCompanyAreNeverListed) {
    titulo(1, 5);
    titulo(2, 5, {}, QStringLiteral("CODIGO_EMPENHO = '9999'"));
    titulo(3, 5, {}, QStringLiteral("CODIGO_EMPRESA = 2"));
    auto *form = abre();
    form->B_PesquisaClick();
    EXPECT_EQ(chaves(form->Q_Titulo_Receber), (QList<double>{1, 3}));
    exec(QStringLiteral("INSERT INTO KAVRA.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('KAVRA', 1);"));
    form->B_PesquisaClick();
    EXPECT_EQ(chaves(form->Q_Titulo_Receber), (QList<double>{1}));
    // The company list offers only the permitted companies and "<Todas>".
    form->Q_Empresa.close();
    form->Q_Empresa.open();
    EXPECT_EQ(form->Q_Empresa.recordCount(), 2);
}

TEST_F(ListaTitulosTest, OrderingByColumnsOnTheServer) {
    titulo(1, 5, {}, QStringLiteral("VALOR = 30"));
    titulo(2, 6, {}, QStringLiteral("VALOR = 10"));
    titulo(3, 7, {}, QStringLiteral("VALOR = 20"));
    auto *form = abre();
    form->B_PesquisaClick();
    auto order = [&] {
        QList<double> out;
        db::Query &q = form->Q_Titulo_Receber;
        for (q.first(); !q.eof(); q.next()) out << q.fieldByName(QStringLiteral("CHAVE")).asFloat();
        return out;
    };
    form->OrdenaColunas({{QStringLiteral("VALOR"), false}});
    EXPECT_EQ(order(), (QList<double>{2, 3, 1}));
    form->OrdenaColunas({{QStringLiteral("VALOR"), true}});
    EXPECT_EQ(order(), (QList<double>{1, 3, 2}));
    EXPECT_EQ(form->OrdenacaoCxGrid, u"VALOR DESC ");
    form->OrdenaColunas({});   // no sorted column: the order stays
    EXPECT_EQ(order(), (QList<double>{1, 3, 2}));
    form->B_PesquisaClick();   // a new search keeps the grid's order
    EXPECT_EQ(order(), (QList<double>{1, 3, 2}));
}

// Any column sorts, indexed or not, read a page at a time: ties go by the
// title's key (running the column's way), and every row carries its own
// title's values.
TEST_F(ListaTitulosTest, SortingByAnyColumnTiesByKey) {
    exec(QStringLiteral("INSERT INTO KAVRA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL) VALUES (7, 'Beta');"
                        "INSERT INTO KAVRA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL) VALUES (8, 'Alfa');"));
    const char *clientes[] = {"7", "8", "7", "NULL", "8"};   // the fourth shows its budget, "Vendas"
    const int vencimentos[] = {5, 3, 3, 5, 4};
    for (int chave = 5; chave >= 1; --chave)
        titulo(chave, vencimentos[chave - 1], {},
               QStringLiteral("CODIGO_CLIENTE = %1, VALOR = %2").arg(QString::fromLatin1(clientes[chave - 1])).arg(chave * 10));
    auto *form = abre();
    form->Q_Titulo_Receber.fetchSize = 2;
    form->B_PesquisaClick();
    struct Caso {
        const char *coluna;
        bool descendente;
        QList<double> chaves;
    };
    const Caso casos[] = {
        {"DESCRICAO_TITULO", false, {2, 5, 1, 3, 4}},
        {"DESCRICAO_TITULO", true, {4, 3, 1, 5, 2}},
        {"DATA_VENCIMENTO", false, {2, 3, 5, 1, 4}},
        {"DATA_VENCIMENTO", true, {4, 1, 5, 3, 2}},
        {"VALOR_LIQUIDO", true, {5, 4, 3, 2, 1}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.coluna) + (c.descendente ? " DESC" : " ASC"));
        form->OrdenaColunas({{QString::fromLatin1(c.coluna), c.descendente}});
        db::Query &q = form->Q_Titulo_Receber;
        EXPECT_EQ(q.fetchedCount(), 2);
        QList<double> ordem;
        for (q.first(); !q.eof(); q.next()) {
            const double chave = q.fieldByName(QStringLiteral("CHAVE")).asFloat();
            ordem << chave;
            EXPECT_EQ(q.fieldByName(QStringLiteral("VALOR")).asFloat(), chave * 10);
        }
        EXPECT_EQ(ordem, c.chaves);
    }
}

// The cancelled and received amounts sort by the sums the grid shows:
// receipts of type C and invoice receipts of an N... settlement type are
// cancellations, the rest received, and only up to today.
TEST_F(ListaTitulosTest, ComputedAmountsSortByTheSumsShown) {
    for (int chave = 1; chave <= 4; ++chave) titulo(chave, 3, {}, QStringLiteral("VALOR = 100"));
    exec(QStringLiteral(
        "INSERT INTO KAVRA_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, TIPO) VALUES (9, 'N');"
        "INSERT INTO KAVRA_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, TIPO) VALUES (1, 'L');"
        "INSERT INTO KAVRA_FIN.RECEBIMENTO_TITULO (ID_RECEBIMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, DATA_RECEBIMENTO, TIPO, VALOR)"
        " VALUES (1, 1, TRUNC(SYSDATE), 'C', 30);"
        "INSERT INTO KAVRA_FIN.RECEBIMENTO_TITULO (ID_RECEBIMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, DATA_RECEBIMENTO, TIPO, VALOR)"
        " VALUES (2, 2, TRUNC(SYSDATE), 'C', 5);"
        "INSERT INTO KAVRA_FIN.RECEBIMENTO_TITULO (ID_RECEBIMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, DATA_RECEBIMENTO, TIPO, VALOR)"
        " VALUES (3, 2, TRUNC(SYSDATE), NULL, 8);"
        "INSERT INTO KAVRA_FIN.RECEBIMENTO_TITULO (ID_RECEBIMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, DATA_RECEBIMENTO, TIPO, VALOR)"
        " VALUES (4, 3, TRUNC(SYSDATE) + 5, 'R', 50);"
        "INSERT INTO KAVRA_FIN.RECEBIMENTO_TITULO (ID_RECEBIMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, DATA_RECEBIMENTO, TIPO, VALOR)"
        " VALUES (5, 4, TRUNC(SYSDATE), 'R', 2);"
        "INSERT INTO KAVRA_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_RECEBIMENTO_FATURA, SEQUENCIAL_TITULO_RECEBER, DATA, VALOR_BRUTO, CODIGO_TIPO_BAIXA)"
        " VALUES (1, 2, TRUNC(SYSDATE), 10, 9);"
        "INSERT INTO KAVRA_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_RECEBIMENTO_FATURA, SEQUENCIAL_TITULO_RECEBER, DATA, VALOR_BRUTO, CODIGO_TIPO_BAIXA)"
        " VALUES (2, 3, TRUNC(SYSDATE), 1, 1);"
        "INSERT INTO KAVRA_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_RECEBIMENTO_FATURA, SEQUENCIAL_TITULO_RECEBER, DATA, VALOR_BRUTO, CODIGO_TIPO_BAIXA)"
        " VALUES (3, 4, TRUNC(SYSDATE), 40, 9);"));
    auto *form = abre();
    form->Q_Titulo_Receber.fetchSize = 2;
    form->B_PesquisaClick();
    struct Caso {
        const char *coluna;
        QList<double> chaves, valores;
    };
    const Caso casos[] = {
        {"VALOR_CANCELADO", {3, 2, 1, 4}, {0, 15, 30, 40}},
        {"VALOR_RECEBIDO_GRID", {1, 3, 4, 2}, {0, 1, 2, 8}},   // title 3's receipt in five days not yet
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.coluna);
        form->OrdenaColunas({{QString::fromLatin1(c.coluna), false}});
        db::Query &q = form->Q_Titulo_Receber;
        QList<double> chaves, valores;
        for (q.first(); !q.eof(); q.next()) {
            chaves << q.fieldByName(QStringLiteral("CHAVE")).asFloat();
            valores << q.fieldByName(QString::fromLatin1(c.coluna)).asFloat();
        }
        EXPECT_EQ(chaves, c.chaves);
        EXPECT_EQ(valores, c.valores);
    }
}

// The sales order and its references sort by the title's first relationship
// (the lowest id), the one the grid shows, even when a later one has an
// invoice; a title with none, or whose container has no invoice, has none.
TEST_F(ListaTitulosTest, SalesOrderColumnsSortByTheFirstRelationship) {
    for (int chave = 1; chave <= 5; ++chave) titulo(chave, 3);
    exec(QStringLiteral(
        "INSERT INTO KAVRA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, NUMERO_REFERENCIA_FRIGORIFICO, NUMERO_REFERENCIA_CLIENTE)"
        " SELECT 501, 'B-41', 'A-1' FROM DUAL UNION ALL SELECT 502, 'A-47', 'Z-2' FROM DUAL;"
        "INSERT INTO KAVRA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA) SELECT 601, 'I1', 501 FROM DUAL"
        " UNION ALL SELECT 602, 'I2', 502 FROM DUAL;"
        "INSERT INTO KAVRA_VEN.CONTAINER (SEQUENCIAL_PEDIDO, ID_INVOICE) SELECT 701, 601 FROM DUAL UNION ALL SELECT 702, 602 FROM DUAL"
        " UNION ALL SELECT 703, NULL FROM DUAL;"
        "INSERT INTO KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_PEDIDO)"
        " SELECT 10, 1, NULL FROM DUAL UNION ALL SELECT 11, 1, 701 FROM DUAL UNION ALL SELECT 20, 2, 702 FROM DUAL"
        " UNION ALL SELECT 21, 2, 701 FROM DUAL UNION ALL SELECT 41, 4, 701 FROM DUAL UNION ALL SELECT 40, 4, 703 FROM DUAL"
        " UNION ALL SELECT 50, 5, 701 FROM DUAL;"));
    auto *form = abre();
    db::Query &q = form->Q_Titulo_Receber;
    q.fetchSize = 2;
    form->B_PesquisaClick();
    struct Caso {
        const char *coluna;
        bool descendente;
        QList<int> chaves;
        QStringList valores;
    };
    const Caso casos[] = {
        {"NUMERO_ORDEM_VENDA", false, {1, 3, 4, 5, 2}, {"", "", "", "501", "502"}},
        {"NUMERO_ORDEM_VENDA", true, {2, 5, 4, 3, 1}, {"502", "501", "", "", ""}},
        {"NUMERO_REFERENCIA_FRIGORIFICO", false, {1, 3, 4, 2, 5}, {"", "", "", "A-47", "B-41"}},
        {"NUMERO_REFERENCIA_CLIENTE", true, {2, 5, 4, 3, 1}, {"Z-2", "A-1", "", "", ""}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.coluna) + (c.descendente ? " DESC" : " ASC"));
        form->OrdenaColunas({{QString::fromLatin1(c.coluna), c.descendente}});
        QList<int> chaves;
        QStringList valores;
        for (q.first(); !q.eof(); q.next()) {
            chaves << q.fieldByName(QStringLiteral("CHAVE")).asInteger();
            valores << q.fieldByName(QString::fromLatin1(c.coluna)).asString();
        }
        // The empty values sort at the other end on a server.
        QList<int> chavesEsperadas = c.chaves;
        QStringList valoresEsperados = c.valores;
        if (!nulosAbaixo(*connection)) {
            const qsizetype vazios = c.valores.count(QString());
            const qsizetype meio = c.descendente ? c.valores.size() - vazios : vazios;
            std::rotate(chavesEsperadas.begin(), chavesEsperadas.begin() + meio, chavesEsperadas.end());
            std::rotate(valoresEsperados.begin(), valoresEsperados.begin() + meio, valoresEsperados.end());
        }
        EXPECT_EQ(chaves, chavesEsperadas);
        EXPECT_EQ(valores, valoresEsperados);
    }
}

// The first page of a sort by the sales order comes from walking an index of
// the order as far as PercursoMaximo titles; when the list's status keeps too
// few of those, it comes from all the titles. Either way the list holds every
// title it keeps, in order: here the walk ascending meets only open titles
// with no order before its end, and descending it meets the settled ones.
TEST_F(ListaTitulosTest, SalesOrderSortBeyondTheWalk) {
    QStringList digitos;
    for (int d = 0; d < 10; ++d) digitos << QStringLiteral("SELECT %1 N FROM DUAL").arg(d);
    const QString digito = u"("_qs + digitos.join(u" UNION ALL "_qs) + u')';
    exec(QStringLiteral(
        "INSERT INTO KAVRA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, NUMERO_TITULO,"
        " DATA_EMISSAO, DATA_VENCIMENTO, VALOR, CODIGO_EMPENHO, SEQUENCIAL_ESPECIE_TITULO, ID_ESPECIE_COBRANCA, CODIGO_INDICE,"
        " ORIGEM, USUARIO_CRIACAO) SELECT K, 1, 1, 'T' || K, TRUNC(SYSDATE) - 10, TRUNC(SYSDATE) + 5, 100, '3101', 1, 1, 1,"
        " 'F', 'KAVRA' FROM (SELECT 1 + A.N + 10 * B.N + 100 * C.N + 1000 * D.N K FROM %2 A, %2 B, %2 C, %2 D) WHERE K <= %1;")
             .arg(Busca::PercursoMaximo + 1)
             .arg(digito));
    for (int chave : {9001, 9002, 9003}) titulo(chave, -5, 1);
    exec(QStringLiteral(
        "INSERT INTO KAVRA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA) SELECT 501 FROM DUAL UNION ALL SELECT 502 FROM DUAL;"
        "INSERT INTO KAVRA_VEN.INVOICE (ID_INVOICE, ID_ORDEM_VENDA) SELECT 601, 501 FROM DUAL UNION ALL SELECT 602, 502 FROM DUAL;"
        "INSERT INTO KAVRA_VEN.CONTAINER (SEQUENCIAL_PEDIDO, ID_INVOICE) SELECT 701, 601 FROM DUAL UNION ALL SELECT 702, 602 FROM DUAL;"
        "INSERT INTO KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_PEDIDO)"
        " SELECT 1, 9001, 702 FROM DUAL UNION ALL SELECT 2, 9002, 701 FROM DUAL;"));
    auto *form = abreEmPaginasDeDois(false, true, false);
    db::Query &q = form->Q_Titulo_Receber;
    const bool nulosEmbaixo = nulosAbaixo(*connection);
    for (const bool descendente : {false, true}) {
        SCOPED_TRACE(descendente ? "DESC" : "ASC");
        form->OrdenaColunas({{QStringLiteral("NUMERO_ORDEM_VENDA"), descendente}});
        QList<int> chaves;
        for (q.first(); !q.eof(); q.next()) chaves << q.fieldByName(QStringLiteral("CHAVE")).asInteger();
        // 9003 has no order: first ascending where empty values sort first.
        QList<int> esperadas = nulosEmbaixo ? QList<int>{9003, 9002, 9001} : QList<int>{9002, 9001, 9003};
        if (descendente) std::reverse(esperadas.begin(), esperadas.end());
        EXPECT_EQ(chaves, esperadas);
    }
}

// A sort by a joined table's column (species, currency, city) takes its first page from every title
// paired with the value through an index, the list's status tested only on
// those: the settled titles first in the order drop out, and the titles
// whose value is empty (a client without a zip code, a zip code without a
// city, no client, a client that does not exist) sort with the empty ones.
TEST_F(ListaTitulosTest, JoinedColumnSortsFirstPageUnderTheStatus) {
    exec(QStringLiteral(
        "INSERT INTO KAVRA_FIN.CIDADE (CODIGO_CIDADE, DESCRICAO) SELECT 1, 'Campo Grande' FROM DUAL UNION ALL SELECT 2, 'Dourados' FROM DUAL;"
        "INSERT INTO KAVRA_FIN.CEP (CEP, CODIGO_CIDADE) SELECT '79000-000', 1 FROM DUAL UNION ALL SELECT '79800-000', 2 FROM DUAL"
        " UNION ALL SELECT '70000-000', NULL FROM DUAL;"
        "INSERT INTO KAVRA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CEP) SELECT 7, 'Sete', '79800-000' FROM DUAL"
        " UNION ALL SELECT 8, 'Oito', '79000-000' FROM DUAL UNION ALL SELECT 9, 'Nove', '70000-000' FROM DUAL"
        " UNION ALL SELECT 10, 'Dez', NULL FROM DUAL;"));
    struct Titulo {
        const char *cliente;
        int especie;   // 1 "DM", 2 "NP"; the currency the same: 1 "R$", 2 "US$"
        bool liquidado;
    };
    const Titulo titulos[] = {{"7", 2, false}, {"8", 1, true},  {"99", 1, false},   {"10", 2, false},
                              {"NULL", 1, false}, {"9", 2, false}, {"8", 1, false}, {"7", 1, true}};
    for (int chave = 1; chave <= int(std::size(titulos)); ++chave) {
        const Titulo &t = titulos[chave - 1];
        titulo(chave, 5, t.liquidado ? std::optional<int>(1) : std::nullopt,
               QStringLiteral("CODIGO_CLIENTE = %1, SEQUENCIAL_ESPECIE_TITULO = %2, CODIGO_INDICE = %2")
                   .arg(QString::fromLatin1(t.cliente))
                   .arg(t.especie));
    }
    auto *form = abreEmPaginasDeDois(true, false, false);
    db::Query &q = form->Q_Titulo_Receber;
    const bool nulosEmbaixo = nulosAbaixo(*connection);
    struct Caso {
        const char *coluna;
        bool descendente;
        QList<int> nulosEmbaixo, nulosEmCima;
    };
    const Caso casos[] = {
        {"CODIGO_ESPECIE", false, {3, 5, 7, 1, 4, 6}, {3, 5, 7, 1, 4, 6}},
        {"CODIGO_ESPECIE", true, {6, 4, 1, 7, 5, 3}, {6, 4, 1, 7, 5, 3}},
        {"CIFRA", false, {3, 5, 7, 1, 4, 6}, {3, 5, 7, 1, 4, 6}},
        {"CIFRA", true, {6, 4, 1, 7, 5, 3}, {6, 4, 1, 7, 5, 3}},
        {"CIDADE_CLIENTE", false, {3, 4, 5, 6, 7, 1}, {7, 1, 3, 4, 5, 6}},
        {"CIDADE_CLIENTE", true, {1, 7, 6, 5, 4, 3}, {6, 5, 4, 3, 1, 7}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.coluna) + (c.descendente ? " DESC" : " ASC"));
        form->OrdenaColunas({{QString::fromLatin1(c.coluna), c.descendente}});
        EXPECT_EQ(q.fetchedCount(), 2);
        QList<int> chaves;
        for (q.first(); !q.eof(); q.next()) chaves << q.fieldByName(QStringLiteral("CHAVE")).asInteger();
        EXPECT_EQ(chaves, nulosEmbaixo ? c.nulosEmbaixo : c.nulosEmCima);
    }
}

// The sales order and its references sort by what the database keeps beside
// each title: after every kind of write to the relationships, containers,
// invoices and orders, each column sorts in the order of the values the grid
// shows, and the write shows in the grid.
TEST_F(ListaTitulosTest, SalesOrderSortFollowsEveryWrite) {
    for (int chave = 1; chave <= 6; ++chave) titulo(chave, 3);
    exec(QStringLiteral(
        "INSERT INTO KAVRA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, NUMERO_REFERENCIA_FRIGORIFICO, NUMERO_REFERENCIA_CLIENTE)"
        " SELECT 501, 'B41', 'A01' FROM DUAL UNION ALL SELECT 502, 'A47', 'Z02' FROM DUAL UNION ALL SELECT 503, 'M10', 'M20' FROM DUAL;"
        "INSERT INTO KAVRA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA) SELECT 601, 'I1', 501 FROM DUAL"
        " UNION ALL SELECT 602, 'I2', 502 FROM DUAL;"
        "INSERT INTO KAVRA_VEN.CONTAINER (SEQUENCIAL_PEDIDO, ID_INVOICE) SELECT 701, 601 FROM DUAL UNION ALL SELECT 702, 602 FROM DUAL"
        " UNION ALL SELECT 703, NULL FROM DUAL;"
        "INSERT INTO KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_PEDIDO)"
        " SELECT 10, 1, 702 FROM DUAL UNION ALL SELECT 20, 2, 701 FROM DUAL UNION ALL SELECT 30, 3, 703 FROM DUAL"
        " UNION ALL SELECT 50, 5, 701 FROM DUAL UNION ALL SELECT 60, 6, 702 FROM DUAL;"));
    auto *form = abre();
    db::Query &q = form->Q_Titulo_Receber;
    q.fetchSize = 2;
    const bool nulosEmbaixo = nulosAbaixo(*connection);
    const char *const colunas[] = {"NUMERO_ORDEM_VENDA", "NUMERO_REFERENCIA_FRIGORIFICO", "NUMERO_REFERENCIA_CLIENTE"};
    struct Caso {
        const char *escrita;
        int chave;           // a title the write changes
        const char *coluna;  // and what the grid shows for it after
        const char *valor;
    };
    const Caso casos[] = {
        {"INSERT INTO KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, "
         "SEQUENCIAL_PEDIDO) VALUES (5, 2, 702)", 2, "NUMERO_ORDEM_VENDA", "502"},   // a lower id: now the first
        {"INSERT INTO KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, "
         "SEQUENCIAL_PEDIDO) VALUES (61, 6, 701)", 6, "NUMERO_ORDEM_VENDA", "502"},  // a higher id: not the first
        {"DELETE FROM KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER WHERE ID_RELACIONAMENTO_TITULO = 5", 2, "NUMERO_ORDEM_VENDA", "501"},
        {"UPDATE KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER SET SEQUENCIAL_TITULO_RECEBER = 4 WHERE ID_RELACIONAMENTO_TITULO = 60", 4,
         "NUMERO_REFERENCIA_CLIENTE", "Z02"},
        {"UPDATE KAVRA_VEN.CONTAINER SET ID_INVOICE = 602 WHERE SEQUENCIAL_PEDIDO = 703", 3, "NUMERO_ORDEM_VENDA", "502"},
        {"UPDATE KAVRA_VEN.INVOICE SET ID_ORDEM_VENDA = 503 WHERE ID_INVOICE = 601", 5, "NUMERO_REFERENCIA_FRIGORIFICO", "M10"},
        {"UPDATE KAVRA_VEN.ORDEM_VENDA SET NUMERO_REFERENCIA_FRIGORIFICO = 'C00' WHERE ID_ORDEM_VENDA = 502", 1,
         "NUMERO_REFERENCIA_FRIGORIFICO", "C00"},
        {"DELETE FROM KAVRA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = 503", 2, "NUMERO_REFERENCIA_CLIENTE", ""},
        {"DELETE FROM KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 6", 6, "NUMERO_ORDEM_VENDA", ""},
        // a title's key changed: its relationships stay with the old key
        {"UPDATE KAVRA_FIN.TITULO_RECEBER SET SEQUENCIAL_TITULO_RECEBER = 7 WHERE SEQUENCIAL_TITULO_RECEBER = 4", 7,
         "NUMERO_REFERENCIA_CLIENTE", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.escrita);
        exec(QString::fromLatin1(c.escrita) + u';');
        form->B_PesquisaClick();
        // What the grid shows, title by title.
        std::map<int, QVariantList> mostrados;
        for (q.first(); !q.eof(); q.next()) {
            QVariantList valores;
            for (const char *coluna : colunas) {
                const db::Field &f = q.fieldByName(QString::fromLatin1(coluna));
                valores << (f.isNull() ? QVariant() : coluna == colunas[0] ? QVariant(f.asFloat()) : QVariant(f.asString()));
            }
            mostrados[q.fieldByName(QStringLiteral("CHAVE")).asInteger()] = valores;
        }
        ASSERT_EQ(mostrados.size(), 6u);
        const int i = int(std::find_if(std::begin(colunas), std::end(colunas),
                                       [&](const char *n) { return qstrcmp(n, c.coluna) == 0; }) - std::begin(colunas));
        EXPECT_EQ(mostrados[c.chave][i].toString(), QString::fromLatin1(c.valor));
        for (int coluna = 0; coluna < 3; ++coluna) {
            SCOPED_TRACE(colunas[coluna]);
            // The shown values' order: empty ones at the engine's end, ties by the key.
            std::vector<int> esperado;
            for (const auto &m : mostrados) esperado.push_back(m.first);
            std::sort(esperado.begin(), esperado.end(), [&](int a, int b) {
                const QVariant &va = mostrados[a][coluna], &vb = mostrados[b][coluna];
                if (va.isNull() != vb.isNull()) return va.isNull() == nulosEmbaixo;
                if (!va.isNull() && va != vb) return QVariant::compare(va, vb) == QPartialOrdering::Less;
                return a < b;
            });
            form->OrdenaColunas({{QString::fromLatin1(colunas[coluna]), false}});
            std::vector<int> chaves;
            for (q.first(); !q.eof(); q.next()) chaves.push_back(q.fieldByName(QStringLiteral("CHAVE")).asInteger());
            EXPECT_EQ(chaves, esperado);
        }
    }
}

// The updated amount sorts by the package's rule worked out in one
// statement: the order agrees with every value shown, whatever branch of the
// rule gives it, and each value is the rule's.
TEST_F(ListaTitulosTest, UpdatedAmountSortsByTheValueShown) {
    const QList<double> atualizados = titulosComMovimentos();
    auto *form = abre();
    for (QCheckBox *c : {form->cbAbertos, form->cbLiquidados, form->cbVencidos}) c->setChecked(true);
    db::Query &q = form->Q_Titulo_Receber;
    q.fetchSize = 4;   // the first page from the top-N read, the rest from the whole sort
    form->B_PesquisaClick();
    for (const bool descendente : {false, true}) {
        SCOPED_TRACE(descendente ? "DESC" : "ASC");
        form->OrdenaColunas({{QStringLiteral("VALOR_ATUALIZADO"), descendente}});
        QList<std::pair<double, int>> vistas;   // (value shown, key) in the list's order
        for (q.first(); !q.eof(); q.next()) {
            const int chave = q.fieldByName(QStringLiteral("CHAVE")).asInteger();
            const double valor = q.fieldByName(QStringLiteral("VALOR_ATUALIZADO")).asFloat();
            vistas << std::pair{valor, chave};
            ASSERT_TRUE(chave >= 1 && chave <= atualizados.size());
            EXPECT_DOUBLE_EQ(valor, atualizados[chave - 1]) << "title " << chave;
        }
        ASSERT_EQ(vistas.size(), atualizados.size());
        QList<std::pair<double, int>> ordenadas = vistas;
        std::sort(ordenadas.begin(), ordenadas.end());
        if (descendente) std::reverse(ordenadas.begin(), ordenadas.end());
        EXPECT_EQ(vistas, ordenadas);
    }
}

// Each amount the list shows is the package's own for that title, however
// the engine works the list's amounts out (a call per amount, or one
// function joined beside each title).
TEST_F(ListaTitulosTest, EveryAmountShownIsThePackagesOwn) {
    titulosComMovimentos();
    auto *form = abre();
    for (QCheckBox *c : {form->cbAbertos, form->cbLiquidados, form->cbVencidos}) c->setChecked(true);
    db::Query &q = form->Q_Titulo_Receber;
    form->B_PesquisaClick();
    const QString pacote = QStringLiteral(
        "SELECT KAVRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(:K), KAVRA_FIN.PKG_TITULO_RECEBER.VALOR_CANCELADO(:K),"
        " KAVRA_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO(:K, TRUNC(SYSDATE), NULL),"
        " KAVRA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(:K, TRUNC(SYSDATE)) FROM DUAL");
    int vistos = 0;
    for (q.first(); !q.eof(); q.next(), ++vistos) {
        const int chave = q.fieldByName(QStringLiteral("CHAVE")).asInteger();
        SCOPED_TRACE(chave);
        db::Cursor c = connection->query(pacote, {{QStringLiteral("K"), chave}});
        ASSERT_TRUE(c.next());
        EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("VALOR_CANCELADO")).asFloat(), c.toDouble(1));
        EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("VALOR_RECEBIDO_GRID")).asFloat(), c.toDouble(2));
        // A currency the configuration does not list shows what is left of its value instead.
        if (q.fieldByName(QStringLiteral("CODIGO_INDICE")).asInteger() == 4) continue;
        EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("VALOR_ABERTO")).asFloat(), c.toDouble(0));
        EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("VALOR_ATUALIZADO")).asFloat(), c.toDouble(3));
    }
    EXPECT_EQ(vistos, 13);
}

// Every column the grid sorts by orders the demo's titles by the value it
// shows, ties by key the column's way, read a page at a time: every title
// once, whether an index, a narrow top-N read or the whole list orders it.
TEST_F(ListaTitulosTest, EveryGridColumnSortsByTheValueItShows) {
    usaDemo();
    auto *form = abre();
    for (QCheckBox *c : {form->cbAbertos, form->cbLiquidados, form->cbVencidos}) c->setChecked(true);
    db::Query &q = form->Q_Titulo_Receber;
    q.fetchSize = 5;
    form->B_PesquisaClick();
    const QList<double> todas = chaves(q);
    ASSERT_GT(todas.size(), 20);
    // The engine's order: numbers (dates are day numbers), then texts; null
    // below them on the embedded engine, above them on a server.
    const int classeNula = nulosAbaixo(*connection) ? 0 : 3;
    auto compara = [classeNula](const QVariant &a, const QVariant &b) {
        auto classe = [&](const QVariant &v) { return v.isNull() ? classeNula : v.userType() == QMetaType::QString ? 2 : 1; };
        if (classe(a) != classe(b)) return classe(a) < classe(b) ? -1 : 1;
        if (classe(a) == 2) return a.toString().compare(b.toString());
        auto numero = [](const QVariant &v) {
            return v.userType() == qMetaTypeId<DateTime>() ? v.value<DateTime>().days() : v.toDouble();
        };
        return a.isNull() || numero(a) == numero(b) ? 0 : numero(a) < numero(b) ? -1 : 1;
    };
    ui::DBGrid *grade = form->grd_TituloReceber;
    int ordenadas = 0;
    for (int col = 0; col < grade->columnCount(); ++col) {
        const ui::GridColumn &coluna = grade->column(col);
        if (coluna.checkBox || !coluna.visible) continue;
        for (const bool descendente : {false, true}) {
            SCOPED_TRACE((coluna.fieldName + (descendente ? u" DESC"_qs : u" ASC"_qs)).toStdString());
            form->OrdenaColunas({{coluna.fieldName, descendente}});
            const int campo = q.fieldByName(coluna.fieldName).index();
            const int chave = q.fieldByName(QStringLiteral("CHAVE")).index();
            QList<double> vistas;
            int foraDeOrdem = 0;
            QVariant valorAnterior;
            double chaveAnterior = 0;
            for (q.first(); !q.eof(); q.next()) {
                const QVariant valor = q.valueAt(q.recNo() - 1, campo);
                const double k = q.valueAt(q.recNo() - 1, chave).toDouble();
                if (!vistas.isEmpty()) {
                    int c = compara(valorAnterior, valor);
                    if (c == 0) c = chaveAnterior < k ? -1 : 1;
                    foraDeOrdem += descendente ? c < 0 : c > 0;
                }
                vistas << k;
                valorAnterior = valor;
                chaveAnterior = k;
            }
            EXPECT_EQ(foraDeOrdem, 0);
            std::sort(vistas.begin(), vistas.end());
            EXPECT_EQ(vistas, todas);
        }
        ++ordenadas;
    }
    EXPECT_GE(ordenadas, 20);
}

// A search whose condition names a joined table (the client, the invoice
// through the title's relationship, the boleto state, the bordereau) still
// sorts by a value over other joins: the same titles, in order.
TEST_F(ListaTitulosTest, SearchesOnJoinedTablesSortByValue) {
    usaDemo();
    auto *form = abre();
    for (QCheckBox *c : {form->cbAbertos, form->cbLiquidados, form->cbVencidos}) c->setChecked(true);
    struct Caso {
        int campo;
        const char *operador;
        const char *texto;
    };
    const Caso casos[] = {{4, "Contendo", "A"}, {6, ">=", "0"}, {12, "Contendo", "A"}, {13, "Contendo", "A"},
                          {14, ">=", "0"},      {16, "Contendo", "2"}, {19, "Contendo", "2"}, {20, "=", "Sim"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.campo);
        form->OrdenacaoCxGrid.clear();
        form->ComboBox1->setCurrentIndex(c.campo);
        form->ComboBox1Change();
        form->ComboBox2->setCurrentText(QString::fromLatin1(c.operador));
        form->Word_Search->setText(QString::fromLatin1(c.texto));
        form->B_PesquisaClick();
        const QList<double> achadas = chaves(form->Q_Titulo_Receber);
        EXPECT_FALSE(achadas.isEmpty());
        form->OrdenaColunas({{QStringLiteral("CIFRA"), true}});
        EXPECT_EQ(chaves(form->Q_Titulo_Receber), achadas);
        form->OrdenaColunas({{QStringLiteral("VALOR_ATUALIZADO"), false}});
        EXPECT_EQ(chaves(form->Q_Titulo_Receber), achadas);
    }
}

// Ticks live in the screen's selection: the grid's box and the buttons edit
// no row, and "Selecionar Todos" reaches the rows not read yet.
TEST_F(ListaTitulosTest, TicksAndSelectionButtonsPostNoSave) {
    titulo(1, 5);
    titulo(2, 6, {}, QStringLiteral("CODIGO_EMPENHO = '4101'"));   // would fail a real save
    titulo(3, 7);
    exec(QStringLiteral("UPDATE KAVRA_GER.EMPENHO SET ID_GRUPO_EMPENHO = 1;"));
    auto *form = abre();
    form->Q_Titulo_Receber.fetchSize = 2;
    form->B_PesquisaClick();
    ASSERT_FALSE(form->Q_Titulo_Receber.allFetched());
    exec(QStringLiteral("UPDATE KAVRA_GER.EMPENHO SET ID_GRUPO_EMPENHO = 3 WHERE CODIGO_EMPENHO = '4101';"));
    ui::DatasetModel *grade = form->grd_TituloReceber->gridModel();
    const int gerar = form->grd_TituloReceber->columnOf(QStringLiteral("CHECK"));
    auto marcado = [&](int row) { return grade->data(grade->index(row, gerar), Qt::CheckStateRole).toInt() == Qt::Checked; };

    form->b_SelecionarTodosClick();
    EXPECT_TRUE(marcado(0) && marcado(1));
    EXPECT_EQ(form->QuantidadeTitulosMarcados(), 3);   // the third counted, not read
    form->Q_Titulo_Receber.locate(QStringLiteral("CHAVE"), 1.0);
    const int linha = form->Q_Titulo_Receber.recNo() - 1;
    ASSERT_TRUE(grade->setData(grade->index(linha, gerar), int(Qt::Unchecked), Qt::CheckStateRole));
    EXPECT_EQ(form->Q_Titulo_Receber.state(), db::DataSetState::Browse);
    EXPECT_FALSE(form->Marcado());
    form->b_InverterSelecaoClick();
    EXPECT_EQ(form->QuantidadeTitulosMarcados(), 1);
    EXPECT_TRUE(marcado(linha));
    EXPECT_TRUE(form->Marcado());
    EXPECT_FALSE(form->Q_Titulo_Receber.updatesPending());
    EXPECT_TRUE(shown().isEmpty());
    form->b_DesmarcarTodosClick();
    EXPECT_EQ(form->QuantidadeTitulosMarcados(), 0);
    form->b_InverterSelecaoClick();
    form->B_PesquisaClick();   // a new search starts with nothing ticked
    EXPECT_EQ(form->QuantidadeTitulosMarcados(), 0);
}

// A selection's count, total and titles without a boleto, after whole-list
// ticks with rows not read yet, are those of the ticked rows read whole; the
// titles an action walks are those rows, in the list's order.
TEST_F(ListaTitulosTest, ASelectionAddsUpAsItsTickedRowsReadWhole) {
    for (int k = 1; k <= 9; ++k) titulo(k, k, {}, QStringLiteral("VALOR = %1.25").arg(k * 100));
    titulo(10, -5);     // overdue and
    titulo(11, 3, 1);   // settled: neither listed, nor counted
    for (int k : {2, 3, 7})
        exec(QStringLiteral("INSERT INTO KAVRA_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER) VALUES (%1, %1);")
                 .arg(k));
    auto *form = abre();
    db::Query &q = form->Q_Titulo_Receber;
    ui::DatasetModel *grade = form->grd_TituloReceber->gridModel();
    const int gerar = form->grd_TituloReceber->columnOf(QStringLiteral("CHECK"));
    auto desmarca = [&](double chave) {
        ASSERT_TRUE(q.locate(QStringLiteral("CHAVE"), chave));
        ASSERT_TRUE(grade->setData(grade->index(q.recNo() - 1, gerar), int(Qt::Unchecked), Qt::CheckStateRole));
    };
    struct Caso {
        const char *nome;
        std::function<void()> marca;
    };
    const Caso casos[] = {
        {"all", [&] { form->b_SelecionarTodosClick(); }},
        {"all, then two of the rows read ticked off",
         [&] {
             form->b_SelecionarTodosClick();
             desmarca(1);
             desmarca(3);
         }},
        {"inverted after ticking one off",
         [&] {
             form->b_DesmarcarTodosClick();
             form->b_InverterSelecaoClick();
             desmarca(2);
             form->b_InverterSelecaoClick();
             form->b_InverterSelecaoClick();
         }},
        {"one ticked, the rest inverted away", [&] {
             form->b_SelecionarTodosClick();
             desmarca(4);
             form->b_InverterSelecaoClick();
         }},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        q.fetchSize = 4;
        form->B_PesquisaClick();
        caso.marca();
        ASSERT_FALSE(q.allFetched());
        const TF_Titulo_Receber_Novo::ResumoMarcados resumo = form->Marcados();
        QList<double> percorridas;
        form->ParaCadaMarcado({QStringLiteral("CHAVE")}, [&](const QVariantList &v) { percorridas << v[0].toDouble(); });
        EXPECT_FALSE(q.allFetched());
        // The same rows read whole.
        q.fetchAll();
        TF_Titulo_Receber_Novo::ResumoMarcados lidos;
        QList<double> marcadas;
        for (q.first(); !q.eof(); q.next()) {
            if (!form->Marcado()) continue;
            marcadas << q.fieldByName(QStringLiteral("CHAVE")).asFloat();
            ++lidos.titulos;
            lidos.valor += q.fieldByName(QStringLiteral("VALOR")).asFloat();
            lidos.semBoleto += q.fieldByName(QStringLiteral("QTDE_BOLETOS")).asFloat() == 0;
        }
        EXPECT_GT(lidos.titulos, 0);
        EXPECT_EQ(resumo.titulos, lidos.titulos);
        EXPECT_NEAR(resumo.valor, lidos.valor, 1e-6);
        EXPECT_EQ(resumo.semBoleto, lidos.semBoleto);
        EXPECT_EQ(percorridas, marcadas);
    }
}

// The export's screen over the demo data: shown modeless with the open titles
// not yet due, red and blue by due date; a picture of it when asked.
TEST_F(ListaTitulosTest, TheExportShowsTheScreenOverTheDemoData) {
    usaDemo();
    ExTituloReceber(false);
    ASSERT_NE(F_Titulo_Receber_Novo, nullptr);
    TF_Titulo_Receber_Novo *form = F_Titulo_Receber_Novo;
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->Q_Titulo_Receber.recordCount(),
              scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.TITULO_RECEBER WHERE DATA_BAIXA IS NULL "
                                    "AND DATA_VENCIMENTO >= TRUNC(SYSDATE)")).toInt());
    form->cbVencidos->setChecked(true);
    form->B_PesquisaClick();
    ui::DatasetModel *model = form->grd_TituloReceber->gridModel();
    model->sync();
    bool vermelho = false, azul = false;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QColor c = model->data(model->index(row, 0), Qt::ForegroundRole).value<QColor>();
        vermelho |= c == QColor(Qt::red);
        azul |= c == QColor(Qt::blue);
    }
    EXPECT_TRUE(vermelho && azul);
    if (const QString dir = qEnvironmentVariable("KAVRA_SCREENSHOT_DIR"); !dir.isEmpty()) {
        form->resize(1400, 800);
        QApplication::processEvents();
        form->grab().save(QDir(dir).filePath(QStringLiteral("titulos_receber.png")));
        // The money columns further right, with their captions.
        ui::DBGrid *grade = form->grd_TituloReceber;
        grade->scrollTo(grade->model()->index(0, grade->columnOf(QStringLiteral("VALOR_ATUALIZADO"))));
        QApplication::processEvents();
        form->grab().save(QDir(dir).filePath(QStringLiteral("titulos_receber_direita.png")));
    }
}

} // namespace

#include "frame/tests/FormsFixture.h"
#include "platform/ui/DataControls.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"

#include <QPushButton>
#include <QRadioButton>

#include <functional>

namespace {

// The title dialog edits the list's row: a changed value is saved through the
// list's rules and update object; an invoiced title offers no other origin.
TEST_F(ListaTitulosTest, ChangingATitleInItsDialog) {
    titulo(1, 5);
    auto *form = abre();
    form->B_PesquisaClick();
    ModalDriver driver;
    driver.then([](ui::Form *dialog) {
        auto *detalhe = qobject_cast<TF_Titulo_Receber_Novo_Detalhe *>(dialog);
        ASSERT_NE(detalhe, nullptr);
        const QList<QRadioButton *> origens = detalhe->AdrockDBRadioGroup1->findChildren<QRadioButton *>();
        ASSERT_GE(origens.size(), 3);
        EXPECT_FALSE(origens[0]->isEnabled());   // invoiced: no other origin
        EXPECT_EQ(detalhe->DBEdit4->text(), u"100,00");
        if (const QString dir = qEnvironmentVariable("KAVRA_SCREENSHOT_DIR"); !dir.isEmpty())
            detalhe->grab().save(QDir(dir).filePath(QStringLiteral("titulo_receber.png")));
        detalhe->MainTable->fieldByName(QStringLiteral("VALOR")).setValue(250.75);
        detalhe->B_Grava->click();
    });
    form->B_AlteraClick(nullptr);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT VALOR FROM KAVRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 1")).toDouble(), 250.75);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// The list reads its titles a page at a time, here in due-date order. Saving
// a title in its dialog while titles remain unread: the update lands, and
// every title is listed once, the saved one with its new amount. The embedded
// engine's statement still walking the dates would meet the moved title
// again, so there the save reads the rest first; the server's list reads on
// its own snapshot, which the save does not change, and stays on demand.
TEST_F(ListaTitulosTest, SavingATitleWhileTitlesRemainUnread) {
    for (int chave = 1; chave <= 12; ++chave) titulo(chave, chave);
    auto *form = abre();
    db::Query &q = form->Q_Titulo_Receber;
    q.fetchSize = 5;
    form->B_PesquisaClick();
    ASSERT_FALSE(q.allFetched());
    q.setRecNo(2);
    const double chave = q.fieldByName(QStringLiteral("CHAVE")).asFloat();
    ModalDriver driver;
    driver.then([](ui::Form *dialog) {
        auto *detalhe = qobject_cast<TF_Titulo_Receber_Novo_Detalhe *>(dialog);
        ASSERT_NE(detalhe, nullptr);
        detalhe->MainTable->fieldByName(QStringLiteral("VALOR")).setValue(321.5);
        detalhe->MainTable->fieldByName(QStringLiteral("DATA_VENCIMENTO")).setValue(QVariant::fromValue(DateTime::today().addDays(30)));
        detalhe->B_Grava->click();
    });
    form->B_AlteraClick(nullptr);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT VALOR FROM KAVRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = %1").arg(chave)).toDouble(),
              321.5);
    EXPECT_EQ(q.allFetched(), !kavra::db::testing::onServer());
    QList<double> esperadas;
    for (int i = 1; i <= 12; ++i) esperadas << i;
    EXPECT_EQ(chaves(q), esperadas);
    ASSERT_TRUE(q.locate(QStringLiteral("CHAVE"), chave));
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("VALOR")).asFloat(), 321.5);
}

} // namespace

namespace {

// A manual title typed in the dialog, then deleted from the list.
TEST_F(ListaTitulosTest, NewManualTitleThenDelete) {
    auto *form = abre();
    form->B_PesquisaClick();
    double chave = 0;
    ModalDriver driver;
    driver.then([&](ui::Form *dialog) {
        auto *detalhe = qobject_cast<TF_Titulo_Receber_Novo_Detalhe *>(dialog);
        ASSERT_NE(detalhe, nullptr);
        EXPECT_TRUE(detalhe->b_parcela->isEnabled());
        db::Query &q = *detalhe->MainTable;
        chave = q.fieldByName(QStringLiteral("CHAVE")).asFloat();
        q.fieldByName(QStringLiteral("NUMERO_TITULO")).setValue(QStringLiteral("AV-1"));
        q.fieldByName(QStringLiteral("CODIGO_EMPENHO")).setValue(QStringLiteral("3101"));
        q.fieldByName(QStringLiteral("VALOR")).setValue(80.0);
        q.fieldByName(QStringLiteral("DATA_VENCIMENTO")).setValue(QVariant::fromValue(DateTime::encode(2027, 3, 3)));
        detalhe->B_Grava->click();
    });
    form->B_NovoClick(nullptr);
    EXPECT_EQ(scalar(QStringLiteral("SELECT MANUAL || ORIGEM || NUMERO_TITULO FROM KAVRA_FIN.TITULO_RECEBER WHERE "
                                    "SEQUENCIAL_TITULO_RECEBER = %1").arg(chave)).toString(), u"1DAV-1");
    dialogs->answer(ui::mrYes);
    ASSERT_TRUE(form->Q_Titulo_Receber.locate(QStringLiteral("CHAVE"), chave));
    form->B_ExcluiClick(nullptr);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Deseja excluir registro?")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.TITULO_RECEBER")).toInt(), 0);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

} // namespace
