#include "receivables/U_Recebimento_Titulo.h"
#include "receivables/tests/ReceivablesFixture.h"

#include "frame/tests/ConexaoPerdida.h"
#include "frame/tests/FormsFixture.h"
#include "receivables/U_Recebimento_Titulo_Banco.h"
#include "receivables/U_Recebimento_Titulo_Banco_Detalhe.h"
#include "receivables/U_Recebimento_Titulo_Cheque.h"

#include "platform/db/DatabaseError.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Components.h"
#include "platform/ui/DataControls.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <optional>

namespace ui = kavra::ui;

class TelaRecebimentoTest : public ReceivablesTest {
protected:
    void SetUp() override {
        ReceivablesTest::SetUp();
        exec(QStringLiteral(R"(
INSERT INTO KAVRA_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO, RECEBER) VALUES (1, 'Dinheiro', 'D', 1);
INSERT INTO KAVRA_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO, RECEBER, CODIGO_HISTORICO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE) VALUES (2, 'Banco', 'B', 1, 7, 4);
INSERT INTO KAVRA_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO, RECEBER) VALUES (9, 'Outro', 'X', 1);
INSERT INTO KAVRA_FIN.HISTORICO_BANCARIO (CODIGO_HISTORICO_BANCARIO, DESCRICAO, CODIGO_ESPECIE_MOVIMENTO) VALUES (7, 'Recebimento', 'DEP');
INSERT INTO KAVRA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, CODIGO_BANCO, NUMERO_CONTA, ATIVA) VALUES (4, 1, 1, '1234', 1);
INSERT INTO KAVRA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CONTA, DESCRICAO, CODIGO_EMPRESA) VALUES (71, 3101, 'Juros recebidos', 1);
INSERT INTO KAVRA_FIN.PARAMETROS (CODIGO_EMPRESA, REC_ACRESCIMO1, REC_ACRESCIMO1_MULTA, REC_ACRESCIMO1_MORA) VALUES (1, 71, 1, 1);
UPDATE KAVRA_RH.FUNCIONARIO SET CANCELAR_LIQUIDACAO = 1;
)"));
        titulo(10, -5, {}, QStringLiteral("MULTA = 2, MORA_DIARIA = 0.1"));
        titulo(11, 5);
        titulo(12, 8);
        abreTela();
    }
    // The screen listing the titles due within 30 days either side of today.
    void abreTela() {
        tela = ui::Application::instance().createForm<TF_Recebimento_Titulo>();
        F_Recebimento_Titulo = tela;
        tela->show();
        tela->DBLookupComboBox1->setKeyValue(1);
        tela->ComboBox1->setCurrentIndex(3);
        tela->DateEdit1->setDate(QDate::currentDate().addDays(-30));
        tela->DateEdit2->setDate(QDate::currentDate().addDays(30));
        tela->b_executaClick();
    }
    void TearDown() override {
        tela->release();
        ReceivablesTest::TearDown();
    }
    void seleciona(std::initializer_list<int> linhas) {
        QCoreApplication::processEvents();   // the grid reads its rows when it paints
        for (int l : linhas)
            tela->DBGrid3->selectionModel()->select(tela->DBGrid3->model()->index(l, 0),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    void tipo(int codigo) {
        tela->Edit3->setText(QString::number(codigo));
        tela->Edit3Exit();
    }
    // The bank dialog confirmed as it opens: the type's account and history.
    void confirmaBanco(ModalDriver &driver) {
        driver.then([](ui::Form *f) {
            auto *banco = qobject_cast<TF_Recebimento_Titulo_Banco *>(f);
            ASSERT_NE(banco, nullptr);
            banco->B_OK->click();
        });
    }
    // The detail of a single-title settlement saved as it opens.
    void gravaDetalhe(ModalDriver &driver) {
        driver.then([](ui::Form *f) {
            auto *detalhe = qobject_cast<TF_Recebimento_Titulo_Banco_Detalhe *>(f);
            ASSERT_NE(detalhe, nullptr);
            detalhe->B_Grava->click();
        });
    }
    QList<int> abertos() {
        QList<int> out;
        for (tela->Q_Titulo_Aberto.first(); !tela->Q_Titulo_Aberto.eof(); tela->Q_Titulo_Aberto.next())
            out << tela->Q_Titulo_Aberto.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).asInteger();
        return out;
    }
    TF_Recebimento_Titulo *tela = nullptr;
};

// Two selected titles by bank: one movement with the net sum (the overdue one
// with its fine and interest), and the titles leave the pending list.
TEST_F(TelaRecebimentoTest, BaixaPorBancoDeDoisTitulos) {
    ASSERT_EQ(abertos(), (QList<int>{10, 11, 12}));
    tipo(2);
    tela->Q_Titulo_Aberto.first();   // the current row is selected with the others
    seleciona({1});
    ASSERT_EQ(tela->DBGrid3->selectionModel()->selectedRows().size(), 2);
    ModalDriver driver;
    confirmaBanco(driver);
    tela->b_baixarClick();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(abertos(), QList<int>{12});
    EXPECT_EQ(scalar(QStringLiteral("SELECT DOCUMENTO || '/' || SEQUENCIAL_CONTA_CORRENTE || '/' || CODIGO_ESPECIE_MOVIMENTO "
                                    "FROM KAVRA_FIN.MOVIMENTO_BANCARIO")).toString(),
              QStringLiteral("DIVERSOS/4/DEP"));
    // 100 + 2% fine + 5 days at 0.10
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT VALOR FROM KAVRA_FIN.MOVIMENTO_BANCARIO")).toDouble(), 102.5 + 100);
    EXPECT_EQ(scalar(QStringLiteral("SELECT ACRESCIMO1 || '/' || CONTA_ACRESCIMO1 FROM KAVRA_FIN.RECEBIMENTO_TITULO "
                                    "WHERE SEQUENCIAL_TITULO_RECEBER = 10")).toString(),
              QStringLiteral("2,5/71"));
}

// The species check covers the current title too, not only the selection.
TEST_F(TelaRecebimentoTest, EspecieConfereTambemOTituloAtual) {
    exec(QStringLiteral("INSERT INTO KAVRA_FIN.TIPO_BAIXA_ESPECIE_COBRANCA (CODIGO_TIPO_BAIXA, ID_ESPECIE_COBRANCA) VALUES (2, 2);"
                        "UPDATE KAVRA_FIN.TITULO_RECEBER SET ID_ESPECIE_COBRANCA = 2 WHERE SEQUENCIAL_TITULO_RECEBER = 10;"));
    tela->b_executaClick();
    tipo(2);
    EXPECT_THROW(tela->b_baixarClick(), kavra::Abort);
    EXPECT_EQ(shown().last(), QStringLiteral("O tipo de baixa selecionado não é permitido para a espécie de cobrança do(s) título(s): T10!"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.MOVIMENTO_BANCARIO")).toInt(), 0);
}

// Cash settles the current title once confirmed; a refused type and an
// unknown key say so and change nothing.
TEST_F(TelaRecebimentoTest, BaixaAVistaEMensagens) {
    tela->Q_Titulo_Aberto.locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), 11.0);
    tipo(1);
    ModalDriver driver;
    driver.then([](ui::Form *f) { qobject_cast<TF_Recebimento_Titulo_Banco_Detalhe *>(f)->B_Sair->click(); });
    tela->b_baixarClick();
    EXPECT_EQ(abertos(), (QList<int>{10, 11, 12}));
    tela->Q_Titulo_Aberto.locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), 11.0);
    gravaDetalhe(driver);
    tela->b_baixarClick();
    EXPECT_EQ(abertos(), (QList<int>{10, 12}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER FROM KAVRA_FIN.RECEBIMENTO_FATURA")).toInt(), 11);
    shown();

    tela->Edit3->setText(QStringLiteral("9"));
    EXPECT_THROW(tela->Edit3Exit(), kavra::Abort);
    EXPECT_TRUE(shown().last().startsWith(QStringLiteral("Tipo de baixa inválida !\r")));
    EXPECT_FALSE(tela->b_baixar->isEnabled());
    // A code with no settlement type at all says so too.
    tela->Edit3->setText(QStringLiteral("777"));
    EXPECT_THROW(tela->Edit3Exit(), kavra::Abort);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Tipo de baixa inválida !")});
    EXPECT_TRUE(tela->Label4->text().isEmpty());
    EXPECT_FALSE(tela->b_baixar->isEnabled());

    tela->ComboBox1->setCurrentIndex(0);
    tela->Edit1->setText(QStringLiteral("11"));
    EXPECT_THROW(tela->Edit1Exit(), kavra::Abort) << "already settled";
    EXPECT_EQ(shown().last(), QStringLiteral("Título receber inexistente nesta empresa ou já liquidado !"));
    tela->Edit1->setText(QStringLiteral("12"));
    tela->Edit1Exit();
    tela->Edit1->setText(QStringLiteral("10"));
    tela->Edit1Exit();
    EXPECT_EQ(abertos(), (QList<int>{10, 12}));
}

// The settled tab lists the receipt and the movement of the day; taking one
// title out of the movement and cancelling the receipt put both titles back
// in the pending list.
TEST_F(TelaRecebimentoTest, LiquidadosECancelamentos) {
    tipo(2);
    tela->Q_Titulo_Aberto.first();
    seleciona({1});
    ModalDriver driver;
    confirmaBanco(driver);
    tela->b_baixarClick();
    tipo(1);
    gravaDetalhe(driver);
    tela->b_baixarClick();   // the current title: 12
    ASSERT_TRUE(abertos().isEmpty());

    tela->PageControl1->setCurrentIndex(1);
    ASSERT_EQ(tela->Q_Baixa.recordCount(), 2) << "the period of the pending search";
    ASSERT_TRUE(tela->Q_Baixa.locate(QStringLiteral("ESPECIE"), QStringLiteral("DEP")));
    EXPECT_EQ(tela->Q_Detalhe.recordCount(), 2);
    EXPECT_TRUE(tela->SpeedButton2->isEnabled());
    ASSERT_TRUE(tela->Q_Detalhe.locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), 10.0));
    tela->SpeedButton2Click();
    EXPECT_EQ(abertos(), QList<int>{10});
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT VALOR FROM KAVRA_FIN.MOVIMENTO_BANCARIO")).toDouble(), 100);

    ASSERT_TRUE(tela->Q_Baixa.locate(QStringLiteral("ESPECIE"), QStringLiteral("T I T")));
    EXPECT_FALSE(tela->SpeedButton2->isEnabled());
    dialogs->answer(ui::mrNo);
    tela->b_cancelarClick();
    EXPECT_EQ(tela->Q_Baixa.recordCount(), 2);
    ASSERT_TRUE(tela->Q_Baixa.locate(QStringLiteral("ESPECIE"), QStringLiteral("T I T")));
    dialogs->answer(ui::mrYes);
    tela->b_cancelarClick();
    EXPECT_EQ(tela->Q_Baixa.recordCount(), 1);
    EXPECT_EQ(abertos(), (QList<int>{10, 12}));
}

// A conversion line shows the receipts of its origin titles, prints the notes
// of its new titles and, cancelled, gives the origin titles back.
TEST_F(TelaRecebimentoTest, ConversaoNosLiquidados) {
    exec(QStringLiteral("INSERT INTO KAVRA_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO, RECEBER) VALUES (6, 'Conversão', 'V', 1);"));
    titulo(30, 20, {}, QStringLiteral("VALOR = 200, NUMERO_TITULO = 'NP-30'"));
    RecebimentoTitulo::LimpaTrabalho();
    for (double t : {11.0, 12.0}) {
        RecebimentoTitulo::LinhaTrabalho l;
        l.titulo = t;
        l.tipoBaixa = 6;
        l.valores.bruto = l.valores.liquido = 100;
        l.data = kavra::DateTime::today();
        RecebimentoTitulo::GravaLinhaTrabalho(l, 1);
    }
    RecebimentoTitulo::GravaConversao({30});
    tela->Reativa_Sql();
    EXPECT_EQ(abertos(), (QList<int>{10, 30}));

    tela->PageControl1->setCurrentIndex(1);
    ASSERT_TRUE(tela->Q_Baixa.locate(QStringLiteral("ESPECIE"), QStringLiteral("CONV.")));
    EXPECT_DOUBLE_EQ(tela->Q_Baixa.fieldByName(QStringLiteral("VALOR")).asFloat(), 200);
    EXPECT_EQ(tela->Q_Detalhe.recordCount(), 2);
    EXPECT_FALSE(tela->B_Imprime->isHidden());
    tela->B_ImprimeClick();
    const auto registros = dialogs->takeRecords();
    ASSERT_EQ(registros.size(), 1);
    EXPECT_TRUE(registros[0].text.contains(QStringLiteral("Nº NP-30 R$200,00"))) << registros[0].text.toStdString();

    dialogs->answer(ui::mrYes);
    tela->b_cancelarClick();
    EXPECT_EQ(tela->Q_Baixa.recordCount(), 0);
    EXPECT_EQ(abertos(), (QList<int>{10, 11, 12}));
}

// Cheques and conversion open their dialogs; a conversion of two clients'
// titles is refused before its dialog, and a cheque dialog left without
// "&OK" settles nothing.
TEST_F(TelaRecebimentoTest, ChequeEConversaoAbremSeusDialogos) {
    exec(QStringLiteral("INSERT INTO KAVRA_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO, RECEBER, SEQUENCIAL_CONTA_CORRENTE) "
                        "VALUES (5, 'Cheque', 'C', 1, 4);"
                        "INSERT INTO KAVRA_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO, RECEBER) VALUES (6, 'Conversão', 'V', 1);"
                        "UPDATE KAVRA_FIN.TITULO_RECEBER SET CODIGO_CLIENTE = SEQUENCIAL_TITULO_RECEBER;"));
    tipo(6);
    tela->Q_Titulo_Aberto.first();
    seleciona({1});
    EXPECT_THROW(tela->b_baixarClick(), kavra::Abort);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("ATENÇÃO: Os titulos devem ser do mesmo cliente !")});

    tipo(5);
    tela->Q_Titulo_Aberto.first();
    ModalDriver driver;
    driver.then([](ui::Form *f) {
        auto *cheque = qobject_cast<TF_Recebimento_Titulo_Cheque *>(f);
        ASSERT_NE(cheque, nullptr);
        EXPECT_EQ(cheque->Edit3->text(), QStringLiteral("1234"));
        EXPECT_EQ(cheque->Q_Recebimento_Titulo.recordCount(), 1);
        cheque->close();
    });
    tela->b_baixarClick();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(abertos(), (QList<int>{10, 11, 12}));
}

// Changing a settled title touches only its ledger accounts: an account
// number not found for the local company stores a null key.
TEST_F(TelaRecebimentoTest, ModificaSoAsContasDoTituloLiquidado) {
    tipo(2);
    tela->Q_Titulo_Aberto.first();
    ModalDriver driver;
    confirmaBanco(driver);
    tela->b_baixarClick();
    tela->PageControl1->setCurrentIndex(1);
    ASSERT_TRUE(tela->Q_Baixa.locate(QStringLiteral("ESPECIE"), QStringLiteral("DEP")));
    ASSERT_TRUE(tela->b_modifica->isEnabled());
    driver.then([](ui::Form *f) {
        auto *d = qobject_cast<TF_Recebimento_Titulo_Banco_Detalhe *>(f);
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->valores[0]->isReadOnly());
        EXPECT_EQ(d->contas[0]->text(), QStringLiteral("3101"));
        d->contas[0]->setText(QStringLiteral("9999"));
        d->B_Grava->click();
    });
    tela->b_modificaClick();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT ACRESCIMO1 || '/' || NVL(TO_CHAR(CONTA_ACRESCIMO1), 'nulo') || '/' || VALOR_LIQUIDO "
                                    "FROM KAVRA_FIN.RECEBIMENTO_TITULO")).toString(),
              QStringLiteral("2,5/nulo/102,5"));
}

// The server lost before each action that records on this screen, at its
// commit and right after it. Before and at the commit the clerk is told of
// the loss alone (at the bank dialog's commit, by that dialog) and nothing
// changes; after it the work stands, and the screen says it was recorded
// with the loss as a warning, no error box.
TEST_F(TelaRecebimentoTest, ServidorPerdidoAntesNoCommitEDepoisDeCadaAcao) {
    if (!kavra::db::testing::onServer()) GTEST_SKIP() << "the embedded engine has no connection to lose";
    titulo(20, 3);
    titulo(21, 4);
    tela->b_executaClick();
    ModalDriver preparo;
    // What the cancellations undo: a cash receipt of 12, one movement for 20 and 21.
    tela->Q_Titulo_Aberto.locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), 12.0);
    tipo(1);
    gravaDetalhe(preparo);
    tela->b_baixarClick();
    const QList<int> lista = abertos();
    tela->Q_Titulo_Aberto.locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), 20.0);
    tipo(2);
    seleciona({int(lista.indexOf(20)), int(lista.indexOf(21))});
    confirmaBanco(preparo);
    tela->b_baixarClick();
    ASSERT_EQ(abertos(), (QList<int>{10, 11}));

    const QString url = connection->path();
    auto servidor = kavra::db::Connection::open(url);
    const auto derruba = [&] { kavra::db::testing::endOtherSessions(*servidor); };
    const auto liquidados = [this] {
        return scalar(u"SELECT COUNT(*) FROM KAVRA_FIN.TITULO_RECEBER WHERE DATA_BAIXA IS NOT NULL"_qs).toInt();
    };
    const auto naAbaLiquidados = [this](const char *especie) {
        tela->PageControl1->setCurrentIndex(1);
        ASSERT_TRUE(tela->Q_Baixa.locate(QStringLiteral("ESPECIE"), QString::fromLatin1(especie)));
    };
    struct Acao {
        const char *nome;
        QString tabela;                                // written at the action's commit
        std::function<void()> prepara;                 // before the loss
        std::function<void(ModalDriver &)> dialogo;    // the dialog it shows, when the server is still there
        std::function<void()> executa;
        QString gravado;
        int liquidadosDepois;                          // settled titles once it is recorded
    };
    const Acao acoes[] = {
        {"baixa por banco", u"KAVRA_FIN.MOVIMENTO_BANCARIO"_qs,
         [&] {
             tela->Q_Titulo_Aberto.locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), 10.0);
             tipo(2);
         },
         [](ModalDriver &d) {
             d.then([](ui::Form *f) {
                 qobject_cast<TF_Recebimento_Titulo_Banco *>(f)->B_OK->click();
                 if (f->isVisible()) f->close();   // the dialog told of the loss; the clerk leaves it
             });
         },
         [&] { tela->b_baixarClick(); }, u"Baixa gravada."_qs, 4},
        {"baixa à vista", u"KAVRA_FIN.RECEBIMENTO_FATURA"_qs,
         [&] {
             tela->Q_Titulo_Aberto.locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), 11.0);
             tipo(1);
         },
         [&](ModalDriver &d) { gravaDetalhe(d); }, [&] { tela->b_baixarClick(); }, u"Baixa gravada."_qs, 5},
        {"cancelamento da baixa", u"KAVRA_FIN.RECEBIMENTO_FATURA"_qs, [&] { naAbaLiquidados("T I T"); }, nullptr,
         [&] {
             dialogs->answer(ui::mrYes);
             tela->b_cancelarClick();
         },
         u"Baixa cancelada."_qs, 4},
        {"título retirado do movimento", u"KAVRA_FIN.RECEBIMENTO_TITULO"_qs,
         [&] {
             naAbaLiquidados("DEP");
             ASSERT_TRUE(tela->Q_Detalhe.locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), 20.0));
         },
         nullptr, [&] { tela->SpeedButton2Click(); }, u"Título retirado do movimento."_qs, 3},
    };
    enum class Quando { Antes, NoCommit, Depois };
    for (const Acao &acao : acoes)
        for (const Quando quando : {Quando::Antes, Quando::NoCommit, Quando::Depois}) {
            SCOPED_TRACE(std::string(acao.nome) + " " + std::to_string(int(quando)));
            const int antes = liquidados();
            acao.prepara();
            ModalDriver driver;
            if (acao.dialogo && quando != Quando::Antes) acao.dialogo(driver);
            std::optional<kavra::db::testing::PlantedLoss> perda;
            if (quando == Quando::Antes) derruba();
            if (quando == Quando::NoCommit) perda.emplace(*servidor, acao.tabela, true);
            if (quando == Quando::Depois) ui::afterRecording = derruba;
            std::optional<kavra::db::DatabaseError> erro;
            try {
                acao.executa();
            } catch (const kavra::db::DatabaseError &e) {
                erro = e;
            }
            ui::afterRecording = nullptr;
            perda.reset();
            EXPECT_EQ(driver.pending(), 0);
            if (erro) EXPECT_TRUE(erro->connectionLost()) << erro->technicalText().toStdString();
            ConfereDitoAoUsuario(*dialogs, errors, erro ? erro->message() : QString(), acao.gravado, quando == Quando::Depois);

            // The clerk's next try, on a new session and a new screen.
            tela->release();
            database.detach();
            connection = kavra::db::server::openDatabase(url);
            database.attach(connection.get());
            EXPECT_EQ(liquidados(), quando == Quando::Depois ? acao.liquidadosDepois : antes);
            abreTela();
        }
}
