/*
 * Keeps the named parameters of a statement, converts the values they are given, and reads
 * parameter names out of SQL text. The names passed to reset decide which Param objects carry
 * over, values included, and which start empty. bindings then copies the current values into a
 * Params, so a later change to a Param does not reach a set already taken.
 */
#include "platform/db/Param.h"

namespace kavra::db {

namespace {
// The field-type conversions apply to parameters too; a detached field does
// the work without a data set.
QVariant convertTo(FieldType type, const QVariant &value) {
    Field f(nullptr, QString(), type, -1);
    return f.convert(value);
}

FieldType typeOf(const QVariant &v) {
    // The id of a custom type is assigned at run time, so it cannot be a case label below.
    if (v.userType() == qMetaTypeId<DateTime>()) return FieldType::DateTime;
    switch (v.userType()) {
    case QMetaType::Double:
    case QMetaType::Float: return FieldType::Float;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool: return FieldType::Integer;
    case QMetaType::QDate:
    case QMetaType::QDateTime: return FieldType::DateTime;
    case QMetaType::QByteArray: return FieldType::Blob;
    case QMetaType::QString: return FieldType::String;
    default: return FieldType::Unknown;
    }
}
} // namespace

void Param::setDataType(FieldType type) {
    m_type = type;
    // Unknown leaves the held value as it is, and the next setValue picks the type anew.
    if (m_value.isValid() && type != FieldType::Unknown) m_value = convertTo(type, m_value);
}

void Param::setValue(const QVariant &value) {
    // The first recognised value fixes the type: after 5, a text "7" is converted to Integer. An
    // invalid value leaves an untyped parameter untyped, but still counts as bound.
    if (m_type == FieldType::Unknown) m_type = typeOf(value);
    m_value = (value.isValid() && !value.isNull()) ? convertTo(m_type, value) : QVariant();
    m_bound = true;
}

void Param::setTyped(FieldType type, const QVariant &value) {
    m_type = type;
    m_value = convertTo(type, value);
    m_bound = true;
}

// Binds NULL and keeps the type, so a later setValue still converts to it.
void Param::clear() {
    m_value = QVariant();
    m_bound = true;
}

DateTime Param::asDateTime() const {
    if (!m_value.isValid()) return DateTime();
    return convertTo(FieldType::DateTime, m_value).value<DateTime>();
}

Param *ParamList::findParam(const QString &name) {
    for (auto &p : m_items)
        if (p->name().compare(name, Qt::CaseInsensitive) == 0) return p.get();
    return nullptr;
}

Param &ParamList::paramByName(const QString &name) {
    if (Param *p = findParam(name)) return *p;
    throw Exception(u"Parâmetro '"_qs + name + u"' não encontrado"_qs);
}

QStringList ParamList::names() const {
    QStringList out;
    for (const auto &p : m_items) out << p->name();
    return out;
}

Param &ParamList::add(const QString &name) {
    m_items.append(std::make_shared<Param>(name));
    // The reference survives later additions, because the list holds pointers and not the objects
    // themselves.
    return *m_items.last();
}

void ParamList::reset(const QStringList &names) {
    QList<std::shared_ptr<Param>> items;
    for (const QString &name : names) {
        std::shared_ptr<Param> kept;
        for (const auto &p : m_items)
            if (p->name().compare(name, Qt::CaseInsensitive) == 0) kept = p;
        // A kept parameter is the same object, with its type, bound flag and old spelling: "id"
        // stays "id" when the new name is "ID".
        items.append(kept ? kept : std::make_shared<Param>(name));
    }
    m_items = std::move(items);
}

Params ParamList::bindings() const {
    Params out;
    for (const auto &p : m_items) out.set(p->name(), p->value());
    return out;
}

// One pass over the text: "x = ':a' AND y = :B OR z = :b" gives only B, as the literal is skipped
// and the repeat differs just in case.
QStringList parseParamNames(const QString &sql) {
    QStringList names;
    const int n = sql.size();
    auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#'; };
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {   // literal or quoted name: skip to its end ('' / "" double up)
            for (++i; i < n; ++i) {
                if (sql[i] == c) {
                    if (i + 1 < n && sql[i + 1] == c) ++i;
                    else break;
                }
            }
            continue;
        }
        if (c != u':') continue;
        if (i + 1 < n && sql[i + 1] == u':') { ++i; continue; }
        int j = i + 1;
        if (j < n && sql[j] == u'"') {   // :"quoted name"
            const int end = sql.indexOf(u'"', j + 1);
            // Without a closing quote the scan ends, keeping the names found so far.
            if (end < 0) break;
            const QString name = sql.mid(j + 1, end - j - 1);
            bool seen = false;
            for (const QString &s : std::as_const(names)) seen = seen || s.compare(name, Qt::CaseInsensitive) == 0;
            if (!seen && !name.isEmpty()) names << name;
            i = end;
            continue;
        }
        while (j < n && isNameChar(sql[j])) ++j;
        // A colon with no name after it, as in ":=", is no parameter.
        if (j == i + 1) continue;
        const QString name = sql.mid(i + 1, j - i - 1);
        bool seen = false;
        for (const QString &s : std::as_const(names)) seen = seen || s.compare(name, Qt::CaseInsensitive) == 0;
        if (!seen) names << name;
        // Stops on the name's last character, since the loop's own step moves past it.
        i = j - 1;
    }
    return names;
}

} // namespace kavra::db
