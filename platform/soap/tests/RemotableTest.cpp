/*
 * Exercises the objects that a class descriptor's create() returns: elements are reached by name
 * or index, assignment is checked for type and range, and a marker tells whether an optional
 * element was set. The later tests cover ownership, where an object placed in an element belongs
 * to its holder and is freed with it. They compare addresses recorded in a ReleaseLog, which is
 * declared ahead of the objects so that it outlives them.
 */
#include "Fixture.h"

#include "platform/core/Exception.h"

#include <gtest/gtest.h>

using namespace kavra::soap;
using namespace fixture;

namespace {

ObjectPtr entry(const char *key) {
    ObjectPtr e = Entry.create();
    e->Assign(u"key", key);
    return e;
}

// Moves each pointer out of the by-value vector, so the array becomes the owner; a null pointer
// stays as an empty slot instead of being dropped.
Array entries(std::vector<ObjectPtr> objects) {
    Array array;
    for (ObjectPtr &object : objects)
        array.items.emplace_back(std::move(object));
    return array;
}

} // namespace

TEST(Remotable, NewObjectHasNoMarkersAndInitialValues) {
    const ObjectPtr request = Request2.create();
    ASSERT_EQ(request->ElementCount(), 9); // the base class's elements first
    EXPECT_STREQ(request->ElementAt(0).name, "context");
    EXPECT_STREQ(request->ElementAt(7).name, "when");
    for (int i = 0; i < request->ElementCount(); ++i)
        EXPECT_FALSE(request->HasAt(i)) << request->ElementAt(i).name;
    EXPECT_EQ(request->Text(u"context"), QString());
    EXPECT_EQ(request->Object(u"first"), nullptr);
    EXPECT_TRUE(request->ArrayOf(u"entries").items.empty());
    EXPECT_EQ(std::get<EnumValue>(request->Get(u"kind")).ordinal, 0);

    // Plain fields have no marker: they are always written.
    const ObjectPtr record = Record.create();
    EXPECT_TRUE(record->Has(u"code"));
    EXPECT_FALSE(record->Has(u"kinds"));
}

TEST(Remotable, AssigningRaisesTheMarkerWhateverTheValue) {
    const ObjectPtr request = Request.create();
    request->Assign(u"context", "");
    request->Assign(u"count", 0);
    request->Assign(u"kind", EnumValue{0});
    request->Assign(u"first", ObjectPtr());
    for (const char16_t *name : {u"context", u"count", u"kind", u"first"})
        EXPECT_TRUE(request->Has(name)) << QString::fromUtf16(name).toStdString();
    EXPECT_FALSE(request->Has(u"amount"));
}

TEST(Remotable, RefusesWrongValuesAndUnknownElements) {
    const ObjectPtr request = Request.create();
    const ObjectPtr record = Record.create();
    EXPECT_THROW(request->Assign(u"context", 5), kavra::Exception);
    EXPECT_THROW(request->Assign(u"Context", "x"), kavra::Exception); // names are exact
    EXPECT_THROW(request->Assign(u"first", Record.create()), kavra::Exception);
    EXPECT_THROW(request->Assign(u"kind", EnumValue{3}), kavra::Exception);
    // 40000 is above 32767, the largest value of the 16-bit integer this element is stored as, so
    // it is refused and not cut down.
    EXPECT_THROW(record->Assign(u"size", 40000), kavra::Exception);
    Array strings;
    strings.items.emplace_back("1");
    EXPECT_THROW(request->Assign(u"numbers", std::move(strings)), kavra::Exception);
    EXPECT_FALSE(request->Has(u"numbers"));

    // Whole numbers are stored in the element's own width when they fit.
    record->Assign(u"size", qint64(300));
    // std::get throws when the variant holds another type, so this checks the stored width as well
    // as the value.
    EXPECT_EQ(std::get<qint16>(record->Get(u"size")), 300);
}

TEST(Remotable, ReplacingAnObjectFreesTheOneReplaced) {
    ReleaseLog log;
    const ObjectPtr request = Request.create();
    request->Assign(u"first", entry("a"));
    // Kept for its address only: after the next assignment the object is gone and the pointer must
    // not be followed.
    TRemotable *first = request->Object(u"first");
    EXPECT_EQ(first->Holder(), request.get());
    request->Assign(u"first", entry("b"));
    ASSERT_EQ(log.freed().size(), 1u);
    EXPECT_EQ(log.freed()[0], first);
    EXPECT_EQ(request->Object(u"first")->Text(u"key"), "b");
}

TEST(Remotable, AnObjectBelongsToOneHolderOnly) {
    ReleaseLog log;
    const ObjectPtr a = Request.create();
    const ObjectPtr b = Request.create();
    a->Assign(u"first", entry("x"));
    TRemotable *shared = a->Object(u"first");
    // Wraps the object that a already holds in a second pointer. The refusal has to come without a
    // release through that temporary, or a would be left with a dangling element; the count
    // further down would show it.
    EXPECT_THROW(b->Assign(u"first", ObjectPtr(shared)), kavra::Exception);
    EXPECT_EQ(b->Object(u"first"), nullptr);
    EXPECT_EQ(a->Object(u"first"), shared);

    ObjectPtr twice = entry("y");
    Array same;
    same.items.emplace_back(std::move(twice));
    // Both slots now name the same entry, which freeing the array slot by slot would release
    // twice.
    same.items.emplace_back(ObjectPtr(std::get<ObjectPtr>(same.items[0]).get()));
    EXPECT_THROW(b->Assign(u"entries", std::move(same)), kavra::Exception);
    EXPECT_TRUE(log.freed().size() == 1u); // the entry, once, with the refused array

    // An object may not end up holding itself or its own holder.
    const ObjectPtr root = Node.create();
    root->Assign(u"next", Node.create());
    TRemotable *inner = root->Object(u"next");
    // root already holds inner, so this would close a ring of owners with nobody outside to free
    // it; the next line tries the shortest ring, an object in its own element.
    EXPECT_THROW(inner->Assign(u"next", ObjectPtr(root.get())), kavra::Exception);
    EXPECT_THROW(root->Assign(u"next", ObjectPtr(root.get())), kavra::Exception);
    EXPECT_EQ(root->Object(u"next"), inner);
}

TEST(Remotable, DestroyFreesEverythingOnceInDeclarationOrder) {
    ReleaseLog log;
    ObjectPtr request = Request2.create();
    request->Assign(u"first", entry("first"));
    request->Assign(u"amount", std::make_unique<TXSDecimal>(QStringLiteral("10.50")));
    std::vector<ObjectPtr> items;
    items.push_back(entry("0"));
    items.push_back(nullptr); // an empty slot frees nothing
    items.push_back(entry("2"));
    // The addresses are noted before the move below, which leaves these pointers empty.
    const void *item0 = items[0].get();
    const void *item2 = items[2].get();
    request->Assign(u"entries", entries(std::move(items)));
    request->Assign(u"second", entry("second"));
    request->Assign(u"when", std::make_unique<TXSDateTime>(QDateTime(QDate(2026, 1, 2), QTime(3, 4))));
    Array numbers;
    numbers.items.emplace_back(1);
    numbers.items.emplace_back(2);
    request->Assign(u"numbers", std::move(numbers));

    const void *first = request->Object(u"first");
    const void *second = request->Object(u"second");
    const void *amount = std::get<DecimalPtr>(request->Get(u"amount")).get();
    const void *when = std::get<DateTimePtr>(request->Get(u"when")).get();
    const void *self = request.get();
    request.reset();
    // The derived class's own elements go first, then the base's: within a
    // class the array entries, then the object elements.
    const std::vector<const void *> expected = {when, second, item0, item2, first, amount, self};
    // first was assigned before all the others yet comes fifth, so the order does not follow the
    // assignments. The empty slot leaves no entry between item0 and item2.
    EXPECT_EQ(log.freed(), expected);
}
