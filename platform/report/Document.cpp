/*
 * Looks up page items by name and turns a finished report into plain text in two ways.
 * Document::dump writes a listing line for each item through itemLine, which calls the small
 * formatters above it and leaves default values out so that lines stay short. documentText instead
 * keeps just the text items and rebuilds reading order from their rectangles. The last two
 * functions prepare input for reports: element widths for barcodes and paper sizes in units.
 * Nothing here keeps state between calls.
 */
#include "platform/report/Document.h"

#include <algorithm>

namespace kavra::report {

// Scans in item order, so the first of several items with the same name wins. The pointer refers
// into items and is invalidated when that vector reallocates.
const PageItem *Page::find(const QString &name) const {
    for (const PageItem &item : items)
        if (item.name == name) return &item;
    return nullptr;
}

namespace {

// Formatting with two decimals guarantees a point for finite values, so chopping zeros cannot eat
// into the integer part: 100.00 becomes "100." and then "100", and 12.50 becomes "12.5". A tiny
// negative such as -0.001 ends up as "-0" and is turned into "0".
QString num(double v) {
    QString s = QString::number(v, 'f', 2);
    while (s.endsWith(u'0')) s.chop(1);
    if (s.endsWith(u'.')) s.chop(1);
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

QString rectText(const QRectF &r) {
    return QStringLiteral("[%1,%2 %3x%4]").arg(num(r.x()), num(r.y()), num(r.width()), num(r.height()));
}

QString quoted(const QString &text) {
    QString s = text;
    // Backslashes must be doubled first; done later, the ones added before quotes and newlines
    // would be doubled too.
    s.replace(u'\\', QLatin1String("\\\\")).replace(u'"', QLatin1String("\\\"")).replace(u'\n', QLatin1String("\\n"));
    return u'"' + s + u'"';
}

QString sidesText(int sides) {
    // A full frame is the default and prints nothing; 3 prints " sides=TL", and an empty mask
    // prints "none" so that it differs from the default.
    if (sides == AllSides) return QString();
    QString s;
    if (sides & TopSide) s += u'T';
    if (sides & LeftSide) s += u'L';
    if (sides & RightSide) s += u'R';
    if (sides & BottomSide) s += u'B';
    return QStringLiteral(" sides=") + (s.isEmpty() ? QStringLiteral("none") : s);
}

QString penText(const Pen &pen) {
    QString s = QStringLiteral(" pen=") + num(pen.width);
    if (pen.color != QColor(Qt::black)) s += u' ' + pen.color.name();
    if (pen.style == Qt::DashLine) s += QLatin1String(" dash");
    else if (pen.style == Qt::DotLine) s += QLatin1String(" dot");
    else if (pen.style == Qt::NoPen) s += QLatin1String(" none");
    return s;
}

QString alignText(Qt::Alignment a) {
    QString s;
    // Left and top are the defaults and stay unmentioned, so an item aligned that way adds nothing
    // to its line.
    if (a & Qt::AlignRight) s = QStringLiteral(" right");
    else if (a & Qt::AlignHCenter) s = QStringLiteral(" center");
    if (a & Qt::AlignBottom) s += QLatin1String(" bottom");
    else if (a & Qt::AlignVCenter) s += QLatin1String(" middle");
    return s;
}

QString itemLine(const PageItem &item) {
    // Indexed by the numeric value of ItemKind, so the order must follow the enum and a new kind
    // needs a word here.
    static const char *const kinds[] = {"text", "line", "frame", "image", "barcode"};
    QString s = QLatin1String(kinds[int(item.kind)]);
    if (!item.name.isEmpty()) s += u' ' + item.name;
    s += u' ' + rectText(item.rect);
    switch (item.kind) {
    case ItemKind::Text: {
        s += u' ' + quoted(item.text) + u' ' + item.font.family + u' ' + num(item.font.pointSize);
        if (item.font.bold) s += QLatin1String(" bold");
        if (item.font.italic) s += QLatin1String(" italic");
        if (item.font.underline) s += QLatin1String(" underline");
        s += alignText(item.alignment);
        if (item.wordWrap) s += QLatin1String(" wrap");
        if (!item.clip) s += QLatin1String(" noclip");
        // For text the pen serves only as the text colour, so its width and style are not listed.
        if (item.pen.color != QColor(Qt::black)) s += QLatin1String(" color=") + item.pen.color.name();
        if (item.fill.isValid()) s += QLatin1String(" fill=") + item.fill.name();
        break;
    }
    case ItemKind::Line:
        s += penText(item.pen);
        break;
    case ItemKind::Frame:
        s += sidesText(item.sides) + penText(item.pen);
        if (item.fill.isValid()) s += QLatin1String(" fill=") + item.fill.name();
        break;
    case ItemKind::Image:
        s += QStringLiteral(" %1x%2").arg(item.image.width()).arg(item.image.height());
        if (item.fit == ImageFit::Proportional) s += QLatin1String(" proportional");
        break;
    case ItemKind::Barcode:
        s += QStringLiteral(" %1 elements").arg(item.bars.size());
        break;
    }
    return s;
}

} // namespace

QString Document::dump() const {
    QString out;
    for (int i = 0; i < pageCount(); ++i) {
        const Page &page = pages[size_t(i)];
        out += QStringLiteral("page %1 %2x%3 %4\n")
                   .arg(i + 1)
                   .arg(num(page.size.width()), num(page.size.height()),
                        page.landscape() ? QStringLiteral("landscape") : QStringLiteral("portrait"));
        for (const PageItem &item : page.items) out += QLatin1String("  ") + itemLine(item) + u'\n';
    }
    return out;
}

QString documentText(const Document &document) {
    QStringList pages;
    for (const Page &page : document.pages) {
        // rows by the items' top edge, half a line of tolerance
        std::vector<const PageItem *> texts;
        for (const PageItem &item : page.items)
            if (item.kind == ItemKind::Text && !item.text.isEmpty()) texts.push_back(&item);
        // Stable sorting keeps items with equal tops in page order, and the row loop below relies
        // on tops never decreasing.
        std::stable_sort(texts.begin(), texts.end(), [](const PageItem *a, const PageItem *b) {
            return a->rect.top() < b->rect.top();
        });
        QStringList lines;
        for (size_t i = 0; i < texts.size();) {
            const double top = texts[i]->rect.top();
            std::vector<const PageItem *> row;
            while (i < texts.size() && texts[i]->rect.top() - top < 6) row.push_back(texts[i++]);
            std::stable_sort(row.begin(), row.end(), [](const PageItem *a, const PageItem *b) {
                return a->rect.left() < b->rect.left();
            });
            QStringList cells;
            for (const PageItem *item : row) cells << item->text.trimmed();
            lines << cells.join(u' ');
        }
        // A page without text still adds its newline, so the number of form feeds continues to
        // match the page breaks.
        pages << lines.join(u'\n') + u'\n';
    }
    return pages.join(u'\f');
}

QList<double> barsFromNarrowWide(const QString &pattern, double wideRatio) {
    QList<double> bars;
    bars.reserve(pattern.size());
    for (QChar c : pattern) {
        // One wrong character discards the whole pattern. With the default ratio "010" gives 1, 3,
        // 1.
        if (c != u'0' && c != u'1') return {};   // not a pattern: nothing to draw
        bars.append(c == u'1' ? wideRatio : 1.0);
    }
    return bars;
}

QSizeF paperSizeMm(double widthMm, double heightMm) {
    // A4 portrait, 210 by 297 mm, comes to about 793.7 by 1122.5 units.
    return {mmToUnits(widthMm), mmToUnits(heightMm)};
}

} // namespace kavra::report
