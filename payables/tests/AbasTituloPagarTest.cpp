/*
 * Drives the detail tabs of one payable title through their buttons and dialogs, and checks both
 * the screen and what reached the tables. The fixture holds title 7401 in a cached query in Edit
 * state and gives it to the tabs in a context whose save callback counts its calls. A click that
 * opens a dialog returns only when the dialog closes, so the steps to take inside it are queued
 * with driver.then beforehand, as are the answers to file and question prompts. Reading shown()
 * also empties it, so each check sees the messages since the last one.
 */
#include "TituloPagarAbasFixture.h"

#include "frame/U_KAVRA.h"
#include "payables/AbaModalidadePagamento.h"
#include "payables/AbasContextoTituloPagar.h"
#include "payables/TituloPagarAbasDetalhe.h"
#include "payables/U_GerarParcelasContasPagar.h"
#include "payables/U_Titulo_Pagar_Detalhe_Anexos.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "payables/U_Titulo_Pagar_Detalhe_Ocorrencia.h"
#include "platform/ui/Components.h"
#include "platform/ui/DBGrid.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

// The tabs on a stand-in of the detail: the title's row in a cached query
// stored through its update object, as the payables list holds it.
class AbasTituloPagarTest : public TituloPagarAbasTest {
protected:
    void SetUp() override {
        TituloPagarAbasTest::SetUp();
        // The stored 123 differs from the 1000 that the tabs compute, so a write made by merely
        // opening them would show. Occurrence 1 is set up with a complement and as one that
        // updates the title.
        exec(u"UPDATE KAVRA_FIN.TITULO_PAGAR SET VALOR_CARTEIRA = 123 WHERE SEQUENCIAL_TITULO_PAGAR = 7401;"
             "INSERT INTO KAVRA_FIN.OCORRENCIA_PAGAR (ID_OCORRENCIA_PAGAR, DESCRICAO, COMPLEMENTO, TIPO_COMPLEMENTO, CAMPO_MODIFICACAO, ATUALIZA_TITULO) VALUES (1, 'Alteração do número', 1, 'C', 'U', 1);"_qs);
        // The three extra amounts are aliases of VALOR, so net, updated and open value are all
        // 1000 for this title.
        titulo.sql().setText(u"SELECT T.*, T.VALOR VALOR_LIQUIDO, T.VALOR VALOR_ATUALIZADO, T.VALOR VALOR_ABERTO\n"
                             "  FROM KAVRA_FIN.TITULO_PAGAR T WHERE SEQUENCIAL_TITULO_PAGAR = 7401"_qs);
        // With cached updates a post stays in memory; the table changes only when applyUpdates
        // runs the statement below.
        titulo.cachedUpdates = true;
        // Only the number and VALOR_CARTEIRA are written back. Other fields edited on the title
        // would not reach the table through this statement.
        tupd.modifySql = u"UPDATE KAVRA_FIN.TITULO_PAGAR SET NUMERO_TITULO = :NUMERO_TITULO, VALOR_CARTEIRA = :VALOR_CARTEIRA "
                         "WHERE SEQUENCIAL_TITULO_PAGAR = :OLD_SEQUENCIAL_TITULO_PAGAR"_qs;
        titulo.updateObject = &tupd;
        titulo.open();
        titulo.edit();
        ctx.titulo = &titulo;
        // The order matters: post closes the row, applyUpdates writes it, commitUpdates clears the
        // cache. The final edit gives the tabs back a title in editing, the state they had before
        // the save.
        ctx.grava = [this] {
            ++gravacoes;
            titulo.post();
            titulo.applyUpdates();
            titulo.commitUpdates();
            titulo.edit();
        };
        // The goods-return flag as the detail reads it: live, from a field the
        // caller may set after the tabs exist.
        ctx.devolucao = [this] { return retorno; };
        ctx.editaInstrucao = [](kavra::db::Query &instrucoes, bool) { EditaModalidadeDevolucao(instrucoes, 7401); };
        // The context has to be complete here, because tabs such as AbaOcorrencias copy it. The
        // flag can still change later, since the copied callback reads retorno through the
        // fixture.
        abas = AdicionaAbasDetalheTituloPagar(&tabs, ctx);
    }
    // Members are destroyed in reverse order, so the tabs declared below go before the title query
    // they point to.
    kavra::db::Query titulo;
    kavra::db::UpdateSql tupd;
    ContextoTituloPagar ctx;
    QTabWidget tabs;
    AbasTituloPagar abas;
    int gravacoes = 0;
    bool retorno = false;
};

TEST_F(AbasTituloPagarTest, OpeningWritesNothing) {
    abas.abre();
    // no instruction: the whole title is uncovered, shown but not stored
    EXPECT_EQ(abas.modalidade->lbValorCarteira->text(), u"1.000,00");
    // Nothing of the 1000 is covered by an instruction, so another one may be added and the payee
    // may still be chosen.
    EXPECT_TRUE(abas.modalidade->SpeedButton1->isEnabled());
    EXPECT_TRUE(abas.favorecido->edtFavorecido->isEnabled());
    // Three places are checked: no save was called, the cached row is unchanged, and the table
    // still holds 123.
    EXPECT_EQ(gravacoes, 0);
    EXPECT_FALSE(titulo.modified());
    EXPECT_EQ(scalar(u"SELECT VALOR_CARTEIRA FROM KAVRA_FIN.TITULO_PAGAR"_qs).toDouble(), 123);
    // the save stores it
    AtualizaValorCarteira(titulo, 1000, 0);
    // With 1000 for the title and 0 in instructions, 1000 is uncovered; this save replaces the
    // stored 123 with it.
    ctx.grava();
    EXPECT_EQ(scalar(u"SELECT VALOR_CARTEIRA FROM KAVRA_FIN.TITULO_PAGAR"_qs).toDouble(), 1000);
    // context tabs without data stay hidden; the invoice tab is named by the origin
    EXPECT_FALSE(tabs.isTabVisible(tabs.indexOf(abas.conversao)));
    EXPECT_FALSE(tabs.isTabVisible(tabs.indexOf(abas.titulosAdiantamento)));
    EXPECT_FALSE(tabs.isTabVisible(tabs.indexOf(abas.aprovacao)));
    EXPECT_FALSE(tabs.isTabVisible(tabs.indexOf(abas.cancelamentoPagFor)));
    // The tab widget is never shown, so isVisible would be false for every child. isVisibleTo
    // tells whether the panel itself was hidden.
    EXPECT_FALSE(abas.historico->pMoedaEstrangeira->isVisibleTo(abas.historico));
    EXPECT_EQ(tabs.tabText(tabs.indexOf(abas.notaEntrada)), u"Nota Entrada");
    // No invoice is linked to the title yet. The attachment test links one and finds this button
    // enabled.
    EXPECT_FALSE(abas.notaEntrada->B_AnexosNotaEntrada->isEnabled());
}

// One instruction of 1000 on a title of 1000 leaves 1000 - 1000 = 0 uncovered, which blocks both a
// further instruction and a change of payee.
TEST_F(AbasTituloPagarTest, CoveredTitleCannotTakeMoreInstructions) {
    exec(u"INSERT INTO KAVRA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, CODIGO_BANCO, VALOR)"
         " VALUES (90, 7401, 341, 1000)"_qs);
    abas.abre();
    EXPECT_FALSE(abas.modalidade->SpeedButton1->isEnabled());
    EXPECT_FALSE(abas.favorecido->edtFavorecido->isEnabled());
    EXPECT_EQ(abas.modalidade->lbValorCarteira->text(), u"0,00");
}

TEST_F(AbasTituloPagarTest, OccurrenceAddedThroughTheDialogRefreshesTheTitle) {
    abas.abre();
    driver.then([&](kavra::ui::Form *f) {
        auto *d = qobject_cast<TF_Titulo_Pagar_Detalhe_Ocorrencia *>(f);
        ASSERT_NE(d, nullptr);
        d->MainTable->fieldByName(u"ID_OCORRENCIA_PAGAR"_qs).setValue(1);
        // The code was set on the field directly, without leaving the control, so the exit step is
        // run by hand. It proposes the title's own number, 500-1, as the complement.
        d->DBEdit1Exit();
        EXPECT_EQ(d->AdrockMaskEdit1->text(), u"500-1");
        EXPECT_EQ(d->lbDescricao->text(), u"Alteração do número");
        d->B_Grava->click();
    });
    abas.ocorrencias->b_add_ocorrencia->click();
    EXPECT_EQ(conta(u"KAVRA_FIN.HISTORICO_OCORRENCIA WHERE COMPLEMENTO = '500-1' AND USUARIO = 'KAVRA'"_qs), 1);
    EXPECT_EQ(abas.ocorrencias->Q.recordCount(), 1);
    // The work done around the occurrence must leave no rows behind in this table.
    EXPECT_EQ(conta(u"KAVRA.CLAUSULA_IN"_qs), 0);
    // The refresh leaves no cached change on the title, and atualizaTitulo then reopens it for
    // editing.
    EXPECT_FALSE(titulo.updatesPending());
    EXPECT_EQ(titulo.state(), kavra::db::DataSetState::Edit);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(AbasTituloPagarTest, AttachmentAddedAndInvoiceGridOpensTheInvoiceFiles) {
    QTemporaryDir pasta;
    QFile f(pasta.filePath(u"boleto.pdf"_qs));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4 boleto");
    f.close();
    abas.abre();
    dialogs->answerFile(f.fileName());
    driver.then([&](kavra::ui::Form *form) {
        auto *d = qobject_cast<TF_Titulo_Pagar_Detalhe_Anexos *>(form);
        ASSERT_NE(d, nullptr);
        d->B_Anexo->click();
        d->MainTable->fieldByName(u"DESCRICAO"_qs).setValue(u"Boleto do fornecedor"_qs);
        d->B_Grava->click();
    });
    abas.anexos->B_AdicionaAnexos->click();
    // The length proves that the content was stored along with the name: "%PDF-1.4 boleto" is 8 +
    // 1 + 6 = 15 bytes.
    EXPECT_EQ(scalar(u"SELECT NOME_ARQUIVO || ':' || LENGTH(ARQUIVO) FROM KAVRA_FIN.TITULO_PAGAR_ANEXOS"_qs).toString(), u"boleto.pdf:15");
    EXPECT_TRUE(abas.anexos->B_ModificaAnexos->isEnabled());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    // the invoice grid's double-click opens the files of its invoice
    exec(u"INSERT INTO KAVRA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, VALOR_TOTAL) VALUES (9, 4512, 1000);"
         "UPDATE KAVRA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = 9 WHERE SEQUENCIAL_TITULO_PAGAR = 7401"_qs);
    // The invoice was linked directly in the table after the tabs were opened, so this tab has to
    // read again to find it.
    abas.notaEntrada->Abre();
    EXPECT_TRUE(abas.notaEntrada->B_AnexosNotaEntrada->isEnabled());
    driver.then([&](kavra::ui::Form *form) {
        auto *d = qobject_cast<TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada *>(form);
        ASSERT_NE(d, nullptr);
        // The files listed for the invoice include the one attached to the title above, marked
        // with the title's number as its origin.
        EXPECT_EQ(d->Q_NotaEntradaAnexos.fieldByName(u"ORIGEM"_qs).asString(), u"Título - 500-1");
        // Closing the dialog lets the double-click call below return.
        d->close();
    });
    abas.notaEntrada->NotaEntrada->Grade->onDblClick(nullptr);
}

// A payable of a goods return, its flag set after the tabs were made, inside
// the return's transaction: what the clerk confirms on each tab is stored at
// once, deletions ask nothing, and undoing the return undoes it all.
TEST_F(AbasTituloPagarTest, GoodsReturnTabsStoreWhatTheClerkConfirms) {
    // The instruction of 400 and occurrence 50 are the state expected again after the rollback.
    // The employee row lets the user KAVRA delete occurrences.
    exec(u"INSERT INTO KAVRA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, CODIGO_BANCO, MODALIDADE_PAGAMENTO, VALOR)"
         " VALUES (90, 7401, 341, '01', 400);"
         "INSERT INTO KAVRA_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, ID_OCORRENCIA_PAGAR, SEQUENCIAL_TITULO_PAGAR, COMPLEMENTO, DATA_CRIACAO)"
         " VALUES (50, 1, 7401, '500-1', TO_DATE('12/02/2025', 'DD/MM/YYYY'));"
         "INSERT INTO KAVRA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, USERNAME, PERMITE_EXCLUIR_OCORRENCIA) VALUES (1, 'KAVRA', 1);"_qs);
    QTemporaryDir pasta;
    QFile arquivo(pasta.filePath(u"nota.pdf"_qs));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write("%PDF-1.4 nota");
    arquivo.close();
    // Held from here, after the seed rows, so the rollback at the end removes the work of the tabs
    // but not the seeds.
    connection->holdTransaction();
    abas.abre();
    retorno = true;

    // The instruction: the editor over the tab's own row; a refused save
    // keeps it open on the row, the next one stores it.
    QStringList recusa;
    driver.then([&](kavra::ui::Form *f) {
        auto *e = qobject_cast<TF_Titulo_Pagar_Detalhe_Modalidade *>(f);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->MainTable, &abas.modalidade->Q);
        EXPECT_TRUE(e->Titulo.devolucao);
        EXPECT_FALSE(e->B_Novo->isEnabled());
        // 1500 exceeds the title's 1000, so the save is refused. The row must stay in Edit for the
        // 600 entered next to be accepted by the same dialog.
        e->MainTable->fieldByName(u"VALOR"_qs).setAsFloat(1500);
        e->B_Grava->click();
        // Taken inside the dialog, so that it holds just the message of the refused save.
        recusa = shown();
        EXPECT_TRUE(e->isVisible());
        EXPECT_EQ(e->MainTable->state(), kavra::db::DataSetState::Edit);
        e->MainTable->fieldByName(u"VALOR"_qs).setAsFloat(600);
        e->B_Grava->click();
    });
    abas.modalidade->SpeedButton2->click();
    EXPECT_EQ(recusa, QStringList{u"O valor a pagar não pode ser maior que o valor do título!"_qs});
    EXPECT_EQ(scalar(u"SELECT VALOR FROM KAVRA_FIN.TITULO_PAGAR_MODALIDADE"_qs).toDouble(), 600);
    // With 600 of 1000 now in the instruction, 400 remains uncovered.
    EXPECT_EQ(abas.modalidade->lbValorCarteira->text(), u"400,00");
    // No answer is queued for this deletion, as none should be asked for. With the only
    // instruction gone, a new one is allowed again.
    abas.modalidade->SpeedButton3->click();
    EXPECT_EQ(conta(u"KAVRA_FIN.TITULO_PAGAR_MODALIDADE"_qs), 0);
    EXPECT_TRUE(abas.modalidade->SpeedButton1->isEnabled());

    // The attachment: stored with its content, changed, deleted.
    dialogs->answerFile(arquivo.fileName());
    driver.then([&](kavra::ui::Form *f) {
        auto *d = qobject_cast<TF_Titulo_Pagar_Detalhe_Anexos *>(f);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->MainTable->state(), kavra::db::DataSetState::Insert);
        d->B_Anexo->click();
        d->MainTable->fieldByName(u"DESCRICAO"_qs).setValue(u"Nota da devolução"_qs);
        d->B_Grava->click();
    });
    abas.anexos->B_AdicionaAnexos->click();
    // Reading the list here also empties it, so the later check for no questions covers everything
    // from this point on.
    EXPECT_EQ(shown().size(), 1) << "the file chosen";
    driver.then([&](kavra::ui::Form *f) {
        auto *d = qobject_cast<TF_Titulo_Pagar_Detalhe_Anexos *>(f);
        ASSERT_NE(d, nullptr);
        d->MainTable->fieldByName(u"DESCRICAO"_qs).setValue(u"Nota fiscal de devolução"_qs);
        d->B_Grava->click();
    });
    abas.anexos->B_ModificaAnexos->click();
    // Changing only the description must keep the file: its name and its 8 + 1 + 4 = 13 bytes are
    // still there.
    EXPECT_EQ(scalar(u"SELECT DESCRICAO || ':' || NOME_ARQUIVO || ':' || LENGTH(ARQUIVO) FROM KAVRA_FIN.TITULO_PAGAR_ANEXOS"_qs).toString(),
              u"Nota fiscal de devolução:nota.pdf:13");
    abas.anexos->B_ExcluiAnexos->click();
    EXPECT_EQ(conta(u"KAVRA_FIN.TITULO_PAGAR_ANEXOS"_qs), 0);

    // The occurrence: added through its dialog, then deleted again (the
    // latest title-changing one goes first).
    driver.then([&](kavra::ui::Form *f) {
        auto *d = qobject_cast<TF_Titulo_Pagar_Detalhe_Ocorrencia *>(f);
        ASSERT_NE(d, nullptr);
        d->MainTable->fieldByName(u"ID_OCORRENCIA_PAGAR"_qs).setValue(1);
        d->DBEdit1Exit();
        d->B_Grava->click();
    });
    abas.ocorrencias->b_add_ocorrencia->click();
    EXPECT_EQ(conta(u"KAVRA_FIN.HISTORICO_OCORRENCIA"_qs), 2);
    // Moves to the occurrence just added, so that the deletion takes it and not the seeded one.
    abas.ocorrencias->Q.last();
    abas.ocorrencias->b_del_ocorrencia->click();
    EXPECT_EQ(conta(u"KAVRA_FIN.HISTORICO_OCORRENCIA"_qs), 1);
    EXPECT_EQ(abas.ocorrencias->Q.recordCount(), 1);
    EXPECT_TRUE(shown().isEmpty()) << "nothing asked";
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    // None of the saves made by the tabs may have ended the held transaction, or the rollback
    // below would have nothing to undo.
    EXPECT_TRUE(connection->holdsTransaction());

    // Passing false rolls back: the deleted instruction returns with its 400, the attachment is
    // gone, and occurrence 50 is again the only one.
    connection->releaseTransaction(false);
    EXPECT_EQ(scalar(u"SELECT VALOR FROM KAVRA_FIN.TITULO_PAGAR_MODALIDADE WHERE ID_TITULO_PAGAR_MODALIDADE = 90"_qs).toDouble(), 400);
    EXPECT_EQ(conta(u"KAVRA_FIN.TITULO_PAGAR_ANEXOS"_qs), 0);
    EXPECT_EQ(conta(u"KAVRA_FIN.HISTORICO_OCORRENCIA WHERE ID_HISTORICO_OCORRENCIA = 50"_qs), 1);
    EXPECT_EQ(conta(u"KAVRA_FIN.HISTORICO_OCORRENCIA"_qs), 1);
}

// Two instalments of title 500-1 become 500-2 and 500-3. Starting from 31/01/2025 they fall due on
// 28/02 and 31/03: February is cut to its last day, yet March returns to the 31st, so the day of
// the starting date is kept and not that of the previous instalment.
TEST_F(AbasTituloPagarTest, InstalmentDialog) {
    TF_GerarParcelasContasPagar dialogo(nullptr, &titulo);
    dialogo.Prepara();
    dialogo.Edit1->setText(u"2"_qs);
    dialogo.AdrockRadioGroup1->button(1)->setChecked(true);
    // setChecked does not emit clicked, so the handler is called by hand.
    dialogo.AdrockRadioGroup1Click();
    dialogo.cxDateEdit1->setDate({2025, 1, 31});
    dialogo.GravaTitulo = ctx.grava;
    dialogs->answer(kavra::ui::mrYes);
    dialogo.B_OK->click();
    EXPECT_EQ(shown(), (QStringList{u"Confirma a criação das parcelas?"_qs, u"Parcelas geradas com sucesso !"_qs}));
    EXPECT_EQ(dialogo.v_numero_titulo, u"500-3");
    EXPECT_EQ(conta(u"KAVRA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = '500-2' AND DATA_VENCIMENTO = TO_DATE('28/02/2025', 'DD/MM/YYYY')"_qs), 1);
    EXPECT_EQ(conta(u"KAVRA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = '500-3' AND DATA_VENCIMENTO = TO_DATE('31/03/2025', 'DD/MM/YYYY')"_qs), 1);
    EXPECT_GT(dialogo.v_new_sequencial, 0);
    // an empty count refuses on leaving it
    dialogo.Edit1->clear();
    // Called directly, so the exception reaches the test; the message has been shown by the time
    // Abort is thrown.
    EXPECT_THROW(dialogo.Edit1Exit(), kavra::Abort);
    EXPECT_EQ(shown(), QStringList{u"Digite a quantidade de parcelas !"_qs});
}

} // namespace
