// Collection files of many titles: writing a remittance (records laid from
// their field tables and saved) and reading a return back.
#include "bench/PeakMemory.h"
#include "boleto/kbCobrancaDemonstracao.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace kavra::boleto;

namespace {

void BM_GerarRemessa(benchmark::State &state, const char *banco, TLayoutArquivo layout) {
    QTemporaryDir pasta;
    TkbCobranca lote;
    PreencherCobrancaDemonstracao(lote, QString::fromLatin1(banco), int(state.range(0)),
                                  kavra::DateTime::encode(2026, 3, 2));
    lote.LayoutArquivo = layout;
    lote.NomeArquivo = pasta.filePath(QStringLiteral("cobranca.rem"));
    for (auto _ : state) benchmark::DoNotOptimize(lote.GerarRemessa());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK_CAPTURE(BM_GerarRemessa, itau_cnab400, "341", laCNAB400)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GerarRemessa, caixa_cnab240, "104", laCNAB240)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GerarRemessa, caixa_cnab400, "104", laCNAB400)->Arg(10000)->Unit(benchmark::kMillisecond);

// A record of blanks with each text at its 1-based position.
QByteArray registro(std::initializer_list<std::pair<int, const char *>> campos) {
    QByteArray l(400, ' ');
    for (const auto &[p, t] : campos) l.replace(p - 1, qstrlen(t), t);
    return l;
}

// A bank 341 return of as many liquidation details as titles, numbered as
// the bank numbers them; peak_growth_MB is the resident peak's growth over
// one reading (the batch keeps every title it reads).
void BM_LerRetornoItau(benchmark::State &state) {
    QTemporaryDir pasta;
    const QByteArray detalhe =
        registro({{1, "1"}, {2, "02"}, {4, "47385216000186"}, {18, "0412"}, {24, "28764"}, {29, "3"},
                  {38, "48120"}, {63, "00010250"}, {83, "109"}, {109, "06"}, {153, "0000000185040"}, {174, "01"},
                  {176, "0000000000350"}, {215, "0000000000000"}, {228, "0000000000000"}, {241, "0000000000000"},
                  {267, "0000000000185"}, {280, "0000000000000"}, {296, "030326"},
                  {325, "SUPERMERCADOS BOA MESA LTDA"}});
    auto numerado = [](QByteArray linha, qint64 n) {
        return linha.replace(394, 6, QByteArray::number(n).rightJustified(6, '0')) + "\r\n";
    };
    QByteArray dados = numerado(registro({{1, "02RETORNO01COBRANCA"}, {47, "FRIGORIFICO CAMPO ALEGRE"}, {77, "341"},
                                          {95, "020326"}, {109, "00001"}}), 1);
    for (int i = 0; i < state.range(0); ++i) dados += numerado(detalhe, i + 2);
    dados += numerado(registro({{1, "9"}}), state.range(0) + 2);
    TkbCobranca lote;
    lote.NomeArquivo = pasta.filePath(QStringLiteral("itau.ret"));
    QFile arquivo(lote.NomeArquivo);
    arquivo.open(QIODevice::WriteOnly);
    arquivo.write(dados);
    arquivo.close();
    dados.clear();
    dados.squeeze();
    double pico = 0;
    for (auto _ : state) {
        state.PauseTiming();
        lote.Titulos.Clear();
        kavra::bench::resetPeak();
        const double antes = kavra::bench::peakMb();
        state.ResumeTiming();
        benchmark::DoNotOptimize(lote.LerRetorno());
        state.PauseTiming();
        pico = kavra::bench::peakMb() - antes;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["peak_growth_MB"] = pico;
}

BENCHMARK(BM_LerRetornoItau)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
