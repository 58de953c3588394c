/*
 * Feeds exceptions to the error form and checks what the user and the technician each get.
 * Translate turns the exception into a readable text in Memo1 and keeps the raw one in
 * sMensagemTecnica, while a message naming CTB_ONLINE leads to the list of accounting
 * inconsistencies instead. The translate helper closes modal forms as they appear and returns
 * their names, so an empty list means that no form opened. The second fixture creates the
 * inconsistency form directly and follows its data into the header, the grid footer and the
 * report. Dialogs and clock are shared by the whole process, so a test that replaces them puts
 * them back.
 */
#include "FrameDb.h"
#include "TestApp.h"

#include "frame/U_Erro.h"
#include "platform/core/Clock.h"
#include "platform/db/DatabaseError.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Application.h"
#include "platform/ui/ConsoleDialogs.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/tests/ModalCloser.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTimer>

using namespace kavra;

namespace {

class ErroTest : public FrameDbTest {
protected:
    // Qt widgets can only be built once a QApplication exists, so testApp() runs before
    // createForm.
    void SetUp() override {
        FrameDbTest::SetUp();
        testApp();
        form = ui::Application::instance().createForm<TF_Erro>();
    }
    void TearDown() override { form->release(); }

    // Runs Translate, closing the forms it shows; their names in order.
    QStringList translate(const std::exception &e) {
        // Must stay in scope for the whole of Translate: a modal form left open would block the
        // test.
        ui::testing::ModalCloser closer;
        form->Translate(nullptr, e);
        return closer.shown();
    }

    TF_Erro *form = nullptr;
};

TEST_F(ErroTest, ShowsTheServerTextAndCopiesBoth) {
    const db::DatabaseError first(QStringLiteral("UNIQUE constraint failed: KAVRA_FIN.BANCO.CODIGO_BANCO"),
                                  QStringLiteral("INSERT INTO KAVRA_FIN.BANCO VALUES (1)"), QStringLiteral("ORA-00001"));
    EXPECT_EQ(translate(first), QStringList{u"F_Erro"_qs});
    EXPECT_EQ(form->Memo1->toPlainText(), u"Registro duplicado: já existe um registro com esta chave."_qs);
    EXPECT_EQ(form->sMensagemTecnica, first.technicalText());
    EXPECT_TRUE(form->sMensagemTecnica.contains(u"INSERT INTO KAVRA_FIN.BANCO"_qs));

    // A plain Exception carries no SQL, so the shown and the technical text are the same. The same
    // form is used again, which proves that the second error replaces the first in both places.
    const Exception second(QStringLiteral("Falha qualquer"));
    translate(second);
    form->Copiarinformaestcnicas1->click();
    const QStringList lines = QApplication::clipboard()->text().split(u"\r\n"_qs);
    ASSERT_EQ(lines.size(), 6);   // five lines, each ended
    EXPECT_EQ(lines[0], u"****** Mensagem Exibida ******"_qs);
    EXPECT_EQ(lines[1], u"Falha qualquer"_qs);
    // An empty line separates the shown text from the technical block.
    EXPECT_EQ(lines[2], QString());
    EXPECT_EQ(lines[3], u"****** Mensagem Técnica ******"_qs);
    EXPECT_EQ(lines[4], u"Falha qualquer"_qs);
}

TEST_F(ErroTest, AnEngineFailureShowsPortugueseAndKeepsTheStatementForTheTechnician) {
    try {
        // The misspelled keyword makes the engine itself raise the error, so the statement in the
        // technical text comes from the database layer and not from the test.
        exec(QStringLiteral("SELEC * FROM KAVRA_FIN.BANCO"));
        // FAIL returns from the test, so the checks below never run on a form that received no
        // error.
        FAIL() << "no error";
    } catch (const db::DatabaseError &e) {
        translate(e);
    }
    EXPECT_EQ(form->Memo1->toPlainText(), u"Instrução SQL inválida."_qs);
    EXPECT_TRUE(form->sMensagemTecnica.contains(u"SQL: SELEC * FROM KAVRA_FIN.BANCO"_qs)) << form->sMensagemTecnica.toStdString();
}

// A job run headless prints the server's text and waits on no form.
TEST_F(ErroTest, HeadlessPrintsTheServerTextAndOpensNoForm) {
    QBuffer in, out;
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly);
    // The dialogs get plain pointers to both buffers, so they must be replaced before in and out
    // go out of scope. The input is empty: no answer is there to be read.
    ui::Application::instance().setDialogs(std::make_unique<ui::ConsoleDialogs>(ui::ConsoleDialogs::Options{}, &in, &out));
    const db::DatabaseError e(QStringLiteral("UNIQUE constraint failed: KAVRA_FIN.BANCO.CODIGO_BANCO"),
                              QStringLiteral("INSERT INTO KAVRA_FIN.BANCO VALUES (1)"), QStringLiteral("ORA-00001"));
    const QStringList shown = translate(e);
    ui::Application::instance().setDialogs(nullptr);
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u',').toStdString();
    // Console output is one UTF-8 line: the form's caption, a colon, the same friendly text that
    // Memo1 would show, and a newline.
    EXPECT_EQ(QString::fromUtf8(out.data()),
              form->caption() + u": Registro duplicado: já existe um registro com esta chave.\n"_qs);
}

TEST_F(ErroTest, ServerTextFailureGoesOnAndShowsNothing) {
    // Without the database Translate cannot finish its work, and the resulting exception has to
    // reach the caller instead of being swallowed.
    database.detach();
    EXPECT_THROW(translate(Exception(QStringLiteral("x"))), Exception);
}

TEST_F(ErroTest, AccountingFailureListsAndClears) {
    // No recorded inconsistency: nothing shown, the table emptied.
    EXPECT_TRUE(translate(Exception(QStringLiteral("ORA-20001: CTB_ONLINE falhou"))).isEmpty());
    // The accounting path leaves the technical text empty, because the error form is not filled
    // for it.
    EXPECT_EQ(form->sMensagemTecnica, QString());

    // What the server recorded for the failed posting is listed, then cleared.
    exec(QStringLiteral("INSERT INTO KAVRA_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA, CHAVE, ESPECIE, "
                        "DESCRICAO_ERRO) VALUES (1, '10', 'NF', 'Conta sem plano')"));
    // CTB_ONLINE is recognised anywhere in the message, here without the ORA code used above.
    EXPECT_EQ(translate(Exception(QStringLiteral("erro CTB_ONLINE"))),
              QStringList{u"F_ProcessarContabilizacaoInconsistencia"_qs});
    // The global pointer has to be null again once the form has closed, or later code would reach
    // a dead form.
    EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIS.INCONSISTENCIA_CONTABILIZACAO")).toInt(), 0);
}

} // namespace

namespace {

class InconsistenciaTest : public FrameDbTest {};

TEST_F(InconsistenciaTest, ListsTheCompanyPeriodAndRows) {
    testApp();
    // Stored in mixed case because the form shows the name in capitals, accented letters included:
    // í becomes Í.
    exec(QStringLiteral("INSERT INTO KAVRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico Modelo')"));
    exec(QStringLiteral("INSERT INTO KAVRA_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, "
                        "DOCUMENTO, DESCRICAO_ERRO) VALUES (1, TO_DATE('05/03/2024','DD/MM/YYYY'), '10', 'NF', '123', "
                        "'Conta sem plano')"));
    // Set before the form is created, since creation already fills in the period. The row is dated
    // 05/03 and the clock 15/03, so the expected period shows that it comes from the clock and not
    // from the data.
    Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
    auto *f = ui::Application::instance().createForm<TF_ProcessarContabilizacaoInconsistencia>();
    EXPECT_EQ(f->sEmpresaContabil, u"FRIGORÍFICO MODELO"_qs);
    EXPECT_EQ(f->sPeriodoContabil, u"15/03/2024 a 15/03/2024"_qs);
    QCoreApplication::processEvents();   // the grid follows its data set on the next turn
    EXPECT_EQ(f->cxGrid1->footerText(0), u"Total:1"_qs);
    // Builds the report in memory and compares its text, so no printer or preview is involved.
    const QString dump = f->Relatorio.build().dump();
    for (const QString &text : {u"Relação Inconsistências Contabilização"_qs, u"FRIGORÍFICO MODELO"_qs,
                                u"15/03/2024 a 15/03/2024"_qs, u"05/03/2024"_qs, u"Conta sem plano"_qs,
                                u"Kavra - Sistemas Corporativos - RB"_qs, u"Pag.: 1"_qs})
        EXPECT_TRUE(dump.contains(text)) << text.toStdString();
    f->release();
    // The clock is static, so a fixed time would carry over into the tests that follow.
    Clock::set({});
}

} // namespace
