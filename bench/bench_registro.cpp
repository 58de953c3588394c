// Boleto registration of a batch of titles against the local stand-in of the
// service: the whole run (registration record, JSON body, one HTTP exchange
// per title, the id kept on the title) against building the bodies alone.
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/server/Server.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedDialogs.h"
#include "receivables/RegistroBoleto.h"
#include "receivables/RegistroBoletoServicoFalso.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace kavra;

namespace {

// Seeds an in-memory database with one bank, account and client and kTitulos titles, then gives
// RegistroBoleto::Cliente a single query over all of them. One benchmark runs RegistraBoletos with
// the settings of RegistroBoletoServicoFalso, the other only MontaJSONBoletos, so the difference
// is what registering adds to building the bodies. Ambiente has to be the first object in a
// benchmark: titulos() opens a Query that is given no database, so the base must already be
// attached.
constexpr int kTitulos = 200;

std::unique_ptr<db::Connection> database() {
    auto c = db::server::openDatabase(QStringLiteral(":memory:"));
    // The single arg call fills %1, the lowest marker. QString also reads the %08 of printf as a
    // marker, so a second arg call would overwrite it and spoil the bank numbers, which now come
    // out as 00000001 to 00000200.
    const QByteArray fill = QStringLiteral(R"(
INSERT INTO KAVRA_FIN__BANCO (CODIGO_BANCO, NOME, LOCAL_PAGAMENTO, OBSERVACAO_BOLETO) VALUES (341, 'Itaú',
  'Pagável em qualquer banco até o vencimento', 'Referente à NF <numero nota>. Multa de R$ <valor_multa> após o vencimento.');
INSERT INTO KAVRA_FIN__CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, CODIGO_BANCO, NUMERO_CONTA, DIGITO_CONTA, TIPO_REMESSA)
  VALUES (1, 1, 341, '12345', '6', 'PM');
INSERT INTO KAVRA_FIN__CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, ENDERECO, NUMERO, BAIRRO, CEP, CIDADE, UF)
  VALUES (1001, 'Supermercados Bom Preço Ltda', '12.345.678/0001-95', 'Av. Afonso Pena', '1500', 'Centro', '79002-000', 'Campo Grande', 'MS');
WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1)
INSERT INTO KAVRA_FIN__TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, NUMERO_TITULO, NUMERO_TITULO_BANCO, DATA_EMISSAO,
  DATA_VENCIMENTO, VALOR, MULTA, CODIGO_CLIENTE, SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA)
SELECT I, 1, 'NF' || I, printf('%08d', I), 46000, 46030 + I % 60, 100 + I % 997, 2, 1001, 1, 1 FROM N;
)").arg(kTitulos).toUtf8();
    sqlite3_exec(c->handle(), fill.constData(), nullptr, nullptr, nullptr);
    return c;
}

// Every title of the table, in the shape of one title's registration record.
std::unique_ptr<db::Query> titulos() {
    // Title 1 only serves to obtain the SQL, so the columns stay those the client expects. The
    // replacement needs this exact condition text: if the library words it differently, replace
    // changes nothing and the parameter remains in the statement.
    QString sql = RegistroBoleto::AbreTituloRegistro(1)->sql().text();
    sql.replace(QStringLiteral("T.SEQUENCIAL_TITULO_RECEBER = :TITULO_RECEBER"), QStringLiteral("1 = 1"));
    auto q = std::make_unique<db::Query>();
    q->sql().setText(sql);
    q->open();
    return q;
}

// Member order matters: connection is created before base and destroyed after it, and the
// destructor body detaches base before either goes.
struct Ambiente {
    std::unique_ptr<db::Connection> connection = database();
    db::Database base{QStringLiteral("Data_Base")};
    Ambiente() {
        base.attach(connection.get());
        // The dialogs are set on the one Application of the process, so the destructor removes
        // them; otherwise they would carry over into the next benchmark.
        ui::Application::instance().setDialogs(std::make_unique<ui::ScriptedDialogs>());
    }
    ~Ambiente() {
        ui::Application::instance().setDialogs(nullptr);
        base.detach();
    }
};

void BM_RegistraLote(benchmark::State &state) {
    Ambiente ambiente;
    RegistroBoletoServicoFalso servico;
    // Built from the settings of servico, which is declared earlier and so outlives the client.
    RegistroBoleto::Cliente cliente(servico.configuracao());
    auto lote = titulos();
    for (auto _ : state) {
        state.PauseTiming();
        // Wipes the ids stored by the previous pass, outside the timing, so that each pass starts
        // from titles with no registration.
        ambiente.connection->execute(QStringLiteral("UPDATE KAVRA_FIN__TITULO_RECEBER SET ID_INTEGRACAO_REGISTRO = NULL"));
        state.ResumeTiming();
        benchmark::DoNotOptimize(cliente.RegistraBoletos(*lote, RegistroBoleto::ModeloMensagemBanco));
    }
    state.SetItemsProcessed(state.iterations() * kTitulos);
}
BENCHMARK(BM_RegistraLote)->Unit(benchmark::kMillisecond);

void BM_MontaCorpos(benchmark::State &state) {
    Ambiente ambiente;
    // Needed here only for the settings it gives the client; this loop just builds bodies.
    RegistroBoletoServicoFalso servico;
    RegistroBoleto::Cliente cliente(servico.configuracao());
    auto lote = titulos();
    for (auto _ : state) benchmark::DoNotOptimize(cliente.MontaJSONBoletos(*lote, RegistroBoleto::ModeloMensagemBanco));
    state.SetItemsProcessed(state.iterations() * kTitulos);
}
BENCHMARK(BM_MontaCorpos)->Unit(benchmark::kMillisecond);

} // namespace
