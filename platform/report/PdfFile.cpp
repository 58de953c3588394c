#include "platform/report/PdfFile.h"

#include "platform/core/Cp1252.h"
#include "platform/core/Exception.h"
#include "platform/report/Render.h"

#include <QFile>
#include <QHash>
#include <QPainter>

#include <zlib.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace kavra::report {

namespace {

constexpr double kPointsPerUnit = 72.0 / kUnitsPerInch;

// The standard fonts by style (regular, bold, italic, bold italic), and the
// family whose installed twin gives their widths.
struct StandardFamily {
    const char *measuredAs;
    std::array<const char *, 4> names;
};
constexpr StandardFamily kSans{"Arial", {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"}};
constexpr StandardFamily kSerif{"Times New Roman", {"Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic"}};
constexpr StandardFamily kMono{"Courier New", {"Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"}};

const StandardFamily &standardFamily(const QString &family) {
    static const QString serif = installedFamily(QString::fromLatin1(kSerif.measuredAs));
    static const QString mono = installedFamily(QString::fromLatin1(kMono.measuredAs));
    const QString installed = installedFamily(family);
    if (installed.compare(serif, Qt::CaseInsensitive) == 0) return kSerif;
    if (installed.compare(mono, Qt::CaseInsensitive) == 0) return kMono;
    return kSans;   // any other family prints in the sans-serif one
}

int styleIndex(const Font &font) { return (font.bold ? 1 : 0) + (font.italic ? 2 : 0); }

// Glyph advances of one standard font, in thousandths of the size, for every
// Windows-1252 byte. Written into the font object too, so the viewer spaces
// the text exactly as it was aligned here.
using Widths = std::array<double, 256>;

// A standard font's measures as the installed twin gives them: the advances,
// and what the shaper adds to or takes from a pair of neighbours (kerning),
// learnt pair by pair as texts use them. A text then spans in the PDF what
// textWidth says it spans, which layouts rely on to size and align.
class StandardMetrics {
public:
    StandardMetrics(const StandardFamily &family, int style)
        // 750 pt is 1000 units: an advance in units is the PDF's width
        : m_probe{QString::fromLatin1(family.measuredAs), 750, (style & 1) != 0, (style & 2) != 0},
          m_pairs(256 * 256, std::numeric_limits<float>::quiet_NaN()) {
        for (int b = 32; b < 256; ++b) m_widths[size_t(b)] = textWidth(m_probe, glyph(char(b)));
    }

    const Widths &widths() const { return m_widths; }

    // Callers hold measuredMutex.
    double pairAdjustment(unsigned char a, unsigned char b) {
        float &known = m_pairs[size_t(a) * 256 + b];
        if (std::isnan(known)) {
            const double pair = textWidth(m_probe, glyph(char(a)) + glyph(char(b)));
            const double adjustment = pair - m_widths[a] - m_widths[b];
            known = std::abs(adjustment) < 0.5 ? 0.0f : float(adjustment);   // below a printer's dot
        }
        return known;
    }

private:
    static QString glyph(char byte) { return cp1252::decode(QByteArrayView(&byte, 1)); }

    Font m_probe;
    Widths m_widths{};
    std::vector<float> m_pairs;
};

// Measuring takes longer than writing a page: every file of the process
// shares what was measured once.
std::mutex measuredMutex;

StandardMetrics &standardMetrics(const StandardFamily &family, int style) {
    static std::array<std::unique_ptr<StandardMetrics>, 12> measured;
    const size_t slot = size_t(&family == &kSans ? 0 : &family == &kSerif ? 1 : 2) * 4 + size_t(style);
    std::lock_guard lock(measuredMutex);
    if (!measured[slot]) measured[slot] = std::make_unique<StandardMetrics>(family, style);
    return *measured[slot];
}

LineMetrics sharedLineMetrics(const Font &font) {
    static std::vector<std::pair<Font, LineMetrics>> measured;
    std::lock_guard lock(measuredMutex);
    for (const auto &[known, metrics] : measured)
        if (known == font) return metrics;
    measured.emplace_back(font, lineMetrics(font));
    return measured.back().second;
}

// Numbers in content streams: two decimals are finer than any printer.
void appendNumber(std::string &out, double value) {
    long long n = std::llround(value * 100);
    if (n < 0) {
        out += '-';
        n = -n;
    }
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, n / 100).ptr;
    out.append(buffer, end);
    const int fraction = int(n % 100);
    if (fraction) {
        out += '.';
        out += char('0' + fraction / 10);
        if (fraction % 10) out += char('0' + fraction % 10);
    }
    out += ' ';
}

void appendInt(std::string &out, long long value) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end);
}

void appendColor(std::string &out, const QColor &color, const char *op) {
    appendNumber(out, color.redF());
    appendNumber(out, color.greenF());
    appendNumber(out, color.blueF());
    out += op;
    out += '\n';
}

void appendRect(std::string &out, const QRectF &r) {
    appendNumber(out, r.x());
    appendNumber(out, r.y());
    appendNumber(out, r.width());
    appendNumber(out, r.height());
    out += "re\n";
}

// A straight path from a to b, to be stroked.
void appendSegment(std::string &out, QPointF a, QPointF b) {
    appendNumber(out, a.x());
    appendNumber(out, a.y());
    out += "m ";
    appendNumber(out, b.x());
    appendNumber(out, b.y());
    out += "l ";
}

// A literal string: the three characters that delimit or escape are escaped,
// and CR, which a reader would take for a line end.
void appendString(std::string &out, std::string_view bytes) {
    out += '(';
    for (char c : bytes) {
        if (c == '(' || c == ')' || c == '\\') out += '\\';
        if (c == '\r') {
            out += "\\r";
            continue;
        }
        out += c;
    }
    out += ')';
}

// Shows a line: one string, or where pairs are kerned, the runs between them
// with the steps (a positive step moves the next glyph left).
template <class Kerns>
void appendShown(std::string &out, const QByteArray &bytes, const Kerns &kerns) {
    if (kerns.empty()) {
        appendString(out, std::string_view(bytes.constData(), size_t(bytes.size())));
        out += " Tj\n";
        return;
    }
    out += '[';
    int from = 0;
    for (const auto &kern : kerns) {
        appendString(out, std::string_view(bytes.constData() + from, size_t(kern.at - from)));
        out += ' ';
        appendNumber(out, -kern.adjustment);
        from = kern.at;
    }
    appendString(out, std::string_view(bytes.constData() + from, size_t(bytes.size() - from)));
    out += "] TJ\n";
}

// A title as a text string: UTF-16 with its byte-order mark, in hex.
std::string textString(const QString &text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out = "<FEFF";
    for (QChar c : text) {
        const ushort u = c.unicode();
        for (int shift : {12, 8, 4, 0}) out += digits[(u >> shift) & 0xF];
    }
    return out + '>';
}

// Dash lengths in pen widths, as the painter draws them.
std::string dashPattern(const Pen &pen) {
    static const struct {
        Qt::PenStyle style;
        std::vector<double> dashes;
    } kDashes[] = {
        {Qt::DashLine, {4, 2}},
        {Qt::DotLine, {1, 2}},
        {Qt::DashDotLine, {4, 2, 1, 2}},
        {Qt::DashDotDotLine, {4, 2, 1, 2, 1, 2}},
    };
    std::string out = "[";
    for (const auto &d : kDashes) {
        if (d.style != pen.style) continue;
        for (double length : d.dashes) appendNumber(out, length * qMax(1.0, pen.width));
    }
    return out + "] 0 d\n";
}

} // namespace

struct PdfFile::Writer {
    // Fixed objects; the rest are numbered as they come.
    enum : int { kCatalog = 1, kPages, kResources, kInfo, kFirstFree };

    struct FontResource {
        const StandardFamily *family;
        int style;
        int object;
        StandardMetrics *metrics;
    };
    // One font of one size as texts use it.
    struct FontUse {
        Font font;
        int resource;
        LineMetrics line;
    };
    // What the content stream has set, so unchanged state is not repeated.
    struct GraphicsState {
        std::optional<QColor> fill, stroke;
        std::optional<double> lineWidth;
        std::optional<Qt::PenStyle> dash;
        int textFont = -1;
        double textSize = 0;
    };

    QString path;
    QString title;
    std::FILE *file = nullptr;
    std::vector<char> fileBuffer = std::vector<char>(1 << 16);
    unsigned long long offset = 0;
    std::vector<unsigned long long> offsets{0, 0, 0, 0, 0};   // by object number
    std::vector<int> pageObjects;
    std::vector<FontResource> fonts;
    std::vector<FontUse> fontUses;
    std::vector<int> images;                   // object numbers, /Im1 first
    QHash<qint64, int> imageByKey;             // a picture's cache key -> index in images
    QHash<QByteArray, int> imageByContent;     // its pixels, for copies loaded apart
    bool failed = false;

    std::string content;                       // the page being written
    std::string compressed;
    z_stream zip{};
    GraphicsState state;
    bool inText = false;

    Writer(const QString &p, const QString &t) : path(p), title(t) {
        if (deflateInit(&zip, Z_BEST_SPEED) != Z_OK) throw Exception(QStringLiteral("Sem memória para gravar ") + path);
        file = std::fopen(QFile::encodeName(path).constData(), "wb");
        if (!file) {
            deflateEnd(&zip);
            throw Exception(QStringLiteral("Não foi possível gravar o arquivo ") + path);
        }
        std::setvbuf(file, fileBuffer.data(), _IOFBF, fileBuffer.size());
        write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    }

    ~Writer() {
        deflateEnd(&zip);
        if (file) std::fclose(file);
    }

    void write(std::string_view bytes) {
        if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) failed = true;
        offset += bytes.size();
    }

    int newObject() {
        offsets.push_back(0);
        return int(offsets.size()) - 1;
    }

    void beginObject(int number) {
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
        compressed.resize(deflateBound(&zip, uLong(size)));
        zip.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
        zip.avail_in = uInt(size);
        zip.next_out = reinterpret_cast<Bytef *>(compressed.data());
        zip.avail_out = uInt(compressed.size());
        const int status = deflate(&zip, Z_FINISH);
        const size_t length = compressed.size() - zip.avail_out;
        deflateReset(&zip);
        if (status != Z_STREAM_END) throw Exception(QStringLiteral("Falha ao comprimir a página de ") + path);
        std::string head = "<< ";
        head += dictionary;
        head += " /Filter /FlateDecode /Length ";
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

    const FontUse &fontUse(const Font &font) {
        for (const FontUse &use : fontUses)
            if (use.font == font) return use;
        const StandardFamily &family = standardFamily(font.family);
        const int style = styleIndex(font);
        int resource = -1;
        for (size_t i = 0; i < fonts.size(); ++i)
            if (fonts[i].family == &family && fonts[i].style == style) resource = int(i);
        if (resource < 0) {
            fonts.push_back({&family, style, newObject(), &standardMetrics(family, style)});
            resource = int(fonts.size()) - 1;
        }
        fontUses.push_back({font, resource, sharedLineMetrics(font)});
        return fontUses.back();
    }

    // A kerning step inside a line: before byte `at`, in thousandths of the size.
    struct Kern {
        int at;
        double adjustment;
    };

    // The line's width in units, with the steps the viewer must make.
    double lineWidth(const FontUse &use, const QByteArray &bytes, std::vector<Kern> &kerns) const {
        StandardMetrics &metrics = *fonts[use.resource].metrics;
        const Widths &widths = metrics.widths();
        kerns.clear();
        double sum = 0;
        std::lock_guard lock(measuredMutex);
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const auto c = static_cast<unsigned char>(bytes[i]);
            sum += widths[c];
            if (i == 0) continue;
            const double adjustment = metrics.pairAdjustment(static_cast<unsigned char>(bytes[i - 1]), c);
            if (adjustment == 0) continue;
            sum += adjustment;
            kerns.push_back({int(i), adjustment});
        }
        return sum * use.font.pointSize / kPointsPerUnit / 1000.0;
    }

    // ---- items

    void fillRect(const QRectF &r, const QColor &color) {
        endText();
        setFill(color);
        appendRect(content, r);
        content += "f\n";
    }

    void text(const PageItem &item) {
        const QRectF &r = item.rect;
        if (item.fill.isValid()) fillRect(r, item.fill);
        if (item.text.isEmpty()) return;
        const FontUse &use = fontUse(item.font);
        const QStringList lines = item.wordWrap ? wrapText(item.font, item.text, r.width()) : item.text.split(u'\n');
        const double step = use.line.height;
        const double block = step * double(lines.size());
        double y = r.top();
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
            QByteArray bytes = cp1252::encode(line);
            std::vector<Kern> kerns;
            const double width = lineWidth(use, bytes, kerns);
            double x = r.left();
            if (item.alignment & Qt::AlignRight) x = r.right() - width;
            else if (item.alignment & Qt::AlignHCenter) x = r.left() + (r.width() - width) / 2;
            overflows = overflows || x < r.left() - 0.01 || x + width > r.right() + 0.01;
            placed.push_back({std::move(bytes), x, width, std::move(kerns)});
        }

        // A label cuts at its sides, keeping its lines' full height; the clip
        // is written only where a line actually passes a side.
        const bool clip = item.clip && overflows;
        GraphicsState saved;
        if (clip) {
            endText();
            saved = state;
            content += "q\n";
            appendRect(content, r.united(QRectF(r.left(), y, r.width(), block)));
            content += "W n\n";
        }
        setFill(item.pen.color);
        const double size = item.font.pointSize / kPointsPerUnit;
        for (const Placed &line : placed) {
            if (!line.bytes.isEmpty()) {
                if (!inText) {
                    content += "BT\n";
                    inText = true;
                }
                if (state.textFont != use.resource || state.textSize != size) {
                    content += "/F";
                    appendInt(content, use.resource + 1);
                    content += ' ';
                    appendNumber(content, size);
                    content += "Tf\n";
                    state.textFont = use.resource;
                    state.textSize = size;
                }
                content += "1 0 0 -1 ";
                appendNumber(content, line.x);
                appendNumber(content, y + use.line.ascent);
                content += "Tm ";
                appendShown(content, line.bytes, line.kerns);
            }
            if (item.font.underline && line.width > 0)
                fillRect(QRectF(line.x, y + use.line.ascent + use.line.underlineOffset - use.line.underlineWidth / 2,
                                line.width, qMax(use.line.underlineWidth, 0.5)),
                         item.pen.color);
            y += step;
        }
        if (clip) {
            endText();
            content += "Q\n";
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
        if (item.fill.isValid()) fillRect(r, item.fill);
        if (item.sides == NoSides) return;
        endText();
        if (!setPen(item.pen)) return;
        if (item.sides == AllSides) {
            appendRect(content, r);
            content += "S\n";
            return;
        }
        if (item.sides & TopSide) appendSegment(content, r.topLeft(), r.topRight());
        if (item.sides & LeftSide) appendSegment(content, r.topLeft(), r.bottomLeft());
        if (item.sides & RightSide) appendSegment(content, r.topRight(), r.bottomRight());
        if (item.sides & BottomSide) appendSegment(content, r.bottomLeft(), r.bottomRight());
        content += "S\n";
    }

    void barcode(const PageItem &item) {
        double total = 0;
        for (double w : item.bars) total += w;
        if (total <= 0) return;
        endText();
        setFill(item.pen.color);
        const QRectF &r = item.rect;
        const double module = r.width() / total;
        double x = r.left();
        for (qsizetype i = 0; i < item.bars.size(); ++i) {
            const double w = item.bars[i] * module;
            if (i % 2 == 0) appendRect(content, QRectF(x, r.top(), w, r.height()));
            x += w;
        }
        content += "f\n";
    }

    // The picture's resource index, writing it the first time it is seen.
    // Transparency is flattened onto white paper.
    int imageResource(const QImage &image) {
        if (const auto known = imageByKey.constFind(image.cacheKey()); known != imageByKey.cend()) return *known;
        QImage rgb(image.size(), QImage::Format_RGB888);
        rgb.fill(Qt::white);
        {
            QPainter painter(&rgb);
            painter.drawImage(0, 0, image);
        }
        QByteArray pixels;
        pixels.reserve(qsizetype(rgb.width()) * rgb.height() * 3);
        for (int row = 0; row < rgb.height(); ++row)
            pixels.append(reinterpret_cast<const char *>(rgb.constScanLine(row)), qsizetype(rgb.width()) * 3);
        QByteArray key = QByteArray::number(rgb.width()) + 'x' + QByteArray::number(rgb.height()) + ':' + pixels;
        int index = imageByContent.value(key, -1);
        if (index < 0) {
            const int object = newObject();
            std::string dictionary = "/Type /XObject /Subtype /Image /Width ";
            appendInt(dictionary, rgb.width());
            dictionary += " /Height ";
            appendInt(dictionary, rgb.height());
            dictionary += " /ColorSpace /DeviceRGB /BitsPerComponent 8";
            writeStream(object, dictionary, pixels.constData(), size_t(pixels.size()));
            images.push_back(object);
            index = int(images.size()) - 1;
            imageByContent.insert(std::move(key), index);
        }
        imageByKey.insert(image.cacheKey(), index);
        return index;
    }

    void picture(const PageItem &item) {
        const QRectF &r = item.rect;
        if (item.image.isNull() || r.isEmpty()) return;
        QRectF target = r;
        if (item.fit == ImageFit::Proportional) {
            target.setSize(QSizeF(item.image.size()).scaled(r.size(), Qt::KeepAspectRatio));
            target.moveCenter(r.center());
        }
        const int index = imageResource(item.image);
        endText();
        // image space is y-up: its top row goes to the target's top
        content += "q ";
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
        state = GraphicsState{};
        inText = false;
        // Report units, y down from the paper's top-left corner.
        content += "0.75 0 0 -0.75 0 ";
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
        std::string body = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
        appendNumber(body, page.size.width() * kPointsPerUnit);
        appendNumber(body, page.size.height() * kPointsPerUnit);
        body += "] /Resources 3 0 R /Contents ";
        appendInt(body, contents);
        body += " 0 R >>";
        writeObject(pageObject, body);
        pageObjects.push_back(pageObject);
    }

    void finish() {
        for (const FontResource &font : fonts) {
            std::string body = "<< /Type /Font /Subtype /Type1 /BaseFont /";
            body += font.family->names[size_t(font.style)];
            body += " /Encoding /WinAnsiEncoding /FirstChar 32 /LastChar 255 /Widths [";
            for (int b = 32; b < 256; ++b) appendNumber(body, font.metrics->widths()[size_t(b)]);
            body += "] >>";
            writeObject(font.object, body);
        }

        std::string resources = "<< /ProcSet [/PDF /Text /ImageC] /Font <<";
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

        const unsigned long long xref = offset;
        std::string index = "xref\n0 ";
        appendInt(index, (long long)offsets.size());
        index += "\n0000000000 65535 f \n";
        char entry[32];
        for (size_t i = 1; i < offsets.size(); ++i) {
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

PdfFile::PdfFile(const QString &path, const QString &title) : m_writer(new Writer(path, title)) {}

PdfFile::~PdfFile() = default;

void PdfFile::addPage(const Page &page) { m_writer->addPage(page); }

int PdfFile::pageCount() const { return int(m_writer->pageObjects.size()); }

void PdfFile::finish() {
    Writer &w = *m_writer;
    if (w.pageObjects.empty())
        throw Exception(QStringLiteral("O relatório não tem páginas para gravar em ") + w.path);
    w.finish();
    const bool closed = std::fclose(w.file) == 0;
    w.file = nullptr;
    if (w.failed || !closed) throw Exception(QStringLiteral("Não foi possível gravar o arquivo ") + w.path);
}

void writePdfFile(const Document &document, const QString &path) {
    if (document.pages.empty())
        throw Exception(QStringLiteral("O relatório não tem páginas para gravar em ") + path);
    PdfFile pdf(path, document.title);
    for (const Page &page : document.pages) pdf.addPage(page);
    pdf.finish();
}

} // namespace kavra::report
