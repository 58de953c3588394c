// The payable detail's volume work: a long instalment run with cost lines
// copied (one transaction), the receipts of many selected payables, and the
// checks of an instruction before it is posted.
#include "frame/U_KAVRA.h"
#include "payables/InstrucaoPagamentoRegras.h"
#include "payables/ModalidadeSql.h"
#include "payables/ParcelasTituloPagar.h"
#include "payables/ReciboTituloPagar.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/db/server/Server.h"
#include "platform/report/Document.h"
#include "platform/ui/Application.h"
#include "platform/ui/ConsoleDialogs.h"

#include <QBuffer>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace kavra;

namespace {

// How many instalments one pass generates, and the number its item count is based on.
constexpr int kParcelas = 120;
constexpr int kTitulos = 500;

// One supplier's template payable with five cost lines, and kTitulos settled
// payables of twenty suppliers with two cheques each.
std::unique_ptr<db::Connection> database() {
    // Payable 1 is the template; the settled ones are numbered 1000 + I, so 1001 to 1500. Each of
    // those gets two cheques keyed by twice its number and twice plus one, which cannot collide:
    // payable 1001 has payments 2002 and 2003. The first cheque is always 50 and the second the
    // rest, so 1001, worth 101, is paid as 50 and 51. The filter on numbers above 1 keeps the
    // template unpaid.
    auto c = db::server::openDatabase(QStringLiteral(":memory:"));
    const QByteArray fill = QStringLiteral(R"(
INSERT INTO KAVRA_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE) VALUES (1, 'Frigorífico', 'Campo Grande');
INSERT INTO KAVRA_FIN__BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Banco do Brasil S.A.');
INSERT INTO KAVRA_FIN__TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO, PAGAR) VALUES (3, 'Cheque', 'C', 1);
WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 20)
INSERT INTO KAVRA_MAT__FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, TIPO_PESSOA, CGC) SELECT I, 'FORNECEDOR ' || I, 'J', '12873495000142' FROM N;
INSERT INTO KAVRA_FIN__TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO, VALOR, ORIGEM,
  SEQUENCIAL_ESPECIE_TITULO, DATA_EMISSAO, DATA_VENCIMENTO, DATA_VENCIMENTO_ORIGINAL) VALUES (1, 1, 1, 'MOD-1', 999.99, 'D', 1, 46000, 46030, 46030);
WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 5)
INSERT INTO KAVRA_FIN__CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO, ORIGEM, VALOR)
  SELECT 100000 + I, 1, 3100 + I, 'D', 200 FROM N;
WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1)
INSERT INTO KAVRA_FIN__TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO, VALOR, DATA_BAIXA, OBSERVACAO)
  SELECT 1000 + I, 1, 1 + I % 20, 'NF' || I, 100 + I, 46100, 'Observação ' || I FROM N;
INSERT INTO KAVRA_FIN__PAGAMENTO_TITULO (SEQUENCIAL_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, CODIGO_TIPO_BAIXA, DATA, VALOR, DOCUMENTO, CODIGO_BANCO)
  SELECT SEQUENCIAL_TITULO_PAGAR * 2, SEQUENCIAL_TITULO_PAGAR, 3, 46090, 50, 'CH' || SEQUENCIAL_TITULO_PAGAR, 1 FROM KAVRA_FIN__TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR > 1;
INSERT INTO KAVRA_FIN__PAGAMENTO_TITULO (SEQUENCIAL_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, CODIGO_TIPO_BAIXA, DATA, VALOR, DOCUMENTO, CODIGO_BANCO)
  SELECT SEQUENCIAL_TITULO_PAGAR * 2 + 1, SEQUENCIAL_TITULO_PAGAR, 3, 46100, VALOR - 50, 'CX' || SEQUENCIAL_TITULO_PAGAR, 1 FROM KAVRA_FIN__TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR > 1;
)").arg(kTitulos).toUtf8();
    // The fill goes straight to the SQLite handle, so its tables carry the engine's own names,
    // with two underscores where the connection's SQL has a dot.
    sqlite3_exec(c->handle(), fill.constData(), nullptr, nullptr, nullptr);
    return c;
}

// Set up once per benchmark, outside the timed loop. Members are destroyed in reverse order, so
// the connection, declared first, outlives the base attached to it.
struct Ambiente {
    Ambiente() : connection(database()) {
        base.attach(connection.get());
        // A QBuffer takes writes only once it is open, so this comes before the dialogs receive
        // its address.
        saida.open(QIODevice::WriteOnly);
        ui::Application::instance().setDialogs(std::make_unique<ui::ConsoleDialogs>(ui::ConsoleDialogs::Options{}, nullptr, &saida));
    }
    ~Ambiente() {
        // The dialogs hold a pointer to saida and belong to the application, which outlives this
        // object; they have to go before the buffer does.
        ui::Application::instance().setDialogs(nullptr);
        base.detach();
    }
    std::unique_ptr<db::Connection> connection;
    db::Database base{QStringLiteral("Data_Base")};
    QBuffer saida;
};

void BM_GeraParcelas(benchmark::State &state) {
    Ambiente a;
    ParcelasTituloPagar::Pedido p;
    // The key of the template payable filled in by database().
    p.modelo = 1;
    p.quantidade = QString::number(kParcelas);
    p.regra = ParcelasTituloPagar::RegraVencimento::DiaFixo;
    p.inicio = DateTime(46030);
    for (auto _ : state) {
        state.PauseTiming();
        // Takes away the previous pass's instalments, untimed, so each pass starts from the same
        // rows. Both deletes go by the payable's number: the template's cost lines have ids from
        // 100001 but belong to payable 1, so they stay, as do payables 1001 to 1500.
        sqlite3_exec(a.connection->handle(),
                     "DELETE FROM KAVRA_FIN__CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR > 100000;"
                     "DELETE FROM KAVRA_FIN__TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR > 100000",
                     nullptr, nullptr, nullptr);
        state.ResumeTiming();
        benchmark::DoNotOptimize(ParcelasTituloPagar::GeraParcelas(p));
    }
    state.SetItemsProcessed(state.iterations() * kParcelas);
}
BENCHMARK(BM_GeraParcelas)->Unit(benchmark::kMillisecond);

void BM_Recibos(benchmark::State &state) {
    Ambiente a;
    // The selection is list 0, emptied and then filled with the keys 1001 to 1500 before the clock
    // matters; MontaRecibos is not handed the keys.
    LimpaClausulaIn(0);
    for (int i = 1; i <= kTitulos; ++i) InsereClausulaIn(0, 1000 + i);
    for (auto _ : state) {
        // Both halves are timed: gathering the receipts and laying them out as a document.
        const auto recibos = ReciboTituloPagar::MontaRecibos(std::nullopt);
        benchmark::DoNotOptimize(ReciboTituloPagar::DocumentoRecibos(recibos, ReciboTituloPagar::Layout::B));
    }
    state.SetItemsProcessed(state.iterations() * kTitulos);
}
BENCHMARK(BM_Recibos)->Unit(benchmark::kMillisecond);

void BM_VerificaInstrucao(benchmark::State &state) {
    Ambiente a;
    db::Query q;
    db::UpdateSql upd;
    ModalidadeSql::ConfiguraModalidades(q, upd);
    // The parameter has to be set before the open, which reads payable 1, the template.
    q.paramByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setValue(1);
    q.open();
    // The checks need a record being edited, so one is started here and filled below, and the loop
    // checks that same record on every pass.
    q.insert();
    ModalidadeSql::NovaModalidade(q, 1, 999.99, QString());
    q.fieldByName(QStringLiteral("CODIGO_BANCO")).setValue(341);
    q.fieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).setValue(237);
    for (auto _ : state) InstrucaoPagamentoRegras::AntesDeGravar(q, {999.99, 999.99, 999.99, 999.99}, {});
    // Drops the pending record: this benchmark never posts it.
    q.cancel();
}
BENCHMARK(BM_VerificaInstrucao)->Unit(benchmark::kMicrosecond);

} // namespace
