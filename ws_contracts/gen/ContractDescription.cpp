/*
 * Reads the text descriptions of web-service contracts into a Unit and turns their type references
 * into the module's own names. Settings come first, since readUnit expands them while reading;
 * readUnit then pulls in the groups a unit uses, which supply aliases, shared types, families and
 * operation lists for the lines after them. References stay as written until resolveTypes runs, so
 * a type may be used before its declaration. Problems found on the way end the program through
 * fail, with file and line, so callers do not handle errors.
 */
#include "ContractDescription.h"

#include <QFile>
#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace contractgen {

// Does not return, which is why functions such as namespaceOf and resolve can end on a call to it
// without a value.
[[noreturn]] void fail(const Source &where, const QString &why) {
    std::fprintf(stderr, "%s:%d: %s\n", qPrintable(where.file), where.line, qPrintable(why));
    std::exit(1);
}


// A comment starts with "#" at the start of a word, so "#" inside a value
// (a SOAP action pattern) stays.
QString stripComment(const QString &line) {
    // The rest of the line goes, but the blank before "#" stays: "a#b # c" becomes "a#b ".
    for (int i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || line[i - 1].isSpace()))
            return line.left(i);
    return line;
}

// Maps the type names a description may use to the kinds that typeRef gives back. The keys are
// also reserved: declare accepts one as a module name only for an alias.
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
    // The search starts over on the changed text after each replacement, so a setting's value may
    // itself contain other settings.
    for (auto m = setting.match(text); m.hasMatch(); m = setting.match(text)) {
        if (!unit.settings.contains(m.captured(1)))
            fail(at, "unknown setting " + m.captured(1));
        text.replace(m.capturedStart(), m.capturedLength(), unit.settings.value(m.captured(1)));
    }
    return text;
}

// Tries the exact alias first, then the longest alias ending in "." that starts the name, then
// "*". With "m." as "urn:m/" and "m.x." as "urn:x/", "m.x.Order" becomes "urn:x/Order", because
// the longer prefix wins whatever order the hash is walked in.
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
        // Splits at the first "=", so "action=a=b" keeps "a=b" as its value. A bare word such as
        // "document" is stored with an empty value and is asked for with contains; a repeated key
        // keeps the last value.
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
    // The last colon separates the flags, so the name may hold colons itself: "a:b:4" gives "a:b"
    // and 4.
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
    // Blank and comment-only lines are counted too, so the number matches the line in the file.
    int number = 0;
    for (const QString &text : readLines(path)) {
        ++number;
        const QStringList words = text.split(' ', Qt::SkipEmptyParts);
        if (!words.isEmpty())
            line(Source{path, number}, text, words);
    }
}

// Settings must be loaded before readUnit, because expand looks them up as soon as a line needs
// them. A name set again replaces the earlier value.
void readSettings(Unit &unit, const QString &path) {
    forEachLine(path, [&unit](const Source &at, const QString &, const QStringList &t) {
        if (t[0] != "setting" || t.size() != 3)
            fail(at, "expected: setting <name> <value>");
        unit.settings.insert(t[1], t[2]);
    });
}

// The entry must already be in its vector when this is called, as decl.index points there and the
// alias check reads it. Classes, enums and arrays share one set of names, and order keeps the
// sequence of declaration across them.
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
    // At most one of the two is set, and it tells where indented lines go. They point into the
    // unit's hashes and stay good because only unindented lines insert there, and these reset both
    // first.
    std::vector<Element> *elements = nullptr;
    QList<Line> *operations = nullptr;
    forEachLine(path, [&](const Source &at, const QString &text, const QStringList &t) {
        if (text.startsWith(' ') && operations) {
            // Kept as read, with its own place in the group file. Nothing is checked until a unit
            // asks for the list and readUnit replays it.
            operations->append({at, text, t});
            return;
        }
        if (text.startsWith(' ')) {
            if (!elements)
                fail(at, "an element belongs to a class or family");
            elements->push_back(readElement(t, at));
            return;
        }
        // An unindented line closes the open block. After an enum, an array or an ns line both
        // stay null, so an indented line there is an error.
        elements = nullptr;
        operations = nullptr;
        if (t[0] == "ns" && t.size() == 3) {
            unit.aliases.insert(t[1], expand(unit, t[2], at));
        } else if (t[0] == "operations" && t.size() == 2) {
            operations = &unit.operations[t[1]];
        } else if (t[0] == "family" && t.size() == 2) {
            elements = &unit.families[t[1]];
        } else if ((t[0] == "class" || t[0] == "enum" || t[0] == "array") && t.size() >= 3) {
            // Namespace and name together form the key, so two namespaces can each have a type of
            // the same name. sharedType builds the same key from a declaration's namespace and XML
            // name.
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
    // The kind must match as well: an array declared "shared" does not pick up a class of the same
    // name.
    const auto it = unit.shared.find(ns + "|" + xml);
    if (it == unit.shared.end() || it->kind != kind)
        fail(at, "no shared " + kind + " " + xml + " in " + ns);
    return *it;
}

Element readElement(const QStringList &t, const Source &at) {
    if (t.size() < 3)
        fail(at, "an element: <Element> <Type> <flags>");
    const auto o = options(t, 3, at);
    // The item "*" and the value flags are only stored here. They depend on what the type turns
    // out to be, which resolveTypes finds out.
    Element el{t[0], t[1], o.value("item"), number(t[2], at), at, {}};
    if (o.contains("valueflags"))
        el.valueFlags = number(o.value("valueflags"), at);
    return el;
}

// The elements of a family member: $T replaced by the member's type.
std::vector<Element> familyMember(const Unit &unit, const QString &member, const Source &at) {
    // The member is written "Family:Type". For "List:Order" an element of type "ArrayOf$T" becomes
    // "ArrayOfOrder". The elements are copies, so the family stays unchanged for the next class.
    const int colon = int(member.indexOf(':'));
    if (colon <= 0 || !unit.families.contains(member.left(colon)))
        fail(at, "unknown family " + member);
    std::vector<Element> elements = unit.families.value(member.left(colon));
    for (Element &el : elements) {
        el.type.replace("$T", member.mid(colon + 1));
        // Errors should point to the class that chose the type, not to the family's line in the
        // group.
        el.at = at;
    }
    return elements;
}

// Indentation decides what a line is: 0 is a declaration, 2 an operation or an element, 4 a
// parameter. The inner lines attach to the latest port, operation or class, so their order in the
// file carries meaning.
void readUnit(Unit &unit, const QString &path) {
    // A std::function rather than auto, so that the lambda can call itself for the lines of an
    // operations list.
    std::function<void(const Source &, const QString &, const QStringList &)> read;
    read = [&unit, &read](const Source &at, const QString &text, const QStringList &t) {
        const int indent = int(text.indexOf(t[0]));
        // Has to come before the other lines indented by 2, which would take "operations X" for an
        // element and refuse it.
        if (indent == 2 && t[0] == "operations" && t.size() == 2) {
            if (!unit.operations.contains(t[1]))
                fail(at, "no operations " + t[1] + " in the groups used");
            // The stored text keeps its indentation, so operations and parameters are recognised
            // as if they stood in the unit itself, while errors still name the group file.
            for (const Line &line : unit.operations.value(t[1]))
                read(line.at, line.text, line.words);
            return;
        }
        if (indent == 0) {
            if (t[0] == "unit" && t.size() == 2) {
                unit.name = t[1];
            } else if (t[0] == "use" && t.size() == 2) {
                // The group is read on the spot into the same unit, so a "use" line must stand
                // before the lines that need its aliases, shared types, families or operations.
                readGroup(unit, unit.folder + "/" + t[1] + ".contract");
            } else if (t[0] == "ns" && t.size() == 3) {
                unit.aliases.insert(t[1], expand(unit, t[2], at));
            } else if (t[0] == "porttype" && t.size() >= 3) {
                const auto o = options(t, 3, at);
                Port port{t[1], namespaceOf(unit, t[2], at), o.value("encoding"), o.value("action"),
                          o.contains("document"), {}};
                // A "-" counts the same as leaving the option out.
                if (port.encoding == "-") port.encoding.clear();
                if (port.action == "-") port.action.clear();
                port.action = expand(unit, port.action, at);
                unit.ports.push_back(port);
            } else if (t[0] == "enum" && t.size() >= 4 && t.back() != "shared") {
                const int colon = t.indexOf(":");
                if (colon < 0)
                    fail(at, "enum members follow a colon");
                // Only the words before the colon can be options; those after it are members, even
                // if one looks like "xml=...".
                const auto o = options(t.mid(0, colon), 3, at);
                unit.enums.push_back({t[1], namespaceOf(unit, t[2], at), o.value("xml", t[1]), t.mid(colon + 1)});
                declare(unit, t[1], {DeclKind::Enum, int(unit.enums.size()) - 1}, at);
            } else if (t[0] == "enum" && t.size() >= 3 && t.back() == "shared") {
                const auto o = options(t, 3, at);
                // The shared type is looked up by XML name, not by the module's name. With
                // "xml=Status" an enum called TStatus takes the members of Status.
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
                // An alias is stored among the arrays with its last field true. The item is then a
                // built-in name, which resolveTypes leaves alone and typeRef turns into its kind.
                unit.arrays.push_back({t[1], namespaceOf(unit, t[2], at), o.value("xml", t[1]), t[3], at, true});
                declare(unit, t[1], {DeclKind::Array, int(unit.arrays.size()) - 1}, at);
            } else if (t[0] == "class" && t.size() >= 3) {
                const auto o = options(t, 3, at);
                unit.classes.push_back({t[1], namespaceOf(unit, t[2], at), o.value("xml", t[1]), o.value("base"), {}, {}, at});
                Class &cls = unit.classes.back();
                if (o.contains("shared")) {
                    // The elements are copied, so resolving this class does not change the shared
                    // description, which other classes may also use.
                    const SharedType &type = sharedType(unit, "class", cls.ns, cls.xml, at);
                    cls.elements = type.elements;
                    if (!type.base.isEmpty())
                        fail(at, "a shared class names its module's base itself");
                } else if (o.contains("family")) {
                    cls.elements = familyMember(unit, o.value("family"), at);
                }
                declare(unit, t[1], {DeclKind::Class, int(unit.classes.size()) - 1}, at);
            } else if (t[0] == "element" && t.size() == 3) {
                // An element class has no namespace, XML name or elements of its own, only the
                // class it stands for. A filled typeClass is how the rest of the code tells it
                // apart, and identity follows it.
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
                // The namespace may be "-" when only the flags matter: "-:4" leaves resultNs empty
                // and sets the flags to 4.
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
            // The last class must be an ordinary one, since an element class takes its content
            // from its type class.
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


// The module's name of a type reference: a built-in type, a type of the module
// by its name (an element class only where a port type names it), else by its
// XML name and, where given, namespace.
QString resolve(const Unit &unit, const QString &reference, const Source &at, bool elementClass = false) {
    if (builtinKinds().contains(reference))
        return reference;
    const auto [xml, nsAlias] = qualified(reference);
    if (nsAlias.isEmpty()) {
        // A module name wins over an XML name. An element class found this way is passed over
        // unless the caller allows it, and the search goes on by XML name.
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
    // Exactly one match is accepted. If TOrder has the XML name Order, "Order" gives "TOrder"; if
    // a second type also has it, the reference must be written "Order@ns" to choose.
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
    // The last two parts are C++ text, not pointers: an enum or array fills the second with its
    // own name, a class the third. An alias keeps the kind of its built-in type but still carries
    // its own name.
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
    // Follows element classes until it reaches one that has a namespace and XML name of its own.
    const Class *c = &cls;
    while (!c->typeClass.isEmpty())
        c = &classNamed(unit, c->typeClass, c->at);
    return {c->ns, c->xml};
}

// The kinds for which an element's "valueflags" replace its ordinary flags. Text, Decimal and
// DateTime are not among them and keep the flags from the third word.
bool isValueKind(const QString &kind) {
    static const QStringList values = {"Int", "Long", "Short", "UnsignedByte", "Boolean", "Double", "Enumeration"};
    return values.contains(kind);
}

// Every type reference turned into the module's own name; family and shared
// elements get their item names and flags from the types they hold.
void resolveTypes(Unit &unit) {
    // The arrays go first because the "*" lookup below needs their items already turned into
    // module names. Aliases are skipped, as their item is a built-in type.
    for (ArrayType &a : unit.arrays)
        if (!a.alias)
            a.item = resolve(unit, a.item, a.at);
    for (Class &cls : unit.classes) {
        for (Element &el : cls.elements) {
            el.type = resolve(unit, el.type, el.at);
            const TypeRef ref = typeRef(unit, el.type, el.at);
            if (el.valueFlags && isValueKind(ref.kind))
                el.flags = *el.valueFlags;
            // "*" asks for the item name of whatever array the element holds. For a type that is
            // not an array it simply becomes empty.
            if (el.item == "*") {
                el.item.clear();
                if (ref.kind == "Array") {
                    const ArrayType &a = unit.arrays[unit.byName.value(el.type).index];
                    const Decl item = unit.byName.value(a.item);
                    // The built-in test must come first: such an item is normally not declared, so
                    // the Decl looked up above says nothing about it. Otherwise the XML name is
                    // taken, for an element class that of its type class.
                    el.item = builtinKinds().contains(a.item)  ? a.item
                              : item.kind == DeclKind::Enum ? unit.enums[item.index].xml
                                                            : identity(unit, classNamed(unit, a.item, a.at)).second;
                }
            }
        }
    }
    for (Port &port : unit.ports)
        for (Operation &op : port.operations) {
            // Results and parameters may name element classes, hence the true; class elements and
            // array items may not. An empty result, written "-", has nothing to resolve.
            if (!op.result.isEmpty())
                op.result = resolve(unit, op.result, op.at, true);
            for (Param &p : op.params)
                p.type = resolve(unit, p.type, p.at, true);
        }
}

} // namespace contractgen
