/*
 * Implements the owned decimals and dates, the value each kind starts with, and the check that a
 * value matches a kind. initialValue and fits pair every ValueKind with the same variant
 * alternative, so a change to one needs the same change in the other. The destructors report to
 * one process-wide release hook, which is null until set.
 */
#include "platform/soap/Values.h"

#include "platform/soap/Remotable.h"

#include <atomic>

namespace kavra::soap {

namespace {
std::atomic<ReleaseHook> g_releaseHook{nullptr};
}

void setReleaseHook(ReleaseHook hook) { g_releaseHook = hook; }

// The hook is read once into a local, so clearing it on another thread between the test and the
// call cannot lead to a call through null.
void notifyRelease(const void *object) {
    if (const ReleaseHook hook = g_releaseHook)
        hook(object);
}

TXSDecimal::TXSDecimal(const QString &text) : m_text(text) {}
// Takes the shortest digits that read back as the same double, so 0.1 is kept as 0.1 and not as
// its long binary expansion.
TXSDecimal::TXSDecimal(double value) : m_text(QString::number(value, 'g', QLocale::FloatingPointShortest)) {}
TXSDecimal::~TXSDecimal() { notifyRelease(this); }

TXSDateTime::TXSDateTime(const QDateTime &value) : m_value(value) {}
TXSDateTime::~TXSDateTime() { notifyRelease(this); }

QString TXSDateTime::NativeToXS() const { return m_value.toString(Qt::ISODateWithMs); }

Value initialValue(ValueKind kind) {
    switch (kind) {
    case ValueKind::Text: return QString();
    case ValueKind::Int: return qint32(0);
    case ValueKind::Long: return qint64(0);
    case ValueKind::Short: return qint16(0);
    case ValueKind::UnsignedByte: return quint8(0);
    case ValueKind::Boolean: return false;
    case ValueKind::Double: return 0.0;
    // Decimals, dates and objects start as null pointers, which the XML writer turns into nil or
    // empty elements.
    case ValueKind::Decimal: return DecimalPtr();
    case ValueKind::DateTime: return DateTimePtr();
    case ValueKind::Variant: return QVariant();
    case ValueKind::XmlDocument: return XmlDocumentRef();
    case ValueKind::Stream: return StreamBody();
    case ValueKind::Enumeration: return EnumValue();
    case ValueKind::Object: return ObjectPtr();
    case ValueKind::Array: return Array();
    }
    return {};
}

// Only the alternative is checked, with no numeric conversion: Value(5) holds a qint32, so it fits
// Int but not Long. A null ObjectPtr still fits Object, and a value holding nothing (monostate)
// fits no kind.
bool fits(const Value &value, ValueKind kind) {
    switch (kind) {
    case ValueKind::Text: return std::holds_alternative<QString>(value);
    case ValueKind::Int: return std::holds_alternative<qint32>(value);
    case ValueKind::Long: return std::holds_alternative<qint64>(value);
    case ValueKind::Short: return std::holds_alternative<qint16>(value);
    case ValueKind::UnsignedByte: return std::holds_alternative<quint8>(value);
    case ValueKind::Boolean: return std::holds_alternative<bool>(value);
    case ValueKind::Double: return std::holds_alternative<double>(value);
    case ValueKind::Decimal: return std::holds_alternative<DecimalPtr>(value);
    case ValueKind::DateTime: return std::holds_alternative<DateTimePtr>(value);
    case ValueKind::Variant: return std::holds_alternative<QVariant>(value);
    case ValueKind::XmlDocument: return std::holds_alternative<XmlDocumentRef>(value);
    case ValueKind::Stream: return std::holds_alternative<StreamBody>(value);
    case ValueKind::Enumeration: return std::holds_alternative<EnumValue>(value);
    case ValueKind::Object: return std::holds_alternative<ObjectPtr>(value);
    case ValueKind::Array: return std::holds_alternative<Array>(value);
    }
    return false;
}

} // namespace kavra::soap
