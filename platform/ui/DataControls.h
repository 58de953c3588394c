#pragma once
#include "platform/db/DataSource.h"
#include "platform/ui/Event.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QVariant>

#include <functional>

class QButtonGroup;

namespace kavra::db {
class DataSource;
class Field;
} // namespace kavra::db

namespace kavra::ui {

// What every data-aware control shares: the link to one field of a data
// source, the enter/exit/change events, and the legacy editing rules. Typing
// puts the data set into edit; the text reaches the field when the control is
// left (or the form's active control is cleared). A failed write keeps the
// focus in the control and goes to the exception hook; the exit handler runs
// only after a good write.
class DataControl {
public:
    explicit DataControl(QWidget *self);
    virtual ~DataControl();
    DataControl(const DataControl &) = delete;
    DataControl &operator=(const DataControl &) = delete;

    db::DataSource *dataSource() const { return m_source.get(); }
    void setDataSource(db::DataSource *source);
    const QString &dataField() const { return m_fieldName; }
    void setDataField(const QString &name);
    // The bound field; null when unbound, closed or absent.
    db::Field *field() const;

    NotifyEvent onEnter, onExit, onChange;

    // A code with a lookup: the caption names the field in the refusal and
    // `exists` says whether a typed code is on file. A code typed here and
    // not found is refused when the control is left (before its exit
    // handler) and when the record is saved (checkCodes).
    struct CodeLookup {
        QString caption;
        std::function<bool(const QVariant &code)> exists;
    };
    void setCodeLookup(CodeLookup lookup) { m_lookup = std::move(lookup); }
    const CodeLookup &codeLookup() const { return m_lookup; }
    // Raises the refusal when the field holds a code its lookup does not find.
    void checkCode() const;

    bool modified() const { return m_modified; }
    // Writes what the user typed to the field (nothing when unmodified).
    void updateRecord();
    // Leaving the control: write, then the exit handler; on a failed write
    // the focus comes back.
    void exitControl();
    // Shows the field's value again, dropping what was typed.
    void reload();

protected:
    virtual void loadFromField(db::Field *field) = 0;   // null: show empty
    virtual void storeToField(db::Field &field) = 0;
    // Puts the data set into edit; false when the field cannot be changed.
    bool beginEdit();
    void userChanged();   // the user changed the value
    void enterControl();
    bool loading() const { return m_loading; }
    QWidget *self() const { return m_self; }
    // True for the focus changes that are legacy exits (not a popup, not
    // another window becoming active).
    static bool isExit(Qt::FocusReason reason);

private:
    void dataChanged(bool stateChanged);
    QWidget *m_self;
    db::SourceLink m_source;
    QString m_fieldName;
    CodeLookup m_lookup;
    bool m_modified = false;
    bool m_loading = false;
    bool m_writing = false;
};

// Every code of `form`'s controls whose field was changed and whose lookup
// does not find it: the first one is refused, its control focused.
void checkCodes(QWidget *form);

// Single-line edit. The mask uses the legacy notation ("!99/99/9999;1;_":
// 0 digit, 9 optional digit, L letter, A letter or digit, C any character,
// > < upper/lower case; section two 0 stores the text without literals).
class DBEdit : public QLineEdit, public DataControl {
    Q_OBJECT
public:
    explicit DBEdit(QWidget *parent = nullptr, const QString &name = {});
    void setEditMask(const QString &legacyMask);
    const QString &editMask() const { return m_legacyMask; }

protected:
    void loadFromField(db::Field *field) override;
    void storeToField(db::Field &field) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    virtual QString textForField(db::Field *field, bool focused) const;

private:
    // A masked edit with nothing typed takes digits from its first position.
    bool hasTypedText() const;
    void cursorToFirstBlank();
    QString m_legacyMask;
    bool m_saveLiterals = true;
};

// Qt's input mask for a legacy edit mask; `saveLiterals` tells section two.
QString qtInputMask(const QString &legacyMask, bool *saveLiterals = nullptr);

class DBMemo : public QPlainTextEdit, public DataControl {
    Q_OBJECT
public:
    explicit DBMemo(QWidget *parent = nullptr, const QString &name = {});
    int maxLength = 0;   // 0: no limit

protected:
    void loadFromField(db::Field *field) override;
    void storeToField(db::Field &field) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
};

// Ticked when the field holds valueChecked ("1" unless given), compared
// without regard to case; a click writes the field at once.
class DBCheckBox : public QCheckBox, public DataControl {
    Q_OBJECT
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
public:
    explicit DBCheckBox(QWidget *parent = nullptr, const QString &name = {}, const QString &caption = {});
    QString valueChecked = QStringLiteral("1");
    QString valueUnchecked = QStringLiteral("0");
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

protected:
    void loadFromField(db::Field *field) override;
    void storeToField(db::Field &field) override;
    void nextCheckState() override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool m_readOnly = false;
};

// Radio buttons for the items; the field holds the item's value (the
// caption when no values are given). A choice writes the field at once.
class DBRadioGroup : public QGroupBox, public DataControl {
    Q_OBJECT
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
public:
    explicit DBRadioGroup(QWidget *parent = nullptr, const QString &name = {}, const QString &caption = {});
    void setItems(const QStringList &captions, const QStringList &values = {});
    // The items fill the columns top to bottom, left to right.
    void setColumns(int columns);
    QStringList items() const;
    const QStringList &values() const { return m_values; }
    int itemIndex() const;
    void setItemIndex(int index);   // chooses as the user would
    // A disabled item cannot be chosen; the field may still hold its value.
    void setItemEnabled(int index, bool enabled);
    bool isItemEnabled(int index) const;
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

protected:
    void loadFromField(db::Field *field) override;
    void storeToField(db::Field &field) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void chosen(int index);
    QString valueOf(int index) const;
    QButtonGroup *m_group;
    QStringList m_values;
    bool m_readOnly = false;
    int m_shown = -1;
    bool m_inside = false;
    int m_columns = 1;
};

// A list of the rows of `listSource`, showing `listField`; the bound field
// takes the chosen row's `keyField` (at once). Without a bound field it is a
// plain picker: keyValue() says what was chosen.
class DBLookupComboBox : public QComboBox, public DataControl {
    Q_OBJECT
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
public:
    explicit DBLookupComboBox(QWidget *parent = nullptr, const QString &name = {});
    ~DBLookupComboBox() override;
    void setListSource(db::DataSource *source);
    db::DataSource *listSource() const { return m_listSource.get(); }
    QString keyField, listField;
    void reloadList();
    QVariant keyValue() const;
    void setKeyValue(const QVariant &key);
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    NotifyEvent onCloseUp;

protected:
    void loadFromField(db::Field *field) override;
    void storeToField(db::Field &field) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void hidePopup() override;
    void showPopup() override;

private:
    void userChose(int index);
    db::SourceLink m_listSource;
    bool m_readOnly = false;
    bool m_filling = false;
};

// Dates typed as dd/mm/yyyy.
class DBDateEdit : public DBEdit {
    Q_OBJECT
public:
    explicit DBDateEdit(QWidget *parent = nullptr, const QString &name = {});

protected:
    void storeToField(db::Field &field) override;
    QString textForField(db::Field *field, bool focused) const override;
};

// Amounts typed the Brazilian way ("1.234,56"); shown through displayFormat
// while not focused.
class DBNumberEdit : public DBEdit {
    Q_OBJECT
public:
    explicit DBNumberEdit(QWidget *parent = nullptr, const QString &name = {});
    int decimals = 2;
    QString displayFormat = QStringLiteral("#,##0.00");

protected:
    void storeToField(db::Field &field) override;
    QString textForField(db::Field *field, bool focused) const override;
    void keyPressEvent(QKeyEvent *event) override;
};

// A read-only text showing the field.
class DBText : public QLabel, public DataControl {
    Q_OBJECT
public:
    explicit DBText(QWidget *parent = nullptr, const QString &name = {});

protected:
    void loadFromField(db::Field *field) override;
    void storeToField(db::Field &) override {}
};

} // namespace kavra::ui
