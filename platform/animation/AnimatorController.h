#pragma once
// What an animator plays: named parameters, layers of states (each a clip, its speed and loop),
// and transitions between states on parameter conditions with cross-fade times. Controllers are
// data (data/Animation/Controllers/<Name>.json, format in data/Animation/README.md), shared
// read-only by every animator that uses them; each animator keeps its own parameter values.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/animation/AnimationClip.h"

namespace kx {

enum class ParameterType : uint8_t { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    ParameterType type = ParameterType::Float;
    float defaultValue = 0.0f;  // ints and bools as 0/1
};

enum class ConditionOp : uint8_t { Greater, Less, Equals, NotEquals, If, IfNot };

struct TransitionCondition {
    int parameter = -1;  // index into the controller's parameters
    ConditionOp op = ConditionOp::If;
    float threshold = 0.0f;
};

struct AnimatorTransition {
    int from = -1;  // state index in the layer; -1 from any state
    int to = 0;
    float duration = 0.0f;  // cross-fade, seconds
    // Set: the transition waits until the source state's normalised time passes this value (for a
    // looping state, each time a pass crosses it).
    std::optional<float> exitTime;
    bool canTransitionToSelf = false;             // any-state transitions only
    std::vector<TransitionCondition> conditions;  // all must hold
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  // none: the state adds nothing to the pose
    float speed = 1.0f;
    // Playback rate multiplier: the length of the vector of these float parameters (the move
    // axes), so a walk plays in step with the speed the character moves at.
    std::vector<int> speedParameters;
    bool loop = false;  // the clip's own flag unless the state sets it
};

struct AnimatorLayer {
    std::string name;
    float weight = 1.0f;  // default weight; an animator changes its own (SetLayerWeight)
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;  // any-state ones first, then in file order

    int FindState(std::string_view name) const;  // -1 when none
};

struct AnimatorController {
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;  // at least one

    int FindParameter(std::string_view name) const;  // -1 when none
};

}  // namespace kx
