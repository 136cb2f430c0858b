/*
 * Applies a named lighting style to the running scene. SetAmbientStyle finds the entry in the
 * shared data, reads it whole into a Style, and then writes it to the manager's fields, the sky
 * material, the render settings, the sun, the lamps, the facades and the rain. A malformed entry
 * throws during the read, so the previous mood stays intact. Scene objects and materials are
 * looked up by name on each switch and skipped when absent, so renaming one in the scene silently
 * or with a warning drops its part of the style.
 */
#include "presentation/AmbientManager.h"

#include <array>

#include "core/Data.h"
#include "core/DataError.h"
#include "core/GenericFunctionsScript.h"
#include "core/KeyReader.h"
#include "core/Loader.h"
#include "core/Scripts.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/MeshShape.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"

namespace kx {

namespace {

const std::array<std::string_view, 4> kFacades = {"World/FacadeOffice", "World/FacadeBrick",
                                                  "World/FacadeConcrete", "World/FacadeApartment"};
constexpr std::string_view kLampLook = "World/LampGlow";
const Vec3 kLampColor{1.0f, 0.82f, 0.55f};
const Vec3 kWindowColor{1.0f, 0.85f, 0.55f};

// Everything a style sets, read before anything changes so a bad entry changes nothing.
struct Style {
    std::string sky;
    Color sun, ambient, skyTop, skyHorizon, fog;
    float intensity, shadows;
    Vec2 sunAngles, fogRange;
    bool lamps, rain;
    float windows;
};

Color ColorKey(const Dictionary& d, std::string_view key, const std::string& context) {
    return ReadKey(d, key, context,
                   [](const DicEntry& e) { return GenericFunctionsScript::ColorFromList(e.l()); });
}

Vec2 PairKey(const Dictionary& d, std::string_view key, const std::string& context) {
    return ReadKey(d, key, context, [](const DicEntry& e) {
        const DicList& l = e.l();
        // Both users, sunAngles and fogRange, need exactly two numbers; a longer list is refused
        // rather than cut short.
        if (l.size() != 2) throw DataError("needs two numbers");
        return Vec2(l[0].f(), l[1].f());
    });
}

Style ReadStyle(const Dictionary& d, const std::string& context) {
    Style s;
    s.sky = ReadString(d, "SBT", context);
    s.sun = ColorKey(d, "SLC", context);
    s.intensity = ReadFloat(d, "SLI", context);
    s.shadows = ReadFloat(d, "HSS", context);
    s.sunAngles = PairKey(d, "sunAngles", context);
    s.ambient = ColorKey(d, "ambient", context);
    s.skyTop = ColorKey(d, "skyTop", context);
    s.skyHorizon = ColorKey(d, "skyHorizon", context);
    s.fog = ColorKey(d, "fog", context);
    s.fogRange = PairKey(d, "fogRange", context);
    s.lamps = ReadBool(d, "lamps", context);
    s.windows = ReadFloat(d, "windows", context);
    s.rain = ReadBool(d, "rain", context);
    return s;
}

// Looks at the scene's root objects alone and returns the first with exactly this name; an object
// nested under another is not found.
GameObject* FindRoot(std::string_view name) {
    for (Transform* root : World::Roots())
        if (root->gameObject()->name() == name) return root->gameObject();
    return nullptr;
}

}  // namespace

void AmbientManager::SetAmbientStyle(std::string_view style) {
    const std::string file(Data::kSharedFile);
    const Data* data = Scripts::data();
    // Missing data, a missing section and a section that is no dictionary all leave entry null,
    // and so end in the same warning as an unknown name.
    const DicEntry* section = data && data->Shared ? data->Shared->find(kSection) : nullptr;
    const DicEntry* entry =
        section && section->type() == DicEntry::EntryType::DICT ? section->d().find(style) : nullptr;
    if (!entry) {
        Log::Warning("[AmbientManager] Ambient style \"" + std::string(style) +
                     "\" does not exist; keeping \"" + ambientStyleString + "\". Please check " + file);
        return;
    }
    const std::string context = file + ": " + std::string(kSection) + "/" + std::string(style);
    // A style that exists with the wrong type is a mistake in the data, not an unknown name, so it
    // throws instead of warning. Nothing has been changed yet.
    if (entry->type() != DicEntry::EntryType::DICT) throw DataError(context + ": a style is a dictionary");
    const Style s = ReadStyle(entry->d(), context);

    // 1. The style.
    ambientStyleString = std::string(style);
    ambientStyle = entry->dPtr();

    // 2. The sky: the value of "SBT" names the picture.
    const std::string sky = "World/Skybox" + s.sky + "_Texture";
    // The load serves to learn whether the picture exists; what is kept is its name. An "SBT" of
    // Dusk looks for World/SkyboxDusk_Texture, and when that fails the name is empty while the sky
    // colours below still apply.
    skyboxTexture = Loader::LoadTexture(sky) ? sky : "";
    if (skyboxTexture.empty())
        Log::Warning("[AmbientManager] " + context + ": key \"SBT\": no texture Textures/" + sky +
                     "; the sky has no picture");
    GameObject* skybox = GameObject::Find("Skybox_Prefab");
    MeshShape* skyMesh = skybox ? skybox->GetComponent<MeshShape>() : nullptr;
    if (skyMesh) {
        // The sky mesh gets a material instance of its own the first time, and later styles write
        // to that same override. Without a mesh, a free-standing instance takes its place so the
        // writes below always have a target.
        if (!skyMesh->materialOverride) skyMesh->materialOverride = Materials::Instance(Material{});
        skyboxMaterial = skyMesh->materialOverride;
    } else if (!skyboxMaterial) {
        skyboxMaterial = Materials::Instance(Material{});
    }
    skyboxMaterial->texture = skyboxTexture;
    skyboxMaterial->unlit = true;
    RenderSettings& rs = RenderSettings::Current();
    rs.skyTexture = skyboxTexture;
    rs.skyTop = s.skyTop;
    rs.skyHorizon = s.skyHorizon;
    rs.skyGround = s.fog;  // below the horizon the fogged land meets the sky

    // 3-6. The sun.
    sunColor = s.sun;
    sunIntensity = s.intensity;
    shadowStrength = s.shadows;
    GameObject* sunObject = GameObject::Find("SunLight");
    Light* sun = sunObject ? sunObject->GetComponent<Light>() : nullptr;
    if (sun) {
        sun->color = sunColor;
        sun->intensity = sunIntensity;
        sun->shadowStrength = shadowStrength;
        sun->shadowBias = kShadowBias;
        // The first number of sunAngles turns the light about x, the second about y; there is no
        // roll.
        sunObject->transform()->SetEulerAngles({s.sunAngles.x, s.sunAngles.y, 0.0f});
    } else {
        // The manager's sun fields keep the style's values even then, so they don't prove that a
        // light is showing them.
        Log::Warning("[AmbientManager] The scene has no \"SunLight\" light; the style sets no sun");
    }

    // Ambient light and fog.
    rs.ambientLight = s.ambient;
    rs.fog = true;
    rs.fogMode = FogMode::Linear;
    rs.fogColor = s.fog;
    rs.fogStart = s.fogRange.x;
    rs.fogEnd = s.fogRange.y;

    // Lamps, windows, rain.
    LightLamps(s.lamps);
    windowGlow = s.windows;
    // The style's number scales the window colour: 0.5 gives 0.5, 0.425, 0.275, and 0 turns the
    // glow off.
    for (std::string_view facade : kFacades)
        if (MaterialRef m = Materials::Find(facade)) m->textureGlow = kWindowColor * windowGlow;
    raining = s.rain;
    // Without a particle system only the flag is set, so the owner must hand over the rain before
    // asking for a style. Going from one rainy style to another leaves the playing system alone
    // instead of restarting it.
    if (ParticleSystem* r = rain.get()) {
        if (raining) {
            r->SetEnabled(true);
            if (!r->isPlaying()) r->Play();
        } else {
            r->Stop(true);
            r->SetEnabled(false);
        }
    }
}

// Each lamp post of the street ("LampPost_" + n, its head "LampHead") gets a point light at its head
// the first time lamps are lit; later styles only switch them.
void AmbientManager::LightLamps(bool lit) {
    lampsLit = lit;
    if (MaterialRef look = Materials::Find(kLampLook)) look->emission = lit ? kLampColor : Vec3(0.0f);
    // The lights are made once, when the list is still empty. If the street or its lamp heads are
    // not found the list stays empty, and the next lit style looks again.
    if (lit && lamps_.empty()) {
        if (GameObject* street = FindRoot("Street"))
            for (Transform* child : street->transform()->children()) {
                // Direct children of the street are considered, not deeper ones; a post without a
                // head gets no light.
                if (!child->gameObject()->name().starts_with("LampPost_")) continue;
                Transform* head = child->Find("LampHead");
                if (!head) continue;
                Light* light = head->gameObject()->AddComponent<Light>();
                light->type = LightType::Point;
                light->range = kLampRange;
                light->intensity = kLampIntensity;
                light->color = Color(kLampColor, 1.0f);
                lamps_.push_back(light);
            }
    }
    // This also covers lights made just above. A lamp destroyed since then leaves an empty Ref,
    // which is skipped.
    for (const Ref<Light>& lamp : lamps_)
        if (Light* l = lamp.get()) l->SetEnabled(lit);
}

}  // namespace kx
