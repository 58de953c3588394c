// Boleto forms of a large invoice run on the character printer: the whole job
// (query, uniqueness check, pages, bytes to a file, title updates) against
// rendering the same number of pages alone.
#include "host_api/TRDprint.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/server/Server.h"
#include "platform/textprint/TextDocument.h"
#include "receivables/ImpressaoBoletoNotaSaida.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace kavra;

namespace {

// Seeds an in-memory database with kTitulos titles of one client, then times
// ImprimeBoletosNotaSaidaBancoDoBrasil over a query joining titles and client, with the printer's
// output directed to a temporary file. The second benchmark draws kTitulos pages straight into a
// TextDocument and renders them, with no database or file involved. Both report kTitulos items per
// iteration, so their rates can be set side by side.
constexpr int kTitulos = 1000;

// The recursive N yields 1 to kTitulos, one title for each number. Due dates fall 30 to 89 days
// after issue: I = 59 gives 46089, and I = 60 goes back to 46030. Amounts rise to 1096 at I = 996
// and restart at 100 at I = 997. Client 1001 must exist, or the job's join returns no rows.
std::unique_ptr<db::Connection> database() {
    auto c = db::server::openDatabase(QStringLiteral(":memory:"));
    const QByteArray fill = QStringLiteral(R"(
WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1)
INSERT INTO KAVRA_FIN__TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, NUMERO_TITULO, DATA_EMISSAO,
  DATA_VENCIMENTO, VALOR, MORA_DIARIA, CODIGO_CLIENTE, SEQUENCIAL_CONTA_CORRENTE, SITUACAO)
SELECT I, 1, 'NF' || I, 46000, 46030 + I % 60, 100 + I % 997, 1.5, 1001, 1, 'A' FROM N;
INSERT INTO KAVRA_FIN__CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, ENDERECO, BAIRRO, CEP)
  VALUES (1001, 'Supermercados Bom Preço Ltda', '12.345.678/0001-95', 'Av. Afonso Pena, 1500', 'Centro', '79002-000');
)").arg(kTitulos).toUtf8();
    // Goes through the raw handle, hence the double underscores in the table names; one
    // sqlite3_exec call runs both INSERT statements.
    sqlite3_exec(c->handle(), fill.constData(), nullptr, nullptr, nullptr);
    return c;
}

void BM_JobBancoDoBrasil(benchmark::State &state) {
    auto connection = database();
    db::Database base(QStringLiteral("Data_Base"));
    base.attach(connection.get());
    QTemporaryDir dir;
    host_api::TRDprint impressora;
    impressora.Destino = textprint::Destino::paraArquivo(dir.filePath(QStringLiteral("bb.prn")));
    db::Query titulos;
    // The literals supply fields that the seed rows don't carry, such as the city and the number
    // of the first boleto.
    titulos.sql().setText(QStringLiteral(
        "SELECT 1 numero_primeiro_boleto, t.sequencial_titulo_receber, t.DATA_VENCIMENTO, t.DATA_EMISSAO, t.NUMERO_TITULO, "
        "t.VALOR, t.MORA_DIARIA, '12.345.678/0001-95' CNPJ, c.RAZAO_SOCIAL || ' - ' || c.CGC NOME_CGC_CLIENTE, c.ENDERECO, "
        "c.BAIRRO, c.CEP, 'Campo Grande' CIDADE, t.CODIGO_CLIENTE || '/12' CODIGO_CLIENTE_REPRESENTANTE "
        "FROM KAVRA_FIN.TITULO_RECEBER t, KAVRA_FIN.CLIENTE c WHERE c.CODIGO_CLIENTE = t.CODIGO_CLIENTE "
        "ORDER BY t.SEQUENCIAL_TITULO_RECEBER"));
    for (auto _ : state) {
        // Hands the job a closed query on every pass, as on the first, instead of one left where
        // the previous job stopped.
        titulos.close();
        receivables::ImprimeBoletosNotaSaidaBancoDoBrasil(titulos, impressora);
    }
    state.SetItemsProcessed(state.iterations() * kTitulos);
    // Done while connection, which owns what was attached, is still alive.
    base.detach();
}
BENCHMARK(BM_JobBancoDoBrasil)->Unit(benchmark::kMillisecond);

void BM_RenderPaginas(benchmark::State &state) {
    for (auto _ : state) {
        // A new document for each iteration; a shared one would gather the pages of earlier passes
        // and make each render longer than the last.
        textprint::TextDocument doc({12, 82, 24, 6});
        for (int p = 0; p < kTitulos; ++p) {
            doc.novaPagina();
            doc.imprime(2, 67, QStringLiteral("01/04/2026"), {12, true});
            // Thirteen lines, which with the date and the amount make 15 prints a page, or 15000
            // per iteration.
            for (int l = 5; l <= 17; ++l) doc.imprime(l, 2, QStringLiteral("Supermercados Bom Preço Ltda - linha do formulário"));
            doc.imprime(6, 73, QStringLiteral("1.234,50"));
        }
        benchmark::DoNotOptimize(doc.render());
    }
    state.SetItemsProcessed(state.iterations() * kTitulos);
}
BENCHMARK(BM_RenderPaginas)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
