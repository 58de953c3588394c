/*
 * Maps layout families to the standard PDF fonts and supplies their advances, kerning steps and
 * line measures, all taken from installed fonts. A caller picks a family and a style, fetches the
 * shared StandardMetrics for them and measures lines with it, while the kerning table fills as new
 * neighbours turn up. One non-recursive mutex guards the shared tables and the pair values, so
 * code running under it must not call a function that locks it again.
 */
#include "platform/report/PdfFonts.h"

#include "platform/core/Cp1252.h"

#include <cmath>
#include <limits>
#include <memory>
#include <mutex>

namespace kavra::report::pdf {

namespace {

constexpr StandardFamily kSans{"Arial", {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"}};
constexpr StandardFamily kSerif{"Times New Roman", {"Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic"}};
constexpr StandardFamily kMono{"Courier New", {"Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"}};

std::mutex measuredMutex;

QString glyph(char byte) { return cp1252::decode(QByteArrayView(&byte, 1)); }

} // namespace

const StandardFamily &standardFamily(const QString &family) {
    static const QString serif = installedFamily(QString::fromLatin1(kSerif.measuredAs));
    static const QString mono = installedFamily(QString::fromLatin1(kMono.measuredAs));
    // Names are compared after installedFamily, so a layout naming the twin itself gets the same
    // family as one naming the original.
    const QString installed = installedFamily(family);
    if (installed.compare(serif, Qt::CaseInsensitive) == 0) return kSerif;
    if (installed.compare(mono, Qt::CaseInsensitive) == 0) return kMono;
    return kSans;
}

int styleIndex(const Font &font) { return (font.bold ? 1 : 0) + (font.italic ? 2 : 0); }

StandardMetrics::StandardMetrics(const StandardFamily &family, int style)
    // 750 pt is 1000 units: an advance in units is the PDF's width
    : m_probe{QString::fromLatin1(family.measuredAs), 750, (style & 1) != 0, (style & 2) != 0},
      m_pairs(256 * 256, std::numeric_limits<float>::quiet_NaN()) {
    // Bytes below 32 keep a zero advance.
    for (int b = 32; b < 256; ++b) m_widths[size_t(b)] = textWidth(m_probe, glyph(char(b)));
}

double StandardMetrics::pairAdjustment(unsigned char a, unsigned char b) {
    float &known = m_pairs[size_t(a) * 256 + b];
    // NaN marks a pair not measured yet, since 0 is a valid result; the caller holds the mutex.
    // Advances of 600 and 500 for a pair spanning 1060 give -40.
    if (std::isnan(known)) {
        const double pair = textWidth(m_probe, glyph(char(a)) + glyph(char(b)));
        const double adjustment = pair - m_widths[a] - m_widths[b];
        known = std::abs(adjustment) < 0.5 ? 0.0f : float(adjustment);   // below a printer's dot
    }
    return known;
}

double StandardMetrics::measure(const QByteArray &line, std::vector<Kern> &kerns) {
    kerns.clear();
    double sum = 0;
    std::lock_guard lock(measuredMutex);
    for (qsizetype i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        sum += m_widths[c];
        if (i == 0) continue;
        const double adjustment = pairAdjustment(static_cast<unsigned char>(line[i - 1]), c);
        if (adjustment == 0) continue;
        sum += adjustment;
        kerns.push_back({int(i), adjustment});
    }
    return sum;
}

StandardMetrics &standardMetrics(const StandardFamily &family, int style) {
    static std::array<std::unique_ptr<StandardMetrics>, 12> measured;
    // Families are told apart by address, so only the three constants may come in; bold italic
    // mono takes slot 2 * 4 + 3 = 11, the last.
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
    // Handed out as a copy, because a later emplace_back may move the entries.
    return measured.back().second;
}

} // namespace kavra::report::pdf
