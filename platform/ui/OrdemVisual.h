#pragma once
#include <QList>

#include <functional>

class QWidget;

namespace kavra::ui {

// The order a clerk reads a window in: rows top to bottom, then left to
// right, each container taken whole where it stands within its own
// container (a tab page, a group, a panel). Children whose vertical extents
// overlap by half the smaller height share a row. Only the shown widgets of
// `window` that `taken` accepts are ordered.
QList<QWidget *> visualOrder(QWidget *window, const std::function<bool(const QWidget *)> &taken);

// The controls Tab stops at, in visual order: shown, enabled and taking the
// focus by Tab; a radio group only by its checked button; a combo or spin
// box as one control; a tab bar's own arrows never.
QList<QWidget *> tabStops(QWidget *window);

// The stop after `from` (before it, going back), round the window; null
// when the window has none. `from` may be inside a stop (a combo's edit).
QWidget *nextTabStop(QWidget *window, QWidget *from, bool forward);

} // namespace kavra::ui
