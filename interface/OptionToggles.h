#pragma once
// What the options strip's toggle buttons do: all sound, full screen, the effects quality cycle,
// and the leaderboards (which leave full screen).
namespace kx {

class OptionToggles {
public:
    static void Audio();
    static void Fullscreen();
    static void Quality();  // "Fantastic" -> "Fastest" -> "Simple" -> "Fantastic"; others stay
    static void Leaderboards();
};

}  // namespace kx
