#pragma once
#include <string>
#include <string_view>

namespace kx {

// Expands the compact city description (data/City/City.txt) into the "Game" scene in the scene
// format: ground, streets and pavements, buildings, street furniture, props, parked vehicles, the
// default spawn point and the "Mission" holder with every mission's area. Deterministic: the same
// description gives the same text, byte for byte.
class CityGenerator {
public:
    static constexpr std::string_view kCityFile = "City/City.txt";
    static constexpr std::string_view kSceneFile = "Scenes/Game.json";
    static constexpr std::string_view kSharedFile = "SharedData.txt";

    // The scene text. The roots of keptScene (a scene text, may be empty) whose names the city does
    // not use come first, in their order, so the level driver and other hand-made roots survive a
    // regeneration. sharedText (the shared data, may be empty) gives each mission's enemySet, the
    // kinds of its area's squads. DataError naming the file and the key on a bad description.
    static std::string Generate(std::string_view cityText, std::string_view keptScene = {},
                                std::string_view sharedText = {});
};

}  // namespace kx
