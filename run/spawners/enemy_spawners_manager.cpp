/*
 * Turns two kinds of event, an enemy's death and the end of a spawner's column, into one published
 * share of the level's enemies. Awake gathers the spawners below the node, pairs them with the
 * wave lists by index and adds up the total. OnEnable then subscribes to those same spawners, so
 * it relies on Awake having filled the list. Both handlers only add to the shared dieEnemiesCount
 * and finish in Publish, which divides it by the total and raises the event.
 */
#include "run/spawners/enemy_spawners_manager.hpp"

#include <algorithm>
#include <string>

#include "battle/column/column_fighters.hpp"
#include "battle/fighter/base_column_fighter.hpp"
#include "config/campaign.hpp"
#include "config/enemy_spawner_config.hpp"
#include "core/flow/game_manager.hpp"
#include "core/flow/level_manager.hpp"
#include "core/events/event_manager.hpp"
#include "core/events/event_tables.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/core/node.hpp"
#include "field/contents/base_cell_content.hpp"
#include "field/grid/cell.hpp"
#include "field/grid/column.hpp"
#include "run/spawners/enemy_column_spawners_manager.hpp"
#include "run/spawners/enemy_fighter_spawner.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {

const ::EnemyFightersManagerConfig* EnemySpawnersManager::Waves() const {
    // An authored config wins over the campaign, even while a campaign level is being played.
    if (config) return config;
    // A level of the campaign takes the waves of its entry, which the level manager holds while it
    // makes the level.
    const GameManager* game = GameManager::Instance();
    // Each link of the chain may be null; the null result then counts as zero lists in Awake.
    const LevelManager* levels = game ? game->LevelManager() : nullptr;
    const CampaignLevel* level = levels ? levels->CurrentCampaignLevel() : nullptr;
    return level ? &level->Waves() : nullptr;
}

void EnemySpawnersManager::Awake() {
    spawners.clear();
    for (EnemyFighterSpawner* s : GetNode()->GetComponentsInChildren<EnemyFighterSpawner>(true)) spawners.emplace_back(s);
    const ::EnemyFightersManagerConfig* waves = Waves();
    const std::size_t lists = waves ? waves->Configs().size() : 0;
    // Spawner i takes list i, so the order of the nodes decides which lane gets which enemies.
    // With 3 spawners and 2 lists, spawner 2 is logged and skipped, and adds nothing to the total.
    for (std::size_t i = 0; i < spawners.size(); ++i) {
        EnemyFighterSpawner* spawner = spawners[i].Get();
        // The campaign's checks give every enemy post of a level its lane.
        if (i >= lists) {
            GetWorld().LogOnce(engine::LogLevel::Error, "EnemySpawnersManager on '" + GetNode()->Name() + "': " + std::to_string(spawners.size()) +
                                                            " enemy spawners but " + std::to_string(lists) + " lists in its waves; spawner " +
                                                            std::to_string(i) + " on '" + spawner->GetNode()->Name() + "' has no list and spawns nothing");
            continue;
        }
        const ::EnemyFighterSpawnerConfig* list = waves->Configs()[i];
        spawner->SetConfig(list);
        // Read only after SetConfig, which is what sets the spawner's count.
        allEnemiesCount += spawner->AllEnemiesCount;
    }
}

void EnemySpawnersManager::OnEnable() {
    for (const auto& ref : spawners)
        if (EnemyFighterSpawner* s = ref.Get()) s->StopSpawnByFinishRow.Add(this, &EnemySpawnersManager::OnStopSpawnByFinishRow);
    EventManager::StartListening(FightEvents::FighterDie, this, &EnemySpawnersManager::OnFighterDie);
}

// Mirrors OnEnable; a spawner whose reference no longer resolves is passed over.
void EnemySpawnersManager::OnDisable() {
    for (const auto& ref : spawners)
        if (EnemyFighterSpawner* s = ref.Get()) s->StopSpawnByFinishRow.Remove(this, &EnemySpawnersManager::OnStopSpawnByFinishRow);
    EventManager::StopListening(FightEvents::FighterDie, this, &EnemySpawnersManager::OnFighterDie);
}

void EnemySpawnersManager::OnFighterDie(BaseColumnFighter* fighter) {
    // Player deaths raise the same event and must not move the enemies' share.
    if (!fighter || fighter->IsPlayer()) return;
    ++dieEnemiesCount;
    Publish();
}

void EnemySpawnersManager::OnStopSpawnByFinishRow(EnemyFighterSpawner* spawner) {
    if (!spawner) return;
    // Enemies still unspawned count as dealt with: a list of 10 with 4 out adds 6.
    dieEnemiesCount += spawner->RemainingEnemiesCount();
    BaseCellContent* content = spawner->CellContent();
    Cell* cell = content ? content->ActiveCell() : nullptr;
    Column* column = cell ? cell->ParentRow.Get() : nullptr;
    const engine::Ref<Column> ref(column);
    if (column && std::find(finishedColumns.begin(), finishedColumns.end(), ref) == finishedColumns.end()) {
        finishedColumns.push_back(ref);
        EnemyColumnSpawnersManager* enemies = column->EnemySpawnersManager();
        // Continuing that example, if 2 of the 4 had died and 2 still stand, the count goes 2 + 6
        // + 2 = 10, the whole list.
        if (ColumnFighters* standing = enemies ? enemies->EnemyFighters() : nullptr) dieEnemiesCount += standing->FightersCount();
    }
    Publish();
}

// Both counts are cast before dividing, since whole-number division would give 0 until the end: 5
// of 20 must publish 0.25.
void EnemySpawnersManager::Publish() {
    // A level without enemies has nothing left to deal with.
    levelIsDonePercent = allEnemiesCount > 0 ? static_cast<float>(dieEnemiesCount) / static_cast<float>(allEnemiesCount) : 1.f;
    EventManager::TriggerEvent(FightEvents::UpdateFightersPercent, levelIsDonePercent);
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::EnemySpawnersManager> kEnemySpawnersManagerType{"EnemySpawnersManager", [](auto& t) {
    t.Field("config", &Quarrix::Roadsiege::EnemySpawnersManager::config);
}};
}  // namespace
