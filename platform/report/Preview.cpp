/*
 * Shows a report on screen and prints it. PreviewWindow wires buttons, page box and zoom list to a
 * PreviewWidget, which owns the document, the current page and the zoom; PageView keeps no state
 * of its own and reads these from the viewer when it paints. Page, zoom and viewport changes meet
 * in relayout, which sizes the PageView from scale() and asks for a repaint. Page changes travel
 * back to the window as signals, and the early return for an unchanged page ends that round trip.
 */
#include "platform/report/Preview.h"

#include "platform/report/Render.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QEvent>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtMath>

namespace kavra::report {

namespace {
constexpr int kSpace = 30;   // around the page
}

// The page itself, painted at the viewer's scale on a dark background.
class PageView : public QWidget {
public:
    explicit PageView(PreviewWidget *viewer) : QWidget(viewer), m_viewer(viewer) {}

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::darkGray);
        const Document &doc = m_viewer->m_document;
        // Page 0 means there is no page, so only the background is painted.
        if (m_viewer->m_page < 1 || m_viewer->m_page > doc.pageCount()) return;
        const Page &page = doc.pages[size_t(m_viewer->m_page - 1)];
        const double scale = m_viewer->scale();
        const QRectF paper(kSpace, kSpace, page.size.width() * scale, page.size.height() * scale);
        painter.fillRect(paper, palette().color(QPalette::Base));
        painter.setRenderHint(QPainter::TextAntialiasing);
        // From here on the origin is the paper's corner, which is where renderPage expects the
        // page to start.
        painter.translate(paper.topLeft());
        painter.setClipRect(QRectF(QPointF(), paper.size()));
        renderPage(page, painter, scale);
    }

private:
    PreviewWidget *m_viewer;
};

PreviewWidget::PreviewWidget(QWidget *parent) : QScrollArea(parent) {
    setWidget(new PageView(this));
    setWidgetResizable(false);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setBackgroundRole(QPalette::Dark);
}

void PreviewWidget::setDocument(Document document) {
    m_document = std::move(document);
    // Forgetting the old page makes setCurrentPage see a change even when page 1 was already
    // showing, so the signals go out for the new document.
    m_page = 0;
    setCurrentPage(1);
    // An empty document leaves the page at 0 and setCurrentPage returns early; this call still
    // shrinks the view to its bare margins.
    relayout();
}

double PreviewWidget::scale() const {
    const double screen = logicalDpiX() / kUnitsPerInch;
    // Without a page there is no size to fit, so the fitting modes fall back to the percentage as
    // well.
    if (m_page < 1 || m_zoomMode == ZoomMode::Percent) return screen * m_zoomPercent / 100.0;
    const QSizeF size = m_document.pages[size_t(m_page - 1)].size;
    const QSize room = viewport()->size() - QSize(2 * kSpace, 2 * kSpace);
    // The floor of 1 keeps the scale positive when the viewport is smaller than the margins. A
    // viewport of 860 by 660 leaves 800 by 600; a page of 1000 by 1200 units then gets 0.8 by
    // width and 0.5 as a whole page.
    const double byWidth = qMax(1, room.width()) / size.width();
    if (m_zoomMode == ZoomMode::PageWidth) return byWidth;
    return qMin(byWidth, qMax(1, room.height()) / size.height());
}

void PreviewWidget::setZoomMode(ZoomMode mode) {
    // Choosing Percent here brings back the last percentage set.
    m_zoomMode = mode;
    relayout();
}

void PreviewWidget::setZoomPercent(int percent) {
    m_zoomPercent = qBound(1, percent, 1000);
    m_zoomMode = ZoomMode::Percent;
    relayout();
}

QString PreviewWidget::statusText() const {
    return QStringLiteral("Página %1 de %2").arg(m_page).arg(pageCount());
}

void PreviewWidget::setCurrentPage(int page) {
    // With three pages, 0 goes to 1 and 9 goes to 3; an empty document admits only 0.
    const int target = pageCount() == 0 ? 0 : qBound(1, page, pageCount());
    if (target == m_page) return;
    m_page = target;
    relayout();
    verticalScrollBar()->setValue(0);
    emit pageChanged(m_page);
    emit statusChanged(statusText());
}

// The fitting zooms follow the viewport, which also shrinks when a scroll bar
// shows up.
bool PreviewWidget::viewportEvent(QEvent *event) {
    // A percentage does not depend on the viewport, so only the fitting modes need a new layout.
    if (event->type() == QEvent::Resize && m_zoomMode != ZoomMode::Percent) relayout();
    return QScrollArea::viewportEvent(event);
}

void PreviewWidget::relayout() {
    QSize size(2 * kSpace, 2 * kSpace);
    if (m_page >= 1) {
        const QSizeF page = m_document.pages[size_t(m_page - 1)].size * scale();
        // Rounded up so that a fraction of a pixel at the right or bottom edge still has room:
        // 793.7 becomes 794, plus 60 for the margins.
        size += QSize(qCeil(page.width()), qCeil(page.height()));
    }
    widget()->resize(size);
    // Two pages of equal size make the resize a no-op, so the repaint has to be asked for.
    widget()->update();
}

// ------------------------------------------------------------------ window

PreviewWindow::PreviewWindow(Document document, QWidget *parent)
    : QDialog(parent), m_viewer(new PreviewWidget(this)), m_pageBox(new QSpinBox(this)),
      m_zoomBox(new QComboBox(this)), m_status(new QLabel(QStringLiteral("..."), this)) {
    setWindowTitle(document.title.isEmpty() ? QStringLiteral("Visualização") : document.title);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);

    auto *bar = new QToolBar(this);
    // The object name is what button() searches for later. Slots passed in must capture only
    // `this`, because they outlive the constructor's locals.
    auto addButton = [&](const QString &name, const QString &text, const QString &hint, auto slot) {
        auto *b = new QToolButton(bar);
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(hint);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        connect(b, &QToolButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };
    addButton(u"B_Sair"_qs, u"&Sair"_qs, u"Fechar a janela"_qs, [this] { reject(); });
    addButton(u"B_Imprime"_qs, u"&Imprime"_qs, u"Imprimir o relatório"_qs, [this] { print(); });
    bar->addSeparator();
    addButton(u"B_Primeira"_qs, u"|<"_qs, u"Primeira página"_qs, [this] { m_viewer->firstPage(); });
    addButton(u"B_Anterior"_qs, u"<"_qs, u"Página anterior"_qs, [this] { m_viewer->priorPage(); });
    m_pageBox->setAlignment(Qt::AlignCenter);
    m_pageBox->setToolTip(u"Ir para a página ..."_qs);
    // Typing 12 must not visit page 1 on the way; the value is sent when the entry is completed.
    m_pageBox->setKeyboardTracking(false);
    bar->addWidget(m_pageBox);
    addButton(u"B_Proxima"_qs, u">"_qs, u"Próxima página"_qs, [this] { m_viewer->nextPage(); });
    addButton(u"B_Ultima"_qs, u">|"_qs, u"Última página"_qs, [this] { m_viewer->lastPage(); });
    bar->addSeparator();
    m_zoomBox->setToolTip(u"Zoom"_qs);
    // The order is tied to the index tests and the percents table in zoomChosen. The first entry
    // matches the viewer's initial PageWidth mode.
    m_zoomBox->addItems({u"Largura da Página"_qs, u"Página Inteira"_qs, u"Tamanho Normal"_qs, u"10%"_qs,
                         u"25%"_qs, u"50%"_qs, u"75%"_qs, u"100%"_qs, u"150%"_qs});
    bar->addWidget(m_zoomBox);

    QFont bold = m_status->font();
    bold.setBold(true);
    m_status->setFont(bold);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_viewer, 1);
    layout->addWidget(m_status);

    connect(m_viewer, &PreviewWidget::pageChanged, m_pageBox, &QSpinBox::setValue);
    connect(m_viewer, &PreviewWidget::statusChanged, m_status, &QLabel::setText);
    connect(m_pageBox, &QSpinBox::valueChanged, m_viewer, &PreviewWidget::setCurrentPage);
    // `activated` reports user choices only, and also when the same entry is picked again.
    connect(m_zoomBox, &QComboBox::activated, this, &PreviewWindow::zoomChosen);

    const int pages = document.pageCount();
    // The range must admit the new page before setDocument announces it, and the count must be
    // read before the document is moved away.
    m_pageBox->setRange(pages ? 1 : 0, pages);
    m_viewer->setDocument(std::move(document));
    // For an empty document the viewer emits nothing, so the box and the label are filled in by
    // hand.
    m_pageBox->setValue(m_viewer->currentPage());
    m_status->setText(m_viewer->statusText());
    resize(900, 700);
}

QToolButton *PreviewWindow::button(const QString &name) const { return findChild<QToolButton *>(name); }

void PreviewWindow::zoomChosen(int index) {
    // Indexed like the zoom list; the first two entries are fitting modes and their zeros are
    // never used. Index 6 gives 75 percent.
    static const int percents[] = {0, 0, 100, 10, 25, 50, 75, 100, 150};
    if (index == 0) m_viewer->setZoomMode(PreviewWidget::ZoomMode::PageWidth);
    else if (index == 1) m_viewer->setZoomMode(PreviewWidget::ZoomMode::WholePage);
    else if (index > 1 && index < 9) m_viewer->setZoomPercent(percents[index]);
    m_pageBox->setFocus();
}

void PreviewWindow::print() {
    if (printHandler) {
        printHandler(m_viewer->document());
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    // The maximum stays at 1 for an empty document, so the range is never inverted.
    dialog.setMinMax(1, qMax(1, m_viewer->pageCount()));
    if (dialog.exec() != QDialog::Accepted) return;
    Document doc = m_viewer->document();
    if (printer.printRange() == QPrinter::PageRange) {
        // In a document of three pages, a request for 2 to 10 prints 2 and 3, while 5 to 6 selects
        // nothing and printDocument returns without starting a job.
        const int from = qMax(1, printer.fromPage()), to = qMin(doc.pageCount(), printer.toPage());
        std::vector<Page> pages;
        for (int i = from; i <= to; ++i) pages.push_back(doc.pages[size_t(i - 1)]);
        doc.pages = std::move(pages);
    }
    printDocument(doc, printer);
}

void PreviewWindow::preview(const Document &document, QWidget *parent) {
    PreviewWindow window(document, parent);
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
    // exec() blocks until the window closes, so the window can live on the stack.
    window.exec();
}

} // namespace kavra::report
