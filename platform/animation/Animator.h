#pragma once
// Stand-in of the animation service until it lands: keeps the parameters, the layer weights and
// the state asked for, and poses nothing. Same interface as the real one, so callers do not change.
#include <map>
#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/Fields.h"

namespace kx {

class Animator : public Component {
public:
    std::string controller;
    std::string nodePrefix;
    bool applyRootMotion = false;
    float speed = 1.0f;

    void SetFloat(std::string_view name, float value) { values_[std::string(name)] = value; }
    float GetFloat(std::string_view name) const { return Value(name); }
    void SetInteger(std::string_view name, int value) { values_[std::string(name)] = float(value); }
    int GetInteger(std::string_view name) const { return int(Value(name)); }
    void SetBool(std::string_view name, bool value) { values_[std::string(name)] = value ? 1.0f : 0.0f; }
    bool GetBool(std::string_view name) const { return Value(name) != 0.0f; }
    void SetTrigger(std::string_view name) { SetBool(name, true); }
    void ResetTrigger(std::string_view name) { SetBool(name, false); }

    void Play(std::string_view state, int layer = -1, float = 0.0f) { state_[layer] = std::string(state); }
    void CrossFade(std::string_view state, float, int layer = -1) { Play(state, layer); }
    void SetLayerWeight(int layer, float weight) { weights_[layer] = weight; }
    float GetLayerWeight(int layer) const {
        const auto it = weights_.find(layer);
        return it == weights_.end() ? (layer == 0 ? 1.0f : 0.0f) : it->second;
    }
    std::string_view GetCurrentStateName(int layer) const {
        const auto it = state_.find(layer);
        return it == state_.end() ? std::string_view{} : std::string_view(it->second);
    }

private:
    float Value(std::string_view name) const {
        const auto it = values_.find(name);
        return it == values_.end() ? 0.0f : it->second;
    }
    std::map<std::string, float, std::less<>> values_;
    std::map<int, float> weights_;
    std::map<int, std::string> state_;
};
KX_FIELDS(Animator, controller, nodePrefix, applyRootMotion, speed);

}  // namespace kx
