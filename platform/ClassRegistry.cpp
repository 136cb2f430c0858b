/*
 * Keeps the table of classes that can be created by name, looked up by registered name or by
 * run-time type. Add files each ClassInfo once under its name, then indexes that same entry by
 * type, so both lookups return one object. Entries are not removed, which keeps the returned
 * pointers and name views valid.
 */
#include "platform/ClassRegistry.h"

#include <cstdio>
#include <cstdlib>
#include <unordered_map>

namespace kx {

namespace {

struct Tables {
    std::unordered_map<std::string, ClassInfo> byName;
    std::unordered_map<std::type_index, const ClassInfo*> byType;
};

// Filled during static initialisation, so it must be built on first use.
Tables& Registry() {
    static Tables tables;
    return tables;
}

}  // namespace

void ClassRegistry::Add(ClassInfo info) {
    Tables& t = Registry();
    // Copied first, because emplace may leave info moved-from even when the name is already taken.
    std::string name = info.name;
    auto [it, inserted] = t.byName.emplace(name, std::move(info));
    if (!inserted) {
        std::fprintf(stderr, "ClassRegistry: class %s registered twice\n", name.c_str());
        std::abort();
    }
    // unordered_map keeps its elements in place when it rehashes, so this pointer survives later
    // registrations.
    t.byType.emplace(it->second.type, &it->second);
}

const ClassInfo* ClassRegistry::Find(std::string_view name) {
    Tables& t = Registry();
    auto it = t.byName.find(std::string(name));
    return it == t.byName.end() ? nullptr : &it->second;
}

const ClassInfo* ClassRegistry::Find(std::type_index type) {
    Tables& t = Registry();
    auto it = t.byType.find(type);
    return it == t.byType.end() ? nullptr : it->second;
}

std::string_view ClassRegistry::NameOf(const Reflected& object) {
    const ClassInfo* info = Find(std::type_index(typeid(object)));
    return info ? std::string_view(info->name) : std::string_view();
}

}  // namespace kx
