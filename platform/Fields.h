#pragma once
// One field table per record or component type: key (the name in data), kind and member. It drives
// binding from the shared data (text format), templates and scenes (JSON), copies of objects and
// settings-by-name, and names the key in every error. Use the macros inside namespace kx, after the
// type. Every tunable is one entry.
//
//   struct CharacterData { std::string prefab; int32_t health = 100; float speed = 13; };
//   KX_FIELDS(CharacterData, prefab, health, speed);
//   struct BossData : CharacterData { float rage = 1; };
//   KX_FIELDS_EXTEND(BossData, CharacterData, rage);   // base fields first
//
//   enum class Mode { Single, Burst };
//   KX_ENUM_NAMES(Mode, Single, Burst);                 // enumerations bind by member name
//
// A key that is not the member's name: KX_KEY(member, "Key").
//
//   struct AudioData { float sfx = 1; float music = 1; };
//   KX_FIELDS(AudioData, KX_KEY(sfx, "SFX"), KX_KEY(music, "Music"));
//
// Kinds by member type: bool, int32_t, uint32_t, int64_t, uint64_t, float, double, std::string,
// std::vector<std::string>, glm::vec2, glm::vec3, glm::vec4 (a colour), named enumerations, and:
// - a nested record: a member whose type has its own field table. Data writes it as a dictionary
//   ("[#gravity: 12.0]" / {"gravity": 12}); keys left out keep the member's current values.
// - a list of records: std::vector<R> where R has a field table. Data writes a list of
//   dictionaries; it replaces the whole list and every element starts from R's defaults.
// - an AnimationCurve: a list of its keys, [{"time": 0, "value": 1}, ...].
// - an object reference: Ref<GameObject>, or Ref<C> for a component class C. Data writes the name
//   or path of an object ("Turret/Muzzle"); it is resolved once, when the data is bound (for a
//   component reference, to that object's component C). A name that finds nothing is an error.
//
//   struct Wheel { float radius = 0.4f; Ref<GameObject> mesh; };
//   KX_FIELDS(Wheel, radius, mesh);
//   struct CarData { CharacterData driver; std::vector<Wheel> wheels; Ref<Rigidbody> body; };
//   KX_FIELDS(CarData, driver, wheels, body);   // after the tables of the records it holds
//
// Nested keys are named with dots and list indices in errors: key "wheels[2].radius".
// The game's text format has no lists of dictionaries: there a list of records is a dictionary of
// records in order, "#wheels: [#front: [#radius: 0.4], #back: [#radius: 0.5]]" (see
// GenericFunctionsScript::ParseDictionaryToClass); JSON writes [{"radius": 0.4}, {"radius": 0.5}].
//
// Set and get by name carry records as FieldRecord (keys and values; setting one sets only the
// keys it holds), lists of records as std::vector<FieldRecord>, and references as Ref<Object>.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/AnimationCurve.h"
#include "platform/Macros.h"
#include "platform/Ref.h"

namespace kx {

enum class FieldKind {
    Bool,
    Int,
    Float,
    String,
    StringList,
    Vec3,
    Vec2,
    Color,
    Enum,
    UInt,
    Int64,
    UInt64,
    Double,
    Record,
    RecordList,
    Ref,
};
std::string_view FieldKindName(FieldKind kind);

struct EnumItem {
    std::string_view name;
    int value;
};

// An enumeration's members by name; specialised by KX_ENUM_NAMES.
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumNames<E>::items;
};

// Member lookup of a named enumeration; nullptr when no member has that name.
const EnumItem* FindEnumItem(std::span<const EnumItem> items, std::string_view name);
std::string_view EnumItemName(std::span<const EnumItem> items, int value);  // "" when none

class GameObject;
class FieldTable;
struct FieldRecord;

// A value held through a pointer but copied as a value (a record inside a value).
template <class T>
class FieldBox {
public:
    FieldBox() : p_(std::make_unique<T>()) {}
    FieldBox(T v) : p_(std::make_unique<T>(std::move(v))) {}
    FieldBox(const FieldBox& o) : p_(std::make_unique<T>(*o.p_)) {}
    FieldBox(FieldBox&&) noexcept = default;
    FieldBox& operator=(const FieldBox& o) {
        *p_ = *o.p_;
        return *this;
    }
    FieldBox& operator=(FieldBox&& o) noexcept = default;
    const T& operator*() const { return *p_; }
    T& operator*() { return *p_; }
    const T* operator->() const { return p_.get(); }
    T* operator->() { return p_.get(); }

private:
    std::unique_ptr<T> p_;
};

// The name or path of an object, not yet resolved: what data writes for a reference. Binding turns
// it into a Ref<Object> (ResolveReferences); a field refuses it unresolved.
struct FieldRefName {
    std::string nameOrPath;
};

// A value of one field kind. Enumerations travel as their integer value (int64_t, as 64-bit
// integers do); Color is RGBA; a record as its keys and values; a reference as the object.
using FieldValue = std::variant<bool, int32_t, float, std::string, std::vector<std::string>, glm::vec3,
                                glm::vec2, glm::vec4, int64_t /* Enum, Int64 */, uint32_t, uint64_t, double,
                                FieldBox<FieldRecord>, std::vector<FieldRecord>, Ref<Object>, FieldRefName>;

// The keys and values of a record, in the order given. Setting a record sets only the keys it has.
struct FieldRecord {
    std::vector<std::pair<std::string, FieldValue>> values;
    const FieldValue* Find(std::string_view key) const;
};

struct FieldInfo {
    std::string name;  // the key in data
    FieldKind kind;
    std::span<const EnumItem> enumItems;  // Enum only
    // set takes the value of the field's own kind (the FieldValue alternative of that kind).
    std::function<void(void* object, const FieldValue& value)> set;
    std::function<FieldValue(const void* object)> get;
    // Record and RecordList: the table of the record (of each element).
    const FieldTable& (*recordTable)() = nullptr;
    // Ref: what a found object gives (itself, or its component of the wanted class; null when it
    // has none) and the class, for messages.
    std::function<Object*(GameObject& found)> refTarget;
    std::type_index refType = std::type_index(typeid(void));
};

class FieldTable {
public:
    std::string typeName;
    std::vector<FieldInfo> fields;  // in declaration order

    const FieldInfo* Find(std::string_view name) const;
};

// The field table of T; specialised by KX_FIELDS.
template <class T>
struct FieldsOf;

template <class T>
concept HasFields = requires {
    FieldsOf<T>::Table();
};

template <>
struct FieldsOf<CurveKey> {
    static const FieldTable& Table();  // time, value
};

namespace detail {

template <class F>
struct IsRef : std::false_type {};
template <class C>
struct IsRef<Ref<C>> : std::true_type {
    using Target = C;
};
template <class F>
struct IsRecordList : std::false_type {};
template <class E>
requires HasFields<E>
struct IsRecordList<std::vector<E>> : std::true_type {
    using Element = E;
};

template <class F>
constexpr FieldKind KindOf() {
    if constexpr (std::is_same_v<F, bool>)
        return FieldKind::Bool;
    else if constexpr (std::is_same_v<F, int32_t>)
        return FieldKind::Int;
    else if constexpr (std::is_same_v<F, uint32_t>)
        return FieldKind::UInt;
    else if constexpr (std::is_same_v<F, int64_t>)
        return FieldKind::Int64;
    else if constexpr (std::is_same_v<F, uint64_t>)
        return FieldKind::UInt64;
    else if constexpr (std::is_same_v<F, float>)
        return FieldKind::Float;
    else if constexpr (std::is_same_v<F, double>)
        return FieldKind::Double;
    else if constexpr (std::is_same_v<F, std::string>)
        return FieldKind::String;
    else if constexpr (std::is_same_v<F, std::vector<std::string>>)
        return FieldKind::StringList;
    else if constexpr (std::is_same_v<F, glm::vec3>)
        return FieldKind::Vec3;
    else if constexpr (std::is_same_v<F, glm::vec2>)
        return FieldKind::Vec2;
    else if constexpr (std::is_same_v<F, glm::vec4>)
        return FieldKind::Color;
    else if constexpr (NamedEnum<F>)
        return FieldKind::Enum;
    else if constexpr (HasFields<F>)
        return FieldKind::Record;
    else if constexpr (IsRecordList<F>::value || std::is_same_v<F, AnimationCurve>)
        return FieldKind::RecordList;
    else if constexpr (IsRef<F>::value)
        return FieldKind::Ref;
    else
        static_assert(sizeof(F) == 0, "field type has no field kind");
}

// Out of line in Fields.cpp: records as values.
FieldRecord RecordOf(const FieldTable& table, const void* object);
void ApplyRecord(const FieldTable& table, void* object, const FieldRecord& record);
[[noreturn]] void ThrowWrongTarget(std::string_view field, std::type_index wanted);
// A curve is a list of its keys (time, value), in any order.
AnimationCurve CurveOf(const std::vector<FieldRecord>& keys);
std::vector<FieldRecord> CurveRecords(const AnimationCurve& curve);

template <class T, class F, class Owner>
FieldInfo MakeField(std::string_view name, F Owner::*member) {
    FieldInfo info;
    info.name = std::string(name);
    info.kind = KindOf<F>();
    auto self = [member](void* object) -> F& { return static_cast<T*>(object)->*member; };
    auto cself = [member](const void* object) -> const F& { return static_cast<const T*>(object)->*member; };
    if constexpr (NamedEnum<F>) {
        info.enumItems = std::span<const EnumItem>(EnumNames<F>::items);
        info.set = [self](void* o, const FieldValue& v) { self(o) = static_cast<F>(std::get<int64_t>(v)); };
        info.get = [cself](const void* o) {
            return FieldValue(std::in_place_type<int64_t>, static_cast<int64_t>(cself(o)));
        };
    } else if constexpr (HasFields<F>) {
        info.recordTable = &FieldsOf<F>::Table;
        info.set = [self](void* o, const FieldValue& v) {
            ApplyRecord(FieldsOf<F>::Table(), &self(o), *std::get<FieldBox<FieldRecord>>(v));
        };
        info.get = [cself](const void* o) {
            return FieldValue(FieldBox<FieldRecord>(RecordOf(FieldsOf<F>::Table(), &cself(o))));
        };
    } else if constexpr (IsRecordList<F>::value) {
        using E = typename IsRecordList<F>::Element;
        info.recordTable = &FieldsOf<E>::Table;
        info.set = [self](void* o, const FieldValue& v) {
            const auto& records = std::get<std::vector<FieldRecord>>(v);
            F list(records.size());
            for (std::size_t i = 0; i < records.size(); ++i)
                ApplyRecord(FieldsOf<E>::Table(), &list[i], records[i]);
            self(o) = std::move(list);
        };
        info.get = [cself](const void* o) {
            std::vector<FieldRecord> records;
            for (const E& e : cself(o)) records.push_back(RecordOf(FieldsOf<E>::Table(), &e));
            return FieldValue(std::move(records));
        };
    } else if constexpr (std::is_same_v<F, AnimationCurve>) {
        info.recordTable = &FieldsOf<CurveKey>::Table;
        info.set = [self](void* o, const FieldValue& v) {
            self(o) = CurveOf(std::get<std::vector<FieldRecord>>(v));
        };
        info.get = [cself](const void* o) { return FieldValue(CurveRecords(cself(o))); };
    } else if constexpr (IsRef<F>::value) {
        using C = typename IsRef<F>::Target;
        info.refType = std::type_index(typeid(C));
        if constexpr (std::is_same_v<C, GameObject>)
            info.refTarget = [](auto& g) -> Object* { return &g; };  // auto: GameObject is complete by now
        else
            info.refTarget = [](auto& g) -> Object* { return g.template GetComponent<C>(); };
        info.set = [self, field = info.name](void* o, const FieldValue& v) {
            Object* given = std::get<Ref<Object>>(v).get();
            C* target = dynamic_cast<C*>(given);
            if (given && !target) ThrowWrongTarget(field, std::type_index(typeid(C)));
            self(o) = Ref<C>(target);
        };
        info.get = [cself](const void* o) { return FieldValue(Ref<Object>(cself(o).get())); };
    } else {
        info.set = [self](void* o, const FieldValue& v) { self(o) = std::get<F>(v); };
        info.get = [cself](const void* o) { return FieldValue(cself(o)); };
    }
    return info;
}

// Base-class fields re-targeted at the derived type (pointer adjustment through static_cast).
template <class Derived, class Base>
void AppendBaseFields(FieldTable& table) {
    for (const FieldInfo& base : FieldsOf<Base>::Table().fields) {
        FieldInfo f = base;
        f.set = [s = base.set](void* o, const FieldValue& v) {
            s(static_cast<Base*>(static_cast<Derived*>(o)), v);
        };
        f.get = [g = base.get](const void* o) {
            return g(static_cast<const Base*>(static_cast<const Derived*>(o)));
        };
        table.fields.push_back(std::move(f));
    }
}

}  // namespace detail

// Binds the value of the field `name` of object (of type T). Throws std::invalid_argument when the
// field does not exist or the value is of another kind.
template <HasFields T>
void SetField(T& object, std::string_view name, const FieldValue& value);
template <HasFields T>
FieldValue GetField(const T& object, std::string_view name);

// Untyped forms, for code that holds a table and an object pointer of its type.
void SetField(const FieldTable& table, void* object, std::string_view name, const FieldValue& value);
FieldValue GetField(const FieldTable& table, const void* object, std::string_view name);

// The class a Ref field points at, as messages name it ("GameObject", "Rigidbody").
std::string RefTypeName(const FieldInfo& field);

// Turns every FieldRefName in value (a value of field, records and lists included) into a
// Ref<Object> through find, which gives the object a name or path stands for (nullptr when none).
// A name that finds nothing, or an object without the wanted component, calls fail with the key
// path ("wheels[1].mesh") and a message; fail must throw.
using FindObject = std::function<GameObject*(std::string_view nameOrPath)>;
using FailAtKey = std::function<void(const std::string& key, const std::string& message)>;
void ResolveReferences(const FieldInfo& field, FieldValue& value, const FindObject& find,
                       const FailAtKey& fail, const std::string& key);
// True when value holds a FieldRefName anywhere.
bool HasUnresolvedReferences(const FieldValue& value);

template <HasFields T>
void SetField(T& object, std::string_view name, const FieldValue& value) {
    SetField(FieldsOf<T>::Table(), &object, name, value);
}
template <HasFields T>
FieldValue GetField(const T& object, std::string_view name) {
    return GetField(FieldsOf<T>::Table(), &object, name);
}

}  // namespace kx

// KX_KEY(member, "Key"): an entry whose key in data is not the member's name.
#define KX_KEY(member, key) (member, key)

// An entry is a member name, or (member, "Key") from KX_KEY.
#define KX_FIELD_ENTRY(T, m) KX_FIELD_ENTRY_I(T, KX_IS_PAREN(m), m)
#define KX_FIELD_ENTRY_I(T, p, m) KX_FIELD_ENTRY_II(T, p, m)
#define KX_FIELD_ENTRY_II(T, p, m) KX_FIELD_ENTRY_##p(T, m)
#define KX_FIELD_ENTRY_0(T, m) table.fields.push_back(::kx::detail::MakeField<T>(#m, &T::m));
#define KX_FIELD_ENTRY_1(T, m) KX_FIELD_KEYED(T, KX_UNPAREN m)
#define KX_FIELD_KEYED(T, ...) KX_FIELD_KEYED_I(T, __VA_ARGS__)
#define KX_FIELD_KEYED_I(T, member, key) table.fields.push_back(::kx::detail::MakeField<T>(key, &T::member));
#define KX_UNPAREN(...) __VA_ARGS__
#define KX_IS_PAREN(x) KX_IS_PAREN_CHECK(KX_IS_PAREN_PROBE x)
#define KX_IS_PAREN_PROBE(...) ~, 1
#define KX_IS_PAREN_CHECK(...) KX_IS_PAREN_PICK(__VA_ARGS__, 0, )
#define KX_IS_PAREN_PICK(x, n, ...) n

#define KX_FIELDS(T, ...)                                   \
    template <>                                             \
    struct FieldsOf<T> {                                    \
        static const ::kx::FieldTable& Table() {            \
            static const ::kx::FieldTable t = [] {          \
                ::kx::FieldTable table;                     \
                table.typeName = #T;                        \
                KX_FOR_EACH(KX_FIELD_ENTRY, T, __VA_ARGS__) \
                return table;                               \
            }();                                            \
            return t;                                       \
        }                                                   \
    }

#define KX_FIELDS_EXTEND(T, Base, ...)                          \
    template <>                                                 \
    struct FieldsOf<T> {                                        \
        static const ::kx::FieldTable& Table() {                \
            static const ::kx::FieldTable t = [] {              \
                ::kx::FieldTable table;                         \
                table.typeName = #T;                            \
                ::kx::detail::AppendBaseFields<T, Base>(table); \
                KX_FOR_EACH(KX_FIELD_ENTRY, T, __VA_ARGS__)     \
                return table;                                   \
            }();                                                \
            return t;                                           \
        }                                                       \
    }

#define KX_ENUM_ITEM(E, m) ::kx::EnumItem{#m, static_cast<int>(E::m)},
#define KX_ENUM_NAMES(E, ...)                                                                  \
    template <>                                                                                \
    struct EnumNames<E> {                                                                      \
        static constexpr ::kx::EnumItem items[] = {KX_FOR_EACH(KX_ENUM_ITEM, E, __VA_ARGS__)}; \
    }
