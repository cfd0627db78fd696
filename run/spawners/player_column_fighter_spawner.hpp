#pragma once
// The fighter spawner of a car skin: produces player fighters into the column of the car's cell while
// its activator is on, one more as the car leaves, and then takes itself out of the cell.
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

class PlayerColumnFighterSpawner : public engine::Component, public IFighterSpawnable {
public:
    BaseCellContent* CellContentComponent() const { return cellContentComponent.Get(); }
    Roadsiege::SpawnerActivator* SpawnerActivator();
    const ::FighterSpawnerConfig* Config() const { return config; }
    void SetConfig(const ::FighterSpawnerConfig* value) { config = value; }
    engine::Node* Transform() const { return GetNode(); }
    engine::Node* SpawnTransform();
    float Timer() const { return timer; }
    float ActiveSpawnTime() const { return activeSpawnTime; }
    int SpawnedCount() const { return spawnedCount; }

    void InitCellContentComponent(BaseCellContent* cellContent);
    void InitConfig(const ::FighterSpawnerConfig* value) { config = value; }
    void Spawn() override;
    void ResetTimerToFirstTimeSpawn();
    void ResetTimer();
    // Off, out of the cell (the cell becomes free), node hidden.
    void ExitFromCell();
    void DeactivateSpanwer();

protected:
    void Awake() override;

private:
    void AwakeInit();

    bool isInit = false;
    engine::Ref<BaseCellContent> cellContentComponent;
    engine::Ref<engine::Node> spawnTransform;
    engine::Ref<Roadsiege::SpawnerActivator> spawnerActivator;
    const ::FighterSpawnerConfig* config = nullptr;
    float timer = 0.f;
    float activeSpawnTime = 5.f;
    int spawnedCount = 0;  // fighters asked for; the fighters themselves come with their own Part
};

}  // namespace Quarrix::Roadsiege
