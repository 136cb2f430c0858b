#pragma once
// The articulated figure every person in the game is built from: 20 named nodes (hips, spine,
// neck, head, clavicles, arms, hands, legs, feet) carrying primitive meshes, with the poses of its
// clips solved here from what a pose asks for (where the pelvis is, where each ankle and hand goes).
// korvex-riggen writes the figure's templates, clips and controllers into data/ from this code;
// a test regenerates them and fails when data/ has drifted.
//
// Frames: figure space is the character object's own (x right, y up, z forward, feet at y = 0).
// Node names carry the figure's prefix ("Korvex R Hand"); clips write them as "* R Hand" and each
// animator fills in its own prefix, so enemies reuse the clips.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace kx::figure {

// Bone lengths and joint heights in metres (a figure 1.8 m tall).
struct Proportions {
    float hipHeight = 0.89f;  // hip joints, legs straight
    float hipHalfWidth = 0.10f;
    float thigh = 0.42f;
    float calf = 0.40f;
    float ankleHeight = 0.07f;  // ankle above the sole
    float shoulderHeight = 1.42f;
    float shoulderHalfWidth = 0.19f;
    float upperArm = 0.29f;
    float forearm = 0.25f;
};

enum Node : int {
    Bip,
    Pelvis,
    Spine,
    Spine1,
    Neck,
    Head,
    LClavicle,
    LUpperArm,
    LForearm,
    LHand,
    RClavicle,
    RUpperArm,
    RForearm,
    RHand,
    LThigh,
    LCalf,
    LFoot,
    RThigh,
    RCalf,
    RFoot,
    NodeCount
};

struct NodeInfo {
    const char* suffix;  // the name after the prefix: "R Hand"
    Node parent;         // NodeCount: the figure's root object
    Vec3 joint;          // figure-space position at rest
};
const NodeInfo& Info(Node n);
// The rest rotation in figure space. All are the identity but "Spine1", turned -90 degrees about y
// so its local z axis points to the figure's left: a turn about that axis (the hero's look-up tilt
// of the spine) then pitches the upper body.
Quat RestWorldRotation(Node n);

// A whole pose in figure space: what the clip generator asks for at one time.
struct PoseGoal {
    Vec3 bip{0.0f};                // offset of the hips from their rest place
    Quat pelvis = Math::Identity;  // the hips' turn (figure space)
    Vec3 spine{0.0f};              // Euler degrees of the lower back relative to the hips
    Vec3 chest{0.0f};              // Euler degrees of the chest relative to the lower back
    Vec3 head{0.0f};               // Euler degrees of the head relative to the chest
    std::array<Vec3, 2> ankle;     // [left, right] figure-space ankle targets
    std::array<Vec3, 2> footEuler{Vec3(0.0f), Vec3(0.0f)};  // foot pitch/roll relative to the hips' yaw
    std::array<Vec3, 2> hand;  // [left, right] wrist targets, in the chest's frame (see ChestFrame)
    std::array<Vec3, 2> elbowHint{Vec3(-0.3f, 0, -1), Vec3(0.3f, 0, -1)};  // where elbows point (chest frame)
    std::array<Vec3, 2> handEuler{Vec3(0.0f), Vec3(0.0f)};  // wrist turn relative to the forearm
    std::array<float, 2> clavicleLift{0.0f, 0.0f};          // shrug, degrees

    // Joint angles instead of targets, for poses where nothing is planted (falls, sitting, flight).
    bool legsByAngle = false;
    std::array<Vec3, 2> thighEuler{Vec3(0.0f), Vec3(0.0f)};  // relative to the hips; -x swings forward
    std::array<float, 2> knee{0.0f, 0.0f};                   // bend, degrees (the calf swings back)
    bool armsByAngle = false;
    std::array<Vec3, 2> upperArmEuler{Vec3(0.0f), Vec3(0.0f)};  // relative to the chest; -x raises forward
    std::array<float, 2> elbow{0.0f, 0.0f};                     // bend, degrees (the forearm swings forward)
};

// The chest frame's axes as a figure-aligned frame at the shoulders' centre: hand targets are
// written as if the chest faced +z (x right, y up), whatever the chest's real rest axes.
Vec3 RestStandingAnkle(int side);  // the ankle target of the straight rest pose
Vec3 RestHangingWrist(int side);   // arms hanging (chest frame)

// Local pose of every node (parent-relative), solved from a goal by two-bone inverse kinematics.
struct LocalPose {
    std::array<Vec3, NodeCount> position;
    std::array<Quat, NodeCount> rotation;
};
LocalPose Solve(const PoseGoal& goal, const Proportions& p = {});
LocalPose RestPose(const Proportions& p = {});

// Figure-space positions of every node for a local pose (forward kinematics): tests use it too.
std::array<Vec3, NodeCount> WorldPositions(const LocalPose& pose);

// A piece of gear on a bone, beyond the figure's own parts: helmets, plates, packs, ties.
struct Gear {
    Node node;
    std::string name;   // after the node's name: "Helmet" makes "<prefix> Head Helmet"
    std::string shape;  // "Box", "Sphere", "Capsule", "Cylinder"
    Vec3 size;
    Vec3 centre;   // figure space, from the joint
    int material;  // 0 suit, 1 gear, 2 skin
    Color color;
};

// The figure's look: materials per body region and tints.
struct Look {
    std::string prefix;           // node prefix and template name: "Korvex" makes "Korvex_Prefab"
    std::string controller;       // the animator controller
    std::string type = "Player";  // EnemySuitPublically's character type; "" for none
    Color jacket{1, 1, 1, 1};     // tints over the suit texture
    Color trousers{0.8f, 0.8f, 0.85f, 1};
    Color skin{0.86f, 0.68f, 0.55f, 1};
    Color hair{0.12f, 0.09f, 0.07f, 1};
    Color trim{1, 1, 1, 1};  // the gear parts of the figure (belt, vest, pads, hands, feet, visor)
    // Uniform size of the whole figure (1: 1.8 m tall); the body hangs below "<prefix> Size".
    float scale = 1.0f;
    // Figure parts left out, by their name after the prefix ("Head Hair").
    std::vector<std::string> without;
    std::vector<Gear> gear;
    bool ragdoll = false;  // an EnemyRagdoll keeps the template's limb bodies passive
};

// The template document ("Prefabs/Korvex/Korvex_Prefab.json") as JSON text.
std::string TemplateJson(const Look& look, const Proportions& p = {});

}  // namespace kx::figure
