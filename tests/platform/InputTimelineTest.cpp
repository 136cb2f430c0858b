// Timelines drive input headless; a recorded session replays to the same per-frame state.
#include "platform/input/InputTimeline.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "platform/Random.h"
#include "tests/TempFolder.h"
#include "tests/platform/InputFixture.h"

namespace kx {
namespace {

// Gives each test a fresh input set-up with the shared bindings in place. A test scripts input
// through Play or feeds raw events through Dev(), then steps with Frame() and reads the result
// from Input.
class InputTimelineTest : public test::InputTest {
protected:
    // The base set-up has to run first; the bindings go on top of the state it prepares.
    void SetUp() override {
        InputTest::SetUp();
        Bind(kBindings);
    }
    // Two entries share the name Horizontal, so one axis is fed by the A and D keys and by a pad
    // stick. Take() reads these same five names; a name added here is compared by the replay tests
    // only if it is added there too.
    static constexpr const char* kBindings =
        R"({"name": "Horizontal", "negative": ["A"], "positive": ["D"], "snap": true},
           {"name": "Horizontal", "gamepadAxis": "LeftX"},
           {"name": "Mouse X", "mouseAxis": "X", "sensitivity": 0.1},
           {"name": "Mouse ScrollWheel", "mouseAxis": "Wheel", "sensitivity": 0.1},
           {"name": "Jump", "positive": ["Space", "GamepadA"]},
           {"name": "Fire1", "positive": ["Mouse0"]})";
    // Parsing comes first, so a bad script throws before any timeline starts to play. The second
    // argument is the name that parse errors begin with.
    static void Play(const std::string& text) { Input::PlayTimeline(InputTimeline::Parse(text, "t.input")); }
};

TEST_F(InputTimelineTest, ScriptDrivesTheStateFrameByFrame) {
    Play(R"(korvex-input 1
# walk right, jump, look, then a tap of Use
frame 0
  key D down
  axis "Mouse X" 0.5
  screen 640 480
frame 2
  button Jump tap
  mouse 100 80
  touch 0 begin 300 200
frame 3
  key D up
  axis "Mouse X" 0
  touch 0 move 310 190
  text "go\n"
  wheel 0 1
frame 5
  touch 0 end 310 190
)");
    Frame();  // frame 0
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::D));
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.3f, 1e-6f);  // sensitivity 3, dt 0.1
    // The scripted axis value is read back as it stands: 0.5, not 0.05, although the binding has a
    // sensitivity of 0.1.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.5f);
    // A name bound only to an axis still answers as a button, here held because its value is 0.5.
    EXPECT_TRUE(Input::GetButton("Mouse X"));
    EXPECT_EQ(Input::ScreenWidth(), 640);
    Frame();  // frame 1: no lines, the state holds
    EXPECT_TRUE(Input::GetKey(KeyCode::D));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::D));
    // The key stays down without a new line, so the smoothed value grows by another 3 * 0.1, from
    // 0.3 to 0.6.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.6f, 1e-6f);
    Frame();  // frame 2
    // A tap is a press and a release inside one frame: both edges are reported, yet the button
    // does not read as held.
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    EXPECT_TRUE(Input::GetButtonUp("Jump"));
    EXPECT_FALSE(Input::GetButton("Jump"));
    EXPECT_EQ(Input::MouseDelta(), Vec2(100, 80));  // the change of position
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Frame();  // frame 3
    EXPECT_FALSE(Input::GetButtonDown("Jump"));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::D));
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    // The delta is worked out from the two touch lines: 310 - 300 = 10 and 190 - 200 = -10.
    EXPECT_EQ(Input::GetTouch(0), (Touch{0, TouchPhase::Moved, {310, 190}, {10, -10}}));
    EXPECT_EQ(Input::InputString(), "go\n");
    // Unlike the scripted axis, a wheel line goes through the binding: 1 notch * sensitivity 0.1 =
    // 0.1.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.1f);
    // The pointer stays at 100, 80 with no new mouse line, so the delta falls back to zero after
    // one frame.
    EXPECT_EQ(Input::MouseDelta(), Vec2(0, 0));
    Frame();  // frame 4
    // A finger that is down but has no line in this frame turns Stationary by itself. Text lasts
    // one frame only, so the string is empty again.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::InputString(), "");
    EXPECT_FALSE(Input::ReplayFinished());
    Frame();  // frame 5
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // The replay counts as finished once the last frame block has been played, not one frame
    // later.
    EXPECT_TRUE(Input::ReplayFinished());
    Frame();
    // The Ended phase is visible for exactly one frame; after that the touch is gone.
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTimelineTest, LiveDevicesAreIgnoredWhileATimelinePlays) {
    Play("korvex-input 1\nframe 0\nkey D down\n");
    // The live press arrives before the frame runs, so it would show in that frame if the timeline
    // did not take precedence.
    Dev().OnKey(KeyCode::A, true);
    Frame();
    EXPECT_TRUE(Input::GetKey(KeyCode::D));
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
    Input::StopTimeline();
    Frame();  // the live keyboard again: A is still held, but its press went by during the replay
    EXPECT_FALSE(Input::GetKey(KeyCode::D));
    EXPECT_TRUE(Input::GetKey(KeyCode::A));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::A));
}

TEST_F(InputTimelineTest, FrameTimeFollowsTheTimeline) {
    Play("korvex-input 1\nframe 0\ndt 0.02\nframe 2\ndt 0.05\n");
    // The time is asked for before the frame it belongs to, so this is frame 0. After two frames
    // the next one is frame 2, with 0.05. The argument is the fallback that comes back once no
    // timeline plays.
    EXPECT_FLOAT_EQ(Input::ReplayFrameTime(1.0f), 0.02f);
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(Input::ReplayFrameTime(1.0f), 0.05f);
    Input::StopTimeline();
    EXPECT_FLOAT_EQ(Input::ReplayFrameTime(1.0f), 1.0f);
}

TEST(InputTimelineParse, ErrorsNameTheSourceAndLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"", "t.input:1: empty timeline"},
        {"korvex-input 2\n", "t.input:1: expected the first line \"korvex-input 1\""},
        {"korvex-input 1\nkey W down\n", "t.input:2: \"key\" before the first \"frame N\" line"},
        {"korvex-input 1\nframe 3\nframe 3\n", "t.input:3: frame 3 does not come after frame 3"},
        {"korvex-input 1\nframe 0\nkey Win down\n", "t.input:3: unknown key name \"Win\""},
        {"korvex-input 1\nframe 0\nkey W held\n", "t.input:3: unknown action \"held\" for \"key\""},
        {"korvex-input 1\nframe 0\nmouse 1\n", "t.input:3: expected \"mouse X Y\""},
        {"korvex-input 1\nframe 0\nmouse 1 x\n", "t.input:3: \"x\" is not a number"},
        {"korvex-input 1\nframe 0\ndt 0\n", "t.input:3: dt must be positive"},
        {"korvex-input 1\nframe 0\npad LeftX 2\n", "t.input:3: pad axis values lie in [-1, 1]"},
        {"korvex-input 1\nframe 0\npad Left 0\n", "t.input:3: unknown pad axis \"Left\""},
        {"korvex-input 1\nframe 0\ntext \"abc\n", "t.input:3: unterminated quote"},
        {"korvex-input 1\nframe 0\ntext \"\\q\"\n", "t.input:3: unknown escape \\q"},
        {"korvex-input 1\nframe 0\naxis \"\" 1\n", "t.input:3: empty name"},
        {"korvex-input 1\nframe 0\njump\n", "t.input:3: unknown line \"jump\""},
        {"korvex-input 1\nframe 0\ntouch 0 move 1 1\n", "t.input:3: touch 0 is not down"},
        {"korvex-input 1\nframe 0\ntouch 0 begin 1 1\nframe 1\ntouch 0 begin 1 1\n",
         "t.input:5: touch 0 is already down"},
        {"korvex-input 1\nframe 0\ntouch 0 begin 1 1\ntouch 0 end 1 1\n",
         "t.input:4: touch 0 began this frame; it can move or end from the next"},
        {"korvex-input 1\nframe 0\ntouch 0 begin 1 1\nframe 1\ntouch 0 end 1 1\ntouch 0 begin 1 1\n",
         "t.input:6: touch 0 is already down"},
        {"korvex-input 1\nframe 0\ntouch 0 begin 1 1\nframe 1\ntouch 0 move 1 2\ntouch 0 move 1 3\n",
         "t.input:6: touch 0 already changed this frame"},
    };
    for (const Case& c : cases) {
        try {
            InputTimeline::Parse(c.text, "t.input");
            // ADD_FAILURE does not leave the function, so the remaining cases are still tried.
            ADD_FAILURE() << "no error for: " << c.text;
        } catch (const std::runtime_error& e) {
            // rfind with position 0 can match only at the start, which makes this a prefix test:
            // the real message may carry more text after the expected part.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
    // An ended touch's id is free from the frame after.
    EXPECT_NO_THROW(InputTimeline::Parse(
        "korvex-input 1\nframe 0\ntouch 0 begin 1 1\nframe 1\ntouch 0 end 1 1\nframe 2\ntouch 0 begin 5 5\n",
        "t"));
}

TEST(InputTimelineParse, MissingFileIsNamed) {
    // The inner catch checks the message and throws again, so the outer macro can check that an
    // exception of the right type came out. Without the rethrow the macro would see no exception
    // and fail.
    EXPECT_THROW(
        {
            try {
                InputTimeline::Load("/nonexistent/x.input");
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "/nonexistent/x.input: cannot read the input timeline");
                throw;
            }
        },
        std::runtime_error);
}

// Everything a game can read in one frame.
struct Snapshot {
    FrameInput frame;
    // One entry per name, in the order of the list in Take().
    std::vector<float> axes, raw;
    // One small bit set per name: 1 for held, 2 for pressed in this frame, 4 for released in this
    // frame. A fresh press that stays down gives 1 + 2 = 3, a tap gives 2 + 4 = 6.
    std::vector<int> buttons;
    // Floats are compared without tolerance, so a recording has to bring back each value exactly,
    // not just closely.
    bool operator==(const Snapshot&) const = default;
};

// Call it after a frame has run and before the next one, since the edges and deltas it reads last
// a single frame.
Snapshot Take() {
    Snapshot s;
    s.frame = Input::Frame();
    for (const char* name : {"Horizontal", "Mouse X", "Mouse ScrollWheel", "Jump", "Fire1"}) {
        s.axes.push_back(Input::GetAxis(name));
        s.raw.push_back(Input::GetAxisRaw(name));
        s.buttons.push_back(Input::GetButton(name) + 2 * Input::GetButtonDown(name) +
                            4 * Input::GetButtonUp(name));
    }
    return s;
}

// A live session of random device events: keys, mouse, wheel, text, pads, hot-plug, fingers and the
// mouse as a finger, with frames of varying length.
std::vector<float> LiveSession(std::vector<Snapshot>& out, int frames) {
    // The fixed seed makes the session repeatable. Adding, removing or moving a Random call shifts
    // the draws after it, and with them the counts that the recording test expects.
    Random::Seed(1234);
    std::vector<float> dts;
    const KeyCode keys[] = {KeyCode::A, KeyCode::D, KeyCode::Space, KeyCode::Return, KeyCode::Alpha3};
    DeviceInput& d = Input::Devices();
    d.SetMouseAsTouch(true);
    Vec2 mouse(400, 300);
    bool finger = false, button = false;
    for (int f = 0; f < frames; ++f) {
        // The integer Range is used as leaving out its upper bound: this gives 0 to 5 events, and
        // Range(0, 5) below indexes the five keys.
        const int events = Random::Range(0, 6);
        for (int e = 0; e < events; ++e) {
            switch (Random::Range(0, 10)) {
                case 0:
                    d.OnKey(keys[Random::Range(0, 5)], Random::Range(0, 2) == 0);
                    break;
                case 1: {
                    const Vec2 to =
                        mouse + Vec2(float(Random::Range(-20, 21)), float(Random::Range(-20, 21)));
                    // The event carries both the new position and the step; mouse then follows, so
                    // the next step starts where this one ended.
                    d.OnMouseMove(to, to - mouse);
                    mouse = to;
                    break;
                }
                case 2:
                    // The assignment inside the call flips the state, so presses and releases
                    // strictly alternate.
                    d.OnMouseButton(0, button = !button);
                    break;
                case 3:
                    d.OnMouseWheel({0, float(Random::Range(-2, 3))});
                    break;
                case 4:
                    // The text holds a quote and a backslash, which the recording must escape to
                    // read back the same.
                    d.OnText("x\"y\\");
                    break;
                case 5:
                    // Pads come and go at random, so an add for a pad already there or a remove
                    // for an absent one can occur too.
                    d.OnControllerAdded(Random::Range(0, 2));
                    break;
                case 6:
                    d.OnControllerRemoved(Random::Range(0, 2));
                    break;
                case 7:
                    d.OnControllerAxis(Random::Range(0, 2), GamepadAxis::LeftX, Random::Range(-1.0f, 1.0f));
                    break;
                case 8:
                    d.OnControllerButton(Random::Range(0, 2), KeyCode::GamepadA, Random::Range(0, 2) == 0);
                    break;
                case 9:
                    // The flag makes Down and Up alternate, so the finger never goes down twice in
                    // a row.
                    d.OnTouch(5, 5, finger ? TouchEvent::Up : TouchEvent::Down,
                              {float(Random::Range(0, 800)), float(Random::Range(0, 600))});
                    finger = !finger;
                    break;
            }
        }
        // Sent in frames 3, 10, 17 and so on, whether or not the finger is down. Dividing by 3
        // gives values with no short decimal form, which tests that the file keeps full float
        // precision.
        if (f % 7 == 3) d.OnTouch(5, 5, TouchEvent::Move, {float(f), float(f) / 3.0f});
        if (f == 20) d.OnMouseMove(mouse, {5, 5});  // locked cursor: motion without a change of position
        const float dt = Random::Range(0.005f, 0.05f);
        // Kept in step with the snapshots: dts[f] and out[f] belong to the same frame.
        dts.push_back(dt);
        World::RunFrame(dt);
        out.push_back(Take());
    }
    return dts;
}

TEST_F(InputTimelineTest, RecordedSessionReplaysToTheSamePerFrameState) {
    test::TempFolder folder;
    const auto file = folder / "session.input";
    std::vector<Snapshot> live;
    // Recording starts before the first frame of the session, so frame 0 of the file matches
    // live[0].
    Input::StartRecording(file);
    const std::vector<float> dts = LiveSession(live, 300);
    Input::StopRecording();
    // The session really exercised the state.
    int touches = 0, taps = 0, pads = 0;
    // These counts guard against an empty success: a session without fingers, button edges or pad
    // motion would replay correctly and prove nothing.
    for (const Snapshot& s : live) {
        touches += int(s.frame.touches.size());
        // Counts frames with at least one press and one release, not necessarily of the same key.
        taps += s.frame.down.any() && s.frame.up.any();
        pads += s.frame.padAxes[0] != 0.0f;
    }
    EXPECT_GT(touches, 50);
    EXPECT_GT(taps, 2);
    EXPECT_GT(pads, 20);

    // The replay needs the same starting point as the live run, bindings included. Smoothed axes
    // carry their value from frame to frame, so leftovers from the session would shift the first
    // frames.
    Input::Reset();
    World::Reset();
    Input::Install();
    Bind(kBindings);
    Input::PlayTimeline(InputTimeline::Load(file));
    for (size_t f = 0; f < live.size(); ++f) {
        // The fallback of 1.0 lies outside the session's range of 0.005 to 0.05, so a frame
        // without a recorded time fails the next check.
        const float dt = Input::ReplayFrameTime(1.0f);
        ASSERT_EQ(dt, dts[f]) << "frame " << f;
        World::RunFrame(dt);
        const Snapshot replayed = Take();
        // ASSERT stops at the first frame that differs, which is the useful one, as later frames
        // build on its state.
        ASSERT_TRUE(replayed == live[f]) << "frame " << f;
    }
    EXPECT_TRUE(Input::ReplayFinished() || Input::Frame() == live.back().frame);
}

TEST_F(InputTimelineTest, RecordingAReplayWritesTheSameTimeline) {
    // The comparison is character by character, so the lines already stand in the order and number
    // format the recorder writes. Frames 1 and 4 are absent because nothing changes in them. The
    // mousedelta line must survive because 7, 7 differs from the change of position, 100, 80. In
    // this raw string the escapes belong to the script, not to C++.
    const std::string text = R"(korvex-input 1
frame 0
dt 0.1
screen 640 480
key D down
axis "Mouse X" 0.5
frame 2
key Space tap
mouse 100 80
mousedelta 7 7
touch 0 begin 300 200
button "Joystick Pause" down
frame 3
key D up
wheel 0 1
text "go\n\x01"
pad LeftX -0.25
controllers 1
touch 0 move 310 190
axis "Mouse X" 0
button "Joystick Pause" up
frame 5
touch 0 cancel 310 190
)";
    test::TempFolder folder;
    Play(text);
    Input::StartRecording(folder / "again.input");
    // Six frames cover blocks 0 to 5.
    for (int i = 0; i < 6; ++i) Frame();
    Input::StopRecording();
    std::ifstream in(folder / "again.input");
    std::stringstream written;
    written << in.rdbuf();
    EXPECT_EQ(written.str(), text);
}

TEST_F(InputTimelineTest, RecordingStartedMidRunBeginsWithWhatIsHeld) {
    test::TempFolder folder;
    Dev().OnKey(KeyCode::D, true);
    Dev().OnTouch(1, 1, TouchEvent::Down, {50, 60});
    // Two frames pass before recording starts, so the press and the touch-down are already over
    // and only their held state is left to record.
    Frame(), Frame();
    Input::StartRecording(folder / "mid.input");
    std::vector<FrameInput> live;
    Dev().OnTouch(1, 1, TouchEvent::Move, {70, 60});
    Frame();
    // live[0] is kept so that indices match replay frames, but it is not compared: the live run
    // has the key held and the finger moving there, while the replay has both beginning.
    live.push_back(Input::Frame());
    Dev().OnKey(KeyCode::D, false);
    Dev().OnTouch(1, 1, TouchEvent::Up, {70, 60});
    Frame();
    live.push_back(Input::Frame());
    Input::StopRecording();

    Input::Reset();
    World::Reset();
    Input::Install();
    Bind(kBindings);
    Input::PlayTimeline(InputTimeline::Load(folder / "mid.input"));
    Frame();  // the held key and the finger begin here
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::D));
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // The finger begins where it was in the first recorded frame, 70, 60, not where it first
    // touched down at 50, 60.
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(70, 60));
    Frame();  // and from then on the replay is the run
    EXPECT_TRUE(Input::Frame() == live[1]);
}

TEST_F(InputTimelineTest, RecorderNamesAFileItCannotWrite) {
    try {
        Input::StartRecording("/nonexistent/dir/x.input");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "/nonexistent/dir/x.input: cannot write the input recording");
    }
    // A failed start must not leave Input believing that it records.
    EXPECT_FALSE(Input::Recording());
}

}  // namespace
}  // namespace kx
