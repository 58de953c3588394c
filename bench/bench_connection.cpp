// The connection (translation cache, prepared-statement cache, binding by
// name) against raw sqlite3 on the same data.
#include "platform/db/Connection.h"

#include "bench/TitleTable.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace kavra::db;

namespace {

// Times a keyed lookup and a full scan, each once through Connection and Cursor and once through
// the sqlite3 C API, so the gap within a pair is what the wrapper costs. Each benchmark gets its
// own table of kRows rows before its loop, which keeps the building out of the timing. A change to
// the columns or conversions on one side of a pair has to be made on the other too, or the two
// figures stop being comparable.
constexpr int kRows = 10000;

void BM_PointSelect_Connection(benchmark::State &state) {
    auto db = bench::titleTable(kRows);
    const QString sql = QStringLiteral("SELECT NUMERO, VALOR FROM KAVRA_FIN.TITULO WHERE SEQUENCIAL = :SEQUENCIAL");
    int key = 0;
    for (auto _ : state) {
        // The key runs from 1 to kRows and wraps: key 0 binds 1, 9999 binds 10000, and 10000 binds
        // 1 again.
        Cursor c = db->query(sql, {{QStringLiteral("SEQUENCIAL"), key % kRows + 1}});
        c.next();
        benchmark::DoNotOptimize(c.toString(0));
        benchmark::DoNotOptimize(c.toDouble(1));
        ++key;
    }
}
BENCHMARK(BM_PointSelect_Connection);

void BM_PointSelect_Raw(benchmark::State &state) {
    auto db = bench::titleTable(kRows);
    sqlite3_stmt *st = nullptr;
    // No translation happens on this side, so the table has its engine name, with two underscores
    // for the dot. The persistent flag tells SQLite that the statement will be kept and reused.
    sqlite3_prepare_v3(db->handle(), "SELECT NUMERO, VALOR FROM KAVRA_FIN__TITULO WHERE SEQUENCIAL = ?1", -1,
                       SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    int key = 0;
    for (auto _ : state) {
        sqlite3_bind_int64(st, 1, key % kRows + 1);
        sqlite3_step(st);
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
        // The text belongs to the statement and lasts only until the next step or reset, so the
        // QString copy has to be made before the reset below.
        benchmark::DoNotOptimize(QString::fromUtf8(text, sqlite3_column_bytes(st, 0)));
        benchmark::DoNotOptimize(sqlite3_column_double(st, 1));
        // A statement still in progress refuses new bindings, so the next pass could not set its
        // key without this reset.
        sqlite3_reset(st);
        ++key;
    }
    sqlite3_finalize(st);
}
BENCHMARK(BM_PointSelect_Raw);

void BM_Scan10k_Connection(benchmark::State &state) {
    auto db = bench::titleTable(kRows);
    const QString sql = QStringLiteral("SELECT SEQUENCIAL, NUMERO, VALOR, VENCIMENTO FROM KAVRA_FIN.TITULO");
    for (auto _ : state) {
        Cursor c = db->query(sql);
        double total = 0;
        while (c.next()) {
            total += c.toDouble(0) + c.toDouble(2) + c.toDouble(3);
            benchmark::DoNotOptimize(c.toString(1));
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_Scan10k_Connection);

void BM_Scan10k_Raw(benchmark::State &state) {
    auto db = bench::titleTable(kRows);
    bench::rawScan(db->handle(), state);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_Scan10k_Raw);

} // namespace

BENCHMARK_MAIN();
