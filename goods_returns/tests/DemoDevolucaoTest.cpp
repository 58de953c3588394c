/*
 * Runs the order screen of a return, its header checks and the detail screen of a title on the
 * demo data. Where a call opens a screen and waits for it, the test first hands driver.then a
 * script; the script works on the open form and ends it, and only then does the test go on to
 * check the tables. Messages gather in shown(), which hands over those raised since its last call.
 * The lookup and check tests work on one existing order and cancel their edits, so they leave it
 * as it was.
 */
#include "GoodsReturnsFixture.h"

#include "goods_returns/DevolucaoPedidoRegras.h"
#include "goods_returns/ExDevolucao.h"
#include "goods_returns/U_AprovacaoTituloPagarDetalhe.h"
#include "goods_returns/U_DevolucaoDigitacaoPedido.h"
#include "frame/PesquisaMarcadores.h"
#include "platform/db/Field.h"

#include <QTabWidget>

using namespace kavra;

namespace {

// The demo database carries a whole return: a new re-invoiced order is
// typed for it, and its earlier order shows its details.
class DemoDevolucaoTest : public GoodsReturnsTest {
protected:
    void SetUp() override {
        GoodsReturnsTest::SetUp();
        usaDemo();
    }
};

TEST_F(DemoDevolucaoTest, ANewOrderForTheDemoReturnIsTypedAndSaved) {
    // A later return that brought no products back (an ordinary one) leaves
    // the demo's return the one the order is typed for.
    exec(u"INSERT INTO KAVRA_VEN.DEVOLUCAO_PEDIDO (ID_DEVOLUCAO_PEDIDO, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO, DATA) "
         "VALUES (9, 1, 1, TRUNC(SYSDATE));"_qs);
    driver.then([&](ui::Form *) {
        // ExDevolucaoDigitacaoPedido opens the screen itself, so the test has no pointer of its
        // own and reads the global inside the script, once the form exists.
        TF_DevolucaoDigitacaoPedido &tela = *F_DevolucaoDigitacaoPedido;
        db::Query &p = *tela.MainTable;
        p.fieldByName(u"SEQUENCIAL_REGIAO_VENDA"_qs).setValue(1);
        // Setting a field from code does not leave its control, so the exit handler is called by
        // hand. It turns region 1 into its name, as the later ones turn agent entity 5001 into
        // code 1 and client entity 2001 into code 1001.
        tela.DBEdit7Exit();
        EXPECT_EQ(p.fieldByName(u"REGIAO_VENDA"_qs).asString(), u"Mato Grosso do Sul"_qs);
        // The agent goes in before the client, because the client check refuses a client not
        // linked to the order's agent.
        p.fieldByName(u"CODIGO_ENTIDADE_REPRESENTANTE"_qs).setValue(5001);
        tela.DBEdit1Exit();
        EXPECT_EQ(p.fieldByName(u"CODIGO_REPRESENTANTE"_qs).asInteger(), 1);
        p.fieldByName(u"CODIGO_ENTIDADE_CLIENTE"_qs).setValue(2001);
        tela.DBEdit4Exit();
        EXPECT_EQ(p.fieldByName(u"CODIGO_CLIENTE"_qs).asInteger(), 1001);
        EXPECT_EQ(p.fieldByName(u"NUMERO_TABELA"_qs).asInteger(), 100);   // the client's own table
        db::Query &credito = tela.Q_Credito_Cliente;
        EXPECT_EQ(credito.fieldByName(u"LIMITE_CREDITO"_qs).asFloat(), 150000);
        EXPECT_GT(credito.fieldByName(u"LIMITE_DEBITO"_qs).asFloat(), 0);
        // Worked out from the other two fields, so it holds whatever the client owes: a debit of
        // 20000 and pending orders of 5000 would leave 125000.
        EXPECT_DOUBLE_EQ(credito.fieldByName(u"SALDO"_qs).asFloat(),
                         150000 - credito.fieldByName(u"LIMITE_DEBITO"_qs).asFloat()
                             - credito.fieldByName(u"PEDIDOS_PENDENTES"_qs).asFloat());
        // Agent 1 may give the promotional and the financial discounts.
        EXPECT_TRUE(tela.PageControl1->isTabVisible(tela.PageControl1->indexOf(tela.tsDescontos)));
        EXPECT_FALSE(tela.pnlEspecial->isVisibleTo(&tela));
        tela.b_adiciona->click();
        EXPECT_EQ(tela.Q_Item_Pedido.recordCount(), 2);
        tela.B_Grava->click();
    });
    ExDevolucaoDigitacaoPedido(0);
    // Takes the messages raised so far without checking their text; this test only requires that
    // errors stays empty.
    shown();
    // The new order's key comes after every order of the demo.
    const int pedido = scalar(u"SELECT MAX(SEQUENCIAL_PEDIDO) FROM KAVRA_VEN.PEDIDO"_qs).toInt();
    EXPECT_EQ(pedido, 7801);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM KAVRA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 7801"_qs).toInt(), 2);
    EXPECT_EQ(scalar(u"SELECT SEQUENCIAL_ROMANEIO FROM KAVRA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 7801"_qs).toInt(), 1001);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
}

// Every lookup of the header runs on the demo order (each mode of the
// category lookup too) and offers its rows.
TEST_F(DemoDevolucaoTest, EveryHeaderLookupRuns) {
    DadosDevolucao devolucao;
    devolucao.CodigoEmpresa = 1;
    PedidoDevolucao pedido;
    pedido.Abre(2);
    auto *tela = ui::Application::instance().createForm<TF_DevolucaoDigitacaoPedido>(pedido, devolucao);
    pedido.Q_Pedido.edit();
    tela->show();
    // Gathers the names in click order, and the comparison at the end is sensitive to order: the
    // sales team lookup must stay ahead of the section one.
    QStringList vazias;
    // The name is captured by value because a script whose lookup does not open stays queued after
    // this call has returned. The pending() check catches that case, since a script that ran has
    // left the queue.
    auto pesquisa = [&](ui::SpeedButton *botao, const QString &nome) {
        driver.then([&, nome](ui::Form *f) {
            // The cast is unchecked, so each button passed to this helper must open a
            // TPesquisaMarcadores.
            auto *busca = static_cast<TPesquisaMarcadores *>(f);
            if (busca->Query.isEmpty()) vazias << nome;
            f->close();
        });
        botao->click();
        EXPECT_EQ(driver.pending(), 0) << nome.toStdString();
    };
    pesquisa(tela->SpeedButton1, u"empresa"_qs);
    pesquisa(tela->SpeedButton2, u"região"_qs);
    pesquisa(tela->b_EquipeVenda, u"equipe"_qs);
    pesquisa(tela->b_representante, u"agente"_qs);
    pesquisa(tela->b_Cliente, u"cliente"_qs);
    pesquisa(tela->b_secao, u"seção"_qs);
    for (int filtro = 0; filtro <= 3; ++filtro) {
        tela->vFiltroCategoriaVenda = filtro;
        pesquisa(tela->B_Categoria, u"categoria "_qs + QString::number(filtro));
    }
    pesquisa(tela->B_TabelaPreco, u"tabela"_qs);
    pesquisa(tela->B_CondicaoPagamento, u"condição"_qs);
    pesquisa(tela->B_EspeciePagamento, u"espécie"_qs);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
    // The demo has no sales teams nor commercial sections.
    EXPECT_EQ(vazias, (QStringList{u"equipe"_qs, u"seção"_qs}));
    tela->hide();
    pedido.Q_Pedido.cancel();
}

// The header checks on the demo order: each field passes with a value of
// the order's client or agent and is refused with another one.
TEST_F(DemoDevolucaoTest, HeaderChecksAcceptTheirOwnAndRefuseOthers) {
    namespace Regras = DevolucaoPedidoRegras;
    PedidoDevolucao pedido;
    pedido.Abre(2);
    db::Query &p = pedido.Q_Pedido;
    struct Caso {
        const char *campo;
        QVariant valor;
        std::function<void()> verifica;
        QString recusa;   // empty: passes
    };
    // The checks share p by reference and read whatever value the loop has just put in the order,
    // so one lambda serves several rows of the table.
    const auto categoria = [&] { Regras::VerificaCategoria(p, 2); };
    const auto tabela = [&] { Regras::VerificaTabelaPreco(p, 0); };
    const auto condicao = [&] { Regras::VerificaCondicaoPagamento(p); };
    const auto especie = [&] { Regras::VerificaEspecie(p, 0); };
    const Caso casos[] = {
        {"SEQUENCIAL_CATEGORIA_PEDIDO", 2, categoria, {}},   // the client's
        {"SEQUENCIAL_CATEGORIA_PEDIDO", 1, categoria, {}},   // the agent's
        {"SEQUENCIAL_CATEGORIA_PEDIDO", 99, categoria, u"Essa Categoria não pertence a este Cliente ou Representante!"_qs},
        {"NUMERO_TABELA", 100, tabela, {}},
        {"NUMERO_TABELA", 555, tabela, u"Essa Tabela de Preço não pertence a este Representante!"_qs},
        {"CODIGO_CONDICAO_PAGAMENTO", 1, condicao, {}},
        {"CODIGO_CONDICAO_PAGAMENTO", 99, condicao, u"Esta Condição de Pagamento não é autorizada para este Cliente!"_qs},
        {"ID_ESPECIE_COBRANCA", 1, especie, {}},
        {"ID_ESPECIE_COBRANCA", 2, especie, u"Essa Espécie de Pagamento não é desse Representante!"_qs},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.campo) + "=" + c.valor.toString().toStdString());
        // Each case edits and cancels on its own, so a refused value such as category 99 does not
        // reach the next case.
        p.edit();
        p.fieldByName(QString::fromLatin1(c.campo)).setValue(c.valor);
        if (c.recusa.isEmpty()) {
            c.verifica();
            EXPECT_TRUE(shown().isEmpty());
        } else {
            EXPECT_THROW(c.verifica(), Abort);
            EXPECT_EQ(shown(), QStringList{c.recusa});
        }
        p.cancel();
    }
    p.edit();
    p.fieldByName(u"CODIGO_CONDICAO_PAGAMENTO"_qs).setValue(1);
    Regras::VerificaCondicaoPagamento(p);
    EXPECT_EQ(p.fieldByName(u"DESCRICAO_CONDICAO_PAGAMENTO"_qs).asString(), u"À vista"_qs);
    // The code typed and the key stored differ: condition code 1 resolves to sequence 2.
    EXPECT_EQ(p.fieldByName(u"SEQUENCIAL_CONDICAO_PAGAMENTO"_qs).asInteger(), 2);
    p.cancel();
}

TEST_F(DemoDevolucaoTest, TheDemoTitleShowsItsReturnDetails) {
    driver.then([&](ui::Form *form) {
        db::Query &c = F_AprovacaoTituloPagarDetalhe->Q_Comissao;
        EXPECT_EQ(c.recordCount(), 2);
        // The total belongs to the whole order and can be read on whichever row is current, as the
        // 140 in DetalhesDevolucaoTest is repeated on both rows.
        EXPECT_DOUBLE_EQ(c.fieldByName(u"Desconto_Total"_qs).asFloat(), 347.5);
        EXPECT_EQ(F_AprovacaoTituloPagarDetalhe->Q_Instrucao.recordCount(), 1);
        form->close();
    });
    ExDetalhesDevolucao(9001);
}

} // namespace
