#pragma once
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
};
