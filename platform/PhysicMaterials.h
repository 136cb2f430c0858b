#pragma once
// Physics materials as data: a JSON file states a surface's friction and bounciness,
//
//   {"dynamicFriction": 0.9, "staticFriction": 1.0, "bounciness": 0.8}
//
// parsed once per file and cached. Colliders take one by name (their "physicMaterial" field); the
// game sets the resolver that turns a name into a file (data/README.md).
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "platform/physics/PhysicsTypes.h"

namespace kx {

// A material file that cannot be read or parsed; the message names the file and the key.
class PhysicMaterialError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PhysicMaterials {
public:
    // Every key is required, and no other key is allowed. file names the source in messages.
    static PhysicsMaterial Parse(std::string_view text, std::string_view file);
    // Reads and parses a file once; later calls with the same path return the cached material.
    // displayName names it in messages (the path itself when empty).
    static std::shared_ptr<const PhysicsMaterial> Load(const std::filesystem::path& file,
                                                       std::string_view displayName = {});

    // Turns a material name ("Rubber") into its material; nullptr when there is none. Set by the
    // game, which knows its folders.
    using Resolver = std::function<std::shared_ptr<const PhysicsMaterial>(std::string_view name)>;
    static void SetResolver(Resolver resolver);
    // The named material through the resolver: "" is the default material; nullptr when the name
    // resolves to nothing. Throws PhysicMaterialError when no resolver is set or the file is broken.
    static std::shared_ptr<const PhysicsMaterial> Find(std::string_view name);

    static size_t CachedCount();
    static void Reset();  // no cache, no resolver
};

}  // namespace kx
