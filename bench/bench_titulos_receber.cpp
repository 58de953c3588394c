// Opening the receivable titles list over 100,000 titles: the screen's search
// (statement composed, query opened with its typed fields, grid model read;
// goal under 300 ms) against stepping the same translated statement with raw
// sqlite3, for the first page the list reads and for every row. The list
// fetches on demand, so opening costs a page; walking every title (ticking
// all, the export) costs the whole statement.
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/server/Server.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBGrid.h"
#include "receivables/U_Titulo_Receber_Novo.h"

#include <QApplication>
#include <QCheckBox>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace kavra;

namespace {

constexpr int kTitles = 100000;

// A third of the titles settled, a third overdue, a third still to fall due,
// over 50 clients and three accounts; each invoiced, with its relationship row.
std::unique_ptr<db::Connection> database() {
    auto c = db::server::openDatabase(QStringLiteral(":memory:"));
    c->executeScript(QStringLiteral(R"(
INSERT INTO KAVRA.CONFIG_KAVRA (MOEDA_NACIONAL, MOEDA_ESTRANGEIRA1, MOEDA_ESTRANGEIRA2) VALUES (1, 2, 3);
INSERT INTO KAVRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CODIGO_INDICE) VALUES (1, 'Frigorífico', 1);
INSERT INTO KAVRA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Real', 'R$');
INSERT INTO KAVRA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) VALUES (1, 'DM', 'Duplicata');
INSERT INTO KAVRA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (1, 'Cobrança Simples', 'CO');
INSERT INTO KAVRA_GER.GRUPO_EMPENHO (ID_GRUPO_EMPENHO, DESCRICAO, TIPO) VALUES (1, 'Receitas', 'R');
INSERT INTO KAVRA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ID_GRUPO_EMPENHO, ATIVO) VALUES ('3101', 'Vendas', 1, 1);
INSERT INTO KAVRA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, VISUALIZAR_TITULO_RECEBER) VALUES (1, 'Admin', 'KAVRA', 1);
)"));
    const double today = DateTime::today().days();
    const QByteArray fill = QStringLiteral(R"(
WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1)
INSERT INTO KAVRA_FIN__TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, NUMERO_TITULO,
  DATA_EMISSAO, DATA_VENCIMENTO, VALOR, VALOR_RECEBIDO, DATA_BAIXA, CODIGO_CLIENTE, CODIGO_EMPENHO, SEQUENCIAL_ESPECIE_TITULO,
  ID_ESPECIE_COBRANCA, CODIGO_INDICE, ORIGEM, USUARIO_CRIACAO, SEQUENCIAL_CONTA_CORRENTE)
SELECT I, 1, 1, 'NF' || I, %2 - 60, %2 + (I % 3) * 30 - 30, 100 + I % 997, 0,
  CASE WHEN I % 3 = 0 THEN %2 - 1 END, 1000 + I % 50, '3101', 1, 1, 1, 'F', 'KAVRA', 1 + I % 3 FROM N;
WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1)
INSERT INTO KAVRA_FIN__RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER) SELECT I, I FROM N;
WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 50)
INSERT INTO KAVRA_FIN__CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CEP) SELECT 1000 + I, 'Cliente ' || I, '79002-000' FROM N;
)").arg(kTitles).arg(today).toUtf8();
    sqlite3_exec(c->handle(), fill.constData(), nullptr, nullptr, nullptr);
    return c;
}

struct Screen {
    std::unique_ptr<db::Connection> connection = database();
    db::Database base{QStringLiteral("Data_Base")};
    TF_Titulo_Receber_Novo *form;
    explicit Screen(bool todos) {
        base.attach(connection.get());
        form = ui::Application::instance().createForm<TF_Titulo_Receber_Novo>();
        form->cbLiquidados->setChecked(todos);
        form->cbVencidos->setChecked(todos);
    }
    ~Screen() { ui::Application::instance().releaseOwned(); }
};

void openList(benchmark::State &state, bool todos) {
    Screen s(todos);
    ui::DatasetModel *model = s.form->grd_TituloReceber->gridModel();
    for (auto _ : state) {
        s.form->B_PesquisaClick();
        model->sync();
        benchmark::DoNotOptimize(model->rowCount());
    }
    state.SetLabel("goal < 300 ms");
    state.counters["shown"] = model->rowCount();
    state.counters["rows"] = s.form->Q_Titulo_Receber.recordCount();
}

// Sorted by a column title click: the server sorts the whole list before
// its first page unless an index gives the order.
void sortedList(benchmark::State &state, const char *campo) {
    Screen s(false);
    ui::DatasetModel *model = s.form->grd_TituloReceber->gridModel();
    for (auto _ : state) {
        s.form->OrdenaColunas({{QString::fromLatin1(campo), false}});
        model->sync();
        benchmark::DoNotOptimize(model->rowCount());
    }
    state.counters["shown"] = model->rowCount();
}
void BM_ListaAbertos_OrdenadaVencimento(benchmark::State &state) { sortedList(state, "DATA_VENCIMENTO"); }
void BM_ListaAbertos_OrdenadaFavorecido(benchmark::State &state) { sortedList(state, "DESCRICAO_TITULO"); }

// Opening, then reading every title as code walking the list does.
void BM_ListaTodos_TelaTodasLinhas(benchmark::State &state) {
    Screen s(true);
    for (auto _ : state) {
        s.form->B_PesquisaClick();
        benchmark::DoNotOptimize(s.form->Q_Titulo_Receber.recordCount());
    }
    state.counters["rows"] = s.form->Q_Titulo_Receber.recordCount();
}

// The statement the screen opened, translated and stepped with sqlite3,
// every column read: the first page the list reads, or every row.
void rawList(benchmark::State &state, bool todos, bool primeiraPagina = false) {
    Screen s(todos);
    s.form->B_PesquisaClick();
    db::Query &q = s.form->Q_Titulo_Receber;
    const int limit = primeiraPagina ? q.fetchSize : -1;
    const auto translation = db::oracle::translate(q.sql().text(), s.connection->catalog());
    const auto &st = translation.statements.first();
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v3(s.connection->handle(), st.sql.toUtf8().constData(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    for (int i = 0; i < st.params.size(); ++i) {
        const QVariant v = q.params().findParam(st.params[i])->value();
        if (v.userType() == qMetaTypeId<DateTime>()) sqlite3_bind_double(stmt, i + 1, v.value<DateTime>().days());
        else if (v.typeId() == QMetaType::QString) sqlite3_bind_text(stmt, i + 1, v.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
        else if (v.isValid()) sqlite3_bind_double(stmt, i + 1, v.toDouble());
    }
    int rows = 0;
    for (auto _ : state) {
        rows = 0;
        while ((limit < 0 || rows < limit) && sqlite3_step(stmt) == SQLITE_ROW) {
            ++rows;
            for (int c = 0, n = sqlite3_column_count(stmt); c < n; ++c) benchmark::DoNotOptimize(sqlite3_column_double(stmt, c));
        }
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    state.counters["rows"] = rows;
}

// The query alone, without the grid reading it.
void BM_ListaTodos_Consulta(benchmark::State &state) {
    Screen s(true);
    for (auto _ : state) s.form->B_PesquisaClick();
    state.counters["rows"] = s.form->Q_Titulo_Receber.recordCount();
}

void BM_ListaAbertos_Tela(benchmark::State &state) { openList(state, false); }
void BM_ListaAbertos_RawPrimeiraPagina(benchmark::State &state) { rawList(state, false, true); }
void BM_ListaAbertos_Raw(benchmark::State &state) { rawList(state, false); }
void BM_ListaTodos_Tela(benchmark::State &state) { openList(state, true); }
void BM_ListaTodos_RawPrimeiraPagina(benchmark::State &state) { rawList(state, true, true); }
void BM_ListaTodos_Raw(benchmark::State &state) { rawList(state, true); }
BENCHMARK(BM_ListaAbertos_Tela)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListaAbertos_RawPrimeiraPagina)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListaAbertos_Raw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListaTodos_Tela)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListaTodos_RawPrimeiraPagina)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListaTodos_Raw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListaTodos_Consulta)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListaTodos_TelaTodasLinhas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListaAbertos_OrdenadaVencimento)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListaAbertos_OrdenadaFavorecido)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::Application::instance().setDialogs(std::make_unique<ui::QtDialogs>());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
