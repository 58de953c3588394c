// The cheque printing screen driven as a clerk would: the account chosen,
// a range printed and numbered with its backs, copy and list, the lines left
// on the list, the dialogs and the receipts.
#include "Golden.h"
#include "frame/tests/ConexaoPerdida.h"
#include "frame/tests/FormsFixture.h"
#include "frame/C_PesquisaGlobal.h"
#include "payables/TrabalhoCheque.h"
#include "payables/U_Impressao_Cheque_Adiciona_Brisoma.h"
#include "payables/U_Impressao_Cheque_Brisoma.h"
#include "payables/U_Impressao_Cheque_Brisoma_Numero.h"
#include "payables/U_Impressao_Cheque_Modifica_Brisoma.h"
#include "payables/U_Rel_Cheque_Emitido.h"
#include "payables/U_Relatorio_Recibo.h"
#include "platform/core/tests/FalhaPlantada.h"
#include "platform/db/server/Server.h"
#include "platform/db/server/tests/FreshDatabase.h"
#include "platform/textprint/Cp850.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include <optional>

using namespace kavra;

namespace {

// Bank 1 with a one-cheque page; account 7 (agency 3182) with cheques "999"
// and "1000" issued and three to print: one paying two payables, one paying
// nothing, one charged to a budget. Account 8 has a cheque of its own.
const char *const kCadastro = R"(
INSERT INTO KAVRA_FIN.BANCO (CODIGO_BANCO, NOME, SEQUENCIAL_CONTA_CORRENTE, QUANTIDADE_LINHAS, LARGURA, QUANTIDADE_CHEQUES,
  IMPRESSAO_OITAVOS, LINHA_VALOR, COLUNA_VALOR, LINHA_EXTENSO1, COLUNA_EXTENSO1, LINHA_EXTENSO2, COLUNA_EXTENSO2, LINHA_NOMINAL,
  COLUNA_NOMINAL, LINHA_DATA, COLUNA_DATA, LINHA_ANO, COLUNA_ANO)
  VALUES (1, 'BANCO DO BRASIL S.A.', 7, 12, 80, 1, 0, 2, 60, 4, 10, 5, 3, 7, 5, 9, 30, 9, 70);
INSERT INTO KAVRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE) VALUES (1, 'Frigorífico Modelo S.A.', 'Chapecó');
INSERT INTO KAVRA_FIN.PARAMETROS (CODIGO_EMPRESA, IMPRIMIR_VALOR_EXTENSO) VALUES (1, 0);
INSERT INTO KAVRA_FIN.AGENCIA (CODIGO_BANCO, CODIGO_AGENCIA, NOME, SEQUENCIAL_AGENCIA) VALUES (1, '3182', 'Centro', 50);
INSERT INTO KAVRA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, CODIGO_BANCO, NOME, NUMERO_CONTA, SEQUENCIAL_AGENCIA)
  VALUES (7, 1, 1, 'BB Movimento', '45781', 50);
INSERT INTO KAVRA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, CODIGO_BANCO, NOME, NUMERO_CONTA, SEQUENCIAL_AGENCIA)
  VALUES (8, 1, 1, 'BB Aplicação', '45782', 50);
INSERT INTO KAVRA_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, CODIGO_ESPECIE_MOVIMENTO, DOCUMENTO, NOMINAL, VALOR, DATA, CODIGO_EMPRESA, IMPRIME_RECIBO)
  VALUES (1, 7, 'CHE', '999', 'ANTIGO', 10, TO_DATE('02/07/2026', 'DD/MM/YYYY'), 1, 1);
INSERT INTO KAVRA_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, CODIGO_ESPECIE_MOVIMENTO, DOCUMENTO, NOMINAL, VALOR, DATA, CODIGO_EMPRESA, IMPRIME_RECIBO)
  VALUES (2, 7, 'CHE', '1000', 'ANTIGO', 10, TO_DATE('03/07/2026', 'DD/MM/YYYY'), 1, 1);
INSERT INTO KAVRA_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, CODIGO_ESPECIE_MOVIMENTO, DOCUMENTO, NOMINAL, VALOR, DATA, CODIGO_EMPRESA, IMPRIME_RECIBO)
  VALUES (3, 7, 'CHE', '-', 'RAÇÕES DO SUL', 1500, TO_DATE('15/07/2026', 'DD/MM/YYYY'), 1, 1);
INSERT INTO KAVRA_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, CODIGO_ESPECIE_MOVIMENTO, DOCUMENTO, NOMINAL, VALOR, DATA, CODIGO_EMPRESA, IMPRIME_RECIBO)
  VALUES (4, 7, 'CHE', '-', 'TRANSPORTES LIMA', 20.05, TO_DATE('15/07/2026', 'DD/MM/YYYY'), 1, 0);
INSERT INTO KAVRA_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, CODIGO_ESPECIE_MOVIMENTO, DOCUMENTO, NOMINAL, VALOR, DATA, CODIGO_EMPRESA, IMPRIME_RECIBO, CODIGO_EMPENHO)
  VALUES (5, 7, 'CHE', '-', 'SINDICATO RURAL', 300, TO_DATE('16/07/2026', 'DD/MM/YYYY'), 1, 1, 'E1');
INSERT INTO KAVRA_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, CODIGO_ESPECIE_MOVIMENTO, DOCUMENTO, NOMINAL, VALOR, DATA, CODIGO_EMPRESA, IMPRIME_RECIBO)
  VALUES (6, 8, 'CHE', '-', 'OUTRA CONTA', 99, TO_DATE('15/07/2026', 'DD/MM/YYYY'), 1, 1);
INSERT INTO KAVRA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO) VALUES ('E1', 'Contribuição Sindical');
INSERT INTO KAVRA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE) VALUES (1, 'DUP');
INSERT INTO KAVRA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, ENDERECO, NUMERO, CIDADE, UF, CGC)
  VALUES (10, 'RAÇÕES DO SUL LTDA', 'Rua das Indústrias', '455', 'Concórdia', 'SC', '82.901.334/0001-09');
INSERT INTO KAVRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO, NUMERO_TITULO_BANCO, ORIGEM, SEQUENCIAL_ESPECIE_TITULO, DATA_VENCIMENTO)
  VALUES (100, 1, 10, 'NF1', '-', 'M', 1, TO_DATE('15/07/2026', 'DD/MM/YYYY'));
INSERT INTO KAVRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO, NUMERO_TITULO_BANCO, ORIGEM, SEQUENCIAL_ESPECIE_TITULO, DATA_VENCIMENTO)
  VALUES (101, 1, 10, 'NF2', 'B77', 'M', 1, TO_DATE('15/07/2026', 'DD/MM/YYYY'));
INSERT INTO KAVRA_FIN.PAGAMENTO_TITULO (SEQUENCIAL_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_MOVIMENTO_BANCARIO, VALOR_BRUTO, ACRESCIMO1, ACRESCIMO2, DESCONTO1, DESCONTO2, VALOR_LIQUIDO)
  VALUES (1, 100, 3, 1000, 10, 0, 0, 0, 1010);
INSERT INTO KAVRA_FIN.PAGAMENTO_TITULO (SEQUENCIAL_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_MOVIMENTO_BANCARIO, VALOR_BRUTO, ACRESCIMO1, ACRESCIMO2, DESCONTO1, DESCONTO2, VALOR_LIQUIDO)
  VALUES (2, 101, 3, 500, 0, 0, 10, 0, 490);
)";

} // namespace

class ImpressaoChequeTelaTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        connection->executeScript(QString::fromUtf8(kCadastro));
    }

    // The screen as the export creates it, printing into the test's folder,
    // on account 7 with its list shown.
    TF_Impressao_Cheque_Brisoma *abreTela() {
        auto *tela = ui::Application::instance().createForm<TF_Impressao_Cheque_Brisoma>();
        tela->RDprint1.Destino = textprint::Destino::paraArquivo(dir.filePath(QStringLiteral("cheques.prn")), true);
        tela->PastaCopia = dir.path();
        tela->AdrockSpinEdit1->setText(QStringLiteral("1"));
        tela->AdrockSpinEdit1Exit();
        tela->b_executa->click();
        return tela;
    }
    // Number and payee of every movement.
    QString movimentos() {
        QStringList out;
        auto c = connection->query(QStringLiteral("SELECT SEQUENCIAL_MOVIMENTO_BANCARIO, DOCUMENTO, NOMINAL FROM "
                                                  "KAVRA_FIN.MOVIMENTO_BANCARIO ORDER BY SEQUENCIAL_MOVIMENTO_BANCARIO"));
        while (c.next()) out << QStringLiteral("%1|%2|%3").arg(c.toInt64(0)).arg(c.toString(1), c.toString(2));
        return out.join(u'\n') + u'\n';
    }
    // The payees on the screen's list, in its order.
    QStringList lista(TF_Impressao_Cheque_Brisoma *tela) {
        QStringList out;
        for (tela->Q_Work.first(); !tela->Q_Work.eof(); tela->Q_Work.next())
            out << tela->Q_Work.fieldByName(QStringLiteral("NOMINAL")).asString();
        return out;
    }
    void respostas(std::initializer_list<int> r) {
        for (int a : r) dialogs->answer(a);
    }
    QTemporaryDir dir;
};

// The account's default agency and account come with the bank; the first
// number follows "1000" (numbers compare as numbers, not as text).
TEST_F(ImpressaoChequeTelaTest, BankBringsItsAccountAndTheNextFreeNumber) {
    TF_Impressao_Cheque_Brisoma *tela = abreTela();
    EXPECT_EQ(tela->Edit1->text(), u"3182");
    EXPECT_EQ(tela->AdrockSpinEdit2->text(), u"45781");
    EXPECT_EQ(tela->seq_conta, 7);
    EXPECT_EQ(tela->AdrockSpinEdit3->text(), u"1001");
    EXPECT_EQ(tela->Label_Total->text(), u"1.820,05");
    EXPECT_EQ(lista(tela), (QStringList{u"RAÇÕES DO SUL"_qs, u"SINDICATO RURAL"_qs, u"TRANSPORTES LIMA"_qs}));
    EXPECT_TRUE(tela->B_Print->isEnabled());

    // Unknown codes are refused where they were typed.
    const struct {
        QLineEdit *campo;
        const char *texto;
        void (TF_Impressao_Cheque_Brisoma::*saida)();
        const char *mensagem;
    } recusas[] = {{tela->AdrockSpinEdit1, "99", &TF_Impressao_Cheque_Brisoma::AdrockSpinEdit1Exit, "Banco Inexistente !"},
                   {tela->Edit1, "0001", &TF_Impressao_Cheque_Brisoma::Edit1Exit, "Agência Inexistente !"},
                   {tela->AdrockSpinEdit2, "123", &TF_Impressao_Cheque_Brisoma::AdrockSpinEdit2Exit, "Conta Inexistente !"}};
    for (const auto &r : recusas) {
        r.campo->setText(QString::fromLatin1(r.texto));
        EXPECT_THROW((tela->*r.saida)(), Abort) << r.mensagem;
        EXPECT_EQ(shown(), QStringList{QString::fromUtf8(r.mensagem)});
    }
    EXPECT_EQ(tela->seq_conta, 0);
}

// Each lookup lists what its field may take, narrowed by the typed name, and
// the row chosen fills the field and runs its exit.
TEST_F(ImpressaoChequeTelaTest, LookupsFillTheirFields) {
    TF_Impressao_Cheque_Brisoma *tela = abreTela();
    const struct {
        ui::SpeedButton *botao;
        const char *busca;
        int linhas;
        QLineEdit *campo;
        const char *valor;
    } casos[] = {{tela->b_conta, "BANCO", 1, tela->AdrockSpinEdit1, "1"},
                 {tela->SpeedButton3, "CEN", 1, tela->Edit1, "3182"},
                 {tela->SpeedButton4, "BB", 2, tela->AdrockSpinEdit2, "45781"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.busca);
        c.campo->clear();
        driver.then([&](ui::Form *f) {
            auto *pesquisa = qobject_cast<TF_PesquisaGlobal *>(f);
            ASSERT_NE(pesquisa, nullptr);
            pesquisa->Word_Search->setText(QString::fromLatin1(c.busca));
            pesquisa->B_Pesquisa->click();
            EXPECT_EQ(pesquisa->Query.recordCount(), c.linhas);
            pesquisa->Query.first();
            pesquisa->B_OK->click();
        });
        c.botao->click();
        EXPECT_EQ(c.campo->text(), QString::fromLatin1(c.valor));
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(tela->seq_conta, 7);
}

// The export's modeless opening leaves the screen with the application, its
// work table built.
TEST_F(ImpressaoChequeTelaTest, ModelessOpeningKeepsTheScreen) {
    ExImpressaoChequeBrisoma(false);
    ASSERT_NE(F_Impressao_Cheque_Brisoma, nullptr);
    EXPECT_TRUE(F_Impressao_Cheque_Brisoma->isVisible());
    EXPECT_EQ(F_Impressao_Cheque_Brisoma->Q_Work.recordCount(), 4);   // every account's unprinted cheques
    if (const QString pasta = qEnvironmentVariable("KAVRA_SCREENSHOT_DIR"); !pasta.isEmpty()) {
        F_Impressao_Cheque_Brisoma->AdrockSpinEdit1->setText(QStringLiteral("1"));
        F_Impressao_Cheque_Brisoma->AdrockSpinEdit1Exit();
        F_Impressao_Cheque_Brisoma->b_executa->click();
        QCoreApplication::processEvents();
        F_Impressao_Cheque_Brisoma->grab().save(QDir(pasta).filePath(QStringLiteral("impressao_cheque.png")));
    }
    F_Impressao_Cheque_Brisoma->release();
    EXPECT_EQ(F_Impressao_Cheque_Brisoma, nullptr);
}

// A range of two of the three lines (in payee order): the fronts numbered
// 1001 and 1002 with the payee as changed on the list, the back of the one
// paying titles, a copy of each (the budget cheque names its budget), the
// list of issued cheques; the third line stays.
TEST_F(ImpressaoChequeTelaTest, ScriptedRunNumbersTheRangeAndKeepsTheRest) {
    TF_Impressao_Cheque_Brisoma *tela = abreTela();
    tela->AdrockSpinEdit4->setText(QStringLiteral("1002"));

    ASSERT_TRUE(tela->Q_Work.locate(QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO"), 3));
    driver.then([](ui::Form *f) {
        auto *modifica = qobject_cast<TF_Impressao_Cheque_Modifica_Brisoma *>(f);
        ASSERT_NE(modifica, nullptr);
        EXPECT_TRUE(ui::isReadOnly(modifica->DBEdit3));
        ASSERT_EQ(modifica->DBEdit2->field()->dataSet()->state(), db::DataSetState::Edit);
        modifica->DBEdit2->field()->setValue(QStringLiteral("RAÇÕES DO SUL LTDA"));
        modifica->B_OK->click();
    });
    tela->b_modifica->click();

    respostas({ui::mrYes, ui::mrYes, ui::mrYes, ui::mrYes});
    driver.then([](ui::Form *f) {
        auto *numero = qobject_cast<TF_Impressao_Cheque_Brisoma_Numero *>(f);
        ASSERT_NE(numero, nullptr);
        numero->Edit1->setText(QStringLiteral("21"));
        numero->B_OK->click();
    });
    tela->B_Print->click();
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();

    confereGolden(movimentos().toUtf8(), QStringLiteral("movimentos_apos_impressao.txt"));
    EXPECT_EQ(tela->clausula_in_movimento, u"3,5");
    EXPECT_EQ(tela->inicial_copia, 21);
    EXPECT_EQ(lista(tela), QStringList{u"TRANSPORTES LIMA"_qs});
    EXPECT_EQ(tela->Label_Total->text(), u"20,05");

    const QByteArray impresso = tela->RDprint1.Impresso();
    EXPECT_TRUE(impresso.contains(textprint::cp850::encode(u"RAÇÕES DO SUL LTDA*****"_qs)));
    EXPECT_TRUE(impresso.contains("Este cheque destina-se ao pagamento de:  DUP-NF1, DUP-B77"));
    EXPECT_FALSE(impresso.contains("TRANSPORTES"));

    const QStringList copia = QString::fromLatin1(leArquivo(dir.filePath(QStringLiteral("Cheque.txt")))).split(u"\r\n"_qs);
    ASSERT_EQ(copia.size(), 2 * 34 + 1);
    EXPECT_TRUE(copia[0].endsWith(u"Copia: 21/1"));
    EXPECT_TRUE(copia[5].contains(u"1001") && copia[5].endsWith(u"1.500,00"));
    EXPECT_TRUE(copia[34].endsWith(u"Copia: 22/1"));
    EXPECT_TRUE(copia[34 + 12].contains(QString::fromLatin1("Contribui\xe7\xe3o Sindical")));

    const auto registros = dialogs->takeRecords();
    ASSERT_EQ(registros.size(), 5);
    EXPECT_EQ(registros[4].kind, ui::DialogKind::Preview);
    const QString relacao = registros[4].text;
    for (const char *trecho : {"Banco: BANCO DO BRASIL S.A.", "Fornecedor RAÇÕES DO SUL LTDA", "NF1 - 15/07/2026 1001",
                               "NF2 B77 15/07/2026 1001 RAÇÕES DO SUL LTDA 490,00", "Fornecedor SINDICATO RURAL",
                               "0 16/07/2026 1002 SINDICATO RURAL 300,00", "Total Geral 1.800,00"})
        EXPECT_TRUE(relacao.contains(QString::fromUtf8(trecho))) << trecho << "\n" << relacao.toStdString();

    // The next opening offers the cheque left and proposes the number after the run.
    tela->release();
    tela = abreTela();
    EXPECT_EQ(lista(tela), QStringList{u"TRANSPORTES LIMA"_qs});
    EXPECT_EQ(tela->AdrockSpinEdit3->text(), u"1003");
}

// Declining the fronts numbers only the list: the movements keep "-" and
// come back at the next opening.
TEST_F(ImpressaoChequeTelaTest, DecliningTheFrontsLeavesTheMovementsUnnumbered) {
    TF_Impressao_Cheque_Brisoma *tela = abreTela();
    const QString antes = movimentos();
    respostas({ui::mrNo, ui::mrNo, ui::mrNo, ui::mrNo});
    tela->B_Print->click();
    EXPECT_EQ(movimentos(), antes);
    EXPECT_TRUE(lista(tela).isEmpty());
    EXPECT_FALSE(tela->B_Print->isEnabled());
    tela->release();
    EXPECT_EQ(lista(abreTela()).size(), 3);
}

// A printer that refuses the job leaves every movement unnumbered and the
// list as it was; nothing more is asked.
TEST_F(ImpressaoChequeTelaTest, FailingPrinterLeavesNoNumbers) {
    TF_Impressao_Cheque_Brisoma *tela = abreTela();
    tela->RDprint1.Destino = textprint::Destino::paraArquivo(dir.filePath(QStringLiteral("sem/pasta.prn")));
    const QString antes = movimentos();
    respostas({ui::mrYes});
    tela->B_Print->click();
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(movimentos(), antes);
    EXPECT_EQ(lista(tela).size(), 3);
    EXPECT_EQ(shown().size(), 1);
}

// Without the right to write bank movements the list is shown and reported
// only: the run, the add, change and delete are refused.
TEST_F(ImpressaoChequeTelaTest, ReadOnlyWithoutTheRightToWriteMovements) {
    rights(false, true, false);
    TF_Impressao_Cheque_Brisoma *tela = abreTela();
    EXPECT_TRUE(tela->SomenteLeitura());
    EXPECT_TRUE(tela->b_verso->isEnabled());
    EXPECT_TRUE(tela->b_relacao->isEnabled());
    for (auto *b : {tela->B_Print, tela->b_adiciona, tela->b_modifica, tela->b_exclui}) EXPECT_FALSE(b->isEnabled());
    const QString antes = movimentos();
    EXPECT_THROW(tela->B_PrintClick(nullptr), Abort);
    EXPECT_EQ(shown(), QStringList{TrabalhoCheque::kSemPermissao});
    EXPECT_EQ(movimentos(), antes);
}

// Lines leave the list by a delete and come back through the add dialog; a
// line on the list is refused; printed cheques are found by their date.
TEST_F(ImpressaoChequeTelaTest, AddAndDeleteLines) {
    TF_Impressao_Cheque_Brisoma *tela = abreTela();
    ASSERT_TRUE(tela->Q_Work.locate(QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO"), 4));
    dialogs->answer(ui::mrYes);
    tela->b_exclui->click();
    EXPECT_EQ(lista(tela), (QStringList{u"RAÇÕES DO SUL"_qs, u"SINDICATO RURAL"_qs}));

    driver.then([&](ui::Form *f) {
        auto *adiciona = qobject_cast<TF_Impressao_Cheque_Adiciona_Brisoma *>(f);
        ASSERT_NE(adiciona, nullptr);
        EXPECT_FALSE(adiciona->DateEdit1->isEnabled());
        adiciona->b_executa->click();
        ASSERT_EQ(adiciona->Q_Movimento.recordCount(), 1);   // the deleted one; account 8's stays out
        adiciona->B_OK->click();
        EXPECT_EQ(adiciona->Q_Movimento.recordCount(), 0);

        // The printed ones of one day: "1000" of 03/07.
        adiciona->rbImpressos->click();
        EXPECT_TRUE(adiciona->DateEdit1->isEnabled());
        adiciona->b_executa->click();   // no dates
        adiciona->DateEdit1->setText(QStringLiteral("03/07/2026"));
        adiciona->DateEdit2->setText(QStringLiteral("02/07/2026"));
        adiciona->b_executa->click();   // end before start
        adiciona->DateEdit2->setText(QStringLiteral("03/07/2026"));
        adiciona->b_executa->click();
        ASSERT_EQ(adiciona->Q_Movimento.recordCount(), 1);
        EXPECT_EQ(adiciona->Q_Movimento.fieldByName(QStringLiteral("DOCUMENTO")).asString(), u"1000");
        adiciona->B_OK->click();
        adiciona->B_Cancela->click();
    });
    tela->b_adiciona->click();
    EXPECT_EQ(shown(), (QStringList{u"Deseja excluir o registro ?"_qs, u"Período inicial e/ou final não pode ficar em branco !"_qs,
                                    u"Período inicial não pode ser maior que o final !"_qs}));
    EXPECT_EQ(lista(tela).size(), 4);

    // On the list already; taken off by a run, it goes back.
    EXPECT_THROW(TrabalhoCheque::AdicionaMovimento(3), Exception);
    TrabalhoCheque::RetiraDaLista({{3, {}, 0, {}}});
    EXPECT_EQ(TrabalhoCheque::AdicionaMovimento(3), TrabalhoCheque::Adicao::Reposta);
}

// Receipts of the selected lines: none selected is refused; the printer is
// chosen once to preview and twice to print, and cancelling either prints
// nothing. A cheque without payables shows its payee and value.
TEST_F(ImpressaoChequeTelaTest, ReceiptsOfTheSelectedCheques) {
    TF_Impressao_Cheque_Brisoma *tela = abreTela();
    tela->SpeedButton2->click();
    EXPECT_EQ(shown(), QStringList{u"ATENÇÃO: É necessário selecionar os cheques pra emitir o recibo !"_qs});

    tela->B_selecionar->click();
    EXPECT_EQ(tela->MovimentosSelecionados(), (QList<double>{3, 5, 4}));   // list order
    int escolhas = 0;
    driver.then([&](ui::Form *f) {
        auto *recibo = qobject_cast<TF_Relatorio_Recibo *>(f);
        ASSERT_NE(recibo, nullptr);
        const struct {
            ui::SpeedButton *botao;
            QList<bool> respostas;
            int escolhas;
        } casos[] = {{recibo->B_Imprime, {true, false}, 2}, {recibo->B_Imprime, {false}, 1}, {recibo->B_Visualiza, {true}, 1}};
        for (const auto &c : casos) {
            QList<bool> fila = c.respostas;
            escolhas = 0;
            recibo->EscolheImpressora = [&] {
                ++escolhas;
                return fila.takeFirst();
            };
            c.botao->click();
            EXPECT_EQ(escolhas, c.escolhas);
        }
        recibo->B_Sair->click();
    });
    tela->SpeedButton2->click();
    const auto registros = dialogs->takeRecords();
    ASSERT_EQ(registros.size(), 1);
    const QString texto = registros[0].text;
    for (const char *trecho :
         {"R E C I B O", "NUMERO DO CHEQUE: -", "Banco: 1 - BANCO DO BRASIL S.A.", "Recebemos de FRIGORÍFICO MODELO S.A.",
          "A Importância de :UM MIL E QUINHENTOS REAIS", "Referente a:DUP NF1, DUP NF2", "CHAPECÓ, 15 de JULHO de 2026",
          "RAÇÕES DO SUL LTDA", "Rua das Indústrias 455", "LÍQUIDO............. R$ 1.500,00", "SINDICATO RURAL", "TREZENTOS REAIS"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(trecho))) << trecho << "\n" << texto.toStdString();
}

// Each connection has a work table of its own: two sessions of one user do
// not see or rebuild each other's lines.
TEST_F(ImpressaoChequeTelaTest, WorkTableBelongsToTheConnection) {
    const QString arquivo = dir.filePath(QStringLiteral("duas.db"));
    auto primeira = db::server::openDatabase(kavra::db::testing::freshDatabase(arquivo));
    auto segunda = db::server::openDatabase(kavra::db::testing::freshDatabase(arquivo));
    primeira->executeScript(QString::fromUtf8(kCadastro));
    database.detach();
    database.attach(primeira.get());
    TrabalhoCheque::CriaTabela();
    TrabalhoCheque::ExcluiLinha(3);
    database.detach();
    database.attach(segunda.get());
    TrabalhoCheque::CriaTabela();
    EXPECT_EQ(TrabalhoCheque::LinhasDaLista(7).size(), 3u);
    database.detach();
    database.attach(primeira.get());
    EXPECT_EQ(TrabalhoCheque::LinhasDaLista(7).size(), 2u);
    database.detach();
    database.attach(connection.get());

    EXPECT_EQ(ListaChaves(QStringLiteral("3, 4,x);DROP TABLE y;--")), u"3,4");
    EXPECT_EQ(ListaChaves(QString()), u"NULL");
}

// The copy file read from the database: cheques paying 1, 14, 15 and 30
// titles give one, one, two and three pages; the file is the same, byte for
// byte, as the copy laid out from the cheques themselves.
TEST_F(ImpressaoChequeTelaTest, CopyFileOfPrintedChequesFromTheDatabase) {
    QString sql = QStringLiteral(
        "INSERT INTO KAVRA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, CODIGO_BANCO, NOME, NUMERO_CONTA, "
        "SEQUENCIAL_AGENCIA) VALUES (9, 1, 1, 'BB Fornecedores', '99999', 50);\n"
        "INSERT INTO KAVRA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) VALUES (20, 'EMBALAGENS PANTANAL LTDA');\n");
    int titulo = 200;
    const int quantidades[] = {1, 14, 15, 30};
    for (int c = 0; c < 4; ++c) {
        const int movimento = 11 + c;
        double total = 0;
        for (int i = 1; i <= quantidades[c]; ++i) {
            const double valor = 100.0 * i + 0.25;
            total += valor;
            sql += QStringLiteral("INSERT INTO KAVRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, "
                                  "NUMERO_TITULO, SEQUENCIAL_ESPECIE_TITULO) VALUES (%1, 1, 20, 'NF%2/%3', 1);\n"
                                  "INSERT INTO KAVRA_FIN.PAGAMENTO_TITULO (SEQUENCIAL_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, "
                                  "SEQUENCIAL_MOVIMENTO_BANCARIO, VALOR_LIQUIDO) VALUES (%1, %1, %4, %5);\n")
                       .arg(titulo++)
                       .arg(4400 + i)
                       .arg(i % 3 + 1)
                       .arg(movimento)
                       .arg(valor, 0, 'f', 2);
        }
        sql += QStringLiteral("INSERT INTO KAVRA_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, "
                              "CODIGO_ESPECIE_MOVIMENTO, DOCUMENTO, NOMINAL, VALOR, DATA, CODIGO_EMPRESA) VALUES (%1, 9, 'CHE', '%2', "
                              "'EMBALAGENS PANTANAL LTDA', %3, TO_DATE('15/07/2026', 'DD/MM/YYYY'), 1);\n")
                   .arg(movimento)
                   .arg(1000 + c)
                   .arg(total, 0, 'f', 2);
    }
    connection->executeScript(sql);

    TF_Impressao_Cheque_Brisoma *tela = abreTela();
    tela->AdrockSpinEdit2->setText(QStringLiteral("99999"));
    tela->AdrockSpinEdit2Exit();
    for (double m : {11, 12, 13, 14}) TrabalhoCheque::AdicionaMovimento(m);
    tela->AtualizaLista();
    driver.then([](ui::Form *f) {
        auto *numero = qobject_cast<TF_Impressao_Cheque_Brisoma_Numero *>(f);
        ASSERT_NE(numero, nullptr);
        numero->Edit1->setText(QStringLiteral("21"));
        numero->B_OK->click();
    });
    tela->SpeedButton1->click();
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    const QByteArray copia = leArquivo(dir.filePath(QStringLiteral("Cheque.txt")));
    confereGolden(copia, QStringLiteral("Cheque.txt"));
    // The printer got the same bytes.
    EXPECT_TRUE(leArquivo(dir.filePath(QStringLiteral("cheques.prn"))).endsWith(copia));

    // A copy the disk refuses at any step: the clerk reads which file and
    // why, nothing is printed, and the copy before stays as it was.
    kavra::arquivo::testing::confereCadaEtapa(dir.filePath(QStringLiteral("Cheque.txt")), [&] {
        driver.then([](ui::Form *f) {
            auto *numero = qobject_cast<TF_Impressao_Cheque_Brisoma_Numero *>(f);
            ASSERT_NE(numero, nullptr);
            numero->Edit1->setText(QStringLiteral("21"));
            numero->B_OK->click();
        });
        errors.clear();
        tela->SpeedButton1->click();
        return errors.join(u'\n');
    });
    errors.clear();

    // Cancelled number: nothing written.
    QFile::remove(dir.filePath(QStringLiteral("Cheque.txt")));
    driver.then([](ui::Form *f) {
        auto *numero = qobject_cast<TF_Impressao_Cheque_Brisoma_Numero *>(f);
        ASSERT_NE(numero, nullptr);
        numero->Edit1->setText(QStringLiteral("5"));
        numero->B_Cancela->click();
    });
    tela->SpeedButton1->click();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Cheque.txt"))));
    EXPECT_EQ(tela->inicial_copia, 5);
}

// The server lost before the cheques are numbered, at the commit of their
// numbers and right after it: before and at it the clerk is told of the loss
// alone and nothing is numbered; after it the numbers stand and the screen
// says the cheques were printed and numbered, with the loss as a warning.
TEST_F(ImpressaoChequeTelaTest, ServidorPerdidoAntesNoCommitEDepoisDaNumeracao) {
    if (!db::testing::onServer()) GTEST_SKIP() << "the embedded engine has no connection to lose";
    const QString url = connection->path();
    auto servidor = db::Connection::open(url);
    const auto derruba = [&] { db::testing::endOtherSessions(*servidor); };
    const QString antes = movimentos();
    enum class Quando { Antes, NoCommit, Depois };
    for (const Quando quando : {Quando::Antes, Quando::NoCommit, Quando::Depois}) {
        SCOPED_TRACE(int(quando));
        TF_Impressao_Cheque_Brisoma *tela = abreTela();
        std::optional<db::testing::PlantedLoss> perda;
        if (quando == Quando::Antes) derruba();
        else dialogs->answer(ui::mrYes);   // the fronts
        if (quando == Quando::NoCommit) perda.emplace(*servidor, u"KAVRA_FIN.MOVIMENTO_BANCARIO"_qs, true);
        if (quando == Quando::Depois) ui::afterRecording = derruba;
        tela->B_Print->click();
        ui::afterRecording = nullptr;
        perda.reset();
        ConfereDitoAoUsuario(*dialogs, errors, {}, u"Cheques impressos e numerados."_qs, quando == Quando::Depois);

        // A new session, as the clerk's next try.
        tela->release();
        database.detach();
        connection = db::server::openDatabase(url);
        database.attach(connection.get());
        if (quando != Quando::Depois) EXPECT_EQ(movimentos(), antes);
        else EXPECT_EQ(connection->scalar(u"SELECT DOCUMENTO FROM KAVRA_FIN.MOVIMENTO_BANCARIO WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = 3"_qs).toString(),
                       u"1001"_qs);
    }
}
