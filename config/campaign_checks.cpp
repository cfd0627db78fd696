/*
 * Tests the loaded content as a whole and appends a LoadError for each fault, without stopping at
 * the first. CheckCampaign is the way in: it goes through the shared enemy lists, then through
 * every core config with its campaign, levels and car levels. Templates are read as prototypes in
 * one scratch world that is handed down to the checks that need it. Each check also carries the
 * Place of the record in hand, so that a fault in a record without an origin of its own is named
 * through its holder.
 */
#include "config/campaign_checks.hpp"

#include <algorithm>
#include <string>

#include "battle/coloring/column_coloring_line.hpp"
#include "battle/column/player_column_fighters_manager.hpp"
#include "battle/fighter/base_column_fighter.hpp"
#include "config/campaign.hpp"
#include "config/core_config.hpp"
#include "config/enemy_spawner_config.hpp"
#include "config/merge_config.hpp"
#include "engine/core/node.hpp"
#include "engine/core/template.hpp"
#include "engine/core/world.hpp"
#include "field/grid/cell.hpp"
#include "field/grid/cell_coloring_component.hpp"
#include "field/grid/cell_content_transform.hpp"
#include "field/grid/cell_drag_box.hpp"
#include "field/grid/cell_drag_component.hpp"
#include "field/grid/column.hpp"
#include "field/grid/column_bounds.hpp"
#include "field/grid/drag_cells_manager.hpp"
#include "field/grid/game_field.hpp"
#include "field/persistence/save_load_game_field_component.hpp"
#include "field/shop/buy_cell_content_handler.hpp"
#include "run/prison/door_lock.hpp"
#include "run/prison/prison_station.hpp"
#include "run/prison/prison_station_door.hpp"
#include "run/spawners/enemy_column_spawners_manager.hpp"
#include "run/spawners/enemy_spawners_manager.hpp"

namespace Quarrix::Roadsiege {
namespace {

using engine::content::ContentStore;
using engine::content::LoadError;

// Where to name a record: its own item, or (for one written inline) the item that holds it.
struct Place {
    std::string file, pointer;
};
// Callers pass the holder's place with the field's path already added, so the fallback still leads
// to the very spot where the record is written.
Place PlaceOf(const ContentStore& content, const void* record, const Place& fallback) {
    if (auto origin = content.OriginOf(record)) return {origin->file, origin->pointer};
    return fallback;
}
// An id without '#' is a whole file: "scenes/game" gives scenes/game.json and an empty pointer.
// With one, "a/b#c" gives a/b.json and /items/c.
Place PlaceOf(std::string_view id) {
    const std::size_t hash = id.find('#');
    return {std::string(id.substr(0, hash)) + ".json", hash == std::string_view::npos ? "" : "/items/" + std::string(id.substr(hash + 1))};
}

// The content id comes first, then the template's own name for one without an origin.
std::string TemplateName(const ContentStore& content, const engine::Template* tmpl) {
    if (auto origin = content.OriginOf(tmpl)) return "'" + origin->id + "'";
    return tmpl ? "'" + tmpl->Name() + "'" : "none";
}

// An enemy list entry names a fighter kind (the loader makes sure of that); it must be an enemy's.
void CheckEnemy(const ContentStore& content, engine::World& scratch, const EnemySpawnStruct& entry, const Place& at, std::vector<LoadError>& errors) {
    if (!entry.RowFighter) return;
    // Only the root is asked for a fighter, and a root without one is passed over here, since this
    // check is just about whose side the fighter is on.
    const BaseColumnFighter* fighter = scratch.Prototype(*entry.RowFighter).GetComponent<BaseColumnFighter>();
    if (fighter && fighter->IsPlayer())
        errors.push_back({at.file, at.pointer + "/RowFighter", TemplateName(content, entry.RowFighter) + " is the player's fighter kind, not an enemy"});
}

// Covers the lists that are records of the content; those written in a campaign's lanes are
// checked by CheckLevels, which knows their place in the campaign.
void CheckEnemyLists(const ContentStore& content, engine::World& scratch, std::vector<LoadError>& errors) {
    for (const auto& [origin, list] : content.Records<::EnemyFighterSpawnerConfig>())
        for (std::size_t i = 0; i < list->EnemySpawnStructs().size(); ++i)
            CheckEnemy(content, scratch, list->EnemySpawnStructs()[i], {origin.file, origin.pointer + "/enemySpawnStructs/" + std::to_string(i)}, errors);
}

// A node's path below the level's root, for messages.
std::string PathIn(const engine::Node& root, const engine::Node& node) {
    // Climbs from the node and puts each parent's name in front, leaving out the root's: Column2
    // under Field gives 'Field/Column2'. The root itself comes out as '.'.
    std::string path;
    for (const engine::Node* n = &node; n && n != &root; n = n->Parent()) path = n->Name() + (path.empty() ? "" : "/" + path);
    return "'" + (path.empty() ? "." : path) + "'";
}

// For parts that may sit deeper in the tree. Those that must be on the node itself are asked for
// with GetComponent instead.
template <class C>
bool Below(const engine::Node& node) {
    return node.GetComponentInChildren<C>(true) != nullptr;
}

// The tree a level template provides, which its components look for when the level is made: the field
// with its parts, its columns with theirs, each with its prison station, door and lock, and cells of the
// same number in every column (at least three: the row button opens up to three rows), each with its
// parts, its content anchor and its drag box.
void CheckLevelLayout(const ContentStore& content, engine::World& scratch, const engine::Template& level, std::vector<LoadError>& errors) {
    const auto origin = content.OriginOf(&level);
    if (!origin) return;
    const engine::Node& root = scratch.Prototype(level);
    // Every layout fault is placed at the template's own item; the node at fault is told only in
    // the message, by its path.
    auto fault = [&](const std::string& message) { errors.push_back({origin->file, origin->pointer, "the level '" + origin->id + "': " + message}); };
    // What the parts of one kind lack, told once with the first of them: a fault of the column or cell
    // template would otherwise be told for every copy.
    std::vector<std::pair<std::string, std::vector<const engine::Node*>>> lacking;
    // The text is both the key and the message: the noun for the part, a bar, then what is wrong
    // with it. Two nodes are grouped only if their texts are equal to the letter, and the bar must
    // be there for the split at the end.
    auto lacks = [&](const engine::Node& node, const std::string& what) {
        for (auto& [w, nodes] : lacking)
            if (w == what) {
                nodes.push_back(&node);
                return;
            }
        lacking.push_back({what, {&node}});
    };
    const GameField* field = root.GetComponentInChildren<GameField>(true);
    if (!field) {
        fault("no node of it carries a GameField");
        // Everything else is looked for on or below the field's node, so there is nothing more to
        // test. No entry is in lacking yet, so none is lost by leaving.
        return;
    }
    const engine::Node& fieldNode = *field->GetNode();
    if (!fieldNode.GetComponent<DragCellsManager>()) lacks(fieldNode, "field|carries no DragCellsManager");
    if (!fieldNode.GetComponent<SaveLoadGameFieldComponent>()) lacks(fieldNode, "field|carries no SaveLoadGameFieldComponent");
    if (!fieldNode.GetComponent<BuyCellContentHandler>()) lacks(fieldNode, "field|carries no BuyCellContentHandler");
    const std::vector<Column*> columns = fieldNode.GetComponentsInChildren<Column>(true);
    // No return here: the loop below simply does nothing, and what the field itself lacks is still
    // told at the end.
    if (columns.empty()) fault("its field " + PathIn(root, fieldNode) + " has no column below it");
    std::size_t cellsOfFirst = 0;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const engine::Node& column = *columns[c]->GetNode();
        if (!column.GetComponent<ColumnColoringLine>()) lacks(column, "column|carries no ColumnColoringLine");
        if (!column.GetComponent<ColumnBounds>()) lacks(column, "column|carries no ColumnBounds");
        if (!column.GetComponent<EnemyColumnSpawnersManager>()) lacks(column, "column|carries no EnemyColumnSpawnersManager");
        if (!column.GetComponent<PlayerColumnFightersManager>()) lacks(column, "column|carries no PlayerColumnFightersManager");
        const PrisonStation* prison = column.GetComponentInChildren<PrisonStation>(true);
        // Station, door and lock are searched one inside the other, so only the first missing link
        // is told. A column without a station gets no further faults about its door or lock.
        const PrisonStationDoor* door = prison ? prison->GetNode()->GetComponentInChildren<PrisonStationDoor>(true) : nullptr;
        if (!prison) lacks(column, "column|has no PrisonStation on it or below it");
        else if (!door) lacks(*prison->GetNode(), "prison station|has no PrisonStationDoor on it or below it");
        else if (!Below<DoorLock>(*door->GetNode())) lacks(*door->GetNode(), "prison door|has no DoorLock on it or below it");
        const std::vector<Cell*> cells = column.GetComponentsInChildren<Cell>(true);
        // The first column sets the number for the rest, even when it is the odd one out: with 2
        // cells in the first and 5 in the second, the first is told it has too few and the second
        // that it differs.
        if (c == 0) cellsOfFirst = cells.size();
        if (cells.size() < 3)
            fault("the column " + PathIn(root, column) + " has " + std::to_string(cells.size()) + " cells; the rows a player can open need 3 or more");
        else if (cells.size() != cellsOfFirst)
            fault("the column " + PathIn(root, column) + " has " + std::to_string(cells.size()) + " cells and the first " + std::to_string(cellsOfFirst) +
                  "; every column of a field has as many");
        for (const Cell* cell : cells) {
            const engine::Node& node = *cell->GetNode();
            if (!node.GetComponent<CellColoringComponent>()) lacks(node, "cell|carries no CellColoringComponent");
            if (!node.GetComponent<CellDragComponent>()) lacks(node, "cell|carries no CellDragComponent");
            if (!Below<::CellContentTransform>(node)) lacks(node, "cell|has no CellContentTransform on it or below it");
            if (!Below<::CellDragBox>(node)) lacks(node, "cell|has no CellDragBox on it or below it");
        }
    }
    // Turns each group into one fault. Four columns without ColumnBounds give the path of the
    // first, "carries no ColumnBounds" and "(nor do 3 more columns of the level)".
    for (const auto& [what, nodes] : lacking) {
        const std::string part = what.substr(0, what.find('|'));
        fault("the " + part + " " + PathIn(root, *nodes.front()) + " " + what.substr(part.size() + 1) +
              (nodes.size() > 1 ? " (nor do " + std::to_string(nodes.size() - 1) + " more " + part + "s of the level)" : ""));
    }
}

// Every enemy post of a level gets one lane, in scene-tree order: as many lanes as posts.
void CheckLevels(const ContentStore& content, engine::World& scratch, const Campaign& campaign, const Place& place, std::vector<LoadError>& errors) {
    // Several levels may play the same template. Its layout is tested once per campaign, while the
    // lanes, which belong to the level, are tested for each.
    std::vector<const engine::Template*> laidOut;
    for (std::size_t i = 0; i < campaign.levels.size(); ++i) {
        const CampaignLevel& level = campaign.levels[i];
        const Place at{place.file, place.pointer + "/levels/" + std::to_string(i)};
        for (std::size_t k = 0; k < level.lanes.size(); ++k)
            for (std::size_t e = 0; e < level.lanes[k].enemies.size(); ++e)
                CheckEnemy(content, scratch, level.lanes[k].enemies[e],
                           {at.file, at.pointer + "/lanes/" + std::to_string(k) + "/enemies/" + std::to_string(e)}, errors);
        const auto origin = content.OriginOf(level.level);
        // The enemies above are checked first because they need no template; the rest of the loop
        // does.
        if (!level.level || !origin) continue;
        if (std::find(laidOut.begin(), laidOut.end(), level.level) == laidOut.end()) {
            laidOut.push_back(level.level);
            CheckLevelLayout(content, scratch, *level.level, errors);
        }
        const EnemySpawnersManager* manager = scratch.Prototype(*level.level).GetComponent<EnemySpawnersManager>();
        // Posts are counted over the whole template by the component's name in content, whereas
        // the manager must be on the root.
        const std::size_t posts = content.NodesWith(origin->id, "EnemyFighterSpawner").size();
        const std::string name = "'" + origin->id + "'";
        if (!manager) {
            // A level with no lanes and no posts has nothing to hand out and may do without a
            // manager.
            if (!level.lanes.empty() || posts > 0)
                errors.push_back({at.file, at.pointer + "/template", name + " has no EnemySpawnersManager on its root to hand its " + std::to_string(posts) +
                                                                     " enemy posts their lanes"});
            continue;
        }
        // A manager with a config brings its own waves, so lanes beside it are a fault and their
        // number is not compared with the posts.
        if (manager->config) {
            if (!level.lanes.empty())
                errors.push_back({at.file, at.pointer + "/lanes", "the level's EnemySpawnersManager (" + name +
                                                                  ") has waves of its own (config); give the waves once, here or there"});
            continue;
        }
        // Either way round is a fault, but only too few lanes add the warning: 3 lanes for 4 posts
        // leave one post with nobody to send, while 5 for 4 just get the two numbers.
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
    // Places nest here: a merge list without an origin is named through the core config, and a
    // merge level without one through the list, by its index.
    const Place mergePlace = PlaceOf(content, merge, {corePlace.file, corePlace.pointer + "/coreMergeConfig"});
    // Counted over the whole game scene, not per car level, so this can tell that pictures are too
    // few but not which level lacks one.
    const std::size_t pictures = content.NodesWith(kGameSceneId, "CarPopUpIcon").size();
    for (int k = 0; k < merge->MergeConfigsCount(); ++k) {
        const ::MergeConfig* level = merge->MergeConfigAt(k);
        if (!level) continue;  // the merge list's own check names it
        const Place p = PlaceOf(content, level, {mergePlace.file, mergePlace.pointer + "/mergeConfigs/" + std::to_string(k)});
        if (!level->spawnerConfig)
            errors.push_back({p.file, p.pointer + "/spawnerConfig", "car level " + std::to_string(k) + " has no spawner config: its cars would send no fighter"});
    }
    // More pictures than car levels pass. With 8 pictures for 10 levels there is one fault, placed
    // at the scene and not at the merge list.
    if (pictures < static_cast<std::size_t>(merge->MergeConfigsCount())) {
        const Place scene = PlaceOf(kGameSceneId);
        errors.push_back({scene.file, scene.pointer, "the new-car pop-up has " + std::to_string(pictures) + " pictures (CarPopUpIcon) for " +
                                                         std::to_string(merge->MergeConfigsCount()) + " car levels; every car level needs its picture"});
    }
}

}  // namespace

void CheckCampaign(const ContentStore& content, std::vector<LoadError>& errors) {
    const auto cores = content.Records<CoreConfig>();
    // Goes on without a core config, so that faults in the shared enemy lists are told in the same
    // run.
    if (cores.empty()) errors.push_back({"configs", "", "the game needs a core config (a \"CoreConfig\" item): the campaign and the merge levels"});
    // Templates are looked at in a world of their own that never runs: nothing in them wakes.
    engine::World scratch;
    CheckEnemyLists(content, scratch, errors);
    // Each core config is checked by itself, so a campaign that two of them name is gone through
    // twice and its faults are told twice.
    for (const auto& [origin, core] : cores) {
        const Place corePlace{origin.file, origin.pointer};
        if (const Campaign* campaign = core->Campaign())
            CheckLevels(content, scratch, *campaign, PlaceOf(content, campaign, {corePlace.file, corePlace.pointer + "/campaign"}), errors);
        else
            errors.push_back({corePlace.file, corePlace.pointer + "/campaign", "the core config names no campaign: there is nothing to play"});
        // Runs even when the campaign is absent, as the car levels do not depend on it.
        CheckCarLevels(content, *core, corePlace, errors);
    }
}

}  // namespace Quarrix::Roadsiege
