#include "platform/report/PdfSyntax.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace kavra::report::pdf {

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
void appendShown(std::string &out, const QByteArray &bytes, const std::vector<Kern> &kerns) {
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

} // namespace kavra::report::pdf
