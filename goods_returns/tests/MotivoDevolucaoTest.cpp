/*
 * Runs the return-reason list window and its detail dialog against three seeded reasons, covering
 * listing, insertion, editing, deletion and the save question. Buttons on the list open the
 * dialog, and the step a test queued on the modal driver acts inside it before the click returns.
 * List and dialog work on the same dataset, so a test can fill a field through the list's query
 * and save with the dialog's button. Queued steps and dialog answers therefore have to be in place
 * before the click that uses them.
 */
#include "GoodsReturnsFixture.h"

#include "goods_returns/U_MotivoDevolucao.h"
#include "goods_returns/U_MotivoDevolucaoDetalhe.h"
#include "platform/db/Field.h"
#include "platform/ui/DataControls.h"

#include <QRadioButton>

using namespace kavra;

namespace {

// Gives each test an open list over the same three reasons. Expected results are checked on two
// sides: through the list's own dataset and through a separate SELECT on the table.
class MotivoDevolucaoTest : public GoodsReturnsTest {
protected:
    void SetUp() override {
        GoodsReturnsTest::SetUp();
        // The rows differ where the tests need it: 1 is active, to be confirmed and no breakage; 2
        // is an active breakage without confirmation; 3 is inactive with both flags off. The
        // sector exists so that a new reason can refer to it.
        exec(QStringLiteral(R"(
INSERT INTO KAVRA_VEN.SETOR_OCORRENCIA_DEVOLUCAO (ID_SETOR_OCORRENCIA_DEVOLUCAO, DESCRICAO) VALUES (1, 'Expedição');
INSERT INTO KAVRA_VEN.MOTIVO_DEVOLUCAO_VENDA (CODIGO_MOTIVO_DEVOLUCAO_VENDA, DESCRICAO, QUEBRA_PESO, CONFIRMAR_MOTIVO, ATIVO)
VALUES (1, 'Avaria no transporte', 0, 1, 1);
INSERT INTO KAVRA_VEN.MOTIVO_DEVOLUCAO_VENDA (CODIGO_MOTIVO_DEVOLUCAO_VENDA, DESCRICAO, QUEBRA_PESO, CONFIRMAR_MOTIVO, ATIVO)
VALUES (2, 'Quebra de peso na balança', 1, 0, 1);
INSERT INTO KAVRA_VEN.MOTIVO_DEVOLUCAO_VENDA (CODIGO_MOTIVO_DEVOLUCAO_VENDA, DESCRICAO, QUEBRA_PESO, CONFIRMAR_MOTIVO, ATIVO)
VALUES (3, 'Pedido em duplicidade', 0, 0, 0);
)"));
        // Created after the inserts, so whatever the list reads on opening already includes the
        // three rows.
        lista = ui::Application::instance().createForm<TF_MotivoDevolucao>();
        lista->show();
    }
    // Walks the list's own dataset in its current order and filter. It leaves the cursor at the
    // end, so a test must reposition with first() or locate() before reading a field or opening a
    // record.
    QStringList codigos() {
        QStringList out;
        for (lista->Q_MotivoDevolucao.first(); !lista->Q_MotivoDevolucao.eof(); lista->Q_MotivoDevolucao.next())
            out << lista->Q_MotivoDevolucao.fieldByName(u"CODIGO_MOTIVO_DEVOLUCAO_VENDA"_qs).asString();
        return out;
    }
    // Reads the stored value past the list's dataset, so an edit that was never saved does not
    // show here. The column name is pasted into the SQL as text, since an identifier cannot be a
    // bound parameter.
    QVariant coluna(int codigo, const QString &col) {
        return scalar(QStringLiteral("SELECT %1 FROM KAVRA_VEN.MOTIVO_DEVOLUCAO_VENDA WHERE CODIGO_MOTIVO_DEVOLUCAO_VENDA = %2")
                          .arg(col)
                          .arg(codigo));
    }
    TF_MotivoDevolucao *lista = nullptr;
};

TEST_F(MotivoDevolucaoTest, ListsActiveReasonsWithSimNaoTextsAndSwitchesToInactive) {
    EXPECT_EQ(codigos(), (QStringList{u"1"_qs, u"2"_qs}));
    lista->Q_MotivoDevolucao.first();
    EXPECT_EQ(lista->Q_MotivoDevolucao.fieldByName(u"DESCRICAO_QUEBRA_PESO"_qs).asString(), u"Não"_qs);
    EXPECT_EQ(lista->Q_MotivoDevolucao.fieldByName(u"DESCRICAO_CONFIRMAR"_qs).asString(), u"Sim"_qs);
    lista->Q_MotivoDevolucao.next();
    EXPECT_EQ(lista->Q_MotivoDevolucao.fieldByName(u"DESCRICAO_QUEBRA_PESO"_qs).asString(), u"Sim"_qs);
    EXPECT_EQ(lista->Q_MotivoDevolucao.fieldByName(u"DESCRICAO_CONFIRMAR"_qs).asString(), u"Não"_qs);
    lista->rbInativo->click();
    EXPECT_EQ(codigos(), (QStringList{u"3"_qs}));
}

TEST_F(MotivoDevolucaoTest, ANewReasonStartsActiveToConfirmAndNotABreakage) {
    driver.then([&](ui::Form *) {
        db::Query &q = lista->Q_MotivoDevolucao;
        // The key is already filled in when the dialog appears, before anything is saved.
        EXPECT_EQ(q.fieldByName(u"CODIGO_MOTIVO_DEVOLUCAO_VENDA"_qs).asInteger(), 1001);
        EXPECT_EQ(q.fieldByName(u"ATIVO"_qs).asInteger(), 1);
        EXPECT_EQ(q.fieldByName(u"QUEBRA_PESO"_qs).asInteger(), 0);
        EXPECT_EQ(q.fieldByName(u"CONFIRMAR_MOTIVO"_qs).asInteger(), 1);
        EXPECT_TRUE(F_MotivoDevolucaoDetalhe->DBCheckBoxAtivo->isChecked());
        EXPECT_TRUE(F_MotivoDevolucaoDetalhe->DBCheckBoxConfirmar->isChecked());
        // A record not yet saved may still be marked as a breakage.
        EXPECT_FALSE(F_MotivoDevolucaoDetalhe->DBCheckBoxQuebraPeso->isReadOnly());
        q.fieldByName(u"DESCRICAO"_qs).setValue(u"Temperatura fora do padrão"_qs);
        q.fieldByName(u"ID_SETOR_OCORRENCIA_DEVOLUCAO"_qs).setValue(1);
        F_MotivoDevolucaoDetalhe->B_Grava->click();
    });
    lista->B_Novo->click();
    EXPECT_EQ(coluna(1001, u"DESCRICAO"_qs).toString(), u"Temperatura fora do padrão"_qs);
    EXPECT_EQ(coluna(1001, u"CONFIRMAR_MOTIVO"_qs).toInt(), 1);
    EXPECT_EQ(coluna(1001, u"ID_SETOR_OCORRENCIA_DEVOLUCAO"_qs).toInt(), 1);
    EXPECT_EQ(codigos(), (QStringList{u"1"_qs, u"2"_qs, u"1001"_qs}));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
}

// A saved breakage keeps its flag; a saved non-breakage may become one.
TEST_F(MotivoDevolucaoTest, OnlyASavedBreakageLocksItsFlag) {
    // Reason 1 starts with QUEBRA_PESO 0, so its box is open and gets ticked; reason 2 starts with
    // 1, so its box is read-only and is saved untouched. Both end at 1.
    for (int codigo : {1, 2}) {
        ASSERT_TRUE(lista->Q_MotivoDevolucao.locate(u"CODIGO_MOTIVO_DEVOLUCAO_VENDA"_qs, codigo));
        driver.then([&, codigo](ui::Form *) {
            EXPECT_EQ(F_MotivoDevolucaoDetalhe->DBCheckBoxQuebraPeso->isReadOnly(), codigo == 2);
            if (codigo == 1) F_MotivoDevolucaoDetalhe->DBCheckBoxQuebraPeso->click();
            F_MotivoDevolucaoDetalhe->B_Grava->click();
        });
        lista->B_Altera->click();
    }
    EXPECT_EQ(coluna(1, u"QUEBRA_PESO"_qs).toInt(), 1);
    EXPECT_EQ(coluna(2, u"QUEBRA_PESO"_qs).toInt(), 1);
    lista->Q_MotivoDevolucao.locate(u"CODIGO_MOTIVO_DEVOLUCAO_VENDA"_qs, 1);
    EXPECT_EQ(lista->Q_MotivoDevolucao.fieldByName(u"DESCRICAO_QUEBRA_PESO"_qs).asString(), u"Sim"_qs);
}

TEST_F(MotivoDevolucaoTest, UntickingAtivoMovesTheReasonToInactive) {
    lista->Q_MotivoDevolucao.locate(u"CODIGO_MOTIVO_DEVOLUCAO_VENDA"_qs, 1);
    driver.then([&](ui::Form *) {
        F_MotivoDevolucaoDetalhe->DBCheckBoxAtivo->click();
        F_MotivoDevolucaoDetalhe->B_Grava->click();
    });
    lista->B_Altera->click();
    // Of the active pair 1 and 2 only 2 is left; the inactive list grows from 3 to 1 and 3.
    EXPECT_EQ(codigos(), (QStringList{u"2"_qs}));
    lista->rbInativo->click();
    EXPECT_EQ(codigos(), (QStringList{u"1"_qs, u"3"_qs}));
}

// "Cancel" on the save question keeps the dialog and the typed text; "No"
// drops the change.
TEST_F(MotivoDevolucaoTest, TheSaveQuestionKeepsOrDropsAChange) {
    lista->Q_MotivoDevolucao.locate(u"CODIGO_MOTIVO_DEVOLUCAO_VENDA"_qs, 1);
    driver.then([&](ui::Form *form) {
        lista->Q_MotivoDevolucao.fieldByName(u"DESCRICAO"_qs).setValue(u"Outro texto"_qs);
        // Each answer is queued just before the click that raises its question: the first exit
        // stays in the dialog, the second leaves it, which makes the two questions counted at the
        // end.
        dialogs->answer(ui::mrCancel);
        F_MotivoDevolucaoDetalhe->B_Sair->click();
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(lista->Q_MotivoDevolucao.fieldByName(u"DESCRICAO"_qs).asString(), u"Outro texto"_qs);
        dialogs->answer(ui::mrNo);
        F_MotivoDevolucaoDetalhe->B_Sair->click();
    });
    lista->B_Altera->click();
    EXPECT_EQ(coluna(1, u"DESCRICAO"_qs).toString(), u"Avaria no transporte"_qs);
    EXPECT_EQ(shown().size(), 2);
}

TEST_F(MotivoDevolucaoTest, DeleteRemovesTheRowAfterTheQuestion) {
    lista->Q_MotivoDevolucao.locate(u"CODIGO_MOTIVO_DEVOLUCAO_VENDA"_qs, 2);
    // The question is raised inside the click, so its answer has to be waiting already.
    dialogs->answer(ui::mrYes);
    lista->B_Exclui->click();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM KAVRA_VEN.MOTIVO_DEVOLUCAO_VENDA WHERE CODIGO_MOTIVO_DEVOLUCAO_VENDA = 2"_qs).toInt(), 0);
    EXPECT_EQ(shown(), (QStringList{u"Deseja excluir registro?"_qs}));
}

} // namespace
