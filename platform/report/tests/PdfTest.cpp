/*
 * Checks the report engine by the PDFs and page images it produces: a test builds a band report or
 * a Document, writes it to a temporary directory, reads it back with command-line tools and
 * compares text, paper sizes, fonts or decoded bars. The fixture fixes the clock, fills an
 * in-memory database with 100 rows and opens a query, which the listing test turns into bands and
 * columns. Its tests are skipped without pdftotext, and the barcode and font tests look for
 * further tools of their own. Expected totals and page counts follow from those rows, so changing
 * the data changes the assertions.
 */
#include "platform/core/Clock.h"
#include "platform/core/Exception.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/report/BandReport.h"
#include "platform/report/Render.h"
#include "platform/report/tests/ReportTestSupport.h"

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kavra;
using namespace kavra::report;

namespace {

struct Column {
    QString field, title;
    double width;
    QString format = {};
};

// What a listing does with a grid's columns: side by side 10 units apart,
// turning the page when one passes the band in portrait and leaving out
// those that pass it even in landscape.
BandReport listing(db::DataSet &data, const QList<Column> &columns) {
    BandReport report;
    report.title = u"Listagem Títulos a Pagar"_qs;
    // The report holds just the address of the data set, so `data` has to outlive the last
    // build().
    report.master.dataSet = &data;
    Band &header = report.pageHeader.emplace(u"QRBand2"_qs, 49);
    // The title and the two page counters get provisional rectangles, because the band's final
    // width is unknown until the loop has settled the orientation. They are stretched or moved
    // after it.
    BandItem &title = header.addLabel(u"QRLabel1"_qs, QRectF(0, 10, 0, 24), report.title,
                                      Font{u"Tahoma"_qs, 14}, Qt::AlignRight);
    Band &heads = report.columnHeader.emplace(u"ColumnHeaderBand1"_qs, 18);
    heads.color = QColor(Qt::lightGray);
    Band &detail = report.master.detail.emplace(u"DetailBand1"_qs, 14);
    Band &footer = report.pageFooter.emplace(u"QRBand4"_qs, 34);
    footer.frameSides = TopSide;
    footer.addLabel(u"QRLabel4"_qs, QRectF(0, 8, 250, 14), u"KAVRA - Sistemas Corporativos"_qs);
    footer.addSystem(u"QRSysData2"_qs, QRectF(0, 8, 100, 14), Source::PageNumber, u"Página: "_qs);
    footer.addSystem(u"PAGINAS"_qs, QRectF(0, 8, 60, 14), Source::PageCount, u"de "_qs);
    for (const Column &c : columns) {
        // The first column starts at 1, a later one 10 past the headings so far. Widths 60, 90,
        // 250 and 90 thus start at 1, 71, 171 and 431, and the last ends at 521.
        const double left = heads.items.empty() ? 1 : heads.contentRight() + 10;
        const bool number = data.fieldByName(c.field).dataType() == db::FieldType::Float;
        const Qt::Alignment align = number ? Qt::AlignRight : Qt::AlignLeft;
        // Turning the page changes what bandWidth() returns, so the next line repeats the test
        // against the wider band. The turn is not undone, even when the column that caused it is
        // then left out.
        if (left + c.width > report.bandWidth() && !report.page.landscape) report.page.landscape = true;
        // A skipped column adds no heading, so the next one is tried at the same left edge.
        if (left + c.width > report.bandWidth()) continue;
        heads.addLabel(u"L_"_qs + c.field, QRectF(left, 2, c.width, 14), c.title, Font{u"Arial"_qs, 9, true}, align);
        detail.addField(c.field, QRectF(left, 0, c.width, 14), c.field, Font{u"Arial"_qs, 9}, align, c.format);
    }
    const double width = report.bandWidth();
    title.item.rect.setWidth(width);
    // The page number ends at width - 70 and the page count starts at width - 64, so the two read
    // as one phrase, "Página: 1 de 2", at the right edge.
    footer.item(u"QRSysData2"_qs).item.rect.moveLeft(width - 170);
    footer.item(u"PAGINAS"_qs).item.rect.moveLeft(width - 64);
    Band &summary = report.summary.emplace(u"SummaryBand1"_qs, 20);
    summary.frameSides = TopSide;
    // The total takes its place from this item, so the listing needs a VALOR column that was
    // actually placed.
    const BandItem &valor = detail.item(u"VALOR"_qs);
    // Starting 100 further left and being 100 wider keeps the right edge on the column's: a value
    // from 431 to 521 gets a total box from 331 to 521, with room for the prefix.
    summary.addTotal(u"TOTAL"_qs, QRectF(valor.item.rect.left() - 100, 3, valor.item.rect.width() + 100, 14),
                     Source::Sum, u"VALOR"_qs, u"#,##0.00"_qs, Font{u"Arial"_qs, 9, true})
        .item.text = u"Total: "_qs;
    return report;
}

class PdfTest : public ::testing::Test {
protected:
    // The order counts: the application object comes before any work with fonts, and the database
    // is attached before the query opens. A skip or a failed assertion leaves SetUp early, and
    // GoogleTest then does not run the test body.
    void SetUp() override {
        test::ensureApplication();
        Clock::setFixed(QDateTime(QDate(2026, 3, 9), QTime(8, 0)));
        if (!test::haveTool(u"pdftotext"_qs)) GTEST_SKIP() << "pdftotext is not installed";
        ASSERT_TRUE(dir.isValid());
        connection = db::Connection::open(u":memory:"_qs);
        connection->executeScript(u"CREATE TABLE KAVRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR NUMBER(10) PRIMARY KEY, "
                                  "NUMERO_TITULO VARCHAR2(20), RAZAO_SOCIAL VARCHAR2(60), VALOR NUMBER(15,2), "
                                  "OBSERVACAO VARCHAR2(200))"_qs);
        // A double holds multiples of 10.25 exactly, so the sum over 1 to 100 is 10.25 * 5050 =
        // 51762.50 without rounding drift.
        for (int i = 1; i <= 100; ++i)
            connection->execute(u"INSERT INTO KAVRA_FIN.TITULO_PAGAR VALUES (:s, :n, :r, :v, :o)"_qs,
                                {{u"s"_qs, i}, {u"n"_qs, u"NF-%1"_qs.arg(1000 + i)},
                                 {u"r"_qs, u"Fornecedor Ação %1 Ltda"_qs.arg(i)}, {u"v"_qs, i * 10.25},
                                 {u"o"_qs, u"Observação %1"_qs.arg(i)}});
        // A raw pointer is passed here; the fixture's unique_ptr stays the owner.
        database.attach(connection.get());
        query.sql().add(u"SELECT SEQUENCIAL_TITULO_PAGAR, NUMERO_TITULO, RAZAO_SOCIAL, VALOR, OBSERVACAO"_qs);
        query.sql().add(u"  FROM KAVRA_FIN.TITULO_PAGAR ORDER BY SEQUENCIAL_TITULO_PAGAR"_qs);
        query.open();
    }
    // GoogleTest calls this even after a skipped or failed SetUp, so the time fixed there does not
    // carry over to other tests.
    void TearDown() override { Clock::set({}); }

    QString path(const QString &name) const { return dir.filePath(name); }
    // The paper of each page, as "595 x 842 pts (A4)" lines.
    static QStringList pageSizes(const QString &file) {
        // Given a page range, pdfinfo prints a numbered size line per page instead of a single
        // "Page size" line. 99 is simply more pages than these tests write.
        const QString info = test::runTool(u"pdfinfo"_qs, {u"-f"_qs, u"1"_qs, u"-l"_qs, u"99"_qs, file});
        QStringList sizes;
        // The dot does not match a newline, so each capture ends with its own page's line.
        for (const auto &m : QRegularExpression(u"Page +\\d+ size: +(.*)"_qs).globalMatch(info))
            sizes << m.captured(1).trimmed();
        return sizes;
    }

    QTemporaryDir dir;
    // Members are destroyed in reverse order: the query first, then the database, then the
    // connection that was attached to it. Keep the declarations in this order.
    std::unique_ptr<db::Connection> connection;
    db::Database database{u"Data_Base"_qs};
    db::Query query{u"Data_Base"_qs};
};

// Collapses the blanks with which pdftotext lines up columns. Newlines and form feeds stay, so the
// result can still be split into pages.
QString squeeze(const QString &text) { return QString(text).replace(QRegularExpression(u"[ \t]+"_qs), u" "_qs); }

} // namespace

TEST_F(PdfTest, ListingOfAQueryTurnsLandscapeWhenItWidens) {
    const QList<Column> narrow{{u"SEQUENCIAL_TITULO_PAGAR"_qs, u"Chave"_qs, 60},
                               {u"NUMERO_TITULO"_qs, u"Título"_qs, 90},
                               {u"RAZAO_SOCIAL"_qs, u"Fornecedor"_qs, 250},
                               {u"VALOR"_qs, u"Valor"_qs, 90, u"#,##0.00"_qs}};
    BandReport portrait = listing(query, narrow);
    EXPECT_FALSE(portrait.page.landscape);
    writePdf(portrait.build(), path(u"retrato.pdf"_qs));

    const QString text = squeeze(test::pdfText(path(u"retrato.pdf"_qs)));
    // pdftotext closes each page with a form feed, which would otherwise leave an empty last part.
    const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
    // This has to stop the test on failure, since pages[0] and pages[1] are indexed below.
    ASSERT_EQ(pages.size(), 2) << text.toStdString();
    for (int p = 0; p < 2; ++p) {
        EXPECT_TRUE(pages[p].contains(u"Listagem Títulos a Pagar"_qs));
        EXPECT_TRUE(pages[p].contains(u"Chave Título Fornecedor Valor"_qs));
        EXPECT_TRUE(pages[p].contains(u"Página: %1"_qs.arg(p + 1))) << pages[p].toStdString();
        EXPECT_TRUE(pages[p].contains(u"de 2"_qs));
        EXPECT_TRUE(pages[p].contains(u"KAVRA - Sistemas Corporativos"_qs));
    }
    EXPECT_TRUE(pages[0].contains(u"1 NF-1001 Fornecedor Ação 1 Ltda 10,25"_qs)) << pages[0].toStdString();
    EXPECT_TRUE(pages[1].contains(u"100 NF-1100 Fornecedor Ação 100 Ltda 1.025,00"_qs));
    EXPECT_TRUE(pages[1].contains(u"Total: 51.762,50"_qs));   // 10,25 x 5050
    // The summary band comes after the last detail row, so the total belongs on the second page
    // alone.
    EXPECT_FALSE(pages[0].contains(u"Total:"_qs));
    // The query selects OBSERVACAO, but no column of this listing asks for it, so its text must
    // not reach the paper.
    EXPECT_FALSE(text.contains(u"Observação"_qs));
    EXPECT_EQ(pageSizes(path(u"retrato.pdf"_qs)), QStringList(2, u"595 x 842 pts (A4)"_qs));

    // An observation column passes the portrait band: the page turns, and a
    // column too wide even for landscape is left out while the next still fits.
    QList<Column> wide = narrow;
    // With the last column ending at 521, this one runs from 531 to 781 and turns the page. The
    // 900 wide one would end at 1691 and is dropped, so the last runs from 791 to 871.
    wide.append({u"OBSERVACAO"_qs, u"Observação"_qs, 250});
    wide.append({u"OBSERVACAO"_qs, u"Larga demais"_qs, 900});
    wide.append({u"NUMERO_TITULO"_qs, u"Nº de novo"_qs, 80});
    // The same open query feeds a second report, so build() has to start again at the first row;
    // the check for "1 NF-1001" below depends on it.
    BandReport landscape = listing(query, wide);
    EXPECT_TRUE(landscape.page.landscape);
    writePdf(landscape.build(), path(u"paisagem.pdf"_qs));
    const QString wideText = squeeze(test::pdfText(path(u"paisagem.pdf"_qs)));
    EXPECT_TRUE(wideText.contains(u"Chave Título Fornecedor Valor Observação Nº de novo"_qs)) << wideText.toStdString();
    EXPECT_TRUE(wideText.contains(u"1 NF-1001 Fornecedor Ação 1 Ltda 10,25 Observação 1 NF-1001"_qs));
    EXPECT_FALSE(wideText.contains(u"Larga demais"_qs));
    EXPECT_TRUE(wideText.contains(u"Total: 51.762,50"_qs));
    EXPECT_EQ(pageSizes(path(u"paisagem.pdf"_qs)), QStringList(3, u"842 x 595 pts (A4)"_qs));
    // Fewer rows fit a landscape page: three pages, numbered.
    EXPECT_TRUE(wideText.contains(u"Página: 3 de 3"_qs));
}

TEST_F(PdfTest, PrinterOutputKeepsEachPagesPaper) {
    Document doc;
    doc.title = u"Notas"_qs;
    // Three different sizes in a row, so the paper has to change between pages of one print job.
    for (const QSizeF &size : {a4Portrait(), paperSizeMm(210.08, 137.58), a4Landscape()}) {
        Page page{size, {}};
        PageItem text;
        text.rect = QRectF(40, 40, 400, 20);
        // The page is not in the document yet, hence the + 1: the texts are numbered 1 to 3.
        text.text = u"NOTA PROMISSÓRIA %1"_qs.arg(doc.pageCount() + 1);
        page.items.push_back(text);
        doc.pages.push_back(page);
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path(u"impresso.pdf"_qs));
    printDocument(doc, printer);

    const QString text = test::pdfText(path(u"impresso.pdf"_qs));
    EXPECT_EQ(text.split(u'\f', Qt::SkipEmptyParts).size(), 3);
    EXPECT_TRUE(text.contains(u"NOTA PROMISSÓRIA 1"_qs));
    EXPECT_TRUE(text.contains(u"NOTA PROMISSÓRIA 3"_qs));
    // pdfinfo reports points, 72 to the inch: 210.08 mm is 595.5 points and shows as 596, while
    // 137.58 mm gives 390. The tiny excess over 210 mm is what sets this width apart from A4's
    // 595.
    const QStringList sizes{u"595 x 842 pts (A4)"_qs, u"596 x 390 pts"_qs, u"842 x 595 pts (A4)"_qs};
    EXPECT_EQ(pageSizes(path(u"impresso.pdf"_qs)), sizes);

    // The PDF writer does the same page for page.
    writePdf(doc, path(u"gravado.pdf"_qs));
    EXPECT_EQ(pageSizes(path(u"gravado.pdf"_qs)), sizes);
    EXPECT_EQ(test::pdfText(path(u"gravado.pdf"_qs)), text);
}

TEST_F(PdfTest, WritingFailsLoudly) {
    Document doc;
    // A document without pages is refused, whereas a page without items, further down, is valid
    // and gives a file.
    EXPECT_THROW(writePdf(doc, path(u"vazio.pdf"_qs)), kavra::Exception);
    doc.pages.push_back(Page{a4Portrait(), {}});
    // The directory does not exist, and the writer must report that rather than create it or
    // return quietly.
    EXPECT_THROW(writePdf(doc, path(u"nao/existe/x.pdf"_qs)), kavra::Exception);
    EXPECT_NO_THROW(writePdf(doc, path(u"branco.pdf"_qs)));
    EXPECT_TRUE(QFile::exists(path(u"branco.pdf"_qs)));
}

namespace {

// Interleaved 2 of 5: digits in pairs, the first of a pair in the bars and
// the second in the spaces; start 0000, stop 100.
QString interleaved2of5(const QString &digits) {
    static const char *const patterns[10] = {"00110", "10001", "01001", "11000", "00101",
                                             "10100", "01100", "00011", "10010", "01010"};
    // The start has an even number of elements, so the first pair begins with a bar again. 44
    // digits give 4 + 22 * 10 + 3 = 227 elements.
    QString bars = u"0000"_qs;
    for (qsizetype i = 0; i + 1 < digits.size(); i += 2) {
        const char *p = patterns[digits[i].digitValue()];
        const char *q = patterns[digits[i + 1].digitValue()];
        for (int k = 0; k < 5; ++k) {
            bars += QLatin1Char(p[k]);
            bars += QLatin1Char(q[k]);
        }
    }
    return bars + u"100"_qs;
}

} // namespace

TEST(BarcodeTest, BarsInThePdfDecodeBackToTheDigits) {
    test::ensureApplication();
    if (!test::haveTool(u"pdftoppm"_qs) || !test::haveTool(u"zbarimg"_qs))
        GTEST_SKIP() << "pdftoppm or zbarimg is not installed";
    QTemporaryDir dir;
    const QString code = u"34191790010104351004791020150008291070026000"_qs;   // 44 digits, as on a boleto

    // On a band, where the boleto's compensation stub puts it.
    BandReport report;
    report.page.marginTopMm = 5;
    Band &stub = report.summary.emplace(u"bandDetalhe"_qs, 378);
    // The bars reach from 316 to 365 and so stay inside the band's height of 378.
    stub.addBarcode(u"imgCodigoBarras3"_qs, QRectF(0, 316, 415, 49), barsFromNarrowWide(interleaved2of5(code)));
    const Document doc = report.build();
    writePdf(doc, dir.filePath(u"boleto.pdf"_qs));

    // runTool leaves this untouched when the tool does not finish, so the initial -1 makes the
    // assertion fail in that case too.
    int status = -1;
    // With -singlefile pdftoppm adds no page number to the name, so the image is exactly
    // boleto.png.
    test::runTool(u"pdftoppm"_qs, {u"-r"_qs, u"300"_qs, u"-png"_qs, u"-singlefile"_qs, dir.filePath(u"boleto.pdf"_qs),
                                   dir.filePath(u"boleto"_qs)},
                  &status);
    ASSERT_EQ(status, 0);
    // The options switch every symbology off and then only Interleaved 2 of 5 on, so the bars
    // cannot be read as another kind of code.
    const QString decoded =
        test::runTool(u"zbarimg"_qs, {u"--quiet"_qs, u"--raw"_qs, u"-Sdisable"_qs, u"-Si25.enable"_qs,
                                      dir.filePath(u"boleto.png"_qs)},
                      &status)
            .trimmed();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(decoded, code);

    // The page image of the model decodes too (a boleto's picture).
    ASSERT_TRUE(pageImage(doc.pages[0], 300).save(dir.filePath(u"imagem.png"_qs)));
    EXPECT_EQ(test::runTool(u"zbarimg"_qs, {u"--quiet"_qs, u"--raw"_qs, dir.filePath(u"imagem.png"_qs)}).trimmed(), code);
}

TEST_F(PdfTest, MemosWrapAtTheirWidth) {
    const Font font{u"Arial"_qs, 10};
    Document doc;
    Page page{a4Portrait(), {}};
    PageItem memo;
    // The box is just wide enough for the first two words, so the first line must break after
    // "desconto".
    memo.rect = QRectF(40, 40, textWidth(font, u"Conceder desconto"_qs) + 2, 200);
    memo.text = u"Conceder desconto de 10,00 até 05/03/2026\nNão receber após o vencimento"_qs;
    memo.wordWrap = true;
    page.items.push_back(memo);
    doc.pages.push_back(page);
    writePdf(doc, path(u"memo.pdf"_qs));
    const QStringList lines = test::pdfText(path(u"memo.pdf"_qs)).split(u'\n', Qt::SkipEmptyParts);
    QStringList expected = wrapText(font, memo.text, memo.rect.width());
    // After the split at newlines, the form feed that ends the page remains as a part of its own.
    // Trimming turns it into an empty string on both sides of the comparison.
    expected.append(u"\f"_qs);
    EXPECT_EQ(lines.first(), u"Conceder desconto"_qs);
    for (QString &line : expected) line = line.trimmed();
    QStringList trimmed;
    for (const QString &line : lines) trimmed << line.trimmed();
    EXPECT_EQ(trimmed, expected);
    // The form feed entry is counted, so this asks for at least four wrapped lines.
    EXPECT_GE(expected.size(), 5);
}

// The layouts' office fonts are written with their metric twins, whatever the
// machine's own font substitution says; a descender below a tight label box
// still prints.
TEST_F(PdfTest, OfficeFontsBecomeTheirMetricTwins) {
    if (!test::haveTool(u"pdffonts"_qs)) GTEST_SKIP() << "pdffonts is not installed";
    EXPECT_EQ(installedFamily(u"Arial"_qs), u"Liberation Sans"_qs);
    // The lower case name checks that the lookup ignores case.
    EXPECT_EQ(installedFamily(u"times new roman"_qs), u"Liberation Serif"_qs);
    EXPECT_EQ(installedFamily(u"Courier New"_qs), u"Liberation Mono"_qs);
    EXPECT_EQ(installedFamily(u"Tahoma"_qs), u"Tahoma"_qs);

    Document doc;
    Page page{a4Portrait(), {}};
    const QStringList families{u"Arial"_qs, u"Times New Roman"_qs, u"Courier New"_qs};
    for (int i = 0; i < families.size(); ++i) {
        PageItem label;
        label.font = Font{families[i], 8};
        label.rect = QRectF(40, 40 + 20 * i, 200, 8);   // lower than the font's line
        label.text = u"Pagador: José Gonçalves"_qs;
        page.items.push_back(label);
    }
    doc.pages.push_back(page);
    writePdf(doc, path(u"fontes.pdf"_qs));
    const QString fonts = test::runTool(u"pdffonts"_qs, {path(u"fontes.pdf"_qs)});
    // Font names inside a PDF carry no spaces and may have a subset prefix, hence the joined
    // spelling and the substring search.
    for (const char *twin : {"LiberationSans", "LiberationSerif", "LiberationMono"})
        EXPECT_TRUE(fonts.contains(QLatin1String(twin))) << twin << "\n" << fonts.toStdString();

    // the "g" and "ç" of each label are inked below the box's bottom edge
    const QImage image = pageImage(page, 300);
    // Pixels per report unit in an image of 300 dots per inch.
    const double scale = 300 / kUnitsPerInch;
    for (int i = 0; i < families.size(); ++i) {
        // Box i ends at 40 + 20 * i + 8, so the first ends at 48. The 2 extra pixels step clear of
        // the edge, and the strip of 3 units scanned below it stops well before the next box at
        // 60.
        const int below = int((48 + 20 * i) * scale) + 2;
        bool inked = false;
        for (int x = int(40 * scale); x < int(240 * scale) && !inked; ++x)
            for (int y = below; y < below + int(3 * scale) && !inked; ++y)
                inked = qGray(image.pixel(x, y)) < 128;
        EXPECT_TRUE(inked) << families[i].toStdString();
    }
}
