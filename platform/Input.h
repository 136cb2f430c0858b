#pragma once
// The input the game reads: named axes and buttons from the binding table, keys, the mouse,
// touches, and the virtual axes and buttons of on-screen controls.
//
// Everything a device reports between two frames is latched at the frame's input phase (the World
// input hook that Install adds), so during a frame every reader sees the same state and each edge
// (down, up) lasts exactly one frame. The state comes from the live devices (the window feeds them
// through the On* calls) or, while a timeline plays, from the timeline alone.
//
// Named inputs: a name reads the entry of the binding table farthest from rest, an on-screen
// control's virtual axis, or a timeline's axis of that name. A name's button is held while any key
// of its entries is held, its pad axis is out of the dead zone, its virtual button is held or its
// virtual axis is not 0. Virtual axes are read as set; virtual button presses, like device events,
// count from the next input phase.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"
#include "platform/input/DeviceInput.h"
#include "platform/input/FrameInput.h"
#include "platform/input/InputBindings.h"
#include "platform/input/KeyCode.h"

namespace kx {

class InputTimeline;
struct InputNamed;

// A named axis or button whose lookup is done once, at the first read (and again after
// Input::Reset): hold one per name a behaviour reads every frame.
class InputName {
public:
    explicit InputName(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }

private:
    friend class Input;
    std::string name_;
    mutable uint64_t epoch_ = 0;
    mutable const InputNamed* named_ = nullptr;
};

class Input {
public:
    // Set-up. Install adds the input hook to the World (again after World::Reset).
    static void Install();
    static void LoadBindings(const std::filesystem::path& file);  // throws naming file, entry, key
    static void SetBindings(InputBindings bindings);
    static const InputBindings& Bindings();
    // One input phase; the hook calls it with the frame's unscaled time.
    static void Latch(float dt);

    // Named axes and buttons. A name nobody defines reads 0 / false and logs one error.
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
    static bool HasName(std::string_view name);
    // The same through a name resolved once.
    static float GetAxis(const InputName& name);
    static float GetAxisRaw(const InputName& name);
    static bool GetButton(const InputName& name);
    static bool GetButtonDown(const InputName& name);
    static bool GetButtonUp(const InputName& name);

    // Keys, mouse buttons (KeyCode::Mouse0...) and pad buttons of any pad.
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // Something took the press of a named button (the interface's submit): the keys holding it
    // now read as released, for every name and key query, until they are let go. The name itself
    // keeps this frame's press.
    static void ConsumePress(std::string_view name);
    static bool AnyKey();                     // any key or button held
    static bool AnyKeyDown();                 // any key or button went down this frame
    static const std::string& InputString();  // typed this frame

    static bool GetMouseButton(int button);  // 0 left, 1 right, 2 middle
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vec2 MousePosition();  // pixels from the bottom-left corner
    static Vec2 MouseDelta();     // motion this frame, y up
    static Vec2 MouseScrollDelta();

    static int TouchCount();
    static const Touch& GetTouch(int index);  // 0 <= index < TouchCount(), else throws
    static const std::vector<Touch>& Touches();
    static int ScreenWidth();
    static int ScreenHeight();
    static void SetScreenSize(int width, int height);  // the window's size

    static int ControllerCount();
    // Called at the input phase whenever the number of connected controllers changed.
    static void SetControllersChanged(std::function<void(int count)> listener);

    // On-screen controls. Setting or pressing a name registers it.
    static void RegisterVirtualAxis(std::string_view name);
    static void UnregisterVirtualAxis(std::string_view name);
    static bool HasVirtualAxis(std::string_view name);
    static void SetVirtualAxis(std::string_view name, float value);
    static float VirtualAxis(std::string_view name);
    static void RegisterVirtualButton(std::string_view name);
    static void UnregisterVirtualButton(std::string_view name);  // releases it
    static bool HasVirtualButton(std::string_view name);
    static void PressVirtualButton(std::string_view name);
    static void ReleaseVirtualButton(std::string_view name);
    static bool VirtualButtonPressed(std::string_view name);  // as set, before the next input phase

    // The cursor; the window applies these.
    static void SetCursorVisible(bool visible);
    static bool CursorVisible();
    static void SetCursorLocked(bool locked);  // hidden motion stays in MouseDelta
    static bool CursorLocked();

    // Touch mode: the left mouse button is a finger, so phone controls work on a desktop.
    static void SetMouseAsTouch(bool on);
    static bool MouseAsTouch();

    // The live devices; while a timeline plays their events are dropped.
    static DeviceInput& Devices();

    // A timeline replaces the devices from the next input phase on.
    static void PlayTimeline(InputTimeline timeline);
    static void StopTimeline();
    static bool Replaying();
    static bool ReplayFinished();                  // every frame of the timeline has been played
    static float ReplayFrameTime(float fallback);  // the timeline's time of the next frame
    // Each latched frame is appended to the file.
    static void StartRecording(const std::filesystem::path& file);
    static void StopRecording();
    static bool Recording();

    static const FrameInput& Frame();  // the latched device frame
    static void Reset();               // no bindings, devices, virtual inputs, timeline or recorder

private:
    static const InputNamed* Resolve(const InputName& name);
};

}  // namespace kx
