#include "platform/ui/OrdemVisual.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHash>
#include <QRadioButton>
#include <QSet>
#include <QTabBar>
#include <QWidget>

#include <algorithm>

namespace kavra::ui {

namespace {

// One step of the visual order: the row a child stands in within its
// container, its column within the row (left edges a few pixels apart are
// one column), then its top.
struct Position {
    int row, column, y;
    auto operator<=>(const Position &) const = default;
};

bool holdsOne(const QWidget *w, const QSet<const QWidget *> &ordered) {
    for (const QWidget *o : ordered)
        if (w == o || w->isAncestorOf(o)) return true;
    return false;
}

// The rows of a container's children that hold ordered widgets: taken by
// their top, a child joins the row when it overlaps one of the row's
// children by half the smaller height (so a tall grid and the column of
// fields beside it are one row, read left to right).
QHash<const QWidget *, Position> rowsOf(const QWidget *parent, const QSet<const QWidget *> &ordered) {
    QList<const QWidget *> children;
    for (QObject *o : parent->children())
        if (auto *w = qobject_cast<QWidget *>(o); w && w->isVisible() && !w->isWindow() && holdsOne(w, ordered)) children << w;
    std::stable_sort(children.begin(), children.end(), [](const QWidget *a, const QWidget *b) { return a->y() < b->y(); });
    auto overlaps = [](const QWidget *a, const QWidget *b) {
        const int overlap = std::min(a->y() + a->height(), b->y() + b->height()) - std::max(a->y(), b->y());
        return overlap * 2 >= std::min(a->height(), b->height());
    };
    QList<QList<const QWidget *>> rows;
    for (const QWidget *w : children) {
        if (rows.isEmpty() || std::none_of(rows.last().cbegin(), rows.last().cend(), [&](const QWidget *m) { return overlaps(m, w); }))
            rows.append(QList<const QWidget *>());
        rows.last() << w;
    }
    QHash<const QWidget *, Position> out;
    for (int r = 0; r < rows.size(); ++r) {
        QList<const QWidget *> row = rows[r];
        std::stable_sort(row.begin(), row.end(), [](const QWidget *a, const QWidget *b) { return a->x() < b->x(); });
        int column = -1, left = 0;
        for (const QWidget *w : row) {
            if (column < 0 || w->x() - left > 8) {
                ++column;
                left = w->x();
            }
            out.insert(w, {r, column, w->y()});
        }
    }
    return out;
}

// The stop a focused widget stands for: a combo's or spin box's edit is the box.
QWidget *stopOf(QWidget *w) {
    for (QWidget *p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (qobject_cast<QComboBox *>(p) || qobject_cast<QAbstractSpinBox *>(p)) return p;
    return w;
}

bool isStop(const QWidget *w) {
    if (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus)) return false;
    if (stopOf(const_cast<QWidget *>(w)) != w || qobject_cast<QTabBar *>(w->parentWidget())) return false;
    if (auto *radio = qobject_cast<const QRadioButton *>(w)) return radio->isChecked();
    return true;
}

} // namespace

QList<QWidget *> visualOrder(QWidget *window, const std::function<bool(const QWidget *)> &taken) {
    QList<QWidget *> widgets;
    for (QWidget *w : window->findChildren<QWidget *>())
        if (w->window() == window && w->isVisible() && taken(w)) widgets << w;
    const QSet<const QWidget *> ordered(widgets.cbegin(), widgets.cend());
    QHash<const QWidget *, QHash<const QWidget *, Position>> rows;
    QHash<const QWidget *, QList<Position>> keys;
    for (QWidget *w : widgets) {
        QList<Position> key;
        for (const QWidget *c = w; c != window && c->parentWidget(); c = c->parentWidget()) {
            const QWidget *parent = c->parentWidget();
            if (!rows.contains(parent)) rows.insert(parent, rowsOf(parent, ordered));
            key.prepend(rows[parent].value(c));
        }
        keys.insert(w, key);
    }
    std::stable_sort(widgets.begin(), widgets.end(), [&](QWidget *a, QWidget *b) {
        const QList<Position> &ka = keys[a], &kb = keys[b];
        return std::lexicographical_compare(ka.cbegin(), ka.cend(), kb.cbegin(), kb.cend());
    });
    return widgets;
}

QList<QWidget *> tabStops(QWidget *window) { return visualOrder(window, isStop); }

QWidget *nextTabStop(QWidget *window, QWidget *from, bool forward) {
    const QList<QWidget *> stops = tabStops(window);
    if (stops.isEmpty()) return nullptr;
    const qsizetype at = stops.indexOf(stopOf(from));
    if (at < 0) return forward ? stops.first() : stops.last();
    return stops.at((at + (forward ? 1 : stops.size() - 1)) % stops.size());
}

} // namespace kavra::ui
