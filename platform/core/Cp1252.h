#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace kavra::cp1252 {

// Bank files and printer streams are Windows-1252. Characters the code page
// lacks become '?'.
QByteArray encode(const QString &text);
// The same, added at the end of `out` (one character, one byte).
void encodeAppend(QStringView text, QByteArray &out);
QString decode(QByteArrayView bytes);
bool canEncode(QChar c);

} // namespace kavra::cp1252
