// Barcode and digitable line of one title, per bank family: what the
// layouts, the PDF and the remittance ask of the engine for every boleto.
#include "boleto/kbCobranca.h"

#include <benchmark/benchmark.h>

#include <array>

using namespace kavra::boleto;

namespace {

// Filled by position in the captures below. Every field has the same type, so a change of order
// here compiles without a word and must be carried over there.
struct Conta {
    const char *banco, *agencia, *conta, *cedente, *convenio, *carteira;
};

// 1024 nosso números and values, so each round reads other digits.
struct Variacoes {
    std::array<QString, 1024> nossoNumero;
    std::array<double, 1024> valor;
    Variacoes() {
        for (int i = 0; i < 1024; ++i) {
            // Runs from 1000000 to 9101137, so every number has seven digits and only the digits
            // change, not the length.
            nossoNumero[i] = QString::number(1000000 + i * 7919);
            valor[i] = 10 + i * 13.37;
        }
    }
};

void BM_CodigoBarraELinha(benchmark::State &state, Conta c) {
    // Shared by all the captures and built on the first call, before its loop is timed.
    static const Variacoes v;
    TkbTitulo t;
    // A reference into the title, so what is set on it reaches t.
    TkbContaBancaria &a = t.Cedente.ContaBancaria;
    a.Banco.setCodigo(QString::fromLatin1(c.banco));
    a.CodigoAgencia = QString::fromLatin1(c.agencia);
    a.NumeroConta = QString::fromLatin1(c.conta);
    a.DigitoConta = QStringLiteral("1");
    t.Cedente.CodigoCedente = QString::fromLatin1(c.cedente);
    t.Cedente.DigitoCodigoCedente = QStringLiteral("8");
    t.Cedente.CodigoConvenio = QString::fromLatin1(c.convenio);
    t.Carteira = QString::fromLatin1(c.carteira);
    // A fixed due date keeps the work the same whatever day the benchmark runs.
    t.DataVencimento = kavra::DateTime::encode(2026, 12, 20);
    std::size_t i = 0;
    for (auto _ : state) {
        t.NossoNumero = v.nossoNumero[i];
        t.ValorDocumento = v.valor[i];
        // Wraps from 1023 back to 0, so the index stays inside both arrays however many iterations
        // run.
        i = (i + 1) % 1024;
        const TkbCobCodBar codigo = t.CodigoBarra();
        benchmark::DoNotOptimize(codigo.LinhaDigitavel());
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK_CAPTURE(BM_CodigoBarraELinha, 001, Conta{"001", "3182", "45781", "4812367", "481236", "17"});
// The same account as the capture above but for the agreement, seven digits here against six
// there.
BENCHMARK_CAPTURE(BM_CodigoBarraELinha, 001_convenio7, Conta{"001", "3182", "45781", "4812367", "4812367", "17"});
BENCHMARK_CAPTURE(BM_CodigoBarraELinha, 237, Conta{"237", "2949", "0006580", "12345", "", "09"});
BENCHMARK_CAPTURE(BM_CodigoBarraELinha, 341, Conta{"341", "0167", "45145", "45145", "", "157"});
BENCHMARK_CAPTURE(BM_CodigoBarraELinha, 104, Conta{"104", "1234", "67890", "654321", "", "RG"});
BENCHMARK_CAPTURE(BM_CodigoBarraELinha, 033, Conta{"033", "1234", "67890", "7654321", "", "101"});
BENCHMARK_CAPTURE(BM_CodigoBarraELinha, 756, Conta{"756", "3069", "12345", "654321", "", "1"});

} // namespace

BENCHMARK_MAIN();
