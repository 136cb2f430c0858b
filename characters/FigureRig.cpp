/*
 * Holds the figure's rest skeleton, solves poses for it and writes its template as JSON. Table
 * fixes the joints in figure space; RestPose turns them into parent-relative positions and
 * rotations, and Solve starts from those, replacing the rotations and the hips' position with what
 * a PoseGoal asks for. WorldPositions goes the other way, from a local pose back to joint
 * positions. TemplateJson hangs primitive meshes on the rest pose and nests the nodes into one
 * object tree. Spine1's rest frame is turned, so whatever hangs on it has to undo that turn.
 */
#include "characters/FigureRig.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

namespace kx::figure {

namespace {

using Json = nlohmann::ordered_json;

const Proportions kDefault;

// Joints at rest for the default proportions; Solve scales nothing, so the table is the figure.
const std::array<NodeInfo, NodeCount>& Table() {
    // Heights run down from hip and shoulder by bone length: 0.89 - 0.42 - 0.40 puts the ankle at
    // 0.07, and 1.42 - 0.29 - 0.25 puts the wrist at 0.88.
    const Proportions& p = kDefault;
    const float hip = p.hipHeight, knee = hip - p.thigh, ankle = knee - p.calf;
    const float sh = p.shoulderHeight, elbow = sh - p.upperArm, wrist = elbow - p.forearm;
    const float sx = p.shoulderHalfWidth, hx = p.hipHalfWidth;
    // Rows are indexed by Node, so their order must match the enum, and a parent must stand above
    // its children because WorldPositions reads the parent's result first. NodeCount as parent
    // marks a node without one.
    static const std::array<NodeInfo, NodeCount> table = {{
        {"Bip", NodeCount, {0, hip + 0.05f, 0}},   {"Pelvis", Bip, {0, hip + 0.05f, 0}},
        {"Spine", Pelvis, {0, hip + 0.15f, 0}},    {"Spine1", Spine, {0, hip + 0.31f, 0}},
        {"Neck", Spine1, {0, sh + 0.04f, 0}},      {"Head", Neck, {0, sh + 0.12f, 0}},
        {"L Clavicle", Spine1, {-0.06f, sh, 0}},   {"L UpperArm", LClavicle, {-sx, sh, 0}},
        {"L Forearm", LUpperArm, {-sx, elbow, 0}}, {"L Hand", LForearm, {-sx, wrist, 0}},
        {"R Clavicle", Spine1, {0.06f, sh, 0}},    {"R UpperArm", RClavicle, {sx, sh, 0}},
        {"R Forearm", RUpperArm, {sx, elbow, 0}},  {"R Hand", RForearm, {sx, wrist, 0}},
        {"L Thigh", Pelvis, {-hx, hip, 0}},        {"L Calf", LThigh, {-hx, knee, 0}},
        {"L Foot", LCalf, {-hx, ankle, 0}},        {"R Thigh", Pelvis, {hx, hip, 0}},
        {"R Calf", RThigh, {hx, knee, 0}},         {"R Foot", RCalf, {hx, ankle, 0}},
    }};
    return table;
}

// Takes from v its part along axis, which must have unit length, and normalizes the rest. A v
// nearly parallel to the axis leaves nothing usable, so fallback is projected instead: v (0, 2, 0)
// against axis (0, 1, 0) leaves zero and fallback (0, 0, 1) decides.
Vec3 Orthogonal(const Vec3& v, const Vec3& axis, const Vec3& fallback) {
    Vec3 o = v - axis * Math::Dot(v, axis);
    if (Math::Length(o) < 1e-4f) o = fallback - axis * Math::Dot(fallback, axis);
    return Math::SafeNormalize(o);
}

// A bone whose -y runs along `along` and whose +z leans towards `twist`.
Quat BoneRotation(const Vec3& along, const Vec3& twist, const Vec3& fallbackTwist) {
    // The bone runs along -y, so its up is the reverse of its direction: a limb hanging along (0,
    // -1, 0) with a forward twist gets the identity.
    const Vec3 up = -Math::SafeNormalize(along);
    const Vec3 fwd = Orthogonal(twist, up, fallbackTwist);
    return Math::LookRotation(fwd, up);
}

// Two bones from root towards target; the middle joint bends towards hint. Out of reach, the
// chain stretches straight at the target.
Vec3 MiddleJoint(const Vec3& root, const Vec3& target, float l1, float l2, const Vec3& hint) {
    const Vec3 d = target - root;
    const float len = Math::Length(d);
    // Root and target in one spot give no direction; down stands in and avoids a division by zero.
    const Vec3 u = len > 1e-5f ? d / len : Math::Down;
    // Keeps the triangle solvable: for a leg of 0.42 and 0.40, r stays between 0.021 and about
    // 0.8199, just short of straight. The lower bound also keeps the divisor below above zero.
    const float r = Math::Clamp(len, std::fabs(l1 - l2) + 1e-3f, (l1 + l2) * 0.9999f);
    // Law of cosines: a is how far along the line the middle joint lies, h how far off it. With
    // 0.42, 0.40 and r = 0.6, a = 0.3764 / 1.2 = 0.314 and h = sqrt(0.1764 - 0.0984) = 0.279.
    const float a = (l1 * l1 - l2 * l2 + r * r) / (2.0f * r);
    // Rounding could take the difference just below zero; the max keeps sqrt from returning NaN.
    const float h = std::sqrt(std::max(l1 * l1 - a * a, 0.0f));
    const Vec3 v = Orthogonal(hint, u, Math::Forward);
    return root + u * a + v * h;
}

// Rounding in double keeps the JSON numbers short: 0.89f prints as 0.89, not as the long expansion
// of the nearest float.
Json Num(float v) {
    return std::round(double(v) * 10000.0) / 10000.0;
}
Json Vec(const Vec3& v) {
    return Json::array({Num(v.x), Num(v.y), Num(v.z)});
}
Json Col(const Color& c) {
    return Json::array({Num(c.x), Num(c.y), Num(c.z), Num(c.w)});
}

}  // namespace

const NodeInfo& Info(Node n) {
    return Table()[n];
}

Quat RestWorldRotation(Node n) {
    return n == Spine1 ? Math::Euler(0, -90, 0) : Math::Identity;
}

Vec3 RestStandingAnkle(int side) {
    return Info(side == 0 ? LFoot : RFoot).joint;
}
Vec3 RestHangingWrist(int side) {
    return Info(side == 0 ? LHand : RHand).joint;
}

LocalPose RestPose(const Proportions&) {
    LocalPose pose;
    for (int i = 0; i < NodeCount; ++i) {
        const NodeInfo& n = Info(Node(i));
        const Vec3 parentJoint = n.parent == NodeCount ? Vec3(0.0f) : Info(n.parent).joint;
        const Quat parentRot = n.parent == NodeCount ? Math::Identity : RestWorldRotation(n.parent);
        // Offsets are turned into the parent's rest axes. L Clavicle lies (-0.06, 0.22, 0) from
        // Spine1 in figure space, which becomes (0, 0.22, 0.06) because Spine1's z points left.
        pose.position[i] = Math::Inverse(parentRot) * (n.joint - parentJoint);
        // Spine1's children get a local turn of +90 degrees here, which cancels its -90.
        pose.rotation[i] = Math::Inverse(parentRot) * RestWorldRotation(Node(i));
    }
    return pose;
}

// Works from the hips outwards. Only rotations and Bip's position change; the other local
// positions stay at rest, so bones never stretch. A node's parent must have its entries in both at
// and world before place is called for the node.
LocalPose Solve(const PoseGoal& g, const Proportions& p) {
    LocalPose pose = RestPose(p);
    std::array<Quat, NodeCount> world;
    std::array<Vec3, NodeCount> at;
    // Records the world rotation, then stores it with the parent's taken out, so the parent's
    // entry in world must already be set.
    auto setWorld = [&](Node n, const Quat& q) {
        world[n] = q;
        const Node parent = Info(n).parent;
        const Quat parentRot = parent == NodeCount ? Math::Identity : world[parent];
        pose.rotation[n] = Math::Normalize(Math::Inverse(parentRot) * q);
    };
    auto place = [&](Node n) {  // the joint from its parent's pose
        const Node parent = Info(n).parent;
        at[n] = at[parent] + world[parent] * pose.position[n];
    };

    at[Bip] = Info(Bip).joint + g.bip;
    // Bip has no parent node, so its local position is in figure space: a zero offset gives a
    // height of 0.94.
    pose.position[Bip] = at[Bip];
    setWorld(Bip, g.pelvis);
    place(Pelvis);
    // The same world rotation as Bip, so Pelvis ends up with an identity local rotation and Bip
    // alone carries the hips' turn.
    setWorld(Pelvis, g.pelvis);
    place(Spine);
    setWorld(Spine, g.pelvis * Math::Euler(g.spine));
    place(Spine1);
    // chest is kept free of Spine1's rest turn, which is multiplied on for that bone alone; neck,
    // head and arms work from this frame, where z is forward.
    const Quat chest = g.pelvis * Math::Euler(g.spine) * Math::Euler(g.chest);
    setWorld(Spine1, chest * RestWorldRotation(Spine1));
    place(Neck);
    setWorld(Neck, chest);
    place(Head);
    setWorld(Head, chest * Math::Euler(g.head));

    const Vec3 chestOrigin = at[Spine1];
    for (int side = 0; side < 2; ++side) {
        const Node clav = side == 0 ? LClavicle : RClavicle;
        // Relies on the enum listing clavicle, upper arm, forearm and hand in a row on both sides.
        const Node upper = Node(clav + 1), fore = Node(clav + 2), hand = Node(clav + 3);
        place(clav);
        // The sides mirror each other, so the left angle is negated and a positive lift raises
        // either shoulder.
        const float lift = side == 0 ? -g.clavicleLift[0] : g.clavicleLift[1];
        setWorld(clav, chest * Math::Euler(0, 0, lift));
        place(upper);
        if (g.armsByAngle) {
            setWorld(upper, chest * Math::Euler(g.upperArmEuler[side]));
            place(fore);
            // A negative x turn swings a hanging bone forward, hence the minus; the knee further
            // down takes its bend unnegated and swings back.
            setWorld(fore, world[upper] * Math::Euler(-g.elbow[side], 0, 0));
            place(hand);
            setWorld(hand, world[fore] * Math::Euler(g.handEuler[side]));
            continue;
        }
        // Taking off Spine1's rest joint leaves an offset that follows the posed chest. The
        // hanging left wrist (-0.19, 0.88, 0) minus (0, 1.20, 0) gives (-0.19, -0.32, 0), which an
        // unmoved chest puts back where it was.
        const Vec3 target = chestOrigin + chest * (g.hand[side] - Info(Spine1).joint);
        const Vec3 hint = chest * g.elbowHint[side];
        const Vec3 elbow = MiddleJoint(at[upper], target, p.upperArm, p.forearm, hint);
        const Vec3 chestFwd = chest * Math::Forward;
        // The front of the upper arm faces away from where the elbow points, so the roll agrees
        // with the plane of the bend.
        setWorld(upper, BoneRotation(elbow - at[upper], -hint, chestFwd));
        place(fore);
        // Aims from the placed elbow, so with a target out of reach the hand stops at the
        // forearm's end. The upper arm's forward hands its roll on.
        setWorld(fore, BoneRotation(target - at[fore], world[upper] * Math::Forward, chestFwd));
        place(hand);
        setWorld(hand, world[fore] * Math::Euler(g.handEuler[side]));
    }

    // The knees point where the hips face; the feet keep the hips' heading, flat unless told.
    const Vec3 hipFwd = g.pelvis * Math::Forward;
    // Dropping y leaves only the hips' yaw, so the feet don't tilt when the pelvis pitches or
    // rolls.
    const Quat heading = Math::LookRotation(Vec3(hipFwd.x, 0, hipFwd.z), Math::Up);
    for (int side = 0; side < 2; ++side) {
        const Node thigh = side == 0 ? LThigh : RThigh;
        const Node calf = Node(thigh + 1), foot = Node(thigh + 2);
        place(thigh);
        if (g.legsByAngle) {
            setWorld(thigh, g.pelvis * Math::Euler(g.thighEuler[side]));
            place(calf);
            setWorld(calf, world[thigh] * Math::Euler(g.knee[side], 0, 0));
            place(foot);
            // Here footEuler is relative to the calf; in the target branch below it is relative to
            // the hips' heading.
            setWorld(foot, world[calf] * Math::Euler(g.footEuler[side]));
            continue;
        }
        // Ankle targets are in figure space and don't follow the pelvis: within reach, moving the
        // hips bends the knees while the feet stay put.
        const Vec3 knee = MiddleJoint(at[thigh], g.ankle[side], p.thigh, p.calf, hipFwd);
        setWorld(thigh, BoneRotation(knee - at[thigh], hipFwd, hipFwd));
        place(calf);
        setWorld(calf, BoneRotation(g.ankle[side] - at[calf], world[thigh] * Math::Forward, hipFwd));
        place(foot);
        setWorld(foot, heading * Math::Euler(g.footEuler[side]));
    }
    return pose;
}

// Adds up the local transforms from the root down, turning each offset by the parent's accumulated
// rotation.
std::array<Vec3, NodeCount> WorldPositions(const LocalPose& pose) {
    std::array<Vec3, NodeCount> at;
    std::array<Quat, NodeCount> rot;
    for (int i = 0; i < NodeCount; ++i) {  // parents come first in the table
        const Node parent = Info(Node(i)).parent;
        const Vec3 base = parent == NodeCount ? Vec3(0.0f) : at[parent];
        const Quat prot = parent == NodeCount ? Math::Identity : rot[parent];
        at[i] = base + prot * pose.position[i];
        rot[i] = prot * pose.rotation[i];
    }
    return at;
}

namespace {

// material and tint are indexes into the arrays in TemplateJson, so the order there must match the
// numbers here.
struct Part {
    Node node;
    const char* name;  // "" is the bone's own mesh
    const char* shape;
    Vec3 size;
    Vec3 centre;   // figure space, from the joint
    int material;  // 0 suit, 1 gear, 2 skin
    int tint;      // 0 jacket, 1 trousers, 2 skin, 3 hair, 4 white
};

// Names are used elsewhere: TemplateJson refers to "Spine1 Mesh" for the texture change, and
// Look::without picks parts by node and name.
const std::vector<Part>& Parts() {
    static const std::vector<Part> parts = {
        {Pelvis, "Mesh", "Box", {0.31f, 0.17f, 0.19f}, {0, -0.03f, 0}, 0, 1},
        {Pelvis, "Belt", "Box", {0.32f, 0.05f, 0.2f}, {0, 0.05f, 0}, 1, 4},
        {Spine, "Mesh", "Box", {0.29f, 0.2f, 0.18f}, {0, 0.08f, 0}, 0, 0},
        {Spine1, "Mesh", "Box", {0.39f, 0.27f, 0.22f}, {0, 0.1f, 0.005f}, 0, 0},
        {Spine1, "Vest", "Box", {0.3f, 0.16f, 0.06f}, {0, 0.07f, 0.1f}, 1, 4},
        {Neck, "Mesh", "Capsule", {0.1f, 0.12f, 0.1f}, {0, 0.03f, 0}, 2, 2},
        {Head, "Mesh", "Sphere", {0.2f, 0.25f, 0.23f}, {0, 0.11f, 0.01f}, 2, 2},
        {Head, "Hair", "Sphere", {0.215f, 0.15f, 0.24f}, {0, 0.18f, -0.01f}, 2, 3},
        {Head, "Visor", "Box", {0.17f, 0.04f, 0.03f}, {0, 0.135f, 0.115f}, 1, 4},
        {LClavicle, "Pad", "Box", {0.15f, 0.08f, 0.17f}, {-0.08f, 0.0f, 0}, 1, 4},
        {RClavicle, "Pad", "Box", {0.15f, 0.08f, 0.17f}, {0.08f, 0.0f, 0}, 1, 4},
        {LUpperArm, "Mesh", "Capsule", {0.1f, 0.32f, 0.1f}, {0, -0.145f, 0}, 0, 0},
        {RUpperArm, "Mesh", "Capsule", {0.1f, 0.32f, 0.1f}, {0, -0.145f, 0}, 0, 0},
        {LForearm, "Mesh", "Capsule", {0.085f, 0.28f, 0.085f}, {0, -0.125f, 0}, 0, 0},
        {RForearm, "Mesh", "Capsule", {0.085f, 0.28f, 0.085f}, {0, -0.125f, 0}, 0, 0},
        {LHand, "Mesh", "Box", {0.06f, 0.1f, 0.09f}, {0, -0.05f, 0}, 1, 4},
        {RHand, "Mesh", "Box", {0.06f, 0.1f, 0.09f}, {0, -0.05f, 0}, 1, 4},
        {LThigh, "Mesh", "Capsule", {0.155f, 0.46f, 0.155f}, {0, -0.21f, 0}, 0, 1},
        {RThigh, "Mesh", "Capsule", {0.155f, 0.46f, 0.155f}, {0, -0.21f, 0}, 0, 1},
        {LCalf, "Mesh", "Capsule", {0.12f, 0.42f, 0.12f}, {0, -0.2f, 0}, 0, 1},
        {RCalf, "Mesh", "Capsule", {0.12f, 0.42f, 0.12f}, {0, -0.2f, 0}, 0, 1},
        {LFoot, "Mesh", "Box", {0.11f, 0.08f, 0.27f}, {0, -0.03f, 0.06f}, 1, 4},
        {RFoot, "Mesh", "Box", {0.11f, 0.08f, 0.27f}, {0, -0.03f, 0.06f}, 1, 4},
    };
    return parts;
}

}  // namespace

// Builds the nodes flat, then nests them. The suit and gear lists fill up while meshes are made,
// so the nodes must be built before the root's components are written.
std::string TemplateJson(const Look& look, const Proportions& p) {
    const LocalPose rest = RestPose(p);
    const std::string P = look.prefix;
    const std::string materials[3] = {"Characters/" + P + "/" + P + "Suit",
                                      "Characters/" + P + "/" + P + "Gear",
                                      "Characters/" + P + "/" + P + "Skin"};
    const Color tints[5] = {look.jacket, look.trousers, look.skin, look.hair, look.trim};
    std::array<Json, NodeCount> nodes;
    Json suit = Json::array(), gear = Json::array();
    for (int i = 0; i < NodeCount; ++i) {
        Json n;
        n["name"] = P + " " + Info(Node(i)).suffix;
        n["position"] = Vec(rest.position[i]);
        // Only Spine1 and its children, the neck and both clavicles, differ from the identity and
        // get a rotation.
        if (Math::Angle(rest.rotation[i], Math::Identity) > 0.01f) {
            Vec3 e = Math::EulerAngles(rest.rotation[i]);
            // Brings angles into the range up to 180 either way: 270 is written as -90.
            for (int k = 0; k < 3; ++k)
                if (e[k] > 180.0f) e[k] -= 360.0f;
            n["rotation"] = Vec(e);
        }
        Json children = Json::array();
        auto mesh = [&](const std::string& name, const std::string& shape, const Vec3& size,
                        const Vec3& centre, int material, const Color& color) {
            Json m;
            m["name"] = P + " " + Info(Node(i)).suffix + " " + name;
            // These names feed meshMat1 and meshMat2; skin meshes go on neither list. Pieces from
            // Look::gear pass through here too.
            if (material == 0) suit.push_back(m["name"]);
            if (material == 1) gear.push_back(m["name"]);
            const Quat inv = Math::Inverse(RestWorldRotation(Node(i)));
            m["position"] = Vec(inv * centre);
            // Cancels the chest's -90 degree rest turn so its meshes stand square to the figure.
            // The number is fixed and must follow any change in RestWorldRotation.
            if (Node(i) == Spine1) m["rotation"] = Vec(Vec3(0, 90, 0));
            m["components"] = Json::array({{{"type", "MeshShape"},
                                            {"shape", shape},
                                            {"size", Vec(size)},
                                            {"material", materials[material]},
                                            {"color", Col(color)}}});
            children.push_back(m);
        };
        for (const Part& part : Parts()) {
            if (part.node != i) continue;
            const std::string suffix = std::string(Info(Node(i)).suffix) + " " + part.name;
            // Compared without the prefix, and for the figure's own parts only; entries of
            // Look::gear are added regardless.
            if (std::find(look.without.begin(), look.without.end(), suffix) != look.without.end()) continue;
            mesh(part.name, part.shape, part.size, part.centre, part.material, tints[part.tint]);
        }
        for (const Gear& g : look.gear)
            if (g.node == i) mesh(g.name, g.shape, g.size, g.centre, g.material, g.color);
        // Written even when empty, because order tells bones from meshes by the presence of this
        // key.
        n["children"] = children;
        nodes[i] = n;
    }
    // Children come after their parents in the table: attach from the last node back, each one
    // complete by then. Meshes first, then the bones in table order (attaching backwards reversed them).
    auto order = [](Json& node) {
        // Spine1, for example, receives R Clavicle, L Clavicle, Neck; the reversal restores Neck,
        // L Clavicle, R Clavicle.
        std::vector<Json> meshes, bones;
        for (auto& k : node["children"]) (k.contains("children") ? bones : meshes).push_back(k);
        std::reverse(bones.begin(), bones.end());
        node["children"] = Json::array();
        for (auto& k : meshes) node["children"].push_back(k);
        for (auto& k : bones) node["children"].push_back(k);
    };
    // push_back stores a copy, so later changes to nodes[i] would not reach the parent. Bip, index
    // 0, has no parent and is ordered after the loop.
    for (int i = NodeCount - 1; i > 0; --i) {
        order(nodes[i]);
        nodes[Info(Node(i)).parent]["children"].push_back(nodes[i]);
    }
    order(nodes[Bip]);
    Json root;
    root["name"] = P + "_Prefab";
    // The skins change the suit's material (meshMat1, and through the chest's mesh the one
    // ChangeSkin names) and the gear's (meshMat2).
    root["components"] =
        Json::array({{{"type", "Animator"}, {"controller", look.controller}, {"nodePrefix", P}}});
    // An empty type leaves this component out. The names given in it must match those built for
    // the nodes above, prefix included.
    if (!look.type.empty())
        root["components"].push_back({{"type", "EnemySuitPublically"},
                                      {"_Type", look.type},
                                      {"bipName", P + " Bip"},
                                      {"rightHandName", P + " R Hand"},
                                      {"leftHandName", P + " L Hand"},
                                      {"spineName", P + " Spine1"},
                                      {"meshForTextureChange", P + " Spine1 Mesh"},
                                      {"meshMat1", suit},
                                      {"meshMat2", gear}});
    if (look.ragdoll) root["components"].push_back({{"type", "EnemyRagdoll"}});
    // "<prefix>" is the body's own object (the cheat that hides the body toggles it and the Bip).
    if (look.scale == 1.0f) {
        root["children"] = Json::array({Json{{"name", P}}, nodes[Bip]});
    } else {
        // The clips key the hips' height for a 1.8 m figure: a scaled parent scales that height
        // with the limbs, so the feet stay on the ground.
        Json size = {
            {"name", P + " Size"}, {"scale", Vec(Vec3(look.scale))}, {"children", Json::array({nodes[Bip]})}};
        root["children"] = Json::array({Json{{"name", P}}, size});
    }
    Json doc;
    doc["objects"] = Json::array({root});
    // ordered_json keeps insertion order, so the same look gives the same text and regenerated
    // files can be compared with data/.
    return doc.dump(1) + "\n";
}

}  // namespace kx::figure
