/*
 * Checks that a modality created through the dataset code yields the same Banco do Brasil file as
 * the row loaded from SQL. The test sends the batch once for the expected lines, adds a second
 * modality for title 5001, points the item at it and sends again. envia resets the batch before
 * each run.
 */
#include "RemessaTestSupport.h"

#include "payables/FormasLancamento.h"
#include "payables/ModalidadeSql.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "remittance/U_GeraPagamentoEletronicoBrasil.h"

namespace {

// A modality written the way the editor writes it goes out in the Banco do
// Brasil file exactly as the hand-written row of the batch fixture did.
class ModalidadeRemessaTest : public RemessaTest {
protected:
    void SetUp() override {
        RemessaTest::SetUp();
        carregaLote(QStringLiteral(KAVRA_REMITTANCE_DATA "/brasil_lote.sql"));
        somenteItens(u"101"_qs);
        exec(u"DELETE FROM KAVRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA"_qs);
    }
    // The file of the batch, sent again from scratch each time.
    QStringList envia() {
        // A sent batch keeps its file name, situation and raised counter, so they are put back to
        // give both runs the same start. The old file goes too, because an existing name makes the
        // job ask for another.
        exec(u"UPDATE KAVRA_FIN.PAGAMENTO_ELETRONICO SET NOME_ARQUIVO = NULL, SITUACAO = 'A' WHERE SEQUENCIAL_PAGAMENTO = 10"_qs);
        exec(u"UPDATE KAVRA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO SET SEQUENCIAL_PAGA_ELETRONICO = 4 WHERE SEQUENCIAL_CONTA_CORRENTE = 1"_qs);
        QFile::remove(pasta() + u"PG151200.REM"_qs);
        if (!geraCom(GeraPagamentoEletronicoBrasil)) return {};
        return linhas(u"PG151200.REM"_qs);
    }
};

TEST_F(ModalidadeRemessaTest, CreditWrittenByTheEditorGoesOutAsTheFixtureRow) {
    const QStringList esperado = envia();
    // An empty list means the run failed; without this check two failed runs would compare as
    // equal.
    ASSERT_EQ(esperado.size(), 6);

    kavra::db::Query q(QStringLiteral("Data_Base"));
    kavra::db::UpdateSql upd;
    ModalidadeSql::ConfiguraModalidades(q, upd);
    q.paramByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setValue(5001);
    q.open();
    q.insert();
    ModalidadeSql::NovaModalidade(q, 5001, 48750.00, QString());
    q.fieldByName(u"CODIGO_BANCO"_qs).setValue(1);
    q.fieldByName(u"DESCRICAO_MODALIDADE"_qs).setAsString(u"Crédito em Conta Corrente"_qs);
    FormasLancamento::PreencheModalidadeBrasil(q);
    q.fieldByName(u"CODIGO_AGENCIA_FORNECEDOR"_qs).setAsString(u"0765"_qs);
    q.fieldByName(u"DIGITO_AGENCIA_FORNECEDOR"_qs).setAsString(u"4"_qs);
    q.fieldByName(u"CONTA_CORRENTE"_qs).setAsString(u"12034"_qs);
    q.fieldByName(u"DIGITO_CONTA_CORRENTE"_qs).setAsString(u"5"_qs);
    q.post();
    q.applyUpdates();
    q.commitUpdates();
    const QString id = q.fieldByName(u"ID_TITULO_PAGAR_MODALIDADE"_qs).asString();

    // No WHERE is needed, since SetUp left item 101 alone. The item moves before row 7001 is
    // deleted, so the second file cannot draw on the fixture's modality.
    exec(u"UPDATE KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO SET ID_TITULO_PAGAR_MODALIDADE = "_qs + id);
    exec(u"DELETE FROM KAVRA_FIN.TITULO_PAGAR_MODALIDADE WHERE ID_TITULO_PAGAR_MODALIDADE = 7001"_qs);
    dialogs->takeRecords();
    EXPECT_EQ(envia(), esperado);
    EXPECT_EQ(observacoes(), QStringList());
}

} // namespace
