/*
 * Drives the record dialogs through insert, change, view and delete, and checks the record, the
 * table and the messages afterwards. A test queues a script with driver.then and then calls the
 * routine that shows the form; the script runs while the form is open, and the call returns once
 * it has closed. Dialog answers are queued before the click that asks for them. Exceptions raised
 * inside a click end up in the errors list, while those from a deletion called directly reach the
 * caller. One template builds the same small dialog on two form generations.
 */
#include "FormsFixture.h"

#include "frame/C_DetailGrid2.h"
#include "frame/C_DetailGrid5.h"
#include "frame/C_Detail_Grid.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"

#include <QImage>
#include <gtest/gtest-spi.h>
#include <QPixmap>
#include <QTest>
#include <QVBoxLayout>

using namespace kavra;

namespace {

// A record dialog as the screens build one on each generation.
template <typename Base>
class Dialog : public Base {
public:
    explicit Dialog(QWidget *parent) : Base(parent) {
        Edit_Nome = new ui::DBEdit(this, u"Edit_Nome"_qs);
        Grid = new ui::DBGrid(this, u"Grid"_qs);
        // The base is a template parameter, so its members are found only through this->.
        this->FormLayout->addWidget(Edit_Nome);
        this->FormLayout->addWidget(Grid);
        this->FirstTabField = Edit_Nome;
    }
    // The data source is attached after construction, because createForm builds the dialog without
    // one. Edit and grid share the source, so both show the same current record.
    void bind(db::DataSource *source) {
        Edit_Nome->setDataSource(source);
        Edit_Nome->setDataField(u"NOME"_qs);
        ui::GridColumn nome;
        nome.fieldName = u"NOME"_qs;
        Grid->setDataSource(source);
        Grid->setColumns({nome});
    }
    ui::DBEdit *Edit_Nome;
    ui::DBGrid *Grid;
};
using Dialog2 = Dialog<TF_DetailGrid2>;
using Dialog5 = Dialog<TF_DetailGrid5>;

class DetailGridTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        query.open();
        dialog = ui::Application::instance().createForm<Dialog2>();
        dialog->bind(&source);
    }
    // Reads the table with a statement of its own, so a change that is still only cached in the
    // query does not show up here.
    QString nome(int id) { return scalar(u"SELECT NOME FROM KAVRA.TESTE_FORM WHERE ID = "_qs + QString::number(id)).toString(); }
    Dialog2 *dialog = nullptr;
};

TEST_F(DetailGridTest, InsertThenGravaCommits) {
    bool committed = false;
    // The hook gets 0 for a save and must run while the transaction is still open. If it is not
    // called, the flag stays false and the test fails.
    dialog->OnCommit = [&](int what) { committed = what == 0 && database.inTransaction(); };
    // The script is queued first because NovoRegistro does not return until the form has closed.
    driver.then([&](ui::Form *) {
        EXPECT_EQ(query.state(), db::DataSetState::Insert);
        query.fieldByName(u"ID"_qs).setValue(4);
        query.fieldByName(u"NOME"_qs).setValue(u"Novo"_qs);
        dialog->B_Grava->click();
    });
    dialog->NovoRegistro(query);
    EXPECT_TRUE(committed);
    EXPECT_EQ(nome(4), u"Novo"_qs);
    // A finished save leaves the record out of edit, the cache of updates empty and no transaction
    // open.
    EXPECT_EQ(query.state(), db::DataSetState::Browse);
    EXPECT_FALSE(query.updatesPending());
    EXPECT_FALSE(database.inTransaction());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
}

TEST_F(DetailGridTest, AFailedSaveRollsBackAndLeavesTheRecordInEdit) {
    query.locate(u"ID"_qs, 1);
    // The hook runs after the update has been applied, so raising here tests the way back: the
    // transaction is undone, but the form stays open with the typed text still in edit for another
    // try.
    dialog->OnCommit = [](int) { throw Exception(u"Regra do servidor"_qs); };
    driver.then([&](ui::Form *form) {
        query.fieldByName(u"NOME"_qs).setValue(u"Mudou"_qs);
        dialog->B_Grava->click();
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(query.state(), db::DataSetState::Edit);
        EXPECT_EQ(query.fieldByName(u"NOME"_qs).asString(), u"Mudou"_qs);
        EXPECT_FALSE(database.inTransaction());
        // Leaving now asks; No discards the change.
        dialogs->answer(ui::mrNo);
        dialog->B_Sair->click();
    });
    dialog->AlteraRegistro(query);
    EXPECT_EQ(errors, QStringList{u"Regra do servidor"_qs});
    EXPECT_EQ(nome(1), u"Caixa"_qs);   // the applied update was rolled back
    EXPECT_EQ(query.fieldByName(u"NOME"_qs).asString(), u"Caixa"_qs);
    EXPECT_FALSE(query.updatesPending());
    EXPECT_EQ(shown(), QStringList{u"Dados alterados. Deseja gravar o registro?"_qs});
}

// A script that leaves the form open after a failed save (a server that
// refuses the statement, an error window waiting for its Ok) would leave the
// test waiting for ever: the failure is reported and the showing ends.
TEST_F(DetailGridTest, AFormLeftOpenAfterAFailureEndsItsShowing) {
    query.locate(u"ID"_qs, 1);
    dialog->OnCommit = [](int) { throw Exception(u"Regra do servidor"_qs); };
    driver.then([&](ui::Form *) {
        query.fieldByName(u"NOME"_qs).setValue(u"Mudou"_qs);
        dialog->B_Grava->click();
    });
    // The macro passes only if the call reports exactly one failure and it contains this text, so
    // the expected failure does not fail the test itself.
    EXPECT_NONFATAL_FAILURE(dialog->AlteraRegistro(query), "stayed open after a failure in its script");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(errors, QStringList{u"Regra do servidor"_qs});
    EXPECT_EQ(nome(1), u"Caixa"_qs);

    // The error shown in a window of its own, as the error form does.
    ui::Application &app = ui::Application::instance();
    // The earlier hook is kept and still called, so errors goes on collecting. It is put back
    // below because the application object is shared by the tests.
    const auto recorder = app.exceptionHook();
    bool errorWindowEnded = false;
    app.setExceptionHook([&](const std::exception &e) {
        recorder(e);
        ui::FormForOneUse<ui::Form> erro(new ui::Form);
        erro->setCaption(u"Erro"_qs);
        // No script is queued for this window, so a result of mrCancel shows that it was closed
        // for the test and did not wait for a click.
        errorWindowEnded = erro->showModal() == ui::mrCancel;
    });
    // OnCommit still raises, so this save fails too, and now the hook opens its window while the
    // dialog is showing.
    driver.then([&](ui::Form *) { dialog->B_Grava->click(); });
    ::testing::TestPartResultArray reported;
    {
        ::testing::ScopedFakeTestPartResultReporter intercept(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &reported);
        // Two failures are expected, which the macro above cannot take, so a reporter collects
        // them. The braces end its life before the checks below, whose own failures would
        // otherwise be swallowed as well.
        dialog->AlteraRegistro(query);
    }
    app.setExceptionHook(recorder);
    ASSERT_EQ(reported.size(), 2);
    const std::string first = reported.GetTestPartResult(0).message(), second = reported.GetTestPartResult(1).message();
    EXPECT_NE(first.find("a window showed an error: \"Erro\""), std::string::npos) << first;
    EXPECT_NE(second.find("stayed open after a failure in its script"), std::string::npos) << second;
    EXPECT_TRUE(errorWindowEnded);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(errors.size(), 2);
}

TEST_F(DetailGridTest, DeleteCommitsOrRollsBackAndRestoresTheRow) {
    query.locate(u"ID"_qs, 2);
    // Answering No must leave the row alone. The question is asked again in each of the three
    // attempts, as the last check of this test shows.
    dialogs->answer(ui::mrNo);
    dialog->ExcluiRegistro(query);
    EXPECT_EQ(rows(), 3);

    // The hook gets 1 for a deletion. No form is open here to catch the exception, so it reaches
    // the caller once the row is back in both the table and the query.
    dialog->OnCommit = [](int what) {
        if (what == 1) throw Exception(u"Não pode"_qs);
    };
    dialogs->answer(ui::mrYes);
    EXPECT_THROW(dialog->ExcluiRegistro(query), Exception);
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(query.recordCount(), 3);
    EXPECT_FALSE(query.updatesPending());
    EXPECT_FALSE(database.inTransaction());

    dialog->OnCommit = [](int) {};
    // The record is located again, because the failed deletion does not promise where the cursor
    // stands.
    query.locate(u"ID"_qs, 2);
    dialogs->answer(ui::mrYes);
    dialog->ExcluiRegistro(query);
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(query.recordCount(), 2);
    EXPECT_EQ(shown(), QStringList(3, u"Deseja excluir registro?"_qs));
}

TEST_F(DetailGridTest, Generation5DeletesOnTheGivenAnswerWithoutAsking) {
    auto *five = ui::Application::instance().createForm<Dialog5>();
    query.locate(u"ID"_qs, 3);
    // With false as the second argument no question is shown, and the third argument is taken as
    // the user's answer.
    five->ExcluiRegistro(query, false, ui::mrNo);
    EXPECT_EQ(rows(), 3);
    five->ExcluiRegistro(query, false, ui::mrYes);
    EXPECT_EQ(rows(), 2);
    EXPECT_TRUE(dialogs->records().isEmpty());
}

TEST_F(DetailGridTest, RightsAreEnforcedWhereTheRecordIsOpened) {
    // The flags are denials, in the order insert, change, delete. Here insert and delete are
    // refused, each with its message and an Abort, before a record is opened or a question asked.
    rights(true, false, true);
    EXPECT_THROW(dialog->NovoRegistro(query), Abort);
    EXPECT_THROW(dialog->ExcluiRegistro(query), Abort);
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(query.state(), db::DataSetState::Browse);
    EXPECT_EQ(shown(), (QStringList{MsgSemPermissaoIncluir, MsgSemPermissaoExcluir}));
}

// The close question: who is asked, and what each answer does.
TEST_F(DetailGridTest, TheCloseQuestionFollowsTheRightOfWhatIsSaved) {
    // An empty answer means that no question may appear. The field saved tells whether the typed
    // text must be in the table afterwards.
    struct Case {
        const char *why;
        bool insert;
        bool noInsert, noUpdate;
        bool change;
        std::optional<int> answer;   // none: no question expected
        bool saved;
    } cases[] = {
        {"change, Yes saves", false, false, false, true, ui::mrYes, true},
        {"change, No discards", false, false, false, true, ui::mrNo, false},
        {"change unmodified: no question", false, false, false, false, std::nullopt, false},
        {"read-only change: no question", false, false, true, true, std::nullopt, false},
        {"insert without update right is still asked", true, false, true, true, ui::mrYes, true},
    };
    int nextId = 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // The description doubles as the typed text. Each case thus writes a different value, and
        // one saved earlier in record 1 cannot pass for the result of a later case.
        const QString value = QString::fromLatin1(c.why);
        rights(c.noInsert, c.noUpdate, false);
        query.locate(u"ID"_qs, 1);
        // New records are numbered from 10, clear of the rows that are already there; changes go
        // to record 1.
        const int id = c.insert ? nextId++ : 1;
        driver.then([&](ui::Form *) {
            if (c.insert) query.fieldByName(u"ID"_qs).setValue(id);
            if (c.change) query.fieldByName(u"NOME"_qs).setValue(value);
            // An answer is queued only where a question is expected, and it has to be there before
            // the click.
            if (c.answer) dialogs->answer(*c.answer);
            dialog->B_Sair->click();
        });
        // An insert is judged by the insert right. In the last case changes are forbidden, yet the
        // new record is asked about and saved.
        if (c.insert) dialog->NovoRegistro(query);
        else dialog->AlteraRegistro(query);
        // shown() returns the messages since its last call, so each turn counts its own and not
        // the running total.
        EXPECT_EQ(shown().size(), c.answer ? 1 : 0);
        EXPECT_EQ(nome(id) == value, c.saved);
        EXPECT_EQ(query.state(), db::DataSetState::Browse);
        EXPECT_FALSE(query.updatesPending());
    }
}

// A rule the stored record must meet on leaving (a cost distribution, say)
// judges a save once: unchanged data leaves with no rule, a refusal after a
// save keeps the window open, and leaving again is let through.
TEST_F(DetailGridTest, LeavingRulesJudgeASaveOnceAndNeverTrapTheClerk) {
    int verificacoes = 0;
    // The rule refuses by showing its message and raising Abort. The counter shows how often it
    // was asked, which the messages alone would not prove.
    dialog->VerificaAoSair = [&] {
        ++verificacoes;
        ui::Application::instance().dialogs().error(u"O total não confere."_qs);
        throw Abort();
    };
    query.locate(u"ID"_qs, 1);
    driver.then([&](ui::Form *form) {
        dialog->B_Sair->click();   // unchanged: no question, no rule
        EXPECT_FALSE(form->isVisible());
    });
    dialog->AlteraRegistro(query);
    EXPECT_EQ(verificacoes, 0);
    EXPECT_EQ(shown(), QStringList{});

    driver.then([&](ui::Form *form) {
        query.fieldByName(u"NOME"_qs).setValue(u"Caixa Nova"_qs);
        dialog->B_Grava->click();   // saved, then judged: the window stays
        EXPECT_TRUE(form->isVisible());
        dialog->B_Sair->click();    // nothing left to save: the clerk leaves
        EXPECT_FALSE(form->isVisible());
    });
    dialog->AlteraRegistro(query);
    // One check for the save and none for the second click on leaving. The new name is in the
    // table although the rule refused, since the save was done before the rule ran.
    EXPECT_EQ(verificacoes, 1);
    EXPECT_EQ(nome(1), u"Caixa Nova"_qs);
    EXPECT_EQ(shown(), QStringList{u"O total não confere."_qs});
}

// Generation 5 commits the field being edited on closing: an exit handler
// that refuses the value still lets the clerk discard it and leave.
TEST_F(DetailGridTest, AnExitRefusalOnClosingStillOffersToDiscard) {
    auto *five = ui::Application::instance().createForm<Dialog5>();
    five->bind(&source);
    // The handler refuses whatever value is there, so the field cannot be left in the normal way.
    five->Edit_Nome->onExit = [](QObject *) {
        ui::Application::instance().dialogs().warning(u"Nome recusado."_qs);
        throw Abort();
    };
    query.locate(u"ID"_qs, 1);
    driver.then([&](ui::Form *form) {
        // The field needs the focus and a typed character, so that closing the form finds an edit
        // in progress and runs the exit handler.
        five->Edit_Nome->setFocus();
        QTest::keyClicks(five->Edit_Nome, u"X"_qs);
        dialogs->answer(ui::mrNo);
        five->B_Sair->click();
        EXPECT_FALSE(form->isVisible());
    });
    five->AlteraRegistro(query);
    // The order matters: the refusal comes first, then the question is still asked, and No drops
    // the typed text.
    EXPECT_EQ(shown(), (QStringList{u"Nome recusado."_qs, u"Dados alterados. Deseja gravar o registro?"_qs}));
    EXPECT_EQ(nome(1), u"Caixa"_qs);
    EXPECT_EQ(query.state(), db::DataSetState::Browse);
}

TEST_F(DetailGridTest, CancelAtTheQuestionKeepsTheDialogOpen) {
    // Filling in the number alone counts as a change, so leaving asks. Cancel keeps the record in
    // insert; the second click asks again and needs an answer of its own, and No removes the new
    // row.
    driver.then([&](ui::Form *form) {
        query.fieldByName(u"ID"_qs).setValue(9);
        dialogs->answer(ui::mrCancel);
        dialog->B_Sair->click();
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(query.state(), db::DataSetState::Insert);
        dialogs->answer(ui::mrNo);
        dialog->B_Sair->click();
    });
    dialog->NovoRegistro(query);
    EXPECT_EQ(query.recordCount(), 3);
    EXPECT_EQ(rows(), 3);
}

TEST_F(DetailGridTest, AReadOnlyOpeningDisablesAndTheNextInsertRestores) {
    // Disabled before any opening, this item shows that the form puts back the state it found and
    // does not simply enable everything.
    dialog->Adiciona1->setEnabled(false);   // a state the descendant chose
    // Without the change right, AlteraRegistro opens the record for reading only: saving, adding
    // and deleting are off, but both ways of leaving must keep working.
    rights(false, true, false);
    driver.then([&](ui::Form *) {
        EXPECT_FALSE(dialog->B_Grava->isEnabled());
        EXPECT_FALSE(dialog->B_Novo->isEnabled());
        EXPECT_FALSE(dialog->Novo1->isEnabled());
        EXPECT_FALSE(dialog->Exclui1->isEnabled());
        EXPECT_TRUE(dialog->B_Sair->isEnabled());
        EXPECT_TRUE(dialog->Sair1->isEnabled());
        EXPECT_TRUE(dialog->Grid->isReadOnly());
        dialog->Sair1->click();
    });
    dialog->AlteraRegistro(query);
    // The remembered states are still held after the read-only form has closed. The next opening
    // puts them back and empties the list, hence the 0 at the end.
    EXPECT_GT(dialog->savedObjectsCount(), 1);

    rights(false, false, false);
    driver.then([&](ui::Form *) {
        EXPECT_TRUE(dialog->B_Grava->isEnabled());
        EXPECT_TRUE(dialog->Novo1->isEnabled());
        EXPECT_TRUE(dialog->Exclui1->isEnabled());
        EXPECT_FALSE(dialog->Adiciona1->isEnabled());
        EXPECT_FALSE(dialog->Grid->isReadOnly());
        dialog->B_Sair->click();
    });
    dialog->NovoRegistro(query);
    EXPECT_EQ(dialog->savedObjectsCount(), 0);
    EXPECT_TRUE(dialogs->records().isEmpty());
}

// Here the states are back as soon as the call returns, without waiting for the next opening.
// Novo1 was disabled beforehand and has to stay so.
TEST_F(DetailGridTest, ConsultaRegistroOfGeneration5RestoresThePreviousStates) {
    auto *five = ui::Application::instance().createForm<Dialog5>();
    five->bind(&source);
    five->Novo1->setEnabled(false);
    driver.then([&](ui::Form *) {
        EXPECT_FALSE(five->B_Grava->isEnabled());
        EXPECT_FALSE(five->Grava1->isEnabled());
        // Viewing does not put the record into edit, so there is nothing to save or discard on
        // leaving.
        EXPECT_EQ(query.state(), db::DataSetState::Browse);
        five->B_Sair->click();
    });
    five->ConsultaRegistro(query);
    EXPECT_TRUE(five->B_Grava->isEnabled());
    EXPECT_TRUE(five->B_Novo->isEnabled());
    EXPECT_FALSE(five->Novo1->isEnabled());
}

TEST_F(DetailGridTest, NovoSavesAndOpensTheNextRecord) {
    // B_Novo saves record 7 and at once begins another insert in the same window. That blank
    // record is dropped without a question, so three rows become four and not five.
    driver.then([&](ui::Form *) {
        query.fieldByName(u"ID"_qs).setValue(7);
        dialog->B_Novo->click();
        EXPECT_EQ(query.state(), db::DataSetState::Insert);
        dialog->B_Sair->click();   // the blank record: nothing changed, no question
    });
    dialog->NovoRegistro(query);
    EXPECT_EQ(rows(), 4);
    EXPECT_EQ(query.recordCount(), 4);
}

// Adds nothing to the base fixture, so the query is still closed and each test can choose the
// cached updates setting before opening it.
class DetailGridOkTest : public FormsTest {};

TEST_F(DetailGridOkTest, WithoutADataSetTheDialogClosesWithAnError) {
    // Shown directly and not through one of the record routines, the form has no data set. It
    // reports this and ends its showing by itself, which is why no script is needed.
    auto *form = ui::Application::instance().createForm<TF_Detail_Grid>();
    form->showModal();
    EXPECT_EQ(errors, QStringList{MsgAtivacaoInvalida});
}

TEST_F(DetailGridOkTest, InsertModeKeepsInsertingUntilCancelled) {
    // With cached updates off, posting a record writes it to the table directly.
    query.cachedUpdates = false;
    query.open();
    auto *form = ui::Application::instance().createForm<TF_Detail_Grid>();
    driver.then([&](ui::Form *) {
        // Each OK stores the record and starts the next insert, so both turns find the query in
        // insert. The third, blank one goes with Cancela: 3 + 2 = 5 rows.
        for (int id : {5, 6}) {
            EXPECT_EQ(query.state(), db::DataSetState::Insert);
            query.fieldByName(u"ID"_qs).setValue(id);
            form->B_OK->click();
        }
        form->B_Cancela->click();
    });
    form->NovoRegistro(query);
    EXPECT_EQ(rows(), 5);
    EXPECT_EQ(query.state(), db::DataSetState::Browse);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
}

TEST_F(DetailGridOkTest, ViewingKeepsTheCallersPendingEditAfterOk) {
    query.cachedUpdates = false;
    query.open();
    auto *form = ui::Application::instance().createForm<TF_Detail_Grid>();
    // The caller already has an edit open when the viewing starts. OK closes the form and leaves
    // that edit neither posted nor cancelled, so the caller can go on with it.
    query.edit();
    query.fieldByName(u"NOME"_qs).setAsString(u"Pendente"_qs);
    driver.then([&](ui::Form *) { form->B_OK->click(); });
    form->ConsultaRegistro(query);
    EXPECT_EQ(query.state(), db::DataSetState::Edit);
    EXPECT_EQ(query.fieldByName(u"NOME"_qs).asString(), u"Pendente"_qs);

    // Closed without OK, the pending change goes, as with Cancela.
    driver.then([&](ui::Form *) { form->close(); });
    form->ConsultaRegistro(query);
    EXPECT_EQ(query.state(), db::DataSetState::Browse);
    EXPECT_NE(query.fieldByName(u"NOME"_qs).asString(), u"Pendente"_qs);
}

// A disabled tool bar button is drawn unlike an enabled one: a clerk sees it
// does nothing before clicking it.
TEST_F(DetailGridOkTest, ADisabledToolBarButtonLooksDisabled) {
    auto *form = ui::Application::instance().createForm<TF_Detail_Grid>();
    // Both buttons have the same caption, so any difference between their pictures comes from the
    // disabled state.
    ui::SpeedButton *ativo = form->ToolBarStrip->addButton(u"b_ativo"_qs, u"&Verso"_qs);
    ui::SpeedButton *inativo = form->ToolBarStrip->addButton(u"b_inativo"_qs, u"&Verso"_qs);
    inativo->setEnabled(false);
    form->resize(600, 200);
    form->show();
    // Pictures of different sizes would be unequal in any case and prove nothing, so the sizes are
    // compared first.
    ASSERT_EQ(ativo->size(), inativo->size());
    EXPECT_NE(ativo->grab().toImage(), inativo->grab().toImage());
    form->close();
}

TEST_F(DetailGridOkTest, TheToolBarStripGoesWithItsForm) {
    // Created with plain new so that the test itself can delete it. The strip reports its own end
    // through the destroyed signal, which sets the flag while the form is being deleted.
    auto *form = new TF_Detail_Grid;
    bool freed = false;
    QObject::connect(form->ToolBarStrip, &QObject::destroyed, [&] { freed = true; });
    delete form;
    EXPECT_TRUE(freed);
}

} // namespace

#include "frame/C_Global_Form7.h"

namespace {

TEST_F(DetailGridOkTest, SetFlagKeyMarksTheKeysAndTakesTheRestOutOfTheWhere) {
    query.open();
    auto *form = ui::Application::instance().createForm<TCF_Global_Form7>();
    // The named fields become the key, whatever their order. VALOR keeps only its update flag, so
    // the value it held before no longer takes part in finding the row to update.
    form->SetFlagKey(query, {u"NOME"_qs, u"ID"_qs});
    for (const char *key : {"ID", "NOME"})
        EXPECT_EQ(query.fieldByName(QString::fromLatin1(key)).providerFlags(), db::pfInUpdate | db::pfInWhere | db::pfInKey);
    EXPECT_EQ(query.fieldByName(u"VALOR"_qs).providerFlags(), db::pfInUpdate);
    // Made required first, so the check below can show that hiding the field also lifts the
    // requirement. The new flags replace the old ones and are not added to them.
    query.fieldByName(u"VALOR"_qs).setRequired(true);
    form->SetFlagField(query, {u"VALOR"_qs}, db::pfHidden);
    EXPECT_EQ(query.fieldByName(u"VALOR"_qs).providerFlags(), db::pfHidden);
    EXPECT_FALSE(query.fieldByName(u"VALOR"_qs).isRequired());
    // A field name the query does not have raises and is not skipped silently.
    EXPECT_THROW(form->SetFlagField(query, {u"NADA"_qs}, db::pfInUpdate), std::exception);
}

} // namespace
