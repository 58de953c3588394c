// Opening and walking 100k rows through a Query (fetch, typed fields, Next)
// against reading the same rows with raw sqlite3.
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include "bench/TitleTable.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace kavra::db;

namespace {

constexpr int kRows = 100000;

void BM_Walk100k_Query(benchmark::State &state) {
    auto connection = bench::titleTable(kRows);
    Database database(QStringLiteral("Bench_Base"));
    database.attach(connection.get());
    Query q(&database);
    q.sql().setText(QStringLiteral("SELECT SEQUENCIAL, NUMERO, VALOR, VENCIMENTO FROM KAVRA_FIN.TITULO"));
    for (auto _ : state) {
        q.open();
        Field &seq = q.field(0), &numero = q.field(1), &valor = q.field(2), &vencimento = q.field(3);
        double total = 0;
        for (q.first(); !q.eof(); q.next()) {
            total += seq.asFloat() + valor.asFloat() + vencimento.asDateTime().days();
            benchmark::DoNotOptimize(numero.value());
        }
        benchmark::DoNotOptimize(total);
        q.close();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_Walk100k_Query)->Unit(benchmark::kMillisecond);

void BM_Walk100k_Raw(benchmark::State &state) {
    auto connection = bench::titleTable(kRows);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v3(connection->handle(), "SELECT SEQUENCIAL, NUMERO, VALOR, VENCIMENTO FROM KAVRA_FIN__TITULO", -1,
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
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_Walk100k_Raw)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
