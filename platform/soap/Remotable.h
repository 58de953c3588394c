#pragma once
// The base of every data object of a SOAP contract. A data object's elements
// are described by its class (Types.h); the object keeps one slot per element
// with the element's value and, for optional elements, the marker that says it
// was assigned.
#include "platform/soap/Values.h"

#include <QStringView>

#include <vector>

namespace kavra::soap {

class TRemotable {
public:
    explicit TRemotable(const RemotableClass &cls = TRemotableClass);
    virtual ~TRemotable();
    TRemotable(const TRemotable &) = delete;
    TRemotable &operator=(const TRemotable &) = delete;

    const RemotableClass &ClassType() const { return *m_class; }
    // The object that owns this one through an element or an array entry.
    const TRemotable *Holder() const { return m_holder; }

    // Stores a value and raises the element's marker for good. An object that
    // the element held before is freed. An object that already has a holder,
    // or that would hold its own holder, is refused.
    void Assign(QStringView element, Value &&value);
    // Whether the element is written: its marker, or always for a plain field.
    bool Has(QStringView element) const;

    const Value &Get(QStringView element) const;
    const ElementInfo &Element(QStringView element) const;
    // The slot of the element in declaration order (ancestors' elements first).
    int IndexOf(QStringView element) const;   // -1 when the class has none
    const ElementInfo &ElementAt(int index) const { return *m_elements[index]; }
    const Value &ValueAt(int index) const { return m_slots[index].value; }
    bool HasAt(int index) const;
    int ElementCount() const { return int(m_slots.size()); }

    QString Text(QStringView element) const;
    TRemotable *Object(QStringView element) const;
    const Array &ArrayOf(QStringView element) const;

private:
    struct Slot {
        Value value;
        bool specified = false;
    };
    int existing(QStringView element) const; // the slot, or a refusal
    void adopt(Value &value);
    void refuseStranger(Value &value) const;
    void release();

    const RemotableClass *m_class;
    std::vector<const ElementInfo *> m_elements;
    std::vector<Slot> m_slots;
    const TRemotable *m_holder = nullptr;
};

} // namespace kavra::soap
