/*
 * Turns the live scene into a plain snapshot the bot can decide on. Both reads start from the same
 * walk, from the game through its level manager and current level to the field, and give up with a
 * blank view if a link is absent. The light read fills in phase, money, outcome and top car. The
 * full read runs it first, then adds screens, prices, the cell grid, button states and last the
 * tutorial's pointer, which needs the field to find its cars. Node references found along the way
 * stay in the reader between calls, while the view is rebuilt each time.
 */
#include "app/bot/game_view.hpp"

#include <algorithm>

#include "config/campaign.hpp"
#include "config/core_config.hpp"
#include "config/merge_config.hpp"
#include "core/flow/game_manager.hpp"
#include "core/flow/level_controller.hpp"
#include "core/flow/level_manager.hpp"
#include "core/flow/level_template_choice.hpp"
#include "core/save/resource_manager.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/ui.hpp"
#include "field/contents/base_cell_content.hpp"
#include "field/drag/i_dragable.hpp"
#include "field/grid/cell.hpp"
#include "field/grid/cell_drag_component.hpp"
#include "field/grid/column.hpp"
#include "field/grid/drag_cells_manager.hpp"
#include "field/grid/game_field.hpp"
#include "field/merge/i_mergable.hpp"
#include "field/shop/buy_content_cost_controller.hpp"
#include "run/spawners/player_column_fighter_spawner.hpp"
#include "ui/feedback/car_pop_up.hpp"
#include "ui/screens/screens.hpp"
#include "ui/screens/ui_manager.hpp"
#include "ui/tutorial/base_tutorial_part.hpp"
#include "ui/tutorial/click_button_tutorials.hpp"
#include "ui/tutorial/merge_cars_tutorial.hpp"
#include "ui/tutorial/tutorial_control.hpp"

namespace roadsiege::bot {
namespace {

using namespace Quarrix::Roadsiege;

// A null screen or pointer counts as not shown, so callers can pass what a getter returns without
// checking it.
bool Shown(const Quarrix::UIBaseScreen* screen) { return screen && screen->IsShown(); }
bool Shown(const UITutorialPointer* pointer) { return pointer && pointer->GetNode()->ActiveInHierarchy(); }

// The kind is settled in order: no content first, then content that merges, then the rest. A null
// cell gives a default view.
CellView ReadCell(const Cell* cell) {
    CellView out;
    if (!cell) return out;
    const CellDragComponent* drag = cell->DragableComponent();
    const BaseCellContent* content = cell->CellContent();
    if (!content) {
        // With nothing in the cell, its own drag component tells an opened cell from one still
        // locked; a cell without that component reads as closed.
        out.kind = drag && drag->IsActiveDrag() ? CellKind::Empty : CellKind::Closed;
        return out;
    }
    if (const IMergable* merge = content->MergeComponent()) {
        out.kind = CellKind::Car;
        out.mergeIndex = merge->MergeIndex();
        const IDragable* dragable = content->DragableComponent();
        // Both sides must agree: the car has to allow dragging and the cell under it has to be
        // active for drags. A car failing either is still reported as a car, but not movable.
        out.movable = dragable && dragable->IsEnableDrag() && drag && drag->IsActiveDrag();
        return out;
    }
    // Content that cannot merge is an ally only if its node carries a fighter spawner; whatever
    // else stands there just occupies the cell.
    out.kind = content->GetNode()->GetComponent<PlayerColumnFighterSpawner>() ? CellKind::Ally : CellKind::Blocked;
    return out;
}

// Column and cell of the cell holding content, or false.
bool FindContent(const GameField& field, const BaseCellContent* content, int& column, int& cell) {
    // Without this test a null content would match the first empty cell, whose content is null
    // too.
    if (!content) return false;
    for (std::size_t c = 0; c < field.columns.size(); ++c) {
        const Column* col = field.columns[c].Get();
        if (!col) continue;
        for (int k = 0; k < col->Length(); ++k) {
            const Cell* at = col->GetCell(k);
            if (at && at->CellContent() == content) {
                column = static_cast<int>(c);
                cell = k;
                return true;
            }
        }
    }
    return false;
}

}  // namespace

bool GameReader::ButtonReady(engine::World& world, const std::string& name) {
    auto named = std::find_if(buttons_.begin(), buttons_.end(), [&](const NamedButton& b) { return b.name == name; });
    // Inserting can move the vector's storage, so the iterator is taken again from the insert's
    // result.
    if (named == buttons_.end()) named = buttons_.insert(buttons_.end(), NamedButton{name, {}});
    // A name that finds no node leaves the reference empty, so the search is repeated on the next
    // call and a button created later is still picked up.
    if (!named->node) named->node = engine::Ref<engine::Node>(world.Find(name));
    const engine::Node* node = named->node.Get();
    if (!node || !node->ActiveInHierarchy()) return false;
    const engine::Button* button = node->GetComponent<engine::Button>();
    return button && button->IsActiveAndEnabled() && button->IsInteractableInHierarchy();
}

// Asks the UI for a tap position rather than reading the button's state, so it can refuse a button
// that ButtonReady accepts. Without a UI subsystem nothing is pressable.
bool GameReader::Pressable(engine::World& world, const std::string& name) {
    const engine::UI* ui = world.GetSubsystem<engine::UI>();
    return ui && ui->ScreenCentreOfButton(name).has_value();
}

namespace {

// The links are filled in order, so a non-null field implies that the other three are non-null;
// callers test the field alone.
struct Live {
    Quarrix::GameManager* game = nullptr;
    Quarrix::LevelManager* levels = nullptr;
    Quarrix::LevelController* level = nullptr;
    const GameField* field = nullptr;
};

Live FindLive() {
    Live live;
    live.game = Quarrix::GameManager::Instance();
    live.levels = live.game ? live.game->LevelManager() : nullptr;
    live.level = live.levels ? live.levels->CurrentLevel() : nullptr;
    live.field = live.level && !live.level->GetNode()->IsDestroyed() ? live.level->GameField() : nullptr;
    return live;
}

}  // namespace

void GameReader::ReadLevel(GameView& view) const {
    // Cleared before the early return, so a missing level reads as phase None and not as the
    // previous frame's state.
    view = GameView{};
    const Live live = FindLive();
    if (!live.field) return;
    view.level = engine::Ref<Quarrix::LevelController>(live.level);
    view.levelIndex = live.levels->CurrentLevelIndex();
    view.levelTemplate = Quarrix::LevelTemplatePosition(view.levelIndex, live.game->Campaign().LevelCount(), live.game->CycleLevelOffset());
    switch (live.level->LevelState()) {
        case Quarrix::LevelState::Start: view.phase = LevelPhase::Start; break;
        case Quarrix::LevelState::Fight: view.phase = LevelPhase::Fight; break;
        case Quarrix::LevelState::Finish: view.phase = LevelPhase::Finish; break;
    }
    if (const Quarrix::ResourceManager* money = live.game->ResourceManager()) view.field.money = money->GetResourceCount(Quarrix::ResourceType::Money);
    // Starts false for a field without columns, which would otherwise count as won. A null column
    // also makes the result false.
    bool allWon = !live.field->columns.empty();
    for (const auto& ref : live.field->columns) {
        const Column* column = ref.Get();
        allWon = allWon && column && column->Outcome() == ColumnOutcome::Won;
        if (!column) continue;
        for (int k = 0; k < column->Length(); ++k) {
            const Cell* cell = column->GetCell(k);
            const BaseCellContent* content = cell ? cell->CellContent() : nullptr;
            if (const IMergable* merge = content ? content->MergeComponent() : nullptr)
                view.topCarOnField = std::max(view.topCarOnField, merge->MergeIndex());
        }
    }
    // Computed in every phase, so it means a won level only once the phase is Finish.
    view.won = allWon;
}

void GameReader::Read(engine::World& world, GameView& view) {
    ReadLevel(view);
    const Live live = FindLive();
    if (!live.field) return;
    Quarrix::GameManager* game = live.game;
    Quarrix::LevelController* level = live.level;
    const GameField* field = live.field;

    if (const Quarrix::UIManager* ui = game->UiManager()) {
        view.gameplayShown = Shown(ui->GamePlayScreen());
        view.winShown = Shown(ui->WinScreen());
        view.loseShown = Shown(ui->LoseScreen());
        // Searched for only while the reference is empty.
        if (!popup_) popup_ = engine::Ref<OpenNewCarPopUp>(ui->GetNode()->GetComponentInChildren<OpenNewCarPopUp>(true));
        view.popupShown = popup_ && popup_->IsShown();
        for (const auto& ref : ui->buyContentCostControllers) {
            const BuyContentCostController* cost = ref.Get();
            if (!cost) continue;
            if (cost->contentType == BuyContetType::Car) {
                view.field.carPrice = cost->Cost;
                view.field.carPriceStep = cost->costStep;
            } else {
                // Every content type other than a car lands here, and if several controllers share
                // a kind the last one in the list sets the price.
                view.field.rowPrice = cost->Cost;
            }
        }
    }
    const CoreMergeConfig* merges = game->CoreConfig().CoreMergeConfig();
    // Merge indices count from zero: 12 configs give a top index of 11. No configs, or an empty
    // list, give 0.
    view.field.topMergeIndex = merges ? std::max(0, merges->MergeConfigsCount() - 1) : 0;

    // The field, column by column; every column has as many cells as the first.
    FieldView& f = view.field;
    f.columns = static_cast<int>(field->columns.size());
    // The first column sets the height of the grid. With 5 columns and a first column of 3 cells,
    // 15 views are made; if the first column is null the height is 0 and no cell is read.
    f.cellsPerColumn = f.columns > 0 && field->columns[0] ? field->columns[0]->Length() : 0;
    f.cells.assign(static_cast<std::size_t>(f.columns * f.cellsPerColumn), CellView{});
    for (int c = 0; c < f.columns; ++c) {
        const Column* column = field->columns[static_cast<std::size_t>(c)].Get();
        if (!column) continue;
        // Both bounds matter: a longer column is cut to the grid's height, and a shorter one
        // leaves default views in the cells it lacks.
        for (int k = 0; k < f.cellsPerColumn && k < column->Length(); ++k) f.At(c, k) = ReadCell(column->GetCell(k));
    }
    if (const DragCellsManager* rows = field->DragCellsManager()) f.openRows = rows->OpenForDragRowsCount();
    // Stays true after the fight, in Finish as well.
    f.fighting = view.phase != LevelPhase::Start;
    f.canBuyCar = ButtonReady(world, "BuyCarButton");
    f.canOpenRow = ButtonReady(world, "OpenRowButton");
    f.canFight = ButtonReady(world, "FightButton");

    // The tutorial's pointer, as a player sees it.
    if (!(tutorialLevel_ == view.level)) {
        // Remembered even when the search below finds nothing, so a level without a tutorial is
        // searched once and not on every read.
        tutorialLevel_ = view.level;
        tutorial_ = engine::Ref<Quarrix::TutorialControl>(level->GetNode()->GetComponentInChildren<Quarrix::TutorialControl>(true));
    }
    const Quarrix::TutorialControl* control = tutorial_.Get();
    // Returning here loses nothing: the rest of the view is already filled, and an empty pointer
    // means no tutorial to follow.
    if (!control || control->GetNode()->IsDestroyed()) return;
    const Quarrix::BaseTutorialPart* step = control->ActiveTutorialTarget();
    if (!step || !step->IsActiveTutorial()) return;
    if (const auto* click = dynamic_cast<const BaseClickButtonTutorial*>(step)) {
        const ITutorialButton* target = click->TutorialButton();
        const engine::Button* button = target ? target->Button() : nullptr;
        // The name is what the bot later looks up and presses, so the step's target is passed on
        // as text.
        if (button && Shown(click->TutorialPointer())) view.pointer = button->GetNode()->Name();
    } else if (const auto* merge = dynamic_cast<const MergeCarsTutorial*>(step)) {
        // Both cars must be found before the pointer is named. If only the first is, its column
        // and cell are already written, so mergeCells counts only when the pointer is "Merge".
        // Cars in column 1, cell 0 and column 2, cell 1 give {1, 0, 2, 1}.
        if (Shown(merge->TutroialPointer()) && FindContent(*field, merge->FirstCellContent(), view.mergeCells[0], view.mergeCells[1]) &&
            FindContent(*field, merge->SecondCellContent(), view.mergeCells[2], view.mergeCells[3]))
            view.pointer = "Merge";
    }
}

}  // namespace roadsiege::bot
