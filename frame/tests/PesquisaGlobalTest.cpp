/*
 * Runs the lookup forms against a small table and checks what Open() returns. Each test that needs
 * a user queues a step with driver.then before calling Open(); the step works the controls while
 * the form is open, and its last click normally ends the call. Expectations inside the step
 * therefore see the open query, and those after Open() see the result. Errors raised on the way
 * collect in the fixture's list.
 */
#include "FormsFixture.h"

#include "frame/C_PesquisaGlobal.h"
#include "frame/C_PesquisaGlobal2.h"
#include "frame/C_PesquisaGlobal5.h"
#include "frame/C_PesquisaGlobal5Report.h"
#include "platform/ui/DBGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

using namespace kavra;

namespace {

// The quoted aliases become the captions the form shows, and the column order matters: result
// field 2 is the ID.
const QString Lista = u"SELECT NOME \"Nome\", ID \"Código\" FROM KAVRA.TESTE_FORM"_qs;

// Brings the table to five rows. 'banco central' next to 'Banco' separates the case modes, the
// apostrophe tests quoting, and of the two new rows only 5 is active.
class PesquisaTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        connection->execute(u"INSERT INTO KAVRA.TESTE_FORM VALUES (4, 'D''Ávila', 1, NULL, 0)"_qs);
        connection->execute(u"INSERT INTO KAVRA.TESTE_FORM VALUES (5, 'banco central', 2, NULL, 1)"_qs);
    }
};

TEST_F(PesquisaTest, Lookup2SearchesPerOperatorAndCaseMode) {
    auto *form = ui::Application::instance().createForm<TF_PesquisaGlobal2>();
    struct Case {
        const char *op;
        // A pointer to member lets the table name a radio button, which is then looked up on the
        // form with ->*.
        QRadioButton *TF_PesquisaGlobal2::*mode;
        const char *text;
        // Hits among the five rows. "banco" taken exactly finds only 'banco central', while
        // "BANCO" in lower case also finds 'Banco'. For ">" both sides are in upper case, so "C"
        // leaves out the two names beginning with BANCO.
        int rows;
    } cases[] = {
        {"Contendo", &TF_PesquisaGlobal2::RadioMaiuscula, "anc", 2},   // Banco, banco central
        {"Iniciado", &TF_PesquisaGlobal2::RadioIdentico, "banco", 1},
        {"Iniciado", &TF_PesquisaGlobal2::RadioMinuscula, "BANCO", 2},
        {"Finalizado", &TF_PesquisaGlobal2::RadioMaiuscula, "xa", 1},
        {"=", &TF_PesquisaGlobal2::RadioIdentico, "D'Ávila", 1},   // the apostrophe, literally
        {"<>", &TF_PesquisaGlobal2::RadioIdentico, "Caixa", 4},
        {">", &TF_PesquisaGlobal2::RadioMaiuscula, "c", 3},       // CAIXA, FUNDO, D'ÁVILA
    };
    driver.then([&](ui::Form *) {
        EXPECT_EQ(form->ComboBox1->currentText(), u"Nome"_qs);
        EXPECT_EQ(form->ComboBox2->currentText(), u"Contendo"_qs);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.op) + " " + c.text);
            form->ComboBox2->setCurrentText(QString::fromLatin1(c.op));
            (form->*c.mode)->setChecked(true);
            // The search text needs fromUtf8 because of the Á; Latin-1 decoding would turn its two
            // bytes into two characters.
            form->Word_Search->setText(QString::fromUtf8(c.text));
            form->B_Pesquisa->click();
            EXPECT_EQ(form->Query.recordCount(), c.rows);
        }
        // The last case left the upper-case mode on, so "Fundo" matches by its upper-case form.
        form->ComboBox2->setCurrentText(u"="_qs);
        form->Word_Search->setText(u"Fundo"_qs);
        form->B_Pesquisa->click();
        // Column 1 is "Código". Sorting puts its clause at the end of the statement and must keep
        // the search, hence still one row.
        form->DBGrid1TitleClick(form->DBGrid1, form->DBGrid1->column(1));
        EXPECT_TRUE(form->Query.sql().text().endsWith(u"/* Clausula ORDER BY */\nORDER BY \"Código\""_qs));
        EXPECT_EQ(form->Query.recordCount(), 1);
        form->B_OK->click();
    });
    // Column 2 of the chosen row, Fundo, is its ID 3. The query is closed again by the time Open()
    // returns.
    EXPECT_EQ(form->Open(Lista, 2, 1, 1, pgWordSearch), QVariant(3.0));
    EXPECT_FALSE(form->Query.isActive());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();

    // Cancelling gives an invalid QVariant, not a value such as 0.
    driver.then([&](ui::Form *) { form->B_Cancela->click(); });
    EXPECT_FALSE(form->Open(Lista, 2, 1, 1, pgSingle).isValid());
}

TEST_F(PesquisaTest, Lookup5ReturnsASingleHitAtOnceAndHidesRowid) {
    auto *form = ui::Application::instance().createForm<TF_PesquisaGlobal5>();
    // A column named ROWID is kept from the user, in the grid and in the field list, but stays in
    // the query and the model. It can still be the result column, here with the ID in it.
    const QString statement = u"SELECT ID \"ROWID\", NOME \"Nome\" FROM KAVRA.TESTE_FORM"_qs;
    driver.then([&](ui::Form *) {
        EXPECT_EQ(form->ComboBox2->currentText(), u"Iniciado"_qs);   // operator 1 here
        EXPECT_EQ(form->ComboBox1->findText(u"ROWID"_qs), -1);
        EXPECT_FALSE(form->DBGrid1->column(form->DBGrid1->columnOf(u"ROWID"_qs)).visible);
        EXPECT_EQ(form->DBGrid1->model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), u"ROWID"_qs);
        EXPECT_EQ(form->Query.fieldByName(u"Nome"_qs).asString(), u"Banco"_qs);   // ordered by Nome
        form->Word_Search->setText(u"zzz"_qs);
        form->B_Localiza->click();   // nothing: stays open and empty
        EXPECT_TRUE(form->Query.isEmpty());
        // "b" finds 'Banco' and 'banco central', so case is ignored. Two hits leave the choice to
        // the user.
        form->Word_Search->setText(u"b"_qs);
        form->B_Localiza->click();   // two rows: stays on the first
        EXPECT_EQ(form->Query.recordCount(), 2);
        // Only Fundo matches, so the form closes without B_OK and returns 3.
        form->Word_Search->setText(u"fun"_qs);
        form->B_Localiza->click();   // one row: returned at once
    });
    EXPECT_EQ(form->Open(statement, 1, 2, 1, pgWordSearch, u"Nome"_qs), QVariant(3.0));
    EXPECT_EQ(form->tag(), 1);
}

TEST_F(PesquisaTest, Lookup1FillsTheStatementsOwnParameter) {
    auto *form = ui::Application::instance().createForm<TF_PesquisaGlobal>();
    // Here the statement brings its own :WordSearch, compared with UPPER(NOME), and the form only
    // supplies the value.
    form->Query.sql().setText(Lista + u" WHERE UPPER(NOME) LIKE :WordSearch ORDER BY ID"_qs);
    form->ResultField = 2;
    form->WordSearch = true;
    driver.then([&](ui::Form *) {
        EXPECT_EQ(form->Query.recordCount(), 5);   // the empty search: everything
        form->RadioButton2->setChecked(true);
        // No name has a blank before "banco", so two hits mean the leading blank is ignored.
        form->Word_Search->setText(u" banco"_qs);
        form->B_Pesquisa->click();
        EXPECT_EQ(form->Query.recordCount(), 2);
        OrdenaGrid(form->DBGrid1, form->DBGrid1->column(0));
        EXPECT_EQ(form->Query.fieldByName(u"Nome"_qs).asString(), u"Banco"_qs);
        EXPECT_EQ(form->Query.recordCount(), 2);   // the parameter survived
        // In name order the last hit is 'banco central', whose ID is 5.
        form->Query.last();
        form->B_OK->click();
    });
    EXPECT_EQ(form->Open(), QVariant(5.0));
    // The other columns of the chosen row can still be read after Open() has returned.
    EXPECT_EQ(form->GetResults(1), QVariant(u"banco central"_qs));
}

// Each test fills parametrosPesquisa before Open().
class RelatorioTest : public PesquisaTest {
protected:
    void SetUp() override {
        PesquisaTest::SetUp();
        form = ui::Application::instance().createForm<TF_PesquisaGlobal5Report>();
    }
    TF_PesquisaGlobal5Report *form = nullptr;
};

TEST_F(RelatorioTest, MultipleSelectionReturnsTheTickedRowsOnly) {
    // SEL starts at 0 in every row and holds the tick. The ATIVO column is what makes the form
    // filter by situation.
    form->parametrosPesquisa.Sql = u"SELECT 0 SEL, NOME, ID, ATIVO FROM KAVRA.TESTE_FORM ORDER BY ID"_qs;
    form->parametrosPesquisa.utilizaMultiplasSelecao = true;
    form->parametrosPesquisa.ResultField = 2;   // ID, counted after SEL
    driver.then([&](ui::Form *) {
        EXPECT_EQ(form->activeColumn(), u"ATIVO"_qs);
        EXPECT_EQ(form->Query.recordCount(), 3);   // only the active ones
        // All three active rows get ticked, then the first is unticked through the query, which
        // leaves IDs 3 and 5.
        form->b_SelecionarTodos->click();
        form->Query.first();
        form->Query.edit();
        form->Query.fieldByName(u"SEL"_qs).setValue(0);
        form->Query.post();
        form->B_OK->click();
    });
    EXPECT_EQ(form->Open(), (QStringList{u"3"_qs, u"5"_qs}));
    // Open() resets the parameters, so each further call has to set them again.
    EXPECT_EQ(form->parametrosPesquisa.ResultField.toInt(), 1);   // back to the defaults

    // One row that the user unticked gives nothing.
    form->parametrosPesquisa.Sql = u"SELECT 0 SEL, NOME FROM KAVRA.TESTE_FORM WHERE ID = 2"_qs;
    form->parametrosPesquisa.utilizaMultiplasSelecao = true;
    driver.then([&](ui::Form *) { form->B_OK->click(); });
    // Accepting with nothing ticked gives an empty list; cancelling gives no value at all.
    EXPECT_EQ(form->Open(), QStringList());
    // No ATIVO column in the statement, so no active filter.
    EXPECT_EQ(form->activeColumn(), QString());
}

TEST_F(RelatorioTest, TheActiveFilterNeedsOneSituation) {
    form->parametrosPesquisa.Sql = u"SELECT NOME, ID, ATIVO FROM KAVRA.TESTE_FORM"_qs;
    form->parametrosPesquisa.ResultField = 2;
    driver.then([&](ui::Form *) {
        // The form opens with only the active box ticked. This click clears it, leaving no
        // situation to search for.
        form->chkAtivos->click();
        EXPECT_EQ(shown(), QStringList{u"Informe uma das situações, \"Ativo\" ou \"Inativo\" !"_qs});
        form->chkInativos->click();   // ticking searches again
        // Five rows less the three active ones.
        EXPECT_EQ(form->Query.recordCount(), 2);
        form->B_Cancela->click();
    });
    EXPECT_FALSE(form->Open().has_value());
}

TEST_F(RelatorioTest, AStatementThatCannotOpenIsReported) {
    // No step is queued here, so Open() must come back by itself. The ten columns bring the column
    // message; the unknown column below fails as a second, separate error.
    form->parametrosPesquisa.Sql = u"SELECT 1 A, 2 B, 3 C, 4 D, 5 E, 6 F, 7 G, 8 H, 9 I, 10 J FROM DUAL"_qs;
    EXPECT_FALSE(form->Open().has_value());
    form->parametrosPesquisa.Sql = u"SELECT NADA FROM KAVRA.TESTE_FORM"_qs;
    EXPECT_FALSE(form->Open().has_value());
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors.first(), MsgColunasPesquisa);
}

} // namespace
