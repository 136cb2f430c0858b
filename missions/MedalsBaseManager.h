#pragma once
#include <optional>
#include <string>

namespace kx {

// The generic rules of the ten medals. Medal n counts in the INT entry "Medal" + n of
// GameData.medalProgression (so every change lands in the globals and is saved with them) and is
// obtained when that counter reaches "Data" of the shared-data entry "Medals" -> "Medal" + n; a
// counter never passes its threshold. The subclass is asked first through the *Specific hooks; no
// answer means the generic rule applies. One per run (Scripts::medals()).
class MedalsBaseManager {
public:
    virtual ~MedalsBaseManager() = default;

    // Adds value to medal n (an obtained medal changes no more). DataError when the medal has no
    // counter or no threshold entry.
    void UpdateMedal(int aMedal, int aValue);
    // A text update: only a subclass can handle it; otherwise DataError, nothing changed.
    void UpdateMedal(int aMedal, const std::string& aString);
    bool IsMedalObtained(int aMedal);
    // "counter/threshold", e.g. "3/10".
    std::string GetMedalProgression(int aMedal);
    float GetMedalProgressionFloat(int aMedal);
    // Every counter one short of its threshold (the cheats).
    void CheatNearlyGetAllMedals();

    // The generic counter and threshold of medal n.
    static int Counter(int aMedal);
    static int Threshold(int aMedal);
    static void SetCounter(int aMedal, int aValue);

protected:
    virtual std::optional<bool> IsMedalObtainedSpecific(int /*aMedal*/) { return std::nullopt; }
    virtual std::optional<std::string> GetMedalProgressionSpecific(int /*aMedal*/) { return std::nullopt; }
    virtual std::optional<float> GetMedalProgressionFloatSpecific(int /*aMedal*/) { return std::nullopt; }
    virtual void CheatNearlyGetAllMedalsSpecific() {}
    // Any answer means the update was handled.
    virtual std::optional<bool> UpdateMedalSpecific(int /*aMedal*/, int /*aValue*/,
                                                    const std::optional<std::string>& /*aString*/) {
        return std::nullopt;
    }
    // Told once, by the update that obtained the medal.
    virtual void MedalObtained(int /*aMedal*/) {}

private:
    void UpdateMedal(int aMedal, int aValue, const std::optional<std::string>& aString);
};

}  // namespace kx
