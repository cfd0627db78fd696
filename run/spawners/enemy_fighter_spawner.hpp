#pragma once
// The enemy spawner of a column, inside an authored cell content in the same hierarchy as the
// column's prison station: produces the fighters of its list one by one, each after its own active
// seconds, from the pool of its template when there is one. It walks its list once. With a
// randomOffset, each wait is drawn anew within that many seconds either side of the list's own (never
// below 0), as a car's spawner does: a close level is then decided by more than the cars' timing.
#include "core/util/notification.hpp"
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "run/spawners/i_fighter_spawnable.hpp"

struct EnemyFighterSpawnerConfig;

namespace engine {
class Node;
class Template;
}  // namespace engine

namespace Quarrix::Roadsiege {

class BaseCellContent;
class BaseColumnFighter;
class Cell;
class SpawnerActivator;

class EnemyFighterSpawner : public engine::Component, public IFighterSpawnable {
public:
    int SpawnedEnemyCount = 0;  // fighters spawned so far, and the index of the next entry
    int AllEnemiesCount = 0;    // the length of the list (less what a retry leaves out, LevelManager::EnemiesToSend)
    float randomOffset = 0.f;   // authored: half-width of each wait's jitter, in seconds
    // With each new fighter, after it is set up and placed under its column's node.
    Notification<BaseColumnFighter*> SpawnFighter;
    // When the spawner's column has finished.
    Notification<EnemyFighterSpawner*> StopSpawnByFinishRow;

    const ::EnemyFighterSpawnerConfig* Config() const { return config; }
    // Also sets AllEnemiesCount to the list's length.
    void SetConfig(const ::EnemyFighterSpawnerConfig* value);
    int RemainingEnemiesCount() const { return AllEnemiesCount - SpawnedEnemyCount; }
    BaseCellContent* CellContent();
    Roadsiege::SpawnerActivator* SpawnerActivator();

    void Spawn() override;
    // A copy from the template's pool, or else a new instance, at the pose under parent.
    BaseColumnFighter* InstantineNewFighter(const engine::Template* fighterPrefab, engine::Vec3 position, engine::Quat rotation, engine::Node* parent);
    // Off once the whole list is out.
    void CheckIsDone();

    void OnChangeCell(Cell* cell);
    void OnFinishCellColumn();

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    void AwakeInit();
    int ListLengthToSend() const;
    void SubscribeContent();
    void UnsubscribeContent();

    bool isInit = false;
    const ::EnemyFighterSpawnerConfig* config = nullptr;
    engine::Ref<BaseCellContent> cellContentComponent;
    engine::Ref<engine::Node> spawnTransform;
    engine::Ref<Roadsiege::SpawnerActivator> spawnerActivator;
    float timer = 0.f;
    // The jitter drawn for the wait under way.
    float jitter = 0.f;
    bool jitterDrawn = false;
    // The content whose notifications are heard (isEnableListeners while set).
    engine::Ref<BaseCellContent> subscribedContent;
};

}  // namespace Quarrix::Roadsiege
