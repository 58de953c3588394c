/*
 * Tests the two registries: port types with their SOAP actions and options, and data classes with
 * their XML names and element maps. Each test builds a registry of its own, so nothing registered
 * in one reaches the others and their order does not matter. The descriptors come mainly from the
 * fixture.
 */
#include "Fixture.h"

#include "platform/soap/Registries.h"

#include <gtest/gtest.h>

using namespace kavra::soap;
using namespace fixture;

TEST(InvokableRegistry, PortTypeOptionsAndSoapActions) {
    TInvokableClassRegistry registry;
    QStringList trace;
    registry.setTrace([&trace](const QString &line) { trace << line; });
    registry.RegisterInterface(IPort, "urn:a", "utf-8");
    registry.RegisterInterface(IPort, "urn:b", "UTF-8"); // the first stays
    EXPECT_EQ(registry.soapAction(IPort, "Send"), QString()); // no default action yet
    registry.RegisterDefaultSOAPAction(IPort, "urn:a/IPort/%operationName%#%operationName%");
    registry.RegisterInvokeOptions(IPort, InvokeOption::ioDocument);

    const auto *entry = registry.interfaceOf(IPort);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->nameSpace, "urn:a");
    EXPECT_EQ(entry->wsdlEncoding, "utf-8");
    // RegisterInvokeOptions ran after the default action was set and passed only ioDocument, so
    // finding both bits shows that it adds options and does not replace them.
    EXPECT_EQ(entry->options, optionBit(InvokeOption::ioDocument) | optionBit(InvokeOption::ioHasDefaultSOAPAction));
    // Every %operationName% in the pattern is replaced, here both before and after the #.
    EXPECT_EQ(registry.soapAction(IPort, "Send"), "urn:a/IPort/Send#Send");
    // One line for each of the four Register calls, the ignored repeat included; the lookups add
    // none.
    EXPECT_EQ(trace.size(), 4);
    EXPECT_EQ(trace[0], R"(RegisterInterface IPort "urn:a" "utf-8" "" "")");

    // An empty pattern still marks the port type: every action is empty.
    registry.RegisterDefaultSOAPAction(IPort, "");
    EXPECT_EQ(registry.soapAction(IPort, "Send"), QString());
    EXPECT_TRUE(registry.interfaceOf(IPort)->options & optionBit(InvokeOption::ioHasDefaultSOAPAction));
}

TEST(InvokableRegistry, MethodAndParamOptionsMatchWithoutCaseAndAddFlags) {
    TInvokableClassRegistry registry;
    static const InterfaceInfo unknown = {"IUnknown", nullptr, 0};
    registry.RegisterMethodInfo(unknown, "Send", "", "[ReturnName=\"x\"]", 5); // not registered: nothing
    EXPECT_EQ(registry.methodInfo(unknown, "Send"), nullptr);

    registry.RegisterInterface(IPort, "urn:a", "utf-8");
    registry.RegisterParamInfo(IPort, "send", "Request", "", "[Namespace=\"urn:t\"]", 4); // method made on first mention
    registry.RegisterMethodInfo(IPort, "Send", "", "[ReturnName=\"SendResult\"]", 5);
    registry.RegisterParamInfo(IPort, "SEND", "request", "", "[Namespace=\"urn:t\", ArrayItemName=\"int\"]", 1);

    const auto *method = registry.methodInfo(IPort, "sEnD");
    ASSERT_NE(method, nullptr);
    EXPECT_EQ(optionValue(method->returnOptions, "ReturnName"), "SendResult");
    EXPECT_EQ(method->flags, 5);
    // Request and request must have landed in one entry, whose flags 4 and 1 combine to 5 and
    // whose options include the ArrayItemName of the later call.
    ASSERT_EQ(method->params.size(), 1u);
    const auto *param = registry.paramInfo(IPort, "send", "REQUEST");
    ASSERT_NE(param, nullptr);
    EXPECT_EQ(param->flags, 5);
    EXPECT_EQ(optionValue(param->options, "Namespace"), "urn:t");
    EXPECT_EQ(optionValue(param->options, "ArrayItemName"), "int");
    EXPECT_NE(IPort.operation(u"SEND"), nullptr);
}

TEST(RemotableRegistry, LookupsByNameClassAndModule) {
    TRemotableTypeRegistry registry;
    registry.setModule("First");
    registry.RegisterXSClass(Request, "urn:t", "Request", "Req");
    registry.RegisterXSClass(Request, "urn:t", "Request", "Other"); // same class, same name: ignored
    registry.RegisterXSClass(Request2, "urn:t", "Request2", "Req");
    registry.setModule("Second");
    registry.RegisterXSClass(Entry, "urn:t", "Entry", "Req");
    registry.RegisterXSInfo(ArrayOfEntry, "urn:t", "ArrayOfEntry");

    EXPECT_EQ(registry.classByXmlName("urn:t", "Req"), &Request); // the first registered wins
    EXPECT_EQ(registry.classByXmlName("urn:u", "Req"), nullptr);   // the namespace tells types apart
    // Naming a module limits the search to it, so Entry is found though Request took the name
    // first.
    EXPECT_EQ(registry.classByXmlName("urn:t", "Req", "Second"), &Entry);
    // Sharing the XML name Req hides Request2 from the lookup by name only; looking up by class
    // still finds it.
    EXPECT_EQ(registry.entryOf(Request2)->xmlName(), "Req");
    EXPECT_EQ(registry.entryOf(Request)->extName, "Req");
    EXPECT_EQ(registry.infoByXmlName("urn:t", "ArrayOfEntry"), &ArrayOfEntry);
    EXPECT_EQ(registry.infoByXmlName(xs::kNamespace, "decimal"), &xs::decimal); // built in from the start
    // These are Request and Request2; the repeated registration of Request is not counted.
    EXPECT_EQ(registry.classCount("First"), 2);
    EXPECT_EQ(registry.infoCount("Second"), 1);
}

TEST(RemotableRegistry, ElementMapsServeDerivedClasses) {
    TRemotableTypeRegistry registry;
    registry.RegisterExternalPropName(Request, "entries", "[ArrayItemName=\"e\"]"); // not registered: nothing
    EXPECT_EQ(registry.propNameCount({}), 0);
    registry.RegisterXSClass(Request, "urn:t", "Request");
    registry.RegisterExternalPropName(Request, "entries", "[ArrayItemName=\"e\"]");
    registry.RegisterXSClass(Request2, "urn:t", "Request2");
    // Request2 has no map of its own, so the answer comes from its parent Request. The XML writer
    // relies on this when it looks up ArrayItemName by the object's actual class.
    EXPECT_EQ(registry.externalPropName(Request2, "entries"), "[ArrayItemName=\"e\"]");
    EXPECT_EQ(registry.externalPropName(Request2, "Entries"), QString()); // element names are exact
}
