/*
 * Reuses objects instead of creating and destroying them during play. PoolManager finds a PoolData
 * by name; the pool moves objects between its free and in-use lists, parking free ones under an
 * inactive holder. GetObject and ReturnObject are the two halves of that cycle. Objects in use
 * have left the holder, so a pool must collect them before the holder is destroyed.
 */
#include "core/PoolManager.h"

#include <algorithm>

#include "core/DataError.h"
#include "core/Loader.h"
#include "core/SceneHelpers.h"
#include "platform/GameObject.h"
#include "platform/SceneData.h"

namespace kx {

void PoolData::Initialize(std::string_view path, std::string_view name, int amount, Transform* parent) {
    prefab = std::string(name);
    GameObject* h = GameObject::Create(prefab + "_Pool");
    TransformHelper::ResetToParent(h->transform(), parent);
    holder = h;
    const std::string templatePath = std::string(path) + prefab + "_Prefab";
    GameObject* made = Loader::Instantiate(templatePath);
    if (!made)
        throw DataError("[PoolManager] no template \"" + templatePath + "\" for the pool \"" + prefab + "\"");
    TransformHelper::ResetToParent(made->transform(), h->transform());
    source = made;
    // The template instance is itself the first pooled object, so an amount of 5 adds four clones,
    // and an amount of 0 still leaves one object.
    freeObjects.emplace_back(made);
    for (int i = 1; i < amount; ++i) freeObjects.emplace_back(Clone());
    h->SetActive(false);
}

GameObject* PoolData::Clone() {
    GameObject* copy = kx::Instantiate(*source);
    copy->SetName(source->name());
    TransformHelper::ResetToParent(copy->transform(), holder->transform());
    lastClone = copy;
    return copy;
}

GameObject* PoolData::GetObject() {
    // Objects destroyed elsewhere leave empty references; dropping them here means the front of
    // either list is a live object below.
    std::erase_if(freeObjects, [](const Ref<GameObject>& g) { return !g; });
    std::erase_if(inUseObjects, [](const Ref<GameObject>& g) { return !g; });
    GameObject* taken = nullptr;
    if (!freeObjects.empty()) {
        taken = freeObjects.front().get();
        freeObjects.erase(freeObjects.begin());
    } else if (allowNew && source && holder) {
        taken = Clone();
    } else if (forceReturn && !inUseObjects.empty()) {
        // ReturnObject appends to the free list, which was empty, so the recycled object is its
        // last entry.
        ReturnObject(inUseObjects.front().get());
        taken = freeObjects.back().get();
        freeObjects.pop_back();
    }
    if (taken) Take(taken);
    return taken;
}

void PoolData::Take(GameObject* object) {
    // Detached first, because an object under the inactive holder would stay inactive in the scene
    // even when switched on.
    object->transform()->SetParent(nullptr);
    object->SetActive(true);
    inUseObjects.emplace_back(object);
}

void PoolData::ReturnObject(GameObject* object) {
    if (!object) return;
    // Also clears dead references while removing this object.
    std::erase_if(inUseObjects, [object](const Ref<GameObject>& g) { return g == object || !g; });
    for (int i = 0; i < object->componentCount(); ++i) {
        Component* c = object->GetComponentAt(i);
        const std::string_view kind = c->className();
        // Kinds not on the keep list are removed, so behaviour added by one user does not reach
        // the next.
        if (std::find(ignoreComponents.begin(), ignoreComponents.end(), kind) == ignoreComponents.end())
            kx::Destroy(c);
    }
    if (holder) TransformHelper::ResetToParent(object->transform(), holder->transform());
    object->SetActive(false);
    freeObjects.emplace_back(object);
}

void PoolData::Destroy() {
    // ReturnObject takes the object off the in-use list, which is what ends this loop; dead
    // references have to be erased by hand.
    while (!inUseObjects.empty()) {
        GameObject* g = inUseObjects.front().get();
        if (g)
            ReturnObject(g);
        else
            inUseObjects.erase(inUseObjects.begin());
    }
    kx::Destroy(holder);
}

void PoolManager::Initialize() {
    GameObject* pools = GameObject::Find("Pools");
    if (!pools) pools = GameObject::Create("Pools");
    poolHolder = pools;
    poolVisualizer = pools->AddComponent<PoolVisualizer>();
    availablePools.clear();
    registrationOrder_.clear();
}

std::shared_ptr<PoolData> PoolManager::CreatePool(std::string_view path, std::string_view name, int amount) {
    // The holder reference is empty before first use or once its scene object is gone; Initialize
    // then also empties the registry.
    if (!poolHolder) Initialize();
    auto pool = std::make_shared<PoolData>();
    pool->Initialize(path, name, amount, poolHolder ? poolHolder->transform() : nullptr);
    // Registration follows the pool's own setup, so a missing template throws before anything is
    // registered.
    availablePools[std::string(name)] = pool;
    // Keeps one entry per name and puts the new pool last, the order Reset walks backwards.
    std::erase_if(registrationOrder_, [&](const auto& p) { return p->prefab == name; });
    registrationOrder_.push_back(pool);
    if (poolVisualizer) poolVisualizer->allPoolData.push_back(pool);
    return pool;
}

bool PoolManager::DoesPoolExist(std::string_view name) {
    return availablePools.find(name) != availablePools.end();
}

GameObject* PoolManager::GetObjectFromPool(std::string_view name) {
    auto it = availablePools.find(name);
    return it == availablePools.end() ? nullptr : it->second->GetObject();
}

void PoolManager::ReturnObjectToPool(std::string_view name, GameObject* object) {
    auto it = availablePools.find(name);
    if (it == availablePools.end()) {
        kx::Destroy(object);
        return;
    }
    it->second->ReturnObject(object);
}

void PoolManager::Reset() {
    for (auto it = registrationOrder_.rbegin(); it != registrationOrder_.rend(); ++it) (*it)->Destroy();
    registrationOrder_.clear();
    availablePools.clear();
}

KX_REGISTER_CLASS(PoolVisualizer);

}  // namespace kx
