#pragma once
// The standard PDF fonts the direct writer prints with, and their measures
// taken from the installed metric twins the rest of the report layer uses.
#include "platform/report/Document.h"
#include "platform/report/Render.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <vector>

namespace kavra::report::pdf {

// The standard fonts by style (regular, bold, italic, bold italic), and the
// family whose installed twin gives their widths.
struct StandardFamily {
    const char *measuredAs;
    std::array<const char *, 4> names;
};

// The standard family a layout's family prints in: sans-serif unless it is
// a serif or monospaced one.
const StandardFamily &standardFamily(const QString &family);
int styleIndex(const Font &font);

// Glyph advances of one standard font, in thousandths of the size, for every
// Windows-1252 byte. Written into the font object too, so the viewer spaces
// the text exactly as it was aligned here.
using Widths = std::array<double, 256>;

// A kerning step inside a line: before byte `at`, in thousandths of the size.
struct Kern {
    int at;
    double adjustment;
};

// A standard font's measures as the installed twin gives them: the advances,
// and what the shaper adds to or takes from a pair of neighbours (kerning),
// learnt pair by pair as texts use them. A text then spans in the PDF what
// textWidth says it spans, which layouts rely on to size and align.
class StandardMetrics {
public:
    StandardMetrics(const StandardFamily &family, int style);
    const Widths &widths() const { return m_widths; }
    // A Windows-1252 line's advance in thousandths of the size, kerning
    // included; `kerns` receives the steps. Safe from any thread.
    double measure(const QByteArray &line, std::vector<Kern> &kerns);

private:
    double pairAdjustment(unsigned char a, unsigned char b);

    Font m_probe;
    Widths m_widths{};
    std::vector<float> m_pairs;
};

// Shared by every file of the process: measuring takes longer than writing.
StandardMetrics &standardMetrics(const StandardFamily &family, int style);
LineMetrics sharedLineMetrics(const Font &font);

} // namespace kavra::report::pdf
