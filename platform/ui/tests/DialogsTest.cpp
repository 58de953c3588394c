#include "platform/ui/tests/UiTest.h"

#include "platform/ui/ConsoleDialogs.h"

#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

using namespace kavra;
using namespace kavra::ui;
using namespace kavra::ui::test;

namespace {

class DialogsTest : public UiTest {};

TEST_F(DialogsTest, ScriptedDialogsRecordEveryDialogAndAnswerFromTheQueue) {
    dialogs->answer(mrNo);
    dialogs->answerInput(u"abc"_qs);
    dialogs->cancelInput();
    dialogs->answerFile(u"/tmp/x.REM"_qs);
    Dialogs &d = *dialogs;
    EXPECT_EQ(d.information(u"Gravado!"_qs), mrOk);   // OK alone needs no answer
    EXPECT_EQ(d.confirm(u"Deseja excluir registro?"_qs), mrNo);
    EXPECT_EQ(d.inputBox(u"Valor igual a"_qs, {}, u"x"_qs), u"abc"_qs);
    QString value = u"keep"_qs;
    EXPECT_FALSE(d.inputQuery(u"Valor Inicial"_qs, {}, value));
    EXPECT_EQ(value, u"keep"_qs);
    EXPECT_EQ(d.saveFile({u"Salvar"_qs, {}, {}, u"PG0101.REM"_qs, {}}), u"/tmp/x.REM"_qs);
    EXPECT_EQ(d.warning(u"Atenção!"_qs, u".:: Advertência ::."_qs), mrOk);
    EXPECT_EQ(dialogs->records(),
              (QList<DialogRecord>{{DialogKind::Information, u"Informação"_qs, u"Gravado!"_qs},
                                   {DialogKind::Confirmation, u"Confirmação"_qs, u"Deseja excluir registro?"_qs},
                                   {DialogKind::Input, u"Valor igual a"_qs, {}},
                                   {DialogKind::Input, u"Valor Inicial"_qs, {}},
                                   {DialogKind::SaveFile, u"Salvar"_qs, u"PG0101.REM"_qs},
                                   {DialogKind::Warning, u".:: Advertência ::."_qs, u"Atenção!"_qs}}));
    EXPECT_TRUE(dialogs->failures().isEmpty());
}

TEST_F(DialogsTest, ScriptedDialogsFailOnUnexpectedOrMismatchedDialogs) {
    ScriptedDialogs own;   // a separate one, so the fixture's test does not fail
    // Unexpected question: the cautious answer.
    EXPECT_EQ(own.confirm(u"Dados alterados. Deseja gravar o registro?"_qs, Button::Yes | Button::No | Button::Cancel),
              mrCancel);
    // An input answer queued where a question comes.
    own.answerInput(u"x"_qs);
    EXPECT_EQ(own.confirm(u"Excluir?"_qs), mrNo);
    own.takeRecords();
    // An answer that is not a button of the box.
    own.answer(mrYes);
    own.answer(mrCancel);
    EXPECT_EQ(own.confirm(u"Excluir?"_qs), mrNo);   // the input answer is still first
    EXPECT_EQ(own.failures().size(), 3);
    EXPECT_TRUE(own.failures().first().contains(u"Deseja gravar"_qs));
}

TEST_F(DialogsTest, ScriptedFileDialogsRefuseWhatTheRealOnesRefuse) {
    QTemporaryDir dir;
    ScriptedDialogs own;
    own.answerFile(dir.filePath(u"nao_existe.ret"_qs));
    EXPECT_FALSE(own.openFile({u"Retorno"_qs, {}, {}, {}, {}}).has_value());
    own.answerFile(dir.filePath(u"pasta_que_falta/PG0101.REM"_qs));
    EXPECT_FALSE(own.saveFile({u"Remessa"_qs, {}, {}, {}, {}}).has_value());
    own.answerFile(dir.filePath(u"NOVO.REM"_qs));   // a new name in an existing folder is fine
    EXPECT_EQ(own.saveFile({u"Remessa"_qs, {}, {}, {}, {}}), dir.filePath(u"NOVO.REM"_qs));
    EXPECT_EQ(own.failures().size(), 2);
}

// The real file dialogs, typed into: the save dialog takes a name that does
// not exist yet; the open dialog does not.
TEST_F(DialogsTest, QtSaveDialogAcceptsANewNameWhereTheOpenDialogRefusesIt) {
    QTemporaryDir dir;
    QtDialogs qt;
    // Types the name into the dialog that shows and presses Enter; a refusal
    // (the dialog's own message, or the dialog staying open) is noted, and
    // the dialog closed.
    QTimer timer;
    timer.setInterval(10);
    QString name;
    bool typed = false, refused = false;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            refused = true;
            box->accept();
            return;
        }
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        auto *edit = dialog ? dialog->findChild<QLineEdit *>(u"fileNameEdit"_qs) : nullptr;
        if (!edit) return;
        if (typed) {
            refused = true;
            dialog->reject();
            return;
        }
        typed = true;
        edit->clear();
        QTest::keyClicks(edit, name);
        // Queued: a refusal opens a message box of its own, which this timer closes.
        QMetaObject::invokeMethod(edit, [edit] { QTest::keyClick(edit, Qt::Key_Return); }, Qt::QueuedConnection);
    });
    auto show = [&](const QString &typedName) {
        name = typedName;
        typed = refused = false;
        timer.start();
    };
    const FileDialogOptions options{u"Remessa"_qs, {}, dir.path(), {}, {}};
    show(u"NOVO.REM"_qs);
    EXPECT_EQ(qt.saveFile(options), dir.filePath(u"NOVO.REM"_qs));
    EXPECT_FALSE(refused);
    show(u"NOVO2.REM"_qs);
    EXPECT_FALSE(qt.openFile(options).has_value());
    EXPECT_TRUE(refused);
}

// The send job asks for another name when its proposal is taken: the dialog
// opens where that file is, with the name proposed, not in the working folder.
TEST_F(DialogsTest, QtFileDialogOpensInTheProposedNamesFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(u"remessa"_qs));
    QtDialogs qt;
    QString shownFolder, shownName;
    QTimer::singleShot(0, [&] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            shownFolder = dialog->directory().absolutePath();
            if (auto *edit = dialog->findChild<QLineEdit *>(u"fileNameEdit"_qs)) shownName = edit->text();
            dialog->reject();
        }
    });
    // The job's folder is relative to the working folder, as the send job's is.
    const QString working = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const bool chosen = qt.saveFile({u"Remessa"_qs, {}, {}, u"remessa/PG171201.REM"_qs, {}}).has_value();
    QDir::setCurrent(working);
    EXPECT_FALSE(chosen);
    EXPECT_EQ(shownFolder, QDir(dir.filePath(u"remessa"_qs)).absolutePath());
    EXPECT_EQ(shownName, u"PG171201.REM"_qs);
}

TEST_F(DialogsTest, QtsOwnTextsFollowTheLanguage) {
    TranslationDispatcher::instance().setLanguage(Language::Portuguese);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"Cancelar"_qs);
    TranslationDispatcher::instance().setLanguage(Language::Spanish);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"Cancelar"_qs);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Save"), u"Guardar"_qs);
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder"), u"Carpeta"_qs);
    TranslationDispatcher::instance().setLanguage(Language::Portuguese);
    // The file dialog's type column, which the catalogue lacks.
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder"), u"Pasta"_qs);
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "%1 File").arg(u"PDF"_qs), u"Arquivo PDF"_qs);
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), u"Procurar em:"_qs);
    TranslationDispatcher::instance().setLanguage(Language::English);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Save"), u"Save"_qs);
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder"), u"Folder"_qs);
    TranslationDispatcher::instance().setLanguage(Language::Portuguese);
}

TEST_F(DialogsTest, QtMessageBoxHasPortugueseButtonsAndReturnsTheirResults) {
    Application::instance().setDialogs(std::make_unique<QtDialogs>());
    QStringList captions;
    QString title;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        for (QAbstractButton *b : box->buttons()) captions << b->text();
        for (QAbstractButton *b : box->buttons())
            if (b->text() == u"&Não") b->click();
    });
    const int result = Application::instance().dialogs().confirm(u"Deseja excluir registro?"_qs,
                                                                 Button::Yes | Button::No | Button::Cancel);
    EXPECT_EQ(result, mrNo);
    EXPECT_EQ(title, u"Confirmação"_qs);
    captions.sort();
    EXPECT_EQ(captions, (QStringList{u"&Não"_qs, u"&Sim"_qs, u"Cancelar"_qs}));
    EXPECT_EQ(int(mrYes), 6);
    EXPECT_EQ(int(mrNo), 7);
}

// A box about a detail window comes up over that detail, not over the list
// behind it (the application's window).
TEST_F(DialogsTest, QtBoxesAreParentedOnTheWindowTheClerkIsIn) {
    Application::instance().setDialogs(std::make_unique<QtDialogs>());
    QDialog detalhe(Application::instance().window());
    detalhe.setWindowModality(Qt::ApplicationModal);
    detalhe.show();
    QWidget *parentOfBox = nullptr, *parentOfInput = nullptr;
    QTimer::singleShot(0, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            parentOfBox = box->parentWidget();
            box->accept();
        }
    });
    Application::instance().dialogs().information(u"Registro gravado."_qs);
    QTimer::singleShot(0, [&] {
        if (auto *input = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            parentOfInput = input->parentWidget();
            input->reject();
        }
    });
    Application::instance().dialogs().input(u"Título"_qs, u"Número:"_qs, {});
    EXPECT_EQ(parentOfBox, &detalhe);
    EXPECT_EQ(parentOfInput, &detalhe);
    detalhe.hide();
    EXPECT_EQ(Application::instance().activeWindow() == &detalhe, false);
}

// A message during long work (the send job's "Arquivo ... gerado!" inside its
// progress): the progress window must not come up over the box, and the
// clerk answers it with the arrow, not the busy cursor.
TEST_F(DialogsTest, AMessageDuringProgressIsNotCoveredByIt) {
    Application::instance().setDialogs(std::make_unique<QtDialogs>());
    auto progressWindows = [] {
        int n = 0;
        for (QWidget *w : QApplication::topLevelWidgets()) n += qobject_cast<QProgressDialog *>(w) ? 1 : 0;
        return n;
    };
    int duringBox = -1;
    Qt::CursorShape cursorDuringBox = Qt::BlankCursor;
    {
        Progress progress(u"Gravando o arquivo de remessa (linhas)"_qs, 0);
        EXPECT_EQ(progressWindows(), 1);
        QTimer::singleShot(0, [&] {
            duringBox = progressWindows();
            if (QApplication::overrideCursor()) cursorDuringBox = QApplication::overrideCursor()->shape();
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) box->accept();
        });
        Application::instance().dialogs().information(u"Arquivo PG161200.REM gerado!"_qs);
        EXPECT_EQ(duringBox, 0);
        EXPECT_EQ(cursorDuringBox, Qt::ArrowCursor);
        ASSERT_TRUE(QApplication::overrideCursor());
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        EXPECT_EQ(progressWindows(), 1);   // the work goes on with its window
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(progressWindows(), 0);
    EXPECT_FALSE(QApplication::overrideCursor());
}

TEST_F(DialogsTest, ConsoleDialogsPrintMessagesAndTakeAnswersFromFlagsOrInput) {
    QStringList args{u"job"_qs, u"--yes"_qs, u"--input=123"_qs, u"--file=/tmp/ret.txt"_qs, u"x"_qs};
    ConsoleDialogs::Options options = ConsoleDialogs::parseArguments(args);
    EXPECT_EQ(args, (QStringList{u"job"_qs, u"x"_qs}));
    QByteArray printed;
    QBuffer out(&printed);
    out.open(QIODevice::WriteOnly);
    QBuffer in;
    in.setData("");
    in.open(QIODevice::ReadOnly);
    {
        ConsoleDialogs console(options, &in, &out);
        EXPECT_EQ(console.error(u"Arquivo inválido"_qs), mrOk);
        EXPECT_EQ(console.confirm(u"Gravar?"_qs), mrYes);
        EXPECT_EQ(console.confirm(u"Continuar?"_qs, Button::Ok | Button::Cancel), mrOk);
        EXPECT_EQ(console.inputBox(u"Lote"_qs, u"Número"_qs, u"0"_qs), u"123"_qs);
        EXPECT_EQ(console.inputBox(u"Lote"_qs, u"Número"_qs, u"0"_qs), u"0"_qs);   // end of input: cancelled
        EXPECT_EQ(console.openFile({u"Retorno"_qs, {}, {}, {}, {}}), u"/tmp/ret.txt"_qs);
    }
    const QString text = QString::fromUtf8(printed);
    EXPECT_TRUE(text.startsWith(u"Erro: Arquivo inválido\nConfirmação: Gravar?\n[Sim/Não] Sim\n"_qs)) << text.toStdString();

    // Without flags the answers are read from the input; nothing readable is the cautious answer.
    in.close();
    in.setData("talvez\nn\n\nS\n");
    in.open(QIODevice::ReadOnly);
    printed.clear();
    out.seek(0);
    ConsoleDialogs console({}, &in, &out);
    EXPECT_EQ(console.confirm(u"Excluir?"_qs), mrNo);
    EXPECT_EQ(console.confirm(u"Excluir?"_qs, Button::Yes | Button::No | Button::Cancel), mrYes);
    EXPECT_EQ(console.confirm(u"Excluir?"_qs, Button::Yes | Button::No | Button::Cancel), mrCancel);
    EXPECT_FALSE(console.saveFile({u"Remessa"_qs, {}, {}, {}, {}}).has_value());
}

// A console with nothing to read, keeping what it prints.
struct SilentConsole {
    QByteArray printed;
    QBuffer out{&printed};
    QBuffer in;
    SilentConsole() {
        out.open(QIODevice::WriteOnly);
        in.open(QIODevice::ReadOnly);
    }
    QString text() const { return QString::fromUtf8(printed); }
};

TEST_F(DialogsTest, ConsoleFileDialogGivesUpOnceItsPathWasRefused) {
    SilentConsole io;
    ConsoleDialogs console({.answer = mrYes, .inputs = {}, .filePath = u"/tmp/PG010101.REM"_qs}, &io.in, &io.out);
    // The caller refuses every name it is given ("the file exists, type another").
    int asked = 0;
    while (console.saveFile({u"Remessa"_qs, {}, {}, u"/tmp/PG010101.REM"_qs, {}}) && asked < 10) ++asked;
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(io.text().endsWith(u"Salvar: Remessa -> (Cancelar)\n"_qs));
    // Another dialog still gets the path.
    EXPECT_EQ(console.openFile({u"Retorno"_qs, {}, {}, {}, {}}), u"/tmp/PG010101.REM"_qs);
}

TEST_F(DialogsTest, ConsolePrintsNoRawControlCharacter) {
    SilentConsole io;
    ConsoleDialogs console({}, &io.in, &io.out);
    console.error(u"Total divergente\rArquivo PG01.REM\r\nLinha 3\x1b[2J\x07 fim"_qs);
    EXPECT_EQ(io.text(), u"Erro: Total divergente\nArquivo PG01.REM\nLinha 3 [2J  fim\n"_qs);
}

} // namespace

// Long work run headless reports its count on standard error, not among
// what the job prints; only the outermost piece of work speaks.
TEST_F(DialogsTest, ConsoleProgressGoesToTheErrorStream) {
    QByteArray printed, errors;
    QBuffer out(&printed), err(&errors), in;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    in.open(QIODevice::ReadOnly);
    ConsoleDialogs::Options options;
    options.progressIntervalMs = 0;   // every step, for the test
    ConsoleDialogs console(options, &in, &out, &err);
    console.beginProgress(u"Gerando arquivo"_qs, 3);
    EXPECT_EQ(console.waitDepth(), 1);
    console.stepProgress(1);
    console.beginProgress(u"Lote"_qs, 10);   // nested: silent
    console.stepProgress(5);
    console.endProgress();
    console.stepProgress(3);
    console.endProgress();
    EXPECT_EQ(console.waitDepth(), 0);
    EXPECT_EQ(QString::fromUtf8(errors),
              u"Gerando arquivo: 1 de 3\nGerando arquivo: 3 de 3\nGerando arquivo: 3 concluído(s)\n"_qs);
    EXPECT_TRUE(printed.isEmpty());

    // Work shorter than the interval says nothing.
    errors.clear();
    err.seek(0);
    ConsoleDialogs quiet(ConsoleDialogs::Options{}, &in, &out, &err);
    {
        Progress progress(u"Gerando arquivo"_qs, 3);   // through the application's dialogs: none here
        quiet.beginProgress(u"Gerando arquivo"_qs, 3);
        quiet.stepProgress(3);
        quiet.endProgress();
    }
    EXPECT_TRUE(errors.isEmpty());
}
