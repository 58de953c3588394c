#pragma once
#include <QVarLengthArray>
#include <QString>
#include <QVariant>

namespace kavra::db {

// Values bound to a statement's :names, matched without regard to case.
// Values: null QVariant, bool, integers, double, QString ('' binds as NULL,
// as in Oracle), QByteArray (blob), kavra::DateTime, QDate, QDateTime.
class Params {
public:
    Params() = default;
    Params(std::initializer_list<std::pair<QString, QVariant>> values);

    Params &set(const QString &name, const QVariant &value);
    bool contains(const QString &name) const;
    QVariant value(const QString &name) const;   // null when absent
    const QVariant *find(const QString &name) const;   // nullptr when absent
    int size() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.isEmpty(); }

private:
    int indexOf(const QString &name) const;
    // Statements bind a handful of values: keep them off the heap.
    QVarLengthArray<std::pair<QString, QVariant>, 6> m_items;
};

} // namespace kavra::db
