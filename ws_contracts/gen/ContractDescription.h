#pragma once
// A contract description (contracts/*.contract) as read: the module's port
// types, data classes, enumerations and arrays in the order written, with the
// shared types and operation blocks of the groups it uses.
//
//
//   ContractGen <settings.contract> <unit.contract> <output folder>
//
// The description format, one declaration a line ("#" at the start of a word
// starts a comment):
//
//   unit <Module>
//   use <Group>                      the shared types of contracts/<Group>.contract
//   ns <alias> <namespace>           ${setting} expands a setting; the alias "*"
//                                    is the prefix of any other bare alias, and an
//                                    alias ending in "." the prefix of the names
//                                    it begins
//   porttype <Name> <ns> encoding=<text|-> action=<pattern|-> [document]
//     op <Name> <ResultType|-> [return=<Element>:<flags>] [resultreg=<ns|->:<flags>]
//                                  [resultitem=<Name>]
//       <param> <Type> [dir=in|inout|out] [reg=<flags>] [ns=<ns>] [item=<Name>]
//   enum <Type> <ns> [xml=<XmlName>] : <member> <member> ...
//   array <Type> <ns> <ItemType> [xml=<XmlName>]
//   alias <Type> <ns> <BuiltinType> [xml=<XmlName>]   a named simple type
//   class <Class> <ns> [xml=<XmlName>] [base=<Class>]
//     <Element> <Type> <flags> [item=<Name>]
//   element <Class> <TypeClass>
//   class|enum|array <Name> <ns> [xml=<XmlName>] shared
//                                    a type of a group used by several modules:
//                                    its elements, members or items come from
//                                    the group's description of that namespace
//                                    and XML name
//   class <Class> <ns> xml=<XmlName> family=<Family>:<T>
//                                    a member of a generic family of the group
//
// A port type may take operations of a group: "  operations <Name>" stands
// for the op lines of the group's "operations <Name>" block.
//
// A group file holds "ns" lines, "operations" blocks and the shared types,
// each named by its XML name: "class", "enum" and "array" as above (an array names its item type),
// and "family <Name>" with elements in which $T stands for the member's type.
// A family element may carry valueflags=<flags> (its flags where $T is a
// number, a boolean or an enumeration) and item=* (where its type is an array,
// the XML name of the array's items).
//
// Types are the built-in string, int, long, short, unsignedByte, boolean,
// double, decimal, dateTime, anyType, xmldoc, StreamBody, or a class, array or
// enumeration of the same module: by its name in the module, else by its XML
// name, followed by "@<ns>" where two namespaces hold that name. Port types
// register first (interface, default SOAP action, document style), then the
// operation options, then the data types in the order written; a class's item
// names follow the class.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace contractgen {

struct Source {
    QString file;
    int line = 0;
};

// A line of a description, kept to be read again where it is used.
struct Line {
    Source at;
    QString text;
    QStringList words;
};

struct Element {
    QString name, type, item;
    int flags = 0;
    Source at;
    std::optional<int> valueFlags; // family elements: flags where $T is a value
};
struct Class {
    QString name, ns, xml, base, typeClass; // typeClass set: an element class
    std::vector<Element> elements;
    Source at;
};
struct Enum {
    QString name, ns, xml;
    QStringList members;
};
struct ArrayType {
    QString name, ns, xml, item;
    Source at;
    bool alias = false; // a simple type under a name of its own
};
struct Param {
    QString name, type, dir = QStringLiteral("in"), ns, item;
    std::optional<int> reg;
    Source at;
};
struct Operation {
    QString name, result, returnName, resultNs, resultItem;
    std::optional<int> returnFlags, resultFlags;
    std::vector<Param> params;
    Source at;
};
struct Port {
    QString name, ns, encoding, action;
    bool document = false;
    std::vector<Operation> operations;
};
enum class DeclKind { Class, Enum, Array };
struct Decl {
    DeclKind kind;
    int index;
};

// A type of a group, described once for every module that registers it.
struct SharedType {
    QString kind, item, base;
    QStringList members;
    std::vector<Element> elements;
};

struct Unit {
    QString name, folder;
    QHash<QString, QString> settings, aliases;
    QHash<QString, SharedType> shared; // by namespace + "|" + XML name
    QHash<QString, std::vector<Element>> families;
    QHash<QString, QList<Line>> operations; // operation lines several port types share
    std::vector<Port> ports;
    std::vector<Class> classes;
    std::vector<Enum> enums;
    std::vector<ArrayType> arrays;
    std::vector<Decl> order;
    QHash<QString, Decl> byName;
};

// How generated code names a type: its value kind, its type descriptor and its
// class, as C++ expressions.
struct TypeRef {
    QString kind, type = "nullptr", cls = "nullptr";
};

[[noreturn]] void fail(const Source &where, const QString &why);
const QHash<QString, QString> &builtinKinds();
QString namespaceOf(const Unit &unit, const QString &alias, const Source &at);

// Reads the settings, then the module's description with its groups.
void readSettings(Unit &unit, const QString &path);
void readUnit(Unit &unit, const QString &path);
// Turns every type reference into the module's own name (see above).
void resolveTypes(Unit &unit);

TypeRef typeRef(const Unit &unit, const QString &name, const Source &at);
const Class &classNamed(const Unit &unit, const QString &name, const Source &at);
// The namespace and XML name a class is known by.
std::pair<QString, QString> identity(const Unit &unit, const Class &cls);

} // namespace contractgen
