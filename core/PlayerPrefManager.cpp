/*
 * Seeds the progress keys in the key-value store; the HasKey check stops a later enable from
 * resetting saved progress.
 */
#include "core/PlayerPrefManager.h"

#include "platform/Storage.h"

namespace kx {

void PlayerPrefManager::OnEnable() {
    KeyValueStore& store = KeyValueStore::Instance();
    for (const auto& [key, value] : {std::pair{MISSIONS_PREF, 1}, std::pair{TUT_PREF, 0},
                                     std::pair{GUNDEMO, 0}, std::pair{DEMOAVAILED, 0}})
        if (!store.HasKey(key)) store.SetInt(key, value);
}

KX_REGISTER_CLASS(PlayerPrefManager);

}  // namespace kx
