/*
 * Reads and writes one column on a data set's current row, converting between stored values and
 * the types callers ask for. Reads first ask the data set for the stored column and take the value
 * straight from it; when there is none, they use the data set's current value as a QVariant.
 * Writes go through convert, which brings the value to the field's type or throws, and then to
 * setCurrentValue. The free functions apply the same reading rules to a QVariant without a field.
 */
#include "platform/db/Field.h"
#include "platform/core/Format.h"
#include "platform/db/DataSet.h"

#include <cmath>

namespace kavra::db {

using Kind = ColumnStore::Kind;

namespace {
// Null reads as 0 and a date as its day count; text must parse as a Brazilian number, and blank
// text gets no exception of its own here, unlike in convert.
double floatOf(const QVariant &v) {
    if (!v.isValid()) return 0;
    if (v.userType() == qMetaTypeId<DateTime>()) return v.value<DateTime>().days();
    if (v.userType() == QMetaType::QString) {
        const auto parsed = ptbr::parseFloat(v.toString());
        if (!parsed) throw Exception(u"'"_qs + v.toString() + u"' não é um valor numérico válido"_qs);
        return *parsed;
    }
    return v.toDouble();
}

// A plain number is taken as a day count, the inverse of what floatOf does with a date.
DateTime dateTimeOf(const QVariant &v) {
    if (!v.isValid()) return DateTime();
    if (v.userType() == qMetaTypeId<DateTime>()) return v.value<DateTime>();
    if (v.userType() == QMetaType::QString) {
        const auto parsed = ptbr::parseDateTime(v.toString());
        if (!parsed) throw Exception(u"'"_qs + v.toString() + u"' não é uma data válida"_qs);
        return *parsed;
    }
    return DateTime(v.toDouble());
}
} // namespace

Field::Field(DataSet *dataSet, QString name, FieldType type, int index)
    : m_dataSet(dataSet), m_name(std::move(name)), m_type(type), m_index(index) {}

// Reads on a stored row go to the field's column; the edit buffer holds
// QVariants.
QVariant Field::value() const {
    // Filled by storedColumn and read only when a column came back.
    int row;
    if (const auto *c = m_dataSet->storedColumn(m_index, row)) return c->value(row);
    return m_dataSet->currentValue(m_index, false);
}

bool Field::isNull() const {
    int row;
    if (const auto *c = m_dataSet->storedColumn(m_index, row)) return c->isNull(row);
    return !m_dataSet->currentValue(m_index, false).isValid();
}

// The flag true asks for the value before editing; the other reads pass false.
QVariant Field::oldValue() const { return m_dataSet->currentValue(m_index, true); }

QString variantText(const QVariant &v) {
    if (!v.isValid() || v.isNull()) return {};
    if (v.userType() == qMetaTypeId<DateTime>()) {
        const DateTime dt = v.value<DateTime>();
        // A time of exactly midnight is taken as no time, so the text holds the date alone.
        return ptbr::formatDateTime(dt.time() == QTime(0, 0) ? u"dd/mm/yyyy"_qs : u"dd/mm/yyyy hh:nn:ss"_qs, dt);
    }
    switch (v.userType()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        // Fifteen significant digits hide binary noise: 0.1 + 0.2 reads "0,3".
        QString s = QString::number(v.toDouble(), 'g', 15);
        if (s.contains(u'e')) s = QString::number(v.toDouble(), 'f', 0);
        return s.replace(u'.', ptbr::kDecimalSeparator);
    }
    case QMetaType::QByteArray: return QString::fromLatin1(v.toByteArray());
    default: return v.toString();
    }
}

QString Field::asString() const {
    int row;
    const auto *c = m_dataSet->storedColumn(m_index, row);
    // Text columns skip the QVariant; other kinds are worded by variantText.
    if (c && c->kind == Kind::Text) return c->isNull(row) ? QString() : c->text(row);
    return variantText(c ? c->value(row) : m_dataSet->currentValue(m_index, false));
}

// Real, date and integer columns are read without building a QVariant; the other kinds go through
// floatOf, which throws on text that is no number.
double Field::asFloat() const {
    int row;
    const auto *c = m_dataSet->storedColumn(m_index, row);
    if (!c) return floatOf(m_dataSet->currentValue(m_index, false));
    if (c->isNull(row)) return 0;
    switch (c->kind) {
    case Kind::Real:
    case Kind::Date: return c->real(row);
    case Kind::Integer: return double(c->integer(row));
    default: return floatOf(c->value(row));
    }
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. Going through double, whole numbers are
// exact up to 2^53.
qint64 Field::asInteger() const { return qint64(std::llround(asFloat())); }

DateTime Field::asDateTime() const {
    int row;
    const auto *c = m_dataSet->storedColumn(m_index, row);
    if (!c) return dateTimeOf(m_dataSet->currentValue(m_index, false));
    if (c->isNull(row)) return DateTime();
    switch (c->kind) {
    case Kind::Real:
    case Kind::Date: return DateTime(c->real(row));
    case Kind::Integer: return DateTime(double(c->integer(row)));
    default: return dateTimeOf(c->value(row));
    }
}

bool Field::asBoolean() const {
    const QVariant v = value();
    if (!v.isValid()) return false;
    if (v.userType() == QMetaType::QString) {
        // Text outside this list, blank included, is false; case and outer blanks do not matter.
        const QString s = v.toString().trimmed().toUpper();
        return s == u"1" || s == u"S" || s == u"T" || s == u"TRUE" || s == u"Y";
    }
    return v.toDouble() != 0;
}

QString Field::displayText() const {
    const QVariant v = value();
    // Null leaves here too, so a numeric format never turns it into a zero.
    if (!v.isValid() || m_displayFormat.isEmpty()) return variantText(v);
    if (m_type == FieldType::DateTime) return ptbr::formatDateTime(m_displayFormat, asDateTime());
    if (m_type == FieldType::Float || m_type == FieldType::Integer) {
        return ptbr::formatFloat(m_displayFormat, asFloat());
    }
    return variantText(v);
}

// Brings any input to the type this field stores. Null and invalid values become an invalid
// QVariant, the one form of null the data set sees from setValue.
QVariant Field::convert(const QVariant &v) const {
    if (!v.isValid() || v.isNull()) return {};
    const bool isText = v.userType() == QMetaType::QString;
    switch (m_type) {
    case FieldType::String: {
        const QString s = isText ? v.toString() : variantText(v);
        // Empty text is stored as null, but text made of blanks stays as it is; for numbers and
        // dates blank text is null too.
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    case FieldType::Integer:
    case FieldType::Float: {
        double d;
        if (isText) {
            if (v.toString().trimmed().isEmpty()) return {};
            const auto parsed = ptbr::parseFloat(v.toString());
            if (!parsed) throw Exception(u"'"_qs + v.toString() + u"' não é um valor numérico válido"_qs);
            d = *parsed;
        } else if (v.userType() == qMetaTypeId<DateTime>()) {
            d = v.value<DateTime>().days();
        } else {
            bool ok = false;
            d = v.toDouble(&ok);
            if (!ok) throw Exception(u"Valor inválido para o campo "_qs + m_name);
        }
        // Integer fields round and do not cut: "2,7" is stored as 3.
        return m_type == FieldType::Integer ? QVariant(qlonglong(std::llround(d))) : QVariant(d);
    }
    case FieldType::DateTime: {
        if (v.userType() == qMetaTypeId<DateTime>()) return v;
        if (v.userType() == QMetaType::QDate) return QVariant::fromValue(DateTime::fromDate(v.toDate()));
        if (v.userType() == QMetaType::QDateTime) return QVariant::fromValue(DateTime::fromDateTime(v.toDateTime()));
        if (isText) {
            if (v.toString().trimmed().isEmpty()) return {};
            const auto parsed = ptbr::parseDateTime(v.toString());
            if (!parsed) throw Exception(u"'"_qs + v.toString() + u"' não é uma data válida"_qs);
            return QVariant::fromValue(*parsed);
        }
        // Other values are read as a day count.
        return QVariant::fromValue(DateTime(v.toDouble()));
    }
    case FieldType::Blob: return v.userType() == QMetaType::QByteArray ? v : QVariant(v.toString().toUtf8());
    case FieldType::Unknown: return v;
    }
    return v;
}

// Conversion comes first, so when it throws the data set has not been touched.
void Field::setValue(const QVariant &v) { m_dataSet->setCurrentValue(m_index, convert(v)); }

void Field::setAsString(const QString &text) { setValue(text); }

double variantFloat(const QVariant &value) { return floatOf(value); }
DateTime variantDateTime(const QVariant &value) { return dateTimeOf(value); }

} // namespace kavra::db
