// The boleto actions of the receivable detail: the checks of each button,
// the boleto dialog, the list's batch run and the complementary title.
#include "BoletoFixture.h"

#include "frame/tests/ConexaoPerdida.h"
#include "frame/tests/FormsFixture.h"
#include "frame/C_PesquisaGlobal.h"
#include "platform/ui/DBGrid.h"
#include "frame/U_Notify.h"
#include "receivables/AbaBoletoTituloReceber.h"
#include "receivables/BoletoTituloRegras.h"
#include "receivables/U_Titulo_Receber_Novo.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe_Boleto.h"
#include "receivables/TituloReceberDetalheRegras.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe_Boleto_Complementar.h"
#include "platform/core/Format.h"
#include "platform/ui/Components.h"

#include <QLabel>
#include <QApplication>
#include <QCheckBox>
#include <QTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace kavra;
namespace Regras = BoletoTituloRegras;

namespace {

// Drives the boleto rules, the detail's boleto tab, the issuing dialog and the complementary-title
// form against a database that the tests seed with SQL. The helpers add a stored boleto, an
// invoice or a receipt to a title, and abreLista and aba open the screens on it. Tests call the
// click and exit handlers directly, so answers to questions and handlers for modal forms must be
// queued before the call that needs them. They then compare the messages, the stored rows and the
// field texts. Reading shown() also empties it, so a check sees the messages given since the last
// read.
class TelaBoleto : public BoletoTest {
protected:
    // One arg() fills every %1, so title 11 gets row 11 and the file name b11.pdf. Calling it
    // twice for a title would repeat the row's key.
    void armazena(int titulo) {
        exec(QStringLiteral("INSERT INTO KAVRA_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER, DATA_CRIACAO, "
                            "NOME_ARQUIVO, BOLETO_IMPRESSO) VALUES (%1, %1, SYSDATE, 'b%1.pdf', 'PDF');")
                 .arg(titulo));
    }
    // Links title and invoice in three steps: invoice, outgoing note, relationship, all keyed by
    // the title's number. The chained arg() calls fill %1 first and %2 next, so nota(12, "C")
    // gives title 12 the invoice NF-12 in situation C.
    void nota(int titulo, const char *situacao) {
        exec(QStringLiteral("INSERT INTO KAVRA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, NUMERO_DOCUMENTO, SITUACAO) VALUES (%1, 'NF-%1', '%2');"
                            "INSERT INTO KAVRA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ID_NOTA_FISCAL) VALUES (%1, 1, %1, %1);"
                            "INSERT INTO KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, "
                            "SEQUENCIAL_NOTA_SAIDA) VALUES (%1, %1, %1);")
                 .arg(titulo)
                 .arg(QString::fromLatin1(situacao)));
    }
    // The receivables list on the open titles, with the real issuing installed.
    TF_Titulo_Receber_Novo *abreLista() {
        // Issuing is installed through a static call and so outlives a single form; it is set
        // before the list is created, whatever ran earlier.
        EmissaoBoletoLote::Instala(nullptr);
        auto *lista = ui::Application::instance().createForm<TF_Titulo_Receber_Novo>();
        lista->cbVencidos->setChecked(true);
        // The search runs here, so a caller can locate a title in Q_Titulo_Receber as soon as it
        // has the list.
        lista->B_PesquisaClick();
        return lista;
    }
    // The detail's boleto tab on one title of the list.
    AbaBoletoTituloReceber &aba(TF_Titulo_Receber_Novo *lista, double titulo) {
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this method
        // returns a reference. A title missing from the list is therefore reported, but the tab
        // still opens.
        EXPECT_TRUE(lista->Q_Titulo_Receber.locate(QStringLiteral("CHAVE"), titulo));
        // The tab belongs to the list's detail, so the reference must not be used once the list is
        // released.
        AbaBoletoTituloReceber &a = *lista->Detalhe->AbaBoleto;
        a.Abre();
        return a;
    }
    // Puts the issuing back before the base fixture is torn down, so nothing a test installed
    // carries over to the next one.
    void TearDown() override {
        EmissaoBoletoLote::Instala(nullptr);
        BoletoTest::TearDown();
    }
    // Records a receipt of 10 on the title. The settlement type is inserted only when absent, so
    // the helper can serve several titles in one test; the receipt's key is the title number, so
    // it serves a given title once.
    void recebimento(int titulo) {
        exec(QStringLiteral("INSERT INTO KAVRA_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO) SELECT 1, 'Banco', 'B' FROM DUAL "
                            "WHERE NOT EXISTS (SELECT 1 FROM KAVRA_FIN.TIPO_BAIXA WHERE CODIGO_TIPO_BAIXA = 1);"
                            "INSERT INTO KAVRA_FIN.RECEBIMENTO_TITULO (ID_RECEBIMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, DATA_RECEBIMENTO, "
                            "VALOR, CODIGO_TIPO_BAIXA) VALUES (%1, %1, TRUNC(SYSDATE), 10, 1);")
                 .arg(titulo));
    }
};

// A result that tests false means the invoice does not block the boleto. That holds for title 11,
// whose invoice is in situation A, and for title 13, which has none; title 12, in situation C,
// gets the refusal naming its invoice.
TEST_F(TelaBoleto, SituacaoDaNotaDoTitulo) {
    nota(11, "A");
    nota(12, "C");
    EXPECT_FALSE(Regras::SituacaoNota(11, false));
    EXPECT_FALSE(Regras::SituacaoNota(13, false));   // no invoice at all
    EXPECT_EQ(Regras::SituacaoNota(12, false), u"Só é possível visualizar o boleto se a Nota Fiscal NF-12 estiver Autorizada! Por favor, verifique!");
    // The flag changes the wording alone: with true the closing request to verify is left out.
    EXPECT_EQ(Regras::SituacaoNota(12, true), u"Só é possível visualizar o boleto se a Nota Fiscal NF-12 estiver Autorizada!");
    // what a batch records for an account whose printing is not homologated
    EXPECT_EQ(Regras::MensagemSemHomologacao(11, 1),
              u"ATENÇÃO: Não está homologada a impressão de boleto para a conta \" 61534 \", espécie de cobrança 00001 e não será "
              u"possível a emissão do boleto, por favor, contacte o administrador do sistema!");
}

// Substituir and Complementar, each check in its order.
TEST_F(TelaBoleto, SubstituirEComplementar) {
    // Instruction 9 becomes the company's cancellation instruction and is given to titles 11 and
    // 13, not to 12, so 12 is the one that fails the withdrawal check. Title 14 is the destination
    // of a conversion of origin B, which marks it as coming from a substitute boleto.
    exec(QStringLiteral("INSERT INTO KAVRA_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO) VALUES (9, 'Baixar');"
                        "INSERT INTO KAVRA_VEN.PARAMETROS (CODIGO_EMPRESA, CODIGO_INSTRUCAO_CANCELAMENTO) VALUES (1, 9);"
                        "INSERT INTO KAVRA_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, SEQUENCIAL_TITULO_RECEBER, "
                        "CODIGO_INSTRUCAO_COBRANCA) VALUES (1, 11, 9);"
                        "INSERT INTO KAVRA_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, SEQUENCIAL_TITULO_RECEBER, "
                        "CODIGO_INSTRUCAO_COBRANCA) VALUES (2, 13, 9);"
                        "INSERT INTO KAVRA_FIN.ITEM_CONVERSAO_RECEBER (SEQUENCIAL_ITEM_CONVERSAO, SEQUENCIAL_CONVERSAO, SEQUENCIAL_TITULO_DESTINO, "
                        "ORIGEM) VALUES (1, 1, 14, 'B');"));
    titulo(14, 5);
    // Title 13 alone has a receipt, which closes Substituir to it and opens Complementar.
    recebimento(13);
    using D = Regras::Decisao;
    // Whether a boleto exists and the updated value are given by the row, not read from the title,
    // so title 11 can stand for an open, a settled and a negative one. Each refusal is set up to
    // fail on its own check: 13 has the instruction, so Complementar with value 0 is refused for
    // the value, though the text names both reasons. A value of -1 yields Nada with an empty text:
    // nothing opens and nothing is said.
    const struct {
        const char *nome;
        double titulo;
        bool substituir, boleto;
        double atualizado;
        D::Tipo tipo;
        const char *texto;
    } casos[] = {
        {"sem boleto", 11, true, false, 100, D::Informacao,
         "Não é permitido gerar um complemento se não foi gerado boleto! Por favor, verifique!"},
        {"título de boleto substituto", 14, false, true, 100, D::Erro,
         "Não é permitido gerar um Boleto Complementar de um Título que foi originado de um Boleto Substituto ou Complementar! "},
        {"substituir com recebimento", 13, true, true, 90, D::Informacao,
         "Operação não permitida porque o título já possui histórico de recebimento. Por favor utilize a opção Complementar!"},
        {"complementar sem recebimento", 11, false, true, 100, D::Informacao,
         "Operação não permitida porque o título não possui histórico de recebimento! Por favor utilize a opção Substituir!"},
        {"substituir com retirada e valor", 11, true, true, 100, D::Abre, ""},
        {"complementar com recebimento e retirada", 13, false, true, 90, D::Abre, ""},
        {"substituir sem retirada", 12, true, true, 100, D::Informacao,
         "Operação não permitida! O título não possui a instrução (9) de retirada do banco. Por favor verifique!"},
        {"substituir já baixado", 11, true, true, 0, D::Informacao,
         "Operação não permitida porque o título já foi baixado. Por favor verifique!"},
        {"substituir com valor negativo", 11, true, true, -1, D::Nada, ""},
        {"complementar sem retirada", 13, false, true, 0, D::Informacao,
         "Operação não permitida! O título não possui a instrução (9) de retirada do banco, ou já está baixado. Por favor verifique!"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        // The argument order differs from the table's columns: the updated value and the
        // instruction code come before the boleto flag.
        const D d = Regras::SubstituirOuComplementar(c.titulo, c.substituir, c.atualizado, QStringLiteral("9"), c.boleto);
        EXPECT_EQ(d.tipo, c.tipo);
        EXPECT_EQ(d.texto, QString::fromUtf8(c.texto));
    }
}

// The proposed number keeps the part before the separator and raises the suffix until it finds one
// that is free.
TEST_F(TelaBoleto, NumeroDoTituloComplementar) {
    // The insert covers a company without a parameter row and the update one that already has it,
    // so separator and format are known either way.
    exec(QStringLiteral("INSERT INTO KAVRA_FIN.PARAMETROS (CODIGO_EMPRESA, SEPARADOR_SUFIXO_PARCELA, FORMATO_SUFIXO_PARCELA) "
                        "SELECT 1, '-', '0' FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM KAVRA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = 1);"
                        "UPDATE KAVRA_FIN.PARAMETROS SET SEPARADOR_SUFIXO_PARCELA = '-', FORMATO_SUFIXO_PARCELA = '0';"
                        "UPDATE KAVRA_FIN.TITULO_RECEBER SET NUMERO_TITULO = '1234-2' WHERE SEQUENCIAL_TITULO_RECEBER = 11;"));
    // Suffix 2 plus one gives 1234-3, which no title holds yet.
    EXPECT_EQ(Regras::NumeroTituloComplementar(11), u"1234-3");
    // the next instalment is taken for the same client and species: the one after
    exec(QStringLiteral("UPDATE KAVRA_FIN.TITULO_RECEBER SET NUMERO_TITULO = '1234-3' WHERE SEQUENCIAL_TITULO_RECEBER = 12;"));
    EXPECT_EQ(Regras::NumeroTituloComplementar(11), u"1234-4");
    exec(QStringLiteral("UPDATE KAVRA_FIN.TITULO_RECEBER SET NUMERO_TITULO = '1234-4' WHERE SEQUENCIAL_TITULO_RECEBER = 13;"));
    EXPECT_EQ(Regras::NumeroTituloComplementar(11), u"1234-5");
    // every number the search may try is taken: it says so instead of looping on
    EXPECT_FALSE(Regras::NumeroTituloComplementar(11, 2));
}

TEST_F(TelaBoleto, DialogoPedeDataEJustificativaEReusaOGerado) {
    // Every title gets an original due date 30 days ahead; option 2 proposes this date and checks
    // the base date against it.
    exec(QStringLiteral("UPDATE KAVRA_FIN.TITULO_RECEBER SET DATA_VENCIMENTO_ORIGINAL = TRUNC(SYSDATE) + 30;"));
    TF_Titulo_Receber_Novo_Detalhe_Boleto dialogo(nullptr, nullptr);
    dialogo.create();
    // The dialog has its own generator, so the fixture's open and print handlers are copied into
    // it; that is how the files it opens reach the list counted below.
    dialogo.Gerador->AbreArquivo = gerador->AbreArquivo;
    dialogo.Gerador->ImprimeArquivo = gerador->ImprimeArquivo;
    dialogo.setSequencialTitulo(11);
    dialogo.habilitaOpcaoValorDocumento(false);
    dialogo.Mostra();
    EXPECT_TRUE(dialogo.B_Envia->isVisible() || dialogo.B_Envia->isEnabled());

    // option 2 proposes the future due date; an earlier base date is refused
    dialogo.setValorDocumento(2);
    // The proposal comes from the click handler, so it is run after the option is set in code.
    dialogo.rdgValorDocumentoClick();
    EXPECT_EQ(dialogo.DataBase().days(), std::floor(DataServidor().days()) + 30);
    // Nine characters, one short of the minimum of ten, so this view stops at the justification.
    dialogo.mmJustificativa->setPlainText(QStringLiteral("123456789"));
    EXPECT_THROW(dialogo.B_VisualizaClick(), Abort);
    dialogo.mmJustificativa->setPlainText(QStringLiteral("1234567890"));
    // The justification now has exactly ten characters and passes. The base date, 29 days ahead
    // against a due date of 30, is what stops the second view.
    dialogo.setDataBase(DateTime(std::floor(DataServidor().days()) + 29));
    EXPECT_THROW(dialogo.B_VisualizaClick(), Abort);
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("ATENÇÃO: A justificativa deverá conter ao menos dez (10) caracteres. Por favor verifique."),
                                    QStringLiteral("A Data Base não pode ser menor que a data de vencimento!")}));

    // Option 0 goes through with the same justification, where option 2 was refused for its date.
    dialogo.setValorDocumento(0);
    dialogo.B_VisualizaClick();
    EXPECT_TRUE(dialogo.getNovoBoletoGerado());
    // Once a boleto is issued the value option is locked, so the stored boleto and the choice on
    // screen cannot drift apart.
    EXPECT_FALSE(dialogo.rdgValorDocumento->isEnabled());
    // a second view shows the stored boleto instead of issuing another
    dialogo.B_VisualizaClick();
    // Two views leave one stored row and two opened files, which tells reuse from a second issue.
    EXPECT_EQ(armazenados(11), 1);
    EXPECT_EQ(abertos.size(), 2);
    EXPECT_EQ(abertos.last().left(3), u"Tit");
    EXPECT_EQ(scalar(QStringLiteral("SELECT JUSTIFICATIVA FROM KAVRA_FIN.TITULO_RECEBER_BOLETO")).toString(), u"1234567890");

    // "Envia" tells success only when the mail was queued
    dialogo.B_EnviaClick();
    // Removing the e-mail addresses leaves the second send without a recipient, so the two calls
    // give one success and one failure message.
    exec(QStringLiteral("DELETE FROM KAVRA_VEN.ENTIDADE_EMAIL;"));
    dialogo.B_EnviaClick();
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Notificação de Envio de E-mail gerado com sucesso!"),
                                    QStringLiteral("Não foi possível gerar a notificação. Verifique se o email do destinatário para o tipo "
                                                   "Financeiro está preenchido!")}));
}

// With the discount option enabled the base date is read-only and zero and the value choice is
// disabled. The view must then issue without the justification that the other mode demands.
TEST_F(TelaBoleto, DescontoComoAbatimentoDispensaDataEJustificativa) {
    // This parameter is what the disabled send button below depends on.
    exec(QStringLiteral("UPDATE KAVRA_FIN.PARAMETROS SET ENVIAR_EMAIL_BOLETO = 0;"));
    TF_Titulo_Receber_Novo_Detalhe_Boleto dialogo(nullptr, nullptr);
    dialogo.create();
    dialogo.Gerador->AbreArquivo = gerador->AbreArquivo;
    dialogo.setSequencialTitulo(12);
    dialogo.habilitaOpcaoValorDocumento(true);
    dialogo.Mostra();
    EXPECT_TRUE(dialogo.edtDataBase->isReadOnly());
    EXPECT_EQ(dialogo.DataBase().days(), 0);
    EXPECT_FALSE(dialogo.rdgValorDocumento->isEnabled());
    EXPECT_FALSE(dialogo.B_Envia->isEnabled());
    dialogo.B_VisualizaClick();
    EXPECT_EQ(armazenados(12), 1);
}

// Three marked titles, the second not of a collection species: the dialog
// once, the second's record, the third with the first one's inputs.
TEST_F(TelaBoleto, LoteDaListaPeloDetalhe) {
    homologa();
    // Moves title 12 to species 2, which is not of the collection type, so the batch has a refusal
    // between two titles it can issue.
    exec(QStringLiteral("UPDATE KAVRA_FIN.TITULO_RECEBER SET ID_ESPECIE_COBRANCA = 2 WHERE SEQUENCIAL_TITULO_RECEBER = 12;"));
    auto *lista = abreLista();
    for (double k : {11.0, 12.0, 13.0}) {
        ASSERT_TRUE(lista->Q_Titulo_Receber.locate(QStringLiteral("CHAVE"), k));
        ui::DatasetModel *grade = lista->grd_TituloReceber->gridModel();
        grade->sync();
        // Ticks the box through the model, as the grid would. recNo() counts from 1 and model rows
        // from 0, hence the minus one; the sync comes first so that the index is taken on the
        // dataset's present rows.
        ASSERT_TRUE(grade->setData(grade->index(lista->Q_Titulo_Receber.recNo() - 1,
                                                lista->grd_TituloReceber->columnOf(QStringLiteral("CHECK"))),
                                   int(Qt::Checked), Qt::CheckStateRole));
    }
    ModalDriver driver;
    int dialogos = 0;
    // The dialog is modal and blocks b_BoletoClick, so its handler is queued beforehand. It fills
    // in the justification and issues the boleto, standing in for the user.
    driver.then([&](ui::Form *form) {
        auto *d = qobject_cast<TF_Titulo_Receber_Novo_Detalhe_Boleto *>(form);
        ASSERT_NE(d, nullptr);
        ++dialogos;
        d->Gerador->AbreArquivo = gerador->AbreArquivo;
        d->Gerador->ImprimeArquivo = gerador->ImprimeArquivo;
        d->mmJustificativa->setPlainText(QStringLiteral("Reemissão do lote"));
        d->B_VisualizaClick();
    });
    dialogs->answer(ui::mrYes);
    lista->b_BoletoClick(nullptr);
    // One dialog for three marked titles: 11 asks for the inputs, 12 is refused and 13 reuses
    // them.
    EXPECT_EQ(dialogos, 1);
    EXPECT_EQ(armazenados(11), 1);
    EXPECT_EQ(armazenados(12), 0);
    EXPECT_EQ(armazenados(13), 1);
    // The refusal of title 12 does not stop the batch; it is kept as an inconsistency record, and
    // title 13 is still issued.
    EXPECT_EQ(scalar(QStringLiteral("SELECT MENSAGEM FROM KAVRA_FIN.TITULO_RECEB_INCONSISTENCIA WHERE SEQUENCIAL_TITULO_RECEBER = 12")).toString(),
              u"Somente é permitido gerar boletos para títulos de Espécie Cobrança do Tipo Cobrança!");
    // Joins the number of distinct justifications to the text itself, so the leading 1 shows that
    // the rows of titles 11 and 13 carry the same one.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT JUSTIFICATIVA) || MAX(JUSTIFICATIVA) FROM KAVRA_FIN.TITULO_RECEBER_BOLETO")).toString(),
              u"1Reemissão do lote");
    EXPECT_EQ(lista->ImprimeVisualiza, u"V");
    shown();
}

// Follows one complementary title from the proposed values through saving, viewing and a refused
// undo to a completed undo. The same button saves and undoes, depending on whether Gerado() holds
// a key.
TEST_F(TelaBoleto, TituloComplementarGravaEDesfaz) {
    exec(QStringLiteral("UPDATE KAVRA_FIN.TITULO_RECEBER SET NUMERO_TITULO = '500-1' WHERE SEQUENCIAL_TITULO_RECEBER = 11;"
                        "UPDATE KAVRA_FIN.PARAMETROS SET SEPARADOR_SUFIXO_PARCELA = '-';"));
    TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar form(nullptr, nullptr, 11);
    form.create();
    form.FormShow();
    EXPECT_EQ(form.edtTitulo->text(), u"500-2");
    EXPECT_EQ(form.edtBanco->text(), u"237");
    // a due date still ahead stays; one past becomes today
    EXPECT_EQ(form.edtDataVencimento->text(), ptbr::formatDate(DateTime(std::floor(DataServidor().days()) + 30)));
    exec(QStringLiteral("UPDATE KAVRA_FIN.TITULO_RECEBER SET DATA_VENCIMENTO = TRUNC(SYSDATE) - 3 WHERE SEQUENCIAL_TITULO_RECEBER = 11;"));
    // Showing the form again rereads the title, so the due date three days past is now seen and
    // replaced by today.
    form.FormShow();
    EXPECT_EQ(form.edtDataVencimento->text(), ptbr::formatDate(DateTime(std::floor(DataServidor().days()))));
    // a collection species of bank 237 fixes the bank
    exec(QStringLiteral("UPDATE KAVRA_FIN.ESPECIE_COBRANCA SET CODIGO_BANCO = 237 WHERE ID_ESPECIE_COBRANCA = 1;"));
    // Bank 1 is typed so that the change to 237 on leaving the species field can be seen.
    form.edtBanco->setText(QStringLiteral("1"));
    form.edtEspecieCobranca->setText(QStringLiteral("1"));
    form.edtEspecieCobrancaExit();
    EXPECT_EQ(form.edtBanco->text(), u"237");
    EXPECT_TRUE(form.edtBanco->isReadOnly());
    form.edtContaCorrente->setText(QStringLiteral("61534"));
    // the bank lookup writes its choice and runs the field's exit
    form.edtBanco->clear();
    // Pesquisa blocks in the lookup's own event loop. A zero timer set beforehand fires inside
    // that loop, when the lookup is the active modal widget, and accepts its current row.
    QTimer::singleShot(0, [] {
        auto *pesquisa = qobject_cast<TF_PesquisaGlobal *>(QApplication::activeModalWidget());
        if (pesquisa) pesquisa->B_OK->click();
    });
    form.Pesquisa(form.btnBanco);
    EXPECT_EQ(form.edtBanco->text(), u"237");
    // The field is read-only to the user, but setText still changes it. Saving therefore has to
    // check the bank itself, and it aborts on 999.
    form.edtBanco->setText(QStringLiteral("999"));
    EXPECT_THROW(form.B_GravarClick(), Abort);
    form.edtBanco->setText(QStringLiteral("237"));
    form.B_GravarClick();
    // Gerado() is the key of the title just created and is 0 while there is none.
    const double gerado = form.Gerado();
    ASSERT_GT(gerado, 0);
    EXPECT_EQ(form.B_Gravar->text(), u"&Desfazer");
    // the read-only view of the new title
    ModalDriver driver;
    QMap<QString, QString> vistos;
    driver.then([&](ui::Form *vista) {
        // Copies the texts by object name before the view closes, since its fields cannot be
        // relied on afterwards. Fields sharing a name would count once in the map, so the 25
        // expected below are distinct names.
        for (auto *e : vista->findChildren<QLineEdit *>()) vistos.insert(e->objectName(), e->text());
        vista->close();
    });
    form.b_detalhe->click();
    EXPECT_EQ(vistos.value(u"NUMERO_TITULO"_qs), u"500-2");
    EXPECT_EQ(vistos.value(u"RAZAO_SOCIAL_CLIENTE"_qs), u"1001 - Mercado Bom Preço Ltda");
    EXPECT_EQ(vistos.value(u"NOME_BANCO"_qs), u"237 - Bradesco");
    EXPECT_EQ(vistos.value(u"VALOR"_qs), u"100,00");
    EXPECT_EQ(vistos.size(), 25);
    // The new title now counts as originated from a boleto, so Complementar would refuse it as it
    // refused title 14.
    EXPECT_TRUE(Regras::OriginadoDeBoletoSubstitutoOuComplementar(gerado));
    EXPECT_EQ(scalar(QStringLiteral("SELECT NUMERO_TITULO FROM KAVRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = %1").arg(gerado)).toString(),
              u"500-2");
    // once its boleto is stored the creation stays
    armazena(int(gerado));
    dialogs->answer(ui::mrYes);
    // The caption is now Desfazer, so this click asks to undo. The question is answered yes, yet
    // the stored boleto keeps the title and Gerado() stays above zero.
    form.B_GravarClick();
    EXPECT_GT(form.Gerado(), 0);
    exec(QStringLiteral("DELETE FROM KAVRA_FIN.TITULO_RECEBER_BOLETO;"));
    dialogs->answer(ui::mrYes);
    // With the boleto row gone the same click goes through: the key returns to 0 and the button
    // saves again.
    form.B_GravarClick();
    EXPECT_EQ(form.Gerado(), 0);
    EXPECT_EQ(form.B_Gravar->text(), u"&Gravar");
    // Both undo attempts ask first, so the question appears twice, before the refusal and before
    // the success. The key is printed without decimals or exponent, as in the message.
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Banco inválido! Verifique!"), u"Conversão realizada com sucesso! Gerado a Chave "_qs + QString::number(gerado, 'f', 0),
                                    QStringLiteral("Deseja realmente desfazer a Conversão do Título?"),
                                    QStringLiteral("Operação não permitida o boleto já foi impresso!"),
                                    QStringLiteral("Deseja realmente desfazer a Conversão do Título?"), QStringLiteral("Conversão desfeita com sucesso!")}));
}

} // namespace

namespace {

// The credit-bureau notice's boleto: refused while the notice is open; once
// closed, rendered from a temporary title that is gone afterwards, and kept
// on the item, not with the titles.
class ComunicadoSerasa : public TelaBoleto {
protected:
    // The base setup runs first because item 10 refers to title 11. The item is a notice of type B
    // in remittance 77, which gets no closing date and therefore starts open.
    void SetUp() override {
        TelaBoleto::SetUp();
        exec(QStringLiteral(R"(
INSERT INTO KAVRA_FIN.SERASA_PEFIN (ID_SERASA_PEFIN, NUMERO_REMESSA) VALUES (1, 77);
INSERT INTO KAVRA_FIN.SERASA_PEFIN_ITEM (ID_SERASA_PEFIN_ITEM, ID_SERASA_PEFIN, INDICADOR_TIPO_COMUNICADO, CODIGO_EMPRESA, CODIGO_CLIENTE,
  CODIGO_BANCO, SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA, NUMERO_TITULO, DATA_EMISSAO, DATA_VENCIMENTO, DATA_BASE, VALOR_BOLETO)
VALUES (10, 1, 'B', 1, 1001, 237, 2, 1, 'PEFIN-1', TRUNC(SYSDATE), TRUNC(SYSDATE) + 10, TRUNC(SYSDATE), 250);
INSERT INTO KAVRA_FIN.SERASA_PEFIN_ITEM_DOCUMENTO (ID_SERASA_PEFIN_ITEM, SEQUENCIAL_TITULO_RECEBER) VALUES (10, 11);
)"));
    }
};

TEST_F(ComunicadoSerasa, BoletoDoComunicadoSerasa) {
    auto *lista = abreLista();
    // The local name hides the fixture's method, so the call needs this->; a plain aba(...) would
    // name the reference being declared.
    AbaBoletoTituloReceber &aba = this->aba(lista, 11);
    EXPECT_EQ(aba.Q_OrigemSerasa.recordCount(), 1);
    ASSERT_TRUE(aba.btnVisualizaBoletoSerasa->isEnabled());
    EXPECT_THROW(aba.btnVisualizaBoletoSerasaClick(), Abort);
    EXPECT_EQ(shown(), QStringList{"Atenção! Não é possivel visualizar o boleto pois a remessa 77 ainda não foi fechada. Por favor, verifique!"});

    exec(QStringLiteral("UPDATE KAVRA_FIN.SERASA_PEFIN SET DATA_FECHAMENTO = TRUNC(SYSDATE), USUARIO_FECHAMENTO = 'KAVRA';"));
    // Counted before issuing, to be compared afterwards: the temporary title must leave the total
    // unchanged.
    const int titulos = conta(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.TITULO_RECEBER"));
    // The tab is loaded again so that it sees the closing date just written.
    aba.Abre();
    aba.btnVisualizaBoletoSerasaClick();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.TITULO_RECEBER")), titulos);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.TITULO_RECEBER_BOLETO")), 0);
    // The item is where the result is kept: the printed boleto, its digit line and its file name.
    // The generated title's key must be null again, since that title no longer exists.
    db::Cursor item = connection->query(QStringLiteral("SELECT LENGTH(BOLETO_IMPRESSO), LINHA_DIGITAVEL, SEQUENCIAL_TITULO_GERADO, NOME_ARQUIVO "
                                                       "FROM KAVRA_FIN.SERASA_PEFIN_ITEM"));
    ASSERT_TRUE(item.next());
    EXPECT_GT(item.toDouble(0), 1000);
    EXPECT_EQ(item.toString(1).size(), 54);
    EXPECT_TRUE(item.value(2).isNull());
    EXPECT_TRUE(item.toString(3).startsWith(u"Tit"));
    shown();
}

// The server lost before the notice's boleto, at the one commit that keeps
// it on the item and drops its temporary title, and after it: the loss
// alone, and no title left, until it is kept; then "Boleto gerado." with
// the loss as a warning.
TEST_F(ComunicadoSerasa, ServidorPerdidoAntesNoCommitEDepoisDoBoleto) {
    if (!db::testing::onServer()) GTEST_SKIP() << "the embedded engine has no connection to lose";
    exec(QStringLiteral("UPDATE KAVRA_FIN.SERASA_PEFIN SET DATA_FECHAMENTO = TRUNC(SYSDATE), USUARIO_FECHAMENTO = 'KAVRA';"));
    // The path is kept because the fixture's connection is replaced at the end of each round.
    const QString url = connection->path();
    // A session of its own does the cutting, since endOtherSessions spares the session it is
    // called on.
    auto servidor = db::Connection::open(url);
    const auto derruba = [&] { db::testing::endOtherSessions(*servidor); };
    const int titulos = conta(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.TITULO_RECEBER"));
    enum class Quando { Antes, NoCommit, Depois };
    for (const Quando quando : {Quando::Antes, Quando::NoCommit, Quando::Depois}) {
        SCOPED_TRACE(int(quando));
        // Clears the item in each round, so that a boleto found at the end can come from that
        // round alone.
        exec(QStringLiteral("UPDATE KAVRA_FIN.SERASA_PEFIN_ITEM SET BOLETO_IMPRESSO = NULL, SEQUENCIAL_TITULO_GERADO = NULL;"));
        auto *lista = abreLista();
        AbaBoletoTituloReceber &aba = this->aba(lista, 11);
        std::optional<db::testing::PlantedLoss> perda;
        // The tab is already open here, so the loss meets the click itself and not the loading of
        // the list.
        if (quando == Quando::Antes) derruba();
        // The planted loss is tied to the titles table, where the commit drops the temporary
        // title. The optional lets this one round create it and reset() remove it before the next
        // session.
        if (quando == Quando::NoCommit) perda.emplace(*servidor, u"KAVRA_FIN.TITULO_RECEBER"_qs, true);
        // The hook cuts the sessions after the recording, so the boleto is kept and the loss
        // becomes a warning beside the success message.
        if (quando == Quando::Depois) ui::afterRecording = derruba;
        const QString lancado = PerdaLancadaPor([&] { aba.btnVisualizaBoletoSerasaClick(); });
        // The hook is global, so it is cleared at once; otherwise it would cut the connection at a
        // later recording too.
        ui::afterRecording = nullptr;
        perda.reset();
        ConfereDitoAoUsuario(*dialogs, errors, lancado, u"Boleto gerado."_qs, quando == Quando::Depois);

        // A new session, as the clerk's next try.
        lista->release();
        // The old connection is detached before it is replaced, and the new one attached after, so
        // the database object never holds a closed connection.
        database.detach();
        connection = db::server::openDatabase(url);
        database.attach(connection.get());
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.SERASA_PEFIN_ITEM WHERE BOLETO_IMPRESSO IS NOT NULL")).toInt(),
                  quando == Quando::Depois ? 1 : 0);
        // The total must match in all three rounds: with the loss before or at the commit nothing
        // remains, and after it the title has already been dropped.
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.TITULO_RECEBER")), titulos) << "a temporary title left";
    }
}

} // namespace

namespace {

// The tab's buttons on a title without a stored boleto, and "Atualizar" on one with receipts.
TEST_F(TelaBoleto, BotoesDaAbaSemBoleto) {
    recebimento(12);
    auto *lista = abreLista();
    AbaBoletoTituloReceber &aba = this->aba(lista, 11);
    // View and send each ask whether to generate the missing boleto and get a no. Substituir is
    // refused outright, so no answer is queued for it.
    dialogs->answer(ui::mrNo);
    aba.btnVisualizaBoletoClick();
    dialogs->answer(ui::mrNo);
    aba.btnEnviaClick();
    aba.btnSubstituirBoletoClick();
    const QString pergunta = QStringLiteral("ATENÇÃO: Não existe Boleto Gerado. Deseja gerar?");
    EXPECT_EQ(shown(), (QStringList{pergunta, pergunta,
                                    QStringLiteral("Não é permitido gerar um complemento se não foi gerado boleto! Por favor, verifique!")}));
    // Only the list moves; the tab is not opened again, so the new-boleto button has to act on the
    // list's current title, 12, whose receipt makes it refuse.
    ASSERT_TRUE(lista->Q_Titulo_Receber.locate(QStringLiteral("CHAVE"), 12.0));
    aba.btnNovoBoletoClick();
    EXPECT_EQ(shown(), QStringList{Regras::kRecusaRecebimentos});
    EXPECT_EQ(armazenados(12), 0);
}

} // namespace

namespace {

// "Envia" opens the composer with the client, the newest stored boleto
// attached and, for a company that sends boletos, its text.
TEST_F(TelaBoleto, EnviaAbreOCompositorComOBoleto) {
    armazena(11);
    auto *lista = abreLista();
    AbaBoletoTituloReceber &aba = this->aba(lista, 11);
    ModalDriver driver;
    QString assunto, mensagem;
    // Starts at -1 so that a handler that never ran is not taken for a composer without
    // attachments.
    int anexos = -1;
    QVariant entidade;
    driver.then([&](ui::Form *form) {
        auto *n = qobject_cast<TF_Notify *>(form);
        ASSERT_NE(n, nullptr);
        assunto = n->edtAssunto->text();
        mensagem = n->meMensagens->toPlainText();
        anexos = n->listaAnexos.count();
        // An empty recipient list gives a null value, which reads as 0 below and fails the check
        // instead of reaching for a missing first entry.
        entidade = n->ListaEntidades.count() ? n->ListaEntidades.object(0)->idEntidade : QVariant();
        n->close();
    });
    dialogs->answer(ui::mrYes);
    aba.btnEnviaClick();
    // Nothing pending means that the queued handler was used, so the composer did open.
    EXPECT_EQ(driver.pending(), 0);
    // The subject and text still show their placeholders: the composer presents the template, not
    // the replaced values.
    EXPECT_EQ(assunto, u"Boleto <TITULO_NUMERO_NOTA>");
    EXPECT_EQ(mensagem, u"Segue <LISTA_ANEXO>.");
    EXPECT_EQ(anexos, 1);
    EXPECT_EQ(entidade.toInt(), 1);
    // The attachment is written to the folder under the name stored with the boleto, b11.pdf from
    // armazena(11).
    EXPECT_TRUE(QFile::exists(pasta.filePath(QStringLiteral("b11.pdf"))));
    shown();
}

} // namespace

namespace {

// The complementary form's names beside the codes, the accounting-account
// checks of each chart, and the accounts of the bank and the local company.
TEST_F(TelaBoleto, TituloComplementarContasENomes) {
    // Account 3200 is the parent of the others, 3204 is inactive and 3205 is active but outside
    // finance, so each meets a different check. Bank account 3 repeats the number 61534 at bank
    // 237 to make it ambiguous, and account 4 belongs to company 3.
    exec(QStringLiteral(R"(
INSERT INTO KAVRA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ID_GRUPO_EMPENHO, ATIVO, TIPO_EMPENHO_FINANCEIRO) VALUES ('3200', 'Receitas', 1, 1, 1);
INSERT INTO KAVRA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ID_GRUPO_EMPENHO, ATIVO, TIPO_EMPENHO_FINANCEIRO) VALUES ('3201', 'Vendas à vista', 1, 1, 1);
INSERT INTO KAVRA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ID_GRUPO_EMPENHO, ATIVO, TIPO_EMPENHO_FINANCEIRO) VALUES ('3204', 'Desativada', 1, 0, 1);
INSERT INTO KAVRA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ID_GRUPO_EMPENHO, ATIVO, TIPO_EMPENHO_FINANCEIRO) VALUES ('3205', 'Fora do financeiro', 1, 1, 0);
INSERT INTO KAVRA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CONTA, DESCRICAO, CODIGO_EMPRESA) VALUES (50, 3200, 'Receitas', 1);
INSERT INTO KAVRA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CONTA, DESCRICAO, CODIGO_EMPRESA, CONTA_PAI) VALUES (51, 3201, 'Vendas à vista', 1, 50);
INSERT INTO KAVRA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CONTA, DESCRICAO, CODIGO_EMPRESA, CONTA_PAI) VALUES (54, 3204, 'Desativada', 1, 50);
INSERT INTO KAVRA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CONTA, DESCRICAO, CODIGO_EMPRESA, CONTA_PAI) VALUES (55, 3205, 'Fora', 1, 50);
INSERT INTO KAVRA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, CODIGO_BANCO, NOME, NUMERO_CONTA) VALUES (3, 1, 237, 'Bradesco Segunda', '61534');
INSERT INTO KAVRA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, CODIGO_BANCO, NOME, NUMERO_CONTA) VALUES (4, 3, 237, 'Bradesco Outra Empresa', '77777');
)"));
    TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar form(nullptr, nullptr, 11);
    form.create();
    form.FormShow();
    EXPECT_EQ(form.txtDescricaoContaContabil->text(), u"Vendas");
    EXPECT_EQ(form.txtDescricaoEspecieCobranca->text(), u"Cobrança Simples");
    EXPECT_EQ(form.txtDescricaoBanco->text(), u"Bradesco");
    EXPECT_EQ(form.txtDescricaoContaCorrente->text(), u"Bradesco Cobrança");

    // Leaves the account field with the given code and returns the first message if the exit
    // aborts, or an empty text if it is accepted.
    const auto contaContabil = [&](const char *codigo) {
        form.edtContaContabil->setText(QString::fromLatin1(codigo));
        try {
            form.edtContaContabilExit();
        } catch (const Abort &) {
            return shown().value(0);
        }
        return QString();
    };
    EXPECT_EQ(contaContabil("3204"), u"Empenho Desativado!!");
    exec(QStringLiteral("UPDATE KAVRA.CONFIG_KAVRA SET PLANO_CONTAS_UNIFICADO = 1;"));
    // The form is shown again so that it takes up the unified chart; account 3204 then gets a
    // different message from the one just above.
    form.FormShow();
    const struct {
        const char *codigo, *mensagem;
    } unificado[] = {{"3201", ""},
                     {"3200", "Conta Contábil Desativada!!"},   // a synthetic account is no account here
                     {"3204", "Conta Contábil Desativada!!"},
                     {"3205", "Conta Contábil não ativada para Financeiro!!"}};
    for (const auto &c : unificado) EXPECT_EQ(contaContabil(c.codigo), QString::fromUtf8(c.mensagem)) << c.codigo;
    // The last case, 3205, was refused, yet its name is filled in. It is the description held in
    // EMPENHO, not the shorter "Fora" of CONTA_CONTABIL.
    EXPECT_EQ(form.txtDescricaoContaContabil->text(), u"Fora do financeiro");

    // Two accounts of the number at the bank: the user picks one, or none.
    ModalDriver driver;
    driver.then([](ui::Form *f) { f->close(); });
    form.edtContaCorrente->setText(QStringLiteral("61534"));
    form.edtContaCorrenteExit();
    EXPECT_EQ(shown(), QStringList{TituloReceberDetalheRegras::MsgVariasContas});
    // Closing the lookup without a choice leaves no account: the field shows 0 and the key is 0,
    // so the ambiguous number is not kept.
    EXPECT_EQ(form.edtContaCorrente->text(), u"0");
    EXPECT_EQ(form.v_sequencial_conta_corrente, 0);
    driver.then([](ui::Form *f) { static_cast<TF_PesquisaGlobal *>(f)->B_OK->click(); });
    form.edtContaCorrente->setText(QStringLiteral("61534"));
    form.edtContaCorrenteExit();
    shown();
    ASSERT_GT(form.v_sequencial_conta_corrente, 0);
    EXPECT_EQ(form.edtContaCorrente->text(), u"61534");
    // The test does not fix which of the two accounts the lookup offers first, so the expected
    // name is read by the key that was chosen.
    EXPECT_EQ(form.txtDescricaoContaCorrente->text(),
              scalar(QStringLiteral("SELECT NOME FROM KAVRA_FIN.CONTA_CORRENTE WHERE SEQUENCIAL_CONTA_CORRENTE = %1").arg(form.v_sequencial_conta_corrente))
                  .toString());

    // With accounts kept by local company, another company's account is neither found nor saved.
    form.edtContaCorrente->setText(QStringLiteral("77777"));
    form.edtContaCorrenteExit();
    // Without the local-company setting, company 3's account is found by number and bank alone.
    EXPECT_EQ(form.v_sequencial_conta_corrente, 4);
    exec(QStringLiteral("UPDATE KAVRA.CONFIG_KAVRA SET UTILIZA_EMPRESA_LOCAL = 1;"));
    form.FormShow();
    // Account 3201 passes the accounting checks, so the save below is stopped by the bank account.
    form.edtContaContabil->setText(QStringLiteral("3201"));
    form.edtContaCorrente->setText(QStringLiteral("77777"));
    form.edtContaCorrenteExit();
    // The same number that gave key 4 now gives 0 and an empty name, and saving aborts without
    // creating a title.
    EXPECT_EQ(form.v_sequencial_conta_corrente, 0);
    EXPECT_TRUE(form.txtDescricaoContaCorrente->text().isEmpty());
    EXPECT_THROW(form.B_GravarClick(), Abort);
    EXPECT_EQ(shown(), QStringList{u"Número da conta inválido ou não pertence ao Banco! Verifique!"_qs});
    EXPECT_EQ(form.Gerado(), 0);
}

} // namespace
