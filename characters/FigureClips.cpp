/*
 * Generates the figure's animation clips, the animator controllers that play them and, with the
 * character templates, the full list of files to write. Functions of time give a PoseGoal for each
 * moment; Specs pairs them with names and lengths, and ClipJson samples each one, has Solve turn
 * the goals into bone rotations and writes the tracks. ControllerJson builds states and
 * transitions over the same clips. Gaits and WeaponKinds feed both halves, so clip, state and
 * parameter names have to stay in step between Specs and ControllerJson.
 */
#include "characters/FigureClips.h"

#include "characters/BossFigures.h"

#include <cmath>
#include <functional>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace kx::figure {

namespace {

using Json = nlohmann::ordered_json;
constexpr float kTau = 2.0f * Math::Pi;

// Rounds down rather than towards zero, so negative phases wrap as well: -0.25 gives 0.75.
float Frac(float x) {
    return x - std::floor(x);
}
// Eases u from 0 to 1 with no slope at either end, so motion starts and stops softly: 0.25 gives
// about 0.156 and 0.5 gives 0.5. It expects u within 0 to 1.
float Smooth(float u) {
    return u * u * (3.0f - 2.0f * u);
}

// Standing at ease: feet under the hips, knees soft, arms hanging.
PoseGoal Standing() {
    PoseGoal g;
    g.bip = Vec3(0, -0.02f, 0);
    // Side 0 is the left and side 1 the right in all the pose arrays. Left is negative x, hence
    // the mirrored signs.
    for (int s = 0; s < 2; ++s) {
        g.ankle[s] = RestStandingAnkle(s) + Vec3(s == 0 ? -0.02f : 0.02f, 0, 0.01f);
        g.hand[s] = RestHangingWrist(s) + Vec3(s == 0 ? -0.03f : 0.03f, 0.03f, 0.05f);
    }
    return g;
}

// The hips as high as both ankles allow (less a little spring in the knees).
void SettleHips(PoseGoal& g, float spring, const Proportions& p) {
    // A leg may use only 98.5 % of its full length, which keeps a slight bend in the knee.
    const float reach = 0.985f * (p.thigh + p.calf);
    float dy = -spring;
    for (int s = 0; s < 2; ++s) {
        const Vec3 hipOffset = Info(s == 0 ? LThigh : RThigh).joint - Info(Bip).joint;
        // The hip is placed without bip.y, so the result below is the height change itself.
        // Ankles, pelvis and the x and z of bip must be set before this is called.
        const Vec3 hip = Info(Bip).joint + Vec3(g.bip.x, 0, g.bip.z) + g.pelvis * hipOffset;
        const Vec3 d = g.ankle[s] - hip;
        const float horiz2 = d.x * d.x + d.z * d.z;
        // The hip can stand above the ankle by the upright side of a right triangle whose long
        // side is reach. With reach 0.8, a foot 0.5 away level, ankle at 0.1 and hip at 0.9, that
        // is 0.1 + 0.624 - 0.9, so the hips drop 0.176. The max keeps the root real when the foot
        // is out of reach.
        const float most = g.ankle[s].y + std::sqrt(std::max(reach * reach - horiz2, 0.0f)) - hip.y;
        dy = std::min(dy, most);
    }
    // Replaces whatever height the pose had; the lower of the two legs' limits and -spring wins.
    g.bip.y = dy;
}

// Gives the pose t seconds into a gait. The left foot lands at phase 0 and the right half a cycle
// later; feet come first, and the hips are then fitted to them.
PoseGoal GaitPose(const Gait& gait, float t, const Proportions& p) {
    PoseGoal g = Standing();
    const float phase = t / gait.cycle;
    const Vec3 dir = Math::SafeNormalize(gait.direction);
    const bool sideways = std::fabs(dir.x) > 0.5f;
    // A foot down for less than 0.4 of the cycle leaves moments with both feet in the air. By this
    // test the back-pedal and strafes, at 0.3, get the running style too; only Walk, at 0.52, does
    // not.
    const bool running = gait.duty < 0.4f;
    // For Run this is 5.5 * 0.2 * 0.64 = 0.704 m, so the foot lands 0.352 m ahead of its base and
    // leaves the ground as far behind it.
    const float span = gait.speed * gait.duty * gait.cycle;  // a planted foot's travel under the hips
    const float lift = running ? 0.2f : 0.1f;
    // The sign of dir.z reverses the twist for back-pedalling, and strafing has none.
    const float twist = sideways ? 0.0f : (running ? 7.0f : 5.0f) * dir.z;
    const float swing = std::cos(kTau * phase);  // +1 when the left foot lands
    g.pelvis = Math::Euler(0, twist * swing, 0);
    g.spine = Vec3(running ? 5.0f : 1.0f, -0.6f * twist * swing, 0);
    g.chest = Vec3(running ? 4.0f : 0.0f, -0.6f * twist * swing, 0);
    if (dir.z < -0.5f) g.spine.x = -3.0f;  // leaning back a little when back-pedalling
    // Cancels the lean and counter-twist of spine and chest. It must follow the back-pedal change
    // above: running forwards gives -(5 + 4) = -9 degrees, back-pedalling -(-3 + 4) = -1.
    g.head = Vec3(-(g.spine.x + g.chest.x), 1.2f * twist * swing, 0);
    for (int s = 0; s < 2; ++s) {
        const float psi = Frac(phase + (s == 0 ? 0.0f : 0.5f));
        Vec3 base = RestStandingAnkle(s);
        if (sideways) base.x *= 1.6f;
        float along, up = 0.0f, pitch = 0.0f;
        // The planted foot moves back at a steady rate, covering span in duty * cycle seconds,
        // which is exactly gait.speed. A body moving at that speed therefore shows no sliding
        // foot.
        if (psi < gait.duty) {
            along = span * (0.5f - psi / gait.duty);
        } else {
            // In the air u runs from 0 to 1 and carries the foot from -span/2 back to +span/2.
            // Lift and pitch are zero at both ends, so the path joins the planted part without a
            // jump.
            const float u = (psi - gait.duty) / (1.0f - gait.duty);
            along = span * (Smooth(u) - 0.5f);
            up = lift * std::sin(Math::Pi * u);
            // Going backwards, the foot tips the other way and half as far.
            pitch = (running ? 25.0f : 12.0f) * std::sin(Math::Pi * u) * (dir.z >= 0 ? 1.0f : -0.5f);
        }
        g.ankle[s] = base + dir * along + Vec3(0, up, 0);
        g.footEuler[s] = Vec3(pitch, 0, 0);
        // The arm swings against the leg of its side.
        const float arm = -std::cos(kTau * (phase + (s == 0 ? 0.0f : 0.5f)));
        const float sx = s == 0 ? -1.0f : 1.0f;
        if (running) {
            // The floor of 0.3 keeps some arm swing when strafing or back-pedalling, where dir.z
            // is 0 or -1.
            g.hand[s] = Vec3(sx * 0.2f, 1.02f + 0.06f * std::max(arm, 0.0f),
                             0.1f + 0.2f * arm * std::max(dir.z, 0.3f));
            g.elbowHint[s] = Vec3(sx * 0.2f, -0.3f, -1);
        } else {
            g.hand[s] = RestHangingWrist(s) +
                        Vec3(sx * 0.03f, 0.03f, 0.05f + (sideways ? 0.0f : 0.16f * arm * dir.z));
        }
    }
    // Comes last because it reads the pelvis turn and both ankles set above.
    SettleHips(g, running ? 0.03f : 0.015f, p);
    return g;
}

struct ClipSpec {
    // Events are not a parameter; Specs adds them to the finished object for the clips that have
    // them.
    ClipSpec(std::string n, float len, bool lp, int k, std::function<PoseGoal(float)> g, bool arms = false)
        : name(std::move(n)), length(len), loop(lp), keys(k), goal(std::move(g)), armsOnly(arms) {}
    std::string name;
    float length;
    bool loop;
    // One more key than this is written, as both ends are sampled.
    int keys;  // key intervals over the length
    // Takes seconds from the clip's start, not a share of its length.
    std::function<PoseGoal(float)> goal;
    bool armsOnly = false;  // an upper-body layer's clip: clavicles, arms and hands only
    std::vector<std::tuple<float, std::string, std::string>> events;  // time, function, string
};

// Rounds to four decimals in double, so that 0.1f is written as 0.1 and not as 0.10000000149.
Json Num(float v) {
    return std::round(double(v) * 10000.0) / 10000.0;
}

// Folds angles above 180 into negative ones, so 350 is written as -10 and keys on either side of
// zero stay close in value. Tiny angles become plain zero, which also keeps -0.0 out of the text.
Json Euler(const Quat& q) {
    Vec3 e = Math::EulerAngles(q);
    Json out = Json::array();
    for (int k = 0; k < 3; ++k) {
        float a = e[k] > 180.0f ? e[k] - 360.0f : e[k];
        if (std::fabs(a) < 5e-5f) a = 0.0f;
        out.push_back(Num(a));
    }
    return out;
}

// Samples the goal at even steps and solves each sample before any track is written, because the
// tracks run node by node while the poses run by time. Run, with 0.64 s and 20 intervals, gives 21
// poses 0.032 s apart.
std::string ClipJson(const ClipSpec& recipe, const Proportions& p) {
    std::vector<LocalPose> poses;
    std::vector<float> times;
    for (int i = 0; i <= recipe.keys; ++i) {
        const float t = recipe.length * float(i) / float(recipe.keys);
        times.push_back(t);
        // A loop ends where it starts, exactly.
        poses.push_back(Solve(recipe.goal(recipe.loop && i == recipe.keys ? 0.0f : t), p));
    }
    Json tracks = Json::array();
    for (int n = 0; n < NodeCount; ++n) {
        // Relies on the arm nodes of both sides lying together in the Node enum, from LClavicle to
        // RHand. A node inserted between them would join the arms-only clips.
        const bool arm = (n >= LClavicle && n <= RHand);
        if (recipe.armsOnly && !arm) continue;
        Json track;
        track["node"] = std::string("* ") + Info(Node(n)).suffix;
        // Only the hips get a position track; the other nodes are written as rotations alone.
        if (n == Bip) {
            Json keys = Json::array();
            for (size_t i = 0; i < poses.size(); ++i) {
                const Vec3 v = poses[i].position[n];
                keys.push_back({{"t", Num(times[i])}, {"v", Json::array({Num(v.x), Num(v.y), Num(v.z)})}});
            }
            track["position"] = keys;
        }
        Json keys = Json::array();
        for (size_t i = 0; i < poses.size(); ++i)
            keys.push_back({{"t", Num(times[i])}, {"v", Euler(poses[i].rotation[n])}});
        track["rotation"] = keys;
        tracks.push_back(track);
    }
    Json clip;
    clip["length"] = Num(recipe.length);
    clip["loop"] = recipe.loop;
    clip["tracks"] = tracks;
    if (!recipe.events.empty()) {
        Json events = Json::array();
        for (const auto& [t, fn, arg] : recipe.events)
            events.push_back({{"time", Num(t)}, {"function", fn}, {"string", arg}});
        clip["events"] = events;
    }
    return clip.dump() + "\n";
}

// --- the poses ---

PoseGoal Idle(float t) {
    // The sines have periods of 3 and 6 s, which both fit the clip's 6 s, so its end meets its
    // start. A new length or period has to keep that.
    PoseGoal g = Standing();
    const float breath = std::sin(kTau * t / 3.0f);
    g.chest.x = -1.5f * breath;
    g.head = Vec3(1.0f * breath, 3.0f * std::sin(kTau * t / 6.0f), 0);
    g.bip.y += 0.004f * breath;
    for (int s = 0; s < 2; ++s) g.hand[s].y += 0.01f * breath;
    return g;
}

// A crouch of depth d (metres of hip drop), arms forward for balance by a share.
PoseGoal Crouch(float d, float arms, float armsUp = 0.0f) {
    // A depth of 0.2 lowers the hips 0.2 m and moves them 0.06 m back, bending the spine 8 and the
    // chest 4 degrees while the head tips back 10. A negative depth raises the hips, which the
    // jump uses for its push-off.
    PoseGoal g = Standing();
    g.bip = Vec3(0, -d, -0.3f * d);
    g.spine.x = 40.0f * d;
    g.chest.x = 20.0f * d;
    g.head.x = -50.0f * d;
    for (int s = 0; s < 2; ++s) {
        const float sx = s == 0 ? -1.0f : 1.0f;
        g.ankle[s].z += 0.04f;
        g.hand[s] = Vec3(sx * 0.24f, 0.98f + 0.3f * arms + 0.45f * armsUp, 0.05f + 0.3f * arms);
    }
    return g;
}

// Starts from a copy of a, so whatever is not mixed below keeps a's value. That includes
// legsByAngle and armsByAngle, which stay a's even when f is 1. A new PoseGoal field that should
// move between keys needs a line here.
PoseGoal Blend(const PoseGoal& a, const PoseGoal& b, float f) {
    PoseGoal g = a;
    g.bip = Math::LerpUnclamped(a.bip, b.bip, f);
    g.pelvis = Math::Slerp(a.pelvis, b.pelvis, f);
    g.spine = Math::LerpUnclamped(a.spine, b.spine, f);
    g.chest = Math::LerpUnclamped(a.chest, b.chest, f);
    g.head = Math::LerpUnclamped(a.head, b.head, f);
    for (int s = 0; s < 2; ++s) {
        g.ankle[s] = Math::LerpUnclamped(a.ankle[s], b.ankle[s], f);
        g.footEuler[s] = Math::LerpUnclamped(a.footEuler[s], b.footEuler[s], f);
        g.hand[s] = Math::LerpUnclamped(a.hand[s], b.hand[s], f);
        g.elbowHint[s] = Math::LerpUnclamped(a.elbowHint[s], b.elbowHint[s], f);
        g.handEuler[s] = Math::LerpUnclamped(a.handEuler[s], b.handEuler[s], f);
        g.thighEuler[s] = Math::LerpUnclamped(a.thighEuler[s], b.thighEuler[s], f);
        g.knee[s] = a.knee[s] + (b.knee[s] - a.knee[s]) * f;
        g.upperArmEuler[s] = Math::LerpUnclamped(a.upperArmEuler[s], b.upperArmEuler[s], f);
        g.elbow[s] = a.elbow[s] + (b.elbow[s] - a.elbow[s]) * f;
    }
    return g;
}

// Poses at times, eased between.
std::function<PoseGoal(float)> Keyed(std::vector<std::pair<float, PoseGoal>> keys) {
    // The list must not be empty and its times must rise. Before the first key and after the last
    // the end pose is held. The keys are captured by value, so the function outlives the call that
    // made it.
    return [keys](float t) {
        if (t <= keys.front().first) return keys.front().second;
        for (size_t i = 1; i < keys.size(); ++i)
            if (t <= keys[i].first) {
                // Two keys at the same time cannot cause a division by zero: a t up to the earlier
                // one has already returned, and a later t does not match the second. In Land, t =
                // 0.24 lies between 0.08 and 0.4 and gives f = 0.5.
                const float f = (t - keys[i - 1].first) / (keys[i].first - keys[i - 1].first);
                return Blend(keys[i - 1].second, keys[i].second, Smooth(f));
            }
        return keys.back().second;
    };
}

// Sets the legs by thigh and knee angles instead of ankle points. With tuck 0.8, as at the end of
// Jump, the left thigh is at -57 degrees with the knee at 83, the right at -34 and 65.
PoseGoal Airborne(float tuck, float spread) {
    PoseGoal g = Standing();
    g.legsByAngle = true;
    g.thighEuler = {Vec3(-25.0f - 40.0f * tuck, 0, -4), Vec3(-10.0f - 30.0f * tuck, 0, 4)};
    g.knee = {35.0f + 60.0f * tuck, 25.0f + 50.0f * tuck};
    g.footEuler = {Vec3(10, 0, 0), Vec3(15, 0, 0)};
    g.bip.y = 0.0f;
    g.spine.x = 8.0f * tuck;
    for (int s = 0; s < 2; ++s) {
        const float sx = s == 0 ? -1.0f : 1.0f;
        g.hand[s] = Vec3(sx * (0.3f + 0.2f * spread), 1.25f + 0.15f * spread, 0.1f);
        g.elbowHint[s] = Vec3(sx * 0.2f, -1, -0.5f);
    }
    return g;
}

// Lying where the fall ends: hips near the ground, the body turned by the Euler angles given.
PoseGoal Fallen(const Vec3& body, const Vec3& offset, float legsSplay, float armsOut, float hipFlex = 0.0f) {
    PoseGoal g = Standing();
    g.legsByAngle = true;
    g.armsByAngle = true;
    g.pelvis = Math::Euler(body);
    g.bip = offset;
    // The two sides differ on purpose in bend and splay. The curled fall passes hipFlex 40, which
    // puts the thighs at -50 and -65 degrees and the knees at 55 and 80.
    g.thighEuler = {Vec3(-10 - hipFlex, 0, -legsSplay), Vec3(-25 - hipFlex, 0, legsSplay * 0.6f)};
    g.knee = {15 + hipFlex, 40 + hipFlex};
    g.upperArmEuler = {Vec3(-20, 0, -armsOut), Vec3(-40, 0, armsOut * 0.7f)};
    g.elbow = {25, 50};
    g.head = Vec3(-10, 20, 0);
    return g;
}

// Gives the flinch for hit n at a strength from 0 to 1. At 0 each n gives the same settled stance,
// so the clips begin and end alike. Numbers other than 1 to 3 bend the body like the gut hit.
PoseGoal Hit(int n, float amount) {
    PoseGoal g = Standing();
    const float a = amount;
    switch (n) {
        case 1:
            g.chest.x = -18 * a;
            g.head.x = -20 * a;
            g.bip.z = -0.05f * a;
            break;  // to the chest
        case 2:
            g.chest.y = 25 * a;
            g.spine.z = 8 * a;
            g.head.y = 20 * a;
            break;  // left shoulder
        case 3:
            g.chest.y = -25 * a;
            g.spine.z = -8 * a;
            g.head.y = -20 * a;
            break;  // right shoulder
        default:
            g.spine.x = 22 * a;
            g.chest.x = 18 * a;
            g.head.x = -10 * a;
            g.bip.y -= 0.08f * a;
            break;  // gut
    }
    for (int s = 0; s < 2; ++s) g.hand[s] += Vec3(0, 0.12f * a, 0.15f * a);
    // SettleHips sets the hip height afresh, so the gut hit's dip is passed in as spring: 0.02 +
    // 0.08 = 0.10 m at full strength.
    SettleHips(g, 0.02f + (n == 4 ? 0.08f * a : 0.0f), Proportions{});
    return g;
}

// Upper-body weapon holds, in the chest frame (figure axes at rest).
struct Hold {
    Vec3 right, left;  // wrists
    Vec3 rightElbow{0.6f, -1, -0.3f}, leftElbow{-0.6f, -1, -0.3f};
    Vec3 recoil;   // of both wrists at the kick
    // Must be above 0 and below length, since the fire clip divides by kick and by length - kick.
    float kick;    // seconds to the kick's peak
    float length;  // of the fire clip
    float lift;    // wrists rise, metres, at the kick
};

// The braces fill Hold in the order its fields are declared, so a new field in the middle shifts
// the values after it. Any kind not named here, such as AK47, takes the rifle hold at the end.
Hold HoldFor(const std::string& kind) {
    if (kind == "DesertEagle" || kind == "Magnum")  // two-handed at arm's length
        return {{0.06f, 1.33f, 0.5f},
                {-0.01f, 1.3f, 0.45f},
                {0.8f, -1, -0.2f},
                {-0.8f, -1, -0.2f},
                {0, 0.02f, -0.06f},
                0.04f,
                kind == "Magnum" ? 0.3f : 0.25f,
                0.07f};
    if (kind == "Rpg")  // on the right shoulder
        return {{0.17f, 1.35f, 0.12f},
                {0.04f, 1.33f, 0.42f},
                {1, -0.6f, -0.4f},
                {-0.6f, -1, -0.2f},
                {0, 0.03f, -0.12f},
                0.08f,
                0.7f,
                0.05f};
    // rifles: the stock at the right shoulder, the left hand under the barrel
    return {{0.12f, 1.28f, 0.24f},
            {-0.02f, 1.25f, 0.55f},
            {1, -0.8f, -0.3f},
            {-0.7f, -1, 0},
            {0, 0.01f, -0.05f},
            0.03f,
            kind == "Remington" ? 0.45f : 0.15f,
            0.03f};
}

// Both wrists get the same shift, which keeps the hands' spacing on the weapon through recoil and
// sway. At full kick the pistols' hands go up 0.07 + 0.02 = 0.09 m and back 0.06 m.
PoseGoal Holding(const Hold& h, float kick, float sway) {
    PoseGoal g = Standing();
    g.hand[1] = h.right + h.recoil * kick + Vec3(0, h.lift * kick + sway, 0);
    g.hand[0] = h.left + h.recoil * kick + Vec3(0, h.lift * kick + sway, 0);
    g.elbowHint = {h.leftElbow, h.rightElbow};
    return g;
}

// Lists the clips with their timing. ControllerJson refers to them by name, so renaming one here
// means changing its state there.
std::vector<ClipSpec> Specs() {
    const Proportions p;
    std::vector<ClipSpec> specs;
    specs.push_back({"Idle", 6.0f, true, 24, Idle});
    for (const Gait& gait : Gaits()) {
        ClipSpec s{gait.clip, gait.cycle, true, gait.duty < 0.4f ? 20 : 24,
                   [gait, p](float t) { return GaitPose(gait, t, p); }};
        // A footstep as each foot lands (the step sounds pick one of two).
        s.events = {{0.0f, "PlaySFX", "KorvexStep_3"}, {gait.cycle * 0.5f, "PlaySFX", "KorvexStep_3"}};
        specs.push_back(std::move(s));
    }
    specs.push_back({"Jump", 0.45f, false, 9,
                     Keyed({{0.0f, Crouch(0.12f, -0.3f)},
                            {0.15f, Crouch(-0.02f, 0.2f, 1.0f)},
                            {0.45f, Airborne(0.8f, 0.6f)}})});
    // Tuck swings between 0.2 and 0.4 once per loop. The hands bob twice, in opposite phase,
    // because 0.6 s is half the length; both motions therefore close at the loop point.
    specs.push_back({"Fall", 1.2f, true, 12, [](float t) {
                         PoseGoal g = Airborne(0.3f + 0.1f * std::sin(kTau * t / 1.2f), 1.0f);
                         for (int s = 0; s < 2; ++s)
                             g.hand[s].y += 0.06f * std::sin(kTau * (t / 0.6f + 0.5f * s));
                         return g;
                     }});
    specs.push_back({"Land", 0.4f, false, 8,
                     Keyed({{0.0f, Crouch(0.05f, 0.4f)}, {0.08f, Crouch(0.2f, 0.5f)}, {0.4f, Standing()}})});
    for (const std::string& kind : WeaponKinds()) {
        const Hold h = HoldFor(kind);
        // The last argument marks the clip as arms only, so it leaves legs and trunk to the base
        // layer.
        specs.push_back({"Aim" + kind, 4.0f, true, 8,
                         [h](float t) { return Holding(h, 0.0f, 0.006f * std::sin(kTau * t / 4.0f)); },
                         true});
        specs.push_back({"Fire" + kind, h.length, false, 8,
                         [h](float t) {
                             // Rises evenly to 1 at the kick's peak, then falls to 0 at the clip's
                             // end. For AK47, with kick 0.03 and length 0.15, t = 0.09 gives 1 -
                             // 0.06 / 0.12 = 0.5.
                             const float k =
                                 t < h.kick ? t / h.kick : 1.0f - (t - h.kick) / (h.length - h.kick);
                             // Clamping absorbs rounding that could take k just outside 0 to 1 at
                             // the clip's ends.
                             return Holding(h, Smooth(Math::Clamp01(k)), 0.0f);
                         },
                         true});
    }
    for (int n = 1; n <= 4; ++n) {
        ClipSpec s{"Hit" + std::to_string(n), 0.5f, false, 10,
                   Keyed({{0.0f, Hit(n, 0.0f)}, {0.08f, Hit(n, 1.0f)}, {0.5f, Hit(n, 0.0f)}})};
        // The flag that started the reaction goes down (Character.ResetAnimation) before the exit
        // at 0.9 lets the any-state transition see it again.
        s.events = {{0.3f, "ResetAnimation", "Hit" + std::to_string(n)}};
        specs.push_back(std::move(s));
    }
    const PoseGoal deaths[4] = {
        Fallen({-90, 0, 0}, {0, -0.78f, -0.55f}, 12, 60),      // shot in the chest: onto the back
        Fallen({90, 20, 0}, {0, -0.8f, 0.5f}, 8, 30),          // forwards onto the face
        Fallen({0, -60, 90}, {0.55f, -0.8f, 0}, -10, 15, 40),  // spun onto the left side, curled
        Fallen({-90, 150, 0}, {0, -0.78f, -0.2f}, 25, 45),     // knees buckle, a turn, onto the back
    };
    for (int n = 1; n <= 4; ++n) {
        const PoseGoal& end = deaths[n - 1];
        // Death n begins with the flinch of hit n, except that the forward fall borrows the gut
        // hit, which bends the body forwards. The blend goes 35 % of the way to the final pose;
        // the lines below then replace its hips, pelvis and ankles.
        PoseGoal mid = Blend(Hit(n == 2 ? 4 : n, 1.0f), end, 0.35f);
        mid.legsByAngle = mid.armsByAngle = false;  // still on the feet at first
        // Only 0.25 m down and 30 % of the way across at 0.35 s. For the fall onto the side, x is
        // 0.55 * 0.3 = 0.165.
        mid.bip = Vec3(end.bip.x * 0.3f, -0.25f, end.bip.z * 0.3f);
        mid.pelvis = Math::Slerp(Math::Identity, end.pelvis, 0.3f);
        for (int s = 0; s < 2; ++s) mid.ankle[s] = RestStandingAnkle(s);
        PoseGoal fall = end;
        // Reaches the final pose 5 cm too high at 0.95 s, and the last 0.45 s lets the body settle
        // onto the ground.
        fall.bip.y += 0.05f;
        specs.push_back({"Death" + std::to_string(n), 1.4f, false, 14,
                         Keyed({{0.0f, Standing()}, {0.35f, mid}, {0.95f, fall}, {1.4f, end}})});
    }
    specs.push_back({"Drive", 4.0f, true, 8, [](float t) {
                         PoseGoal g = Standing();
                         g.legsByAngle = true;
                         g.bip = Vec3(0, -0.42f, -0.05f);
                         g.thighEuler = {Vec3(-80, 0, -6), Vec3(-80, 0, 6)};
                         g.knee = {75, 75};
                         g.footEuler = {Vec3(-5, 0, 0), Vec3(-5, 0, 0)};
                         g.spine.x = -8;
                         // One hand goes forwards while the other comes back by up to 4 cm, one
                         // full swing in the 4 s loop.
                         const float steer = 0.04f * std::sin(kTau * t / 4.0f);
                         g.hand = {Vec3(-0.17f, 1.12f, 0.38f + steer), Vec3(0.17f, 1.12f, 0.38f - steer)};
                         g.elbowHint = {Vec3(-1, -1, -0.3f), Vec3(1, -1, -0.3f)};
                         return g;
                     }});
    specs.push_back({"Fly", 2.0f, true, 8, [](float t) {
                         PoseGoal g = Standing();
                         g.legsByAngle = true;
                         const float w = std::sin(kTau * t / 2.0f);
                         // The legs swing against each other, the left between 4 and 12 degrees
                         // and the right between 8 and 16.
                         g.thighEuler = {Vec3(8 + 4 * w, 0, -3), Vec3(12 - 4 * w, 0, 3)};
                         g.knee = {15, 20};
                         g.footEuler = {Vec3(35, 0, 0), Vec3(35, 0, 0)};
                         g.spine.x = 12;
                         g.head.x = -15;
                         for (int s = 0; s < 2; ++s) {
                             const float sx = s == 0 ? -1.0f : 1.0f;
                             g.hand[s] = Vec3(sx * 0.32f, 0.95f + 0.02f * w, -0.12f);
                             g.elbowHint[s] = Vec3(sx, 0, -1);
                         }
                         return g;
                     }});
    return specs;
}

}  // namespace

// The list is built once and lives until the program ends, so references into it stay good. A gait
// added here gets a clip and a controller state by itself, but no way in or out until
// ControllerJson's moves list has it too.
const std::vector<Gait>& Gaits() {
    static const std::vector<Gait> gaits = {
        {"Walk", 1.2f, 0.95f, 0.52f, Math::Forward},    {"Run", 5.5f, 0.64f, 0.2f, Math::Forward},
        {"BackPedal", 3.0f, 0.7f, 0.3f, Math::Back},    {"StrafeLeft", 3.0f, 0.7f, 0.3f, Math::Left},
        {"StrafeRight", 3.0f, 0.7f, 0.3f, Math::Right},
    };
    return gaits;
}

// Throws for an unknown name, so a mistyped gait stops the run instead of giving a default.
const Gait& FindGait(std::string_view clip) {
    for (const Gait& g : Gaits())
        if (clip == g.clip) return g;
    throw std::out_of_range("no gait " + std::string(clip));
}

// Each kind yields an aim and a fire clip, a bool parameter and two upper-body states, all named
// from this string.
const std::vector<std::string>& WeaponKinds() {
    static const std::vector<std::string> kinds = {"DesertEagle", "Magnum", "Remington", "AK47", "Rpg"};
    return kinds;
}

std::vector<GeneratedFile> ClipFiles() {
    std::vector<GeneratedFile> files;
    const Proportions p;
    for (const ClipSpec& s : Specs())
        files.push_back({"Animation/Clips/Figure/" + s.name + ".json", ClipJson(s, p)});
    return files;
}

namespace {

// The value is left out for the "true" and "false" tests and written for the comparisons.
Json Cond(const std::string& param, const char* op, std::optional<float> value = {}) {
    Json c = {{"parameter", param}, {"op", op}};
    if (value) c["value"] = Num(*value);
    return c;
}

}  // namespace

// Builds the whole controller for one figure. topSpeed must be above zero, as playback rates and
// axis thresholds are divided by it; armed is empty or one of WeaponKinds.
std::string ControllerJson(float topSpeed, const std::string& armed) {
    Json params = Json::array();
    auto param = [&](const std::string& name, const char* type) {
        params.push_back({{"name", name}, {"type", type}});
        if (!armed.empty() && name == armed) params.back()["default"] = true;
    };
    param("Horizontal", "float");
    param("Vertical", "float");
    for (const char* b : {"Jump", "Fire1", "Fire3", "Drive", "Fly"}) param(b, "bool");
    for (int n = 1; n <= 4; ++n) param("Hit" + std::to_string(n), "bool");
    for (int n = 1; n <= 4; ++n) param("Death" + std::to_string(n), "bool");
    for (const std::string& k : WeaponKinds()) param(k, "bool");

    // --- the base layer: the whole body ---
    Json states = Json::array();
    // The pointer is into the states array and may dangle once another state is added, so it has
    // to be used before the next call.
    auto state = [&](const std::string& name, const std::string& clip) {
        states.push_back({{"name", name}, {"clip", "Figure/" + clip}});
        return &states.back();
    };
    state("Idle", "Idle");
    for (const Gait& g : Gaits()) {
        // With topSpeed 13, Run gets 13 / 5.5 = 2.3636 as its speed.
        Json* s = state(g.clip, g.clip);
        // Playback follows the move axes: at axis length a the motor moves topSpeed * a, the clip's
        // feet move g.speed * rate, so rate = a * topSpeed / g.speed.
        (*s)["speed"] = Num(topSpeed / g.speed);
        (*s)["speedParameters"] = Json::array({"Horizontal", "Vertical"});
    }
    for (const char* s : {"Jump", "Fall", "Land", "Drive", "Fly"}) state(s, s);
    for (int n = 1; n <= 4; ++n) state("Hit" + std::to_string(n), "Hit" + std::to_string(n));
    for (int n = 1; n <= 4; ++n) state("Death" + std::to_string(n), "Death" + std::to_string(n));
    // The hero's death states are the same falls under the names his code plays.
    for (int n = 1; n <= 4; ++n) state("KorvexDeath" + std::to_string(n), "Death" + std::to_string(n));

    Json transitions = Json::array();
    // Adds the test that no Death flag is up, so a hit, Drive or Fly cannot pull a dying figure
    // out of its fall through the "Any" transitions.
    auto alive = [](Json conds) {
        for (int n = 1; n <= 4; ++n) conds.push_back(Cond("Death" + std::to_string(n), "false"));
        return conds;
    };
    // Exit time and conditions are written only when present; a transition with no conditions
    // waits on its exit time alone.
    auto tr = [&](const std::string& from, const std::string& to, float duration, Json conds,
                  std::optional<float> exitTime = {}) {
        Json t = {{"from", from}, {"to", to}, {"duration", Num(duration)}};
        if (exitTime) t["exitTime"] = Num(*exitTime);
        if (!conds.empty()) t["conditions"] = conds;
        transitions.push_back(t);
    };
    for (int n = 1; n <= 4; ++n)
        tr("Any", "Hit" + std::to_string(n), 0.05f, alive({Cond("Hit" + std::to_string(n), "true")}));
    tr("Any", "Drive", 0.2f, alive({Cond("Drive", "true")}));
    // Asking for Drive to be false keeps the two "Any" transitions from competing when both flags
    // are up; Drive wins.
    tr("Any", "Fly", 0.25f, alive({Cond("Fly", "true"), Cond("Drive", "false")}));

    // Locomotion by the move axes. Forward wins over sideways, and walking turns into running where
    // the speed passes runSpeed.
    // Below deadSpeed m/s the figure stands; the axes reach it at deadSpeed / topSpeed.
    const float kDead = 0.6f / topSpeed;
    const float runSpeed = 2.6f;
    // At a top speed of 13 this is 0.2 and kDead about 0.046, so walking covers the axis between
    // them. A top speed of 2.6 or less would put running beyond an axis of 1.
    const float runAxis = runSpeed / topSpeed;
    // No two of these condition sets can hold at once, because the strafes need Vertical within
    // the dead band. On an exact threshold none may hold, and the figure keeps its present state.
    const std::vector<std::pair<std::string, Json>> moves = {
        {"Idle", Json::array({Cond("Vertical", "<", kDead), Cond("Vertical", ">", -kDead),
                              Cond("Horizontal", "<", kDead), Cond("Horizontal", ">", -kDead)})},
        {"Walk", Json::array({Cond("Vertical", ">", kDead), Cond("Vertical", "<", runAxis)})},
        {"Run", Json::array({Cond("Vertical", ">", runAxis)})},
        {"BackPedal", Json::array({Cond("Vertical", "<", -kDead)})},
        {"StrafeLeft", Json::array({Cond("Horizontal", "<", -kDead), Cond("Vertical", "<", kDead),
                                    Cond("Vertical", ">", -kDead)})},
        {"StrafeRight", Json::array({Cond("Horizontal", ">", kDead), Cond("Vertical", "<", kDead),
                                     Cond("Vertical", ">", -kDead)})},
    };
    // Links each move to each of the others directly, so a change of direction need not pass
    // through Idle.
    for (const auto& [from, unused] : moves) {
        tr(from, "Jump", 0.1f, Json::array({Cond("Jump", "true")}));  // before any change of gait
        for (const auto& [to, conds] : moves)
            if (from != to) tr(from, to, to == "Idle" || from == "Idle" ? 0.2f : 0.25f, conds);
    }
    tr("Jump", "Land", 0.05f, Json::array({Cond("Jump", "false")}));
    // While the flag stays up, Jump plays to its end and goes over to the looping Fall; the flag
    // going down leads to Land from either one.
    tr("Jump", "Fall", 0.2f, Json::array({Cond("Jump", "true")}), 1.0f);
    tr("Fall", "Land", 0.05f, Json::array({Cond("Jump", "false")}));
    // Has no condition: it leaves after 85 % of the clip, 0.34 s into its 0.4.
    tr("Land", "Idle", 0.15f, Json::array(), 0.85f);
    for (int n = 1; n <= 4; ++n) tr("Hit" + std::to_string(n), "Idle", 0.2f, Json::array(), 0.9f);
    tr("Drive", "Idle", 0.2f, Json::array({Cond("Drive", "false")}));
    tr("Fly", "Fall", 0.25f, Json::array({Cond("Fly", "false")}));

    Json base = {{"name", "Base"},
                 {"weight", 1},
                 {"default", "Idle"},
                 {"states", states},
                 {"transitions", transitions}};

    // --- layer 1: the arms hold the weapon in hand, over whatever the legs do ---
    Json upperStates = Json::array({Json{{"name", "Unarmed"}}});
    Json upperTransitions = Json::array();
    // Collects a "false" test for each kind, so Unarmed is entered only when no weapon flag is up.
    Json noWeapon = Json::array();
    for (const std::string& k : WeaponKinds()) {
        upperStates.push_back({{"name", k}, {"clip", "Figure/Aim" + k}});
        upperStates.push_back({{"name", k + "Fire"}, {"clip", "Figure/Fire" + k}});
        upperTransitions.push_back(
            {{"from", "Any"},
             {"to", k + "Fire"},
             {"duration", 0},  // a cut: each shot restarts the recoil (Play on layer 1)
             {"conditions", Json::array({Cond(k, "true"), Cond("Fire1", "true")})}});
        upperTransitions.push_back({{"from", "Any"},
                                    {"to", k},
                                    {"duration", 0.15},
                                    {"conditions", Json::array({Cond(k, "true"), Cond("Fire1", "false")})}});
        noWeapon.push_back(Cond(k, "false"));
    }
    upperTransitions.push_back(
        {{"from", "Any"}, {"to", "Unarmed"}, {"duration", 0.2}, {"conditions", noWeapon}});
    // The armed name picks the starting state here and the flag that starts true above. They have
    // to agree, or the "Any" transitions would leave the starting state at once.
    Json upper = {{"name", "UpperBody"},
                  {"weight", 1},
                  {"default", armed.empty() ? std::string("Unarmed") : armed},
                  {"states", upperStates},
                  {"transitions", upperTransitions}};

    Json ctl = {{"parameters", params}, {"layers", Json::array({base, upper})}};
    return ctl.dump(1) + "\n";
}

std::vector<GeneratedFile> AllFiles() {
    std::vector<GeneratedFile> files = ClipFiles();
    // The hero: the motor's top speed is his "Characters" speed (13 m/s unless the data says else).
    files.push_back({"Animation/Controllers/Korvex/Korvex.json", ControllerJson(13.0f)});
    Look hero;
    hero.prefix = "Korvex";
    hero.controller = "Korvex/Korvex";
    files.push_back({"Prefabs/Korvex/Korvex_Prefab.json", TemplateJson(hero)});
    for (const SoldierFigure& s : SoldierFigures()) {
        const std::string& p = s.look.prefix;
        // Speed goes into the playback rates and axis thresholds, so a soldier whose topSpeed
        // changes needs its controller generated again.
        files.push_back(
            {"Animation/Controllers/Enemies/" + p + ".json", ControllerJson(s.topSpeed, s.armed)});
        files.push_back({"Prefabs/Enemies/" + p + "_Prefab.json", TemplateJson(s.look)});
    }
    for (GeneratedFile& f : BossFiles()) files.push_back(std::move(f));
    return files;
}

}  // namespace kx::figure
