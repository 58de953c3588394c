/*
 * Drives the bank list and the dialogs it opens as a user would, then checks fields, messages and
 * stored rows. Opening a dialog blocks until it closes, so a test first queues a script with
 * driver.then and then calls what opens the dialog. Scripts are taken in the order the dialogs
 * open, and each one has to close its dialog or the call would not return. A script that must open
 * a further dialog posts that click with a zero timer, so that it runs from the dialog's own loop.
 */
#include "PayablesFixture.h"

#include "frame/C_PesquisaGlobal.h"
#include "payables/U_Banco_Detalhe.h"
#include "payables/U_Banco_Detalhe_Extrato_Bancario.h"
#include "payables/U_Detalhe_Banco_Cheque.h"
#include "payables/U_TipoCodBar.h"
#include "platform/ui/DataControls.h"

#include <QDir>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace kavra;

namespace {

// A dialog of another class is reported with EXPECT, because GoogleTest's ASSERT macros return
// without a value and do not compile in a function that returns a pointer. The caller then gets
// null.
TF_Banco_Detalhe *detalheDe(ui::Form *dialog) {
    auto *detalhe = qobject_cast<TF_Banco_Detalhe *>(dialog);
    EXPECT_NE(detalhe, nullptr);
    return detalhe;
}

// Code, name and the correspondent box are locked while an account of the
// bank has a homologated boleto configuration; a new bank has them free.
TEST_F(BancosTest, KeyFieldsLockWhileABoletoConfigurationIsHomologated) {
    // The homologated row names current account 1, which has to belong to bank 1 for the first
    // case to find the key fields locked. Bank 237 gets no such row here.
    exec(QStringLiteral("INSERT INTO KAVRA_FIN.HOMOLOGACAO_BOLETO (ID_ESPECIE_COBRANCA, SEQUENCIAL_CONTA_CORRENTE, HOMOLOGADO) "
                        "VALUES (1, 1, 1);"));
    TF_Banco *lista = abreLista();
    struct Caso {
        int banco;   // 0: a new bank
        bool livre;
    } const casos[] = {{1, false}, {237, true}, {0, true}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.banco);
        // Queued before the click, because B_AlteraClick and B_NovoClick come back after the
        // dialog has closed. That also keeps c alive while the script reads it by reference.
        driver.then([&](ui::Form *dialog) {
            TF_Banco_Detalhe *detalhe = detalheDe(dialog);
            EXPECT_EQ(ui::isReadOnly(detalhe->DBEdit1), !c.livre);
            EXPECT_EQ(ui::isReadOnly(detalhe->DBEdit2), !c.livre);
            EXPECT_EQ(detalhe->DBCheckBox1->isEnabled(), c.livre);
            // Counter-check: DBEdit3 stays editable in all three cases, so the lock covers the key
            // fields and not the whole form.
            EXPECT_FALSE(ui::isReadOnly(detalhe->DBEdit3));
            if (const QString dir = qEnvironmentVariable("KAVRA_SCREENSHOT_DIR"); !dir.isEmpty() && c.banco == 1)
                for (int aba = 0; aba < detalhe->PageControl1->count(); ++aba) {
                    detalhe->PageControl1->setCurrentIndex(aba);
                    detalhe->grab().save(QDir(dir).filePath(QStringLiteral("banco_detalhe_%1.png").arg(aba)));
                }
            detalhe->B_Sair->click();   // a new row left with only its defaults asks nothing
        });
        if (c.banco) {
            ASSERT_TRUE(lista->Q_Banco.locate(QStringLiteral("CODIGO_BANCO"), c.banco));
            lista->B_AlteraClick(nullptr);
        } else {
            lista->B_NovoClick(nullptr);
        }
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// A cheque position typed in its dialog reaches the bank row even when the
// dialog is left with the cursor still in the edit; the detail's cancel
// drops it and its save stores it.
TEST_F(BancosTest, ChequePositionsEditedCancelledAndSaved) {
    TF_Banco *lista = abreLista();
    ASSERT_TRUE(lista->Q_Banco.locate(QStringLiteral("CODIGO_BANCO"), 1));
    auto linhaValor = [&] { return scalar(QStringLiteral("SELECT LINHA_VALOR FROM KAVRA_FIN.BANCO WHERE CODIGO_BANCO = 1")).toInt(); };
    // The cancelling pass runs first and leaves 2 in the table, which is what the second pass
    // expects to find in the edit. In the reverse order the second dialog would open on 17.
    for (const bool grava : {false, true}) {
        SCOPED_TRACE(grava);
        driver.then([&](ui::Form *dialog) {
            TF_Banco_Detalhe *detalhe = detalheDe(dialog);
            detalhe->PageControl1->setCurrentIndex(1);
            driver.then([&](ui::Form *campo) {
                auto *cheque = qobject_cast<TF_Detalhe_Banco_Cheque *>(campo);
                ASSERT_NE(cheque, nullptr);
                EXPECT_EQ(cheque->caption(), u"Detalhes do Valor...");
                EXPECT_EQ(cheque->edtLinha->text(), u"2");
                cheque->edtLinha->setFocus();
                // With the old text selected, the typed 17 replaces the 2 instead of being added
                // to it.
                cheque->edtLinha->selectAll();
                QTest::keyClicks(cheque->edtLinha, QStringLiteral("17"));
                // click() fires the button without moving the focus, so the edit sees no focus
                // change before the dialog starts to close. The dialog itself has to take over the
                // typed value.
                cheque->B_Sair->click();
            });
            // The field dialog runs its own modal loop: opened from the
            // detail's loop, not from inside this script.
            QTimer::singleShot(0, detalhe, [&, detalhe] {
                detalhe->BotoesCheque[0]->click();
                EXPECT_EQ(detalhe->MainTable->fieldByName(QStringLiteral("LINHA_VALOR")).asInteger(), 17);
                if (grava) {
                    // B_Grava has to close the form as well as save, since the script does nothing
                    // else to end the dialog.
                    detalhe->B_Grava->click();
                } else {
                    // The answer is queued before the click, because the question is asked while
                    // the click is still running.
                    dialogs->answer(ui::mrNo);   // "Dados alterados. Deseja gravar o registro?"
                    detalhe->B_Sair->click();
                }
            });
        });
        lista->B_AlteraClick(nullptr);
        EXPECT_EQ(linhaValor(), grava ? 17 : 2);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// The year's digits come from the two built-in choices.
TEST_F(BancosTest, YearDigitsDialog) {
    TF_Banco *lista = abreLista();
    lista->Q_Banco.append();
    // Entry 6 of CamposCheque() is the one bound to ANO_QUANTIDADE_CASAS, as the check after the
    // dialog shows. Reordering that list would make this test open another field.
    auto *ano = new TF_Detalhe_Banco_Cheque(lista, CamposCheque().at(6), &lista->DS_Banco);
    ano->create();
    driver.then([&](ui::Form *) {
        ASSERT_NE(ano->cbCaracteres, nullptr);
        EXPECT_EQ(ano->cbCaracteres->count(), 2);
        EXPECT_EQ(ano->cbCaracteres->currentText(), u"4 - AAAA");
        ano->cbCaracteres->setCurrentIndex(1);
        // Qt emits activated for a choice made by the user, not for setCurrentIndex, so the signal
        // is sent by hand.
        emit ano->cbCaracteres->activated(1);   // as the user's choice
        ano->B_Sair->click();
    });
    ano->showModal();
    ano->release();
    EXPECT_EQ(lista->Q_Banco.fieldByName(QStringLiteral("ANO_QUANTIDADE_CASAS")).asInteger(), 2);
    lista->Q_Banco.cancel();
}

// Leaving the code with one no bank has empties the name and web page; a
// known code brings that bank's.
TEST_F(BancosTest, BankCodeExitFillsNameAndWebPage) {
    TF_Banco *lista = abreLista();
    // The exit handler works on this same dataset, so what it fills in can be read through q
    // without showing the form.
    db::Query &q = lista->Q_Banco;
    ASSERT_TRUE(q.locate(QStringLiteral("CODIGO_BANCO"), 237));
    q.edit();
    q.fieldByName(QStringLiteral("CODIGO_BANCO")).setValue(555);
    lista->Detalhe->DBEdit1Exit();
    EXPECT_TRUE(q.fieldByName(QStringLiteral("NOME")).isNull());
    EXPECT_TRUE(q.fieldByName(QStringLiteral("HOME_PAGE")).isNull());
    // Still the same unposted edit: the first exit left the web page null, so a page found now
    // comes from the lookup of code 1.
    q.fieldByName(QStringLiteral("CODIGO_BANCO")).setValue(1);
    lista->Detalhe->DBEdit1Exit();
    EXPECT_EQ(q.fieldByName(QStringLiteral("HOME_PAGE")).asString(), u"www.bb.com.br");
    q.cancel();
}

// A product is linked and unlinked at once; the lookup offers only the
// products the bank does not have yet.
TEST_F(BancosTest, FinancialProductsAddedAndRemovedAtOnce) {
    exec(QStringLiteral("INSERT INTO KAVRA_FIN.PRODUTO_FINANCEIRO VALUES (1, 'Cobrança Registrada');"
                        "INSERT INTO KAVRA_FIN.PRODUTO_FINANCEIRO VALUES (2, 'Conta Garantida');"
                        "INSERT INTO KAVRA_FIN.BANCO_PRODUTO_FINANCEIRO VALUES (1, 1, 1);"));
    TF_Banco *lista = abreLista();
    ASSERT_TRUE(lista->Q_Banco.locate(QStringLiteral("CODIGO_BANCO"), 1));
    const QString vinculos = QStringLiteral("KAVRA_FIN.BANCO_PRODUTO_FINANCEIRO WHERE CODIGO_BANCO = 1");
    driver.then([&](ui::Form *dialog) {
        TF_Banco_Detalhe *detalhe = detalheDe(dialog);
        EXPECT_EQ(detalhe->Q_ProdutoFinanceiro.recordCount(), 1);
        driver.then([&](ui::Form *pesquisa) {
            auto *global = qobject_cast<TF_PesquisaGlobal *>(pesquisa);
            ASSERT_NE(global, nullptr);
            EXPECT_EQ(global->Query.recordCount(), 1);   // product 1 is linked already
            EXPECT_EQ(global->Query.field(0).asInteger(), 2);
            global->B_OK->click();
        });
        // The script has returned by the time the timer fires, so its local detalhe is captured by
        // value. The test's own locals can go by reference, as the test stays inside B_AlteraClick
        // until the dialog closes.
        QTimer::singleShot(0, detalhe, [&, detalhe] {
            detalhe->SpeedButton2->click();
            EXPECT_EQ(conta(vinculos), 2);   // before the bank is saved
            EXPECT_EQ(detalhe->Q_ProdutoFinanceiro.recordCount(), 2);
            // Moves to product 1, so that the delete takes the older link and leaves the one just
            // added.
            EXPECT_TRUE(detalhe->Q_ProdutoFinanceiro.locate(QStringLiteral("ID_PRODUTO_FINANCEIRO"), 1));
            dialogs->answer(ui::mrYes);
            detalhe->SpeedButton4->click();
            EXPECT_EQ(conta(vinculos), 1);
            // One message for both actions: linking asks nothing, the removal wants confirming.
            EXPECT_EQ(shown(), QStringList{u"Deseja excluir o registro ?"_qs});
            detalhe->B_Sair->click();
        });
    });
    lista->B_AlteraClick(nullptr);
    // The form was left without B_Grava, so the link to product 2 was written by the click itself
    // and not by a save of the bank.
    EXPECT_EQ(scalar(u"SELECT ID_PRODUTO_FINANCEIRO FROM "_qs + vinculos).toInt(), 2);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

} // namespace

namespace {

QString capturaDir() { return qEnvironmentVariable("KAVRA_SCREENSHOT_DIR"); }

// A type opens with its fields, barcode ones first; a field opened from it
// edits the type's field row.
TEST_F(BancosTest, TypeDialogListsItsFieldsByKindAndOrder) {
    // The last column is the kind, 0 for barcode and 1 for digitable line. The rows go in against
    // the expected order, with the line field first and then the barcode fields numbered 2 and 1
    // in the fourth column, so a list left in insertion order would fail.
    exec(QStringLiteral(R"(
INSERT INTO KAVRA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO) VALUES (1, 1, 'Padrão', 1);
INSERT INTO KAVRA_FIN.CONFIG_BOLETO VALUES (1, 1, 1, 1, 'FATOR_VENCIMENTO', 'Fator', 34, 4, 1);
INSERT INTO KAVRA_FIN.CONFIG_BOLETO VALUES (2, 1, 1, 2, 'VALOR_DOCUMENTO', 'Valor', 10, 10, 0);
INSERT INTO KAVRA_FIN.CONFIG_BOLETO VALUES (3, 1, 1, 1, 'CODIGO_BANCO', 'Banco', 1, 3, 0);
)"));
    TF_Banco *lista = abreLista();
    ASSERT_TRUE(lista->Q_Banco.locate(QStringLiteral("CODIGO_BANCO"), 1));
    QStringList vistos;
    // Both scripts are queued up front: the bank detail opens first and takes this one, the type
    // dialog takes the next.
    driver.then([&](ui::Form *dialog) {
        TF_Banco_Detalhe *detalhe = detalheDe(dialog);
        detalhe->PageControl1->setCurrentIndex(2);
        EXPECT_EQ(detalhe->Q_TipoCodBar.recordCount(), 1);
        QTimer::singleShot(0, detalhe, [&, detalhe] {
            detalhe->bt_ModificaTpCodBar->click();
            detalhe->B_Sair->click();
        });
    });
    driver.then([&](ui::Form *dialog) {
        auto *tipo = qobject_cast<TF_TipoCodBar *>(dialog);
        ASSERT_NE(tipo, nullptr);
        db::Query &campos = tipo->Q_Config_Boleto;
        for (campos.first(); !campos.eof(); campos.next())
            vistos << campos.fieldByName(QStringLiteral("DESCRICAO_TIPO")).asString() + u'/'
                          + campos.fieldByName(QStringLiteral("NOME_CAMPO")).asString();
        EXPECT_TRUE(tipo->cbPadrao->isChecked());
        if (!capturaDir().isEmpty()) tipo->grab().save(QDir(capturaDir()).filePath(QStringLiteral("tipo_codbar.png")));
        tipo->B_Sair->click();
    });
    lista->B_AlteraClick(nullptr);
    EXPECT_EQ(vistos, (QStringList{u"Código Barra/CODIGO_BANCO"_qs, u"Código Barra/VALOR_DOCUMENTO"_qs,
                                   u"Linha Digitável/FATOR_VENCIMENTO"_qs}));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// A credit history typed into the debit field is refused and the cursor
// stays there; a debit one shows its description and the mapping is saved.
TEST_F(BancosTest, MappingDialogRefusesACreditHistoryAsDebit) {
    TF_Banco *lista = abreLista();
    ASSERT_TRUE(lista->Q_Banco.locate(QStringLiteral("CODIGO_BANCO"), 237));
    driver.then([&](ui::Form *dialog) {
        TF_Banco_Detalhe *detalhe = detalheDe(dialog);
        detalhe->PageControl1->setCurrentIndex(3);
        QTimer::singleShot(0, detalhe, [&, detalhe] {
            detalhe->b_adiciona->click();
            detalhe->B_Sair->click();
        });
    });
    driver.then([&](ui::Form *dialog) {
        auto *extrato = qobject_cast<TF_Banco_Detalhe_Extrato_Bancario *>(dialog);
        ASSERT_NE(extrato, nullptr);
        EXPECT_TRUE(extrato->cbAtualiza->isChecked());
        EXPECT_EQ(extrato->rgFormaBusca->itemIndex(), 0);
        extrato->DBEdit1->setFocus();
        QTest::keyClicks(extrato->DBEdit1, QStringLiteral("Tarifa doc"));
        extrato->DBEdit3->setFocus();
        QTest::keyClicks(extrato->DBEdit3, QStringLiteral("10"));
        // Moving the focus away from DBEdit3 is what triggers its check. History 10 is not a debit
        // one, so the message comes and the focus is sent back.
        extrato->DBEdit2->setFocus();
        EXPECT_EQ(shown(), QStringList{u"Histórico Bancário não é do tipo 'Débito'."_qs});
        EXPECT_EQ(extrato->focusWidget(), extrato->DBEdit3);
        // Selected so that 20 replaces the refused 10 instead of making 1020.
        extrato->DBEdit3->selectAll();
        QTest::keyClicks(extrato->DBEdit3, QStringLiteral("20"));
        extrato->DBEdit2->setFocus();
        EXPECT_EQ(extrato->lblDebito->text(), u"Tarifa");
        if (!capturaDir().isEmpty()) extrato->grab().save(QDir(capturaDir()).filePath(QStringLiteral("extrato_bancario.png")));
        extrato->B_Grava->click();
    });
    lista->B_AlteraClick(nullptr);
    EXPECT_EQ(scalar(QStringLiteral("SELECT HISTORICO_CORRESPONDENTE || '/' || CODIGO_HISTORICO_BANCARIO_DEB FROM "
                                    "KAVRA_FIN.HISTORICO_CONCILIACAO_EXTRATO WHERE CODIGO_BANCO = 237"))
                  .toString(),
              u"TARIFA DOC/20");
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

} // namespace

namespace {

// Without the delete right, neither a barcode type nor a product goes.
TEST_F(BancosTest, DeletesFollowTheDeleteRight) {
    exec(QStringLiteral("INSERT INTO KAVRA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO) VALUES (1, 1, 'Padrão');"
                        "INSERT INTO KAVRA_FIN.PRODUTO_FINANCEIRO VALUES (1, 'Cobrança Registrada');"
                        "INSERT INTO KAVRA_FIN.BANCO_PRODUTO_FINANCEIRO VALUES (1, 1, 1);"));
    // With these rights the detail still opens, but its delete buttons refuse.
    rights(false, false, true);
    TF_Banco *lista = abreLista();
    ASSERT_TRUE(lista->Q_Banco.locate(QStringLiteral("CODIGO_BANCO"), 1));
    driver.then([&](ui::Form *dialog) {
        TF_Banco_Detalhe *detalhe = detalheDe(dialog);
        detalhe->bt_ExcluirTpCodBar->click();
        detalhe->SpeedButton4->click();
        // Two refusals and no question: the right is checked before any confirmation is asked, so
        // no answer is queued.
        EXPECT_EQ(shown(), (QStringList{MsgSemPermissaoExcluir, MsgSemPermissaoExcluir}));
        detalhe->B_Sair->click();
    });
    lista->B_AlteraClick(nullptr);
    EXPECT_EQ(conta(QStringLiteral("KAVRA_FIN.TIPO_CODBAR")), 1);
    EXPECT_EQ(conta(QStringLiteral("KAVRA_FIN.BANCO_PRODUTO_FINANCEIRO")), 1);
}

} // namespace

namespace {

// A type added to a bank being created saves the bank first and belongs to
// its code.
TEST_F(BancosTest, TypeAddedToANewBank) {
    TF_Banco *lista = abreLista();
    driver.then([&](ui::Form *dialog) {
        TF_Banco_Detalhe *detalhe = detalheDe(dialog);
        // The values go straight into the new row and the script posts nothing. The bank becomes a
        // stored row through the click on bt_AdicionaTpCodBar.
        detalhe->MainTable->fieldByName(QStringLiteral("CODIGO_BANCO")).setValue(756);
        detalhe->MainTable->fieldByName(QStringLiteral("NOME")).setValue(QStringLiteral("Banco Cooperativo"));
        QTimer::singleShot(0, detalhe, [&, detalhe] {
            detalhe->bt_AdicionaTpCodBar->click();
            // The detail's own list holds the new type as soon as the type dialog closes, without
            // reopening the form.
            EXPECT_EQ(detalhe->Q_TipoCodBar.recordCount(), 1);
            detalhe->B_Sair->click();
        });
    });
    driver.then([&](ui::Form *dialog) {
        auto *tipo = qobject_cast<TF_TipoCodBar *>(dialog);
        ASSERT_NE(tipo, nullptr);
        // The script gives the type no bank code. The count at the end finds it under 756, so the
        // code comes from the detail.
        tipo->MainTable->fieldByName(QStringLiteral("DESCRICAO")).setValue(QStringLiteral("Boleto da cooperativa"));
        tipo->B_Grava->click();
    });
    lista->B_NovoClick(nullptr);
    EXPECT_EQ(conta(QStringLiteral("KAVRA_FIN.BANCO WHERE CODIGO_BANCO = 756")), 1);
    EXPECT_EQ(conta(QStringLiteral("KAVRA_FIN.TIPO_CODBAR WHERE CODIGO_BANCO = 756 AND DESCRICAO = 'Boleto da cooperativa'")), 1);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

} // namespace
