/*
 * Connects the game to the engine's runner: MakeGame gathers a build step, script verbs, report
 * sections and an end step into one engine::RunnerGame. The press and cell verbs turn a button
 * name or a column and cell into a screen position and hand back a gesture, so scripted play goes
 * in as touches. The report sections read the live game through the GameManager instance, or the
 * store for the save, and turn it into JSON. Links on the way to the level may be missing, so they
 * are tested and a section then answers null or an empty value.
 */
#include "app/runner_game.hpp"

#include "app/event_log.hpp"
#include "app/game_install.hpp"
#include "app/game_world.hpp"
#include "app/world_checksum.hpp"
#include "battle/coloring/column_coloring_line.hpp"
#include "battle/column/column_fighters.hpp"
#include "battle/column/player_column_fighters_manager.hpp"
#include "battle/money/level_moneys_handler.hpp"
#include "config/campaign.hpp"
#include "core/flow/game_manager.hpp"
#include "core/flow/level_controller.hpp"
#include "core/flow/level_manager.hpp"
#include "core/flow/level_template_choice.hpp"
#include "core/save/resource_manager.hpp"
#include "core/save/save_load_controller.hpp"
#include "engine/core/node.hpp"
#include "engine/render/camera.hpp"
#include "engine/runner/checked_input.hpp"
#include "engine/ui/button.hpp"
#include "field/contents/base_cell_content.hpp"
#include "field/contents/car_skin.hpp"
#include "field/contents/cell_content_cost_component.hpp"
#include "field/grid/cell.hpp"
#include "field/grid/column.hpp"
#include "field/grid/drag_cells_manager.hpp"
#include "field/grid/game_field.hpp"
#include "field/merge/i_mergable.hpp"
#include "field/shop/buy_content_cost_controller.hpp"
#include "run/car_move/car_move_component.hpp"
#include "run/prison/prison_station.hpp"
#include "run/prison/prison_station_door.hpp"
#include "run/spawners/enemy_column_spawners_manager.hpp"
#include "run/spawners/enemy_fighter_spawner.hpp"
#include "run/spawners/enemy_spawners_manager.hpp"
#include "run/spawners/player_column_fighter_spawner.hpp"
#include "engine/core/world.hpp"
#include "engine/services/event_lines.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/ui.hpp"
#include "ui/screens/ui_manager.hpp"
#include "app/runner_ui_report.hpp"

namespace roadsiege {
namespace {

// The switch has no default, so a compiler can warn when a state is added without a name. The last
// return serves only a value outside the enum.
const char* StateName(Quarrix::LevelState s) {
    switch (s) {
        case Quarrix::LevelState::Start: return "Start";
        case Quarrix::LevelState::Fight: return "Fight";
        case Quarrix::LevelState::Finish: return "Finish";
    }
    return "Start";
}

// Finds the button by the name of its node when the verb is resolved, so the tap goes to where the
// button is at that moment. The result carries either a gesture or an error; a world without a UI
// gives the same error as a name that is not shown.
engine::ScriptVerb PressVerb() {
    engine::ScriptVerb verb;
    verb.usage = "press NAME";
    verb.params = {{"NAME"}};
    verb.resolve = [](engine::World& world, const engine::ScriptArgs& args) {
        engine::VerbResult result;
        const engine::UI* ui = world.GetSubsystem<engine::UI>();
        std::optional<engine::Vec2> at = ui ? ui->ScreenCentreOfButton(args[0]) : std::nullopt;
        if (!at)
            result.error = "press " + engine::Printable(args[0]) + ": no shown button is on a node named " + engine::Quoted(args[0]);
        else
            result.gesture = engine::TapGesture{*at};
        return result;
    };
    return verb;
}

// Walks from the game to the field of the current level and gives null as soon as a link is
// missing, so callers need one test. Ask again each time instead of keeping the pointer: the
// level, and its field with it, can be replaced during a run.
const Quarrix::Roadsiege::GameField* LiveField() {
    const Quarrix::GameManager* game = Quarrix::GameManager::Instance();
    const Quarrix::LevelManager* levels = game ? game->LevelManager() : nullptr;
    const Quarrix::LevelController* level = levels ? levels->CurrentLevel() : nullptr;
    return level ? level->GameField() : nullptr;
}

// Column and cell numbers: far more than any field has, few enough to stay cheap to check.
engine::ScriptParam CellIndex(const char* name) { return {name, engine::ScriptParam::Kind::WholeNumber, 0.0, 1000.0}; }

}  // namespace

// Shared by the cell verbs. It checks from the outside in (field, column, cell, camera), so the
// error names the first thing that is missing; error is written only when nothing is returned.
std::optional<engine::Vec2> CellOnScreen(engine::World& world, int column, int cell, std::string& error) {
    const Quarrix::Roadsiege::GameField* field = LiveField();
    if (!field) {
        error = "no level with a field is being played";
        return std::nullopt;
    }
    // The sign is tested before the cast, which would turn -1 into a huge index. An empty slot
    // counts as no column, though the number in the message is the size of the list: with three
    // slots and the middle one empty, asking for 1 says the field has no column 1 (it has 3).
    if (column < 0 || column >= static_cast<int>(field->columns.size()) || !field->columns[static_cast<std::size_t>(column)]) {
        error = "the field has no column " + std::to_string(column) + " (it has " + std::to_string(field->columns.size()) + ")";
        return std::nullopt;
    }
    const Quarrix::Roadsiege::Column& col = *field->columns[static_cast<std::size_t>(column)];
    // Only the sign is tested here; a number past the end is left to GetCell, whose null is taken
    // to mean that there is no such cell.
    const Quarrix::Roadsiege::Cell* target = cell >= 0 ? col.GetCell(cell) : nullptr;
    if (!target) {
        error = "column " + std::to_string(column) + " has no cell " + std::to_string(cell) + " (it has " + std::to_string(col.Length()) + ")";
        return std::nullopt;
    }
    const engine::Camera* camera = engine::Camera::Main(world);
    if (!camera) {
        error = "the scene has no main camera";
        return std::nullopt;
    }
    // The aim is the position of the cell's own node, whatever stands in the cell, so empty cells
    // can be touched or dragged to as well. A touch has no depth, so z is dropped.
    const engine::Vec3 s = camera->WorldToScreenPoint(target->GetNode()->Position());
    return engine::Vec2(s.x, s.y);
}

namespace {

// Numbers are read by their place in params: 0 is the column, 1 the cell. Both count from 0, as in
// the "cells" of the field report, so a script can use indexes taken from there.
engine::ScriptVerb TapCellVerb() {
    engine::ScriptVerb verb;
    verb.usage = "tapcell C K";
    verb.params = {CellIndex("C"), CellIndex("K")};
    verb.resolve = [](engine::World& world, const engine::ScriptArgs& args) {
        engine::VerbResult result;
        std::string error;
        if (std::optional<engine::Vec2> at = CellOnScreen(world, args.Whole(0), args.Whole(1), error))
            result.gesture = engine::TapGesture{*at};
        else
            result.error = "tapcell " + args[0] + " " + args[1] + ": " + error;
        return result;
    };
    return verb;
}

// Both ends are looked up before the gesture is made. "dragcell 0 1 2 3 0.5" drags from cell 1 of
// column 0 to cell 3 of column 2 with a duration of 0.5.
engine::ScriptVerb DragCellVerb() {
    engine::ScriptVerb verb;
    verb.usage = "dragcell C1 K1 C2 K2 D";
    verb.params = {CellIndex("C1"), CellIndex("K1"), CellIndex("C2"), CellIndex("K2"),
                   {"D", engine::ScriptParam::Kind::Number, 0.0, engine::kScriptMaxDuration}};
    verb.resolve = [](engine::World& world, const engine::ScriptArgs& args) {
        engine::VerbResult result;
        std::string error;
        std::optional<engine::Vec2> from = CellOnScreen(world, args.Whole(0), args.Whole(1), error);
        // The second cell is looked up only if the first was found, so error still holds the first
        // failure. It also means that testing "to" alone covers both ends, and *from can be read
        // further down.
        std::optional<engine::Vec2> to = from ? CellOnScreen(world, args.Whole(2), args.Whole(3), error) : std::nullopt;
        if (!to) {
            result.error = "dragcell " + args[0] + " " + args[1] + " " + args[2] + " " + args[3] + ": " + error;
            return result;
        }
        result.gesture = engine::DragGesture{*from, *to, args.Float(4)};
        return result;
    };
    return verb;
}

// A node that does not exist gives false for both values instead of an error, so the report keeps
// its shape on screens without these buttons. The two are separate because a button can be shown
// and still not take a press.
nlohmann::ordered_json ButtonState(engine::World& world, const char* name) {
    nlohmann::ordered_json out;
    const engine::Node* node = world.Find(name);
    const engine::Button* button = node ? node->GetComponent<engine::Button>() : nullptr;
    out["shown"] = node && node->ActiveInHierarchy();
    out["interactable"] = button && button->IsInteractableInHierarchy();
    return out;
}

}  // namespace

// "cells" is a list of columns, each a list of cells: null for an empty cell, a node name for
// authored content, an object for a car. Every slot gets an entry, so cells[c][k] is the cell that
// tapcell c k touches.
nlohmann::ordered_json FieldReport(engine::World& world) {
    const Quarrix::Roadsiege::GameField* field = LiveField();
    if (!field) return nullptr;
    nlohmann::ordered_json out;
    nlohmann::ordered_json columns = nlohmann::ordered_json::array();
    for (const auto& colRef : field->columns) {
        nlohmann::ordered_json cells = nlohmann::ordered_json::array();
        // An empty column slot still adds an empty list below, or the columns after it would move
        // down by one index.
        if (const Quarrix::Roadsiege::Column* column = colRef.Get()) {
            for (int k = 0; k < column->Length(); ++k) {
                const Quarrix::Roadsiege::Cell* cell = column->GetCell(k);
                const Quarrix::Roadsiege::BaseCellContent* content = cell ? cell->CellContent() : nullptr;
                if (!content) {
                    cells.push_back(nullptr);
                    continue;
                }
                // Authored contents (the enemy post) by the name of their node.
                if (!content->MergeComponent()) {
                    cells.push_back(content->GetNode()->Name());
                    continue;
                }
                nlohmann::ordered_json car;
                car["MergeIndex"] = content->MergeComponent()->MergeIndex();
                // A content without a cost component reports 0, so the key is there for each car.
                car["Cost"] = content->CostComponent() ? content->CostComponent()->CellContentCost() : 0;
                cells.push_back(std::move(car));
            }
        }
        columns.push_back(std::move(cells));
    }
    out["cells"] = std::move(columns);
    const Quarrix::Roadsiege::DragCellsManager* rows = field->DragCellsManager();
    out["openRows"] = rows ? rows->OpenForDragRowsCount() : 0;

    // Starts as an object so that a game without a UI reports {} and not null. The key is the name
    // of the content type; if two controllers had the same type, the later one's price would
    // stand.
    nlohmann::ordered_json prices = nlohmann::ordered_json::object();
    const Quarrix::GameManager* game = Quarrix::GameManager::Instance();
    if (const Quarrix::UIManager* ui = game ? game->UiManager() : nullptr)
        for (const auto& ref : ui->buyContentCostControllers)
            if (const Quarrix::Roadsiege::BuyContentCostController* c = ref.Get()) prices[std::string(ToString(c->contentType))] = c->Cost;
    out["prices"] = std::move(prices);

    nlohmann::ordered_json buttons;
    for (const char* name : {"BuyCarButton", "OpenRowButton", "FightButton"}) buttons[name] = ButtonState(world, name);
    out["buttons"] = std::move(buttons);
    return out;
}

// Follows the same chain as LiveField but keeps the level too, because the enemy spawners are
// searched for under the level's node and not the field's.
nlohmann::ordered_json FightReport(engine::World&) {
    using namespace Quarrix::Roadsiege;
    const Quarrix::GameManager* game = Quarrix::GameManager::Instance();
    const Quarrix::LevelManager* levels = game ? game->LevelManager() : nullptr;
    const Quarrix::LevelController* level = levels ? levels->CurrentLevel() : nullptr;
    const GameField* field = level ? level->GameField() : nullptr;
    if (!field) return nullptr;
    nlohmann::ordered_json out;
    const EnemySpawnersManager* enemies = level->GetNode()->GetComponentInChildren<EnemySpawnersManager>(true);
    out["progress"] = enemies ? engine::ShortestDouble(enemies->LevelIsDonePercent()) : 0.0;
    nlohmann::ordered_json columns = nlohmann::ordered_json::array();
    for (const auto& ref : field->columns) {
        const Column* column = ref.Get();
        // Unlike the field report, this one leaves empty slots out, so an entry's place counts
        // only the columns that exist: with slots 0 and 2 filled, column 2 is the second entry.
        if (!column) continue;
        nlohmann::ordered_json c;
        const PlayerColumnFightersManager* player = column->PlayerColumnFightersManager();
        const EnemyColumnSpawnersManager* enemy = column->EnemySpawnersManager();
        c["players"] = player && player->PlayerFighters() ? player->PlayerFighters()->FightersCount() : 0;
        c["enemies"] = enemy && enemy->EnemyFighters() ? enemy->EnemyFighters()->FightersCount() : 0;
        // Adds up what each spawner of the column still has to send; with no enemy manager it
        // stays 0. This is apart from "enemies", which counts the column's present fighters.
        int toCome = 0;
        if (enemy)
            for (const auto& s : enemy->spawners)
                if (const EnemyFighterSpawner* spawner = s.Get()) toCome += spawner->RemainingEnemiesCount();
        c["enemiesToCome"] = toCome;
        const PrisonStation* prison = column->PrisonStation();
        const PrisonStationDoor* door = prison ? prison->Door() : nullptr;
        // "none" keeps a column without a prison or a door apart from one whose door is in some
        // state.
        c["door"] = door ? std::string(ToString(door->DoorState())) : std::string("none");
        int parked = 0, driving = 0;
        for (int k = 0; k < column->Length(); ++k) {
            const Cell* cell = column->GetCell(k);
            const BaseCellContent* content = cell ? cell->CellContent() : nullptr;
            // Only contents with a merge component are cars, the same test as in the field report,
            // so an authored enemy post is not counted as parked.
            if (content && content->MergeComponent()) ++parked;
        }
        // A car that has left its cell is still listed by the column it left.
        if (player)
            for (const auto& s : player->spawners) {
                const PlayerColumnFighterSpawner* spawner = s.Get();
                // Goes from the spawner up to the car it sits in, and from there to the part that
                // moves it. The skin is tested for destruction before its mover is read, because
                // the list can still lead to a car that is gone.
                CarSkin* skin = spawner ? spawner->GetNode()->GetComponentInParent<CarSkin>() : nullptr;
                const CarMoveComponent* mover = skin && !skin->IsDestroyed() ? skin->CarMoveComponent() : nullptr;
                if (mover && (mover->IsLeavingCell() || mover->IsMove())) ++driving;
            }
        // nlohmann reads a list of pairs that each begin with a string as an object, so this
        // becomes {"parked": n, "driving": m}.
        c["cars"] = {{"parked", parked}, {"driving", driving}};
        // Any outcome other than won or lost reads as "playing".
        c["state"] = column->Outcome() == ColumnOutcome::Won ? "won" : column->Outcome() == ColumnOutcome::Lost ? "lost" : "playing";
        const ColumnColoringLine* line = column->columnColoringLine.Get();
        c["coloring"] = line ? engine::ShortestDouble(line->RedLineReach()) : 0.0;
        columns.push_back(std::move(c));
    }
    out["columns"] = std::move(columns);
    // The reason is optional: until the field has one, the key is still written, with null.
    if (const auto& reason = field->LoseReason()) {
        out["loseReason"] = {{"column", reason->column},
                             {"enemy", reason->enemy.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(reason->enemy)},
                             {"undefended", reason->undefended}};
    } else {
        out["loseReason"] = nullptr;
    }
    return out;
}

// Gives null without a current level. A level that was found also proves that levels and game are
// there, so both are used below without another test.
nlohmann::ordered_json LevelReport(engine::World&) {
    const Quarrix::GameManager* game = Quarrix::GameManager::Instance();
    const Quarrix::LevelManager* levels = game ? game->LevelManager() : nullptr;
    const Quarrix::LevelController* level = levels ? levels->CurrentLevel() : nullptr;
    if (!level) return nullptr;
    nlohmann::ordered_json out;
    out["index"] = levels->CurrentLevelIndex();
    // "index" is the level's running number; "template" is the place worked out from it with the
    // campaign's level count and the cycle offset, so the two can differ.
    out["template"] = Quarrix::LevelTemplatePosition(levels->CurrentLevelIndex(), game->Campaign().LevelCount(), game->CycleLevelOffset());
    out["state"] = StateName(level->LevelState());
    return out;
}

// Null means that there is no money handler to ask, which is not the same as three zeros, where
// nothing has been paid.
nlohmann::ordered_json LevelMoneyReport(engine::World&) {
    const Quarrix::GameManager* game = Quarrix::GameManager::Instance();
    const Quarrix::Roadsiege::LevelMoneysHandler* handler = game ? game->LevelMoneyHandler() : nullptr;
    if (!handler) return nullptr;
    return {{"crashBonus", handler->PaidCrashBonus()}, {"reward", handler->PaidReward()}, {"consolation", handler->PaidConsolation()}};
}

nlohmann::ordered_json MoneyReport(engine::World&) {
    const Quarrix::GameManager* game = Quarrix::GameManager::Instance();
    const Quarrix::ResourceManager* resources = game ? game->ResourceManager() : nullptr;
    if (!resources) return nullptr;
    return resources->GetResourceCount(Quarrix::ResourceType::Money);
}

// With no UI the answer is an empty list, not null, so a reader can search it for a screen name
// without a special case. Null entries among the screens are passed over.
nlohmann::ordered_json ScreensReport(engine::World&) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    const Quarrix::GameManager* game = Quarrix::GameManager::Instance();
    const Quarrix::UIManager* ui = game ? game->UiManager() : nullptr;
    if (!ui) return out;
    for (const Quarrix::UIBaseScreen* s : ui->Screens())
        if (s && s->IsShown()) out.push_back(s->GetNode()->Name());
    return out;
}

// Reads the saved text from the store and not from the running game, so it shows what was last
// written; progress not yet saved is not in it. No store or no saved text gives null.
nlohmann::ordered_json SaveReport(engine::World& world) {
    const engine::KeyValueStore* store = world.GetSubsystem<engine::KeyValueStore>();
    std::optional<std::string> text = store ? store->Get(Quarrix::SaveLoadController::kStoreKey) : std::nullopt;
    if (!text) return nullptr;
    // Text the game cannot read is shown as it stands rather than hidden (nor parsed: it may nest
    // deeper than a report can be written).
    Quarrix::SaveLoadController::GameSaveValue record;
    std::string error;
    // The record is filled only to learn whether the game can read the text; its values are not
    // used.
    if (!Quarrix::SaveLoadController::GameSaveValue::FromJson(*text, record, error)) return nlohmann::ordered_json(*text);
    // The stored text is parsed again instead of writing the record out, so keys and their order
    // appear as they are stored. The last argument turns exceptions off.
    return nlohmann::ordered_json::parse(*text, nullptr, false);
}

// Nothing is built here: the world comes into being when the runner calls build. The content and
// the events file are shared pointers held by the returned functions, so they live as long as the
// game object needs them.
engine::RunnerGame MakeGame(std::shared_ptr<const engine::content::ContentStore> content, std::shared_ptr<engine::OutputFile> events,
                            std::string contentHash, double difficulty) {
    engine::RunnerGame game;
    GameWorldSetup setup;
    setup.game.content = std::move(content);
    setup.events = std::move(events);
    // Copied, not moved, because the same hash goes into the game itself a few lines below; the
    // move there has to stay the last use.
    setup.contentHash = contentHash;
    // The setup is captured by value, as this function has returned by the time build is called.
    game.build = [setup](engine::World& world, engine::WorldParts parts) { BuildGameWorld(world, std::move(parts), setup); };
    game.contentHash = std::move(contentHash);
    game.checksum = WorldChecksum;
    // The end step exists only when events are written. It returns an empty string if the file
    // closed well and the file's error text if not.
    if (setup.events)
        game.finish = [events = setup.events](engine::World&) {
            // What the disk could not take shows at the latest when the file is closed.
            return events->Close() ? std::string() : events->Error();
        };
    // The key is the word that starts a script line, so it has to match the first word of the
    // verb's usage.
    game.verbs.emplace("press", PressVerb());
    game.verbs.emplace("tapcell", TapCellVerb());
    game.verbs.emplace("dragcell", DragCellVerb());
    game.verbs.emplace("console", ConsoleVerb());
    // The key is the name of the section in the report. The difficulty is captured as a number,
    // since it is a setting of this run and is not read from the world.
    game.report = {{"level", LevelReport}, {"money", MoneyReport}, {"screens", ScreensReport}, {"save", SaveReport}, {"field", FieldReport},
                   {"fight", FightReport}, {"levelMoney", LevelMoneyReport},
                   {"difficulty", [difficulty](engine::World&) { return nlohmann::ordered_json(difficulty); }}};
    // Has to follow the assignment above, which replaces the whole set of sections and would drop
    // any added before it.
    AddUiReportSections(game.report);
    return game;
}

}  // namespace roadsiege
