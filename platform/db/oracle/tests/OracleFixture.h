#pragma once
// An in-memory engine with the Oracle functions and a few ERP-like tables made
// through translated Oracle DDL; statements run as the connection runs them.
#include "platform/core/Clock.h"
#include "platform/db/OracleFunctions.h"
#include "platform/db/Session.h"
#include "platform/db/oracle/Translator.h"

#include <QVariant>
#include <gtest/gtest.h>
#include <sqlite3.h>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace kavra::db::oracle::testing {

class OracleFixture : public ::testing::Test {
protected:
    sqlite3 *db = nullptr;
    Session session;
    Catalog catalog;
    double companySet = 0;

    void SetUp() override;
    void TearDown() override;

    // Runs every statement of an Oracle text (binding params by Oracle name)
    // and returns the rows of those that return rows, columns joined by '|',
    // NULL as "NULL". Engine errors fail with their message.
    QStringList rows(const QString &oracleSql, const QVariantMap &params = {});
    // The first column of the only row.
    QString value(const QString &oracleSql, const QVariantMap &params = {});
    // Rows changed by the last statement run.
    int changes() const { return sqlite3_changes(db); }
    // Result column names of a query.
    QStringList columnNames(const QString &oracleSql);
    void exec(const char *sqliteSql);
    void refreshCatalog();
};

} // namespace kavra::db::oracle::testing
