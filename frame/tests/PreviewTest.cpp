/*
 * Shows a three-page report in the preview form and works its buttons, page box, keys, zoom list,
 * print and close commands. The fixture links query, report and form; showing the form runs the
 * report, which reads the query and fills the viewer with pages. A counter in the band's
 * beforePrint handler tells how often the pages were generated.
 */
#include "FrameDb.h"
#include "TestApp.h"

#include "frame/NumEdit.h"
#include "frame/U_Preview.h"
#include "platform/db/Query.h"
#include "platform/report/BandReport.h"
#include "platform/report/Preview.h"
#include "platform/ui/Application.h"
#include "platform/ui/Components.h"

#include <QComboBox>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

using namespace kavra;
using namespace kavra::report;

namespace {

// Three rows, one page each: the detail band fills a page.
class PreviewFormTest : public FrameDbTest {
protected:
    void SetUp() override {
        FrameDbTest::SetUp();
        testApp();
        for (int i = 1; i <= 3; ++i)
            connection->execute(u"INSERT INTO KAVRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, NUMERO_TITULO) "
                                "VALUES (:s, :n)"_qs,
                                {{u"s"_qs, i}, {u"n"_qs, u"RECIBO %1"_qs.arg(i)}});
        // The order makes page 1 RECIBO 1, page 2 RECIBO 2 and page 3 RECIBO 3.
        query.sql().setText(u"SELECT NUMERO_TITULO FROM KAVRA_FIN.TITULO_PAGAR ORDER BY 1"_qs);
        query.open();
        report.title = u"Recibos"_qs;
        report.master.dataSet = &query;
        Band &detail = report.master.detail.emplace(u"ppDetailBand1"_qs, 1000);
        detail.addField(u"NUMERO_TITULO"_qs, QRectF(0, 0, 300, 20), u"NUMERO_TITULO"_qs);
        // Called for each detail band, so one run over the three rows adds 3.
        detail.beforePrint = [this](Band &, bool &) { ++printed; };
        preview = ui::Application::instance().createForm<TF_Preview>();
        // At page width the scale follows the window, so a fixed size keeps the scroll range the
        // key test needs.
        preview->resize(900, 700);
    }
    // TearDown runs before the members are destroyed, while the report the form points to still
    // exists.
    void TearDown() override { preview->release(); }

    int page() const { return preview->ppViewer1->currentPage(); }
    QScrollBar *vertical() const { return preview->ppViewer1->verticalScrollBar(); }

    // Declared before the report, which keeps its address, so it is destroyed after it.
    db::Query query{u"Data_Base"_qs};
    BandReport report;
    int printed = 0;
    TF_Preview *preview = nullptr;
};

} // namespace

TEST_F(PreviewFormTest, PageBoxAndButtonsNavigateAThreePageReport) {
    // The report has to be set before show(), which generates the pages.
    preview->Report = &report;
    preview->show();
    EXPECT_TRUE(preview->executed());
    EXPECT_EQ(printed, 3);
    EXPECT_EQ(preview->caption(), u"Visualização"_qs);
    EXPECT_EQ(preview->ppViewer1->pageCount(), 3);
    EXPECT_EQ(preview->NumEdit1->Value(), 1);
    EXPECT_EQ(preview->L_Status->text(), u"Página 1 de 3"_qs);
    EXPECT_EQ(preview->AdrockComboBox1->currentText(), u"Largura da Página"_qs);

    struct Step {
        ui::SpeedButton *button;
        int page;
    };
    // Next, prior, first and last in turn. The repeated steps test the ends: next on page 3 stays
    // at 3, prior on page 1 stays at 1.
    const Step steps[] = {{preview->SpeedButton5, 2}, {preview->SpeedButton5, 3}, {preview->SpeedButton5, 3},
                          {preview->SpeedButton4, 2}, {preview->SpeedButton3, 1}, {preview->SpeedButton4, 1},
                          {preview->SpeedButton6, 3}};
    for (const Step &s : steps) {
        s.button->click();
        EXPECT_EQ(page(), s.page) << s.button->objectName().toStdString();
        EXPECT_EQ(preview->NumEdit1->Value(), s.page);
        EXPECT_EQ(preview->L_Status->text(), u"Página %1 de 3"_qs.arg(s.page));
    }

    // A typed number is gone to with Enter or on leaving the box; past the
    // end the viewer stops at the last page.
    preview->NumEdit1->setValue(2);
    QTest::keyClick(preview->NumEdit1, Qt::Key_Return);
    EXPECT_EQ(page(), 2);
    preview->NumEdit1->setValue(9);
    // Calls the exit handler directly, without moving the focus. The box is also corrected from 9
    // to 3.
    preview->NumEdit1Exit();
    EXPECT_EQ(page(), 3);
    EXPECT_EQ(preview->NumEdit1->Value(), 3);

    // The page is taller than the window at page width: the keys scroll it
    // and turn pages at its ends.
    ASSERT_GT(vertical()->maximum(), 0);
    // The keys go to the page box, yet they move the viewer.
    QTest::keyClick(preview->NumEdit1, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(page(), 1);
    QTest::keyClick(preview->NumEdit1, Qt::Key_PageDown);
    EXPECT_EQ(page(), 1);
    // Page Down scrolls ten single steps and the Down key one more, making 11.
    EXPECT_EQ(vertical()->value(), 10 * vertical()->singleStep());
    QTest::keyClick(preview->NumEdit1, Qt::Key_Down);
    EXPECT_EQ(vertical()->value(), 11 * vertical()->singleStep());
    // Without Ctrl, End goes to the bottom of the same page.
    QTest::keyClick(preview->NumEdit1, Qt::Key_End);
    EXPECT_EQ(vertical()->value(), vertical()->maximum());
    QTest::keyClick(preview->NumEdit1, Qt::Key_PageDown);   // at the bottom: next page, at its top
    EXPECT_EQ(page(), 2);
    EXPECT_EQ(vertical()->value(), 0);
    QTest::keyClick(preview->NumEdit1, Qt::Key_PageUp);     // at the top: prior page, at its bottom
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(vertical()->value(), vertical()->maximum());
    QTest::keyClick(preview->NumEdit1, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(page(), 3);
    // Ctrl+Home would go to page 1; with Shift added the viewer stays on page 3.
    QTest::keyClick(preview->NumEdit1, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);   // not Ctrl alone
    EXPECT_EQ(page(), 3);
    EXPECT_EQ(vertical()->value(), 0);
}

TEST_F(PreviewFormTest, ZoomPrintAndClose) {
    preview->Report = &report;
    preview->show();
    using Zoom = PreviewWidget::ZoomMode;
    struct Case {
        int index;
        Zoom mode;
        int percent;
    };
    // A percent of 0 means the scale is not compared, because the two fitting modes depend on the
    // window size.
    const Case cases[] = {{1, Zoom::WholePage, 0}, {2, Zoom::Percent, 100}, {3, Zoom::Percent, 10},
                          {8, Zoom::Percent, 150}, {0, Zoom::PageWidth, 0}};
    for (const Case &c : cases) {
        preview->AdrockComboBox1Change(c.index);
        EXPECT_EQ(preview->ppViewer1->zoomMode(), c.mode) << c.index;
        if (c.percent) {
            // Scale 1 stands for 96 dpi: 150 percent is 1.5 there and 1.875 on a 120 dpi screen.
            EXPECT_DOUBLE_EQ(preview->ppViewer1->scale(), preview->ppViewer1->logicalDpiX() / 96.0 * c.percent / 100)
                << c.index;
        }
    }

    int pages = 0;
    // The handler receives the finished document, so its page count shows what would be printed.
    preview->OnPrint = [&](const Document &doc) { pages = doc.pageCount(); };
    preview->Imprime1->click();
    EXPECT_EQ(pages, 3);

    preview->Sair1->click();
    EXPECT_FALSE(preview->isVisible());

    // A new showing generates the pages again.
    preview->show();
    // Three bands for each of the two showings; printing in between generated nothing.
    EXPECT_EQ(printed, 6);
    // The second way to close, by the button instead of Sair1.
    preview->B_Sair->click();
    EXPECT_FALSE(preview->isVisible());
}
