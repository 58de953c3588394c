/*
 * Binds Qt input widgets to single fields of a data set and moves values both ways. Notifications
 * from the data source lead to reload(), which has the widget's loadFromField() show the field.
 * Going back, user input first calls beginEdit(), then userChanged() marks the control modified,
 * and updateRecord() calls storeToField() and reloads. Edits and memos write on leaving, through
 * exitControl(); check boxes, radio groups and bound lookup combos write at the choice. The flags
 * m_modified, m_loading and m_writing keep these paths from triggering each other, and guard()
 * runs code that may raise.
 */
#include "platform/ui/DataControls.h"

#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/ui/Application.h"
#include "platform/ui/OrdemVisual.h"
#include "platform/ui/PlainCodeLookup.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QRadioButton>
#include <QGridLayout>
#include <QVBoxLayout>
#include <QPointer>

namespace kavra::ui {

using db::DataSetState;

namespace {
bool guard(const std::function<void()> &action) { return Application::instance().guard(action); }

// Keys that change the text of an edit (the data set must go into edit first).
bool isEditingKey(QKeyEvent *event) {
    // These shortcuts are matched before the modifier test below, which would otherwise turn down
    // a Ctrl combination such as paste.
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)
        || event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)
        || event->matches(QKeySequence::DeleteEndOfWord) || event->matches(QKeySequence::DeleteStartOfWord))
        return true;
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) return true;
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

// Compares keys that may differ in type: an int 7 equals a double 7.0, as both convert and neither
// is a string. With a string on either side the texts are compared instead. Two invalid values are
// equal; an invalid and a valid one are not.
bool sameKey(const QVariant &a, const QVariant &b) {
    if (!a.isValid() || !b.isValid()) return a.isValid() == b.isValid();
    bool okA = false, okB = false;
    const double da = a.toDouble(&okA), db = b.toDouble(&okB);
    if (okA && okB && a.userType() != QMetaType::QString && b.userType() != QMetaType::QString) return da == db;
    return db::variantText(a) == db::variantText(b);
}
} // namespace

// ---------------------------------------------------------------- DataControl

DataControl::DataControl(QWidget *self) : m_self(self) {}

DataControl::~DataControl() = default;

void DataControl::setDataSource(db::DataSource *source) {
    if (m_source.get() == source) return;
    m_source.attach(source, [this](bool stateChanged) { dataChanged(stateChanged); });
    reload();
}

void DataControl::setDataField(const QString &name) {
    m_fieldName = name;
    reload();
}

// Looked up anew at each call, not cached, so a closed data set or a changed source does not leave
// a stale pointer behind.
db::Field *DataControl::field() const {
    db::DataSet *ds = m_source ? m_source->dataSet() : nullptr;
    if (!ds || !ds->isActive() || m_fieldName.isEmpty()) return nullptr;
    return ds->findField(m_fieldName);
}

void DataControl::dataChanged(bool stateChanged) {
    // Set while this control itself puts the data set into edit or stores its value; a reload then
    // would replace the text being written.
    if (m_writing) return;
    // Typed text survives changes of other fields; a new state or row drops it.
    if (m_modified && !stateChanged) return;
    reload();
}

void DataControl::reload() {
    m_modified = false;
    // Makes userChanged() ignore the change signals that filling the widget sends, such as
    // DBMemo's textChanged; without it a load would count as typing.
    m_loading = true;
    loadFromField(field());
    m_loading = false;
}

bool DataControl::beginEdit() {
    db::Field *f = field();
    if (!f || f->isReadOnly() || ui::isReadOnly(m_self) || !m_self->isEnabled()) return false;
    db::DataSet *ds = f->dataSet();
    if (ds->state() == DataSetState::Edit || ds->state() == DataSetState::Insert) return true;
    if (!ds->canModify()) return false;
    m_writing = true;   // the edit state must not wipe the key being typed
    const bool ok = guard([ds] { ds->edit(); });
    m_writing = false;
    return ok && (ds->state() == DataSetState::Edit || ds->state() == DataSetState::Insert);
}

void DataControl::userChanged() {
    if (m_loading) return;
    // Marked before onChange runs, so a handler can call updateRecord() itself. The field is not
    // yet written at this point: a handler that reads it gets the old value.
    m_modified = true;
    guard([this] { onChange(m_self); });
}

// m_writing holds off dataChanged() while storeToField() changes the field, and is reset on both
// paths. When the store raises, m_modified stays true and the typed text stays shown, so a later
// exit tries again. After a good store reload() clears the flag and shows the value as the field
// now holds it.
void DataControl::updateRecord() {
    if (!m_modified) return;
    db::Field *f = field();
    if (!f) return;
    m_writing = true;
    try {
        storeToField(*f);
    } catch (...) {
        m_writing = false;
        throw;
    }
    m_writing = false;
    reload();
}

void DataControl::exitControl() {
    // Kept from before updateRecord(), whose reload() clears the flag; a control left without
    // typing gets no code check.
    const bool typed = m_modified;
    // Where the clerk sent the focus (a click, Tab): an exit handler that
    // moves it elsewhere must not override that.
    QPointer<QWidget> destination = QApplication::focusWidget();
    if (destination == m_self) destination = nullptr;
    // Tells a refused code from a failed store: after a refusal the value is already in the field
    // and m_modified is false, while a failed store has left it true.
    bool codeRefused = false;
    const bool written = guard([&] {
        updateRecord();
        if (!typed) return;
        try {
            checkCode();
        } catch (...) {
            codeRefused = true;
            throw;
        }
    });
    if (!written) {
        if (codeRefused) m_modified = true;   // the next exit judges the code again
        // This reason does not make DBEdit select its text, unlike Tab, so the selection is made
        // here and the next key replaces the refused text.
        m_self->setFocus(Qt::OtherFocusReason);
        if (auto *edit = qobject_cast<QLineEdit *>(m_self)) edit->selectAll();
        return;
    }
    // A handler that refuses keeps the focus where it put it.
    if (!guard([this] { onExit(m_self); })) return;
    QWidget *now = QApplication::focusWidget();
    if (!destination || now == destination || now == m_self) return;
    if (destination->window() != m_self->window()) return;
    // The handler disabled where the clerk was going (a field it filled):
    // on to the control after the one left.
    QWidget *to = destination;
    if (!to->isVisible() || !to->isEnabled()) to = nextTabStop(m_self->window(), m_self, true);
    if (to && to != now) to->setFocus(Qt::TabFocusReason);
}

namespace {
// Raises the refusal of `code` unless blank or found.
void refuseUnknown(const DataControl::CodeLookup &lookup, const QVariant &code) {
    const QString text = code.toString().trimmed();
    // A missing lookup or a blank code passes. The order matters: calling an empty std::function
    // would throw, so it is tested first.
    if (!lookup.exists || text.isEmpty() || lookup.exists(code)) return;
    throw Exception(QStringLiteral("%1: o código %2 não está cadastrado.").arg(lookup.caption, text));
}

// A plain edit's lookup, kept as its child. `typed`: the text is the
// clerk's, not one the dialog showed.
class PlainCodeLookup : public QObject {
public:
    static constexpr QLatin1StringView kName{"kavra_codeLookup"};
    static const PlainCodeLookup *of(const QWidget *w) {
        return dynamic_cast<const PlainCodeLookup *>(w->findChild<QObject *>(QString(kName), Qt::FindDirectChildrenOnly));
    }
    PlainCodeLookup(QLineEdit *edit, DataControl::CodeLookup lookup) : QObject(edit), m_lookup(std::move(lookup)) {
        setObjectName(QString(kName));
        // textEdited comes first: a change to another text is the dialog's.
        QObject::connect(edit, &QLineEdit::textEdited, this, [this](const QString &t) {
            typed = true;
            m_edited = t;
        });
        // Typing 12 sends textEdited and then textChanged with the same text, so typed stays true.
        // A setText("15") by the dialog sends only textChanged, which differs from m_edited and
        // clears it.
        QObject::connect(edit, &QLineEdit::textChanged, this, [this](const QString &t) {
            if (t != m_edited) typed = false;
        });
        QObject::connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
            if (!typed || checking) return;
            // editingFinished can fire again while the refusal is handled, for instance if the
            // focus moves; the flag stops a nested check.
            checking = true;
            if (!guard([this, edit] { check(edit); })) {
                edit->setFocus(Qt::OtherFocusReason);
                edit->selectAll();
            }
            checking = false;
        });
    }
    void check(QLineEdit *edit) const {
        if (typed) refuseUnknown(m_lookup, edit->text().trimmed());
    }
    bool typed = false;

private:
    DataControl::CodeLookup m_lookup;
    QString m_edited;
    bool checking = false;
};
} // namespace

// Judges the field's stored value, not the text on screen, so updateRecord() has to run first. A
// null field passes.
void DataControl::checkCode() const {
    db::Field *f = field();
    if (f && !f->isNull()) refuseUnknown(m_lookup, f->value());
}

void setCodeLookup(QLineEdit *edit, DataControl::CodeLookup lookup) { new PlainCodeLookup(edit, std::move(lookup)); }

// Covers nested widgets too, as findChildren() searches recursively. For data controls without a
// plain lookup it reads the field, so text still waiting in a control must be written with
// updateRecord() beforehand. The first refusal ends the loop and is passed on to the caller.
void checkCodes(QWidget *form) {
    for (QWidget *w : form->findChildren<QWidget *>()) {
        auto *control = dynamic_cast<DataControl *>(w);
        const PlainCodeLookup *plain = PlainCodeLookup::of(w);
        if (control && !control->codeLookup().exists) continue;
        if (!control && !plain) continue;
        try {
            if (plain) {
                plain->check(static_cast<QLineEdit *>(w));
            } else {
                db::Field *f = control->field();
                // An unchanged code is let through, so an old record whose code is no longer on
                // file does not fail here.
                if (!f || f->isNull() || sameKey(f->value(), f->oldValue())) continue;
                control->checkCode();
            }
        } catch (...) {
            if (w->isVisible() && w->isEnabled()) w->setFocus(Qt::OtherFocusReason);
            throw;
        }
    }
}

void DataControl::enterControl() { guard([this] { onEnter(m_self); }); }

// Opening a popup such as a context menu, or switching windows, does not count as leaving the
// control, so it neither writes nor runs the enter and exit handlers.
bool DataControl::isExit(Qt::FocusReason reason) {
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

// ---------------------------------------------------------------- masks

namespace {
struct ConvertedMask {
    QString qt;
    QList<bool> editable;   // per position of the shown text
    QChar blank = u'_';
    bool saveLiterals = true;
};

// Translates one character at a time and records in step whether each shown position can be typed
// in. Traced: "!99/99/9999;1;_" splits into three sections, '!' is dropped, each 9 becomes Qt's 0
// and each '/' stays a literal, giving "00/00/0000;_" with positions 2 and 5 not editable. Case
// marks add nothing to the position list, because they take no place in the shown text.
ConvertedMask convertMask(const QString &legacy) {
    ConvertedMask out;
    if (legacy.isEmpty()) return out;
    QStringList parts = legacy.split(u';');
    QString pattern = parts.value(0);
    // A ';' can only be a section separator when sections follow.
    if (parts.size() >= 2) out.saveLiterals = parts.value(1).trimmed() != u"0";
    if (parts.size() >= 3 && !parts.value(2).isEmpty()) out.blank = parts.value(2).at(0);
    static const QString qtSpecial = QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{}");
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        auto editable = [&](QChar qtChar) {
            out.qt += qtChar;
            out.editable << true;
        };
        auto literal = [&](QChar ch) {
            if (qtSpecial.contains(ch)) out.qt += u'\\';
            out.qt += ch;
            out.editable << false;
        };
        switch (c.unicode()) {
        case '!': break;
        case '>': out.qt += u'>'; break;
        case '<':
            // The pair <> ends case conversion, which Qt writes as '!'; both characters are
            // consumed.
            if (i + 1 < pattern.size() && pattern.at(i + 1) == u'>') {
                out.qt += u'!';
                ++i;
            } else {
                out.qt += u'<';
            }
            break;
        case '\\':
            if (i + 1 < pattern.size()) literal(pattern.at(++i));
            break;
        // The digits trade places: Qt's 9 demands a digit and its 0 allows a blank, the reverse of
        // the legacy codes.
        case '0': editable(u'9'); break;
        case '9': editable(u'0'); break;
        case '#': editable(u'#'); break;
        case 'L': editable(u'A'); break;
        case 'l': editable(u'a'); break;
        case 'A': editable(u'N'); break;
        case 'a': editable(u'n'); break;
        case 'C': editable(u'X'); break;
        case 'c': editable(u'x'); break;
        case '_': literal(u' '); break;
        default: literal(c);
        }
    }
    out.qt += u';';
    out.qt += out.blank;
    return out;
}
} // namespace

QString qtInputMask(const QString &legacyMask, bool *saveLiterals) {
    const ConvertedMask mask = convertMask(legacyMask);
    if (saveLiterals) *saveLiterals = mask.saveLiterals;
    return legacyMask.isEmpty() ? QString() : mask.qt;
}

// ---------------------------------------------------------------- DBEdit

DBEdit::DBEdit(QWidget *parent, const QString &name) : QLineEdit(parent), DataControl(this) {
    setObjectName(name);
    // textEdited comes only from the user's changes; the setText() calls in loading and in focus
    // changes do not mark the control modified.
    connect(this, &QLineEdit::textEdited, this, [this] { userChanged(); });
}

void DBEdit::setEditMask(const QString &legacyMask) {
    m_legacyMask = legacyMask;
    setInputMask(qtInputMask(legacyMask, &m_saveLiterals));
    reload();
}

QString DBEdit::textForField(db::Field *f, bool focused) const {
    if (!f) return {};
    return focused || f->displayFormat().isEmpty() ? f->asString() : f->displayText();
}

void DBEdit::loadFromField(db::Field *f) {
    if (f && m_legacyMask.isEmpty() && !f->editMask().isEmpty())
        setInputMask(qtInputMask(f->editMask(), &m_saveLiterals));
    setText(textForField(f, hasFocus()));
    setCursorPosition(0);
}

// Under a mask the shown text is walked beside the position list of convertMask(). With
// "99/99;0;_" and "12/34" shown, typed collects "1234" and kept "12/34"; section two is 0, so
// "1234" is stored, and with 1 it would be "12/34". An unfilled position adds only a space to
// kept. If typed is blank the field is cleared.
void DBEdit::storeToField(db::Field &f) {
    QString value = text();
    if (!inputMask().isEmpty()) {
        const ConvertedMask mask = convertMask(m_legacyMask.isEmpty() ? f.editMask() : m_legacyMask);
        const QString shown = displayText();
        QString typed, kept;
        for (int i = 0; i < shown.size(); ++i) {
            const bool editable = mask.editable.value(i, true);
            const QChar c = shown.at(i);
            if (editable && c != mask.blank) typed += c;
            kept += editable && c == mask.blank ? u' ' : c;
        }
        value = typed.trimmed().isEmpty() ? QString() : mask.saveLiterals ? kept.trimmed() : typed;
    }
    if (value.isEmpty()) f.clear();
    else f.setAsString(value);
}

void DBEdit::focusInEvent(QFocusEvent *event) {
    QLineEdit::focusInEvent(event);
    if (!modified()) {
        // While focused the edit shows the plain text, not the display format.
        db::Field *f = field();
        const QString plain = textForField(f, true);
        if (plain != text()) {
            const bool blocked = blockSignals(true);
            setText(plain);
            blockSignals(blocked);
        }
    }
    // Entered from the keyboard, what is typed replaces the value (setting
    // the text above put the cursor past the mask, where digits are lost).
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason) {
        if (!inputMask().isEmpty() && !hasTypedText()) cursorToFirstBlank();
        else selectAll();
    }
    if (isExit(reason)) enterControl();
}

// Looks for a letter or digit since text() still holds the mask's literals: an empty date gives
// "//", which is not empty.
bool DBEdit::hasTypedText() const {
    for (const QChar c : text())
        if (c.isLetterOrNumber()) return true;
    return false;
}

void DBEdit::cursorToFirstBlank() {
    deselect();
    setCursorPosition(0);
}

void DBEdit::mousePressEvent(QMouseEvent *event) {
    QLineEdit::mousePressEvent(event);
    if (!inputMask().isEmpty() && !hasTypedText()) cursorToFirstBlank();
}

void DBEdit::focusOutEvent(QFocusEvent *event) {
    QLineEdit::focusOutEvent(event);
    if (!isExit(event->reason())) return;
    exitControl();
    // After a failed write exitControl() has taken the focus back or left the control modified;
    // then the typed text stays and the display format is not put on.
    if (!hasFocus() && !modified()) {
        const bool blocked = blockSignals(true);
        setText(textForField(field(), false));
        blockSignals(blocked);
    }
}

void DBEdit::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape && modified()) {
        reload();   // Esc drops what was typed, as the legacy edits did
        return;
    }
    // When the data set refuses to go into edit, or there is no field, the key is dropped before
    // it reaches the text. Navigation and copy keys pass.
    if (isEditingKey(event) && !isReadOnly() && !beginEdit()) return;
    QLineEdit::keyPressEvent(event);
}

// ---------------------------------------------------------------- DBMemo

DBMemo::DBMemo(QWidget *parent, const QString &name) : QPlainTextEdit(parent), DataControl(this) {
    setObjectName(name);
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // Cuts overlong text, pasted text included: with maxLength 10 a text of 12 keeps its first
        // 10. Field values being loaded are not cut. Signals are blocked because setPlainText()
        // would send textChanged again and enter this handler anew.
        if (maxLength > 0 && toPlainText().size() > maxLength && !loading()) {
            QString cut = toPlainText().left(maxLength);
            const bool blocked = blockSignals(true);
            setPlainText(cut);
            moveCursor(QTextCursor::End);
            blockSignals(blocked);
        }
        userChanged();
    });
}

void DBMemo::loadFromField(db::Field *f) { setPlainText(f ? f->asString() : QString()); }

void DBMemo::storeToField(db::Field &f) {
    const QString value = toPlainText();
    if (value.isEmpty()) f.clear();
    else f.setAsString(value);
}

void DBMemo::focusInEvent(QFocusEvent *event) {
    QPlainTextEdit::focusInEvent(event);
    if (isExit(event->reason())) enterControl();
}

void DBMemo::focusOutEvent(QFocusEvent *event) {
    QPlainTextEdit::focusOutEvent(event);
    if (isExit(event->reason())) exitControl();
}

void DBMemo::keyPressEvent(QKeyEvent *event) {
    const bool newLine = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if ((isEditingKey(event) || newLine) && !isReadOnly() && !beginEdit()) return;
    QPlainTextEdit::keyPressEvent(event);
}

// Pasting from the context menu and dropping text arrive here without a key press, so the edit
// state is asked for here too.
void DBMemo::insertFromMimeData(const QMimeData *source) {
    if (!isReadOnly() && beginEdit()) QPlainTextEdit::insertFromMimeData(source);
}

// ---------------------------------------------------------------- DBCheckBox

DBCheckBox::DBCheckBox(QWidget *parent, const QString &name, const QString &caption)
    : QCheckBox(caption, parent), DataControl(this) {
    setObjectName(name);
}

void DBCheckBox::loadFromField(db::Field *f) {
    setChecked(f && f->asString().compare(valueChecked, Qt::CaseInsensitive) == 0);
}

void DBCheckBox::storeToField(db::Field &f) { f.setAsString(isChecked() ? valueChecked : valueUnchecked); }

// Qt calls this for a click, before the tick changes, so a refusal leaves the box as it was. If
// the write fails, the control stays modified and exitControl() tries again.
void DBCheckBox::nextCheckState() {
    if (m_readOnly || !beginEdit()) return;
    QCheckBox::nextCheckState();
    userChanged();
    guard([this] { updateRecord(); });
}

void DBCheckBox::focusInEvent(QFocusEvent *event) {
    QCheckBox::focusInEvent(event);
    if (isExit(event->reason())) enterControl();
}

void DBCheckBox::focusOutEvent(QFocusEvent *event) {
    QCheckBox::focusOutEvent(event);
    if (isExit(event->reason())) exitControl();
}

// ---------------------------------------------------------------- DBRadioGroup

DBRadioGroup::DBRadioGroup(QWidget *parent, const QString &name, const QString &caption)
    : QGroupBox(caption, parent), DataControl(this), m_group(new QButtonGroup(this)) {
    setObjectName(name);
    new QGridLayout(this);
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) { chosen(id); });
}

void DBRadioGroup::setItems(const QStringList &captions, const QStringList &values) {
    for (QAbstractButton *b : m_group->buttons()) delete b;
    m_values = values;
    // Rounded up: 5 items in 2 columns give (5 + 2 - 1) / 2 = 3 rows, so item 3 lands in row 0 of
    // column 1. With no items rows is 0, but the loop that divides by it does not run.
    const int rows = int((captions.size() + m_columns - 1) / m_columns);
    for (int i = 0; i < captions.size(); ++i) {
        auto *button = new QRadioButton(captions[i], this);
        button->installEventFilter(this);
        if (auto *grid = qobject_cast<QGridLayout *>(layout())) grid->addWidget(button, i % rows, i / rows);
        else layout()->addWidget(button);   // a layout the screen put in its place
        button->show();   // items set again while the group is on screen
        // The id is the item's index, which valueOf(), loadFromField() and chosen() rely on.
        m_group->addButton(button, i);
    }
    reload();
}

void DBRadioGroup::setColumns(int columns) {
    if (columns < 1 || columns == m_columns) return;
    m_columns = columns;
    const QStringList captions = items();
    if (!captions.isEmpty()) setItems(captions, m_values);
}

QStringList DBRadioGroup::items() const {
    QStringList out;
    for (QAbstractButton *b : m_group->buttons()) out << b->text();
    return out;
}

int DBRadioGroup::itemIndex() const { return m_group->checkedId(); }

// click() takes the path of a real click through chosen(), so the read-only and edit rules apply;
// a disabled button ignores it, and an unknown index does nothing.
void DBRadioGroup::setItemIndex(int index) {
    if (QAbstractButton *b = m_group->button(index)) b->click();
}

void DBRadioGroup::setItemEnabled(int index, bool enabled) {
    if (QAbstractButton *b = m_group->button(index)) b->setEnabled(enabled);
}

bool DBRadioGroup::isItemEnabled(int index) const {
    const QAbstractButton *b = m_group->button(index);
    return b && b->isEnabledTo(this);   // the item's own state, not the group's
}

QString DBRadioGroup::valueOf(int index) const {
    if (index < m_values.size()) return m_values[index];
    QAbstractButton *b = m_group->button(index);
    return b ? b->text() : QString();
}

void DBRadioGroup::loadFromField(db::Field *f) {
    int index = -1;
    if (f && !f->isNull())
        for (int i = 0; i < m_group->buttons().size(); ++i)
            if (valueOf(i) == f->asString()) index = i;
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted to
    // show no choice at all (index -1).
    m_group->setExclusive(false);
    for (QAbstractButton *b : m_group->buttons()) b->setChecked(m_group->id(b) == index);
    m_group->setExclusive(true);
    m_shown = index;
}

void DBRadioGroup::storeToField(db::Field &f) {
    const int index = itemIndex();
    if (index < 0) f.clear();
    else f.setAsString(valueOf(index));
}

void DBRadioGroup::chosen(int index) {
    // A click on the item already shown also arrives here and must not put the data set into edit.
    if (index == m_shown) return;
    // Qt has already checked the clicked button by now, so a refusal has to set the old one again.
    if (m_readOnly || !beginEdit()) {
        reload();   // a read-only group keeps what the field says
        return;
    }
    userChanged();
    guard([this] { updateRecord(); });
}

bool DBRadioGroup::eventFilter(QObject *watched, QEvent *event) {
    // The group is one control: moving between its buttons is no exit.
    if (event->type() == QEvent::FocusIn && isExit(static_cast<QFocusEvent *>(event)->reason())) {
        if (!m_inside) enterControl();
        m_inside = true;
    } else if (event->type() == QEvent::FocusOut && isExit(static_cast<QFocusEvent *>(event)->reason())) {
        QWidget *next = QApplication::focusWidget();
        if (!next || !isAncestorOf(next)) {
            m_inside = false;
            exitControl();
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

// ---------------------------------------------------------------- DBLookupComboBox

DBLookupComboBox::DBLookupComboBox(QWidget *parent, const QString &name) : QComboBox(parent), DataControl(this) {
    setObjectName(name);
    // activated comes only from the user's choice, not from setCurrentIndex().
    connect(this, &QComboBox::activated, this, [this](int index) { userChose(index); });
}

DBLookupComboBox::~DBLookupComboBox() = default;

void DBLookupComboBox::setListSource(db::DataSource *source) {
    m_listSource.attach(source, [this](bool stateChanged) {
        // Notifications without stateChanged are passed over, and m_filling ignores those that
        // reloadList() causes by walking the rows.
        if (stateChanged && !m_filling) reloadList();
    });
    reloadList();
}

void DBLookupComboBox::reloadList() {
    // Taken before clear(), which drops the items. It is put back only when there is no bound
    // field; otherwise the field's value decides.
    const QVariant current = keyValue();
    // Keeps loadFromField() from picking an item in the half-built list; the selection is set at
    // the end.
    m_filling = true;
    clear();
    db::DataSet *list = m_listSource ? m_listSource->dataSet() : nullptr;
    if (list && list->isActive() && list->findField(keyField) && list->findField(listField)) {
        // Read the list without moving its cursor for good.
        const auto mark = list->bookmark();
        list->disableControls();
        try {
            for (list->first(); !list->eof(); list->next())
                addItem(list->fieldByName(listField).asString(), list->fieldByName(keyField).value());
            if (list->bookmarkValid(mark)) list->gotoBookmark(mark);
        } catch (...) {
            list->enableControls();
            m_filling = false;
            throw;
        }
        list->enableControls();
    }
    m_filling = false;
    db::Field *f = field();
    setKeyValue(f ? f->value() : current);
}

QVariant DBLookupComboBox::keyValue() const { return currentIndex() >= 0 ? itemData(currentIndex()) : QVariant(); }

// Selects the first item with an equal key; if none matches, index -1 shows nothing selected and
// keyValue() then returns an invalid variant.
void DBLookupComboBox::setKeyValue(const QVariant &key) {
    int found = -1;
    for (int i = 0; i < count() && found < 0; ++i)
        if (sameKey(itemData(i), key)) found = i;
    setCurrentIndex(found);
}

void DBLookupComboBox::loadFromField(db::Field *f) {
    if (!m_filling) setKeyValue(f ? f->value() : QVariant());
}

void DBLookupComboBox::storeToField(db::Field &f) { f.setValue(keyValue()); }

void DBLookupComboBox::userChose(int index) {
    if (!dataSource()) {
        userChanged();
        return;
    }
    if (m_readOnly || !beginEdit()) {
        reload();
        return;
    }
    // Set again in case the move into edit changed the selection, for the store reads the current
    // index.
    setCurrentIndex(index);
    userChanged();
    guard([this] { updateRecord(); });
}

void DBLookupComboBox::showPopup() {
    if (!m_readOnly) QComboBox::showPopup();
}

void DBLookupComboBox::hidePopup() {
    QComboBox::hidePopup();
    guard([this] { onCloseUp(this); });
}

void DBLookupComboBox::focusInEvent(QFocusEvent *event) {
    QComboBox::focusInEvent(event);
    if (isExit(event->reason())) enterControl();
}

void DBLookupComboBox::focusOutEvent(QFocusEvent *event) {
    QComboBox::focusOutEvent(event);
    if (isExit(event->reason())) exitControl();
}

// ---------------------------------------------------------------- DBDateEdit

DBDateEdit::DBDateEdit(QWidget *parent, const QString &name) : DBEdit(parent, name) {
    setEditMask(QStringLiteral("!99/99/9999;1;_"));
}

QString DBDateEdit::textForField(db::Field *f, bool) const {
    if (!f || f->isNull()) return {};
    return ptbr::formatDate(f->asDateTime());
}

void DBDateEdit::storeToField(db::Field &f) {
    // An untouched mask, "__/__/____", is empty once blanks and slashes are gone, and clears the
    // field.
    QString typed = displayText();
    if (typed.remove(u'_').remove(u'/').trimmed().isEmpty()) {
        f.clear();
        return;
    }
    const QString shown = displayText().replace(u'_', u' ').trimmed();
    const std::optional<DateTime> date = ptbr::parseDateTime(shown);
    if (!date) throw Exception(u"'"_qs + shown + u"' não é uma data válida"_qs);
    f.setAsDateTime(DateTime::fromDate(date->date()));
}

// ---------------------------------------------------------------- DBNumberEdit

DBNumberEdit::DBNumberEdit(QWidget *parent, const QString &name) : DBEdit(parent, name) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

QString DBNumberEdit::textForField(db::Field *f, bool focused) const {
    if (!f || f->isNull()) return {};
    if (!focused) return ptbr::formatFloat(displayFormat, f->asFloat());
    // decimals 2 builds "0.##" and decimals 0 builds "0", so the focused text has no thousands
    // separators to type around.
    return ptbr::formatFloat(decimals > 0 ? u"0."_qs + QString(decimals, u'#') : u"0"_qs, f->asFloat());
}

void DBNumberEdit::storeToField(db::Field &f) {
    const QString typed = text().trimmed();
    if (typed.isEmpty()) {
        f.clear();
        return;
    }
    const std::optional<double> value = ptbr::parseFloat(typed);
    if (!value) throw Exception(u"'"_qs + typed + u"' não é um valor numérico válido"_qs);
    f.setValue(*value);
}

void DBNumberEdit::keyPressEvent(QKeyEvent *event) {
    const QString text = event->text();
    // Only single printable characters are tested, so Backspace and shortcuts pass. Pasted text is
    // not filtered here; storeToField() raises if it does not parse as a number.
    if (text.size() == 1 && text.at(0).isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        const QChar c = text.at(0);
        if (!c.isDigit() && c != u',' && c != u'.' && c != u'-') return;   // only a number can be typed
    }
    DBEdit::keyPressEvent(event);
}

// ---------------------------------------------------------------- DBText

DBText::DBText(QWidget *parent, const QString &name) : QLabel(parent), DataControl(this) { setObjectName(name); }

void DBText::loadFromField(db::Field *f) { setText(f ? f->displayText() : QString()); }

} // namespace kavra::ui
