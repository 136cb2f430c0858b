/*
 * Checks the helpers that turn parsed text data into typed values, and numbers into display text.
 * The records declared here get field tables through the KX_ macros; Entry and List run short text
 * through TextLoader, so the binder sees the kinds of value that a data file gives. Binding
 * overwrites the fields whose keys are present and leaves the rest as they were. Failures are
 * compared by their full message, since that text has to lead a reader to the wrong key.
 */
#include "core/GenericFunctionsScript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/TextLoader.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "tests/core/CoreFixture.h"

namespace kx {

namespace {

enum class Drive { Wheels, Tracks, Rotor };

// The defaults differ from the values bound in BindsEveryKindByName, so a field left alone can be
// told from one that was written.
struct GadgetData {
    bool active = true;
    std::string name = "none";
    int32_t count = 3;
    float speed = 13.0f;
    std::vector<std::string> tags = {"default"};
    glm::vec3 offset{0, 1, 0};
    glm::vec2 size{2, 2};
    glm::vec4 tint{1, 1, 1, 1};
    Drive drive = Drive::Wheels;
};

struct GadgetLimits {
    uint32_t charges = 3;
    int64_t cost = 0;
    uint64_t serial = 0;
    double range = 1.0;
};

struct GadgetPart {
    std::string name;
    float weight = 1.0f;
};

// The wider kinds: a nested record, a list of records, a key apart from its member, a reference.
struct GadgetKit {
    GadgetLimits limits;
    std::vector<GadgetPart> parts;
    float sfx = 1.0f;
    Ref<GameObject> holder;
};

}  // namespace

KX_ENUM_NAMES(Drive, Wheels, Tracks, Rotor);
KX_FIELDS(GadgetData, active, name, count, speed, tags, offset, size, tint, drive);
KX_FIELDS(GadgetLimits, charges, cost, serial, range);
KX_FIELDS(GadgetPart, name, weight);
KX_FIELDS(GadgetKit, limits, parts, KX_KEY(sfx, "SFX"), holder);

namespace {

using G = GenericFunctionsScript;
using test::DataErrorOf;

// The dictionary of the one entry "Gadget" written in the text format.
Dictionary Entry(const std::string& value) {
    Dictionary root;
    TextLoader::LoadText("Gadget " + value + "\n", root);
    return root.at("Gadget").d();
}

DicList List(const std::string& value) {
    Dictionary root;
    TextLoader::LoadText("L " + value + "\n", root);
    return root.at("L").l();
}

TEST(ParseDictionaryToClass, BindsEveryKindByName) {
    GadgetData g;
    GadgetData& bound = G::ParseDictionaryToClass(
        Entry("[#active: false, #name: Cash Magnet, #count: -2, #speed: 0.5, #tags: [a, b], "
              "#offset: [1.0, 2.0, 3.0], #size: [0.5, 4.0], #tint: [255, 0, 0], #drive: Tracks]"),
        g);
    // The returned reference is the object passed in, not a copy.
    EXPECT_EQ(&bound, &g);
    EXPECT_FALSE(g.active);
    EXPECT_EQ(g.name, "Cash Magnet");
    EXPECT_EQ(g.count, -2);
    EXPECT_FLOAT_EQ(g.speed, 0.5f);
    EXPECT_EQ(g.tags, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(g.offset, glm::vec3(1, 2, 3));
    EXPECT_EQ(g.size, glm::vec2(0.5f, 4));
    // Whole numbers are channels out of 255, so 255 becomes 1; the missing fourth channel becomes
    // 1.
    EXPECT_EQ(g.tint, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(g.drive, Drive::Tracks);
}

TEST(ParseDictionaryToClass, MissingKeysKeepDefaultsAndUnknownKeysAreIgnored) {
    GadgetData g;
    G::ParseDictionaryToClass(Entry("[#count: 9, #colour: red, #Speed: 1.0]"), g);
    EXPECT_EQ(g.count, 9);
    EXPECT_FLOAT_EQ(g.speed, 13.0f);  // "Speed" is not "speed"
    EXPECT_EQ(g.name, "none");
    EXPECT_EQ(g.tags, std::vector<std::string>{"default"});
    EXPECT_EQ(g.drive, Drive::Wheels);
}

TEST(ParseDictionaryToClass, ListsAreCopiedNotShared) {
    Dictionary entry = Entry("[#tags: [a, b]]");
    GadgetData g;
    G::ParseDictionaryToClass(entry, g);
    // Growing the source list after the bind must leave the record at two tags.
    entry.at("tags").l().emplace_back("c");
    EXPECT_EQ(g.tags, (std::vector<std::string>{"a", "b"}));
}

TEST(ParseDictionaryToClass, KindsMustMatchExactly) {
    struct Case {
        const char* entry;
        const char* message;
    };
    // No conversion is made between kinds: a float field refuses 10 and wants 10.0, an int refuses
    // 1.5 and a bool refuses 1. List elements are checked too, and the message then names the key
    // of the whole list. Enumerators are read from strings by exact case, so neither "tracks" nor
    // 1 will do.
    const Case cases[] = {
        {"[#speed: 10]", "key \"speed\": Got uninitialized float"},
        {"[#count: 1.5]", "key \"count\": Got uninitialized int"},
        {"[#active: 1]", "key \"active\": Got uninitialized boolean"},
        {"[#name: 12]", "key \"name\": Got uninitialized string"},
        {"[#tags: a]", "key \"tags\": Got uninitialized list"},
        {"[#tags: [a, 2]]", "key \"tags\": Got uninitialized string"},
        {"[#offset: [1, 2, 3]]", "key \"offset\": Got uninitialized float"},
        {"[#offset: [1.0, 2.0]]", "key \"offset\": a 3-vector needs 3 or more elements, got 2"},
        {"[#size: [1.0]]", "key \"size\": a 2-vector needs 2 or more elements, got 1"},
        {"[#tint: [1.0, 1.0]]", "key \"tint\": a colour needs 3 or 4 elements, got 2"},
        {"[#drive: tracks]", "key \"drive\": \"tracks\" names no member of the enumeration"},
        {"[#drive: 1]", "key \"drive\": Got uninitialized string"},
    };
    for (const Case& c : cases) {
        GadgetData g;
        EXPECT_EQ(DataErrorOf([&] { G::ParseDictionaryToClass(Entry(c.entry), g); }), c.message) << c.entry;
    }
}

TEST(ParseDictionaryToClass, ErrorsNameTheEntry) {
    GadgetData g;
    // The third argument goes in front of the message with a colon; without it the message starts
    // at the key, as in the cases above.
    EXPECT_EQ(DataErrorOf([&] {
                  G::ParseDictionaryToClass(Entry("[#speed: 10]"), g, "SharedData.txt: Gadgets/CashMagnet");
              }),
              "SharedData.txt: Gadgets/CashMagnet: key \"speed\": Got uninitialized float");
}

TEST(ParseDictionaryToClass, UntypedFormBindsThroughTheTable) {
    GadgetData g;
    // Table and object arrive separately here, so the caller must pass the table of the object's
    // own type.
    G::ParseDictionaryToClass(Entry("[#drive: Rotor, #count: 4]"), FieldsOf<GadgetData>::Table(), &g);
    EXPECT_EQ(g.drive, Drive::Rotor);
    EXPECT_EQ(g.count, 4);
}

// Reference fields are looked up among live objects, so the world is emptied before and after to
// keep a leftover object from answering to the same name.
class ParseDictionaryToClassWorld : public ::testing::Test {
protected:
    void SetUp() override { World::Reset(); }
    void TearDown() override { World::Reset(); }
};

TEST_F(ParseDictionaryToClassWorld, BindsRecordsListsKeysAndReferencesByName) {
    GameObject* belt = GameObject::Create("Belt");
    GameObject* hook = GameObject::Create("Hook", belt);
    GadgetKit kit;
    kit.limits.serial = 99;
    // The parts are written as a dictionary whose keys, coil and lens, are not stored in the
    // elements; the vector takes the values in written order. The holder is a path from parent to
    // child.
    G::ParseDictionaryToClass(Entry("[#limits: [#charges: 40, #cost: -5, #range: 0.5], "
                                    "#parts: [#coil: [#name: Coil, #weight: 0.25], #lens: [#name: Lens]], "
                                    "#SFX: 0.75, #holder: Belt/Hook]"),
                              kit, "SharedData.txt: Gadgets/Kit");
    EXPECT_EQ(kit.limits.charges, 40u);
    EXPECT_EQ(kit.limits.cost, -5);
    EXPECT_EQ(kit.limits.serial, 99u) << "a key left out keeps its value";
    EXPECT_EQ(kit.limits.range, 0.5);
    ASSERT_EQ(kit.parts.size(), 2u);
    EXPECT_EQ(kit.parts[0].name, "Coil");
    EXPECT_EQ(kit.parts[0].weight, 0.25f);
    EXPECT_EQ(kit.parts[1].name, "Lens");
    EXPECT_EQ(kit.parts[1].weight, 1.0f) << "each element starts from the defaults";
    EXPECT_EQ(kit.sfx, 0.75f);
    EXPECT_EQ(kit.holder, hook);
    G::ParseDictionaryToClass(Entry("[#holder: Belt]"), kit);
    EXPECT_EQ(kit.holder, belt);
}

TEST_F(ParseDictionaryToClassWorld, ErrorsNameTheEntryAndTheWholeKeyAndBindNothing) {
    GameObject::Create("Belt");
    struct Case {
        const char* entry;
        const char* message;
    };
    // Nested keys join with dots, as in parts.lens.weight, and an element of a plain list is shown
    // by its index, as in parts[0]. The wide integer fields take whole numbers that fit in 32
    // bits: 5000000000 is beyond 2147483647 and gets the same message as the float 1.0. Unsigned
    // fields report negative input separately.
    const Case cases[] = {
        {"[#limits: [#charges: -1]]", "key \"limits.charges\": expected a whole number of 0 or more, got -1"},
        {"[#limits: [#charges: 1.0]]",
         "key \"limits.charges\": a whole number beyond the 32-bit range cannot be read from this format"},
        {"[#limits: [#cost: 5000000000]]",
         "key \"limits.cost\": a whole number beyond the 32-bit range cannot be read from this format"},
        {"[#limits: [#serial: -2]]", "key \"limits.serial\": expected a whole number of 0 or more, got -2"},
        {"[#limits: [#range: 1]]", "key \"limits.range\": Got uninitialized float"},
        {"[#limits: 3]", "key \"limits\": Got uninitialized dictionary"},
        {"[#parts: [#coil: [#name: Coil], #lens: [#weight: 2]]]",
         "key \"parts.lens.weight\": Got uninitialized float"},
        {"[#parts: [#coil: [#name: Coil], #lens: Lens]]", "key \"parts.lens\": Got uninitialized dictionary"},
        {"[#parts: [Coil, Lens]]", "key \"parts[0]\": Got uninitialized dictionary"},
        {"[#parts: Coil]", "key \"parts\": Got uninitialized list"},
        {"[#SFX: 1]", "key \"SFX\": Got uninitialized float"},
        {"[#holder: Nowhere]", "key \"holder\": no object named \"Nowhere\""},
        {"[#holder: Belt/Strap]", "key \"holder\": no object named \"Belt/Strap\""},
    };
    for (const Case& c : cases) {
        GadgetKit kit;
        EXPECT_EQ(DataErrorOf([&] {
                      // Skipping the case's opening bracket joins it to a valid SFX entry:
                      // "[#holder: Nowhere]" becomes "[#SFX: 0.5, #holder: Nowhere]". In the case
                      // that sets SFX itself the later value 1 is the one read, hence its error.
                      G::ParseDictionaryToClass(Entry(std::string("[#SFX: 0.5, ") + (c.entry + 1)), kit,
                                                "SharedData.txt: Gadgets/Kit");
                  }),
                  std::string("SharedData.txt: Gadgets/Kit: ") + c.message)
            << c.entry;
        // Apart from the SFX case, 0.5 was good input, so finding the default 1.0 shows that a
        // failure in another key leaves even valid fields unwritten.
        EXPECT_EQ(kit.sfx, 1.0f) << c.entry << ": nothing bound";
    }
}

TEST(ColorFromList, IntegerAndFloatForms) {
    struct Case {
        const char* list;
        glm::vec4 colour;
    };
    // Whole numbers are divided by 255, so 51 gives 0.2 and 102 gives 0.4; floats are taken as
    // they are. Three channels get an alpha of 1.
    const Case cases[] = {
        {"[255, 0, 0]", {1, 0, 0, 1}},
        {"[0.5, 0.5, 0.5, 0.25]", {0.5f, 0.5f, 0.5f, 0.25f}},
        {"[0, 51, 255, 102]", {0, 0.2f, 1, 0.4f}},
        {"[0.0, 1.0, 0.0]", {0, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        const glm::vec4 got = G::ColorFromList(List(c.list));
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.colour[i], 1e-6f) << c.list << " channel " << i;
    }
    // The first element decides the form for all of them.
    EXPECT_EQ(DataErrorOf([] { G::ColorFromList(List("[255, 0.5, 0]")); }), "Got uninitialized int");
    EXPECT_EQ(DataErrorOf([] { G::ColorFromList(List("[0.5, 1, 0.0]")); }), "Got uninitialized float");
    // A colour refuses surplus elements, unlike the vectors below, which ignore them.
    EXPECT_EQ(DataErrorOf([] { G::ColorFromList(List("[1, 2, 3, 4, 5]")); }),
              "a colour needs 3 or 4 elements, got 5");
}

TEST(VectorFromList, UsesTheFirstElements) {
    EXPECT_EQ(G::VectorFromList(List("[1.0, -2.5, 3.0, 9.0]")), glm::vec3(1, -2.5f, 3));
    EXPECT_EQ(G::Vector2FromList(List("[4.0, 5.0, 6.0]")), glm::vec2(4, 5));
}

TEST(ConvertTimeToStringMSS, SecondsAndMilliseconds) {
    struct Seconds {
        float time;
        const char* text;
    };
    // The text has one digit for minutes, so from 600 seconds on it stays at 9:59, infinity
    // included. Fractions are dropped, not rounded: 65.9 counts as 65 seconds, which is 1:05.
    // Negative times and NaN give 0:00.
    const Seconds seconds[] = {
        {65.9f, "1:05"},
        {600.0f, "9:59"},
        {9.0f, "0:09"},
        {0.0f, "0:00"},
        {59.99f, "0:59"},
        {60.0f, "1:00"},
        {599.9f, "9:59"},
        {1e12f, "9:59"},
        {-3.5f, "0:00"},
        {std::numeric_limits<float>::quiet_NaN(), "0:00"},
        {std::numeric_limits<float>::infinity(), "9:59"},
    };
    for (const Seconds& c : seconds) EXPECT_EQ(G::ConvertTimeToStringMSS(c.time), c.text) << c.time << " s";

    // The argument type picks the unit: an int32_t counts milliseconds, a float counts seconds.
    struct Millis {
        int32_t time;
        const char* text;
    };
    // 65900 / 1000 is 65, so 1:05, while 999 is not yet a whole second. 600000 would be 10:00 and
    // is held at 9:59.
    const Millis millis[] = {{65900, "1:05"},  {999, "0:00"},    {1000, "0:01"},
                             {599999, "9:59"}, {600000, "9:59"}, {-5, "0:00"}};
    for (const Millis& c : millis) EXPECT_EQ(G::ConvertTimeToStringMSS(c.time), c.text) << c.time << " ms";
}

TEST(AddSeparatorInInt, GroupsOfThreeFromTheRight) {
    struct Case {
        int32_t value;
        const char* separator;
        const char* text;
    };
    // Groups are counted over the digits without the sign, so -123 gets no separator after the
    // minus. The smallest int32_t is an edge case of its own: its positive counterpart,
    // 2147483648, does not fit in the type.
    const Case cases[] = {
        {1234567, ",", "1,234,567"}, {0, ",", "0"},
        {999, ",", "999"},           {1000, ",", "1,000"},
        {123456, ",", "123,456"},    {-123, ",", "-123"},
        {-1234, ",", "-1,234"},      {std::numeric_limits<int32_t>::min(), ",", "-2,147,483,648"},
        {1234567, " ", "1 234 567"}, {1234, "", "1234"},
    };
    for (const Case& c : cases) EXPECT_EQ(G::AddSeparatorInInt(c.value, c.separator), c.text) << c.value;
}

}  // namespace
}  // namespace kx
