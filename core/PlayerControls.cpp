/*
 * Lays the player's saved choices over the current bindings and writes them back after changes;
 * Start must run before Apply has any effect.
 */
#include "core/PlayerControls.h"

#include <stdexcept>
#include <string>

#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Storage.h"

namespace kx {

void PlayerControls::Start(const std::filesystem::path& folder) {
    map_ = std::make_unique<ControlMap>(Input::Bindings());
    file_ = folder / kFile;
    if (const std::optional<std::string> text = Storage::ReadFile(file_)) {
        for (const std::string& warning : map_->Load(*text, file_.string()))
            Log::Warning("[Controls] " + warning);
        // Without a saved file the input simply keeps the table it already has.
        Input::SetBindings(map_->bindings());
    }
}

void PlayerControls::Apply() {
    if (!map_) return;
    // Counted before the save, so a failed write still makes prompts redraw.
    ++changes_;
    Input::SetBindings(map_->bindings());
    try {
        Storage::WriteFileAtomic(file_, map_->Save());
    } catch (const std::runtime_error& e) {
        Log::Warning(std::string("[Controls] the controls are not saved: ") + e.what());
    }
}

}  // namespace kx
