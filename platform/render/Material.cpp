/*
 * Loads materials from JSON files on demand and caches them by name, including names that had no
 * file. Find looks in the cache, then reads and parses the file; Get adds an error for a missing
 * one. Changing the folder, adding a material or resetting raises a generation number, by which
 * holders of earlier results can tell they should look again. The cache, folder and counter are
 * shared and have no locking.
 */
#include "platform/render/Material.h"

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace kx {

namespace {

std::filesystem::path& Folder() {
    static std::filesystem::path folder = "data";
    return folder;
}

// nullptr entries: names without a file, so a missing material is not looked for on every call.
std::map<std::string, MaterialRef, std::less<>>& Loaded() {
    static std::map<std::string, MaterialRef, std::less<>> loaded;
    return loaded;
}

// Starts at 1 and is only incremented. Loading through Find leaves it alone, since that does not
// replace a material already handed out.
uint64_t& GenerationCounter() {
    static uint64_t generation = 1;
    return generation;
}

[[noreturn]] void Fail(std::string_view source, std::string_view key, std::string_view problem) {
    throw std::runtime_error(std::string(source) + ": key '" + std::string(key) +
                             "': " + std::string(problem));
}

float Number(const nlohmann::json& v, std::string_view source, std::string_view key) {
    if (!v.is_number()) Fail(source, key, "expected a number");
    return v.get<float>();
}

template <int N>
glm::vec<N, float> Vector(const nlohmann::json& v, std::string_view source, std::string_view key) {
    // A four-part value may be given as three numbers: [0.2, 0.4, 0.6] becomes (0.2, 0.4, 0.6,
    // 1.0), because out starts filled with ones.
    if (!v.is_array() || (v.size() != size_t(N) && !(N == 4 && v.size() == 3)))
        Fail(source, key, "expected " + std::to_string(N) + " numbers");
    glm::vec<N, float> out(1.0f);
    for (size_t i = 0; i < v.size(); ++i) out[int(i)] = Number(v[i], source, key);
    return out;
}

}  // namespace

void Materials::SetDataFolder(const std::filesystem::path& folder) {
    Folder() = folder;
    // A name missing in the old folder may exist in the new one, so remembered misses go.
    // Materials already loaded stay, even if the new folder has a file of the same name.
    std::erase_if(Loaded(), [](const auto& entry) { return entry.second == nullptr; });
    ++GenerationCounter();
}

uint64_t Materials::Generation() {
    return GenerationCounter();
}
const std::filesystem::path& Materials::DataFolder() {
    return Folder();
}

// The field table decides which keys exist and what type each takes. Keys left out keep Material's
// defaults, while an unknown key or a wrong type throws with source and key in the message.
Material Materials::Parse(std::string_view json, std::string_view source) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(json);
    } catch (const nlohmann::json::parse_error& e) {
        throw std::runtime_error(std::string(source) + ": " + e.what());
    }
    if (!doc.is_object()) throw std::runtime_error(std::string(source) + ": expected an object");
    Material m;
    const FieldTable& table = FieldsOf<Material>::Table();
    for (const auto& [key, value] : doc.items()) {
        const FieldInfo* field = table.Find(key);
        if (!field) Fail(source, key, "unknown key");
        FieldValue fv;
        switch (field->kind) {
            case FieldKind::Bool:
                if (!value.is_boolean()) Fail(source, key, "expected true or false");
                fv = value.get<bool>();
                break;
            case FieldKind::String:
                if (!value.is_string()) Fail(source, key, "expected a string");
                fv = value.get<std::string>();
                break;
            case FieldKind::Vec2:
                fv = Vector<2>(value, source, key);
                break;
            case FieldKind::Vec3:
                fv = Vector<3>(value, source, key);
                break;
            case FieldKind::Color:
                fv = Vector<4>(value, source, key);
                break;
            case FieldKind::Enum: {
                const EnumItem* item =
                    value.is_string() ? FindEnumItem(field->enumItems, value.get<std::string>()) : nullptr;
                if (!item) Fail(source, key, "expected one of the names (Mesh, World)");
                // Names int64_t outright so the enum's number is stored as that kind and not
                // chosen by conversion.
                fv = FieldValue(std::in_place_type<int64_t>, item->value);
                break;
            }
            default:
                Fail(source, key, "unsupported kind");
        }
        field->set(&m, fv);
    }
    return m;
}

// Returns nullptr for a name without a file, but throws when the file exists and is malformed.
MaterialRef Materials::Find(std::string_view name) {
    auto& loaded = Loaded();
    if (auto it = loaded.find(name); it != loaded.end()) return it->second;
    // The empty name stands for a default material, so it never touches the disk.
    if (name.empty()) return loaded.emplace("", std::make_shared<Material>()).first->second;
    const std::filesystem::path file = Folder() / "Materials" / (std::string(name) + ".json");
    std::ifstream in(file);
    if (!in) {
        // The miss is remembered: a file created later is not noticed until SetDataFolder or Reset
        // clears the entry, or Add replaces it.
        loaded.emplace(std::string(name), nullptr);
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    // Parsing comes before the cache insert, so a broken file leaves no entry and is read again on
    // the next call.
    auto m = std::make_shared<Material>(Parse(text.str(), file.string()));
    // Set after parsing so that the lookup name wins over anything the file set.
    m->name = std::string(name);
    return loaded.emplace(std::string(name), std::move(m)).first->second;
}

MaterialRef Materials::Get(std::string_view name) {
    if (MaterialRef m = Find(name)) return m;
    throw std::runtime_error(std::string(name) + ": no material file " +
                             (Folder() / "Materials" / (std::string(name) + ".json")).string());
}

void Materials::Add(std::string name, Material material) {
    // Must come before the next line, which moves name into the map key.
    material.name = name;
    // Puts a new object in the entry instead of altering the old one, so a reference fetched
    // earlier does not show the change.
    Loaded()[std::move(name)] = std::make_shared<Material>(std::move(material));
    ++GenerationCounter();
}

void Materials::Reset() {
    Loaded().clear();
    ++GenerationCounter();
}

}  // namespace kx
