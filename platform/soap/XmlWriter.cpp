/*
 * Serializes a tree of data objects to XML in two passes. The first gathers the namespaces in use
 * so that the root can declare them; the second writes the elements, with content, element and
 * array calling one another down the nested objects. Names and namespaces come from the type
 * registry, and names fall back to the class and type tables. Both passes must choose namespaces
 * by the same rules, or a namespace missed by the first is declared further down under a generated
 * prefix.
 */
#include "platform/soap/XmlWriter.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace kavra::soap {

const char *const kXsiNamespace = "http://www.w3.org/2001/XMLSchema-instance";

namespace {

class Writer {
public:
    Writer(QByteArray &out, const TRemotableTypeRegistry &registry) : m_xml(&out), m_registry(registry) {}

    // Every namespace the tree uses is declared once, on the root.
    void root(const TRemotable &object, const QString &name, const QString &nameSpace) {
        // Declarations made before writeStartElement are attached to the element it opens. With
        // nameSpace urn:a and a class registered in urn:t, ns1 stands for urn:a and ns2 for urn:t;
        // xsi is declared even if no nil follows.
        m_xml.writeNamespace(QString::fromLatin1(kXsiNamespace), QStringLiteral("xsi"));
        QStringList used;
        if (!nameSpace.isEmpty())
            used << nameSpace;
        collect(object, used);
        for (int i = 0; i < used.size(); ++i)
            m_xml.writeNamespace(used[i], QStringLiteral("ns%1").arg(i + 1));
        m_xml.writeStartElement(nameSpace, name);
        content(object);
        m_xml.writeEndElement();
    }

private:
    // A class without a registration of its own takes the namespace of its nearest registered
    // ancestor; if there is none, the result is empty and the elements are written without a
    // namespace.
    QString namespaceOf(const RemotableClass &cls) const {
        for (const RemotableClass *c = &cls; c; c = c->parent)
            if (const auto *entry = m_registry.entryOf(*c))
                return entry->uri;
        return {};
    }

    // Unlike namespaceOf, this does not look at ancestors: an unregistered class goes by its own
    // table name.
    QString xmlNameOf(const RemotableClass &cls) const {
        const auto *entry = m_registry.entryOf(cls);
        return entry ? entry->xmlName() : QString::fromUtf8(cls.name);
    }

    QString xmlNameOf(const TypeInfo &info) const {
        const auto *entry = m_registry.entryOf(info);
        return entry ? entry->xmlName() : QString::fromUtf8(info.name);
    }

    void collect(const TRemotable &object, QStringList &used) const {
        const QString nameSpace = namespaceOf(object.ClassType());
        for (int i = 0; i < object.ElementCount(); ++i) {
            if (!object.HasAt(i))
                continue;
            const ElementInfo &info = object.ElementAt(i);
            // An object whose written elements are all unqualified adds no namespace of its own.
            if (!(info.flags & ElementFlag::Unqualified) && !nameSpace.isEmpty() && !used.contains(nameSpace))
                used << nameSpace;
            const Value &value = object.ValueAt(i);
            if (const auto *nested = std::get_if<ObjectPtr>(&value); nested && *nested)
                collect(**nested, used);
            if (const auto *array = std::get_if<Array>(&value); array && !array->items.empty()) {
                const auto *arrayEntry = m_registry.entryOf(*info.type);
                // Matches array(): only a wrapped array puts its items in the array type's
                // namespace, and an empty one has no items to need it.
                if (!(info.flags & ElementFlag::Unbounded) && arrayEntry && !arrayEntry->uri.isEmpty() &&
                    !used.contains(arrayEntry->uri))
                    used << arrayEntry->uri;
                for (const Value &item : array->items)
                    if (const auto *entry = std::get_if<ObjectPtr>(&item); entry && *entry)
                        collect(**entry, used);
            }
        }
    }

    void content(const TRemotable &object) {
        const QString nameSpace = namespaceOf(object.ClassType());
        for (int i = 0; i < object.ElementCount(); ++i) {
            if (!object.HasAt(i))
                continue;
            const ElementInfo &info = object.ElementAt(i);
            const QString elementNs = (info.flags & ElementFlag::Unqualified) ? QString() : nameSpace;
            const QString name = QString::fromUtf8(info.name);
            if (info.kind == ValueKind::Array)
                array(object, info, name, elementNs, std::get<Array>(object.ValueAt(i)));
            else
                element(name, elementNs, info.kind, info.flags, info.type, object.ValueAt(i));
        }
    }

    // The element is written in either case. Flags of 5 (Optional and Nillable) give xsi:nil,
    // while flags of 1 give a plain empty element.
    void nil(const QString &name, const QString &nameSpace, int flags) {
        m_xml.writeStartElement(nameSpace, name);
        if (flags & ElementFlag::Nillable)
            m_xml.writeAttribute(QString::fromLatin1(kXsiNamespace), QStringLiteral("nil"), QStringLiteral("true"));
        m_xml.writeEndElement();
    }

    void text(const QString &name, const QString &nameSpace, const QString &value) {
        m_xml.writeTextElement(nameSpace, name, value);
    }

    void element(const QString &name, const QString &nameSpace, ValueKind kind, int flags, const TypeInfo *type,
                 const Value &value) {
        // Each std::get relies on the value holding the alternative for its kind and throws
        // std::bad_variant_access otherwise. Text has no null state here: an empty string becomes
        // an empty element even when the element is nillable.
        switch (kind) {
        case ValueKind::Text: return text(name, nameSpace, std::get<QString>(value));
        case ValueKind::Int: return text(name, nameSpace, QString::number(std::get<qint32>(value)));
        case ValueKind::Long: return text(name, nameSpace, QString::number(std::get<qint64>(value)));
        case ValueKind::Short: return text(name, nameSpace, QString::number(std::get<qint16>(value)));
        case ValueKind::UnsignedByte: return text(name, nameSpace, QString::number(std::get<quint8>(value)));
        case ValueKind::Boolean:
            return text(name, nameSpace, std::get<bool>(value) ? QStringLiteral("true") : QStringLiteral("false"));
        case ValueKind::Double:
            return text(name, nameSpace,
                        QString::number(std::get<double>(value), 'g', QLocale::FloatingPointShortest));
        case ValueKind::Decimal:
            if (const auto &decimal = std::get<DecimalPtr>(value))
                return text(name, nameSpace, decimal->DecimalString());
            return nil(name, nameSpace, flags);
        case ValueKind::DateTime:
            if (const auto &date = std::get<DateTimePtr>(value))
                return text(name, nameSpace, date->NativeToXS());
            return nil(name, nameSpace, flags);
        case ValueKind::Variant: {
            const auto &variant = std::get<QVariant>(value);
            if (variant.isNull())
                return nil(name, nameSpace, flags);
            return text(name, nameSpace, variant.toString());
        }
        case ValueKind::XmlDocument:
            if (const auto &document = std::get<XmlDocumentRef>(value))
                return xmlDocument(name, nameSpace, flags, *document);
            return nil(name, nameSpace, flags);
        case ValueKind::Stream:
            return text(name, nameSpace, QString::fromLatin1(std::get<StreamBody>(value).bytes.toBase64()));
        case ValueKind::Enumeration:
            // memberName gives an empty string for an ordinal outside the enumeration, so the
            // element is then written empty.
            return text(name, nameSpace, type ? type->memberName(std::get<EnumValue>(value).ordinal) : QString());
        case ValueKind::Object:
            if (const auto &object = std::get<ObjectPtr>(value)) {
                m_xml.writeStartElement(nameSpace, name);
                content(*object);
                m_xml.writeEndElement();
                return;
            }
            return nil(name, nameSpace, flags);
        // content sends array elements to array() instead, so this is reached only for an array
        // whose items are arrays themselves, and it writes nothing for them.
        case ValueKind::Array: return;
        }
    }

    void array(const TRemotable &holder, const ElementInfo &info, const QString &name, const QString &nameSpace,
               const Array &entries) {
        const TypeInfo &arrayType = *info.type;
        // The item name comes from the ArrayItemName option if there is one, then from the item
        // class, the item enumeration or the built-in type. An array of Int items with neither
        // class nor enumeration names them int. An array of plain values needs a built-in item
        // kind, as builtinOf returns nullptr for the rest.
        QString itemName = optionValue(m_registry.externalPropName(holder.ClassType(), name),
                                       QStringLiteral("ArrayItemName"));
        if (itemName.isEmpty())
            itemName = arrayType.itemClass   ? xmlNameOf(*arrayType.itemClass)
                       : arrayType.itemType ? xmlNameOf(*arrayType.itemType)
                                            : QString::fromUtf8(xs::builtinOf(arrayType.valueKind)->name);
        // An unbounded element is its items, repeated in the element's place
        // and namespace, without a wrapper.
        if (info.flags & ElementFlag::Unbounded) {
            // Items are passed as nillable, so a null entry still appears as a nil element and
            // keeps its position. An empty array leaves no trace here, whereas the wrapped form
            // below still writes its wrapper.
            for (const Value &item : entries.items)
                element(itemName, nameSpace, arrayType.valueKind, ElementFlag::Nillable, arrayType.itemType, item);
            return;
        }
        const auto *arrayEntry = m_registry.entryOf(arrayType);
        const QString itemNs = arrayEntry ? arrayEntry->uri : nameSpace;
        m_xml.writeStartElement(nameSpace, name);
        for (const Value &item : entries.items)
            element(itemName, itemNs, arrayType.valueKind, ElementFlag::Nillable, arrayType.itemType, item);
        m_xml.writeEndElement();
    }

    // A referenced element is the document's own root; otherwise the document
    // is the element's content. Copied token by token, so only well-formed XML
    // gets through.
    void xmlDocument(const QString &name, const QString &nameSpace, int flags, const IXMLDocument &document) {
        const bool reference = flags & ElementFlag::Reference;
        if (!reference)
            m_xml.writeStartElement(nameSpace, name);
        QXmlStreamReader reader(document.XML());
        while (!reader.atEnd()) {
            reader.readNext();
            // A declaration or DTD is not allowed inside an element, so these tokens of the
            // document are dropped.
            if (reader.isStartDocument() || reader.isEndDocument() || reader.isDTD())
                continue;
            // The invalid token of a parse error cannot be written, so copying ends here; a
            // wrapper opened above is still closed.
            if (reader.hasError())
                break;
            m_xml.writeCurrentToken(reader);
        }
        if (!reference)
            m_xml.writeEndElement();
    }

    QXmlStreamWriter m_xml;
    const TRemotableTypeRegistry &m_registry;
};

} // namespace

// The result has no XML declaration, since writeStartDocument is not called, and can be embedded
// in a larger document.
QByteArray writeObject(const TRemotable &object, const QString &elementName, const QString &elementNamespace,
                       const TRemotableTypeRegistry &registry) {
    QByteArray out;
    Writer(out, registry).root(object, elementName, elementNamespace);
    return out;
}

} // namespace kavra::soap
