/*
 * Loads physics materials from text files and shares them by path. Find passes a name to the
 * resolver that was set, while Load reads and parses a file and keeps the result for later
 * requests. One mutex guards the cache and the resolver; it is released while a file is read or
 * the resolver runs.
 */
#include "platform/PhysicMaterials.h"

#include <map>
#include <mutex>
#include <string>

#include "platform/RecipeReader.h"
#include "platform/Storage.h"

namespace kx {
namespace {

struct State {
    std::mutex mutex;
    std::map<std::filesystem::path, std::shared_ptr<const PhysicsMaterial>> cache;
    PhysicMaterials::Resolver resolver;
};
State& S() {
    static State s;
    return s;
}

// Bullet clamps a combined friction at 10; bounciness above 1 would add energy at every bounce.
constexpr float kMaxFriction = 10.0f;

}  // namespace

PhysicsMaterial PhysicMaterials::Parse(std::string_view text, std::string_view file) {
    try {
        const nlohmann::json root = RecipeObject::Parse(text, file);
        const std::string entry = std::filesystem::path(file).stem().string();
        // The entry is named after the file's stem, so "Materials/Ice.json" becomes "Ice".
        RecipeObject o(root, std::string(file), entry.empty() ? "material" : entry);
        PhysicsMaterial m;
        m.dynamicFriction = o.RequiredNumber("dynamicFriction", 0.0f, kMaxFriction);
        m.staticFriction = o.RequiredNumber("staticFriction", 0.0f, kMaxFriction);
        m.bounciness = o.RequiredNumber("bounciness", 0.0f, 1.0f);
        o.Finish();
        return m;
    } catch (const PhysicMaterialError&) {
        // Already the type callers expect, so it passes unchanged; other standard exceptions are
        // converted below.
        throw;
    } catch (const std::exception& e) {
        throw PhysicMaterialError(e.what());
    }
}

std::shared_ptr<const PhysicsMaterial> PhysicMaterials::Load(const std::filesystem::path& file,
                                                             std::string_view displayName) {
    {
        std::lock_guard lock(S().mutex);
        if (auto it = S().cache.find(file); it != S().cache.end()) return it->second;
    }
    const std::string shown = displayName.empty() ? file.string() : std::string(displayName);
    const std::optional<std::string> text = Storage::ReadFile(file);
    // Throwing before anything is stored means a later call tries the file again.
    if (!text) throw PhysicMaterialError(shown + ": cannot read " + file.string());
    auto material = std::make_shared<const PhysicsMaterial>(Parse(*text, shown));
    std::lock_guard lock(S().mutex);
    // Two threads may both miss the cache and parse the file. emplace keeps the entry that came
    // first, so both return the same object.
    return S().cache.emplace(file, std::move(material)).first->second;
}

void PhysicMaterials::SetResolver(Resolver resolver) {
    std::lock_guard lock(S().mutex);
    S().resolver = std::move(resolver);
}

std::shared_ptr<const PhysicsMaterial> PhysicMaterials::Find(std::string_view name) {
    if (name.empty()) {
        // An empty name needs no resolver: such calls share one default-built material.
        static const auto kDefault = std::make_shared<const PhysicsMaterial>();
        return kDefault;
    }
    Resolver resolver;
    {
        std::lock_guard lock(S().mutex);
        // Copied so it can run unlocked; a resolver that calls Load would otherwise lock the same
        // mutex twice.
        resolver = S().resolver;
    }
    if (!resolver) throw PhysicMaterialError("no physics material resolver is set");
    return resolver(name);
}

size_t PhysicMaterials::CachedCount() {
    std::lock_guard lock(S().mutex);
    return S().cache.size();
}

void PhysicMaterials::Reset() {
    std::lock_guard lock(S().mutex);
    // Materials still held elsewhere live on through their shared pointers.
    S().cache.clear();
    S().resolver = nullptr;
}

}  // namespace kx
