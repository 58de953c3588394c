/*
 * Turns a report description, bands of positioned items around a master section, into a Document
 * of pages with absolute coordinates. The Band builders fill the item lists beforehand; building
 * then hands the report to an Engine, which clears the totals, walks the master data set and its
 * nested sections, and copies each band's items onto the current page. Body bands share one
 * vertical cursor and may open a new page, while page bands are placed without a break. The engine
 * works on the report's own bands, so running totals and changes made by callbacks live in the
 * report itself. Page-count texts are completed last, once the number of pages is known.
 */
#include "platform/report/BandReport.h"

#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/db/DataSet.h"
#include "platform/report/Render.h"

namespace kavra::report {

// ------------------------------------------------------------------ bands

namespace {

BandItem textItem(const QString &name, const QRectF &rect, const QString &text, const Font &font,
                  Qt::Alignment alignment, Source source) {
    BandItem bi;
    bi.item.kind = ItemKind::Text;
    bi.item.name = name;
    bi.item.rect = rect;
    bi.item.text = text;
    bi.item.font = font;
    // An alignment such as plain AlignLeft carries no vertical flag, so top is added; a vertical
    // flag given by the caller is kept.
    if (!(alignment & Qt::AlignVertical_Mask)) alignment |= Qt::AlignTop;
    bi.item.alignment = alignment;
    bi.source = source;
    return bi;
}

BandItem shapeItem(ItemKind kind, const QString &name, const QRectF &rect) {
    BandItem bi;
    bi.item.kind = kind;
    bi.item.name = name;
    bi.item.rect = rect;
    return bi;
}

} // namespace

BandItem &Band::addLabel(const QString &name, const QRectF &rect, const QString &text, const Font &font,
                         Qt::Alignment alignment) {
    items.push_back(textItem(name, rect, text, font, alignment, Source::Fixed));
    return items.back();
}

BandItem &Band::addField(const QString &name, const QRectF &rect, const QString &field, const Font &font,
                         Qt::Alignment alignment, const QString &format) {
    // The item's own text starts empty; a caller that wants a prefix before the field's value sets
    // item.text on the returned reference.
    items.push_back(textItem(name, rect, {}, font, alignment, Source::Field));
    items.back().field = field;
    items.back().format = format;
    return items.back();
}

BandItem &Band::addSystem(const QString &name, const QRectF &rect, Source source, const QString &prefix,
                          const Font &font, Qt::Alignment alignment) {
    // The prefix is stored as the item's text, which textOf later puts before the computed value.
    // A date mask goes into the returned item's format.
    items.push_back(textItem(name, rect, prefix, font, alignment, source));
    return items.back();
}

BandItem &Band::addTotal(const QString &name, const QRectF &rect, Source source, const QString &field,
                         const QString &format, const Font &font, Qt::Alignment alignment) {
    items.push_back(textItem(name, rect, {}, font, alignment, source));
    items.back().field = field;
    items.back().format = format;
    return items.back();
}

BandItem &Band::addMemo(const QString &name, const QRectF &rect, const QString &text, const Font &font,
                        Qt::Alignment alignment) {
    items.push_back(textItem(name, rect, text, font, alignment, Source::Fixed));
    items.back().item.wordWrap = true;
    return items.back();
}

BandItem &Band::addLine(const QString &name, const QPointF &from, const QPointF &to, const Pen &pen) {
    // The rectangle holds the two end points as opposite corners, so its width or height is
    // negative when the line runs left or up. Normalizing it here would lose the line's direction.
    items.push_back(shapeItem(ItemKind::Line, name, QRectF(from, to)));
    items.back().item.pen = pen;
    return items.back();
}

BandItem &Band::addFrame(const QString &name, const QRectF &rect, int sides, const Pen &pen,
                         const QColor &fill) {
    items.push_back(shapeItem(ItemKind::Frame, name, rect));
    items.back().item.sides = sides;
    items.back().item.pen = pen;
    items.back().item.fill = fill;
    return items.back();
}

BandItem &Band::addImage(const QString &name, const QRectF &rect, const QImage &image, ImageFit fit) {
    items.push_back(shapeItem(ItemKind::Image, name, rect));
    items.back().item.image = image;
    items.back().item.fit = fit;
    return items.back();
}

BandItem &Band::addBarcode(const QString &name, const QRectF &rect, const QList<double> &bars) {
    items.push_back(shapeItem(ItemKind::Barcode, name, rect));
    items.back().item.bars = bars;
    return items.back();
}

// Names are not checked for uniqueness when items are added; the first match wins. The pointer
// goes into the items vector, so adding or removing items can invalidate it.
BandItem *Band::findItem(const QString &name) {
    for (BandItem &bi : items)
        if (bi.item.name == name) return &bi;
    return nullptr;
}

BandItem &Band::item(const QString &name) {
    if (BandItem *bi = findItem(name)) return *bi;
    throw Exception(QStringLiteral("Componente %1 não encontrado na banda %2").arg(name, this->name));
}

bool Band::removeItem(const QString &name) {
    for (auto it = items.begin(); it != items.end(); ++it) {
        if (it->item.name == name) {
            // Erasing invalidates the iterator, hence the immediate return; a second item with the
            // same name stays.
            items.erase(it);
            return true;
        }
    }
    return false;
}

double Band::contentRight() const {
    double right = 0;
    for (const BandItem &bi : items)
        if (bi.enabled) right = qMax(right, bi.item.rect.normalized().right());
    return right;
}

QSizeF PageSetup::pageSize() const {
    const QSizeF size = paperSizeMm(paperWidthMm, paperHeightMm);
    return landscape ? size.transposed() : size;
}

double PageSetup::bandWidth() const {
    // The margins are not turned with the paper: left and right stay the side margins of the
    // landscape page too.
    return pageSize().width() - mmToUnits(marginLeftMm) - mmToUnits(marginRightMm);
}

// ------------------------------------------------------------------ engine

namespace {

bool isTotal(const BandItem &bi) { return bi.source == Source::Sum || bi.source == Source::Count; }

void resetTotals(Band &band) {
    for (BandItem &bi : band.items) {
        bi.runningSum = 0;
        bi.runningCount = 0;
    }
}

void resetTotals(std::optional<Band> &band) {
    if (band) resetTotals(*band);
}

// Totals are stored in the report's own items, so they outlive a build; without this walk through
// all nested sections a second build would start from leftover sums.
void resetSection(Section &section) {
    resetTotals(section.header);
    resetTotals(section.detail);
    resetTotals(section.footer);
    for (Group &g : section.groups) {
        resetTotals(g.header);
        resetTotals(g.footer);
    }
    for (Section &sub : section.subDetails) resetSection(sub);
}

QString fieldText(db::DataSet *dataSet, const BandItem &bi) {
    // Text measuring and printing both come through here, so a missing, closed or empty data set
    // must give an empty text before any field is looked up.
    if (!dataSet || !dataSet->isActive() || dataSet->isEmpty()) return {};
    const db::Field &field = dataSet->fieldByName(bi.field);
    if (field.isNull()) return {};
    if (bi.format.isEmpty()) return field.displayText();
    switch (field.dataType()) {
    case db::FieldType::Float:
    case db::FieldType::Integer:
        // Integers take the same numeric mask as floats, so they are converted first. Field types
        // outside this switch ignore the mask and print as plain strings.
        return ptbr::formatFloat(bi.format, field.asFloat());
    case db::FieldType::DateTime:
        return ptbr::formatDateTime(bi.format, field.asDateTime());
    default:
        return field.asString();
    }
}

// Sets the width to that of the longest line and keeps the anchor the alignment implies. For an
// item from 100 to 150 whose text is 30 wide, right alignment gives 120 to 150, centring 110 to
// 140, and left alignment 100 to 130.
void fitWidth(PageItem &item) {
    double width = 0;
    for (const QString &line : item.text.split(u'\n')) width = qMax(width, textWidth(item.font, line));
    const QRectF old = item.rect;
    item.rect.setWidth(width);
    if (item.alignment & Qt::AlignRight) item.rect.moveRight(old.right());
    else if (item.alignment & Qt::AlignHCenter) item.rect.moveLeft(old.center().x() - width / 2);
}

class Engine {
public:
    // The time is read once, so every page carries the same print date even if the build takes a
    // while.
    explicit Engine(BandReport &report) : r(report), printTime(DateTime::now()) {}

    Document run() {
        doc.title = r.title;
        resetTotals(r.pageHeader);
        resetTotals(r.titleBand);
        resetTotals(r.columnHeader);
        resetTotals(r.summary);
        resetTotals(r.pageFooter);
        resetSection(r.master);

        db::DataSet *ds = r.master.dataSet;
        // Returns a document that has its title but no pages; no callback has run by then.
        if (ds && !r.printIfEmpty && (!ds->isActive() || ds->isEmpty())) return std::move(doc);
        if (ds && ds->isActive()) ds->first();   // the title and first page header show the first row

        openPage();
        runSection(r.master, true);
        if (r.summary) print(*r.summary, ds);
        closePage(true);

        const QString count = QString::number(doc.pageCount());
        // Runs after the last page is closed, since only then is the count final. With three
        // pages, a prefix "de " becomes "de 3", and the width can be fitted only now that the text
        // is whole.
        for (const Pending &p : pendingCounts) {
            PageItem &item = doc.pages[size_t(p.page)].items[size_t(p.item)];
            item.text += count;
            if (p.autoSize) fitWidth(item);
        }
        return std::move(doc);
    }

private:
    // Zero-based positions of an item awaiting the page count. Indexes are kept instead of
    // pointers because the page and item vectors reallocate as they grow.
    struct Pending {
        int page;
        int item;
        bool autoSize;
    };

    BandReport &r;
    DateTime printTime;
    Document doc;
    std::vector<Pending> pendingCounts;
    QSizeF pageSize;
    // Top of the next band, in units from the top of the page; bodyBottom is the limit that body
    // bands must not cross.
    double y = 0;
    double bodyBottom = 0;
    bool bodyEmpty = true;   // nothing but the page's own bands yet

    double left() const { return mmToUnits(r.page.marginLeftMm); }

    void openPage() {
        pageSize = r.page.pageSize();
        // The page is added before its bands print, so pageCount() is already this page's own
        // number when the header asks for it.
        doc.pages.push_back(Page{pageSize, {}});
        y = mmToUnits(r.page.marginTopMm);
        bodyBottom = pageSize.height() - mmToUnits(r.page.marginBottomMm);
        // The footer's room is reserved on every page while it is enabled, even where closePage
        // later leaves it out, because it is not yet known whether this page is the last.
        if (r.pageFooter && r.pageFooter->enabled) bodyBottom -= r.pageFooter->height;
        db::DataSet *ds = r.master.dataSet;
        // These bands show the row that is current at the break, so a page opened by a group
        // footer still shows the closing group's last row.
        if (r.pageHeader && (doc.pageCount() > 1 || r.printFirstPageHeader)) printHere(*r.pageHeader, ds);
        if (r.titleBand && doc.pageCount() == 1) printHere(*r.titleBand, ds);
        if (r.columnHeader) printHere(*r.columnHeader, ds);
        bodyEmpty = true;
    }

    void closePage(bool last) {
        if (!r.pageFooter || (last && !r.printLastPageFooter)) return;
        Band &footer = *r.pageFooter;
        if (!footer.enabled) return;
        bool doPrint = true;
        if (footer.beforePrint) footer.beforePrint(footer, doPrint);
        if (!doPrint) return;
        // The footer hangs from the bottom margin, not from the cursor, so it sits at the same
        // place however little the body filled.
        emitBand(footer, pageSize.height() - mmToUnits(r.page.marginBottomMm) - footer.height,
                 r.master.dataSet);
        if (footer.afterPrint) footer.afterPrint(footer);
    }

    // A page band: placed where the page is, no page break.
    void printHere(Band &band, db::DataSet *ds) {
        if (!band.enabled) return;
        bool doPrint = true;
        if (band.beforePrint) band.beforePrint(band, doPrint);
        if (!doPrint) return;
        // No stretched height is passed: page bands keep their designed height even when they
        // contain stretching items.
        emitBand(band, y, ds);
        y += band.height;
        if (band.afterPrint) band.afterPrint(band);
    }

    // A body band: on a new page when it does not fit (unless the page holds
    // nothing yet: a band taller than the page is cut rather than looping).
    bool print(Band &band, db::DataSet *ds) {
        if (!band.enabled) return false;
        bool doPrint = true;
        // Runs before the band is measured, so texts, items or a height changed by the callback
        // count in the fit test below.
        if (band.beforePrint) band.beforePrint(band, doPrint);
        if (!doPrint) return false;
        const double height = stretchedHeight(band, ds);
        // The 0.01 absorbs rounding: with the limit at 800 and the cursor at 790, a band of 10.005
        // still fits and one of 10.02 moves on.
        if (y + height > bodyBottom + 0.01 && !bodyEmpty) {
            // The old page must be closed first, because emitBand writes to the last page in the
            // document.
            closePage(false);
            openPage();
        }
        emitBand(band, y, ds, height);
        y += height;
        bodyEmpty = false;
        if (band.afterPrint) band.afterPrint(band);
        return true;
    }

    void print(std::optional<Band> &band, db::DataSet *ds) {
        if (band) print(*band, ds);
    }

    void printFooter(std::optional<Band> &band, db::DataSet *ds) {
        if (!band) return;
        print(*band, ds);
        // The reset happens even when the footer was disabled or left out by its callback;
        // otherwise the next group would inherit this group's totals.
        resetTotals(*band);
    }

    // The band's height for the current row: a stretching item's wrapped
    // text may need more room than the band was drawn with.
    double stretchedHeight(const Band &band, db::DataSet *ds) const {
        double height = band.height;
        for (const BandItem &bi : band.items) {
            if (!bi.enabled || !bi.stretch || bi.item.kind != ItemKind::Text) continue;
            const int lines = int(wrapText(bi.item.font, textOf(bi, ds), bi.item.rect.width()).size());
            const double needed = lines * lineHeight(bi.item.font);
            // The space around the item is preserved: in a band of 20, an item 15 high that needs
            // 36 gives 20 + 36 - 15 = 41. The tallest demand wins, and short text never shrinks
            // the band.
            height = qMax(height, band.height + needed - bi.item.rect.height());
        }
        return height;
    }

    void emitBand(Band &band, double top, db::DataSet *ds, std::optional<double> stretched = {}) {
        Page &page = doc.pages.back();
        const double height = stretched.value_or(band.height);
        const QRectF area(left(), top, r.bandWidth(), height);
        // The background goes in ahead of the band's items, so it precedes them in the page's
        // list.
        if (band.color.isValid() || band.frameSides != NoSides) {
            PageItem frame;
            frame.kind = ItemKind::Frame;
            frame.name = band.name;
            frame.rect = area;
            frame.sides = band.frameSides;
            frame.pen = band.framePen;
            frame.fill = band.color;
            page.items.push_back(std::move(frame));
        }
        for (const BandItem &bi : band.items) {
            if (!bi.enabled) continue;
            // Works on a copy, because the same band item is printed again for later rows and must
            // keep its band-relative rectangle and prefix.
            PageItem item = bi.item;
            item.rect.translate(area.topLeft());
            if (bi.stretch) {
                item.wordWrap = true;
                // Each stretching item takes the band's whole growth, whatever its own text
                // needed: 15 becomes 36 when the band went from 20 to 41. This applies to other
                // kinds too, so a frame can grow along with the text.
                item.rect.setHeight(item.rect.height() + height - band.height);
            }
            if (item.kind == ItemKind::Text) {
                if (bi.source == Source::PageCount) {
                    // The item is pushed just below, so the current list size is the index it will
                    // get; pageCount() - 1 is likewise the index of this page.
                    pendingCounts.push_back({doc.pageCount() - 1, int(page.items.size()), bi.autoSize});
                } else {
                    item.text = textOf(bi, ds);
                    if (bi.autoSize) fitWidth(item);
                }
            }
            page.items.push_back(std::move(item));
        }
    }

    QString textOf(const BandItem &bi, db::DataSet *ds) const {
        const QString &prefix = bi.item.text;
        switch (bi.source) {
        case Source::Fixed:
            return prefix;
        case Source::Field:
            return prefix + fieldText(ds, bi);
        case Source::PageNumber:
            return prefix + QString::number(doc.pageCount());
        case Source::PageCount:
            return prefix;   // completed when the last page is known
        case Source::PrintDate:
            return prefix + ptbr::formatDateTime(bi.format.isEmpty() ? u"dd/mm/yyyy"_qs : bi.format, printTime);
        case Source::PrintDateTime:
            return prefix +
                   ptbr::formatDateTime(bi.format.isEmpty() ? u"dd/mm/yyyy hh:nn:ss"_qs : bi.format, printTime);
        case Source::Sum:
            return prefix + (bi.format.isEmpty() ? db::variantText(QVariant(bi.runningSum))
                                                 : ptbr::formatFloat(bi.format, bi.runningSum));
        case Source::Count:
            return prefix + (bi.format.isEmpty() ? QString::number(bi.runningCount)
                                                 : ptbr::formatFloat(bi.format, bi.runningCount));
        }
        return prefix;
    }

    // Adds the current row to every group level's footer, to the section's footer and, for the
    // master only, to the summary; sub-detail rows never reach the summary. Total items in other
    // bands are not accumulated.
    void accumulate(Section &section, bool isMaster) {
        db::DataSet *ds = section.dataSet;
        auto add = [ds](std::optional<Band> &band) {
            if (!band) return;
            for (BandItem &bi : band->items) {
                if (!isTotal(bi)) continue;
                // Rows are counted whatever their field values, for Sum items as well.
                ++bi.runningCount;
                if (bi.source == Source::Sum) bi.runningSum += ds->fieldByName(bi.field).asFloat();
            }
        };
        for (Group &g : section.groups) add(g.footer);
        add(section.footer);
        if (isMaster) add(r.summary);
    }

    static QString groupKey(db::DataSet &ds, const Group &group) {
        QString key;
        // The separator after each field keeps different rows apart: "ab" with "c" and "a" with
        // "bc" would otherwise give the same key.
        for (const QString &f : group.fields) key += ds.fieldByName(f).asString() + u'\x1f';
        return key;
    }

    void detailRow(Section &section) {
        print(section.detail, section.dataSet);
        // Each sub-section is walked in full for every parent row, and may itself contain further
        // sub-sections.
        for (Section &sub : section.subDetails) runSection(sub, false);
    }

    void runSection(Section &section, bool isMaster) {
        db::DataSet *ds = section.dataSet;
        // Without a data set there are no rows to group, so the section's groups are not used.
        if (!ds) {
            print(section.header, nullptr);
            detailRow(section);
            printFooter(section.footer, nullptr);
            return;
        }
        const bool empty = !ds->isActive() || ds->isEmpty();
        if (empty && !section.printIfEmpty) return;
        print(section.header, ds);
        if (!empty) {
            const size_t levels = section.groups.size();
            std::vector<QString> keys(levels);
            bool firstRow = true;
            for (ds->first(); !ds->eof(); ds->next()) {
                // Index of the outermost group level that changed; the value levels means none
                // did. Starting at 0 on the first row opens every group without printing a footer.
                size_t changed = firstRow ? 0 : levels;
                for (size_t i = 0; i < levels; ++i) {
                    const QString key = groupKey(*ds, section.groups[i]);
                    // Only the first difference is recorded, but the loop goes on so that every
                    // key is refreshed. With two levels, a new inner value gives 1 and leaves the
                    // outer group open; a new outer value gives 0 and restarts both, even if the
                    // inner value is the same.
                    if (!firstRow && key != keys[i] && changed == levels) changed = i;
                    keys[i] = key;
                }
                if (!firstRow && changed < levels) {
                    // the footers belong to the rows before this one
                    ds->prior();
                    // Closes from the innermost level outwards: with three levels and a change at
                    // 1, footers 2 and 1 print and level 0 keeps its totals.
                    for (size_t i = levels; i-- > changed;) printFooter(section.groups[i].footer, ds);
                    ds->next();
                }
                for (size_t i = changed; i < levels; ++i) print(section.groups[i].header, ds);
                // Must follow the footers above, which print and clear the old totals; earlier,
                // this row would be counted in the group just ended.
                accumulate(section, isMaster);
                detailRow(section);
                firstRow = false;
            }
            // The loop closes groups only when a key changes, so those of the last row are still
            // open here.
            for (size_t i = levels; i-- > 0;) printFooter(section.groups[i].footer, ds);
        }
        // Clearing the totals here lets a sub-section start from zero when it is walked again for
        // the next parent row.
        printFooter(section.footer, ds);
    }
};

} // namespace

// An engine serves one build only, as its document is moved out at the end; each call therefore
// makes a new one.
Document BandReport::build() { return Engine(*this).run(); }

} // namespace kavra::report
