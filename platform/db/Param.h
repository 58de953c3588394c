#pragma once
#include "platform/db/Field.h"
#include "platform/db/Params.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace kavra::db {

// A parameter of a query or stored procedure. Type and value can be set in
// either order: a typed parameter converts what it is given, an untyped one
// takes the type of the value.
class Param {
public:
    explicit Param(QString name) : m_name(std::move(name)) {}

    const QString &name() const { return m_name; }
    FieldType dataType() const { return m_type; }
    void setDataType(FieldType type);
    bool isNull() const { return !m_value.isValid(); }
    bool isBound() const { return m_bound; }

    QVariant value() const { return m_value; }
    void setValue(const QVariant &value);
    void clear();

    QString asString() const { return variantText(m_value); }
    double asFloat() const { return m_value.toDouble(); }
    qint64 asInteger() const { return m_value.toLongLong(); }
    DateTime asDateTime() const;
    void setAsString(const QString &value) { setTyped(FieldType::String, value); }
    void setAsFloat(double value) { setTyped(FieldType::Float, value); }
    void setAsInteger(qint64 value) { setTyped(FieldType::Integer, qlonglong(value)); }
    void setAsDateTime(DateTime value) { setTyped(FieldType::DateTime, QVariant::fromValue(value)); }
    void setAsBlob(const QByteArray &value) { setTyped(FieldType::Blob, value); }

private:
    void setTyped(FieldType type, const QVariant &value);
    QString m_name;
    FieldType m_type = FieldType::Unknown;
    QVariant m_value;
    bool m_bound = false;
};

// The parameters of a statement, in order of first appearance, found by name
// without regard to case.
class ParamList {
public:
    int count() const { return int(m_items.size()); }
    Param &operator[](int index) { return *m_items.at(index); }
    const Param &operator[](int index) const { return *m_items.at(index); }
    Param &paramByName(const QString &name);   // throws when absent
    Param *findParam(const QString &name);
    QStringList names() const;

    // Rebuilds the list for new names, keeping the values of names that stay.
    void reset(const QStringList &names);
    void clear() { m_items.clear(); }
    Param &add(const QString &name);
    Params bindings() const;

private:
    QList<std::shared_ptr<Param>> m_items;
};

// The :names of a statement in order of first appearance: also inside
// comments (the legacy engine read them there too), never inside string
// literals or quoted names; "::" is a literal colon.
QStringList parseParamNames(const QString &sql);

} // namespace kavra::db
