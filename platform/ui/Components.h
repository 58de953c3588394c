#pragma once
#include "platform/ui/Event.h"

#include <QAction>
#include <QColor>
#include <QKeySequence>
#include <QList>
#include <QMenu>
#include <QToolButton>

namespace kavra::ui {

// A flat toolbar button that never takes the focus, so the control being
// edited keeps it while the button's click runs.
class SpeedButton : public QToolButton {
    Q_OBJECT
public:
    explicit SpeedButton(QWidget *parent = nullptr, const QString &name = {}, const QString &caption = {});
    NotifyEvent onClick;
    // Runs onClick (guarded) when the button is enabled, as a user's click.
    void click();
};

// A popup-menu item; its shortcut works while the form (or the control owning
// the menu) has the focus.
class MenuItem : public QAction {
    Q_OBJECT
public:
    explicit MenuItem(QObject *parent = nullptr, const QString &name = {}, const QString &caption = {},
                      const QKeySequence &shortcut = {});
    NotifyEvent onClick;
    void click();   // runs onClick (guarded) when enabled
};

class PopupMenu : public QMenu {
    Q_OBJECT
public:
    explicit PopupMenu(QWidget *parent = nullptr, const QString &name = {});
    MenuItem *addItem(const QString &name, const QString &caption, const QKeySequence &shortcut = {});
    void addSeparatorItem() { addSeparator(); }
    QList<MenuItem *> items() const;   // also those of submenus
    // The enabled item whose shortcut is `key`, if any.
    MenuItem *itemForShortcut(const QKeySequence &key) const;
};

// A control's popup menu (the form's own is Form::setPopupMenu).
void setPopupMenu(QWidget *control, PopupMenu *menu);
PopupMenu *popupMenuOf(const QWidget *control);

// --- walking components by class name
// The class name without its namespace ("DBEdit", "QLineEdit").
QString className(const QObject *object);
// True when the object's class, or with `inherited` any base class, has
// that name.
bool isClass(const QObject *object, const QString &name, bool inherited);
// Every object owned by `owner`, depth first in creation order, optionally
// only those of a class.
QList<QObject *> components(const QObject *owner);
QList<QObject *> components(const QObject *owner, const QString &name, bool inherited);

// --- enabling and read-only
// The legacy window colours.
namespace colors {
inline const QColor Window = QColor(255, 255, 255);   // clWindow, clWhite
inline const QColor Menu = QColor(240, 240, 240);     // clMenu
inline const QColor BtnFace = QColor(240, 240, 240);  // clBtnFace
} // namespace colors

void setReadOnly(QWidget *control, bool readOnly);   // for controls that have a read-only state
bool isReadOnly(const QWidget *control);
void setTabStop(QWidget *control, bool tabStop);
void setColor(QWidget *control, const QColor &color);   // the background of an edit
// Walk every control inside `container` (recursively).
void setControlsEnabled(QWidget *container, bool enabled);
void setControlsReadOnly(QWidget *container, bool readOnly);

} // namespace kavra::ui
