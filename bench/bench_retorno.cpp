// A Banco do Brasil return (CNAB 240) and a Bradesco Pag-For return (500
// positions) of 1 000 000 payment records each, read and matched against an
// embedded database holding the items: the whole job, from the file to the
// filled result grid. The second argument is the share of records that
// match an item (100: all, 0: none), so the memory of reading alone shows
// beside the memory of the result rows.
#include "host_api/TF_Processar_Retorno.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/server/Server.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedDialogs.h"
#include "returns/U_ProcessarRetornoBradesco.h"
#include "returns/U_ProcessarRetornoBrasil.h"
#include "bench/PeakMemory.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace kavra;
using kavra::bench::peakMb;
using kavra::bench::resetPeak;

namespace {

constexpr int kPorLote = 50000;

// Items 1..items of one batch.
std::unique_ptr<db::Connection> makeItems(const QString &dir, int items) {
    auto db = db::server::openDatabase(dir + u"/bench.db"_qs);
    db->execute(u"INSERT INTO KAVRA_FIN.PAGAMENTO_ELETRONICO (SEQUENCIAL_PAGAMENTO, CODIGO_EMPRESA) VALUES (1, 1)"_qs);
    db->startTransaction();
    for (int i = 1; i <= items; ++i)
        db->execute(u"INSERT INTO KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO (SEQUENCIAL_ITEM_PAGAMENTO, SEQUENCIAL_PAGAMENTO, "
                    u"SEQUENCIAL_TITULO_PAGAR, ID_TITULO_PAGAR_MODALIDADE, VALOR_BRUTO) VALUES (:S, 1, :S, :S, 100)"_qs,
                    {{u"S"_qs, i}});
    db->commit();
    return db;
}

void put(QByteArray &line, int first, const QByteArray &value) { line.replace(first - 1, value.size(), value); }

// The return file: lotes of credits (A) whose keys run from `first`.
QString makeFile(const QString &dir, int records, int first) {
    const QString path = dir + u"/retorno.ret"_qs;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    auto record = [](char kind, int lote) {
        QByteArray line(240, ' ');
        put(line, 1, "001");
        put(line, 4, QByteArray::number(lote).rightJustified(4, '0'));
        line[7] = kind;
        return line;
    };
    QByteArray header = record('0', 0);
    put(header, 143, "2");
    f.write(header + "\r\n");
    for (int i = 0; i < records; ++i) {
        const int lote = i / kPorLote + 1;
        if (i % kPorLote == 0) {
            QByteArray h = record('1', lote);
            put(h, 12, "01");
            f.write(h + "\r\n");
        }
        QByteArray a = record('3', lote);
        put(a, 14, "A");
        put(a, 21, "001012345000000004213X");
        put(a, 44, "AGROPECUARIA SANTA LUZIA LTDA");
        put(a, 74, QByteArray::number(first + i));
        put(a, 94, "18122026BRL");
        put(a, 155, "18122026");
        put(a, 163, QByteArray::number(10000 + i % 1000).rightJustified(15, '0'));
        put(a, 231, i % 3 ? "00" : "BD");
        f.write(a + "\r\n");
        if (i % kPorLote == kPorLote - 1 || i == records - 1) f.write(record('5', lote) + "\r\n");
    }
    f.write(record('9', 9999) + "\r\n");
    return path;
}

// The Pag-For return: a header of a payment confirmation, one credit per
// record keyed "D" + the item, the trailer.
QString makeFilePagFor(const QString &dir, int records, int first) {
    const QString path = dir + u"/retorno_pagfor.ret"_qs;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    QByteArray header(500, ' ');
    put(header, 1, "0");
    put(header, 68, "2");
    put(header, 106, "1");
    f.write(header + "\r\n");
    QByteArray d(500, ' ');
    put(d, 1, "1");
    put(d, 3, "012873495000142AGROPECUARIA SANTA LUZIA LTDA");
    put(d, 96, QByteArray("237") + "01784" + "0" + "0000000204518" + "6 ");   // bank, branch, digit, account, digit
    put(d, 166, "20261218");
    put(d, 250, "01");
    put(d, 264, "3120261218");
    put(d, 279, "BW");
    for (int i = 0; i < records; ++i) {
        put(d, 120, "D" + QByteArray::number(first + i).rightJustified(15, '0'));
        const QByteArray valor = QByteArray::number(10000 + i % 1000);
        put(d, 195, valor.rightJustified(10, '0'));
        put(d, 205, valor.rightJustified(15, '0'));
        f.write(d + "\r\n");
    }
    QByteArray trailer(500, ' ');
    put(trailer, 1, "9");
    f.write(trailer + "\r\n");
    return path;
}

using Job = void (*)(TF_Processar_Retorno **);
using FileMaker = QString (*)(const QString &, int, int);

void runRetorno(benchmark::State &state, Job job, FileMaker makeFile) {
    const int records = int(state.range(0));
    const int matched = int(state.range(1));
    QTemporaryDir dir;
    auto connection = makeItems(dir.path(), records);
    // Keys past the items match nothing.
    const QString file = makeFile(dir.path(), records, matched ? 1 : records + 1);
    db::Database database(u"Data_Base"_qs);
    database.attach(connection.get());
    ui::Application::instance().setDialogs(std::make_unique<ui::ScriptedDialogs>());
    int rows = 0;
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto tela = std::make_unique<TF_Processar_Retorno>(nullptr, &database);
        TF_Processar_Retorno *variavel = tela.get();
        tela->Edit2->setText(file);
        resetPeak();
        const double before = peakMb();
        state.ResumeTiming();
        job(&variavel);
        state.PauseTiming();
        peak = peakMb() - before;
        rows = tela->Q_Retorno->recordCount();
        tela.reset();
        state.ResumeTiming();
    }
    state.counters["records_per_s"] = benchmark::Counter(double(records), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["rows"] = rows;
    state.counters["peak_growth_MB"] = peak;
    ui::Application::instance().setDialogs(nullptr);
}
void BM_RetornoBrasil(benchmark::State &state) { runRetorno(state, ProcessarRetornoBrasil, makeFile); }
void BM_RetornoPagFor(benchmark::State &state) { runRetorno(state, ProcessarRetornoBradesco, makeFilePagFor); }

BENCHMARK(BM_RetornoBrasil)
    ->Args({1000000, 0})
    ->Args({1000000, 100})
    ->ArgNames({"records", "matched"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_RetornoPagFor)
    ->Args({1000000, 0})
    ->Args({1000000, 100})
    ->ArgNames({"records", "matched"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
