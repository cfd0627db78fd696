#pragma once
// A trigger below a spawner that switches it off when a fighter of the spawner's own side walks in
// (below a car's spawner: player fighters; below an enemy spawner: enemy fighters).
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace Quarrix::Roadsiege {

class IFighterSpawnable;
class SpawnerActivator;

class StopSpawnTrigger : public engine::Component {
public:
    // True below a car's spawner.
    bool isPlayer() const;
    void OnTriggerEnter(engine::Collider& other) override;

protected:
    void Awake() override;

private:
    engine::Ref<IFighterSpawnable> partentSpawner;  // on this node or the nearest ancestor
    engine::Ref<SpawnerActivator> spawnerActivator;
};

}  // namespace Quarrix::Roadsiege
