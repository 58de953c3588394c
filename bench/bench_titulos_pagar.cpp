// Opening the payables list over 50,000 payables: the screen's search
// (statement composed, query opened with its typed fields, grid model read),
// the query alone, and one payable by key as the detail's instalments reopen it.
#include "payables/U_Titulo_Pagar.h"
#include "platform/db/Database.h"
#include "platform/db/server/Server.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBGrid.h"

#include <QCheckBox>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace kavra;

namespace {

// Times a payables screen's search on an in-memory SQLite database filled with made-up rows. Each
// benchmark function builds a Screen, which creates the database, attaches it and creates the
// form, all ahead of the timed loop. The loops then press the form's search button, with or
// without the grid reading the result, or reopen the form's query by hand for a single key. This
// constant sets both how many payables are filled in and which key that last case looks up.
constexpr int kTitulos = 50000;

// A third settled, a third overdue, a third still to fall due, over 50
// suppliers; one in ten with an approval event and a payment instruction;
// every settled one paid by one bank movement.
std::unique_ptr<db::Connection> database() {
    auto c = db::server::openDatabase(QStringLiteral(":memory:"));
    // These parent rows take the ids the bulk fill below uses: company 1, currency index 1, title
    // kind 1 and user KAVRA. Change one here and the generated payables no longer point at it.
    c->executeScript(QStringLiteral(R"(
INSERT INTO KAVRA.CONFIG_KAVRA (MOEDA_NACIONAL, MOEDA_ESTRANGEIRA1) VALUES (1, 2);
INSERT INTO KAVRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CODIGO_INDICE) VALUES (1, 'Frigorífico', 1);
INSERT INTO KAVRA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Real', 'R$');
INSERT INTO KAVRA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) VALUES (1, 'DUP', 'Duplicata');
INSERT INTO KAVRA_FIN.ESPECIE_TITULO_USUARIO (ID_ESPECIE_TITULO, USUARIO) VALUES (1, 'KAVRA');
INSERT INTO KAVRA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, VISUALIZAR_TITULO_PAGAR) VALUES (1, 'Admin', 'KAVRA', 1);
)"));
    const double today = DateTime::today().days();
    const QByteArray fill = QStringLiteral(R"(
WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1)
INSERT INTO KAVRA_FIN__TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_FORNECEDOR, NUMERO_TITULO,
  SEQUENCIAL_ESPECIE_TITULO, ORIGEM, DATA_EMISSAO, DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, VALOR, VALOR_PAGO, CODIGO_INDICE,
  SITUACAO_APROVACAO, USUARIO_CRIACAO, DATA_BAIXA, MULTA, MORA_DIARIA, TIPO_DESCONTO)
SELECT I, 1, 1, 1000 + I % 50, 'NF' || I, 1, 'D', %2 - 60, %2 + (I % 3) * 30 - 30, %2 + (I % 3) * 30 - 30, 100 + I % 997,
  0, 1, 'N', 'KAVRA', CASE WHEN I % 3 = 0 THEN %2 - 1 END, 2, 0.1, 'P' FROM N;
WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 50)
INSERT INTO KAVRA_MAT__FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, SITUACAO) SELECT 1000 + I, 'Fornecedor ' || I, 'A' FROM N;
WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 10 FROM N WHERE I < %1)
INSERT INTO KAVRA_FIN__TITULO_PAGAR_APROVACAO (ID_TITULO_PAGAR_APROVACAO, SEQUENCIAL_TITULO_PAGAR, TIPO, USUARIO, DATA)
SELECT I, I, 'V', 'KAVRA', %2 - 5 FROM N;
WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 10 FROM N WHERE I < %1)
INSERT INTO KAVRA_FIN__TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, CODIGO_BANCO, DESCRICAO_MODALIDADE)
SELECT I, I, 341, 'Crédito em Conta' FROM N;
INSERT INTO KAVRA_FIN__TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO) VALUES (1, 'Pagamento');
INSERT INTO KAVRA_FIN__CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, CODIGO_BANCO, CODIGO_AGENCIA, NUMERO_CONTA)
VALUES (1, 1, 341, '0912', '12345');
WITH RECURSIVE N(I) AS (SELECT 3 UNION ALL SELECT I + 3 FROM N WHERE I + 3 <= %1)
INSERT INTO KAVRA_FIN__MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, CODIGO_ESPECIE_MOVIMENTO, DOCUMENTO, VALOR)
SELECT I, 1, 'TED', I, 100 FROM N;
WITH RECURSIVE N(I) AS (SELECT 3 UNION ALL SELECT I + 3 FROM N WHERE I + 3 <= %1)
INSERT INTO KAVRA_FIN__PAGAMENTO_TITULO (SEQUENCIAL_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_MOVIMENTO_BANCARIO, CODIGO_TIPO_BAIXA, VALOR)
SELECT I, I, I, 1, 100 FROM N;
)").arg(kTitulos).arg(today).toUtf8();
    // Goes straight to the SQLite handle, which runs the statements one after another; the tables
    // are therefore named SCHEMA__TABLE here, not SCHEMA.TABLE as in the script above.
    sqlite3_exec(c->handle(), fill.constData(), nullptr, nullptr, nullptr);
    return c;
}

// Member order matters: the connection is declared before base, so it is destroyed after it, and
// base never outlives the connection attached to it.
struct Screen {
    std::unique_ptr<db::Connection> connection = database();
    db::Database base{QStringLiteral("Data_Base")};
    TF_Titulo_Pagar *form;
    explicit Screen(bool todos) {
        base.attach(connection.get());
        form = ui::Application::instance().createForm<TF_Titulo_Pagar>();
        form->Q_Empresa.open();
        // Both boxes move together: clear for the open list, ticked for the full one.
        form->CheckBox2->setChecked(todos);
        form->CheckBox3->setChecked(todos);
    }
    // Runs before the members are destroyed, so the form is released while its database is still
    // there.
    ~Screen() { ui::Application::instance().releaseOwned(); }
};

void openList(benchmark::State &state, bool todos) {
    // Built outside the loop, so filling the database isn't timed. It is still paid again each
    // time the library calls the function with another iteration count.
    Screen s(todos);
    for (auto _ : state) {
        s.form->B_PesquisaClick();
        // Makes the grid model catch up with the new result inside the timed part;
        // BM_ListaTodos_Consulta leaves this step out, so the gap between the two is the grid's
        // share.
        s.form->DBGrid1->gridModel()->sync();
        benchmark::DoNotOptimize(s.form->DBGrid1->gridModel()->rowCount());
    }
    state.counters["rows"] = s.form->Q_TituloPagar.recordCount();
}

void BM_ListaAbertos_Tela(benchmark::State &state) { openList(state, false); }
void BM_ListaTodos_Tela(benchmark::State &state) { openList(state, true); }

// The query alone, without the grid reading it.
void BM_ListaTodos_Consulta(benchmark::State &state) {
    Screen s(true);
    for (auto _ : state) s.form->B_PesquisaClick();
    state.counters["rows"] = s.form->Q_TituloPagar.recordCount();
}

// One payable by key, as the detail reopens the list on a generated instalment.
void BM_UmTitulo(benchmark::State &state) {
    Screen s(false);
    db::Query &q = s.form->Q_TituloPagar;
    for (auto _ : state) {
        q.close();
        q.sql().setText(s.form->sql_titulo_pagar);
        q.paramByName(QStringLiteral("EMPRESA")).setAsFloat(0);
        // 50000 / 2 = 25000, a key the fill always creates; 25000 % 3 is 1, so this payable is
        // unsettled and due today.
        q.paramByName(QStringLiteral("CHAVE")).setAsFloat(kTitulos / 2);
        // The search button isn't pressed here, so the state flags are set by hand, again on each
        // pass and within the measured time.
        for (const char *p : {"ABERTO", "LIQUIDADO", "VENCIDO"}) q.paramByName(QString::fromLatin1(p)).setAsString(QStringLiteral("S"));
        q.open();
        benchmark::DoNotOptimize(q.recordCount());
    }
}

BENCHMARK(BM_ListaAbertos_Tela)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListaTodos_Tela)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListaTodos_Consulta)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UmTitulo)->Unit(benchmark::kMillisecond);

} // namespace
