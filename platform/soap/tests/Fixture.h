#pragma once
// A small contract for the run time's own tests: a request with a text, a
// nested object, a decimal and an array of entries; an entry with a key and a
// value; a derived request that adds a date; a record of plain fields.
#include "platform/soap/Remotable.h"

#include <vector>

namespace fixture {

using namespace kavra::soap;

extern const RemotableClass Entry, Request, Request2, Record, Node;
extern const TypeInfo ArrayOfEntry, ArrayOfint, Kind, ArrayOfKind;
extern const InterfaceInfo IPort;

// Records every object freed while it lives, in order.
struct ReleaseLog {
    ReleaseLog();
    ~ReleaseLog();
    static std::vector<const void *> &freed();
};

} // namespace fixture
