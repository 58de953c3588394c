// The boleto issuing run over a lot of titles of the demo account: the whole
// run (selection, nosso número, filling, PDF, stored row and digitable line)
// against writing the same PDFs alone, so the ratio shows what the run adds
// to the rendering.
#include "boleto/kbBoletoSaida.h"
#include "frame/U_KAVRA.h"
#include "platform/db/Database.h"
#include "platform/db/server/Server.h"
#include "receivables/U_EdocImpressaoBoleto.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace kavra;

namespace {

constexpr int kTitulos = 100;

struct Base {
    std::unique_ptr<db::Connection> connection = db::server::openDatabase(QStringLiteral(":memory:"));
    db::Database base{QStringLiteral("Data_Base")};
    QTemporaryDir pasta;
    Base() {
        qputenv("TMPDIR", pasta.path().toUtf8());
        db::server::loadDemoData(*connection);
        base.attach(connection.get());
        // copies of the demo title, without e-mail so only the boleto is timed
        connection->executeScript(QStringLiteral(
            "UPDATE KAVRA_FIN.PARAMETROS SET ENVIAR_EMAIL_BOLETO = 0;"
            "INSERT INTO KAVRA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, NUMERO_TITULO, PARCELA, "
            "DATA_EMISSAO, DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, VALOR, MULTA, MORA_DIARIA, SEQUENCIAL_CONTA_CORRENTE, CODIGO_BANCO, "
            "CODIGO_CLIENTE, CODIGO_EMPENHO, SEQUENCIAL_ESPECIE_TITULO, ID_ESPECIE_COBRANCA, CODIGO_INDICE, ORIGEM, SITUACAO_APROVACAO) "
            "WITH N(I) AS (SELECT 1 FROM DUAL UNION ALL SELECT I + 1 FROM N WHERE I < %1) "
            "SELECT 900000 + I, 1, 1, 'B' || I, 1, TRUNC(SYSDATE), TRUNC(SYSDATE) + 30, TRUNC(SYSDATE) + 30, 100 + I, 2, 1.5, 7001, 237, "
            "1001, '3101', 1, 7001, 1, 'D', 'A' FROM N;")
                                      .arg(kTitulos));
        LimpaClausulaIn(10);
        for (int i = 1; i <= kTitulos; ++i) InsereClausulaIn(10, 900000 + i);
    }
    ~Base() { base.detach(); }
};

void BM_GerarBoleto(benchmark::State &state) {
    Base b;
    TF_eDocImpressaoBoleto gerador;
    gerador.Faturamento = 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(gerador.GerarBoleto(QStringLiteral("M"), QStringLiteral("I"), 0, DateTime::today(),
                                                     QStringLiteral("Medição"), true, false, false));
    state.SetItemsProcessed(state.iterations() * kTitulos);
}
BENCHMARK(BM_GerarBoleto)->Unit(benchmark::kMillisecond);

// The same number of PDFs of one filled title, rendering alone.
void BM_SomentePDF(benchmark::State &state) {
    Base b;
    TF_eDocImpressaoBoleto gerador;
    gerador.Faturamento = 1;
    boleto::TkbTitulo modelo;
    gerador.GeraPDF = [&modelo](boleto::TkbTitulo &t, const QString &, const QString &, QStringList &m) {
        modelo.Assign(t);
        return boleto::GerarPDF(t, QStringLiteral("X"), QStringLiteral("M"), m);
    };
    LimpaClausulaIn(10);
    InsereClausulaIn(10, 900001);
    gerador.GerarBoleto(QStringLiteral("M"), QStringLiteral("I"), 0, DateTime::today(), QStringLiteral("Modelo"), true, false, false);
    for (auto _ : state) {
        for (int i = 0; i < kTitulos; ++i) {
            QStringList mensagem;
            benchmark::DoNotOptimize(boleto::GerarPDF(modelo, QStringLiteral("X"), QStringLiteral("M"), mensagem));
        }
    }
    state.SetItemsProcessed(state.iterations() * kTitulos);
}
BENCHMARK(BM_SomentePDF)->Unit(benchmark::kMillisecond);

} // namespace
