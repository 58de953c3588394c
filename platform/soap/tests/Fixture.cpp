/*
 * Defines a sample contract as constant tables, and a log of freed objects. The element tables
 * point at class and type descriptors defined further down, which works because the header
 * declares them and only their addresses are needed. The contract includes a derived class, a
 * class that nests itself, and elements with and without markers.
 */
#include "Fixture.h"

namespace fixture {

namespace {
const char *const kKindValues[] = {"Nenhum", "Poupança", "Corrente"};
const ElementInfo kEntry[] = {
    {"key", ValueKind::Text, 5, nullptr, nullptr},
    {"value", ValueKind::Text, 5, nullptr, nullptr},
};
// Flags of 5 are Optional and Nillable, 1 is Optional alone.
const ElementInfo kRequest[] = {
    {"context", ValueKind::Text, 5, nullptr, nullptr},
    {"entries", ValueKind::Array, 5, &ArrayOfEntry, nullptr},
    {"first", ValueKind::Object, 5, nullptr, &Entry},
    {"amount", ValueKind::Decimal, 1, nullptr, nullptr},
    {"numbers", ValueKind::Array, 5, &ArrayOfint, nullptr},
    {"kind", ValueKind::Enumeration, 1, &Kind, nullptr},
    {"count", ValueKind::Int, 1, nullptr, nullptr},
};
const ElementInfo kRequest2[] = {
    {"when", ValueKind::DateTime, 1, nullptr, nullptr},
    {"second", ValueKind::Object, 5, nullptr, &Entry},
};
const ElementInfo kRecord[] = {
    {"code", ValueKind::Text, 0, nullptr, nullptr},
    {"size", ValueKind::Short, 0, nullptr, nullptr},
    {"kinds", ValueKind::Array, 1, &ArrayOfKind, nullptr},
};
const ElementInfo kNode[] = {{"next", ValueKind::Object, 5, nullptr, &Node}};
const ParamInfo kSendParams[] = {{"request", ValueKind::Object, nullptr, &Request, ParamDirection::In}};
const OperationInfo kOperations[] = {
    {"Send", kSendParams, 1, true, {"return", ValueKind::Int, nullptr, nullptr, ParamDirection::Out}},
};
} // namespace

// The last number must equal the length of the element table. Request2 counts only its own 2
// elements; with the 7 of Request, totalElementCount gives 9.
const RemotableClass Entry = {"Entry", &TRemotableClass, kEntry, 2};
const RemotableClass Request = {"Request", &TRemotableClass, kRequest, 7};
const RemotableClass Request2 = {"Request2", &Request, kRequest2, 2};
const RemotableClass Record = {"Record", &TRemotableClass, kRecord, 3};
const RemotableClass Node = {"Node", &TRemotableClass, kNode, 1};
const TypeInfo Kind = {"Kind", TypeKind::Enumeration, ValueKind::Enumeration, kKindValues, 3, nullptr, nullptr};
const TypeInfo ArrayOfEntry = {"ArrayOfEntry", TypeKind::Array, ValueKind::Object, nullptr, 0, nullptr, &Entry};
const TypeInfo ArrayOfint = {"ArrayOfint", TypeKind::Array, ValueKind::Int, nullptr, 0, nullptr, nullptr};
const TypeInfo ArrayOfKind = {"ArrayOfKind", TypeKind::Array, ValueKind::Enumeration, nullptr, 0, &Kind, nullptr};
const InterfaceInfo IPort = {"IPort", kOperations, 1};

// The hook is a plain function pointer and can capture nothing, so the log is static and shared by
// all ReleaseLog objects. Its entries point to freed objects: compare them, never dereference
// them.
std::vector<const void *> &ReleaseLog::freed() {
    static std::vector<const void *> log;
    return log;
}

ReleaseLog::ReleaseLog() {
    freed().clear();
    setReleaseHook([](const void *object) { freed().push_back(object); });
}

// Removes the hook outright, so two logs must not overlap: the end of either stops the recording
// for both.
ReleaseLog::~ReleaseLog() { setReleaseHook(nullptr); }

} // namespace fixture
