#include "platform/core/Cp1252.h"

#include <algorithm>
#include <array>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace kavra::cp1252 {
namespace {

// 0x80..0x9F; 0 marks the five undefined positions, which decode as-is.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

int encodeChar(char16_t u) {
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return u;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == u && u != 0) return 0x80 + i;
    return -1;
}

#ifdef __SSE2__
constexpr qsizetype kGroup = 16;
// Narrows 16 units into `to` when all are ASCII; false, writing nothing, otherwise.
inline bool narrowAscii(const char16_t *from, char *to) {
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from));
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + 8));
    const __m128i high = _mm_and_si128(_mm_or_si128(first, second), _mm_set1_epi16(short(0xFF80)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xFFFF) return false;
    _mm_storeu_si128(reinterpret_cast<__m128i *>(to), _mm_packus_epi16(first, second));
    return true;
}
#else
constexpr qsizetype kGroup = 8;
inline bool narrowAscii(const char16_t *from, char *to) {
    quint64 low, high;
    std::memcpy(&low, from, 8);
    std::memcpy(&high, from + 4, 8);
    if ((low | high) & 0xFF80FF80FF80FF80ULL) return false;
    for (int k = 0; k < 8; ++k) to[k] = char(from[k]);
    return true;
}
#endif

} // namespace

void encodeInto(QStringView text, char *to) {
    const qsizetype size = text.size();
    const char16_t *from = text.utf16();
    // Bank records are nearly always plain ASCII: a group of units with none
    // past 0x7F is narrowed at once; any other group goes one unit at a time.
    for (qsizetype i = 0; i < size;) {
        if (i + kGroup <= size && narrowAscii(from + i, to + i)) {
            i += kGroup;
            continue;
        }
        for (const qsizetype end = std::min(i + kGroup, size); i < end; ++i) {
            const int b = encodeChar(from[i]);
            to[i] = b >= 0 ? char(b) : '?';
        }
    }
}

bool canEncode(QChar c) { return encodeChar(c.unicode()) >= 0; }

QByteArray encode(const QString &text) {
    QByteArray out;
    encodeAppend(text, out);
    return out;
}

void encodeAppend(QStringView text, QByteArray &out) {
    const qsizetype at = out.size();
    out.resize(at + text.size());
    encodeInto(text, out.data() + at);
}

void encodeAppend(QStringView text, std::string &out) {
    const size_t at = out.size();
    out.resize(at + size_t(text.size()));
    encodeInto(text, out.data() + at);
}

QString decode(QByteArrayView bytes) {
    // Latin-1 everywhere but 0x80..0x9F: convert in bulk, then mend those,
    // starting at the first byte past ASCII (most files have none).
    QString out = QString::fromLatin1(bytes.data(), bytes.size());
    const char *data = bytes.data();
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    for (quint64 word; i + 8 <= size; i += 8) {
        std::memcpy(&word, data + i, 8);
        if (word & 0x8080808080808080ULL) break;
    }
    QChar *to = nullptr;
    for (; i < size; ++i) {
        const unsigned char b = static_cast<unsigned char>(data[i]);
        if (b < 0x80 || b > 0x9F || kHigh[b - 0x80] == 0) continue;
        if (!to) to = out.data();
        to[i] = QChar(kHigh[b - 0x80]);
    }
    return out;
}

} // namespace kavra::cp1252
