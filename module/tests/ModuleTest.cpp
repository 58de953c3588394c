// The module as the host meets it: loaded with dlopen, driven through its
// exports. The test links the frame only to look at the module's globals
// (the same copies the loaded library uses).
#include "frame/KavraFin.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/C_PesquisaGlobal.h"
#include "frame/C_PesquisaGlobal2.h"
#include "frame/C_PesquisaGlobal5.h"
#include "frame/C_PesquisaGlobal5Report.h"
#include "frame/U_Erro.h"
#include "host_api/ModuleExports.h"
#include "platform/core/Clock.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/server/Server.h"
#include "platform/ui/Application.h"
#include "platform/ui/Components.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Translation.h"
#include "platform/ui/tests/ModalCloser.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>

#include <dlfcn.h>
#include <gtest/gtest.h>

using namespace kavra;

namespace {

// One application serves the whole test program and is never deleted. The platform variable must
// be set before it is constructed, because Qt picks its platform plugin then; offscreen lets the
// tests run without a display.
QApplication *testApp() {
    static int argc = 1;
    static char name[] = "module_tests";
    static char *argv[] = {name, nullptr};
    static QApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return app;
}

// The test host: loads the library, calls its exports, unloads it.
class ModuleTest : public ::testing::Test {
protected:
    // Loads the library for each test, so its load-time constructor runs before the first
    // expectation. RTLD_NOW resolves the symbols during dlopen, and an unresolved one fails here
    // with a reason instead of in the middle of a test.
    void SetUp() override {
        testApp();
        library = dlopen(KAVRA_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        dbSync = reinterpret_cast<host_api::DBSyncProc>(dlsym(library, host_api::kDBSync));
        libExit = reinterpret_cast<host_api::LibExitProc>(dlsym(library, host_api::kLibExit));
        ASSERT_TRUE(dbSync && libExit);
        auto scripted = std::make_unique<ui::ScriptedDialogs>();
        // Borrowed: the application owns the dialogs from setDialogs on, and the pointer is good
        // until TearDown replaces them.
        dialogs = scripted.get();
        dialogs->onFailure = [](const QString &why) { ADD_FAILURE() << why.toStdString(); };
        ui::Application::instance().setDialogs(std::move(scripted));
    }
    // LibExit has to run before dlclose, while its code is still mapped, and is skipped when the
    // test has already called it. The scripted dialogs go after the unload, so they are still in
    // place while the module finalises. The clock is reset because a test may have fixed it for
    // the whole process.
    void TearDown() override {
        if (!exited)
            libExit();
        if (library)
            dlclose(library);
        ui::Application::instance().setDialogs(nullptr);
        Clock::set({});
    }

    std::unique_ptr<db::Connection> server() { return db::server::openDatabase(QStringLiteral(":memory:")); }
    // Writes the rows as the host does, with the "*BDE*" prefix on the name and N_VALUE numbering
    // them from 1 in list order. A first row LANGUAGE with value 3 is stored as "*BDE*LANGUAGE",
    // "3", 1.
    static void session(db::Connection &c, const QList<std::pair<QString, QString>> &rows) {
        int order = 0;
        for (const auto &[name, value] : rows)
            c.execute(QStringLiteral("INSERT INTO KAVRA.KAVRA_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:N, :C, :O)"),
                      {{QStringLiteral("N"), u"*BDE*"_qs + name}, {QStringLiteral("C"), value},
                       {QStringLiteral("O"), ++order}});
    }
    static int language() { return int(ui::TranslationDispatcher::instance().language()); }

    void *library = nullptr;
    host_api::DBSyncProc dbSync = nullptr;
    host_api::LibExitProc libExit = nullptr;
    ui::ScriptedDialogs *dialogs = nullptr;
    // Set by a test that calls libExit itself, so that TearDown does not call it twice.
    bool exited = false;
};

TEST_F(ModuleTest, LoadingCreatesTheSingletonsUnconnected) {
    ASSERT_NE(F_Erro, nullptr);
    ASSERT_NE(DataModule_Library, nullptr);
    EXPECT_EQ(DataModule_Library->Database1.name(), u"Data_Base"_qs);
    EXPECT_FALSE(DataModule_Library->Database1.connected());
    // The lookup is in lower case although the database is named "Data_Base", so it also shows
    // that letter case is ignored.
    EXPECT_EQ(db::Database::find(QStringLiteral("data_base")), &DataModule_Library->Database1);
}

// The language falls back to 1 both when the row is absent and when its value is not a number, as
// with "abc".
TEST_F(ModuleTest, DBSyncTakesTheSessionRowsAndLanguage) {
    struct Case {
        const char *language;   // nullptr: no row
        int expected;
    } cases[] = {{"3", 3}, {"2", 2}, {nullptr, 1}, {"abc", 1}, {"1", 1}};
    for (const Case &c : cases) {
        auto connection = server();
        QList<std::pair<QString, QString>> rows{{QStringLiteral("DEFAULT COMPANY"), QStringLiteral("4")},
                                                {QStringLiteral("USER NAME"), QStringLiteral("ABC")}};
        // LANGUAGE goes first, and the expected parameters below are built from the same list, so
        // the order of the rows is checked as well as their text.
        if (c.language)
            rows.prepend({QStringLiteral("LANGUAGE"), QString::fromLatin1(c.language)});
        session(*connection, rows);
        // A row without the prefix, which DBSync has to leave alone. With language "3" the table
        // starts with three prefixed rows and this one, and the count of 1 further down shows that
        // the three were consumed.
        connection->execute(QStringLiteral("INSERT INTO KAVRA.KAVRA_SESSION (NAME, C_VALUE) VALUES ('HOST', 'x')"));
        dbSync(nullptr, connection.get(), nullptr);
        QStringList expected;
        // The parameters are expected without the prefix, as in "LANGUAGE=3" or "USER NAME=ABC".
        for (const auto &[name, value] : rows)
            expected << name + u'=' + value;
        EXPECT_EQ(DataModule_Library->Database1.params(), expected);
        EXPECT_EQ(language(), c.expected) << (c.language ? c.language : "(none)");
        EXPECT_EQ(connection->scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA.KAVRA_SESSION")).toInt(), 1);
        EXPECT_EQ(&DataModule_Library->Database1.connection(), connection.get());
        DataModule_Library->Database1.detach();   // the connection goes with this case
    }
}

// The second call comes with no detach in between, as when the host changes its connection.
// Parameters and language must come from the second session alone, with nothing of the first left
// over.
TEST_F(ModuleTest, SecondDBSyncLeavesTheSecondAttached) {
    auto first = server(), second = server();
    session(*first, {{QStringLiteral("LANGUAGE"), QStringLiteral("3")}});
    session(*second, {{QStringLiteral("LANGUAGE"), QStringLiteral("2")}, {QStringLiteral("USER NAME"), QStringLiteral("B")}});
    dbSync(nullptr, first.get(), nullptr);
    db::Query open;
    open.sql().add(QStringLiteral("SELECT * FROM DUAL"));
    open.open();
    dbSync(nullptr, second.get(), nullptr);
    EXPECT_FALSE(open.isActive());   // everything on the old handle was closed
    EXPECT_EQ(&DataModule_Library->Database1.connection(), second.get());
    EXPECT_EQ(DataModule_Library->Database1.params(), (QStringList{u"LANGUAGE=2"_qs, u"USER NAME=B"_qs}));
    EXPECT_EQ(language(), 2);
}

// With the session table gone, the statement that reads it fails. The exception must cross the
// export unchanged, and the handle is already attached by then, so the test has to detach it
// before its own connection is destroyed.
TEST_F(ModuleTest, DBSyncFailureReachesTheHostWithTheHandleAttached) {
    auto connection = server();
    connection->execute(QStringLiteral("DROP TABLE KAVRA.KAVRA_SESSION"));
    connection->refreshCatalog();
    EXPECT_THROW(dbSync(nullptr, connection.get(), nullptr), db::DatabaseError);
    EXPECT_EQ(&DataModule_Library->Database1.connection(), connection.get());
    DataModule_Library->Database1.detach();
}

TEST_F(ModuleTest, LibExitFreesTheSingletonsAndUnhooksTheErrorForm) {
    auto connection = server();
    dbSync(nullptr, connection.get(), nullptr);
    // Checked before LibExit so that the empty hook found afterwards proves a removal.
    EXPECT_TRUE(bool(ui::Application::instance().exceptionHook()));
    libExit();
    // Set right after the call, ahead of the expectations, so that TearDown never repeats it.
    exited = true;
    EXPECT_EQ(F_Erro, nullptr);
    EXPECT_EQ(DataModule_Library, nullptr);
    EXPECT_EQ(F_PesquisaGlobal, nullptr);
    EXPECT_EQ(F_PesquisaGlobal2, nullptr);
    EXPECT_EQ(F_PesquisaGlobal5, nullptr);
    EXPECT_NE(F_PesquisaGlobal5Report, nullptr) << "the multi-select dialog stays until unload";
    EXPECT_EQ(db::Database::find(QStringLiteral("Data_Base")), nullptr);
    EXPECT_FALSE(bool(ui::Application::instance().exceptionHook()));
    // What is raised now is shown plainly, never through the freed form.
    ui::Application::instance().handleException(Exception(QStringLiteral("depois do LibExit")));
    ASSERT_EQ(dialogs->records().size(), 1);
    EXPECT_EQ(dialogs->records()[0].kind, ui::DialogKind::Error);
    EXPECT_EQ(dialogs->records()[0].text, u"depois do LibExit"_qs);
}

// A screen of the module whose button fails on the server.
class FailingScreen : public ui::Form {
public:
    // The button inserts the same key twice: the first insert succeeds and the second breaks the
    // unique key. Once the database is detached, the first execSql already fails, for lack of a
    // connection.
    explicit FailingScreen(QWidget *parent) : Form(parent) {
        setObjectName(QStringLiteral("F_Teste"));
        B_Grava = new ui::SpeedButton(this, QStringLiteral("B_Grava"), QStringLiteral("&Grava"));
        B_Grava->onClick = [](QObject *) {
            db::Query q;
            q.sql().add(QStringLiteral("INSERT INTO KAVRA_VEN.ENTIDADE (ID_ENTIDADE) VALUES (1)"));
            q.execSql();
            q.execSql();   // the same key again
        };
    }
    ui::SpeedButton *B_Grava;
};

// Clicks the same button twice, once with a server behind it and once without, to follow both
// routes an exception can take: the error form, or a plain error dialog.
TEST_F(ModuleTest, ExceptionInAScreenHandlerReachesTheErrorForm) {
    auto connection = server();
    dbSync(nullptr, connection.get(), nullptr);
    auto *screen = ui::Application::instance().createForm<FailingScreen>();
    {
        // The error form is modal and would hold the click until someone closed it, so the closer
        // has to exist before the click. It also notes the names of the forms it closed.
        ui::testing::ModalCloser closer;
        screen->B_Grava->click();
        EXPECT_EQ(closer.shown(), QStringList{u"F_Erro"_qs});
    }
    // The clerk reads the translated sentence, while the server's own text, starting with
    // ORA-00001, is kept apart in sMensagemTecnica.
    EXPECT_EQ(F_Erro->Memo1->toPlainText(), u"Registro duplicado: já existe um registro com esta chave."_qs);
    EXPECT_TRUE(F_Erro->sMensagemTecnica.startsWith(u"ORA-00001"_qs)) << F_Erro->sMensagemTecnica.toStdString();

    // Without the server's text the second failure is shown plainly.
    DataModule_Library->Database1.detach();
    {
        ui::testing::ModalCloser closer;
        screen->B_Grava->click();
        EXPECT_TRUE(closer.shown().isEmpty());
    }
    ASSERT_EQ(dialogs->records().size(), 1);
    EXPECT_EQ(dialogs->records()[0].kind, ui::DialogKind::Error);
    screen->release();
}

// A screen that notes whether it was shown.
class Screen : public ui::Form {
public:
    explicit Screen(QWidget *parent) : Form(parent) {}
    // Static, because a modal screen is already destroyed when the test reads the counts; each
    // case sets them back to zero.
    static inline int shown = 0;
    static inline int destroyed = 0;
    ~Screen() override { ++destroyed; }

protected:
    void showEvent(QShowEvent *event) override {
        ++shown;
        Form::showEvent(event);
        // The zero timer fires once the event loop runs, when a modal screen is already in its own
        // loop and can be closed with mrOk. A screen shown without modal fails the inModal check
        // and stays open.
        QTimer::singleShot(0, this, [this] {
            if (inModal())
                setModalResult(ui::mrOk);
        });
    }
};

// Moves the server's clock away from a workstation clock fixed at noon and checks which screens
// open. For a modal screen 179 minutes either way is accepted and 181 is refused; a non-modal one
// opens even with three days of difference.
TEST_F(ModuleTest, MostraFormularioClockTest) {
    auto connection = server();
    dbSync(nullptr, connection.get(), nullptr);
    const QDateTime local(QDate(2024, 6, 10), QTime(12, 0, 0));
    Clock::setFixed(local);
    double skewMinutes = 0;
    // The server's clock, apart from the workstation's by the case's minutes.
    connection->registerFunction(QStringLiteral("KAVRA_SYSDATE"), 0, [&](db::Connection &, const QVariantList &) {
        return QVariant(DateTime::fromDateTime(local.addSecs(qint64(skewMinutes * 60))).days());
    });
    struct Case {
        double minutes;
        bool modal;
        bool opens;
    } cases[] = {
        {0, true, true},          {179, true, true},         {-179, true, true},
        {181, true, false},       {-181, true, false},       {3 * 24 * 60, false, true},
        {-3 * 24 * 60, false, true},
    };
    for (const Case &c : cases) {
        skewMinutes = c.minutes;
        Screen::shown = Screen::destroyed = 0;
        // Empties the dialog log, so that the count below belongs to this case alone.
        dialogs->takeRecords();
        Screen *screen = ui::Application::instance().createForm<Screen>();
        MostraFormulario(screen, c.modal);
        EXPECT_EQ(Screen::shown, c.opens ? 1 : 0) << c.minutes;
        if (c.modal) {
            // MostraFormulario clears the caller's pointer for a modal screen, whether it opened
            // or was refused, so the pointer must not be used after the call.
            EXPECT_EQ(screen, nullptr);
            EXPECT_EQ(Screen::destroyed, 1) << c.minutes;   // freed either way
        } else {
            ASSERT_NE(screen, nullptr);
            EXPECT_TRUE(screen->isVisible());
            EXPECT_EQ(Screen::destroyed, 0);
            // A non-modal screen is still alive after the call, and the caller has to release it.
            screen->release();
        }
        const QList<ui::DialogRecord> records = dialogs->takeRecords();
        if (c.opens) {
            EXPECT_TRUE(records.isEmpty()) << c.minutes;
        } else {
            // A refusal shows exactly one warning; an accepted screen shows no dialog at all.
            ASSERT_EQ(records.size(), 1) << c.minutes;
            EXPECT_EQ(records[0].kind, ui::DialogKind::Warning);
            EXPECT_EQ(records[0].text, u"Data/hora do servidor é muito diferente do computador local."_qs);
        }
    }
}

} // namespace
