/*
 * Puts the order checks to work through a real post on the test database. SetUp writes one order
 * with the rows its checks look up, opens it in pedido and hooks R::AntesDeGravar in front of the
 * post. A test then leaves the order as it is, or breaks one link or field, and calls grava(),
 * which turns the outcome into one text to compare. Database rows, session and entrada have to
 * agree for the untouched order to pass, so a change in one of them belongs in the others too.
 */
#include "GoodsReturnsFixture.h"

#include "goods_returns/DevolucaoMercadoria.h"
#include "goods_returns/DevolucaoPedidoRegras.h"
#include "goods_returns/PedidoRefaturadoRegras.h"
#include "platform/db/Field.h"

using namespace kavra;
namespace R = PedidoRefaturadoRegras;

namespace {

// Order 10 of client 1001 (entity 2001), agent 1 (entity 5001), region 1,
// category 1, table 100, condition 28 and species 1: every link it needs.
class PedidoRefaturadoTest : public GoodsReturnsTest {
protected:
    void SetUp() override {
        GoodsReturnsTest::SetUp();
        // Table 100 has the key 5 and condition 28 the key 7. The order row carries only the
        // visible numbers 100 and 28, so the first test can expect 5 and 7 to be filled in. The
        // issue date lies five days back, which leaves the last test free to move it to today.
        exec(QStringLiteral(R"(
INSERT INTO KAVRA_VEN.PARAMETROS (CODIGO_EMPRESA, FILTRO_CATEGORIA_PEDIDO, FILTRO_DIGITACAO_PEDIDO, TABELA_PRECO_DESCENTRALIZADA) VALUES (1, 0, 'R', 0);
INSERT INTO KAVRA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME) VALUES (1, 2001, 'Mercado Um');
INSERT INTO KAVRA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME) VALUES (11, 5001, 'Agente Um');
INSERT INTO KAVRA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE, CODIGO_SITUACAO_CLIENTE, SEQUENCIAL_REGIAO_VENDA) VALUES (1001, 'Mercado Um', 1, 1, 1);
INSERT INTO KAVRA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, ID_ENTIDADE, VENDA_PADRAO) VALUES (1, 'Agente Um', 11, 'N');
INSERT INTO KAVRA_FIN.CLIENTE_REPRESENTANTE (CODIGO_CLIENTE, CODIGO_REPRESENTANTE) VALUES (1001, 1);
INSERT INTO KAVRA_FIN.REGIAO_REPRESENTANTE (SEQUENCIAL_REGIAO_VENDA, CODIGO_REPRESENTANTE) VALUES (1, 1);
INSERT INTO KAVRA_FIN.REGIAO_USUARIO (SEQUENCIAL_REGIAO_VENDA, USUARIO) VALUES (1, 'KAVRA');
INSERT INTO KAVRA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, PERMISSAO_EMPRESA) VALUES (1, 'Venda', 0);
INSERT INTO KAVRA_VEN.CATEGORIA_PEDIDO_REPRESENTANTE (SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_REPRESENTANTE) VALUES (1, 1);
INSERT INTO KAVRA_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, DESCRICAO, CODIGO_EMPRESA) VALUES (5, 100, 'Varejo', 1);
INSERT INTO KAVRA_VEN.TABELA_PRECO_REPRESENTANTE (SEQUENCIAL_TABELA_PRECO, CODIGO_REPRESENTANTE) VALUES (5, 1);
INSERT INTO KAVRA_VEN.CONDICAO_PAGAMENTO (SEQUENCIAL_CONDICAO_PAGAMENTO, CODIGO_CONDICAO_PAGAMENTO, DESCRICAO) VALUES (7, 28, '28 dias');
INSERT INTO KAVRA_FIN.CONDICAO_SITUACAO (CODIGO_SITUACAO_CLIENTE, SEQUENCIAL_CONDICAO_PAGAMENTO) VALUES (1, 7);
INSERT INTO KAVRA_FIN.ESPECIE_COBRANCA_REPRES (ID_ESPECIE_COBRANCA, CODIGO_REPRESENTANTE) VALUES (1, 1);
INSERT INTO KAVRA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, CODIGO_ENTIDADE_CLIENTE, CODIGO_REPRESENTANTE,
  CODIGO_ENTIDADE_REPRESENTANTE, SEQUENCIAL_CATEGORIA_PEDIDO, NUMERO_TABELA, CODIGO_CONDICAO_PAGAMENTO, ID_ESPECIE_COBRANCA,
  SEQUENCIAL_REGIAO_VENDA, DATA_EMISSAO) VALUES (10, 1, 1001, 2001, 1, 5001, 1, 100, 28, 1, 1, TRUNC(SYSDATE) - 5);
)"));
        // Company 1 and user KAVRA are the ones the inserted parameters and region permission were
        // written for.
        connection->session().company = 1;
        connection->session().userName = u"KAVRA"_qs;
        // Repeats the 'R' of the PARAMETROS row, since the hook gets this filter through entrada.
        entrada.vFiltro_digitacao_pedido = u"R"_qs;
        pedido.Abre(10);
        // The lambda reads entrada through this, so a value changed later in a test reaches the
        // next post without setting the hook again.
        pedido.AntesDeGravar = [this](db::DataSet &d) { R::AntesDeGravar(d, entrada); };
    }
    void TearDown() override {
        // A refused post leaves the order in edit or insert state; that pending change is dropped
        // before the base class tears down.
        if (pedido.Q_Pedido.isActive() && pedido.Q_Pedido.state() != db::DataSetState::Browse) pedido.Q_Pedido.cancel();
        GoodsReturnsTest::TearDown();
    }
    // Posts the order; the message shown, empty when it passed.
    QString grava() {
        db::Query &p = pedido.Q_Pedido;
        // Only an order at rest is put in edit. A test that has already called edit() or append()
        // and set fields keeps those values, and they are what gets posted.
        if (p.state() == db::DataSetState::Browse) p.edit();
        try {
            p.post();
        } catch (const Abort &) {
            // A refusal without any message becomes "(abort)", so it can't be mistaken for a post
            // that passed. Several messages are joined with a bar, and such a text equals none of
            // them alone.
            const QStringList vistos = shown();
            return vistos.isEmpty() ? u"(abort)"_qs : vistos.join(u'|');
        }
        // A post that went through still returns what was shown, so expecting an empty text also
        // proves that no message came up.
        return shown().join(u'|');
    }
    PedidoDevolucao pedido;
    R::Entrada entrada;
};

// The order is posted with no field changed by the test, so it fails if a row of SetUp no longer
// satisfies a check. The form and the two keys are read from the dataset after the post.
TEST_F(PedidoRefaturadoTest, AValidOrderPassesAndTakesWhatTheChecksLookUp) {
    EXPECT_EQ(grava(), QString());
    db::Query &p = pedido.Q_Pedido;
    EXPECT_EQ(p.fieldByName(u"FORMA_PEDIDO"_qs).asString(), u"N");
    EXPECT_EQ(p.fieldByName(u"SEQUENCIAL_TABELA_PRECO"_qs).asInteger(), 5);
    EXPECT_EQ(p.fieldByName(u"SEQUENCIAL_CONDICAO_PAGAMENTO"_qs).asInteger(), 7);
    // Key list 0 must hold order 10 exactly once; a second row for it would give 2 and fail here.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM KAVRA.CLAUSULA_IN WHERE CHAVE = 0 AND NUMERO = 10"_qs).toInt(), 1);
}

// Each check refuses with its own message.
TEST_F(PedidoRefaturadoTest, EachCheckRefusesWithItsMessage) {
    // A null campo means the order is posted as stored and valor is not used. The whole mensagem
    // is compared, down to the trailing space some of the texts have.
    struct Caso {
        const char *antes;   // SQL run first
        const char *campo;
        QVariant valor;
        QString mensagem;
    };
    // A case breaks one rule and leaves the other rows of SetUp in place. With filter 'E' there
    // are three team cases: no team on the order, team 5 for which the user has no row, and a user
    // who belongs to two teams. A missing category link appears twice because filter 3 changes the
    // message from Agente to Agente/Cliente. The region case clears the client's region as well as
    // the order's, so neither holds one.
    const Caso casos[] = {
        {"INSERT INTO KAVRA_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, DATA, TIPO) VALUES (1, 1001, SYSDATE, 'B');",
         nullptr, {}, u"Não é possível realizar esta operação com um Cliente Bloqueado!"_qs},
        {"DELETE FROM KAVRA_FIN.CLIENTE_REPRESENTANTE;", nullptr, {}, u"Esse Cliente não é desse Representante!"_qs},
        {"UPDATE KAVRA_FIN.CLIENTE SET SEQUENCIAL_REGIAO_VENDA = NULL;", "SEQUENCIAL_REGIAO_VENDA", 0, R::MsgSemRegiao},
        {"UPDATE KAVRA_VEN.PARAMETROS SET FILTRO_DIGITACAO_PEDIDO = 'E';", nullptr, {}, R::MsgSemEquipe(u"KAVRA"_qs)},
        {"UPDATE KAVRA_VEN.PARAMETROS SET FILTRO_DIGITACAO_PEDIDO = 'E';", "CODIGO_EQUIPE_VENDA", 5, R::MsgEquipeSemPermissao(u"KAVRA"_qs)},
        {"UPDATE KAVRA_VEN.PARAMETROS SET FILTRO_DIGITACAO_PEDIDO = 'E'; "
         "INSERT INTO KAVRA_VEN.EQUIPE_VENDA (ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO) VALUES (1, 1, 'Capital'); "
         "INSERT INTO KAVRA_VEN.EQUIPE_VENDA (ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO) VALUES (2, 2, 'Interior'); "
         "INSERT INTO KAVRA_VEN.EQUIPE_VENDA_USUARIO (ID_EQUIPE_VENDA, USUARIO) VALUES (1, 'KAVRA'); "
         "INSERT INTO KAVRA_VEN.EQUIPE_VENDA_USUARIO (ID_EQUIPE_VENDA, USUARIO) VALUES (2, 'KAVRA');",
         nullptr, {}, R::MsgVariasEquipes(u"KAVRA"_qs)},
        {"DELETE FROM KAVRA_VEN.CATEGORIA_PEDIDO_REPRESENTANTE;", nullptr, {},
         u"Esta não é uma Categoria válida para o Agente, ou não permitida para a Empresa do Pedido!"_qs},
        {"UPDATE KAVRA_VEN.PARAMETROS SET FILTRO_CATEGORIA_PEDIDO = 3; DELETE FROM KAVRA_VEN.CATEGORIA_PEDIDO_REPRESENTANTE;",
         nullptr, {}, u"Esta não é uma Categoria válida para o Agente/Cliente, ou não permitida para a Empresa do Pedido!!"_qs},
        {"UPDATE KAVRA_VEN.CATEGORIA_PEDIDO SET PERMISSAO_EMPRESA = 1;", nullptr, {},
         u"Esta não é uma Categoria válida para o Agente, ou não permitida para a Empresa do Pedido!"_qs},
        {"DELETE FROM KAVRA_VEN.TABELA_PRECO_REPRESENTANTE;", nullptr, {}, u"Essa Tabela de Preço não pertence a este Representante!"_qs},
        {"DELETE FROM KAVRA_FIN.CONDICAO_SITUACAO;", nullptr, {}, u"Esta Condição de Pagamento não é autorizada para este Cliente!"_qs},
        {"DELETE FROM KAVRA_FIN.ESPECIE_COBRANCA_REPRES;", nullptr, {}, u"Essa Espécie de Pagamento não é desse Representante!"_qs},
        {"DELETE FROM KAVRA_FIN.REGIAO_USUARIO;", nullptr, {}, u"Este não é um agente válido! "_qs},
        {"", "CODIGO_ENTIDADE_CLIENTE", 9999, u"Este Cliente não pertence ao Agente informado! "_qs},
        {"INSERT INTO KAVRA_VEN.SECAO_COMERCIAL_CLIENTE (ID_SECAO_COMERCIAL, CODIGO_CLIENTE) VALUES (1, 1001);", "ID_SECAO_COMERCIAL", 2,
         u"Seção inválida para o cliente informado !"_qs},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.antes);
        // Rolled back at the end of the round, so the rows one case deletes are there again for
        // the next.
        connection->startTransaction();
        exec(QString::fromUtf8(c.antes));
        // entrada is no database row and the rollback doesn't restore it. It is read again after
        // the case's SQL; otherwise the 'E' of a team case would stay for the cases that follow.
        entrada.vFiltro_digitacao_pedido =
            scalar(u"SELECT FILTRO_DIGITACAO_PEDIDO FROM KAVRA_VEN.PARAMETROS"_qs).toString();
        // Opened again after the SQL has run, so that the order is read with the case's data in
        // place.
        pedido.Abre(10);
        // Edit starts here so that the field can be set; grava() then finds the order out of
        // Browse and posts this same edit.
        pedido.Q_Pedido.edit();
        if (c.campo) pedido.Q_Pedido.fieldByName(QString::fromLatin1(c.campo)).setValue(c.valor);
        EXPECT_EQ(grava(), c.mensagem);
        // The refused edit is dropped before the rollback, so the next Abre doesn't meet a pending
        // change.
        pedido.Q_Pedido.cancel();
        connection->rollback();
    }
}

// A client without sections saves its order without one; a second order
// of the client on the same day asks first.
TEST_F(PedidoRefaturadoTest, SectionClearedAndSameDayQuestion) {
    // No SECAO_COMERCIAL_CLIENTE row exists for the client here, so section 3 is cleared and the
    // post passes. In the table of cases above the client has section 1, and there section 2 is
    // refused.
    pedido.Q_Pedido.edit();
    pedido.Q_Pedido.fieldByName(u"ID_SECAO_COMERCIAL"_qs).setValue(3);
    EXPECT_EQ(grava(), QString());
    EXPECT_TRUE(pedido.Q_Pedido.fieldByName(u"ID_SECAO_COMERCIAL"_qs).isNull());

    // Brings order 10 to today, so that the new order below has another one of the same client on
    // its day.
    exec(QStringLiteral("UPDATE KAVRA_VEN.PEDIDO SET DATA_EMISSAO = TRUNC(SYSDATE);"));
    pedido.Empresa = 1;
    pedido.Q_Pedido.append();
    // The links are copied from order 10, which passes the checks, so that the same-day question
    // is what stops the new order.
    for (const char *c : {"CODIGO_CLIENTE", "CODIGO_ENTIDADE_CLIENTE", "CODIGO_REPRESENTANTE", "CODIGO_ENTIDADE_REPRESENTANTE",
                          "SEQUENCIAL_CATEGORIA_PEDIDO", "NUMERO_TABELA", "CODIGO_CONDICAO_PAGAMENTO", "ID_ESPECIE_COBRANCA"})
        pedido.Q_Pedido.fieldByName(QString::fromLatin1(c))
            .setValue(scalar(u"SELECT "_qs + QLatin1String(c) + u" FROM KAVRA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 10"_qs));
    // The answer must be waiting before the post, because the question comes up inside grava().
    // With No the post is aborted and the question's own text is the message returned.
    dialogs->answer(ui::mrNo);
    EXPECT_EQ(grava(), DevolucaoPedidoRegras::MsgPedidoMesmaData);
}

} // namespace
