#pragma once
// Surface looks, loaded by name from data/Materials/<name>.json and shared by every renderer that
// names them; the renderer reads them every frame, so a change shows at once. A renderer that changes
// its own look gets a copy (Materials::Instance, MeshShape::materialOverride).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Fields.h"
#include "platform/Math.h"

namespace kx {

// Mesh: the texture spans each face (or the mesh's UVs) once, times uvScale. World: it repeats every
// 1/uvScale metres of the object's size, so one material tiles every building alike.
enum class UvSpace { Mesh, World };
KX_ENUM_NAMES(UvSpace, Mesh, World);

struct Material {
    std::string name;         // as loaded; copies keep it
    Color color{1, 1, 1, 1};  // multiplies the texture; alpha below 1 needs transparent
    std::string texture;      // "World/Road_Texture" is data/Textures/World/Road_Texture.json; "" none
    Vec2 uvOffset{0, 0};      // added to the UVs after scaling (scrolls the texture)
    Vec2 uvScale{1, 1};
    UvSpace uvSpace = UvSpace::Mesh;
    Vec3 emission{0, 0, 0};  // added after lighting, unaffected by fog's darkening
    // Added after lighting where the texture is warm and bright (red and green over 0.6, blue well
    // below them: lit window panes), as texel colour times this. 0: nothing glows.
    Vec3 textureGlow{0, 0, 0};
    bool transparent = false;  // alpha-blended, drawn after the opaque pass, back to front
    bool unlit = false;        // colour and texture only (effects, the sky, debug views)
    bool doubleSided = false;
};
KX_FIELDS(Material, color, texture, uvOffset, uvScale, uvSpace, emission, textureGlow, transparent, unlit,
          doubleSided);

using MaterialRef = std::shared_ptr<Material>;

// A renderer's material name as the renderer last resolved it, so a frame costs a name compare
// instead of a lookup. Looked up again when the name changes or the loaded materials change; a name
// that resolved to nothing stays resolved to nothing (drawn magenta, told once).
struct MaterialSlot {
    std::string name;
    uint64_t generation = 0;  // Materials::Generation() when resolved; 0: never
    const Material* material = nullptr;
};

class Materials {
public:
    // Folder holding Materials/ and Textures/ (the built-in data folder).
    static void SetDataFolder(const std::filesystem::path& folder);
    static const std::filesystem::path& DataFolder();

    // The shared material of that name, loaded on first use; "" is the plain white material.
    // Throws std::runtime_error "<file>: key '<key>': <problem>" on a malformed file and
    // "<name>: no material file <file>" when there is none.
    static MaterialRef Get(std::string_view name);
    // nullptr (no error) when the file does not exist: the loader's "none" for unknown paths.
    static MaterialRef Find(std::string_view name);
    // Parses one material; source names it in errors.
    static Material Parse(std::string_view json, std::string_view source);
    // A private copy a renderer can change without touching the shared one.
    static MaterialRef Instance(const Material& from) { return std::make_shared<Material>(from); }
    // Registers a material made by code under a name (tests, debug views).
    static void Add(std::string name, Material material);

    static void Reset();  // forgets every loaded material; the folder stays
    // Changes with every Reset, Add and folder change: what was resolved before may be stale.
    static uint64_t Generation();
};

}  // namespace kx
