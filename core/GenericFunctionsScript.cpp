/*
 * Turns dictionaries of the text data format into records through field tables, writes records
 * back, and holds small helpers for child lookup, vectors, colours and number text. Reading has
 * two stages: RecordFor and KeyValue call each other to build a tree of values, then
 * ParseDictionaryToClass sets those values on the object. Within the recursion an error receives
 * its full key path at the level where it arises and travels up unchanged. Writing updates entries
 * that already exist.
 */
#include "core/GenericFunctionsScript.h"

#include <cmath>

#include "core/DataError.h"
#include "core/KeyReader.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace kx {

namespace {

// A message that already names its key: passed up through the enclosing records unchanged.
struct KeyedDataError : DataError {
    using DataError::DataError;
};

// Both bounds are inclusive, and SIZE_MAX as most means no upper limit. The message follows the
// bounds: 3 and 4 read "3 or 4", 3 and SIZE_MAX read "3 or more", and equal bounds give the single
// number.
void RequireSize(const DicList& list, std::size_t least, std::size_t most, const char* what) {
    if (list.size() >= least && list.size() <= most) return;
    std::string expected = std::to_string(least);
    if (most != least) expected += most == SIZE_MAX ? " or more" : " or " + std::to_string(most);
    throw DataError(std::string(what) + " needs " + expected + " elements, got " +
                    std::to_string(list.size()));
}

// The text format carries 32-bit integers and floats: wider kinds take what it can hold.
FieldValue ValueFor(const FieldInfo& field, const DicEntry& value) {
    switch (field.kind) {
        case FieldKind::Bool:
            return value.b();
        case FieldKind::Int:
            return value.i();
        case FieldKind::UInt:
        case FieldKind::UInt64: {
            // Tested ahead of i(), whose own kind check would also refuse a FLOAT but with a
            // message that says nothing about the range.
            if (value.type() == DicEntry::EntryType::FLOAT)
                throw DataError("a whole number beyond the 32-bit range cannot be read from this format");
            const int32_t i = value.i();
            // Must come before the casts below: -1 converted to uint32_t would silently become
            // 4294967295.
            if (i < 0) throw DataError("expected a whole number of 0 or more, got " + std::to_string(i));
            if (field.kind == FieldKind::UInt) return uint32_t(i);
            return uint64_t(i);
        }
        case FieldKind::Int64:
            if (value.type() == DicEntry::EntryType::FLOAT)
                throw DataError("a whole number beyond the 32-bit range cannot be read from this format");
            return int64_t(value.i());
        case FieldKind::Float:
            return value.f();
        case FieldKind::Double:
            return double(value.f());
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
            // The alternative is named outright, so an enumeration value is held as int64_t
            // whatever integer type the item uses.
            return FieldValue(std::in_place_type<int64_t>, item->value);
        }
        case FieldKind::Ref: {
            // Resolved once, now: the object must exist when its record is read.
            const std::string& name = value.s();
            // An empty name skips the search and fails like an unknown one, so a reference key
            // that is present must name an object.
            GameObject* found = name.empty() ? nullptr : GameObject::Find(name);
            if (!found) throw DataError("no object named \"" + name + "\"");
            Object* target = field.refTarget(*found);
            if (!target) throw DataError("\"" + name + "\" has no " + RefTypeName(field) + " component");
            return Ref<Object>(target);
        }
        case FieldKind::Record:
        case FieldKind::RecordList:
            break;  // KeyValue reads them
    }
    throw DataError("field of unknown kind");
}

// Declared ahead because KeyValue and RecordFor call each other, once per level of nesting.
FieldRecord RecordFor(const Dictionary& entry, const FieldTable& table, std::string_view context,
                      const std::string& keyPrefix);

// The value of one key; a record or list of records with its keys named from keyPrefix on.
FieldValue KeyValue(const FieldInfo& field, const DicEntry& value, std::string_view context,
                    const std::string& key) {
    try {
        if (field.kind == FieldKind::Record)
            return FieldBox<FieldRecord>(RecordFor(value.d(), field.recordTable(), context, key + "."));
        if (field.kind == FieldKind::RecordList) {
            // The format's lists hold plain values only, so a list of records is written as a
            // dictionary of records, in order, each under a key of the writer's choice
            // ("[#front: [#radius: 0.4], #back: [#radius: 0.5]]"). A list of dictionaries (made by
            // code) is taken too.
            std::vector<FieldRecord> list;
            // The element's own failure is keyed here, while its full path is known. If the second
            // wheel is not a dictionary, the error names "wheels.back"; left to the outer handler
            // it would name only "wheels". Elements of a real list are named by position instead,
            // as in "wheels[1]".
            auto add = [&](const DicEntry& element, const std::string& at) {
                const Dictionary* d = nullptr;
                try {
                    d = &element.d();
                } catch (const DataError& error) {
                    throw KeyedDataError(KeyErrorMessage(context, at, error.what()));
                }
                list.push_back(RecordFor(*d, field.recordTable(), context, at + "."));
            };
            if (value.type() == DicEntry::EntryType::DICT) {
                for (const auto& [name, element] : value.d()) add(element, key + "." + name);
            } else {
                const DicList& elements = value.l();
                for (std::size_t i = 0; i < elements.size(); ++i)
                    add(elements[i], key + "[" + std::to_string(i) + "]");
            }
            return list;
        }
        return ValueFor(field, value);
    } catch (const KeyedDataError&) {
        // This handler has to stand before the DataError one, since KeyedDataError derives from
        // it. In the other order each enclosing record would wrap the message again with its own,
        // shorter key.
        throw;
    } catch (const DataError& error) {
        throw KeyedDataError(KeyErrorMessage(context, key, error.what()));
    }
}

// The keys of entry that name fields of table, in the table's order.
FieldRecord RecordFor(const Dictionary& entry, const FieldTable& table, std::string_view context,
                      const std::string& keyPrefix) {
    FieldRecord record;
    // Walking the table rather than the dictionary fixes the order of the values and passes over
    // keys that name no field. A field whose key is absent gets no value at all, which is how it
    // keeps its default later.
    for (const FieldInfo& field : table.fields)
        if (const DicEntry* value = entry.find(field.name))
            record.values.emplace_back(field.name, KeyValue(field, *value, context, keyPrefix + field.name));
    return record;
}

}  // namespace

void GenericFunctionsScript::ParseDictionaryToClass(const Dictionary& entry, const FieldTable& table,
                                                    void* record, std::string_view context) {
    // The whole entry is read into this temporary tree before the first set, so a wrong kind or
    // unknown name, even deep in a nested record, throws while the target is still untouched.
    FieldRecord values;
    try {
        values = RecordFor(entry, table, context, "");
    } catch (const KeyedDataError& error) {
        // Rethrown as a plain DataError, because the keyed type is private to this source file and
        // matters only during the recursion.
        throw DataError(error.what());
    }
    for (const auto& [key, value] : values.values) {
        try {
            table.Find(key)->set(record, value);
        } catch (const std::invalid_argument& error) {
            throw DataError(KeyErrorMessage(context, key, error.what()));
        }
    }
}

void GenericFunctionsScript::RequireEveryKey(const Dictionary& entry, const FieldTable& table,
                                             std::string_view context) {
    for (const FieldInfo& field : table.fields) RequireKey(entry, field.name, context);
}

void GenericFunctionsScript::WriteClassToDictionary(const FieldTable& table, const void* record,
                                                    Dictionary& entry, std::string_view context) {
    for (const FieldInfo& field : table.fields) {
        // A reference to the stored entry, so the setters below change the dictionary itself. They
        // do not check or alter the entry's kind.
        DicEntry& target = RequireKey(entry, field.name, context);
        const FieldValue value = field.get(record);
        switch (field.kind) {
            case FieldKind::Bool:
                target.b(std::get<bool>(value));
                break;
            case FieldKind::Int:
                target.i(std::get<int32_t>(value));
                break;
            case FieldKind::Float:
                target.f(std::get<float>(value));
                break;
            case FieldKind::String:
                target.s(std::get<std::string>(value));
                break;
            case FieldKind::StringList: {
                DicList& list = *ReadList(entry, field.name, context);
                // The existing list object is emptied and refilled rather than replaced, so
                // whoever shares it sees the new items.
                list.clear();
                for (const std::string& item : std::get<std::vector<std::string>>(value))
                    list.emplace_back(item);
                break;
            }
            default:
                throw DataError(KeyErrorMessage(context, field.name,
                                                "a " + std::string(FieldKindName(field.kind)) +
                                                    " field is not written into the text format"));
        }
    }
}

namespace {

// Recurses before testing the child's own name, so a deeper match wins over its ancestor. With
// children A and B, and X below B, the order is X, B, anything below A, then A. The starting
// object is never compared.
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
    // Counting down means that of several siblings with the same name the last one is returned.
    for (int i = parent.childCount() - 1; i >= 0; --i) {
        GameObject* child = parent.GetChild(i)->gameObject();
        if (child->name() == name) return child;
    }
    return nullptr;
}

glm::vec3 GenericFunctionsScript::VectorFromList(const DicList& list) {
    // Only a minimum is set: a list of four floats is accepted and its fourth element ignored.
    RequireSize(list, 3, SIZE_MAX, "a 3-vector");
    return {list[0].f(), list[1].f(), list[2].f()};
}

glm::vec2 GenericFunctionsScript::Vector2FromList(const DicList& list) {
    RequireSize(list, 2, SIZE_MAX, "a 2-vector");
    return {list[0].f(), list[1].f()};
}

glm::vec4 GenericFunctionsScript::ColorFromList(const DicList& list) {
    RequireSize(list, 3, 4, "a colour");
    // The first element decides for the whole list, so kinds cannot be mixed: [1.0, 0, 0] fails at
    // the second element because f() refuses an INT. The integers 255, 51, 0 give about 1, 0.2, 0,
    // with alpha 1.
    const bool floats = list[0].type() == DicEntry::EntryType::FLOAT;
    auto channel = [&](std::size_t i) {
        // Reached only for alpha, as the size check guarantees the first three elements.
        if (i >= list.size()) return 1.0f;
        return floats ? list[i].f() : float(list[i].i()) * COLORINTTOFLOAT;
    };
    return {channel(0), channel(1), channel(2), channel(3)};
}

namespace {

// Expects zero or more; both callers clamp negative times first. 65 gives "1:05", the zero being
// added for seconds below ten, and 600 or more stays at "9:59" so the text never exceeds four
// characters.
std::string MinutesSeconds(int64_t wholeSeconds) {
    if (wholeSeconds >= 600) return "9:59";
    const int64_t seconds = wholeSeconds % 60;
    return std::to_string(wholeSeconds / 60) + ":" + (seconds < 10 ? "0" : "") + std::to_string(seconds);
}

}  // namespace

std::string GenericFunctionsScript::ConvertTimeToStringMSS(float seconds) {
    // Written as a negated comparison because every ordered comparison with NaN is false, so NaN
    // ends up here together with negative times.
    if (!(seconds >= 0.0f)) return MinutesSeconds(0);
    // Has to precede the cast below: converting infinity or a float too large for int64_t is
    // undefined behaviour.
    if (seconds >= 600.0f) return MinutesSeconds(600);
    return MinutesSeconds(int64_t(std::floor(seconds)));
}

// An int argument selects this overload and is taken as milliseconds, so 90 gives "0:00" while
// 90.0f gives "1:30". Part seconds are dropped: 1999 gives "0:01".
std::string GenericFunctionsScript::ConvertTimeToStringMSS(int32_t milliseconds) {
    // Whole seconds straight from the integer: no float rounding near a second's edge.
    return MinutesSeconds(milliseconds < 0 ? 0 : milliseconds / 1000);
}

std::string GenericFunctionsScript::AddSeparatorInInt(int32_t value, std::string_view separator) {
    // Widened before negating, because the lowest int32_t, -2147483648, has no positive
    // counterpart in 32 bits.
    const int64_t wide = value;
    const std::string digits = std::to_string(wide < 0 ? -wide : wide);
    std::string out = wide < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // The digits still to be written decide the place: in 1234567 a separator goes in with six
        // and with three left, giving "1,234,567". Without the i > 0 test, 123 would start with
        // one.
        if (i > 0 && (digits.size() - i) % 3 == 0) out.append(separator);
        out.push_back(digits[i]);
    }
    return out;
}

}  // namespace kx
