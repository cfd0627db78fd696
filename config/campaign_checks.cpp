#include "config/campaign_checks.hpp"

#include <string>

#include "battle/fighter/base_column_fighter.hpp"
#include "config/campaign.hpp"
#include "config/core_config.hpp"
#include "config/enemy_spawner_config.hpp"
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
Place PlaceOf(const ContentStore& content, const void* record, const Place& fallback) {
    if (auto origin = content.OriginOf(record)) return {origin->file, origin->pointer};
    return fallback;
}
Place PlaceOf(std::string_view id) {
    const std::size_t hash = id.find('#');
    return {std::string(id.substr(0, hash)) + ".json", hash == std::string_view::npos ? "" : "/items/" + std::string(id.substr(hash + 1))};
}

std::string TemplateName(const ContentStore& content, const engine::Template* tmpl) {
    if (auto origin = content.OriginOf(tmpl)) return "'" + origin->id + "'";
    return tmpl ? "'" + tmpl->Name() + "'" : "none";
}

// An enemy list entry names a fighter kind (the loader makes sure of that); it must be an enemy's.
void CheckEnemy(const ContentStore& content, engine::World& scratch, const EnemySpawnStruct& entry, const Place& at, std::vector<LoadError>& errors) {
    if (!entry.RowFighter) return;
    const BaseColumnFighter* fighter = scratch.Prototype(*entry.RowFighter).GetComponent<BaseColumnFighter>();
    if (fighter && fighter->IsPlayer())
        errors.push_back({at.file, at.pointer + "/RowFighter", TemplateName(content, entry.RowFighter) + " is the player's fighter kind, not an enemy"});
}

void CheckEnemyLists(const ContentStore& content, engine::World& scratch, std::vector<LoadError>& errors) {
    for (const auto& [origin, list] : content.Records<::EnemyFighterSpawnerConfig>())
        for (std::size_t i = 0; i < list->EnemySpawnStructs().size(); ++i)
            CheckEnemy(content, scratch, list->EnemySpawnStructs()[i], {origin.file, origin.pointer + "/enemySpawnStructs/" + std::to_string(i)}, errors);
}

// Every enemy post of a level gets one lane, in scene-tree order: as many lanes as posts.
void CheckLevels(const ContentStore& content, engine::World& scratch, const Campaign& campaign, const Place& place, std::vector<LoadError>& errors) {
    for (std::size_t i = 0; i < campaign.levels.size(); ++i) {
        const CampaignLevel& level = campaign.levels[i];
        const Place at{place.file, place.pointer + "/levels/" + std::to_string(i)};
        for (std::size_t k = 0; k < level.lanes.size(); ++k)
            for (std::size_t e = 0; e < level.lanes[k].enemies.size(); ++e)
                CheckEnemy(content, scratch, level.lanes[k].enemies[e],
                           {at.file, at.pointer + "/lanes/" + std::to_string(k) + "/enemies/" + std::to_string(e)}, errors);
        const auto origin = content.OriginOf(level.level);
        if (!level.level || !origin) continue;
        const EnemySpawnersManager* manager = scratch.Prototype(*level.level).GetComponent<EnemySpawnersManager>();
        const std::size_t posts = content.NodesWith(origin->id, "EnemyFighterSpawner").size();
        const std::string name = "'" + origin->id + "'";
        if (!manager) {
            if (!level.lanes.empty() || posts > 0)
                errors.push_back({at.file, at.pointer + "/template", name + " has no EnemySpawnersManager on its root to hand its " + std::to_string(posts) +
                                                                     " enemy posts their lanes"});
            continue;
        }
        if (manager->config) {
            if (!level.lanes.empty())
                errors.push_back({at.file, at.pointer + "/lanes", "the level's EnemySpawnersManager (" + name +
                                                                  ") has waves of its own (config); give the waves once, here or there"});
            continue;
        }
        if (level.lanes.size() != posts)
            errors.push_back({at.file, at.pointer + "/lanes", "the level has " + std::to_string(level.lanes.size()) + " lanes for the " + std::to_string(posts) +
                                                              " enemy posts of " + name + "; each post takes one lane, in order" +
                                                              (level.lanes.size() < posts ? ", and a post without one sends nobody: its column could never be won" : "")});
    }
}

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
        const Place p = PlaceOf(content, level, {mergePlace.file, mergePlace.pointer + "/mergeConfigs/" + std::to_string(k)});
        if (!level->spawnerConfig)
            errors.push_back({p.file, p.pointer + "/spawnerConfig", "car level " + std::to_string(k) + " has no spawner config: its cars would send no fighter"});
    }
    if (pictures < static_cast<std::size_t>(merge->MergeConfigsCount())) {
        const Place scene = PlaceOf(kGameSceneId);
        errors.push_back({scene.file, scene.pointer, "the new-car pop-up has " + std::to_string(pictures) + " pictures (CarPopUpIcon) for " +
                                                         std::to_string(merge->MergeConfigsCount()) + " car levels; every car level needs its picture"});
    }
}

}  // namespace

void CheckCampaign(const ContentStore& content, std::vector<LoadError>& errors) {
    const auto cores = content.Records<CoreConfig>();
    if (cores.empty()) errors.push_back({"configs", "", "the game needs a core config (a \"CoreConfig\" item): the campaign and the merge levels"});
    // Templates are looked at in a world of their own that never runs: nothing in them wakes.
    engine::World scratch;
    CheckEnemyLists(content, scratch, errors);
    for (const auto& [origin, core] : cores) {
        const Place corePlace{origin.file, origin.pointer};
        if (const Campaign* campaign = core->Campaign())
            CheckLevels(content, scratch, *campaign, PlaceOf(content, campaign, {corePlace.file, corePlace.pointer + "/campaign"}), errors);
        else
            errors.push_back({corePlace.file, corePlace.pointer + "/campaign", "the core config names no campaign: there is nothing to play"});
        CheckCarLevels(content, *core, corePlace, errors);
    }
}

}  // namespace Quarrix::Roadsiege
