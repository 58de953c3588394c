#pragma once
// Pieces of PDF syntax the direct writer appends to its content streams and
// objects.
#include "platform/report/Document.h"
#include "platform/report/PdfFonts.h"

#include <QByteArray>
#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace kavra::report::pdf {

// Numbers in content streams: two decimals are finer than any printer.
// Each is followed by a blank.
void appendNumber(std::string &out, double value);
void appendInt(std::string &out, long long value);
// "r g b op" and a line end: op is "rg" to fill, "RG" to stroke.
void appendColor(std::string &out, const QColor &color, const char *op);
void appendRect(std::string &out, const QRectF &r);
// A straight path from a to b, to be stroked.
void appendSegment(std::string &out, QPointF a, QPointF b);
// A literal string, escaped.
void appendString(std::string &out, std::string_view bytes);
// Shows a line with its kerning steps.
void appendShown(std::string &out, const QByteArray &bytes, const std::vector<Kern> &kerns);
// A title as a text string.
std::string textString(const QString &text);
// The dash operator for the pen's style.
std::string dashPattern(const Pen &pen);

} // namespace kavra::report::pdf
