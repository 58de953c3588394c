/*
 * Checks how receivable titles are settled by bank, by cheque and by conversion, by opening the
 * real dialogs and comparing messages, control texts and stored rows with worked amounts. The
 * fixture stores the reference data and three titles, and trabalho fills the work rows from which
 * a dialog takes its titles and values. A script is queued on a ModalDriver before the call that
 * opens a dialog, because that call returns once the dialog has closed; the tables are read after
 * that. The first two tests open no dialog: they cover the arithmetic behind the details and the
 * nesting of units of work.
 */
#include "receivables/tests/ReceivablesFixture.h"

#include "frame/U_KAVRA.h"
#include "frame/tests/FormsFixture.h"
#include "platform/db/UnitOfWork.h"
#include "platform/ui/DBGrid.h"
#include "receivables/RecebimentoDialogos.h"
#include "receivables/U_Recebimento_Titulo_Banco.h"
#include "receivables/U_Recebimento_Titulo_Banco_Detalhe.h"
#include "receivables/U_Recebimento_Titulo_Cheque.h"
#include "receivables/U_Recebimento_Titulo_Cheque_Detalhe.h"
#include "receivables/U_Recebimento_Titulo_Conversao.h"
#include "receivables/U_Recebimento_Titulo_Conversao_Detalhe.h"

#include <QDateEdit>
#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

#include <pty.h>
#include <unistd.h>

namespace R = RecebimentoTitulo;
namespace ui = kavra::ui;
using kavra::DateTime;

// The dependent value follows the typed one; an addition or deduction above 0
// needs its account, a negative one does not.
TEST(DetalheBaixa, ValorDependenteEContaObrigatoria) {
    R::Valores v;
    v.bruto = 100;
    v.acrescimo1 = 2;
    v.acrescimo2 = 0.5;
    v.desconto1 = 3;
    // The flag says which side was typed. With true the net follows the gross: 100 + 2 + 0.5 - 3 =
    // 99.5.
    EXPECT_DOUBLE_EQ(R::AtualizaValor(v, true).liquido, 99.5);
    v.liquido = 90;
    // With false the same sum runs backwards from the net: 90 - 2.5 + 3 = 90.5. The 99.5 computed
    // above was in a returned copy, so v still holds its own additions and deduction here.
    EXPECT_DOUBLE_EQ(R::AtualizaValor(v, false).bruto, 90.5);

    // An account of 0 stands for one not filled in, and an empty falta means nothing is missing.
    // In the second row addition 1 has its account, so the check has to go on to deduction 2 to
    // find the gap.
    struct Caso {
        double a1, ca1, d2, cd2;
        const char *falta;
    } casos[] = {
        {2, 0, 0, 0, "Falta Conta Acréscimo 1 !"},
        {2, 3101, 1, 0, "Falta Conta Desconto 2 !"},
        {2, 3101, -1, 0, ""},
        {0, 0, 1, 3201, ""},
    };
    for (const Caso &c : casos) {
        R::Valores w;
        w.acrescimo1 = c.a1;
        w.contaCa1 = c.ca1;
        w.desconto2 = c.d2;
        w.contaCd2 = c.cd2;
        EXPECT_EQ(R::FaltaConta(w), QString::fromUtf8(c.falta)) << c.a1 << "/" << c.d2;
    }
}

// A failing unit inside a caller's transaction undoes only its own work and
// leaves the caller's transaction open and uncommitted.
TEST(UnidadeDeTrabalho, DentroDeTransacaoAberta) {
    // An in-memory database keeps the table private to this test. The connection is owned here and
    // lent to db as a plain pointer, so it has to outlive the attachment.
    auto conexao = kavra::db::server::openDatabase(QStringLiteral(":memory:"));
    kavra::db::Database db(QStringLiteral("Unidade"));
    db.attach(conexao.get());
    conexao->execute(QStringLiteral("CREATE TABLE KAVRA.T_UNIDADE (N NUMBER)"));
    db.startTransaction();
    conexao->execute(QStringLiteral("INSERT INTO KAVRA.T_UNIDADE VALUES (1)"));
    // The insert of 2 comes before the throw, so there is work to undo. The exception must also
    // reach the caller, not be swallowed by the unit.
    EXPECT_THROW(kavra::db::runAsUnit(db,
                                      [&] {
                                          conexao->execute(QStringLiteral("INSERT INTO KAVRA.T_UNIDADE VALUES (2)"));
                                          throw kavra::Exception(QStringLiteral("falhou"));
                                      }),
                 kavra::Exception);
    // A unit that succeeds after a failed one shows that the outer transaction is still usable.
    kavra::db::runAsUnit(db, [&] { conexao->execute(QStringLiteral("INSERT INTO KAVRA.T_UNIDADE VALUES (3)")); });
    EXPECT_TRUE(db.inTransaction());
    // 1 + 3 = 4: the row 2 is gone. A sum of 6 would mean the failed unit kept its row, and 3 that
    // it had also undone the caller's insert.
    EXPECT_EQ(conexao->scalar(QStringLiteral("SELECT SUM(N) FROM KAVRA.T_UNIDADE")).toInt(), 4);
    db.rollback();
    // Zero rows after the rollback prove that the successful unit did not commit by itself: its
    // row 3 disappears with the caller's row 1.
    EXPECT_EQ(conexao->scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA.T_UNIDADE")).toInt(), 0);
    db.detach();
}

// Shared ground for the dialog tests: reference data, three titles of one client, and helpers to
// fill the work rows, count rows and reach an open dialog by its class.
class DialogosBaixaTest : public ReceivablesTest {
protected:
    void SetUp() override {
        ReceivablesTest::SetUp();
        // Type 2 brings both an account and a history for the bank dialog to propose, type 4
        // brings just the account. The ledger account has code 71 but number 3101, so a test can
        // tell what is typed from what is stored. The parameters open addition 1 for change and
        // leave addition 2 unset.
        exec(QStringLiteral(R"(
INSERT INTO KAVRA_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO, RECEBER, CODIGO_HISTORICO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, PERMITE_ALTERAR_CONTA, PERMITE_ALTERAR_HISTORICO) VALUES (2, 'Banco', 'B', 1, 7, 4, 1, 1);
INSERT INTO KAVRA_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO, RECEBER, SEQUENCIAL_CONTA_CORRENTE) VALUES (4, 'Cheque', 'C', 1, 4);
INSERT INTO KAVRA_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO, RECEBER) VALUES (6, 'Conversão', 'V', 1);
INSERT INTO KAVRA_FIN.HISTORICO_BANCARIO (CODIGO_HISTORICO_BANCARIO, DESCRICAO, CODIGO_ESPECIE_MOVIMENTO) VALUES (7, 'Recebimento', 'DEP');
INSERT INTO KAVRA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (237, 'Banco Sete');
INSERT INTO KAVRA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, CODIGO_BANCO, NUMERO_CONTA, NOME, ATIVA) VALUES (4, 1, 237, '1234', 'Movimento', 1);
INSERT INTO KAVRA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CONTA, DESCRICAO, CODIGO_EMPRESA) VALUES (71, 3101, 'Juros recebidos', 1);
INSERT INTO KAVRA_FIN.PARAMETROS (CODIGO_EMPRESA, REC_ACRESCIMO1_PERMITE_CONTA, REC_ACRESCIMO1_PERMITE_VALOR) VALUES (1, 1, 1);
INSERT INTO KAVRA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL) VALUES (9, 'Mercado Nove');
INSERT INTO KAVRA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) VALUES (3, 'NPR', 'Nota promissória');
)"));
        for (int t : {10, 11, 12}) titulo(t, 5, {}, QStringLiteral("CODIGO_CLIENTE = 9"));
        // The work table must exist before trabalho, which starts by clearing it.
        R::CriaTabelaTrabalho();
    }
    // A test may end with a transaction still open, for example when an assertion returns early.
    // It is rolled back before the base class takes its own things down.
    void TearDown() override {
        if (database.inTransaction()) database.rollback();
        ReceivablesTest::TearDown();
    }
    // Replaces the work rows with one per title, each with gross and net of 100. The totals in the
    // dialogs are therefore 100 times the number of titles: two titles give 200,00.
    void trabalho(std::initializer_list<double> titulos, int tipo) {
        R::LimpaTrabalho();
        for (double t : titulos) {
            R::LinhaTrabalho l;
            l.titulo = t;
            l.tipoBaixa = tipo;
            l.valores.bruto = l.valores.liquido = 100;
            l.data = DateTime::today();
            R::GravaLinhaTrabalho(l, 1);
        }
    }
    int conta(const QString &tabela) { return scalar(u"SELECT COUNT(*) FROM "_qs + tabela).toInt(); }
    // Turns the form handed to a script into the dialog class it expects. Another class gives
    // null, which is recorded as a failure, so a wrong dialog shows up in the report.
    template <typename F>
    F *aberto(ui::Form *f) {
        auto *d = qobject_cast<F *>(f);
        EXPECT_NE(d, nullptr);
        return d;
    }
};

// Saving the detail rewrites the work row (net typed: gross follows); an
// amount without its account keeps the dialog open; inside a goods return
// the row keeps what "&Baixar" computed.
TEST_F(DialogosBaixaTest, DetalheGravaOuMantemALinha) {
    trabalho({10}, 2);
    // One dialog object serves all three openings below, so each AlteraRegistro has to load the
    // row afresh and not carry over what was typed before.
    TF_Recebimento_Titulo_Banco_Detalhe detalhe;
    detalhe.empresa = 1;
    ModalDriver driver;
    driver.then([&](ui::Form *) {
        // Marks the net as the typed side. With 105 net and an addition of 5, the gross must come
        // out as 100.
        detalhe.Radio_Liquido->setChecked(true);
        detalhe.DBEdit6->setText(QStringLiteral("105,00"));
        detalhe.valores[0]->setText(QStringLiteral("5,00"));
        detalhe.B_Grava->click();
        // The refusal is read while the dialog is still open. Reading shown() also empties it,
        // which is why the later check in this test finds just its own message.
        EXPECT_EQ(shown(), QStringList{QStringLiteral("Falta Conta Acréscimo 1 !")});
        EXPECT_TRUE(detalhe.isVisible());
        detalhe.contas[0]->setText(QStringLiteral("3101"));
        // Setting the text from code does not move the focus, so the exit handler that looks up
        // the account is called by hand.
        detalhe.ContaExit(0);
        EXPECT_EQ(detalhe.descricoes[0]->text(), QStringLiteral("Juros recebidos"));
        EXPECT_FALSE(detalhe.valores[1]->isEnabled()) << "the company does not let addition 2 change";
        detalhe.B_Grava->click();
    });
    EXPECT_TRUE(detalhe.AlteraRegistro(10));
    // The account is stored by its code, 71, and not by the number 3101 that was typed. The gross
    // of 100 is the net of 105 less the addition of 5.
    EXPECT_EQ(scalar(QStringLiteral("SELECT VALOR_BRUTO || '/' || VALOR_LIQUIDO || '/' || ACRESCIMO1 || '/' || CONTA_ACRESCIMO1 "
                                    "FROM work_recebimento")).toString(),
              QStringLiteral("100/105/5/71"));

    // Leaving with a change asks; "No" keeps the row as it was.
    driver.then([&](ui::Form *) {
        detalhe.DBEdit6->setText(QStringLiteral("80,00"));
        // The answer has to be queued before the click, because the question is asked and answered
        // inside it.
        dialogs->answer(ui::mrNo);
        detalhe.B_Sair->click();
    });
    // False tells the opener that nothing was saved, and the net below is still the 105 of the
    // first round.
    EXPECT_FALSE(detalhe.AlteraRegistro(10));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Dados alterados. Deseja gravar o registro?")});
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT VALOR_LIQUIDO FROM work_recebimento")).toDouble(), 105);

    detalhe.devolucao = true;
    driver.then([&](ui::Form *) {
        detalhe.DBEdit6->setText(QStringLiteral("50,00"));
        detalhe.B_Grava->click();
    });
    EXPECT_TRUE(detalhe.AlteraRegistro(10)) << "saved, as far as the opener can tell";
    // The 50,00 typed was accepted by the dialog but not written: the row still holds 105.
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT VALOR_LIQUIDO FROM work_recebimento")).toDouble(), 105);
}

// The bank dialog proposes the type's account and history; an empty history
// or an unknown account is refused; "&OK" settles both titles on one movement.
// Inside a goods return it works in the return's transaction and leaves it open.
TEST_F(DialogosBaixaTest, BancoDentroDaDevolucao) {
    trabalho({10, 11}, 2);
    database.startTransaction();   // the goods return's
    auto *banco = ui::Application::instance().createForm<TF_Recebimento_Titulo_Banco>();
    // These fields are set before showModal, since the script already finds the proposals made
    // from them when it starts.
    banco->tipoBaixa = 2;
    banco->empresa = 1;
    banco->devolucao = true;
    banco->Edit7->setText(QStringLiteral("DIVERSOS"));
    ModalDriver driver;
    driver.then([&](ui::Form *) {
        EXPECT_EQ(banco->Edit3->text(), QStringLiteral("1234"));
        EXPECT_EQ(banco->Edit6->text(), QStringLiteral("DEP"));
        // Two work rows of 100 each.
        EXPECT_EQ(banco->Label9->text(), QStringLiteral("200,00"));
        banco->Edit5->clear();
        banco->B_OK->click();
        // The history is still empty here, yet the account message is the one expected second: an
        // unknown account is reported ahead of missing data.
        banco->Edit3->setText(QStringLiteral("999"));
        banco->B_OK->click();
        EXPECT_EQ(shown(), (QStringList{QStringLiteral("Falta Dados !"), QStringLiteral("Número de Conta Corrente Inválido !")}));
        EXPECT_EQ(conta(QStringLiteral("KAVRA_FIN.MOVIMENTO_BANCARIO")), 0);
        banco->Edit3->setText(QStringLiteral("1234"));
        // A history typed that is not on file is refused by name.
        banco->Edit5->clear();
        // Real key events pass through the control's own key handling, which setText would bypass.
        // Two presses of 8 make the code 88.
        for (int i = 0; i < 2; ++i) {
            QKeyEvent oito(QEvent::KeyPress, Qt::Key_8, Qt::NoModifier, QStringLiteral("8"));
            QCoreApplication::sendEvent(banco->Edit5, &oito);
        }
        banco->B_OK->click();
        // This refusal arrives in errors and not in shown(). The list is emptied by hand below,
        // before the attempt that should succeed.
        EXPECT_EQ(errors, QStringList{QStringLiteral("Histórico: o código 88 não está cadastrado.")});
        EXPECT_EQ(conta(QStringLiteral("KAVRA_FIN.MOVIMENTO_BANCARIO")), 0);
        errors.clear();
        banco->Edit5->setText(QStringLiteral("7"));
        banco->B_OK->click();
    });
    EXPECT_EQ(banco->showModal(), ui::mrOk);
    banco->release();
    EXPECT_TRUE(database.inTransaction());
    // One movement carries both titles, 100 + 100 = 200, under the document text set before the
    // dialog opened.
    EXPECT_EQ(scalar(QStringLiteral("SELECT DOCUMENTO || '/' || VALOR FROM KAVRA_FIN.MOVIMENTO_BANCARIO")).toString(), QStringLiteral("DIVERSOS/200"));
    EXPECT_EQ(conta(QStringLiteral("KAVRA_FIN.RECEBIMENTO_TITULO")), 2);
    database.rollback();
    // The movement vanishes with the rollback, so the dialog did not commit any of it on its own.
    EXPECT_EQ(conta(QStringLiteral("KAVRA_FIN.MOVIMENTO_BANCARIO")), 0);
}

// One title on two typed cheques: the first is offered with the whole net
// value; "&OK" refuses until they add up (a cheque changed to make it) and
// then links the receipt to both. With two titles a second cheque is not
// offered. "&Cancela" deletes the cheques entered.
TEST_F(DialogosBaixaTest, ChequesDigitados) {
    trabalho({10}, 4);
    auto *dialogo = ui::Application::instance().createForm<TF_Recebimento_Titulo_Cheque>();
    dialogo->tipoBaixa = 4;
    dialogo->empresa = 1;
    // The dialogs opened from inside a script need a driver of their own: a
    // timer does not fire inside its own handler.
    ModalDriver driver, interno;
    // Queues the script for the next cheque detail; the click that opens it must follow. The inner
    // lambda captures by value because it runs after this call has returned. Passing nullopt
    // leaves the offered amount unchecked.
    const auto cheque = [&](const char *numero, const char *valor, std::optional<QString> oferecido) {
        interno.then([=](ui::Form *f) {
            auto *d = aberto<TF_Recebimento_Titulo_Cheque_Detalhe>(f);
            if (oferecido) EXPECT_EQ(d->DBEdit9->text(), *oferecido);
            EXPECT_EQ(d->Label11->text(), QStringLiteral("Mercado Nove"));
            d->DBEdit1->setText(QStringLiteral("237"));
            // The exit handler is called directly, since setText does not leave the field; it is
            // what brings up the bank's name.
            d->DBEdit1Exit();
            EXPECT_EQ(d->DBText1->text(), QStringLiteral("Banco Sete"));
            d->DBEdit3->setText(QString::fromLatin1(numero));
            d->DBEdit9->setText(QString::fromLatin1(valor));
            d->DBDateEdit1->setDate(QDate::currentDate().addDays(30));
            d->DBDateEdit1Exit();
            d->B_Grava->click();
            // A dialog still visible was refused its save. The failure is recorded with the
            // messages, and the dialog is closed so that the modal call can return and the test
            // does not hang.
            if (d->isVisible()) {
                ADD_FAILURE() << "cheque not saved: " << errors.join(u'|').toStdString() << shown().join(u'|').toStdString();
                d->B_Sair->click();
            }
        });
    };
    driver.then([&](ui::Form *) {
        EXPECT_EQ(dialogo->Conta->Label12->text(), QStringLiteral("Movimento"));
        cheque("101", "60,00", QStringLiteral("100,00"));
        dialogo->SpeedButton1->click();
        cheque("102", "30,00", std::nullopt);
        dialogo->SpeedButton1->click();
        // 60 + 30 = 90, which is 10 short of the net value of 100, so the confirmation that
        // follows must be refused.
        EXPECT_EQ(dialogo->lbTotalCheque->text(), QStringLiteral("90,00"));
        dialogo->B_OK->click();
        EXPECT_TRUE(shown().value(0).startsWith(QStringLiteral("Valores do(s) Recebimento(s) e do(s) Cheque(s)")));
        // The first cheque changed to make up the difference.
        interno.then([&](ui::Form *f) {
            auto *d = aberto<TF_Recebimento_Titulo_Cheque_Detalhe>(f);
            EXPECT_EQ(d->DBEdit3->text(), QStringLiteral("101"));
            // 70 + 30 = 100 now matches the title.
            d->DBEdit9->setText(QStringLiteral("70,00"));
            d->B_Grava->click();
        });
        // The edit button works on the current row of the query, so it is moved back to cheque 101
        // first.
        dialogo->Q_Cheque_Pre.first();
        dialogo->SpeedButton2->click();
        EXPECT_EQ(dialogo->lbTotalCheque->text(), QStringLiteral("100,00"));
        dialogo->B_OK->click();
    });
    EXPECT_EQ(dialogo->showModal(), ui::mrOk);
    // Zero on both drivers proves that every queued script ran; a dialog that never opened would
    // leave its script waiting and its checks unmade.
    EXPECT_EQ(driver.pending() + interno.pending(), 0);
    dialogo->release();
    EXPECT_EQ(scalar(QStringLiteral("SELECT SUM(VALOR) || '/' || COUNT(*) FROM KAVRA_FIN.CHEQUE_PRE")).toString(), QStringLiteral("100/2"));
    EXPECT_EQ(conta(QStringLiteral("KAVRA_FIN.RECEBIMENTO_TITULO_CHEQUE")), 1);
    // One receipt with two links: the title is settled once, and each cheque is tied to that
    // settlement.
    EXPECT_EQ(conta(QStringLiteral("KAVRA_FIN.LINK_RECEBIMENTO_CHEQUE")), 2);

    trabalho({11, 12}, 4);
    dialogo = ui::Application::instance().createForm<TF_Recebimento_Titulo_Cheque>();
    dialogo->tipoBaixa = 4;
    dialogo->empresa = 1;
    driver.then([&](ui::Form *) {
        // Two titles of 100 each, so the single cheque is offered with 200,00.
        cheque("201", "200,00", QStringLiteral("200,00"));
        dialogo->SpeedButton1->click();
        EXPECT_FALSE(dialogo->SpeedButton1->isEnabled()) << "several titles take one cheque";
        dialogo->B_Cancela->click();
    });
    dialogo->showModal();
    dialogo->release();
    // The two cheques left are those of the first half of the test.
    EXPECT_EQ(conta(QStringLiteral("KAVRA_FIN.CHEQUE_PRE")), 2) << "the cancelled settlement's cheque is gone";
}

// With a serial reader configured for the workstation, the CMC-7 line written
// on a pty fills the cheque's bank, agency, account, number and code.
TEST_F(DialogosBaixaTest, LinhaCMC7PeloLeitor) {
    int master = -1, slave = -1;
    char nome[128] = {};
    // openpty writes the path of the slave end into nome. That path is configured below as the
    // reader's port, while the test writes to the master end as if it were the device.
    ASSERT_EQ(openpty(&master, &slave, nome, nullptr, nullptr), 0);
    // The settings must be stored before the dialog opens, for it to find the reader active. The
    // station name is stored in upper case. The last arg call fills both remaining places in one
    // pass, so a percent sign in the station name is not taken for a place.
    exec(QStringLiteral("UPDATE KAVRA.CONFIG_KAVRA SET UTILIZA_LEITOR_CHEQUE = 1;"
                        "INSERT INTO KAVRA_PCP.PARAMETRO_BALANCA (CODIGO_EMPRESA, ESTACAO, TIPO_LEITOR, PORTA_LEITOR, "
                        "BITS_SEGUNDOS_LEITOR, BITS_DADOS_LEITOR, BITS_PARADA_LEITOR, PARIDADE_LEITOR, CONTROLE_FLUXO_LEITOR) "
                        "VALUES (%1, '%2', 'S', '%3', 9600, 8, 1, 'Nenhum', 'Nenhum');")
             .arg(EmpresaAtual().toInt())
             .arg(NomeEstacao().toUpper(), QString::fromLatin1(nome)));
    trabalho({10}, 4);
    TF_Recebimento_Titulo_Cheque_Detalhe detalhe;
    ModalDriver driver;
    driver.then([&](ui::Form *) {
        EXPECT_EQ(detalhe.ComLed1->toolTip(), QStringLiteral("Leitor Ativado"));
        EXPECT_TRUE(detalhe.DBEdit1->isReadOnly()) << "the reader fills the bank";
        // a misread line first: refused, nothing of it filled; then the good one
        const QByteArray pacote = "\x02<23900018<0180004985>600001234566:\x03\x02<23700018<0180004985>600001234566:\x03";
        // Both lines go out in one write, each between its own \x02 and \x03, so the reader has to
        // split them itself. They differ in one digit, 239 against 237, which is enough to make
        // the first invalid.
        ASSERT_EQ(::write(master, pacote.constData(), size_t(pacote.size())), pacote.size());
        // The script runs inside an event handler, so a nested loop is needed for the port's data
        // to be delivered while it waits.
        QEventLoop espera;
        QTimer::singleShot(5000, &espera, &QEventLoop::quit);   // a guard: the filled code ends the wait
        QObject::connect(detalhe.DBEdit4, &QLineEdit::textChanged, &espera, &QEventLoop::quit);
        espera.exec();
        // The code is the good line's digits with the separators removed: 23700018, 0180004985 and
        // 600001234566 joined, 30 digits in all.
        EXPECT_EQ(detalhe.DBEdit4->text(), QStringLiteral("237000180180004985600001234566"));
        EXPECT_EQ(detalhe.DBEdit1->text(), QStringLiteral("237"));
        EXPECT_EQ(detalhe.DBText1->text(), QStringLiteral("Banco Sete"));
        // Digits 4 to 7 of the first group.
        EXPECT_EQ(detalhe.DBEdit7->text(), QStringLiteral("0001"));
        // The cheque number is digits 4 to 9 of the middle group 0180004985, with its leading
        // zeros kept.
        EXPECT_EQ(detalhe.DBEdit3->text(), QStringLiteral("000498"));
        // The last group without its first and last digit is 0000123456; the account is shown
        // without the leading zeros.
        EXPECT_EQ(detalhe.DBEdit2->text(), QStringLiteral("123456"));
        // Kept in a variable because reading empties the list, and both the check and its failure
        // text need it.
        const QStringList vistos = shown();
        EXPECT_EQ(vistos.filter(QStringLiteral("Código CMC-7 do cheque inválido")).size(), 1) << vistos.join(u'|').toStdString();
        detalhe.B_Sair->click();
    });
    // Opens the dialog and runs the script above before returning. The script leaves without
    // saving, so no cheque may be listed afterwards.
    detalhe.Adiciona();
    EXPECT_TRUE(detalhe.cheques.isEmpty());
    ::close(master);
    ::close(slave);
}

// 300 of origin titles become 200 + 100, the second offered with what
// remains; a budget outside revenue is refused; "&OK" records the conversion.
TEST_F(DialogosBaixaTest, ConversaoEmDoisTitulos) {
    trabalho({10, 11, 12}, 6);
    auto *dialogo = ui::Application::instance().createForm<TF_Recebimento_Titulo_Conversao>();
    ModalDriver driver, interno;
    driver.then([&](ui::Form *) {
        EXPECT_EQ(dialogo->lbCliente->text(), QStringLiteral("9 - Mercado Nove"));
        interno.then([&](ui::Form *f) {
            auto *d = aberto<TF_Recebimento_Titulo_Conversao_Detalhe>(f);
            EXPECT_EQ(d->DBEdit4->text(), QStringLiteral("300,00"));
            EXPECT_EQ(d->DBEdit12->text(), QStringLiteral("NPR"));
            // The first attempt uses a budget that must be refused. The dialog stays open, and the
            // same script corrects it and goes on.
            d->DBEdit3->setText(QStringLiteral("4101"));
            d->B_Grava->click();
            EXPECT_EQ(shown(), QStringList{QStringLiteral("O empenho deve pertencer a um grupo de empenho do tipo 'Receitas' ou 'Não Operacionais' !")});
            d->DBEdit3->setText(QStringLiteral("3101"));
            d->DBEdit4->setText(QStringLiteral("200,00"));
            d->B_Grava->click();
            // As with the cheques, a refused save is reported and the dialog closed, so that the
            // test does not hang.
            if (d->isVisible()) {
                ADD_FAILURE() << "title not saved: " << errors.join(u'|').toStdString() << shown().join(u'|').toStdString();
                d->B_Sair->click();
            }
        });
        dialogo->b_adiciona->click();
        interno.then([&](ui::Form *f) {
            auto *d = aberto<TF_Recebimento_Titulo_Conversao_Detalhe>(f);
            // 300 of origin less the 200 already entered. This title is saved just as offered,
            // with no field typed.
            EXPECT_EQ(d->DBEdit4->text(), QStringLiteral("100,00"));
            d->B_Grava->click();
        });
        dialogo->b_adiciona->click();
        EXPECT_EQ(dialogo->lbTotalTitulo->text(), QStringLiteral("300,00"));
        dialogo->B_OK->click();
    });
    EXPECT_EQ(dialogo->showModal(), ui::mrOk);
    dialogo->release();
    EXPECT_EQ(driver.pending() + interno.pending(), 0);
    EXPECT_EQ(conta(QStringLiteral("KAVRA_FIN.CONVERSAO_TITULO_RECEBER")), 1);
    // COUNT of a column skips nulls, so the two counts are independent: three rows name an origin
    // title and two name a new one.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(SEQUENCIAL_TITULO_ORIGEM) || '/' || COUNT(SEQUENCIAL_TITULO_DESTINO) "
                                    "FROM KAVRA_FIN.ITEM_CONVERSAO_RECEBER")).toString(),
              QStringLiteral("3/2"));
    // The new titles take over the client of the origin titles and the species NPR, which is
    // number 3.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.TITULO_RECEBER WHERE ORIGEM = 'D' AND CODIGO_CLIENTE = 9 "
                                    "AND SEQUENCIAL_ESPECIE_TITULO = 3")).toInt(), 2);
}

// "&Cancela" deletes the new titles already stored (the one added with the
// grid's Insert key).
TEST_F(DialogosBaixaTest, ConversaoCanceladaApagaOsNovos) {
    trabalho({10}, 6);
    auto *dialogo = ui::Application::instance().createForm<TF_Recebimento_Titulo_Conversao>();
    ModalDriver driver, interno;
    driver.then([&](ui::Form *) {
        // Saves the detail at once with the values it offers.
        interno.then([&](ui::Form *f) { aberto<TF_Recebimento_Titulo_Conversao_Detalhe>(f)->B_Grava->click(); });
        dialogo->DBGrid2->setFocus();
        QKeyEvent insert(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
        QCoreApplication::sendEvent(dialogo->DBGrid2, &insert);   // Insert adds, as "&Adiciona"
        // The three titles from SetUp plus the new one: it is stored as soon as its detail is
        // saved, before the conversion is confirmed. That is why cancelling has something to
        // delete.
        EXPECT_EQ(conta(QStringLiteral("KAVRA_FIN.TITULO_RECEBER")), 4);
        dialogo->B_Cancela->click();
    });
    dialogo->showModal();
    dialogo->release();
    // Back to the three from SetUp, so the cancel removed the new title and left the origin ones
    // alone.
    EXPECT_EQ(conta(QStringLiteral("KAVRA_FIN.TITULO_RECEBER")), 3);
    EXPECT_EQ(conta(QStringLiteral("KAVRA_FIN.CONVERSAO_TITULO_RECEBER")), 0);
}
