/*
 * Holds the element values of a SOAP data object in slots laid out by its class descriptor, and
 * checks each value before storing it. The constructor makes one slot for each element of the
 * class and its ancestors; reads by name go through existing(), which throws on an unknown name.
 * Assign() checks the kind, then the ownership, then takes over the objects and swaps the value
 * in. Objects stored in a slot belong to this one, and release() frees them when it is destroyed.
 */
#include "platform/soap/Remotable.h"

#include "platform/core/Exception.h"

#include <limits>

namespace kavra::soap {

namespace {

bool isInteger(ValueKind kind) {
    return kind == ValueKind::Int || kind == ValueKind::Long || kind == ValueKind::Short ||
           kind == ValueKind::UnsignedByte;
}

// Integers travel in whatever width the caller had; they are stored in the
// element's own width when they fit it.
bool narrowInteger(Value &value, ValueKind kind) {
    // Widened to 64 bits first, so one range check serves every width: 300 for UnsignedByte or
    // 40000 for Short returns false and leaves the value untouched.
    qint64 number = 0;
    if (auto *v = std::get_if<qint32>(&value)) number = *v;
    else if (auto *v = std::get_if<qint64>(&value)) number = *v;
    else if (auto *v = std::get_if<qint16>(&value)) number = *v;
    else if (auto *v = std::get_if<quint8>(&value)) number = *v;
    else return false;
    auto within = [number](auto lowest, auto highest) { return number >= qint64(lowest) && number <= qint64(highest); };
    switch (kind) {
    case ValueKind::Int:
        if (!within(std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max())) return false;
        value = qint32(number);
        return true;
    case ValueKind::Long: value = number; return true;
    case ValueKind::Short:
        if (!within(std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max())) return false;
        value = qint16(number);
        return true;
    case ValueKind::UnsignedByte:
        if (!within(0, 255)) return false;
        value = quint8(number);
        return true;
    default: return false;
    }
}

// May rewrite the item in the element's integer width. Once fits() agrees, a null object passes
// without a class check, as does any object when itemClass is null.
bool fitsItem(Value &item, ValueKind kind, const RemotableClass *itemClass, const TypeInfo *itemType) {
    if (isInteger(kind) && narrowInteger(item, kind))
        return true;
    if (!fits(item, kind))
        return false;
    if (auto *object = std::get_if<ObjectPtr>(&item); object && *object && itemClass)
        return (*object)->ClassType().inheritsFrom(*itemClass);
    // Ordinals run from 0 to valueCount - 1: with three values, 2 passes and 3 does not.
    if (auto *member = std::get_if<EnumValue>(&item); member && itemType)
        return member->ordinal >= 0 && member->ordinal < itemType->valueCount;
    return true;
}

[[noreturn]] void refuse(const QString &why) { throw kavra::Exception(why); }

} // namespace

TRemotable::TRemotable(const RemotableClass &cls) : m_class(&cls) {
    // Gathered from the class upwards and read backwards, so ancestors' elements get the lowest
    // indexes. A parent with 2 elements and a child with 3 give slots 0-1 and 2-4, the layout
    // release() counts on.
    std::vector<const RemotableClass *> chain;
    for (const RemotableClass *c = &cls; c; c = c->parent)
        chain.push_back(c);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (int i = 0; i < (*it)->elementCount; ++i)
            m_elements.push_back(&(*it)->elements[i]);
    m_slots.resize(m_elements.size());
    for (std::size_t i = 0; i < m_elements.size(); ++i)
        m_slots[i].value = initialValue(m_elements[i]->kind);
}

TRemotable::~TRemotable() {
    // Called explicitly so that owned objects are gone before notifyRelease() is told of this one;
    // the members themselves are destroyed only after this body.
    release();
    notifyRelease(this);
}

// Frees what the object owns: the class's own elements before its ancestors';
// within a class the object entries of its arrays first (each slot cleared
// before its object goes), then its object elements, in declaration order.
void TRemotable::release() {
    // Walks the layout from its end: with 2 parent and 3 own elements, slots 2 to 4 go first, then
    // 0 and 1.
    int end = int(m_slots.size());
    for (const RemotableClass *c = m_class; c; c = c->parent) {
        const int begin = end - c->elementCount;
        for (int i = begin; i < end; ++i) {
            if (auto *array = std::get_if<Array>(&m_slots[i].value)) {
                for (Value &item : array->items)
                    if (auto *object = std::get_if<ObjectPtr>(&item))
                        ObjectPtr(std::move(*object)).reset();
                array->items.clear();
            }
        }
        for (int i = begin; i < end; ++i) {
            Value &value = m_slots[i].value;
            if (auto *object = std::get_if<ObjectPtr>(&value)) ObjectPtr(std::move(*object)).reset();
            else if (auto *decimal = std::get_if<DecimalPtr>(&value)) DecimalPtr(std::move(*decimal)).reset();
            else if (auto *date = std::get_if<DateTimePtr>(&value)) DateTimePtr(std::move(*date)).reset();
        }
        end = begin;
    }
}

// The comparison is exact, and an ancestor's element is found before one of the same name in the
// class.
int TRemotable::IndexOf(QStringView element) const {
    for (int i = 0; i < int(m_elements.size()); ++i)
        if (element == QString::fromUtf8(m_elements[i]->name))
            return i;
    return -1;
}

int TRemotable::existing(QStringView element) const {
    const int index = IndexOf(element);
    if (index < 0)
        refuse(QStringLiteral("O elemento \"%1\" não existe em %2.")
                   .arg(element.toString(), QString::fromUtf8(m_class->name)));
    return index;
}

const ElementInfo &TRemotable::Element(QStringView element) const { return *m_elements[existing(element)]; }

// An element without a marker always counts as present, one with a marker only when its slot is
// specified, as Assign() makes it. The index is not checked here; the caller must pass a valid
// one.
bool TRemotable::HasAt(int index) const { return !m_elements[index]->hasMarker() || m_slots[index].specified; }

bool TRemotable::Has(QStringView element) const { return HasAt(existing(element)); }

const Value &TRemotable::Get(QStringView element) const { return m_slots[existing(element)].value; }

QString TRemotable::Text(QStringView element) const {
    const Value &value = Get(element);
    const QString *text = std::get_if<QString>(&value);
    return text ? *text : QString();
}

TRemotable *TRemotable::Object(QStringView element) const {
    const ObjectPtr *object = std::get_if<ObjectPtr>(&Get(element));
    return object ? object->get() : nullptr;
}

const Array &TRemotable::ArrayOf(QStringView element) const {
    // Shared and static, so the reference stays valid when the element is not an array.
    static const Array empty;
    const Array *array = std::get_if<Array>(&Get(element));
    return array ? *array : empty;
}

// An object is owned by one holder only, and an object may not end up holding
// itself. A refused object is let go of, not freed: it has an owner already.
void TRemotable::refuseStranger(Value &value) const {
    auto check = [this](ObjectPtr &object) {
        if (!object)
            return;
        // Released before the throw, since the caller's value would otherwise free an object that
        // its holder still owns.
        if (object->m_holder) {
            (void)object.release();
            refuse(QStringLiteral("O objeto já pertence a outro elemento."));
        }
        // Starts at this object and follows the holders up, so it catches an object put into
        // itself and an ancestor put below its own descendant.
        for (const TRemotable *up = this; up; up = up->m_holder)
            if (up == object.get()) {
                (void)object.release();
                refuse(QStringLiteral("Um objeto não pode conter a si mesmo."));
            }
    };
    if (auto *object = std::get_if<ObjectPtr>(&value))
        check(*object);
    else if (auto *array = std::get_if<Array>(&value)) {
        // Entries get their holder only in adopt(), so an object listed twice in one array is
        // found by this list alone. The second pointer is released and the first stays the owner.
        std::vector<const TRemotable *> seen;
        for (Value &item : array->items)
            if (auto *object = std::get_if<ObjectPtr>(&item); object && *object) {
                for (const TRemotable *other : seen)
                    if (other == object->get()) {
                        (void)object->release();
                        refuse(QStringLiteral("O objeto já pertence a outro elemento."));
                    }
                seen.push_back(object->get());
                check(*object);
            }
    }
}

// Runs after refuseStranger() has passed the value, and sets the holder on which later ownership
// and cycle checks rest.
void TRemotable::adopt(Value &value) {
    if (auto *object = std::get_if<ObjectPtr>(&value); object && *object)
        (*object)->m_holder = this;
    else if (auto *array = std::get_if<Array>(&value))
        for (Value &item : array->items)
            if (auto *entry = std::get_if<ObjectPtr>(&item); entry && *entry)
                (*entry)->m_holder = this;
}

void TRemotable::Assign(QStringView element, Value &&value) {
    const int index = existing(element);
    const ElementInfo &info = *m_elements[index];
    const QString wrongKind = QStringLiteral("Valor de tipo errado para o elemento \"%1\" de %2.")
                                  .arg(element.toString(), QString::fromUtf8(m_class->name));
    if (info.kind == ValueKind::Array) {
        Array *array = std::get_if<Array>(&value);
        if (!array)
            refuse(wrongKind);
        for (Value &item : array->items)
            if (!fitsItem(item, info.type->valueKind, info.type->itemClass, info.type->itemType))
                refuse(wrongKind);
    } else if (!fitsItem(value, info.kind, info.objectClass, info.type)) {
        refuse(wrongKind);
    }
    // The checks that refuse a value come before the slot is touched, so a refusal leaves the
    // element's old value and mark in place.
    refuseStranger(value);
    adopt(value);
    // The replaced value (and any object it held) goes once the new one is in.
    Value replaced = std::move(m_slots[index].value);
    m_slots[index].value = std::move(value);
    m_slots[index].specified = true;
}

} // namespace kavra::soap
