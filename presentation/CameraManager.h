#pragma once
// The camera registry: creates the scene's cameras and switches them between the named camera sets
// of the shared data ("Cameras"; look input from "CameraMouseSettings").
//
// One per level (Scripts::cameras()).
//
//   CameraManager& cameras = *Scripts::cameras();
//   cameras.Initialize();
//   cameras.AddCamera();                          // the first camera is the active one
//   cameras.UpdateSettings("Korvex");             // the set's own targetName is followed
//   cameras.UpdateSettings("Menu", anchor->transform());
//   cameras.activeCameraData->shakeIntensity = 5;
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/Fields.h"
#include "platform/Object.h"
#include "presentation/CameraStates.h"

namespace kx {

class Dictionary;
class GameObject;
class Transform;
class CameraScript;
struct CameraData;

// A camera setting read by name: none, a record field's value, or one of the follow mode's object
// slots ("target", "lookAt", "position") as a transform (nullptr when the slot is empty).
using CameraSettingValue = std::variant<std::monostate, FieldValue, Transform*>;

class CameraManager {
public:
    using STATES = CameraStates;

    static constexpr std::string_view kDefaultSet = "Default";
    static constexpr std::string_view kMissingSetWarning =
        "[CameraManager] Set does not exist. Please check SharedData.txt";

    bool initialized = false;
    std::vector<Ref<GameObject>> cameraList;  // in creation order
    Ref<GameObject> activeCamera;
    Ref<CameraScript> activeCameraScript;
    std::shared_ptr<CameraData> activeCameraData;

    void Initialize();
    // Creates a camera from its template; the first one becomes the active camera.
    GameObject* AddCamera();

    // Applies a set to the active camera (or aCamera). Without a target the set's targetName is
    // followed ("None": no target until one is set).
    void UpdateSettings(std::string_view aSetting);
    void UpdateSettings(std::string_view aSetting, Transform* aTarget);
    void UpdateSettings(GameObject* aCamera, std::string_view aSetting, Transform* aTarget);

    // One field by name, CameraData first, then (in Follow state) CameraSettingsFollow; a name of
    // neither is ignored (set) or reads none (get). A value of another kind than the field's throws
    // std::invalid_argument naming the field.
    void UpdateSetting(std::string_view aSetting, const FieldValue& aValue, GameObject* aCamera = nullptr);
    // The transform form is a template so that a literal 0 meant for a number cannot pick it.
    template <class T>
    requires std::is_same_v<T, Transform>
    void UpdateSetting(std::string_view aSetting, T* aValue, GameObject* aCamera = nullptr) {
        UpdateSlot(aSetting, aValue, aCamera);
    }
    CameraSettingValue GetSetting(std::string_view aSetting, GameObject* aCamera = nullptr);

    void AllowInput(bool aState) { AllowInput(nullptr, aState); }
    void AllowInput(GameObject* aCamera, bool aState);
    void SetPostProcessingEffects(bool aState) { SetPostProcessingEffects(nullptr, aState); }
    void SetPostProcessingEffects(GameObject* aCamera, bool aState);
    void SetCullingDistances(std::string_view aQualitySetting) {
        SetCullingDistances(nullptr, aQualitySetting);
    }
    void SetCullingDistances(GameObject* aCamera, std::string_view aQualitySetting);

    // Destroys every camera of the list and forgets them; initialized is cleared too.
    void Reset();

    // --- for the camera scripts and tests ---
    // Cull distance of layers 11 to 16 for a quality name (0 = the far plane).
    static constexpr int kFirstCulledLayer = 11;
    static constexpr int kCulledLayers = 6;
    static std::array<float, kCulledLayers> CullDistances(std::string_view aQualitySetting);
    // The entry of the set in "Cameras" / "CameraMouseSettings"; nullptr when missing.
    static const Dictionary* FindCameraSet(std::string_view aSetting);
    static const Dictionary* FindMouseSet(std::string_view aSetting);
    static std::string SetContext(std::string_view aSetting);
    static std::string MouseSetContext(std::string_view aSetting);
    // The template a camera is made from on this device.
    static std::string_view CameraTemplate();
    // The object carrying the audio listener ("GameAudio" of the audio manager); none before it exists.
    static GameObject* ListenerObject();

private:
    void UpdateSlot(std::string_view aSetting, Transform* aValue, GameObject* aCamera);
    CameraScript* ScriptOf(GameObject* aCamera);
    GameObject* CameraOrActive(GameObject* aCamera);
    GameObject* BuildCamera(std::string_view path);
};

}  // namespace kx
