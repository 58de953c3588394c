// Confirming the batch collection instructions of a large goods return: 5,000
// work lines written as one unit, each with its instruction row, its tie to
// the return and its title in key list 5. Lines per second are the counter.
#include "platform/db/Database.h"
#include "platform/db/server/Server.h"
#include "receivables/InstrucaoLoteRegras.h"

#include <benchmark/benchmark.h>

using namespace kavra;
namespace L = InstrucaoLote;

namespace {

constexpr int kLinhas = 5000;

void BM_ConfirmaInstrucoes(benchmark::State &state) {
    QList<L::Linha> linhas;
    for (int i = 1; i <= kLinhas; ++i) {
        L::Linha l;
        l.titulo = i;
        l.codigo = 20;
        l.data = DateTime::today();
        l.complemento = L::TextoComplemento(100 + i % 997);
        l.observacao = QStringLiteral(".");
        l.valor = 100 + i % 997;
        linhas << l;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto connection = db::server::openDatabase(QStringLiteral(":memory:"));
        db::Database base{QStringLiteral("Data_Base")};
        base.attach(connection.get());
        state.ResumeTiming();
        benchmark::DoNotOptimize(L::Confirma(linhas, 77));
        state.PauseTiming();
        if (connection->scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA_VEN.DEVOLUCAO_PEDIDO_INSTRUCAO")).toInt() != kLinhas)
            state.SkipWithError("lines missing");
        base.detach();
        state.ResumeTiming();
    }
    state.counters["linhas/s"] = benchmark::Counter(double(kLinhas) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ConfirmaInstrucoes)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
