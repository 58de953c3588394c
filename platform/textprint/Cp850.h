#pragma once
#include <QByteArray>
#include <QString>

namespace kavra::textprint::cp850 {

// Dot-matrix printers start in the PC 850 character table. Characters it
// lacks print as '?'.
QByteArray encode(const QString &text);

} // namespace kavra::textprint::cp850
