#pragma once
namespace kx {

// Steps every enabled particle system and trail in the animation phase of the frame (World.h),
// headless too: game code asks whether effects are still alive.
class Effects {
public:
    static int InstallHook();  // the World hook id
    static void Step(float dt, float now);
};

}  // namespace kx
