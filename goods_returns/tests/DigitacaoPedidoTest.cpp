/*
 * Checks how a return becomes a new order, both through the screen and by calling the rules in
 * DevolucaoPedidoRegras directly. SetUp builds a client, an agent, products and a price table, and
 * fills devolucao with the returned items. novoPedido then opens the screen on a new order, adds
 * those items and hands over to the test's script. Such a script has to end by saving or leaving,
 * after which the test checks the tables. Tests that go through several orders clear the earlier
 * ones and call Abre(-1) to start from no order.
 */
#include "GoodsReturnsFixture.h"

#include "goods_returns/DevolucaoPedidoRegras.h"
#include "goods_returns/U_DevolucaoDigitacaoPedido.h"
#include "platform/db/Field.h"
#include "platform/ui/DBGrid.h"

#include <QAbstractItemModel>

#include <QPlainTextEdit>

using namespace kavra;
namespace Regras = DevolucaoPedidoRegras;

namespace {

// A return of client 1001 (entity 2001) sold by agent 1 (entity 5001): two
// products by weight, one in boxes; the price table holds all three.
class DigitacaoPedidoTest : public GoodsReturnsTest {
protected:
    void SetUp() override {
        GoodsReturnsTest::SetUp();
        // The limit is updated first and inserted only if the configuration has no row, so it is 5
        // in either case. Client 1002 gets no link to the agent on purpose: the client exit test
        // needs one to refuse.
        exec(QStringLiteral(R"(
UPDATE KAVRA.CONFIG_KAVRA SET LIMITE_ITENS_PEDIDO = 5;
INSERT INTO KAVRA.CONFIG_KAVRA (LIMITE_ITENS_PEDIDO) SELECT 5 FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM KAVRA.CONFIG_KAVRA);
INSERT INTO KAVRA_VEN.PARAMETROS (CODIGO_EMPRESA, FILTRO_CATEGORIA_PEDIDO, FILTRO_DIGITACAO_PEDIDO) VALUES (1, 2, 'R');
INSERT INTO KAVRA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, FANTASIA) VALUES (1, 2001, 'Mercado Um Ltda', 'Mercado Um');
INSERT INTO KAVRA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, FANTASIA) VALUES (2, 2002, 'Mercado Dois Ltda', 'Mercado Dois');
INSERT INTO KAVRA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, FANTASIA) VALUES (11, 5001, 'Agente Um', 'Agente');
INSERT INTO KAVRA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (1001, 'Mercado Um Ltda', 1);
INSERT INTO KAVRA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (1002, 'Mercado Dois Ltda', 2);
INSERT INTO KAVRA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (1, 'Agente Um', 11);
INSERT INTO KAVRA_FIN.CLIENTE_REPRESENTANTE (CODIGO_CLIENTE, CODIGO_REPRESENTANTE) VALUES (1001, 1);
INSERT INTO KAVRA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, PESO_BRUTO, PESO_LIQUIDO) VALUES (1, '100', 'Picanha', 1.1, 1);
INSERT INTO KAVRA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, PESO_BRUTO, PESO_LIQUIDO) VALUES (2, '200', 'Linguiça cx', 5.3, 5);
INSERT INTO KAVRA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, PESO_BRUTO, PESO_LIQUIDO) VALUES (3, '300', 'Contrafilé', 1.1, 1);
INSERT INTO KAVRA_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, DESCRICAO, CODIGO_EMPRESA) VALUES (1, 100, 'Varejo', 1);
INSERT INTO KAVRA_VEN.ITEM_PRECO (SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO) VALUES (1, 1);
INSERT INTO KAVRA_VEN.ITEM_PRECO (SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO) VALUES (1, 2);
INSERT INTO KAVRA_VEN.ITEM_PRECO (SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO) VALUES (1, 3);
INSERT INTO KAVRA_VEN.DEVOLUCAO_PEDIDO (ID_DEVOLUCAO_PEDIDO, CODIGO_EMPRESA) VALUES (7, 1);
)"));
        connection->session().company = 1;
        devolucao.CodigoEmpresa = 1;
        devolucao.id_devolucao_pedido = 7;
        devolucao.placa_devolucao = u"ABC1D23"_qs;
        devolucao.lacre_devolucao = u"L-99"_qs;
        devolucao.transportadora_devolucao = 4;
        // Product 1 comes back twice, with 20.5 and 3 kilos, to show that a repeated product gives
        // a single order item.
        devolucao.Itens = {item(1, 20.5, 0, u"P"_qs, 60), item(2, 0, 4, u"U"_qs, 19.9), item(1, 3, 0, u"P"_qs, 60)};
        pedido.Abre(-1);
    }
    // Kilos and boxes go to separate fields, and the unit decides which one the order takes: 'P'
    // gives the kilos as KG, 'U' the boxes as UN. So item(2, 0, 4, 'U', 19.9) becomes 4 UN.
    static ItemDevolvido item(double produto, double quilos, double caixas, const QString &unidade, double preco,
                              const QString &faturamento = u"KG"_qs) {
        ItemDevolvido i;
        i.SEQUENCIAL_PRODUTO = produto;
        i.QUANTIDADE = quilos;
        i.QUANTIDADE_CAIXAS = caixas;
        i.TIPO_UNIDADE_MEDIDA = unidade;
        i.valor_unitario = preco;
        i.UNIDADE_MEDIDA_FATURAMENTO = faturamento;
        return i;
    }
    // A new order for the client, its items added, then `script` in the
    // open screen.
    void novoPedido(const std::function<void(TF_DevolucaoDigitacaoPedido &)> &script) {
        // Opens the screen on pedido and devolucao, and returns only when the script has ended it.
        // The script must leave the screen closed, or the call does not come back.
        auto *tela = ui::Application::instance().createForm<TF_DevolucaoDigitacaoPedido>(pedido, devolucao);
        driver.then([&, tela](ui::Form *) {
            db::Query &p = pedido.Q_Pedido;
            // The codes are set directly and no exit handler is called, so the client checks play
            // no part here. That is why the entity codes and the agent and client codes are both
            // filled in.
            p.fieldByName(u"CODIGO_ENTIDADE_REPRESENTANTE"_qs).setValue(5001);
            p.fieldByName(u"CODIGO_REPRESENTANTE"_qs).setValue(1);
            p.fieldByName(u"CODIGO_ENTIDADE_CLIENTE"_qs).setValue(2001);
            p.fieldByName(u"CODIGO_CLIENTE"_qs).setValue(1001);
            p.fieldByName(u"SEQUENCIAL_TABELA_PRECO"_qs).setValue(1);
            // The items are added before the test's script runs, so each script starts with the
            // rows already in Q_Item_Pedido.
            tela->b_adiciona->click();
            script(*tela);
        });
        tela->NovoRegistro(pedido.Q_Pedido);
        // The screen is given up only after NovoRegistro has returned, as the script uses it until
        // then.
        tela->release();
    }
    int conta(const QString &sql) { return scalar(sql).toInt(); }

    PedidoDevolucao pedido;
    // A test that needs other items must replace Itens before calling novoPedido, because the
    // items are added there.
    DadosDevolucao devolucao;
};

TEST_F(DigitacaoPedidoTest, AddingItemsTakesEachReturnedProductOnceAndLinksTheReturn) {
    novoPedido([&](TF_DevolucaoDigitacaoPedido &tela) {
        EXPECT_EQ(tela.Q_Item_Pedido.recordCount(), 2);
        // The grid shows the new rows at once, the edited one included, before any event runs.
        const QAbstractItemModel &grade = *tela.DBGrid1->model();
        // Stops the test if the rows are not there, since the cells of both are read next.
        ASSERT_EQ(grade.rowCount(), 2);
        const int produto = tela.DBGrid1->columnOf(u"CODIGO_PRODUTO"_qs);
        EXPECT_EQ(grade.index(0, produto).data().toString(), u"100");
        EXPECT_EQ(grade.index(1, produto).data().toString(), u"200");
        tela.Q_Item_Pedido.first();
        // The quantity is that of the first entry for product 1; the second one's 3 kilos are
        // neither added, which would give 23.5, nor put in its place.
        EXPECT_EQ(tela.Q_Item_Pedido.fieldByName(u"QUANTIDADE"_qs).asFloat(), 20.5);
        EXPECT_EQ(tela.Q_Item_Pedido.fieldByName(u"TIPO_UNIDADE_MEDIDA"_qs).asString(), u"KG"_qs);
        tela.Q_Item_Pedido.next();
        EXPECT_EQ(tela.Q_Item_Pedido.fieldByName(u"QUANTIDADE"_qs).asFloat(), 4);   // boxes for a unit item
        EXPECT_EQ(tela.Q_Item_Pedido.fieldByName(u"TIPO_UNIDADE_MEDIDA"_qs).asString(), u"UN"_qs);
        // Once the items are in, they cannot be added a second time. Deleting a row enables the
        // button again, as the composition test shows.
        EXPECT_FALSE(tela.b_adiciona->isEnabled());
        EXPECT_TRUE(tela.b_Composicao->isEnabled());
        tela.B_Grava->click();
    });
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM KAVRA_VEN.DEVOLUCAO_PEDIDO_REFATURADO WHERE ID_DEVOLUCAO_PEDIDO = 7"_qs), 1);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
}

// "&Grava" creates the manifest with the return's vehicle and ties the
// saved order to it.
TEST_F(DigitacaoPedidoTest, SavingCreatesTheManifestForTheSavedOrder) {
    novoPedido([&](TF_DevolucaoDigitacaoPedido &tela) {
        // The notes have to be typed before the save, because the manifest is created by it.
        tela.mmObsRomaneio->setPlainText(u"Volta do cliente"_qs);
        tela.B_Grava->click();
    });
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM KAVRA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1001 AND SEQUENCIAL_ROMANEIO = 1001 "
                    "AND ORDEM_CARREGAMENTO = 0"_qs),
              1);
    // Joins the four values so that one comparison covers them: plate, seal and carrier come from
    // devolucao, the notes from the screen.
    EXPECT_EQ(scalar(u"SELECT PLACA_VEICULO || '/' || NUMERO_LACRE || '/' || SEQUENCIAL_TRANSPORTADORA || '/' || OBSERVACOES "
                     "FROM KAVRA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 1001"_qs)
                  .toString(),
              u"ABC1D23/L-99/4/Volta do cliente"_qs);
    EXPECT_TRUE(shown().isEmpty());
}

// A zero-priced item: "No" keeps the screen open; "Yes" deletes the order,
// its items and its link to the return, and no manifest is made for it.
TEST_F(DigitacaoPedidoTest, AZeroPricedItemDeletesTheOrderOnConfirmAndGetsNoManifest) {
    devolucao.Itens = {item(1, 20.5, 0, u"P"_qs, 60), item(3, 2, 0, u"P"_qs, 40, QString())};
    novoPedido([&](TF_DevolucaoDigitacaoPedido &tela) {
        // Each answer is queued before the click that raises its question.
        dialogs->answer(ui::mrNo);
        tela.B_Grava->click();
        EXPECT_TRUE(tela.isVisible());
        dialogs->answer(ui::mrYes);
        // Leaving asks the same question as saving did, which is why the warning is expected
        // twice. Only this second answer deletes the order.
        tela.B_Sair->click();
    });
    const QString aviso =
        u"Há produto(s) com valor unitário zerado! Se abandonar a tela seu pedido será excluído. Deseja continuar?"_qs;
    EXPECT_EQ(shown(), (QStringList{aviso, aviso}));
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM KAVRA_VEN.PEDIDO"_qs), 0);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM KAVRA_VEN.ITEM_PEDIDO"_qs), 0);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM KAVRA_VEN.DEVOLUCAO_PEDIDO_REFATURADO"_qs), 0);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM KAVRA_VEN.ROMANEIO"_qs), 0);
}

// Items past the limit come from the return: they may be edited; only a new
// item past the limit is refused.
TEST_F(DigitacaoPedidoTest, TheItemLimitRefusesOnlyANewItemPastIt) {
    struct Caso {
        int gravados;
        bool novo;
        int limite;
        bool excede;
    };
    // Only a new item can exceed, and only when the saved ones plus it pass the limit: 1 + 1
    // against 2 fits, 2 + 1 does not. A limit of 0 means no limit, so even a 51st item passes.
    for (const Caso &c : {Caso{2, false, 1, false}, Caso{2, false, 2, false}, Caso{1, true, 2, false}, Caso{2, true, 2, true},
                          Caso{3, true, 2, true}, Caso{50, true, 0, false}})
        EXPECT_EQ(Regras::ExcedeLimiteItens(c.gravados, c.novo, c.limite), c.excede)
            << c.gravados << (c.novo ? " + 1" : "") << " de " << c.limite;

    // The order holds two items: editing one passes under a limit of two and of one.
    for (int limite : {2, 1}) {
        pedido.Abre(-1);
        // The first round's order is removed so that the query after the script finds a single
        // item of product 1. The limit is changed before the screen opens.
        exec(u"DELETE FROM KAVRA_VEN.ITEM_PEDIDO; DELETE FROM KAVRA_VEN.PEDIDO; UPDATE KAVRA.CONFIG_KAVRA SET LIMITE_ITENS_PEDIDO = "_qs
             + QString::number(limite));
        novoPedido([&](TF_DevolucaoDigitacaoPedido &tela) {
            // Both items are expected even under a limit of 1, as adding the returned ones is not
            // held to it.
            ASSERT_EQ(tela.Q_Item_Pedido.recordCount(), 2);
            tela.Q_Item_Pedido.first();
            tela.Q_Item_Pedido.edit();
            tela.Q_Item_Pedido.fieldByName(u"QUANTIDADE"_qs).setValue(21);
            // The post is where a refusal would show, so the messages are read straight after it.
            tela.Q_Item_Pedido.post();
            EXPECT_TRUE(shown().isEmpty()) << shown().join(u'|').toStdString();
            tela.B_Grava->click();
        });
        EXPECT_EQ(scalar(u"SELECT QUANTIDADE FROM KAVRA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PRODUTO = 1"_qs).toDouble(), 21) << limite;
    }
}

// The grid's total and the reopened query's agree: a box item is charged
// by the product's net weight.
TEST_F(DigitacaoPedidoTest, TheRowTotalAgreesBeforeAndAfterAReopen) {
    // A unit item is charged by quantity, net weight and price, 4 x 5 x 19.9 = 398. A kilo item
    // ignores the weight: 20.5 x 60 = 1230.
    EXPECT_EQ(Regras::ValorTotalItem(u"UN"_qs, 4, 5, 19.9), 398.0);
    EXPECT_EQ(Regras::ValorTotalItem(u"KG"_qs, 20.5, 5, 60), 1230.0);
    // An exact half-cent goes to the even cent, either way.
    EXPECT_EQ(Regras::ValorTotalItem(u"KG"_qs, 0.5, 5, 0.25), 0.12);
    // 0.5 x 0.35 is 0.175, halfway between 17 and 18 cents, and goes up to the even 18. The 0.125
    // of the other two goes down to 12.
    EXPECT_EQ(Regras::ValorTotalItem(u"KG"_qs, 0.5, 5, 0.35), 0.18);
    EXPECT_EQ(Regras::ValorTotalItem(u"UN"_qs, 0.5, 1, 0.25), 0.12);
    novoPedido([&](TF_DevolucaoDigitacaoPedido &tela) {
        db::Query &itens = tela.Q_Item_Pedido;
        itens.locate(u"SEQUENCIAL_PRODUTO"_qs, 2);
        itens.edit();
        // 3 boxes of 5 kilos at 18.333 make 274.995, another half cent, which goes to the even
        // 275.00.
        itens.fieldByName(u"QUANTIDADE"_qs).setValue(3);
        itens.fieldByName(u"VALOR_UNITARIO"_qs).setValue(18.333);
        // Fills in the row total while the row is still being edited, so it can be compared with
        // what the query gives after the post.
        tela.RecalculaTotal();
        const double naGrade = itens.fieldByName(u"VALOR_TOTAL"_qs).asFloat();
        EXPECT_DOUBLE_EQ(naGrade, 275.0);
        itens.post();
        // The row is looked up again, so the check does not depend on where the post leaves the
        // cursor.
        itens.locate(u"SEQUENCIAL_PRODUTO"_qs, 2);
        EXPECT_DOUBLE_EQ(itens.fieldByName(u"VALOR_TOTAL"_qs).asFloat(), naGrade);
        // The order total stands on the row too: this item plus the untouched 1230 of product 1.
        EXPECT_DOUBLE_EQ(itens.fieldByName(u"VALOR_TOTAL_GERAL"_qs).asFloat(), 275.0 + 1230.0);
        tela.B_Grava->click();
    });
}

// An exact half cent goes to the even cent in the grid, and the reopened
// query (either engine) shows the same row and order totals.
TEST_F(DigitacaoPedidoTest, AHalfCentRowShowsTheSameEvenCentEnteredAndReopened) {
    struct Caso {
        double quilos, preco, total;
    };
    // The exact products are 0.125, 0.135, 0.145 and 0.155. Rounding halves up would give 0.13 and
    // 0.15 for the first and third, so those two tell the rules apart.
    const Caso casos[] = {{0.5, 0.25, 0.12}, {0.5, 0.27, 0.14}, {0.5, 0.29, 0.14}, {0.5, 0.31, 0.16}};
    novoPedido([&](TF_DevolucaoDigitacaoPedido &tela) {
        db::Query &itens = tela.Q_Item_Pedido;
        for (const Caso &c : casos) {
            SCOPED_TRACE(c.preco);
            ASSERT_TRUE(itens.locate(u"SEQUENCIAL_PRODUTO"_qs, 1));
            // What the other item contributes, 4 x 5 x 19.9 = 398. It must be taken before the
            // edit changes the row's own total.
            const double outros = itens.fieldByName(u"VALOR_TOTAL_GERAL"_qs).asFloat() - itens.fieldByName(u"VALOR_TOTAL"_qs).asFloat();
            itens.edit();
            itens.fieldByName(u"QUANTIDADE"_qs).setValue(c.quilos);
            itens.fieldByName(u"VALOR_UNITARIO"_qs).setValue(c.preco);
            tela.RecalculaTotal();
            EXPECT_DOUBLE_EQ(itens.fieldByName(u"VALOR_TOTAL"_qs).asFloat(), c.total);
            itens.post();
            // Closing and opening makes the query compute the totals from the saved row, rather
            // than show the value the screen had entered.
            itens.close();
            itens.open();
            ASSERT_TRUE(itens.locate(u"SEQUENCIAL_PRODUTO"_qs, 1));
            EXPECT_DOUBLE_EQ(itens.fieldByName(u"VALOR_TOTAL"_qs).asFloat(), c.total);
            // Compared with a tolerance because outros comes from a subtraction of doubles.
            EXPECT_NEAR(itens.fieldByName(u"VALOR_TOTAL_GERAL"_qs).asFloat(), outros + c.total, 1e-9);
        }
        tela.B_Grava->click();
    });
}

// The client exit: duplicate today, blocked by the latest row, not the
// agent's client; a passing client gets its code and name.
TEST_F(DigitacaoPedidoTest, TheClientExitChain) {
    struct Caso {
        const char *porque;
        int entidade;
        const char *preparo;
        // Left unset when the question must not come up at all; the comparison of messages would
        // then show it as unexpected.
        std::optional<int> resposta;   // to the duplicate-order question
        // A lone "-" marks a refusal that has no message of its own, as when the user answers No
        // to the duplicate question.
        QString mensagem;              // refusal; empty: passes
    };
    // The two block histories hold the same pair of states in opposite order: an 'L' followed by a
    // 'B' blocks, a 'B' followed by an 'L' passes. The duplicate rows differ only in the answer
    // given.
    const Caso casos[] = {
        {"passes", 2001, "", {}, {}},
        {"latest row blocks", 2001,
         "INSERT INTO KAVRA_FIN.HISTORICO_BLOQUEIO_CLIENTE VALUES (1, 1001, TRUNC(SYSDATE) - 9, 'L');"
         "INSERT INTO KAVRA_FIN.HISTORICO_BLOQUEIO_CLIENTE VALUES (2, 1001, TRUNC(SYSDATE) - 1, 'B');",
         {}, Regras::MsgClienteBloqueado},
        {"older block released", 2001,
         "INSERT INTO KAVRA_FIN.HISTORICO_BLOQUEIO_CLIENTE VALUES (1, 1001, TRUNC(SYSDATE) - 9, 'B');"
         "INSERT INTO KAVRA_FIN.HISTORICO_BLOQUEIO_CLIENTE VALUES (2, 1001, TRUNC(SYSDATE) - 1, 'L');",
         {}, {}},
        {"not the agent's client", 2002, "", {}, Regras::MsgClienteRepresentante},
        {"duplicate, go on", 2001, "INSERT INTO KAVRA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_CLIENTE, DATA_EMISSAO) VALUES (5, 1001, SYSDATE);",
         ui::mrYes, {}},
        {"duplicate, stop", 2001, "INSERT INTO KAVRA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_CLIENTE, DATA_EMISSAO) VALUES (5, 1001, SYSDATE);",
         ui::mrNo, u"-"_qs},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.porque);
        // Blocks and orders of the previous case are removed first; an order left from today would
        // raise the duplicate question in the next one.
        exec(u"DELETE FROM KAVRA_FIN.HISTORICO_BLOQUEIO_CLIENTE; DELETE FROM KAVRA_VEN.PEDIDO;"_qs + QString::fromUtf8(c.preparo));
        pedido.Abre(-1);
        db::Query &p = pedido.Q_Pedido;
        p.insert();
        p.fieldByName(u"CODIGO_ENTIDADE_REPRESENTANTE"_qs).setValue(5001);
        p.fieldByName(u"CODIGO_ENTIDADE_CLIENTE"_qs).setValue(c.entidade);
        if (c.resposta) dialogs->answer(*c.resposta);
        if (c.mensagem.isEmpty()) {
            Regras::VerificaCliente(p);
            EXPECT_EQ(p.fieldByName(u"CODIGO_CLIENTE"_qs).asInteger(), 1001);
            EXPECT_EQ(p.fieldByName(u"NOME_FANTASIA_CLIENTE"_qs).asString(), u"Mercado Um"_qs);
        } else {
            EXPECT_THROW(Regras::VerificaCliente(p), Abort);
            // A refused client must leave no code behind in the order.
            EXPECT_TRUE(p.fieldByName(u"CODIGO_CLIENTE"_qs).isNull());
        }
        // The question comes before any refusal, and the list is compared in that order.
        QStringList esperado;
        if (c.resposta) esperado << Regras::MsgPedidoMesmaData;
        if (!c.mensagem.isEmpty() && c.mensagem != u"-") esperado << c.mensagem;
        EXPECT_EQ(shown(), esperado);
        p.cancel();
    }
}

// A kit is replaced by its components, unpriced; a product without
// components is left as it is.
TEST_F(DigitacaoPedidoTest, CompositionReplacesTheItemByItsComponents) {
    exec(u"INSERT INTO KAVRA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (4, '400', 'Kit');"
         "INSERT INTO KAVRA_VEN.COMPOSICAO (SEQUENCIAL_PRODUTO, SEQUENCIAL_PRODUTO_FILHO, QUANTIDADE) VALUES (4, 1, 2);"
         "INSERT INTO KAVRA_VEN.COMPOSICAO (SEQUENCIAL_PRODUTO, SEQUENCIAL_PRODUTO_FILHO, QUANTIDADE) VALUES (4, 3, 1);"_qs);
    devolucao.Itens = {item(2, 0, 4, u"U"_qs, 19.9), item(4, 6, 0, u"P"_qs, 30)};
    novoPedido([&](TF_DevolucaoDigitacaoPedido &tela) {
        db::Query &itens = tela.Q_Item_Pedido;
        itens.locate(u"SEQUENCIAL_PRODUTO"_qs, 2);
        tela.b_Composicao->click();
        EXPECT_EQ(shown(), (QStringList{u"Este produto não possui composição!"_qs}));
        EXPECT_EQ(itens.recordCount(), 2);
        itens.locate(u"SEQUENCIAL_PRODUTO"_qs, 4);
        tela.b_Composicao->click();
        QStringList produtos;
        // Each row is written as code/quantity/price, with a decimal comma. The kit is gone and
        // product 200 keeps its values. The components come in with quantity and price 0, although
        // COMPOSICAO holds 2 and 1 for them.
        for (itens.first(); !itens.eof(); itens.next())
            produtos << itens.fieldByName(u"CODIGO_PRODUTO"_qs).asString() + u'/' + itens.fieldByName(u"QUANTIDADE"_qs).asString()
                            + u'/' + itens.fieldByName(u"VALOR_UNITARIO"_qs).asString();
        EXPECT_EQ(produtos, (QStringList{u"200/4/19,9"_qs, u"100/0/0"_qs, u"300/0/0"_qs}));
        EXPECT_TRUE(tela.b_adiciona->isEnabled());   // the deletion re-enables it
        // Leaving asks once per zero-priced component.
        dialogs->answer(ui::mrYes);
        // The second answer is for the other component: 100 and 300 both have no price.
        dialogs->answer(ui::mrYes);
        tela.B_Sair->click();
    });
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM KAVRA_VEN.PEDIDO"_qs).toInt(), 0);
}

TEST_F(DigitacaoPedidoTest, PriceLimitsOfTheTableAndItsBaseTable) {
    // The defaults describe a table with no base table, where only the minimum counts. A base of 7
    // makes it a derived one, and a null produtoBase means that the base table lacks the product.
    auto limite = [](double minimo, double base = 0, double basePreco = 0, double liberado = 0, double promocao = 0,
                     QVariant produtoBase = 1) {
        Regras::LimitePreco l;
        l.PRECO_MINIMO = minimo;
        l.TABELA_PRECO_BASE = base;
        l.SEQUENCIAL_PRODUTO_BASE = produtoBase;
        l.NUMERO_TABELA_BASE = u"200"_qs;
        l.PRECO_BASE = basePreco;
        l.PRECO_LIBERADO = liberado;
        l.PRECO_PROMOCAO = promocao;
        return l;
    };
    const QString menor = u"Valor unitário não pode ser menor que "_qs;
    struct Caso {
        const char *porque;
        Regras::LimitePreco limite;
        double unitario;
        QString recusa;
    };
    // In a derived table a price at or above the base passes. Below it, a released price takes
    // over as the limit, or a promotional one if given: with base 50 and release 45, 45 passes and
    // 44 is refused naming 45,00. With neither, the base itself is the limit.
    const Caso casos[] = {
        {"the minimum itself passes", limite(62.9), 62.9, {}},
        {"below the minimum", limite(62.9), 62.89, menor + u"62,90 !"_qs},
        {"derived table without the product", limite(0, 7, 0, 0, 0, QVariant()), 99, u"O Produto 100 não está informado na Tabela Base 200 .Verifique!"_qs},
        {"at the base price", limite(0, 7, 50), 50, {}},
        {"released price above", limite(0, 7, 50, 45), 44, menor + u"45,00 !"_qs},
        {"released price met", limite(0, 7, 50, 45), 45, {}},
        {"no release, no promotion", limite(0, 7, 50), 49, menor + u"50,00 !"_qs},
        {"promotion above", limite(0, 7, 50, 0, 48), 47, menor + u"48,00 !"_qs},
        {"promotion met", limite(0, 7, 50, 0, 48), 48, {}},
    };
    // RecusaPreco returns the refusal text instead of raising it, and an empty text when the price
    // passes.
    for (const Caso &c : casos) EXPECT_EQ(Regras::RecusaPreco(c.limite, c.unitario, u"100"_qs), c.recusa) << c.porque;
}

// With price tables on, an item below its minimum is refused and a priced
// one takes the table's values; an agent whose commission is composed from
// the table gets the minimum as the table value.
TEST_F(DigitacaoPedidoTest, AnItemPostFollowsThePriceTableAndTheCommissionType) {
    // Product 1 is added at 60, above this minimum of 50, so the refusal below comes only from the
    // price typed later.
    exec(u"UPDATE KAVRA.CONFIG_KAVRA SET UTILIZA_TABELA_PRECO = 1, VALOR_UNITARIO_TABELA_PRECO = 'M';"
         "UPDATE KAVRA_VEN.ITEM_PRECO SET PRECO_MINIMO = 50, PESO_MINIMO_NEGOCIADO = 10 WHERE SEQUENCIAL_PRODUTO = 1;"
         "INSERT INTO KAVRA_FIN.TIPO_COMISSAO (ID_TIPO_COMISSAO, COMPOSICAO) VALUES (1, 'O');"
         "UPDATE KAVRA_FIN.REPRESENTANTE SET ID_TIPO_COMISSAO = 1;"_qs);
    novoPedido([&](TF_DevolucaoDigitacaoPedido &tela) {
        db::Query &itens = tela.Q_Item_Pedido;
        itens.locate(u"SEQUENCIAL_PRODUTO"_qs, 1);
        itens.edit();
        itens.fieldByName(u"VALOR_UNITARIO"_qs).setValue(49.99);
        EXPECT_THROW(itens.post(), Abort);
        EXPECT_EQ(shown(), (QStringList{u"Valor unitário não pode ser menor que 50,00 !"_qs}));
        // The refused post leaves the row in edit, so the price is corrected and posted without a
        // new edit().
        itens.fieldByName(u"VALOR_UNITARIO"_qs).setValue(50);
        itens.post();
        tela.B_Grava->click();
    });
    // The column is filled in for each check. The price charged, the table value and the minimum
    // all end at 50, the last two taken from the price table.
    const QString sql = u"SELECT %1 FROM KAVRA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PRODUTO = 1"_qs;
    EXPECT_EQ(scalar(sql.arg(u"VALOR_UNITARIO"_qs)).toDouble(), 50);
    EXPECT_EQ(scalar(sql.arg(u"VALOR_UNITARIO_TABELA"_qs)).toDouble(), 50);
    EXPECT_EQ(scalar(sql.arg(u"VALOR_UNITARIO_MINIMO"_qs)).toDouble(), 50);
    EXPECT_EQ(scalar(sql.arg(u"PESO_MINIMO_NEGOCIADO"_qs)).toDouble(), 10);

    // Without price tables any price goes, and the composed table value is 0.
    exec(u"DELETE FROM KAVRA_VEN.ITEM_PEDIDO; DELETE FROM KAVRA_VEN.PEDIDO; UPDATE KAVRA.CONFIG_KAVRA SET UTILIZA_TABELA_PRECO = 0;"_qs);
    pedido.Abre(-1);
    novoPedido([&](TF_DevolucaoDigitacaoPedido &tela) {
        db::Query &itens = tela.Q_Item_Pedido;
        itens.locate(u"SEQUENCIAL_PRODUTO"_qs, 1);
        itens.edit();
        // A price of 1 would fall below the minimum of 50, which is still in the table but no
        // longer applied.
        itens.fieldByName(u"VALOR_UNITARIO"_qs).setValue(1);
        itens.post();
        tela.B_Grava->click();
    });
    EXPECT_EQ(scalar(sql.arg(u"VALOR_UNITARIO"_qs)).toDouble(), 1);
    EXPECT_EQ(scalar(sql.arg(u"VALOR_UNITARIO_TABELA"_qs)).toDouble(), 0);
}

TEST_F(DigitacaoPedidoTest, DiscountRightsCountOnlyWhenOne) {
    struct Caso {
        QVariant promocional, concedido, especial, permitir;
        bool aba, promo, financeiro, esp;
    };
    const QVariant nulo;
    // Null, 0 and 2 all count as no right. The special discount needs its last two columns both at
    // 1: the third row has that, while the second and fifth have only one of them. The tab shows
    // as soon as one discount is allowed.
    const Caso casos[] = {
        {nulo, nulo, nulo, nulo, false, false, false, false},
        {1, 0, 0, 0, true, true, false, false},
        {0, 1, 1, 0, true, false, true, false},
        {0, 0, 1, 1, true, false, false, true},
        {2, 2, 1, 2, false, false, false, false},
    };
    for (const Caso &c : casos) {
        const Regras::Descontos d = Regras::RegrasDesconto(c.promocional, c.concedido, c.especial, c.permitir);
        // Compares the four results as one tuple, so a failing row reports them together.
        EXPECT_EQ(std::tuple(d.aba, d.promocional, d.financeiro, d.especial), std::tuple(c.aba, c.promo, c.financeiro, c.esp));
    }
}

} // namespace
