/*
 * Checks the engine's Array, Dictionary and String: order, lookups, refused calls and, above all,
 * who owns what. Containers retain what they hold; removing or replacing an entry hands that
 * reference to the shared ReleasePool, so counts fall only when the pool drains. Destroying a
 * container gives its references back at once. Items count their destructions in a global, which
 * the fixture zeroes after emptying the pool, so tests can tell a deferred release from a real
 * one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/base/array.h"
#include "platform/engine/base/dictionary.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/base/string_object.h"

namespace {

using engine::Array;
using engine::Dictionary;
using engine::Ref;
using engine::ReleasePool;
using engine::String;

int g_destroyed = 0;

struct Item : Ref {
    explicit Item(int v = 0) : value(v) {}
    ~Item() override { ++g_destroyed; }
    int value;
};

// Items owned only by the test (one reference each, not pooled).
struct Items {
    // The destructor releases instead of deleting, so an item still held by a container or the
    // pool outlives this helper.
    explicit Items(int n) {
        for (int i = 0; i < n; ++i) all.push_back(new Item(i));
    }
    ~Items() {
        for (Item* item : all) item->release();
    }
    Item* operator[](int i) const { return all[i]; }
    std::vector<Item*> all;
};

std::vector<int> valuesOf(const Array* array) {
    std::vector<int> values;
    // The cast is unchecked, so the array may hold nothing but Items.
    for (Ref* object : *array) values.push_back(static_cast<Item*>(object)->value);
    return values;
}

class ContainerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Draining comes first: objects left in the pool would otherwise be destroyed later and
        // counted against this test.
        ReleasePool::shared().drain();
        g_destroyed = 0;
    }
    void TearDown() override { ReleasePool::shared().drain(); }
};

TEST_F(ContainerTest, ArrayRetainsWhileHeldAndReleasesWhenDestroyed) {
    Items items(2);
    {
        engine::RefPtr<Array> array = Array::createWithCapacity(8);
        array->add(items[0]);
        array->add(items[1]);
        array->add(items[0]);
        // An object added twice is retained twice: one reference from the test and two from the
        // array.
        EXPECT_EQ(items[0]->referenceCount(), 3u);
        EXPECT_EQ(items[1]->referenceCount(), 2u);
        // This drops the pool's reference to the array itself. The RefPtr is then the sole owner,
        // and the end of the scope destroys the array; without the drain the counts below would
        // still be 3 and 2.
        ReleasePool::shared().drain();
    }
    EXPECT_EQ(items[0]->referenceCount(), 1u);
    EXPECT_EQ(items[1]->referenceCount(), 1u);
}

TEST_F(ContainerTest, ArrayRemovalKeepsTheObjectAliveUntilThePoolDrains) {
    engine::RefPtr<Array> array = Array::create();
    for (int i = 0; i < 5; ++i) {
        Item* item = new Item(i);
        array->add(item);
        item->release();  // the array is the only owner
    }
    // A plain pointer without a reference of its own. It stays valid after the removal because the
    // pool holds the array's former reference until the drain.
    Ref* taken = array->at(1);
    array->removeAt(1);
    array->removeLast();
    array->remove(array->first());
    // From 0 1 2 3 4, removing index 1 leaves 0 2 3 4, removing the last leaves 0 2 3, and
    // removing the first leaves 2 3.
    EXPECT_EQ(valuesOf(array), (std::vector<int>{2, 3}));
    EXPECT_EQ(g_destroyed, 0);
    // Re-adding before the frame ends keeps it.
    array->add(taken);
    ReleasePool::shared().drain();
    // Items 0 and 4 go. Item 1 was retained again by the second add, so the drain takes just its
    // old reference.
    EXPECT_EQ(g_destroyed, 2);
    array->removeAll();
    EXPECT_TRUE(array->empty());
    EXPECT_EQ(g_destroyed, 2);
    ReleasePool::shared().drain();
    EXPECT_EQ(g_destroyed, 5);
}

TEST_F(ContainerTest, ArrayInsertIndexAndLast) {
    Items items(4);
    engine::RefPtr<Array> array = Array::create();
    array->add(items[1]);
    array->insert(items[0], 0);
    array->insert(items[3], 2);
    // An index equal to the count appends, as 3 did just before; the same index now puts 2 in
    // front of it.
    array->insert(items[2], 2);
    EXPECT_EQ(valuesOf(array), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(array->count(), 4u);
    EXPECT_EQ(array->last(), items[3]);
    EXPECT_EQ(array->atAs<Item>(2)->value, 2);
    EXPECT_EQ(array->indexOf(items[2]), 2u);
    EXPECT_TRUE(array->contains(items[0]));
}

TEST_F(ContainerTest, ArrayRefusesBadCallsWithoutChange) {
    Items items(2);
    engine::RefPtr<Array> array = Array::create();
    array->add(items[0]);
    // Four refusals follow: a null object, an insertion past the end, an index out of range and an
    // object that isn't in the array.
    array->add(nullptr);
    array->insert(items[1], 5);
    array->removeAt(3);
    array->remove(items[1]);
    EXPECT_EQ(array->at(1), nullptr);
    EXPECT_EQ(array->count(), 1u);
    // The refused insertion must not have retained the item either.
    EXPECT_EQ(items[1]->referenceCount(), 1u);
    array->removeLast();
    array->removeLast();  // empty: nothing happens
    EXPECT_EQ(array->first(), nullptr);
    EXPECT_EQ(array->last(), nullptr);
    EXPECT_EQ(array->indexOf(items[0]), Array::kNotFound);
}

TEST_F(ContainerTest, ArraySortedCopyIsStableAndRetains) {
    Items items(6);
    engine::RefPtr<Array> array = Array::create();
    for (int i : {4, 1, 5, 0, 3, 2}) array->add(items[i]);
    // Order by value / 2: pairs (0,1), (2,3), (4,5) keep their order of arrival.
    engine::RefPtr<Array> sorted = array->sortedCopy(
        [](Ref* a, Ref* b) { return static_cast<Item*>(a)->value / 2 < static_cast<Item*>(b)->value / 2; });
    // Halving gives 4 and 5 the key 2, 3 and 2 the key 1, and 1 and 0 the key 0. Within a pair the
    // earlier arrival stays first, so 1 precedes 0 and 3 precedes 2.
    EXPECT_EQ(valuesOf(sorted), (std::vector<int>{1, 0, 3, 2, 4, 5}));
    EXPECT_EQ(valuesOf(array), (std::vector<int>{4, 1, 5, 0, 3, 2}));
    // One reference each from the test, the array and the sorted copy.
    EXPECT_EQ(items[0]->referenceCount(), 3u);
}

TEST_F(ContainerTest, DictionaryKeepsFirstSetOrderAndReplacesInPlace) {
    engine::RefPtr<Dictionary> dict = Dictionary::create();
    for (const char* key : {"zeta", "alpha", "mid", "beta"}) dict->set(key, String::create(key));
    // Setting a key that exists changes its value but not its place in the order.
    dict->set("alpha", String::create("again"));
    EXPECT_EQ(dict->keys(), (std::vector<std::string>{"zeta", "alpha", "mid", "beta"}));
    EXPECT_EQ(dict->text("alpha"), "again");
    dict->remove("alpha");
    dict->remove("absent");
    EXPECT_EQ(dict->keys(), (std::vector<std::string>{"zeta", "mid", "beta"}));
    EXPECT_EQ(dict->text("beta"), "beta");  // lookups after removal still land right
    EXPECT_EQ(dict->text("mid"), "mid");
    EXPECT_FALSE(dict->contains("alpha"));
    dict->set("alpha", String::create("last"));
    // Removal forgets the old place, so a key set again goes to the end.
    EXPECT_EQ(dict->keyAt(3), "alpha");
}

TEST_F(ContainerTest, DictionaryFindsEveryKeyAsItGrows) {
    engine::RefPtr<Dictionary> dict = Dictionary::create();
    // Short keys sit inside their strings and move when the entries grow.
    for (int i = 0; i < 300; ++i) dict->set(std::to_string(i), String::create(std::to_string(i * 2)));
    for (int i = 0; i < 300; i += 7) EXPECT_EQ(dict->intValue(std::to_string(i)), i * 2) << i;
    for (int i = 0; i < 300; i += 2) dict->remove(std::to_string(i));
    // The even keys are gone, which leaves the 150 odd ones.
    EXPECT_EQ(dict->count(), 150u);
    EXPECT_EQ(dict->intValue("299"), 598);
    EXPECT_FALSE(dict->contains("298"));
}

TEST_F(ContainerTest, DictionaryValuesAreRetainedAndDroppedThroughThePool) {
    Item* item = new Item(7);
    {
        engine::RefPtr<Dictionary> dict = Dictionary::create();
        dict->set("a", item);
        dict->set("b", item);
        // A null value makes no entry, so the key stays absent.
        dict->set("c", nullptr);
        EXPECT_FALSE(dict->contains("c"));
        EXPECT_EQ(item->referenceCount(), 3u);
        dict->set("a", String::create("x"));
        EXPECT_EQ(item->referenceCount(), 3u);  // the replaced reference waits in the pool
        ReleasePool::shared().drain();
        // What remains is the test's own reference and the one under "b".
        EXPECT_EQ(item->referenceCount(), 2u);
        dict->removeAll();
        ReleasePool::shared().drain();
        EXPECT_EQ(item->referenceCount(), 1u);
        dict->set("d", item);
    }
    // No drain is needed here: the earlier one already took the pool's reference to the
    // dictionary, so leaving the scope destroys it and releases the item directly.
    EXPECT_EQ(item->referenceCount(), 1u);
    item->release();
    EXPECT_EQ(g_destroyed, 1);
}

TEST_F(ContainerTest, TypedReadsOfText) {
    struct Case {
        const char* text;
        int asInt;
        float asFloat;
        bool asBool;
    };
    // Numbers are read from the leading part of the text, and the integer drops the fraction
    // towards zero, so -3.75 gives -3. The boolean is a test on the text and not on the number:
    // "0.5" is true though its integer is 0, and "FALSE" is true because the match with "false"
    // heeds case.
    const Case cases[] = {
        {"", 0, 0.0f, false},        {"0", 0, 0.0f, false},    {"false", 0, 0.0f, false},
        {"1", 1, 1.0f, true},        {"true", 0, 0.0f, true},  {"12abc", 12, 12.0f, true},
        {"-3.75", -3, -3.75f, true}, {" 42", 42, 42.0f, true}, {"0.5", 0, 0.5f, true},
        {"FALSE", 0, 0.0f, true},
    };
    engine::RefPtr<Dictionary> dict = Dictionary::create();
    for (const Case& c : cases) {
        engine::RefPtr<String> s = String::create(c.text);
        EXPECT_EQ(s->intValue(), c.asInt) << c.text;
        EXPECT_FLOAT_EQ(s->floatValue(), c.asFloat) << c.text;
        EXPECT_EQ(s->boolValue(), c.asBool) << c.text;
        // The same key is replaced in each round, so the dictionary's reads must follow the newest
        // value.
        dict->set("k", s);
        EXPECT_EQ(dict->intValue("k"), c.asInt) << c.text;
        EXPECT_EQ(dict->boolValue("k"), c.asBool) << c.text;
    }
}

TEST_F(ContainerTest, DictionaryTypedAndNestedLookups) {
    engine::RefPtr<Dictionary> root = Dictionary::create();
    Dictionary* frames = Dictionary::create();
    Dictionary* frame = Dictionary::create();
    frame->set("rotated", String::create("1"));
    frames->set("a.png", frame);
    root->set("frames", frames);
    root->set("list", Array::create());
    root->set("name", String::create("sheet"));

    EXPECT_EQ(root->dictionary("frames"), frames);
    // A value of another type reads as null, just like a missing key.
    EXPECT_EQ(root->array("frames"), nullptr);
    EXPECT_NE(root->array("list"), nullptr);
    EXPECT_EQ(root->string("list"), nullptr);
    EXPECT_EQ(root->text("list"), "");  // not text: reads as empty
    EXPECT_EQ(root->text("missing"), "");
    EXPECT_EQ(root->string("missing"), nullptr);
    EXPECT_EQ(root->floatValue("missing"), 0.0f);

    // The path is walked one key at a time. Steps before the last must land on dictionaries, and
    // the last value must have the type asked for; otherwise the result is null.
    EXPECT_EQ(root->lookup<Dictionary>({"frames", "a.png"}), frame);
    ASSERT_NE(root->lookup<String>({"frames", "a.png", "rotated"}), nullptr);
    EXPECT_TRUE(root->lookup<String>({"frames", "a.png", "rotated"})->boolValue());
    EXPECT_EQ(root->lookup<Array>({"frames", "a.png", "rotated"}), nullptr);  // wrong type
    EXPECT_EQ(root->lookup<String>({"frames", "b.png", "rotated"}), nullptr);
    EXPECT_EQ(root->lookup<String>({"name", "deeper"}), nullptr);  // through a leaf
}

}  // namespace
