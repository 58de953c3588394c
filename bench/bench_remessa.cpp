// Remittances of 10 000 and 100 000 items from the embedded database to file,
// one per layout, and the largest ones a file can carry: the whole job (items
// read, validated, written, checked), timed by the wall clock: the job reads
// its batch and writes its file on threads of their own besides the one it
// runs on. job_peak_MB is what the job itself holds at its peak, beyond what
// the process held before it started (the heap earlier cases freed given
// back first). The floor, in the same run on the same data: the very
// statement the layout reads (its own columns, as the job narrows it)
// stepped through the engine's C API with every cell read as text, as the
// engine's shell prints a query, while the job's file is written again, its
// bytes as the rows go, then synced to disk as the job syncs it.
// cpu_ratio is the job's process CPU (every thread) over the floor's,
// wall_ratio the same by the wall clock.
#include "host/RemittanceQueries.h"
#include "host_api/TF_Enviar_Pagamento_Banco.h"
#include "host_api/TF_Enviar_Pagamento_Banco_Senha.h"
#include "bench/Comando.h"
#include "bench/PeakMemory.h"
#include "bench/PisoDaLeitura.h"
#include "bench/ProcessoProprio.h"
#include "bench/ServerDatabase.h"
#include "remittance/ItensRemessa.h"
#include "platform/core/Clock.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/db/Database.h"
#include "platform/db/server/Server.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedDialogs.h"
#include "remittance/U_GeraPagamentoEletronicoBradesco.h"
#include "remittance/U_GeraPagamentoEletronicoBradescoCNAB240.h"
#include "remittance/U_GeraPagamentoEletronicoBrasil.h"
#include "remittance/U_GeraPagamentoEletronicoCNAB240.h"
#include "remittance/U_GeraPagamentoEletronicoCitiBank.h"
#include "remittance/U_GeraPagamentoEletronicoHSBC.h"
#include "remittance/U_GeraPagamentoEletronicoItau.h"
#include "remittance/U_GeraPagamentoEletronicoReal.h"
#include "remittance/U_GeraPagamentoEletronicoSafra.h"
#include "remittance/U_GeraPagamentoEletronicoSantander.h"
#include "remittance/U_GeraPagamentoEletronicoUnibanco.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <vector>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

using namespace kavra;

namespace {

// A layout's bank and the two forms of payment its items alternate: a credit
// in an account and a transfer to another bank.
struct Leiaute {
    int banco;
    const char16_t *leiaute;
    GeraPagamentoEletronicoProc job;
    const char16_t *credito, *transferencia;
    int bancoCredito, bancoTransferencia;
    const char16_t *compensacao;
    bool lote = true;   // items grouped in lotes by service and form
    const char16_t *boleto = u"31";   // the form that pays another bank's boleto
    bool boletoSoEmDiversos = false;  // that form only under service 98 (one lote)
};
// The batch's payment day (18/12/2026), the items' due and payment dates.
const DateTime kDia(46374);

const Leiaute kBrasil{1, u"CNAB 240", GeraPagamentoEletronicoBrasil, u"01", u"03", 1, 237, u"018", true, u"31", true};
const Leiaute kBradesco{237, u"CNAB 500", GeraPagamentoEletronicoBradesco, u"01", u"03", 237, 341, u"018", false};
const Leiaute kSafra{422, u"CNAB 400", GeraPagamentoEletronicoSafra, u"CC", u"TED", 422, 341, u"018", false, u"COB"};
const Leiaute kUnibanco{409, u"CNAB 320", GeraPagamentoEletronicoUnibanco, u"01", u"01", 341, 237, u"5", false};
const Leiaute kCitiBank{745, u"CITIBANK", GeraPagamentoEletronicoCitiBank, u"072", u"083", 745, 341, u"018", false, u"081"};
const Leiaute kCnab240{41, u"CNAB 240", GeraPagamentoEletronicoCNAB240, u"01", u"03", 1, 237, u"018"};
const Leiaute kBradescoCnab240{237, u"CNAB 240", GeraPagamentoEletronicoBradescoCNAB240, u"01", u"03", 237, 341, u"018"};
const Leiaute kItau{341, u"CNAB 240", GeraPagamentoEletronicoItau, u"01", u"03", 1, 237, u"018"};
const Leiaute kSantander{33, u"CNAB 240", GeraPagamentoEletronicoSantander, u"01", u"03", 1, 237, u"018"};
const Leiaute kHSBC{399, u"CNAB 240", GeraPagamentoEletronicoHSBC, u"01", u"03", 1, 237, u"018"};
const Leiaute kReal{356, u"CNAB 240", GeraPagamentoEletronicoReal, u"01", u"03", 1, 237, u"018"};

// What the batch's items pay: credits and transfers, or other banks' boletos.
enum class Itens { Creditos, Boletos };

std::unique_ptr<db::Connection> makeBatch(const QString &dir, int items, const Leiaute &l, const QString &where = {},
                                          Itens itens = Itens::Creditos) {
    auto db = db::server::openDatabase(where.isEmpty() ? dir + u"/bench.db"_qs : where);
    QString script = u"INSERT INTO KAVRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, TIPO_INSCRICAO, CNPJ, ENDERECO, CIDADE, UF, CEP) "
                      u"VALUES (1, 'Frigorífico Bench Ltda', '02', '47.385.216/0001-86', 'Rua A, 1', 'Campo Grande', 'MS', '79108-560');"
                      u"INSERT INTO KAVRA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR, VERSAO_LEIAUTE_ARQUIVO_PAGFOR, DENSIDADE_GRAVACAO_PAGFOR) "
                      u"VALUES ("_qs + QString::number(l.banco) + u", 'Banco', '"_qs + QString::fromUtf16(l.leiaute) + u"', '040', '01600');"
                      u"INSERT INTO KAVRA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, CODIGO_BANCO, CODIGO_AGENCIA, "
                      u"DIGITO_AGENCIA, NUMERO_CONTA, DIGITO_CONTA) VALUES (1, 1, "_qs + QString::number(l.banco) + u", '3182', '7', '45781', '2');"
                      u"INSERT INTO KAVRA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO (SEQUENCIAL_CONTA_CORRENTE, DIRETORIO_ARQUIVO_REMESSA, "
                      u"CODIGO_CONVENIO_PAGAMENTO, IDENTIFICACAO_EMPRESA) VALUES (1, '"_qs + dir + u"/', '481236', '418273');"
                      u"INSERT INTO KAVRA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, TIPO_PESSOA, CGC, ENDERECO, BAIRRO, CIDADE, UF, CEP) "
                      u"VALUES (1001, 'Agropecuária Santa Luzia Ltda', 'J', '12.873.495/0001-42', 'Estrada MS-156', 'Zona Rural', 'Dourados', 'MS', '79800-000');"
                      u"INSERT INTO KAVRA_FIN.PAGAMENTO_ELETRONICO (SEQUENCIAL_PAGAMENTO, CODIGO_EMPRESA, NUMERO_PAGAMENTO, "
                      u"SEQUENCIAL_CONTA_CORRENTE, DATA_PAGAMENTO, SITUACAO) VALUES (1, 1, 1, 1, TO_DATE('18/12/2026', 'DD/MM/YYYY'), 'A');"
                      // As the demonstration database is configured: the suppliers' tax ids are checked.
                      u"INSERT INTO KAVRA.CONFIG_KAVRA (VALIDAR_CNPJ_CPF) VALUES (1);"_qs;
    db->executeScript(script.replace(u":BANCO"_qs, QString::number(l.banco)));
    static const char16_t *const kServicos[] = {u"98", u"20", u"10", u"11", u"12", u"13", u"14",
                                                u"15", u"16", u"17", u"18", u"19", u"21"};
    // A boleto takes two records in CNAB 240 (segments J and J-52): four services keep its lotes within bounds.
    const int servicos = items > 100000 && l.lote ? int(std::size(kServicos)) : itens == Itens::Boletos ? 4 : 2;
    db->startTransaction();
    if (itens == Itens::Boletos) {
        // One boleto of bank 237 for R$ 3.560,00 paid by every item, as the demonstration's
        // (with its payee's account, which a boleto of the paying bank itself needs).
        for (int i = 1; i <= items; ++i) {
            db->execute(u"INSERT INTO KAVRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO, "
                        u"DATA_VENCIMENTO, DATA_VENCIMENTO_ORIGINAL, VALOR_TITULO) VALUES (:S, 1, 1001, :N, :D, :D, 3560)"_qs,
                        {{u"S"_qs, i}, {u"D"_qs, QVariant::fromValue(kDia)}, {u"N"_qs, u"NF-%1"_qs.arg(i)}});
            db->execute(u"INSERT INTO KAVRA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, "
                        u"MODALIDADE_PAGAMENTO, FINALIDADE_DOC, CODIGO_BANCO_FORNECEDOR, CODIGO_AGENCIA_FORNECEDOR, "
                        u"DIGITO_AGENCIA_FORNECEDOR, CONTA_CORRENTE, DIGITO_CONTA_CORRENTE, CODIGO_BARRA_BOLETO, "
                        u"LINHA_DIGITAVEL_BOLETO, CAMPO_LIVRE, DIGITO_CODIGO_BARRA, FATOR_VENCIMENTO, CODIGO_INDICE, MOEDA, "
                        u"NOSSO_NUMERO, CARTEIRA, VALOR_DOCUMENTO, DATA_VENCIMENTO_BOLETO) VALUES (:S, :S, :M, :F, 237, '0765', "
                        u"'4', '12034', '5', '23796166200003560000345090000001234500784510', "
                        u"'23790345039000000123145007845105616620000356000', '0345090000001234500784510', '6', 1662, '09', "
                        u"'9', '00000012345', '09', 3560, :D)"_qs,
                        {{u"S"_qs, i}, {u"M"_qs, QString::fromUtf16(l.boleto)},
                         {u"F"_qs, QString::fromUtf16(l.boletoSoEmDiversos ? kServicos[0] : kServicos[(i / 2) % servicos])},
                         {u"D"_qs, QVariant::fromValue(kDia)}});
            db->execute(u"INSERT INTO KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO (SEQUENCIAL_ITEM_PAGAMENTO, SEQUENCIAL_PAGAMENTO, "
                        u"SEQUENCIAL_TITULO_PAGAR, ID_TITULO_PAGAR_MODALIDADE, VALOR_BRUTO, DATA_PAGAMENTO) VALUES (:S, 1, :S, :S, 3560, :D)"_qs,
                        {{u"S"_qs, i}, {u"D"_qs, QVariant::fromValue(kDia)}});
        }
        db->commit();
        return db;
    }
    for (int i = 1; i <= items; ++i) {
        // Credits (A, B) and transfers by TED (A, B, clearing code) under two services: four lotes,
        // each within the 99 999 records a lote can number. A larger batch spreads over more
        // services, so its lotes stay within that bound too.
        const bool credito = i % 2;
        db->execute(u"INSERT INTO KAVRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO, "
                    u"DATA_VENCIMENTO, DATA_VENCIMENTO_ORIGINAL, VALOR_TITULO) VALUES (:S, 1, 1001, :N, :D, :D, :V)"_qs,
                    {{u"S"_qs, i}, {u"D"_qs, QVariant::fromValue(kDia)}, {u"N"_qs, u"NF-%1"_qs.arg(i)}, {u"V"_qs, 100 + i * 0.01}});
        db->execute(u"INSERT INTO KAVRA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, "
                    u"MODALIDADE_PAGAMENTO, FINALIDADE_DOC, CODIGO_COMPENSACAO, CODIGO_BANCO_FORNECEDOR, CODIGO_AGENCIA_FORNECEDOR, "
                    u"DIGITO_AGENCIA_FORNECEDOR, CONTA_CORRENTE, DIGITO_CONTA_CORRENTE) VALUES (:S, :S, :M, :F, :C, :B, '0765', '4', '12034', '5')"_qs,
                    {{u"S"_qs, i}, {u"F"_qs, QString::fromUtf16(kServicos[(i / 2) % servicos])},
                     {u"M"_qs, QString::fromUtf16(credito ? l.credito : l.transferencia)},
                     {u"C"_qs, credito && l.banco != 409 ? QString() : QString::fromUtf16(l.compensacao)},
                     {u"B"_qs, credito ? l.bancoCredito : l.bancoTransferencia}});
        db->execute(u"INSERT INTO KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO (SEQUENCIAL_ITEM_PAGAMENTO, SEQUENCIAL_PAGAMENTO, "
                    u"SEQUENCIAL_TITULO_PAGAR, ID_TITULO_PAGAR_MODALIDADE, VALOR_BRUTO, DATA_PAGAMENTO) VALUES (:S, 1, :S, :S, :V, :D)"_qs,
                    {{u"S"_qs, i}, {u"D"_qs, QVariant::fromValue(kDia)}, {u"V"_qs, 100 + i * 0.01}});
    }
    db->commit();
    return db;
}

const db::Params &parametrosLote() {
    static const db::Params params{{u"SEQUENCIAL_PAGAMENTO"_qs, 1.0},
                                   {u"DATA_PAGAMENTO"_qs, QVariant::fromValue(kDia)}};
    return params;
}

// The floor: the layout's statement, prepared and bound once, stepped to
// its end, the job's file written again as the rows go (its bytes in even
// parts of 64 KB or more), then synced. Adds its process CPU and wall time.
void Piso(db::Connection &Conexao, const QString &Sql, const QByteArray &Arquivo, int Itens, const QString &Onde,
          double &Cpu, double &Wall) {
    const double cpu = bench::cpuSegundos(), wall = bench::wallSegundos();
    QFile saida(Onde);
    if (!saida.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("floor file");
    db::Cursor c = Conexao.query(Sql, parametrosLote());
    qint64 escrito = 0, linhas = 0;
    const qint64 parte = 64 * 1024;
    bench::PercorreCru(c, [&] {
        const qint64 ate = std::min<qint64>(Arquivo.size(), ++linhas * Arquivo.size() / std::max(1, Itens));
        if (ate - escrito < parte) return;
        saida.write(Arquivo.constData() + escrito, ate - escrito);
        escrito = ate;
    });
    saida.write(Arquivo.constData() + escrito, Arquivo.size() - escrito);
    saida.flush();
    fsync(saida.handle());
    Cpu += bench::cpuSegundos() - cpu;
    Wall += bench::wallSegundos() - wall;
}

// The file the job wrote in `Dir`.
QByteArray ArquivoDoJob(const QString &Dir) {
    for (const QFileInfo &f : QDir(Dir).entryInfoList({u"*.REM"_qs, u"*.TXT"_qs}, QDir::Files, QDir::Time)) {
        QFile arquivo(f.filePath());
        if (arquivo.open(QIODevice::ReadOnly)) return arquivo.readAll();
    }
    return {};
}

void RodaRemessa(benchmark::State &state, const Leiaute &l, const QString &onde, Itens itens = Itens::Creditos) {
    const int items = int(state.range(0));
    QTemporaryDir dir;
    auto connection = makeBatch(dir.path(), items, l, onde, itens);
    db::Database database(u"Data_Base"_qs);
    database.attach(connection.get());
    auto dialogs = std::make_unique<ui::ScriptedDialogs>();
    auto *scripted = dialogs.get();
    ui::Application::instance().setDialogs(std::move(dialogs));
    double picoJob = 0, cpuJob = 0, wallJob = 0, cpuPiso = 0, wallPiso = 0;
    qint64 bytesArquivo = 0;
    for (auto _ : state) {
        state.PauseTiming();
        connection->execute(u"UPDATE KAVRA_FIN.PAGAMENTO_ELETRONICO SET SITUACAO = 'A', NOME_ARQUIVO = NULL"_qs);
        for (const QString &f : QDir(dir.path()).entryList({u"*.REM"_qs, u"*.TXT"_qs}, QDir::Files)) QFile::remove(dir.path() + u'/' + f);
        scripted->takeRecords();
        TF_Enviar_Pagamento_Banco envio(nullptr, &database);
        TF_Enviar_Pagamento_Banco_Senha senha;
        TF_Enviar_Pagamento_Banco *variavel = &envio;
        host::PreparaEnvioPagamento(envio, 1);
        // The statement the layout reads its batch with, as the job asks for it.
        QString sqlLeiaute = envio.SQLArquivo;
        envio.SQLArquivoColunas = [&sqlLeiaute](const QStringList &Colunas, bool UmItem) {
            QString sql = host::SQLArquivoPagamento(Colunas, UmItem);
            if (!UmItem) sqlLeiaute = sql;
            return sql;
        };
        bench::resetPeak();
        const double antes = bench::peakMb();
        state.ResumeTiming();
        const double cpu = bench::cpuSegundos(), wall = bench::wallSegundos();
        try {
            l.job(&variavel, &senha);
        } catch (const Abort &) {
            // Refused: told below with what the clerk would have read.
        }
        cpuJob += bench::cpuSegundos() - cpu;
        wallJob += bench::wallSegundos() - wall;
        state.PauseTiming();
        picoJob = std::max(picoJob, bench::peakMb() - antes);
        if (connection->scalar(u"SELECT SITUACAO FROM KAVRA_FIN.PAGAMENTO_ELETRONICO"_qs).toString() != u"E") {
            QStringList told;
            for (const auto &r : scripted->records()) told << r.text;
            db::Cursor recusas = connection->query(u"SELECT DISTINCT OBSERVACAO FROM KAVRA_FIN.LOG_REMESSA_PAGFOR"_qs);
            while (recusas.next()) told << recusas.toString(0);
            state.SkipWithError(told.join(u" | "_qs).toStdString().c_str());
            break;
        }
        const QByteArray arquivo = ArquivoDoJob(dir.path());
        bytesArquivo = arquivo.size();
        Piso(*connection, sqlLeiaute, arquivo, items, dir.filePath(u"piso.out"_qs), cpuPiso, wallPiso);
        state.ResumeTiming();
    }
    state.counters["items_per_s"] = benchmark::Counter(double(items), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["job_cpu_us_per_item"] = benchmark::Counter(cpuJob * 1e6 / items, benchmark::Counter::kAvgIterations);
    state.counters["job_peak_MB"] = picoJob;
    state.counters["file_MB"] = double(bytesArquivo) / (1024 * 1024);
    state.counters["cpu_ratio"] = cpuPiso > 0 ? cpuJob / cpuPiso : 0;
    state.counters["wall_ratio"] = wallPiso > 0 ? wallJob / wallPiso : 0;
    ui::Application::instance().setDialogs(nullptr);
}

void BM_Remessa(benchmark::State &state, const Leiaute &l) { RodaRemessa(state, l, {}); }
// The same layouts paying other banks' boletos, the form a site pays most.
void BM_RemessaBoletos(benchmark::State &state, const Leiaute &l) { RodaRemessa(state, l, {}, Itens::Boletos); }

// The same job with its batch on a PostgreSQL server (bench/ServerDatabase.h).
void BM_RemessaPostgres(benchmark::State &state, const Leiaute &l) {
    const bench::ServerDatabase servidor("remessa");
    if (servidor.url().isEmpty()) {
        state.SkipWithError(servidor.why().c_str());
        return;
    }
    RodaRemessa(state, l, servidor.url());
}
BENCHMARK_CAPTURE(BM_Remessa, Brasil, kBrasil)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK_CAPTURE(BM_RemessaPostgres, Brasil, kBrasil)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK_CAPTURE(BM_Remessa, Bradesco, kBradesco)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK_CAPTURE(BM_Remessa, Safra, kSafra)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK_CAPTURE(BM_Remessa, Unibanco, kUnibanco)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK_CAPTURE(BM_Remessa, CitiBank, kCitiBank)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK_CAPTURE(BM_Remessa, CNAB240, kCnab240)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK_CAPTURE(BM_Remessa, BradescoCNAB240, kBradescoCnab240)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK_CAPTURE(BM_Remessa, Itau, kItau)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK_CAPTURE(BM_Remessa, Santander, kSantander)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK_CAPTURE(BM_Remessa, HSBC, kHSBC)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK_CAPTURE(BM_Remessa, Real, kReal)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
// Banco do Brasil takes boletos under one service alone: one lote, at most 49,999 of them (two records each).
BENCHMARK_CAPTURE(BM_RemessaBoletos, Brasil, kBrasil)->Arg(10000)->Arg(49000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK_CAPTURE(BM_RemessaBoletos, Bradesco, kBradesco)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK_CAPTURE(BM_RemessaBoletos, Safra, kSafra)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK_CAPTURE(BM_RemessaBoletos, Unibanco, kUnibanco)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK_CAPTURE(BM_RemessaBoletos, CitiBank, kCitiBank)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK_CAPTURE(BM_RemessaBoletos, CNAB240, kCnab240)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK_CAPTURE(BM_RemessaBoletos, BradescoCNAB240, kBradescoCnab240)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK_CAPTURE(BM_RemessaBoletos, Itau, kItau)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK_CAPTURE(BM_RemessaBoletos, Santander, kSantander)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK_CAPTURE(BM_RemessaBoletos, HSBC, kHSBC)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK_CAPTURE(BM_RemessaBoletos, Real, kReal)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
// The largest batches the files can number, towards a million items: the Citibank file counts
// its payments in fifteen digits; the other files count their records in six, one per item
// without lotes, two per item (and two per lote) in CNAB 240.
constexpr int kMaiorSemLotes = 999997, kMaiorCnab240 = 499000;
BENCHMARK_CAPTURE(BM_Remessa, CitiBank, kCitiBank)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_Remessa, Bradesco, kBradesco)->Arg(kMaiorSemLotes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_Remessa, Safra, kSafra)->Arg(kMaiorSemLotes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_Remessa, Unibanco, kUnibanco)->Arg(kMaiorSemLotes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_Remessa, Brasil, kBrasil)->Arg(kMaiorCnab240)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_Remessa, CNAB240, kCnab240)->Arg(kMaiorCnab240)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_Remessa, BradescoCNAB240, kBradescoCnab240)->Arg(kMaiorCnab240)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_Remessa, Itau, kItau)->Arg(kMaiorCnab240)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_Remessa, Santander, kSantander)->Arg(kMaiorCnab240)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_Remessa, HSBC, kHSBC)->Arg(kMaiorCnab240)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_Remessa, Real, kReal)->Arg(kMaiorCnab240)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The whole command a clerk's shell or a scheduler runs, `kavra-host remessa`,
// in a process of its own (the module loaded, the database opened, the file
// written and its lines counted), against the engine's own shell in a process
// of its own reading the same batch's rows (the batch's four tables, every
// column the layouts read from them) into a file, then synced. Two files for
// the shell: one of the job's size (each row ends in as many blanks as bring
// the file to the job's bytes: cmd_cpu_ratio, cmd_wall_ratio), and its own
// rows alone, about a third of the job's (cmd_cpu_ratio_own_file,
// cmd_wall_ratio_own_file: the cheaper floor).
const char *const kColunasDoShell =
    "SELECT I.SEQUENCIAL_ITEM_PAGAMENTO, T.NUMERO_TITULO, T.TIPO_DOCUMENTO, T.DATA_EMISSAO, T.ORIGEM, F.TIPO_PESSOA, F.CGC, "
    "F.RAZAO_SOCIAL, F.ENDERECO, F.UF, F.CEP, M.MODALIDADE_PAGAMENTO, M.FINALIDADE_DOC, M.CODIGO_BANCO_FORNECEDOR, "
    "M.CODIGO_AGENCIA_FORNECEDOR, M.DIGITO_AGENCIA_FORNECEDOR, M.CONTA_CORRENTE, M.DIGITO_CONTA_CORRENTE, M.TIPO_CONTA, "
    "M.RAZAO_SOCIAL_FAVORECIDO, M.TIPO_PESSOA_FAVORECIDO, M.CNPJ_FAVORECIDO, M.CAMPO_LIVRE, M.DIGITO_CODIGO_BARRA, "
    "M.FATOR_VENCIMENTO, M.CODIGO_INDICE, M.MOEDA, M.NOSSO_NUMERO, M.CARTEIRA, M.VALOR_DOCUMENTO, I.VALOR_BRUTO, "
    "T.DATA_VENCIMENTO, T.DATA_VENCIMENTO_ORIGINAL, T.MULTA, T.MORA_DIARIA, T.DESPESAS, T.ABATIMENTO, T.TIPO_DESCONTO, "
    "T.DESCONTO, T.DATA_DESCONTO, T.DESCONTO_DIARIO, T.DATA_BAIXA";
const char *const kTabelasDoShell =
    " FROM KAVRA_FIN__ITEM_PAGAMENTO_ELETRONICO I "
    "JOIN KAVRA_FIN__TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = I.SEQUENCIAL_TITULO_PAGAR "
    "LEFT JOIN KAVRA_FIN__TITULO_PAGAR_MODALIDADE M ON M.ID_TITULO_PAGAR_MODALIDADE = I.ID_TITULO_PAGAR_MODALIDADE "
    "LEFT JOIN KAVRA_MAT__FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR "
    "WHERE I.SEQUENCIAL_PAGAMENTO = 1 ORDER BY I.SEQUENCIAL_ITEM_PAGAMENTO;\n";

// The shell's statement, each row ending in `Brancos` blanks (none: no such column).
QByteArray PisoDoShell(qint64 Brancos) {
    QByteArray sql(kColunasDoShell);
    if (Brancos > 0) sql += ", '" + QByteArray(Brancos, ' ') + '\'';
    return sql + kTabelasDoShell;
}

// kavra-host beside this program's build folder, or where KAVRA_HOST says.
std::string Host() {
    if (const char *host = std::getenv("KAVRA_HOST")) return host;
    return QFileInfo(u"/proc/self/exe"_qs).canonicalFilePath().section(u'/', 0, -3).toStdString() + "/host/kavra-host";
}

// The bytes of the file a run of the job left in `Pasta`.
qint64 TamanhoDoArquivoGerado(const QString &Pasta) {
    qint64 bytes = 0;
    for (const QFileInfo &f : QDir(Pasta).entryInfoList({u"*.REM"_qs, u"*.TXT"_qs}, QDir::Files)) bytes += f.size();
    return bytes;
}

void EscreveArquivo(const std::string &Caminho, const QByteArray &Conteudo) {
    QFile f(QString::fromStdString(Caminho));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(Conteudo) != Conteudo.size())
        throw std::runtime_error("floor statement");
}

// The middle value (the mean of the two middle ones of an even count); 0 for none.
double Mediana(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t meio = v.size() / 2;
    return v.size() % 2 ? v[meio] : (v[meio - 1] + v[meio]) / 2;
}

// The shell run on `Sql` into `Saida`, then the file synced: its CPU and wall time.
bench::Medida RodaShell(const QString &Banco, const std::string &Sql, const std::string &Saida) {
    bench::Medida shell = bench::RodaComando({"sqlite3", Banco.toStdString()}, Sql, Saida);
    const double cpu = bench::cpuSegundos(), wall = bench::wallSegundos();
    const int fd = open(Saida.c_str(), O_WRONLY);
    fsync(fd);
    close(fd);
    shell.cpu += bench::cpuSegundos() - cpu;
    shell.wall += bench::wallSegundos() - wall;
    return shell;
}

void BM_RemessaComando(benchmark::State &state, const Leiaute &l, const char *comando) {
    const int items = int(state.range(0));
    QTemporaryDir dir;
    const QString banco = dir.filePath(u"bench.db"_qs);
    {
        auto connection = makeBatch(dir.path(), items, l);
        // The account's layout as the host reads it to choose the job.
        connection->execute(u"UPDATE KAVRA_FIN.BANCO SET REMESSA_PAGAMENTO_ELETRONICO = :L"_qs, {{u"L"_qs, QString::fromLatin1(comando)}});
        connection->execute(u"UPDATE KAVRA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO SET LEIAUTE_PAGFOR = :L"_qs,
                            {{u"L"_qs, QString::fromUtf16(l.leiaute)}});
    }
    const std::string arquivoProprio = dir.filePath(u"piso.sql"_qs).toStdString(),
                      saidaPropria = dir.filePath(u"piso.out"_qs).toStdString();
    const std::string arquivoDoTamanho = dir.filePath(u"piso-tamanho.sql"_qs).toStdString(),
                      saidaDoTamanho = dir.filePath(u"piso-tamanho.out"_qs).toStdString();
    EscreveArquivo(arquivoProprio, PisoDoShell(0));
    bool tamanhoAcertado = false;
    // Each run of the job is set against the floors run right after it, and
    // the figures are the medians of those pairs: on a shared machine a core's
    // speed changes from one minute to the next, and a floor taken minutes
    // apart from its job measures the core more than the job.
    std::vector<double> cpuJob, cpuPiso, cpuPisoProprio, razaoCpu, razaoWall, razaoCpuProprio, razaoWallProprio;
    for (auto _ : state) {
        state.PauseTiming();
        {
            auto connection = db::server::openDatabase(banco);
            connection->execute(u"UPDATE KAVRA_FIN.PAGAMENTO_ELETRONICO SET SITUACAO = 'A', NOME_ARQUIVO = NULL"_qs);
        }
        for (const QString &f : QDir(dir.path()).entryList({u"*.REM"_qs, u"*.TXT"_qs}, QDir::Files)) QFile::remove(dir.path() + u'/' + f);
        state.ResumeTiming();
        bench::Medida job, proprio, doTamanho;
        try {
            job = bench::RodaComando({Host(), "--db", banco.toStdString(), "remessa", "--banco", comando, "--sequencial", "1"});
            state.PauseTiming();
            proprio = RodaShell(banco, arquivoProprio, saidaPropria);
            if (!tamanhoAcertado) {
                // Blanks enough on each row (its separator counted) to bring the shell's file to the job's.
                const qint64 falta = TamanhoDoArquivoGerado(dir.path()) - QFileInfo(QString::fromStdString(saidaPropria)).size();
                EscreveArquivo(arquivoDoTamanho, PisoDoShell(std::max<qint64>(0, falta / items - 1)));
                tamanhoAcertado = true;
            }
            doTamanho = RodaShell(banco, arquivoDoTamanho, saidaDoTamanho);
        } catch (const std::exception &e) {
            state.SkipWithError(e.what());
            break;
        }
        cpuJob.push_back(job.cpu * 1e6 / items);
        cpuPiso.push_back(doTamanho.cpu * 1e6 / items);
        cpuPisoProprio.push_back(proprio.cpu * 1e6 / items);
        razaoCpu.push_back(job.cpu / doTamanho.cpu);
        razaoWall.push_back(job.wall / doTamanho.wall);
        razaoCpuProprio.push_back(job.cpu / proprio.cpu);
        razaoWallProprio.push_back(job.wall / proprio.wall);
        state.ResumeTiming();
    }
    state.counters["cmd_cpu_us_per_item"] = Mediana(cpuJob);
    state.counters["shell_cpu_us_per_item"] = Mediana(cpuPiso);
    state.counters["shell_own_file_cpu_us_per_item"] = Mediana(cpuPisoProprio);
    state.counters["cmd_cpu_ratio"] = Mediana(razaoCpu);
    state.counters["cmd_wall_ratio"] = Mediana(razaoWall);
    state.counters["cmd_cpu_ratio_own_file"] = Mediana(razaoCpuProprio);
    state.counters["cmd_wall_ratio_own_file"] = Mediana(razaoWallProprio);
}
BENCHMARK_CAPTURE(BM_RemessaComando, Brasil, kBrasil, "BRASIL")->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_RemessaComando, Bradesco, kBradesco, "BRADESCO")->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_RemessaComando, Safra, kSafra, "SAFRA")->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_RemessaComando, Unibanco, kUnibanco, "UNIBANCO")->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_RemessaComando, CitiBank, kCitiBank, "CITIBANK")->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_RemessaComando, CNAB240, kCnab240, "CNAB240")->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_RemessaComando, BradescoCNAB240, kBradescoCnab240, "BRADESCOCNAB240")->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_RemessaComando, Itau, kItau, "ITAU")->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_RemessaComando, Santander, kSantander, "SANTANDER")->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_RemessaComando, HSBC, kHSBC, "HSBC")->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_RemessaComando, Real, kReal, "REAL")->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The items statement alone: every row of a batch stepped through and every
// cell read, as the job's reader takes them, with no formatting or file.
void BM_ItensRemessa(benchmark::State &state) {
    const int items = int(state.range(0));
    QTemporaryDir dir;
    auto connection = makeBatch(dir.path(), items, kBrasil);
    const QString sql = host::SQLArquivoPagamento();
    qint64 bytes = 0;
    for (auto _ : state) {
        db::Cursor c = connection->query(sql, parametrosLote());
        while (c.next())
            for (int i = 0; i < c.columnCount(); ++i) bytes += c.isText(i) ? c.bytes(i).size() : c.isNull(i);
    }
    benchmark::DoNotOptimize(bytes);
    state.counters["items_per_s"] = benchmark::Counter(double(items), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ItensRemessa)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The job's reader over the same batch: the columns a layout reads with the
// batch (Banco do Brasil's), then one column outside them on every item, as
// a tax payment reads its own, read item by item.
void BM_ItensRemessaLeitor(benchmark::State &state, bool ForaDasPrincipais) {
    const int items = int(state.range(0));
    QTemporaryDir dir;
    auto connection = makeBatch(dir.path(), items, kBrasil);
    const QStringList principais{u"VALOR_BRUTO"_qs, u"CNPJ_FAVORECIDO"_qs, u"RAZAO_SOCIAL_FAVORECIDO"_qs,
                                 u"CONTA_CORRENTE"_qs, u"MODALIDADE_PAGAMENTO"_qs};
    const auto estreita = [](const QStringList &Colunas, bool UmItem) { return host::SQLArquivoPagamento(Colunas, UmItem); };
    qint64 bytes = 0;
    for (auto _ : state) {
        ItensRemessa itens;
        bool naLinha = itens.Abre(*connection, host::SQLArquivoPagamento(), parametrosLote(), principais, estreita);
        const int fora = itens.Posicao(u"NOME_CONTRIBUINTE"_qs);
        for (; naLinha; naLinha = itens.Proximo()) {
            for (const QString &c : principais) bytes += itens.Texto(itens.Posicao(c)).size();
            if (ForaDasPrincipais) bytes += itens.Nulo(fora);
        }
    }
    benchmark::DoNotOptimize(bytes);
    state.counters["items_per_s"] = benchmark::Counter(double(items), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK_CAPTURE(BM_ItensRemessaLeitor, Principais, false)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ItensRemessaLeitor, ForaDasPrincipais, true)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
