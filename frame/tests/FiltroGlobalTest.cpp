/*
 * Drives the filter dialog and the list screen that opens it, against a small table. Filtro wraps
 * the base statement in a subquery and adds the criterion, the extra condition and the sort; its
 * second argument decides whether the dialog is shown first. Steps for a modal form are queued
 * with driver.then before the call that opens it, and run while that call is waiting. Text prompts
 * get their answers from dialogs, which also records each message for later checks. The list
 * screen tests inherit the same table and add a screen that remembers the last filter and sort.
 */
#include "FormsFixture.h"

#include "frame/C_EntryGrid2.h"
#include "frame/C_FiltroGlobal.h"
#include "platform/ui/DBGrid.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace kavra;

namespace {

// Expected statements are compared with this text character by character, so a change in its
// spacing or column order affects many checks.
const QString Base = u"SELECT ID, NOME, VALOR, DATA, ATIVO FROM KAVRA.TESTE_FORM"_qs;

class FiltroTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        // Inserted before the query opens so that the row is in its result. Its apostrophe, value
        // and date are what the search built through the buttons has to find.
        exec(u"INSERT INTO KAVRA.TESTE_FORM VALUES (4, 'D''Ávila', 1.5, 45291, 1)"_qs);
        query.open();
        dialog = std::make_unique<TF_FiltroGlobal>();
        dialog->SQL_MAINTABLE = Base;
    }
    void exec(const QString &sql) { connection->execute(sql); }
    // A failed ASSERT_EQ leaves only this helper; the calling test goes on with the column
    // selected before.
    void select(const QString &column) {
        const auto found = dialog->ListFieldWhere->findItems(column, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        dialog->ListFieldWhere->setCurrentItem(found.first());
    }
    std::unique_ptr<TF_FiltroGlobal> dialog;
};

TEST_F(FiltroTest, TheStatementWrapsTheBaseWithCriterionExtraConditionAndSort) {
    // Each condition gets its own parentheses in the result, so an OR inside one cannot change the
    // meaning of the other.
    dialog->setCriterion(u"\"ID\" = 1"_qs);
    dialog->CONDICAO_EXTRA = u"\"ATIVO\" = 1"_qs;
    EXPECT_EQ(dialog->Filtro(query, true),
              u"SELECT * FROM ( "_qs + Base + u") X where (\"ID\" = 1) AND (\"ATIVO\" = 1)"_qs);

    // With both conditions empty the statement has no where clause at all.
    dialog->setCriterion({});
    dialog->CONDICAO_EXTRA.clear();
    // Three spellings, three results: NOME stays bare, "VALOR desc" has only the name quoted with
    // the direction outside, and the mixed-case Nome is quoted to keep its case.
    dialog->setOrderItems({u"NOME"_qs, u"VALOR desc"_qs, u"Nome"_qs});
    EXPECT_EQ(dialog->Filtro(query, true), u"SELECT * FROM ( "_qs + Base
                                               + u") X/* Clausula ORDER BY */ order by NOME,\"VALOR\" desc,\"Nome\""_qs);
    // The chosen sort columns are not offered again.
    EXPECT_TRUE(dialog->ListFieldOrder->findItems(u"VALOR"_qs, Qt::MatchExactly).isEmpty());
    // Five columns less NOME and VALOR leave three; the extra "Nome" entry takes no further column
    // away.
    EXPECT_EQ(dialog->ListFieldOrder->count(), 3);
}

TEST_F(FiltroTest, ValuesAreWrittenAsSqlForTheirColumnsType) {
    // Runs inside Filtro below, once the dialog is showing. Each answer is given before the click
    // that asks for it.
    driver.then([&](ui::Form *) {
        dialogs->answerInput(u"D'Ávila"_qs);
        dialog->B_Igual->click();   // no column yet
        select(u"NOME"_qs);
        dialogs->answerInput(u"D'Ávila"_qs);
        dialog->B_Igual->click();
        dialog->B_E->click();
        select(u"VALOR"_qs);
        // The decimal comma of the input becomes a point in the SQL: 1,5 is written as 1.5.
        dialogs->answerInput(u"1,5"_qs);
        dialog->B_MaiorIgual->click();
        dialogs->answerInput(u"1;0"_qs);
        dialog->B_Menor->click();   // not a number: nothing appended
        dialog->B_E->click();
        select(u"DATA"_qs);
        // Month 13 is refused and adds nothing, so the valid date that follows directly continues
        // the AND already written.
        dialogs->answerInput(u"31/13/2023"_qs);
        dialog->B_Igual->click();
        dialogs->answerInput(u"31/12/2023"_qs);
        dialog->B_Igual->click();
        dialog->B_E->click();
        select(u"NOME"_qs);
        // The apostrophe is doubled first and the wildcards go around the result: 'Áv becomes
        // '%''Áv%'.
        dialogs->answerInput(u"'Áv"_qs);
        dialog->B_Contendo->click();
        dialog->B_OK->click();
    });
    const QString result = dialog->Filtro(query, false);
    EXPECT_EQ(dialog->criterion(),
              u" \"NOME\" = 'D''Ávila' AND  \"VALOR\" >= 1.5 AND  \"DATA\" = TO_DATE('31/12/2023', 'DD-MM-YYYY') AND  "
              "\"NOME\" like '%''Áv%'"_qs);
    QStringList errorsShown;
    // The records are narrowed to errors, since other dialogs may be recorded as well.
    for (const auto &r : dialogs->takeRecords())
        if (r.kind == ui::DialogKind::Error) errorsShown << r.text;
    EXPECT_EQ(errorsShown, (QStringList{u"Selecione um campo disponível!"_qs, u"Número Inválido!"_qs,
                                        u"Data Inválida!\n\rEstilo válido : DD/MM/AAAA"_qs}));
    // Running the returned statement on a separate query proves that it is valid SQL and finds the
    // row, beyond matching the expected text.
    db::Query check(u"Data_Base"_qs);
    check.sql().setText(result);
    check.open();
    EXPECT_EQ(check.recordCount(), 1);   // the apostrophe row, found literally
    EXPECT_EQ(check.fieldByName(u"ID"_qs).asInteger(), 4);
}

TEST_F(FiltroTest, AHandWrittenCriterionRunsOnlyAsOneExpression) {
    driver.then([&](ui::Form *form) {
        // The parenthesis would close the where condition early and leave a second statement
        // behind it. The dialog has to refuse this and stay open.
        dialog->setCriterion(u"1 = 1) X; DELETE FROM KAVRA.TESTE_FORM --"_qs);
        dialog->B_OK->click();
        EXPECT_TRUE(form->isVisible());
        // Well formed, but it names a column that the table does not have, so it is refused too.
        dialog->setCriterion(u"\"NOME\" = 'x' AND NOSUCH = 1"_qs);
        dialog->B_OK->click();
        EXPECT_TRUE(form->isVisible());
        dialog->B_Cancela->click();
    });
    // After a cancel Filtro returns the query's current statement unchanged.
    EXPECT_EQ(dialog->Filtro(query, false), query.sql().text());
    const QStringList messages = shown();
    ASSERT_EQ(messages.size(), 2);
    for (const QString &m : messages)
        EXPECT_TRUE(m.startsWith(u"Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r"_qs))
            << m.toStdString();
    // All four rows are still there, so the DELETE in the criterion never ran.
    EXPECT_EQ(rows(), 4);
}

// A list screen on the table.
class Lista : public TF_EntryGrid2 {
public:
    // The grid is a child of the form, so Qt destroys it together with the form.
    explicit Lista(QWidget *parent) : TF_EntryGrid2(parent) {
        setCaption(u"Lista"_qs);
        DBGrid1 = new ui::DBGrid(this, u"DBGrid1"_qs);
        FormLayout->addWidget(DBGrid1);
    }
    ui::DBGrid *DBGrid1;
};

class EntryGridTest : public FiltroTest {
protected:
    // The query is closed again because showing the screen is what must open it. MainTable and the
    // grid's source have to be set before show().
    void SetUp() override {
        FiltroTest::SetUp();
        query.close();
        screen = ui::Application::instance().createForm<Lista>();
        screen->MainTable = &query;
        screen->DBGrid1->setDataSource(&source);
        ui::GridColumn nome;
        nome.fieldName = u"NOME"_qs;
        screen->DBGrid1->setColumns({nome});
    }
    Lista *screen = nullptr;
};

TEST_F(EntryGridTest, ShowingReadsTheRightsAndOpensTheList) {
    // Rights are read while the screen is being shown, so they are set first. Here new records are
    // barred, deleting is allowed, and the edit button stays but offers viewing only.
    rights(true, true, false);
    screen->show();
    EXPECT_TRUE(query.isActive());
    EXPECT_EQ(screen->GetSQLPrincipal(), Base);
    EXPECT_FALSE(screen->B_Novo->isEnabled());
    EXPECT_FALSE(screen->Novo1->isEnabled());
    EXPECT_EQ(screen->B_Altera->text(), u"&Visualiza"_qs);
    EXPECT_TRUE(screen->B_Exclui->isEnabled());
    screen->hide();
}

TEST_F(EntryGridTest, PrintPreviewsTheListingOfTheGrid) {
    screen->show();
    // click() does nothing on a disabled Qt button, so without this line the empty record list
    // would prove nothing.
    screen->B_Print->setEnabled(true);
    screen->B_Print->click();   // no grid named for the listing: nothing
    EXPECT_TRUE(dialogs->records().isEmpty());

    screen->Grid = screen->DBGrid1;
    screen->B_Print->click();
    const QList<ui::DialogRecord> shown = dialogs->takeRecords();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].kind, ui::DialogKind::Preview);
    EXPECT_EQ(shown[0].caption, u"Listagem Lista"_qs);
    EXPECT_TRUE(shown[0].text.startsWith(u"Listagem Lista"_qs)) << shown[0].text.toStdString();
    EXPECT_TRUE(shown[0].text.contains(u"D'Ávila"_qs)) << shown[0].text.toStdString();

    // A generation-5 view prints the same rows on its own page.
    screen->Grid = nullptr;
    screen->cxGridTV = screen->DBGrid1;
    screen->B_Print->click();
    const QList<ui::DialogRecord> again = dialogs->takeRecords();
    ASSERT_EQ(again.size(), 1);
    EXPECT_TRUE(again[0].text.contains(u"D'Ávila"_qs));
    screen->hide();
}

TEST_F(EntryGridTest, TheFilterIsRememberedAndACancelChangesNothing) {
    screen->show();
    int opened = 0;
    // Counts reopenings, so a cancel that reran the unchanged statement would be noticed too.
    query.afterOpen = [&](db::DataSet &) { ++opened; };
    // The cast is unchecked: the next modal form has to be the filter dialog.
    driver.then([&](ui::Form *form) { static_cast<TF_FiltroGlobal *>(form)->B_Cancela->click(); });
    screen->B_Filtro->click();
    EXPECT_EQ(query.sql().text(), Base);
    EXPECT_EQ(opened, 0);

    driver.then([&](ui::Form *form) {
        auto *filtro = static_cast<TF_FiltroGlobal *>(form);
        filtro->setCriterion(u"\"NOME\" = 'caixa'"_qs);
        filtro->setOrderItems({u"VALOR desc"_qs});
        filtro->B_OK->click();
    });
    screen->B_Filtro->click();
    EXPECT_EQ(query.recordCount(), 0);
    EXPECT_EQ(screen->GetCriterioFiltro(), u"\"NOME\" = 'caixa'"_qs);
    // The sort is kept as comma text, where an item containing a space is put in quotes.
    EXPECT_EQ(screen->ULTIMO_ORDER_BY_Filtro, u"\"VALOR desc\""_qs);

    // Differing only in case is another filter.
    driver.then([&](ui::Form *form) {
        auto *filtro = static_cast<TF_FiltroGlobal *>(form);
        EXPECT_EQ(filtro->orderItems(), QStringList{u"VALOR desc"_qs});
        // No row matched 'caixa'. If the screen took this for the same filter and skipped the
        // query, the count would stay 0 instead of becoming 1.
        filtro->setCriterion(u"\"NOME\" = 'Caixa'"_qs);
        filtro->B_OK->click();
    });
    screen->B_Filtro->click();
    EXPECT_EQ(query.recordCount(), 1);

    // Applies an extra condition without opening the dialog, so no step is queued for it.
    screen->AplicaFiltro(u"\"ATIVO\" = 0"_qs);
    EXPECT_EQ(query.recordCount(), 0);
    EXPECT_EQ(screen->ULTIMA_CONDICAO_EXTRA, u"\"ATIVO\" = 0"_qs);
    EXPECT_TRUE(query.sql().text().startsWith(u"SELECT * FROM ( "_qs + Base + u") X where"_qs));
    screen->hide();
}

TEST_F(EntryGridTest, TitleClicksToggleTheDirectionAndAreRememberedAsTheSort) {
    screen->show();
    const ui::GridColumn nome = screen->DBGrid1->column(0);
    screen->OnCliqueTitulo(screen->DBGrid1, nome);
    EXPECT_TRUE(query.sql().text().endsWith(u"ORDER BY \"NOME\" ASC /* ORDER ASC */"_qs));
    EXPECT_EQ(query.fieldByName(u"NOME"_qs).asString(), u"Banco"_qs);
    screen->OnCliqueTitulo(screen->DBGrid1, nome);
    EXPECT_TRUE(query.sql().text().endsWith(u"ORDER BY \"NOME\" DESC /* ORDER DESC */"_qs));
    EXPECT_EQ(query.fieldByName(u"NOME"_qs).asString(), u"Fundo"_qs);
    // Only the column is remembered, without the direction that the clicks toggled.
    EXPECT_EQ(FromCommaText(screen->ULTIMO_ORDER_BY_Filtro), QStringList{u"NOME"_qs});
    // The free function writes a plain ORDER BY, with neither a direction nor the trailing
    // comment.
    CliqueTituloGrid(screen->DBGrid1, nome);
    EXPECT_TRUE(query.sql().text().endsWith(u"ORDER BY \"NOME\""_qs));
    screen->hide();
}

TEST_F(EntryGridTest, TheRowRefreshCopiesTheDatabaseValuesByName) {
    screen->show();
    query.locate(u"ID"_qs, 2);
    // Changes the row behind the open query, which keeps its old values until AtualizaValueFields
    // copies the new ones.
    exec(u"UPDATE KAVRA.TESTE_FORM SET NOME = 'Banco Novo', VALOR = 21 WHERE ID = 2"_qs);
    screen->AtualizaValueFields(u"ID"_qs);
    EXPECT_EQ(query.fieldByName(u"NOME"_qs).asString(), u"Banco Novo"_qs);
    EXPECT_EQ(query.fieldByName(u"VALOR"_qs).asFloat(), 21.0);
    // Refreshed values must not count as edits by the user, or they would be waiting to be written
    // back.
    EXPECT_FALSE(query.updatesPending());
    EXPECT_EQ(update.modifySql.left(6), u"UPDATE"_qs);

    // A list sorted differently from the base statement still gets each
    // value in its own column.
    query.close();
    // VALOR comes first here but ID comes first in the base statement. Copying by position would
    // put 3, the ID, into VALOR instead of 7.25.
    query.sql().setText(u"SELECT VALOR, NOME, ID FROM ( "_qs + Base + u" )"_qs);
    query.open();
    query.locate(u"ID"_qs, 3);
    exec(u"UPDATE KAVRA.TESTE_FORM SET NOME = 'Fundo Novo' WHERE ID = 3"_qs);
    screen->AtualizaValueFields(u"ID"_qs);
    EXPECT_EQ(query.fieldByName(u"NOME"_qs).asString(), u"Fundo Novo"_qs);
    EXPECT_EQ(query.fieldByName(u"VALOR"_qs).asFloat(), 7.25);

    // A key no longer in the base statement leaves the row as it is.
    exec(u"DELETE FROM KAVRA.TESTE_FORM WHERE ID = 3"_qs);
    screen->AtualizaValueFields(u"ID"_qs);
    EXPECT_EQ(query.fieldByName(u"NOME"_qs).asString(), u"Fundo Novo"_qs);
    screen->hide();
}

} // namespace
