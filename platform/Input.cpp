/*
 * Turns one device or timeline frame per input phase into the state that queries read until the
 * next phase. Latch does the work: it takes the frame, masks consumed keys, latches the virtual
 * buttons, evaluates each binding entry and folds the results into one record per name. Everything
 * sits in a single State that the static methods reach through S() and Reset replaces whole.
 * Queries by string look the record up, while an InputName caches a pointer to it that holds until
 * the epoch changes.
 */
#include "platform/Input.h"

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>

#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/input/InputTimeline.h"

namespace kx {

namespace {

struct VirtualAxisSlot {
    float value = 0.0f;
    bool registered = false;
};

// A tap pressed and released between two phases leaves pressed false but pressedSince true, so the
// next Latch still sees the press.
struct VirtualButton {
    bool registered = false;
    bool pressed = false;       // as set now
    bool pressedSince = false;  // went down since the last input phase
    bool wasHeld = false;
    ButtonState latched;
};

}  // namespace

// Records stay where they are until Reset (map nodes), so names and handles keep pointers to them.
struct InputNamed {
    std::string name;
    bool defined = false;         // false: only asked for through an InputName so far
    // Indices rather than pointers, rebuilt by SetBindings. One name may have several entries.
    std::vector<size_t> entries;  // into the binding table
    float value = 0.0f, raw = 0.0f;
    ButtonState button;
    // Stays set after the control is unregistered, so readers must check registered as well as
    // null.
    const VirtualAxisSlot* virtualAxis = nullptr;
    const VirtualButton* virtualButton = nullptr;
};

namespace {

using Named = InputNamed;

// Bumped by Reset: what an InputName resolved before points into the old state.
uint64_t& Epoch() {
    // Starts at 1 while a new InputName holds 0, so its first read has to resolve.
    static uint64_t epoch = 1;
    return epoch;
}

struct State {
    DeviceInput devices;
    InputBindings bindings;
    // smoothed and readings run parallel to bindings.axes: SetBindings sizes both, and Latch uses
    // one index for all three.
    std::vector<float> smoothed;  // per binding entry
    std::vector<AxisReading> readings;
    std::map<std::string, Named, std::less<>> named;
    // Never erased before Reset (unregistering clears the flag): named records point at them.
    std::map<std::string, VirtualAxisSlot, std::less<>> virtualAxes;
    std::map<std::string, VirtualButton, std::less<>> virtualButtons;
    // Missing names already logged, so a query repeated each frame logs once. SetBindings and
    // Reset empty it.
    std::set<std::string, std::less<>> reported;
    FrameInput frame;
    int screenWidth = 0, screenHeight = 0;  // from a timeline; 0: the devices'
    std::optional<InputTimeline> timeline;
    std::unique_ptr<InputRecorder> recorder;
    std::function<void(int)> controllersChanged;
    int controllers = 0;
    int hook = 0;
    bool cursorVisible = true;
    bool cursorLocked = false;
    // Keys whose press something took (ConsumePress): they read as released until let go.
    std::bitset<KeyCodeCount> consumed;
};

State& S() {
    static State s;
    return s;
}

// Keeps the larger magnitude; ties keep the first.
void Farther(float& into, float v) {
    // With 0.3 in place, -0.8 wins; with 0.5 in place, -0.5 does not. A NaN in v compares false
    // and is dropped.
    if (std::abs(v) > std::abs(into)) into = v;
}

// The record of a name, made when missing (defined says whether anything defines it yet).
Named& Record(std::string_view name) {
    State& s = S();
    auto it = s.named.find(name);
    if (it == s.named.end()) {
        it = s.named.emplace(std::string(name), Named{}).first;
        Named& n = it->second;
        n.name = std::string(name);
        if (auto a = s.virtualAxes.find(name); a != s.virtualAxes.end()) n.virtualAxis = &a->second;
        if (auto b = s.virtualButtons.find(name); b != s.virtualButtons.end()) n.virtualButton = &b->second;
    }
    return it->second;
}

// The defined flag then stays set until Reset, even when the binding or control behind it is gone.
Named& Ensure(std::string_view name) {
    Named& n = Record(name);
    n.defined = true;
    return n;
}

const Named* Defined(const Named* n, std::string_view name) {
    State& s = S();
    if (n && n->defined) return n;
    if (s.reported.insert(std::string(name)).second)
        Log::Error(
            "Input: no axis or button named \"" + std::string(name) + "\" in " +
            (s.bindings.source.empty() ? std::string("the bindings (none loaded)") : s.bindings.source));
    return nullptr;
}

// Never adds a record, so asking for an unknown name by string leaves the table as it was.
const Named* Find(std::string_view name) {
    State& s = S();
    auto it = s.named.find(name);
    return Defined(it != s.named.end() ? &it->second : nullptr, name);
}

// A virtual axis counts while registered.
float VirtualValue(const Named& n) {
    return n.virtualAxis && n.virtualAxis->registered ? n.virtualAxis->value : 0.0f;
}

float AxisOf(const Named* n, bool raw) {
    if (!n) return 0.0f;
    float v = raw ? n->raw : n->value;
    // The virtual axis is joined at read time, not in Latch, so a value set during the frame shows
    // at once. A latched 0.4 with a virtual -1 reads -1.
    if (n->virtualAxis && n->virtualAxis->registered) Farther(v, n->virtualAxis->value);
    return v;
}

ButtonState Key(KeyCode key) {
    const auto i = static_cast<size_t>(key);
    // Code 0 and codes from KeyCodeCount up read as released and never reach the frame.
    if (i == 0 || i >= KeyCodeCount) return {};
    return S().frame.Key(key);
}

}  // namespace

void Input::Install() {
    State& s = S();
    // Installing twice must not leave two hooks, or each frame would latch twice and lose its
    // edges.
    if (s.hook) World::RemoveHook(s.hook);
    s.hook = World::AddHook(HookPhase::Input, [] { Latch(Time::unscaledDeltaTime()); });
}

void Input::LoadBindings(const std::filesystem::path& file) {
    // The file is loaded before anything is replaced, so a throwing Load leaves the current
    // bindings in force.
    SetBindings(InputBindings::Load(file));
}

void Input::SetBindings(InputBindings bindings) {
    State& s = S();
    s.bindings = std::move(bindings);
    s.smoothed.assign(s.bindings.axes.size(), 0.0f);
    s.readings.assign(s.bindings.axes.size(), {});
    // Old indices must go before the new ones are added, since they refer to the previous table. A
    // name at places 0 and 2 of the new table ends up with entries {0, 2}.
    for (auto& [name, n] : s.named) n.entries.clear();
    for (size_t i = 0; i < s.bindings.axes.size(); ++i) Ensure(s.bindings.axes[i].name).entries.push_back(i);
    s.reported.clear();
}

const InputBindings& Input::Bindings() {
    return S().bindings;
}

void Input::Latch(float dt) {
    State& s = S();
    // The devices are latched even while a timeline plays; the result is then discarded, so live
    // events do not pile up until playback stops.
    FrameInput live = s.devices.Latch();
    if (s.timeline) {
        s.frame = s.timeline->Next();
        s.screenWidth = s.frame.screenWidth;
        s.screenHeight = s.frame.screenHeight;
    } else {
        s.frame = std::move(live);
    }
    // A taken press stays out of every reading until its key is let go; the recording keeps the
    // devices' own frame, so a replay takes the press the same way.
    std::optional<FrameInput> unmasked;
    if (s.consumed.any()) {
        unmasked = s.frame;
        // Narrowing to the keys still held comes before the masking: a key let go leaves the set
        // here, and its next press counts again. A key that stays down is stripped from held, down
        // and up in each phase.
        s.consumed &= s.frame.held;
        s.frame.held &= ~s.consumed;
        s.frame.down &= ~s.consumed;
        s.frame.up &= ~s.consumed;
    }
    const FrameInput& f = s.frame;

    for (auto& [name, vb] : s.virtualButtons) {
        if (!vb.registered) {
            vb = VirtualButton{};
            continue;
        }
        // Must run before wasHeld is overwritten, because the edges come from comparing the
        // previous phase with this one.
        vb.latched = LatchButton(vb.wasHeld, vb.pressed, vb.pressedSince);
        vb.wasHeld = vb.pressed;
        vb.pressedSince = false;
    }
    // A name known only to the frame needs its record now, or the loop over named below would pass
    // it by.
    for (const auto& [name, v] : f.axes) Ensure(name);
    for (const auto& [name, b] : f.buttons) Ensure(name);

    // Each entry is read once per phase, before the names are folded, so its smoothing gets dt a
    // single time.
    for (size_t i = 0; i < s.bindings.axes.size(); ++i)
        s.readings[i] = ReadAxis(s.bindings.axes[i], f, dt, s.smoothed[i]);

    // Axis values compete by magnitude while button states are ORed: entries reading 0.3 and -1
    // give -1, and either one can hold the button. pressed is gathered apart from held so that a
    // press already released still counts.
    for (auto& [name, n] : s.named) {
        float value = 0.0f, raw = 0.0f;
        bool held = false, pressed = false;
        for (size_t i : n.entries) {
            const AxisReading& r = s.readings[i];
            Farther(value, r.value);
            Farther(raw, r.raw);
            held = held || r.held;
            pressed = pressed || r.pressed;
        }
        if (auto it = f.axes.find(name); it != f.axes.end()) {
            Farther(value, it->second);
            Farther(raw, it->second);
            // An axis present in the frame holds the button whatever its value, even 0.
            held = true;
        }
        if (auto it = f.buttons.find(name); it != f.buttons.end()) {
            held = held || it->second.held;
            pressed = pressed || it->second.down;
        }
        // Only the held state is taken here; AxisOf adds the value when the axis is read.
        if (n.virtualAxis && n.virtualAxis->registered) held = held || VirtualValue(n) != 0.0f;
        if (n.virtualButton && n.virtualButton->registered) {
            held = held || n.virtualButton->latched.held;
            pressed = pressed || n.virtualButton->latched.down;
        }
        n.value = value;
        n.raw = raw;
        // n.button.held is still the previous phase's state at this point, which is what the edges
        // are measured against.
        n.button = LatchButton(n.button.held, held, pressed);
    }

    if (f.controllers != s.controllers) {
        // Stored before the call, so a listener asking ControllerCount gets the new number. The
        // named records are up to date by then too.
        s.controllers = f.controllers;
        if (s.controllersChanged) s.controllersChanged(s.controllers);
    }
    if (s.recorder) s.recorder->Write(unmasked ? *unmasked : f, dt);
}

// Collects the name's keys that are down, adds them to the consumed set for later phases, and
// corrects the records already latched for this one. An unknown name is ignored without an error.
void Input::ConsumePress(std::string_view name) {
    State& s = S();
    auto it = s.named.find(name);
    if (it == s.named.end()) return;
    std::bitset<KeyCodeCount> keys;
    for (size_t i : it->second.entries) {
        const AxisBinding& b = s.bindings.axes[i];
        if (b.source != AxisSource::Buttons) continue;
        // down is tested as well as held, to catch a key tapped and released within the phase.
        for (const std::vector<KeyCode>* list : {&b.positive, &b.negative})
            for (KeyCode k : *list)
                if (s.frame.held[size_t(k)] || s.frame.down[size_t(k)]) keys.set(size_t(k));
    }
    // A name held only by a pad axis or a virtual control has no keys to take, so nothing changes.
    if (keys.none()) return;
    s.consumed |= keys;
    // This frame is latched already: every other name those keys feed forgets the press now.
    for (auto& [other, n] : s.named) {
        bool fed = false;
        for (size_t i : n.entries) {
            const AxisBinding& b = s.bindings.axes[i];
            if (b.source != AxisSource::Buttons) continue;
            for (const std::vector<KeyCode>* list : {&b.positive, &b.negative})
                for (KeyCode k : *list) fed = fed || keys[size_t(k)];
        }
        if (!fed) continue;
        // If Submit and Jump share a key, consuming Submit leaves its down set but clears Jump's.
        // held is cleared for both, so the next phase sees no release edge.
        if (&n != &it->second) n.button.down = false;
        n.button.held = false;
    }
}

float Input::GetAxis(std::string_view name) {
    return AxisOf(Find(name), false);
}

float Input::GetAxisRaw(std::string_view name) {
    return AxisOf(Find(name), true);
}

const InputNamed* Input::Resolve(const InputName& name) {
    // After Reset the cached pointer dangles, so the epoch is compared before it is used. Record
    // makes a placeholder for a name not yet defined; a later binding or registration marks that
    // same record, and no new lookup is needed.
    if (name.epoch_ != Epoch()) {
        name.named_ = &Record(name.name());
        name.epoch_ = Epoch();
    }
    return Defined(name.named_, name.name());
}
float Input::GetAxis(const InputName& name) {
    return AxisOf(Resolve(name), false);
}
float Input::GetAxisRaw(const InputName& name) {
    return AxisOf(Resolve(name), true);
}
bool Input::GetButton(const InputName& name) {
    const Named* n = Resolve(name);
    return n && n->button.held;
}
bool Input::GetButtonDown(const InputName& name) {
    const Named* n = Resolve(name);
    return n && n->button.down;
}
bool Input::GetButtonUp(const InputName& name) {
    const Named* n = Resolve(name);
    return n && n->button.up;
}

bool Input::GetButton(std::string_view name) {
    const Named* n = Find(name);
    return n && n->button.held;
}
bool Input::GetButtonDown(std::string_view name) {
    const Named* n = Find(name);
    return n && n->button.down;
}
bool Input::GetButtonUp(std::string_view name) {
    const Named* n = Find(name);
    return n && n->button.up;
}
// Asks without logging. A placeholder made by reading an InputName does not count.
bool Input::HasName(std::string_view name) {
    auto it = S().named.find(name);
    return it != S().named.end() && it->second.defined;
}

bool Input::GetKey(KeyCode key) {
    return Key(key).held;
}
bool Input::GetKeyDown(KeyCode key) {
    return Key(key).down;
}
bool Input::GetKeyUp(KeyCode key) {
    return Key(key).up;
}
bool Input::AnyKey() {
    return S().frame.held.any();
}
bool Input::AnyKeyDown() {
    return S().frame.down.any();
}
const std::string& Input::InputString() {
    return S().frame.text;
}

bool Input::GetMouseButton(int b) {
    return b >= 0 && b < MouseButtonCount && GetKey(MouseButtonKey(b));
}
bool Input::GetMouseButtonDown(int b) {
    return b >= 0 && b < MouseButtonCount && GetKeyDown(MouseButtonKey(b));
}
bool Input::GetMouseButtonUp(int b) {
    return b >= 0 && b < MouseButtonCount && GetKeyUp(MouseButtonKey(b));
}
Vec2 Input::MousePosition() {
    return S().frame.mousePosition;
}
Vec2 Input::MouseDelta() {
    return S().frame.mouseDelta;
}
Vec2 Input::MouseScrollDelta() {
    return S().frame.wheel;
}

int Input::TouchCount() {
    return static_cast<int>(S().frame.touches.size());
}
// The reference points into the latched frame, which the next Latch replaces; copy the touch to
// keep it longer.
const Touch& Input::GetTouch(int index) {
    const std::vector<Touch>& t = S().frame.touches;
    if (index < 0 || index >= static_cast<int>(t.size()))
        throw std::out_of_range("Input::GetTouch(" + std::to_string(index) +
                                "): " + std::to_string(t.size()) + " touches this frame");
    return t[static_cast<size_t>(index)];
}
const std::vector<Touch>& Input::Touches() {
    return S().frame.touches;
}

int Input::ScreenWidth() {
    return S().screenWidth > 0 ? S().screenWidth : S().devices.ScreenWidth();
}
int Input::ScreenHeight() {
    return S().screenHeight > 0 ? S().screenHeight : S().devices.ScreenHeight();
}
void Input::SetScreenSize(int width, int height) {
    S().devices.SetScreenSize(width, height);
}

int Input::ControllerCount() {
    return S().controllers;
}
void Input::SetControllersChanged(std::function<void(int)> listener) {
    S().controllersChanged = std::move(listener);
}

void Input::RegisterVirtualAxis(std::string_view name) {
    State& s = S();
    auto it = s.virtualAxes.try_emplace(std::string(name)).first;
    // Registering again keeps the current value; only a new or unregistered slot starts from 0.
    if (!it->second.registered) it->second = VirtualAxisSlot{0.0f, true};
    Ensure(name).virtualAxis = &it->second;
}
void Input::UnregisterVirtualAxis(std::string_view name) {
    if (auto it = S().virtualAxes.find(name); it != S().virtualAxes.end()) it->second = VirtualAxisSlot{};
}
bool Input::HasVirtualAxis(std::string_view name) {
    auto it = S().virtualAxes.find(name);
    return it != S().virtualAxes.end() && it->second.registered;
}
void Input::SetVirtualAxis(std::string_view name, float value) {
    RegisterVirtualAxis(name);
    // The slot exists because of the call above. An infinity would win every comparison in
    // Farther, so non-finite values become 0; finite ones are not clamped.
    S().virtualAxes.find(name)->second.value = std::isfinite(value) ? value : 0.0f;
}
float Input::VirtualAxis(std::string_view name) {
    auto it = S().virtualAxes.find(name);
    return it == S().virtualAxes.end() || !it->second.registered ? 0.0f : it->second.value;
}

void Input::RegisterVirtualButton(std::string_view name) {
    State& s = S();
    auto it = s.virtualButtons.try_emplace(std::string(name)).first;
    if (!it->second.registered) {
        it->second = VirtualButton{};
        it->second.registered = true;
    }
    Ensure(name).virtualButton = &it->second;
}
void Input::UnregisterVirtualButton(std::string_view name) {
    if (auto it = S().virtualButtons.find(name); it != S().virtualButtons.end()) it->second = VirtualButton{};
}
bool Input::HasVirtualButton(std::string_view name) {
    auto it = S().virtualButtons.find(name);
    return it != S().virtualButtons.end() && it->second.registered;
}
void Input::PressVirtualButton(std::string_view name) {
    RegisterVirtualButton(name);
    VirtualButton& b = S().virtualButtons.find(name)->second;
    // Only the change from up to down counts, so repeated calls while pressed give no further down
    // edge.
    if (!b.pressed) b.pressedSince = true;
    b.pressed = true;
}
void Input::ReleaseVirtualButton(std::string_view name) {
    // pressedSince is left alone, so a quick tap survives until the next phase.
    if (auto it = S().virtualButtons.find(name); it != S().virtualButtons.end()) it->second.pressed = false;
}
bool Input::VirtualButtonPressed(std::string_view name) {
    auto it = S().virtualButtons.find(name);
    return it != S().virtualButtons.end() && it->second.registered && it->second.pressed;
}

void Input::SetCursorVisible(bool visible) {
    S().cursorVisible = visible;
}
bool Input::CursorVisible() {
    return S().cursorVisible;
}
void Input::SetCursorLocked(bool locked) {
    S().cursorLocked = locked;
}
bool Input::CursorLocked() {
    return S().cursorLocked;
}

void Input::SetMouseAsTouch(bool on) {
    S().devices.SetMouseAsTouch(on);
}
bool Input::MouseAsTouch() {
    return S().devices.MouseAsTouch();
}

DeviceInput& Input::Devices() {
    return S().devices;
}

void Input::PlayTimeline(InputTimeline timeline) {
    // Only the timeline changes: the current frame, smoothed values and held states carry over
    // until the next Latch.
    S().timeline.emplace(std::move(timeline));
}
void Input::StopTimeline() {
    S().timeline.reset();
    // Zero hands the screen size back to the devices.
    S().screenWidth = S().screenHeight = 0;
}
bool Input::Replaying() {
    // Remains true after the last frame, until StopTimeline or Reset.
    return S().timeline.has_value();
}
bool Input::ReplayFinished() {
    return S().timeline && S().timeline->Finished();
}
float Input::ReplayFrameTime(float fallback) {
    if (!S().timeline) return fallback;
    // The fallback also serves when the timeline gives no time for the frame.
    return S().timeline->FrameTime().value_or(fallback);
}

void Input::StartRecording(const std::filesystem::path& file) {
    S().recorder = std::make_unique<InputRecorder>(file);
}
void Input::StopRecording() {
    S().recorder.reset();
}
bool Input::Recording() {
    return S().recorder != nullptr;
}

const FrameInput& Input::Frame() {
    return S().frame;
}

void Input::Reset() {
    State& s = S();
    // The hook goes first, since clearing the state forgets its id. Install has to be called again
    // afterwards.
    if (s.hook) World::RemoveHook(s.hook);
    s = State{};
    ++Epoch();
}

}  // namespace kx
