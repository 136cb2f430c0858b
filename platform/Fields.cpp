#include "platform/Fields.h"

#include <stdexcept>

namespace kx {

std::string_view FieldKindName(FieldKind kind) {
    switch (kind) {
        case FieldKind::Bool: return "boolean";
        case FieldKind::Int: return "integer";
        case FieldKind::Float: return "float";
        case FieldKind::String: return "string";
        case FieldKind::StringList: return "list of strings";
        case FieldKind::Vec3: return "3-vector";
        case FieldKind::Vec2: return "2-vector";
        case FieldKind::Color: return "colour";
        case FieldKind::Enum: return "enumeration";
    }
    return "unknown";
}

const EnumItem* FindEnumItem(std::span<const EnumItem> items, std::string_view name) {
    for (const EnumItem& item : items)
        if (item.name == name) return &item;
    return nullptr;
}

std::string_view EnumItemName(std::span<const EnumItem> items, int value) {
    for (const EnumItem& item : items)
        if (item.value == value) return item.name;
    return {};
}

const FieldInfo* FieldTable::Find(std::string_view name) const {
    for (const FieldInfo& f : fields)
        if (f.name == name) return &f;
    return nullptr;
}

namespace {

// The FieldValue alternative index each kind travels as.
std::size_t AlternativeOf(FieldKind kind) {
    switch (kind) {
        case FieldKind::Bool: return 0;
        case FieldKind::Int: return 1;
        case FieldKind::Float: return 2;
        case FieldKind::String: return 3;
        case FieldKind::StringList: return 4;
        case FieldKind::Vec3: return 5;
        case FieldKind::Vec2: return 6;
        case FieldKind::Color: return 7;
        case FieldKind::Enum: return 8;
    }
    return std::variant_npos;
}

const FieldInfo& Require(const FieldTable& table, std::string_view name) {
    const FieldInfo* f = table.Find(name);
    if (!f) throw std::invalid_argument(table.typeName + " has no field \"" + std::string(name) + "\"");
    return *f;
}

}  // namespace

void SetField(const FieldTable& table, void* object, std::string_view name, const FieldValue& value) {
    const FieldInfo& f = Require(table, name);
    if (value.index() != AlternativeOf(f.kind))
        throw std::invalid_argument(table.typeName + "." + f.name + " takes a " +
                                    std::string(FieldKindName(f.kind)));
    if (f.kind == FieldKind::Enum && EnumItemName(f.enumItems, int(std::get<int64_t>(value))).empty())
        throw std::invalid_argument(table.typeName + "." + f.name + ": no member with value " +
                                    std::to_string(std::get<int64_t>(value)));
    f.set(object, value);
}

FieldValue GetField(const FieldTable& table, const void* object, std::string_view name) {
    return Require(table, name).get(object);
}

}  // namespace kx
