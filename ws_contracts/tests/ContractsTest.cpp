// The registered contracts: what loading registers, in which order, and that
// every generated data class behaves and writes as its registration says.
#include "ws_contracts/Contracts.h"
#include "ws_contracts/U_AverbacaoSeguroATM.h"
#include "ws_contracts/WSCargas.h"
#include "ws_contracts/WSIntegracaoRavex.h"
#include "ws_contracts/WSIntegracaoSafeTrace.h"
#include "ws_contracts/WS_CEP.h"

#include "platform/soap/XmlWriter.h"
#include "ws_contracts/tests/ContractsTestSupport.h"

#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

using namespace kavra;
using namespace kavra::soap;
using namespace kavra::ws::test;

namespace {

// Every class a module registers, from its registration steps.
std::vector<const RemotableClass *> classesOf(const ws::ContractModule &module) {
    // The steps are walked in registration order and nothing is merged, so a type class and its
    // element class both appear, in the order the module lists them.
    std::vector<const RemotableClass *> classes;
    for (int i = 0; i < module.stepCount; ++i)
        if (module.steps[i].kind == ws::StepKind::XSClass)
            classes.push_back(module.steps[i].cls);
    return classes;
}

// An unregistered port type gives -1, which no expected count equals, so the caller's check fails
// with a message instead of dereferencing null.
int operationsOf(const TInvokableClassRegistry &ports, const char *name) {
    const auto *entry = ports.interfaceByName(QString::fromLatin1(name));
    return entry ? entry->info->operationCount : -1;
}

} // namespace

TEST(Contracts, RegisteredTotals) {
    const Loaded loaded;
    // One row per module: port types, then classes, types that are not classes, and item names
    // registered for array elements.
    struct Totals {
        const char *module;
        int interfaces, classes, infos, itemNames;
    };
    const Totals expected[] = {
        {"WSCargas", 1, 468, 91 + 89, 117},
        {"WSIntegracaoRavex", 3, 35, 16, 6},
        {"WS_CEP", 1, 1, 1, 0},
        {"WSIntegracaoSafeTrace", 1, 0, 0, 0},
        {"WSNFe", 1, 174, 80, 32},
        {"WSCTe", 1, 238, 111, 53},
        {"WSMDFe", 1, 94, 49, 21},
        {"InvoiceCareServices1", 1, 0, 2, 0},
        {"WS_MDE", 1, 1, 1, 0},
        {"U_RoterizacaoVisilogWS", 1, 0, 0, 0},
        {"ApisulLog", 1, 88, 19, 29},
        {"WS_PamCard", 1, 2, 1, 1},
        {"U_AverbacaoSeguroATM", 1, 0, 0, 0},
    };
    // The registries count by module name, so a type that moves from one module to another fails
    // both rows even though the overall sum is unchanged.
    for (const Totals &t : expected) {
        SCOPED_TRACE(t.module);
        EXPECT_EQ(loaded.ports.interfaceCount(t.module), t.interfaces);
        EXPECT_EQ(loaded.types.classCount(t.module), t.classes);
        EXPECT_EQ(loaded.types.infoCount(t.module), t.infos);
        EXPECT_EQ(loaded.types.propNameCount(t.module), t.itemNames);
    }
    // These fifteen names agree with the interface column above: twelve modules with one port type
    // each and one module with three.
    const std::pair<const char *, int> operations[] = {
        {"ICargas", 101}, {"SiviraFullWebServiceSoap", 27}, {"SiviraFullWebServiceHttpGet", 11},
        {"SiviraFullWebServiceHttpPost", 11}, {"ISDMCep", 9}, {"LeitorCarnesWS", 1}, {"INFe", 34}, {"ICTe", 42},
        {"IMDFe", 11}, {"InvoiceCareServicesSoap", 2}, {"ISDM", 9}, {"VisiLog_Rotas_PRO_WSSoap", 3}, {"ISMP", 12},
        {"WSTransacional", 1}, {"ATMWebSvrPortType", 7},
    };
    for (const auto &[port, count] : operations)
        EXPECT_EQ(operationsOf(loaded.ports, port), count) << port;
    // Every operation of the transport-management port types has its options.
    for (const char *port : {"ICargas", "INFe", "ICTe", "IMDFe", "ISMP"})
        EXPECT_EQ(int(loaded.ports.interfaceByName(port)->methods.size()), operationsOf(loaded.ports, port)) << port;
    // This count is read from the static description of the operation, not from the registry.
    EXPECT_EQ(U_AverbacaoSeguroATM::ATMWebSvrPortType.operation(u"averbaATM")->paramCount, 49);

    // The transport-management elements by flags, and its array elements.
    std::map<int, int> byFlags;
    // Only a class's own elements are visited, because elementCount leaves out inherited ones.
    // Counting with totalElementCount would add the elements of a type class again for each
    // element class derived from it.
    int arrays = 0;
    for (const RemotableClass *cls : classesOf(WSCargas::Contract))
        for (int i = 0; i < cls->elementCount; ++i) {
            // A missing key starts at zero, so an unexpected combination of flags shows up as an
            // extra map entry and breaks the comparison below.
            ++byFlags[cls->elements[i].flags];
            arrays += cls->elements[i].kind == ValueKind::Array;
        }
    // The four groups add up to 1439 + 708 + 31 + 25 = 2203 elements. A changed flag moves one
    // element between groups, while an added element raises the sum.
    EXPECT_EQ(byFlags, (std::map<int, int>{{5, 1439}, {1, 708}, {4, 31}, {0, 25}}));
    // The same 117 stands as the item name count of WSCargas in the totals above: one registered
    // item name per array element. Adding an array element means changing both numbers.
    EXPECT_EQ(arrays, 117);
}

// The port types and the modules whose order is fixed registered call for
// call as the frozen trace; the transport-management data types in pairs: a
// type class, its item names, then its element class.
TEST(Contracts, RegistrationOrder) {
    // Registries local to the test are used because the trace hooks must be in place before the
    // first registration. The list is declared before them, so it outlives the hooks that refer to
    // it.
    QStringList trace;
    TInvokableClassRegistry ports;
    TRemotableTypeRegistry types;
    // Both hooks append to the same list, which keeps the relative order of port type and data
    // type registrations visible.
    ports.setTrace([&trace](const QString &line) { trace << line; });
    types.setTrace([&trace](const QString &line) { trace << line; });
    for (ws::ContractModule *module : ws::contractModules()) {
        // The header line marks where a module begins. The slicing below depends on it, both to
        // find the cargo module and to find its end.
        trace << QStringLiteral("# %1").arg(QString::fromUtf8(module->name));
        ws::registerContract(*module, ports, types);
    }
    // The cargo data types stay out of the frozen trace: only their pairing is fixed.
    qsizetype firstCargoType = trace.indexOf("# WSCargas");
    // The cargo module's port type calls come before its first RegisterXS line, so they are
    // stepped over here and remain part of the frozen trace.
    while (firstCargoType < trace.size() && !trace[firstCargoType].startsWith("RegisterXS"))
        ++firstCargoType;
    qsizetype afterCargo = firstCargoType;
    // The cargo section ends at the next module header, or at the end of the trace if no module
    // follows.
    while (afterCargo < trace.size() && !trace[afterCargo].startsWith("# "))
        ++afterCargo;
    const QStringList cargoTypes = trace.mid(firstCargoType, afterCargo - firstCargoType);
    // The frozen text is everything before and after the cargo data types, joined as if they had
    // not been there.
    const QByteArray frozen =
        (trace.mid(0, firstCargoType) + trace.mid(afterCargo)).join('\n').toUtf8() + '\n';
    EXPECT_EQ(QString::fromUtf8(frozen), golden("registration.trace", frozen));

    for (const RemotableClass *cls : classesOf(WSCargas::Contract)) {
        // Deriving directly from TRemotableClass is what marks a type class here; a class with any
        // other parent is treated as an element class, and its parent as the type class.
        if (cls->parent == &TRemotableClass)
            continue; // a type class: checked with its element class
        const QString name = QString::fromUtf8(cls->name);
        const QString parent = QString::fromUtf8(cls->parent->name);
        // The space after the name is part of the search, so that looking for Carga does not stop
        // at Carga3. If the type class was not registered, the index equals the list size and the
        // ASSERT_LT below fails.
        const int typeAt = int(std::find_if(cargoTypes.begin(), cargoTypes.end(), [&](const QString &l) {
                                   return l.startsWith("RegisterXSClass " + parent + " ");
                               }) - cargoTypes.begin());
        const int elementAt = int(std::find_if(cargoTypes.begin(), cargoTypes.end(), [&](const QString &l) {
                                      return l.startsWith("RegisterXSClass " + name + " ");
                                  }) - cargoTypes.begin());
        ASSERT_LT(typeAt, elementAt) << name.toStdString();
        for (int i = typeAt + 1; i < elementAt; ++i)
            EXPECT_TRUE(cargoTypes[i].startsWith("RegisterExternalPropName " + parent + " ")) << cargoTypes[i].toStdString();
    }
}

namespace {

// A class as the wire sees it: each element's name, kind, flags and the XML
// name of its type.
QStringList wireShape(const TRemotableTypeRegistry &types, const RemotableClass &cls) {
    // Types are compared by XML name and not by class, because each module has its own C++ classes
    // and their names may carry different digits for the same XML type.
    QStringList shape;
    std::vector<const RemotableClass *> chain;
    // Each ancestor is put at the front, so the chain runs from the outermost base down to the
    // class itself and inherited elements come first, as they do in a written object.
    for (const RemotableClass *c = &cls; c && c != &TRemotableClass; c = c->parent)
        chain.insert(chain.begin(), c);
    for (const RemotableClass *c : chain)
        for (int i = 0; i < c->elementCount; ++i) {
            // An element names its type through objectClass or through type. Plain kinds may have
            // neither, which leaves the last field blank, and a type without a registry entry
            // falls back to its own name.
            const ElementInfo &e = c->elements[i];
            QString type;
            if (e.objectClass)
                type = types.entryOf(*e.objectClass)->xmlName();
            else if (e.type)
                type = types.entryOf(*e.type) ? types.entryOf(*e.type)->xmlName() : QString::fromUtf8(e.type->name);
            shape << QStringLiteral("%1 %2 %3 %4").arg(QString::fromUtf8(e.name)).arg(int(e.kind)).arg(e.flags).arg(type);
        }
    // There is one line per element in wire order, so the same elements in a different order count
    // as a different shape.
    return shape;
}

} // namespace

// Modules that register their own class for one namespace and XML name
// describe the same type: the same elements, kinds, flags and item names.
TEST(Contracts, SharedTypesAreTheSameOnTheWire) {
    const Loaded loaded;
    std::map<QString, std::pair<QString, QStringList>> first; // by namespace and XML name
    // Counts the comparisons really made; without it the test would pass unnoticed if no two
    // modules shared a name.
    int compared = 0;
    for (const ws::ContractModule *module : ws::contractModules())
        for (const RemotableClass *cls : classesOf(*module)) {
            // The key joins namespace and XML name, since the XML name alone can stand for
            // different types in different namespaces.
            const auto *entry = loaded.types.entryOf(*cls);
            const QString key = entry->uri + " " + entry->xmlName();
            QStringList shape = wireShape(loaded.types, *cls);
            // Item names are appended for inherited elements too, which is why an instance is
            // asked for its elements. An element without an item name adds an empty string,
            // keeping positions aligned between the two lists.
            for (int i = 0; i < cls->totalElementCount(); ++i)
                shape << loaded.types.externalPropName(*cls, QString::fromUtf8(cls->create()->ElementAt(i).name));
            // try_emplace leaves an existing entry alone, so later modules are compared with the
            // first one that registered the key.
            const auto [it, isNew] = first.try_emplace(key, QString::fromUtf8(module->name), shape);
            // Repeats inside one module are passed over: a type class and its element class share
            // namespace and XML name there by design of the registration.
            if (!isNew && it->second.first != QString::fromUtf8(module->name)) {
                ++compared;
                EXPECT_EQ(shape, it->second.second) << key.toStdString() << " of " << module->name;
            }
        }
    EXPECT_GT(compared, 0);
}

// Works on the shared registries that LoadContracts fills, not on local ones, and compares counts
// before and after each further call.
TEST(Contracts, LoadingTwiceRegistersNothingMore) {
    // The list starts with the overall number of port types, followed by three counts for each
    // module, so one comparison covers them together.
    auto totals = [] {
        QList<int> all{invokableRegistry().interfaceCount()};
        for (const ws::ContractModule *module : ws::contractModules()) {
            const QString name = QString::fromUtf8(module->name);
            all << remotableRegistry().classCount(name) << remotableRegistry().infoCount(name)
                << remotableRegistry().propNameCount(name);
        }
        return all;
    };
    ws::LoadContracts();
    const QList<int> once = totals();
    // One port type per module, plus two because the fleet module brings three instead of one.
    EXPECT_EQ(once[0], int(ws::contractModules().size()) + 2); // three fleet port types
    ws::LoadContracts();
    EXPECT_EQ(totals(), once);
    // Two unloads balance the two loads, which is what brings the use counter checked below back
    // to zero.
    ws::UnloadContracts();
    ws::UnloadContracts();
    EXPECT_EQ(totals(), once); // nothing is withdrawn
    EXPECT_EQ(WSCargas::Contract.useCounter, 0);
}

TEST(Contracts, PortTypeOptions) {
    const Loaded loaded;
    const TInvokableClassRegistry &ports = loaded.ports;
    // The namespace is taken from the registry, so the expected action tests how it is put
    // together: namespace, port type, slash, operation.
    const QString tns = ports.interfaceOf(WSCargas::ICargas)->nameSpace;
    EXPECT_EQ(ports.soapAction(WSCargas::ICargas, "FecharCarga"), tns + "ICargas/FecharCarga");
    EXPECT_EQ(ports.soapAction(WS_CEP::ISDMCep, "ConsultaCep"), "urn:U_SDM-ISDMCep#ConsultaCep");
    // An empty action and a null QString compare equal in Qt, so this holds for either.
    EXPECT_EQ(ports.soapAction(WSIntegracaoSafeTrace::LeitorCarnesWS, "xml"), QString());
    EXPECT_EQ(ports.soapAction(WSIntegracaoRavex::SiviraFullWebServiceHttpGet, "Autenticar"), QString());
    EXPECT_TRUE(ports.soapAction(WSIntegracaoRavex::SiviraFullWebServiceSoap, "sgrCancelaProgramacao")
                    .endsWith("/sivirafull/Service.asmx/sgrCancelaProgramacao"));
    // The options are a bit set compared as a whole, so an additional option fails the check just
    // as a missing one does. ISDMCep below has the default action but not the document bit.
    const InvokeOptions document = optionBit(InvokeOption::ioDocument) | optionBit(InvokeOption::ioHasDefaultSOAPAction);
    EXPECT_EQ(ports.interfaceOf(WSCargas::ICargas)->options, document);
    EXPECT_EQ(ports.interfaceOf(WSIntegracaoSafeTrace::LeitorCarnesWS)->wsdlEncoding, "UTF-8");
    EXPECT_EQ(ports.interfaceOf(WS_CEP::ISDMCep)->options, optionBit(InvokeOption::ioHasDefaultSOAPAction));

    // The operation is registered as FecharCarga; the lower-case spelling checks that the look-up
    // ignores case.
    const auto *method = ports.methodInfo(WSCargas::ICargas, "fecharcarga");
    ASSERT_NE(method, nullptr);
    EXPECT_EQ(optionValue(method->returnOptions, "ReturnName"), "FecharCargaResult");
    EXPECT_EQ(method->flags, 5);
    // Decimals nillable in one operation, plain in the other; case kept.
    EXPECT_EQ(ports.paramInfo(WSCargas::ICargas, "AtualizarFaixaTemperatura", "faixaInicial")->flags, 4);
    // A null result means the parameter has no registration of its own, which differs from the
    // next case: a registration that exists with flags 0.
    EXPECT_EQ(ports.paramInfo(WSCargas::ICargas, "CriarFaixaTemperatura", "faixaInicial"), nullptr);
    EXPECT_EQ(ports.paramInfo(WSCargas::ICargas, "AverbarCarga", "forma")->flags, 0);
    EXPECT_STREQ(WSCargas::ICargas.operation(u"AdicionarAgrupamentoDeCargas")->params[0].name, "Agrupador");
    EXPECT_EQ(WSCargas::ICargas.operation(u"BuscarCargasPorTransportador")->paramCount, 0);
    const auto *items = ports.paramInfo(WSCargas::ICargas, "AgruparCargas", "ProtocoloCargas");
    EXPECT_EQ(optionValue(items->options, "ArrayItemName"), "int");
    EXPECT_TRUE(optionValue(items->options, "Namespace").endsWith("/2003/10/Serialization/Arrays"));
}

// Covers both directions: from namespace and XML name to a class or type, and from a class to its
// own entry, which stays reachable even when another class wins the look-up by name.
TEST(Contracts, LookupsByNamespaceNameAndClass) {
    const Loaded loaded;
    const TRemotableTypeRegistry &types = loaded.types;
    const QString summary = types.entryOf(WSCargas::Carga3)->uri;
    const QString carga = types.entryOf(WSCargas::Carga4)->uri;
    // Both classes are called Carga in XML. Unless their namespaces differ, the two look-ups that
    // follow could not give different classes.
    EXPECT_NE(summary, carga);
    EXPECT_EQ(types.classByXmlName(summary, "Carga"), &WSCargas::Carga3);
    EXPECT_EQ(types.classByXmlName(carga, "Carga"), &WSCargas::Carga4);
    // A type class and its element class share a name: the type class wins.
    EXPECT_EQ(types.classByXmlName(types.entryOf(WSCargas::Protocolos3)->uri, "Protocolos"), &WSCargas::Protocolos3);
    EXPECT_EQ(types.entryOf(WSCargas::Protocolos)->name, "Protocolos");
    // The digit at the end belongs to the C++ name and does not reach the XML.
    EXPECT_EQ(types.entryOf(WSCargas::Pedido3)->xmlName(), "Pedido");
    EXPECT_EQ(types.entryOf(WSCargas::UnidadeMedida2)->xmlName(), "UnidadeMedida");
    const QString fleet = types.entryOf(WSIntegracaoRavex::ReturnDataset)->uri;
    EXPECT_EQ(types.classByXmlName(fleet, "ReturnDataset"), &WSIntegracaoRavex::ReturnDataset);
    EXPECT_EQ(types.infoByXmlName(fleet, "ArrayOfAnomalia"), &WSIntegracaoRavex::ArrayOfAnomalia2);
    EXPECT_EQ(types.externalPropName(WSIntegracaoRavex::Viagem, "Entregas"), QString());
    // Item names are registered on the type class, so asking the element class shows that the
    // look-up follows the parent.
    EXPECT_EQ(types.externalPropName(WSCargas::PaginacaoOfint, "Itens"), "[ArrayItemName=\"int\"]");
}

namespace {

// Declared ahead because sample and sampleItem call each other for arrays.
Value sample(ValueKind kind, const TypeInfo *type, const RemotableClass *cls);

// Passing the item's own type along lets an array of arrays be filled as well, one level per call.
Value sampleItem(const TypeInfo &array) {
    return sample(array.valueKind, array.itemType, array.itemClass);
}

// A value of each kind, objects made fresh.
Value sample(ValueKind kind, const TypeInfo *type, const RemotableClass *cls) {
    switch (kind) {
    case ValueKind::Text: return "x";
    // The explicit widths pick the matching alternative of Value; a bare 1 would be an int
    // whatever the element's kind.
    case ValueKind::Int: return qint32(1);
    case ValueKind::Long: return qint64(1);
    case ValueKind::Short: return qint16(1);
    case ValueKind::UnsignedByte: return quint8(1);
    case ValueKind::Boolean: return true;
    case ValueKind::Double: return 1.5;
    case ValueKind::Decimal: return std::make_unique<TXSDecimal>(QStringLiteral("1.5"));
    case ValueKind::DateTime: return std::make_unique<TXSDateTime>(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    case ValueKind::Variant: return QVariant(1);
    // The document is shared rather than owned, so the test below does not count it among the
    // objects to be freed.
    case ValueKind::XmlDocument: return std::make_shared<const IXMLDocument>(QStringLiteral("<schema/>"));
    case ValueKind::Stream: return StreamBody{"1"};
    // The last member is taken: with three members the ordinal is 2. The type must be given and
    // have at least one member.
    case ValueKind::Enumeration: return EnumValue{type->valueCount - 1};
    // The new object is left unfilled, which ends the recursion here, so a class that refers to
    // itself causes no endless nesting.
    case ValueKind::Object: return cls->create();
    case ValueKind::Array: {
        Array array;
        array.items.push_back(sampleItem(*type));
        return array;
    }
    }
    return {};
}

// Lives outside the test because the release hook is a lambda without captures and can only reach
// it by name.
std::vector<const void *> g_freed;

} // namespace

// Every generated class: new has no markers; each element assigned raises its
// marker; freeing the object frees each owned object once.
TEST(Contracts, EveryDataClassAssignsAndFrees) {
    setReleaseHook([](const void *object) { g_freed.push_back(object); });
    int classes = 0;
    for (const ws::ContractModule *module : ws::contractModules())
        for (const RemotableClass *cls : classesOf(*module)) {
            SCOPED_TRACE(cls->name);
            ++classes;
            // Starts the count afresh, so that what was freed for the previous class does not
            // enter this one.
            g_freed.clear();
            ObjectPtr object = cls->create();
            // This has to hold before going on, as the loops below index elements by this count.
            ASSERT_EQ(object->ElementCount(), cls->totalElementCount());
            for (int i = 0; i < object->ElementCount(); ++i)
                EXPECT_EQ(object->HasAt(i), !object->ElementAt(i).hasMarker()) << object->ElementAt(i).name;
            // The number of separate frees expected besides the object itself. A class with a
            // text, a decimal and an array of objects gives 0 + 1 + 1 = 2, so three addresses must
            // be recorded.
            int owned = 0;
            for (int i = 0; i < object->ElementCount(); ++i) {
                const ElementInfo &info = object->ElementAt(i);
                Value value = sample(info.kind, info.type, info.objectClass);
                // Ownership is counted before the value is moved into the object; afterwards the
                // local value no longer tells what it held.
                owned += std::holds_alternative<ObjectPtr>(value) || std::holds_alternative<DecimalPtr>(value) ||
                         std::holds_alternative<DateTimePtr>(value);
                // The array itself is no separate object for the hook; it adds one when its single
                // item is an object.
                if (const Array *array = std::get_if<Array>(&value))
                    owned += std::holds_alternative<ObjectPtr>(array->items[0]);
                object->Assign(QString::fromUtf8(info.name), std::move(value));
                EXPECT_TRUE(object->HasAt(i)) << info.name;
            }
            // Kept purely as an address to compare with; it is not dereferenced after the reset.
            const void *root = object.get();
            object.reset();
            ASSERT_EQ(int(g_freed.size()), owned + 1);
            EXPECT_EQ(g_freed.back(), root);
            // A set drops repeats, so equal sizes mean that no address was released twice.
            EXPECT_EQ(QSet<const void *>(g_freed.begin(), g_freed.end()).size(), qsizetype(g_freed.size()));
        }
    setReleaseHook(nullptr);
    // The terms are the class counts from the totals table in the same order, without the modules
    // that have none: 1101 in all. A change there has to be made here too.
    EXPECT_EQ(classes, 468 + 35 + 1 + 174 + 238 + 94 + 1 + 88 + 2);
}

TEST(Contracts, WrittenAsRegistered) {
    const Loaded loaded;
    auto write = [&loaded](const TRemotable &object, const char *element) {
        return writeObject(object, QString::fromLatin1(element), "urn:kavra:test", loaded.types);
    };
    // Each case below appends one line to this buffer and the whole is compared once at the end,
    // so the order of the cases is part of the expected file.
    QByteArray out;

    // Only what was assigned, a nil object, a zero that was assigned.
    ObjectPtr carga = WSCargas::Carga4.create();
    carga->Assign(u"NumeroCarga", "123");
    // Presence follows from the assignment and not from the value, so this zero differs from a
    // field that was left alone.
    carga->Assign(u"Protocolo", 0);
    carga->Assign(u"Veiculo", ObjectPtr());
    out += write(*carga, "Carga") + '\n';

    // A structure of plain fields is written whole, assigned or not.
    out += write(*WS_CEP::CepStruct.create(), "CepStruct") + '\n';
    out += write(*WSCargas::Booking2.create(), "Booking") + '\n';

    // An array of ints, through the element class that inherits the item name.
    ObjectPtr page = WSCargas::PaginacaoOfint.create();
    // The items are out of numeric order, so any sorting on the way to the wire would show.
    Array items;
    for (int i : {3, 1, 2})
        items.items.emplace_back(i);
    page->Assign(u"Itens", std::move(items));
    page->Assign(u"NumeroTotalDeRegistro", 3);
    out += write(*page, "PaginacaoOfint") + '\n';

    // An enumeration member with an accented name.
    ObjectPtr conta = WSCargas::DadosBancarios2.create();
    // The ordinal is looked up by member name, which keeps the test independent of the member's
    // position in the enumeration.
    conta->Assign(u"TipoContaBanco", EnumValue{WSCargas::TipoContaBanco.memberOrdinal(u"Poupança")});
    out += write(*conta, "DadosBancarios") + '\n';

    // Required fields written from their initial values, unassigned optional
    // ones left out.
    ObjectPtr viagem = WSIntegracaoRavex::Viagem.create();
    viagem->Assign(u"Identificador", "V1");
    out += write(*viagem, "Viagem") + '\n';

    // A referenced schema stands as itself; the result shares the document and
    // lets go of it with the object.
    auto schema = std::make_shared<const IXMLDocument>(
        QStringLiteral(R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" id="NewDataSet"/>)"));
    // A weak pointer observes the document without keeping it alive. It has to be taken before the
    // shared pointer is moved away below.
    const std::weak_ptr<const IXMLDocument> watch = schema;
    ObjectPtr result = WSIntegracaoRavex::sgrAdicionarProgramacaoResult.create();
    ObjectPtr dataset = WSIntegracaoRavex::ReturnDataset.create();
    // Moving gives up the test's own reference; a copy kept here would hold the document alive and
    // the expiry check would fail.
    dataset->Assign(u"schema", std::move(schema));
    result->Assign(u"ReturnDataset", std::move(dataset));
    out += write(*result, "sgrAdicionarProgramacaoResult") + '\n';
    // The object must be written before this, since releasing the result also releases the dataset
    // inside it and, with that, the last reference to the schema.
    result.reset();
    EXPECT_TRUE(watch.expired());

    EXPECT_EQ(QString::fromUtf8(out), golden("writes.xml", out));
}
