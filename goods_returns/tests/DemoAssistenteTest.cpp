/*
 * Drives the goods-return wizard and its neighbouring receivable and payable screens through their
 * real handlers, then checks the rows left in the demo database. A test queues a script on a modal
 * driver and an answer on the dialog recorder first, and clicks only then, because the click
 * blocks until the modal form closes. The fixture owns the host screen and the wizard built on it,
 * and its helpers carry a return up to the point where the tests part ways. Results are read back
 * by SQL on the shared connection, or by comparing a fingerprint of the tables before and after a
 * return is cancelled.
 */
#include "GoodsReturnsFixture.h"

#include "goods_returns/AssistenteDevolucaoRegras.h"
#include "goods_returns/U_DevolucaoDigitacaoPedido.h"
#include "goods_returns/U_DevolucaoMercadoriaAssistente.h"
#include "host_api/TF_DevolucaoMercadoria.h"
#include "payables/AbaModalidadePagamento.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "payables/U_Titulo_Pagar_Detalhe_Custo.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "receivables/TituloDevolucao.h"
#include "receivables/U_Instrucao_Titulo.h"
#include "receivables/AbaBoletoTituloReceber.h"
#include "receivables/U_Recebimento_Titulo.h"
#include "receivables/U_Recebimento_Titulo_Banco.h"
#include "receivables/U_Recebimento_Titulo_Banco_Detalhe.h"
#include "receivables/U_Recebimento_Titulo_Cheque.h"
#include "receivables/U_Recebimento_Titulo_Cheque_Detalhe.h"
#include "receivables/U_Titulo_Receber_Novo.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe_Boleto.h"
#include "receivables/U_EdocImpressaoBoleto.h"
#include "frame/tests/PrintSupport.h"
#include "platform/ui/DataControls.h"
#include "frame/C_DetailGrid2.h"
#include "platform/db/Field.h"
#include "platform/db/oracle/Translator.h"

#include <QCryptographicHash>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QPlainTextEdit>
#include <QDateEdit>
#include <QComboBox>

using namespace kavra;
namespace R = AssistenteDevolucaoRegras;

namespace {

// Invoice 17800 of the demo (order 7800, five boxes, open title 7800)
// carried through the wizard with its real steps.
class DemoAssistenteTest : public GoodsReturnsTest {
protected:
    // The demo data is selected before the host screen is built and loads 7800, so each test
    // starts from a host that already holds the invoice. The wizard is left to the test, since
    // some tests run without one.
    void SetUp() override {
        GoodsReturnsTest::SetUp();
        usaDemo();
        host = std::make_unique<TF_DevolucaoMercadoria>();
        host->CarregaNota(7800, 1);
    }
    // The wizard was given a raw pointer to the host, so it goes first. Both go before the base
    // fixture is torn down; left to the members' own destruction, they would still be alive during
    // that teardown.
    void TearDown() override {
        assistente.reset();
        host.reset();
        GoodsReturnsTest::TearDown();
    }
    // Sets the kind of return on the host before the wizard is built and shown. The exit handler
    // is called by hand because setText() does not move the focus, and the answer is queued ahead
    // of the click that asks the question.
    void abre(int tipo) {
        host->AdrockRadioGroup1->setItemIndex(tipo);
        assistente = std::make_unique<TF_DevolucaoMercadoriaAssistente>(nullptr, host.get());
        assistente->FormShow();
        assistente->CurrencyEdit1->setText(u"1"_qs);
        assistente->CurrencyEdit1Exit();
        clica("SpeedButton14");
        dialogs->answer(ui::mrYes);
        clica("B_GerarPedido");
    }
    void clica(const char *nome) { assistente->botao(QString::fromLatin1(nome))->click(); }
    // Re-invoicing up to the choice of Pagina11: the new order typed for the
    // returned products and every box of the returned order moved to it.
    void refatura() {
        // This choice also belongs to the host, so it has to be made before abre() builds the
        // wizard.
        host->AdrockRadioGroup2->setItemIndex(1);
        abre(1);
        clica("SpeedButton2");
        // Queued here and run inside the b_Pedido click below. That click returns once the order
        // form has closed, which is why the order number can be checked on the very next line.
        driver.then([](ui::Form *) {
            TF_DevolucaoDigitacaoPedido &tela = *F_DevolucaoDigitacaoPedido;
            db::Query &p = *tela.MainTable;
            // Values go straight into the order's query, which fires no focus event. The exit
            // handlers are therefore called after the region, the representative and the client,
            // in the order a clerk would leave those controls.
            p.fieldByName(u"SEQUENCIAL_REGIAO_VENDA"_qs).setValue(1);
            tela.DBEdit7Exit();
            p.fieldByName(u"CODIGO_ENTIDADE_REPRESENTANTE"_qs).setValue(5001);
            tela.DBEdit1Exit();
            p.fieldByName(u"CODIGO_ENTIDADE_CLIENTE"_qs).setValue(2001);
            tela.DBEdit4Exit();
            p.fieldByName(u"SEQUENCIAL_CATEGORIA_PEDIDO"_qs).setValue(1);
            p.fieldByName(u"CODIGO_CONDICAO_PAGAMENTO"_qs).setValue(28);
            p.fieldByName(u"ID_ESPECIE_COBRANCA"_qs).setValue(1);
            tela.b_adiciona->click();
            tela.B_Grava->click();
        });
        clica("b_Pedido");
        ASSERT_GT(assistente->pedido, 0);
        clica("SpeedButton15");
        EXPECT_TRUE(assistente->b_ExpManual->isVisibleTo(assistente.get())) << "the demo invoices by method E";
        dialogs->answer(ui::mrYes);   // every box of the order
        dialogs->answer(ui::mrYes);   // and the move's own question
        clica("SpeedButton22");
        clica("SpeedButton23");
        // Both tests that call this helper go on from page 11 by choosing an item of cxRadioGroup1
        // and pressing SpeedButton42.
        ASSERT_EQ(assistente->pagina(), 11);
    }
    // A script that closes its modal form. A refusal or a form left open
    // fails the test, rather than the event loop or the clock: the form is
    // hidden and the step goes on.
    template <typename Tela>
    void roda(ModalDriver &d, std::function<void(Tela &)> script) {
        // The script is only queued, so the click that opens the form must come after this call.
        // It is moved into the lambda because it runs after roda() has returned.
        d.then([this, script = std::move(script)](ui::Form *f) {
            auto *tela = qobject_cast<Tela *>(f);
            ASSERT_TRUE(tela);
            // A QPointer turns null when its form is destroyed. The check after the script can
            // thus tell a form that closed and was deleted from one that is still on screen.
            QPointer<ui::Form> viva = f;
            try {
                script(*tela);
            } catch (const Exception &e) {
                ADD_FAILURE() << f->objectName().toStdString() << ": " << e.message().toStdString();
            } catch (...) {
                // What lands here is not an Exception and brings no message, so the dialog texts
                // recorded so far are reported as the reason.
                ADD_FAILURE() << f->objectName().toStdString() << " refused: " << shownSoFar().join(u'|').toStdString();
            }
            if (viva && viva->isVisible()) {
                ADD_FAILURE() << f->objectName().toStdString() << " stayed open: " << shownSoFar().join(u'|').toStdString();
                viva->hide();
            }
        });
    }
    // The payable step's detail, shown modally over the hidden payables list.
    void pagavel(std::function<void(TF_Titulo_Pagar_Detalhe &)> script) { roda(driver, std::move(script)); }
    // What the clerk types on the return's payable: number, due date and the
    // one cost line a duplicata needs, for the whole value.
    void digita(TF_Titulo_Pagar_Detalhe &d) {
        db::Query &t = d.titulo();
        t.fieldByName(u"NUMERO_TITULO"_qs).setAsString(u"DEV17800"_qs);
        d.DBEdit1Exit();
        // Counted from today, so the due date lies ten days ahead whenever the test runs.
        t.fieldByName(u"DATA_VENCIMENTO_ORIGINAL"_qs).setAsDateTime(DateTime(DateTime::today().days() + 10));
        d.DBDateEdit2Exit();
        // The cost form opens while the payable's own script is still running on the fixture's
        // driver, so it gets a driver of its own. A pending count of 0 after the click shows that
        // the form did open and its script ran.
        ModalDriver custo;
        roda<TF_Titulo_Pagar_Detalhe_Custo>(custo, [](TF_Titulo_Pagar_Detalhe_Custo &c) {
            db::Query &linha = *c.MainTable;
            linha.fieldByName(u"CODIGO_EMPENHO"_qs).setAsString(u"4201"_qs);
            c.DBEdit3Exit();
            linha.fieldByName(u"CODIGO_OBJETO_CUSTO"_qs).setAsFloat(2);
            c.DBEdit2Exit();
            c.B_Grava->click();
        });
        d.b_adiciona->click();
        EXPECT_EQ(custo.pending(), 0);
    }
    // Copies the recorded texts and leaves the records in place, so reporting a failure in the
    // middle of a script does not disturb a later check on the messages.
    QStringList shownSoFar() {
        QStringList out;
        for (const auto &r : dialogs->records()) out << r.text;
        return out;
    }
    int contagem(const QString &sql) { return scalar(sql).toInt(); }
    // Every table's rows, as one fingerprint (on either engine). The engine's
    // own tables, sequences among them, stay out: a server's sequence keeps
    // what it handed out, as the ERP's does.
    QByteArray retrato() {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        const kavra::db::oracle::Catalog &catalogo = connection->catalog();
        QStringList tabelas;
        // Schema tables are catalogued with a double underscore between schema and table. Names
        // without one are left out, and so are session tables, whose rows are not part of what a
        // return leaves behind.
        for (const QString &t : catalogo.tables)
            if (t.contains(u"__"_qs) && !catalogo.sessionTables.contains(t)) tabelas << t;
        // The hash depends on the order in which data is fed to it, so the tables are visited by
        // sorted name and not in catalogue order.
        tabelas.sort();
        for (const QString &t : std::as_const(tabelas)) {
            // Hashing the name ties the rows to their table: the same rows found in another table
            // give another fingerprint, and an empty table still counts.
            hash.addData(t.toUtf8());
            // Only the first double underscore becomes a dot, so KAVRA_VEN__ITEM_PEDIDO is queried
            // as KAVRA_VEN.ITEM_PEDIDO.
            auto linhas = connection->query(u"SELECT * FROM "_qs + QString(t).replace(t.indexOf(u"__"_qs), 2, u"."_qs) + u" ORDER BY 1"_qs);
            // The bar after each value keeps column limits apart: 1 and 23 are hashed as 1|23|,
            // while 12 and 3 are hashed as 12|3|.
            while (linhas.next())
                for (int i = 0; i < linhas.columnCount(); ++i) hash.addData(linhas.toString(i).toUtf8() + '|');
        }
        return hash.result();
    }

    // Lent to the wizard as a raw pointer, so it must outlive it.
    std::unique_ptr<TF_DevolucaoMercadoria> host;
    // Null until a test calls abre() or builds the wizard itself. The settlement and receivable
    // step tests leave it null, and TearDown() copes with that.
    std::unique_ptr<TF_DevolucaoMercadoriaAssistente> assistente;
};

// Takes the first option of page 11, which leads back to page 1, where B_Instrucao opens the
// instructions screen and SpeedButton3 concludes the return.
TEST_F(DemoAssistenteTest, ReinvoicingWithInstructionLeavesItsRows) {
    refatura();
    assistente->cxRadioGroup1->setItemIndex(0);
    clica("SpeedButton42");
    EXPECT_EQ(assistente->pagina(), 1);
    // The batch instructions screen opens on the returned order's open title
    // with the integral-return code proposed; the clerk applies it.
    QString proposta;
    // The script overwrites this start value. It is the pending count checked after the click that
    // proves the script ran at all.
    bool todosFixos = true;
    driver.then([&](ui::Form *f) {
        auto *tela = qobject_cast<TF_Instrucao_Titulo *>(f);
        ASSERT_TRUE(tela);
        EXPECT_TRUE(tela->devolucao);
        proposta = tela->Edit_Instrucao->text() + u' ' + tela->Lb_Instrucao->text();
        todosFixos = !tela->b_seleciona->isEnabled();
        EXPECT_EQ(tela->Q_Titulo.recordCount(), 1);
        EXPECT_EQ(tela->Q_Titulo.fieldByName(u"Chave"_qs).asFloat(), 7800);
        // The complement dialog runs inside this script: a driver of its own.
        ModalDriver complemento;
        complemento.then([](ui::Form *d) {
            ASSERT_TRUE(qobject_cast<TF_Instrucao_Titulo_Detalhe *>(d));
            static_cast<TF_Instrucao_Titulo_Detalhe *>(d)->B_OK->click();
        });
        tela->b_adiciona->click();
        EXPECT_EQ(complemento.pending(), 0);
        tela->b_confirmar->click();
        f->close();
    });
    // Drops the messages gathered on the way here, so the comparison below sees only what the
    // instructions screen says: exactly one confirmation.
    shown();
    clica("B_Instrucao");
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(proposta, u"2 Pedido de Baixa");
    EXPECT_TRUE(todosFixos);
    EXPECT_EQ(shown(), QStringList{u"Operação confirmada !"_qs});
    clica("SpeedButton3");
    EXPECT_TRUE(host->processo_concluido);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
    // A concluded return may not leave its transaction open. The modality tab test expects the
    // opposite while its return is still under way.
    EXPECT_FALSE(connection->holdsTransaction());

    // Format 'f' with no decimals writes the key as plain digits. The default for a double keeps
    // six significant digits, so 1234567 would reach the SQL as 1.23457e+06.
    const QString novo = QString::number(assistente->pedido, 'f', 0);
    EXPECT_EQ(scalar(u"SELECT TIPO_DEVOLUCAO FROM KAVRA_VEN.DEVOLUCAO_PEDIDO WHERE SEQUENCIAL_PEDIDO = 7800"_qs).toString(), u"R");
    EXPECT_EQ(scalar(u"SELECT QUANTIDADE_DEVOLVIDA FROM KAVRA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 7801"_qs).toDouble(), 24.5);
    EXPECT_EQ(contagem(u"SELECT COUNT(*) FROM KAVRA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = "_qs + novo), 2);
    EXPECT_EQ(contagem(u"SELECT COUNT(*) FROM KAVRA_VEN.OCORRENCIA_PEDIDO WHERE SEQUENCIAL_PEDIDO = "_qs + novo), 1);
    // Lots carry no order number in this query, so they are reached through their item. The five
    // boxes must hang on the new order's items, while the next check wants five labels that still
    // name 7800 as the order of origin.
    EXPECT_EQ(contagem(u"SELECT COUNT(*) FROM KAVRA_VEN.ITEM_PEDIDO_LOTE L, KAVRA_VEN.ITEM_PEDIDO I "
                       "WHERE I.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO AND I.SEQUENCIAL_PEDIDO = "_qs + novo),
              5);
    EXPECT_EQ(contagem(u"SELECT COUNT(*) FROM KAVRA_VEN.CONTROLE_ETIQUETA WHERE SEQUENCIAL_PEDIDO_ORIGEM = 7800"_qs), 5);
    EXPECT_EQ(contagem(u"SELECT COUNT(*) FROM KAVRA_VEN.CONSISTENCIA_ITEM_RECEPCAO WHERE SEQUENCIAL_PEDIDO = 7800"_qs), 0);
    EXPECT_EQ(scalar(u"SELECT SUM(QUANTIDADE_PESO) FROM KAVRA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = "_qs + novo).toDouble(), 56.3);
    // The integral-return instruction (code 2) on the returned order's title.
    EXPECT_EQ(contagem(u"SELECT COUNT(*) FROM KAVRA_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_TITULO_RECEBER = 7800 "
                       "AND CODIGO_INSTRUCAO_COBRANCA = 2"_qs),
              1);
}

TEST_F(DemoAssistenteTest, ReturnWithPayableWritesThePayableAndItsLink) {
    // With item 7 the wizard's SpeedButton2 opens the payable detail, whereas with item 1 the same
    // button leads on towards the new order.
    abre(7);
    QString estado;
    pagavel([&](TF_Titulo_Pagar_Detalhe &d) {
        digita(d);
        // Taken before saving, while the detail is still open. arg() writes a bool as 0 or 1, so
        // two disabled buttons and a single row give 0|0|1.
        estado = QStringLiteral("%1|%2|%3").arg(d.b_parcela->isEnabled()).arg(d.B_Novo->isEnabled()).arg(d.lista().Q_TituloPagar.recordCount());
        d.B_Grava->click();
    });
    clica("SpeedButton2");
    EXPECT_EQ(driver.pending(), 0);
    // No instalments and no further payable; the list holds only the new one.
    EXPECT_EQ(estado, u"0|0|1");
    const double titulo = assistente->gerou_titulo;
    ASSERT_GT(titulo, 0);
    // The same button has two roles: its first click ran the payable detail, and once a payable
    // exists its caption changes and the second click concludes the return.
    EXPECT_EQ(assistente->botao(u"SpeedButton2"_qs)->text(), TF_DevolucaoMercadoriaAssistente::Concluir);
    clica("SpeedButton2");
    EXPECT_TRUE(host->processo_concluido);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
    const QString chave = QString::number(titulo, 'f', 0);
    // digita() types no amount, so 2175.05 must have reached the payable from the return itself.
    EXPECT_EQ(scalar(u"SELECT VALOR FROM KAVRA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = "_qs + chave).toDouble(), 2175.05);
    // Joining four columns into one string lets a single scalar check them together; the last
    // part, DEV17800, is the number typed by digita().
    EXPECT_EQ(scalar(u"SELECT T.CODIGO_EMPRESA || '|' || T.CODIGO_FORNECEDOR || '|' || E.CODIGO_ESPECIE || '|' || T.NUMERO_TITULO "
                     "FROM KAVRA_FIN.TITULO_PAGAR T, KAVRA_FIN.ESPECIE_TITULO E "
                     "WHERE E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO AND T.SEQUENCIAL_TITULO_PAGAR = "_qs + chave)
                  .toString(),
              u"1|7800|DUP|DEV17800");
    EXPECT_EQ(contagem(u"SELECT COUNT(*) FROM KAVRA_VEN.DEVOLUCAO_PEDIDO_PAGAR P, KAVRA_VEN.DEVOLUCAO_PEDIDO D "
                       "WHERE D.ID_DEVOLUCAO_PEDIDO = P.ID_DEVOLUCAO_PEDIDO AND D.SEQUENCIAL_PEDIDO = 7800 "
                       "AND P.SEQUENCIAL_TITULO_PAGAR = "_qs + chave),
              1);
    EXPECT_FALSE(connection->holdsTransaction());
}

// The return's payable gets its payment instruction on the detail's tab:
// the editor works on the tab's own row and stores it inside the return's
// transaction, so cancelling the return takes it away with the payable.
TEST_F(DemoAssistenteTest, PayableInstructionGoesThroughTheModalityTab) {
    // Taken before the wizard opens, so the comparison at the end spans the whole return and not
    // just the payable.
    const QByteArray antes = retrato();
    abre(7);
    QString editor;
    pagavel([&](TF_Titulo_Pagar_Detalhe &d) {
        digita(d);
        auto *aba = d.findChild<AbaModalidadePagamento *>(u"TabSheet4"_qs);
        ASSERT_TRUE(aba);
        d.PageControl1->setCurrentWidget(aba);
        ModalDriver modalidade;
        roda<TF_Titulo_Pagar_Detalhe_Modalidade>(modalidade, [&](TF_Titulo_Pagar_Detalhe_Modalidade &e) {
            db::Query &linha = *e.MainTable;
            // The first value compares addresses: 1 means the editor works on the tab's own query
            // and not on a copy. The others are the return flag, the disabled B_Novo, the proposed
            // modality and the proposed amount, giving 1|1|0|01|2175.05.
            editor = QStringLiteral("%1|%2|%3|%4|%5")
                         .arg(&linha == &aba->Q)
                         .arg(e.Titulo.devolucao)
                         .arg(e.B_Novo->isEnabled())
                         .arg(linha.fieldByName(u"MODALIDADE_PAGAMENTO"_qs).asString())
                         .arg(linha.fieldByName(u"VALOR"_qs).asFloat());
            // The bank is the one field typed here. Modality and amount are saved as proposed,
            // which the queries after the click confirm with 341|01 and 2175.05.
            linha.fieldByName(u"CODIGO_BANCO"_qs).setValue(341);
            e.DBEdit2Exit();
            e.B_Grava->click();
        });
        aba->SpeedButton1->click();
        EXPECT_EQ(modalidade.pending(), 0);
        EXPECT_EQ(aba->Q.recordCount(), 1);
        EXPECT_FALSE(aba->SpeedButton1->isEnabled()) << "the instruction covers the whole payable";
        d.B_Grava->click();
    });
    clica("SpeedButton2");
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(editor, u"1|1|0|01|2175.05");
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
    const QString chave = QString::number(assistente->gerou_titulo, 'f', 0);
    ASSERT_GT(assistente->gerou_titulo, 0);
    const QString instrucao = u"FROM KAVRA_FIN.TITULO_PAGAR_MODALIDADE WHERE SEQUENCIAL_TITULO_PAGAR = "_qs + chave;
    EXPECT_EQ(scalar(u"SELECT CODIGO_BANCO || '|' || MODALIDADE_PAGAMENTO "_qs + instrucao).toString(), u"341|01");
    EXPECT_EQ(scalar(u"SELECT VALOR "_qs + instrucao).toDouble(), 2175.05);
    EXPECT_EQ(contagem(u"SELECT COUNT(*) FROM KAVRA_VEN.DEVOLUCAO_PEDIDO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = "_qs + chave), 1);
    EXPECT_TRUE(connection->holdsTransaction()) << "the return is not over yet";
    dialogs->answer(ui::mrYes);
    // The payable, its link and its instruction were just found by query inside the open
    // transaction. Cancelling must remove them together, and the fingerprint also notices
    // leftovers in tables that those queries do not touch.
    assistente->Cancela(true);
    EXPECT_EQ(retrato(), antes);
}

// A payable detail left without saving enters nothing: no payable, no link,
// and the step offers its way on.
TEST_F(DemoAssistenteTest, PayableDetailLeftWithoutSavingLeavesNone) {
    abre(7);
    // Payables are compared with an earlier count because the demo may bring its own, while the
    // link table is expected to be empty.
    const int antes = contagem(u"SELECT COUNT(*) FROM KAVRA_FIN.TITULO_PAGAR"_qs);
    pagavel([this](TF_Titulo_Pagar_Detalhe &d) {
        // Typing the number makes the record differ from its saved state, so leaving brings up the
        // question about changed data, answered here with no. The test later requires that
        // question exactly once.
        d.titulo().fieldByName(u"NUMERO_TITULO"_qs).setAsString(u"DEV17800"_qs);
        dialogs->answer(ui::mrNo);
        d.B_Sair->click();
    });
    clica("SpeedButton2");
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(shown().filter(u"Dados alterados"_qs).size(), 1);
    EXPECT_EQ(assistente->gerou_titulo, 0);
    EXPECT_EQ(assistente->botao(u"SpeedButton2"_qs)->text(), u"&Avançar");
    EXPECT_EQ(contagem(u"SELECT COUNT(*) FROM KAVRA_FIN.TITULO_PAGAR"_qs), antes);
    EXPECT_EQ(contagem(u"SELECT COUNT(*) FROM KAVRA_VEN.DEVOLUCAO_PEDIDO_PAGAR"_qs), 0);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
}

TEST_F(DemoAssistenteTest, CancelledReturnLeavesTheDatabaseAsBefore) {
    const QByteArray antes = retrato();
    refatura();
    assistente->cxRadioGroup1->setItemIndex(1);
    // Queued before SpeedButton42 because, with the second option of page 11, that click opens the
    // payable detail.
    pagavel([this](TF_Titulo_Pagar_Detalhe &d) {
        digita(d);
        d.B_Grava->click();
    });
    clica("SpeedButton42");
    EXPECT_GT(assistente->gerou_titulo, 0);
    // Shows that the fingerprint does react to the return's rows. Without this, the equality after
    // cancelling could hold simply because nothing had been written.
    EXPECT_NE(retrato(), antes);
    dialogs->answer(ui::mrYes);
    clica("SpeedButton44");
    EXPECT_FALSE(host->processo_concluido);
    EXPECT_EQ(retrato(), antes);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
}


// A clerk's day on a freshly loaded demo database: each kind of settlement
// posted twice in a row on two titles, a boleto issued from the title's
// detail, and a return with a payable concluded from the host's screen.
TEST_F(DemoAssistenteTest, AClerksDaySettlements) {
    const QDate hoje = QDate::currentDate();
    auto *liquidacao = ui::Application::instance().createForm<TF_Recebimento_Titulo>();
    F_Recebimento_Titulo = liquidacao;
    liquidacao->show();
    liquidacao->DBLookupComboBox1->setKeyValue(1);
    liquidacao->ComboBox1->setCurrentIndex(3);
    liquidacao->DateEdit1->setDate(hoje.addDays(-400));
    liquidacao->DateEdit2->setDate(hoje.addDays(400));
    liquidacao->b_executaClick();
    // Walks the rows the screen holds at the moment and leaves the cursor past the last one, so a
    // caller that needs a current title has to locate it again.
    const auto abertos = [&] {
        QList<double> out;
        db::Query &q = liquidacao->Q_Titulo_Aberto;
        for (q.first(); !q.eof(); q.next()) out << q.fieldByName(u"SEQUENCIAL_TITULO_RECEBER"_qs).asFloat();
        return out;
    };
    // Open titles away from the boleto's and the return's; each settlement takes
    // the next two its type allows for their species.
    QList<double> candidatos;
    for (double t : abertos())
        if (t != 7001 && t != 7800) candidatos << t;
    // A row in TIPO_BAIXA_ESPECIE_COBRANCA bars a settlement type for a species, so a title
    // qualifies when the count is 0. takeAt() removes the title, so it is not handed out twice,
    // and a barred one stays for a later type. With none left the result is 0, which the caller's
    // assertion catches.
    const auto proximo = [&](int tipo) {
        for (qsizetype i = 0; i < candidatos.size(); ++i)
            if (contagem(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.TITULO_RECEBER T, KAVRA_FIN.TIPO_BAIXA_ESPECIE_COBRANCA E "
                                        "WHERE T.SEQUENCIAL_TITULO_RECEBER = %1 AND E.CODIGO_TIPO_BAIXA = %2 "
                                        "AND E.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA")
                             .arg(candidatos[i])
                             .arg(tipo)) == 0)
                return candidatos.takeAt(i);
        return 0.0;
    };

    ModalDriver interno;   // a dialog opened from inside another's script
    // Raised before use, so the two cheques are numbered 901 and 902 and do not repeat.
    int cheque = 900;
    // Shared by types 1, 3 and 4, which open the same detail form and need nothing but saving.
    const auto grava = [](ui::Form *f) {
        auto *d = qobject_cast<TF_Recebimento_Titulo_Banco_Detalhe *>(f);
        ASSERT_TRUE(d);
        d->B_Grava->click();
    };
    // Each entry holds the type typed into Edit3, a name for failure messages and the script for
    // the form that type opens. With five types posted twice each, the demo must offer ten
    // suitable titles.
    const struct {
        int tipo;
        const char *nome;
        std::function<void(ui::Form *)> dialogo;
    } baixas[] = {
        {1, "dinheiro", grava},
        {2, "banco", [](ui::Form *f) {
             auto *d = qobject_cast<TF_Recebimento_Titulo_Banco *>(f);
             ASSERT_TRUE(d);
             d->B_OK->click();
         }},
        {3, "cancelamento", grava},
        {4, "folha", grava},
        {5, "cheque", [&](ui::Form *f) {
             auto *d = qobject_cast<TF_Recebimento_Titulo_Cheque *>(f);
             ASSERT_TRUE(d);
             // Queued from inside the cheque script, just before SpeedButton1 opens the second
             // form, since the outer driver is still busy with the first.
             interno.then([&](ui::Form *g) {
                 auto *c = qobject_cast<TF_Recebimento_Titulo_Cheque_Detalhe *>(g);
                 ASSERT_TRUE(c) << g->metaObject()->className() << " " << g->objectName().toStdString()
                                << shown().join(u'|').toStdString();
                 c->DBEdit1->setText(u"237"_qs);
                 c->DBEdit1Exit();
                 c->DBEdit3->setText(QString::number(++cheque));
                 c->DBDateEdit1->setDate(QDate::currentDate().addDays(30));
                 c->DBDateEdit1Exit();
                 c->B_Grava->click();
             });
             d->SpeedButton1->click();
             d->B_OK->click();
         }},
    };
    for (const auto &b : baixas) {
        for (int i = 0; i < 2; ++i) {
            const double titulo = proximo(b.tipo);
            ASSERT_GT(titulo, 0) << b.nome;
            SCOPED_TRACE(QStringLiteral("%1, título %2").arg(QLatin1String(b.nome)).arg(titulo).toStdString());
            liquidacao->Edit3->setText(QString::number(b.tipo));
            liquidacao->Edit3Exit();
            // The candidate list and the check after each posting both run the cursor to the end,
            // so the title has to be made current again before it is settled.
            ASSERT_TRUE(liquidacao->Q_Titulo_Aberto.locate(u"SEQUENCIAL_TITULO_RECEBER"_qs, titulo));
            driver.then(b.dialogo);
            liquidacao->b_baixarClick();
            // The sum covers both levels: a form that failed to open leaves its script waiting on
            // one driver or the other.
            EXPECT_EQ(driver.pending() + interno.pending(), 0);
            EXPECT_FALSE(abertos().contains(titulo));
            EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = %1 "
                                              "AND DATA_BAIXA IS NOT NULL").arg(titulo)),
                      1);
            EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
        }
    }
    liquidacao->release();
}

TEST_F(DemoAssistenteTest, AClerksDayBoleto) {
    const QDate hoje = QDate::currentDate();
    // The boleto of the demo's Bradesco title, from its detail's Boleto tab.
    QStringList pdfs;
    auto *lista = ui::Application::instance().createForm<TF_Titulo_Receber_Novo>();
    lista->edtDataInicial->setDate(hoje.addDays(-400));
    lista->edtDataFinal->setDate(hoje.addDays(400));
    lista->B_PesquisaClick();
    // Title 7001 is the one the settlements test keeps out of its candidates, along with the
    // return's 7800.
    ASSERT_TRUE(lista->Q_Titulo_Receber.locate(u"CHAVE"_qs, 7001.0));
    AbaBoletoTituloReceber &aba = *lista->Detalhe->AbaBoleto;
    aba.Abre();
    driver.then([&](ui::Form *f) {
        auto *d = qobject_cast<TF_Titulo_Receber_Novo_Detalhe_Boleto *>(f);
        ASSERT_TRUE(d);
        // Stands in for opening the finished file: it notes the path and reports success, so no
        // viewer starts and the test can read the PDF itself.
        d->Gerador->AbreArquivo = [&](const QString &arquivo) { pdfs << arquivo; return true; };
        d->mmJustificativa->setPlainText(u"Primeira via para o cliente"_qs);
        // This script does not go through roda(), so it turns exceptions into test failures itself
        // and still reaches the close below.
        try {
            d->B_VisualizaClick();
        } catch (const Exception &e) {
            ADD_FAILURE() << "issuing refused: " << e.message().toStdString() << " " << shown().join(u'|').toStdString();
        } catch (...) {
            ADD_FAILURE() << "issuing aborted: " << shown().join(u'|').toStdString();
        }
        if (d->isVisible()) d->close();
    });
    dialogs->answer(ui::mrYes);   // no boleto yet: issue one
    aba.btnVisualizaBoletoClick();
    EXPECT_EQ(driver.pending(), 0);
    ASSERT_EQ(pdfs.size(), 1) << shown().join(u'|').toStdString();
    EXPECT_EQ(contagem(u"SELECT COUNT(*) FROM KAVRA_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = 7001"_qs), 1);
    // The text is read back from the PDF, so these checks cover what the customer would see
    // printed and not just the stored row.
    const QString boleto = printtest::pdfText(pdfs.first());
    EXPECT_TRUE(boleto.contains(u"FRIGORÍFICO CAMPO ALEGRE ALIMENTOS LTDA"_qs)) << boleto.toStdString();
    EXPECT_TRUE(boleto.contains(u"CNPJ: 12.345.678/0001-95"_qs)) << boleto.toStdString();
    EXPECT_TRUE(boleto.contains(u"2372-8/000061534-1"_qs)) << boleto.toStdString();
    shown();
}

TEST_F(DemoAssistenteTest, AClerksDayReturn) {
    // A return with a payable, the host's screen on invoice 17800.
    abre(7);
    pagavel([&](TF_Titulo_Pagar_Detalhe &d) {
        digita(d);
        d.B_Grava->click();
    });
    clica("SpeedButton2");
    ASSERT_GT(assistente->gerou_titulo, 0);
    // The first click ran the payable detail; this one concludes the return, after which the host
    // must hold the finished flag and the new return's id.
    clica("SpeedButton2");
    EXPECT_TRUE(host->processo_concluido);
    EXPECT_GT(host->id_devolucao_pedido, 0);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
}

} // namespace

namespace {

// The settlement step opens the settlement screen fixed on the client's open
// titles of every company, today.
TEST_F(DemoAssistenteTest, SettlementStepListsTheClientsOpenTitles) {
    // The step object needs only the host, so no wizard is opened in this test.
    PassosPadrao passos(host.get());
    QList<double> titulos;
    driver.then([&](ui::Form *f) {
        auto *tela = static_cast<TF_Recebimento_Titulo *>(f);
        EXPECT_TRUE(tela->devolucao);
        EXPECT_FALSE(tela->Edit2->isEnabled());
        EXPECT_EQ(tela->Edit2->text(), u"1001");
        db::Query &q = tela->Q_Titulo_Aberto;
        for (q.first(); !q.eof(); q.next()) titulos << q.fieldByName(u"SEQUENCIAL_TITULO_RECEBER"_qs).asFloat();
        f->close();
    });
    // Blocks until the script closes the screen. The 1001 passed here is the text the script finds
    // in the disabled Edit2.
    passos.Baixa(1001, true);
    // Asks only that the title be among those listed, since the client may have other open titles.
    EXPECT_TRUE(titulos.contains(7800));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
}

} // namespace

namespace {

// The receivable step opens a new title of the return on the titles list.
TEST_F(DemoAssistenteTest, ReceivableStepStartsANewTitle) {
    PassosPadrao passos(host.get());
    bool novo = false;
    driver.then([&](ui::Form *f) {
        auto *detalhe = qobject_cast<TF_DetailGrid2 *>(f);
        ASSERT_TRUE(detalhe);
        // The state has to be read before cancel(), which takes the query out of insert mode.
        // Cancelling before the close also drops the unsaved title.
        novo = detalhe && detalhe->MainTable && detalhe->MainTable->state() == db::DataSetState::Insert;
        detalhe->MainTable->cancel();
        f->close();
    });
    passos.TituloReceber();
    EXPECT_TRUE(novo);
    shown();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
}

} // namespace

namespace {

// The receivable screens see the flag of the wizard that runs, and none once
// it is gone.
TEST_F(DemoAssistenteTest, RunningWizardLendsItsFlagToTheReceivableScreens) {
    EXPECT_FALSE(TituloDevolucao::Ativo());
    assistente = std::make_unique<TF_DevolucaoMercadoriaAssistente>(nullptr, host.get());
    assistente->FormShow();
    // A wizard that is merely open does not raise the flag; it follows titulo_devolucao, set on
    // the next line.
    EXPECT_FALSE(TituloDevolucao::Ativo());
    assistente->titulo_devolucao = true;
    EXPECT_TRUE(TituloDevolucao::Ativo());
    // Destroying the wizard while its flag is still true is the point here: the answer must go
    // back to false without anyone clearing the flag first.
    assistente.reset();
    EXPECT_FALSE(TituloDevolucao::Ativo());
}

} // namespace
