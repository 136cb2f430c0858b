/*
 * Samples the named axes and buttons once a frame into the command fields, then turns the hero
 * along one of two look paths. InitializeSpecific chooses the path from the mobile flag, and Start
 * seeds the yaw that the touch path eases from. During a pause Update returns before reading a
 * device, so the fields and the heading stay as they were; Reset clears the commands.
 */
#include "characters/CharacterUserInput.h"

#include <algorithm>
#include <cmath>

#include "core/Data.h"
#include "core/GameData.h"
#include "core/Scripts.h"
#include "missions/ShopItemManager.h"
#include "platform/Application.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "presentation/AudioManager.h"

namespace kx {

void CharacterUserInput::InitializeSpecific() {
    const GameData* game = Scripts::gameData();
    continuesX = !(game && game->mobile);
}

void CharacterUserInput::Start() {
    // Both yaws start at the present heading, so the first drag eases from there rather than
    // swinging the hero round from zero.
    rotationX = rotationXtemp = transform()->eulerAngles().y;
}

void CharacterUserInput::Reset() {
    previousPrimary = nextPrimary = false;
    verAxis = horAxis = 0.0f;
    primaryFire = secondaryFire = powerOn = use = jump = dive = bulletTime = false;
}

void CharacterUserInput::Update() {
    const Data* data = Scripts::data();
    if (data && data->pause) return;
    horAxis = Input::GetAxis("Horizontal");
    verAxis = Input::GetAxis("Vertical");
    primaryFire = Input::GetButton("Fire1") || Input::GetAxis("Fire1 Joystick Trigger") > 0.0f;
    secondaryFire = Input::GetButton("Fire2") || Input::GetAxis("Fire2 Joystick Trigger") > 0.0f;

    // The D-pad counts one press per move away from the centre.
    const float pad = Input::GetAxis("D-Pad Horizontal");
    bool padLeft = false, padRight = false;
    // Each flag latches its side until a reading of exactly 0 frees both: the readings 0, 1, 1, 0,
    // 1 give a press at the second and the fifth only.
    if (pad > 0.0f && !dpadRight) padRight = dpadRight = true;
    if (pad < 0.0f && !dpadLeft) padLeft = dpadLeft = true;
    if (pad == 0.0f) dpadLeft = dpadRight = false;
    const float wheel = Input::GetAxis("Mouse ScrollWheel");
    nextPrimary = wheel < 0.0f || padLeft || Input::GetButtonDown("NextPrimaryWeapon");
    previousPrimary = wheel > 0.0f || padRight || Input::GetButtonDown("PreviousPrimaryWeapon");
    use = Input::GetButtonDown("Use");
    jump = Input::GetButtonDown("Jump");
    bulletTime = Input::GetButton("KorvexTime") || Input::GetButton("LeftAnalogButton");
    // Nothing else switches a power on: the "Power" button (R, the right stick pressed) holds it.
    powerOn = Input::GetButton("Power");

    ReadVehicleKeys();
    if (continuesX)
        DesktopTurn();
    else
        TouchLook();
}

void CharacterUserInput::ReadVehicleKeys() {
    if (!ShopItemManager::IsBought("ShopItem5")) return;
    buildVehicle = false;
    selectedVehicle = -1;
    // Relies on the digit key codes being consecutive. When several digits are released in one
    // frame the highest wins, except that 0, tested afterwards, beats them all.
    for (int k = 1; k <= 9; ++k)
        if (Input::GetKeyUp(KeyCode(int(KeyCode::Alpha0) + k))) selectedVehicle = k;
    if (Input::GetKeyUp(KeyCode::Alpha0)) {
        selectedVehicle = 0;
        buildVehicle = true;
    } else if (selectedVehicle != -1) {
        buildVehicle = true;
    }
    if (buildVehicle)
        if (AudioManager* audio = Scripts::audio()) audio->PlaySFX("Interface/Equip");
}

void CharacterUserInput::DesktopTurn() {
    // At a desktop nothing else turns the hero: the camera set keeps only the pitch. "Mouse X" is
    // the mouse and the right stick.
    const GameData* game = Scripts::gameData();
    const float turn = Input::GetAxis("Mouse X") * (game ? game->mouseSensitivity : 1.0f);
    if (turn != 0.0f) transform()->Rotate(Math::Up, turn, Space::World);
}

void CharacterUserInput::TouchLook() {
    if (!Application::isMobilePlatform || Input::TouchCount() == 0) return;
    const GameData* game = Scripts::gameData();
    const float sensitivity = game ? game->mouseSensitivity : 1.0f;
    const float scale = Time::timeScale();
    const float now = Time::time();
    for (const Touch& touch : Input::Touches()) {
        if (touch.phase != TouchPhase::Moved) continue;
        // The left quarter belongs to the move stick.
        if (touch.position.x < float(Input::ScreenWidth() / 4)) continue;
        const int c = Random::Range(-10, 10);
        // The jitter closes a hundredth of the gap to a random target: with noiseX 0.1, cosine 1
        // and c 5 the target is 0.1, so from 0 it moves by 0.001 at time scale 1.
        noisedeltaX += scale * ((noiseX * (std::cos(now) * float(c) / 5.0f) - noisedeltaX) / 100.0f);
        rotationXtemp += touch.deltaPosition.x * sensitivity + noisedeltaX;
        // Takes up a third of the remaining turn per pass: 30 degrees behind becomes 20 at time
        // scale 1, and at 0 the angle holds.
        rotationX += scale * (rotationXtemp - rotationX) / 3.0f;
        noisedeltaY += scale * ((noiseY * (std::sin(now) * float(c) / 5.0f) - noisedeltaY) / 100.0f);
        rotationYtemp += touch.deltaPosition.y * sensitivity + noisedeltaY;
        rotationY += scale * (rotationYtemp - rotationY) / 3.0f;
        rotationY = std::clamp(rotationY, -kTouchPitchLimit, kTouchPitchLimit);
        const Quat goal = Math::Euler({-rotationY, rotationX, 0.0f});
        // The cap keeps a long frame from turning past the goal: at 1/60 s the share is 0.15, and
        // from 1/9 s on it is 1.
        transform()->SetRotation(
            Math::Slerp(transform()->rotation(), goal, std::min(1.0f, Time::deltaTime() * kTouchTurnRate)));
    }
}

KX_REGISTER_CLASS(CharacterUserInput);

}  // namespace kx
