/*
 * Sends a configured list of enemies into a column one by one, each after its own wait. Update
 * runs the timer while the activator is on; Spawn makes the fighter and raises SpawnFighter,
 * through which the column's EnemyColumnSpawnersManager receives it. SpawnedEnemyCount is both the
 * index of the next entry and the progress towards AllEnemiesCount, and when the two meet the
 * activator is switched off. When the cell content changes cell, the spawner moves from the old
 * column's manager to the new one's.
 */
#include "run/spawners/enemy_fighter_spawner.hpp"

#include "battle/fighter/base_column_fighter.hpp"
#include "config/enemy_spawner_config.hpp"
#include "core/flow/game_manager.hpp"
#include "core/flow/level_manager.hpp"
#include "core/util/pool_manager.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/template.hpp"
#include "engine/core/world.hpp"
#include "field/contents/base_cell_content.hpp"
#include "field/contents/spawn_transform.hpp"
#include "field/grid/cell.hpp"
#include "field/grid/column.hpp"
#include "run/spawners/enemy_column_spawners_manager.hpp"
#include "run/spawners/spawner_activator.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {
namespace {
// A null cell or a cell without a column gives null, so OnChangeCell can skip whichever end of a
// move has no column.
EnemyColumnSpawnersManager* EnemiesOf(Cell* cell) {
    Column* column = cell ? cell->ParentRow.Get() : nullptr;
    return column ? column->EnemySpawnersManager() : nullptr;
}
}  // namespace

// The list's length, less what a retry of a level lost again and again leaves out (LevelManager).
int EnemyFighterSpawner::ListLengthToSend() const {
    const int length = config ? static_cast<int>(config->EnemySpawnStructs().size()) : 0;
    const GameManager* game = GameManager::Instance();
    const LevelManager* levels = game ? game->LevelManager() : nullptr;
    // Without a game or level manager the whole list is sent; without a config the length is 0.
    return levels ? levels->EnemiesToSend(length) : length;
}

void EnemyFighterSpawner::SetConfig(const ::EnemyFighterSpawnerConfig* value) {
    config = value;
    // A column's manager reads this number when it lists the spawner and does not follow later
    // changes, so a config set after the listing leaves the two counts apart.
    AllEnemiesCount = ListLengthToSend();
}

void EnemyFighterSpawner::Awake() { AwakeInit(); }

void EnemyFighterSpawner::AwakeInit() {
    // OnEnable, Spawn and the accessors call this as well, so the references are there even for a
    // caller that comes before Awake. It takes effect once.
    if (isInit) return;
    isInit = true;
    engine::Node* node = GetNode();
    spawnerActivator = node->GetComponent<Roadsiege::SpawnerActivator>();
    if (config) AllEnemiesCount = ListLengthToSend();
    cellContentComponent = node->GetComponentInParent<BaseCellContent>();
    if (Roadsiege::SpawnerActivator* activator = spawnerActivator.Get()) activator->InitCellContentComponent(cellContentComponent.Get());
    ::SpawnTransform* marker = node->GetComponentInChildren<::SpawnTransform>(true);
    // Without a marker below it, the spawner's own node gives the spawn pose.
    spawnTransform = marker ? marker->GetNode() : node;
    timer = 0.f;
    if (!spawnerActivator) GetWorld().LogOnce(engine::LogLevel::Error, "EnemyFighterSpawner on '" + node->Name() + "': no SpawnerActivator on its node; it never spawns");
}

BaseCellContent* EnemyFighterSpawner::CellContent() {
    AwakeInit();
    return cellContentComponent.Get();
}

Roadsiege::SpawnerActivator* EnemyFighterSpawner::SpawnerActivator() {
    AwakeInit();
    return spawnerActivator.Get();
}

void EnemyFighterSpawner::OnEnable() {
    AwakeInit();
    SubscribeContent();
}

void EnemyFighterSpawner::OnDisable() { UnsubscribeContent(); }

void EnemyFighterSpawner::SubscribeContent() {
    BaseCellContent* content = cellContentComponent.Get();
    // Keeps a second call from adding the handlers twice, which would list and unlist the spawner
    // twice for one move.
    if (!content || subscribedContent.Get() == content) return;
    content->ChangeCell.Add(this, &EnemyFighterSpawner::OnChangeCell);
    content->FinishCellColumn.Add(this, &EnemyFighterSpawner::OnFinishCellColumn);
    subscribedContent = content;
}

void EnemyFighterSpawner::UnsubscribeContent() {
    if (BaseCellContent* content = subscribedContent.Get()) {
        content->ChangeCell.Remove(this, &EnemyFighterSpawner::OnChangeCell);
        content->FinishCellColumn.Remove(this, &EnemyFighterSpawner::OnFinishCellColumn);
    }
    subscribedContent.Reset();
}

void EnemyFighterSpawner::Update() {
    Roadsiege::SpawnerActivator* activator = spawnerActivator.Get();
    // Returning before time is added makes the wait stand still while the spawner is off; it goes
    // on from the same value when switched on again.
    if (!config || !activator || !activator->IsActiveSpawner()) return;
    // An exhausted list spawns nothing more, even if the spawner is switched on again.
    if (SpawnedEnemyCount >= AllEnemiesCount) return;
    // Drawn when the wait begins, so that the draws follow the spawns whatever the frame time.
    if (!jitterDrawn) {
        // With randomOffset at 0 no number is drawn, which leaves the world's random sequence as
        // it was.
        jitter = randomOffset > 0.f ? GetWorld().random.Range(-randomOffset, randomOffset) : 0.f;
        jitterDrawn = true;
    }
    timer += GetWorld().time.deltaTime;
    // SpawnTime counts from the previous spawn, not from the start of the list. A SpawnTime of 2
    // with a randomOffset of 0.5 waits between 1.5 and 2.5 seconds; a sum of 0 or less spawns in
    // this same update.
    const float wait = config->EnemySpawnStructs()[static_cast<std::size_t>(SpawnedEnemyCount)].SpawnTime + jitter;
    if (timer >= wait) {
        Spawn();
        // The overshoot is dropped, so one update spawns at most one enemy. The timer also
        // restarts when Spawn returned early for want of a column; the count has not moved then,
        // and the same entry is tried after another wait.
        timer = 0.f;
        jitterDrawn = false;
    }
}

void EnemyFighterSpawner::Spawn() {
    AwakeInit();
    BaseCellContent* content = cellContentComponent.Get();
    Cell* cell = content ? content->ActiveCell() : nullptr;
    Column* column = cell ? cell->ParentRow.Get() : nullptr;
    // The bound here is the full list and only keeps the index valid. The possibly shorter
    // AllEnemiesCount is enforced in Update.
    if (!column || !config || SpawnedEnemyCount >= static_cast<int>(config->EnemySpawnStructs().size())) return;
    const EnemySpawnStruct& entry = config->EnemySpawnStructs()[static_cast<std::size_t>(SpawnedEnemyCount)];
    const engine::Node* at = spawnTransform ? spawnTransform.Get() : GetNode();
    BaseColumnFighter* fighter = InstantineNewFighter(entry.RowFighter, at->Position(), at->Rotation(), nullptr);
    if (fighter) {
        fighter->AwakeInit();
        fighter->StartInit();
        // Created without a parent and then put under the column with its world pose kept, so the
        // fighter does not hang on the spawner's node.
        fighter->GetNode()->SetParent(column->GetNode(), true);
        // Raised once the fighter is initialised and under its column, so handlers get it ready to
        // join the enemy list. The count goes up only afterwards, so a handler still reads the
        // number without this fighter.
        if (SpawnFighter.HasHandlers()) SpawnFighter.Raise(fighter);
    }
    // An entry that makes no fighter still counts, so one bad entry cannot hold up the list.
    ++SpawnedEnemyCount;
    CheckIsDone();
}

BaseColumnFighter* EnemyFighterSpawner::InstantineNewFighter(const engine::Template* fighterPrefab, engine::Vec3 position, engine::Quat rotation,
                                                             engine::Node* parent) {
    if (!fighterPrefab) return nullptr;
    engine::World& world = GetWorld();
    if (PoolManager* pools = PoolManager::Instance()) {
        // The pool is asked with the pool object on the template's prototype as its key. A
        // template without one, an empty answer or a copy without a BaseColumnFighter falls
        // through to a plain instance below.
        IPoolObject* prefab = world.Prototype(*fighterPrefab).GetComponent<IPoolObject>();
        if (IPoolObject* copy = prefab ? pools->GetPoolObject(prefab, position, rotation, parent) : nullptr)
            if (auto* fighter = copy->SceneNode()->GetComponent<BaseColumnFighter>()) return fighter;
    }
    engine::Node* node = world.Instantiate(*fighterPrefab, position, rotation, parent);
    if (auto* fighter = node->GetComponent<BaseColumnFighter>()) return fighter;
    GetWorld().LogOnce(engine::LogLevel::Error, "EnemyFighterSpawner on '" + GetNode()->Name() + "': template '" + fighterPrefab->Name() +
                       "' has no BaseColumnFighter on its root; the entry spawns nothing");
    // The unusable instance would otherwise stay in the world with nothing holding it.
    world.Destroy(node);
    return nullptr;
}

void EnemyFighterSpawner::CheckIsDone() {
    // With a list of 10 cut to 7, the seventh spawn makes the counts equal and switches the
    // spawner off; the last 3 entries are not sent.
    if (SpawnedEnemyCount != AllEnemiesCount) return;
    if (Roadsiege::SpawnerActivator* activator = spawnerActivator.Get()) activator->SetIsActiveSpawner(false);
}

void EnemyFighterSpawner::OnChangeCell(Cell* /*cell*/) {
    BaseCellContent* content = cellContentComponent.Get();
    if (!content) return;
    // Unlisting comes first and no spawn falls between the two calls, so the same number leaves
    // one count and enters the other: with 4 of 10 sent, 6 move to the new column. A move within
    // one column leaves its count unchanged.
    if (EnemyColumnSpawnersManager* previous = EnemiesOf(content->PrevCell())) previous->RemoveEnemySpawner(this);
    if (EnemyColumnSpawnersManager* current = EnemiesOf(content->ActiveCell())) current->AddEnemySpawner(this);
}

void EnemyFighterSpawner::OnFinishCellColumn() {
    // Only the spawning stops; SpawnedEnemyCount and the manager's count keep their values.
    if (Roadsiege::SpawnerActivator* activator = spawnerActivator.Get()) activator->SetIsActiveSpawner(false);
    if (StopSpawnByFinishRow.HasHandlers()) StopSpawnByFinishRow.Raise(this);
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::EnemyFighterSpawner> kEnemyFighterSpawnerType{"EnemyFighterSpawner", [](auto& t) {
    // Bound through the setter rather than as a plain field, so that loading a config also works
    // out AllEnemiesCount.
    t.Property("config", &Quarrix::Roadsiege::EnemyFighterSpawner::SetConfig)
        .Field("randomOffset", &Quarrix::Roadsiege::EnemyFighterSpawner::randomOffset);
    t.template Requires<Quarrix::Roadsiege::SpawnerActivator>();
    t.template RequiresAbove<Quarrix::Roadsiege::BaseCellContent>();
    t.template RequiresBelow<::SpawnTransform>();
}};
}  // namespace
