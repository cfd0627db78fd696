/*
 * Turns the live state of the game's interface into JSON sections for the report, and builds the
 * script verb that runs a debug console command. The sections start either from the GameManager
 * singleton or from the world they are given, walk down to the component they need and read it
 * there. Where a link in that walk is missing they answer null, false or an empty list, so a
 * report can be taken before the scenes are up. AddUiReportSections pairs each section's function
 * with its key, and whoever holds the list calls them later with the world.
 */
#include "app/runner_ui_report.hpp"

#include <iostream>

#include "app/runner_game.hpp"
#include "core/flow/game_manager.hpp"
#include "core/flow/level_controller.hpp"
#include "core/flow/level_manager.hpp"
#include "core/save/save_load_controller.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/runner/checked_input.hpp"
#include "engine/runner/runner.hpp"
#include "engine/services/debug_console.hpp"
#include "engine/services/event_lines.hpp"
#include "engine/services/haptics.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/graphic.hpp"
#include "field/contents/base_cell_content.hpp"
#include "field/grid/cell.hpp"
#include "field/grid/column.hpp"
#include "field/grid/game_field.hpp"
#include "ui/feedback/car_pop_up.hpp"
#include "ui/feedback/undefended_lane_warnings.hpp"
#include "ui/screens/level_text.hpp"
#include "ui/screens/progress_bar.hpp"
#include "ui/screens/screens.hpp"
#include "ui/screens/ui_manager.hpp"
#include "ui/screens/ui_text_resource_count.hpp"
#include "ui/settings/setting_bar.hpp"
#include "ui/tutorial/base_tutorial_part.hpp"
#include "ui/tutorial/click_button_tutorials.hpp"
#include "ui/tutorial/merge_cars_tutorial.hpp"
#include "ui/tutorial/tutorial_control.hpp"

namespace roadsiege {
namespace {

using nlohmann::ordered_json;

// Null until there is a game manager with a UI manager, so callers test the result before going
// further.
Quarrix::UIManager* Ui() {
    Quarrix::GameManager* game = Quarrix::GameManager::Instance();
    return game ? game->UiManager() : nullptr;
}

Quarrix::SaveLoadController* Save() {
    Quarrix::GameManager* game = Quarrix::GameManager::Instance();
    return game ? game->MSaveLoad() : nullptr;
}

// The HUD and settings sections search below this node. A missing manager or screen gives null
// here, which spares them testing each link.
engine::Node* GameplayNode() {
    Quarrix::UIManager* ui = Ui();
    Quarrix::GamePlayScreen* screen = ui ? ui->GamePlayScreen() : nullptr;
    return screen ? screen->GetNode() : nullptr;
}

// Null means there is no text component; a component with nothing written in it gives an empty
// string instead.
ordered_json TextOf(const engine::Ref<engine::Text>& text) { return text ? ordered_json(text->text) : ordered_json(nullptr); }

// Column and cell of the cell a car stands in, or null.
ordered_json CellOf(const Quarrix::Roadsiege::BaseCellContent* car) {
    // Each step up, from car to cell to column to field, passes a null on, so the one test of the
    // field covers a null car, a car in no cell and a column outside a field.
    const Quarrix::Roadsiege::Cell* cell = car ? car->ActiveCell() : nullptr;
    const Quarrix::Roadsiege::Column* column = cell ? cell->ParentRow.Get() : nullptr;
    const Quarrix::Roadsiege::GameField* field = column ? column->GetNode()->GetComponentInParent<Quarrix::Roadsiege::GameField>() : nullptr;
    if (!field) return nullptr;
    // The indices are found by comparing addresses on the way back down: a car whose cell is
    // GetCell(0) of columns[2] gives [2, 0].
    for (std::size_t c = 0; c < field->columns.size(); ++c) {
        if (field->columns[c].Get() != column) continue;
        for (int k = 0; k < column->Length(); ++k)
            if (column->GetCell(k) == cell) return ordered_json::array({static_cast<int>(c), k});
    }
    // Reached when the field does not list the column, or the column does not list the cell.
    return nullptr;
}

// A null pointer counts as not shown, so callers can pass on what a tutorial part returns without
// a test of their own.
bool Shown(const Quarrix::Roadsiege::UITutorialPointer* pointer) { return pointer && pointer->GetNode()->ActiveInHierarchy(); }

// The words shown with a pointer, or null.
ordered_json CaptionOf(const Quarrix::Roadsiege::UITutorialPointer* pointer) {
    // The caption has to be active itself as well: a shown pointer with a hidden caption gives
    // null.
    const engine::Node* caption = Shown(pointer) ? pointer->Caption() : nullptr;
    const engine::Text* text = caption && caption->ActiveInHierarchy() ? caption->GetComponentInChildren<engine::Text>() : nullptr;
    return text ? ordered_json(text->text) : ordered_json(nullptr);
}

}  // namespace

engine::ScriptVerb ConsoleVerb() {
    engine::ScriptVerb verb;
    verb.usage = "console COMMAND";
    verb.params = {{"COMMAND"}};
    // The console is looked up when the verb runs, in the world it is given, so the lambda
    // captures nothing.
    verb.resolve = [](engine::World& world, const engine::ScriptArgs& args) {
        engine::VerbResult result;
        engine::DebugConsole* console = world.GetSubsystem<engine::DebugConsole>();
        // Tested before running, so that an unknown name comes back as an error and done is not
        // set here. With no console at all the message lists "none".
        if (!console || !console->Has(args[0])) {
            std::string known;
            if (console)
                for (const auto& c : console->Commands()) known += (known.empty() ? "" : ", ") + c.name;
            result.error = "console " + engine::Printable(args[0]) + ": the debug console has no such command (it has: " + (known.empty() ? "none" : known) + ")";
            return result;
        }
        engine::RunConsoleCommand(world, args[0], std::cout);
        result.done = true;
        return result;
    };
    return verb;
}

ordered_json HudReport(engine::World&) {
    engine::Node* screen = GameplayNode();
    // Without the gameplay screen the whole section is null; with it, a missing component makes
    // only its own key null.
    if (!screen) return nullptr;
    ordered_json out;
    const auto* money = screen->GetComponentInChildren<Quarrix::UITextResourceCount>(true);
    const auto* level = screen->GetComponentInChildren<Quarrix::LevelText>(true);
    const auto* bar = screen->GetComponentInChildren<Quarrix::Roadsiege::ProgressBar>(true);
    out["money"] = money ? TextOf(money->textMesh) : ordered_json(nullptr);
    out["level"] = level ? TextOf(level->levelNumberTextMesh) : ordered_json(nullptr);
    const engine::Image* fill = bar ? bar->fillImage.Get() : nullptr;
    out["progress"] = fill ? ordered_json(engine::ShortestDouble(fill->FillAmount())) : ordered_json(nullptr);
    return out;
}

ordered_json SettingsReport(engine::World&) {
    Quarrix::SaveLoadController* save = Save();
    if (!save) return nullptr;
    ordered_json out;
    // The keys come from the table of names, so a setting added there appears here by itself, in
    // the table's order.
    for (const auto& [type, name] : Quarrix::kSettingButtonTypeNames) out[std::string(name)] = save->GetIsOnSettingButton(type);
    engine::Node* screen = GameplayNode();
    const auto* bar = screen ? screen->GetComponentInChildren<Quarrix::SettingBar>(true) : nullptr;
    // False both for a closed bar and for no bar.
    out["barOpen"] = bar && bar->IsOpen();
    return out;
}

ordered_json TutorialReport(engine::World&) {
    Quarrix::SaveLoadController* save = Save();
    if (!save) return nullptr;
    ordered_json out;
    // Not tested for null: Save() has just returned a controller, which it can only do through an
    // existing game manager.
    Quarrix::GameManager* game = Quarrix::GameManager::Instance();
    const Quarrix::LevelController* level = game->LevelManager() ? game->LevelManager()->CurrentLevel() : nullptr;
    const Quarrix::TutorialControl* control = level ? level->GetNode()->GetComponentInChildren<Quarrix::TutorialControl>(true) : nullptr;
    // A control on a destroyed node counts as none, so the step falls back to the saved index and
    // no pointer is reported.
    if (control && control->GetNode()->IsDestroyed()) control = nullptr;
    // The running tutorial's index wins once the control is initialised: with 2 there and 1 in the
    // save, the step is 2.
    out["step"] = control && control->IsInit() ? control->ActiveTutorialIndex : save->GetTutorialIndex();
    // Written before the early return below, so both keys are present even when no tutorial part
    // is active.
    out["pointer"] = nullptr;
    out["caption"] = nullptr;
    const Quarrix::BaseTutorialPart* step = control ? control->ActiveTutorialTarget() : nullptr;
    if (!step || !step->IsActiveTutorial()) return out;
    // The kind of part decides what is reported; a part of neither kind leaves pointer and caption
    // null.
    if (const auto* click = dynamic_cast<const Quarrix::Roadsiege::BaseClickButtonTutorial*>(step)) {
        const Quarrix::Roadsiege::ITutorialButton* target = click->TutorialButton();
        const engine::Button* button = target ? target->Button() : nullptr;
        if (button && Shown(click->TutorialPointer())) {
            out["pointer"] = button->GetNode()->Name();
            out["caption"] = CaptionOf(click->TutorialPointer());
        }
    } else if (const auto* merge = dynamic_cast<const Quarrix::Roadsiege::MergeCarsTutorial*>(step)) {
        if (Shown(merge->TutroialPointer())) {
            // A merge points at two cars rather than a button, so the name is a fixed word and
            // "cells" is added, such as [[0, 1], [2, 0]]. A car without a cell is null in its
            // place.
            out["pointer"] = "Merge";
            out["caption"] = CaptionOf(merge->TutroialPointer());
            out["cells"] = ordered_json::array({CellOf(merge->FirstCellContent()), CellOf(merge->SecondCellContent())});
        }
    }
    return out;
}

ordered_json PopupReport(engine::World&) {
    Quarrix::UIManager* ui = Ui();
    // The component can exist while the window is closed, hence the separate test of IsShown.
    // Among the icons, the first active one in the list's order gives the name.
    const auto* popUp = ui ? ui->GetNode()->GetComponentInChildren<Quarrix::Roadsiege::OpenNewCarPopUp>(true) : nullptr;
    if (!popUp || !popUp->IsShown()) return nullptr;
    // The car shown, by its icon's node; the window's own name if no icon is shown.
    if (const Quarrix::Roadsiege::CarPopUpIconsManager* icons = popUp->iconsManager.Get())
        for (const auto& icon : icons->carPopUpIcons)
            if (icon && icon->GetNode()->ActiveInHierarchy()) return icon->GetNode()->Name();
    return popUp->GetNode()->Name();
}

// The lanes warned of as undefended before the fight, and whether the first-time words are up.
ordered_json LaneWarningReport(engine::World& world) {
    const Quarrix::Roadsiege::UndefendedLaneWarnings* warnings = nullptr;
    // Searches the root nodes in turn and stops at the first find. Null therefore means there is
    // no such component, not that no lane is warned of.
    for (std::size_t i = 0; i < world.RootCount() && !warnings; ++i)
        warnings = world.Root(i)->GetComponentInChildren<Quarrix::Roadsiege::UndefendedLaneWarnings>(true);
    if (!warnings) return nullptr;
    // A list of pairs that each begin with a string becomes a JSON object, not an array.
    return {{"lanes", warnings->WarnedLanes()}, {"hint", warnings->HintShown()}};
}

// A float such as 0.1f simply widened to double would be written as 0.10000000149011612, hence
// ShortestDouble.
ordered_json TimeScaleReport(engine::World& world) { return engine::ShortestDouble(world.time.timeScale); }

ordered_json HapticsReport(engine::World& world) {
    ordered_json out = ordered_json::array();
    // Only the recording kind keeps what was played. With another kind, or no haptics at all, the
    // cast gives null and the list stays empty.
    if (const auto* recorder = dynamic_cast<const engine::RecordingHaptics*>(world.GetSubsystem<engine::Haptics>()))
        for (engine::HapticPattern p : recorder->Played()) out.push_back(std::string(engine::ToString(p)));
    return out;
}

void AddUiReportSections(std::vector<std::pair<std::string, std::function<ordered_json(engine::World&)>>>& report) {
    // Sections are appended after those already in the list. Keys must differ from the others,
    // since a reader that assigns by name would overwrite the earlier section.
    report.emplace_back("hud", HudReport);
    report.emplace_back("settings", SettingsReport);
    report.emplace_back("tutorial", TutorialReport);
    report.emplace_back("popup", PopupReport);
    report.emplace_back("laneWarning", LaneWarningReport);
    report.emplace_back("timeScale", TimeScaleReport);
    // The player's pause (the pause button): the world stands still, only the interface takes taps.
    report.emplace_back("paused", [](engine::World& world) { return ordered_json(world.stepping.PausedByPlayer()); });
    report.emplace_back("haptics", HapticsReport);
}

}  // namespace roadsiege
