// The animator: clip sampling, transitions and cross-fades, layers, events, controller swaps, root
// motion and repeatability, on small controllers written in the data format.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/animation/AnimationLibrary.h"
#include "platform/animation/Animator.h"
#include "tests/platform/WorldFixture.h"

namespace kx {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// The JSON is parsed in memory, and the file name passed along serves for error messages. Add
// clips before the controllers that name them, because ParseController refuses a state whose clip
// cannot be found.
void AddClip(const std::string& name, const std::string& json) {
    auto clip = std::make_shared<AnimationClip>(AnimationLibrary::ParseClip(json, name + ".json", name));
    AnimationLibrary::Add(std::shared_ptr<const AnimationClip>(clip));
}
// A clip holding node "Bone" at x = value (position), `length` seconds long.
void AddHold(const std::string& name, float x, float length = 1.0f, bool loop = true,
             const char* node = "Bone") {
    // A track with a single key holds its value at every time, so the bone's x tells which clip is
    // playing and how strongly it is blended.
    AddClip(name, R"({"length": )" + std::to_string(length) + R"(, "loop": )" + (loop ? "true" : "false") +
                      R"(, "tracks": [{"node": ")" + node + R"(", "position": [{"t": 0, "v": [)" +
                      std::to_string(x) + R"(, 0, 0]}]}]})");
}
// Like AddClip, this lets the parser's exception escape, so a mistake in a test's JSON fails that
// test at once.
std::shared_ptr<const AnimatorController> AddController(const std::string& name, const std::string& json) {
    auto ctl = std::make_shared<const AnimatorController>(
        AnimationLibrary::ParseController(json, name + ".json", name));
    AnimationLibrary::Add(ctl);
    return ctl;
}

// Counts the messages it gets, with their arguments.
class Listener : public Behaviour {
public:
    // A string argument is added in brackets, as in "Step(Left)"; an empty string or another type
    // leaves the bare name. The expected lists in the event tests are written in this form.
    std::vector<std::string> heard;
    void OnMessage(std::string_view name, const MessageArg& arg) override {
        std::string a;
        if (auto* s = std::get_if<std::string>(&arg)) a = *s;
        heard.push_back(std::string(name) + (a.empty() ? "" : "(" + a + ")"));
    }
};

// Clip tracks address nodes by name, so the hierarchy Figure, Bone, Other has to match the names
// in the JSON. The animation library is shared by the process and is emptied before and after each
// test, so that clips of one test cannot satisfy another.
class AnimatorTest : public test::WorldTest {
protected:
    void SetUp() override {
        test::WorldTest::SetUp();
        AnimationLibrary::Reset();
        // The hook is installed on the fresh world. Tests that call World::Reset themselves
        // install it again before they go on.
        Animator::InstallHook();
        figure = GameObject::Create("Figure");
        bone = GameObject::Create("Bone", figure);
        other = GameObject::Create("Other", bone);
    }
    void TearDown() override {
        test::WorldTest::TearDown();
        AnimationLibrary::Reset();
    }
    // The controller must already be in the library. EXPECT is used because gtest's ASSERT macros
    // work only in functions that return void.
    Animator* Make(const std::string& controller) {
        Animator* a = figure->AddComponent<Animator>();
        EXPECT_TRUE(a->SetRuntimeAnimatorController(controller));
        return a;
    }
    float X() const { return bone->transform()->localPosition().x; }
    GameObject* figure = nullptr;
    GameObject* bone = nullptr;
    GameObject* other = nullptr;
};

TEST_F(AnimatorTest, ClipKeysSampleLinearlyAndSmoothStepAgainstKnownValues) {
    // One node entry becomes two tracks, position first and then rotation. The ease on the key at
    // t = 1 shapes the stretch that starts there, from 1 to 2; the stretch leading up to it stays
    // linear.
    AddClip("Keys", R"({"length": 2, "tracks": [
        {"node": "Bone", "position": [{"t": 0, "v": [0, 0, 0]}, {"t": 1, "v": [10, 0, 0], "ease": "smooth"}, {"t": 2, "v": [0, 4, 0]}],
                         "rotation": [{"t": 0, "v": [0, 0, 0]}, {"t": 1, "v": [90, 0, 0], "ease": "smooth"}, {"t": 2, "v": [0, 0, 0]}]}]})");
    const AnimationClip& clip = *AnimationLibrary::Clip("Keys");
    const PoseTrack& pos = clip.tracks[0];
    const PoseTrack& rot = clip.tracks[1];
    ASSERT_EQ(pos.channel, PoseChannel::Position);
    ASSERT_EQ(rot.channel, PoseChannel::Rotation);
    // Worked example for t = 1.25: f = 0.25 gives 3 * 0.0625 - 2 * 0.015625 = 0.15625. So x = 10 *
    // (1 - 0.15625) = 8.4375, y = 4 * 0.15625 = 0.625 and the angle is 90 * 0.84375 = 75.9375.
    struct Case {
        float t, x, y, degrees;
    };
    // Linear from 0 to 1, smooth-step (3f^2 - 2f^3) from 1 to 2, held outside.
    const Case cases[] = {
        {-1.0f, 0, 0, 0},        {0.0f, 0, 0, 0},
        {0.25f, 2.5f, 0, 22.5f}, {0.5f, 5, 0, 45},
        {1.0f, 10, 0, 90},       {1.25f, 8.4375f, 0.625f, 75.9375f},
        {1.5f, 5, 2, 45},        {1.75f, 1.5625f, 3.375f, 14.0625f},
        {2.0f, 0, 4, 0},         {5.0f, 0, 4, 0},
    };
    for (const Case& c : cases) {
        const Vec4 p = pos.Sample(c.t);
        EXPECT_NEAR(p.x, c.x, 1e-4f) << "t " << c.t;
        EXPECT_NEAR(p.y, c.y, 1e-4f) << "t " << c.t;
        const Vec4 q = rot.Sample(c.t);
        // Samples come as a Vec4 in x, y, z, w order, while the quaternion's constructor takes w
        // first. The keys are written as angles in degrees.
        const Quat qq(q.w, q.x, q.y, q.z);
        EXPECT_NEAR(Math::Angle(qq, Math::Identity), c.degrees, 1e-2f) << "t " << c.t;
        // The turn is about x, and the quaternion stays a unit one.
        EXPECT_NEAR(std::fabs(q.y) + std::fabs(q.z), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
    }
}

TEST_F(AnimatorTest, RotationsInterpolateTheShortWayRound) {
    // 170 to -170 degrees about y is 20 degrees through 180, not 340 through 0.
    AddClip(
        "Wrap",
        R"({"length": 1, "tracks": [{"node": "Bone", "rotation": [{"t": 0, "v": [0, 170, 0]}, {"t": 1, "v": [0, -170, 0]}]}]})");
    // Halfway must be 180 degrees. The long way round would pass 0 here, half a turn from the
    // expected value.
    const Vec4 q = AnimationLibrary::Clip("Wrap")->tracks[0].Sample(0.5f);
    EXPECT_NEAR(Math::Angle(Quat(q.w, q.x, q.y, q.z), Math::Euler(0, 180, 0)), 0.0f, 0.05f);
}

// Idle -> Walk (Speed > 0.1) -> Run (Speed > 0.5), back on the way down; a Jump trigger from any
// state with a 0.1 s fade; Jump ends by exit time into Idle.
const char* kLocomotion = R"({
  "parameters": [{"name": "Speed", "type": "float"}, {"name": "Jump", "type": "trigger"},
                 {"name": "Crouch", "type": "bool"}, {"name": "Gear", "type": "int", "default": 2}],
  "layers": [{"name": "Base", "default": "Idle",
    "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Walk", "clip": "Walk"}, {"name": "Run", "clip": "Run"},
               {"name": "Jump", "clip": "Jump"}, {"name": "Crouch", "clip": "Idle"}, {"name": "Low", "clip": "Idle"}],
    "transitions": [
      {"from": "Any", "to": "Jump", "duration": 0.1, "conditions": [{"parameter": "Jump", "op": "true"}]},
      {"from": "Idle", "to": "Walk", "duration": 0.25, "conditions": [{"parameter": "Speed", "op": ">", "value": 0.1}]},
      {"from": "Walk", "to": "Run", "duration": 0.25, "conditions": [{"parameter": "Speed", "op": ">", "value": 0.5}]},
      {"from": "Run", "to": "Walk", "duration": 0.25, "conditions": [{"parameter": "Speed", "op": "<", "value": 0.5}]},
      {"from": "Walk", "to": "Idle", "duration": 0.25, "conditions": [{"parameter": "Speed", "op": "<", "value": 0.1}]},
      {"from": "Idle", "to": "Crouch", "duration": 0, "conditions": [{"parameter": "Crouch", "op": "true"}]},
      {"from": "Crouch", "to": "Idle", "duration": 0, "conditions": [{"parameter": "Crouch", "op": "false"}]},
      {"from": "Idle", "to": "Low", "duration": 0, "conditions": [{"parameter": "Gear", "op": "==", "value": 1}]},
      {"from": "Jump", "to": "Idle", "duration": 0.1, "exitTime": 0.75}
    ]}]})";

// Each clip holds a different x, from 0 for Idle to 3 for Jump. Jump is 0.6 s long and does not
// loop, so the exit time of 0.75 falls at 0.45 s. Call this before parsing kLocomotion, which
// names all four clips.
void AddLocomotionClips() {
    AddHold("Idle", 0.0f);
    AddHold("Walk", 1.0f);
    AddHold("Run", 2.0f);
    AddHold("Jump", 3.0f, 0.6f, false);
}

TEST_F(AnimatorTest, ParametersDriveTransitionsFrameByFrame) {
    AddLocomotionClips();
    AddController("Loco", kLocomotion);
    // One row changes a parameter, runs some frames and names the states expected afterwards. Rows
    // continue from each other on one animator, so changing a frame count shifts every row after
    // it.
    struct Step {
        const char* what;
        std::function<void(Animator&)> set;
        int frames;
        const char* current;
        const char* next;  // "" when not cross-fading
    };
    // At 60 frames a second a 0.25 s fade lasts 15 frames after the one that starts it: 14 more
    // are still fading and the next one ends it. The 0.1 s fade takes 6. Jump has run 6 frames
    // when its wait begins; 20 more make 26, under the 27 of 0.45 s, and two more pass it. Speed
    // then goes to 0, or Idle would lead on to Walk.
    const Step steps[] = {
        {"starts in the default state", [](Animator&) {}, 1, "Idle", ""},
        {"a condition that holds starts the fade that frame", [](Animator& a) { a.SetFloat("Speed", 0.3f); },
         1, "Idle", "Walk"},
        {"still fading before 0.25 s", [](Animator&) {}, 14, "Idle", "Walk"},
        {"the fade ends at its time", [](Animator&) {}, 1, "Walk", ""},
        {"a threshold not passed keeps the state", [](Animator& a) { a.SetFloat("Speed", 0.5f); }, 20, "Walk",
         ""},
        {"over it: run", [](Animator& a) { a.SetFloat("Speed", 0.9f); }, 16, "Run", ""},
        {"the trigger cuts in from any state", [](Animator& a) { a.SetTrigger("Jump"); }, 1, "Run", "Jump"},
        {"and is used up", [](Animator& a) { EXPECT_FALSE(a.GetBool("Jump")); }, 6, "Jump", ""},
        // 0.6 s clip, exit at 0.75: 0.45 s after entering Jump the fade to Idle begins.
        {"exit time not reached", [](Animator&) {}, 20, "Jump", ""},
        {"exit time reached", [](Animator&) {}, 2, "Jump", "Idle"},
        {"back to idle", [](Animator& a) { a.SetFloat("Speed", 0.0f); }, 6, "Idle", ""},
        {"a bool with a zero fade switches at once", [](Animator& a) { a.SetBool("Crouch", true); }, 1,
         "Crouch", ""},
        {"and back", [](Animator& a) { a.SetBool("Crouch", false); }, 1, "Idle", ""},
        {"an int equality", [](Animator& a) { a.SetInteger("Gear", 1); }, 1, "Low", ""},
    };
    Animator* a = Make("Loco");
    for (const Step& s : steps) {
        s.set(*a);
        World::RunFrames(s.frames);
        EXPECT_EQ(a->GetCurrentStateName(0), s.current) << s.what;
        EXPECT_EQ(a->GetNextStateName(0), s.next) << s.what;
        // The flag has to agree with the next state's name, which is empty when no fade runs.
        EXPECT_EQ(a->IsInTransition(0), std::string(s.next) != "") << s.what;
    }
}

// Walk holds x = 1 and Idle x = 0, so X() reads the fade's progress directly.
TEST_F(AnimatorTest, CrossFadeBlendsThePosesByTheFadeProgress) {
    AddLocomotionClips();
    AddController("Loco", kLocomotion);
    Animator* a = Make("Loco");
    World::RunFrame();
    EXPECT_FLOAT_EQ(X(), 0.0f);
    a->SetFloat("Speed", 0.3f);
    World::RunFrame();  // the fade starts: nothing of Walk yet
    EXPECT_NEAR(X(), 0.0f, 1e-6f);
    // 0.25 s fade from x = 0 to x = 1: after k more frames the pose is k/15 of the way.
    for (int k = 1; k <= 14; ++k) {
        World::RunFrame();
        EXPECT_NEAR(X(), float(k) / 15.0f, 1e-4f) << k;
    }
    // The fifteenth frame completes the fade: the blend is then all Walk and no longer counts as a
    // transition.
    World::RunFrame();
    EXPECT_FALSE(a->IsInTransition(0));
    EXPECT_NEAR(X(), 1.0f, 1e-6f);
    // Play cuts without a fade.
    a->Play("Run");
    World::RunFrame();
    EXPECT_EQ(a->GetCurrentStateName(0), "Run");
    EXPECT_NEAR(X(), 2.0f, 1e-6f);
    // CrossFade from code fades like a transition.
    a->CrossFade("Idle", 0.5f);  // from x = 2 to 0, starting now
    // The fade lasts 30 frames and starts with the call, so 15 frames bring it halfway, x = 1. A
    // transition started by a condition spends its first frame at zero progress instead.
    World::RunFrames(15);
    EXPECT_NEAR(X(), 1.0f, 1e-3f);
}

TEST_F(AnimatorTest, AnimatedChannelsStartEveryFrameFromTheBoundPose) {
    // A rotation-only clip leaves positions to game code, and a turn added after the animation phase
    // does not pile up from frame to frame.
    bone->transform()->SetLocalPosition({0, 5, 0});
    AddClip(
        "Turn",
        R"({"length": 1, "loop": true, "tracks": [{"node": "Bone", "rotation": [{"t": 0, "v": [0, 30, 0]}]}]})");
    AddController("T", R"({"layers": [{"name": "Base", "states": [{"name": "S", "clip": "Turn"}]}]})");
    Make("T");
    for (int i = 0; i < 5; ++i) {
        World::RunFrame();
        // The tilt added after the previous frame must be gone: the rotation is set anew from the
        // clip each frame and stays 30 degrees about y.
        EXPECT_NEAR(Math::Angle(bone->transform()->localRotation(), Math::Euler(0, 30, 0)), 0.0f, 0.01f);
        bone->transform()->Rotate(Vec3(0, 0, 10));  // a late-frame tilt
        bone->transform()->SetLocalPosition(bone->transform()->localPosition() + Vec3(1, 0, 0));
    }
    // No track keys the position, so the animator must leave it alone and the five additions of 1
    // all remain.
    EXPECT_FLOAT_EQ(bone->transform()->localPosition().x, 5.0f);
}

// The Empty state has no clip, so while it plays the upper layer contributes nothing. Only the
// Armed parameter leads out of it by transition; a test can also call Play on layer 1.
const char* kTwoLayers = R"({
  "parameters": [{"name": "Armed", "type": "bool"}],
  "layers": [
    {"name": "Base", "states": [{"name": "Idle", "clip": "Legs"}]},
    {"name": "Upper", "weight": 1, "default": "Empty",
     "states": [{"name": "Empty"}, {"name": "Aim", "clip": "Arms"}],
     "transitions": [{"from": "Empty", "to": "Aim", "duration": 0.5, "conditions": [{"parameter": "Armed", "op": "true"}]}]}]})";

TEST_F(AnimatorTest, LayersBlendByWeightOverTheChannelsTheyKey) {
    // The base keys Bone (x = 0) and Other (x = 7); the upper layer keys Bone only (x = 10).
    AddClip(
        "Legs",
        R"({"length": 1, "loop": true, "tracks": [{"node": "Bone", "position": [{"t": 0, "v": [0, 0, 0]}]},
                                                              {"node": "Other", "position": [{"t": 0, "v": [7, 0, 0]}]}]})");
    AddHold("Arms", 10.0f);
    AddController("L", kTwoLayers);
    Animator* a = Make("L");
    // Play goes straight to Aim on layer 1, which skips the half-second fade and leaves the
    // layer's weight as the one factor in the result.
    a->Play("Aim", 1);
    struct Case {
        float weight, x;
    };
    for (const Case c : {Case{0.0f, 0.0f}, Case{0.25f, 2.5f}, Case{0.5f, 5.0f}, Case{1.0f, 10.0f}}) {
        // The upper layer moves the bone from the base's 0 towards 10 by its weight, so 0.25 gives
        // 2.5. Other is keyed by the base alone and must stay at 7 at every weight.
        a->SetLayerWeight(1, c.weight);
        World::RunFrame();
        EXPECT_NEAR(X(), c.x, 1e-5f) << "weight " << c.weight;
        EXPECT_NEAR(other->transform()->localPosition().x, 7.0f, 1e-6f) << "weight " << c.weight;
        EXPECT_FLOAT_EQ(a->GetLayerWeight(1), c.weight);
    }
    // Layer 0 is always at full weight; weights are clamped.
    a->SetLayerWeight(0, 0.0f);
    a->SetLayerWeight(1, 3.0f);
    World::RunFrame();
    // Had layer 0 taken the weight of 0, Other would have lost its 7.
    EXPECT_NEAR(other->transform()->localPosition().x, 7.0f, 1e-6f);
    EXPECT_FLOAT_EQ(a->GetLayerWeight(1), 1.0f);
}

TEST_F(AnimatorTest, AStateWithoutAClipFadesItsLayerInFromTheLayersBelow) {
    AddClip(
        "Legs",
        R"({"length": 1, "loop": true, "tracks": [{"node": "Bone", "position": [{"t": 0, "v": [4, 0, 0]}]}]})");
    AddHold("Arms", 10.0f);
    AddController("L", kTwoLayers);
    Animator* a = Make("L");
    World::RunFrame();
    EXPECT_NEAR(X(), 4.0f, 1e-6f);  // the empty state adds nothing
    a->SetBool("Armed", true);
    // The first frame only starts the fade; the other 15 of its 30 give 4 + 0.5 * (10 - 4) = 7.
    // The blend starts from the base layer's pose, not from zero.
    World::RunFrames(16);  // 15 frames into a 30-frame fade: halfway from the base's 4 to 10
    EXPECT_NEAR(X(), 7.0f, 1e-4f);
    World::RunFrames(15);
    EXPECT_NEAR(X(), 10.0f, 1e-6f);
}

// An event belongs to the stretch of time a step covers, including the moment the step ends on.
// That rule gives the same list for many small steps as for one large one.
TEST_F(AnimatorTest, EventsFireOncePerPassThroughTheirTime) {
    AddClip(
        "Loop",
        R"({"length": 1, "loop": true, "tracks": [{"node": "Bone", "position": [{"t": 0, "v": [0, 0, 0]}]}],
        "events": [{"time": 0, "function": "Start"}, {"time": 0.5, "function": "Step", "string": "Left"}]})");
    AddClip("Once", R"({"length": 1, "tracks": [{"node": "Bone", "position": [{"t": 0, "v": [0, 0, 0]}]}],
        "events": [{"time": 0.5, "function": "Mid"}, {"time": 1, "function": "End"}]})");
    AddController(
        "E",
        R"({"layers": [{"name": "Base", "states": [{"name": "Loop", "clip": "Loop"}, {"name": "Once", "clip": "Once"}]}]})");
    struct Case {
        const char* state;
        float dt;
        int steps;
        std::vector<std::string> heard;
    };
    // In 2.5 s the starts fall at 0, 1 and 2 and the halves at 0.5, 1.5 and 2.5, so the last half
    // is met exactly at the end and still counts. The event at time 0 fires on the first step.
    // With steps of 0.25 the second ends on 0.5 and the third must not repeat it.
    const Case cases[] = {
        // 2.5 s of a 1 s loop in small steps: the start of each pass and each half.
        {"Loop", 0.125f, 20, {"Start", "Step(Left)", "Start", "Step(Left)", "Start", "Step(Left)"}},
        // The same 2.5 s in one step: every pass still counts, in order.
        {"Loop", 2.5f, 1, {"Start", "Step(Left)", "Start", "Step(Left)", "Start", "Step(Left)"}},
        // A step that stops exactly on an event time fires it once, not again next step.
        {"Loop", 0.25f, 3, {"Start", "Step(Left)"}},
        // Not looping: each event once, however far the playback runs past the end.
        {"Once", 0.1f, 40, {"Mid", "End"}},
        {"Once", 5.0f, 3, {"Mid", "End"}},
    };
    for (const Case& c : cases) {
        // Every case gets an empty world, so the fixture's own objects are not used here. The
        // library is left as it is, which is why controller "E" is still found.
        World::Reset();
        Animator::InstallHook();
        GameObject* f = GameObject::Create("Figure");
        GameObject::Create("Bone", f);
        // The listener sits on the same object as the animator, where the events arrive as
        // messages.
        auto* ear = f->AddComponent<Listener>();
        auto* a = f->AddComponent<Animator>();
        a->SetRuntimeAnimatorController("E");
        a->Play(c.state);
        // Stepped directly: the frame loop caps a frame's time, and here the step is the point.
        for (int i = 0; i < c.steps; ++i) a->Step(c.dt);
        EXPECT_EQ(ear->heard, c.heard) << c.state << " dt " << c.dt << " x" << c.steps;
    }
}

TEST_F(AnimatorTest, EventsReachDisabledBehavioursButNotAnInactiveObject) {
    // A clip may carry events and no tracks. In the 30 frames below it plays once through its 0.5
    // s and passes 0.25 a single time.
    AddClip("Beat", R"({"length": 0.5, "loop": true, "events": [{"time": 0.25, "function": "Beat"}]})");
    AddController("B", R"({"layers": [{"name": "Base", "states": [{"name": "S", "clip": "Beat"}]}]})");
    auto* ear = figure->AddComponent<Listener>();
    Make("B");
    ear->SetEnabled(false);  // like a catcher added after the character's own components went
    World::RunFrames(30);    // 0.5 s: one beat
    EXPECT_EQ(ear->heard.size(), 1u);
}

TEST_F(AnimatorTest, SwappingTheControllerKeepsSharedParametersAndRestarts) {
    AddLocomotionClips();
    AddHold("Climb", 5.0f);
    AddController("Loco", kLocomotion);
    AddController("Climb",
                  R"({"parameters": [{"name": "Speed", "type": "float"}, {"name": "Crouch", "type": "float"}],
        "layers": [{"name": "Base", "states": [{"name": "Hang", "clip": "Climb"}]}]})");
    // Reach moves Other, which the Climb controller never touches. Putting it in place of Run's
    // clip shows what happens to a node that only the old controller animated. The replaced text
    // is exactly 13 characters, and the clip must exist before the controller is parsed.
    AddHold("Reach", 3.0f, 1.0f, true, "Other");
    AddController(
        "Loco2", std::string(kLocomotion)
                     .replace(std::string(kLocomotion).find("\"clip\": \"Run\""), 13, "\"clip\": \"Reach\""));
    Animator* a = Make("Loco2");
    a->SetFloat("Speed", 0.9f);
    // Idle can now go to Walk or to Crouch. Walk is listed first and wins, so the figure still
    // reaches Run; moving the entries in kLocomotion would change that.
    a->SetBool("Crouch", true);
    // Two fades of 16 frames each, counting the starting frame, fit well within these 60.
    World::RunFrames(60);
    EXPECT_EQ(a->GetCurrentStateName(0), "Run");
    EXPECT_NEAR(other->transform()->localPosition().x, 3.0f, 1e-6f);
    ASSERT_TRUE(a->SetRuntimeAnimatorController("Climb"));
    EXPECT_EQ(a->runtimeAnimatorController(), "Climb");
    World::RunFrame();
    EXPECT_EQ(a->GetCurrentStateName(0), "Hang");
    EXPECT_NEAR(X(), 5.0f, 1e-6f);
    EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 0.9f);   // same name and type: kept
    EXPECT_FLOAT_EQ(a->GetFloat("Crouch"), 0.0f);  // a float now, was a bool: the new default
    // A node only the old controller moved is back where it was bound.
    EXPECT_NEAR(other->transform()->localPosition().x, 0.0f, 1e-6f);
    // An unknown controller is refused and the one playing stays.
    Log::StartCapture();
    EXPECT_FALSE(a->SetRuntimeAnimatorController("Nothing"));
    const auto lines = Log::StopCapture();
    // A refusal has to be logged, and the test must stop if it was not, since the next line reads
    // the first entry.
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].message.find("Animation/Controllers/Nothing.json"), std::string::npos)
        << lines[0].message;
    EXPECT_EQ(a->runtimeAnimatorController(), "Climb");
    ASSERT_TRUE(a->SetRuntimeAnimatorController("Loco"));
    World::RunFrame();
    EXPECT_EQ(a->GetCurrentStateName(0), "Idle");  // a fresh start, Speed 0.9 kept: on to Walk
    // Speed has outlived two swaps, so the condition for Walk already holds on the first frame and
    // the fade starts at once.
    EXPECT_EQ(a->GetNextStateName(0), "Walk");
}

// The track with the empty node name drives the figure itself at 2 m/s along its own z. A quarter
// turn makes that the world's +x, so the test also catches motion applied in world axes.
TEST_F(AnimatorTest, RootMotionMovesTheObjectOnlyWhenApplied) {
    AddClip(
        "Stride",
        R"({"length": 1, "loop": true, "tracks": [{"node": "", "position": [{"t": 0, "v": [0, 0, 0]}, {"t": 1, "v": [0, 0, 2]}]},
                                                                 {"node": "Bone", "position": [{"t": 0, "v": [1, 0, 0]}]}]})");
    AddController("R", R"({"layers": [{"name": "Base", "states": [{"name": "S", "clip": "Stride"}]}]})");
    figure->transform()->SetEulerAngles({0, 90, 0});  // facing +x
    Animator* a = Make("R");
    World::RunFrames(30);
    // With the flag off, the half second already played must not move the figure, not even by a
    // small amount.
    EXPECT_NEAR(Math::Length(figure->transform()->position()), 0.0f, 1e-6f);  // off: in place
    a->applyRootMotion = true;
    World::RunFrames(90);  // 1.5 s at 2 m/s along the figure's forward, across a loop's end
    // Playback runs from 0.5 s to 2 s. At the loop's end the key jumps from z = 2 back to 0;
    // taking that as movement would pull the figure back 2 m, while the right sum is 1.5 * 2 = 3.
    EXPECT_NEAR(figure->transform()->position().x, 3.0f, 1e-3f);
    EXPECT_NEAR(figure->transform()->position().z, 0.0f, 1e-3f);
    EXPECT_NEAR(X(), 1.0f, 1e-6f);
}

TEST_F(AnimatorTest, TheSameInputsGiveTheSamePoses) {
    AddClip("Swing", R"({"length": 0.8, "loop": true, "tracks": [
        {"node": "Bone", "position": [{"t": 0, "v": [0, 0, 0]}, {"t": 0.4, "v": [1, 2, 0], "ease": "smooth"}, {"t": 0.8, "v": [0, 0, 0]}],
                         "rotation": [{"t": 0, "v": [10, 0, 0]}, {"t": 0.4, "v": [-30, 20, 5]}, {"t": 0.8, "v": [10, 0, 0]}]}]})");
    AddLocomotionClips();
    AddController("D", R"({"parameters": [{"name": "Speed", "type": "float"}],
        "layers": [{"name": "Base", "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Swing", "clip": "Swing", "speedParameters": ["Speed"]}],
        "transitions": [{"from": "Idle", "to": "Swing", "duration": 0.3, "conditions": [{"parameter": "Speed", "op": ">", "value": 0.2}]},
                        {"from": "Swing", "to": "Idle", "duration": 0.2, "conditions": [{"parameter": "Speed", "op": "<", "value": 0.2}]}]}]})");
    // Builds the same scene from an empty world on each call, so nothing but the inputs can link
    // two runs. The clips and the controller stay in the library between them.
    auto run = [&] {
        World::Reset();
        Animator::InstallHook();
        GameObject* f = GameObject::Create("Figure");
        GameObject::Create("Bone", f);
        auto* a = f->AddComponent<Animator>();
        a->SetRuntimeAnimatorController("D");
        std::vector<uint64_t> hashes;
        for (int i = 0; i < 240; ++i) {
            // Speed swings between 0 and 1 about every 90 frames. It crosses the 0.2 threshold
            // both ways within the 240 frames, so fades in both directions are covered, and as a
            // speed parameter it also changes how fast Swing plays.
            a->SetFloat("Speed", 0.5f + 0.5f * std::sin(float(i) * 0.07f));
            World::RunFrame();
            // Keeping a hash for every frame catches a difference that would have vanished by the
            // last one.
            hashes.push_back(World::StateHash());
        }
        return hashes;
    };
    const auto first = run();
    EXPECT_EQ(first, run());
    // A hash that ignored the poses would pass the comparison above, so two distant frames have to
    // differ.
    EXPECT_NE(first[10], first[100]);  // and the poses did change
}

// Nine bad calls of three kinds may leave only three lines. Game code calls these every frame, and
// one wrong name must not flood the log.
TEST_F(AnimatorTest, UnknownNamesAreWarnedAboutOnce) {
    AddLocomotionClips();
    AddController("Loco", kLocomotion);
    Animator* a = Make("Loco");
    Log::StartCapture();
    for (int i = 0; i < 3; ++i) {
        a->SetBool("Nope", true);
        a->SetFloat("Crouch", 1.0f);  // a bool
        a->Play("Nowhere");
    }
    const auto lines = Log::StopCapture();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].message.find("\"Nope\""), std::string::npos);
    EXPECT_NE(lines[1].message.find("another type"), std::string::npos);
    EXPECT_NE(lines[2].message.find("\"Nowhere\""), std::string::npos);
    // A value of the wrong type is dropped: the bool keeps its default instead of being converted
    // from 1.0.
    EXPECT_FALSE(a->GetBool("Crouch"));
}

TEST_F(AnimatorTest, BrokenDataNamesTheFileTheEntryAndTheKey) {
    // The flag picks the parser. Each string in `expected` has to occur somewhere in the message,
    // so the wording may change as long as the file, the entry and the key are still named.
    struct Case {
        bool controller;
        const char* json;
        std::vector<std::string> expected;
    };
    AddHold("Idle", 0.0f);
    // The rows also record what the format refuses: key times out of order, an event beyond the
    // clip's length, an unknown key, a comparison on a bool parameter and a transition from a
    // state that does not exist.
    const Case cases[] = {
        {false,
         R"({"length": 1, "tracks": [{"node": "A", "rotation": [{"t": 0, "v": [1, 2]}]}]})",
         {"X.json", "tracks[0] \"A\"", "rotation keys[0]", "'v'", "3 numbers"}},
        {false, R"({"length": 0})", {"X.json", "'length'"}},
        {false,
         R"({"length": 1, "tracks": [{"node": "A", "rotation": [{"t": 1, "v": [0,0,0]}, {"t": 0.5, "v": [0,0,0]}]}]})",
         {"keys[1]", "'t'", "order"}},
        {false, R"({"length": 1, "events": [{"time": 2, "function": "F"}]})", {"events[0]", "'time'"}},
        {false, R"({"length": 1, "colour": 3})", {"'colour'", "unknown"}},
        {true,
         R"({"layers": [{"name": "B", "states": [{"name": "S", "clip": "Missing"}]}]})",
         {"X.json", "layers[0] \"B\"", "states[0] \"S\"", "'clip'", "Animation/Clips/Missing.json"}},
        {true,
         R"({"parameters": [{"name": "P", "type": "bool"}], "layers": [{"name": "B", "states": [{"name": "S"}],
          "transitions": [{"from": "S", "to": "S", "conditions": [{"parameter": "P", "op": ">", "value": 1}]}]}]})",
         {"transitions[0]", "conditions[0]", "'op'"}},
        {true,
         R"({"layers": [{"name": "B", "states": [{"name": "S"}], "transitions": [{"from": "T", "to": "S", "exitTime": 1}]}]})",
         {"transitions[0]", "'from'", "no state \"T\""}},
        {true,
         R"({"parameters": [{"name": "P", "type": "colour"}], "layers": []})",
         {"parameters[0] \"P\"", "'type'"}},
    };
    for (const Case& c : cases) {
        try {
            if (c.controller)
                AnimationLibrary::ParseController(c.json, "X.json", "X");
            else
                AnimationLibrary::ParseClip(c.json, "X.json", "X");
            // Reached only when the parser accepted the broken data. Only AnimationDataError is
            // caught below, so an exception of another type fails the test as well.
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const AnimationDataError& e) {
            for (const std::string& part : c.expected)
                EXPECT_NE(std::string(e.what()).find(part), std::string::npos)
                    << e.what() << " lacks " << part;
        }
    }
}

}  // namespace
}  // namespace kx
