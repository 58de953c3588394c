#pragma once
#include "frame/tests/FormsFixture.h"

// The embedded server in memory on "Data_Base" with scripted dialogs and a
// modal driver; the tables hold only what a test inserts (plus one company).
class GoodsReturnsTest : public ::testing::Test {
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
        connection = kavra::db::server::openDatabase(QStringLiteral(":memory:"));
        database.attach(connection.get());
        exec(QStringLiteral("INSERT INTO KAVRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico Um');"));
    }
    void TearDown() override {
        EXPECT_EQ(dialogs->pendingAnswers(), 0) << "answers left unused";
        EXPECT_EQ(driver.pending(), 0) << "modal scripts left unused";
        kavra::ui::Application::instance().releaseOwned();
        kavra::ui::Application::instance().setExceptionHook(nullptr);
        kavra::ui::Application::instance().setDialogs(nullptr);
    }
    void exec(const QString &sql) { connection->executeScript(sql); }
    QVariant scalar(const QString &sql) { return connection->scalar(sql); }
    QStringList shown() {
        QStringList out;
        for (const auto &r : dialogs->takeRecords()) out << r.text;
        return out;
    }

    kavra::ui::ScriptedDialogs *dialogs = nullptr;
    ModalDriver driver;
    QStringList errors;
    std::unique_ptr<kavra::db::Connection> connection;
    kavra::db::Database database{QStringLiteral("Data_Base")};
};
