/*
 * Drives the preview window as a user would, through its buttons, page box and zoom box, and
 * checks that viewer, page box and status label agree. The tests share a three-page document whose
 * pages carry a large black frame, which gives the painting test a colour to look for. Widgets
 * need the application object, so the fixture creates it before a window is built.
 */
#include "platform/report/Preview.h"
#include "platform/report/tests/ReportTestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace kavra::report;

namespace {

Document threePages() {
    Document doc;
    doc.title = u"Inconsistências Arquivo Remessa Pag-For"_qs;
    for (int i = 1; i <= 3; ++i) {
        Page page{a4Portrait(), {}};
        PageItem frame;
        frame.kind = ItemKind::Frame;
        // Covers 40 to 740 across and 40 to 1040 down, so a point well inside the page is sure to
        // be black.
        frame.rect = QRectF(40, 40, 700, 1000);
        frame.fill = QColor(Qt::black);
        page.items.push_back(frame);
        doc.pages.push_back(page);
    }
    return doc;
}

class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override { test::ensureApplication(); }
};

} // namespace

TEST_F(PreviewTest, NavigatesTheThreePagesOfAReport) {
    PreviewWindow window(threePages());
    window.show();
    PreviewWidget *viewer = window.viewer();
    EXPECT_EQ(window.windowTitle(), u"Inconsistências Arquivo Remessa Pag-For"_qs);
    EXPECT_EQ(viewer->pageCount(), 3);
    EXPECT_EQ(viewer->currentPage(), 1);
    EXPECT_EQ(window.pageBox()->value(), 1);
    EXPECT_EQ(window.statusLabel()->text(), u"Página 1 de 3"_qs);

    struct Step {
        const char *button;
        int page;
    };
    // Starting from page 1 the path is 2, 3, 3, 2, 1, 1, 3: the third click on next and the second
    // on previous check that both ends hold.
    const Step steps[] = {{"B_Proxima", 2}, {"B_Proxima", 3}, {"B_Proxima", 3}, {"B_Anterior", 2},
                          {"B_Primeira", 1}, {"B_Anterior", 1}, {"B_Ultima", 3}};
    for (const Step &step : steps) {
        QToolButton *button = window.button(QString::fromLatin1(step.button));
        ASSERT_NE(button, nullptr) << step.button;
        button->click();
        EXPECT_EQ(viewer->currentPage(), step.page) << step.button;
        EXPECT_EQ(window.pageBox()->value(), step.page) << step.button;
        EXPECT_EQ(window.statusLabel()->text(), u"Página %1 de 3"_qs.arg(step.page)) << step.button;
    }

    // Typing a page number goes there; numbers past the end stop at the last.
    window.pageBox()->setValue(2);
    EXPECT_EQ(viewer->currentPage(), 2);
    // Here the viewer moves first and the page box has to follow, the reverse of typing a number.
    viewer->setCurrentPage(9);
    EXPECT_EQ(viewer->currentPage(), 3);
    EXPECT_EQ(window.pageBox()->value(), 3);
}

TEST_F(PreviewTest, ZoomsAndPaintsThePage) {
    PreviewWindow window(threePages());
    window.resize(800, 600);
    window.show();
    PreviewWidget *viewer = window.viewer();
    EXPECT_EQ(window.zoomBox()->currentText(), u"Largura da Página"_qs);
    const double pageWidth = viewer->scale();
    // The 60 is a margin of 30 on either side of the page, the same 30 that offsets the sampled
    // point below.
    EXPECT_NEAR(a4Portrait().width() * pageWidth, viewer->viewport()->width() - 60, 1.0);

    // QComboBox emits activated() only for a choice made by the user, so the test emits it itself
    // with the entry's index.
    emit window.zoomBox()->activated(1);   // "Página Inteira"
    EXPECT_EQ(viewer->zoomMode(), PreviewWidget::ZoomMode::WholePage);
    EXPECT_LE(a4Portrait().height() * viewer->scale(), viewer->viewport()->height() - 60 + 1.0);
    emit window.zoomBox()->activated(5);   // "50%"
    EXPECT_EQ(viewer->zoomMode(), PreviewWidget::ZoomMode::Percent);
    // Percentages are relative to the screen's resolution: at 96 dots per inch 50% is a scale of
    // 0.5, at 120 it is 0.625.
    EXPECT_DOUBLE_EQ(viewer->scale(), viewer->logicalDpiX() / 96.0 * 0.5);

    // The page is drawn on the dark background: the black frame shows.
    const QImage shot = viewer->widget()->grab().toImage();
    // Page point (300, 500) lies within the frame; at a scale of 0.5 it is sampled at (180, 280).
    // Pixel (5, 5) is still in the margin, where the background shows.
    const QPointF inside = QPointF(30, 30) + QPointF(300, 500) * viewer->scale();
    EXPECT_EQ(shot.pixelColor(inside.toPoint()), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(Qt::darkGray));
}

TEST_F(PreviewTest, PrintHandsOverTheDocument) {
    PreviewWindow window(threePages());
    int printedPages = 0;
    // The count is read right after the click, so the handler has to run within click() itself.
    window.printHandler = [&](const Document &doc) { printedPages = doc.pageCount(); };
    window.button(u"B_Imprime"_qs)->click();
    EXPECT_EQ(printedPages, 3);
}
