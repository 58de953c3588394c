/*
 * Checks the detail screen of a title on a small hand-built return, where each amount can be
 * worked out from the inserted rows. SetUp links title 50 to order 9, gives the screen both keys
 * and shows it. One test then reads the item and commission queries as they stand, while the other
 * adds an instruction and has to call Abre again to see it.
 */
#include "GoodsReturnsFixture.h"

#include "goods_returns/U_AprovacaoTituloPagarDetalhe.h"
#include "platform/db/Field.h"

#include <QTabWidget>

using namespace kavra;

namespace {

// An order with two discounted items and one without, two commission debits
// (one per discounted item) and the sale's credit.
class DetalhesDevolucaoTest : public GoodsReturnsTest {
protected:
    void SetUp() override {
        GoodsReturnsTest::SetUp();
        // The commission is 3% throughout: 30 on the sale of 1000, 3 on the discount of 100 and
        // 1.2 on the discount of 40. The differing debits show which item each one was matched to.
        // The credit has no item, as it belongs to the whole order.
        exec(QStringLiteral(R"(
INSERT INTO KAVRA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL) VALUES (12, 'Agente Doze');
INSERT INTO KAVRA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, NUMERO_TITULO, CODIGO_REPRESENTANTE, VALOR) VALUES (50, 1, 'NF-77/1', 12, 1000);
INSERT INTO KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_PEDIDO) VALUES (1, 50, 9);
INSERT INTO KAVRA_VEN.NOTAS_PEDIDO (SEQUENCIAL_PEDIDO, NOTAS) VALUES (9, '77/1');
INSERT INTO KAVRA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, DESCRICAO) VALUES (1, 'Picanha');
INSERT INTO KAVRA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, DESCRICAO) VALUES (2, 'Linguiça');
INSERT INTO KAVRA_VEN.MOTIVO_DEVOLUCAO_VENDA (CODIGO_MOTIVO_DEVOLUCAO_VENDA, DESCRICAO) VALUES (1, 'Avaria');
INSERT INTO KAVRA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, DESCONTO, QUANTIDADE_DEVOLVIDA, CODIGO_MOTIVO_DEVOLUCAO, TIPO_DEVOLUCAO) VALUES (1, 9, 1, 100, 2, 1, 'D');
INSERT INTO KAVRA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, DESCONTO, QUANTIDADE_DEVOLVIDA, CODIGO_MOTIVO_DEVOLUCAO, TIPO_DEVOLUCAO) VALUES (2, 9, 2, 40, 1, NULL, 'Q');
INSERT INTO KAVRA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, DESCONTO) VALUES (3, 9, 2, 0);
INSERT INTO KAVRA_FIN.ESPECIE_COMISSAO (ID_ESPECIE_COMISSAO, OPERACAO) VALUES (1, 'C');
INSERT INTO KAVRA_FIN.ESPECIE_COMISSAO (ID_ESPECIE_COMISSAO, OPERACAO) VALUES (2, 'D');
INSERT INTO KAVRA_FIN.CONTA_CORRENTE_AGENTE (ID_CONTA_CORRENTE_AGENTE, SEQUENCIAL_PEDIDO, SEQUENCIAL_ITEM_PEDIDO, ID_ESPECIE_COMISSAO, TIPO_LIBERACAO, VALOR, VALOR_BASE) VALUES (1, 9, NULL, 1, 'C', 30, 1000);
INSERT INTO KAVRA_FIN.CONTA_CORRENTE_AGENTE (ID_CONTA_CORRENTE_AGENTE, SEQUENCIAL_PEDIDO, SEQUENCIAL_ITEM_PEDIDO, ID_ESPECIE_COMISSAO, TIPO_LIBERACAO, VALOR, VALOR_BASE) VALUES (2, 9, 1, 2, 'D', 3, 100);
INSERT INTO KAVRA_FIN.CONTA_CORRENTE_AGENTE (ID_CONTA_CORRENTE_AGENTE, SEQUENCIAL_PEDIDO, SEQUENCIAL_ITEM_PEDIDO, ID_ESPECIE_COMISSAO, TIPO_LIBERACAO, VALOR, VALOR_BASE) VALUES (3, 9, 2, 2, 'D', 1.2, 40);
)"));
        detalhes = ui::Application::instance().createForm<TF_AprovacaoTituloPagarDetalhe>();
        // The mode and both keys are set before show(), because the first test reads the queries
        // straight after it without calling Abre.
        detalhes->titulo_historico = true;
        detalhes->SequencialTituloReceber = 50;
        detalhes->SequencialPedido = 9;
        detalhes->show();
    }
    TF_AprovacaoTituloPagarDetalhe *detalhes = nullptr;
};

TEST_F(DetalhesDevolucaoTest, EachDiscountedItemMeetsOnlyItsOwnDebit) {
    db::Query &c = detalhes->Q_Comissao;
    // Matching debits by order alone would pair two items with two debits and give four rows. The
    // item without a discount must not appear either. The assertion stops the test here, since the
    // loop below relies on exactly two rows.
    ASSERT_EQ(c.recordCount(), 2);
    struct Linha {
        QString produto, motivo, tipo;
        double desconto, comissao;
    };
    // Type 'D' reads as a return and 'Q' as a weight loss. The second item has no reason in the
    // table, yet its row must still be listed.
    const Linha esperado[] = {{u"Picanha"_qs, u"Avaria"_qs, u"Devolução"_qs, 100, 3},
                              {u"Linguiça"_qs, QString(), u"Quebra de Peso"_qs, 40, 1.2}};
    c.first();
    for (const Linha &l : esperado) {
        EXPECT_EQ(c.fieldByName(u"Produto"_qs).asString(), l.produto);
        EXPECT_EQ(c.fieldByName(u"Motivo"_qs).asString(), l.motivo);
        EXPECT_EQ(c.fieldByName(u"Tipo"_qs).asString(), l.tipo);
        EXPECT_DOUBLE_EQ(c.fieldByName(u"Desconto"_qs).asFloat(), l.desconto);
        EXPECT_DOUBLE_EQ(c.fieldByName(u"Desc. Comissão"_qs).asFloat(), l.comissao);
        // The sum of both discounts, 100 + 40, repeated on each row.
        EXPECT_DOUBLE_EQ(c.fieldByName(u"Desconto_Total"_qs).asFloat(), 140);
        c.next();
    }
    db::Query &cc = detalhes->Q_ContaCorrente;
    // One row for each ledger entry, the credit and two debits. The reversed commission adds up
    // the debits, 3 + 1.2 = 4.2, while the order value and commission come from the credit.
    EXPECT_EQ(cc.recordCount(), 3);
    EXPECT_DOUBLE_EQ(cc.fieldByName(u"VALOR_PEDIDO"_qs).asFloat(), 1000);
    EXPECT_DOUBLE_EQ(cc.fieldByName(u"VALOR_COMISSAO"_qs).asFloat(), 30);
    EXPECT_DOUBLE_EQ(cc.fieldByName(u"EXTORNO_COMISSAO"_qs).asFloat(), 4.2);
}

TEST_F(DetalhesDevolucaoTest, HeaderAndInstructionsOfTheTitleInHistoryMode) {
    exec(u"INSERT INTO KAVRA_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO) VALUES (4, 'Abatimento');"
         "INSERT INTO KAVRA_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, SEQUENCIAL_TITULO_RECEBER, CODIGO_INSTRUCAO_COBRANCA, USUARIO_CRIACAO) "
         "VALUES (1, 50, 4, 'ANA');"_qs);
    // The instruction was inserted after SetUp had shown the screen, so the queries are opened
    // again to pick it up.
    detalhes->Abre();
    // The agent's code 12 is padded with zeros to eight digits. The invoice below is the order's
    // note '77/1', not the title number 'NF-77/1'.
    EXPECT_EQ(detalhes->Q_Detalhes.fieldByName(u"REPRESENTANTE"_qs).asString(), u"00000012 - Agente Doze"_qs);
    EXPECT_EQ(detalhes->Q_Detalhes.fieldByName(u"NOTA_SAIDA"_qs).asString(), u"77/1"_qs);
    EXPECT_EQ(detalhes->Q_Detalhes.fieldByName(u"SEQUENCIAL_PEDIDO"_qs).asInteger(), 9);
    EXPECT_EQ(detalhes->Q_Instrucao.fieldByName(u"DESCRICAO"_qs).asString(), u"Abatimento"_qs);
    EXPECT_EQ(detalhes->Q_Instrucao.fieldByName(u"USERNAME"_qs).asString(), u"ANA"_qs);
    EXPECT_FALSE(detalhes->b_imprime->isEnabled());
    EXPECT_EQ(detalhes->PageControl1->currentWidget(), detalhes->tsInstrucoes);
}

} // namespace
