#pragma once
#include "missions/MedalsBaseManager.h"

namespace kx {

// The game's medals: all add up, except MONEYMAN, which keeps the largest cash total reported.
class MedalsManager : public MedalsBaseManager {
public:
    enum class Medal : int {
        FIRSTBLOOD = 1,         // a mission completed for the first time
        MANDOWN = 2,            // a failed run on a mission never completed
        REDBARRELRAGE = 3,      // a red barrel destroyed
        THEPROFESSIONAL = 4,    // a cold one picked up
        TANKBUSTER = 5,         // a tank destroyed
        THEBUTCHER = 6,         // an enemy killed
        DESTROYEROFWORLDS = 7,  // a building destroyed
        POSTMAN = 8,            // a hidden package picked up
        MISSIONMASTER = 9,      // a mission completed for the first time
        MONEYMAN = 10,          // the largest cash total held
    };

protected:
    std::optional<bool> UpdateMedalSpecific(int aMedal, int aValue,
                                            const std::optional<std::string>& aString) override;
};

}  // namespace kx
