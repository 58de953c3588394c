#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <string>

namespace kavra::cp1252 {

// Bank files and printer streams are Windows-1252. Characters the code page
// lacks become '?'.
QByteArray encode(const QString &text);
// The same, added at the end of `out` (one character, one byte).
void encodeAppend(QStringView text, QByteArray &out);
void encodeAppend(QStringView text, std::string &out);
// The same, written at `to`, which has room for text.size() bytes.
void encodeInto(QStringView text, char *to);
QString decode(QByteArrayView bytes);
bool canEncode(QChar c);
// Whether every byte is plain ASCII: then UTF-8, Latin-1 and this code page
// read them alike, one character each.
inline bool isAscii(QByteArrayView bytes) {
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

} // namespace kavra::cp1252
