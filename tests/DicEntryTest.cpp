/*
 * Pins down how a DicEntry guards its kind, how copies share or separate their content, and how
 * Dictionary keeps order while finding keys. Failures are compared as text: ErrorOf runs an action
 * and hands back the DataError message, with an empty string for no error. Small dictionaries
 * check order and replacement, then one of 300 keys repeats the checks at a size where lookup
 * works differently. The tests share no state and can run in any order.
 */
#include "core/DicEntry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/TextLoader.h"

namespace kx {
namespace {

using Type = DicEntry::EntryType;

// Only DataError is turned into text; another exception type passes through and fails the test
// that called this.
std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const DataError& e) {
        return e.what();
    }
    return "";
}

TEST(DicEntryTest, AccessorsCheckTheKind) {
    const DicEntry entries[] = {
        DicEntry(true),
        DicEntry(int32_t{7}),
        DicEntry(0.5f),
        DicEntry("text"),
        DicEntry(std::make_shared<Dictionary>()),
        DicEntry(std::make_shared<DicList>()),
    };
    const Type types[] = {Type::BOOL, Type::INT, Type::FLOAT, Type::STRING, Type::DICT, Type::LIST};
    const char* messages[] = {"Got uninitialized boolean",    "Got uninitialized int",
                              "Got uninitialized float",      "Got uninitialized string",
                              "Got uninitialized dictionary", "Got uninitialized list"};
    // Reads stand in the same order as entries, types and messages, so one index means the same
    // kind in all four tables.
    const std::function<void(const DicEntry&)> reads[] = {
        [](const DicEntry& e) { e.b(); }, [](const DicEntry& e) { e.i(); }, [](const DicEntry& e) { e.f(); },
        [](const DicEntry& e) { e.s(); }, [](const DicEntry& e) { e.d(); }, [](const DicEntry& e) { e.l(); },
    };
    for (int entry = 0; entry < 6; ++entry) {
        EXPECT_EQ(entries[entry].type(), types[entry]);
        // Indexes 4 and 5 are the dictionary and the list, the two kinds that hold other entries.
        EXPECT_EQ(entries[entry].IsComplexProp(), entry >= 4);
        for (int read = 0; read < 6; ++read) {
            std::string error = ErrorOf([&] { reads[read](entries[entry]); });
            // Of the 36 pairs only the six with equal indexes may succeed. The message names the
            // kind asked for, not the kind held: reading the int entry as a float gives "Got
            // uninitialized float".
            EXPECT_EQ(error, entry == read ? "" : messages[read]) << "entry " << entry << " read " << read;
        }
    }
    EXPECT_TRUE(entries[0].b());
    EXPECT_EQ(entries[1].i(), 7);
    EXPECT_EQ(entries[2].f(), 0.5f);
    EXPECT_EQ(entries[3].s(), "text");
}

TEST(DicEntryTest, WritingAnotherKindsSlotChangesNothingVisible) {
    DicEntry e(int32_t{1});
    // A setter of another kind neither converts the entry nor changes its kind, so reading the
    // float below still fails although 2.0 was just written.
    e.f(2.0f);
    e.s("x");
    EXPECT_EQ(e.type(), Type::INT);
    EXPECT_EQ(e.i(), 1);
    EXPECT_EQ(TextLoader::ValueText(e), "1");
    EXPECT_EQ(ErrorOf([&] { e.f(); }), "Got uninitialized float");
    e.i(5);
    EXPECT_EQ(e.i(), 5);
}

TEST(DicEntryTest, CopiesShareDictionaryAndList) {
    DicEntry dict(std::make_shared<Dictionary>());
    DicEntry dictCopy(dict);
    // The write goes through the copy and the read through the original; the equal addresses below
    // prove that both refer to one Dictionary object.
    dictCopy.d().set("k", DicEntry(int32_t{3}));
    EXPECT_EQ(dict.d().at("k").i(), 3);
    EXPECT_EQ(&dict.d(), &dictCopy.d());

    DicEntry list(std::make_shared<DicList>());
    DicEntry listCopy = list;
    listCopy.l().push_back(DicEntry("a"));
    ASSERT_EQ(list.l().size(), 1u);

    // Base values are copied, not shared.
    DicEntry s("one");
    DicEntry sCopy(s);
    sCopy.s("two");
    EXPECT_EQ(s.s(), "one");
}

TEST(DicEntryTest, CopyOfUnknownKindFails) {
    DicEntry invalid = DicEntry::MakeInvalidForTest();
    EXPECT_EQ(ErrorOf([&] { DicEntry copy(invalid); }), "Copy constructor: unknown type");
    DicEntry target(true);
    // Assignment has to reject the unknown kind before it touches the target, which the check on
    // the old value confirms.
    EXPECT_EQ(ErrorOf([&] { target = invalid; }), "Copy constructor: unknown type");
    EXPECT_TRUE(target.b());  // a failed assignment leaves the target as it was
}

// A null pointer, given at construction or set later, reads as an empty container, so callers can
// use d() and l() without a null check.
TEST(DicEntryTest, NullContainerStandsForEmpty) {
    DicEntry d(DictionaryPtr{});
    DicEntry l(DicListPtr{});
    EXPECT_TRUE(d.d().empty());
    EXPECT_TRUE(l.l().empty());
    d.d(nullptr);
    EXPECT_TRUE(d.d().empty());
}

TEST(DictionaryTest, KeepsInsertionOrderAndReplacesInPlace) {
    Dictionary d;
    d.set("b", DicEntry(int32_t{1}));
    d.set("a", DicEntry(int32_t{2}));
    d.set("c", DicEntry(int32_t{3}));
    // Replacing "b" keeps its first position, hence "bac" and not "acb", and may change the
    // value's kind from int to string.
    d.set("b", DicEntry("replaced"));
    std::string order;
    for (const auto& [key, value] : d) order += key;
    EXPECT_EQ(order, "bac");
    EXPECT_EQ(d.at("b").s(), "replaced");
    EXPECT_TRUE(d.erase("a"));
    EXPECT_FALSE(d.erase("a"));
    EXPECT_FALSE(d.contains("a"));
    EXPECT_EQ(d.size(), 2u);
    // The two lookups differ on a missing key: find returns null, while at throws with the key in
    // its message, in both the const and the non-const form.
    EXPECT_EQ(d.find("zz"), nullptr);
    EXPECT_EQ(ErrorOf([&] { d.at("zz"); }), "Key not found: zz");
    const Dictionary& cd = d;
    EXPECT_EQ(ErrorOf([&] { cd.at("zz"); }), "Key not found: zz");
    d.clear();
    EXPECT_TRUE(d.empty());
}

// Past a few dozen keys lookups go through a hash table: it must agree with the order of the items
// through growth, replacement, erasure and clearing.
std::string Key(int n) {
    return std::string("k").append(std::to_string(n));
}

TEST(DictionaryTest, BigDictionaryFindsEveryKey) {
    Dictionary d;
    for (int n = 0; n < 300; ++n) d.set(Key(n), DicEntry(int32_t(n)));
    // Setting existing keys again must not add items, so the size stays 300 while multiples of 7
    // turn negative.
    for (int n = 0; n < 300; n += 7) d.set(Key(n), DicEntry(int32_t(-n)));
    ASSERT_EQ(d.size(), 300u);
    int position = 0;
    for (const auto& [key, value] : d) {
        EXPECT_EQ(key, Key(position));
        EXPECT_EQ(value.i(), position % 7 == 0 ? -position : position);
        ++position;
    }
    // Erasing each even key moves the remaining items to new positions, which the lookup has to
    // follow: k7 must still give -7 and k9 must give 9, while k14 is gone.
    for (int n = 0; n < 300; n += 2) ASSERT_TRUE(d.erase(Key(n)));
    EXPECT_EQ(d.size(), 150u);
    for (int n = 0; n < 300; ++n) {
        const DicEntry* e = d.find(Key(n));
        if (n % 2 == 0) {
            EXPECT_EQ(e, nullptr) << n;
        } else {
            ASSERT_NE(e, nullptr) << n;
            EXPECT_EQ(e->i(), n % 7 == 0 ? -n : n);
        }
    }
    EXPECT_FALSE(d.contains("k300"));
    // The copy is taken before the clear and must keep its own items: at the end its k1 is still
    // the int 1 although d now holds a bool under that key.
    Dictionary copy = d;
    EXPECT_EQ(copy.at("k299").i(), 299);
    d.clear();
    EXPECT_FALSE(d.contains("k1"));
    // Adding after a clear shows that lookup works again from empty, with no trace of the old k1.
    d.set("k1", DicEntry(true));
    EXPECT_TRUE(d.at("k1").b());
    EXPECT_EQ(copy.at("k1").i(), 1);
}

TEST(TextLoaderTest, CannotBeInstantiated) {
    EXPECT_EQ(ErrorOf([] { TextLoader loader; }),
              "There's no need to create an instance of this class. Use TextLoader.loadText instead.");
}

}  // namespace
}  // namespace kx
