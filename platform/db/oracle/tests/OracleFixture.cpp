/*
 * Gives each test a fresh in-memory SQLite database that is spoken to in Oracle SQL. SetUp
 * registers the functions, makes DUAL and the sequence table, then builds the test tables and rows
 * through rows(), the same translate-and-run path the tests use. The translator reads the catalog,
 * so refreshCatalog has to follow the creation of tables before statements that depend on their
 * columns are translated.
 */
#include "platform/db/oracle/tests/OracleFixture.h"
#include "platform/db/oracle/tests/RowCases.h"

#include <stdexcept>

namespace kavra::db::oracle::testing {
namespace {

QString columnText(sqlite3_stmt *st, int i) {
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_NULL: return QStringLiteral("NULL");
    case SQLITE_INTEGER: return QString::number(sqlite3_column_int64(st, i));
    // Fifteen digits hide binary rounding: 0.1 + 0.2 shows as 0.3, and 200.0 as 200.
    case SQLITE_FLOAT: return QString::number(sqlite3_column_double(st, i), 'g', 15);
    default: return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)));
    }
}

void bindValue(sqlite3_stmt *st, int index, const QVariant &v) {
    if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(st, index);
    } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
        sqlite3_bind_int64(st, index, v.toLongLong());
    } else if (v.typeId() == QMetaType::Double) {
        sqlite3_bind_double(st, index, v.toDouble());
    } else {
        const QByteArray u = v.toString().toUtf8();
        // u ends with this block, before the statement is stepped, so SQLite is told to make its
        // own copy.
        sqlite3_bind_text(st, index, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    }
}

// Company setter standing for the server package, so a block's procedure call
// can be seen to run.
void setCompany(sqlite3_context *ctx, int, sqlite3_value **argv) {
    *static_cast<double *>(sqlite3_user_data(ctx)) = sqlite3_value_double(argv[0]);
    sqlite3_result_null(ctx);
}
// Answers 7 whatever setCompany has stored; the two are not connected.
void getCompany(sqlite3_context *ctx, int, sqlite3_value **) { sqlite3_result_int(ctx, 7); }
void twice(sqlite3_context *ctx, int, sqlite3_value **argv) {
    sqlite3_result_double(ctx, 2 * sqlite3_value_double(argv[0]));
}
void nothing(sqlite3_context *ctx, int, sqlite3_value **) { sqlite3_result_null(ctx); }

} // namespace

void OracleFixture::exec(const char *sql) {
    char *err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        // The message is copied because its buffer must be freed before the throw.
        const std::string m = err ? err : "?";
        sqlite3_free(err);
        throw std::runtime_error(m);
    }
}

void OracleFixture::refreshCatalog() {
    // Starting afresh matters: columnOrder is appended to, so a second call on the old catalog
    // would list columns twice.
    catalog = Catalog::standard();
    catalog.tableSynonyms.insert(QStringLiteral("TITULO"), QStringLiteral("KAVRA_FIN"));
    catalog.packageSchemas.insert(QStringLiteral("PKG_TESTE"), QStringLiteral("KAVRA_FIN"));
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type IN ('table','view')", -1, &st, nullptr);
    QStringList tables;
    while (sqlite3_step(st) == SQLITE_ROW) tables << columnText(st, 0).toUpper();
    sqlite3_finalize(st);
    for (const QString &t : tables) {
        catalog.tables.insert(t);
        const QByteArray pragma = "PRAGMA table_info(\"" + t.toUtf8() + "\")";
        sqlite3_prepare_v2(db, pragma.constData(), -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            // table_info gives the column name in field 1 and its declared type in field 2, in
            // declaration order.
            const QString col = columnText(st, 1).toUpper();
            catalog.columnTypes[t].insert(col, columnText(st, 2).toUpper());
            catalog.columnOrder[t].append(col);
        }
        sqlite3_finalize(st);
    }
}

void OracleFixture::SetUp() {
    Clock::setFixed(QDateTime(QDate(2024, 5, 17), QTime(14, 30, 15)));
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    registerOracleFunctions(db, &session);
    // &companySet reaches setCompany as its user data, so a test can read the member to see the
    // call. The SQL name joins schema, package and routine with double underscores.
    sqlite3_create_function_v2(db, "KAVRA__PKG_KAVRA__SET_EMPRESA", 1, SQLITE_UTF8, &companySet, setCompany,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "KAVRA__PKG_KAVRA__GET_EMPRESA", 0, SQLITE_UTF8, nullptr, getCompany, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(db, "KAVRA_FIN__PKG_TESTE__DOBRO", 1, SQLITE_UTF8, nullptr, twice, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(db, "KAVRA__SET_NLS_PARAMETERS", 0, SQLITE_UTF8, nullptr, nothing, nullptr, nullptr,
                               nullptr);
    // Sent through exec as SQLite's own SQL, since rows() would translate it first.
    exec("CREATE TABLE DUAL (DUMMY VARCHAR2(1)); INSERT INTO DUAL VALUES ('X');"
         "CREATE TABLE KAVRA_SEQUENCE (NAME TEXT PRIMARY KEY, LAST_VALUE INTEGER, INCREMENT_BY INTEGER);");
    refreshCatalog();
    rows(fixtureTables());
    refreshCatalog();
    rows(fixtureRows());
}

void OracleFixture::TearDown() {
    sqlite3_close(db);
    // The clock is set through static calls and outlives the fixture, so the time fixed in SetUp
    // is replaced here.
    Clock::set({});
}

QStringList OracleFixture::rows(const QString &oracleSql, const QVariantMap &params) {
    const Translation tr = translate(oracleSql, catalog);
    QStringList out;
    for (const Statement &s : tr.statements) {
        // Unless a test opens a transaction, each statement commits by itself, and SQLite rejects
        // a COMMIT or ROLLBACK with none open.
        if (s.kind == StatementKind::Commit || s.kind == StatementKind::Rollback || s.kind == StatementKind::SetRole)
            continue;
        sqlite3_stmt *st = nullptr;
        const QByteArray sql = s.sql.toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string(sqlite3_errmsg(db)) + " in: " + sql.toStdString());
        // SQLite counts parameters from 1, s.params from 0. A name missing from params yields an
        // invalid QVariant, which is bound as NULL.
        for (int i = 0; i < s.params.size(); ++i) bindValue(st, i + 1, params.value(s.params[i]));
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            QStringList cols;
            for (int i = 0; i < sqlite3_column_count(st); ++i) cols << columnText(st, i);
            out << cols.join(u'|');
        }
        // Read before later calls on the connection can replace it; the throw waits until the
        // statement is finalized.
        const std::string err = sqlite3_errmsg(db);
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) throw std::runtime_error(err + " in: " + sql.toStdString());
    }
    return out;
}

QString OracleFixture::value(const QString &oracleSql, const QVariantMap &params) {
    const QStringList r = rows(oracleSql, params);
    if (r.size() != 1) throw std::runtime_error("expected one row, got " + std::to_string(r.size()));
    // For a row shown as 1|A1 this gives 1.
    return r[0].section(u'|', 0, 0);
}

// Prepares the first statement without stepping it, so no rows are read and parameters need no
// values.
QStringList OracleFixture::columnNames(const QString &oracleSql) {
    const Translation tr = translate(oracleSql, catalog);
    sqlite3_stmt *st = nullptr;
    const QByteArray sql = tr.statements.at(0).sql.toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string(sqlite3_errmsg(db)) + " in: " + sql.toStdString());
    QStringList names;
    for (int i = 0; i < sqlite3_column_count(st); ++i) names << QString::fromUtf8(sqlite3_column_name(st, i));
    sqlite3_finalize(st);
    return names;
}

} // namespace kavra::db::oracle::testing
