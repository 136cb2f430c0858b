/*
 * Tries the field tables and the class registry on small sample types. The macros between the two
 * unnamed namespaces describe those types; the tests then read and write members by name through
 * the tables, and create an object from its class name. A wrong name or kind must be refused when
 * setting a field, whereas the registry answers an unknown class with null.
 */
#include <gtest/gtest.h>

#include "platform/ClassRegistry.h"
#include "platform/Fields.h"

namespace kx {
namespace {

// The values leave gaps, so an item's number cannot be mistaken for its position: 2 is a valid
// count of items but not a valid Mode.
enum class Mode { Single = 1, Burst = 4 };

struct GunData {
    std::string prefab = "M4";
    int32_t damage = 10;
    float rate = 0.1f;
    bool automatic = false;
    std::vector<std::string> tags;
    glm::vec3 offset{0, 0, 0};
    Mode mode = Mode::Single;
};

struct RifleData : GunData {
    float zoom = 2;
};

class Probe : public Reflected {
public:
    int32_t value = 3;
};

}  // namespace

KX_ENUM_NAMES(Mode, Single, Burst);
KX_FIELDS(GunData, prefab, damage, rate, automatic, tags, offset, mode);
// Names only the field RifleData adds; GunData's seven come from the base table.
KX_FIELDS_EXTEND(RifleData, GunData, zoom);
KX_FIELDS(Probe, value);
KX_REGISTER_CLASS(Probe);

namespace {

TEST(Fields, TableListsFieldsInDeclarationOrderWithKinds) {
    const FieldTable& t = FieldsOf<GunData>::Table();
    ASSERT_EQ(t.fields.size(), 7u);
    EXPECT_EQ(t.fields[0].name, "prefab");
    EXPECT_EQ(t.fields[1].kind, FieldKind::Int);
    EXPECT_EQ(t.fields[2].kind, FieldKind::Float);
    EXPECT_EQ(t.fields[6].kind, FieldKind::Enum);
    EXPECT_EQ(t.fields[6].enumItems.size(), 2u);
}

TEST(Fields, SetAndGetByNameRequireTheFieldsKind) {
    GunData g;
    SetField(g, "damage", FieldValue(int32_t(42)));
    // Enum fields travel as int64_t, and in_place_type picks that alternative of the variant
    // explicitly. The number is the enum's value, so 4 becomes Burst.
    SetField(g, "mode", FieldValue(std::in_place_type<int64_t>, 4));
    EXPECT_EQ(g.damage, 42);
    EXPECT_EQ(g.mode, Mode::Burst);
    EXPECT_EQ(std::get<float>(GetField(g, "rate")), 0.1f);
    // An int is not converted to fit a float field, even though 1 could be held exactly.
    EXPECT_THROW(SetField(g, "rate", FieldValue(int32_t(1))), std::invalid_argument);
    EXPECT_THROW(SetField(g, "nothing", FieldValue(true)), std::invalid_argument);
    // No named item has the value 2, since Single is 1 and Burst is 4.
    EXPECT_THROW(SetField(g, "mode", FieldValue(std::in_place_type<int64_t>, 2)), std::invalid_argument);
}

TEST(Fields, DerivedTableStartsWithBaseFields) {
    const FieldTable& t = FieldsOf<RifleData>::Table();
    // Seven base fields plus zoom, which comes last; the setters below reach base and own fields
    // alike.
    ASSERT_EQ(t.fields.size(), 8u);
    EXPECT_EQ(t.fields.back().name, "zoom");
    RifleData r;
    SetField(r, "damage", FieldValue(int32_t(7)));
    SetField(r, "zoom", FieldValue(4.0f));
    EXPECT_EQ(r.damage, 7);
    EXPECT_EQ(r.zoom, 4.0f);
}

TEST(ClassRegistry, CreatesRegisteredClassesByName) {
    auto made = ClassRegistry::Create<Probe>("Probe");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->value, 3);
    EXPECT_EQ(ClassRegistry::NameOf(*made), "Probe");
    // The registry points at the very table FieldsOf returns, not at a copy.
    EXPECT_EQ(ClassRegistry::Find("Probe")->fields, &FieldsOf<Probe>::Table());
    EXPECT_EQ(ClassRegistry::Find("NoSuchClass"), nullptr);
    EXPECT_EQ(ClassRegistry::Create<Probe>("NoSuchClass"), nullptr);
}

}  // namespace
}  // namespace kx
