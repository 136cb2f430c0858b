/*
 * Creates the game's cameras, keeps them in creation order with the first one as the active
 * camera, and applies named sets from the shared data to them. AddCamera builds a camera from a
 * template, binds the default set to its data and hands that data to the camera's script.
 * UpdateSettings later swaps in a whole set, while UpdateSetting, UpdateSlot and GetSetting reach
 * one value by name. Initialize has to come first, because the post-processing and culling calls
 * do nothing before it.
 */
#include "presentation/CameraManager.h"

#include <stdexcept>

#include "core/Data.h"
#include "core/DataError.h"
#include "core/GameData.h"
#include "core/GenericFunctionsScript.h"
#include "core/KeyReader.h"
#include "core/Loader.h"
#include "core/Scripts.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/render/Camera.h"
#include "presentation/AudioManager.h"
#include "presentation/CameraData.h"
#include "presentation/CameraScript.h"
#include "presentation/ImageEffect.h"

namespace kx {

namespace {

constexpr std::string_view kCamerasSection = "Cameras";
constexpr std::string_view kMouseSection = "CameraMouseSettings";
constexpr std::string_view kLowQualityTemplate = "Cameras/DefaultCameraLQ";
constexpr std::string_view kHighQualityTemplate = "Cameras/DefaultCameraHQ";
// Touch devices cull as the lowest quality whatever the setting.
constexpr std::string_view kTouchQuality = "Fastest";

// A missing section or name gives nullptr, and each caller decides whether that is an error:
// AddCamera throws, UpdateSettings warns. The result is a bare pointer without ownership, so use
// it at once and do not keep it.
const Dictionary* FindSet(std::string_view section, std::string_view name) {
    const Data* data = Scripts::data();
    if (!data || !data->Shared || !data->Shared->contains(section)) return nullptr;
    const std::string file(Data::kSharedFile);
    const DictionaryPtr sets = ReadDict(*data->Shared, section, file);
    if (!sets->contains(name)) return nullptr;
    return ReadDict(*sets, name, file + ": " + std::string(section)).get();
}

// The follow mode's object slots, which the field table cannot carry.
Ref<GameObject>* FollowSlot(CameraSettingsFollow& follow, std::string_view name) {
    // These names are absent from the follow mode's field table, so callers try the table first
    // and come here second. The three pivots have no slot and give nullptr.
    if (name == "target") return &follow.target;
    if (name == "lookAt") return &follow.lookAt;
    if (name == "position") return &follow.position;
    return nullptr;
}

}  // namespace

// Empties the list without destroying the cameras in it; Reset is the call that destroys them.
void CameraManager::Initialize() {
    cameraList.clear();
    initialized = true;
}

std::string_view CameraManager::CameraTemplate() {
    return Scripts::gameData()->mobile ? kLowQualityTemplate : kHighQualityTemplate;
}

GameObject* CameraManager::ListenerObject() {
    return Scripts::audio() ? Scripts::audio()->audioGameObject.get() : nullptr;
}

// Never returns null: a template that cannot be instantiated becomes a DataError.
// "Cameras/DefaultCameraLQ" is loaded as "Cameras/DefaultCameraLQ_Prefab".
GameObject* CameraManager::BuildCamera(std::string_view path) {
    // The files carry the templates' "_Prefab" suffix (data/Prefabs/Cameras).
    const std::string file = std::string(path) + "_Prefab";
    GameObject* camera = Loader::Instantiate(file);
    if (!camera) throw DataError("CameraManager: the camera template \"" + file + "\" is missing");
    return camera;
}

GameObject* CameraManager::AddCamera() {
    // Looked up before anything is built, so a missing default set throws without leaving a
    // half-made camera in the scene.
    const Dictionary* defaults = FindCameraSet(kDefaultSet);
    if (!defaults)
        throw DataError(KeyErrorMessage(std::string(Data::kSharedFile) + ": " + std::string(kCamerasSection),
                                        kDefaultSet, "the camera set every camera starts with is missing"));
    GameObject* camera = BuildCamera(CameraTemplate());
    // Counted before this camera is listed: the first gets 1 and the name "Camera1", the next 2.
    const int32_t number = static_cast<int32_t>(cameraList.size()) + 1;
    camera->SetName("Camera" + std::to_string(number));

    auto data = std::make_shared<CameraData>();
    GenericFunctionsScript::ParseDictionaryToClass(*defaults, *data, SetContext(kDefaultSet));
    // The id is a bound field, so it is written after the parse; otherwise an id in the set would
    // replace the number.
    data->id = number;

    auto* script = camera->AddComponent<CameraScript>();
    script->Initialize(data);

    // Only the first camera stays switched on and becomes the active one. The test relies on the
    // list not yet holding the new camera.
    if (!cameraList.empty()) {
        camera->SetActive(false);
    } else {
        activeCamera = camera;
        activeCameraScript = script;
        activeCameraData = data;
    }
    // Must come before the two calls below: both return at once while the list is empty, so the
    // first camera would get neither effects nor cull distances.
    cameraList.emplace_back(camera);
    SetPostProcessingEffects(camera, Scripts::data()->quality == "Fantastic");
    SetCullingDistances(camera, Scripts::data()->quality);
    return camera;
}

GameObject* CameraManager::CameraOrActive(GameObject* aCamera) {
    return aCamera ? aCamera : activeCamera.get();
}

// The active camera's script is kept at hand, which saves the component search; other cameras are
// searched each time.
CameraScript* CameraManager::ScriptOf(GameObject* aCamera) {
    if (!aCamera) return nullptr;
    if (aCamera == activeCamera.get() && activeCameraScript) return activeCameraScript.get();
    return aCamera->GetComponent<CameraScript>();
}

void CameraManager::UpdateSettings(std::string_view aSetting) {
    UpdateSettings(activeCamera.get(), aSetting, nullptr);
}

void CameraManager::UpdateSettings(std::string_view aSetting, Transform* aTarget) {
    UpdateSettings(activeCamera.get(), aSetting, aTarget);
}

// A null camera is ignored here rather than replaced by the active one; the shorter overloads pass
// the active camera themselves. An unknown set logs a warning and leaves the camera as it was.
void CameraManager::UpdateSettings(GameObject* aCamera, std::string_view aSetting, Transform* aTarget) {
    const Dictionary* set = FindCameraSet(aSetting);
    if (!set) {
        Log::Warning(kMissingSetWarning);
        return;
    }
    CameraScript* script = ScriptOf(aCamera);
    if (!script || !script->cameraData) return;
    GenericFunctionsScript::ParseDictionaryToClass(*set, *script->cameraData, SetContext(aSetting));
    // Written after the parse, since the set may carry this field too, so it holds the name that
    // was really applied.
    script->cameraData->settings = std::string(aSetting);
    script->InitializeSettings();

    CameraSettingsFollow& follow = script->follow;
    // Done after InitializeSettings, because applying a set starts from a fresh follow record. A
    // target passed in wins over the set's targetName, and the name is updated to match it.
    if (aTarget) {
        follow.targetName = aTarget->gameObject()->name();
        follow.target = aTarget->gameObject();
    } else if (follow.targetName != "None") {
        // A name no scene object has leaves the camera without a target.
        follow.target = GameObject::Find(follow.targetName);
    }
}

// Camera fields are tried first and work in every state; follow fields need the Follow state. So
// "shake" is always written, while "fov" is silently ignored in another state, as are unknown
// names. Only the field itself changes: writing "settings" loads no set, and writing "targetName"
// does not look up a new target.
void CameraManager::UpdateSetting(std::string_view aSetting, const FieldValue& aValue, GameObject* aCamera) {
    CameraScript* script = ScriptOf(CameraOrActive(aCamera));
    if (!script || !script->cameraData) return;
    if (FieldsOf<CameraData>::Table().Find(aSetting)) {
        SetField(*script->cameraData, aSetting, aValue);
    } else if (script->cameraData->state == STATES::Follow &&
               FieldsOf<CameraSettingsFollow>::Table().Find(aSetting)) {
        SetField(script->follow, aSetting, aValue);
    } else if (script->cameraData->state == STATES::Follow && FollowSlot(script->follow, aSetting)) {
        throw std::invalid_argument("CameraManager: the setting \"" + std::string(aSetting) +
                                    "\" takes a transform");
    }
}

// The counterpart of UpdateSetting for the object slots: naming a plain field throws, and a null
// transform empties the slot. The targetName stays unchanged.
void CameraManager::UpdateSlot(std::string_view aSetting, Transform* aValue, GameObject* aCamera) {
    CameraScript* script = ScriptOf(CameraOrActive(aCamera));
    if (!script || !script->cameraData) return;
    const bool data = FieldsOf<CameraData>::Table().Find(aSetting) != nullptr;
    if (data || (script->cameraData->state == STATES::Follow &&
                 FieldsOf<CameraSettingsFollow>::Table().Find(aSetting))) {
        throw std::invalid_argument("CameraManager: the setting \"" + std::string(aSetting) +
                                    "\" does not take a transform");
    }
    if (script->cameraData->state != STATES::Follow) return;
    if (Ref<GameObject>* slot = FollowSlot(script->follow, aSetting))
        *slot = aValue ? aValue->gameObject() : nullptr;
}

CameraSettingValue CameraManager::GetSetting(std::string_view aSetting, GameObject* aCamera) {
    CameraScript* script = ScriptOf(CameraOrActive(aCamera));
    if (!script || !script->cameraData) return {};
    if (FieldsOf<CameraData>::Table().Find(aSetting)) return GetField(*script->cameraData, aSetting);
    if (script->cameraData->state != STATES::Follow) return {};
    if (FieldsOf<CameraSettingsFollow>::Table().Find(aSetting)) return GetField(script->follow, aSetting);
    // An empty slot answers with a null transform, whereas an unknown name gives the default value
    // below.
    if (Ref<GameObject>* slot = FollowSlot(script->follow, aSetting))
        return *slot ? (*slot)->transform() : static_cast<Transform*>(nullptr);
    return {};
}

void CameraManager::AllowInput(GameObject* aCamera, bool aState) {
    CameraScript* script = ScriptOf(CameraOrActive(aCamera));
    if (!script || !script->cameraData) return;
    script->cameraData->allowInput = aState;
    // Runs on every call, even when the input state was already the requested one.
    script->Reset();
}

void CameraManager::SetPostProcessingEffects(GameObject* aCamera, bool aState) {
    if (!initialized || cameraList.empty()) return;
    GameObject* camera = CameraOrActive(aCamera);
    if (!camera) return;
    for (ImageEffect* effect : camera->GetComponentsInChildren<ImageEffect>(true)) effect->SetEnabled(aState);
}

// One distance per layer, in layer order: "Simple" has 750 in second place, for layer 12. Names
// other than these two give zeros throughout.
std::array<float, CameraManager::kCulledLayers> CameraManager::CullDistances(
    std::string_view aQualitySetting) {
    // Layers 11 "Enemies", 12, 13 "Buildings", 14 "Destructibles", 15 "Vehicles", 16.
    if (aQualitySetting == "Fastest") return {150, 500, 0, 200, 275, 75};
    if (aQualitySetting == "Simple") return {300, 750, 0, 500, 700, 150};
    return {0, 0, 0, 0, 0, 0};
}

void CameraManager::SetCullingDistances(GameObject* aCamera, std::string_view aQualitySetting) {
    if (!initialized || cameraList.empty()) return;
    GameObject* camera = CameraOrActive(aCamera);
    Camera* lens = camera ? camera->GetComponent<Camera>() : nullptr;
    if (!lens) return;
    const auto row = CullDistances(Scripts::gameData()->mobile ? kTouchQuality : aQualitySetting);
    lens->layerCullSpherical = true;
    // Clears all layers first, so those outside the row do not keep distances from the template.
    lens->layerCullDistances.fill(0);
    for (int i = 0; i < kCulledLayers; ++i)
        lens->layerCullDistances[static_cast<size_t>(kFirstCulledLayer + i)] = row[i];
}

// Destroys the listed cameras and drops the active references with them, so nothing here still
// points at a destroyed camera. Initialize is needed again afterwards.
void CameraManager::Reset() {
    for (const Ref<GameObject>& camera : cameraList)
        if (camera) Destroy(camera);
    cameraList.clear();
    activeCamera.Reset();
    activeCameraScript.Reset();
    activeCameraData.reset();
    initialized = false;
}

const Dictionary* CameraManager::FindCameraSet(std::string_view aSetting) {
    return FindSet(kCamerasSection, aSetting);
}

const Dictionary* CameraManager::FindMouseSet(std::string_view aSetting) {
    return FindSet(kMouseSection, aSetting);
}

// For "Default" this gives the shared file's name followed by ": Cameras/Default", the context
// passed along when a set is parsed.
std::string CameraManager::SetContext(std::string_view aSetting) {
    return std::string(Data::kSharedFile) + ": " + std::string(kCamerasSection) + "/" + std::string(aSetting);
}

std::string CameraManager::MouseSetContext(std::string_view aSetting) {
    return std::string(Data::kSharedFile) + ": " + std::string(kMouseSection) + "/" + std::string(aSetting);
}

}  // namespace kx
