/*
 * Reads, checks and writes object fields by name through field tables. SetField finds the field,
 * checks the whole value, nested records included, and only then calls the field's setter. Values
 * that name other objects go through ResolveReferences first, which swaps each name for a
 * reference to the object found. Records and curves are converted to and from objects through the
 * same tables. Lookup and check errors are thrown as std::invalid_argument, while
 * ResolveReferences reports through the caller's fail function.
 */
#include "platform/Fields.h"

#include <stdexcept>

#include "platform/ClassRegistry.h"
#include "platform/GameObject.h"

namespace kx {

std::string_view FieldKindName(FieldKind kind) {
    switch (kind) {
        case FieldKind::Bool:
            return "boolean";
        case FieldKind::Int:
            return "integer";
        case FieldKind::Float:
            return "float";
        case FieldKind::String:
            return "string";
        case FieldKind::StringList:
            return "list of strings";
        case FieldKind::Vec3:
            return "3-vector";
        case FieldKind::Vec2:
            return "2-vector";
        case FieldKind::Color:
            return "colour";
        case FieldKind::Enum:
            return "enumeration";
        case FieldKind::UInt:
            return "unsigned integer";
        case FieldKind::Int64:
            return "64-bit integer";
        case FieldKind::UInt64:
            return "unsigned 64-bit integer";
        case FieldKind::Double:
            return "double";
        case FieldKind::Record:
            return "record";
        case FieldKind::RecordList:
            return "list of records";
        case FieldKind::Ref:
            return "object reference";
    }
    return "unknown";
}

const EnumItem* FindEnumItem(std::span<const EnumItem> items, std::string_view name) {
    for (const EnumItem& item : items)
        if (item.name == name) return &item;
    // The pointer refers into the caller's items and lives no longer than they do.
    return nullptr;
}

std::string_view EnumItemName(std::span<const EnumItem> items, int value) {
    // When two items share a value, the one listed first gives the name. An unknown value gives an
    // empty view, which Check takes as a refusal.
    for (const EnumItem& item : items)
        if (item.value == value) return item.name;
    return {};
}

const FieldInfo* FieldTable::Find(std::string_view name) const {
    // Names are compared exactly and the first match wins. The pointer goes stale if fields later
    // grows.
    for (const FieldInfo& f : fields)
        if (f.name == name) return &f;
    return nullptr;
}

const FieldValue* FieldRecord::Find(std::string_view key) const {
    for (const auto& [name, value] : values)
        if (name == key) return &value;
    return nullptr;
}

namespace {

// The FieldValue alternative index each kind travels as.
std::size_t AlternativeOf(FieldKind kind) {
    // These numbers must follow the order of the alternatives in FieldValue; inserting one there
    // shifts the ones after it. Enum and Int64 share 8 because both travel as int64_t.
    switch (kind) {
        case FieldKind::Bool:
            return 0;
        case FieldKind::Int:
            return 1;
        case FieldKind::Float:
            return 2;
        case FieldKind::String:
            return 3;
        case FieldKind::StringList:
            return 4;
        case FieldKind::Vec3:
            return 5;
        case FieldKind::Vec2:
            return 6;
        case FieldKind::Color:
            return 7;
        case FieldKind::Enum:
        case FieldKind::Int64:
            return 8;
        case FieldKind::UInt:
            return 9;
        case FieldKind::UInt64:
            return 10;
        case FieldKind::Double:
            return 11;
        case FieldKind::Record:
            return 12;
        case FieldKind::RecordList:
            return 13;
        case FieldKind::Ref:
            return 14;
    }
    // No value that holds an alternative has this index, so Check refuses a kind the switch does
    // not know.
    return std::variant_npos;
}

const FieldInfo& Require(const FieldTable& table, std::string_view name) {
    const FieldInfo* f = table.Find(name);
    if (!f) throw std::invalid_argument(table.typeName + " has no field \"" + std::string(name) + "\"");
    return *f;
}

// Checks a value against its field, records and lists element by element, so that a refused value
// leaves the object unchanged. where names the key ("movement.gravity").
void Check(const FieldTable& table, const FieldInfo& f, const FieldValue& value, const std::string& where) {
    // Tested first, because the std::get calls below would throw bad_variant_access on another
    // alternative. There is no conversion: an integer given to a Float field is refused.
    if (value.index() != AlternativeOf(f.kind)) {
        std::string wanted = std::string(FieldKindName(f.kind));
        if (f.kind == FieldKind::Ref) wanted = "reference to a " + RefTypeName(f);
        throw std::invalid_argument(table.typeName + "." + where + " takes a " + wanted);
    }
    if (f.kind == FieldKind::Enum && EnumItemName(f.enumItems, int(std::get<int64_t>(value))).empty())
        throw std::invalid_argument(table.typeName + "." + where + ": no member with value " +
                                    std::to_string(std::get<int64_t>(value)));
    // Keys are looked up in the record's own table, but table stays the outermost one so that
    // messages start with its type. Key "gravity" in the record field "movement" is checked as
    // "movement.gravity"; in element 1 of a list "zones" it would be "zones[1].gravity".
    auto checkRecord = [&](const FieldRecord& record, const std::string& at) {
        const FieldTable& inner = f.recordTable();
        for (const auto& [key, v] : record.values) {
            const FieldInfo* field = inner.Find(key);
            if (!field)
                throw std::invalid_argument(table.typeName + "." + at + ": " + inner.typeName +
                                            " has no field \"" + key + "\"");
            // Recursion handles records within records. Keys absent from the record are not an
            // error.
            Check(table, *field, v, at + "." + key);
        }
    };
    if (f.kind == FieldKind::Record) checkRecord(*std::get<FieldBox<FieldRecord>>(value), where);
    if (f.kind == FieldKind::RecordList) {
        const auto& list = std::get<std::vector<FieldRecord>>(value);
        for (std::size_t i = 0; i < list.size(); ++i)
            checkRecord(list[i], where + "[" + std::to_string(i) + "]");
    }
}

}  // namespace

namespace detail {

FieldRecord RecordOf(const FieldTable& table, const void* object) {
    FieldRecord record;
    // Every field of the table is written, in table order, so a record made here names them all.
    for (const FieldInfo& f : table.fields) record.values.emplace_back(f.name, f.get(object));
    return record;
}

void ApplyRecord(const FieldTable& table, void* object, const FieldRecord& record) {
    // Sets the keys in record order without calling Check; for values set through SetField the
    // check has already passed. An unknown key throws with the earlier ones already set. Fields
    // the record does not name keep their present value.
    for (const auto& [key, value] : record.values) Require(table, key).set(object, value);
}

AnimationCurve CurveOf(const std::vector<FieldRecord>& keys) {
    AnimationCurve curve;
    for (const FieldRecord& record : keys) {
        // A fresh key for each record, so one that omits time or value gets CurveKey's default and
        // not the number from the record before.
        CurveKey key;
        ApplyRecord(FieldsOf<CurveKey>::Table(), &key, record);
        curve.AddKey(key.time, key.value);
    }
    return curve;
}

std::vector<FieldRecord> CurveRecords(const AnimationCurve& curve) {
    std::vector<FieldRecord> records;
    for (const CurveKey& key : curve.keys()) records.push_back(RecordOf(FieldsOf<CurveKey>::Table(), &key));
    return records;
}

void ThrowWrongTarget(std::string_view field, std::type_index wanted) {
    // A bare FieldInfo that carries just the type, because RefTypeName reads nothing else from it.
    FieldInfo f;
    f.refType = wanted;
    throw std::invalid_argument(std::string(field) + " takes a reference to a " + RefTypeName(f));
}

}  // namespace detail

const FieldTable& FieldsOf<CurveKey>::Table() {
    static const FieldTable t = [] {
        FieldTable table;
        table.typeName = "CurveKey";
        table.fields.push_back(detail::MakeField<CurveKey>("time", &CurveKey::time));
        table.fields.push_back(detail::MakeField<CurveKey>("value", &CurveKey::value));
        return table;
    }();
    return t;
}

std::string RefTypeName(const FieldInfo& field) {
    // GameObject is answered before the registry is asked. The last resort is the type_index name,
    // whose spelling depends on the compiler, so use the result in messages and not as a key.
    if (field.refType == std::type_index(typeid(GameObject))) return "GameObject";
    if (const ClassInfo* info = ClassRegistry::Find(field.refType)) return info->name;
    return field.refType.name();
}

void SetField(const FieldTable& table, void* object, std::string_view name, const FieldValue& value) {
    const FieldInfo& f = Require(table, name);
    // Must come before set: a bad element deep in a list is then refused before anything in the
    // object has changed.
    Check(table, f, value, f.name);
    f.set(object, value);
}

FieldValue GetField(const FieldTable& table, const void* object, std::string_view name) {
    return Require(table, name).get(object);
}

namespace {

void ResolveRecord(const FieldTable& table, FieldRecord& record, const FindObject& find,
                   const FailAtKey& fail, const std::string& key) {
    for (auto& [name, value] : record.values) {
        // An unknown key is passed over here; Check reports it when the value is set.
        const FieldInfo* field = table.Find(name);
        if (field) ResolveReferences(*field, value, find, fail, key + "." + name);
    }
}

}  // namespace

void ResolveReferences(const FieldInfo& field, FieldValue& value, const FindObject& find,
                       const FailAtKey& fail, const std::string& key) {
    if (auto* name = std::get_if<FieldRefName>(&value)) {
        // A name held by a field of another kind is left as it is.
        if (field.kind != FieldKind::Ref) return;
        // An empty name is not looked up and fails like one that was not found.
        GameObject* found = name->nameOrPath.empty() ? nullptr : find(name->nameOrPath);
        // fail must not return, here or below: the next line dereferences found, and a null target
        // would be stored as the reference.
        if (!found) fail(key, "no object named \"" + name->nameOrPath + "\"");
        Object* target = field.refTarget(*found);
        if (!target) fail(key, "\"" + name->nameOrPath + "\" has no " + RefTypeName(field) + " component");
        // This assignment destroys the FieldRefName that name points to, so name must not be used
        // after it.
        value = Ref<Object>(target);
    } else if (auto* record = std::get_if<FieldBox<FieldRecord>>(&value)) {
        // The record is changed in place. For key "door", a reference field "target" inside it is
        // reported as "door.target"; in element 2 of a list it would be "door[2].target".
        if (field.recordTable) ResolveRecord(field.recordTable(), **record, find, fail, key);
    } else if (auto* list = std::get_if<std::vector<FieldRecord>>(&value)) {
        if (!field.recordTable) return;
        for (std::size_t i = 0; i < list->size(); ++i)
            ResolveRecord(field.recordTable(), (*list)[i], find, fail, key + "[" + std::to_string(i) + "]");
    }
}

bool HasUnresolvedReferences(const FieldValue& value) {
    // Goes by the value alone, without a field table, so it also finds names that
    // ResolveReferences passed over, such as one under an unknown key. The search stops at the
    // first name found; empty records and lists give false.
    if (std::holds_alternative<FieldRefName>(value)) return true;
    auto any = [](const FieldRecord& r) {
        for (const auto& [name, v] : r.values)
            if (HasUnresolvedReferences(v)) return true;
        return false;
    };
    if (auto* record = std::get_if<FieldBox<FieldRecord>>(&value)) return any(**record);
    if (auto* list = std::get_if<std::vector<FieldRecord>>(&value))
        for (const FieldRecord& r : *list)
            if (any(r)) return true;
    return false;
}

}  // namespace kx
