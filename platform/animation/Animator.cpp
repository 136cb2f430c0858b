/*
 * Plays a controller's states on an object's descendants: each frame it advances clip time per
 * layer, takes transitions, blends the sampled tracks into one pose, writes it to the transforms
 * and then sends the clip events that came due. SetController carries parameter values over and
 * calls Rebind, which turns track node names into channel indices, so sampling works on flat
 * arrays instead of names. StepAll drives the animators in a shared list that OnEnable and
 * OnDisable maintain. Setters, Play and CrossFade change only the stored state; the transforms
 * follow at the next Step.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/animation/AnimationLibrary.h"

namespace kx {

KX_REGISTER_CLASS(Animator);

namespace {

// A function-local static is built on first use, so the list does not depend on the initialisation
// order of other globals.
std::vector<Animator*>& Enabled() {
    static std::vector<Animator*> animators;
    return animators;
}

// Pose arrays are flat, with position, rotation and scale in that order for each node. Rotation of
// node 2 is at 2 * 3 + 1 = 7, and index % 3 gives the channel back.
constexpr int kChannels = 3;
// More passes than this through one event in one frame are dropped: a frame that long is a stall,
// and a burst of footsteps would not help it.
constexpr int kMaxPassesPerFrame = 16;

int ChannelIndex(PoseChannel c) {
    return int(c);
}

Vec4 ToVec4(const Quat& q) {
    return Vec4(q.x, q.y, q.z, q.w);
}
// The constructor takes w first while the vector keeps it last, so the order here has to mirror
// ToVec4.
Quat ToQuat(const Vec4& v) {
    return Quat(v.w, v.x, v.y, v.z);
}

// Rotations blend as normalised lerps the short way: cheap, and exact enough between poses of one
// figure.
Vec4 Blend(int channel, const Vec4& a, const Vec4& b, float f) {
    if (channel != int(PoseChannel::Rotation)) return a + (b - a) * f;
    // q and -q are the same rotation. Flipping b when the dot product is negative takes the
    // shorter arc, and for unit inputs it keeps the lerp well away from zero length, which
    // normalize could not handle.
    const Vec4 bb = glm::dot(a, b) < 0.0f ? -b : b;
    return glm::normalize(a + (bb - a) * f);
}

}  // namespace

// --- life cycle ---

void Animator::Awake() {
    // A controller already set from code wins over the one named in the field.
    if (!controller.empty() && !ctl_) SetRuntimeAnimatorController(controller);
}

void Animator::OnEnable() {
    // The flag keeps the animator from being listed twice, which would step it twice per frame.
    if (!enabledListed_) Enabled().push_back(this);
    enabledListed_ = true;
}

void Animator::OnDisable() {
    std::erase(Enabled(), this);
    enabledListed_ = false;
}

const std::vector<Animator*>& Animator::All() {
    return Enabled();
}

int Animator::InstallHook() {
    return World::AddHook(HookPhase::Animation, [] { StepAll(Time::deltaTime()); });
}

void Animator::StepAll(float dt) {
    // A copy: an event may disable or destroy animators.
    const std::vector<Animator*> now = Enabled();
    // The pointer is only compared until it is found in the live list, so an animator that an
    // earlier event took out is skipped without being touched. One enabled during the pass is not
    // in the copy and waits for the next call.
    for (Animator* a : now)
        if (std::find(Enabled().begin(), Enabled().end(), a) != Enabled().end()) a->Step(dt);
}

// --- controller ---

const std::string& Animator::runtimeAnimatorController() const {
    static const std::string none;
    return ctl_ ? ctl_->name : none;
}

// The lookup throws before SetController is entered, so on failure the previous controller, its
// parameters and its pose stay in force and the caller gets false.
bool Animator::SetRuntimeAnimatorController(std::string_view name) {
    try {
        SetController(AnimationLibrary::Controller(name));
        return true;
    } catch (const AnimationDataError& e) {
        Log::Error(std::string("[Animator] ") + gameObject()->name() + ": " + e.what());
        return false;
    }
}

// Swaps the controller and restarts its layers; null leaves the animator without one. The new
// values are collected first because they are looked up through the old ctl_ and values_, which
// must still match each other at that point.
void Animator::SetController(std::shared_ptr<const AnimatorController> ctl) {
    std::vector<float> values;
    if (ctl) {
        values.reserve(ctl->parameters.size());
        for (const AnimatorParameter& p : ctl->parameters) {
            float v = p.type == ParameterType::Trigger ? 0.0f : p.defaultValue;
            if (ctl_) {
                const int old = ctl_->FindParameter(p.name);
                // A parameter with the same name and type keeps its current value, including a
                // trigger that is set and not yet consumed. A float at 2.5 stays 2.5 whatever the
                // new default is; if the type differs, the default applies.
                if (old >= 0 && ctl_->parameters[old].type == p.type) v = values_[old];
            }
            values.push_back(v);
        }
    }
    ctl_ = std::move(ctl);
    controller = ctl_ ? ctl_->name : std::string();
    values_ = std::move(values);
    // Layers start over in their default state with the controller's weight, so earlier
    // SetLayerWeight calls do not survive a swap.
    layers_.clear();
    if (ctl_)
        for (const AnimatorLayer& l : ctl_->layers) {
            LayerRun run;
            run.current.state = l.defaultState;
            run.weight = l.weight;
            layers_.push_back(run);
        }
    Rebind();
}

// Resolves the tracks of every state to channel indices and records the rest pose. It has to run
// after any change of ctl_, since slots_ is indexed by that controller's layers, states and
// tracks.
void Animator::Rebind() {
    // Nodes first get back the pose they were bound with, so a rebind (or another controller)
    // starts from the same rest and nodes the new one does not animate are left at rest.
    pose_ = rest_;
    // Must come before the clears: it writes through the old nodes_ and nodeChannels_, which still
    // belong to the old rest_. Otherwise the rest pose read below would be whatever frame was
    // showing last.
    WritePose();
    nodes_.clear();
    nodeChannels_.clear();
    rest_.clear();
    slots_.clear();
    if (!ctl_) return;
    Transform* self = transform();
    // Runs parallel to nodes_, so tracks naming the same node share one index and one set of
    // channels.
    std::vector<std::string> names;
    auto nodeOf = [&](const std::string& clipName) -> int {
        if (clipName.empty()) return -1;
        // A leading '*' stands for nodePrefix, so one clip can serve figures whose nodes differ
        // only in prefix: with the prefix "Figure", "* L Calf" becomes "Figure L Calf".
        const std::string name = clipName[0] == '*' ? nodePrefix + clipName.substr(1) : clipName;
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return int(i);
        Transform* t = self->FindDescendant(name);
        if (!t) {
            Warn("node \"" + name + "\" of controller \"" + ctl_->name + "\" is not below the object");
            return -2;
        }
        names.push_back(name);
        nodes_.emplace_back(t->gameObject());
        nodeChannels_.push_back(0);
        return int(names.size() - 1);
    };
    for (const AnimatorLayer& layer : ctl_->layers) {
        auto& perState = slots_.emplace_back();
        for (const AnimatorState& state : layer.states) {
            // Added even for a state without a clip, so that slots_[layer][state] lines up with
            // the controller's state indices.
            auto& slots = perState.emplace_back();
            if (!state.clip) continue;
            for (const PoseTrack& track : state.clip->tracks) {
                const int node = nodeOf(track.node);
                if (node < 0) {
                    // Pushed rather than skipped, because slot i must stay the slot of track i.
                    // Sampling ignores both negative values; ApplyRootMotion looks for -1.
                    slots.push_back(node);  // -1 root, -2 missing
                    continue;
                }
                // Collects which channels some clip keys for this node: bit 1 position, 2
                // rotation, 4 scale. WritePose leaves the others alone, so code may drive them.
                nodeChannels_[node] |= uint8_t(1u << ChannelIndex(track.channel));
                slots.push_back(node * kChannels + ChannelIndex(track.channel));
            }
        }
    }
    const size_t channels = nodes_.size() * kChannels;
    rest_.assign(channels, Vec4(0.0f));
    for (size_t n = 0; n < nodes_.size(); ++n) {
        const Transform* t = nodes_[n]->transform();
        rest_[n * kChannels + 0] = Vec4(t->localPosition(), 0.0f);
        rest_[n * kChannels + 1] = ToVec4(t->localRotation());
        rest_[n * kChannels + 2] = Vec4(t->localScale(), 0.0f);
    }
    pose_ = rest_;
    scratchA_.assign(channels, Vec4(0.0f));
    scratchB_.assign(channels, Vec4(0.0f));
    stampA_.assign(channels, 0);
    stampB_.assign(channels, 0);
    done_.assign(channels, 0);
    // SamplePose raises the stamp before using it, so the zeros in the stamp arrays mean "never
    // written".
    stamp_ = 0;
}

// --- parameters ---

void Animator::Warn(std::string_view what) const {
    // Each distinct text is logged once per animator, so a bad name used every frame does not
    // flood the log.
    if (warned_.insert(std::string(what)).second)
        Log::Warning(std::string("[Animator] ") + gameObject()->name() + ": " + std::string(what));
}

// Returns the parameter's index, or -1 after a warning; setters then do nothing and getters return
// zero or false. With triggerOrBool, bools and triggers are interchangeable, but Float and Int
// never are: SetFloat on an Int parameter is refused.
int Animator::Parameter(std::string_view name, ParameterType type, bool triggerOrBool) const {
    if (!ctl_) {
        Warn("no controller (parameter \"" + std::string(name) + "\")");
        return -1;
    }
    const int i = ctl_->FindParameter(name);
    if (i < 0) {
        Warn("controller \"" + ctl_->name + "\" has no parameter \"" + std::string(name) + "\"");
        return -1;
    }
    const ParameterType t = ctl_->parameters[i].type;
    const bool ok = t == type || (triggerOrBool && (t == ParameterType::Bool || t == ParameterType::Trigger));
    if (!ok) {
        Warn("parameter \"" + std::string(name) + "\" of controller \"" + ctl_->name +
             "\" is of another type");
        return -1;
    }
    return i;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (int i = Parameter(name, ParameterType::Float); i >= 0) values_[i] = value;
}
float Animator::GetFloat(std::string_view name) const {
    const int i = Parameter(name, ParameterType::Float);
    return i >= 0 ? values_[i] : 0.0f;
}
void Animator::SetInteger(std::string_view name, int value) {
    // All parameters share one float array, so integers beyond 16,777,216 in magnitude may be
    // rounded.
    if (int i = Parameter(name, ParameterType::Int); i >= 0) values_[i] = float(value);
}
int Animator::GetInteger(std::string_view name) const {
    const int i = Parameter(name, ParameterType::Int);
    return i >= 0 ? int(values_[i]) : 0;
}
void Animator::SetBool(std::string_view name, bool value) {
    if (int i = Parameter(name, ParameterType::Bool, true); i >= 0) values_[i] = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(std::string_view name) const {
    const int i = Parameter(name, ParameterType::Bool, true);
    return i >= 0 && values_[i] != 0.0f;
}
void Animator::SetTrigger(std::string_view name) {
    // Stays set across frames until a transition that lists it is taken or ResetTrigger clears it.
    if (int i = Parameter(name, ParameterType::Trigger, true); i >= 0) values_[i] = 1.0f;
}
void Animator::ResetTrigger(std::string_view name) {
    if (int i = Parameter(name, ParameterType::Trigger, true); i >= 0) values_[i] = 0.0f;
}

// --- states and layers ---

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    if (!ctl_) return Warn("no controller (Play \"" + std::string(state) + "\")");
    for (size_t l = 0; l < layers_.size(); ++l) {
        if (layer >= 0 && size_t(layer) != l) continue;
        const int s = ctl_->layers[l].FindState(state);
        if (s < 0) continue;
        LayerRun& run = layers_[l];
        const AnimatorState& st = ctl_->layers[l].states[s];
        // A state without a clip counts as one second long, here and wherever normalised time is
        // used.
        const float length = st.clip ? st.clip->length : 1.0f;
        // Time is kept in seconds: 0.5 in a 2 second clip starts at 1.0. The fresh flag lets an
        // event exactly at the start time fire on the next step.
        run.current = Playing{s, normalizedTime * length, normalizedTime * length, true};
        run.inTransition = false;
        return;
    }
    Warn("controller \"" + ctl_->name + "\" has no state \"" + std::string(state) + "\"" +
         (layer >= 0 ? " on layer " + std::to_string(layer) : std::string()));
}

void Animator::CrossFade(std::string_view state, float seconds, int layer) {
    if (!ctl_) return Warn("no controller (CrossFade \"" + std::string(state) + "\")");
    for (size_t l = 0; l < layers_.size(); ++l) {
        if (layer >= 0 && size_t(layer) != l) continue;
        const int s = ctl_->layers[l].FindState(state);
        if (s < 0) continue;
        // Goes through the same path as a controller's own transition, but without checking
        // conditions or consuming triggers. Zero or negative seconds cut straight to the state.
        AnimatorTransition t;
        t.to = s;
        t.duration = seconds;
        StartTransition(layers_[l], t);
        return;
    }
    Warn("controller \"" + ctl_->name + "\" has no state \"" + std::string(state) + "\"");
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (layer < 0 || layer >= layerCount()) return Warn("no layer " + std::to_string(layer));
    // On layer 0 the weight is stored but has no effect on the pose, since the base layer is
    // always applied in full.
    layers_[layer].weight = Math::Clamp01(weight);
}
float Animator::GetLayerWeight(int layer) const {
    return layer >= 0 && layer < layerCount() ? layers_[layer].weight : 0.0f;
}
// During a cross-fade this is still the state being left; GetNextStateName gives the one coming
// in.
std::string_view Animator::GetCurrentStateName(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    return ctl_->layers[layer].states[layers_[layer].current.state].name;
}
std::string_view Animator::GetNextStateName(int layer) const {
    if (!IsInTransition(layer)) return {};
    return ctl_->layers[layer].states[layers_[layer].next.state].name;
}
bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < layerCount() && layers_[layer].inTransition;
}
float Animator::GetTransitionProgress(int layer) const {
    if (!IsInTransition(layer)) return 0.0f;
    const LayerRun& r = layers_[layer];
    return r.fadeDuration > 0.0f ? Math::Clamp01(r.fadeElapsed / r.fadeDuration) : 1.0f;
}
float Animator::GetCurrentNormalizedTime(int layer) const {
    if (layer < 0 || layer >= layerCount()) return 0.0f;
    const LayerRun& r = layers_[layer];
    const AnimatorState& s = ctl_->layers[layer].states[r.current.state];
    // Not wrapped or clamped, as time keeps running past the end: 5 seconds into a 2 second clip
    // gives 2.5, looping or not.
    return r.current.time / (s.clip ? s.clip->length : 1.0f);
}
bool Animator::HasState(int layer, std::string_view state) const {
    return ctl_ && layer >= 0 && layer < layerCount() && ctl_->layers[layer].FindState(state) >= 0;
}

// --- the step ---

float Animator::Rate(const AnimatorState& s) const {
    float rate = s.speed * speed;
    if (!s.speedParameters.empty()) {
        float sq = 0.0f;
        for (int p : s.speedParameters) sq += values_[p] * values_[p];
        rate *= std::sqrt(sq);
    }
    return std::max(rate, 0.0f);
}

// Moves one state's clock and queues the events it passed. The clock and the fresh flag change
// even when fireEvents is false, so events passed in silence are lost, not delayed.
void Animator::Advance(Playing& p, const AnimatorLayer& layer, float dt, bool fireEvents) {
    const AnimatorState& s = layer.states[p.state];
    const float t0 = p.time;
    const float t1 = t0 + dt * Rate(s);
    const bool fresh = p.fresh;
    p.prevTime = t0;
    p.time = t1;
    p.fresh = false;
    // With no time gained there is nothing to fire, except on entry, where an event at the start
    // time still counts.
    if (!fireEvents || !s.clip || s.clip->events.empty() || (t1 <= t0 && !fresh)) return;
    const AnimationClip& clip = *s.clip;
    const float len = clip.length;
    if (!s.loop) {
        // Time is not clamped at the end, so once an event lies behind t0 it cannot match again.
        for (const AnimationEvent& e : clip.events)
            if ((fresh ? e.time >= t0 : e.time > t0) && e.time <= t1) events_.push_back({e.function, &e.arg});
        return;
    }
    // Each pass through an event's time fires it once: the passes are the k >= 0 with
    // t0 < time + k * length <= t1 (t0 itself counts on entry). In pass order, then clip order.
    std::vector<std::pair<float, size_t>>& passes = passes_;
    passes.clear();
    for (size_t i = 0; i < clip.events.size(); ++i) {
        const float tau = clip.events[i].time;
        const double lo = (double(t0) - tau) / len;
        const double hi = (double(t1) - tau) / len;
        // For length 1, an event at 0.25 and a step from 0.9 to 2.3, lo is 0.65 and hi is 2.05, so
        // k runs from 1 to 2 and the event fires at 1.25 and 2.25. On entry ceil replaces floor +
        // 1, so that a pass exactly at t0 is included.
        long k0 = fresh ? long(std::ceil(lo)) : long(std::floor(lo)) + 1;
        k0 = std::max(k0, 0L);
        // Under the cap the earliest passes are kept and the later ones dropped.
        const long k1 = std::min(long(std::floor(hi)), k0 + kMaxPassesPerFrame - 1);
        for (long k = k0; k <= k1; ++k) passes.emplace_back(tau + float(k) * len, i);
    }
    std::stable_sort(passes.begin(), passes.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [when, i] : passes) events_.push_back({clip.events[i].function, &clip.events[i].arg});
}

// True when the source state, the exit time and all conditions agree; a transition with no
// conditions passes that last part. It changes nothing, so triggers are consumed by the caller.
bool Animator::Holds(const AnimatorTransition& t, const LayerRun& run, const AnimatorLayer& layer) const {
    if (t.from >= 0 && t.from != run.current.state) return false;
    if (t.from < 0 && !t.canTransitionToSelf) {
        // Compares with the state the layer is heading for. Without this an any-state transition
        // whose conditions stay true would restart its own target on every step.
        const int target = run.inTransition ? run.next.state : run.current.state;
        if (target == t.to) return false;
    }
    if (t.exitTime) {
        const AnimatorState& s = layer.states[run.current.state];
        const float len = s.clip ? s.clip->length : 1.0f;
        const float n0 = run.current.prevTime / len, n1 = run.current.time / len, e = *t.exitTime;
        // Here the exit time is a threshold on total time: 2.5 on a loop holds from the middle of
        // the third pass onwards. Below 1 on a loop it must be crossed in this very step: with e =
        // 0.25, going from 0.9 to 1.3 crosses 1.25 and holds, while 0.3 to 0.9 does not.
        if (!s.loop || e >= 1.0f) {
            if (n1 < e) return false;
        } else {
            // Crossed e + k for some k >= 0 during the last advance (or sits on it at entry).
            if (std::floor(n1 - e) < std::max(std::floor(n0 - e) + 1.0f, 0.0f) &&
                !(run.current.fresh && n0 == e))
                return false;
        }
    }
    for (const TransitionCondition& c : t.conditions) {
        const float v = values_[c.parameter];
        switch (c.op) {
            case ConditionOp::Greater:
                if (!(v > c.threshold)) return false;
                break;
            case ConditionOp::Less:
                if (!(v < c.threshold)) return false;
                break;
            case ConditionOp::Equals:
                // An exact comparison, which suits integer parameters; a computed float may miss
                // the threshold by a rounding error.
                if (!(v == c.threshold)) return false;
                break;
            case ConditionOp::NotEquals:
                if (!(v != c.threshold)) return false;
                break;
            case ConditionOp::If:
                if (v == 0.0f) return false;
                break;
            case ConditionOp::IfNot:
                if (v != 0.0f) return false;
                break;
        }
    }
    return true;
}

// Begins a fade or, without a duration, cuts at once. So while inTransition is set, fadeDuration
// is above zero.
void Animator::StartTransition(LayerRun& run, const AnimatorTransition& t) {
    if (run.inTransition) {
        // Interrupted: the fade goes on from whichever of the two weighs more now.
        const float f = run.fadeDuration > 0.0f ? run.fadeElapsed / run.fadeDuration : 1.0f;
        // At 0.12 s into a 0.2 s fade the share is 0.6, so the incoming state becomes the one to
        // fade from; at 0.06 s it is 0.3 and the current one stays.
        if (f >= 0.5f) run.current = run.next;
    }
    if (t.duration <= 0.0f) {
        run.current = Playing{t.to, 0.0f, 0.0f, true};
        run.inTransition = false;
        return;
    }
    run.next = Playing{t.to, 0.0f, 0.0f, true};
    run.inTransition = true;
    run.fadeElapsed = 0.0f;
    run.fadeDuration = t.duration;
}

// List order is priority: the first transition that holds is taken, at most one per layer and
// step.
void Animator::EvaluateTransitions(LayerRun& run, const AnimatorLayer& layer) {
    for (const AnimatorTransition& t : layer.transitions) {
        // While cross-fading only any-state transitions may cut in.
        if (run.inTransition && t.from >= 0) continue;
        if (!Holds(t, run, layer)) continue;
        // Only the triggers of the transition taken are cleared. Layers run in order, so a trigger
        // consumed here is already gone for the layers after this one.
        for (const TransitionCondition& c : t.conditions)
            if (ctl_->parameters[c.parameter].type == ParameterType::Trigger) values_[c.parameter] = 0.0f;
        StartTransition(run, t);
        return;
    }
}

void Animator::Step(float dt) {
    if (!ctl_) return;
    // Queued events point at arguments inside this controller's clips, so it must live until the
    // last one is delivered, even if a receiver sets another controller.
    const std::shared_ptr<const AnimatorController> keep = ctl_;  // events may swap it
    events_.clear();
    for (size_t l = 0; l < layers_.size(); ++l) {
        LayerRun& run = layers_[l];
        const AnimatorLayer& layer = ctl_->layers[l];
        // A layer at zero weight still advances and changes state, so it is in step when faded in,
        // but it stays silent.
        const bool fire = l == 0 || run.weight > 0.0f;
        Advance(run.current, layer, dt, fire);
        if (run.inTransition) {
            Advance(run.next, layer, dt, fire);
            run.fadeElapsed += dt;
            // Finishing the fade before evaluating lets the new current state's own transitions be
            // taken in this same step.
            if (run.fadeElapsed >= run.fadeDuration) {
                run.current = run.next;
                run.inTransition = false;
            }
        }
        EvaluateTransitions(run, layer);
        if (l == 0) ApplyRootMotion(run, layer);
    }
    SamplePose();
    WritePose();
    if (events_.empty()) return;
    // Delivered after the pose is written, so receivers see this frame's pose and may change the
    // animator freely (their changes apply from the next step).
    const std::vector<PendingEvent> due = std::move(events_);
    events_.clear();
    const Ref<GameObject> self(gameObject());
    for (const PendingEvent& e : due) {
        // A receiver may have destroyed the object, in which case the remaining events are
        // dropped.
        if (!self) break;
        self->SendMessage(e.function, *e.arg);
    }
}

// Builds the pose from rest upwards, each layer blending over the result of those below. Channels
// no active state keys therefore return to rest rather than keep last frame's value.
void Animator::SamplePose() {
    if (nodes_.empty()) return;
    pose_ = rest_;
    for (size_t l = 0; l < layers_.size(); ++l) {
        const LayerRun& run = layers_[l];
        const float w = l == 0 ? 1.0f : run.weight;
        if (w <= 0.0f) continue;
        const AnimatorLayer& layer = ctl_->layers[l];
        // A new stamp per layer invalidates the scratch values of earlier layers and frames
        // without clearing the arrays.
        ++stamp_;
        auto sample = [&](const Playing& p, std::vector<Vec4>& out, std::vector<uint32_t>& stamps) {
            const AnimatorState& s = layer.states[p.state];
            if (!s.clip) return;
            // A looping time equal to the length wraps to 0; a one-shot holds its last pose.
            const float t = s.loop ? std::fmod(std::max(p.time, 0.0f), s.clip->length)
                                   : std::clamp(p.time, 0.0f, s.clip->length);
            const std::vector<int>& slots = slots_[l][p.state];
            for (size_t i = 0; i < slots.size(); ++i) {
                const int c = slots[i];
                if (c < 0) continue;
                out[c] = s.clip->tracks[i].Sample(t);
                stamps[c] = stamp_;
            }
        };
        sample(run.current, scratchA_, stampA_);
        float f = 0.0f;
        if (run.inTransition) {
            sample(run.next, scratchB_, stampB_);
            f = run.fadeDuration > 0.0f ? Math::Clamp01(run.fadeElapsed / run.fadeDuration) : 1.0f;
        }
        auto apply = [&](int c, const Vec4& v) {
            // The cross-fade is settled first, then the layer weight. A position fading from 0 to
            // 10 at 0.25 gives 2.5; at weight 0.5 over a lower value of 1 the result is 1.75.
            pose_[c] = w >= 1.0f ? v : Blend(c % kChannels, pose_[c], v, w);
            done_[c] = stamp_;  // a second track on one channel is not blended twice
        };
        for (int c : slots_[l][run.current.state]) {
            if (c < 0 || done_[c] == stamp_) continue;
            // A channel the incoming state does not key fades towards what the lower layers, or
            // the rest pose, supply.
            const Vec4 b = run.inTransition && stampB_[c] == stamp_ ? scratchB_[c] : pose_[c];
            apply(c, run.inTransition ? Blend(c % kChannels, scratchA_[c], b, f) : scratchA_[c]);
        }
        if (run.inTransition)  // channels only the next state keys fade in from the layers below
            for (int c : slots_[l][run.next.state])
                if (c >= 0 && done_[c] != stamp_) apply(c, Blend(c % kChannels, pose_[c], scratchB_[c], f));
    }
}

void Animator::WritePose() {
    for (size_t n = 0; n < nodes_.size(); ++n) {
        GameObject* g = nodes_[n].get();
        // A node destroyed since the last Rebind is skipped; its slots stay, so the indices of the
        // others remain valid.
        if (!g) continue;
        Transform* t = g->transform();
        const uint8_t ch = nodeChannels_[n];
        const size_t base = n * kChannels;
        if ((ch & 3) == 3)
            t->SetLocalPositionAndRotation(Vec3(pose_[base]), ToQuat(pose_[base + 1]));
        else if (ch & 1)
            t->SetLocalPosition(Vec3(pose_[base]));
        else if (ch & 2)
            t->SetLocalRotation(ToQuat(pose_[base + 1]));
        if (ch & 4) t->SetLocalScale(Vec3(pose_[base + 2]));
    }
}

// Moves the object itself by the base layer's tracks with an empty node name. Those tracks are not
// in nodes_, so with applyRootMotion off they have no effect.
void Animator::ApplyRootMotion(const LayerRun& run, const AnimatorLayer& layer) {
    if (!applyRootMotion) return;
    const float f = run.inTransition && run.fadeDuration > 0.0f ? run.fadeElapsed / run.fadeDuration : 0.0f;
    // Motion is not blended in a fade: the incoming state supplies it once its share passes one
    // half.
    const Playing& p = f > 0.5f ? run.next : run.current;
    const AnimatorState& s = layer.states[p.state];
    if (!s.clip) return;
    const AnimationClip& clip = *s.clip;
    const std::vector<int>& slots = slots_[0][p.state];
    Vec3 move(0.0f);
    Quat turn = Math::Identity;
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i] != -1) continue;
        const PoseTrack& track = clip.tracks[i];
        if (track.channel == PoseChannel::Scale) continue;
        // The change from the last time to this one, through the end when the loop wrapped.
        const float a = clip.ClipTime(p.prevTime), b = clip.ClipTime(p.time);
        // Counts the loop ends passed: from 1.5 to 2.5 in a 2 second clip is 1 - 0 = 1, which adds
        // one full start-to-end displacement below.
        const long wraps =
            s.loop ? long(std::floor(p.time / clip.length)) - long(std::floor(p.prevTime / clip.length)) : 0;
        if (track.channel == PoseChannel::Position) {
            const Vec3 full = Vec3(track.Sample(clip.length)) - Vec3(track.Sample(0.0f));
            move += Vec3(track.Sample(b)) - Vec3(track.Sample(a)) + full * float(wraps);
        } else {
            const Quat qa = ToQuat(track.Sample(a)), qb = ToQuat(track.Sample(b));
            turn = turn * (Math::Inverse(qa) * qb);
        }
    }
    Transform* t = transform();
    // The clip's motion is in the object's own space, so it is turned by the rotation held before
    // this step's turn is applied.
    t->SetLocalPositionAndRotation(t->localPosition() + t->localRotation() * move, t->localRotation() * turn);
}

}  // namespace kx
