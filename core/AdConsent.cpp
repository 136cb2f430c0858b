/*
 * Keeps the consent answer as an integer under one key; a stored value below 0 counts as not yet
 * answered.
 */
#include "core/AdConsent.h"

#include "platform/Storage.h"

namespace kx {

bool AdConsent::HasUserConsent() {
    const KeyValueStore& store = KeyValueStore::Instance();
    return store.HasKey(kConsentKey) && store.GetInt(kConsentKey, -1) >= 0;
}

void AdConsent::SetUserConsent(bool granted) {
    KeyValueStore::Instance().SetInt(kConsentKey, granted ? 1 : 0);
}

void AdConsent::InitializeAds() {}

}  // namespace kx
