#pragma once
// The constructs of the module's Oracle SQL with the rows each must give,
// one table for every target engine.
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace kavra::db::oracle::testing {

struct RowCase {
    std::string construct;
    std::string oracle;
    QStringList expected;
    QVariantMap params = {};
    const char *error = nullptr;   // the Oracle error the statement must fail with instead
};

// Test listings name the construct, not the case's bytes.
inline void PrintTo(const RowCase &c, std::ostream *os) { *os << c.construct; }

const std::vector<RowCase> &rowCases();
// The Oracle DDL and rows of the cases' tables, for every target's fixture.
QString fixtureTables();
QString fixtureRows();
// Runs the case through `run` and compares its rows; a failure shows the
// translated text.
void expectRows(const RowCase &c, const std::function<QStringList(const QString &, const QVariantMap &)> &run,
                const std::function<QString(const QString &)> &translated);
// A test name for the case: its index and construct.
std::string rowCaseName(const RowCase &c, size_t index);

} // namespace kavra::db::oracle::testing
