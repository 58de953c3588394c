#pragma once
// The values a data object holds. Objects (data objects, decimals, dates)
// are owned through unique pointers, so a holder frees each exactly once.
#include "platform/soap/Types.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <memory>
#include <variant>
#include <vector>

namespace kavra::soap {

// An xs:decimal kept as its exact text, never as a binary fraction.
class TXSDecimal {
public:
    explicit TXSDecimal(const QString &text);
    explicit TXSDecimal(double value);
    ~TXSDecimal();
    TXSDecimal(const TXSDecimal &) = delete;
    TXSDecimal &operator=(const TXSDecimal &) = delete;

    const QString &DecimalString() const { return m_text; }

private:
    QString m_text;
};

// An xs:dateTime.
class TXSDateTime {
public:
    explicit TXSDateTime(const QDateTime &value);
    ~TXSDateTime();
    TXSDateTime(const TXSDateTime &) = delete;
    TXSDateTime &operator=(const TXSDateTime &) = delete;

    const QDateTime &AsDateTime() const { return m_value; }
    QString NativeToXS() const;

private:
    QDateTime m_value;
};

// An XML document held by counted reference: the holders share it and the
// last one to let go frees it.
class IXMLDocument {
public:
    explicit IXMLDocument(const QString &xml) : m_xml(xml) {}
    const QString &XML() const { return m_xml; }

private:
    QString m_xml;
};
using XmlDocumentRef = std::shared_ptr<const IXMLDocument>;

// A byte stream carried as the element's content.
struct StreamBody {
    QByteArray bytes;
};

// An enumeration member by its position in the enumeration.
struct EnumValue {
    int ordinal = 0;
};

struct Value;

// The entries of an array element. Entries that are data objects belong to
// the array; an assigned array is moved into its holder, never shared.
struct Array {
    std::vector<Value> items;
};

using ObjectPtr = std::unique_ptr<TRemotable>;
using DecimalPtr = std::unique_ptr<TXSDecimal>;
using DateTimePtr = std::unique_ptr<TXSDateTime>;

using ValueVariant = std::variant<std::monostate, QString, qint32, qint64, qint16, quint8, bool, double, DecimalPtr,
                                  DateTimePtr, QVariant, XmlDocumentRef, StreamBody, EnumValue, ObjectPtr, Array>;

struct Value : ValueVariant {
    using ValueVariant::ValueVariant;
    Value() = default;
    Value(const char *text) : ValueVariant(QString::fromUtf8(text)) {}
    Value(int value) : ValueVariant(qint32(value)) {}
};

// The value a fresh element of the kind holds: empty text, 0, false, the first
// member, no object, an empty array.
Value initialValue(ValueKind kind);

// Whether the value can be stored in an element of the kind.
bool fits(const Value &value, ValueKind kind);

// Called whenever an owned object (data object, decimal, date) is freed. Lets a
// test see that everything is freed once and in which order.
using ReleaseHook = void (*)(const void *object);
void setReleaseHook(ReleaseHook hook);
void notifyRelease(const void *object);

} // namespace kavra::soap
