/*
 * Measures text and draws page models onto any painter: screen, printer, PDF or image. Measuring
 * uses one off-screen device at a fixed 1200 dpi without hinting and returns layout units, so
 * widths and line breaks do not depend on where the page ends up. Drawing goes through renderPage,
 * which multiplies the units by the caller's scale and hands each item to the routine for its
 * kind. PdfStream takes pages one by one and needs finish() after the last; writePdf wraps that
 * sequence for a whole document.
 */
#include "platform/report/Render.h"

#include "platform/core/ArquivoInteiro.h"
#include "platform/core/Exception.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <cmath>
#include <optional>

namespace kavra::report {

// Layouts name the office fonts; we draw with their metric-compatible free
// counterparts, so a page measures and looks the same on every machine.
QString installedFamily(const QString &family) {
    static const struct {
        const char *designed;
        const char *installed;
    } kMetricTwins[] = {
        {"Arial", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
    };
    // The match ignores case but needs the full name; other families pass through unchanged.
    for (const auto &twin : kMetricTwins)
        if (family.compare(QLatin1String(twin.designed), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(twin.installed);
    return family;
}

namespace {

constexpr double kMeasureDpi = 1200;

// Points scaled so that the font keeps its size in units whatever the
// device's own idea of its resolution is.
QFont deviceFont(const Font &font, double scale, int logicalDpi) {
    QFont f(installedFamily(font.family));
    // When the scale equals logicalDpi / kUnitsPerInch the factors cancel and a 12 pt font stays
    // at 12; twice that scale asks for 24.
    f.setPointSizeF(font.pointSize * scale * kUnitsPerInch / logicalDpi);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

const QImage &measureDevice() {
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        // Images hold their resolution in dots per metre: 1200 dpi becomes 47244. The image is
        // never drawn on, it only gives the font metrics a device.
        const int dpm = qRound(kMeasureDpi / 0.0254);
        image.setDotsPerMeterX(dpm);
        image.setDotsPerMeterY(dpm);
        return image;
    }();
    return device;
}

QFontMetricsF measureMetrics(const Font &font) {
    const QImage &device = measureDevice();
    return QFontMetricsF(deviceFont(font, kMeasureDpi / kUnitsPerInch, device.logicalDpiY()), &device);
}

QPen qtPen(const Pen &pen, double scale) {
    // Flat caps end a line exactly at its end points, and mitred joins keep frame corners square.
    QPen p(pen.color, pen.width * scale, pen.style, Qt::FlatCap, Qt::MiterJoin);
    // A pen without width is drawn as a hairline whatever the scale.
    if (pen.width <= 0) p.setCosmetic(true);
    return p;
}

// The font of the text drawn last: consecutive items mostly share one, and
// every change is a state change in the output.
struct TextState {
    // Empty at the start of a page, so the first text item sets its font. This relies on no other
    // drawing routine changing the painter's font.
    std::optional<Font> font;
    double step = 0;
};

void drawText(const PageItem &item, const QRectF &r, QPainter &painter, double scale, TextState &state) {
    if (item.fill.isValid()) painter.fillRect(r, item.fill);
    if (item.text.isEmpty()) return;
    if (state.font != item.font) {
        painter.setFont(deviceFont(item.font, scale, painter.device()->logicalDpiY()));
        state.font = item.font;
        // The step changes only with the font, so it is measured here once and not for each item.
        state.step = lineHeight(item.font) * scale;
    }
    painter.setPen(item.pen.color);
    // Wrapping uses the width in units, not the scaled rectangle, so lines break at the same words
    // at any zoom.
    const QStringList lines = item.wordWrap ? wrapText(item.font, item.text, item.rect.width())
                                            : item.text.split(u'\n');
    const double step = state.step;
    const double block = step * double(lines.size());
    double y = r.top();
    // Two lines of 15 in a box from 10 to 50 start at 20 when aligned to the bottom and at 15 when
    // centred. A block taller than its box starts above the top in both cases.
    if (item.alignment & Qt::AlignBottom) y = r.bottom() - block;
    else if (item.alignment & Qt::AlignVCenter) y = r.top() + (r.height() - block) / 2;
    // A label cuts at its sides; its lines keep their full height, so a box
    // drawn tight around capitals does not eat the descenders.
    if (item.clip) painter.setClipRect(r.united(QRectF(r.left(), y, r.width(), block)));
    // Only the horizontal part goes to the painter, since y already places each line.
    const int horizontal = int(item.alignment & Qt::AlignHorizontal_Mask);
    for (const QString &line : lines) {
        painter.drawText(QRectF(r.left(), y, r.width(), step),
                         horizontal | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, line);
        y += step;
    }
    if (item.clip) painter.setClipping(false);
}

void drawFrame(const PageItem &item, const QRectF &r, QPainter &painter, double scale) {
    // The fill comes before the early return, so a frame without sides still shades its area.
    if (item.fill.isValid()) painter.fillRect(r, item.fill);
    if (item.sides == NoSides || item.pen.style == Qt::NoPen) return;
    painter.setPen(qtPen(item.pen, scale));
    painter.setBrush(Qt::NoBrush);
    if (item.sides == AllSides) {
        // Drawn as a single path so the corners join; separate sides would meet with flat ends.
        painter.drawRect(r);
        return;
    }
    if (item.sides & TopSide) painter.drawLine(r.topLeft(), r.topRight());
    if (item.sides & LeftSide) painter.drawLine(r.topLeft(), r.bottomLeft());
    if (item.sides & RightSide) painter.drawLine(r.topRight(), r.bottomRight());
    if (item.sides & BottomSide) painter.drawLine(r.bottomLeft(), r.bottomRight());
}

void drawImage(const PageItem &item, const QRectF &r, QPainter &painter) {
    if (item.image.isNull() || r.isEmpty()) return;
    if (item.fit == ImageFit::Stretch) {
        painter.drawImage(r, item.image);
        return;
    }
    // A picture of 200 by 100 in a box of 100 by 100 becomes 100 by 50, with 25 left free above
    // and below.
    QSizeF size = QSizeF(item.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
    QRectF target(QPointF(), size);
    target.moveCenter(r.center());
    painter.drawImage(target, item.image);
}

// Bars as vector rectangles: a reader decodes them at any resolution.
void drawBarcode(const PageItem &item, const QRectF &r, QPainter &painter) {
    // The widths are relative, so their sum sets the size of one module and the code fills the
    // rectangle exactly. Widths 2, 1, 1 across 40 give a module of 10: a bar of 20, a gap of 10
    // and a bar of 10.
    double total = 0;
    for (double w : item.bars) total += w;
    // Guards the division below against an empty list or one of zeros.
    if (total <= 0) return;
    const double module = r.width() / total;
    double x = r.left();
    for (qsizetype i = 0; i < item.bars.size(); ++i) {
        const double w = item.bars[i] * module;
        // Even positions are bars and odd ones are gaps, so the list has to begin with a bar.
        if (i % 2 == 0) painter.fillRect(QRectF(x, r.top(), w, r.height()), item.pen.color);
        x += w;
    }
}

QPageLayout pageLayout(const Page &page) {
    const QSizeF size = page.size;
    // QPageLayout wants the size upright and the orientation apart: a landscape page of 1000 by
    // 700 is passed as 700 by 1000 plus Landscape.
    const QSizeF portrait(qMin(size.width(), size.height()), qMax(size.width(), size.height()));
    const QPageSize pageSize(QSizeF(unitsToMm(portrait.width()), unitsToMm(portrait.height())),
                             QPageSize::Millimeter);
    return QPageLayout(pageSize, page.landscape() ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

} // namespace

double textWidth(const Font &font, const QString &text) {
    // An advance of 1200 dots is one inch, which is kUnitsPerInch units.
    return measureMetrics(font).horizontalAdvance(text) * kUnitsPerInch / kMeasureDpi;
}

double lineHeight(const Font &font) {
    return measureMetrics(font).lineSpacing() * kUnitsPerInch / kMeasureDpi;
}

LineMetrics lineMetrics(const Font &font) {
    const QFontMetricsF metrics = measureMetrics(font);
    constexpr double k = kUnitsPerInch / kMeasureDpi;
    // Filled by position, so the order must follow the fields of LineMetrics: ascent, line
    // spacing, underline position, underline thickness.
    return {metrics.ascent() * k, metrics.lineSpacing() * k, metrics.underlinePos() * k, metrics.lineWidth() * k};
}

QStringList wrapText(const Font &font, const QString &text, double width) {
    const QFontMetricsF metrics = measureMetrics(font);
    // The limit is converted to device dots once, so the measures below compare without converting
    // back.
    const double limit = width * kMeasureDpi / kUnitsPerInch;
    QStringList lines;
    for (const QString &paragraph : text.split(u'\n')) {
        // Most paragraphs fit whole: one measure instead of one per word.
        if (metrics.horizontalAdvance(paragraph) <= limit) {
            lines.append(paragraph);
            continue;
        }
        QString line;
        // A flag and not a test for an empty line, because a paragraph starting with a blank has
        // an empty first word.
        bool started = false;
        for (const QString &word : paragraph.split(u' ')) {
            if (!started) {
                line = word;
                started = true;
                continue;
            }
            const QString candidate = line + u' ' + word;
            if (metrics.horizontalAdvance(candidate) <= limit) {
                line = candidate;
            } else if (word.isEmpty()) {
                continue;   // blanks at a break vanish
            } else {
                // The line is closed before the word that did not fit. With room for seven
                // characters of equal width, "one two three" gives "one two" and "three". A single
                // word wider than the limit is not split and sticks out of its line.
                lines.append(line);
                line = word;
            }
        }
        // Runs for each wrapped paragraph, as the last line is still pending when the words run
        // out.
        lines.append(line);
    }
    return lines;
}

void renderPage(const Page &page, QPainter &painter, double scale) {
    painter.save();
    // Lives for one page only: restore() below brings back the caller's font, so a remembered one
    // would be wrong on the next page.
    TextState text;
    for (const PageItem &item : page.items) {
        // Rectangles are scaled here and not by a painter transform, so pens and fonts must be
        // given the scale themselves. Items are drawn in list order, later ones on top.
        const QRectF r(item.rect.x() * scale, item.rect.y() * scale, item.rect.width() * scale,
                       item.rect.height() * scale);
        switch (item.kind) {
        case ItemKind::Text:
            drawText(item, r, painter, scale, text);
            break;
        case ItemKind::Line:
            painter.setPen(qtPen(item.pen, scale));
            // A line runs along the diagonal of its rectangle; zero height makes it horizontal,
            // zero width vertical.
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        case ItemKind::Frame:
            drawFrame(item, r, painter, scale);
            break;
        case ItemKind::Image:
            drawImage(item, r, painter);
            break;
        case ItemKind::Barcode:
            drawBarcode(item, r, painter);
            break;
        }
    }
    painter.restore();
}

struct PdfStream::State {
    explicit State(const QString &path) : file(path), writer(&file) {}
    // The order matters: the writer is built on the file and the painter draws on the writer, and
    // destruction runs backwards, painter first.
    arquivo::ArquivoInteiro file;
    QPdfWriter writer;
    QPainter painter;
};

PdfStream::PdfStream(const QString &path, const QString &title) : m_state(new State(path)), m_path(path) {
    m_state->writer.setResolution(int(kMeasureDpi));
    m_state->writer.setTitle(title);
    m_state->writer.setCreator(QStringLiteral("KAVRA"));
}

PdfStream::~PdfStream() {
    // Reached with an active painter when finish() was not called, for instance after an
    // exception; conclui() is then not called.
    if (m_state->painter.isActive()) m_state->painter.end();
}

void PdfStream::addPage(const Page &page) {
    QPdfWriter &writer = m_state->writer;
    // The layout has to be set before the page it applies to is started, by begin() for the first
    // and newPage() for the rest.
    writer.setPageLayout(pageLayout(page));
    if (m_pages == 0) {
        if (!m_state->painter.begin(&writer))
            throw Exception(QStringLiteral("Não foi possível gravar o arquivo ") + m_path);
    } else {
        writer.newPage();
    }
    renderPage(page, m_state->painter, kMeasureDpi / kUnitsPerInch);
    ++m_pages;
}

void PdfStream::finish() {
    if (m_pages == 0) throw Exception(QStringLiteral("O relatório não tem páginas para gravar em ") + m_path);
    // Ending the painter writes out what is still pending, so it precedes the check on the writes.
    // conclui() comes last, reached only when both checks have passed.
    const bool painted = m_state->painter.end();
    // A refused write says why; the painter alone would not.
    m_state->file.confereGravacoes();
    if (!painted) throw Exception(QStringLiteral("Não foi possível gravar o arquivo ") + m_path);
    m_state->file.conclui();
}

void writePdf(const Document &document, const QString &path) {
    // Tested before the PdfStream is constructed on the path; finish() would refuse an empty
    // document too, but only afterwards.
    if (document.pages.empty())
        throw Exception(QStringLiteral("O relatório não tem páginas para gravar em ") + path);
    PdfStream pdf(path, document.title);
    for (const Page &page : document.pages) pdf.addPage(page);
    pdf.finish();
}

void printDocument(const Document &document, QPrinter &printer) {
    // Nothing to print is not an error here, unlike in writePdf.
    if (document.pages.empty()) return;
    printer.setFullPage(true);
    // A job name already set by the caller is kept.
    if (printer.docName().isEmpty()) printer.setDocName(document.title);
    printer.setPageLayout(pageLayout(document.pages.front()));
    QPainter painter;
    if (!painter.begin(&printer))
        throw Exception(QStringLiteral("Não foi possível imprimir em ") + printer.printerName());
    const double scale = double(printer.resolution()) / kUnitsPerInch;
    for (size_t i = 0; i < document.pages.size(); ++i) {
        if (i > 0) {
            // As in PdfStream, the new layout precedes newPage(), so pages of different size or
            // orientation can share one job.
            printer.setPageLayout(pageLayout(document.pages[i]));
            printer.newPage();
        }
        renderPage(document.pages[i], painter, scale);
    }
    painter.end();
}

QImage pageImage(const Page &page, double dpi) {
    const double scale = dpi / kUnitsPerInch;
    // A tiny page or a low resolution still yields at least one pixel each way, because an image
    // of size zero cannot be painted on.
    QImage image(qMax(1, int(std::lround(page.size.width() * scale))),
                 qMax(1, int(std::lround(page.size.height() * scale))), QImage::Format_RGB32);
    const int dpm = qRound(dpi / 0.0254);
    // Must be set before painting: drawText reads the logical resolution from the device to size
    // its fonts. 300 dpi becomes 11811 dots per metre.
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    // A new QImage holds uninitialised pixels, and items cover only part of the page.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    renderPage(page, painter, scale);
    return image;
}

} // namespace kavra::report
