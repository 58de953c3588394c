// Turns one contract description (contracts/*.contract) into the C++ tables
// of its module: the data classes with their elements, enumerations, arrays,
// port types with their operations, and the registration steps in the order
// the description gives them.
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
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <functional>
#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

namespace {

// A comment starts with "#" at the start of a word, so "#" inside a value
// (a SOAP action pattern) stays.
QString stripComment(const QString &line) {
    for (int i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || line[i - 1].isSpace()))
            return line.left(i);
    return line;
}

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

[[noreturn]] void fail(const Source &where, const QString &why) {
    std::fprintf(stderr, "%s:%d: %s\n", qPrintable(where.file), where.line, qPrintable(why));
    std::exit(1);
}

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

const QHash<QString, QString> &builtinKinds() {
    static const QHash<QString, QString> kinds = {
        {"string", "Text"},       {"int", "Int"},           {"long", "Long"},         {"short", "Short"},
        {"unsignedByte", "UnsignedByte"}, {"boolean", "Boolean"}, {"double", "Double"}, {"decimal", "Decimal"},
        {"dateTime", "DateTime"}, {"anyType", "Variant"},   {"xmldoc", "XmlDocument"}, {"StreamBody", "Stream"},
    };
    return kinds;
}

QString expand(const Unit &unit, QString text, const Source &at) {
    static const QRegularExpression setting(QStringLiteral(R"(\$\{(\w+)\})"));
    for (auto m = setting.match(text); m.hasMatch(); m = setting.match(text)) {
        if (!unit.settings.contains(m.captured(1)))
            fail(at, "unknown setting " + m.captured(1));
        text.replace(m.capturedStart(), m.capturedLength(), unit.settings.value(m.captured(1)));
    }
    return text;
}

QString namespaceOf(const Unit &unit, const QString &alias, const Source &at) {
    if (unit.aliases.contains(alias))
        return unit.aliases.value(alias);
    QString prefix;
    for (auto it = unit.aliases.begin(); it != unit.aliases.end(); ++it)
        if (it.key().endsWith('.') && alias.startsWith(it.key()) && it.key().size() > prefix.size())
            prefix = it.key();
    if (!prefix.isEmpty())
        return unit.aliases.value(prefix) + alias.mid(prefix.size());
    if (unit.aliases.contains("*"))
        return unit.aliases.value("*") + alias;
    fail(at, "unknown namespace " + alias);
}

QHash<QString, QString> options(const QStringList &tokens, int from, const Source &at) {
    QHash<QString, QString> map;
    for (int i = from; i < tokens.size(); ++i) {
        const int eq = tokens[i].indexOf('=');
        if (eq <= 0)
            map.insert(tokens[i], QString());
        else
            map.insert(tokens[i].left(eq), tokens[i].mid(eq + 1));
    }
    Q_UNUSED(at);
    return map;
}

int number(const QString &text, const Source &at) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        fail(at, "not a number: " + text);
    return value;
}

std::pair<QString, int> nameAndFlags(const QString &text, const Source &at) {
    const int colon = text.lastIndexOf(':');
    if (colon <= 0)
        fail(at, "expected name:flags, got " + text);
    return {text.left(colon), number(text.mid(colon + 1), at)};
}

// The lines of a description, comments taken out.
QStringList readLines(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail({path, 0}, "cannot open");
    QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    for (QString &line : lines)
        line = stripComment(line);
    return lines;
}

// Calls `line` with each non-empty line of a description: where it stands, its
// text and its words.
template <typename Line>
void forEachLine(const QString &path, Line line) {
    int number = 0;
    for (const QString &text : readLines(path)) {
        ++number;
        const QStringList words = text.split(' ', Qt::SkipEmptyParts);
        if (!words.isEmpty())
            line(Source{path, number}, text, words);
    }
}

void readSettings(Unit &unit, const QString &path) {
    forEachLine(path, [&unit](const Source &at, const QString &, const QStringList &t) {
        if (t[0] != "setting" || t.size() != 3)
            fail(at, "expected: setting <name> <value>");
        unit.settings.insert(t[1], t[2]);
    });
}

void declare(Unit &unit, const QString &name, Decl decl, const Source &at) {
    // A built-in type registers under its own name as a simple type.
    const bool builtinAlias = decl.kind == DeclKind::Array && unit.arrays[decl.index].alias;
    if (unit.byName.contains(name) || (builtinKinds().contains(name) && !builtinAlias))
        fail(at, "declared twice: " + name);
    unit.byName.insert(name, decl);
    unit.order.push_back(decl);
}

// A type reference "Name@ns" of a description: its name and the namespace
// that tells it from namesakes (empty when the name alone is enough).
std::pair<QString, QString> qualified(const QString &type) {
    const int at = int(type.indexOf('@'));
    return at < 0 ? std::pair{type, QString()} : std::pair{type.left(at), type.mid(at + 1)};
}

Element readElement(const QStringList &t, const Source &at);

void readGroup(Unit &unit, const QString &path) {
    std::vector<Element> *elements = nullptr;
    QList<Line> *operations = nullptr;
    forEachLine(path, [&](const Source &at, const QString &text, const QStringList &t) {
        if (text.startsWith(' ') && operations) {
            operations->append({at, text, t});
            return;
        }
        if (text.startsWith(' ')) {
            if (!elements)
                fail(at, "an element belongs to a class or family");
            elements->push_back(readElement(t, at));
            return;
        }
        elements = nullptr;
        operations = nullptr;
        if (t[0] == "ns" && t.size() == 3) {
            unit.aliases.insert(t[1], expand(unit, t[2], at));
        } else if (t[0] == "operations" && t.size() == 2) {
            operations = &unit.operations[t[1]];
        } else if (t[0] == "family" && t.size() == 2) {
            elements = &unit.families[t[1]];
        } else if ((t[0] == "class" || t[0] == "enum" || t[0] == "array") && t.size() >= 3) {
            const QString key = namespaceOf(unit, t[2], at) + "|" + t[1];
            if (unit.shared.contains(key))
                fail(at, "described twice: " + t[1]);
            SharedType &type = unit.shared[key];
            type.kind = t[0];
            if (t[0] == "class") {
                type.base = options(t, 3, at).value("base");
                elements = &type.elements;
            } else if (t[0] == "array" && t.size() == 4) {
                type.item = t[3];
            } else if (t[0] == "enum" && t.size() > 3 && t[3] == ":") {
                type.members = t.mid(4);
            } else {
                fail(at, "expected: array <Name> <ns> <Item> or enum <Name> <ns> : <members>");
            }
        } else {
            fail(at, "unknown declaration in a group: " + t[0]);
        }
    });
}

const SharedType &sharedType(const Unit &unit, const QString &kind, const QString &ns, const QString &xml,
                             const Source &at) {
    const auto it = unit.shared.find(ns + "|" + xml);
    if (it == unit.shared.end() || it->kind != kind)
        fail(at, "no shared " + kind + " " + xml + " in " + ns);
    return *it;
}

Element readElement(const QStringList &t, const Source &at) {
    if (t.size() < 3)
        fail(at, "an element: <Element> <Type> <flags>");
    const auto o = options(t, 3, at);
    Element el{t[0], t[1], o.value("item"), number(t[2], at), at, {}};
    if (o.contains("valueflags"))
        el.valueFlags = number(o.value("valueflags"), at);
    return el;
}

// The elements of a family member: $T replaced by the member's type.
std::vector<Element> familyMember(const Unit &unit, const QString &spec, const Source &at) {
    const int colon = int(spec.indexOf(':'));
    if (colon <= 0 || !unit.families.contains(spec.left(colon)))
        fail(at, "unknown family " + spec);
    std::vector<Element> elements = unit.families.value(spec.left(colon));
    for (Element &el : elements) {
        el.type.replace("$T", spec.mid(colon + 1));
        el.at = at;
    }
    return elements;
}

void readUnit(Unit &unit, const QString &path) {
    std::function<void(const Source &, const QString &, const QStringList &)> read;
    read = [&unit, &read](const Source &at, const QString &text, const QStringList &t) {
        const int indent = int(text.indexOf(t[0]));
        if (indent == 2 && t[0] == "operations" && t.size() == 2) {
            if (!unit.operations.contains(t[1]))
                fail(at, "no operations " + t[1] + " in the groups used");
            for (const Line &line : unit.operations.value(t[1]))
                read(line.at, line.text, line.words);
            return;
        }
        if (indent == 0) {
            if (t[0] == "unit" && t.size() == 2) {
                unit.name = t[1];
            } else if (t[0] == "use" && t.size() == 2) {
                readGroup(unit, unit.folder + "/" + t[1] + ".contract");
            } else if (t[0] == "ns" && t.size() == 3) {
                unit.aliases.insert(t[1], expand(unit, t[2], at));
            } else if (t[0] == "porttype" && t.size() >= 3) {
                const auto o = options(t, 3, at);
                Port port{t[1], namespaceOf(unit, t[2], at), o.value("encoding"), o.value("action"),
                          o.contains("document"), {}};
                if (port.encoding == "-") port.encoding.clear();
                if (port.action == "-") port.action.clear();
                port.action = expand(unit, port.action, at);
                unit.ports.push_back(port);
            } else if (t[0] == "enum" && t.size() >= 4 && t.back() != "shared") {
                const int colon = t.indexOf(":");
                if (colon < 0)
                    fail(at, "enum members follow a colon");
                const auto o = options(t.mid(0, colon), 3, at);
                unit.enums.push_back({t[1], namespaceOf(unit, t[2], at), o.value("xml", t[1]), t.mid(colon + 1)});
                declare(unit, t[1], {DeclKind::Enum, int(unit.enums.size()) - 1}, at);
            } else if (t[0] == "enum" && t.size() >= 3 && t.back() == "shared") {
                const auto o = options(t, 3, at);
                const QString ns = namespaceOf(unit, t[2], at), xml = o.value("xml", t[1]);
                unit.enums.push_back({t[1], ns, xml, sharedType(unit, "enum", ns, xml, at).members});
                declare(unit, t[1], {DeclKind::Enum, int(unit.enums.size()) - 1}, at);
            } else if (t[0] == "array" && t.size() >= 3 && t.back() == "shared") {
                const auto o = options(t, 3, at);
                const QString ns = namespaceOf(unit, t[2], at), xml = o.value("xml", t[1]);
                unit.arrays.push_back({t[1], ns, xml, sharedType(unit, "array", ns, xml, at).item, at});
                declare(unit, t[1], {DeclKind::Array, int(unit.arrays.size()) - 1}, at);
            } else if (t[0] == "array" && t.size() >= 4) {
                const auto o = options(t, 4, at);
                unit.arrays.push_back({t[1], namespaceOf(unit, t[2], at), o.value("xml", t[1]), t[3], at});
                declare(unit, t[1], {DeclKind::Array, int(unit.arrays.size()) - 1}, at);
            } else if (t[0] == "alias" && t.size() >= 4) {
                if (!builtinKinds().contains(t[3]))
                    fail(at, "an alias names a built-in type: " + t[3]);
                const auto o = options(t, 4, at);
                unit.arrays.push_back({t[1], namespaceOf(unit, t[2], at), o.value("xml", t[1]), t[3], at, true});
                declare(unit, t[1], {DeclKind::Array, int(unit.arrays.size()) - 1}, at);
            } else if (t[0] == "class" && t.size() >= 3) {
                const auto o = options(t, 3, at);
                unit.classes.push_back({t[1], namespaceOf(unit, t[2], at), o.value("xml", t[1]), o.value("base"), {}, {}, at});
                Class &cls = unit.classes.back();
                if (o.contains("shared")) {
                    const SharedType &type = sharedType(unit, "class", cls.ns, cls.xml, at);
                    cls.elements = type.elements;
                    if (!type.base.isEmpty())
                        fail(at, "a shared class names its module's base itself");
                } else if (o.contains("family")) {
                    cls.elements = familyMember(unit, o.value("family"), at);
                }
                declare(unit, t[1], {DeclKind::Class, int(unit.classes.size()) - 1}, at);
            } else if (t[0] == "element" && t.size() == 3) {
                unit.classes.push_back({t[1], {}, {}, {}, t[2], {}, at});
                declare(unit, t[1], {DeclKind::Class, int(unit.classes.size()) - 1}, at);
            } else {
                fail(at, "unknown declaration: " + t[0]);
            }
        } else if (indent == 2 && t[0] == "op") {
            if (unit.ports.empty() || t.size() < 3)
                fail(at, "an operation belongs to a port type: op <Name> <Result|->");
            Operation op{t[1], t[2] == "-" ? QString() : t[2], {}, {}, {}, {}, {}, {}, at};
            const auto o = options(t, 3, at);
            if (o.contains("return")) {
                auto [name, flags] = nameAndFlags(o.value("return"), at);
                op.returnName = name;
                op.returnFlags = flags;
            }
            if (o.contains("resultreg")) {
                auto [ns, flags] = nameAndFlags(o.value("resultreg"), at);
                if (ns != "-")
                    op.resultNs = namespaceOf(unit, ns, at);
                op.resultFlags = flags;
            }
            op.resultItem = o.value("resultitem");
            unit.ports.back().operations.push_back(op);
        } else if (indent == 4) {
            if (unit.ports.empty() || unit.ports.back().operations.empty() || t.size() < 2)
                fail(at, "a parameter belongs to an operation: <name> <Type>");
            const auto o = options(t, 2, at);
            Param param{t[0], t[1], o.value("dir", "in"), {}, o.value("item"), {}, at};
            if (o.contains("ns"))
                param.ns = namespaceOf(unit, o.value("ns"), at);
            if (o.contains("reg"))
                param.reg = number(o.value("reg"), at);
            unit.ports.back().operations.back().params.push_back(param);
        } else if (indent == 2) {
            if (unit.classes.empty() || !unit.classes.back().typeClass.isEmpty() || t.size() < 3)
                fail(at, "an element belongs to a class: <Element> <Type> <flags>");
            unit.classes.back().elements.push_back(readElement(t, at));
        } else {
            fail(at, "unexpected indentation");
        }
    };
    forEachLine(path, read);
    if (unit.name.isEmpty())
        fail({path, 0}, "no unit line");
}

// ---- output

QString literal(const QString &text) {
    QString out = "\"";
    for (const QChar c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

QString cstr(const QString &text) { return text.isNull() ? QStringLiteral("nullptr") : literal(text); }

struct TypeRef {
    QString kind, type = "nullptr", cls = "nullptr";
};

// The module's name of a type reference: a built-in type, a type of the module
// by its name (an element class only where a port type names it), else by its
// XML name and, where given, namespace.
QString resolve(const Unit &unit, const QString &reference, const Source &at, bool elementClass = false) {
    if (builtinKinds().contains(reference))
        return reference;
    const auto [xml, nsAlias] = qualified(reference);
    if (nsAlias.isEmpty()) {
        const auto it = unit.byName.find(xml);
        if (it != unit.byName.end() &&
            (elementClass || it->kind != DeclKind::Class || unit.classes[it->index].typeClass.isEmpty()))
            return xml;
    }
    const QString ns = nsAlias.isEmpty() ? QString() : namespaceOf(unit, nsAlias, at);
    QStringList found;
    auto consider = [&](const QString &name, const QString &declNs, const QString &declXml) {
        if (declXml == xml && (ns.isEmpty() || declNs == ns))
            found << name;
    };
    for (const Class &c : unit.classes)
        if (c.typeClass.isEmpty())
            consider(c.name, c.ns, c.xml);
    for (const Enum &e : unit.enums)
        consider(e.name, e.ns, e.xml);
    for (const ArrayType &a : unit.arrays)
        consider(a.name, a.ns, a.xml);
    if (found.size() != 1)
        fail(at, found.isEmpty() ? "unknown type " + reference
                                 : "ambiguous type " + reference + ": " + found.join(", ") + "; give its namespace");
    return found.first();
}

TypeRef typeRef(const Unit &unit, const QString &name, const Source &at) {
    if (builtinKinds().contains(name))
        return {builtinKinds().value(name)};
    if (!unit.byName.contains(name))
        fail(at, "unknown type " + name);
    const Decl decl = unit.byName.value(name);
    switch (decl.kind) {
    case DeclKind::Class: return {"Object", "nullptr", "&" + name};
    case DeclKind::Enum: return {"Enumeration", "&" + name, "nullptr"};
    case DeclKind::Array:
        if (unit.arrays[decl.index].alias)
            return {builtinKinds().value(unit.arrays[decl.index].item), "&" + name, "nullptr"};
        return {"Array", "&" + name, "nullptr"};
    }
    return {};
}

const Class &classNamed(const Unit &unit, const QString &name, const Source &at) {
    const auto it = unit.byName.find(name);
    if (it == unit.byName.end() || it->kind != DeclKind::Class)
        fail(at, "not a class of the module: " + name);
    return unit.classes[it->index];
}

// The namespace and XML name a class is known by: an element class has its
// type class's.
std::pair<QString, QString> identity(const Unit &unit, const Class &cls) {
    const Class *c = &cls;
    while (!c->typeClass.isEmpty())
        c = &classNamed(unit, c->typeClass, c->at);
    return {c->ns, c->xml};
}

QString options(const QString &ns, const QString &item) {
    QStringList entries;
    if (!ns.isEmpty())
        entries << "Namespace=\"" + ns + "\"";
    if (!item.isEmpty())
        entries << "ArrayItemName=\"" + item + "\"";
    return entries.isEmpty() ? QString() : "[" + entries.join(", ") + "]";
}

QString step(const QString &kind, const QString &port, const QString &cls, const QString &info, const QString &a,
             const QString &b, const QString &c, int flags) {
    return QStringLiteral("    {StepKind::%1, %2, %3, %4, %5, %6, %7, %8},\n")
        .arg(kind, port, cls, info, cstr(a), cstr(b), cstr(c))
        .arg(flags);
}

void writeFile(const QString &path, const QString &text) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        fail({path, 0}, "cannot write");
    file.write(text.toUtf8());
    if (!file.commit())
        fail({path, 0}, "cannot write");
}

bool isValueKind(const QString &kind) {
    static const QStringList values = {"Int", "Long", "Short", "UnsignedByte", "Boolean", "Double", "Enumeration"};
    return values.contains(kind);
}

// Every type reference turned into the module's own name; family and shared
// elements get their item names and flags from the types they hold.
void resolveTypes(Unit &unit) {
    for (ArrayType &a : unit.arrays)
        if (!a.alias)
            a.item = resolve(unit, a.item, a.at);
    for (Class &cls : unit.classes) {
        for (Element &el : cls.elements) {
            el.type = resolve(unit, el.type, el.at);
            const TypeRef ref = typeRef(unit, el.type, el.at);
            if (el.valueFlags && isValueKind(ref.kind))
                el.flags = *el.valueFlags;
            if (el.item == "*") {
                el.item.clear();
                if (ref.kind == "Array") {
                    const ArrayType &a = unit.arrays[unit.byName.value(el.type).index];
                    const Decl item = unit.byName.value(a.item);
                    el.item = builtinKinds().contains(a.item)  ? a.item
                              : item.kind == DeclKind::Enum ? unit.enums[item.index].xml
                                                            : identity(unit, classNamed(unit, a.item, a.at)).second;
                }
            }
        }
    }
    for (Port &port : unit.ports)
        for (Operation &op : port.operations) {
            if (!op.result.isEmpty())
                op.result = resolve(unit, op.result, op.at, true);
            for (Param &p : op.params)
                p.type = resolve(unit, p.type, p.at, true);
        }
}

void generate(const Unit &unit, const QString &folder) {
    const QString generatedFrom = "// Generated by ContractGen from contracts/" + unit.name + ".contract. Do not edit.\n";
    QString h = generatedFrom + "#pragma once\n#include \"ws_contracts/ContractModule.h\"\n\nnamespace " + unit.name +
                " {\n\n// The module's registrations, run once at load.\nextern kavra::ws::ContractModule Contract;\n\n";
    for (const Port &port : unit.ports)
        h += "extern const kavra::soap::InterfaceInfo " + port.name + ";\n";
    for (const Decl &decl : unit.order) {
        if (decl.kind == DeclKind::Class)
            h += "extern const kavra::soap::RemotableClass " + unit.classes[decl.index].name + ";\n";
        else
            h += "extern const kavra::soap::TypeInfo " +
                 (decl.kind == DeclKind::Enum ? unit.enums[decl.index].name : unit.arrays[decl.index].name) + ";\n";
    }
    h += "\n} // namespace " + unit.name + "\n";

    QString s = generatedFrom + "#include \"ws_contracts/" + unit.name + ".h\"\n\nnamespace " + unit.name +
                " {\n\nusing namespace kavra::soap;\nusing kavra::ws::StepKind;\n\nnamespace {\n\n";
    // Enumeration members and class elements.
    for (const Enum &e : unit.enums) {
        s += "const char *const kMembers_" + e.name + "[] = {";
        QStringList members;
        for (const QString &m : e.members)
            members << literal(m);
        s += members.join(", ") + "};\n";
    }
    for (const Class &cls : unit.classes) {
        if (cls.elements.empty())
            continue;
        s += "const ElementInfo kElements_" + cls.name + "[] = {\n";
        for (const Element &el : cls.elements) {
            const TypeRef ref = typeRef(unit, el.type, el.at);
            if (!el.item.isEmpty() && ref.kind != "Array")
                fail(el.at, "an item name belongs to an array element");
            s += QStringLiteral("    {%1, ValueKind::%2, %3, %4, %5},\n")
                     .arg(literal(el.name), ref.kind)
                     .arg(el.flags)
                     .arg(ref.type, ref.cls);
        }
        s += "};\n";
    }
    s += "\n} // namespace\n\n";
    for (const Enum &e : unit.enums)
        s += QStringLiteral("const TypeInfo %1 = {%2, TypeKind::Enumeration, ValueKind::Enumeration, kMembers_%1, %3, "
                            "nullptr, nullptr};\n")
                 .arg(e.name, literal(e.name))
                 .arg(e.members.size());
    for (const ArrayType &a : unit.arrays) {
        const TypeRef item = typeRef(unit, a.item, a.at);
        if (a.alias) {
            s += QStringLiteral("const TypeInfo %1 = {%2, TypeKind::Builtin, ValueKind::%3, nullptr, 0, nullptr, nullptr};\n")
                     .arg(a.name, literal(a.name), item.kind);
            continue;
        }
        if (item.kind == "Array")
            fail(a.at, "an array of arrays");
        s += QStringLiteral("const TypeInfo %1 = {%2, TypeKind::Array, ValueKind::%3, nullptr, 0, %4, %5};\n")
                 .arg(a.name, literal(a.name), item.kind, item.type, item.cls);
    }
    for (const Class &cls : unit.classes) {
        QString parent = "&TRemotableClass";
        if (!cls.typeClass.isEmpty())
            parent = "&" + classNamed(unit, cls.typeClass, cls.at).name;
        else if (!cls.base.isEmpty())
            parent = "&" + classNamed(unit, cls.base, cls.at).name;
        s += QStringLiteral("const RemotableClass %1 = {%2, %3, %4, %5};\n")
                 .arg(cls.name, literal(cls.name), parent,
                      cls.elements.empty() ? QStringLiteral("nullptr") : "kElements_" + cls.name)
                 .arg(cls.elements.size());
    }

    // Port types.
    s += "\nnamespace {\n\n";
    auto paramInfo = [&unit](const QString &name, const QString &type, const QString &dir, const Source &at) {
        const TypeRef ref = typeRef(unit, type, at);
        static const QHash<QString, QString> dirs = {{"in", "In"}, {"inout", "InOut"}, {"out", "Out"}};
        if (!dirs.contains(dir))
            fail(at, "unknown direction " + dir);
        return QStringLiteral("{%1, ValueKind::%2, %3, %4, ParamDirection::%5}")
            .arg(literal(name), ref.kind, ref.type, ref.cls, dirs.value(dir));
    };
    for (const Port &port : unit.ports) {
        for (const Operation &op : port.operations) {
            if (op.params.empty())
                continue;
            s += "const ParamInfo kParams_" + port.name + "_" + op.name + "[] = {\n";
            for (const Param &p : op.params)
                s += "    " + paramInfo(p.name, p.type, p.dir, p.at) + ",\n";
            s += "};\n";
        }
        s += "const OperationInfo kOperations_" + port.name + "[] = {\n";
        for (const Operation &op : port.operations) {
            const QString params = op.params.empty() ? "nullptr" : "kParams_" + port.name + "_" + op.name;
            const QString result = op.result.isEmpty()
                                       ? QStringLiteral("{nullptr, ValueKind::Text, nullptr, nullptr, ParamDirection::Out}")
                                       : paramInfo(op.returnName, op.result, "out", op.at);
            s += QStringLiteral("    {%1, %2, %3, %4, %5},\n")
                     .arg(literal(op.name), params)
                     .arg(op.params.size())
                     .arg(op.result.isEmpty() ? "false" : "true", result);
        }
        s += "};\n";
    }
    s += "\n} // namespace\n\n";
    for (const Port &port : unit.ports)
        s += QStringLiteral("const InterfaceInfo %1 = {%2, kOperations_%1, %3};\n")
                 .arg(port.name, literal(port.name))
                 .arg(port.operations.size());

    // Registration steps.
    QString steps;
    int count = 0;
    auto add = [&](const QString &line) {
        steps += line;
        ++count;
    };
    for (const Port &port : unit.ports) {
        const QString p = "&" + port.name;
        add(step("Interface", p, "nullptr", "nullptr", port.ns, port.encoding, {}, 0));
        add(step("DefaultSOAPAction", p, "nullptr", "nullptr", port.action, {}, {}, 0));
        if (port.document)
            add(step("InvokeOptions", p, "nullptr", "nullptr", {}, {}, {}, 1));
    }
    for (const Port &port : unit.ports) {
        const QString p = "&" + port.name;
        for (const Operation &op : port.operations) {
            if (!op.returnFlags)
                continue;
            add(step("MethodInfo", p, "nullptr", "nullptr", op.name, "[ReturnName=\"" + op.returnName + "\"]", {},
                     *op.returnFlags));
            for (const Param &param : op.params)
                if (param.reg)
                    add(step("ParamInfo", p, "nullptr", "nullptr", op.name, param.name, options(param.ns, param.item),
                             *param.reg));
            if (op.resultFlags)
                add(step("ParamInfo", p, "nullptr", "nullptr", op.name, op.returnName, options(op.resultNs, op.resultItem),
                         *op.resultFlags));
        }
    }
    for (const Decl &decl : unit.order) {
        if (decl.kind == DeclKind::Enum) {
            const Enum &e = unit.enums[decl.index];
            add(step("XSInfo", "nullptr", "nullptr", "&" + e.name, e.ns, e.name, e.xml == e.name ? QString() : e.xml, 0));
        } else if (decl.kind == DeclKind::Array) {
            const ArrayType &a = unit.arrays[decl.index];
            add(step("XSInfo", "nullptr", "nullptr", "&" + a.name, a.ns, a.name, a.xml == a.name ? QString() : a.xml, 0));
        } else {
            const Class &cls = unit.classes[decl.index];
            const auto [ns, xml] = identity(unit, cls);
            add(step("XSClass", "nullptr", "&" + cls.name, "nullptr", ns, cls.name, xml == cls.name ? QString() : xml, 0));
            for (const Element &el : cls.elements)
                if (!el.item.isEmpty())
                    add(step("ExternalPropName", "nullptr", "&" + cls.name, "nullptr", el.name,
                             "[ArrayItemName=\"" + el.item + "\"]", {}, 0));
        }
    }
    s += "\nnamespace {\n\nconst kavra::ws::RegistrationStep kSteps[] = {\n" + steps + "};\n\n} // namespace\n\n";
    s += QStringLiteral("kavra::ws::ContractModule Contract = {%1, kSteps, %2, 0};\n").arg(literal(unit.name)).arg(count);
    s += "\n} // namespace " + unit.name + "\n";

    QDir().mkpath(folder + "/ws_contracts");
    writeFile(folder + "/ws_contracts/" + unit.name + ".h", h);
    writeFile(folder + "/ws_contracts/" + unit.name + ".cpp", s);
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: ContractGen <settings.contract> <unit.contract> <output folder>\n");
        return 2;
    }
    Unit unit;
    readSettings(unit, args[1]);
    unit.folder = QFileInfo(args[2]).absolutePath();
    readUnit(unit, args[2]);
    resolveTypes(unit);
    generate(unit, args[3]);
    return 0;
}
