/*
 * Runs each case of rowCases() as its own test: expectRows gets the case and two callbacks into
 * the fixture, one running SQL with parameters, the other translating it against the fixture's
 * catalog.
 */
#include "platform/db/oracle/tests/OracleFixture.h"
#include "platform/db/oracle/tests/RowCases.h"

using namespace kavra::db::oracle;
using kavra::db::oracle::testing::OracleFixture;
using kavra::db::oracle::testing::RowCase;
using kavra::db::oracle::testing::rowCases;
using kavra::db::oracle::testing::rowCaseName;
using kavra::db::oracle::testing::expectRows;

namespace {

class RowTest : public OracleFixture, public ::testing::WithParamInterface<RowCase> {};

TEST_P(RowTest, GivesOracleRows) {
    // Only the first translated statement is handed over; value(0) gives a default one, with empty
    // SQL, when translation yields none.
    expectRows(
        GetParam(), [this](const QString &sql, const QVariantMap &params) { return rows(sql, params); },
        [this](const QString &sql) { return translate(sql, catalog).statements.value(0).sql; });
}

INSTANTIATE_TEST_SUITE_P(Constructs, RowTest, ::testing::ValuesIn(rowCases()),
                         [](const ::testing::TestParamInfo<RowCase> &info) {
                             return rowCaseName(info.param, info.index);
                         });

} // namespace
