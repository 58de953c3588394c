#pragma once
#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

// A report as the renderers see it: pages of positioned items. Every length is
// in report units, 1/96 inch, measured from the paper's top-left corner.
namespace kavra::report {

constexpr double kUnitsPerInch = 96.0;
constexpr double mmToUnits(double mm) { return mm * kUnitsPerInch / 25.4; }
constexpr double unitsToMm(double units) { return units * 25.4 / kUnitsPerInch; }

struct Font {
    QString family = QStringLiteral("Arial");
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const Font &) const = default;
};

struct Pen {
    double width = 1;   // units; 0 draws a hairline
    QColor color = Qt::black;
    Qt::PenStyle style = Qt::SolidLine;

    bool operator==(const Pen &) const = default;
};

// Sides of a frame.
enum Side { NoSides = 0, TopSide = 1, LeftSide = 2, RightSide = 4, BottomSide = 8, AllSides = 15 };

enum class ItemKind {
    Text,      // text in its rectangle (one line, or word-wrapped for memos)
    Line,      // from the rectangle's top-left to its bottom-right corner
    Frame,     // the rectangle: chosen sides, optional fill
    Image,     // a picture stretched into the rectangle (or kept in proportion)
    Barcode,   // bars drawn as filled rectangles, scaled to the rectangle's width
};

enum class ImageFit { Stretch, Proportional };

struct PageItem {
    ItemKind kind = ItemKind::Text;
    QString name;       // the component's name: lets tests and callers find it
    QRectF rect;

    // Text
    QString text;
    Font font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = false;
    bool clip = true;   // text past the rectangle is cut, as a label that does not grow

    // Line and Frame (its colour is also the text colour)
    Pen pen;
    int sides = AllSides;
    QColor fill;        // invalid: transparent (Frame and Text backgrounds)

    // Image
    QImage image;
    ImageFit fit = ImageFit::Stretch;

    // Barcode: relative element widths, bar first, then space, bar, ...
    QList<double> bars;
};

struct Page {
    QSizeF size;        // the paper, in units
    std::vector<PageItem> items;

    bool landscape() const { return size.width() > size.height(); }
    // The first item with that name, or null.
    const PageItem *find(const QString &name) const;
};

struct Document {
    QString title;
    std::vector<Page> pages;

    int pageCount() const { return int(pages.size()); }
    // A line-per-item listing of every page, for tests and diagnostics.
    QString dump() const;
};

// The pages' texts, one line per row of items (items on the same row joined
// by a blank, left to right), pages separated by a form feed: what a headless
// preview shows.
QString documentText(const Document &document);

// A bar pattern written as narrow/wide flags ("0" narrow, "1" wide, bars and
// spaces alternating from a bar) as element widths for a Barcode item; empty
// when the text holds anything else.
QList<double> barsFromNarrowWide(const QString &pattern, double wideRatio = 3.0);

// Paper sizes in units.
QSizeF paperSizeMm(double widthMm, double heightMm);
inline QSizeF a4Portrait() { return paperSizeMm(210, 297); }
inline QSizeF a4Landscape() { return paperSizeMm(297, 210); }

} // namespace kavra::report
