#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "core/DicEntry.h"
#include "platform/ClassRegistry.h"
#include "platform/Fields.h"

namespace kx {

class GameObject;

// Binding of shared-data entries to records, and the small utilities many parts of the game use.
class GenericFunctionsScript {
public:
    // 1/255: turns a 0-255 colour channel into 0-1.
    static constexpr float COLORINTTOFLOAT = 0.003921569f;

    // Binds each field of the record's table, in declaration order, whose name is a key of entry.
    // Kinds must match exactly (an INT for a float field fails); fields without a key keep their
    // defaults; keys naming no field are ignored. Errors are DataError naming the context
    // (e.g. "SharedData.txt: Missions/Mission5"), the key and the reader's message; nothing is
    // bound when any key fails.
    // The format carries 32-bit integers and floats: unsigned and 64-bit fields take an INT (an
    // unsigned one 0 or more), a double a FLOAT. A nested record is a dictionary of its keys
    // ("#limits: [#ammo: 40]", errors at key "limits.ammo"); a list of records, since the format's
    // lists hold plain values only, a dictionary of records in order under keys of the writer's
    // choice ("#wheels: [#front: [#radius: 0.4], #back: [#radius: 0.5]]", errors at key
    // "wheels.back.radius"). A reference is the name or path of an active object, found now.
    template <HasFields T>
    static T& ParseDictionaryToClass(const Dictionary& entry, T& record, std::string_view context = {}) {
        ParseDictionaryToClass(entry, FieldsOf<T>::Table(), &record, context);
        return record;
    }
    // Untyped form: record points at an object of the table's type.
    static void ParseDictionaryToClass(const Dictionary& entry, const FieldTable& table, void* record,
                                       std::string_view context = {});

    // DataError "<context>: missing key ..." for the first field of the table the entry lacks.
    static void RequireEveryKey(const Dictionary& entry, const FieldTable& table, std::string_view context);

    // The other way: each field's value into the entry of its key, which must exist (DataError
    // "<context>: missing key ..."); the entry keeps the kind it was read with, and a field of a kind
    // the entry cannot take is a DataError naming the key. Plain kinds only (booleans, numbers,
    // strings, string lists): what the settings hold.
    template <HasFields T>
    static void WriteClassToDictionary(const T& record, Dictionary& entry, std::string_view context = {}) {
        WriteClassToDictionary(FieldsOf<T>::Table(), &record, entry, context);
    }
    static void WriteClassToDictionary(const FieldTable& table, const void* record, Dictionary& entry,
                                       std::string_view context = {});

    // The registered game class of that name; nullptr when none.
    static const ClassInfo* GetType(std::string_view className) { return ClassRegistry::Find(className); }

    // Depth first below object: children from the last to the first, each child's own descendants
    // searched before the child itself. nullptr when object is none or name is empty.
    static GameObject* FindChild(GameObject* object, std::string_view name);
    // Direct children only, from the last to the first.
    static GameObject* FindChildSimple(GameObject* object, std::string_view name);

    // The f of the first three (two) elements.
    static glm::vec3 VectorFromList(const DicList& list);
    static glm::vec2 Vector2FromList(const DicList& list);
    // Red, green, blue and optional alpha (1 when absent): all floats 0-1 when the first element is a
    // FLOAT, otherwise all integers 0-255.
    static glm::vec4 ColorFromList(const DicList& list);

    // "m:ss" of the whole seconds; "9:59" from ten minutes on; negative (or NaN) times read "0:00".
    static std::string ConvertTimeToStringMSS(float seconds);
    static std::string ConvertTimeToStringMSS(int32_t milliseconds);
    // The decimal text with separator between groups of three digits counted from the right; the
    // sign stays in front ("-1,234").
    static std::string AddSeparatorInInt(int32_t value, std::string_view separator);

    // Physics helpers (GenericFunctionsPhysics.cpp).
    // Climbs from object towards the root while the parent is on layer; the highest object reached,
    // at most 15 steps up. nullptr for none.
    static GameObject* FindTopParentInCurrentLayer(GameObject* object, int layer);
    // What a ray straight down from 0.025 above position meets within 100 (the rigid body's object
    // when the collider belongs to one); nullptr when nothing.
    static GameObject* GetParentBelow(const glm::vec3& position);
};

}  // namespace kx
