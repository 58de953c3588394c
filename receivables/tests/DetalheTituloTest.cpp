/*
 * Tests the receivable title's detail dialog, together with the rules it relies on for control
 * states, accounts, species, approval, instructions, comments, cost objects and instalments. Some
 * tests call the rule functions directly on an open dataset, while others run the whole dialog and
 * read the tables back. The shared fixture seeds banks and accounts and opens the list form on one
 * title. A dialog test first queues a script with ModalDriver and then calls B_AlteraClick, which
 * blocks until the script closes the dialog. Answers to questions must be queued before the call
 * that asks them, and the messages and errors gathered on the way are compared afterwards.
 */
#include "ReceivablesFixture.h"

#include "frame/tests/ConexaoPerdida.h"
#include "frame/tests/FormsFixture.h"
#include "platform/db/DatabaseError.h"
#include "frame/C_PesquisaGlobal.h"
#include "frame/U_KAVRA.h"
#include "platform/db/Query.h"
#include "platform/ui/Components.h"
#include "platform/ui/DataControls.h"
#include "receivables/InstrucaoTituloRegras.h"
#include "receivables/TituloDevolucao.h"
#include "receivables/TituloReceberDetalheRegras.h"
#include "receivables/U_Titulo_Receber_Novo.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe_Instrucao.h"
#include "receivables/U_GerarParcelasContasReceber.h"
#include "receivables/U_Titulo_Receber_Novo_Observacao_Instrucao.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>

#include <optional>

using namespace kavra;
namespace Regras = TituloReceberDetalheRegras;

namespace {

// The controls a title opens with, by origin, insert, the user's right,
// approval and shipment.
TEST(DetalheTituloControles, ControlStateTable) {
    // Each case names only the controls that matter to it: abertos and travados are fields,
    // ligados and desligados are buttons. A control in none of the four lists is not checked for
    // that case, so an empty list makes no claim.
    struct Caso {
        const char *nome;
        Regras::Situacao situacao;
        QStringList abertos, travados, ligados, desligados;
        bool origemFixa = false;
    };
    // Sets just the origin; whatever else a case depends on keeps the default of Situacao, so a
    // change to those defaults shifts the meaning of the plain cases below.
    auto s = [](const char *origem) {
        Regras::Situacao r;
        r.origem = QString::fromLatin1(origem);
        return r;
    };
    // Takes the situation by value and returns the altered copy, so a case can be written as one
    // expression inside the table.
    auto with = [](Regras::Situacao r, auto change) {
        change(r);
        return r;
    };
    // Read the cases in groups that differ by one input. The contract pair differs by the user's
    // right, and the three manual ones by approval state: P leaves the value open, N and A lock
    // it. The two invoiced cases without species differ by the integration flag, which opens VALOR
    // and the customer button while the customer field stays locked.
    const Caso casos[] = {
        {"insert", with(s("D"), [](auto &r) { r.inserindo = true; }),
         {"NUMERO_TITULO", "CODIGO_CLIENTE", "VALOR", "CODIGO_EMPRESA", "DATA_VENCIMENTO", "CODIGO_BANCO"}, {}, {"b_cliente", "b_empresa"}, {}},
        {"invoiced", s("F"), {"CODIGO_BANCO", "CODIGO_EMPRESA"},
         {"NUMERO_TITULO", "CODIGO_CLIENTE", "CODIGO_REPRESENTANTE", "CODIGO_EMPENHO", "CODIGO_OBJETO_CUSTO", "VALOR", "CODIGO_INDICE",
          "DATA_EMISSAO", "DATA_VENCIMENTO_ORIGINAL", "DATA_VENCIMENTO"},
         {"b_empresa"}, {"b_cliente", "b_representante", "b_empenho", "b_indice", "b_objeto_custo"}},
        {"monthly fee with replication", with(s("M"), [](auto &r) { r.replicacaoDados = true; }), {"CODIGO_BANCO"},
         {"VALOR", "CODIGO_EMPRESA"}, {}, {"b_empresa", "b_cliente"}},
        {"invoiced, company without species", with(s("F"), [](auto &r) { r.cobraPorEspecie = false; }), {},
         {"MORA_DIARIA", "ID_ESPECIE_COBRANCA", "CODIGO_CLIENTE"}, {}, {"b_cliente"}},
        {"invoiced from the integration", with(s("F"), [](auto &r) { r.cobraPorEspecie = false; r.integradoExterno = true; }),
         {"MORA_DIARIA", "ID_ESPECIE_COBRANCA", "CODIGO_CLIENTE", "CODIGO_REPRESENTANTE"}, {"VALOR"}, {"b_cliente", "b_representante"}, {}},
        {"forecast", s("P"), {"NUMERO_TITULO", "VALOR", "CODIGO_ESPECIE", "DATA_VENCIMENTO"}, {"CODIGO_CLIENTE"}, {"B_Especie", "b_empenho"},
         {"b_cliente"}},
        {"contract with the right", with(s("T"), [](auto &r) { r.alterarTitulo = true; }), {"CODIGO_CLIENTE", "VALOR"}, {},
         {"b_cliente"}, {}},
        {"contract without the right", s("T"), {"CODIGO_EMPRESA"}, {"CODIGO_CLIENTE", "VALOR", "NUMERO_TITULO", "DATA_VENCIMENTO"}, {},
         {"b_cliente", "b_indice"}},
        {"with receipts", with(s("P"), [](auto &r) { r.possuiRecebimentos = true; }), {"VALOR"}, {"CODIGO_INDICE"}, {}, {"b_indice"}},
        {"manual pending", with(s("D"), [](auto &r) { r.manual = true; r.alterarTitulo = true; r.situacaoAprovacao = QStringLiteral("P"); }),
         {"VALOR", "CODIGO_CLIENTE"}, {}, {"b_cliente"}, {}},
        {"manual awaiting approval", with(s("D"), [](auto &r) { r.manual = true; r.alterarTitulo = true; r.situacaoAprovacao = QStringLiteral("N"); }),
         {"CODIGO_BANCO"}, {"VALOR", "CODIGO_CLIENTE", "DATA_VENCIMENTO"}, {}, {"b_cliente"}},
        {"manual approved", with(s("D"), [](auto &r) { r.manual = true; r.alterarTitulo = true; r.situacaoAprovacao = QStringLiteral("A"); }),
         {}, {"VALOR"}, {}, {}},
        {"shipment", with(s("D"), [](auto &r) { r.alterarTitulo = true; r.romaneio = true; }), {"VALOR"},
         {"CODIGO_CLIENTE", "CODIGO_EMPRESA_LOCAL", "CODIGO_EMPRESA"}, {}, {"b_cliente", "b_Local", "b_empresa"}, true},
    };
    // The trace puts the case's name into a failure, since the expectations themselves print only
    // the control's name.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const Regras::Controles e = Regras::ControlesDoTitulo(c.situacao);
        for (const QString &n : c.abertos) EXPECT_TRUE(e.aberto(n)) << n.toStdString();
        // A locked field must be known to the result as well as closed. Without the first check, a
        // misspelt name or a field dropped from the rules could pass simply by not being open.
        for (const QString &n : c.travados) {
            EXPECT_TRUE(e.campos.contains(n)) << n.toStdString();
            EXPECT_FALSE(e.aberto(n)) << n.toStdString();
        }
        for (const QString &n : c.ligados) EXPECT_TRUE(e.ligado(n)) << n.toStdString();
        // Same double check as for the fields: the button must be listed before its being off
        // means anything.
        for (const QString &n : c.desligados) {
            EXPECT_TRUE(e.botoes.contains(n)) << n.toStdString();
            EXPECT_FALSE(e.ligado(n)) << n.toStdString();
        }
        // False by default in Caso, so the shipment is the one case that expects the origin to be
        // fixed, and the others prove that it is not.
        EXPECT_EQ(e.origemFixa, c.origemFixa);
    }
}

// A species with late interest 0.5 and fine 2 on a value of 1000: the two
// methods are mirror images; a rate of 0 leaves the field to the user.
TEST(DetalheTituloControles, LateInterestAndFineOfTheSpecies) {
    // The expected numbers are amounts for the title, not rates: moraDiaria and valorMulta hold
    // what should land in the title's two fields.
    struct Caso {
        const char *mora, *multa;
        double moraDiaria, valorMulta;
    };
    // With METODO_C the late interest stays 0.5 while the fine becomes 2% of 1000, which is 20.
    // With no method the roles swap: late interest is 0.5% of 1000, which is 5, and the fine stays
    // 2. The third case shows that "metodo_c" in lower case counts as METODO_C and that METODO_B
    // leaves the fine at 2.
    for (const Caso &c : {Caso{"METODO_C", "METODO_C", 0.5, 20}, Caso{"", "", 5, 2}, Caso{"metodo_c", "METODO_B", 0.5, 2}}) {
        const auto r = Regras::CalculaMoraMulta(1000, 0.5, 2, QString::fromLatin1(c.mora), QString::fromLatin1(c.multa));
        // Has to be an assertion that stops the test, because the next lines dereference both
        // results.
        ASSERT_TRUE(r.moraDiaria && r.multa);
        EXPECT_DOUBLE_EQ(*r.moraDiaria, c.moraDiaria);
        EXPECT_DOUBLE_EQ(*r.multa, c.valorMulta);
    }
    // A zero rate yields an empty result and not the number 0, so a caller can tell "nothing to
    // fill in" from "fill in zero".
    const auto nenhuma = Regras::CalculaMoraMulta(1000, 0, 0, QStringLiteral("METODO_C"), QStringLiteral("METODO_C"));
    EXPECT_FALSE(nenhuma.moraDiaria);
    EXPECT_FALSE(nenhuma.multa);
}

// Fixture for the detail tests. It adds banks and accounts to what the base fixture sets up, opens
// the list form on a chosen title, and reads single columns back from the database.
class DetalheTituloTest : public ReceivablesTest {
protected:
    void SetUp() override {
        ReceivablesTest::SetUp();
        // The accounts are chosen for contrast: 10 and 20 belong to company 1 at banks 1 and 341.
        // Account 30 at bank 756 collects through account 10 at bank 1, and account 31 is at the
        // same bank 756 but belongs to company 2 and names no correspondent account.
        exec(QStringLiteral(R"(
INSERT INTO KAVRA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Banco do Brasil');
INSERT INTO KAVRA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (341, 'Itaú');
INSERT INTO KAVRA_FIN.BANCO (CODIGO_BANCO, NOME, BANCO_CORRESPONDENTE) VALUES (756, 'Sicoob', 1);
INSERT INTO KAVRA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, CODIGO_BANCO, NOME, NUMERO_CONTA, ATIVA) VALUES (10, 1, 1, 'BB Movimento', '1000', 1);
INSERT INTO KAVRA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, CODIGO_BANCO, NOME, NUMERO_CONTA, ATIVA) VALUES (20, 1, 341, 'Itaú Cobrança', '2000', 1);
INSERT INTO KAVRA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, CODIGO_BANCO, NOME, NUMERO_CONTA, ATIVA, SEQ_CONTA_CORRESPONDENTE) VALUES (30, 1, 756, 'Sicoob Cobrança', '3000', 1, 10);
INSERT INTO KAVRA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, CODIGO_BANCO, NOME, NUMERO_CONTA, ATIVA) VALUES (31, 2, 756, 'Sicoob Filial', '3100', 1);
)"));
    }
    // Opens the list form on a single title without running the detail dialog. The form's query is
    // closed, given its parameters and opened again, so the new values take effect. The detail is
    // reachable through form->Detalhe, which lets tests call its handlers directly.
    TF_Titulo_Receber_Novo *abreTitulo(double chave) {
        auto *form = ui::Application::instance().createForm<TF_Titulo_Receber_Novo>();
        db::Query &q = form->Q_Titulo_Receber;
        q.close();
        q.paramByName(QStringLiteral("EMPRESA")).setAsFloat(0);
        q.paramByName(QStringLiteral("CHAVE")).setAsFloat(chave);
        // The three status flags are switched on together so that the title is found whether it is
        // open, settled or overdue; several tests settle their title and refresh the same query.
        for (const char *p : {"ABERTO", "LIQUIDADO", "VENCIDO"}) q.paramByName(QString::fromLatin1(p)).setAsString(QStringLiteral("S"));
        q.open();
        return form;
    }
    // Reads from the table and not from the open dataset, so it shows what was really written. The
    // first argument is pasted into the SELECT as it stands, which is why a test can also pass an
    // expression such as several columns joined by '/'.
    QString coluna(const char *c, int chave = 1) {
        return scalar(QStringLiteral("SELECT %1 FROM KAVRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = %2")
                          .arg(QString::fromLatin1(c))
                          .arg(chave))
            .toString();
    }
};

// The account must belong to the title's bank; a bank that collects through
// a correspondent moves the title to the correspondent account.
TEST_F(DetalheTituloTest, AccountOfTheTitlesBank) {
    // The last argument of titulo holds column assignments for the new title, here its bank. The
    // cases below then edit that one row.
    titulo(1, 5, {}, QStringLiteral("CODIGO_BANCO = 1"));
    auto *form = abreTitulo(1);
    db::Query &q = form->Q_Titulo_Receber;
    // banco, conta and numero are what the user would have left in the row; empresaLocal is handed
    // to the check as its last argument.
    struct Caso {
        const char *nome;
        double banco, conta;
        const char *numero;
        bool empresaLocal;
        const char *mensagem;   // empty: accepted
    };
    // Account 20 exists but is at bank 341, so bank 1 refuses it. Account 31 does match bank 756
    // and is refused for its company, with its own message, when the local company is in use.
    const Caso casos[] = {
        {"other bank", 1, 20, "2000", false, "Conta corrente inválida ou não pertence ao banco informado!"},
        {"own bank", 1, 10, "1000", false, ""},
        {"other company", 756, 31, "3100", true, "A Conta Corrente informada pertence a outra empresa. Por favor verifique!"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case edits and finally cancels, so the next one starts from the stored row and not
        // from the fields the previous check filled or cleared.
        q.edit();
        q.fieldByName(QStringLiteral("CODIGO_BANCO")).setAsFloat(c.banco);
        q.fieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).setAsFloat(c.conta);
        q.fieldByName(QStringLiteral("NUMERO_CONTA")).setAsString(QString::fromLatin1(c.numero));
        // The pair last accepted: bank 1 with no account. No case uses account 0, so the check
        // cannot take the row for unchanged and skip its work.
        Regras::ContaValidada ultima{1, 0};
        if (*c.mensagem) {
            // A refusal shows its message, empties the account and then throws Abort. The emptied
            // field matters: the wrong account must not stay in the row for a later save.
            EXPECT_THROW(Regras::ValidaContaCorrente(q, ultima, c.empresaLocal), Abort);
            EXPECT_EQ(shown(), QStringList{QString::fromUtf8(c.mensagem)});
            EXPECT_TRUE(q.fieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).isNull());
        } else {
            Regras::ValidaContaCorrente(q, ultima, c.empresaLocal);
            // An accepted account also brings its name into the row and is remembered in ultima,
            // which lets the next check with the same values return early.
            EXPECT_EQ(q.fieldByName(QStringLiteral("NOME_CONTA_CORRENTE")).asString(), u"BB Movimento");
            EXPECT_EQ(ultima.conta, c.conta);
        }
        q.cancel();
    }
    // The correspondent swap.
    q.edit();
    // Bank 756 with account 30 points to bank 1 with account 10. The check moves the title to 1
    // and 10, with number 1000, and keeps the starting pair, 756 and 30, in the two correspondent
    // fields.
    q.fieldByName(QStringLiteral("CODIGO_BANCO")).setAsFloat(756);
    q.fieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).setAsFloat(30);
    q.fieldByName(QStringLiteral("NUMERO_CONTA")).setAsString(QStringLiteral("3000"));
    Regras::ContaValidada ultima{1, 0};
    Regras::ValidaContaCorrente(q, ultima, false);
    // Compares as text, so a bank or account number is expected without decimals, "1" and not
    // "1.0".
    auto f = [&](const char *n) { return q.fieldByName(QString::fromLatin1(n)).asString(); };
    EXPECT_EQ(f("CODIGO_BANCO"), u"1");
    EXPECT_EQ(f("SEQUENCIAL_CONTA_CORRENTE"), u"10");
    EXPECT_EQ(f("NUMERO_CONTA"), u"1000");
    EXPECT_EQ(f("NOME_CONTA_CORRENTE"), u"BB Movimento");
    EXPECT_EQ(f("SEQ_CONTA_CORRESPONDENTE"), u"30");
    EXPECT_EQ(f("BANCO_CORRESPONDENTE"), u"756");
    EXPECT_EQ(f("NOME_BANCO_CORRESPONDENTE"), u"Sicoob");
    // Unchanged bank and account: nothing is read again.
    Regras::ValidaContaCorrente(q, ultima, true);
    EXPECT_TRUE(shown().isEmpty());
    q.cancel();
}

// On a "Diversos" title a bank-collection species fixes the bank and clears
// the account; its rates become late interest and fine when the value is left.
TEST_F(DetalheTituloTest, CollectionSpeciesAndValueExits) {
    // Species 1 gets a bank and both rates, and both methods are METODO_C, so the value exit below
    // should leave late interest at 0.5 and turn the fine into 2% of the value.
    exec(QStringLiteral("UPDATE KAVRA_FIN.ESPECIE_COBRANCA SET CODIGO_BANCO = 341, PERCENTUAL_MORA_DIARIA = 0.5, MULTA = 2 WHERE ID_ESPECIE_COBRANCA = 1;"
                        "UPDATE KAVRA.CONFIG_KAVRA SET CALCULO_MORA = 'METODO_C', CALCULO_MULTA = 'METODO_C';"));
    // The title starts on the other species, with bank 1 and account 10 filled in, so that moving
    // to species 1 has something to replace and something to clear.
    titulo(1, 5, {}, QStringLiteral("ORIGEM = 'D', ID_ESPECIE_COBRANCA = 2, CODIGO_BANCO = 1, SEQUENCIAL_CONTA_CORRENTE = 10"));
    auto *form = abreTitulo(1);
    TF_Titulo_Receber_Novo_Detalhe *detalhe = form->Detalhe;
    db::Query &q = form->Q_Titulo_Receber;
    q.edit();
    // Guards the precondition: the origin must be at the first choice, the "Diversos" title,
    // before the species rules are tried.
    ASSERT_EQ(detalhe->AdrockDBRadioGroup1->itemIndex(), 0);
    q.fieldByName(QStringLiteral("ID_ESPECIE_COBRANCA")).setAsFloat(1);
    // The exit handler is called directly after the field is set, in place of moving the focus.
    // The handler reads the dataset, so the value has to be there first.
    detalhe->DBEdit8Exit();
    EXPECT_EQ(q.fieldByName(QStringLiteral("CODIGO_BANCO")).asString(), u"341");
    EXPECT_EQ(q.fieldByName(QStringLiteral("NOME_BANCO")).asString(), u"Itaú");
    EXPECT_TRUE(q.fieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).isNull());
    // While the species dictates the bank, the bank cannot be typed over; the same edit is
    // expected to open again once the species changes.
    EXPECT_TRUE(ui::isReadOnly(detalhe->DBEdit27));
    // 1000 at a fine of 2% gives 20, while the late interest stays at the rate of 0.5. These are
    // the numbers of the METODO_C case in the rule test above, now reached through the screen.
    q.fieldByName(QStringLiteral("VALOR")).setAsFloat(1000);
    detalhe->DBEdit4Exit();
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("MORA_DIARIA")).asFloat(), 0.5);
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("MULTA")).asFloat(), 20);
    EXPECT_TRUE(ui::isReadOnly(detalhe->DBEdit6));
    // A species of the company's own portfolio frees bank, late interest and fine.
    q.fieldByName(QStringLiteral("ID_ESPECIE_COBRANCA")).setAsFloat(2);
    detalhe->DBEdit8Exit();
    EXPECT_FALSE(ui::isReadOnly(detalhe->DBEdit27));
    // With species 2 the typed 1.25 survives leaving the value, where species 1 would have put 0.5
    // back in its place.
    q.fieldByName(QStringLiteral("MORA_DIARIA")).setAsFloat(1.25);
    detalhe->DBEdit4Exit();
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("MORA_DIARIA")).asFloat(), 1.25);
    EXPECT_FALSE(ui::isReadOnly(detalhe->DBEdit6));
    // An emptied discount is 0 and takes its date away; a foreign currency
    // shows today's rate.
    ui::setReadOnly(detalhe->DBEdit7, false);
    // A discount date is set beforehand so that its disappearance can be seen. The discount is
    // then cleared, as a user would empty the edit, and the exit has to turn that null into 0.
    q.fieldByName(QStringLiteral("DATA_DESCONTO")).setAsDateTime(DateTime::today());
    q.fieldByName(QStringLiteral("DESCONTO")).clear();
    detalhe->DBEdit7Exit();
    EXPECT_EQ(q.fieldByName(QStringLiteral("DESCONTO")).asFloat(), 0);
    EXPECT_TRUE(q.fieldByName(QStringLiteral("DATA_DESCONTO")).isNull());
    EXPECT_TRUE(ui::isReadOnly(detalhe->DBDateEdit4));
    // The rate is dated with the time cut off, so that it counts as the rate of the current day.
    exec(QStringLiteral("INSERT INTO KAVRA_FIN.COTACAO_INDICE (CODIGO_INDICE, DATA, VALOR) VALUES (2, TRUNC(SYSDATE), 5.125);"));
    q.fieldByName(QStringLiteral("CODIGO_INDICE")).setAsFloat(2);
    detalhe->DBEdit13Exit();
    // The rate of 5.125 is shown with five decimals and a comma. Only the end of the text is
    // compared, because what stands before it is not fixed by this test.
    EXPECT_TRUE(q.fieldByName(QStringLiteral("COTACAO_DIA")).asString().endsWith(u" - R$ 5,12500")) << q.fieldByName(QStringLiteral("COTACAO_DIA")).asString().toStdString();
    EXPECT_FALSE(detalhe->DBText28->isHidden());
    q.cancel();
}

// Saving the dialog with an account of another bank is refused and writes
// nothing, not even the note lines typed with it; the corrected title saves
// both together.
TEST_F(DetalheTituloTest, RefusedSaveLeavesNoNoteLines) {
    exec(QStringLiteral("UPDATE KAVRA.CONFIG_KAVRA SET CODIGO_COOPERATIVA = 1, CONTA_CORRENTE_TITULO_RECEBER = 1;"));
    // The bordero is on account 20 at bank 341 while the title itself is at bank 1, so the
    // negotiation tab must take its bank from the bordero's account.
    exec(QStringLiteral("INSERT INTO KAVRA_FIN.BORDERO (SEQUENCIAL_BORDERO, DATA_BORDERO, SEQUENCIAL_CONTA_CORRENTE) VALUES (7, SYSDATE, 20);"));
    titulo(1, 5, {}, QStringLiteral("CODIGO_BANCO = 1, SEQUENCIAL_BORDERO = 7"));
    auto *form = abreTitulo(1);
    ModalDriver driver;
    // The script is queued now and runs once the dialog is open, while B_AlteraClick further down
    // is still waiting for it to close. Captured locals therefore have to live until that call
    // returns.
    driver.then([&](ui::Form *dialog) {
        auto *detalhe = qobject_cast<TF_Titulo_Receber_Novo_Detalhe *>(dialog);
        // An ASSERT inside a script leaves just the lambda and not the test, so the checks after
        // B_AlteraClick still run.
        ASSERT_NE(detalhe, nullptr);
        EXPECT_TRUE(detalhe->PageControl1->isTabVisible(detalhe->PageControl1->indexOf(detalhe->TabSheet3)));
        // A title in a bordero shows its negotiation.
        EXPECT_TRUE(detalhe->PageControl1->isTabVisible(detalhe->PageControl1->indexOf(detalhe->TabSheet4)));
        EXPECT_EQ(detalhe->Q_Bordero.fieldByName(QStringLiteral("NOME_BANCO")).asString(), u"341 Itaú");
        EXPECT_EQ(detalhe->Q_Bordero.fieldByName(QStringLiteral("QTD_TITULOS")).asFloat(), 1);
        // The button puts the note dataset into a new line, which is why fields can be assigned
        // straight away without an append.
        detalhe->b_add_pagar->click();
        db::Query &obs = detalhe->Q_Observacao;
        obs.fieldByName(QStringLiteral("DIA")).setAsString(QStringLiteral("05"));
        obs.fieldByName(QStringLiteral("VALOR")).setAsFloat(12.5);
        obs.post();
        obs.append();   // a line without day nor value is dropped when posted
        obs.post();
        // Two posts but one record: the empty second line has gone, so it can neither be counted
        // nor saved.
        EXPECT_EQ(obs.recordCount(), 1);
        db::Query &t = *detalhe->MainTable;
        // Account 20 belongs to bank 341 and the title is at bank 1, so the first save must fail
        // after the note line has already been posted in its dataset.
        t.fieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).setAsFloat(20);
        t.fieldByName(QStringLiteral("NUMERO_CONTA")).setAsString(QStringLiteral("2000"));
        detalhe->B_Grava->click();
        EXPECT_EQ(shown(), QStringList{QStringLiteral("Conta corrente inválida ou não pertence ao banco informado!")});
        // The count goes to the table: the note is posted in memory at this point, and a refused
        // save must not have sent it on.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.TITULO_RECEBER_OBSERVACAO")).toInt(), 0);
        // The dialog has to stay open with the edits in place, because the second attempt corrects
        // the account and saves the same note line without typing it again.
        EXPECT_TRUE(detalhe->isVisible());
        t.fieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).setAsFloat(10);
        t.fieldByName(QStringLiteral("NUMERO_CONTA")).setAsString(QStringLiteral("1000"));
        detalhe->B_Grava->click();
    });
    form->B_AlteraClick(nullptr);
    // Zero pending scripts proves that the dialog really opened and the script ran; otherwise its
    // expectations could be skipped unnoticed.
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(coluna("SEQUENCIAL_CONTA_CORRENTE"), u"10");
    // The day and the value typed in the grid are stored in the columns OBSERVACAO1 and
    // OBSERVACAO4 of the note row.
    EXPECT_EQ(scalar(QStringLiteral("SELECT OBSERVACAO1 FROM KAVRA_FIN.TITULO_RECEBER_OBSERVACAO")).toString(), u"05");
    EXPECT_EQ(scalar(QStringLiteral("SELECT OBSERVACAO4 FROM KAVRA_FIN.TITULO_RECEBER_OBSERVACAO")).toDouble(), 12.5);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// A manual title goes to approval and back; a decision is undone only by a
// user with the approval right; a settled title or one awaiting approval
// cannot move.
TEST_F(DetalheTituloTest, ApprovalPendingAwaitingPending) {
    // Follows one title through its approval states: P is pending, N awaits approval and A is
    // approved.
    titulo(1, 5, {}, QStringLiteral("ORIGEM = 'D', MANUAL = 1, SITUACAO_APROVACAO = 'P'"));
    auto *form = abreTitulo(1);
    db::Query &q = form->Q_Titulo_Receber;
    // The answer has to be queued before the call, as the question is asked and answered inside
    // EnviaAprovacao.
    dialogs->answer(ui::mrYes);
    EXPECT_TRUE(Regras::EnviaAprovacao(q, true));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Deseja Enviar para Aprovação o Título à Receber?")});
    EXPECT_EQ(coluna("SITUACAO_APROVACAO"), u"N");
    EXPECT_EQ(q.fieldByName(QStringLiteral("DESCRICAO_SITUACAO_APROVACAO")).asString(), u"Aguardando Aprovação");
    // The change is already saved when the call returns; a row left in edit would still depend on
    // somebody posting it.
    EXPECT_EQ(q.state(), db::DataSetState::Browse);

    // Taking the title back while its request is open is refused with Abort and no question, which
    // is why no answer is queued here.
    EXPECT_THROW(Regras::EnviaAprovacao(q, false), Abort);
    EXPECT_TRUE(shown().first().startsWith(u"Existem Solicitações Pendentes de Aprovação"));

    // Approved outside the module.
    exec(QStringLiteral("UPDATE KAVRA_FIN.TITULO_RECEBER SET SITUACAO_APROVACAO = 'A', USUARIO_APROVACAO = 'GERENTE', "
                        "DATA_APROVACAO = SYSDATE WHERE SEQUENCIAL_TITULO_RECEBER = 1;"));
    // The update above went past the dataset, so without the refresh the rule would still decide
    // on N.
    q.refresh();
    // Without the right, the refusal comes before any question. The message list holds the refusal
    // alone, and the state stays A.
    EXPECT_THROW(Regras::EnviaAprovacao(q, false), Abort);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Usuário não possui permissão para remover a aprovação do Título à Receber!")});
    EXPECT_EQ(coluna("SITUACAO_APROVACAO"), u"A");

    // There is no WHERE, so every employee row gets the right, the current user's among them.
    exec(QStringLiteral("UPDATE KAVRA_RH.FUNCIONARIO SET APROVA_TITULO_RECEBER = 1;"));
    dialogs->answer(ui::mrYes);
    EXPECT_TRUE(Regras::EnviaAprovacao(q, false));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Título a Receber já Aprovado! Deseja remover a aprovação?")});
    // The columns are joined so that one comparison covers three facts: "P//" means the state is
    // pending again and both the approver and the approval date are empty.
    EXPECT_EQ(coluna("SITUACAO_APROVACAO || '/' || USUARIO_APROVACAO || '/' || DATA_APROVACAO"), u"P//");
    EXPECT_TRUE(q.fieldByName(QStringLiteral("USUARIO_APROVA")).isNull());

    // Answering No changes nothing; a settled title is refused first.
    dialogs->answer(ui::mrNo);
    // A No returns false, unlike the refusals, which throw Abort. Callers can therefore tell a
    // change of mind from a forbidden operation.
    EXPECT_FALSE(Regras::EnviaAprovacao(q, true));
    // Takes the question out of the gathered messages, so that the comparison further down sees
    // the refusal by itself.
    shown();
    EXPECT_EQ(coluna("SITUACAO_APROVACAO"), u"P");
    exec(QStringLiteral("UPDATE KAVRA_FIN.TITULO_RECEBER SET DATA_BAIXA = SYSDATE;"));
    q.refresh();
    // No answer is queued: a settled title must be turned away before the user is asked anything.
    EXPECT_THROW(Regras::EnviaAprovacao(q, true), Abort);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Operação não permitida! O Título já foi baixado.")});
}

// Instructions that update the title are deleted newest first; one that went
// to the bank cannot be deleted; deleting needs the user's right and reloads
// the title row.
TEST_F(DetalheTituloTest, InstructionDeleteOrder) {
    titulo(1, 5);
    // Instructions 1 and 2 carry code 6, which updates the title, and 2 is the newer. Instruction
    // 3 is the newest of all but its code does not update the title, and it has gone to the bank
    // in remittance 77. The two approval rows give it two "vistos", by ANA and then BIA.
    exec(QStringLiteral(R"(
INSERT INTO KAVRA_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, ATUALIZA_TITULO) VALUES (6, 'Alteração de vencimento', 1);
INSERT INTO KAVRA_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, ATUALIZA_TITULO, NECESSITA_APROVACAO) VALUES (9, 'Protesto', 0, 1);
INSERT INTO KAVRA_FIN.REMESSA (SEQUENCIAL_REMESSA, NUMERO_REMESSA, DATA) VALUES (1, 77, SYSDATE);
INSERT INTO KAVRA_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, SEQUENCIAL_TITULO_RECEBER, CODIGO_INSTRUCAO_COBRANCA, DATA, DATA_CRIACAO, USUARIO_CRIACAO) VALUES (1, 1, 6, SYSDATE - 2, SYSDATE - 2, 'KAVRA');
INSERT INTO KAVRA_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, SEQUENCIAL_TITULO_RECEBER, CODIGO_INSTRUCAO_COBRANCA, DATA, DATA_CRIACAO, USUARIO_CRIACAO) VALUES (2, 1, 6, SYSDATE - 1, SYSDATE - 1, 'KAVRA');
INSERT INTO KAVRA_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, SEQUENCIAL_TITULO_RECEBER, CODIGO_INSTRUCAO_COBRANCA, DATA, DATA_CRIACAO, USUARIO_CRIACAO, SEQUENCIAL_REMESSA, SITUACAO_APROVACAO) VALUES (3, 1, 9, SYSDATE, SYSDATE, 'KAVRA', 1, 'A');
INSERT INTO KAVRA_FIN.TITULO_PAGAR_APROVACAO (ID_TITULO_PAGAR_APROVACAO, SEQUENCIAL_INSTRUCAO_RECEBER, TIPO, USUARIO, DATA) VALUES (1, 3, 'V', 'ANA', SYSDATE);
INSERT INTO KAVRA_FIN.TITULO_PAGAR_APROVACAO (ID_TITULO_PAGAR_APROVACAO, SEQUENCIAL_INSTRUCAO_RECEBER, TIPO, USUARIO, DATA) VALUES (2, 3, 'V', 'BIA', SYSDATE);
)"));
    auto *form = abreTitulo(1);
    TF_Titulo_Receber_Novo_Detalhe *detalhe = form->Detalhe;
    db::Query &i = detalhe->Q_Instrucao;
    // The dialog is not run here, so the test opens the instruction query itself and must first
    // give it the title's key.
    i.paramByName(QStringLiteral("sequencial")).setAsFloat(1);
    i.open();
    ASSERT_EQ(i.recordCount(), 3);
    i.last();   // remitted, approved, two "vistos"
    EXPECT_EQ(i.fieldByName(QStringLiteral("NUMERO_REMESSA")).asString(), u"77");
    // With two "vistos" on one instruction the query still returns a single row and names BIA,
    // whose approval has the higher key. The record count of 3 above also guards against the join
    // doubling the row.
    EXPECT_EQ(i.fieldByName(QStringLiteral("USUARIO_VISTO")).asString(), u"BIA");
    EXPECT_FALSE(detalhe->b_del_instrucao->isEnabled());
    // On this approved instruction the second argument alone decides whether changing is offered:
    // true turns it off, false leaves it on.
    EXPECT_FALSE(Regras::EstadoBotoesInstrucao(i, true).modifica);
    EXPECT_TRUE(Regras::EstadoBotoesInstrucao(i, false).modifica);

    i.first();
    // The same row is tried twice. Without the right the user is told about the right; once it is
    // granted, the order rule speaks, because instruction 2 is newer and also updates the title.
    EXPECT_THROW(detalhe->b_del_instrucaoClick(), Abort);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Usuário não possui permissão para excluir a Instrução !")});
    exec(QStringLiteral("UPDATE KAVRA_RH.FUNCIONARIO SET PERMITE_EXCLUIR_INSTRUCOES = 1;"));
    EXPECT_THROW(detalhe->b_del_instrucaoClick(), Abort);
    EXPECT_TRUE(shown().first().startsWith(u"Exclusão Não Permitida!"));

    // Instruction 2 can go although 3 is newer: 3 does not update the title, so it does not count
    // in the order.
    i.next();
    ASSERT_TRUE(detalhe->b_del_instrucao->isEnabled());
    // The server changed the title meanwhile: the reload brings it in.
    const double vencimento = form->Q_Titulo_Receber.fieldByName(QStringLiteral("DATA_VENCIMENTO")).asFloat();
    // A weekday: the screen moves a due date on a weekend to the Monday.
    int dias = 3;
    while (QDate(1899, 12, 30).addDays(qint64(vencimento) + dias).dayOfWeek() > 5) ++dias;
    // The loop above starts at 3 days and goes on while the date is a Saturday or Sunday. If the
    // third day is a Saturday, dias ends at 5, the Monday. With a weekend date the screen's own
    // shift would make the comparison below fail.
    exec(QStringLiteral("UPDATE KAVRA_FIN.TITULO_RECEBER SET DATA_VENCIMENTO = DATA_VENCIMENTO + %1;").arg(dias));
    dialogs->answer(ui::mrYes);
    detalhe->b_del_instrucaoClick();
    shown();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.INSTRUCAO_TITULO")).toInt(), 2);
    // The new date was written behind the dataset's back, so finding it in the form's row shows
    // that deleting the instruction reloaded the title.
    EXPECT_EQ(form->Q_Titulo_Receber.fieldByName(QStringLiteral("DATA_VENCIMENTO")).asFloat(), vencimento + dias);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA.CLAUSULA_IN WHERE CHAVE = 43")).toInt(), 1);
    // Now the older one is the newest that updates the title.
    i.first();
    // Instruction 1 was refused before and is accepted now, with nothing changed but the removal
    // of 2. What remains in the table is the remitted instruction 3.
    dialogs->answer(ui::mrYes);
    detalhe->b_del_instrucaoClick();
    shown();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.INSTRUCAO_TITULO")).toInt(), 1);
}

// The server lost before an instruction is deleted, at the commit of the
// delete and right after it: before and at it the clerk is told of the loss
// alone and the instruction stays; after it the instruction is gone and the
// screen says so, with the loss as a warning.
TEST_F(DetalheTituloTest, ServidorPerdidoAntesNoCommitEDepoisDeExcluirInstrucao) {
    if (!db::testing::onServer()) GTEST_SKIP() << "the embedded engine has no connection to lose";
    titulo(1, 5);
    exec(QStringLiteral(R"(
INSERT INTO KAVRA_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, ATUALIZA_TITULO) VALUES (6, 'Alteração de vencimento', 1);
INSERT INTO KAVRA_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, SEQUENCIAL_TITULO_RECEBER, CODIGO_INSTRUCAO_COBRANCA, DATA, DATA_CRIACAO, USUARIO_CRIACAO) VALUES (1, 1, 6, SYSDATE - 1, SYSDATE - 1, 'KAVRA');
UPDATE KAVRA_RH.FUNCIONARIO SET PERMITE_EXCLUIR_INSTRUCOES = 1;
)"));
    // Kept as a copy, because the connection it comes from is replaced at the end of each round
    // and the address is needed to open the next one.
    const QString url = connection->path();
    // A session of its own is needed to end the others: it stays alive while the one under test is
    // cut.
    auto servidor = db::Connection::open(url);
    const auto derruba = [&] { db::testing::endOtherSessions(*servidor); };
    enum class Quando { Antes, NoCommit, Depois };
    // The order of the rounds matters. The first two must leave the single instruction in place,
    // so the third still finds one to delete; it is also the round that removes it.
    for (const Quando quando : {Quando::Antes, Quando::NoCommit, Quando::Depois}) {
        SCOPED_TRACE(int(quando));
        auto *form = abreTitulo(1);
        db::Query &i = form->Detalhe->Q_Instrucao;
        i.paramByName(QStringLiteral("sequencial")).setAsFloat(1);
        i.open();
        // Optional, because just one round plants a loss; declared out here so that it outlives
        // the delete and can be removed explicitly afterwards.
        std::optional<db::testing::PlantedLoss> perda;
        // Cut before the delete starts, this round gets no answer queued: it should fail on the
        // lost server before reaching the question. The other two rounds do reach it and need a
        // Yes.
        if (quando == Quando::Antes) derruba();
        else dialogs->answer(ui::mrYes);
        // The loss is tied to the instruction table and planted through the second session, so it
        // strikes while the delete is being committed.
        if (quando == Quando::NoCommit) perda.emplace(*servidor, u"KAVRA_FIN.INSTRUCAO_TITULO"_qs, true);
        // The hook runs after the work has been recorded, so the session ends when the delete is
        // already final.
        if (quando == Quando::Depois) ui::afterRecording = derruba;
        const QString lancado = PerdaLancadaPor([&] { form->Detalhe->b_del_instrucaoClick(); });
        // The hook must be taken back at once: it refers to locals of this test and would
        // otherwise cut the session again at the next recording.
        ui::afterRecording = nullptr;
        perda.reset();
        // The last argument states whether the success message is expected: true for the round
        // that lost the server after the commit, false when the delete did not go through.
        ConfereDitoAoUsuario(*dialogs, errors, lancado, u"Instrução excluída."_qs, quando == Quando::Depois);

        // A new session, as the clerk's next try.
        form->release();
        // The order is deliberate: the form is released first, then the database lets go of the
        // dead connection, and only then is that connection replaced and the new one attached.
        // Replacing it while attached would leave the database pointing at a connection that is
        // gone.
        database.detach();
        connection = db::server::openDatabase(url);
        database.attach(connection.get());
        // Read over the new session, so the count shows what the server kept and not what the cut
        // session believed.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.INSTRUCAO_TITULO")).toInt(), quando == Quando::Depois ? 0 : 1);
    }
}

// The receipts tab lists bank, cheque and invoice receipts with their own
// columns; a receipt without settlement type is left out, and a title settled
// with no receipt shows its own settlement.
TEST_F(DetalheTituloTest, ReceiptsTabOverEveryKindOfReceipt) {
    titulo(1, 5);
    // Title 2 has its settlement in its own columns and gets no receipt row below, which is the
    // case of a title settled without a receipt.
    titulo(2, 5, 1, QStringLiteral("CODIGO_TIPO_BAIXA = 1, VALOR_RECEBIDO = 100, USUARIO_BAIXA = 'CAIXA'"));
    // Title 1 gets four receipts, but the second bank receipt has no settlement type, so three
    // lines are expected. Their dates lie 3, 2 and 1 days back, which gives the list an order that
    // can be checked.
    exec(QStringLiteral(R"(
INSERT INTO KAVRA_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO) VALUES (1, 'Baixa Normal', 'N');
INSERT INTO KAVRA_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO) VALUES (2, 'Cheque', 'C');
INSERT INTO KAVRA_FIN.RECEBIMENTO_TITULO (ID_RECEBIMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, DATA_RECEBIMENTO, TIPO, VALOR, CODIGO_TIPO_BAIXA, USUARIO, ACRESCIMO1, DESCONTO1, VALOR_LIQUIDO, MOEDA_RECEBIMENTO, SEQUENCIAL_CONTA_CORRENTE) VALUES (1, 1, TRUNC(SYSDATE) - 3, 'R', 40, 1, 'ANA', 2, 1, 41, 1, 20);
INSERT INTO KAVRA_FIN.RECEBIMENTO_TITULO (ID_RECEBIMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, DATA_RECEBIMENTO, TIPO, VALOR) VALUES (2, 1, TRUNC(SYSDATE) - 3, 'R', 5);
INSERT INTO KAVRA_FIN.RECEBIMENTO_TITULO_CHEQUE (ID_RECEBIMENTO_TITULO_CHEQUE, SEQUENCIAL_TITULO_RECEBER, NUMERO_CHEQUE, CODIGO_BANCO, AGENCIA, CONTA, DATA, CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, MOEDA_RECEBIMENTO) VALUES (1, 1, '850012', 341, '0123', '99881', TRUNC(SYSDATE) - 2, 2, 30, 30, 1);
INSERT INTO KAVRA_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_RECEBIMENTO_FATURA, SEQUENCIAL_TITULO_RECEBER, NUMERO_FATURA, DATA, DATA_PAGAMENTO, CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, VALOR_COTACAO, OBSERVACAO) VALUES (1, 1, 'FT-9', TRUNC(SYSDATE) - 1, TRUNC(SYSDATE) - 1, 1, 30, 29, 5.1, 'Retenção de IR');
)"));
    auto *form = abreTitulo(1);
    db::Query &b = form->Detalhe->Q_Baixa;
    b.paramByName(QStringLiteral("sequencial")).setAsFloat(1);
    b.open();
    // Each receipt becomes one text line, so a wrong, missing or misplaced column shows up in a
    // single readable comparison.
    QStringList linhas;
    for (b.first(); !b.eof(); b.next()) {
        QStringList l;
        for (const char *c : {"ESPECIE", "DOCUMENTO", "BANCO", "AGENCIA", "CONTA", "DESCRICAO_BAIXA", "VALOR", "ACRESCIMOS", "DESCONTOS",
                              "VALOR_LIQUIDO", "CIFRA", "NUMERO_FATURA", "OBSERVACAO"})
            l << b.fieldByName(QString::fromLatin1(c)).asString().trimmed();
        linhas << l.join(u'|');
    }
    // In the bank line, 40 plus 2 minus 1 gives the net 41, and 2000 is the number of account 20,
    // not its key. The cheque brings its own bank, branch and account. The invoice line has an
    // empty bank and carries its invoice number and note, columns that stay empty in the other
    // two.
    EXPECT_EQ(linhas, (QStringList{u"BCO|0|341|0|2000|Baixa Normal|40|2|1|41|R$||"_qs, u"PRE|850012|341|0123|99881|Cheque|30|0|0|30|R$||"_qs,
                                   u"FAT|T1|0||0|Baixa Normal|30|0|0|29|R$|FT-9|Retenção de IR"_qs}));
    // Dates the branches give beside NULLs are dates, not day counts.
    b.first();
    // For the bank receipt the settlement date repeats its date; for the invoice, the last line,
    // the same holds for the payment date. Both are compared as text, so a date delivered as a
    // plain number would differ.
    EXPECT_EQ(b.fieldByName(QStringLiteral("DATA_LIQUIDACAO")).asString(), b.fieldByName(QStringLiteral("DATA")).asString());
    b.last();
    EXPECT_EQ(b.fieldByName(QStringLiteral("DATA_PAGAMENTO")).asString(), b.fieldByName(QStringLiteral("DATA")).asString());
    for (const char *c : {"DATA", "DATA_CRIACAO", "DATA_LIQUIDACAO", "DATA_PAGAMENTO"})
        EXPECT_EQ(b.fieldByName(QString::fromLatin1(c)).dataType(), db::FieldType::DateTime) << c;
    b.close();
    b.paramByName(QStringLiteral("sequencial")).setAsFloat(2);
    b.open();
    // Title 2 has no row in the receipt tables, so this one line is built from the title itself.
    // It is marked BAI and carries the user who settled it.
    ASSERT_EQ(b.recordCount(), 1);
    EXPECT_EQ(b.fieldByName(QStringLiteral("ESPECIE")).asString(), u"BAI");
    EXPECT_EQ(b.fieldByName(QStringLiteral("USUARIO")).asString(), u"CAIXA");
}

// Only the author changes a comment; deleting follows the sales parameters:
// authors their own, the company's collection users any, nobody without a
// parameters row. Users differing only in case are different users.
TEST_F(DetalheTituloTest, CommentRights) {
    titulo(1, 5);
    // The author is written in lower case on purpose: for the current user this comment belongs to
    // somebody else, which the checks through the tab rely on.
    exec(QStringLiteral("INSERT INTO KAVRA_FIN.COMENTARIO_TITULO_RECEBER (ID_COMENTARIO_TITULO_RECEBER, SEQUENCIAL_TITULO_RECEBER, COMENTARIO, "
                        "DATA_CRIACAO, USUARIO_CRIACAO) VALUES (1, 1, 'Ligar amanhã', SYSDATE, 'kavra');"));
    const QString eu = UsuarioAtual();
    EXPECT_TRUE(Regras::PodeAlterarComentario(eu));
    EXPECT_FALSE(Regras::PodeAlterarComentario(eu.toLower()));
    // A comment without an author belongs to nobody and cannot be changed.
    EXPECT_FALSE(Regras::PodeAlterarComentario(QString()));
    // proprio expects the right over one's own comments, alheio the right over anybody's. The text
    // in parametros may contain %1, which stands for the current user.
    struct Caso {
        const char *nome, *parametros;
        bool proprio, alheio;
    };
    // The last two cases have the same parameters row and differ by the registration as a
    // collection user: the flag alone gives nothing to a user who is not registered.
    const Caso casos[] = {
        {"no parameters row", "", false, false},
        {"authors", "INSERT INTO KAVRA_VEN.PARAMETROS (CODIGO_EMPRESA, BO_PERMITE_USUARIO_EXCLUIR, BO_PERMITE_OUTROS_EXCLUIR) VALUES (1, 1, 0);", true, false},
        {"collection users", "INSERT INTO KAVRA_VEN.PARAMETROS (CODIGO_EMPRESA, BO_PERMITE_USUARIO_EXCLUIR, BO_PERMITE_OUTROS_EXCLUIR) VALUES (1, 0, 1); INSERT INTO KAVRA_VEN.PARAMETROS_USUARIO_COBRANCA VALUES (1, '%1');",
         false, true},
        {"others without registration", "INSERT INTO KAVRA_VEN.PARAMETROS (CODIGO_EMPRESA, BO_PERMITE_USUARIO_EXCLUIR, BO_PERMITE_OUTROS_EXCLUIR) VALUES (1, 0, 1);", false, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Both tables are emptied before each case, so the rights come from that case's rows alone
        // and the first case really has no parameters row.
        exec(QStringLiteral("DELETE FROM KAVRA_VEN.PARAMETROS; DELETE FROM KAVRA_VEN.PARAMETROS_USUARIO_COBRANCA;"));
        if (*c.parametros) exec(QString::fromLatin1(c.parametros).arg(eu));
        // The right over any comment covers one's own too, hence the "or". For collection users
        // proprio is false, yet the current user may delete, because alheio is true.
        EXPECT_EQ(Regras::PodeExcluirComentario(1, eu), c.proprio || c.alheio);
        EXPECT_EQ(Regras::PodeExcluirComentario(1, u"OUTRO"_qs), c.alheio);
    }
    // Through the tab: another user's comment is refused with its box.
    auto *form = abreTitulo(1);
    TF_Titulo_Receber_Novo_Detalhe *detalhe = form->Detalhe;
    // Choosing the tab is what reads the comments; before that the query would have nothing to act
    // on.
    detalhe->PageControl1->setCurrentWidget(detalhe->TabSheet6);
    ASSERT_EQ(detalhe->Q_Comentario.recordCount(), 1);
    // Here the refusal is a box and a plain return, with no Abort to catch, unlike the instruction
    // delete.
    detalhe->b_Mod_ComentarioClick();
    EXPECT_EQ(shown(), QStringList{Regras::MsgAlterarComentario});
    // The last case of the loop left a parameters row behind; without it nobody may delete, so the
    // refusal does not depend on who wrote the comment.
    exec(QStringLiteral("DELETE FROM KAVRA_VEN.PARAMETROS;"));
    detalhe->b_exclui_comentarioClick();
    EXPECT_EQ(shown(), QStringList{Regras::MsgExcluirComentario});
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.COMENTARIO_TITULO_RECEBER")).toInt(), 1);
}

// A typed account number is looked up at the title's bank (another bank's
// account of the same number is no candidate); several candidates go to the
// lookup; with the local company in use only its accounts count.
TEST_F(DetalheTituloTest, AccountNumberAtTheTitlesBank) {
    // Number 1000 now exists three times: account 10 at bank 1 for company 1, account 40 at bank
    // 341 for company 1, and account 41 at bank 1 for company 2.
    exec(QStringLiteral(R"(
INSERT INTO KAVRA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, CODIGO_BANCO, NOME, NUMERO_CONTA, ATIVA) VALUES (40, 1, 341, 'Itaú Mesmo Número', '1000', 1);
INSERT INTO KAVRA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, CODIGO_BANCO, NOME, NUMERO_CONTA, ATIVA) VALUES (41, 2, 1, 'BB Filial', '1000', 1);
)"));
    // At bank 1 the number fits accounts 10 and 41, so the count is 2 and no key is given.
    // Restricted to company 1, only 10 is left. At bank 341 there is just account 40, and bank 756
    // has no such number.
    const struct {
        double banco;
        bool empresaLocal;
        int quantidade;
        double sequencial;   // 0: none
    } casos[] = {{1, false, 2, 0}, {1, true, 1, 10}, {341, false, 1, 40}, {756, false, 0, 0}};
    for (const auto &c : casos) {
        const auto r = Regras::BuscaContasDoNumero(c.banco, u"1000"_qs, 1, c.empresaLocal);
        EXPECT_EQ(r.quantidade, c.quantidade) << c.banco << c.empresaLocal;
        // A key is expected when exactly one account matches. With none or several it reads as 0,
        // and the caller has to go by the count.
        EXPECT_EQ(r.sequencial.toDouble(), c.sequencial) << c.banco << c.empresaLocal;
    }
    titulo(1, 5, {}, QStringLiteral("CODIGO_BANCO = 341"));
    auto *form = abreTitulo(1);
    db::Query &q = form->Q_Titulo_Receber;
    q.edit();
    q.fieldByName(QStringLiteral("NUMERO_CONTA")).setAsString(QStringLiteral("1000"));
    // The flag stands for "the number was typed and needs a lookup". The test assigns the field
    // directly and so sets it by hand; the exit must clear it, or leaving the edit again would
    // repeat the search.
    form->Detalhe->PesquisarConta = true;
    form->Detalhe->DBEdit17Exit();
    // One match at bank 341 is taken over without asking, key and name included, although bank 1
    // has accounts with the same number.
    EXPECT_EQ(q.fieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).asFloat(), 40);
    EXPECT_EQ(q.fieldByName(QStringLiteral("NOME_CONTA_CORRENTE")).asString(), u"Itaú Mesmo Número");
    EXPECT_FALSE(form->Detalhe->PesquisarConta);
    q.cancel();
}

// The code exits refuse an inactive party, a deactivated budget or cost
// object, each with its own message; a party without an entity row and an
// unknown party pass.
TEST_F(DetalheTituloTest, CodeExitChecks) {
    // Customer 12 and representative 21 share the inactive entity 2, customer 11 has the active
    // one, and 13 has none. Budget 3103 is deactivated, while 3104 is active but not open to
    // finance, so the two reasons can be told apart.
    exec(QStringLiteral(R"(
INSERT INTO KAVRA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (1, 'Ativa', 1);
INSERT INTO KAVRA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (2, 'Inativa', 0);
INSERT INTO KAVRA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (11, 'Ativo', 1);
INSERT INTO KAVRA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (12, 'Inativo', 2);
INSERT INTO KAVRA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL) VALUES (13, 'Sem entidade');
INSERT INTO KAVRA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (21, 'Agente inativo', 2);
INSERT INTO KAVRA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ID_GRUPO_EMPENHO, ATIVO, TIPO_EMPENHO_FINANCEIRO) VALUES ('3102', 'Ativo', 1, 1, 1);
INSERT INTO KAVRA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ID_GRUPO_EMPENHO, ATIVO, TIPO_EMPENHO_FINANCEIRO) VALUES ('3103', 'Desativado', 1, 0, 1);
INSERT INTO KAVRA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ID_GRUPO_EMPENHO, ATIVO, TIPO_EMPENHO_FINANCEIRO) VALUES ('3104', 'Fora do financeiro', 1, 1, 0);
INSERT INTO KAVRA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (1, 'Abate', 1);
INSERT INTO KAVRA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (2, 'Desossa', 0);
)"));
    // The check takes table and key column as arguments, so one rule serves customers and
    // representatives alike.
    const QString cliente = u"KAVRA_FIN.CLIENTE"_qs, codigoCliente = u"CODIGO_CLIENTE"_qs;
    EXPECT_FALSE(Regras::ParteInativa("Cliente", cliente, codigoCliente, 11));
    // The first argument goes into the message as the name of the party: the same customer table
    // is reported here as "Emitente". The rule returns the text and leaves showing it to the
    // caller.
    EXPECT_EQ(Regras::ParteInativa("Emitente", cliente, codigoCliente, 12).value_or(QString()),
              u"Atenção! Esse Emitente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "_qs);
    EXPECT_FALSE(Regras::ParteInativa("Cliente", cliente, codigoCliente, 13));
    EXPECT_FALSE(Regras::ParteInativa("Cliente", cliente, codigoCliente, 99)) << "no name, nothing to check";
    EXPECT_EQ(Regras::ParteInativa("Agente", u"KAVRA_FIN.REPRESENTANTE"_qs, u"CODIGO_REPRESENTANTE"_qs, 21).value_or(QString()),
              u"Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "_qs);
    // An unknown budget such as 9999 is refused with the same words as a deactivated one. Unknown
    // parties, in contrast, pass.
    const struct {
        const char *codigo, *mensagem;
    } empenhos[] = {{"3102", nullptr}, {"3103", "Empenho Desativado!!"}, {"3104", "Empenho não ativado para Financeiro!!"},
                    {"9999", "Empenho Desativado!!"}};
    // An accepted code has no expected text. The null pointer becomes an empty QString, which
    // equals the fallback used when the rule returns nothing.
    for (const auto &e : empenhos)
        EXPECT_EQ(Regras::VerificaEmpenho(QString::fromLatin1(e.codigo)).value_or(QString()), QString::fromUtf8(e.mensagem)) << e.codigo;
    EXPECT_FALSE(Regras::VerificaObjetoCusto(1));
    EXPECT_EQ(Regras::VerificaObjetoCusto(2).value_or(QString()), u"Objeto de Custo Desativado!!");
}

// The detail of a demo title: every tab opens on it; the document tab is
// grabbed for review when a screenshot folder is given.
TEST_F(DetalheTituloTest, DemoTitleOpensWithItsTabs) {
    usaDemo();
    // Takes the lowest key found, so the test does not depend on a fixed number in the demo data.
    const double chave = scalar(QStringLiteral("SELECT MIN(SEQUENCIAL_TITULO_RECEBER) FROM KAVRA_FIN.TITULO_RECEBER")).toDouble();
    auto *form = abreTitulo(chave);
    ModalDriver driver;
    driver.then([&](ui::Form *dialog) {
        auto *detalhe = qobject_cast<TF_Titulo_Receber_Novo_Detalhe *>(dialog);
        ASSERT_NE(detalhe, nullptr);
        EXPECT_FALSE(detalhe->DBEdit4->text().isEmpty());
        // The negotiation tab is hidden for this title. The keyboard walk below depends on that,
        // since it needs a hidden tab to skip.
        EXPECT_FALSE(detalhe->PageControl1->isTabVisible(detalhe->PageControl1->indexOf(detalhe->TabSheet4)));
        // The demo company asks for no cost object until its parameter says so.
        EXPECT_TRUE(detalhe->DBEdit15->isHidden());
        exec(QStringLiteral("UPDATE KAVRA_FIN.PARAMETROS SET OBRIGATORIO_OBJETO_CUSTO = 1"));
        // The parameter changed while the dialog was open, so the method that decides on the cost
        // object's visibility has to be called again for the title's company.
        detalhe->mostraObjetoCusto(detalhe->MainTable->fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat());
        EXPECT_FALSE(detalhe->DBEdit15->isHidden());
        const QString dir = qEnvironmentVariable("KAVRA_SCREENSHOT_DIR");
        // Every shown tab is opened once even without a picture folder, because opening a tab may
        // run its queries and a failure there would land in errors.
        for (int p = 0; p < detalhe->PageControl1->count(); ++p) {
            if (!detalhe->PageControl1->isTabVisible(p)) continue;
            detalhe->PageControl1->setCurrentIndex(p);
            // Lets pending layout and paint events run, so that the tab is complete before it is
            // grabbed.
            QCoreApplication::processEvents();
            if (!dir.isEmpty())
                detalhe->grab().save(QDir(dir).filePath(QStringLiteral("detalhe_%1.png").arg(p)));
        }
        // Ctrl+Tab and Ctrl+Shift+Tab go round the shown tabs only.
        QTabWidget *abas = detalhe->PageControl1;
        int visiveis = 0;
        for (int p = 0; p < abas->count(); ++p) visiveis += abas->isTabVisible(p);
        // Without a hidden tab the walk below could not show that hidden ones are skipped, so the
        // test stops here and does not pass by accident.
        ASSERT_LT(visiveis, abas->count()) << "the demo title has a hidden tab";
        for (const Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::ControlModifier | Qt::ShiftModifier}) {
            // Both directions start from the first sheet; otherwise the backward walk would begin
            // wherever the forward one ended.
            abas->setCurrentWidget(detalhe->TabSheet1);
            QSet<int> vistas;
            // One key press for each tab, hidden ones included, is at least one more than a full
            // round needs. With six tabs and one hidden, six presses visit five tabs and come
            // round again, which proves the wrap as well.
            for (int passo = 0; passo < abas->count(); ++passo) {
                // Qt reports Tab with Shift held as Key_Backtab, so the event must be built that
                // way to resemble a real key press.
                QKeyEvent tab(QEvent::KeyPress, mods & Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab, mods);
                QCoreApplication::sendEvent(abas, &tab);
                EXPECT_TRUE(abas->isTabVisible(abas->currentIndex())) << "reached hidden tab " << abas->currentIndex();
                vistas.insert(abas->currentIndex());
                if (!dir.isEmpty() && !(mods & Qt::ShiftModifier))
                    abas->tabBar()->grab().save(QDir(dir).filePath(QStringLiteral("ctrl_tab_%1.png").arg(passo)));
            }
            // A set counts each tab once, so its size equals the number of shown tabs exactly when
            // the walk reached every one of them.
            EXPECT_EQ(vistas.size(), visiveis);
        }
        // Comments are read when their tab is chosen, newest first.
        ASSERT_TRUE(detalhe->Q_Comentario.isActive());
        // The loop above has chosen every shown tab, the comments among them, so the query is open
        // by now and its rows can be compared with the table.
        EXPECT_EQ(detalhe->Q_Comentario.recordCount(), int(scalar(u"SELECT COUNT(*) FROM KAVRA_FIN.COMENTARIO_TITULO_RECEBER "
                                                                   "WHERE SEQUENCIAL_TITULO_RECEBER = %1"_qs.arg(chave)).toInt()));
        EXPECT_GT(detalhe->Q_Instrucao.recordCount(), 0);
        // F3 on a code field opens its lookup; cancelling it changes nothing.
        detalhe->PageControl1->setCurrentWidget(detalhe->TabSheet1);
        detalhe->DBEdit11->setFocus();
        // Shared ownership keeps the flag alive for the timer's lambda, however late it runs.
        auto abriu = std::make_shared<bool>(false);
        // Queued before the key is sent, because the lookup is modal and sendEvent does not return
        // until it closes. The timer fires inside the lookup's own event loop, checks that it has
        // rows and cancels it.
        QTimer::singleShot(0, [abriu] {
            auto *pesquisa = qobject_cast<TF_PesquisaGlobal *>(QApplication::activeModalWidget());
            *abriu = pesquisa && pesquisa->Query.recordCount() > 0;
            if (pesquisa) pesquisa->B_Cancela->click();
        });
        QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
        QCoreApplication::sendEvent(detalhe->DBEdit11, &f3);
        EXPECT_TRUE(*abriu);
        // Still company 1, the value from before the lookup: cancelling must not write the
        // highlighted row into the title.
        EXPECT_EQ(detalhe->MainTable->fieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL")).asFloat(), 1);
        detalhe->B_Sair->click();
    });
    form->B_AlteraClick(nullptr);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// Instruction codes for the dialog: complement kinds, one hidden from
// receivables, one restricted to another user, one that changes the species.
const char *const kCodigosInstrucao = R"(
INSERT INTO KAVRA_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, VISIVEL_TITULO_RECEBER, COMPLEMENTO, TIPO_COMPLEMENTO, CAMPO_MODIFICACAO) VALUES (1, 'Protestar', 1, 1, 'C', NULL);
INSERT INTO KAVRA_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, VISIVEL_TITULO_RECEBER, COMPLEMENTO, TIPO_COMPLEMENTO, CAMPO_MODIFICACAO) VALUES (2, 'Só remessa', 0, 0, NULL, NULL);
INSERT INTO KAVRA_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, VISIVEL_TITULO_RECEBER, COMPLEMENTO, TIPO_COMPLEMENTO, CAMPO_MODIFICACAO) VALUES (3, 'Pedido de Baixa', 1, 0, NULL, NULL);
INSERT INTO KAVRA_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, VISIVEL_TITULO_RECEBER, COMPLEMENTO, TIPO_COMPLEMENTO, CAMPO_MODIFICACAO) VALUES (4, 'Abatimento', 1, 1, 'V', NULL);
INSERT INTO KAVRA_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, VISIVEL_TITULO_RECEBER, COMPLEMENTO, TIPO_COMPLEMENTO, CAMPO_MODIFICACAO) VALUES (5, 'Prorrogar', 1, 1, 'D', NULL);
INSERT INTO KAVRA_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, VISIVEL_TITULO_RECEBER, COMPLEMENTO, TIPO_COMPLEMENTO, CAMPO_MODIFICACAO) VALUES (7, 'Restrita', 1, 0, NULL, NULL);
INSERT INTO KAVRA_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, VISIVEL_TITULO_RECEBER, COMPLEMENTO, TIPO_COMPLEMENTO, CAMPO_MODIFICACAO) VALUES (8, 'Troca espécie', 1, 0, NULL, 'I');
INSERT INTO KAVRA_FIN.INSTRUCAO_COBRANCA_USUARIO (CODIGO_INSTRUCAO_COBRANCA, USERNAME) VALUES (7, 'OUTRO');
)";

// Leaving the code sets the complement up by the code's kind; hidden and
// restricted codes are refused; the checks before posting refuse a missing
// code, a species-changing code and a missing complement.
TEST_F(DetalheTituloTest, InstructionCodeAndPostChecks) {
    titulo(1, 5);
    exec(QString::fromUtf8(kCodigosInstrucao));
    auto *form = abreTitulo(1);
    db::Query &i = form->Detalhe->Q_Instrucao;
    i.paramByName(QStringLiteral("sequencial")).setAsFloat(1);
    i.open();
    // The append itself fills in the title's key, taken from the open title, and the creation
    // date; both are checked before any code is chosen.
    i.append();
    EXPECT_EQ(i.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).asFloat(), 1);
    EXPECT_FALSE(i.fieldByName(QStringLiteral("DATA_CRIACAO")).isNull());
    // habilitado and somenteLeitura describe the complement edit, while mascara and complemento
    // describe the field behind it. Code 3 takes no complement, so the edit is off and the field
    // holds ".". Code 4 is enabled but read-only, also with ".". Code 5 expects a date and gets a
    // date mask, and code 1 is free text.
    struct Caso {
        int codigo;
        bool aceito;
        bool habilitado, somenteLeitura;
        const char *mascara, *complemento;
    } casos[] = {
        {3, true, false, false, "", "."},
        {4, true, true, true, "", "."},
        {5, true, true, false, "99/99/0000", ""},
        {1, true, true, false, "", ""},
        {2, false, false, false, "", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.codigo);
        // The code is emptied between cases, so that a mask or a "." left by the previous code
        // cannot make the next one pass.
        i.fieldByName(QStringLiteral("CODIGO_INSTRUCAO_COBRANCA")).clear();
        InstrucaoTituloRegras::AplicaCodigo(i);   // no code: an empty, writable complement
        i.fieldByName(QStringLiteral("CODIGO_INSTRUCAO_COBRANCA")).setAsFloat(c.codigo);
        const auto r = InstrucaoTituloRegras::AplicaCodigo(i);
        // An empty result is the refusal of the code. It must stop the test when wrong, since the
        // lines below read through r.
        ASSERT_EQ(r.has_value(), c.aceito);
        // A code hidden from receivables shows its message and returns nothing, without throwing.
        // Code 7 below, which is reserved for another user, throws Abort.
        if (!c.aceito) {
            EXPECT_EQ(shown(), QStringList{InstrucaoTituloRegras::MsgCodigoInvalido});
            continue;
        }
        EXPECT_EQ(r->habilitado, c.habilitado);
        EXPECT_EQ(r->somenteLeitura, c.somenteLeitura);
        // The mask sits on the dataset field and not on the edit, so it can be checked without the
        // dialog.
        EXPECT_EQ(i.fieldByName(QStringLiteral("COMPLEMENTO")).editMask(), QString::fromLatin1(c.mascara));
        EXPECT_EQ(i.fieldByName(QStringLiteral("COMPLEMENTO")).asString(), QString::fromLatin1(c.complemento));
    }
    i.fieldByName(QStringLiteral("CODIGO_INSTRUCAO_COBRANCA")).setAsFloat(7);
    EXPECT_THROW(InstrucaoTituloRegras::AplicaCodigo(i), Abort);
    EXPECT_EQ(shown(), QStringList{u"Operação não permitida! Usuário: \"KAVRA\", não tem permissão na instrução de cobrança: "
                                   "\"Restrita\".  Por favor, verifique"_qs});

    // exigido tells the check whether the complement has to be filled. The missing code and the
    // species change are refused even when it is false.
    struct Recusa {
        QVariant codigo;
        bool exigido;
        QString mensagem;
    } recusas[] = {
        {QVariant(), false, InstrucaoTituloRegras::MsgCodigoObrigatorio},
        {8, false, InstrucaoTituloRegras::MsgAlteraEspecie},
        {1, true, InstrucaoTituloRegras::MsgComplementoObrigatorio},
    };
    for (const Recusa &r : recusas) {
        // The complement may still be read-only from an earlier code. It is opened first so that
        // it can be emptied for this case.
        i.fieldByName(QStringLiteral("COMPLEMENTO")).setReadOnly(false);
        i.fieldByName(QStringLiteral("COMPLEMENTO")).clear();
        // An empty QVariant leaves the code null, which is the first refusal. Codes 8 and 1 are
        // set directly, without AplicaCodigo, to test the check before saving on its own.
        i.fieldByName(QStringLiteral("CODIGO_INSTRUCAO_COBRANCA")).setValue(r.codigo);
        EXPECT_THROW(InstrucaoTituloRegras::ValidaAntesGravar(i, r.exigido), Abort);
        EXPECT_EQ(shown(), QStringList{r.mensagem});
    }
    // Without the complement edit the empty complement passes.
    InstrucaoTituloRegras::ValidaAntesGravar(i, false);
    i.cancel();
}

// "Adiciona" and "Modifica" of the instructions tab: the new row and the
// title's refresh are saved together; a refused save writes nothing; a change
// writes the observation only.
TEST_F(DetalheTituloTest, InstructionDialogAddsAndChanges) {
    titulo(1, 5);
    exec(QString::fromUtf8(kCodigosInstrucao));
    auto *form = abreTitulo(1);
    // Counts rows in the table, so that a row which is merely appended in the dialog's dataset
    // does not count as saved.
    auto instrucoes = [this] { return scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.INSTRUCAO_TITULO")).toInt(); };
    TF_Titulo_Receber_Novo_Detalhe *detalhe = nullptr;
    // The instruction dialog opens inside the detail's script: it is driven
    // by a timer of its own.
    auto noDialogo = [&](std::function<void(TF_Titulo_Receber_Novo_Detalhe_Instrucao *, db::Query &)> script) {
        // Tells the caller afterwards whether the script ran; without it, a dialog that never
        // opened would go unnoticed.
        auto rodou = std::make_shared<bool>(false);
        // script and rodou are copied because this function has returned by the time the timer
        // fires. detalhe is taken by reference, as it is filled in later by the outer script.
        QTimer::singleShot(0, [&, script, rodou] {
            auto *d = qobject_cast<TF_Titulo_Receber_Novo_Detalhe_Instrucao *>(QApplication::activeModalWidget());
            // If another window is on top, or none, the script is skipped and rodou stays false,
            // which makes the caller's expectation fail.
            if (!d) return;
            *rodou = true;
            script(d, detalhe->Q_Instrucao);
            // Leaves the dialog after the script, so that the click which opened it can return.
            d->B_Sair->click();
        });
        return rodou;
    };
    ModalDriver driver;
    driver.then([&](ui::Form *dialog) {
        detalhe = qobject_cast<TF_Titulo_Receber_Novo_Detalhe *>(dialog);
        ASSERT_NE(detalhe, nullptr);
        detalhe->PageControl1->setCurrentWidget(detalhe->TabSheet5);
        ASSERT_TRUE(detalhe->b_add_instrucao->isEnabled());
        // Has to be queued before the click on b_add_instrucao, which blocks until the instruction
        // dialog is closed.
        auto adicionou = noDialogo([&](TF_Titulo_Receber_Novo_Detalhe_Instrucao *d, db::Query &i) {
            EXPECT_TRUE(d->DBEdit1->isEnabled());
            i.fieldByName(QStringLiteral("CODIGO_INSTRUCAO_COBRANCA")).setAsFloat(1);
            // Leaving the code brings the description and, for code 1, enables the complement. The
            // save below is then refused because that complement is still empty.
            d->DBEdit1Exit();
            EXPECT_EQ(i.fieldByName(QStringLiteral("DESCRICAO")).asString(), u"Protestar");
            EXPECT_TRUE(d->DBEdit2->isEnabled());
            d->B_Grava->click();
            EXPECT_EQ(shown(), QStringList{InstrucaoTituloRegras::MsgComplementoObrigatorio});
            // The refused save left nothing in the table and the dialog open, so the same new row
            // can be completed and saved next.
            EXPECT_EQ(instrucoes(), 0);
            i.fieldByName(QStringLiteral("COMPLEMENTO")).setAsString(QStringLiteral("Cartório 2"));
            i.fieldByName(QStringLiteral("OBSERVACAO")).setAsString(QStringLiteral("Cliente avisado"));
            d->B_Grava->click();
            EXPECT_EQ(instrucoes(), 1);
        });
        detalhe->b_add_instrucao->click();
        EXPECT_TRUE(*adicionou);
        ASSERT_EQ(detalhe->Q_Instrucao.recordCount(), 1);
        ASSERT_TRUE(detalhe->b_mod_Instrucao->isEnabled());
        // In a change, both the code and the complement are closed to the user; the observation is
        // what can be edited.
        auto modificou = noDialogo([&](TF_Titulo_Receber_Novo_Detalhe_Instrucao *d, db::Query &i) {
            EXPECT_FALSE(d->DBEdit1->isEnabled());
            EXPECT_FALSE(d->DBEdit2->isEnabled());
            i.fieldByName(QStringLiteral("OBSERVACAO")).setAsString(QStringLiteral("Cliente avisado duas vezes"));
            // Set through the dataset, past the disabled edit, to show that the save leaves the
            // complement alone. The stored row at the end still says "Cartório 2".
            i.fieldByName(QStringLiteral("COMPLEMENTO")).setAsString(QStringLiteral("outro"));
            d->B_Grava->click();
        });
        detalhe->b_mod_Instrucao->click();
        EXPECT_TRUE(*modificou);
        // A double click shows the whole observation, read only.
        auto visto = std::make_shared<QString>();
        QTimer::singleShot(0, [visto] {
            auto *o = qobject_cast<TF_Titulo_Receber_Novo_Observacao_Instrucao *>(QApplication::activeModalWidget());
            if (!o) return;
            *visto = o->DBMemo1->toPlainText();
            EXPECT_TRUE(o->DBMemo1->isReadOnly());
            EXPECT_EQ(o->DBMemo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
            o->B_OK->click();
        });
        // Called directly and, like the other modal windows, with its timer already waiting; it
        // returns when B_OK is clicked.
        detalhe->DBGrid2DblClick();
        EXPECT_EQ(*visto, u"Cliente avisado duas vezes");
        detalhe->B_Sair->click();
    });
    form->B_AlteraClick(nullptr);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    // One row read back covers both saves: the complement from the first, the observation from the
    // second and the user who wrote it. The condition on DATA_CRIACAO makes the query come back
    // empty if the creation date was not stored.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COMPLEMENTO || '|' || OBSERVACAO || '|' || USUARIO FROM KAVRA_FIN.INSTRUCAO_TITULO "
                                    "WHERE SEQUENCIAL_TITULO_RECEBER = 1 AND CODIGO_INSTRUCAO_COBRANCA = 1 AND DATA_CRIACAO IS NOT NULL"))
                  .toString(),
              u"Cartório 2|Cliente avisado duas vezes|%1"_qs.arg(CodigoUsuarioAtual()));
    // The title was refreshed in the instruction's transaction, not rewritten.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA.CLAUSULA_IN WHERE CHAVE = 43")).toInt(), 1);
}

// "Gerar Parcelas" from the detail: asked first, 30 days apart from the base
// due date; a count of 0 or a bad count creates nothing; afterwards the list
// stands on the last instalment created.
TEST_F(DetalheTituloTest, InstalmentsFromTheDetail) {
    // The separator and format decide how the new numbers are built: "55-1" with '-' and '0' goes
    // on to 55-2 and 55-3.
    exec(QStringLiteral("INSERT INTO KAVRA_FIN.PARAMETROS (CODIGO_EMPRESA, SEPARADOR_SUFIXO_PARCELA, FORMATO_SUFIXO_PARCELA) VALUES (1, '-', '0');"));
    // The original due date is the base for the instalments. Two of them, 30 days apart from
    // 10/01/2025, put the second one 60 days later, on 11/03/2025.
    titulo(1, 5, {}, QStringLiteral("NUMERO_TITULO = '55-1', DATA_VENCIMENTO_ORIGINAL = TO_DATE('10/01/2025', 'DD/MM/YYYY')"));
    auto *form = abreTitulo(1);
    auto titulos = [this] { return scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.TITULO_RECEBER")).toInt(); };
    ModalDriver driver;
    driver.then([&](ui::Form *dialog) {
        auto *detalhe = qobject_cast<TF_Titulo_Receber_Novo_Detalhe *>(dialog);
        ASSERT_NE(detalhe, nullptr);
        auto rodou = std::make_shared<bool>(false);
        // Queued before b_parcelaClick, which blocks in the instalment dialog until the script
        // leaves it.
        QTimer::singleShot(0, [&, rodou] {
            auto *p = qobject_cast<TF_GerarParcelasContasReceber *>(QApplication::activeModalWidget());
            if (!p) return;
            *rodou = true;
            EXPECT_EQ(p->Label7->text(), u"100,00");
            EXPECT_TRUE(p->rbProjecao->isChecked());
            p->Edit1->setText(QStringLiteral("2"));
            // Tried with No first: the title stays alone in the table and the dialog stays open
            // for the second attempt.
            dialogs->answer(ui::mrNo);
            p->B_OK->click();
            EXPECT_EQ(titulos(), 1);
            dialogs->answer(ui::mrYes);
            p->B_OK->click();
            // The messages are read once for both attempts, so the question appears twice and the
            // success message follows the second.
            EXPECT_EQ(shown(), (QStringList{u"Confirma a criação das parcelas?"_qs, u"Confirma a criação das parcelas?"_qs,
                                            u"Parcelas geradas com sucesso !"_qs}));
            // The two instalments are added to the original title, which makes three rows.
            EXPECT_EQ(titulos(), 3);
            // A count of 0 is a valid number, so the question still comes and needs its answer.
            // The result is the message that nothing was created.
            p->Edit1->setText(QStringLiteral("0"));
            dialogs->answer(ui::mrYes);
            p->B_OK->click();
            EXPECT_EQ(shown().last(), u"Nenhuma parcela foi gerada !");
            // "dois" is no number, so the conversion fails before any question and is reported as
            // an error, not as a message box.
            p->Edit1->setText(QStringLiteral("dois"));
            p->B_OK->click();
            EXPECT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
            // The error was expected and is removed, so that the final check still catches any
            // other one.
            errors.clear();
            EXPECT_EQ(titulos(), 3);
            p->Edit1->setText(QStringLiteral("1"));
            p->B_Sair->click();
        });
        detalhe->b_parcelaClick();
        EXPECT_TRUE(*rodou);
        detalhe->B_Sair->click();
    });
    form->B_AlteraClick(nullptr);
    EXPECT_EQ(driver.pending(), 0);
    // The last of the two instalments: 10/01/2025 plus 60 days is 11/03/2025, since 21 days remain
    // in January and 28 in February, which leaves 11.
    EXPECT_EQ(scalar(QStringLiteral("SELECT TO_CHAR(DATA_VENCIMENTO, 'DD/MM/YYYY') FROM KAVRA_FIN.TITULO_RECEBER WHERE NUMERO_TITULO = '55-3'"))
                  .toString(),
              u"11/03/2025");
    // The list behind the dialog has been reloaded and moved as well: its current row is 55-3 and
    // no longer the title that was opened.
    EXPECT_EQ(form->Q_Titulo_Receber.fieldByName(QStringLiteral("NUMERO_TITULO")).asString(), u"55-3");
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// While a goods return creates the title, its flow owns saving and
// committing: closing asks nothing and keeps nothing, the save only applies
// the row inside the flow's transaction and closes.
TEST_F(DetalheTituloTest, ReturnFlowOwnsSaveAndClose) {
    titulo(1, 5);
    // Registers a function that answers true, which makes the detail believe that a return is in
    // progress.
    TituloDevolucao::Registra([] { return true; });
    // The registration is global, so it is undone by a destructor. That way it is also removed
    // when an assertion leaves the test early, and later tests do not run as part of a return.
    struct Limpa {
        ~Limpa() { TituloDevolucao::Registra({}); }
    } limpa;
    auto *form = abreTitulo(1);
    ModalDriver driver;
    // Queues one visit to the dialog: change the late interest, press the named button and expect
    // the dialog to close. It does not open anything itself, so B_AlteraClick has to follow each
    // call.
    const auto altera = [&](const char *botao) {
        driver.then([botao](ui::Form *dialog) {
            auto *detalhe = qobject_cast<TF_Titulo_Receber_Novo_Detalhe *>(dialog);
            ASSERT_NE(detalhe, nullptr);
            detalhe->MainTable->fieldByName(QStringLiteral("MORA_DIARIA")).setAsFloat(3.5);
            (QByteArray(botao) == "B_Sair" ? detalhe->B_Sair : detalhe->B_Grava)->click();
            EXPECT_FALSE(detalhe->isVisible());
        });
    };
    altera("B_Sair");
    form->B_AlteraClick(nullptr);
    EXPECT_NE(coluna("MORA_DIARIA").toDouble(), 3.5) << "leaving writes nothing";
    // Drops the row in edit and then the cached changes, so that the 3.5 seen after the second
    // visit can come only from that visit.
    form->Q_Titulo_Receber.cancel();
    form->Q_Titulo_Receber.cancelUpdates();

    // The test plays the part of the return flow: it opens the transaction, and the detail has to
    // save inside it.
    database.startTransaction();
    altera("B_Grava");
    form->B_AlteraClick(nullptr);
    EXPECT_EQ(driver.pending(), 0);
    // Read inside the same transaction, so the saved row is visible although nothing has been
    // committed.
    EXPECT_EQ(coluna("MORA_DIARIA").toDouble(), 3.5);
    EXPECT_TRUE(database.inTransaction()) << "the flow commits, not the detail";
    database.rollback();
    // After the rollback the value is gone. This is the real proof that the detail did not commit
    // behind the flow's back.
    EXPECT_NE(coluna("MORA_DIARIA").toDouble(), 3.5);
    // Covers both visits: leaving with a changed field did not ask whether to save, as it would
    // outside a return.
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// A settled title looked at tab by tab is left without the save question and
// unwritten (its quotation of today shows zero all the same); a changed field
// still asks.
TEST_F(DetalheTituloTest, LookingIsNoChange) {
    usaDemo();
    const double chave = scalar(u"SELECT SEQUENCIAL_TITULO_RECEBER FROM KAVRA_FIN.TITULO_RECEBER WHERE NUMERO_TITULO = '10003'"_qs).toDouble();
    // Joins the three amounts that looking could disturb, the late interest, the fine and the
    // value, so that one comparison before and after is enough.
    const QString linha = u"SELECT MORA_DIARIA || '/' || MULTA || '/' || VALOR FROM KAVRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = %1"_qs.arg(chave);
    const QString antes = scalar(linha).toString();
    auto *form = abreTitulo(chave);
    ModalDriver driver;
    // Opens the title, walks through its shown tabs and leaves. With altera set it also changes
    // one field first, which is the sole difference between the two runs.
    const auto olhaEFecha = [&](bool altera) {
        driver.then([&, altera](ui::Form *dialog) {
            auto *detalhe = qobject_cast<TF_Titulo_Receber_Novo_Detalhe *>(dialog);
            ASSERT_NE(detalhe, nullptr);
            for (int p = 0; p < detalhe->PageControl1->count(); ++p) {
                if (!detalhe->PageControl1->isTabVisible(p)) continue;
                detalhe->PageControl1->setCurrentIndex(p);
                QCoreApplication::processEvents();
            }
            EXPECT_EQ(detalhe->DBText_COTACAO_HOJE->text(), u"0,0000"_qs);
            // The tabs fill fields while they open, the day's quotation among them. None of that
            // may count as a change, or the user would be asked to save after merely looking.
            EXPECT_FALSE(RegistroAlterado(detalhe->MainTable));
            if (altera) {
                detalhe->MainTable->fieldByName(u"MORA_DIARIA"_qs).setAsFloat(99);
                // The answer is queued only for the run that should ask. In the other run the
                // empty message list shows that no question came.
                dialogs->answer(ui::mrNo);
            }
            detalhe->B_Sair->click();
            EXPECT_FALSE(detalhe->isVisible());
        });
        form->B_AlteraClick(nullptr);
        EXPECT_EQ(driver.pending(), 0);
    };
    olhaEFecha(false);
    EXPECT_TRUE(shown().isEmpty());
    olhaEFecha(true);
    EXPECT_EQ(shown(), QStringList{u"Dados alterados. Deseja gravar o registro?"_qs});
    // Both runs must leave the row as it was: the first changed nothing, and in the second the 99
    // was declined with No.
    EXPECT_EQ(scalar(linha).toString(), antes);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

} // namespace

// Unified chart: the budget is an accounting account of the title's company
// (or of a company it is a branch of) and its cost objects bind the title's.
class ContaContabilTituloTest : public DetalheTituloTest {
protected:
    // Adds the unified chart of accounts to the detail fixture, whose banks and accounts remain
    // available.
    void SetUp() override {
        DetalheTituloTest::SetUp();
        // Account 3200 is the parent of 3201 to 3205, so those are the leaves. 3204 is deactivated
        // and 3205 is closed to finance. 3206 belongs to company 2, the head office of which
        // company 1 is a branch. The links give 3201 cost object 2, 3202 objects 1 and 2, and 3206
        // object 3; 3203 has no cost centre.
        exec(QStringLiteral(R"(
UPDATE KAVRA.CONFIG_KAVRA SET PLANO_CONTAS_UNIFICADO = 1;
INSERT INTO KAVRA_FIS.FILIAL (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL) VALUES (2, 1);
INSERT INTO KAVRA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (1, 'Abate', 1);
INSERT INTO KAVRA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (2, 'Desossa', 1);
INSERT INTO KAVRA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (3, 'Graxaria', 1);
INSERT INTO KAVRA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ID_GRUPO_EMPENHO, ATIVO, TIPO_EMPENHO_FINANCEIRO) VALUES ('3200', 'Receitas', 1, 1, 1);
INSERT INTO KAVRA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ID_GRUPO_EMPENHO, ATIVO, TIPO_EMPENHO_FINANCEIRO) VALUES ('3201', 'Um objeto', 1, 1, 1);
INSERT INTO KAVRA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ID_GRUPO_EMPENHO, ATIVO, TIPO_EMPENHO_FINANCEIRO) VALUES ('3202', 'Dois objetos', 1, 1, 1);
INSERT INTO KAVRA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ID_GRUPO_EMPENHO, ATIVO, TIPO_EMPENHO_FINANCEIRO) VALUES ('3203', 'Sem centro', 1, 1, 1);
INSERT INTO KAVRA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ID_GRUPO_EMPENHO, ATIVO, TIPO_EMPENHO_FINANCEIRO) VALUES ('3204', 'Desativada', 1, 0, 1);
INSERT INTO KAVRA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ID_GRUPO_EMPENHO, ATIVO, TIPO_EMPENHO_FINANCEIRO) VALUES ('3205', 'Fora do financeiro', 1, 1, 0);
INSERT INTO KAVRA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ID_GRUPO_EMPENHO, ATIVO, TIPO_EMPENHO_FINANCEIRO) VALUES ('3206', 'Da matriz', 1, 1, 1);
INSERT INTO KAVRA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CONTA, DESCRICAO, CODIGO_EMPRESA, POSSUI_CENTRO_CUSTO) VALUES (50, 3200, 'Receitas', 1, 0);
INSERT INTO KAVRA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CONTA, DESCRICAO, CODIGO_EMPRESA, POSSUI_CENTRO_CUSTO, CONTA_PAI) VALUES (51, 3201, 'Um objeto', 1, 1, 50);
INSERT INTO KAVRA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CONTA, DESCRICAO, CODIGO_EMPRESA, POSSUI_CENTRO_CUSTO, CONTA_PAI) VALUES (52, 3202, 'Dois objetos', 1, 1, 50);
INSERT INTO KAVRA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CONTA, DESCRICAO, CODIGO_EMPRESA, POSSUI_CENTRO_CUSTO, CONTA_PAI) VALUES (53, 3203, 'Sem centro', 1, 0, 50);
INSERT INTO KAVRA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CONTA, DESCRICAO, CODIGO_EMPRESA, POSSUI_CENTRO_CUSTO, CONTA_PAI) VALUES (54, 3204, 'Desativada', 1, 0, 50);
INSERT INTO KAVRA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CONTA, DESCRICAO, CODIGO_EMPRESA, POSSUI_CENTRO_CUSTO, CONTA_PAI) VALUES (55, 3205, 'Fora', 1, 0, 50);
INSERT INTO KAVRA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CONTA, DESCRICAO, CODIGO_EMPRESA, POSSUI_CENTRO_CUSTO) VALUES (56, 3206, 'Da matriz', 2, 1);
INSERT INTO KAVRA_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO) VALUES (51, 2);
INSERT INTO KAVRA_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO) VALUES (52, 1);
INSERT INTO KAVRA_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO) VALUES (52, 2);
INSERT INTO KAVRA_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO) VALUES (56, 3);
)"));
    }
};

// Runs the check for a typed account over the chart of the fixture. The rule returns its message
// as a value, so nothing is shown or thrown here.
TEST_F(ContaContabilTituloTest, TypedAccountChecks) {
    // soUltimoNivel changes how a parent account is refused. With false, 3200 is found and gets
    // the message about its level. With true it is not found at all and gets the same answer as a
    // deactivated or unknown account.
    const struct {
        const char *codigo;
        double empresa;
        bool soUltimoNivel;
        const char *mensagem;   // empty: accepted
    } casos[] = {
        {"3201", 1, false, ""},
        {"3200", 1, false, "Não pode haver lançamentos para conta 3200 porque ela não é do Ultimo Nível"},
        {"3200", 1, true, "Conta Contábil Desativada!!"},
        {"3204", 1, false, "Conta Contábil Desativada!!"},
        {"3205", 1, false, "Conta Contábil não ativada para Financeiro!!"},
        {"9999", 1, false, "Conta Contábil Desativada!!"},
        {"3206", 1, false, ""},                                // the head office's account serves its branch
        {"3201", 2, false, "Conta Contábil Desativada!!"},     // but not the other way round
    };
    for (const auto &c : casos)
        EXPECT_EQ(Regras::VerificaContaContabil(QString::fromLatin1(c.codigo), c.empresa, c.soUltimoNivel).value_or(QString()),
                  QString::fromUtf8(c.mensagem))
            << c.codigo << " empresa " << c.empresa;
}

// Tries how the account chosen on the title sets, keeps or clears the cost object and opens or
// locks its controls, then what the two lookups offer, and last the refusal when the account field
// is left.
TEST_F(ContaContabilTituloTest, AccountDecidesTheCostObject) {
    titulo(1, 5, {}, QStringLiteral("CODIGO_OBJETO_CUSTO = 1"));
    auto *form = abreTitulo(1);
    TF_Titulo_Receber_Novo_Detalhe *d = form->Detalhe;
    // The flag is set directly, because the detail is used here without being run as a dialog.
    d->plano_contas_unificado = true;
    db::Query &q = form->Q_Titulo_Receber;
    // Looked up by object name; the assertion stops the test before a null pointer is used if the
    // button was renamed.
    QPushButton *botao = d->findChild<QPushButton *>(QStringLiteral("b_objeto_custo"));
    ASSERT_TRUE(botao);
    // livre is the expected state of both the button and the edit. For 3202 the description stays
    // empty, because the account leaves the user's cost object untouched.
    const struct {
        const char *conta;
        const char *objeto, *descricao;   // what the row holds afterwards
        bool livre;
    } casos[] = {
        {"3201", "2", "Desossa", false},   // its only cost object, locked
        {"3202", "1", "", true},           // several: the user's choice stays
        {"3203", "", "", false},           // no cost centre: cleared and locked
        {"3206", "3", "Graxaria", false},  // head office account with one object
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.conta);
        q.edit();
        // Every case starts from cost object 1 without a description, so anything else found
        // afterwards was put there by the account. For 3201, object 1 is replaced by 2, and for
        // 3203 it is removed.
        q.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).setAsFloat(1);
        q.fieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO")).clear();
        d->verifica_conta_contabil(QString::fromLatin1(c.conta));
        EXPECT_EQ(q.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).asString(), QString::fromLatin1(c.objeto));
        EXPECT_EQ(q.fieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO")).asString(), QString::fromUtf8(c.descricao));
        // Button and edit must agree: a locked edit beside a live lookup would still let the user
        // change the cost object.
        EXPECT_EQ(botao->isEnabled(), c.livre);
        EXPECT_EQ(ui::isReadOnly(d->DBEdit15), !c.livre);
        q.cancel();
    }
    // An account that allows several cost objects offers only those in the lookup.
    q.edit();
    q.fieldByName(QStringLiteral("CODIGO_EMPENHO")).setAsString(QStringLiteral("3202"));
    // Starts at -1, so a lookup that never opened differs from one that opened empty.
    int oferecidos = -1;
    ModalDriver driver;
    driver.then([&](ui::Form *f) {
        oferecidos = static_cast<TF_PesquisaGlobal *>(f)->Query.recordCount();
        f->close();
    });
    d->b_objeto_custoClick();
    // Three cost objects are active, but account 3202 is linked to 1 and 2 only.
    EXPECT_EQ(oferecidos, 2);
    q.cancel();
    // The account lookup offers the leaf accounts open to finance of the company and its head office.
    QPushButton *contas = d->findChild<QPushButton *>(QStringLiteral("b_empenho"));
    ASSERT_TRUE(contas);
    // A click on a disabled button does nothing, so the button is opened first, whatever state the
    // title's rules gave it.
    contas->setEnabled(true);
    // With the unified chart the lookup holds 3201, 3202, 3203 and 3206. Accounts 3204 and 3205
    // are left out as deactivated and closed to finance, and 3200 as a parent. Without it the
    // level does not matter, so 3200 joins them and there are five.
    for (const auto &[unificado, quantas] : {std::pair{true, 4}, std::pair{false, 5}}) {
        d->plano_contas_unificado = unificado;
        int oferecidas = -1;
        driver.then([&](ui::Form *f) {
            oferecidas = static_cast<TF_PesquisaGlobal *>(f)->Query.recordCount();
            f->close();
        });
        contas->click();
        EXPECT_EQ(oferecidas, quantas) << unificado;
    }
    d->plano_contas_unificado = true;
    // Leaving the account field runs the check and refuses a synthetic account.
    q.edit();
    q.fieldByName(QStringLiteral("CODIGO_EMPENHO")).setAsString(QStringLiteral("3200"));
    // The handler is called directly, so the Abort reaches the expectation instead of having to
    // pass through the event loop.
    EXPECT_THROW(d->DBEdit3->onExit(d->DBEdit3), Abort);
    EXPECT_EQ(shown(), QStringList{u"Não pode haver lançamentos para conta 3200 porque ela não é do Ultimo Nível"_qs});
    q.cancel();
}

// The rules are applied again when the row is posted, so an account or cost object that was set
// without leaving its field is still caught.
TEST_F(ContaContabilTituloTest, SaveChecksTheAccountAndItsCostObject) {
    titulo(1, 5);
    auto *form = abreTitulo(1);
    // The flag exists on the list form and on the detail, and both are set so that they work under
    // the same chart.
    form->plano_contas_unificado = true;
    form->Detalhe->plano_contas_unificado = true;
    db::Query &q = form->Q_Titulo_Receber;
    // The first two rows show that 3202 needs one of its own cost objects: 3 is not among them,
    // and leaving it empty is refused too. 3200 fails by its level, with another message.
    const struct {
        const char *conta;
        double objeto;   // 0: none
        const char *mensagem;
    } recusados[] = {
        {"3202", 3, "Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! "},
        {"3202", 0, "Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! "},
        {"3200", 0, "Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo Financeiro! É necessário "
                    "configurá-la no cadastro de Plano de Contas! "},
    };
    for (const auto &c : recusados) {
        SCOPED_TRACE(c.conta);
        q.edit();
        q.fieldByName(QStringLiteral("CODIGO_EMPENHO")).setAsString(QString::fromLatin1(c.conta));
        if (c.objeto) q.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).setAsFloat(c.objeto);
        else q.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).clear();
        // The post is refused by an exception, so the row remains in edit and must be cancelled
        // before the next case.
        EXPECT_THROW(q.post(), Abort);
        // value(0) gives an empty text when nothing was shown, so a missing message fails the
        // comparison and does not read past the end of the list.
        EXPECT_EQ(shown().value(0), QString::fromUtf8(c.mensagem));
        q.cancel();
    }
    // An allowed cost object is kept; an account without cost centre drops it.
    for (const auto &[conta, objeto] : {std::pair{"3202", u"2"_qs}, std::pair{"3203", QString()}}) {
        // Both accounts are given cost object 2: it is one of those allowed for 3202 and stays,
        // while 3203 has no cost centre and loses it in the post.
        q.edit();
        q.fieldByName(QStringLiteral("CODIGO_EMPENHO")).setAsString(QString::fromLatin1(conta));
        q.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).setAsFloat(2);
        q.post();
        // The post changes just the cached row. applyUpdates sends it to the table and
        // commitUpdates clears the cache, and only then can the column be read back.
        q.applyUpdates();
        q.commitUpdates();
        EXPECT_EQ(coluna("CODIGO_OBJETO_CUSTO"), objeto) << conta;
    }
}
