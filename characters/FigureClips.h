#pragma once
// The figure's clips and the hero's controller, as the data files korvex-riggen writes.
//
// Locomotion is solved from footfalls: each gait has a design speed and a cycle time, so its
// stride is speed x cycle; a planted foot moves back under the hips at exactly the design speed,
// and the controller scales playback by the move axes, so the feet stay planted at the speeds the
// motor gives (top speed x axis length).
#include <string>
#include <vector>

#include "characters/FigureRig.h"

namespace kx::figure {

struct Gait {
    const char* clip;
    float speed;     // m/s the clip is made for
    float cycle;     // seconds per two steps
    float duty;      // share of the cycle each foot is planted
    Vec3 direction;  // of travel in figure space
};
// Walk, run, back-pedal and the two strafes.
const std::vector<Gait>& Gaits();
const Gait& FindGait(std::string_view clip);

struct GeneratedFile {
    std::string path;  // below data/
    std::string text;
};

// Every clip: data/Animation/Clips/Figure/<Name>.json (clip names "Figure/<Name>").
std::vector<GeneratedFile> ClipFiles();

// The controller of a figure whose motor's top speed is topSpeed m/s. A soldier's controller holds
// the weapon kind `armed` from the start (its flag defaults to true): soldiers never switch.
std::string ControllerJson(float topSpeed, const std::string& armed = "");

// A soldier kind's figure: its look and its controller's settings.
struct SoldierFigure {
    Look look;
    float topSpeed;     // its "Characters" speed, m/s
    std::string armed;  // the pose of its gun (one of WeaponKinds)
};
// The four soldier kinds: EnemySoldier, EnemyArmored, EnemySwat, EnemySuit.
const std::vector<SoldierFigure>& SoldierFigures();

// The weapon kinds with a pose of their own: the animator flag of each is the kind's name.
const std::vector<std::string>& WeaponKinds();

// Everything korvex-riggen writes: templates, clips and controllers.
std::vector<GeneratedFile> AllFiles();

}  // namespace kx::figure
