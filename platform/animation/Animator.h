#pragma once
// Plays a controller (AnimatorController) on the object's named descendants: each frame, in the
// animation phase (World.h), every enabled animator advances its layers by the scaled frame time,
// takes the transitions whose conditions hold, samples its clips, cross-fades and blends the
// layers, writes the local poses of the animated nodes, then sends the animation events passed
// this frame as named messages to its object's behaviours (GameObject::SendMessage).
//
// Layers blend in order; layer 0 always at full weight. A layer writes only the channels (position,
// rotation, scale of a node) its playing clips key, so an upper-body layer leaves the legs to the
// layers below. Every animated channel starts each frame from the pose the nodes had when the
// controller was bound, so what game code adds after the animation phase (LateUpdate) never
// accumulates.
//
// Root motion: tracks of the node "" key the object itself. They are never written as a pose; with
// applyRootMotion their change over the frame moves and turns the object (the base layer's
// dominant state only). Without them the flag changes nothing: clips made in place leave moving to
// the character's motor.
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Object.h"
#include "platform/animation/AnimatorController.h"

namespace kx {

class GameObject;

class Animator : public Component {
public:
    // "Korvex/Korvex" is data/Animation/Controllers/Korvex/Korvex.json (AnimationLibrary). Read at
    // Awake; SetRuntimeAnimatorController swaps it later.
    std::string controller;
    // A clip node name starting with "*" stands for this prefix: "* R Hand" binds "Korvex R Hand" with
    // the prefix "Korvex", so one set of clips serves every figure of a rig.
    std::string nodePrefix;
    bool applyRootMotion = false;
    float speed = 1.0f;  // playback rate of every layer

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // --- controller ---
    // The name of the controller playing ("" when none). Swapping keeps the values of parameters
    // that have the same name and type in both, and starts every layer in its default state; the
    // nodes are bound again. A controller that cannot be loaded is logged (file and key) and the
    // animator keeps the one it had.
    const std::string& runtimeAnimatorController() const;
    bool SetRuntimeAnimatorController(std::string_view name);
    void SetController(std::shared_ptr<const AnimatorController> ctl);
    const AnimatorController* controllerData() const { return ctl_.get(); }
    // Looks the animated nodes up again (after the hierarchy below the object changed).
    void Rebind();

    // --- parameters --- (an unknown name, or one of another type, is warned about once)
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetTrigger(std::string_view name);  // stays set until a transition uses it
    void ResetTrigger(std::string_view name);

    // --- states and layers ---
    // Jumps to the state at once (no cross-fade), at normalizedTime of its clip; layer -1 is the first
    // layer that has the state. Events at the start time fire on the next advance.
    void Play(std::string_view state, int layer = -1, float normalizedTime = 0.0f);
    // Fades to the state over seconds.
    void CrossFade(std::string_view state, float seconds, int layer = -1);
    int layerCount() const { return int(layers_.size()); }
    void SetLayerWeight(int layer, float weight);
    float GetLayerWeight(int layer) const;
    std::string_view GetCurrentStateName(int layer) const;  // the source while cross-fading
    std::string_view GetNextStateName(int layer) const;     // "" when not cross-fading
    bool IsInTransition(int layer) const;
    float GetTransitionProgress(int layer) const;     // 0 to 1 while cross-fading, else 0
    float GetCurrentNormalizedTime(int layer) const;  // playback time / clip length, not wrapped
    bool HasState(int layer, std::string_view state) const;

    // One step of dt scaled seconds; what the animation phase does for each enabled animator.
    void Step(float dt);

    // The frame hook (World::AddHook of the animation phase): every enabled animator steps by the
    // scaled frame time. Returns the hook id.
    static int InstallHook();
    static void StepAll(float dt);
    static const std::vector<Animator*>& All();  // the enabled ones, in enabling order

private:
    struct Playing {
        int state = -1;
        float time = 0.0f;      // playback seconds since the state was entered
        float prevTime = 0.0f;  // at the start of the last advance
        bool fresh = true;      // nothing played yet: events at the start time are due
    };
    struct LayerRun {
        Playing current;
        Playing next;
        bool inTransition = false;
        float fadeElapsed = 0.0f;
        float fadeDuration = 0.0f;
        float weight = 1.0f;
    };
    struct PendingEvent {
        std::string_view function;
        const MessageArg* arg;
    };

    int Parameter(std::string_view name, ParameterType type, bool triggerOrBool = false) const;
    void Warn(std::string_view what) const;
    bool Holds(const AnimatorTransition& t, const LayerRun& run, const AnimatorLayer& layer) const;
    float Rate(const AnimatorState& s) const;
    void Advance(Playing& p, const AnimatorLayer& layer, float dt, bool fireEvents);
    void StartTransition(LayerRun& run, const AnimatorTransition& t);
    void EvaluateTransitions(LayerRun& run, const AnimatorLayer& layer);
    void SamplePose();
    void ApplyRootMotion(const LayerRun& run, const AnimatorLayer& layer);
    void WritePose();

    std::shared_ptr<const AnimatorController> ctl_;
    std::vector<float> values_;  // by parameter index; bools and triggers 0/1
    std::vector<LayerRun> layers_;

    // Bound nodes. Channel c = node * 3 + channel; rest_ / pose_ per channel.
    std::vector<Ref<GameObject>> nodes_;
    std::vector<uint8_t> nodeChannels_;  // bit per animated channel of the node
    std::vector<Vec4> rest_, pose_, scratchA_, scratchB_;
    std::vector<uint32_t> stampA_, stampB_, done_;
    uint32_t stamp_ = 0;
    // Per layer and state: the channel of each track of the state's clip (-1: root track).
    std::vector<std::vector<std::vector<int>>> slots_;
    std::vector<PendingEvent> events_;
    std::vector<std::pair<float, size_t>> passes_;
    mutable std::set<std::string, std::less<>> warned_;
    bool enabledListed_ = false;
};
KX_FIELDS(Animator, controller, nodePrefix, applyRootMotion, speed);

}  // namespace kx
