/*
 * Prepares the store and the consent answer while "StartUp" loads in the background. Awake chooses
 * test or ordinary values and finds the child objects; Start then writes missing defaults and
 * begins the held-back load. Consent, whether stored or just answered, leads to ShowLoading, whose
 * panel runs the timed bar, and the bar's end calls now_start. Awake's choices must come first,
 * since Start copies them into the store and the run.
 */
#include "flow/preloadingscene.h"

#include <string>
#include <variant>

#include "core/AdConsent.h"
#include "core/Scripts.h"
#include "platform/GameObject.h"
#include "platform/Storage.h"
#include "platform/Transform.h"

namespace kx {

namespace {

// The type held in value selects the setter, so 1 is stored as an integer and 0.5f as a float.
struct Default {
    const char* key;
    std::variant<int32_t, float, const char*> value;
};

GameObject* Child(GameObject* self, std::string_view name) {
    Transform* t = self->transform()->FindDescendant(name);
    return t ? t->gameObject() : nullptr;
}

// An existing key keeps its value: a player with 250 coins does not fall back to the default of
// 10.
void CreateWhenMissing(KeyValueStore& store, const Default& d) {
    if (store.HasKey(d.key)) return;
    if (auto* i = std::get_if<int32_t>(&d.value))
        store.SetInt(d.key, *i);
    else if (auto* f = std::get_if<float>(&d.value))
        store.SetFloat(d.key, *f);
    else
        store.SetString(d.key, std::get<const char*>(d.value));
}

}  // namespace

void preloadingscene::Awake() {
    KeyValueStore& store = KeyValueStore::Instance();
    // A missing "Intro" or one of 2 or less becomes 0; 3 and above are kept.
    if (!store.HasKey("Intro") || store.GetInt("Intro") <= 2) store.SetInt("Intro", 0);
    // The run's test mode (--test-mode) is the only way to the test values; every build plays the
    // same game otherwise. The date checker's part of it is on the seams list.
    const RunState* run = Scripts::runState();
    // The coin amount matters only for a store without "total_coins", because Start leaves an
    // existing one alone.
    if (run && run->testMode) {
        can_ignour_country = true;
        default_coins = doNotIncreaseCoins ? 20 : 999999;
    } else {
        can_ignour_country = false;
        default_coins = 10;
    }
    ads_obj = Child(gameObject(), "AdsObject");
    loading_panel = Child(gameObject(), "LoadingPanel");
    dialog = Child(gameObject(), "ConsentDialog");
    date_checker = Child(gameObject(), "DateChecker");
}

void preloadingscene::Start() {
    if (RunState* run = Scripts::runState()) run->ignoreCountry = can_ignour_country;
    const Default defaults[] = {
        {"level_start_count", 1},
        {"consent", -1},
        {"which_country", ""},
        {"fake_loading_time_factor", 6.0f},
        {"total_coins", default_coins},
        {"level_end_total_fps", 30.0f},
        {"sen_value", 0.5f},
        {"air_strike_count", 1},
        {"medic_pack_count", 2},
        {"yes_no_rate_us", can_show_direct_rate_us ? 1 : -1},
        {"sound_value", 0.5f},
        {"music_value", 0.5f},
        {"sound_volume", 0.5f},
        {"Character_Selected", 1},
        {"grenade_count", 2},
        {"tut", 0},
        {"rate_us_pressed", 0},
        {"level_no_1_fail_count", 1},
        {"level_no_2_fail_count", 1},
        {"level_no_3_fail_count", 1},
        {"level_no_4_fail_count", 1},
        {"level_no_5_fail_count", 1},
        {"Admob_ad_count", 1},
        {"Facebook_ad_count", 1},
        {"Home_ad_count", 1},
        {"Reward_ad_count", 1},
        {"Interstitial_ad_count", 1},
    };
    KeyValueStore& store = KeyValueStore::Instance();
    for (const Default& d : defaults) CreateWhenMissing(store, d);

    asyncOperation = SceneManager::LoadSceneAsync("StartUp");
    // Must follow the request at once, or "StartUp" could take over before the question is
    // answered and the bar has filled.
    asyncOperation->allowSceneActivation = false;
    if (!AdConsent::HasUserConsent()) {
        if (dialog) dialog->SetActive(true);
        // Nobody to press the buttons: the configured answer presses one.
        const RunState* run = Scripts::runState();
        // yes_consent goes on to ShowLoading itself, so the return below serves both cases:
        // answered here, or still waiting for a button.
        if (run && run->scriptedConsent) yes_consent(*run->scriptedConsent);
        return;
    }
    if (dialog) dialog->SetActive(false);
    ShowLoading();
}

// Either answer lets the game continue. It is stored before ShowLoading initializes the ads.
void preloadingscene::yes_consent(bool answer) {
    AdConsent::SetUserConsent(answer);
    if (dialog) dialog->SetActive(false);
    ShowLoading();
}

void preloadingscene::ShowLoading() {
    AdConsent::InitializeAds();
    // Activating the panel enables the fake_loading on it, which starts the bar's clock.
    if (loading_panel) loading_panel->SetActive(true);
}

void preloadingscene::now_start() {
    // Does nothing until Start has created the operation.
    if (asyncOperation) asyncOperation->allowSceneActivation = true;
}

KX_REGISTER_CLASS(preloadingscene);

}  // namespace kx
