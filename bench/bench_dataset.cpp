// Opening and walking 100k rows through a Query (fetch, typed fields, Next)
// against reading the same rows with raw sqlite3. The Query side also
// reports what an open result holds per row (bytes_per_row) and what stays
// after closing (bytes_after_close).
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include "bench/TitleTable.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

using namespace kavra::db;

namespace {

constexpr int kRows = 100000;

// Heap and mapped blocks in use, as the C library counts them.
double memoryInUse() {
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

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

    const double closed = memoryInUse();
    q.open();
    state.counters["bytes_per_row"] = (memoryInUse() - closed) / kRows;
    q.close();
    state.counters["bytes_after_close"] = memoryInUse() - closed;
}
BENCHMARK(BM_Walk100k_Query)->Unit(benchmark::kMillisecond);

void BM_Walk100k_Raw(benchmark::State &state) {
    auto connection = bench::titleTable(kRows);
    bench::rawScan(connection->handle(), state);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_Walk100k_Raw)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
