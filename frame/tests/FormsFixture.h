#pragma once
#include "TestApp.h"

#include "platform/core/Exception.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/db/server/Server.h"
#include "platform/db/server/tests/FreshDatabase.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

namespace kavra::ui {
inline void PrintTo(const DialogRecord &r, std::ostream *out) {
    *out << dialogKindName(r.kind).toStdString() << "(\"" << r.text.toStdString() << "\")";
}
} // namespace kavra::ui

// Drives modal forms: each script runs on the next modal form that shows
// (nested ones included), in order. A form its script leaves open after a
// failure (an error shown, a failed expectation) would wait for ever: the
// failure is reported and the showing ends. A window shown while a script's
// error is being shown is the error's own: nothing scripts it, so it is
// reported and closed.
class ModalDriver {
public:
    ModalDriver() {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }
    void then(std::function<void(kavra::ui::Form *)> script) { m_scripts.push_back(std::move(script)); }
    int pending() const { return int(m_scripts.size()); }

private:
    static void end(kavra::ui::Form *form, const char *why) {
        ADD_FAILURE() << why << ": \"" << form->caption().toStdString() << "\" ("
                      << form->metaObject()->className() << ")";
        form->hide();
    }
    void poll() {
        auto *form = qobject_cast<kavra::ui::Form *>(QApplication::activeModalWidget());
        if (m_last && !m_last->isVisible()) m_last = nullptr;
        if (!form || form == m_last) return;
        if (m_scripts.empty()) return;
        m_last = form;
        auto script = std::move(m_scripts.front());
        m_scripts.pop_front();
        QPointer<kavra::ui::Form> guard = form;
        QCoreApplication::processEvents();
        kavra::ui::Application &app = kavra::ui::Application::instance();
        const int errorsBefore = app.errorsShown();
        const bool failedBefore = ::testing::Test::HasFailure();
        // The hook as it was; a window it shows is ended by a timer of its
        // own (this one does not fire again while the script runs).
        const auto hook = app.exceptionHook();
        if (hook)
            app.setExceptionHook([hook](const std::exception &e) {
                QWidget *shown = QApplication::activeModalWidget();
                QTimer closer;
                closer.setInterval(0);
                QObject::connect(&closer, &QTimer::timeout, [shown] {
                    auto *window = qobject_cast<kavra::ui::Form *>(QApplication::activeModalWidget());
                    if (window && window != shown) end(window, "a window showed an error");
                });
                closer.start();
                hook(e);
            });
        // A script that throws fails the test and ends the showing.
        try {
            script(form);
        } catch (const std::exception &e) {
            const auto *ours = dynamic_cast<const kavra::Exception *>(&e);
            ADD_FAILURE() << "modal script failed: " << (ours ? ours->message().toStdString() : e.what());
            if (guard) guard->close();
        }
        if (hook) app.setExceptionHook(hook);
        if (guard && guard->isVisible() && (app.errorsShown() > errorsBefore || ::testing::Test::HasFailure() != failedBefore))
            end(guard, "the form stayed open after a failure in its script");
        // Closed by the script: the same form may show again.
        if (!guard || !guard->isVisible()) m_last = nullptr;
    }
    QTimer m_timer;
    std::deque<std::function<void(kavra::ui::Form *)>> m_scripts;
    QPointer<QWidget> m_last;
};

// A fresh database (the embedded server in memory, or one of the test
// server in a server run) on "Data_Base", a small table behind a
// cached query with its update object, scripted dialogs, and the texts of
// whatever reached the exception hook.
class FormsTest : public ::testing::Test {
protected:
    void SetUp() override {
        testApp();
        auto scripted = std::make_unique<kavra::ui::ScriptedDialogs>();
        scripted->onFailure = [](const QString &why) { ADD_FAILURE() << why.toStdString(); };
        dialogs = scripted.get();
        kavra::ui::Application::instance().setDialogs(std::move(scripted));
        kavra::ui::Application::instance().setExceptionHook([this](const std::exception &e) {
            const auto *ours = dynamic_cast<const kavra::Exception *>(&e);
            errors << (ours ? ours->message() : QString::fromUtf8(e.what()));
        });
        connection = kavra::db::server::openDatabase(kavra::db::testing::freshDatabase(QStringLiteral(":memory:")));
        database.attach(connection.get());
        connection->executeScript(QStringLiteral(R"(
CREATE TABLE KAVRA.TESTE_FORM (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(40), VALOR NUMBER(15,2), DATA DATE,
  ATIVO NUMBER(1));
INSERT INTO KAVRA.TESTE_FORM VALUES (1, 'Caixa', 100.5, NULL, 1);
INSERT INTO KAVRA.TESTE_FORM VALUES (2, 'Banco', 20, NULL, 0);
INSERT INTO KAVRA.TESTE_FORM VALUES (3, 'Fundo', 7.25, NULL, 1);
)"));
        query.name = QStringLiteral("Q_Teste");
        query.sql().setText(QStringLiteral("SELECT ID, NOME, VALOR, DATA, ATIVO FROM KAVRA.TESTE_FORM"));
        query.cachedUpdates = true;
        update.insertSql = QStringLiteral(
            "INSERT INTO KAVRA.TESTE_FORM (ID, NOME, VALOR, DATA, ATIVO) VALUES (:ID, :NOME, :VALOR, :DATA, :ATIVO)");
        update.modifySql = QStringLiteral(
            "UPDATE KAVRA.TESTE_FORM SET NOME = :NOME, VALOR = :VALOR, DATA = :DATA, ATIVO = :ATIVO WHERE ID = :OLD_ID");
        update.deleteSql = QStringLiteral("DELETE FROM KAVRA.TESTE_FORM WHERE ID = :OLD_ID");
        query.updateObject = &update;
    }
    void TearDown() override {
        EXPECT_EQ(driver.pending(), 0) << "modal scripts left unused";
        EXPECT_EQ(dialogs->pendingAnswers(), 0) << "answers left unused";
        kavra::ui::Application::instance().releaseOwned();
        kavra::ui::Application::instance().setExceptionHook(nullptr);
        kavra::ui::Application::instance().setDialogs(nullptr);
        query.close();
    }
    QVariant scalar(const QString &sql) { return connection->scalar(sql); }
    int rows() { return scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA.TESTE_FORM")).toInt(); }
    void rights(bool noInsert, bool noUpdate, bool noDelete) {
        connection->session().noInsert = noInsert;
        connection->session().noUpdate = noUpdate;
        connection->session().noDelete = noDelete;
    }
    QStringList shown() {
        QStringList out;
        for (const auto &r : dialogs->takeRecords()) out << r.text;
        return out;
    }

    kavra::ui::ScriptedDialogs *dialogs = nullptr;
    QStringList errors;
    std::unique_ptr<kavra::db::Connection> connection;
    kavra::db::Database database{QStringLiteral("Data_Base")};
    kavra::db::Query query{QStringLiteral("Data_Base")};
    kavra::db::UpdateSql update;
    kavra::db::DataSource source{&query};
    ModalDriver driver;
};
