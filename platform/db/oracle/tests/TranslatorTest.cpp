#include "platform/db/oracle/tests/OracleFixture.h"
#include "platform/db/oracle/tests/RowCases.h"

using namespace kavra::db::oracle;
using kavra::db::oracle::testing::OracleFixture;
using kavra::db::oracle::testing::RowCase;
using kavra::db::oracle::testing::rowCases;
using kavra::db::oracle::testing::rowCaseName;

namespace {

class RowTest : public OracleFixture, public ::testing::WithParamInterface<RowCase> {};

TEST_P(RowTest, GivesOracleRows) {
    const RowCase &c = GetParam();
    QStringList got;
    try {
        got = rows(QString::fromUtf8(c.oracle), c.params);
    } catch (const std::exception &e) {
        FAIL() << c.construct << ": " << e.what();
    }
    EXPECT_EQ(got, c.expected) << c.construct << "\n" << c.oracle << "\n"
                               << translate(QString::fromUtf8(c.oracle), catalog).statements.value(0).sql.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Constructs, RowTest, ::testing::ValuesIn(rowCases()),
                         [](const ::testing::TestParamInfo<RowCase> &info) {
                             return rowCaseName(info.param, info.index);
                         });

} // namespace
