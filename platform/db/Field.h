#pragma once
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"

#include <QString>
#include <QVariant>

namespace kavra::db {

enum class FieldType { Unknown, String, Integer, Float, DateTime, Blob };

// How a field takes part in writing a data set's changes back (flags).
enum ProviderFlag : int { pfInUpdate = 1, pfInWhere = 2, pfInKey = 4, pfHidden = 8 };
using ProviderFlags = int;

class DataSet;

// One column of a data set, read and written on its current row. Values are
// typed: String QString, Integer qlonglong, Float double, DateTime
// kavra::DateTime, Blob QByteArray; null is an invalid QVariant.
class Field {
public:
    Field(DataSet *dataSet, QString name, FieldType type, int index);

    const QString &fieldName() const { return m_name; }
    FieldType dataType() const { return m_type; }
    int index() const { return m_index; }
    DataSet *dataSet() const { return m_dataSet; }

    // Display settings; kept across reopenings while the column stays.
    QString displayLabel() const { return m_displayLabel.isEmpty() ? m_name : m_displayLabel; }
    void setDisplayLabel(const QString &label) { m_displayLabel = label; }
    const QString &displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &format) { m_displayFormat = format; }
    const QString &editMask() const { return m_editMask; }
    void setEditMask(const QString &mask) { m_editMask = mask; }
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isRequired() const { return m_required; }
    void setRequired(bool required) { m_required = required; }
    ProviderFlags providerFlags() const { return m_providerFlags; }
    void setProviderFlags(ProviderFlags flags) { m_providerFlags = flags; }

    bool isNull() const;
    QVariant value() const;          // typed, as above
    QVariant asVariant() const { return value(); }
    QVariant oldValue() const;       // as read from the database (or last committed)
    QVariant newValue() const { return value(); }
    QString asString() const;        // '' for null; numbers with the decimal comma
    double asFloat() const;          // 0 for null
    qint64 asInteger() const;        // 0 for null; rounds floats
    DateTime asDateTime() const;     // 0 for null
    bool asBoolean() const;
    QString displayText() const;     // through the display format

    // Writing needs the data set in edit or insert state.
    void setValue(const QVariant &value);
    void setAsString(const QString &text);
    void setAsFloat(double value) { setValue(value); }
    void setAsInteger(qint64 value) { setValue(qlonglong(value)); }
    void setAsDateTime(DateTime value) { setValue(QVariant::fromValue(value)); }
    void clear() { setValue(QVariant()); }

    // The value converted to this field's type (throws kavra::Exception when it
    // cannot be).
    QVariant convert(const QVariant &value) const;

private:
    friend class DataSet;
    DataSet *m_dataSet;
    QString m_name;
    FieldType m_type;
    int m_index;
    QString m_displayLabel, m_displayFormat, m_editMask;
    bool m_readOnly = false;
    bool m_required = false;
    ProviderFlags m_providerFlags = pfInUpdate | pfInWhere;
};

// The text the legacy engine gives a value: numbers with the decimal comma and
// no grouping, dates "dd/mm/yyyy" plus " hh:nn:ss" when there is a time.
QString variantText(const QVariant &value);
// A value read as a number or a date the way a field reads it: text is
// parsed (throwing kavra::Exception when it is not one), null gives 0.
double variantFloat(const QVariant &value);
DateTime variantDateTime(const QVariant &value);

} // namespace kavra::db
