// The receivable titles list over 10,000, 100,000 and 1,000,000 titles in a database
// file (write-ahead mode, as a site runs it). What a clerk waits for runs as
// the first thing in a process of its own (forked once the database is
// there): "Selecionar Todos" alone and followed by each thing done with the
// selection ("Boleto" up to its question, the titles a run walks, the CSV
// export), scrolling to the end, Ctrl+End (in the key's order and in each
// sortable column's), the CSV export, and the first click on each column
// the grid sorts by; the figures are that process's CPU, wall time,
// heap held and resident peak. The whole-list readings carry their ratio to
// the list's own statement stepped through the engine, in another fresh
// process. A write on the connection while the list is open, the first
// opening after a write and one relationship row written (what the triggers
// behind the sales-order columns cost a write) are timed loops. Each name
// ends with the number of titles. The same operations with the titles on a
// PostgreSQL server (KAVRA_BENCH_PG, bench/ServerDatabase.h) end their
// name's first part with "Postgres"; their memory counters are the
// workstation's.
#include "bench/PeakMemory.h"
#include "bench/PisoDaLeitura.h"
#include "bench/ProcessoProprio.h"
#include "bench/ServerDatabase.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/SequenceStore.h"
#include "platform/db/server/Server.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/ScriptedDialogs.h"
#include "receivables/TituloReceberCsv.h"
#include "receivables/U_Titulo_Receber_Novo.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <cassert>
#include <functional>
#include <map>
#include <memory>

using namespace kavra;

namespace {

enum class Motor { Embutido, Servidor };

// The rows the list starts from, the same on both engines.
const char *const kCadastros = R"(
INSERT INTO KAVRA.CONFIG_KAVRA (MOEDA_NACIONAL, MOEDA_ESTRANGEIRA1, MOEDA_ESTRANGEIRA2) VALUES (1, 2, 3);
INSERT INTO KAVRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CODIGO_INDICE) VALUES (1, 'Frigorífico', 1);
INSERT INTO KAVRA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Real', 'R$');
INSERT INTO KAVRA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) VALUES (1, 'DM', 'Duplicata');
INSERT INTO KAVRA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (1, 'Cobrança Simples', 'CO');
INSERT INTO KAVRA_GER.GRUPO_EMPENHO (ID_GRUPO_EMPENHO, DESCRICAO, TIPO) VALUES (1, 'Receitas', 'R');
INSERT INTO KAVRA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ID_GRUPO_EMPENHO, ATIVO) VALUES ('3101', 'Vendas', 1, 1);
INSERT INTO KAVRA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, VISUALIZAR_TITULO_RECEBER) VALUES (1, 'Admin', 'KAVRA', 1);
)";

// The titles themselves, written in each engine's own SQL (%1 titles, %2
// today): a third settled, a third overdue, a third still to fall due, over
// 50 clients and three accounts; each invoiced, with its relationship row:
// three titles a container, one container an invoice, about ten invoices an
// order, the orders' numbers and references in no order of the titles'.
const char *const kTitulosEmbutido = R"(
BEGIN;
WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1)
INSERT INTO KAVRA_FIN__TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, NUMERO_TITULO,
  DATA_EMISSAO, DATA_VENCIMENTO, VALOR, VALOR_RECEBIDO, DATA_BAIXA, CODIGO_CLIENTE, CODIGO_EMPENHO, SEQUENCIAL_ESPECIE_TITULO,
  ID_ESPECIE_COBRANCA, CODIGO_INDICE, ORIGEM, USUARIO_CRIACAO, SEQUENCIAL_CONTA_CORRENTE)
SELECT I, 1, 1, 'NF' || I, %2 - 60, %2 + (I % 3) * 30 - 30, 100 + I % 997, 0,
  CASE WHEN I % 3 = 0 THEN %2 - 1 END, 1000 + I % 50, '3101', 1, 1, 1, 'F', 'KAVRA', 1 + I % 3 FROM N;
WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1)
INSERT INTO KAVRA_FIN__RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_PEDIDO)
SELECT I, I, (I + 2) / 3 FROM N;
WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < (%1 + 2) / 3)
INSERT INTO KAVRA_VEN__CONTAINER (SEQUENCIAL_PEDIDO, ID_INVOICE) SELECT I, I FROM N;
WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < (%1 + 2) / 3)
INSERT INTO KAVRA_VEN__INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA) SELECT I, 'INV' || I, 1 + I * 7919 % (%1 / 30 + 1) FROM N;
WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1 / 30 + 1)
INSERT INTO KAVRA_VEN__ORDEM_VENDA (ID_ORDEM_VENDA, NUMERO_REFERENCIA_FRIGORIFICO, NUMERO_REFERENCIA_CLIENTE)
SELECT I, 'F' || (I * 104729 % 100003), 'C' || (I * 7907 % 100019) FROM N;
WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 50)
INSERT INTO KAVRA_FIN__CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CEP) SELECT 1000 + I, 'Cliente ' || (50 - I), '79002-000' FROM N;
COMMIT;
)";
const char *const kTitulosServidor = R"(
INSERT INTO KAVRA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, NUMERO_TITULO,
  DATA_EMISSAO, DATA_VENCIMENTO, VALOR, VALOR_RECEBIDO, DATA_BAIXA, CODIGO_CLIENTE, CODIGO_EMPENHO, SEQUENCIAL_ESPECIE_TITULO,
  ID_ESPECIE_COBRANCA, CODIGO_INDICE, ORIGEM, USUARIO_CRIACAO, SEQUENCIAL_CONTA_CORRENTE)
SELECT I, 1, 1, 'NF' || I, DATE '%2' - 60, DATE '%2' + (I % 3) * 30 - 30, 100 + I % 997, 0,
  CASE WHEN I % 3 = 0 THEN DATE '%2' - 1 END, 1000 + I % 50, '3101', 1, 1, 1, 'F', 'KAVRA', 1 + I % 3
  FROM generate_series(1, %1) I;
INSERT INTO KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_PEDIDO)
SELECT I, I, (I + 2) / 3 FROM generate_series(1, %1) I;
INSERT INTO KAVRA_VEN.CONTAINER (SEQUENCIAL_PEDIDO, ID_INVOICE) SELECT I, I FROM generate_series(1, (%1 + 2) / 3) I;
INSERT INTO KAVRA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA)
SELECT I, 'INV' || I, 1 + I::bigint * 7919 % (%1 / 30 + 1) FROM generate_series(1, (%1 + 2) / 3) I;
INSERT INTO KAVRA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, NUMERO_REFERENCIA_FRIGORIFICO, NUMERO_REFERENCIA_CLIENTE)
SELECT I, 'F' || (I::bigint * 104729 % 100003), 'C' || (I::bigint * 7907 % 100019) FROM generate_series(1, %1 / 30 + 1) I;
INSERT INTO KAVRA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CEP) SELECT 1000 + I, 'Cliente ' || (50 - I), '79002-000'
  FROM generate_series(1, 50) I;
ANALYZE;
)";

void preenche(db::Connection &c, int titles, Motor motor) {
    c.executeScript(QString::fromUtf8(kCadastros));
    if (motor == Motor::Embutido) {
        const QByteArray sql = QString::fromLatin1(kTitulosEmbutido).arg(titles).arg(DateTime::today().days()).toUtf8();
        char *error = nullptr;
        if (sqlite3_exec(c.handle(), sql.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string why = error ? error : "sqlite3_exec";
            sqlite3_free(error);
            throw std::runtime_error(why);
        }
        return;
    }
    const QByteArray sql = QString::fromLatin1(kTitulosServidor)
                               .arg(titles)
                               .arg(QDate::currentDate().toString(Qt::ISODate))
                               .toUtf8();
    PGconn *pg = PQconnectdb(c.path().toUtf8().constData());
    PGresult *r = PQexec(pg, sql.constData());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    const std::string why = PQerrorMessage(pg);
    PQclear(r);
    PQfinish(pg);
    if (!ok) throw std::runtime_error(why);
}

// The database of `titles` titles, built once per run: a file (write-ahead
// mode, as a site runs it), or a database of its own on the server. Empty
// when there is no server, `why` saying so. KAVRA_BENCH_DIR names a folder
// whose files are kept and used again by later runs (a file made by an
// older build is brought up to the schema on opening, as a site's is).
// What the runs made, owned by main: it goes before the process's exit
// handlers run, the TLS library's cleanup among them, so the server
// databases are dropped while the client library can still reach the server
// (a static here was dropped after that cleanup, and crashed there).
struct Feitos {
    QTemporaryDir temporary;
    std::map<std::pair<int, Motor>, QString> made;
    std::map<int, std::unique_ptr<bench::ServerDatabase>> servers;
};
Feitos *g_feitos = nullptr;

QString database(int titles, Motor motor, std::string &why) {
    assert(g_feitos);
    const QString dir = qEnvironmentVariableIsEmpty("KAVRA_BENCH_DIR") ? g_feitos->temporary.path()
                                                                       : qEnvironmentVariable("KAVRA_BENCH_DIR");
    auto &made = g_feitos->made;
    auto &servers = g_feitos->servers;
    if (const auto it = made.find({titles, motor}); it != made.end()) return it->second;
    QString where = QDir(dir).filePath(QStringLiteral("titulos-%1.db").arg(titles));
    if (motor == Motor::Servidor) {
        auto &server = servers[titles];
        server = std::make_unique<bench::ServerDatabase>(("titulos_" + std::to_string(titles)).c_str());
        why = server->why();
        where = server->url();
        if (where.isEmpty()) return where;
    } else if (QFile::exists(where + u".pronto"_qs)) {
        db::server::openDatabase(where);
        made[{titles, motor}] = where;
        return where;
    } else {
        for (const QString &file : {where, db::SequenceStore::fileFor(where)}) QFile::remove(file);   // a run stopped halfway
    }
    preenche(*db::server::openDatabase(where), titles, motor);
    if (motor == Motor::Embutido) QFile(where + u".pronto"_qs).open(QIODevice::WriteOnly);
    made[{titles, motor}] = where;
    return where;
}

// The screen showing every title, its grid over the list.
struct Screen {
    std::unique_ptr<db::Connection> connection;
    db::Database base{QStringLiteral("Data_Base")};
    TF_Titulo_Receber_Novo *form;
    ui::DatasetModel *model;
    explicit Screen(const QString &where) : connection(db::server::openDatabase(where)) {
        base.attach(connection.get());
        form = ui::Application::instance().createForm<TF_Titulo_Receber_Novo>();
        form->cbLiquidados->setChecked(true);
        form->cbVencidos->setChecked(true);
        model = form->grd_TituloReceber->gridModel();
    }
    ~Screen() {
        ui::Application::instance().releaseOwned();
        base.detach();
    }
    void open() {
        form->B_PesquisaClick();
        model->sync();
    }
    // One title's save as the detail writes it: a plain UPDATE on the connection.
    void write(int key) {
        connection->execute(QStringLiteral("UPDATE KAVRA_FIN.TITULO_RECEBER SET OBSERVACAO = :O WHERE SEQUENCIAL_TITULO_RECEBER = :K"),
                            {{QStringLiteral("O"), QStringLiteral("obs %1").arg(key)}, {QStringLiteral("K"), key}});
    }
};

// The screen over as many titles as the benchmark's argument says; null,
// the benchmark skipped, when there is no server to run on.
std::unique_ptr<Screen> tela(benchmark::State &state, Motor motor) {
    std::string why;
    const QString where = database(int(state.range(0)), motor, why);
    if (where.isEmpty()) {
        state.SkipWithError(why.c_str());
        return nullptr;
    }
    return std::make_unique<Screen>(where);
}

// A case of its own process (bench/ProcessoProprio.h) on the screen over
// the benchmark's titles, opened before the clock starts; with `piso`, the
// floor beside it in another process: the list's own statement, with the
// parameters it opened with, stepped to its end through the engine
// (bench/PisoDaLeitura.h). The time is the case's wall time; cpu_ms its
// process CPU; heap_MB what it holds at its end; peak_MB its resident peak.
using Caso = std::function<double(Screen &, bench::Cronometro &)>;
void noProcessoProprio(benchmark::State &state, Motor motor, const Caso &caso, bool piso = false) {
    std::string why;
    const QString where = database(int(state.range(0)), motor, why);
    if (where.isEmpty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    bench::Medida soma, somaPiso;
    for (auto _ : state) {
        const bench::Medida m = bench::EmProcessoProprio([&](bench::Cronometro &c) {
            Screen s(where);
            s.open();
            const double proprio = caso(s, c);
            return c.para(proprio);
        });
        state.SetIterationTime(m.wall);
        soma = {soma.cpu + m.cpu, soma.wall + m.wall, soma.heapMb + m.heapMb, std::max(soma.picoMb, m.picoMb), m.proprio};
        if (!piso) continue;
        const bench::Medida p = bench::EmProcessoProprio([&](bench::Cronometro &c) {
            Screen s(where);
            s.open();
            db::Query &q = s.form->Q_Titulo_Receber;
            db::Cursor cursor = s.connection->query(q.sql().text(), q.params().bindings());
            c.inicia();
            return c.para(double(bench::PercorreCru<false>(cursor)));
        });
        somaPiso.cpu += p.cpu;
        somaPiso.wall += p.wall;
    }
    const double n = double(state.iterations());
    state.counters["cpu_ms"] = soma.cpu * 1000 / n;
    state.counters["heap_MB"] = soma.heapMb / n;
    state.counters["peak_MB"] = soma.picoMb;
    state.counters["shown"] = soma.proprio;
    if (piso) {
        state.counters["floor_cpu_ratio"] = somaPiso.cpu > 0 ? soma.cpu / somaPiso.cpu : 0;
        state.counters["floor_wall_ratio"] = somaPiso.wall > 0 ? soma.wall / somaPiso.wall : 0;
    }
}

// The "Gerar" tick of the grid's row.
bool marcado(Screen &s, int row) {
    const int gerar = s.form->grd_TituloReceber->columnOf(QStringLiteral("CHECK"));
    return s.model->data(s.model->index(row, gerar), Qt::CheckStateRole).toInt() == Qt::Checked;
}

// "Selecionar Todos", the first row's "Gerar" tick read after it.
double selecionarTodos(Screen &s, bench::Cronometro &c) {
    c.inicia();
    s.form->b_SelecionarTodosClick();
    if (!marcado(s, 0)) throw std::runtime_error("not ticked");
    return s.model->rowCount();
}

// "Selecionar Todos" and one title ticked off in "Gerar", then "Boleto" up to
// its question (answered no): the count the question needs.
double selecionarTodosEBoleto(Screen &s, bench::Cronometro &c) {
    auto dialogs = std::make_unique<ui::ScriptedDialogs>();
    ui::ScriptedDialogs *respostas = dialogs.get();
    ui::Application::instance().setDialogs(std::move(dialogs));
    respostas->answer(ui::mrNo);
    c.inicia();
    s.form->b_SelecionarTodosClick();
    s.model->setData(s.model->index(0, s.form->grd_TituloReceber->columnOf(QStringLiteral("CHECK"))), int(Qt::Unchecked),
                     Qt::CheckStateRole);
    s.form->b_BoletoClick(nullptr);
    if (respostas->pendingAnswers() != 0) throw std::runtime_error("no question");
    return s.form->Q_Titulo_Receber.fetchedCount();
}

// "Selecionar Todos", then the titles a batch run walks: every ticked one
// streamed with what the run reads of it.
double selecionarTodosEPercorrer(Screen &s, bench::Cronometro &c) {
    c.inicia();
    s.form->b_SelecionarTodosClick();
    qint64 titulos = 0;
    s.form->ParaCadaMarcado({QStringLiteral("CHAVE"), QStringLiteral("QTDE_BOLETOS"), QStringLiteral("CODIGO_EMPRESA"),
                             QStringLiteral("TIPO_COBRANCA"), QStringLiteral("DATA_BAIXA")},
                            [&titulos](const QVariantList &) { ++titulos; });
    return double(titulos);
}

// "Selecionar Todos", then the CSV export of the list (a temporary file).
double selecionarTodosEExportar(Screen &s, bench::Cronometro &c) {
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("titulos.csv")));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    c.inicia();
    s.form->b_SelecionarTodosClick();
    TituloReceberCsv::Escreve(s.form->Q_Titulo_Receber, file);
    return double(file.size());
}

// The grid scrolled to its last row: every page read as the view asks.
double rolarAteOFim(Screen &s, bench::Cronometro &c) {
    c.inicia();
    while (s.model->canFetchMore({})) s.model->fetchMore({});
    const int rows = s.model->rowCount();
    benchmark::DoNotOptimize(s.model->data(s.model->index(rows - 1, 3), Qt::DisplayRole));
    return rows;
}

// Ctrl+End on the grid, the list in the order a click on `campo` gives (none:
// the key): the last page, read from the list's end. The figure is the rows
// read.
Caso ctrlEnd(const QString &campo) {
    return [campo](Screen &s, bench::Cronometro &c) {
        if (!campo.isEmpty()) {
            s.form->OrdenaColunas({{campo, false}});
            s.model->sync();
        }
        QKeyEvent ctrlEnd(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        c.inicia();
        QApplication::sendEvent(s.form->grd_TituloReceber, &ctrlEnd);
        s.model->sync();
        const int rows = s.model->rowCount();
        if (s.form->grd_TituloReceber->currentIndex().row() != rows - 1) throw std::runtime_error("not at the end");
        benchmark::DoNotOptimize(s.model->data(s.model->index(rows - 1, 3), Qt::DisplayRole));
        return double(s.form->Q_Titulo_Receber.fetchedCount());
    };
}

// The CSV export of the whole list, its rows streamed to the file.
double exportarCsv(Screen &s, bench::Cronometro &c) {
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("titulos.csv")));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    c.inicia();
    TituloReceberCsv::Escreve(s.form->Q_Titulo_Receber, file);
    return double(file.size());
}

void BM_GravarComListaAberta(benchmark::State &state, Motor motor) {
    const auto s = tela(state, motor);
    if (!s) return;
    s->open();
    bench::resetPeak();
    const double before = bench::rssMb(), heapBefore = bench::heapMb();
    int key = 0;
    for (auto _ : state) s->write(++key % 1000 + 1);
    state.counters["peak_MB"] = bench::peakMb() - before;
    state.counters["heap_MB"] = bench::heapMb() - heapBefore;
    state.counters["list_rows_read"] = s->form->Q_Titulo_Receber.fetchedCount();
    state.SetLabel("goal < 50 ms, no growth");
}

// Opening the list right after a write (the first opening in a process
// reads as much).
void BM_PrimeiraAbertura(benchmark::State &state, Motor motor) {
    const auto s = tela(state, motor);
    if (!s) return;
    int key = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s->form->Q_Titulo_Receber.close();
        s->write(++key % 1000 + 1);
        state.ResumeTiming();
        s->open();
    }
    state.counters["shown"] = s->model->rowCount();
    state.SetLabel("goal < 100 ms");
}

// One relationship row written as the sales module writes it, in a
// transaction of its own: a later one of a title that has one already, so
// the title's first stays.
void BM_GravarRelacionamento(benchmark::State &state, Motor motor) {
    std::string why;
    const int titles = int(state.range(0));
    const QString where = database(titles, motor, why);
    if (where.isEmpty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    auto c = db::server::openDatabase(where);
    // The ids stay new across the library's runs and a kept database's.
    qlonglong written = c->scalar(QStringLiteral("SELECT NVL(MAX(ID_RELACIONAMENTO_TITULO), 0) FROM KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER")).toLongLong();
    const QString insert = QStringLiteral(
        "INSERT INTO KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_PEDIDO) "
        "VALUES (:I, :T, :P)");
    for (auto _ : state) {
        const qlonglong title = ++written * 7919 % titles + 1;
        c->execute(insert, {{QStringLiteral("I"), written}, {QStringLiteral("T"), title},
                            {QStringLiteral("P"), (title + 2) / 3}});
    }
}

// A click on a column's title, the first in the process: the first screen
// of the list in that order.
Caso ordenaPor(const QString &campo) {
    return [campo](Screen &s, bench::Cronometro &c) {
        c.inicia();
        s.form->OrdenaColunas({{campo, false}});
        s.model->sync();
        return double(s.model->rowCount());
    };
}

// Every column the grid offers for sorting, by how its order is worked out:
// an index of the titles walked, or a narrow top-N read of the column's
// value (a joined table's column, a computed amount).
constexpr const char *kColunasOrdenaveis[] = {
    // indexed
    "CODIGO_EMPRESA", "CHAVE", "NUMERO_TITULO", "CODIGO_CLIENTE", "DATA_VENCIMENTO", "VALOR", "DATA_EMISSAO",
    "CODIGO_TIPO_BAIXA", "CODIGO_EMPENHO", "DATA_BAIXA", "SEQUENCIAL_BORDERO",
    // joined
    "CODIGO_ESPECIE", "DESCRICAO_TITULO", "CIDADE_CLIENTE", "CIFRA", "DESCRICAO_ESPECIE_COBRANCA", "NUMERO_ORDEM_VENDA",
    "NUMERO_REFERENCIA_FRIGORIFICO", "NUMERO_REFERENCIA_CLIENTE", "GERADO",
    // computed
    "VALOR_CANCELADO", "VALOR_RECEBIDO_GRID", "VALOR_ATUALIZADO",
};

// On the server every opening of the list costs the whole list, and the
// library would set the screen up again for each trial count it tries: there
// the count is fixed, so the setup runs once.
struct Operacao {
    const char *nome;
    void (*roda)(benchmark::State &, Motor);
    int iteracoesNoServidor;
};
constexpr Operacao kOperacoes[] = {
    {"BM_GravarComListaAberta", BM_GravarComListaAberta, 100},
    {"BM_PrimeiraAbertura", BM_PrimeiraAbertura, 1},
    {"BM_GravarRelacionamento", BM_GravarRelacionamento, 100},
};
// The cases run once a process, each in its own: one iteration a run (for
// medians, --benchmark_repetitions).
struct CasoProprio {
    const char *nome;
    double (*caso)(Screen &, bench::Cronometro &);
    bool piso;
};
constexpr CasoProprio kCasos[] = {
    {"BM_SelecionarTodos", selecionarTodos, false},
    {"BM_SelecionarTodosEBoleto", selecionarTodosEBoleto, false},
    {"BM_SelecionarTodosEPercorrer", selecionarTodosEPercorrer, true},
    {"BM_SelecionarTodosEExportar", selecionarTodosEExportar, true},
    {"BM_RolarAteOFim", rolarAteOFim, true},
    {"BM_ExportarCsv", exportarCsv, true},
};

// Each operation on the embedded engine, and beside it on the server.
void registra(const std::string &nome, const std::string &variante, int iteracoesNoServidor,
              const std::function<void(benchmark::State &, Motor)> &roda, bool processoProprio = false) {
    for (const auto &[sufixo, motor] : {std::pair{"", Motor::Embutido}, std::pair{"Postgres", Motor::Servidor}}) {
        auto *b = benchmark::RegisterBenchmark((nome + sufixo + variante).c_str(),
                                               [roda, motor](benchmark::State &state) { roda(state, motor); });
        b->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
        if (processoProprio) b->Iterations(1)->UseManualTime();
        else if (motor == Motor::Servidor) b->Iterations(iteracoesNoServidor);
    }
}

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::Application::instance().setDialogs(std::make_unique<ui::ScriptedDialogs>());
    for (const Operacao &o : kOperacoes) registra(o.nome, {}, o.iteracoesNoServidor, o.roda);
    for (const CasoProprio &c : kCasos)
        registra(c.nome, {}, 1, [c](benchmark::State &state, Motor motor) { noProcessoProprio(state, motor, c.caso, c.piso); }, true);
    registra("BM_CtrlEnd", {}, 1, [](benchmark::State &state, Motor motor) { noProcessoProprio(state, motor, ctrlEnd({})); }, true);
    for (const char *coluna : kColunasOrdenaveis)
        registra("BM_CtrlEndOrdenado", std::string("/") + coluna, 1,
                 [coluna](benchmark::State &state, Motor motor) {
                     noProcessoProprio(state, motor, ctrlEnd(QString::fromLatin1(coluna)));
                 },
                 true);
    for (const char *coluna : kColunasOrdenaveis)
        registra("BM_OrdenarPor", std::string("/") + coluna, 1,
                 [coluna](benchmark::State &state, Motor motor) {
                     noProcessoProprio(state, motor, ordenaPor(QString::fromLatin1(coluna)));
                 },
                 true);
    Feitos feitos;
    g_feitos = &feitos;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_feitos = nullptr;
    return 0;
}
