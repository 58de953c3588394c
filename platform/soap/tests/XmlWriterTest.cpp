/*
 * Fixes the exact XML that writeObject makes of an object, using a registry that maps class
 * descriptors to namespaces and names. SetUp fills a fresh registry for each test, and write()
 * supplies the same root name and namespace each time. Whole strings are compared, so element
 * order, prefix numbers and escaping all count.
 */
#include "Fixture.h"

#include "platform/soap/XmlWriter.h"

#include <gtest/gtest.h>

using namespace kavra::soap;
using namespace fixture;

namespace {

class XmlWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        registry.RegisterXSClass(Request, "urn:t", "Request");
        registry.RegisterExternalPropName(Request, "entries", "[ArrayItemName=\"item\"]");
        registry.RegisterXSClass(Request2, "urn:t", "Request2", "Request");
        registry.RegisterXSClass(Entry, "urn:e", "Entry");
        registry.RegisterXSInfo(ArrayOfint, "urn:arrays", "ArrayOfint");
        registry.RegisterXSClass(Record, "urn:r", "Record");
    }
    std::string write(const TRemotable &object) {
        return writeObject(object, "root", "urn:op", registry).toStdString();
    }
    TRemotableTypeRegistry registry;
};

} // namespace

TEST_F(XmlWriterTest, OnlyAssignedElementsNilAndItemNames) {
    const ObjectPtr request = Request2.create();
    EXPECT_EQ(write(*request),
              R"(<ns1:root xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:ns1="urn:op"/>)");

    // An assigned empty string is written as an empty element, while a null object becomes
    // xsi:nil; amount, never assigned, does not appear.
    request->Assign(u"context", "");
    request->Assign(u"first", ObjectPtr());
    Array items;
    ObjectPtr e = Entry.create();
    e->Assign(u"value", "v & <w>");
    items.items.emplace_back(std::move(e));
    items.items.emplace_back(ObjectPtr());
    request->Assign(u"entries", std::move(items));
    Array numbers;
    numbers.items.emplace_back(7);
    numbers.items.emplace_back(-1);
    request->Assign(u"numbers", std::move(numbers));
    request->Assign(u"kind", EnumValue{1});
    // Prefixes are numbered as namespaces turn up: urn:t is ns2, urn:e ns3, urn:arrays ns4.
    // entries was assigned after first but is written ahead of it, since assignment order plays no
    // part.
    EXPECT_EQ(write(*request),
              "<ns1:root xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:ns1=\"urn:op\" "
              "xmlns:ns2=\"urn:t\" xmlns:ns3=\"urn:e\" xmlns:ns4=\"urn:arrays\">"
              "<ns2:context></ns2:context>"
              "<ns2:entries><ns2:item><ns3:value>v &amp; &lt;w&gt;</ns3:value></ns2:item><ns2:item xsi:nil=\"true\"/></ns2:entries>"
              "<ns2:first xsi:nil=\"true\"/>"
              "<ns2:numbers><ns4:int>7</ns4:int><ns4:int>-1</ns4:int></ns2:numbers>"
              "<ns2:kind>Poupança</ns2:kind>"
              "</ns1:root>");
}
