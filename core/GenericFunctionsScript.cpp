#include "core/GenericFunctionsScript.h"

#include <cmath>

#include "core/DataError.h"
#include "core/KeyReader.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace kx {

namespace {

void RequireSize(const DicList& list, std::size_t least, std::size_t most, const char* what) {
    if (list.size() >= least && list.size() <= most) return;
    std::string expected = std::to_string(least);
    if (most != least) expected += most == SIZE_MAX ? " or more" : " or " + std::to_string(most);
    throw DataError(std::string(what) + " needs " + expected + " elements, got " +
                    std::to_string(list.size()));
}

FieldValue ValueFor(const FieldInfo& field, const DicEntry& value) {
    switch (field.kind) {
        case FieldKind::Bool:
            return value.b();
        case FieldKind::Int:
            return value.i();
        case FieldKind::Float:
            return value.f();
        case FieldKind::String:
            return value.s();
        case FieldKind::StringList: {
            std::vector<std::string> names;
            for (const DicEntry& element : value.l()) names.push_back(element.s());
            return names;
        }
        case FieldKind::Vec3:
            return GenericFunctionsScript::VectorFromList(value.l());
        case FieldKind::Vec2:
            return GenericFunctionsScript::Vector2FromList(value.l());
        case FieldKind::Color:
            return GenericFunctionsScript::ColorFromList(value.l());
        case FieldKind::Enum: {
            const std::string& name = value.s();
            const EnumItem* item = FindEnumItem(field.enumItems, name);
            if (!item) throw DataError("\"" + name + "\" names no member of the enumeration");
            return FieldValue(std::in_place_type<int64_t>, item->value);
        }
    }
    throw DataError("field of unknown kind");
}

}  // namespace

void GenericFunctionsScript::ParseDictionaryToClass(const Dictionary& entry, const FieldTable& table,
                                                    void* record, std::string_view context) {
    for (const FieldInfo& field : table.fields) {
        const DicEntry* value = entry.find(field.name);
        if (!value) continue;
        FieldValue bound;
        try {
            bound = ValueFor(field, *value);
        } catch (const DataError& error) {
            throw DataError(KeyErrorMessage(context, field.name, error.what()));
        }
        field.set(record, bound);
    }
}

namespace {

Transform* FindBelow(const Transform& parent, std::string_view name) {
    for (int i = parent.childCount() - 1; i >= 0; --i) {
        Transform* child = parent.GetChild(i);
        if (Transform* found = FindBelow(*child, name)) return found;
        if (child->gameObject()->name() == name) return child;
    }
    return nullptr;
}

}  // namespace

GameObject* GenericFunctionsScript::FindChild(GameObject* object, std::string_view name) {
    if (!object || name.empty()) return nullptr;
    Transform* found = FindBelow(*object->transform(), name);
    return found ? found->gameObject() : nullptr;
}

GameObject* GenericFunctionsScript::FindChildSimple(GameObject* object, std::string_view name) {
    if (!object) return nullptr;
    const Transform& parent = *object->transform();
    for (int i = parent.childCount() - 1; i >= 0; --i) {
        GameObject* child = parent.GetChild(i)->gameObject();
        if (child->name() == name) return child;
    }
    return nullptr;
}

glm::vec3 GenericFunctionsScript::VectorFromList(const DicList& list) {
    RequireSize(list, 3, SIZE_MAX, "a 3-vector");
    return {list[0].f(), list[1].f(), list[2].f()};
}

glm::vec2 GenericFunctionsScript::Vector2FromList(const DicList& list) {
    RequireSize(list, 2, SIZE_MAX, "a 2-vector");
    return {list[0].f(), list[1].f()};
}

glm::vec4 GenericFunctionsScript::ColorFromList(const DicList& list) {
    RequireSize(list, 3, 4, "a colour");
    const bool floats = list[0].type() == DicEntry::EntryType::FLOAT;
    auto channel = [&](std::size_t i) {
        if (i >= list.size()) return 1.0f;
        return floats ? list[i].f() : float(list[i].i()) * COLORINTTOFLOAT;
    };
    return {channel(0), channel(1), channel(2), channel(3)};
}

namespace {

std::string MinutesSeconds(int64_t wholeSeconds) {
    if (wholeSeconds >= 600) return "9:59";
    const int64_t seconds = wholeSeconds % 60;
    return std::to_string(wholeSeconds / 60) + ":" + (seconds < 10 ? "0" : "") + std::to_string(seconds);
}

}  // namespace

std::string GenericFunctionsScript::ConvertTimeToStringMSS(float seconds) {
    if (!(seconds >= 0.0f)) return MinutesSeconds(0);
    if (seconds >= 600.0f) return MinutesSeconds(600);
    return MinutesSeconds(int64_t(std::floor(seconds)));
}

std::string GenericFunctionsScript::ConvertTimeToStringMSS(int32_t milliseconds) {
    // Whole seconds straight from the integer: no float rounding near a second's edge.
    return MinutesSeconds(milliseconds < 0 ? 0 : milliseconds / 1000);
}

std::string GenericFunctionsScript::AddSeparatorInInt(int32_t value, std::string_view separator) {
    const int64_t wide = value;
    const std::string digits = std::to_string(wide < 0 ? -wide : wide);
    std::string out = wide < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out.append(separator);
        out.push_back(digits[i]);
    }
    return out;
}

}  // namespace kx
