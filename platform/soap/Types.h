#pragma once
// The run-time description of a SOAP contract: data classes with their
// elements, enumerations and arrays, and port types with their operations.
// Contracts describe themselves with these as constant tables; nothing here
// is built at run time.
#include <QString>
#include <QStringView>

#include <cstddef>
#include <memory>

namespace kavra::soap {

class TRemotable;

// What an element, array item, parameter or result holds.
enum class ValueKind : unsigned char {
    Text,
    Int,          // 32-bit signed
    Long,         // 64-bit signed
    Short,        // 16-bit signed
    UnsignedByte, // 8-bit unsigned
    Boolean,
    Double,
    Decimal,      // owned TXSDecimal
    DateTime,     // owned TXSDateTime
    Variant,      // anyType
    XmlDocument,  // counted IXMLDocument reference
    Stream,       // StreamBody
    Enumeration,
    Object,       // owned data object
    Array,
};

// Element flags: the bits the serializer reads when it writes and reads an
// element, a parameter or a result.
namespace ElementFlag {
constexpr int Optional = 1;
constexpr int Unbounded = 2;
constexpr int Nillable = 4;
constexpr int Unqualified = 8;
constexpr int Attribute = 16;
constexpr int Text = 32;
constexpr int Reference = 128;
} // namespace ElementFlag

struct RemotableClass;

enum class TypeKind : unsigned char { Builtin, Enumeration, Array };

// The descriptor of a type that is not a data class: a built-in XML Schema
// type, an enumeration or an array.
struct TypeInfo {
    const char *name;
    TypeKind kind;
    ValueKind valueKind;             // built-in: its kind; array: the item kind
    const char *const *values;       // enumeration members in order
    int valueCount;
    const TypeInfo *itemType;        // array of enumeration members
    const RemotableClass *itemClass; // array of data objects

    QString memberName(int ordinal) const;
    int memberOrdinal(QStringView name) const; // -1 when not a member
};

// One element of a data class, in declaration (wire) order.
struct ElementInfo {
    const char *name;
    ValueKind kind;
    int flags;
    const TypeInfo *type;               // enumeration or array
    const RemotableClass *objectClass;  // nested data object

    // Optional elements carry an assigned marker; the others are plain fields,
    // always written.
    bool hasMarker() const { return flags & ElementFlag::Optional; }
};

// A data class. An element class derives from its type class and declares
// nothing; the elements of a class are its ancestors' followed by its own.
struct RemotableClass {
    const char *name;
    const RemotableClass *parent;
    const ElementInfo *elements;
    int elementCount;

    std::unique_ptr<TRemotable> create() const;
    bool inheritsFrom(const RemotableClass &other) const;
    int totalElementCount() const;
};

// The root of every data class.
extern const RemotableClass TRemotableClass;

enum class ParamDirection : unsigned char { In, InOut, Out };

struct ParamInfo {
    const char *name;
    ValueKind kind;
    const TypeInfo *type;
    const RemotableClass *objectClass;
    ParamDirection direction;
};

struct OperationInfo {
    const char *name;
    const ParamInfo *params;
    int paramCount;
    bool hasResult;
    ParamInfo result;
};

// A port type: the invokable interface of a service.
struct InterfaceInfo {
    const char *name;
    const OperationInfo *operations;
    int operationCount;

    const OperationInfo *operation(QStringView name) const; // case-insensitive
};

// The built-in XML Schema types the run time knows from the start.
namespace xs {
extern const char *const kNamespace;
extern const TypeInfo string, int_, long_, short_, unsignedByte, boolean, double_, decimal, dateTime, anyType;
const TypeInfo *builtinOf(ValueKind kind); // nullptr for kinds that are not built in
} // namespace xs

} // namespace kavra::soap
