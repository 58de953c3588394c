/*
 * Answers lookups over constant contract tables by walking them: enumeration ordinals to names and
 * back, operations by name, and a class's ancestry along its parent pointers. Pointers returned by
 * the lookups lead into those tables and are not owned by the caller. A class is identified by the
 * address of its table, so a copy of a RemotableClass would count as a different class.
 */
#include "platform/soap/Types.h"

#include "platform/soap/Remotable.h"

namespace kavra::soap {

const RemotableClass TRemotableClass = {"TRemotable", nullptr, nullptr, 0};

QString TypeInfo::memberName(int ordinal) const {
    if (kind != TypeKind::Enumeration || ordinal < 0 || ordinal >= valueCount)
        return {};
    return QString::fromUtf8(values[ordinal]);
}

// The match is exact, case included; a type that is not an enumeration skips the loop and gives
// -1.
int TypeInfo::memberOrdinal(QStringView name) const {
    for (int i = 0; kind == TypeKind::Enumeration && i < valueCount; ++i)
        if (name == QString::fromUtf8(values[i]))
            return i;
    return -1;
}

std::unique_ptr<TRemotable> RemotableClass::create() const { return std::make_unique<TRemotable>(*this); }

// A class counts as inheriting from itself, because the walk starts at this.
bool RemotableClass::inheritsFrom(const RemotableClass &other) const {
    for (const RemotableClass *c = this; c; c = c->parent)
        if (c == &other)
            return true;
    return false;
}

int RemotableClass::totalElementCount() const {
    int count = 0;
    for (const RemotableClass *c = this; c; c = c->parent)
        count += c->elementCount;
    return count;
}

const OperationInfo *InterfaceInfo::operation(QStringView wanted) const {
    for (int i = 0; i < operationCount; ++i)
        if (wanted.compare(QString::fromUtf8(operations[i].name), Qt::CaseInsensitive) == 0)
            return &operations[i];
    return nullptr;
}

namespace xs {

const char *const kNamespace = "http://www.w3.org/2001/XMLSchema";

#define KAVRA_XS_BUILTIN(var, xmlName, valueKind)                                                        \
    const TypeInfo var = {xmlName, TypeKind::Builtin, ValueKind::valueKind, nullptr, 0, nullptr, nullptr}
KAVRA_XS_BUILTIN(string, "string", Text);
KAVRA_XS_BUILTIN(int_, "int", Int);
KAVRA_XS_BUILTIN(long_, "long", Long);
KAVRA_XS_BUILTIN(short_, "short", Short);
KAVRA_XS_BUILTIN(unsignedByte, "unsignedByte", UnsignedByte);
KAVRA_XS_BUILTIN(boolean, "boolean", Boolean);
KAVRA_XS_BUILTIN(double_, "double", Double);
KAVRA_XS_BUILTIN(decimal, "decimal", Decimal);
KAVRA_XS_BUILTIN(dateTime, "dateTime", DateTime);
KAVRA_XS_BUILTIN(anyType, "anyType", Variant);
#undef KAVRA_XS_BUILTIN

// byKind is indexed by the enumerator's value, so its order must follow ValueKind: Int is 1 and
// finds int_, Variant is 9 and finds anyType. XmlDocument is 10, past the end, so it and the kinds
// after it give nullptr.
const TypeInfo *builtinOf(ValueKind kind) {
    static const TypeInfo *const byKind[] = {&string, &int_,     &long_,   &short_,  &unsignedByte,
                                             &boolean, &double_, &decimal, &dateTime, &anyType};
    const auto index = std::size_t(kind);
    return index < std::size(byKind) ? byKind[index] : nullptr;
}

} // namespace xs

} // namespace kavra::soap
