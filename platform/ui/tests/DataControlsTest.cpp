#include "platform/ui/tests/UiTest.h"

#include "platform/core/Format.h"
#include "platform/ui/PlainCodeLookup.h"
#include "platform/ui/tests/SampleScreen.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

using namespace kavra;
using namespace kavra::ui;
using namespace kavra::ui::test;

namespace {

class DataControlsTest : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        banks = std::make_unique<db::Query>();
        banks->sql().setText(u"SELECT CODIGO, NOME FROM KAVRA.BANCO ORDER BY CODIGO"_qs);
        banks->open();
        bankSource = std::make_unique<db::DataSource>(banks.get());
        screen = Application::instance().createForm<SampleScreen>(source.get(), bankSource.get());
        screen->B_Grava->onClick = [this](QObject *) {
            screen->setActiveControl(nullptr);   // what is being typed goes to its field first
            save();
        };
        activate(screen);
    }
    void TearDown() override {
        Application::instance().releaseOwned();
        bankSource.reset();
        banks.reset();
        TableTest::TearDown();
    }
    void typeInto(QLineEdit *edit, const QString &text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    std::unique_ptr<db::Query> banks;
    std::unique_ptr<db::DataSource> bankSource;
    SampleScreen *screen = nullptr;
};

TEST_F(DataControlsTest, TypedValuesReachTheFieldsOnEnterAndTheDatabaseAfterSave) {
    EXPECT_EQ(screen->DBEdit_Nome->text(), u"Caixa"_qs);
    EXPECT_EQ(screen->DBEdit_Valor->text(), u"100,50"_qs);   // display format while not focused
    EXPECT_EQ(screen->DBLookupComboBox1->currentText(), u"Banco do Brasil"_qs);
    EXPECT_EQ(screen->RG_Origem->itemIndex(), 0);

    typeInto(screen->DBEdit_Nome, u"Caixa Geral"_qs);
    EXPECT_EQ(query->state(), db::DataSetState::Edit);
    EXPECT_EQ(query->fieldByName(u"NOME"_qs).asString(), u"Caixa"_qs);   // not before leaving
    QTest::keyClick(screen->DBEdit_Nome, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), screen->DBEdit_Valor);
    EXPECT_EQ(query->fieldByName(u"NOME"_qs).asString(), u"Caixa Geral"_qs);

    EXPECT_EQ(screen->DBEdit_Valor->text(), u"100,5"_qs);   // the plain number while focused
    typeInto(screen->DBEdit_Valor, u"1.500,75"_qs);
    QTest::keyClick(screen->DBEdit_Valor, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), screen->DBDateEdit1);
    EXPECT_DOUBLE_EQ(query->fieldByName(u"VALOR"_qs).asFloat(), 1500.75);
    EXPECT_EQ(screen->DBEdit_Valor->text(), u"1.500,75"_qs);

    screen->DBDateEdit1->setFocus();
    screen->DBDateEdit1->home(false);
    QTest::keyClicks(screen->DBDateEdit1, u"31122024"_qs);
    // Saving from the toolbar: the focus never left the date, the save commits it.
    screen->B_Grava->click();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(query->state(), db::DataSetState::Browse);
    EXPECT_EQ(stored(u"NOME"_qs, 1).toString(), u"Caixa Geral"_qs);
    EXPECT_DOUBLE_EQ(stored(u"VALOR"_qs, 1).toDouble(), 1500.75);
    EXPECT_EQ(ptbr::formatDate(stored(u"VENCIMENTO"_qs, 1).value<DateTime>()), u"31/12/2024"_qs);

    // The grid follows, with its total.
    screen->DBGrid1->gridModel()->sync();
    EXPECT_EQ(screen->DBGrid1->gridModel()->text(0, 1), u"Caixa Geral"_qs);
    EXPECT_EQ(screen->DBGrid1->footerText(2), u"Total:2.745,00"_qs);

    // What the screen looks like (KAVRA_UI_SCREENSHOT names a file to keep it).
    QTemporaryDir dir;
    const QString path = qEnvironmentVariableIsSet("KAVRA_UI_SCREENSHOT")
                             ? qEnvironmentVariable("KAVRA_UI_SCREENSHOT")
                             : dir.filePath(u"screen.png"_qs);
    QCoreApplication::processEvents();
    const QImage shot = screen->grab().toImage();
    ASSERT_TRUE(shot.save(path));
    EXPECT_EQ(QImage(path).size(), screen->size());
}

TEST_F(DataControlsTest, AnAbortBeforePostLeavesTheFormInEdit) {
    query->beforePost = [this](db::DataSet &ds) {
        if (ds.fieldByName(u"VALOR"_qs).asFloat() <= 0) {
            Application::instance().dialogs().error(u"Informe o valor do título!"_qs);
            throw Abort();
        }
    };
    typeInto(screen->DBEdit_Valor, u"0"_qs);
    QTest::keyClick(screen->DBEdit_Valor, Qt::Key_S, Qt::ControlModifier);   // Grava1 through the popup menu
    EXPECT_EQ(query->state(), db::DataSetState::Edit);
    EXPECT_DOUBLE_EQ(query->fieldByName(u"VALOR"_qs).asFloat(), 0.0);
    EXPECT_DOUBLE_EQ(stored(u"VALOR"_qs, 1).toDouble(), 100.5);
    EXPECT_TRUE(errors.isEmpty());   // an abort is silent
    EXPECT_EQ(dialogs->records(), (QList<DialogRecord>{{DialogKind::Error, u"Erro"_qs, u"Informe o valor do título!"_qs}}));
    EXPECT_TRUE(screen->isVisible());
    query->cancel();
}

TEST_F(DataControlsTest, ABadValueKeepsTheFocusAndReachesTheHook) {
    typeInto(screen->DBDateEdit1, u"31132023"_qs);
    QTest::keyClick(screen->DBDateEdit1, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), screen->DBDateEdit1);
    EXPECT_EQ(errors, QStringList{u"'31/13/2023' não é uma data válida"_qs});
    EXPECT_TRUE(query->fieldByName(u"VENCIMENTO"_qs).isNull());
    query->cancel();
    // Typing where the data set cannot be edited is refused.
    query->readOnly = true;
    typeInto(screen->DBEdit_Nome, u"X"_qs);
    EXPECT_EQ(screen->DBEdit_Nome->text(), u"Caixa"_qs);
    EXPECT_EQ(query->state(), db::DataSetState::Browse);
}

TEST_F(DataControlsTest, ExitHandlersCanBeParkedWhileTheActiveControlIsCleared) {
    QStringList exits;
    screen->DBEdit_Nome->onExit = [&](QObject *sender) {
        exits << static_cast<DBEdit *>(sender)->text();
    };
    typeInto(screen->DBEdit_Nome, u"Novo nome"_qs);
    // The record-edit bases' way: take the handler off, clear the active
    // control (the text is committed), run the handler once, put it back.
    auto parked = screen->DBEdit_Nome->onExit.take();
    screen->setActiveControl(nullptr);
    EXPECT_EQ(query->fieldByName(u"NOME"_qs).asString(), u"Novo nome"_qs);
    EXPECT_TRUE(exits.isEmpty());
    parked(screen->DBEdit_Nome);
    screen->DBEdit_Nome->onExit = parked;
    EXPECT_EQ(exits, QStringList{u"Novo nome"_qs});
    // A normal exit runs it again.
    screen->DBEdit_Nome->setFocus();
    QTest::keyClick(screen->DBEdit_Nome, Qt::Key_Return);
    EXPECT_EQ(exits.size(), 2);
    query->cancel();
    EXPECT_EQ(screen->DBEdit_Nome->text(), u"Caixa"_qs);
}

// An exit handler that moves the focus (to the field it expects next) never
// overrides where the clerk sent it, by Tab or by a click; one that refuses
// keeps the focus where it put it.
TEST_F(DataControlsTest, AnExitHandlerNeverTakesTheFocusFromWhereTheClerkSentIt) {
    bool recusa = false;
    screen->DBEdit_Nome->onExit = [&](QObject *) {
        screen->DBMemo1->setFocus();
        if (recusa) throw Abort();
    };
    typeInto(screen->DBEdit_Nome, u"Caixa Geral"_qs);
    QTest::keyClick(screen->DBEdit_Nome, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), screen->DBEdit_Valor);
    typeInto(screen->DBEdit_Nome, u"Caixa Central"_qs);
    QTest::mouseClick(screen->DBDateEdit1, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), screen->DBDateEdit1);
    EXPECT_EQ(query->fieldByName(u"NOME"_qs).asString(), u"Caixa Central"_qs);
    recusa = true;
    typeInto(screen->DBEdit_Nome, u"Caixa"_qs);
    QTest::keyClick(screen->DBEdit_Nome, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), screen->DBMemo1);
    query->cancel();
}

// A date field entered by Tab or by a click anywhere in it takes the digits
// typed from its first position; a plain field entered by Tab has its text
// selected, so typing replaces it.
TEST_F(DataControlsTest, AFieldEnteredByTabOrClickTakesWhatIsTyped) {
    screen->DBEdit_Valor->setFocus();
    for (const bool clique : {false, true}) {
        SCOPED_TRACE(clique ? "click" : "Tab");
        if (clique) QTest::mouseClick(screen->DBDateEdit1, Qt::LeftButton, {}, QPoint(screen->DBDateEdit1->width() - 4, 5));
        else QTest::keyClick(screen->DBEdit_Valor, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), screen->DBDateEdit1);
        QTest::keyClicks(screen->DBDateEdit1, u"31122024"_qs);
        QTest::keyClick(screen->DBDateEdit1, Qt::Key_Return);
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        EXPECT_EQ(ptbr::formatDate(query->fieldByName(u"VENCIMENTO"_qs).asDateTime()), u"31/12/2024"_qs);
        query->cancel();
        screen->DBEdit_Valor->setFocus();
    }
    screen->DBEdit_Nome->setFocus();
    QTest::keyClick(screen->DBEdit_Nome, Qt::Key_Tab);
    QTest::keyClicks(screen->DBEdit_Valor, u"7"_qs);
    QTest::keyClick(screen->DBEdit_Valor, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(query->fieldByName(u"VALOR"_qs).asFloat(), 7);
    query->cancel();
}

// A code with a lookup is refused where it is typed (the message names the
// field, the focus stays, the exit handler does not run) and on saving; a
// code that came stored is not the clerk's to answer for.
TEST_F(DataControlsTest, ACodeNotOnFileIsRefusedWhereTypedAndOnSave) {
    auto *banco = new DBEdit(screen, u"DBEdit_Banco"_qs);
    screen->layout()->addWidget(banco);
    banco->setDataSource(source.get());
    banco->setDataField(u"BANCO"_qs);
    banco->show();
    banco->setCodeLookup({u"Banco"_qs, [this](const QVariant &codigo) {
                              return conn->scalar(u"SELECT COUNT(*) FROM KAVRA.BANCO WHERE CODIGO = :C"_qs, {{u"C"_qs, codigo}}).toInt() > 0;
                          }});
    int saidas = 0;
    banco->onExit = [&](QObject *) { ++saidas; };
    const QString recusa = u"Banco: o código 999 não está cadastrado."_qs;

    typeInto(banco, u"999"_qs);
    QTest::keyClick(banco, Qt::Key_Tab);
    EXPECT_EQ(errors, QStringList{recusa});
    EXPECT_EQ(QApplication::focusWidget(), banco);
    EXPECT_EQ(saidas, 0);
    EXPECT_THROW(checkCodes(screen), Exception);
    typeInto(banco, u"341"_qs);
    QTest::keyClick(banco, Qt::Key_Tab);
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(saidas, 1);
    EXPECT_NO_THROW(checkCodes(screen));
    query->cancel();

    // Set by code rather than typed: the save still refuses it, naming the field.
    query->edit();
    query->fieldByName(u"BANCO"_qs).setValue(999);
    try {
        checkCodes(screen);
        ADD_FAILURE() << "no refusal";
    } catch (const Exception &e) {
        EXPECT_EQ(e.message(), recusa);
    }
    query->cancel();
    conn->execute(u"UPDATE KAVRA.T SET BANCO = 999 WHERE ID = 1"_qs);
    query->close();
    query->open();
    query->edit();
    EXPECT_NO_THROW(checkCodes(screen)) << "a stored code is not refused";
    query->cancel();
}

// The same on a dialog's plain edit: what the dialog shows is not checked,
// what the clerk types is, on leaving and on saving.
TEST_F(DataControlsTest, ACodeTypedInAPlainEditIsRefusedWhenNotOnFile) {
    auto *banco = new QLineEdit(screen);
    screen->layout()->addWidget(banco);
    banco->show();
    setCodeLookup(banco, {u"Banco"_qs, [this](const QVariant &codigo) {
                              return conn->scalar(u"SELECT COUNT(*) FROM KAVRA.BANCO WHERE CODIGO = :C"_qs, {{u"C"_qs, codigo}}).toInt() > 0;
                          }});
    banco->setText(u"888"_qs);
    EXPECT_NO_THROW(checkCodes(screen)) << "a code the dialog showed is not refused";

    banco->setFocus();
    banco->selectAll();
    QTest::keyClicks(banco, u"999"_qs);
    QTest::keyClick(banco, Qt::Key_Tab);
    EXPECT_EQ(errors, QStringList{u"Banco: o código 999 não está cadastrado."_qs});
    EXPECT_EQ(QApplication::focusWidget(), banco);
    EXPECT_THROW(checkCodes(screen), Exception);
    banco->selectAll();
    QTest::keyClicks(banco, u"341"_qs);
    QTest::keyClick(banco, Qt::Key_Tab);
    EXPECT_EQ(errors.size(), 1);
    EXPECT_NE(QApplication::focusWidget(), banco);
    EXPECT_NO_THROW(checkCodes(screen));
}

TEST_F(DataControlsTest, ChoiceControlsWriteTheirValuesAtOnce) {
    screen->DBCheckBox1->click();
    EXPECT_EQ(query->fieldByName(u"ATIVO"_qs).asString(), u"0"_qs);
    screen->RG_Origem->setItemIndex(2);
    EXPECT_EQ(query->fieldByName(u"ORIGEM"_qs).asString(), u"F"_qs);
    screen->DBLookupComboBox1->setFocus();
    QTest::keyClick(screen->DBLookupComboBox1, Qt::Key_Down);
    EXPECT_EQ(query->fieldByName(u"BANCO"_qs).asInteger(), 341);
    EXPECT_EQ(banks->recNo(), 1);   // the list was read without moving it
    screen->B_Grava->click();
    EXPECT_EQ(stored(u"ATIVO"_qs, 1).toInt(), 0);
    EXPECT_EQ(stored(u"ORIGEM"_qs, 1).toString(), u"F"_qs);
    EXPECT_EQ(stored(u"BANCO"_qs, 1).toInt(), 341);

    // Read-only: the group keeps what the field says.
    screen->RG_Origem->setReadOnly(true);
    screen->RG_Origem->setItemIndex(0);
    EXPECT_EQ(screen->RG_Origem->itemIndex(), 2);
    EXPECT_EQ(query->state(), db::DataSetState::Browse);

    // Moving to another row shows its values.
    query->next();
    EXPECT_EQ(screen->DBEdit_Nome->text(), u"Banco"_qs);
    EXPECT_FALSE(screen->DBCheckBox1->isChecked());
    EXPECT_EQ(screen->RG_Origem->itemIndex(), 1);
    EXPECT_EQ(screen->DBLookupComboBox1->currentText(), u"Itaú"_qs);
}

TEST_F(DataControlsTest, LegacyEditMasksBecomeQtMasks) {
    bool literals = true;
    EXPECT_EQ(qtInputMask(u"!00\\.000\\.000\\/0000\\-00;0; "_qs, &literals), u"99.999.999/9999-99; "_qs);
    EXPECT_FALSE(literals);
    EXPECT_EQ(qtInputMask(u">LL-9999;1;_"_qs, &literals), u">AA-0000;_"_qs);
    EXPECT_TRUE(literals);
    // Without literals the field gets the digits only.
    screen->DBEdit_Nome->setEditMask(u"00000-000;0;_"_qs);
    typeInto(screen->DBEdit_Nome, u"01310100"_qs);
    screen->setActiveControl(nullptr);
    EXPECT_EQ(query->fieldByName(u"NOME"_qs).asString(), u"01310100"_qs);
    query->cancel();
}

TEST_F(DataControlsTest, LanguageThreeShowsTheEnglishTexts) {
    TranslationDispatcher::instance().setLanguage(3);
    EXPECT_EQ(screen->caption(), u"Accounts"_qs);
    EXPECT_EQ(screen->Label_Nome->text(), u"Name"_qs);
    EXPECT_EQ(screen->B_Novo->text(), u"&New"_qs);
    EXPECT_EQ(screen->B_Sair->text(), u"E&xit"_qs);
    EXPECT_EQ(screen->B_Sair->toolTip(), u"Close the window"_qs);
    EXPECT_EQ(screen->B_Grava->text(), u"&Grava"_qs);   // kept as designed
    EXPECT_EQ(screen->siLang->string(u"IDS_0"_qs), u"Do you delete record?"_qs);
    TranslationDispatcher::instance().setLanguage(2);
    EXPECT_EQ(screen->B_Sair->text(), u"&Salir"_qs);
    EXPECT_EQ(screen->siLang->string(u"IDS_1"_qs), u"Desea gravar el registro?"_qs);
    TranslationDispatcher::instance().setLanguage(1);
    EXPECT_EQ(screen->caption(), u"Cadastro de Contas"_qs);
    EXPECT_EQ(screen->siLang->string(u"IDS_1"_qs), u"Dados alterados. Deseja gravar o registro?"_qs);
}

} // namespace
