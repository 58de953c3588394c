// The web-service contracts: registering every contract (what each load of the
// library costs) and writing a load with its orders.
#include "ws_contracts/Contracts.h"
#include "ws_contracts/WSCargas.h"

#include "platform/soap/XmlWriter.h"

#include <benchmark/benchmark.h>

using namespace kavra;
using namespace kavra::soap;

static void BM_RegisterAllContracts(benchmark::State &state) {
    for (auto _ : state) {
        TInvokableClassRegistry ports;
        TRemotableTypeRegistry types;
        for (ws::ContractModule *module : ws::contractModules())
            ws::registerContract(*module, ports, types);
        benchmark::DoNotOptimize(types.classCount(QStringLiteral("WSCargas")));
    }
}
BENCHMARK(BM_RegisterAllContracts)->Unit(benchmark::kMillisecond);

static void BM_WriteLoadWithOrders(benchmark::State &state) {
    TInvokableClassRegistry ports;
    TRemotableTypeRegistry types;
    for (ws::ContractModule *module : ws::contractModules())
        ws::registerContract(*module, ports, types);
    ObjectPtr carga = WSCargas::Carga4.create();
    carga->Assign(u"NumeroCarga", "123");
    Array pedidos;
    for (int i = 0; i < state.range(0); ++i) {
        ObjectPtr pedido = WSCargas::Pedido7.create();
        pedido->Assign(u"NumeroPedidoEmbarcador", QString::number(i));
        pedido->Assign(u"Protocolo", i);
        pedidos.items.emplace_back(std::move(pedido));
    }
    carga->Assign(u"Pedidos", std::move(pedidos));
    for (auto _ : state)
        benchmark::DoNotOptimize(writeObject(*carga, QStringLiteral("Carga"), QStringLiteral("urn:bench"), types));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WriteLoadWithOrders)->Arg(1000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
