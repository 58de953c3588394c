// Settling 10,000 receivable titles by bank in one run: the work rows written
// one by one as "&Baixar" does (with their ledger account keys), then the one
// movement with its receipts and the titles' new state. Titles per second are
// the counter.
#include "platform/db/Database.h"
#include "platform/db/server/Server.h"
#include "receivables/RecebimentoTitulo.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace kavra;
namespace R = RecebimentoTitulo;

namespace {

constexpr int kTitles = 10000;

std::unique_ptr<db::Connection> database() {
    auto c = db::server::openDatabase(QStringLiteral(":memory:"));
    c->executeScript(QStringLiteral(R"(
INSERT INTO KAVRA.CONFIG_KAVRA (MOEDA_NACIONAL) VALUES (1);
INSERT INTO KAVRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CODIGO_INDICE) VALUES (1, 'Frigorífico', 1);
INSERT INTO KAVRA_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO, RECEBER) VALUES (2, 'Banco', 'B', 1);
INSERT INTO KAVRA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CONTA, DESCRICAO, CODIGO_EMPRESA) VALUES (71, 3101, 'Juros', 1);
)"));
    // Dates hang on today because the settlement below is dated today: titles were issued 60 days
    // ago and fall due from 5 days back to 4 days ahead. Values run from 100 to 1096, as title 1
    // is worth 101 and title 997 is worth 100.
    const QByteArray fill = QStringLiteral(R"(
WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1)
INSERT INTO KAVRA_FIN__TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, NUMERO_TITULO,
  DATA_EMISSAO, DATA_VENCIMENTO, VALOR, ORIGEM)
SELECT I, 1, 1, 'NF' || I, %2 - 60, %2 - 5 + I % 10, 100 + I % 997, 'F' FROM N;
)").arg(kTitles).arg(DateTime::today().days()).toUtf8();
    sqlite3_exec(c->handle(), fill.constData(), nullptr, nullptr, nullptr);
    return c;
}

void BM_BaixaPorBanco(benchmark::State &state) {
    // Settling closes every title, so each pass needs a database of its own; building it and the
    // work table is left out of the time.
    for (auto _ : state) {
        state.PauseTiming();
        auto connection = database();
        db::Database base{QStringLiteral("Data_Base")};
        // The calls on R take no connection, so the base must be attached before the first of
        // them.
        base.attach(connection.get());
        R::CriaTabelaTrabalho();
        state.ResumeTiming();
        for (int i = 1; i <= kTitles; ++i) {
            R::LinhaTrabalho l;
            l.titulo = i;
            l.tipoBaixa = 2;
            // The same formula as the fill, so the row's gross matches the title's value. Odd
            // titles add 1.5: title 1 settles 102.5 net, title 2 just its 102.
            l.valores.bruto = 100 + i % 997;
            l.valores.acrescimo1 = i % 2 ? 1.5 : 0;
            l.valores.contaCa1 = 3101;
            l.valores.liquido = l.valores.bruto + l.valores.acrescimo1;
            l.data = DateTime::today();
            R::GravaLinhaTrabalho(l, 1);
        }
        R::Movimento m;
        m.contaCorrente = 1;
        m.historico = 1;
        m.especie = QStringLiteral("DEP");
        m.documento = QStringLiteral("DIVERSOS");
        m.data = DateTime::today();
        benchmark::DoNotOptimize(R::BaixaPorBanco(m));
        state.PauseTiming();
        // Checks, with the clock stopped, that no title is left without a settlement date; a pass
        // that skipped some would otherwise report a rate too good.
        if (connection->scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.TITULO_RECEBER WHERE DATA_BAIXA IS NULL")).toInt() != 0)
            state.SkipWithError("titles left open");
        base.detach();
        state.ResumeTiming();
    }
    state.counters["titulos/s"] = benchmark::Counter(double(kTitles) * state.iterations(), benchmark::Counter::kIsRate);
}
// The count is fixed at three, since the library would otherwise choose it from the timed part
// alone and not see the cost of filling 10,000 titles per pass.
BENCHMARK(BM_BaixaPorBanco)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
