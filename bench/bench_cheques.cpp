// A large cheque run: the whole job over the database (range, layout, fronts
// to a file, movements numbered in one transaction) against laying out the
// same fronts alone, and the copy file of the run; the printing screen's work
// table built at its opening, and the copy read from the database.
#include "host_api/TRDprint.h"
#include "payables/CopiaCheque.h"
#include "payables/EmissaoCheque.h"
#include "payables/TrabalhoCheque.h"
#include "platform/db/Database.h"
#include "platform/db/server/Server.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace kavra;

namespace {

// The size of the run in every benchmark here, so their items per second can be set side by side.
constexpr int kCheques = 1000;

std::unique_ptr<db::Connection> database() {
    // The bank's row carries the cheque layout that BM_FrentesSemBanco spells out by hand.
    // Movements are numbered 1 to 1000 in account 1, with '-' as their document until they are
    // printed.
    auto c = db::server::openDatabase(QStringLiteral(":memory:"));
    const QByteArray fill = QStringLiteral(R"(
INSERT INTO KAVRA_FIN__BANCO (CODIGO_BANCO, NOME, QUANTIDADE_LINHAS, LARGURA, QUANTIDADE_CHEQUES, IMPRESSAO_OITAVOS,
  LINHA_VALOR, COLUNA_VALOR, LINHA_EXTENSO1, COLUNA_EXTENSO1, LINHA_EXTENSO2, COLUNA_EXTENSO2, LINHA_NOMINAL, COLUNA_NOMINAL,
  LINHA_DATA, COLUNA_DATA, LINHA_ANO, COLUNA_ANO)
  VALUES (1, 'Banco do Brasil S.A.', 22, 80, 3, 0, 2, 58, 5, 8, 7, 2, 9, 4, 11, 30, 11, 72);
INSERT INTO KAVRA_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE) VALUES (1, 'Frigorífico', 'Campo Grande');
WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1)
INSERT INTO KAVRA_FIN__MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, CODIGO_ESPECIE_MOVIMENTO,
  DOCUMENTO, NOMINAL, VALOR, DATA, CODIGO_EMPRESA)
SELECT I, 1, 'CHE', '-', 'FORNECEDOR ' || I, 100 + I % 997 + 0.35, 46200 + I % 30, 1 FROM N;
)").arg(kCheques).toUtf8();
    sqlite3_exec(c->handle(), fill.constData(), nullptr, nullptr, nullptr);
    return c;
}

// The same cheques as the fill in database(), by the same formulas: cheque 1 is 101.35 to
// FORNECEDOR 1, dated 46201. A change to one must be made to the other, or the two print
// benchmarks no longer lay out the same fronts.
std::vector<ImpressaoCheque::Cheque> cheques() {
    std::vector<ImpressaoCheque::Cheque> out;
    for (int i = 1; i <= kCheques; ++i)
        out.push_back({100 + i % 997 + 0.35, QStringLiteral("FORNECEDOR %1").arg(i), DateTime(46200 + i % 30), false});
    return out;
}

void BM_JobCheques(benchmark::State &state) {
    auto connection = database();
    db::Database base(QStringLiteral("Data_Base"));
    base.attach(connection.get());
    // Declared before the printer, so the printer is gone by the time the directory and its file
    // are removed.
    QTemporaryDir dir;
    host_api::TRDprint impressora;
    impressora.Destino = textprint::Destino::paraArquivo(dir.filePath(QStringLiteral("cheques.prn")));
    for (auto _ : state) {
        state.PauseTiming();
        // The job gives the movements their numbers, so they are put back to '-' before each pass,
        // untimed.
        sqlite3_exec(connection->handle(), "UPDATE KAVRA_FIN__MOVIMENTO_BANCARIO SET DOCUMENTO = '-'", nullptr, nullptr, nullptr);
        state.ResumeTiming();
        // Reading the range is an argument of the call and so part of the time.
        EmissaoCheque::ImprimeCheques(impressora, 1, 1, EmissaoCheque::LinhasDaFaixa(1, 1, kCheques), 1);
    }
    state.SetItemsProcessed(state.iterations() * kCheques);
    base.detach();
}
BENCHMARK(BM_JobCheques)->Unit(benchmark::kMillisecond);

void BM_FrentesSemBanco(benchmark::State &state) {
    QTemporaryDir dir;
    host_api::TRDprint impressora;
    impressora.Destino = textprint::Destino::paraArquivo(dir.filePath(QStringLiteral("cheques.prn")));
    // Must stay equal to the bank's row in database(), in the same order: 22 lines, 80 columns, 3
    // cheques, then line and column pairs, the value at 2, 58 first.
    ImpressaoCheque::LeiauteCheque leiaute{22, 80, 3, false, {2, 58}, {5, 8}, {7, 2}, {9, 4}, {11, 30}, {11, 72}};
    const auto lista = cheques();
    for (auto _ : state) ImpressaoCheque::ImprimeFrentes(impressora, leiaute, QStringLiteral("Campo Grande"), lista);
    state.SetItemsProcessed(state.iterations() * kCheques);
}
BENCHMARK(BM_FrentesSemBanco)->Unit(benchmark::kMillisecond);

void BM_CopiaCheques(benchmark::State &state) {
    std::vector<CopiaCheque::Copia> copias;
    // The copies are put together before the loop, five titles each with a fifth of the cheque's
    // value, such as 20.27 for 101.35; only writing them out is timed.
    for (const auto &c : cheques()) {
        CopiaCheque::Copia copia{QStringLiteral("BANCO DO BRASIL S.A."), QStringLiteral("3182"), c.Data, QStringLiteral("1000"),
                                 c.Valor, c.Nominal, {}};
        for (int t = 0; t < 5; ++t)
            copia.Titulos.push_back({QStringLiteral("DUP"), QStringLiteral("NF%1").arg(t).leftJustified(10),
                                     c.Nominal.leftJustified(40), c.Valor / 5});
        copias.push_back(std::move(copia));
    }
    for (auto _ : state) benchmark::DoNotOptimize(CopiaCheque::ArquivoCopias(copias, 1));
    state.SetItemsProcessed(state.iterations() * kCheques);
}
BENCHMARK(BM_CopiaCheques)->Unit(benchmark::kMillisecond);

// Five payments of a supplier's payables per cheque.
void pagamentos(db::Connection &c) {
    // Needs the company and bank rows that database() puts in. The integer division (I + 4) / 5
    // hands out payables in fives: 1 to 5 go to cheque 1, 6 to 10 to cheque 2, 4996 to 5000 to
    // cheque 1000. The one arg() call fills every %1 in the text.
    const QByteArray fill = QStringLiteral(R"(
INSERT INTO KAVRA_FIN__CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, CODIGO_BANCO) VALUES (1, 1, 1);
INSERT INTO KAVRA_FIN__ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE) VALUES (1, 'DUP');
INSERT INTO KAVRA_MAT__FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) VALUES (1, 'EMBALAGENS PANTANAL LTDA');
WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1 * 5)
INSERT INTO KAVRA_FIN__TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO, SEQUENCIAL_ESPECIE_TITULO)
SELECT I, 1, 1, 'NF' || I, 1 FROM N;
WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1 * 5)
INSERT INTO KAVRA_FIN__PAGAMENTO_TITULO (SEQUENCIAL_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_MOVIMENTO_BANCARIO, VALOR_LIQUIDO)
SELECT I, I, (I + 4) / 5, 20.07 FROM N;
)").arg(kCheques).toUtf8();
    sqlite3_exec(c.handle(), fill.constData(), nullptr, nullptr, nullptr);
}

// The screen's opening: the work table dropped, created and filled with every
// unprinted cheque, then the account's list read.
void BM_TabelaTrabalho(benchmark::State &state) {
    auto connection = database();
    db::Database base(QStringLiteral("Data_Base"));
    // The work table's calls take no connection, so the base is attached before them.
    base.attach(connection.get());
    for (auto _ : state) {
        // Since the table is dropped and made anew, a pass needs no reset between iterations.
        TrabalhoCheque::CriaTabela();
        benchmark::DoNotOptimize(TrabalhoCheque::LinhasDaLista(1));
    }
    state.SetItemsProcessed(state.iterations() * kCheques);
    base.detach();
}
BENCHMARK(BM_TabelaTrabalho)->Unit(benchmark::kMillisecond);

// The copy of every cheque of the list, each read from its payments, against
// BM_CopiaCheques laying out the same number of copies.
void BM_CopiaDoBanco(benchmark::State &state) {
    auto connection = database();
    // Before CriaTabela and the loop, since the copies are read from these payments.
    pagamentos(*connection);
    db::Database base(QStringLiteral("Data_Base"));
    base.attach(connection.get());
    // The table and the list are made once, outside the time; the loop covers reading each copy
    // and writing the file.
    TrabalhoCheque::CriaTabela();
    const auto linhas = TrabalhoCheque::LinhasDaLista(1);
    for (auto _ : state) {
        std::vector<CopiaCheque::Copia> copias;
        for (const auto &l : linhas)
            if (auto c = TrabalhoCheque::CopiaDoMovimento(l.SequencialMovimento, 1, QStringLiteral("3182"), l.Valor))
                copias.push_back(std::move(*c));
        benchmark::DoNotOptimize(CopiaCheque::ArquivoCopias(copias, 1));
        // A movement that yields no copy is passed over, while the item count below always assumes
        // 1000. This counter shows how many copies the last pass really wrote, so a drop explains
        // a rate that looks too high.
        state.counters["copias"] = double(copias.size());
    }
    state.SetItemsProcessed(state.iterations() * kCheques);
    // Let go while the connection is still open; it is released at the end of the function.
    base.detach();
}
BENCHMARK(BM_CopiaDoBanco)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
