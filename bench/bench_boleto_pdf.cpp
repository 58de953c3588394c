// 10 000 boletos: filled into their layouts and laid out, written to one PDF,
// and written to one PDF each (the issuing screen's way); and the PDF writer
// alone, over pages laid out beforehand. Pages per second
// and the process's peak memory are reported as counters.
#include "boleto/kbBoletoDemonstracao.h"
#include "boleto/kbBoletoSaida.h"
#include "platform/core/Clock.h"
#include "platform/report/PdfFile.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>
#include <vector>

using namespace kavra::boleto;

namespace {

const int kBoletos = qEnvironmentVariableIntValue("KAVRA_BENCH_BOLETOS") > 0 ? qEnvironmentVariableIntValue("KAVRA_BENCH_BOLETOS") : 10000;

struct Titulos {
    std::vector<std::unique_ptr<TkbTitulo>> donos;
    QList<TkbTitulo *> lista;
    explicit Titulos(int n) {
        // every bank in turn, so all four layouts are in the mix
        const QStringList bancos = BancosBoleto();
        for (int i = 0; i < n; ++i) {
            donos.push_back(TituloDemonstracao(bancos[i % bancos.size()], i + 1));
            lista << donos.back().get();
        }
    }
};

void contadores(benchmark::State &state, int paginas) {
    state.counters["pages/s"] = benchmark::Counter(paginas, benchmark::Counter::kIsRate);
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    state.counters["peak_MB"] = double(uso.ru_maxrss) / 1024.0;
}

void BM_PreencherEMontar(benchmark::State &state) {
    Titulos t(kBoletos);
    int paginas = 0;
    for (auto _ : state)
        for (TkbTitulo *titulo : t.lista) paginas += DocumentoBoleto(*titulo).pageCount();
    contadores(state, paginas);
}
BENCHMARK(BM_PreencherEMontar)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_UmPdf(benchmark::State &state) {
    Titulos t(kBoletos);
    QTemporaryDir pasta;
    int paginas = 0;
    for (auto _ : state) paginas += GerarPDFBoletos(t.lista, pasta.filePath(QStringLiteral("boletos.pdf")));
    contadores(state, paginas);
}
BENCHMARK(BM_UmPdf)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_UmPdfPorBoleto(benchmark::State &state) {
    Titulos t(kBoletos);
    QTemporaryDir pasta;
    qputenv("TMPDIR", pasta.path().toUtf8());
    QStringList mensagem;
    int paginas = 0;
    for (auto _ : state)
        for (TkbTitulo *titulo : t.lista) {
            GerarPDF(*titulo, QStringLiteral("X"), QStringLiteral("A"), mensagem);
            ++paginas;
        }
    contadores(state, paginas);
    qunsetenv("TMPDIR");
}
BENCHMARK(BM_UmPdfPorBoleto)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_SoGravarPdf(benchmark::State &state) {
    // one boleto of each bank, its pages written over and over
    std::vector<kavra::report::Page> paginas;
    for (const QString &banco : BancosBoleto())
        for (kavra::report::Page &pagina : DocumentoBoleto(*TituloDemonstracao(banco, 1)).pages)
            paginas.push_back(std::move(pagina));
    QTemporaryDir pasta;
    int gravadas = 0;
    for (auto _ : state) {
        kavra::report::PdfFile pdf(pasta.filePath(QStringLiteral("paginas.pdf")), QStringLiteral("Boletos"));
        for (int i = 0; i < kBoletos; ++i) pdf.addPage(paginas[size_t(i) % paginas.size()]);
        pdf.finish();
        gravadas += pdf.pageCount();
    }
    contadores(state, gravadas);
}
BENCHMARK(BM_SoGravarPdf)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kavra::Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
