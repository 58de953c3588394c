/*
 * Provides buttons and menus that report clicks through an onClick event, and helpers that find
 * widgets by class name or switch their state. A user's click and a call to click() both end in
 * the same guarded onClick. A popup menu is tied to a control by a dynamic property, which
 * popupMenuOf reads back. The functions that act on a whole container share one recursive walk.
 */
#include "platform/ui/Components.h"

#include "platform/ui/Application.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace kavra::ui {

SpeedButton::SpeedButton(QWidget *parent, const QString &name, const QString &caption) : QToolButton(parent) {
    setObjectName(name);
    setText(caption);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The lambda reads onClick when the click arrives, so a handler may be assigned or replaced
    // after construction.
    connect(this, &QToolButton::clicked, this, [this] { Application::instance().guard([this] { onClick(this); }); });
}

// Hides the non-virtual QAbstractButton::click(). It runs the event directly and emits no
// clicked(), so the handler runs once and other listeners of that signal are not told.
void SpeedButton::click() {
    if (isEnabled()) Application::instance().guard([this] { onClick(this); });
}

MenuItem::MenuItem(QObject *parent, const QString &name, const QString &caption, const QKeySequence &shortcut)
    : QAction(caption, parent) {
    setObjectName(name);
    setShortcut(shortcut);
    // Shortcuts are dispatched by the form's key preview, not by Qt's map.
    setShortcutContext(Qt::WidgetShortcut);
    connect(this, &QAction::triggered, this, [this] { Application::instance().guard([this] { onClick(this); }); });
}

void MenuItem::click() {
    if (isEnabled()) Application::instance().guard([this] { onClick(this); });
}

PopupMenu::PopupMenu(QWidget *parent, const QString &name) : QMenu(parent) { setObjectName(name); }

MenuItem *PopupMenu::addItem(const QString &name, const QString &caption, const QKeySequence &shortcut) {
    auto *item = new MenuItem(this, name, caption, shortcut);
    addAction(item);
    return item;
}

// Keeps menu order, with a submenu's items placed where the submenu stands. Separators and the
// entry that opens a submenu are not MenuItem objects and are left out.
QList<MenuItem *> PopupMenu::items() const {
    QList<MenuItem *> out;
    for (QAction *action : actions()) {
        if (auto *item = qobject_cast<MenuItem *>(action)) out << item;
        if (auto *sub = qobject_cast<PopupMenu *>(action->menu())) out << sub->items();
    }
    return out;
}

// The first match in menu order wins. A disabled item is passed over, so a later enabled one with
// the same key is still found. The empty test stops an empty key from matching items that have no
// shortcut.
MenuItem *PopupMenu::itemForShortcut(const QKeySequence &key) const {
    for (MenuItem *item : items())
        if (!item->shortcut().isEmpty() && item->shortcut() == key && item->isEnabled()) return item;
    return nullptr;
}

static const char *kPopupProperty = "kavraPopupMenu";

void setPopupMenu(QWidget *control, PopupMenu *menu) {
    // Stored as QObject* because popupMenuOf asks for exactly that type and then casts down; a
    // null menu makes it return null.
    control->setProperty(kPopupProperty, QVariant::fromValue(static_cast<QObject *>(menu)));
    control->setContextMenuPolicy(menu ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
    // Must come before the new connection, or a replaced menu would open as well. It drops every
    // receiver of this signal on the control, not just earlier menus.
    QObject::disconnect(control, &QWidget::customContextMenuRequested, nullptr, nullptr);
    if (menu)
        QObject::connect(control, &QWidget::customContextMenuRequested, menu,
                         [control, menu](const QPoint &at) { menu->popup(control->mapToGlobal(at)); });
}

PopupMenu *popupMenuOf(const QWidget *control) {
    return qobject_cast<PopupMenu *>(control->property(kPopupProperty).value<QObject *>());
}

// ---------------------------------------------------------------- walking

static QString shortName(const char *qualified) {
    // For "kavra::ui::PopupMenu" the last "::" is at 9, so the text from 11 on, "PopupMenu", is
    // returned.
    const QString name = QString::fromLatin1(qualified);
    const qsizetype at = name.lastIndexOf(u"::");
    return at < 0 ? name : name.mid(at + 2);
}

QString className(const QObject *object) { return shortName(object->metaObject()->className()); }

// Names come from the meta-object, so a class without Q_OBJECT answers with its nearest base that
// has one: GridFooter counts as "QWidget".
bool isClass(const QObject *object, const QString &name, bool inherited) {
    for (const QMetaObject *meta = object->metaObject(); meta; meta = meta->superClass()) {
        if (shortName(meta->className()) == name) return true;
        if (!inherited) break;
    }
    return false;
}

static void collect(const QObject *owner, QList<QObject *> &out) {
    for (QObject *child : owner->children()) {
        out << child;
        collect(child, out);
    }
}

QList<QObject *> components(const QObject *owner) {
    QList<QObject *> out;
    collect(owner, out);
    return out;
}

QList<QObject *> components(const QObject *owner, const QString &name, bool inherited) {
    QList<QObject *> out;
    for (QObject *object : components(owner))
        if (isClass(object, name, inherited)) out << object;
    return out;
}

// ---------------------------------------------------------------- state

void setReadOnly(QWidget *control, bool readOnly) {
    // The property is tried before the item-view branch, so a DBGrid, which declares readOnly,
    // goes through its own setter instead of having just its edit triggers changed.
    if (control->metaObject()->indexOfProperty("readOnly") >= 0) control->setProperty("readOnly", readOnly);
    else if (auto *view = qobject_cast<QAbstractItemView *>(control))
        view->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                                       : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                             | QAbstractItemView::AnyKeyPressed);
}

bool isReadOnly(const QWidget *control) {
    if (control->metaObject()->indexOfProperty("readOnly") >= 0) return control->property("readOnly").toBool();
    if (auto *view = qobject_cast<const QAbstractItemView *>(control))
        return view->editTriggers() == QAbstractItemView::NoEditTriggers;
    return false;
}

void setTabStop(QWidget *control, bool tabStop) {
    // ClickFocus takes the control out of the Tab order but still lets the mouse focus it.
    control->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

void setColor(QWidget *control, const QColor &color) {
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, color);
    control->setPalette(palette);
}

// Visits children before their parent and skips child windows such as popup menus and dialogs. The
// container itself is not visited. The loop runs over the live child list, so `visit` must not add
// or delete children.
static void walk(QWidget *container, const std::function<void(QWidget *)> &visit) {
    for (QObject *child : container->children()) {
        if (auto *widget = qobject_cast<QWidget *>(child); widget && !widget->isWindow()) {
            walk(widget, visit);
            visit(widget);
        }
    }
}

void setControlsEnabled(QWidget *container, bool enabled) {
    walk(container, [enabled](QWidget *w) {
        // The button test catches SpeedButton, whose focus policy is NoFocus. Labels and plain
        // panels fail both tests and stay as they are.
        if (w->focusPolicy() != Qt::NoFocus || qobject_cast<QAbstractButton *>(w)) w->setEnabled(enabled);
    });
}

void setControlsReadOnly(QWidget *container, bool readOnly) {
    walk(container, [readOnly](QWidget *w) {
        if (w->metaObject()->indexOfProperty("readOnly") >= 0 || qobject_cast<QAbstractItemView *>(w))
            setReadOnly(w, readOnly);
    });
}

} // namespace kavra::ui
