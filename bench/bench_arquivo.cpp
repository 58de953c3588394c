// The bytes of a bank file on their way to disk: the digest kept of them and
// the code page they are written in.
#include "platform/core/Cp1252.h"
#include "platform/core/Sha256.h"

#include <benchmark/benchmark.h>

namespace {

void BM_Sha256(benchmark::State &state, kavra::Sha256::Engine engine) {
    if (!kavra::Sha256::supports(engine)) state.SkipWithError("not on this processor");
    const QByteArray block(1 << 16, 'x');
    for (auto _ : state) {
        kavra::Sha256 sha(engine);
        sha.addData(block);
        benchmark::DoNotOptimize(sha.result());
    }
    state.SetBytesProcessed(state.iterations() * block.size());
}
BENCHMARK_CAPTURE(BM_Sha256, ShaExtensions, kavra::Sha256::Engine::ShaExtensions);
BENCHMARK_CAPTURE(BM_Sha256, Avx2, kavra::Sha256::Engine::Avx2);
BENCHMARK_CAPTURE(BM_Sha256, Portable, kavra::Sha256::Engine::Portable);

// A 240-character record, plain or with one accented letter.
void BM_Cp1252Linha(benchmark::State &state) {
    QString linha(240, u'0');
    if (state.range(0)) linha[100] = u'Ç';
    QByteArray out;
    for (auto _ : state) {
        out.resize(0);
        kavra::cp1252::encodeAppend(linha, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * linha.size());
}
BENCHMARK(BM_Cp1252Linha)->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();
