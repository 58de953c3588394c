#pragma once
#include "platform/report/Document.h"

#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace kavra::db {
class DataSet;
}

// Band reports: bands of positioned items laid out down the pages while the
// data sets are walked. Building gives the page model (Document) that the
// renderers draw.
namespace kavra::report {

// Where a text item's text comes from. For every source but Fixed the item's
// own text is printed first, as a prefix ("Página: " + the page number).
enum class Source {
    Fixed,           // the item's text as it stands
    Field,           // the current row's field; `format` is a number or date mask
    PageNumber,
    PageCount,
    PrintDate,       // `format` or "dd/mm/yyyy"
    PrintDateTime,   // `format` or "dd/mm/yyyy hh:nn:ss"
    Sum,             // of `field` over the rows of the band's group (or section, or report)
    Count,           // rows of the band's group (or section, or report)
};

struct BandItem {
    PageItem item;   // its rectangle is relative to the band's top-left corner
    Source source = Source::Fixed;
    QString field;
    QString format;
    bool enabled = true;
    // The width follows the printed text: left-aligned items grow to the
    // right, right-aligned ones to the left, centred ones both ways.
    bool autoSize = false;
    // The text word-wraps and the band grows, row by row, to hold all of it.
    bool stretch = false;

    // Running totals of Sum and Count items, kept while the report is built.
    double runningSum = 0;
    int runningCount = 0;
};

struct Band;
// Before a band prints: may change its items (or other bands), or clear
// `print` to leave the band out this time.
using BeforePrint = std::function<void(Band &band, bool &print)>;
using AfterPrint = std::function<void(Band &band)>;

struct Band {
    Band() = default;
    Band(QString name, double height) : name(std::move(name)), height(height) {}

    QString name;
    double height = 0;    // units; the band spans the page between the margins
    bool enabled = true;
    QColor color;         // background; invalid: none
    int frameSides = NoSides;
    Pen framePen;
    std::vector<BandItem> items;
    BeforePrint beforePrint;
    AfterPrint afterPrint;

    // Builders. A returned reference is valid until the next item is added.
    BandItem &addLabel(const QString &name, const QRectF &rect, const QString &text,
                       const Font &font = {}, Qt::Alignment alignment = Qt::AlignLeft);
    BandItem &addField(const QString &name, const QRectF &rect, const QString &field,
                       const Font &font = {}, Qt::Alignment alignment = Qt::AlignLeft,
                       const QString &format = {});
    // Page number, page count, print date: `prefix` is printed before the value.
    BandItem &addSystem(const QString &name, const QRectF &rect, Source source,
                        const QString &prefix = {}, const Font &font = {},
                        Qt::Alignment alignment = Qt::AlignLeft);
    BandItem &addTotal(const QString &name, const QRectF &rect, Source source, const QString &field,
                       const QString &format = {}, const Font &font = {},
                       Qt::Alignment alignment = Qt::AlignRight);
    // Word-wrapped text that does not grow past its rectangle.
    BandItem &addMemo(const QString &name, const QRectF &rect, const QString &text,
                      const Font &font = {}, Qt::Alignment alignment = Qt::AlignLeft);
    BandItem &addLine(const QString &name, const QPointF &from, const QPointF &to, const Pen &pen = {});
    BandItem &addFrame(const QString &name, const QRectF &rect, int sides = AllSides,
                       const Pen &pen = {}, const QColor &fill = {});
    BandItem &addImage(const QString &name, const QRectF &rect, const QImage &image,
                       ImageFit fit = ImageFit::Stretch);
    BandItem &addBarcode(const QString &name, const QRectF &rect, const QList<double> &bars);

    BandItem &item(const QString &name);   // throws kavra::Exception when absent
    BandItem *findItem(const QString &name);
    bool removeItem(const QString &name);
    // Right edge of the rightmost enabled item (0 when none).
    double contentRight() const;
};

// Rows of a data set split into groups: a new group starts when any of the
// fields changes. The footer prints while the data set is still on the
// group's last row.
struct Group {
    QStringList fields;
    std::optional<Band> header;
    std::optional<Band> footer;
};

// One data set walked with its bands. Without a data set the detail prints
// once (layouts that print a single record, like a boleto).
struct Section {
    QString name;
    db::DataSet *dataSet = nullptr;
    std::optional<Band> header;        // before the rows
    std::vector<Group> groups;         // outermost first
    std::optional<Band> detail;        // once per row
    std::vector<Section> subDetails;   // walked after each detail row, in order
    std::optional<Band> footer;        // after the rows
    bool printIfEmpty = true;          // header and footer print also without rows
};

struct PageSetup {
    double paperWidthMm = 210;         // as designed, in portrait
    double paperHeightMm = 297;
    bool landscape = false;
    double marginTopMm = 10, marginLeftMm = 10, marginRightMm = 10, marginBottomMm = 10;

    QSizeF pageSize() const;           // units, turned when landscape
    double bandWidth() const;          // units between the side margins
};

// A report: page bands around a master section. Page header, title, column
// header on each page (the title on the first only); page footer at the
// bottom of each page; summary after the last row.
class BandReport {
public:
    QString title;   // the document's title (preview window, PDF)
    PageSetup page;
    bool printIfEmpty = true;          // false: a master data set without rows gives no pages
    bool printFirstPageHeader = true;
    bool printLastPageFooter = true;

    std::optional<Band> pageHeader;
    std::optional<Band> titleBand;
    std::optional<Band> columnHeader;
    Section master;
    std::optional<Band> summary;
    std::optional<Band> pageFooter;

    double bandWidth() const { return page.bandWidth(); }

    // Walks the data sets from their first rows (they are left after their
    // last) and lays out the pages.
    Document build();
};

} // namespace kavra::report
