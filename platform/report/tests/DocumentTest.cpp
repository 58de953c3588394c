/*
 * Checks the page model and its drawing without a band report in between: the text dump, barcode
 * patterns, font metrics, wrapping, and pages drawn to images. The drawing tests put a Page
 * together by hand, render it with pageImage and probe pixels, at resolutions where a unit is a
 * whole number of pixels. The fixture sets up the application first, which Qt needs before fonts
 * can be measured or drawn.
 */
#include "platform/report/Document.h"
#include "platform/report/Render.h"
#include "platform/report/tests/ReportTestSupport.h"

#include <gtest/gtest.h>

using namespace kavra::report;

namespace {

class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override { test::ensureApplication(); }
};

} // namespace

TEST_F(DocumentTest, DumpListsEveryItemWithItsPlaceAndLook) {
    Document doc;
    Page page{a4Portrait(), {}};
    PageItem title;
    title.name = u"QRLabel1"_qs;
    title.rect = QRectF(400, 10, 318.5, 24);
    // The quotes and the line break have to come out escaped, so that the item stays on one line
    // of the dump.
    title.text = u"Título \"A\"\nfim"_qs;
    title.font = Font{u"Tahoma"_qs, 14, true};
    title.alignment = Qt::AlignRight | Qt::AlignVCenter;
    page.items.push_back(title);
    // Items without a name are dumped without one, and text is the kind an item has when none is
    // set, as with the title above.
    PageItem line;
    line.kind = ItemKind::Line;
    line.rect = QRectF(QPointF(0, 56), QPointF(718, 56));
    line.pen.width = 2;
    page.items.push_back(line);
    PageItem frame;
    frame.kind = ItemKind::Frame;
    frame.rect = QRectF(0, 60, 718, 18);
    frame.sides = TopSide | BottomSide;
    frame.fill = QColor(Qt::lightGray);
    page.items.push_back(frame);
    PageItem bars;
    bars.kind = ItemKind::Barcode;
    bars.rect = QRectF(0, 100, 415, 49);
    bars.bars = barsFromNarrowWide(u"0000100"_qs);
    page.items.push_back(bars);
    doc.pages.push_back(page);
    doc.pages.push_back(Page{a4Landscape(), {}});

    // Sizes are rounded to two decimals and lose trailing zeros: 210 mm is 793.7008 units and
    // prints as 793.7. A page without items still gets its own line.
    EXPECT_EQ(doc.dump(),
              u"page 1 793.7x1122.52 portrait\n"
              "  text QRLabel1 [400,10 318.5x24] \"Título \\\"A\\\"\\nfim\" Tahoma 14 bold right middle\n"
              "  line [0,56 718x0] pen=2\n"
              "  frame [0,60 718x18] sides=TB pen=1 fill=#c0c0c0\n"
              "  barcode [0,100 415x49] 7 elements\n"
              "page 2 1122.52x793.7 landscape\n"_qs);
    EXPECT_EQ(doc.pages[0].find(u"QRLabel1"_qs)->text, title.text);
    EXPECT_EQ(doc.pages[0].find(u"nada"_qs), nullptr);
}

TEST_F(DocumentTest, NarrowWidePatternsBecomeElementWidths) {
    // A "0" is a narrow element of width 1 and a "1" a wide one, 3 times as wide unless a ratio is
    // given. Other characters make the whole result empty instead of being skipped.
    EXPECT_EQ(barsFromNarrowWide(u"0100"_qs), (QList<double>{1, 3, 1, 1}));
    EXPECT_EQ(barsFromNarrowWide(u"01"_qs, 2.5), (QList<double>{1, 2.5}));
    EXPECT_TRUE(barsFromNarrowWide(u"Erro"_qs).isEmpty());
}

TEST_F(DocumentTest, TextMetricsScaleWithTheFontAndWrapAtWords) {
    const Font ten{u"Arial"_qs, 10};
    const Font twenty{u"Arial"_qs, 20};
    const double w10 = textWidth(ten, u"Listagem de títulos"_qs);
    EXPECT_GT(w10, 50);
    EXPECT_NEAR(textWidth(twenty, u"Listagem de títulos"_qs), 2 * w10, w10 * 0.01);
    // 10 points are 13.3 units, so a line height outside 10 to 20 would point to a mix-up of
    // points, units or device pixels.
    EXPECT_GT(lineHeight(ten), 10);
    EXPECT_LT(lineHeight(ten), 20);

    const QString text = u"um dois três quatro cinco seis sete oito nove dez"_qs;
    // The extra unit keeps rounding from splitting "um dois três" and is too little to let another
    // word in.
    const double width = textWidth(ten, u"um dois três"_qs) + 1;
    const QStringList lines = wrapText(ten, text, width);
    EXPECT_EQ(lines.first(), u"um dois três"_qs);
    // A break replaces exactly one space, so joining the lines with spaces gives the text back.
    EXPECT_EQ(lines.join(u' '), text);
    for (const QString &line : lines) EXPECT_LE(textWidth(ten, line), width);
    // A word wider than the width stands alone; forced breaks are kept.
    EXPECT_EQ(wrapText(ten, u"a paralelepípedo b"_qs, 20), (QStringList{u"a"_qs, u"paralelepípedo"_qs, u"b"_qs}));
    // The width is ample here, so the break comes from "\n" alone.
    EXPECT_EQ(wrapText(ten, u"a\nb"_qs, 500), (QStringList{u"a"_qs, u"b"_qs}));
}

TEST_F(DocumentTest, PageImageDrawsShapesPicturesAndCutsTexts) {
    Page page{paperSizeMm(50, 50), {}};
    QImage red(4, 2, QImage::Format_RGB32);
    red.fill(Qt::red);
    PageItem stretched;
    stretched.kind = ItemKind::Image;
    stretched.rect = QRectF(10, 10, 40, 40);
    stretched.image = red;
    page.items.push_back(stretched);
    // Kept in proportion, the picture is 40 x 20 and centred, from y 20 to 40: the pixel at (120,
    // 30) is red, the one at (120, 12) still paper.
    PageItem kept = stretched;   // 4:2 into a square: a band across the middle
    kept.rect = QRectF(100, 10, 40, 40);
    kept.fit = ImageFit::Proportional;
    page.items.push_back(kept);
    PageItem frame;
    frame.kind = ItemKind::Frame;
    frame.rect = QRectF(10, 100, 60, 30);
    frame.sides = LeftSide;
    frame.pen.width = 4;
    frame.fill = QColor(Qt::yellow);
    page.items.push_back(frame);
    PageItem cut;
    cut.rect = QRectF(10, 150, 20, 20);
    cut.text = u"WWWWWWWWWWWW"_qs;
    cut.font.pointSize = 12;
    page.items.push_back(cut);

    // 50 mm are 188.98 units, rounded to 189 pixels; at 96 dpi a unit is a pixel, so the
    // coordinates above can be probed directly.
    const QImage image = pageImage(page, 96);
    EXPECT_EQ(image.size(), QSize(189, 189));
    EXPECT_EQ(image.pixelColor(12, 12), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(120, 30), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(120, 12), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(40, 115), QColor(Qt::yellow));
    EXPECT_EQ(image.pixelColor(10, 115), QColor(Qt::black));
    bool inked = false, beyond = false;
    for (int y = 150; y < 170; ++y) {
        for (int x = 10; x < 30; ++x) inked |= image.pixelColor(x, y) != QColor(Qt::white);
        // Starts at 31 because smoothing may touch the pixel at the rectangle's edge, x 30.
        for (int x = 31; x < 120; ++x) beyond |= image.pixelColor(x, y) != QColor(Qt::white);
    }
    EXPECT_TRUE(inked);
    EXPECT_FALSE(beyond);   // a label does not grow past its rectangle
}

// A label drawn shorter than its font still shows the tails of "g", "j", "p".
TEST_F(DocumentTest, ALowLabelKeepsItsDescenders) {
    Page page{QSizeF(200, 60), {}};
    PageItem label;
    label.rect = QRectF(10, 10, 150, 12);
    label.text = u"gjpqy gjpqy"_qs;
    label.font.pointSize = 12;   // taller than 12 units
    page.items.push_back(label);
    const QImage image = pageImage(page, 384);   // 4 pixels a unit
    bool below = false;
    // The label ends at y 22, so these rows are the ten units below it. Ink there shows that the
    // rectangle's height does not cut the text, unlike its width.
    for (int y = 22 * 4; y < 32 * 4; ++y)
        for (int x = 10 * 4; x < 160 * 4; ++x) below |= image.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_TRUE(below);
}
