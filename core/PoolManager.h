#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"

namespace kx {

class GameObject;
class Transform;

// One pool: the objects made from one template, free (inactive, under the holder) or in use
// (active, without a parent until their user places them).
class PoolData {
public:
    std::string prefab;                         // the template name; also the pool's name
    Ref<GameObject> holder;                     // prefab + "_Pool", under the pools object, kept inactive
    std::vector<Ref<GameObject>> freeObjects;   // oldest first
    std::vector<Ref<GameObject>> inUseObjects;  // in hand-out order
    bool allowNew = false;                      // make a new object when none is free
    bool forceReturn = true;                    // else take back the oldest one in use
    Ref<GameObject> source;                     // the template instance the clones are copied from
    Ref<GameObject> lastClone;
    // Component kinds an object keeps when it comes back: its placement, its mesh and its
    // particles; behaviour added while in use goes.
    std::vector<std::string> ignoreComponents{"Transform", "MeshShape", "DynamicMesh", "ParticleSystem"};

    // Holder (under parent), the template instance path + name + "_Prefab" and amount - 1 copies of
    // it. DataError naming the template when it does not exist.
    void Initialize(std::string_view path, std::string_view name, int amount, Transform* parent = nullptr);
    GameObject* GetObject();
    void ReturnObject(GameObject* object);
    // Takes back the objects in use, then destroys the holder with every object in it.
    void Destroy();

private:
    GameObject* Clone();
    void Take(GameObject* object);
};

// Lists every pool made since the pools object was set up, for inspection.
class PoolVisualizer : public Component {
public:
    std::vector<std::shared_ptr<PoolData>> allPoolData;
};

// The named pools of the current mission. One per level (Scripts::pools()).
class PoolManager {
public:
    Ref<GameObject> poolHolder;  // the scene object "Pools"
    std::map<std::string, std::shared_ptr<PoolData>, std::less<>> availablePools;
    Ref<PoolVisualizer> poolVisualizer;

    // "Pools" (made when missing) with a new visualiser, and an empty registry.
    void Initialize();
    // Makes the pool and registers it under name, replacing a pool of that name (which stays in
    // the scene and in the visualiser's list). Sets up the pools object first when it is gone.
    std::shared_ptr<PoolData> CreatePool(std::string_view path, std::string_view name, int amount);
    bool DoesPoolExist(std::string_view name);
    // nullptr when there is no such pool, or it is exhausted and may neither grow nor recycle.
    GameObject* GetObjectFromPool(std::string_view name);
    // Destroys the object when there is no such pool.
    void ReturnObjectToPool(std::string_view name, GameObject* object);
    // Every pool destroyed, the last registered first; the registry emptied.
    void Reset();

private:
    std::vector<std::shared_ptr<PoolData>> registrationOrder_;
};

}  // namespace kx
