// Moving every shipped box of a returned order (2,000 boxes over 20 items) to
// its re-invoiced order: within the local database, and from the local one to
// the master one (each box copied there and deleted here). Boxes per second
// are the counter.
#include "goods_returns/TransferenciaCaixas.h"
#include "platform/db/Database.h"
#include "platform/db/server/Server.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace kavra;
namespace T = TransferenciaCaixas;

namespace {

constexpr int kItens = 20, kCaixasPorItem = 100;

// Inserts one order and its 20 items, numbered from primeiroItem and tied to products 1 to 20. The
// prefix selects the schema for the order and its items only: the box insert carries none, so
// boxes always land in the local database.
void pedido(sqlite3 *db, const char *prefixo, int pedido, int primeiroItem, bool caixas) {
    const QByteArray sql = QStringLiteral(R"(
INSERT INTO %1KAVRA_VEN__PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SITUACAO) VALUES (%2, 1, 1, 'A');
WITH RECURSIVE N(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM N WHERE I < %4 - 1)
INSERT INTO %1KAVRA_VEN__ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO) SELECT %3 + I, %2, I + 1 FROM N;
)").arg(QLatin1String(prefixo)).arg(pedido).arg(primeiroItem).arg(kItens).toUtf8();
    sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    if (!caixas) return;
    const QByteArray lotes = QStringLiteral(R"(
WITH RECURSIVE N(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM N WHERE I < %1 - 1)
INSERT INTO KAVRA_VEN__ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, NUMERO_CAIXA, PESO, QUANTIDADE)
SELECT I + 1, %2 + I % %3, I % %3 + 1, 500000 + I, 10 + I % 7, 1 FROM N;
)").arg(kItens * kCaixasPorItem).arg(primeiroItem).arg(kItens).toUtf8();
    sqlite3_exec(db, lotes.constData(), nullptr, nullptr, nullptr);
}

// A transfer uses up its boxes, so each iteration builds new databases with the timer paused.
void BM_TransfereCaixas(benchmark::State &state) {
    const bool master = state.range(0) == 1;
    for (auto _ : state) {
        state.PauseTiming();
        // Declared before the connection, so the directory holding master.db outlives it.
        QTemporaryDir dir;
        auto connection = db::server::openDatabase(QStringLiteral(":memory:"));
        sqlite3 *db = connection->handle();
        // The literal 20 has to follow kItens, since the items refer to products 1 to kItens.
        sqlite3_exec(db,
                     "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 20) "
                     "INSERT INTO KAVRA_VEN__PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) SELECT I, I, 'Produto ' || I FROM N",
                     nullptr, nullptr, nullptr);
        pedido(db, "", 1, 1000, true);
        if (master) {
            // The attach comes first because the insert below names the MASTER schema. Items 2000
            // to 2019 don't collide with 1000 to 1019.
            db::server::attachMaster(*connection, dir.filePath(QStringLiteral("master.db")));
            pedido(db, "MASTER.", 2, 2000, false);
        } else {
            pedido(db, "", 2, 2000, false);
        }
        db::Database base{QStringLiteral("Data_Base")};
        base.attach(connection.get());
        const T::Pedido origem = T::LocalizaPedido(1, true, false), destino = T::LocalizaPedido(2, false, true);
        const QList<T::Caixa> caixas = T::CaixasDoPedido(origem);
        state.ResumeTiming();
        const T::Resultado r = T::Transfere(caixas, origem, destino);
        state.PauseTiming();
        // A partial move would inflate the rate, so it invalidates the run.
        if (r.movidas != kItens * kCaixasPorItem) state.SkipWithError("boxes left behind");
        base.detach();
        state.ResumeTiming();
    }
    state.counters["caixas/s"] =
        benchmark::Counter(double(kItens * kCaixasPorItem) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TransfereCaixas)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
