// The hero's input source under scripted input: the D-pad's one press per move, the wheel, the
// vehicle-building keys, and nothing read while paused.
#include <cmath>

#include "characters/CharacterUserInput.h"
#include "platform/Application.h"
#include "tests/characters/HeroFixture.h"

namespace kx {
namespace {

// Feeds scripted keys, axes, wheel and touches to the hero's input source, runs the world a frame
// at a time and reads the requests it holds after each frame. A request such as the next weapon or
// a vehicle to build lasts for one frame, so the checks have to follow each frame directly. The
// pause and touch tests look at the hero himself as well, to see whether the input reached him.
class UserInputTest : public test::HeroFixture {
protected:
    // The cast is dereferenced unchecked, so these tests need a hero whose controller is a
    // CharacterUserInput.
    CharacterUserInput& input() { return *dynamic_cast<CharacterUserInput*>(hero->controller.get()); }
};

TEST_F(UserInputTest, TheDPadCountsOnePressPerMoveAwayFromTheCentre) {
    // Per frame: the D-pad axis, and whether next / previous is asked that frame.
    struct Step {
        float pad;
        bool next, previous;
    };
    // Holding -1, or easing off to -0.5, asks nothing more; a return to 0 arms the pad again. A
    // jump straight from 1 to -1 counts as a new press even though it never rests at 0.
    const Step steps[] = {{0, false, false}, {-1, true, false}, {-1, false, false}, {-0.5f, false, false},
                          {0, false, false}, {1, false, true},  {1, false, false},  {-1, true, false},
                          {0, false, false}, {-1, true, false}};
    std::string lines;
    // One script entry per step, so that frame i reads exactly steps[i]. The axis name has a space
    // and must be quoted.
    for (size_t i = 0; i < std::size(steps); ++i)
        lines += "frame " + std::to_string(i) + "\naxis \"D-Pad Horizontal\" " +
                 std::to_string(steps[i].pad) + "\n";
    Script(lines);
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        World::RunFrame();
        EXPECT_EQ(input().nextPrimary, steps[i].next);
        EXPECT_EQ(input().previousPrimary, steps[i].previous);
    }
}

TEST_F(UserInputTest, ScrollingDownAsksForTheNextWeaponAndUpForThePrevious) {
    // Frame 1 is left empty on purpose: a wheel move counts only in its own frame, so the request
    // must be gone there.
    Script("frame 0\nwheel 0 -1\nframe 1\nframe 2\nwheel 0 1\n");
    World::RunFrame();
    EXPECT_TRUE(input().nextPrimary);
    EXPECT_FALSE(input().previousPrimary);
    World::RunFrame();
    EXPECT_FALSE(input().nextPrimary);
    World::RunFrame();
    EXPECT_TRUE(input().previousPrimary);
}

TEST_F(UserInputTest, VehicleKeysNeedTheShopItemAndKeyZeroWins) {
    Script("frame 0\nkey Alpha3 tap\n");
    World::RunFrame();
    EXPECT_FALSE(input().buildVehicle);  // not bought

    // This one item opens the number keys; the same tap was ignored without it.
    Scripts::gameData()->boughtShopItems.push_back("ShopItem5");
    // Frame 2 taps 7 and 0 together, and the selection must come out as 0.
    Script("frame 0\nkey Alpha3 tap\nframe 1\nframe 2\nkey Alpha7 tap\nkey Alpha0 tap\n");
    World::RunFrame();
    EXPECT_TRUE(input().buildVehicle);
    EXPECT_EQ(input().selectedVehicle, 3);
    World::RunFrame();
    EXPECT_FALSE(input().buildVehicle);
    // -1 means no vehicle chosen; 0 cannot serve for that because it is a valid choice.
    EXPECT_EQ(input().selectedVehicle, -1);
    World::RunFrame();
    EXPECT_TRUE(input().buildVehicle);
    EXPECT_EQ(input().selectedVehicle, 0);
}

TEST_F(UserInputTest, NothingIsReadWhilePaused) {
    Scripts::data()->pause = true;
    Script("frame 0\naxis Vertical 1\nbutton Jump tap\n");
    const Vec3 before = Position();
    World::RunFrame();
    EXPECT_EQ(input().verAxis, 0.0f);
    EXPECT_FALSE(input().jump);
    // A second frame, so that any movement read in the first would have had time to shift him. The
    // position is then compared exactly.
    World::RunFrame();
    EXPECT_EQ(Position(), before);
    Scripts::data()->pause = false;
}

}  // namespace
}  // namespace kx

namespace kx {
namespace {

// On a phone a drag turns the hero, except in the left quarter of the screen (the move stick's).
TEST_F(UserInputTest, TouchLookTurnsOnlyOutsideTheLeftQuarter) {
    Application::isMobilePlatform = true;
    input().continuesX = false;
    const float yaw = hero->transform()->eulerAngles().y;
    // A quarter of 1280 is 320 pixels, so a drag from 100 to 220 stays inside the stick's part.
    // The second script makes the same 120 pixel drag from 700, outside it.
    Script(
        "frame 0\nscreen 1280 720\ntouch 0 begin 100 300\n"
        "frame 1\ntouch 0 move 160 300\nframe 2\ntouch 0 move 220 300\nframe 3\ntouch 0 end 220 300\n");
    Frames(5);
    EXPECT_NEAR(hero->transform()->eulerAngles().y, yaw, 1e-3f);
    Script(
        "frame 0\nscreen 1280 720\ntouch 0 begin 700 300\n"
        "frame 1\ntouch 0 move 760 300\nframe 2\ntouch 0 move 820 300\nframe 3\ntouch 0 end 820 300\n");
    Frames(5);
    EXPECT_GT(std::fabs(hero->transform()->eulerAngles().y - yaw), 1.0f);
    // The flag is static and would otherwise make every later test in this program run as on a
    // phone.
    Application::isMobilePlatform = false;
}

}  // namespace
}  // namespace kx
