#pragma once
// Game classes created from names held in text (weapon kinds, controllers, "Power" + name ...).
//
//   class PowerSpeed : public Component { ... };
//   KX_REGISTER_CLASS(PowerSpeed);
//   auto c = ClassRegistry::Create<Component>("PowerSpeed");   // nullptr when unknown or unrelated
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "platform/Fields.h"

namespace kx {

// Base of every class that can be created by name.
class Reflected {
public:
    virtual ~Reflected() = default;
};

struct ClassInfo {
    std::string name;
    std::type_index type;
    std::function<std::unique_ptr<Reflected>()> create;
    const FieldTable* fields = nullptr;  // when the class has a field table
};

class ClassRegistry {
public:
    // nullptr when no class has that name.
    static const ClassInfo* Find(std::string_view name);
    static const ClassInfo* Find(std::type_index type);
    // The registered name of an object's run-time class ("" when its class is not registered).
    static std::string_view NameOf(const Reflected& object);

    template <class Base = Reflected>
    static std::unique_ptr<Base> Create(std::string_view name) {
        const ClassInfo* info = Find(name);
        if (!info) return nullptr;
        std::unique_ptr<Reflected> made = info->create();
        if (auto* typed = dynamic_cast<Base*>(made.get())) {
            made.release();
            return std::unique_ptr<Base>(typed);
        }
        return nullptr;
    }

    template <class T>
    static bool Register(std::string name) {
        ClassInfo info{std::move(name), std::type_index(typeid(T)), [] { return std::make_unique<T>(); }, nullptr};
        if constexpr (HasFields<T>) info.fields = &FieldsOf<T>::Table();
        Add(std::move(info));
        return true;
    }
    static void Add(ClassInfo info);  // a second class under one name is a programming error: aborts
};

}  // namespace kx

// At namespace scope, after the class (and its KX_FIELDS, when it has one). The object file must be
// linked whole (the build links the game libraries as whole archives).
#define KX_REGISTER_CLASS(T) \
    [[maybe_unused]] static const bool kx_registered_##T = ::kx::ClassRegistry::Register<T>(#T)
