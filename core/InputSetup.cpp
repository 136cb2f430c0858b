#include "core/InputSetup.h"

#include "core/BuiltinData.h"
#include "core/Data.h"
#include "platform/Input.h"
#include "platform/input/InputTimeline.h"

namespace kx {

void InputSetup::Start(const InputStartOptions& options) {
    Input::Install();
    Input::LoadBindings(BuiltinData::Folder() / "Input" / "Bindings.json");
    Data::controllerUseDetected = Input::ControllerCount() > 0;
    Input::SetControllersChanged([](int count) { Data::controllerUseDetected = count > 0; });
    Input::SetMouseAsTouch(options.touch);
    if (options.input) Input::PlayTimeline(InputTimeline::Load(*options.input));
    if (options.record) Input::StartRecording(*options.record);
}

}  // namespace kx
