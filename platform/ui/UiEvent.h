#pragma once
// A list of listeners an interface element calls (a button's click, a slider's change).
#include <functional>
#include <utility>
#include <vector>

namespace kx {

template <class... Args>
class UiEvent {
public:
    void AddListener(std::function<void(Args...)> fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }
    void Invoke(Args... args) const {
        // A copy: a listener may add or remove listeners while the event runs.
        const auto copy = listeners_;
        for (const auto& fn : copy) fn(args...);
    }

private:
    std::vector<std::function<void(Args...)>> listeners_;
};

}  // namespace kx
