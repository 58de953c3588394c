#pragma once
// The table both database benchmarks read: titles with a key, a text, an
// amount and a date.
#include "platform/db/Connection.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

namespace bench {

inline std::unique_ptr<kavra::db::Connection> titleTable(int rows) {
    auto db = kavra::db::Connection::open(QStringLiteral(":memory:"));
    db->execute(QStringLiteral("CREATE TABLE KAVRA_FIN.TITULO (SEQUENCIAL NUMBER(10) PRIMARY KEY, "
                               "NUMERO VARCHAR2(20), VALOR NUMBER(15,2), VENCIMENTO DATE)"));
    db->startTransaction();
    const QString insert = QStringLiteral("INSERT INTO KAVRA_FIN.TITULO VALUES (:S, :N, :V, :D)");
    for (int i = 1; i <= rows; ++i)
        db->execute(insert, {{QStringLiteral("S"), i}, {QStringLiteral("N"), QStringLiteral("NF-%1").arg(i)},
                             {QStringLiteral("V"), i * 1.25}, {QStringLiteral("D"), 46000.0 + i % 365}});
    db->commit();
    return db;
}

// The raw side of the comparisons: every row of the table read with sqlite3
// into the same values the connection hands out.
inline void rawScan(sqlite3 *db, benchmark::State &state) {
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v3(db, "SELECT SEQUENCIAL, NUMERO, VALOR, VENCIMENTO FROM KAVRA_FIN__TITULO", -1,
                       SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    for (auto _ : state) {
        double total = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            total += sqlite3_column_double(st, 0) + sqlite3_column_double(st, 2) + sqlite3_column_double(st, 3);
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st, 1));
            benchmark::DoNotOptimize(QString::fromUtf8(text, sqlite3_column_bytes(st, 1)));
        }
        sqlite3_reset(st);
        benchmark::DoNotOptimize(total);
    }
    sqlite3_finalize(st);
}

} // namespace bench
