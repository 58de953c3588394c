#pragma once
#include "platform/db/server/tests/FreshDatabase.h"
#include "frame/tests/FormsFixture.h"

// The frame's form fixture (embedded server in memory, scripted dialogs, a
// modal driver) with one company; the goods-return tables hold only what a
// test inserts.
class GoodsReturnsTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        exec(QStringLiteral("INSERT INTO KAVRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico Um');"));
    }
    void exec(const QString &sql) { connection->executeScript(sql); }
    // The whole demo database in place of the test's own, company 1 and user KAVRA.
    void usaDemo() {
        database.detach();
        connection = kavra::db::server::openDatabase(kavra::db::testing::freshDatabase(QStringLiteral(":memory:")));
        database.attach(connection.get());
        kavra::db::server::loadDemoData(*connection);
        connection->session().company = 1;
        connection->session().userName = QStringLiteral("KAVRA");
    }
};
