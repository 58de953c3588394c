/*
 * Writes JSON text whose member order is the caller's. OrderedJsonObject keeps its members in a
 * list, and toJson() and jsonArrayText() put the punctuation around values that jsonText() has Qt
 * format. The result is a QString, which jsonCp1252() can then turn into bytes for a single-byte
 * reader.
 */
#include "platform/net/JsonBody.h"

#include "platform/core/Cp1252.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace kavra::net {

void OrderedJsonObject::insert(const QString &name, const QJsonValue &value) {
    for (auto &member : m_members)
        if (member.first == name) {
            member.second = value;
            return;
        }
    m_members.append({name, value});
}

QJsonValue OrderedJsonObject::value(const QString &name) const {
    for (const auto &member : m_members)
        if (member.first == name) return member.second;
    return QJsonValue(QJsonValue::Undefined);
}

// A member holding null counts as present; one holding Undefined does not.
bool OrderedJsonObject::contains(const QString &name) const { return !value(name).isUndefined(); }

QString jsonText(const QJsonValue &value) {
    // Qt writes only documents: wrap the value in an array and unwrap the text.
    const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // The number 5 is written as "[5]", and dropping the first and last byte leaves "5".
    return QString::fromUtf8(text.mid(1, text.size() - 2));
}

QString OrderedJsonObject::toJson() const {
    QString out(u'{');
    for (qsizetype i = 0; i < m_members.size(); ++i) {
        if (i) out += u',';
        // The name goes through jsonText() too, which quotes it and escapes what needs escaping.
        out += jsonText(m_members[i].first) + u':' + jsonText(m_members[i].second);
    }
    return out + u'}';
}

QString jsonArrayText(const QList<OrderedJsonObject> &objects) {
    QString out(u'[');
    for (qsizetype i = 0; i < objects.size(); ++i) {
        if (i) out += u',';
        out += objects[i].toJson();
    }
    return out + u']';
}

QByteArray jsonCp1252(const QString &text) {
    // Outside string values JSON text is ASCII, so escaping is always legal here.
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            out += char(c.unicode());
        else if (cp1252::canEncode(c))
            out += cp1252::encode(QString(c));
        else
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toLatin1();
    }
    return out;
}

} // namespace kavra::net
