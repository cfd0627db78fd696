/*
 * Boils the state of play down to one 64-bit number, so that two runs can be compared by it.
 * WorldChecksum walks from the game manager to the level, its columns, cells, fighters and
 * spawners, and appends what it finds to a Words row, which is hashed at the end. The order of the
 * Add calls is part of the result: moving, adding or dropping one changes the checksum of the same
 * state. Most absent things leave a marker word rather than nothing.
 */
#include "app/world_checksum.hpp"

#define XXH_INLINE_ALL
#include <xxhash.h>

#include <cstring>
#include <vector>

#include "battle/column/column_fighters.hpp"
#include "battle/column/player_column_fighters_manager.hpp"
#include "battle/fighter/base_column_fighter.hpp"
#include "core/flow/game_manager.hpp"
#include "core/flow/level_controller.hpp"
#include "core/flow/level_manager.hpp"
#include "core/save/resource_manager.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "field/contents/base_cell_content.hpp"
#include "field/contents/car_skin.hpp"
#include "field/contents/cell_content_cost_component.hpp"
#include "field/grid/cell.hpp"
#include "field/grid/column.hpp"
#include "field/grid/game_field.hpp"
#include "field/merge/i_mergable.hpp"
#include "run/spawners/enemy_column_spawners_manager.hpp"
#include "run/spawners/enemy_fighter_spawner.hpp"
#include "run/spawners/player_column_fighter_spawner.hpp"

namespace roadsiege {
namespace {

// The values in a row of 32-bit words; floats by their bits, so that the least change shows.
class Words {
public:
    void Add(std::uint32_t v) { words_.push_back(v); }
    // Negative markers wrap round: -1 goes in as 0xFFFFFFFF.
    void Add(int v) { Add(static_cast<std::uint32_t>(v)); }
    // Low word first, then the high one, so no bit of the value is lost.
    void Add(std::uint64_t v) {
        Add(static_cast<std::uint32_t>(v));
        Add(static_cast<std::uint32_t>(v >> 32));
    }
    // By bits, 0.f and -0.f count as different although they compare equal.
    void Add(float v) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        Add(bits);
    }
    void Add(const engine::Vec3& v) {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
    void Clear() { words_.clear(); }
    std::uint64_t Hash() const { return XXH3_64bits(words_.data(), words_.size() * sizeof(std::uint32_t)); }

private:
    std::vector<std::uint32_t> words_;
};

// A missing side writes -1, while a side with no fighters writes its count, so the two differ. The
// count goes ahead of the fighters, and an empty reference among them writes -1 to keep its place
// in the order.
void AddFighters(Words& w, const Quarrix::Roadsiege::ColumnFighters* side) {
    if (!side) {
        w.Add(-1);
        return;
    }
    w.Add(side->FightersCount());
    for (const auto& ref : side->fighters) {
        const Quarrix::Roadsiege::BaseColumnFighter* f = ref.Get();
        if (!f) {
            w.Add(-1);
            continue;
        }
        w.Add(f->GetNode()->Position());
        w.Add(f->Hp());
    }
}

}  // namespace

// The world argument gives only the random draws and the time scale; the rest is reached through
// GameManager::Instance(). The row is shared by all calls, so two threads must not be in here at
// once.
std::uint64_t WorldChecksum(engine::World& world) {
    using namespace Quarrix::Roadsiege;
    // Kept between calls: a check every few frames makes no allocation once it has grown.
    static Words w;
    w.Clear();
    w.Add(world.random.Draws());
    w.Add(world.time.timeScale);
    const Quarrix::GameManager* game = Quarrix::GameManager::Instance();
    const Quarrix::ResourceManager* money = game ? game->ResourceManager() : nullptr;
    // Each link of the chain may be null, as before a level is loaded; -1 then stands in for the
    // value.
    w.Add(money ? money->GetResourceCount(Quarrix::ResourceType::Money) : -1);
    const Quarrix::LevelManager* levels = game ? game->LevelManager() : nullptr;
    const Quarrix::LevelController* level = levels ? levels->CurrentLevel() : nullptr;
    w.Add(levels ? levels->CurrentLevelIndex() : -1);
    w.Add(level ? static_cast<int>(level->LevelState()) : -1);
    const GameField* field = level ? level->GameField() : nullptr;
    // Without a field the hash covers just the words added so far.
    if (field) {
        for (const auto& colRef : field->columns) {
            const Column* column = colRef.Get();
            if (!column) continue;
            for (int k = 0; k < column->Length(); ++k) {
                const Cell* cell = column->GetCell(k);
                const BaseCellContent* content = cell ? cell->CellContent() : nullptr;
                const IMergable* merge = content ? content->MergeComponent() : nullptr;
                // Three cases: -1 for no content, -2 for content that has no merge component,
                // otherwise its merge index. An empty cell thus adds -1, 0, and content of merge
                // index 3 and cost 50 adds 3, 50.
                w.Add(content ? (merge ? merge->MergeIndex() : -2) : -1);
                // Zero stands for no content as well as for no cost component; the word before
                // tells an empty cell apart.
                w.Add(content && content->CostComponent() ? content->CostComponent()->CellContentCost() : 0);
            }
            const PlayerColumnFightersManager* player = column->PlayerColumnFightersManager();
            const EnemyColumnSpawnersManager* enemy = column->EnemySpawnersManager();
            AddFighters(w, player ? player->PlayerFighters() : nullptr);
            AddFighters(w, enemy ? enemy->EnemyFighters() : nullptr);
            if (enemy)
                for (const auto& s : enemy->spawners)
                    if (const EnemyFighterSpawner* spawner = s.Get()) w.Add(spawner->RemainingEnemiesCount());
            // The cars: where each of the column's stands or drives.
            if (player)
                for (const auto& s : player->spawners) {
                    const PlayerColumnFighterSpawner* spawner = s.Get();
                    const CarSkin* skin = spawner ? spawner->GetNode()->GetComponentInParent<CarSkin>() : nullptr;
                    // A spawner adds a position only while a CarSkin that is not destroyed is
                    // found from its node upwards, so losing a car shortens the row.
                    if (skin && !skin->IsDestroyed()) w.Add(skin->GetNode()->Position());
                }
        }
    }
    return w.Hash();
}

}  // namespace roadsiege
