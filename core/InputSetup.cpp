#include "core/InputSetup.h"

#include "core/BuiltinData.h"
#include "core/Data.h"
#include "core/PlayerControls.h"
#include "core/Scripts.h"
#include "platform/Input.h"
#include "platform/Storage.h"
#include "platform/World.h"
#include "platform/input/InputTimeline.h"
#include "platform/ui/UiSystem.h"

namespace kx {

void InputSetup::Start(const InputStartOptions& options) {
    Input::Install();
    UiSystem::Install();  // after the input hook: the interface reads the latched frame
    Input::LoadBindings(BuiltinData::Folder() / "Input" / "Bindings.json");
    if (PlayerControls* controls = Scripts::controls()) controls->Start(Storage::DataFolder());
    Scripts::data()->controllerUseDetected = Input::ControllerCount() > 0;
    Input::SetControllersChanged([](int count) {
        if (Data* data = Scripts::data()) data->controllerUseDetected = count > 0;
    });
    Input::SetMouseAsTouch(options.touch);
    if (options.input) {
        Input::PlayTimeline(InputTimeline::Load(*options.input));
        // Replayed frames last as long as the recorded ones, so smoothing and clocks repeat exactly.
        // (A window's loop passes the same Input::ReplayFrameTime itself.)
        World::SetFrameTime(Input::ReplayFrameTime(World::FrameTime()));
        World::AddHook(HookPhase::Render,
                       [] { World::SetFrameTime(Input::ReplayFrameTime(World::FrameTime())); });
    }
    if (options.record) Input::StartRecording(*options.record);
}

}  // namespace kx
