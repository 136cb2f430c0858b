/*
 * Turns a bound SpawnerData record into timed spawns. Start fetches the record by entry name and
 * registers the object; Update then checks the range, runs the timer down and hands the record to
 * SpawnerManager::Spawn. The timer stands still while the game is paused or the hero is out of
 * range. Once the stock reaches 0 the object leaves the registry and destroys itself.
 */
#include "missions/Spawner.h"

#include "core/Data.h"
#include "core/Scripts.h"
#include "missions/SpawnerManager.h"
#include "platform/Log.h"
#include "platform/Time.h"

namespace kx {

void Spawner::Start() {
    // A dynamic spawner was bound and registered by AddSpawner; going on would list it twice.
    if (dynamic || spawner == "None") return;
    SpawnerManager* manager = Scripts::spawners();
    if (!SpawnerManager::HasEntry(spawner)) {
        spawnerActive = false;
        Log::Warning("[Spawner] \"" + gameObject()->name() + "\" names \"" + spawner + "\", which " +
                     std::string(Data::kSharedFile) + ": " + std::string(SpawnerManager::kSection) +
                     " does not have; it stays off");
        return;
    }
    spawnerData = SpawnerManager::BindSpawner(spawner);
    if (manager) manager->Register(gameObject());
    // A spawner that wakes after the mission's input came on (its area was switched on in the same
    // frame) takes that state rather than waiting for a switch that has already happened.
    spawnerActive = spawner == SpawnerManager::kAlwaysActiveEntry || (manager && manager->spawnersActive());
}

void Spawner::Update() {
    if (!spawnerActive) return;
    if (const Data* data = Scripts::data(); data && data->pause) return;
    targetData = TargetManager::GetTargetData(gameObject());
    spawnerData.inRange = targetData.target && targetData.distance <= spawnerData.range;
    if (!spawnerData.inRange || spawnerData.amount < 1) return;
    spawnerData.intervalTimer -= Time::deltaTime();
    if (spawnerData.intervalTimer > 0.0f) return;
    // Wound up before the spawn is tried, so a failed one costs no stock but waits a full interval
    // for its next try.
    spawnerData.intervalTimer = spawnerData.interval;
    SpawnerManager* manager = Scripts::spawners();
    if (!manager) return;
    const bool made = manager->Spawn(gameObject(), spawnerData);
    if (made && !spawnerData.unlimitedAmount) spawnerData.amount -= 1;
    if (spawnerData.amount == 0) {
        manager->Unregister(gameObject());
        Destroy(gameObject());
    }
}

KX_REGISTER_CLASS(Spawner);

}  // namespace kx
