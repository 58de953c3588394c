/*
 * Writes a report as a PDF file page by page, holding only the current page's content in memory.
 * Each page item becomes drawing operators in a content string, which is compressed and written
 * once the page is complete; pictures go to the file as soon as they are first met. Fonts and
 * pictures are shared by all pages, so the dictionaries that list them, the page tree and the
 * index of byte offsets are written at the end. Pages must therefore all be added before finish,
 * which is called once.
 */
#include "platform/report/PdfFile.h"

#include "platform/core/Cp1252.h"
#include "platform/core/Exception.h"
#include "platform/report/PdfFonts.h"
#include "platform/report/PdfSyntax.h"
#include "platform/report/Render.h"

#include <QFile>
#include <QHash>
#include <QPainter>

#include <zlib.h>

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace kavra::report {

using namespace pdf;

namespace {
// 72 / 96 = 0.75 points for one unit, the same factor that addPage writes as text in its page
// matrix.
constexpr double kPointsPerUnit = 72.0 / kUnitsPerInch;
} // namespace

// Holds the file, its object numbers and the drawing state. The four fixed numbers also appear as
// literal references in the strings below ("1 0 R" to "4 0 R"), so the enum and those strings must
// change together.
struct PdfFile::Writer {
    // Fixed objects; the rest are numbered as they come.
    enum : int { kCatalog = 1, kPages, kResources, kInfo, kFirstFree };

    // A family and style without a size; its resource name is its index in fonts plus one, so the
    // first is /F1. The object number is reserved on first use, while the dictionary is written in
    // finish, so metrics must stay valid until then.
    struct FontResource {
        const StandardFamily *family;
        int style;
        int object;
        StandardMetrics *metrics;
    };
    // One font of one size as texts use it.
    struct FontUse {
        Font font;
        // An index into fonts, not an object number. Several sizes of one face, or the same face
        // with and without underline, share it.
        int resource;
        LineMetrics line;
    };
    // What the content stream has set, so unchanged state is not repeated.
    struct GraphicsState {
        // An empty optional means nothing has been set on this page yet, so the first use always
        // writes its operator.
        std::optional<QColor> fill, stroke;
        std::optional<double> lineWidth;
        std::optional<Qt::PenStyle> dash;
        int textFont = -1;
        double textSize = 0;
    };

    QString path;
    QString title;
    arquivo::ArquivoInteiro file;
    std::string fileBuffer;                    // bytes on their way to the file
    // Counts every byte passed to write, including those still in fileBuffer, so object positions
    // are right whether or not the buffer has been flushed.
    unsigned long long offset = 0;
    std::vector<unsigned long long> offsets = std::vector<unsigned long long>(kFirstFree, 0);   // by object number
    // In page order, which becomes the order of the page tree; its size is also the page count.
    std::vector<int> pageObjects;
    std::vector<FontResource> fonts;
    std::vector<FontUse> fontUses;
    std::vector<int> images;                   // object numbers, /Im1 first
    QHash<qint64, int> imageByKey;             // a picture's cache key -> index in images
    QHash<QByteArray, int> imageByContent;     // its pixels, for copies loaded apart

    std::string content;                       // the page being written
    std::string compressed;
    // One deflate state serves all streams and is reset after each, which saves setting it up
    // again for every page and picture.
    z_stream zip{};
    GraphicsState state;
    // True between BT and ET. Consecutive texts share one text object until something else has to
    // be drawn.
    bool inText = false;

    Writer(const QString &p, const QString &t, arquivo::Acesso acesso) : path(p), title(t), file(p, acesso) {
        if (deflateInit(&zip, Z_BEST_SPEED) != Z_OK) throw Exception(QStringLiteral("Sem memória para gravar ") + path);
        // The header takes up offset 0, so no object can start there and a 0 in offsets can mean
        // "not written yet". The bytes above 127 mark the file as binary for programs that inspect
        // its start.
        write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    }

    ~Writer() { deflateEnd(&zip); }

    static constexpr size_t kBlock = 1 << 16;

    // Flushes only after appending, so the buffer may exceed kBlock by the length of the last
    // piece.
    void write(std::string_view bytes) {
        fileBuffer += bytes;
        offset += bytes.size();
        if (fileBuffer.size() >= kBlock) flushFile();
    }

    void flushFile() {
        file.grava(fileBuffer);
        fileBuffer.clear();
    }

    // Reserves a number without writing anything, so other objects can refer to it before it
    // exists. The fixed objects fill slots 1 to 4, so the first call returns 5. Every reserved
    // number must be written by the end of finish.
    int newObject() {
        offsets.push_back(0);
        return int(offsets.size()) - 1;
    }

    void beginObject(int number) {
        // Taken before the heading is written, because the index must point at the first digit of
        // the object number.
        offsets[number] = offset;
        std::string head;
        appendInt(head, number);
        head += " 0 obj\n";
        write(head);
    }

    void writeObject(int number, std::string_view body) {
        beginObject(number);
        write(body);
        write("\nendobj\n");
    }

    // A stream compressed into `compressed`, with the dictionary entries given.
    void writeStream(int number, std::string_view dictionary, const char *data, size_t size) {
        // With room for the worst case, a single deflate call with Z_FINISH can take the whole
        // input; any status other than Z_STREAM_END is therefore a failure.
        compressed.resize(deflateBound(&zip, uLong(size)));
        zip.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
        zip.avail_in = uInt(size);
        zip.next_out = reinterpret_cast<Bytef *>(compressed.data());
        zip.avail_out = uInt(compressed.size());
        const int status = deflate(&zip, Z_FINISH);
        const size_t length = compressed.size() - zip.avail_out;
        // Done before the status check, so the state is ready for another stream even when this
        // one throws.
        deflateReset(&zip);
        if (status != Z_STREAM_END) throw Exception(QStringLiteral("Falha ao comprimir a página de ") + path);
        std::string head = "<< ";
        head += dictionary;
        head += " /Filter /FlateDecode /Length ";
        // The length is that of the compressed bytes; compressed itself is usually larger, being
        // sized for the worst case.
        appendInt(head, (long long)length);
        head += " >>\nstream\n";
        beginObject(number);
        write(head);
        write(std::string_view(compressed.data(), length));
        write("\nendstream\nendobj\n");
    }

    // ---- state

    void endText() {
        if (!inText) return;
        content += "ET\n";
        inText = false;
    }

    void setFill(const QColor &color) {
        // Text and filled shapes share this colour, and a colour change is allowed inside a text
        // object, so no endText is needed.
        if (state.fill == color) return;
        appendColor(content, color, "rg");
        state.fill = color;
    }

    // false when the pen draws nothing
    bool setPen(const Pen &pen) {
        if (pen.style == Qt::NoPen) return false;
        if (state.stroke != pen.color) {
            appendColor(content, pen.color, "RG");
            state.stroke = pen.color;
        }
        // A negative width counts as 0, the hairline.
        const double width = qMax(0.0, pen.width);
        if (state.lineWidth != width) {
            appendNumber(content, width);
            content += "w\n";
            state.lineWidth = width;
            state.dash.reset();   // dashes are measured in widths
        }
        if (state.dash != pen.style) {
            content += dashPattern(pen);
            state.dash = pen.style;
        }
        return true;
    }

    // Finds or creates the entry for a font, comparing all its fields. The returned reference
    // points into fontUses, so it holds only until the next call that adds an entry.
    const FontUse &fontUse(const Font &font) {
        for (const FontUse &use : fontUses)
            if (use.font == font) return use;
        const StandardFamily &family = standardFamily(font.family);
        const int style = styleIndex(font);
        int resource = -1;
        // Families are compared by address, so this relies on standardFamily returning the same
        // object for the same family.
        for (size_t i = 0; i < fonts.size(); ++i)
            if (fonts[i].family == &family && fonts[i].style == style) resource = int(i);
        if (resource < 0) {
            fonts.push_back({&family, style, newObject(), &standardMetrics(family, style)});
            resource = int(fonts.size()) - 1;
        }
        fontUses.push_back({font, resource, sharedLineMetrics(font)});
        return fontUses.back();
    }

    // The line's width in units, with the steps the viewer must make.
    double lineWidth(const FontUse &use, const QByteArray &bytes, std::vector<Kern> &kerns) const {
        // Measured widths are in thousandths of the font size. A line measuring 2500 at 12 points
        // is 2500 * 12 / 1000 = 30 points, and 30 / 0.75 = 40 units.
        return fonts[use.resource].metrics->measure(bytes, kerns) * use.font.pointSize / kPointsPerUnit / 1000.0;
    }

    // ---- items

    void fillRect(const QRectF &r, const QColor &color) {
        // Paths may not be built inside a text object, so any open one is closed first.
        endText();
        setFill(color);
        appendRect(content, r);
        content += "f\n";
    }

    // Works in two passes: all lines are encoded, measured and placed first, because whether a
    // clip is needed must be known before the first line is written.
    void text(const PageItem &item) {
        const QRectF &r = item.rect;
        if (item.fill.isValid()) fillRect(r, item.fill);
        // Checked after the fill, so an empty text still shows its background.
        if (item.text.isEmpty()) return;
        const FontUse &use = fontUse(item.font);
        const QStringList lines = item.wordWrap ? wrapText(item.font, item.text, r.width()) : item.text.split(u'\n');
        const double step = use.line.height;
        const double block = step * double(lines.size());
        double y = r.top();
        // With a top of 100, a height of 40 and two lines of 15, the block is 30 high and starts
        // at 110 for bottom or 105 for middle. A block taller than the rectangle starts above its
        // top in both cases.
        if (item.alignment & Qt::AlignBottom) y = r.bottom() - block;
        else if (item.alignment & Qt::AlignVCenter) y = r.top() + (r.height() - block) / 2;

        struct Placed {
            QByteArray bytes;
            double x, width;
            std::vector<Kern> kerns;
        };
        std::vector<Placed> placed;
        placed.reserve(size_t(lines.size()));
        bool overflows = false;
        for (const QString &line : lines) {
            // The encoding has to agree with the WinAnsiEncoding that finish declares for the
            // fonts, since widths and shown glyphs are both looked up by these bytes.
            QByteArray bytes = cp1252::encode(line);
            std::vector<Kern> kerns;
            const double width = lineWidth(use, bytes, kerns);
            double x = r.left();
            if (item.alignment & Qt::AlignRight) x = r.right() - width;
            else if (item.alignment & Qt::AlignHCenter) x = r.left() + (r.width() - width) / 2;
            // The 0.01 unit of slack keeps rounding, as in a right-aligned line that fits exactly,
            // from triggering a clip.
            overflows = overflows || x < r.left() - 0.01 || x + width > r.right() + 0.01;
            placed.push_back({std::move(bytes), x, width, std::move(kerns)});
        }

        // A label cuts at its sides, keeping its lines' full height; the clip
        // is written only where a line actually passes a side.
        const bool clip = item.clip && overflows;
        GraphicsState saved;
        if (clip) {
            endText();
            // Copied after endText, so the copy records that no text object is open. It mirrors
            // what the viewer saves at q and gets back at Q, including the font.
            saved = state;
            content += "q\n";
            // The rectangle is extended to the full block of lines, so text taller than its item
            // is cut at the sides but not above or below.
            appendRect(content, r.united(QRectF(r.left(), y, r.width(), block)));
            content += "W n\n";
        }
        setFill(item.pen.color);
        // 12 points become 16 units, which the page matrix scales back to 12 points.
        const double size = item.font.pointSize / kPointsPerUnit;
        for (const Placed &line : placed) {
            if (!line.bytes.isEmpty()) {
                if (!inText) {
                    content += "BT\n";
                    inText = true;
                }
                // The chosen font outlasts ET, so a reopened text object need not select it again.
                if (state.textFont != use.resource || state.textSize != size) {
                    content += "/F";
                    appendInt(content, use.resource + 1);
                    content += ' ';
                    appendNumber(content, size);
                    content += "Tf\n";
                    state.textFont = use.resource;
                    state.textSize = size;
                }
                // The page matrix points y down, which would show glyphs upside down; the -1 turns
                // them upright. Tm sets an absolute position, here the baseline at y plus the
                // ascent, so it doesn't depend on earlier lines.
                content += "1 0 0 -1 ";
                appendNumber(content, line.x);
                appendNumber(content, y + use.line.ascent);
                content += "Tm ";
                appendShown(content, line.bytes, line.kerns);
            }
            // The underline is a filled rectangle centred on the font's underline position and at
            // least 0.5 unit high. Drawing it closes the text object, and the next line that has
            // text opens a new one.
            if (item.font.underline && line.width > 0)
                fillRect(QRectF(line.x, y + use.line.ascent + use.line.underlineOffset - use.line.underlineWidth / 2,
                                line.width, qMax(use.line.underlineWidth, 0.5)),
                         item.pen.color);
            // Empty lines write nothing but still move down a step.
            y += step;
        }
        if (clip) {
            endText();
            content += "Q\n";
            // Q has undone every colour and font set since q; without this the next item would
            // skip operators that the viewer has already forgotten.
            state = saved;
        }
    }

    void line(const PageItem &item) {
        endText();
        if (!setPen(item.pen)) return;
        appendSegment(content, item.rect.topLeft(), item.rect.bottomRight());
        content += "S\n";
    }

    void frame(const PageItem &item) {
        const QRectF &r = item.rect;
        // Drawn before the border, which would otherwise lose the inner half of its width under
        // the fill.
        if (item.fill.isValid()) fillRect(r, item.fill);
        if (item.sides == NoSides) return;
        endText();
        if (!setPen(item.pen)) return;
        if (item.sides == AllSides) {
            appendRect(content, r);
            content += "S\n";
            return;
        }
        // The chosen sides are collected into one path and stroked together by the single S below.
        if (item.sides & TopSide) appendSegment(content, r.topLeft(), r.topRight());
        if (item.sides & LeftSide) appendSegment(content, r.topLeft(), r.bottomLeft());
        if (item.sides & RightSide) appendSegment(content, r.topRight(), r.bottomRight());
        if (item.sides & BottomSide) appendSegment(content, r.bottomLeft(), r.bottomRight());
        content += "S\n";
    }

    void barcode(const PageItem &item) {
        double total = 0;
        for (double w : item.bars) total += w;
        // Covers an empty list as well, and keeps the module division below away from zero.
        if (total <= 0) return;
        endText();
        setFill(item.pen.color);
        const QRectF &r = item.rect;
        // The elements always span the rectangle's full width: 1, 3, 1 in 50 units gives a module
        // of 10, with bars at 0 to 10 and 40 to 50 and a space of 30 between them.
        const double module = r.width() / total;
        double x = r.left();
        for (qsizetype i = 0; i < item.bars.size(); ++i) {
            const double w = item.bars[i] * module;
            // Even positions are bars and odd ones spaces; spaces only advance x.
            if (i % 2 == 0) appendRect(content, QRectF(x, r.top(), w, r.height()));
            x += w;
        }
        content += "f\n";
    }

    // The picture's resource index, writing it the first time it is seen.
    // Transparency is flattened onto white paper.
    int imageResource(const QImage &image) {
        // The cache key recognises the same image, or an unmodified copy sharing its data, without
        // touching a pixel.
        if (const auto known = imageByKey.constFind(image.cacheKey()); known != imageByKey.cend()) return *known;
        QImage rgb(image.size(), QImage::Format_RGB888);
        rgb.fill(Qt::white);
        {
            QPainter painter(&rgb);
            painter.drawImage(0, 0, image);
        }
        QByteArray pixels;
        pixels.reserve(qsizetype(rgb.width()) * rgb.height() * 3);
        // Scan lines are padded to a multiple of four bytes, so rows are copied one by one without
        // the padding: a row 5 pixels wide uses 15 bytes of 16.
        for (int row = 0; row < rgb.height(); ++row)
            pixels.append(reinterpret_cast<const char *>(rgb.constScanLine(row)), qsizetype(rgb.width()) * 3);
        // The size is part of the key because equal bytes can be different pictures, such as 2x6
        // and 3x4. The keys keep the full pixels of each distinct picture in memory while the
        // writer exists.
        QByteArray key = QByteArray::number(rgb.width()) + 'x' + QByteArray::number(rgb.height()) + ':' + pixels;
        int index = imageByContent.value(key, -1);
        if (index < 0) {
            const int object = newObject();
            std::string dictionary = "/Type /XObject /Subtype /Image /Width ";
            appendInt(dictionary, rgb.width());
            dictionary += " /Height ";
            appendInt(dictionary, rgb.height());
            dictionary += " /ColorSpace /DeviceRGB /BitsPerComponent 8";
            // Can go straight to the file in the middle of a page, since the page's own operators
            // are still gathering in content.
            writeStream(object, dictionary, pixels.constData(), size_t(pixels.size()));
            images.push_back(object);
            index = int(images.size()) - 1;
            imageByContent.insert(std::move(key), index);
        }
        // Also recorded when the pixels were already known, so the next use of this image skips
        // the conversion.
        imageByKey.insert(image.cacheKey(), index);
        return index;
    }

    void picture(const PageItem &item) {
        const QRectF &r = item.rect;
        if (item.image.isNull() || r.isEmpty()) return;
        QRectF target = r;
        // The largest size of the same proportions that fits, centred: a 200x100 picture in a
        // 100x100 rectangle is drawn 100x50, with 25 units free above and below.
        if (item.fit == ImageFit::Proportional) {
            target.setSize(QSizeF(item.image.size()).scaled(r.size(), Qt::KeepAspectRatio));
            target.moveCenter(r.center());
        }
        const int index = imageResource(item.image);
        endText();
        // image space is y-up: its top row goes to the target's top
        content += "q ";
        // A picture fills a unit square, which this matrix scales and moves to the target. The
        // negative height cancels the page's downward y. The matrix applies between q and Q only,
        // and no tracked state changes there.
        appendNumber(content, target.width());
        content += "0 0 ";
        appendNumber(content, -target.height());
        appendNumber(content, target.left());
        appendNumber(content, target.bottom());
        content += "cm /Im";
        appendInt(content, index + 1);
        content += " Do Q\n";
    }

    void addPage(const Page &page) {
        content.clear();
        // Each page starts from the viewer's defaults, so nothing remembered from the previous
        // page may suppress an operator.
        state = GraphicsState{};
        inText = false;
        // Report units, y down from the paper's top-left corner.
        content += "0.75 0 0 -0.75 0 ";
        // The shift by the paper's height puts y = 0 at the top edge: for A4 portrait about 1122.5
        // * 0.75 = 841.9 points above the bottom.
        appendNumber(content, page.size.height() * kPointsPerUnit);
        content += "cm\n";
        for (const PageItem &item : page.items) {
            switch (item.kind) {
            case ItemKind::Text: text(item); break;
            case ItemKind::Line: line(item); break;
            case ItemKind::Frame: frame(item); break;
            case ItemKind::Image: picture(item); break;
            case ItemKind::Barcode: barcode(item); break;
            }
        }
        endText();

        const int contents = newObject();
        writeStream(contents, {}, content.data(), content.size());
        const int pageObject = newObject();
        // The parent and resources are the fixed objects kPages and kResources. They are not
        // written until finish, which is fine because references are resolved through the index.
        std::string body = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
        appendNumber(body, page.size.width() * kPointsPerUnit);
        appendNumber(body, page.size.height() * kPointsPerUnit);
        body += "] /Resources 3 0 R /Contents ";
        appendInt(body, contents);
        body += " 0 R >>";
        writeObject(pageObject, body);
        pageObjects.push_back(pageObject);
    }

    // Writes everything that depends on the complete set of pages, then the index. The result is
    // still partly in fileBuffer, so the caller has to flush it.
    void finish() {
        for (const FontResource &font : fonts) {
            std::string body = "<< /Type /Font /Subtype /Type1 /BaseFont /";
            body += font.family->names[size_t(font.style)];
            body += " /Encoding /WinAnsiEncoding /FirstChar 32 /LastChar 255 /Widths [";
            // 224 widths, one for each code from 32 to 255, matching FirstChar and LastChar.
            for (int b = 32; b < 256; ++b) appendNumber(body, font.metrics->widths()[size_t(b)]);
            body += "] >>";
            writeObject(font.object, body);
        }

        std::string resources = "<< /ProcSet [/PDF /Text /ImageC] /Font <<";
        // The names are index plus one, exactly as text and picture write them into the pages.
        for (size_t i = 0; i < fonts.size(); ++i) {
            resources += " /F";
            appendInt(resources, (long long)i + 1);
            resources += ' ';
            appendInt(resources, fonts[i].object);
            resources += " 0 R";
        }
        resources += " >> /XObject <<";
        for (size_t i = 0; i < images.size(); ++i) {
            resources += " /Im";
            appendInt(resources, (long long)i + 1);
            resources += ' ';
            appendInt(resources, images[i]);
            resources += " 0 R";
        }
        resources += " >> >>";
        writeObject(kResources, resources);

        std::string pages = "<< /Type /Pages /Count ";
        appendInt(pages, (long long)pageObjects.size());
        pages += " /Kids [";
        for (int object : pageObjects) {
            appendInt(pages, object);
            pages += " 0 R ";
        }
        pages += "] >>";
        writeObject(kPages, pages);
        writeObject(kCatalog, "<< /Type /Catalog /Pages 2 0 R >>");
        writeObject(kInfo, "<< /Title " + textString(title) + " /Creator (KAVRA) >>");

        // an object numbered but never written would break the index
        assert(std::find(offsets.begin() + 1, offsets.end(), 0ULL) == offsets.end());
        // Taken before the table is written, since startxref must give the position of the word
        // xref.
        const unsigned long long xref = offset;
        std::string index = "xref\n0 ";
        // Counts slot 0 too, which is the free entry written on the next line.
        appendInt(index, (long long)offsets.size());
        index += "\n0000000000 65535 f \n";
        char entry[32];
        for (size_t i = 1; i < offsets.size(); ++i) {
            // Each entry must be exactly 20 bytes, blank and newline included, because readers
            // compute an entry's position from its number.
            std::snprintf(entry, sizeof entry, "%010llu 00000 n \n", offsets[i]);
            index += entry;
        }
        index += "trailer\n<< /Size ";
        appendInt(index, (long long)offsets.size());
        index += " /Root 1 0 R /Info 4 0 R >>\nstartxref\n";
        appendInt(index, (long long)xref);
        index += "\n%%EOF\n";
        write(index);
    }
};

PdfFile::PdfFile(const QString &path, const QString &title, arquivo::Acesso acesso)
    : m_writer(new Writer(path, title, acesso)) {}

PdfFile::~PdfFile() = default;

void PdfFile::addPage(const Page &page) { m_writer->addPage(page); }

int PdfFile::pageCount() const { return int(m_writer->pageObjects.size()); }

void PdfFile::finish() {
    Writer &w = *m_writer;
    // Checked before any closing object is written; a file without pages is refused.
    if (w.pageObjects.empty())
        throw Exception(QStringLiteral("O relatório não tem páginas para gravar em ") + w.path);
    w.finish();
    // Passes on the last bytes, which may never have filled a block, and must come before conclui.
    w.flushFile();
    w.file.conclui();
}

void writePdfFile(const Document &document, const QString &path, arquivo::Acesso acesso) {
    // Tested here as well, so that an empty document throws before a PdfFile, and with it the
    // output file object, is created.
    if (document.pages.empty())
        throw Exception(QStringLiteral("O relatório não tem páginas para gravar em ") + path);
    PdfFile pdf(path, document.title, acesso);
    for (const Page &page : document.pages) pdf.addPage(page);
    pdf.finish();
}

} // namespace kavra::report
