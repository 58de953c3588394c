#pragma once
#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

namespace kavra::net {

// A JSON object that keeps its members in the order they were added
// (QJsonObject sorts them), for services and files whose texts are compared
// byte for byte.
class OrderedJsonObject {
public:
    // Appends the member, or replaces its value where it stands.
    void insert(const QString &name, const QJsonValue &value);
    QJsonValue value(const QString &name) const;   // Undefined when absent
    bool contains(const QString &name) const;
    const QList<QPair<QString, QJsonValue>> &members() const { return m_members; }
    QString toJson() const;   // compact

private:
    QList<QPair<QString, QJsonValue>> m_members;
};

QString jsonText(const QJsonValue &value);                     // compact
QString jsonArrayText(const QList<OrderedJsonObject> &objects); // compact

// JSON text in Windows-1252 for services that read the workstation's
// single-byte code page. A character the code page lacks travels as a \u
// escape, which any JSON reader decodes, so nothing is lost or replaced.
QByteArray jsonCp1252(const QString &jsonText);

} // namespace kavra::net
