// The web-service contracts: registering every contract (what each load of the
// library costs) and writing a load with its orders.
#include "ws_contracts/Contracts.h"
#include "ws_contracts/ApisulLog.h"
#include "ws_contracts/WSCargas.h"

#include "platform/soap/XmlWriter.h"

#include <benchmark/benchmark.h>

using namespace kavra;
using namespace kavra::soap;

// Times two separate costs: filling empty registries with the contract modules, and writing object
// trees as XML. For the first, the registries are created inside the loop, so every iteration
// starts from nothing and also pays for destroying them. For the second, a benchmark builds its
// tree once with create and Assign and passes it to writeEachIteration, which registers the
// contracts before its loop, leaving only writeObject in the timing. Trees are built from the
// leaves up, because a child is moved into its list or parent and can't be changed through its old
// pointer afterwards.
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

// Times writing the object, one item per state.range(0).
static void writeEachIteration(benchmark::State &state, const TRemotable &object, const QString &element) {
    // Filled once, outside the timing. Only types is used for writing; ports is here because
    // registerContract takes both.
    TInvokableClassRegistry ports;
    TRemotableTypeRegistry types;
    for (ws::ContractModule *module : ws::contractModules())
        ws::registerContract(*module, ports, types);
    for (auto _ : state)
        benchmark::DoNotOptimize(writeObject(object, element, QStringLiteral("urn:bench"), types));
    // The caller's tree must hold range(0) list elements for this rate to be right: with
    // Arg(1000), 10 iterations count as 10000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Takes the object over and returns it as a list of one, so the caller's pointer is spent after
// the call.
static Array listOf(ObjectPtr object) {
    Array list;
    list.items.emplace_back(std::move(object));
    return list;
}

static void BM_WriteLoadWithOrders(benchmark::State &state) {
    ObjectPtr carga = WSCargas::Carga4.create();
    carga->Assign(u"NumeroCarga", "123");
    Array pedidos;
    for (int i = 0; i < state.range(0); ++i) {
        ObjectPtr pedido = WSCargas::Pedido7.create();
        pedido->Assign(u"NumeroPedidoEmbarcador", QString::number(i));
        pedido->Assign(u"Protocolo", i);
        pedidos.items.emplace_back(std::move(pedido));
    }
    // The list is moved out here, so the orders must all be in it by now.
    carga->Assign(u"Pedidos", std::move(pedidos));
    writeEachIteration(state, *carga, QStringLiteral("Carga"));
}
BENCHMARK(BM_WriteLoadWithOrders)->Arg(1000)->Unit(benchmark::kMillisecond);

// A trip of many points, each with a load and a document holding another:
// objects nested through base types and lists of lists.
static void BM_WriteTripWithPoints(benchmark::State &state) {
    ObjectPtr trip = ApisulLog::SMPModeloIntegracao.create();
    trip->Assign(u"NumeroSMP", 1);
    Array points;
    for (int i = 0; i < state.range(0); ++i) {
        ObjectPtr point = ApisulLog::SMPPontoModeloIntegracao.create();
        point->Assign(u"Identificador", QString::number(i));
        ObjectPtr load = ApisulLog::SMPPontoCargaModeloIntegracao.create();
        load->Assign(u"ValorCarga", std::make_unique<TXSDecimal>(QStringLiteral("1500.25")));
        point->Assign(u"Cargas", listOf(std::move(load)));
        // The inner document is completed first, since listOf takes it away when the outer one
        // receives its list. Both have the same type, so writing a point goes through that type at
        // two levels.
        ObjectPtr inner = ApisulLog::SMPPontoDocumentoSMPModeloIntegracao.create();
        inner->Assign(u"Documento", "NF 2");
        ObjectPtr document = ApisulLog::SMPPontoDocumentoSMPModeloIntegracao.create();
        document->Assign(u"Documento", "NF 1");
        document->Assign(u"ListDocumentoSMP", listOf(std::move(inner)));
        point->Assign(u"Documentos", listOf(std::move(document)));
        points.items.emplace_back(std::move(point));
    }
    trip->Assign(u"Pontos", std::move(points));
    // One counted item is a whole point: the point itself, its load and two documents. Arg(1000)
    // therefore writes 4000 objects besides the trip.
    writeEachIteration(state, *trip, QStringLiteral("smp"));
}
BENCHMARK(BM_WriteTripWithPoints)->Arg(1000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
