#pragma once
// Use the macros inside namespace kx, after the type.
// One field table per record or component type: name (the key in data), kind and member. It drives
// binding from the shared data, templates, scenes and settings-by-name, and names the key in errors.
//
//   struct CharacterData { std::string prefab; int32_t health = 100; float speed = 13; };
//   KX_FIELDS(CharacterData, prefab, health, speed);
//   struct BossData : CharacterData { float rage = 1; };
//   KX_FIELDS_EXTEND(BossData, CharacterData, rage);   // base fields first
//
//   enum class Mode { Single, Burst };
//   KX_ENUM_NAMES(Mode, Single, Burst);                 // enumerations bind by member name
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/Macros.h"

namespace kx {

enum class FieldKind { Bool, Int, Float, String, StringList, Vec3, Vec2, Color, Enum };
std::string_view FieldKindName(FieldKind kind);

struct EnumItem {
    std::string_view name;
    int value;
};

// An enumeration's members by name; specialised by KX_ENUM_NAMES.
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::items; };

// Member lookup of a named enumeration; nullptr when no member has that name.
const EnumItem* FindEnumItem(std::span<const EnumItem> items, std::string_view name);
std::string_view EnumItemName(std::span<const EnumItem> items, int value);  // "" when none

// A value of one field kind. Enumerations travel as their integer value; Color is RGBA.
using FieldValue = std::variant<bool, int32_t, float, std::string, std::vector<std::string>, glm::vec3,
                                glm::vec2, glm::vec4, int64_t /* Enum */>;

struct FieldInfo {
    std::string name;
    FieldKind kind;
    std::span<const EnumItem> enumItems;  // Enum only
    // set takes the value of the field's own kind (the FieldValue alternative of that kind).
    std::function<void(void* object, const FieldValue& value)> set;
    std::function<FieldValue(const void* object)> get;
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
concept HasFields = requires { FieldsOf<T>::Table(); };

namespace detail {

template <class F>
constexpr FieldKind KindOf() {
    if constexpr (std::is_same_v<F, bool>) return FieldKind::Bool;
    else if constexpr (std::is_same_v<F, int32_t>) return FieldKind::Int;
    else if constexpr (std::is_same_v<F, float>) return FieldKind::Float;
    else if constexpr (std::is_same_v<F, std::string>) return FieldKind::String;
    else if constexpr (std::is_same_v<F, std::vector<std::string>>) return FieldKind::StringList;
    else if constexpr (std::is_same_v<F, glm::vec3>) return FieldKind::Vec3;
    else if constexpr (std::is_same_v<F, glm::vec2>) return FieldKind::Vec2;
    else if constexpr (std::is_same_v<F, glm::vec4>) return FieldKind::Color;
    else if constexpr (NamedEnum<F>) return FieldKind::Enum;
    else static_assert(sizeof(F) == 0, "field type has no field kind");
}

template <class T, class F, class Owner>
FieldInfo MakeField(std::string_view name, F Owner::*member) {
    FieldInfo info;
    info.name = std::string(name);
    info.kind = KindOf<F>();
    if constexpr (NamedEnum<F>) info.enumItems = std::span<const EnumItem>(EnumNames<F>::items);
    info.set = [member](void* object, const FieldValue& value) {
        T& self = *static_cast<T*>(object);
        if constexpr (NamedEnum<F>)
            self.*member = static_cast<F>(std::get<int64_t>(value));
        else
            self.*member = std::get<F>(value);
    };
    info.get = [member](const void* object) -> FieldValue {
        const T& self = *static_cast<const T*>(object);
        if constexpr (NamedEnum<F>)
            return FieldValue(std::in_place_type<int64_t>, static_cast<int64_t>(self.*member));
        else
            return FieldValue(self.*member);
    };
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

template <HasFields T>
void SetField(T& object, std::string_view name, const FieldValue& value) {
    SetField(FieldsOf<T>::Table(), &object, name, value);
}
template <HasFields T>
FieldValue GetField(const T& object, std::string_view name) {
    return GetField(FieldsOf<T>::Table(), &object, name);
}

}  // namespace kx

#define KX_FIELD_ENTRY(T, m) table.fields.push_back(::kx::detail::MakeField<T>(#m, &T::m));

#define KX_FIELDS(T, ...)                                             \
    template <>                                                       \
    struct FieldsOf<T> {                                          \
        static const ::kx::FieldTable& Table() {                      \
            static const ::kx::FieldTable t = [] {                    \
                ::kx::FieldTable table;                               \
                table.typeName = #T;                                  \
                KX_FOR_EACH(KX_FIELD_ENTRY, T, __VA_ARGS__)           \
                return table;                                         \
            }();                                                      \
            return t;                                                 \
        }                                                             \
    }

#define KX_FIELDS_EXTEND(T, Base, ...)                                \
    template <>                                                       \
    struct FieldsOf<T> {                                          \
        static const ::kx::FieldTable& Table() {                      \
            static const ::kx::FieldTable t = [] {                    \
                ::kx::FieldTable table;                               \
                table.typeName = #T;                                  \
                ::kx::detail::AppendBaseFields<T, Base>(table);       \
                KX_FOR_EACH(KX_FIELD_ENTRY, T, __VA_ARGS__)           \
                return table;                                         \
            }();                                                      \
            return t;                                                 \
        }                                                             \
    }

#define KX_ENUM_ITEM(E, m) ::kx::EnumItem{#m, static_cast<int>(E::m)},
#define KX_ENUM_NAMES(E, ...)                                                              \
    template <>                                                                            \
    struct EnumNames<E> {                                                              \
        static constexpr ::kx::EnumItem items[] = {KX_FOR_EACH(KX_ENUM_ITEM, E, __VA_ARGS__)}; \
    }
