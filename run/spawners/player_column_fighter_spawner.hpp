#pragma once
// The fighter spawner of a car skin: while its activator is on, produces a player fighter into the
// column of the car's cell every interval (with a random jitter), one more as the car leaves, and
// then takes itself out of the cell. Player fighters are made fresh, never pooled.
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "run/spawners/i_fighter_spawnable.hpp"

struct FighterSpawnerConfig;

namespace engine {
class Node;
}

namespace Quarrix::Roadsiege {

class BaseCellContent;
class SpawnerActivator;
class SpawnerTimerVisualComponent;

class PlayerColumnFighterSpawner : public engine::Component, public IFighterSpawnable {
public:
    // Authored in the skin template, and replaced by the merge level's when the skin is made.
    const ::FighterSpawnerConfig* config = nullptr;

    BaseCellContent* CellContentComponent() const { return cellContentComponent.Get(); }
    Roadsiege::SpawnerActivator* SpawnerActivator();
    const ::FighterSpawnerConfig* Config() const { return config; }
    void SetConfig(const ::FighterSpawnerConfig* value) { config = value; }
    engine::Node* Transform() const { return GetNode(); }
    engine::Node* SpawnTransform();
    float Timer() const { return timer; }
    float ActiveSpawnTime() const { return activeSpawnTime; }
    // Fighters made so far.
    int SpawnedCount() const { return spawnedCount; }

    void InitCellContentComponent(BaseCellContent* cellContent);
    void InitConfig(const ::FighterSpawnerConfig* value) { config = value; }
    // One fighter now, at the spawn point, into the column of the content's cell (none without a cell).
    void Spawn() override;
    // A fresh jitter, and the first fighter's threshold again.
    void ResetTimerToFirstTimeSpawn();
    // A fresh jitter; the threshold is kept.
    void ResetTimer();
    // Off, out of the cell (the cell becomes free), node hidden.
    void ExitFromCell();
    void DeactivateSpanwer();

protected:
    void Awake() override;
    void Update() override;

private:
    void AwakeInit();

    bool isInit = false;
    engine::Ref<BaseCellContent> cellContentComponent;
    engine::Ref<engine::Node> spawnTransform;
    engine::Ref<SpawnerTimerVisualComponent> visualTimerCoponent;
    engine::Ref<Roadsiege::SpawnerActivator> spawnerActivator;
    // Starts at a random offset (possibly negative) and counts active seconds up to activeSpawnTime.
    float timer = 0.f;
    float activeSpawnTime = 5.f;
    int spawnedCount = 0;
};

}  // namespace Quarrix::Roadsiege
