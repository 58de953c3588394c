/*
 * Checks written PDF files from the outside, by reading them back with Poppler's command line
 * tools. The tests build a Document by hand, write it into a temporary directory and then compare
 * word positions, extracted text, font lists and page sizes, or draw page 1 at 96 dpi and probe
 * its pixels. Coordinates in the model are units of 1/96 inch and those in the file are points, so
 * a factor of 0.75 links the two. One test also counts objects in the raw bytes to see that fonts
 * and pictures are shared.
 */
#include "platform/core/Exception.h"
#include "platform/report/PdfFile.h"
#include "platform/report/Render.h"
#include "platform/report/tests/ReportTestSupport.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kavra;
using namespace kavra::report;

namespace {

class PdfFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::ensureApplication();
        // A missing tool skips the test instead of failing it: the macro returns from SetUp, and
        // the test body is then not run.
        for (const char *tool : {"pdftotext", "pdfinfo", "pdffonts", "pdftoppm"})
            if (!test::haveTool(QString::fromLatin1(tool))) GTEST_SKIP() << tool << " is not installed";
        ASSERT_TRUE(dir.isValid());
    }
    QString path(const QString &name) const { return dir.filePath(name); }

    static PageItem label(const QString &text, QRectF rect, Qt::Alignment alignment = Qt::AlignLeft,
                          Font font = Font{}) {
        PageItem item;
        item.text = text;
        item.rect = rect;
        item.alignment = alignment | Qt::AlignTop;
        item.font = font;
        return item;
    }

    // Each word of page 1 with its box in points, as "word" -> (xMin, xMax).
    static QHash<QString, QPair<double, double>> wordBoxes(const QString &file) {
        const QString html = test::runTool(u"pdftotext"_qs, {u"-bbox"_qs, u"-f"_qs, u"1"_qs, u"-l"_qs, u"1"_qs, file, u"-"_qs});
        // Keyed by the word itself, so a word that occurs twice keeps just its last box. Texts
        // looked up here must be unique on the page and free of spaces, or pdftotext would split
        // them.
        QHash<QString, QPair<double, double>> boxes;
        static const QRegularExpression word(u"<word xMin=\"([\\d.]+)\" yMin=\"[\\d.]+\" xMax=\"([\\d.]+)\"[^>]*>([^<]*)</word>"_qs);
        for (const auto &m : word.globalMatch(html))
            boxes.insert(m.captured(3), {m.captured(1).toDouble(), m.captured(2).toDouble()});
        return boxes;
    }

    // Writes the document as `name`.pdf and returns its first page drawn by
    // the viewer at 96 dpi, where a unit is a pixel; null when it fails.
    QImage writtenAndDrawn(const Document &doc, const QString &name) const {
        writePdfFile(doc, path(name + u".pdf"_qs));
        // Starts as a failure, so that a tool which could not be run is not taken for a success.
        int status = -1;
        // With -singlefile the picture is called `name`.png; otherwise pdftoppm would add a page
        // number to the name.
        test::runTool(u"pdftoppm"_qs, {u"-r"_qs, u"96"_qs, u"-png"_qs, u"-f"_qs, u"1"_qs, u"-singlefile"_qs,
                                       path(name + u".pdf"_qs), path(name)},
                      &status);
        return status == 0 ? QImage(path(name + u".png"_qs)) : QImage();
    }

    // Made anew for each test and deleted with the fixture, so files from one test cannot satisfy
    // another.
    QTemporaryDir dir;
};

} // namespace

// Alignment is computed here from the font's widths; the viewer must end each
// string where the layout said, or right-aligned values would wander.
TEST_F(PdfFileTest, TextsLandWhereTheirAlignmentPutsThem) {
    const QRectF box(100, 100, 300, 20);   // units: 75..300 pt across
    const struct {
        QString text;
        Qt::Alignment alignment;
        Font font;
    } cases[] = {
        {u"Esquerda"_qs, Qt::AlignLeft, Font{u"Arial"_qs, 10}},
        {u"Centro"_qs, Qt::AlignHCenter, Font{u"Arial"_qs, 12, true}},
        {u"R$1.234,56"_qs, Qt::AlignRight, Font{u"Arial"_qs, 9}},
        {u"Courier"_qs, Qt::AlignRight, Font{u"Courier New"_qs, 8}},
        {u"Serifada"_qs, Qt::AlignHCenter, Font{u"Times New Roman"_qs, 11, false, true}},
        {u"AVENIDA.TAVARES.WAVE.LTDA.AV.AVV"_qs, Qt::AlignRight, Font{u"Arial"_qs, 12, true}},   // kerned pairs
    };
    Document doc;
    doc.title = u"Alinhamento"_qs;
    Page page{a4Portrait(), {}};
    double top = box.top();
    // Each case goes 30 units below the last, starting at 100; the sixth is at 250, clear of the
    // extra label at 300.
    for (const auto &c : cases) {
        page.items.push_back(label(c.text, box.translated(0, top - box.top()), c.alignment, c.font));
        top += 30;
    }
    page.items.push_back(label(u"Pagador: José da Conceição"_qs, QRectF(100, 300, 300, 20)));
    doc.pages.push_back(page);
    writePdfFile(doc, path(u"alinhado.pdf"_qs));

    const auto boxes = wordBoxes(path(u"alinhado.pdf"_qs));
    // The box runs from 100 to 400 units, which makes 75 to 300 points with its middle at 187.5.
    const double left = box.left() * 0.75, right = box.right() * 0.75, middle = box.center().x() * 0.75;
    for (const auto &c : cases) {
        ASSERT_TRUE(boxes.contains(c.text)) << c.text.toStdString();
        const auto [xMin, xMax] = boxes.value(c.text);
        // Half a point of tolerance covers rounding in the file and in the tool. The cases without
        // a right or centre flag are the left-aligned ones.
        if (c.alignment & Qt::AlignRight) EXPECT_NEAR(xMax, right, 0.5) << c.text.toStdString();
        else if (c.alignment & Qt::AlignHCenter) EXPECT_NEAR((xMin + xMax) / 2, middle, 0.5) << c.text.toStdString();
        else EXPECT_NEAR(xMin, left, 0.5) << c.text.toStdString();
        // and the width the viewer drew is the one the layer measures
        EXPECT_NEAR(xMax - xMin, textWidth(c.font, c.text) * 0.75, 0.5) << c.text.toStdString();
    }
    EXPECT_TRUE(test::pdfText(path(u"alinhado.pdf"_qs)).contains(u"Pagador: José da Conceição"_qs));

    // The space after a name keeps "Helvetica " from matching "Helvetica-Bold". Arial is expected
    // as Helvetica, Courier New as Courier and Times New Roman as Times.
    const QString fonts = test::runTool(u"pdffonts"_qs, {path(u"alinhado.pdf"_qs)});
    for (const char *name : {"Helvetica ", "Helvetica-Bold ", "Courier ", "Times-Italic "})
        EXPECT_TRUE(fonts.contains(QLatin1String(name))) << name << fonts.toStdString();
    // The run of spaces is the padding of pdfinfo's columns and has to match exactly, as this
    // output is not simplified.
    EXPECT_TRUE(test::runTool(u"pdfinfo"_qs, {path(u"alinhado.pdf"_qs)}).contains(u"Title:           Alinhamento"_qs));
}

// A label that does not grow cuts its text at its sides; one that fits is
// written without a clip.
TEST_F(PdfFileTest, OverlongLabelsAreCutAtTheirSides) {
    Document doc;
    Page page{a4Portrait(), {}};
    PageItem longLabel = label(u"MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM"_qs, QRectF(40, 40, 100, 20));
    page.items.push_back(longLabel);
    // The first label was copied into the page, so these changes affect just the second one, 40
    // units further down.
    longLabel.clip = false;
    longLabel.rect.moveTop(80);
    page.items.push_back(longLabel);
    doc.pages.push_back(page);
    const QImage image = writtenAndDrawn(doc, u"corte"_qs);
    ASSERT_FALSE(image.isNull());
    // Looks for a dark pixel in the 100 columns from x0 on. The box ends at x 140; the calls for
    // what lies past it start at 142 to stay clear of smoothed edges.
    const auto inkRightOf = [&image](int x0, int y0, int y1) {
        for (int x = x0; x < x0 + 100; ++x)
            for (int y = y0; y < y1; ++y)
                if (qGray(image.pixel(x, y)) < 128) return true;
        return false;
    };
    EXPECT_TRUE(inkRightOf(100, 40, 60));    // inside the box
    EXPECT_FALSE(inkRightOf(142, 40, 60));   // past it
    EXPECT_TRUE(inkRightOf(142, 80, 100));   // unless the label may spill
}

// Lines and frames at 96 dpi, where a unit is a pixel.
TEST_F(PdfFileTest, FramesDrawTheirSidesAndLinesTheirDashes) {
    Page page{a4Portrait(), {}};
    PageItem frame;
    frame.kind = ItemKind::Frame;
    frame.rect = QRectF(40, 40, 200, 100);
    frame.sides = TopSide | RightSide;
    frame.pen = Pen{2};
    frame.fill = QColor(Qt::lightGray);
    page.items.push_back(frame);
    const struct {
        // Four pens in turn: dashed, solid, of width zero and none. Width zero still has to draw a
        // thin line; NoPen must draw nothing.
        double y;
        Pen pen;
    } lines[] = {{200, Pen{2, Qt::black, Qt::DashLine}}, {220, Pen{2}}, {240, Pen{0}}, {260, Pen{2, Qt::black, Qt::NoPen}}};
    for (const auto &l : lines) {
        PageItem line;
        line.kind = ItemKind::Line;
        line.rect = QRectF(QPointF(40, l.y), QPointF(240, l.y));
        line.pen = l.pen;
        page.items.push_back(line);
    }
    Document doc;
    doc.pages.push_back(page);
    const QImage image = writtenAndDrawn(doc, u"linhas"_qs);
    ASSERT_FALSE(image.isNull());
    // The threshold of 100 lies well below the fill's grey of 192, so the filled area does not
    // count as a line.
    const auto dark = [&image](int x, int y) { return qGray(image.pixel(x, y)) < 100; };
    EXPECT_TRUE(dark(140, 40));    // top
    EXPECT_TRUE(dark(240, 90));    // right
    EXPECT_FALSE(dark(40, 90));    // no left side
    EXPECT_FALSE(dark(140, 140));  // nor bottom
    EXPECT_NEAR(qGray(image.pixel(140, 90)), QColor(Qt::lightGray).lightness(), 8);   // the fill

    // Counts dark pixels from x 45 to 234, 190 in all, keeping 5 pixels away from the ends of the
    // line.
    const auto inked = [&](int y) {
        int n = 0;
        for (int x = 45; x < 235; ++x) n += dark(x, y) ? 1 : 0;
        return n;
    };
    // Two thirds of 190 are about 127; the limits leave room for smoothing and for where the
    // dashes start, yet exclude a solid line.
    EXPECT_GT(inked(200), 90);     // dashes of 8 with gaps of 4
    EXPECT_LT(inked(200), 160);
    EXPECT_EQ(inked(220), 190);    // solid
    EXPECT_GT(inked(240), 150);    // a hairline still shows
    EXPECT_EQ(inked(260), 0);      // no pen, no line
}

// Pages keep their own paper; the logo repeated on every page, even loaded
// twice, and the fonts are stored once for the file.
TEST_F(PdfFileTest, PagesShareFontsAndPictures) {
    QImage logo(40, 20, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 20; ++y) logo.setPixelColor(x, y, Qt::darkBlue);
    // A deep copy: equal pixels in separate memory. The picture can be stored once only if
    // pictures are compared by content, not by identity.
    const QImage sameLogoLoadedAgain = logo.copy();

    Document doc;
    const QList<QSizeF> sizes{a4Portrait(), paperSizeMm(210.08, 137.58), a4Landscape()};
    for (const QSizeF &size : sizes) {
        Page page{size, {}};
        PageItem picture;
        picture.kind = ItemKind::Image;
        picture.rect = QRectF(10, 10, 80, 40);
        // The page is added at the end of the loop, so a count of 1 here means page 2 is being
        // built; in the same way the bold label is on page 3.
        picture.image = doc.pageCount() == 1 ? sameLogoLoadedAgain : logo;
        page.items.push_back(picture);
        page.items.push_back(label(u"PÁGINA %1"_qs.arg(doc.pageCount() + 1), QRectF(100, 10, 200, 20),
                                   Qt::AlignLeft, Font{u"Arial"_qs, 10, doc.pageCount() == 2}));
        doc.pages.push_back(page);
    }
    // the picture's transparent half is white paper, its opaque half blue
    const QImage page1 = writtenAndDrawn(doc, u"paginas"_qs);
    ASSERT_FALSE(page1.isNull());
    // The logo is drawn at twice its size from (10, 10), so its blue half covers x 10 to 50 and
    // the transparent one x 50 to 90.
    EXPECT_GT(page1.pixelColor(30, 30).blue(), 100);
    EXPECT_LT(page1.pixelColor(30, 30).red(), 60);
    EXPECT_EQ(page1.pixelColor(70, 30), QColor(Qt::white));

    // Simplifying turns pdfinfo's column padding into single spaces, so the expected texts do not
    // depend on it.
    const QString info = test::runTool(u"pdfinfo"_qs, {u"-f"_qs, u"1"_qs, u"-l"_qs, u"3"_qs, path(u"paginas.pdf"_qs)}).simplified();
    EXPECT_TRUE(info.contains(u"Page 1 size: 595.28 x 841.89 pts (A4)"_qs)) << info.toStdString();
    EXPECT_TRUE(info.contains(u"Page 2 size: 595.5 x 389.99 pts"_qs)) << info.toStdString();
    EXPECT_TRUE(info.contains(u"Page 3 size: 841.89 x 595.28 pts (A4)"_qs)) << info.toStdString();
    // pdftotext ends a page with a form feed; the empty piece after the last one is dropped.
    const QStringList pages = test::pdfText(path(u"paginas.pdf"_qs)).split(u'\f', Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 3);
    for (int p = 0; p < 3; ++p) EXPECT_TRUE(pages[p].contains(u"PÁGINA %1"_qs.arg(p + 1)));

    QFile file(path(u"paginas.pdf"_qs));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // These counts work on plain bytes, so they rely on the dictionaries being written
    // uncompressed. A soft mask stored as an image of its own would raise the first count.
    EXPECT_EQ(bytes.count("/Subtype /Image"), 1);
    // One regular and one bold font. A "/Type /FontDescriptor" would match as well, so the count
    // holds only while no descriptors are written.
    EXPECT_EQ(bytes.count("/Type /Font"), 2);
    // All three pages point to the same resource dictionary, object 3; numbering the objects
    // differently in the writer means changing this text.
    EXPECT_EQ(bytes.count("/Resources 3 0 R"), 3);
}

TEST_F(PdfFileTest, WritingFailsLoudly) {
    Document doc;
    // A document without pages must fail without leaving an empty file behind, as the next check
    // confirms.
    EXPECT_THROW(writePdfFile(doc, path(u"vazio.pdf"_qs)), kavra::Exception);
    EXPECT_FALSE(QFile::exists(path(u"vazio.pdf"_qs)));
    doc.pages.push_back(Page{a4Portrait(), {}});
    EXPECT_THROW(writePdfFile(doc, path(u"nao/existe/x.pdf"_qs)), kavra::Exception);
    {
        // Opening the file succeeds here; the missing pages are reported by finish().
        PdfFile nothingAdded(path(u"sem_paginas.pdf"_qs), {});
        EXPECT_THROW(nothingAdded.finish(), kavra::Exception);
    }
    EXPECT_NO_THROW(writePdfFile(doc, path(u"branco.pdf"_qs)));
    // A page without items is still a valid page. The space after the 1 keeps "Pages: 10" from
    // matching.
    EXPECT_TRUE(test::runTool(u"pdfinfo"_qs, {path(u"branco.pdf"_qs)}).simplified().contains(u"Pages: 1 "_qs));
}
