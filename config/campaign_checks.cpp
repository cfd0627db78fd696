/*
 * Checks loaded campaign records against each other and appends a fault for each mismatch, so one
 * run can report several. Enemy lists are checked once over the whole store; rewards, levels and
 * car levels are checked for each core config. Templates are inspected through prototypes in one
 * scratch world shared by the checks, while posts and pictures are counted by asking the content
 * store which nodes carry a component. Faults are placed at a record's own origin, or at a path
 * through its holder when it has none.
 */
#include "config/campaign_checks.hpp"

#include <string>

#include "battle/fighter/base_column_fighter.hpp"
#include "config/core_config.hpp"
#include "config/enemy_spawner_config.hpp"
#include "config/level_rewards_config.hpp"
#include "config/merge_config.hpp"
#include "engine/core/node.hpp"
#include "engine/core/template.hpp"
#include "engine/core/world.hpp"
#include "run/spawners/enemy_spawners_manager.hpp"

namespace Quarrix::Roadsiege {
namespace {

using engine::content::ContentStore;
using engine::content::LoadError;

// Where to name a record: its own item, or (for one written inline) the item that holds it.
struct Place {
    std::string file, pointer;
};
// Callers pass the path through the holder as fallback and append the faulty member's path to
// whichever place comes back, so both cases give a full pointer.
Place PlaceOf(const ContentStore& content, const void* record, const Place& fallback) {
    if (auto origin = content.OriginOf(record)) return {origin->file, origin->pointer};
    return fallback;
}
// Turns an id into a place without asking the store: "a/b#c" gives file "a/b.json" and pointer
// "/items/c", while "scenes/game" gives "scenes/game.json" and an empty pointer, the whole
// document.
Place PlaceOf(std::string_view id) {
    const std::size_t hash = id.find('#');
    return {std::string(id.substr(0, hash)) + ".json", hash == std::string_view::npos ? "" : "/items/" + std::string(id.substr(hash + 1))};
}

// Prefers the content id, which can be searched for in the files, then the template's own name,
// and gives "none" for null.
std::string TemplateName(const ContentStore& content, const engine::Template* tmpl) {
    if (auto origin = content.OriginOf(tmpl)) return "'" + origin->id + "'";
    return tmpl ? "'" + tmpl->Name() + "'" : "none";
}

// A missing table is reported and ends this check, since there is nothing to count.
void CheckRewards(const ContentStore& content, const CoreConfig& core, const Place& corePlace, std::vector<LoadError>& errors) {
    const ::LevelRewardsConfig* rewards = core.LevelRewardsConfig();
    if (!rewards) {
        errors.push_back({corePlace.file, corePlace.pointer + "/levelRewardsConfig", "the core config names no reward table: no level would pay"});
        return;
    }
    // Only a shortfall is a fault: 8 rewards for 10 levels is reported, 12 for 10 passes.
    if (rewards->LevelRewards().size() < core.Levels().size()) {
        const Place p = PlaceOf(content, rewards, {corePlace.file, corePlace.pointer + "/levelRewardsConfig"});
        errors.push_back({p.file, p.pointer + "/levelRewards",
                          "the reward table has " + std::to_string(rewards->LevelRewards().size()) + " entries for " +
                              std::to_string(core.Levels().size()) + " levels; every level of the list needs its reward"});
    }
}

// Goes through every spawner config in the store, including those no level uses, which is why it
// needs no core config and runs once.
void CheckEnemyLists(const ContentStore& content, engine::World& scratch, std::vector<LoadError>& errors) {
    for (const auto& [origin, list] : content.Records<::EnemyFighterSpawnerConfig>()) {
        for (std::size_t i = 0; i < list->EnemySpawnStructs().size(); ++i) {
            const engine::Template* kind = list->EnemySpawnStructs()[i].RowFighter;
            const std::string at = origin.pointer + "/enemySpawnStructs/" + std::to_string(i) + "/RowFighter";
            if (!kind) {
                errors.push_back({origin.file, at, "an enemy list entry names no fighter kind"});
                // Skips on, because the checks below dereference kind.
                continue;
            }
            // The component is looked up on the prototype's root, so a fighter sitting only on a
            // child node does not count.
            const BaseColumnFighter* fighter = scratch.Prototype(*kind).GetComponent<BaseColumnFighter>();
            if (!fighter)
                errors.push_back({origin.file, at, TemplateName(content, kind) + " is no fighter kind: its root carries no fighter"});
            else if (fighter->IsPlayer())
                errors.push_back({origin.file, at, TemplateName(content, kind) + " is the player's fighter kind, not an enemy"});
        }
    }
}

// Compares, level by level, the spawner nodes in the level's template with the lists in the config
// its manager holds.
void CheckLevels(const ContentStore& content, engine::World& scratch, const CoreConfig& core, const Place& corePlace,
                 std::vector<LoadError>& errors) {
    for (std::size_t i = 0; i < core.Levels().size(); ++i) {
        const engine::Template* level = core.Levels()[i];
        if (!level) {
            errors.push_back({corePlace.file, corePlace.pointer + "/levels/" + std::to_string(i), "a level of the list is none"});
            continue;
        }
        const auto origin = content.OriginOf(level);
        const Place place = origin ? Place{origin->file, origin->pointer} : Place{corePlace.file, corePlace.pointer + "/levels/" + std::to_string(i)};
        const EnemySpawnersManager* manager = scratch.Prototype(*level).GetComponent<EnemySpawnersManager>();
        // The origin is required as well, because its id is what the posts are counted by below.
        if (!manager || !origin) continue;  // a level without enemies to manage has nothing to count
        const std::size_t posts = content.NodesWith(origin->id, "EnemyFighterSpawner").size();
        // A manager without a config counts as zero lists, so 3 posts give a fault, while a level
        // with no posts passes. Spare lists pass too.
        const std::size_t lists = manager->config ? manager->config->Configs().size() : 0;
        if (lists < posts)
            errors.push_back({place.file, place.pointer, "the level has " + std::to_string(posts) + " enemy posts but its enemy config has " +
                                                             std::to_string(lists) + " lists; every post needs one, or its column can never be won"});
    }
}

// Reports a missing merge list and stops there, as both later checks depend on its count.
void CheckCarLevels(const ContentStore& content, const CoreConfig& core, const Place& corePlace, std::vector<LoadError>& errors) {
    const CoreMergeConfig* merge = core.CoreMergeConfig();
    if (!merge) {
        errors.push_back({corePlace.file, corePlace.pointer + "/coreMergeConfig", "the core config names no merge list: no car can be bought"});
        return;
    }
    const Place mergePlace = PlaceOf(content, merge, {corePlace.file, corePlace.pointer + "/coreMergeConfig"});
    const std::size_t pictures = content.NodesWith(kGameSceneId, "CarPopUpIcon").size();
    for (int k = 0; k < merge->MergeConfigsCount(); ++k) {
        const ::MergeConfig* level = merge->MergeConfigAt(k);
        if (!level) continue;  // the merge list's own check names it
        // Fallbacks nest: when both records are inline, car level 2 is named by the core's pointer
        // plus "/coreMergeConfig/mergeConfigs/2".
        const Place p = PlaceOf(content, level, {mergePlace.file, mergePlace.pointer + "/mergeConfigs/" + std::to_string(k)});
        if (!level->spawnerConfig)
            errors.push_back({p.file, p.pointer + "/spawnerConfig", "car level " + std::to_string(k) + " has no spawner config: its cars would send no fighter"});
    }
    // Pictures are compared by number alone: 6 pictures for 7 car levels is a fault, but which
    // level lacks one is not worked out.
    if (pictures < static_cast<std::size_t>(merge->MergeConfigsCount())) {
        const Place scene = PlaceOf(kGameSceneId);
        errors.push_back({scene.file, scene.pointer, "the new-car pop-up has " + std::to_string(pictures) + " pictures (CarPopUpIcon) for " +
                                                         std::to_string(merge->MergeConfigsCount()) + " car levels; every car level needs its picture"});
    }
}

}  // namespace

// Only appends to errors, so faults the caller already gathered are kept.
void CheckCampaign(const ContentStore& content, std::vector<LoadError>& errors) {
    const auto cores = content.Records<CoreConfig>();
    // No return is needed here: the enemy lists are still checked, and the loop over the cores
    // simply has nothing to do.
    if (cores.empty()) errors.push_back({"configs", "", "the game needs a core config (a \"CoreConfig\" item): the levels and their records"});
    // Templates are looked at in a world of their own that never runs: nothing in them wakes.
    engine::World scratch;
    CheckEnemyLists(content, scratch, errors);
    for (const auto& [origin, core] : cores) {
        const Place corePlace{origin.file, origin.pointer};
        // An empty level list gives this fault alone from the level side, since the reward count
        // cannot fall short of zero; the car levels are still checked.
        if (core->Levels().empty()) errors.push_back({corePlace.file, corePlace.pointer + "/levels", "the level list is empty: there is nothing to play"});
        CheckRewards(content, *core, corePlace, errors);
        CheckLevels(content, scratch, *core, corePlace, errors);
        CheckCarLevels(content, *core, corePlace, errors);
    }
}

}  // namespace Quarrix::Roadsiege
