#pragma once
#include <string>
#include "core/LevelControl.h"

#include "platform/Component.h"
#include "platform/Fields.h"

namespace kx {

// The "StartUp" scene's one object, kept for the whole run: reads the global settings (from the
// persistent "Globals.txt", created from the built-in copy on the first start) and the shared data
// into the run, then on its first frame restores the saved state, creates the services, applies the
// graphics quality and goes on to "Loading". Why it stopped goes to RunState::failure.
class StartUpCode : public Behaviour {
public:
    static constexpr std::string_view kObjectName = kStartUpObjectName;

    std::string globalsText = "Globals.txt";    // the built-in global settings
    std::string sharedText = "SharedData.txt";  // the built-in shared data
    bool pInitialized = false;
    bool avoidStartUpPause = true;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    // The second start-up step; once only.
    void Initialize();
    void OnApplicationFocus(bool focus);
    void OnApplicationPause(bool paused);

private:
    void Fail(const std::exception& error);
    int focusListener_ = 0;
    int pauseListener_ = 0;
    bool stopped_ = false;  // a second copy, or start-up failed
};
KX_FIELDS(StartUpCode, globalsText, sharedText);

}  // namespace kx
