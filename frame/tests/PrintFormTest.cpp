/*
 * Drives the print forms, the export dialog and the preview window by clicks and direct calls,
 * then checks the dialogs, files and pages that result. One launcher template runs the click guard
 * test over both form generations. The export tests share a fixture that stores two rows and opens
 * a query on them; the forms write into a temporary folder and outside tools read the files back.
 * Dialogs are scripted, so an answer must be queued before the call that asks for it.
 */
#include "FrameDb.h"
#include "PrintSupport.h"
#include "TestApp.h"

#include "frame/C_Print_Form.h"
#include "frame/C_Print_Form5.h"
#include "frame/U_Preview.h"
#include "frame/U_RelatorioExportar.h"
#include "platform/core/Clock.h"
#include "platform/core/Exception.h"
#include "platform/core/tests/FalhaPlantada.h"
#include "platform/db/Query.h"
#include "platform/report/BandReport.h"
#include "platform/report/Preview.h"
#include "platform/ui/Translation.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>

using namespace kavra;

namespace {

// A launcher as the screens write them: their handlers on the two buttons.
template <typename Base>
class Lancador : public Base {
public:
    explicit Lancador(QWidget *parent = nullptr) : Base(parent) {
        // Base is a template parameter, so its members are found only through this->.
        this->B_Visualiza->onClick = [this](QObject *s) { visualiza(s); };
        this->B_Imprime->onClick = [this](QObject *) { ++impressoes; };
    }
    int visualizacoes = 0, impressoes = 0;
    bool repete = false, falha = false;
    QObject *remetente = nullptr;

private:
    void visualiza(QObject *sender) {
        // Counted before anything can throw, so a failed run counts too.
        ++visualizacoes;
        remetente = sender;
        EXPECT_TRUE(this->botaoClicado());
        if (repete) {   // clicks processed while the preview runs
            // If the guard let this click in, visualiza would call itself without end, since
            // repete is still true.
            this->B_Visualiza->click();
            this->B_Imprime->click();
        }
        if (falha) throw Exception(u"Falha na visualização"_qs);
    }
};

template <typename T>
class PrintGuardTest : public ::testing::Test {
protected:
    void SetUp() override { testApp(); }
};
using Generations = ::testing::Types<TF_Print_Form, TF_Print_Form5>;
TYPED_TEST_SUITE(PrintGuardTest, Generations);

} // namespace

TYPED_TEST(PrintGuardTest, ASecondClickWhileTheFirstRunsDoesNothing) {
    printtest::Dialogs dialogs;
    auto *form = ui::Application::instance().createForm<Lancador<TypeParam>>();
    form->show();
    EXPECT_EQ(form->caption(), u"Relatorio"_qs);
    EXPECT_TRUE(form->B_Visualiza->isEnabled());
    form->repete = true;
    // The handler clicks both buttons again from inside this click; the counts of 1 and 0 show
    // that neither got through.
    form->B_Visualiza->click();
    EXPECT_EQ(form->visualizacoes, 1);
    EXPECT_EQ(form->impressoes, 0);
    EXPECT_EQ(form->remetente, form->B_Visualiza);
    EXPECT_FALSE(form->botaoClicado());
    form->repete = false;

    // A failure reaches the error path and releases the guard.
    form->falha = true;
    // The exception from the handler must not leave click(); it has to end as one error dialog.
    form->B_Visualiza->click();
    EXPECT_FALSE(form->botaoClicado());
    ASSERT_EQ(dialogs->records().size(), 1);
    EXPECT_EQ(dialogs->records()[0].kind, ui::DialogKind::Error);
    EXPECT_EQ(dialogs->records()[0].text, u"Falha na visualização"_qs);
    form->falha = false;
    form->B_Visualiza->click();
    form->B_Imprime->click();
    // One run with nested clicks, one that threw and one plain run make 3. The nested print click
    // did not count, so printing stands at 1.
    EXPECT_EQ(form->visualizacoes, 3);
    EXPECT_EQ(form->impressoes, 1);
    form->release();
}

TEST(PrintForm5Test, TextsFollowTheLanguage) {
    testApp();
    // The language belongs to the shared dispatcher, not to the form, so it is set before the form
    // is created.
    ui::TranslationDispatcher::instance().setLanguage(3);
    auto *form = ui::Application::instance().createForm<TF_Print_Form5>();
    EXPECT_EQ(form->caption(), u"Report"_qs);
    EXPECT_EQ(form->B_Visualiza->text(), u"&View"_qs);
    EXPECT_EQ(form->B_Sair->toolTip(), u"Close the window"_qs);
    // isVisibleTo asks whether the button would show along with the form. The form is not shown
    // here, so isVisible would be false anyway and prove nothing.
    EXPECT_FALSE(form->B_Exportar->isVisibleTo(form));
    EXPECT_FALSE(form->B_Envia->isVisibleTo(form));
    form->release();
    // Other tests in this process compare Portuguese texts, so the language has to be put back.
    ui::TranslationDispatcher::instance().setLanguage(1);
}

namespace {

// The cells of a worksheet as "A1" -> "s:text" or "n:number", read from
// the workbook's XML.
QMap<QString, QString> cells(const QString &xlsx, int sheet = 1) {
    auto part = [&](const QString &name) {
        return printtest::runTool(u"unzip"_qs, {u"-p"_qs, xlsx, name});
    };
    QStringList shared;
    QXmlStreamReader strings(part(u"xl/sharedStrings.xml"_qs));
    while (!strings.atEnd()) {
        strings.readNext();
        // One entry per si element, whatever it contains: formatted text may be split over several
        // t elements, and adding an entry for each would shift the indexes that the cells use.
        if (strings.isStartElement() && strings.name() == u"si"_qs) shared << QString();
        if (strings.isStartElement() && strings.name() == u"t"_qs) shared.last() += strings.readElementText();
    }
    QMap<QString, QString> out;
    QXmlStreamReader xml(part(u"xl/worksheets/sheet%1.xml"_qs.arg(sheet)));
    QString ref, type;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"c"_qs) {
            // Kept across loop turns, since the value arrives later as a child element of this
            // cell.
            ref = xml.attributes().value(u"r"_qs).toString();
            type = xml.attributes().value(u"t"_qs).toString();
        } else if (xml.isStartElement() && xml.name() == u"v"_qs) {
            const QString v = xml.readElementText();
            out[ref] = type == u"s"_qs ? u"s:"_qs + shared.value(v.toInt()) : u"n:"_qs + v;
        }
    }
    return out;
}

class ExportTest : public FrameDbTest {
protected:
    void SetUp() override {
        FrameDbTest::SetUp();
        testApp();
        // The skip returns from SetUp at once, so form is still null when TearDown runs.
        if (!printtest::haveTool(u"unzip"_qs)) GTEST_SKIP() << "unzip is not installed";
        ASSERT_TRUE(dir.isValid());
        // Each value tests one decision of the export: bank numbers whose leading zeros a numeric
        // cell would lose, an amount with and one without decimals, a date with and one without a
        // time, and a text that starts like a formula.
        exec(u"INSERT INTO KAVRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, NUMERO_TITULO_BANCO, VALOR_TITULO, "
             "DATA_VENCIMENTO, TIPO_DOCUMENTO) VALUES (1, '00012345', 10.25, TO_DATE('09/03/2026', 'DD/MM/YYYY'), 'DUP'), "
             "(2, '00000007', 1500, TO_DATE('10/03/2026 12:00', 'DD/MM/YYYY HH24:MI'), '=HYPERLINK(\"http://x\")')"_qs);
        // The fixed order puts title 1 in sheet row 2 and title 2 in row 3, under the header.
        query.sql().setText(u"SELECT SEQUENCIAL_TITULO_PAGAR, NUMERO_TITULO_BANCO, VALOR_TITULO, DATA_VENCIMENTO, "
                            "TIPO_DOCUMENTO FROM KAVRA_FIN.TITULO_PAGAR ORDER BY 1"_qs);
        query.open();
        // Only this column gets a label, so the header row shows both the label and the plain
        // field names.
        query.fieldByName(u"NUMERO_TITULO_BANCO"_qs).setDisplayLabel(u"Nosso Número"_qs);
        form = ui::Application::instance().createForm<TF_Print_Form5>();
    }
    void TearDown() override {
        if (form) form->release();
    }
    QString path(const QString &name) const { return dir.filePath(name); }
    // The expected date cell: a day number in March 2026, with the hour as a fraction of the day,
    // so 12 adds half a day.
    static QString day(int d, int h = 0) { return u"n:"_qs + QString::number(DateTime::encode(2026, 3, d, h).days()); }

    QTemporaryDir dir;
    db::Query query{u"Data_Base"_qs};
    TF_Print_Form5 *form = nullptr;
};

} // namespace

TEST_F(ExportTest, SpreadsheetByFieldTypeKeepsCodesAsText) {
    printtest::Dialogs dialogs;
    const QString file = path(u"titulos.xlsx"_qs);
    dialogs->answer(ui::mrNo);   // do not open it
    form->exportar_excel2(query, file);
    // takeRecords also empties the list, so each later check sees only the dialogs shown since the
    // one before.
    EXPECT_EQ(dialogs->takeRecords(),
              (QList<ui::DialogRecord>{{ui::DialogKind::Confirmation, u".:: Processo Concluído ::."_qs,
                                        u"Exportação concluída! \r\nDeseja visualizar a planilha?"_qs}}));
    const QMap<QString, QString> expected{
        {u"A1"_qs, u"s:SEQUENCIAL_TITULO_PAGAR"_qs}, {u"B1"_qs, u"s:Nosso Número"_qs},
        {u"C1"_qs, u"s:VALOR_TITULO"_qs},            {u"D1"_qs, u"s:DATA_VENCIMENTO"_qs},
        {u"E1"_qs, u"s:TIPO_DOCUMENTO"_qs},          {u"A2"_qs, u"n:1"_qs},
        {u"B2"_qs, u"s:00012345"_qs},                {u"C2"_qs, u"n:10.25"_qs},
        {u"D2"_qs, day(9)},                          {u"E2"_qs, u"s:DUP"_qs},
        {u"A3"_qs, u"n:2"_qs},                       {u"B3"_qs, u"s:00000007"_qs},
        {u"C3"_qs, u"n:1500"_qs},                    {u"D3"_qs, day(10, 12)},
        {u"E3"_qs, u"s:=HYPERLINK(\"http://x\")"_qs},
    };
    EXPECT_EQ(cells(file), expected);
    // A text that reads like a formula stays a text.
    EXPECT_FALSE(printtest::runTool(u"unzip"_qs, {u"-p"_qs, file, u"xl/worksheets/sheet1.xml"_qs}).contains(u"<f>"_qs));
    const QString workbook = printtest::runTool(u"unzip"_qs, {u"-p"_qs, file, u"xl/workbook.xml"_qs});
    EXPECT_TRUE(workbook.contains(u"name=\"Relatório\" sheetId=\"1\""_qs)) << workbook.toStdString();
    EXPECT_TRUE(workbook.contains(u"sheetId=\"2\""_qs));

    // A file that cannot be written becomes the message.
    form->exportar_excel2(query, path(u"nao/existe/titulos.xlsx"_qs));
    EXPECT_EQ(dialogs->takeRecords(),
              (QList<ui::DialogRecord>{{ui::DialogKind::Information, u"Informação"_qs,
                                        u"Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: "
                                        "Office ou OpenOffice.\nNão foi possível criar o arquivo "_qs +
                                            path(u"nao/existe/titulos.xlsx"_qs) + u": a pasta não existe"_qs}}));
    EXPECT_FALSE(QFile::exists(path(u"nao/existe/titulos.xlsx"_qs)));

    // Opening a spreadsheet that is not there warns.
    form->AbrePlanilha(path(u"sumiu.xlsx"_qs));
    const QList<ui::DialogRecord> shown = dialogs->takeRecords();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].caption, u".:: Advertência ::."_qs);
    EXPECT_EQ(shown[0].kind, ui::DialogKind::Warning);
}

// A spreadsheet that fails at any step of its write says which file and
// why, and leaves no half file.
TEST_F(ExportTest, SpreadsheetFailingAtAnyStepSaysWhyAndLeavesNoHalfFile) {
    printtest::Dialogs dialogs;
    const QString file = path(u"falha.xlsx"_qs);
    arquivo::testing::confereCadaEtapa(
        file, [&] { return arquivo::testing::mensagemDe([&] { form->exportar_excel(query, file, 0); }); });
    // The error has to come back through the message the callback returns, not through a dialog.
    EXPECT_TRUE(dialogs->takeRecords().isEmpty());
}

TEST_F(ExportTest, SpreadsheetFromTextsAsksBeforeOverwriting) {
    printtest::Dialogs dialogs;
    const QString file = path(u"texto.xlsx"_qs);
    {
        // The inner block destroys this QFile before the export starts, so the old content is on
        // disk and the file is closed.
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("antigo");
    }
    dialogs->answer(ui::mrNo);
    form->exportar_excel(query, file, 0);
    const QList<ui::DialogRecord> asked = dialogs->takeRecords();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].text, u"O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?"_qs);
    EXPECT_EQ(asked[0].kind, ui::DialogKind::Warning);
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("antigo"));
    // Closed before the next export, as an open handle can block overwriting on some platforms.
    kept.close();

    dialogs->answer(ui::mrYes);
    form->exportar_excel(query, file, 4);   // the first four columns
    // The overwrite question is recorded first, so the success message is the last record.
    EXPECT_EQ(dialogs->takeRecords().last().text, u"Relatório exportado com sucesso"_qs);
    const QMap<QString, QString> expected{
        {u"A1"_qs, u"s:SEQUENCIAL_TITULO_PAGAR"_qs}, {u"B1"_qs, u"s:Nosso Número"_qs},
        {u"C1"_qs, u"s:VALOR_TITULO"_qs},            {u"D1"_qs, u"s:DATA_VENCIMENTO"_qs},
        {u"A2"_qs, u"n:1"_qs},                       {u"B2"_qs, u"s:00012345"_qs},
        {u"C2"_qs, u"n:10.25"_qs},                   {u"D2"_qs, day(9)},
        {u"A3"_qs, u"n:2"_qs},                       {u"B3"_qs, u"s:00000007"_qs},
        {u"C3"_qs, u"n:1500"_qs},                    {u"D3"_qs, day(10, 12)},
    };
    EXPECT_EQ(cells(file), expected);

    // An empty query gives a workbook without even the header row.
    query.close();
    query.sql().setText(u"SELECT NUMERO_TITULO FROM KAVRA_FIN.TITULO_PAGAR WHERE 1 = 2"_qs);
    query.open();
    form->exportar_excel(query, path(u"vazio.xlsx"_qs), 0);
    // Checked apart from the cells, because cells() also gives an empty map when there is no file
    // to read.
    EXPECT_TRUE(QFile::exists(path(u"vazio.xlsx"_qs)));
    EXPECT_TRUE(cells(path(u"vazio.xlsx"_qs)).isEmpty());
}

TEST_F(ExportTest, ExportDialogSavesSpreadsheetOrPdf) {
    printtest::Dialogs dialogs;
    report::BandReport relatorio;
    relatorio.master.dataSet = &query;
    report::Band &detail = relatorio.master.detail.emplace(u"ppDetailBand1"_qs, 20);
    detail.addField(u"NUMERO_TITULO_BANCO"_qs, QRectF(0, 0, 200, 18), u"NUMERO_TITULO_BANCO"_qs);

    auto *dialog = ui::Application::instance().createForm<TF_RelatorioExportar>();
    ASSERT_NE(F_Print_Form5, nullptr);
    // The dialog holds plain pointers to the query and the report, so both must outlive it; it is
    // released before relatorio goes out of scope.
    dialog->Q_Registro = &query;
    dialog->ppRelatorio = &relatorio;
    dialog->show();
    EXPECT_EQ(dialog->caption(), u"Exportar"_qs);
    EXPECT_EQ(dialog->B_Localiza->text(), u"&Salvar"_qs);
    EXPECT_EQ(dialog->cxComboFormaExportar->currentText(), u"Excel"_qs);

    dialog->B_Localiza->click();
    EXPECT_EQ(dialogs->takeRecords(),
              (QList<ui::DialogRecord>{{ui::DialogKind::Information, u"Informação"_qs,
                                        u"Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"_qs}}));

    dialogs->answerFile(path(u"lista.xlsx"_qs));
    dialog->b_arquivo->click();
    EXPECT_EQ(dialog->caminho->text(), path(u"lista.xlsx"_qs));
    // For the question this export asks. An answer left unused would fail the test when dialogs is
    // destroyed.
    dialogs->answer(ui::mrNo);
    dialog->B_Localiza->click();
    EXPECT_EQ(cells(path(u"lista.xlsx"_qs)).value(u"B2"_qs), u"s:00012345"_qs);
    // Drops the spreadsheet's records, so the next check can only find the message of the PDF
    // export.
    dialogs->takeRecords();

    // PDF: ".pdf" is always appended.
    dialog->cxComboFormaExportar->setCurrentText(u"PDF"_qs);
    // The path box still holds lista.xlsx, which is why the file becomes lista.xlsx.pdf.
    dialog->B_Localiza->click();
    EXPECT_EQ(dialogs->takeRecords().last().text, u"Relatório exportado com sucesso"_qs);
    EXPECT_TRUE(QFile::exists(path(u"lista.xlsx.pdf"_qs)));
    if (printtest::haveTool(u"pdftotext"_qs)) {
        const QString text = printtest::pdfText(path(u"lista.xlsx.pdf"_qs));
        EXPECT_TRUE(text.contains(u"00012345"_qs));
        EXPECT_TRUE(text.contains(u"00000007"_qs));
    }
    dialog->release();
    // The global goes back to null with the dialog, although the fixture's own TF_Print_Form5 is
    // still alive.
    EXPECT_EQ(F_Print_Form5, nullptr);
}

TEST_F(ExportTest, PreviewShowsTheReportModallyAndReleasesTheWindow) {
    report::BandReport relatorio;
    relatorio.master.dataSet = &query;
    relatorio.master.detail.emplace(u"ppDetailBand1"_qs, 2000);   // a page per row
    // Stays -1 if the preview never comes up, so the page check fails instead of passing by
    // chance.
    int pages = -1;
    QPointer<TF_Preview> shown;
    QTimer closer;
    // Preview() blocks in a modal event loop, so the window has to be closed from inside that
    // loop. A zero interval fires whenever the loop is idle, and ticks that find no active
    // TF_Preview do nothing.
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto *p = qobject_cast<TF_Preview *>(QApplication::activeModalWidget())) {
            shown = p;
            pages = p->ppViewer1->pageCount();
            p->B_Sair->click();
        }
    });
    closer.start();
    form->Preview(nullptr, relatorio);
    closer.stop();
    EXPECT_EQ(pages, 2);
    // A QPointer turns null when its object is destroyed. The page count above already proved that
    // it was once set.
    EXPECT_TRUE(shown.isNull());   // released after the showing
}
