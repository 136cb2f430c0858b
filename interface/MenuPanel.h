#pragma once
// The main menu: the first time it is shown in a run it starts the menu music, puts the camera on
// the menu view and brings up its buttons; later shows bring them up at once.
//
// Parts below the panel: "MenuPlayButton", "MenuAchievementsButton", "MenuShopButton",
// "MenuMoreGamesButton", "MenuQuitButton" (leaving the game), "MenuSkipButton", "CashText".
#include "platform/Component.h"
#include "platform/Fields.h"

namespace kx {

class MenuPanel : public Behaviour {
public:
    Ref<GameObject> playButton, achievementsButton, shopButton, moreGamesButton, quitApplicationButton,
        menuSkipButton, CashText;

    void Awake() override;
    void OnEnable() override;
    void Start() override;

    void SkipMenuPanelSequence();
    void ChangeNavigation();
    // The host is a desktop: the quit button instead of more games.
    static bool DesktopHost();

private:
    Routine Opening();
    Routine Sequence();
};
KX_FIELDS(MenuPanel, playButton, achievementsButton, shopButton, moreGamesButton, quitApplicationButton,
          menuSkipButton, CashText);

}  // namespace kx
