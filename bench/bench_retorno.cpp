// Every payment return reader on a file of 999 000 payment records (the most
// a file can number in its six-digit counts), read and matched against an
// embedded database holding the items: the whole job, from the file to the
// filled result grid. The second argument is the share of records that
// match an item (100: all, 0: none), so the memory of reading alone shows
// beside the memory of the result rows; peak_growth_MB is the growth of the
// resident peak over the job.
#include "host_api/TF_Processar_Retorno.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/server/Server.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedDialogs.h"
#include "returns/U_ProcessarRetornoBradesco.h"
#include "returns/U_ProcessarRetornoBradescoCNAB240.h"
#include "returns/U_ProcessarRetornoBrasil.h"
#include "returns/U_ProcessarRetornoCNAB240.h"
#include "returns/U_ProcessarRetornoHSBC.h"
#include "returns/U_ProcessarRetornoItau.h"
#include "returns/U_ProcessarRetornoREAL.h"
#include "returns/U_ProcessarRetornoSafra.h"
#include "returns/U_ProcessarRetornoSantander.h"
#include "returns/U_ProcessarRetornoUnibanco.h"
#include "bench/PeakMemory.h"
#include "boleto/kbTitulosRetorno.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace kavra;
using kavra::bench::peakMb;
using kavra::bench::resetPeak;

namespace {

// Detail numbers in makeFile restart in each lote and get five digits, so the last one here,
// 50000, still fits. 999000 records make 20 lotes, the last holding 49000, and 999042 lines in all
// with the headers and trailers, which stays inside the six-digit count.
constexpr int kPorLote = 50000;
constexpr int kRegistros = 999000;

// Items 1..items of one batch.
std::unique_ptr<db::Connection> makeItems(const QString &dir, int items) {
    auto db = db::server::openDatabase(dir + u"/bench.db"_qs);
    // The parent payment goes in first, with key 1, because each item below names 1 as its
    // SEQUENCIAL_PAGAMENTO.
    db->execute(u"INSERT INTO KAVRA_FIN.PAGAMENTO_ELETRONICO (SEQUENCIAL_PAGAMENTO, CODIGO_EMPRESA) VALUES (1, 1)"_qs);
    // One transaction covers the whole insert loop. The same value :S serves as item key, title
    // and modality, so a file key n finds item n. The caller owns the returned connection.
    db->startTransaction();
    for (int i = 1; i <= items; ++i)
        db->execute(u"INSERT INTO KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO (SEQUENCIAL_ITEM_PAGAMENTO, SEQUENCIAL_PAGAMENTO, "
                    u"SEQUENCIAL_TITULO_PAGAR, ID_TITULO_PAGAR_MODALIDADE, VALOR_BRUTO) VALUES (:S, 1, :S, :S, 100)"_qs,
                    {{u"S"_qs, i}});
    db->commit();
    return db;
}

// Columns are counted from 1, as in bank layouts, hence the - 1. As many bytes are replaced as the
// value has, so the record keeps its length while the value ends inside it; a value reaching past
// the end would lengthen the line.
void put(QByteArray &line, int first, const QByteArray &value) { line.replace(first - 1, value.size(), value); }

// Pads on the left with zeros: zeros(42, 5) is "00042". A number wider than the field is not cut,
// so zeros(100000, 5) returns six characters and put would then overwrite the next column. Callers
// must choose widths that hold their largest number.
QByteArray zeros(qint64 n, int width) { return QByteArray::number(n).rightJustified(width, '0'); }

// The return file of a CNAB 240 bank: lotes of credits (A) whose keys run
// from `first`, numbered and counted as the bank does.
template <int Bank>
QString makeFile(const QString &dir, int records, int first) {
    const QString path = dir + u"/retorno.ret"_qs;
    // f closes when the function returns, which flushes the buffered lines before the reader opens
    // the path.
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    // Starts a blank 240-column record with the part shared by all kinds: bank in columns 1-3,
    // lote in 4-7 and the kind in column 8, which is index 7. The file header uses lote 0 and the
    // file trailer 9999.
    auto record = [](char kind, int lote) {
        QByteArray line(240, ' ');
        put(line, 1, zeros(Bank, 3));
        put(line, 4, zeros(lote, 4));
        line[7] = kind;
        return line;
    };
    QByteArray header = record('0', 0);
    put(header, 143, "2");
    put(header, 181, "0");
    f.write(header + "\r\n");
    // written counts lines for the file trailer and starts at 1 for the header just written. soma
    // collects the values of the current lote.
    qint64 written = 1, soma = 0;
    for (int i = 0; i < records; ++i) {
        const int lote = i / kPorLote + 1;
        // Opens a lote on its first record: i = 0 opens lote 1 and i = 50000 opens lote 2. With no
        // records no lote is written, and the file is its header and trailer.
        if (i % kPorLote == 0) {
            QByteArray h = record('1', lote);
            put(h, 9, "C");
            put(h, 12, "01");
            f.write(h + "\r\n");
            ++written;
        }
        QByteArray a = record('3', lote);
        put(a, 9, zeros(i % kPorLote + 1, 5));
        put(a, 14, "A");
        put(a, 21, "001012345000000004213X");
        put(a, 44, "AGROPECUARIA SANTA LUZIA LTDA");
        // The key is written left-aligned without padding, so its length varies. That leaves no
        // stray digits because each detail starts from a fresh blank record.
        put(a, 74, QByteArray::number(first + i));
        put(a, 94, "18122026BRL");
        put(a, 155, "18122026");
        // Values run from 10000 to 10999 and repeat every 1000 records. The same amount goes to
        // columns 120-134 and 163-177, and soma must add the same expression for the lote total to
        // agree.
        put(a, 120, zeros(10000 + i % 1000, 15));
        put(a, 163, zeros(10000 + i % 1000, 15));
        // Records whose index divides by three carry "BD" and the others "00", so the reader meets
        // two occurrence codes in a ratio of one to two.
        put(a, 231, i % 3 ? "00" : "BD");
        f.write(a + "\r\n");
        ++written;
        soma += 10000 + i % 1000;
        // Closes the lote when it is full or the records run out; the second test is what closes a
        // short last lote.
        if (i % kPorLote == kPorLote - 1 || i == records - 1) {
            QByteArray t = record('5', lote);
            // i % kPorLote + 1 is the number of details so far, and 2 more count the lote's header
            // and trailer. A full lote ends at i = 49999, giving 50002.
            put(t, 18, zeros(i % kPorLote + 3, 6));
            // The lote's total where the bank keeps it.
            if (Bank == 399) put(t, 27, zeros(soma, 15));
            else put(t, 24, zeros(soma, 18));
            // Cleared so the next trailer totals its own lote alone. A full lote adds up to
            // 524975000.
            soma = 0;
            f.write(t + "\r\n");
            ++written;
        }
    }
    QByteArray trailer = record('9', 9999);
    // Division rounded up, so a partly filled lote counts: (999000 + 49999) / 50000 is 20. The
    // next field adds 1 to written because the trailer counts itself.
    put(trailer, 18, zeros((records + kPorLote - 1) / kPorLote, 6));
    put(trailer, 24, zeros(written + 1, 6));
    f.write(trailer + "\r\n");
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
    put(header, 495, "000001");
    f.write(header + "\r\n");
    // One record is reused for all credits. The fixed columns are filled once, and the loop
    // overwrites the key, both values and the sequence number at constant widths, so nothing of
    // the previous credit remains.
    QByteArray d(500, ' ');
    put(d, 1, "1");
    put(d, 3, "012873495000142AGROPECUARIA SANTA LUZIA LTDA");
    put(d, 96, QByteArray("237") + "01784" + "0" + "0000000204518" + "6 ");   // bank, branch, digit, account, digit
    put(d, 166, "20261218");
    put(d, 250, "01");
    put(d, 264, "3120261218");
    put(d, 279, "BW");
    // Unlike makeFile, the total here spans the whole file. For 999000 records it reaches
    // 10489000500, more than 32 bits hold, hence the 64-bit type.
    qint64 soma = 0;
    for (int i = 0; i < records; ++i) {
        put(d, 120, "D" + QByteArray::number(first + i).rightJustified(15, '0'));
        const QByteArray valor = QByteArray::number(10000 + i % 1000);
        put(d, 195, valor.rightJustified(10, '0'));
        put(d, 205, valor.rightJustified(15, '0'));
        // The header is record 1, so credit i is number i + 2. The trailer follows as records + 2,
        // which is also the count it states in columns 2-7.
        put(d, 495, zeros(i + 2, 6));
        f.write(d + "\r\n");
        soma += 10000 + i % 1000;
    }
    QByteArray trailer(500, ' ');
    put(trailer, 1, "9");
    put(trailer, 2, zeros(records + 2, 6));
    put(trailer, 8, zeros(soma, 17));
    put(trailer, 495, zeros(records + 2, 6));
    f.write(trailer + "\r\n");
    return path;
}

// The Safra return: payments of kind L keyed at 39-62, numbered at 395-400.
QString makeFileSafra(const QString &dir, int records, int first) {
    const QString path = dir + u"/retorno_safra.ret"_qs;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    QByteArray header(400, ' ');
    put(header, 1, "02RETORNO");
    put(header, 77, "422");
    put(header, 395, "000001");
    f.write(header + "\r\n");
    QByteArray d(400, ' ');
    put(d, 1, "102");
    put(d, 38, "D");
    put(d, 63, "12873495000142");
    put(d, 80, "NF-0012");
    put(d, 108, "L00");
    put(d, 147, "161226");
    put(d, 218, "0000000358590");
    put(d, 247, "341");
    put(d, 250, "0001234");
    put(d, 260, "0000012345");
    put(d, 296, "CURTUME VALE VERDE LTDA");
    put(d, 385, "181226");
    for (int i = 0; i < records; ++i) {
        // The key fills 24 columns, 39-62, and so ends right before the fixed field put at 63. A
        // wider key would damage that field on the reused record.
        put(d, 39, zeros(first + i, 24));
        put(d, 153, zeros(10000 + i % 1000, 13));
        put(d, 395, zeros(i + 2, 6));
        f.write(d + "\r\n");
    }
    QByteArray trailer(400, ' ');
    put(trailer, 1, "9");
    put(trailer, 395, zeros(records + 2, 6));
    f.write(trailer + "\r\n");
    return path;
}

// The Unibanco return: type "2" payments of kind 3, keyed at 79-93.
QString makeFileUnibanco(const QString &dir, int records, int first) {
    const QString path = dir + u"/retorno_unibanco.ret"_qs;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    QByteArray header(500, ' ');
    put(header, 1, "0");
    f.write(header + "\r\n");
    QByteArray d(500, ' ');
    put(d, 1, "2");
    put(d, 44, "034112340000098765");
    put(d, 65, "3");
    put(d, 106, "QUIMICA INDUSTRIAL CERRADO");
    put(d, 253, "161226");
    put(d, 324, "54");
    put(d, 351, "181226");
    put(d, 376, "52");
    for (int i = 0; i < records; ++i) {
        // The 13-digit value ends at column 78 and the 15-digit key begins at 79. This layout is
        // written without sequence numbers or totals, so the trailer carries just its type.
        put(d, 66, zeros(10000 + i % 1000, 13));
        put(d, 79, zeros(first + i, 15));
        f.write(d + "\r\n");
    }
    QByteArray trailer(500, ' ');
    put(trailer, 1, "9");
    f.write(trailer + "\r\n");
    return path;
}

using Job = void (*)(TF_Processar_Retorno **);
using FileMaker = QString (*)(const QString &, int, int);

// Builds the database and file once, untimed, then runs the reader on a new form in each
// iteration. Declaration order matters: database holds a raw pointer to connection and goes first
// at the end, then the connection closes, and dir removes the files last.
void runRetorno(benchmark::State &state, Job job, FileMaker makeFile) {
    const int records = int(state.range(0));
    // Works as a switch: zero starts the file's keys at records + 1, so for 999000 items they run
    // from 999001 to 1998000 and miss them all. Any other value starts at 1 and matches them all.
    const int matched = int(state.range(1));
    QTemporaryDir dir;
    auto connection = makeItems(dir.path(), records);
    // Keys past the items match nothing.
    const QString file = makeFile(dir.path(), records, matched ? 1 : records + 1);
    db::Database database(u"Data_Base"_qs);
    database.attach(connection.get());
    // The dialogs belong to the shared application instance, not to the form, so they are set here
    // for the whole run and withdrawn after the loop.
    ui::Application::instance().setDialogs(std::make_unique<ui::ScriptedDialogs>());
    int rows = 0;
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto tela = std::make_unique<TF_Processar_Retorno>(nullptr, &database);
        // The job takes the address of a form pointer, so it gets this plain copy; ownership stays
        // with tela.
        TF_Processar_Retorno *variavel = tela.get();
        tela->Edit2->setText(file);
        // The peak is reset before the baseline is read. Otherwise the high-water mark left by
        // filling the database could hide the growth caused by the job.
        resetPeak();
        const double before = peakMb();
        state.ResumeTiming();
        job(&variavel);
        state.PauseTiming();
        peak = peakMb() - before;
        // The row count must be read before tela is reset, since the result set is reached through
        // the form. Destroying the form while the clock is paused keeps its teardown out of the
        // time.
        rows = tela->Q_Retorno->recordCount();
        tela.reset();
        state.ResumeTiming();
    }
    // The library multiplies this count by the iterations and divides by the measured time, so it
    // stays records per second if the iteration count changes.
    state.counters["records_per_s"] = benchmark::Counter(double(records), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["rows"] = rows;
    state.counters["peak_growth_MB"] = peak;
    ui::Application::instance().setDialogs(nullptr);
}
// Defines one benchmark function per reader and registers it twice, for no matches and for all.
// The single iteration keeps each run to one pass over the file, and peak and rows describe that
// pass.
#define KAVRA_BENCH_RETORNO(Name, Job, Maker)                                              \
    void BM_Retorno##Name(benchmark::State &state) { runRetorno(state, Job, Maker); }     \
    BENCHMARK(BM_Retorno##Name)                                                          \
        ->Args({kRegistros, 0})                                                          \
        ->Args({kRegistros, 100})                                                        \
        ->ArgNames({"records", "matched"})                                               \
        ->Unit(benchmark::kMillisecond)                                                  \
        ->Iterations(1);

// The template argument is the bank number written in columns 1-3 of each record; 399 also moves
// the lote total. It must suit the reader named beside it.
KAVRA_BENCH_RETORNO(Brasil, ProcessarRetornoBrasil, makeFile<1>)
KAVRA_BENCH_RETORNO(CNAB240, ProcessarRetornoCNAB240, makeFile<104>)
KAVRA_BENCH_RETORNO(BradescoCNAB240, ProcessarRetornoBradescoCNAB240, makeFile<237>)
KAVRA_BENCH_RETORNO(REAL, ProcessarRetornoREAL, makeFile<356>)
KAVRA_BENCH_RETORNO(Santander, ProcessarRetornoSantander, makeFile<33>)
KAVRA_BENCH_RETORNO(Itau, ProcessarRetornoItau, makeFile<341>)
KAVRA_BENCH_RETORNO(HSBC, ProcessarRetornoHSBC, makeFile<399>)
KAVRA_BENCH_RETORNO(PagFor, ProcessarRetornoBradesco, makeFilePagFor)
KAVRA_BENCH_RETORNO(Safra, ProcessarRetornoSafra, makeFileSafra)
KAVRA_BENCH_RETORNO(Unibanco, ProcessarRetornoUnibanco, makeFileUnibanco)

// --- Collection returns: every title read into the compact store and looked
// up among as many receivable titles of the bank, all found.

std::unique_ptr<db::Connection> makeReceivables(const QString &dir, int bank, int titles) {
    auto db = db::server::openDatabase(dir + u"/cobranca.db"_qs);
    // The bank's title number equals the row key, 1 to titles. The file makers number their titles
    // the same way, which is why each lookup should succeed.
    db->startTransaction();
    for (int i = 1; i <= titles; ++i)
        db->execute(u"INSERT INTO KAVRA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, PARCELA, CODIGO_BANCO, "
                    u"NUMERO_TITULO_BANCO) VALUES (:S, :S, 1, :B, :S)"_qs,
                    {{u"S"_qs, i}, {u"B"_qs, bank}});
    db->commit();
    return db;
}

// A CNAB 400 collection return of 341, 653 or 104: header, one liquidation
// per title numbered as the bank numbers it, the trailer.
QString makeCobranca400(const QString &dir, int bank, int titles) {
    const QString path = dir + u"/cobranca400.ret"_qs;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    QByteArray header(400, ' ');
    put(header, 1, "02RETORNO01COBRANCA");
    put(header, 47, "FRIGORIFICO CAMPO ALEGRE");
    put(header, 77, zeros(bank, 3));
    put(header, 95, "020326");
    put(header, 109, "00001");
    put(header, 390, "00001");
    put(header, 395, "000001");
    f.write(header + "\r\n");
    QByteArray d(400, ' ');
    put(d, 1, "102");
    put(d, 4, "47385216000186");
    put(d, 18, "0412");
    put(d, 22, "00000028764");
    put(d, 38, "48120");
    put(d, 83, "109");
    put(d, 107, "14");
    put(d, 174, "01");
    // Six amount fields of 13 digits are set to zero once, since a blank is not a number. The loop
    // leaves them alone.
    for (int p : {176, 215, 228, 241, 267, 280}) put(d, p, zeros(0, 13));
    put(d, 325, "SUPERMERCADOS BOA MESA LTDA");
    // Bank 104 places some fields differently: its title number has 10 digits instead of 8, the
    // occurrence is "021" at column 80 instead of "06" at 109, and the date starts at 294 instead
    // of 296.
    const bool caixa = bank == 104;
    for (int i = 0; i < titles; ++i) {
        put(d, 63, zeros(i + 1, caixa ? 10 : 8));
        put(d, caixa ? 80 : 109, caixa ? "021" : "06");
        put(d, 153, zeros(10000 + i % 1000, 13));
        put(d, caixa ? 294 : 296, "030326");
        put(d, 395, zeros(i + 2, 6));
        f.write(d + "\r\n");
    }
    QByteArray trailer(400, ' ');
    put(trailer, 1, "9");
    put(trailer, 395, zeros(titles + 2, 6));
    f.write(trailer + "\r\n");
    return path;
}

// The CNAB 240 collection return of 104: lotes of T and U segments, each
// lote as many titles as its five-digit detail numbers allow.
QString makeCobranca240(const QString &dir, int, int titles) {
    // A title takes two detail numbers, one for T and one for U, so a full lote ends at 80000.
    // Five digits would allow at most 49999 titles.
    constexpr int kTitulosPorLote = 40000;
    const QString path = dir + u"/cobranca240.ret"_qs;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    auto record = [](char kind, int lote) {
        QByteArray line(240, ' ');
        // The bank is fixed here. The function's unnamed int parameter is there to fit the
        // CobrancaMaker signature.
        put(line, 1, "104");
        put(line, 4, zeros(lote, 4));
        line[7] = kind;
        return line;
    };
    QByteArray header = record('0', 0);
    put(header, 18, "247385216000186");
    put(header, 73, "FRIGORIFICO CAMPO ALEGRE");
    put(header, 143, "2");
    f.write(header + "\r\n");
    qint64 written = 1;
    QByteArray t = record('3', 1), u = record('3', 1);
    put(t, 14, "T");
    put(t, 16, "06");
    put(t, 59, "48120");
    put(t, 74, "30032026");
    put(t, 133, "1000039053344705JOSE ANTONIO ARAUJO");
    put(t, 199, zeros(350, 15));
    put(u, 14, "U");
    for (int p : {18, 33, 48, 63, 108, 123}) put(u, p, zeros(0, 15));
    put(u, 146, "03032026");
    const int lotes = (titles + kTitulosPorLote - 1) / kTitulosPorLote;
    // i is declared in the outer loop and continues across lotes, while noLote restarts in each.
    // 100000 titles thus split into 40000, 40000 and 20000.
    for (int l = 1, i = 0; l <= lotes; ++l) {
        QByteArray lote = record('1', l);
        put(lote, 9, "T01");
        put(lote, 184, "00000015");
        put(lote, 192, "02032026");
        f.write(lote + "\r\n");
        int noLote = 0;
        for (; i < titles && noLote < kTitulosPorLote; ++i, ++noLote) {
            // t and u are reused and were created for lote 1, so both need the current lote number
            // written again.
            put(t, 4, zeros(l, 4));
            put(u, 4, zeros(l, 4));
            put(t, 9, zeros(2 * noLote + 1, 5));
            put(t, 40, zeros(i + 1, 17));
            put(t, 82, zeros(10000 + i % 1000, 15));
            put(u, 9, zeros(2 * noLote + 2, 5));
            f.write(t + "\r\n");
            f.write(u + "\r\n");
        }
        QByteArray trailerLote = record('5', l);
        // Two lines per title plus the lote's header and trailer: 80002 for a full lote. The same
        // sum is added to written, which the file trailer reports plus one for itself.
        put(trailerLote, 18, zeros(2 * noLote + 2, 6));
        f.write(trailerLote + "\r\n");
        written += 2 * noLote + 2;
    }
    QByteArray trailer = record('9', 9999);
    put(trailer, 18, zeros(lotes, 6));
    put(trailer, 24, zeros(written + 1, 6));
    f.write(trailer + "\r\n");
    return path;
}

using CobrancaMaker = QString (*)(const QString &, int, int);

// Times reading a collection file together with looking its titles up. The database and file are
// made once, before the loop, and serve all iterations.
void runCobranca(benchmark::State &state, int bank, CobrancaMaker makeFile) {
    const int titles = int(state.range(0));
    QTemporaryDir dir;
    auto connection = makeReceivables(dir.path(), bank, titles);
    const QString file = makeFile(dir.path(), bank, titles);
    double peak = 0;
    qint64 found = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetPeak();
        const double before = peakMb();
        state.ResumeTiming();
        {
            // Declared first so that it is released last, after the batch and the store that work
            // on the same connection.
            const db::Connection::ReadSnapshot snapshot(*connection);
            boleto::TkbTitulosRetorno store(boleto::LocalizaTituloReceber(*connection));
            boleto::TkbCobranca batch;
            batch.NomeArquivo = file;
            // batch keeps a pointer to store, so store is declared before it and outlives it. The
            // file name and the destination must both be set before LerRetorno.
            batch.Destino = &store;
            batch.LerRetorno();
            // Comes after the last title is read and before the found count is taken.
            store.Conclui();
            found = store.ComTitulo();
            // The peak is read off the clock. Timing resumes before the block closes, so
            // destroying the batch, store and snapshot is part of the measured time, unlike the
            // form in runRetorno.
            state.PauseTiming();
            peak = peakMb() - before;
            state.ResumeTiming();
        }
    }
    state.counters["records_per_s"] = benchmark::Counter(double(titles), benchmark::Counter::kIsIterationInvariantRate);
    // Equal to the titles argument when all lookups succeed; a lower figure means the file and the
    // receivables disagree.
    state.counters["found"] = double(found);
    state.counters["peak_growth_MB"] = peak;
}
// A CNAB file numbers its records in six digits: a CNAB 400 return holds
// at most 999 997 titles, a CNAB 240 one (a T and a U each) 499 997.
#define KAVRA_BENCH_COBRANCA(Name, Bank, Maker, Most)                                   \
    void BM_Cobranca##Name(benchmark::State &state) { runCobranca(state, Bank, Maker); } \
    BENCHMARK(BM_Cobranca##Name)                                                        \
        ->Arg(100000)                                                                   \
        ->Arg(Most)                                                                     \
        ->ArgName("titles")                                                             \
        ->Unit(benchmark::kMillisecond)                                                 \
        ->Iterations(1);

// The bank number feeds both the receivables and the file maker, so the two agree. The largest
// sizes stay within six digits: 999000 titles end at record 999002, and 499000 titles in 13 lotes
// of CNAB 240 make 998028 lines.
KAVRA_BENCH_COBRANCA(Itau400, 341, makeCobranca400, 999000)
KAVRA_BENCH_COBRANCA(Indusval400, 653, makeCobranca400, 999000)
KAVRA_BENCH_COBRANCA(Caixa400, 104, makeCobranca400, 999000)
KAVRA_BENCH_COBRANCA(Caixa240, 104, makeCobranca240, 499000)

} // namespace
