/*
 * Drives the goods return wizard, its rules, and the box transfer and manual export screens
 * against a test database, through the buttons and exit handlers a user would trigger. The wizard
 * tests load invoice 50 into a host form, open the wizard on it for one return kind, and check
 * pages, buttons, messages and table rows. Steps that belong to other screens go to a recorder
 * instead. An answer to a question must be queued before the click that raises it, and shown()
 * returns the messages since its last call, so those calls divide a test into stretches.
 */
#include "GoodsReturnsFixture.h"

#include "goods_returns/AssistenteDevolucaoRegras.h"
#include "frame/PesquisaMarcadores.h"
#include "goods_returns/TransferenciaCaixas.h"
#include "goods_returns/U_DevolucaoMercadoriaAssistente.h"
#include "goods_returns/U_ExportacaoProdutosExpedidos.h"
#include "goods_returns/U_DevolucaoExportacaoProdutosManual.h"
#include "frame/U_KAVRA.h"
#include "host_api/TF_DevolucaoMercadoria.h"
#include "platform/db/Field.h"
#include "platform/ui/DBGrid.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTemporaryDir>

using namespace kavra;
namespace R = AssistenteDevolucaoRegras;

namespace {

// Steps of other screens as the wizard calls them, answered without windows.
class PassosGravados : public PassosDevolucao {
public:
    // One text per call, in call order. The tests compare the whole list, so an unexpected,
    // repeated or missing call fails them too.
    QStringList chamadas;
    // What TituloPagar returns as the payable's key. Left at 0 it stands for no payable made, and
    // a return of kind 7 then stays on its page.
    double pagar = 0;
    // Logs the order and then the instruction code: "instrucao 10 11" is code 11 for order 10. The
    // unnamed flag is not recorded, so no test can depend on it.
    void Instrucao(double Pedido, double Codigo, bool) override {
        chamadas << QStringLiteral("instrucao %1 %2").arg(Pedido).arg(Codigo);
    }
    void Baixa(double Cliente, bool Integral) override { chamadas << QStringLiteral("baixa %1 %2").arg(Cliente).arg(Integral); }
    void TituloReceber() override { chamadas << QStringLiteral("receber"); }
    double TituloPagar(double, double, double Valor) override {
        chamadas << QStringLiteral("pagar %1").arg(Valor);
        return pagar;
    }
};

// Order 10 of client 1001 (invoice 50, title 60 open) with two products; the
// finance parameters preset one instruction code per column.
class AssistenteTest : public GoodsReturnsTest {
protected:
    void SetUp() override {
        GoodsReturnsTest::SetUp();
        // The five instruction codes 11 to 15 all differ, so the code in a recorded call tells
        // which column it was read from: 14, for example, can come just from
        // CLASSIFICACAO_SEM_ENVIO. Order 11 starts without an agent or a title, and tests that
        // need it for a rebate add both.
        exec(QStringLiteral(R"(
INSERT INTO KAVRA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL) VALUES (1001, 'Mercado Um Ltda');
INSERT INTO KAVRA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, PESO_LIQUIDO) VALUES (1, '100', 'Picanha', 1);
INSERT INTO KAVRA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, PESO_LIQUIDO) VALUES (2, '200', 'Linguiça', 5);
INSERT INTO KAVRA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, OPERACAO, GERA_CONSISTENCIA_ENTRADA) VALUES (1, 'Venda', 'V', 1);
INSERT INTO KAVRA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SEQUENCIAL_CATEGORIA_PEDIDO, SITUACAO) VALUES (10, 1, 1001, 1, 1, 'F');
INSERT INTO KAVRA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SEQUENCIAL_CATEGORIA_PEDIDO, SITUACAO) VALUES (11, 1, 1001, 1, 'A');
INSERT INTO KAVRA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE, VALOR_UNITARIO, TIPO_UNIDADE_MEDIDA) VALUES (101, 10, 1, 10, 50, 'P');
INSERT INTO KAVRA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE, VALOR_UNITARIO, TIPO_UNIDADE_MEDIDA) VALUES (102, 10, 2, 2, 20, 'U');
INSERT INTO KAVRA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE) VALUES (111, 11, 1, 0);
INSERT INTO KAVRA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, CODIGO_CLIENTE) VALUES (50, 1, 500, 1001);
INSERT INTO KAVRA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, NUMERO_TITULO, VALOR) VALUES (60, 1, '500', 700);
INSERT INTO KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO) VALUES (1, 60, 50, 10);
INSERT INTO KAVRA_FIN.PARAMETROS (CODIGO_EMPRESA, CODIGO_INSTRUCAO_PARCIAL, CODIGO_INSTRUCAO_INTEGRAL, CODIGO_BONIFICACAO, CLASSIFICACAO_SEM_ENVIO, DEVOLUCAO_OUTRA_VENDA_S_ENVIO) VALUES (1, 11, 12, 13, 14, 15);
INSERT INTO KAVRA_VEN.MOTIVO_DEVOLUCAO_VENDA (CODIGO_MOTIVO_DEVOLUCAO_VENDA, DESCRICAO) VALUES (3, 'Avaria');
)"));
        // The session's company must match CODIGO_EMPRESA = 1 in the rows above before the invoice
        // is loaded. The 50 is the invoice's key, not its number, which is 500.
        connection->session().company = 1;
        host = std::make_unique<TF_DevolucaoMercadoria>();
        host->CarregaNota(50, 1);
    }
    // The wizard goes first: it holds a plain pointer to the host, and an unfinished one undoes
    // its work as it is destroyed, which needs both the host and the database.
    void TearDown() override {
        assistente.reset();
        host.reset();
        GoodsReturnsTest::TearDown();
    }
    // Opens the wizard for one kind. The choices are set on the host before the wizard is built on
    // it, and the recorder is in place before FormShow, so that no step can reach a real screen.
    // Ownership of the recorder moves to the wizard; the fixture keeps a plain pointer to read the
    // log.
    TF_DevolucaoMercadoriaAssistente &abre(int tipo, bool integral = false, bool quebra = false) {
        host->AdrockRadioGroup1->setItemIndex(tipo);
        host->AdrockRadioGroup2->setItemIndex(integral ? 1 : 0);
        host->CheckBox1->setChecked(quebra);
        assistente = std::make_unique<TF_DevolucaoMercadoriaAssistente>(nullptr, host.get());
        auto p = std::make_unique<PassosGravados>();
        passos = p.get();
        assistente->Passos = std::move(p);
        assistente->FormShow();
        return *assistente;
    }
    void clica(const char *nome) { assistente->botao(QString::fromLatin1(nome))->click(); }
    // Setting the text by code moves no focus, so the exit handler that looks the reason up is
    // called by hand.
    void motivo(int codigo) {
        assistente->CurrencyEdit1->setText(QString::number(codigo));
        assistente->CurrencyEdit1Exit();
    }
    // The update asks for confirmation inside the click, so the yes has to be waiting already.
    void atualiza() {
        dialogs->answer(ui::mrYes);
        clica("B_GerarPedido");
    }
    int contagem(const QString &sql) { return scalar(sql).toInt(); }

    std::unique_ptr<TF_DevolucaoMercadoria> host;
    std::unique_ptr<TF_DevolucaoMercadoriaAssistente> assistente;
    // Owned by the wizard, so it is valid just until assistente is reset or replaced; read the log
    // before that.
    PassosGravados *passos = nullptr;
};

// Weight breakage turns the code into Q in each row that has it, but it changes the column just
// for kind 0, where it also wins over a full return. An empty column means there is no preset
// code, as for kinds 2, 5 and 7; the wizard then sends 0 for kind 2.
TEST(AssistenteRegras, ReturnCodeAndInstructionColumnByKind) {
    struct Caso { int tipo; bool integral, quebra; const char *codigo, *coluna; };
    const Caso casos[] = {
        {0, false, false, "D", "CODIGO_INSTRUCAO_PARCIAL"}, {0, true, false, "D", "CODIGO_INSTRUCAO_INTEGRAL"},
        {0, true, true, "Q", "CLASSIFICACAO_SEM_ENVIO"},    {1, false, false, "R", "CODIGO_INSTRUCAO_PARCIAL"},
        {2, false, false, "D", ""},                         {3, false, false, "B", "CODIGO_BONIFICACAO"},
        {4, false, true, "Q", "CODIGO_BONIFICACAO"},        {5, false, false, "D", ""},
        {6, false, false, "D", "CLASSIFICACAO_SEM_ENVIO"},  {7, true, false, "D", ""},
        {8, false, false, "O", "DEVOLUCAO_OUTRA_VENDA_S_ENVIO"}, {8, false, true, "Q", "DEVOLUCAO_OUTRA_VENDA_S_ENVIO"},
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(R::TipoDevolucao(c.tipo, c.quebra), QLatin1String(c.codigo)) << c.tipo;
        EXPECT_EQ(R::ColunaInstrucao(c.tipo, c.integral, c.quebra), QLatin1String(c.coluna)) << c.tipo;
    }
}

// With no parameter row the built-in name is used, and a configured name replaces it once a
// sequence of that name exists.
TEST_F(AssistenteTest, OrderSequenceNameMustBeAnExistingSequence) {
    EXPECT_EQ(R::SequenciaPedido(1), u"Kavra_Ven.SQ_Pedido");
    exec(QStringLiteral("INSERT INTO KAVRA_VEN.PARAMETROS (CODIGO_EMPRESA, SQ_PEDIDO) VALUES (1, 'KAVRA_VEN.SQ_ROMANEIO');"));
    EXPECT_EQ(R::SequenciaPedido(1), u"KAVRA_VEN.SQ_ROMANEIO");
    // The second name carries a whole statement after the sequence name. It must be refused as a
    // name, with the full text in the message, and never run.
    for (const char *nome : {"KAVRA_VEN.SQ_NADA", "SQ_PEDIDO FROM DUAL; DELETE KAVRA_VEN.PEDIDO --"}) {
        exec(QStringLiteral("UPDATE KAVRA_VEN.PARAMETROS SET SQ_PEDIDO = '%1';").arg(QLatin1String(nome)));
        try {
            R::SequenciaPedido(1);
            // Reached just when no exception came. It records the failure without leaving the
            // loop, so the other name is still tried.
            ADD_FAILURE() << nome;
        } catch (const Exception &e) {
            EXPECT_EQ(e.message(), u"Sequence "_qs + QLatin1String(nome) + u" não existe!"_qs);
        }
    }
    // Orders 10 and 11 are both still there, so the DELETE inside the second name did not run.
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM KAVRA_VEN.PEDIDO")), 2);
}

// The pages each kind walks through, from the show to completion: each
// step clicks a button and names the page it leads to (-1: completed);
// "motivo" types the reason, "rebate" the other sale's order, "B" makes the
// returned order's category a bonus one. The order entry of a re-invoicing
// is left to the demo test.
TEST_F(AssistenteTest, PagesByKind) {
    // Makes order 11 fit for a rebate: the same agent as order 10 and an open title of its own.
    // The two cases of kind 8 need it.
    exec(QStringLiteral(R"(
UPDATE KAVRA_VEN.PEDIDO SET CODIGO_REPRESENTANTE = 1 WHERE SEQUENCIAL_PEDIDO = 11;
INSERT INTO KAVRA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, NUMERO_TITULO, VALOR) VALUES (61, 1, '501', 90);
INSERT INTO KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_PEDIDO) VALUES (2, 61, 11);
)"));
    struct Passo {
        const char *botao;
        int pagina;
    };
    struct Caso {
        int tipo;
        bool integral, quebra;
        QList<Passo> passos;
        QStringList chamadas;
        const char *codigo;   // the code sent to the server, "" when the order is not updated
    };
    // No page has a negative index, so -1 cannot be mistaken for a real one.
    const int fim = -1;
    // The first case reads: typing reason 3 stays on page 6, SpeedButton14 leads to page 0, the
    // order update stays there, SpeedButton2 leads to page 1, B_Instrucao sends code 11 for order
    // 10, and SpeedButton3 completes. Kinds 1, 5 and 7 stop short of completion, kind 7 because
    // the recorder returns 0 as the payable. In kind 8 the instruction goes to the rebate order
    // 11, but with weight breakage to the returned order 10.
    const Caso casos[] = {
        {0, false, false, {{"motivo", 6}, {"SpeedButton14", 0}, {"B_GerarPedido", 0}, {"SpeedButton2", 1}, {"B_Instrucao", 1}, {"SpeedButton3", fim}},
         {u"instrucao 10 11"_qs}, "D"},
        {0, true, false, {{"motivo", 6}, {"SpeedButton14", 0}, {"B_GerarPedido", 0}, {"SpeedButton2", 1}, {"B_Instrucao", 1}, {"SpeedButton3", fim}},
         {u"instrucao 10 12"_qs}, "D"},
        {0, true, true, {{"motivo", 6}, {"SpeedButton14", 0}, {"B_GerarPedido", 0}, {"SpeedButton2", 1}, {"B_Instrucao", 1}, {"SpeedButton3", fim}},
         {u"instrucao 10 14"_qs}, "Q"},
        {1, false, false, {{"motivo", 6}, {"SpeedButton14", 0}, {"B_GerarPedido", 0}, {"SpeedButton2", 4}, {"SpeedButton15", 4}}, {}, "R"},
        {2, false, false, {{"SpeedButton8", 5}, {"SpeedButton4", 5}, {"SpeedButton8", fim}}, {u"instrucao 10 0"_qs}, ""},
        {3, false, false, {{"motivo", 6}, {"SpeedButton14", 0}, {"B_GerarPedido", 0}, {"SpeedButton2", 1}, {"B_Instrucao", 1}, {"SpeedButton3", fim}},
         {u"instrucao 10 13"_qs}, "B"},
        {4, false, false,
         {{"motivo", 6}, {"SpeedButton14", 0}, {"B_GerarPedido", 0}, {"SpeedButton2", 1}, {"B_Instrucao", 1}, {"SpeedButton3", 7},
          {"SpeedButton20", 7}, {"SpeedButton18", fim}},
         {u"instrucao 10 13"_qs, u"receber"_qs}, "B"},
        {4, false, false, {{"B", 6}, {"motivo", 6}, {"SpeedButton14", 0}, {"B_GerarPedido", 0}, {"SpeedButton2", fim}}, {}, "B"},
        {5, false, false, {{"motivo", 6}, {"SpeedButton14", 6}}, {}, ""},
        {6, false, false, {{"motivo", 6}, {"SpeedButton14", 0}, {"B_GerarPedido", 0}, {"SpeedButton2", 9}, {"SpeedButton33", 9}, {"SpeedButton34", fim}},
         {u"instrucao 10 14"_qs}, "D"},
        {7, false, false, {{"motivo", 6}, {"SpeedButton14", 0}, {"B_GerarPedido", 0}, {"SpeedButton2", 0}}, {u"pagar 700"_qs}, "D"},
        {8, false, false,
         {{"motivo", 6}, {"SpeedButton14", 10}, {"rebate", 10}, {"SpeedButton39", 0}, {"B_GerarPedido", 0}, {"SpeedButton2", 5},
          {"SpeedButton4", 5}, {"SpeedButton8", fim}},
         {u"instrucao 11 15"_qs}, "O"},
        {8, false, true,
         {{"motivo", 6}, {"SpeedButton14", 10}, {"rebate", 10}, {"SpeedButton39", 0}, {"B_GerarPedido", 0}, {"SpeedButton2", 5},
          {"SpeedButton4", 5}, {"SpeedButton8", fim}},
         {u"instrucao 10 15"_qs}, "Q"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(QStringLiteral("tipo %1 integral %2 quebra %3").arg(c.tipo).arg(c.integral).arg(c.quebra).toStdString());
        // The cases share one database. A bonus category set by an earlier case would change the
        // path, and a return row left by a completed one would be found by the MAX below.
        exec(QStringLiteral("UPDATE KAVRA_VEN.CATEGORIA_PEDIDO SET OPERACAO = 'V'; DELETE FROM KAVRA_VEN.DEVOLUCAO_PEDIDO;"));
        // The host is shared as well; a flag left true by the last case would make this one's
        // completion check pass by itself.
        host->processo_concluido = false;
        abre(c.tipo, c.integral, c.quebra);
        for (const Passo &p : c.passos) {
            // A QByteArray compares by content, where two char pointers would compare by address.
            const QByteArray b(p.botao);
            if (b == "motivo") motivo(3);
            else if (b == "B") exec(QStringLiteral("UPDATE KAVRA_VEN.CATEGORIA_PEDIDO SET OPERACAO = 'B';"));
            else if (b == "rebate") {
                assistente->CurrencyEdit2->setText(u"11"_qs);
                assistente->CurrencyEdit2Exit();
            } else if (b == "B_GerarPedido") atualiza();
            else clica(p.botao);
            // Once completed, the page no longer matters, so the host's flag is checked in its
            // place.
            if (p.pagina == fim) EXPECT_TRUE(host->processo_concluido) << p.botao;
            else EXPECT_EQ(assistente->pagina(), p.pagina) << p.botao;
        }
        EXPECT_EQ(passos->chamadas, c.chamadas);
        // With no return row MAX gives null, which reads as an empty text and so matches the "" of
        // kinds 2 and 5.
        EXPECT_EQ(scalar(u"SELECT MAX(TIPO_DEVOLUCAO) FROM KAVRA_VEN.DEVOLUCAO_PEDIDO"_qs).toString(), QLatin1String(c.codigo));
        // Empties the message list, so that this case's messages do not run into the next one.
        shown();
        assistente.reset();   // an unfinished case undoes itself
    }
}

// Kind 2 opens on the instruction page with its way back and completion
// locked until the instruction ran.
TEST_F(AssistenteTest, InstructionsOnlyStartsLocked) {
    abre(2);
    EXPECT_FALSE(assistente->botao(u"SpeedButton11"_qs)->isEnabled());
    EXPECT_FALSE(assistente->botao(u"SpeedButton8"_qs)->isEnabled());
    EXPECT_EQ(host->assistente_ativo, 1);
}

TEST_F(AssistenteTest, ReturnWithPayableCompletesAndLinksThePayable) {
    abre(7);
    motivo(3);
    clica("SpeedButton14");
    atualiza();
    // Exactly two messages: the question before the update and the notice after it.
    EXPECT_EQ(shown(), (QStringList{R::MsgConfirmaAtualizacao, R::MsgProcessamentoConcluido}));
    // Must be set before the next click, because the wizard asks for the payable and takes its key
    // within that click.
    passos->pagar = 900;
    clica("SpeedButton2");
    // The first click obtains payable 900 and turns the button into the one that concludes; the
    // second click completes the return. The log at the end holds a single "pagar 700", so
    // completing does not ask for a second payable.
    EXPECT_EQ(assistente->botao(u"SpeedButton2"_qs)->text(), u"&Concluir");
    EXPECT_FALSE(assistente->B_GerarPedido->isEnabled());
    clica("SpeedButton2");
    EXPECT_TRUE(host->processo_concluido);
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM KAVRA_VEN.DEVOLUCAO_PEDIDO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 900")), 1);
    // The reason and the buttons alone return the whole line: all 10 of item 101, with no quantity
    // typed.
    EXPECT_EQ(scalar(QStringLiteral("SELECT QUANTIDADE_DEVOLVIDA FROM KAVRA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 101")).toDouble(), 10);
    EXPECT_EQ(passos->chamadas, QStringList{u"pagar 700"_qs});
}

// Cancel undoes the registered return and the order update, and gives
// every product back to the invoice list.
TEST_F(AssistenteTest, CancelUndoesEverything) {
    abre(0);
    motivo(3);
    clica("SpeedButton14");
    atualiza();
    shown();
    // Shows that there is something to undo; without it the zero counts after the cancel would
    // prove nothing.
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM KAVRA_VEN.DEVOLUCAO_PEDIDO")), 1);
    dialogs->answer(ui::mrYes);
    clica("SpeedButton25");
    EXPECT_FALSE(host->processo_concluido);
    EXPECT_TRUE(host->Q_WorkItemPedido->isEmpty());
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM KAVRA_VEN.DEVOLUCAO_PEDIDO")), 0);
    // The undo must put back NULL, the value before the update; a 0 left behind would still be
    // counted here.
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM KAVRA_VEN.ITEM_PEDIDO WHERE QUANTIDADE_DEVOLVIDA IS NOT NULL")), 0);
    EXPECT_EQ(shown(), QStringList{R::MsgConfirmaCancelamento});
}

// A product the order lacks fails the update: reported, nothing written,
// and the button stays for another try.
TEST_F(AssistenteTest, FailingOrderUpdateLeavesNothing) {
    abre(0);
    motivo(3);
    clica("SpeedButton14");
    // Product 99 is not on order 10. It is put on the last row, so an update that goes down the
    // list has already handled the first product when it fails, and the zero counts below then
    // show that this part was taken back too.
    host->Q_WorkItemPedido->last();
    host->Q_WorkItemPedido->edit();
    host->Q_WorkItemPedido->fieldByName(u"SEQUENCIAL_PRODUTO"_qs).setValue(99);
    host->Q_WorkItemPedido->post();
    atualiza();
    EXPECT_FALSE(assistente->atualiza_item);
    EXPECT_TRUE(assistente->B_GerarPedido->isEnabled());
    // The way forward stays locked while the order is not updated.
    EXPECT_FALSE(assistente->botao(u"SpeedButton2"_qs)->isEnabled());
    const QStringList vistos = shown();
    // Stops the test here if a message is missing, since the next line reads the second one by
    // index.
    ASSERT_EQ(vistos.size(), 2);
    EXPECT_TRUE(vistos[1].contains(u"Produto devolvido não pertence ao pedido."));
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM KAVRA_VEN.DEVOLUCAO_PEDIDO")), 0);
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM KAVRA_VEN.ITEM_PEDIDO WHERE QUANTIDADE_DEVOLVIDA IS NOT NULL")), 0);
    dialogs->answer(ui::mrYes);
    clica("SpeedButton25");
}

// Boxes from a local order to one at the master and back; a failure midway
// leaves both databases as they were.
TEST_F(AssistenteTest, BoxTransferLocalToMasterAndBack) {
    namespace T = TransferenciaCaixas;
    // The tables marked @MASTER live in a database file of their own, which goes away with this
    // directory when the test ends.
    QTemporaryDir dir;
    db::server::attachMaster(*connection, dir.filePath(QStringLiteral("master.db")));
    // Boxes 9001 and 9002 hold product 1, with weights 20 and 21, and box 9003 holds product 2.
    // The master's order 20 has an item for product 1 alone, so 9003 has nowhere to go.
    exec(QStringLiteral(R"(
INSERT INTO KAVRA_VEN.PRODUTO@MASTER (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (1, '100', 'Picanha');
INSERT INTO KAVRA_VEN.PEDIDO@MASTER (SEQUENCIAL_PEDIDO, CODIGO_CLIENTE, SITUACAO) VALUES (20, 1001, 'A');
INSERT INTO KAVRA_VEN.ITEM_PEDIDO@MASTER (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO) VALUES (201, 20, 1);
INSERT INTO KAVRA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, NUMERO_CAIXA, PESO, QUANTIDADE) VALUES (1, 101, 1, 9001, 20, 1);
INSERT INTO KAVRA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, NUMERO_CAIXA, PESO, QUANTIDADE) VALUES (2, 101, 1, 9002, 21, 1);
INSERT INTO KAVRA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, NUMERO_CAIXA, PESO, QUANTIDADE) VALUES (3, 102, 2, 9003, 5, 1);
INSERT INTO KAVRA_VEN.CONSISTENCIA_ITEM_RECEPCAO (ID_CONSISTENCIA_ITEM_RECEPCAO, NUMERO_CAIXA, SEQUENCIAL_PEDIDO) VALUES (1, 9001, 10);
INSERT INTO KAVRA_VEN.CONSISTENCIA_ITEM_RECEPCAO (ID_CONSISTENCIA_ITEM_RECEPCAO, NUMERO_CAIXA, SEQUENCIAL_PEDIDO) VALUES (2, 9003, 10);
)"));
    const T::Pedido local = T::LocalizaPedido(10, true, false), master = T::LocalizaPedido(20, false, true);
    ASSERT_EQ(local.link, u"LOCAL");
    ASSERT_EQ(master.link, u"REMOTO");
    // Boxes here, boxes at the master, and label records, in that order. At the start they are 3,
    // 0 and 0.
    auto estado = [this] {
        return QStringList{scalar(u"SELECT COUNT(*) FROM KAVRA_VEN.ITEM_PEDIDO_LOTE"_qs).toString(),
                           scalar(u"SELECT COUNT(*) FROM KAVRA_VEN.ITEM_PEDIDO_LOTE@MASTER"_qs).toString(),
                           scalar(u"SELECT COUNT(*) FROM KAVRA_VEN.CONTROLE_ETIQUETA"_qs).toString()};
    };
    const QStringList antes = estado();
    {
        // The master refuses the second box.
        const db::testing::PlantedFailure falha(*connection, u"KAVRA_VEN.ITEM_PEDIDO_LOTE@MASTER"_qs, u"INSERT"_qs,
                                                u"NEW.NUMERO_CAIXA = 9002"_qs, u"falha no meio"_qs);
        // Box 9001 may already be across when 9002 is refused, so unchanged counts mean that both
        // databases were rolled back, not just the one that raised the error.
        EXPECT_THROW(T::Transfere(T::CaixasDoPedido(local), local, master), db::DatabaseError);
        EXPECT_EQ(estado(), antes);
    }

    // The same call as the one that failed, now that the planted failure ended with its block. It
    // also shows that a failed transfer leaves nothing that hinders a retry.
    const T::Resultado ida = T::Transfere(T::CaixasDoPedido(local), local, master);
    EXPECT_EQ(ida.movidas, 2);
    // A product without an item on the destination does not stop the others; it is named in the
    // message by its key padded to eight digits, 00000002, and not by its product code 200.
    EXPECT_EQ(ida.mensagem, T::MsgProdutosSemDestino + u"\r 00000002 - Linguiça"_qs);
    EXPECT_EQ(estado(), (QStringList{u"1"_qs, u"2"_qs, u"2"_qs}));
    // The consistency row goes together with the box that moved.
    EXPECT_EQ(contagem(u"SELECT COUNT(*) FROM KAVRA_VEN.CONSISTENCIA_ITEM_RECEPCAO WHERE NUMERO_CAIXA = 9001"_qs), 0);
    EXPECT_EQ(contagem(u"SELECT COUNT(*) FROM KAVRA_VEN.CONSISTENCIA_ITEM_RECEPCAO WHERE NUMERO_CAIXA = 9003"_qs), 1)
        << "a box that stayed keeps its consistency";
    // The destination item's weight is the sum of the boxes received: 20 + 21 = 41.
    EXPECT_EQ(scalar(u"SELECT QUANTIDADE_PESO FROM KAVRA_VEN.ITEM_PEDIDO@MASTER WHERE SEQUENCIAL_ITEM_PEDIDO = 201"_qs).toDouble(), 41);

    const T::Resultado volta = T::Transfere(T::CaixasDoPedido(master), master, local);
    EXPECT_EQ(volta.movidas, 2);
    EXPECT_EQ(estado(), (QStringList{u"3"_qs, u"0"_qs, u"0"_qs})) << "going back deletes the label records";
}

} // namespace

namespace {

// The transfer screen by hand: its order checks, a selected box there and
// back, and an undo with nothing to undo.
TEST_F(AssistenteTest, TransferScreenMovesSelectedBoxesAndChecksItsOrders) {
    exec(QStringLiteral(R"(
INSERT INTO KAVRA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, NUMERO_CAIXA, PESO, QUANTIDADE) VALUES (1, 101, 1, 9001, 20, 1);
INSERT INTO KAVRA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, NUMERO_CAIXA, PESO, QUANTIDADE) VALUES (2, 101, 1, 9002, 21, 1);
)"));
    TF_ExportacaoProdutosExpedidos tela;
    // As in the wizard tests, the text is set and the exit handler called by hand. A refused order
    // shows a message and throws Abort.
    tela.nedtPedOrigem->setText(u"10"_qs);
    EXPECT_THROW(tela.nedtPedOrigemExit(), Abort) << "an invoiced order is no origin outside the wizard";
    EXPECT_EQ(shown(), QStringList{u"Pedido Inexistente ou já Faturado!"_qs});
    // Order 10 is invoiced, and this flag is what lets it through as an origin; the same text is
    // accepted on the second try.
    tela.executandoDevolucao = true;
    tela.nedtPedOrigemExit();
    // Order 10 is already the origin and is invoiced, so it is refused as the destination even
    // with the flag set. Order 11 is still open and passes.
    tela.nedtPedDestino->setText(u"10"_qs);
    EXPECT_THROW(tela.nedtPedDestinoExit(), Abort);
    tela.nedtPedDestino->setText(u"11"_qs);
    tela.nedtPedDestinoExit();
    EXPECT_EQ(shown(), QStringList{u"Pedido Inexistente, Cancelado ou já Faturado!"_qs});
    EXPECT_FALSE(tela.btnOrigemDestino->isEnabled()) << "only the item exits load the lists";
    // No item has the number 0; entering it lists the order's boxes without picking out one item.
    tela.Edt_ItemOrigem->setText(u"0"_qs);
    tela.Edt_ItemOrigemExit();
    tela.Edt_ItemDestino->setText(u"0"_qs);
    tela.Edt_ItemDestinoExit();
    ASSERT_TRUE(tela.btnOrigemDestino->isEnabled());

    // The grids take up their rows while events are processed; selecting a row before that would
    // find nothing to select.
    QCoreApplication::processEvents();   // the grids show the lists
    // Rows count from 0, so this is the second box, 9002, as the check on item 111 confirms.
    tela.cxGridOrigem->selectRow(1);
    dialogs->answer(ui::mrYes);
    tela.btnOrigemDestino->click();
    shown();
    EXPECT_EQ(tela.Q_Origem.recordCount(), 1);
    EXPECT_EQ(tela.Q_Destino.recordCount(), 1);
    EXPECT_EQ(scalar(u"SELECT NUMERO_CAIXA FROM KAVRA_VEN.ITEM_PEDIDO_LOTE WHERE SEQUENCIAL_ITEM_PEDIDO = 111"_qs).toInt(), 9002);
    // The move out writes a label record for the box; the move back, further down, removes it
    // again.
    EXPECT_EQ(contagem(u"SELECT COUNT(*) FROM KAVRA_VEN.CONTROLE_ETIQUETA WHERE NUMERO_CAIXA = 9002"_qs), 1);
    // Just box 9002 arrived, so the item's weight is its 21.
    EXPECT_EQ(scalar(u"SELECT QUANTIDADE_PESO FROM KAVRA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 111"_qs).toDouble(), 21);

    QCoreApplication::processEvents();
    tela.cxGridDestino->selectRow(0);
    dialogs->answer(ui::mrYes);
    tela.btnDestinoOrigem->click();
    EXPECT_EQ(tela.Q_Origem.recordCount(), 2);
    EXPECT_EQ(contagem(u"SELECT COUNT(*) FROM KAVRA_VEN.CONTROLE_ETIQUETA"_qs), 0) << "back between the same orders";
    shown();

    // A fresh screen, since the undo takes its orders as arguments. All boxes are back on order 10
    // by now, so there is nothing on order 11 to move, and that counts as success without a
    // message.
    TF_ExportacaoProdutosExpedidos desfaz;
    EXPECT_TRUE(desfaz.DesfazerTransferenciaPedidoOrigemDestino(10, 11)) << "nothing on the destination";
    EXPECT_TRUE(shown().isEmpty());
}

} // namespace

namespace {

// The orders saved from the wizard (key list 0): the first one opens; a
// typed quantity is written as shipped and to invoice when the row is left,
// rows cannot be added, and leaving the screen stores the row being edited.
TEST_F(AssistenteTest, ManualExportWritesEachEditedRow) {
    {
        // With the key list still empty the screen shows order 0 and leaves its item query closed.
        TF_DevolucaoExportacaoProdutosManual vazia;
        vazia.Mostra();
        EXPECT_EQ(vazia.EditPedido->text(), u"0");
        EXPECT_FALSE(vazia.Q_Item_Pedido.isActive());
    }
    // Puts order 11 on key list 0. This has to come before Mostra, which takes the first order
    // from the list.
    InsereClausulaIn(0, 11);
    TF_DevolucaoExportacaoProdutosManual tela;
    tela.Mostra();
    ASSERT_EQ(tela.EditPedido->text(), u"11");
    EXPECT_EQ(tela.Label4->text(), u"Mercado Um Ltda");
    db::Query &itens = tela.Q_Item_Pedido;
    ASSERT_EQ(itens.recordCount(), 1);
    itens.append();
    EXPECT_EQ(itens.recordCount(), 1) << "no row is added";
    // QUANTIDADE_FATURAR is not set here; its 7 in the database comes from the shipped quantity
    // when the row is posted.
    itens.edit();
    itens.fieldByName(u"QUANTIDADE_EXPEDIDO"_qs).setValue(7);
    itens.fieldByName(u"QUANTIDADE_PESO"_qs).setValue(70.5);
    itens.post();
    EXPECT_EQ(scalar(u"SELECT QUANTIDADE_FATURAR FROM KAVRA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 111"_qs).toDouble(), 7);
    EXPECT_EQ(scalar(u"SELECT QUANTIDADE_PESO FROM KAVRA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 111"_qs).toDouble(), 70.5);
    // Left in edit on purpose, with no post: Fecha has to store the 8 by itself.
    itens.edit();
    itens.fieldByName(u"QUANTIDADE_EXPEDIDO"_qs).setValue(8);
    tela.Fecha();
    EXPECT_EQ(scalar(u"SELECT QUANTIDADE_EXPEDIDO FROM KAVRA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 111"_qs).toDouble(), 8);
}

} // namespace

namespace {

// The reason and the rebate order come from their lookups: the reason's
// description shows, and only an order of the client and agent with an
// open title lets the rebate go on.
TEST_F(AssistenteTest, ReasonAndRebateLookups) {
    exec(QStringLiteral(R"(
UPDATE KAVRA_VEN.PEDIDO SET CODIGO_REPRESENTANTE = 1 WHERE SEQUENCIAL_PEDIDO = 11;
INSERT INTO KAVRA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, NUMERO_TITULO, VALOR) VALUES (61, 1, '501', 90);
INSERT INTO KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_PEDIDO) VALUES (2, 61, 11);
)"));
    abre(8);
    // The number of rows each lookup offered, noted when it opened.
    QStringList linhas;
    // Queues what to do with the next lookup window: note its row count, step down to the given
    // row and accept. It must be called before the click, which does not return until the window
    // closes. The row number is captured by value because the callback runs after this lambda has
    // ended. The cast is unchecked, so queue it just before buttons that open this kind of window.
    auto escolhe = [&](int linha) {
        driver.then([&, linha](ui::Form *f) {
            auto *busca = static_cast<TPesquisaMarcadores *>(f);
            linhas << QString::number(busca->Query.recordCount());
            busca->Query.first();
            for (int i = 0; i < linha; ++i) busca->Query.next();
            busca->setModalResult(ui::mrOk);
        });
    };
    escolhe(0);
    clica("SpeedButton17");
    EXPECT_EQ(assistente->CurrencyEdit1->text(), u"3");
    EXPECT_EQ(assistente->Label16->text(), u"Avaria");
    ASSERT_TRUE(assistente->botao(u"SpeedButton14"_qs)->isEnabled());
    clica("SpeedButton14");
    ASSERT_EQ(assistente->pagina(), 10);
    escolhe(1);   // orders 10 and 11 have open titles; the second one
    clica("SpeedButton38");
    // One reason was offered at first, then the two orders with open titles.
    EXPECT_EQ(linhas, (QStringList{u"1"_qs, u"2"_qs}));
    EXPECT_EQ(assistente->sequencial_pedido_abatimento, 11);
    EXPECT_TRUE(assistente->botao(u"SpeedButton39"_qs)->isEnabled());
    // There is no order 99, so the button that the valid order 11 had unlocked is locked again.
    assistente->CurrencyEdit2->setText(u"99"_qs);
    assistente->CurrencyEdit2Exit();
    EXPECT_FALSE(assistente->botao(u"SpeedButton39"_qs)->isEnabled());

    // Clearing the reason to 0 counts as giving none, and the exit handler says that one is
    // required.
    assistente->CurrencyEdit1->setText(u"0"_qs);
    assistente->CurrencyEdit1Exit();
    EXPECT_EQ(shown(), QStringList{R::MsgMotivoObrigatorio});
}

} // namespace
