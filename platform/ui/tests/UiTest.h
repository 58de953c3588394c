/*
 * Provides the fixtures for screen tests. UiTest puts scripted dialogs and an exception hook into
 * the shared Application and takes them out again, so no test sees another's state. TableTest adds
 * an in-memory database with a cached query and a data source on top. Its teardown first lets the
 * forms go and then takes the data layer apart from the source down to the connection, since each
 * layer uses the one below.
 */
#pragma once
#include "platform/core/Exception.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Translation.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

// Readable failures.
inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }
namespace kavra::ui {
// GoogleTest finds PrintTo by argument-dependent lookup, so this overload has to stand in the
// record's own namespace.
inline void PrintTo(const DialogRecord &r, std::ostream *out) {
    *out << dialogKindName(r.kind).toStdString() << "(\"" << r.caption.toStdString() << "\", \"" << r.text.toStdString() << "\")";
}
} // namespace kavra::ui

namespace kavra::ui::test {

// Creates the one QApplication of the process on the first call and leaves it alive to the end.
// `argc` and `argv` are static because QApplication keeps referring to them for its whole life.
inline void ensureApplication() {
    static int argc = 1;
    static char name[] = "ui_tests";
    static char *argv[] = {name, nullptr};
    if (!QApplication::instance()) {
        // Has to be set before the QApplication is built, which reads it to choose its platform
        // plugin. Offscreen lets the tests run without a display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
    }
}

// Every test drives screens through scripted dialogs and keeps what reached
// the exception hook.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensureApplication();
        auto scripted = std::make_unique<ScriptedDialogs>();
        scripted->onFailure = [](const QString &why) { ADD_FAILURE() << why.toStdString(); };
        // The plain pointer is taken before the move, as the Application owns the object
        // afterwards. It is good only until other dialogs are set.
        dialogs = scripted.get();
        Application::instance().setDialogs(std::move(scripted));
        // The hook captures this fixture, so TearDown must remove it before the fixture is
        // destroyed.
        Application::instance().setExceptionHook([this](const std::exception &e) {
            const auto *ours = dynamic_cast<const Exception *>(&e);
            errors << (ours ? ours->message() : QString::fromUtf8(e.what()));
        });
        TranslationDispatcher::instance().setLanguage(Language::Portuguese);
    }
    void TearDown() override {
        // Comes first so that the forms are destroyed while the dialogs and the hook are still in
        // place.
        Application::instance().releaseOwned();
        // A test may have put other dialogs in place of the scripted ones.
        if (&Application::instance().dialogs() == dialogs) {
            // The addresses are compared first because replaced dialogs may already be gone, and
            // `dialogs` must not be followed then.
            EXPECT_EQ(dialogs->pendingAnswers(), 0) << "answers left unused";
        }
        Application::instance().setExceptionHook(nullptr);
        Application::instance().setDialogs(nullptr);
        TranslationDispatcher::instance().setLanguage(Language::Portuguese);
    }
    ScriptedDialogs *dialogs = nullptr;
    // Messages that reached the hook, in order. TearDown does not look at them, so a test that
    // cares has to check the list itself.
    QStringList errors;
};

// A small table KAVRA.T behind a cached query with its update object.
class TableTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        conn = db::Connection::open(QStringLiteral(":memory:"));
        conn->executeScript(QStringLiteral(R"(
CREATE TABLE KAVRA.T (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(40), VALOR NUMBER(15,2),
  VENCIMENTO DATE, ATIVO NUMBER(1), ORIGEM VARCHAR2(1), BANCO NUMBER(5), OBS VARCHAR2(200));
CREATE TABLE KAVRA.BANCO (CODIGO NUMBER(5) PRIMARY KEY, NOME VARCHAR2(40));
INSERT INTO KAVRA.BANCO VALUES (1, 'Banco do Brasil');
INSERT INTO KAVRA.BANCO VALUES (341, 'Itaú');
INSERT INTO KAVRA.T VALUES (1, 'Caixa', 100.5, NULL, 1, 'D', 1, NULL);
INSERT INTO KAVRA.T VALUES (2, 'Banco', 1234.25, NULL, 0, 'P', 341, NULL);
INSERT INTO KAVRA.T VALUES (3, 'Fundo', 10, NULL, 1, 'F', 1, NULL);
)"));
        database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        database->attach(conn.get());
        query = std::make_unique<db::Query>();
        query->name = QStringLiteral("Q_T");
        query->sql().setText(QStringLiteral("SELECT ID, NOME, VALOR, VENCIMENTO, ATIVO, ORIGEM, BANCO, OBS FROM KAVRA.T ORDER BY ID"));
        // Edits stay in the query's cache until `applyUpdates` sends them through the statements
        // below.
        query->cachedUpdates = true;
        // ID is missing from the SET list, so a changed key is not stored by this statement.
        // `:OLD_ID` is the key as it was read.
        update.modifySql = QStringLiteral(
            "UPDATE KAVRA.T SET NOME = :NOME, VALOR = :VALOR, VENCIMENTO = :VENCIMENTO, ATIVO = :ATIVO, "
            "ORIGEM = :ORIGEM, BANCO = :BANCO, OBS = :OBS WHERE ID = :OLD_ID");
        update.insertSql = QStringLiteral(
            "INSERT INTO KAVRA.T (ID, NOME, VALOR, VENCIMENTO, ATIVO, ORIGEM, BANCO, OBS) "
            "VALUES (:ID, :NOME, :VALOR, :VENCIMENTO, :ATIVO, :ORIGEM, :BANCO, :OBS)");
        update.deleteSql = QStringLiteral("DELETE FROM KAVRA.T WHERE ID = :OLD_ID");
        // The query keeps a pointer to `update`, which is declared after it and so would be
        // destroyed before it. TearDown avoids that by resetting the query first.
        query->updateObject = &update;
        query->open();
        source = std::make_unique<db::DataSource>(query.get());
    }
    void TearDown() override {
        UiTest::TearDown();
        // The reverse of the order in SetUp, after the forms that use `source` are released.
        source.reset();
        query.reset();
        database.reset();
        conn.reset();
    }
    // The legacy save: post, apply the cache in a transaction, commit.
    void save() {
        database->startTransaction();
        query->post();
        query->applyUpdates();
        database->commit();
        // The cache is cleared only after the commit, so when the commit throws the edits are
        // still there.
        query->commitUpdates();
    }
    // Reads through the connection and not through the query, so it gives what the table holds,
    // not what is still cached. `column` goes into the SQL as it is.
    QVariant stored(const QString &column, int id) {
        return conn->scalar(u"SELECT "_qs + column + u" FROM KAVRA.T WHERE ID = "_qs + QString::number(id));
    }

    std::unique_ptr<db::Connection> conn;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<db::Query> query;
    db::UpdateSql update;
    std::unique_ptr<db::DataSource> source;
};

// Shows a form and makes it the active window, as a user's click would.
inline void activate(QWidget *window) {
    window->show();
    QApplication::setActiveWindow(window);
    window->activateWindow();
    // Handles the pending show and activation events, so focus is settled when this returns.
    QCoreApplication::processEvents();
}

} // namespace kavra::ui::test
