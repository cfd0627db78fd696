#pragma once
// A small level from the field fixtures (tests/field/fixtures/templates/grid): a game manager with its
// save controller and a gameplay screen holding the buy buttons' handler ("game"), and a field of N
// columns x M cells laid out as a level author would ("field_3x4": column nodes with their battle
// parts, cell nodes with their overlays, anchor and drag box). Cars are a test content with a merge
// part and a worth ("test_car"), the merge config's car template; its three levels are configs/grid.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/coloring/column_coloring_line.hpp"
#include "battle/column/column_fighters.hpp"
#include "battle/column/player_column_fighters_manager.hpp"
#include "config/core_config.hpp"
#include "config/merge_config.hpp"
#include "core/events/event_manager.hpp"
#include "core/events/event_tables.hpp"
#include "core/flow/game_manager.hpp"
#include "core/save/save_load_controller.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/store/key_value_store.hpp"
#include "field/contents/base_cell_content.hpp"
#include "field/contents/cell_content_cost_component.hpp"
#include "field/grid/cell.hpp"
#include "field/grid/cell_coloring_component.hpp"
#include "field/grid/cell_drag_component.hpp"
#include "field/grid/coloring_surface.hpp"
#include "field/grid/column.hpp"
#include "field/grid/drag_cells_manager.hpp"
#include "field/grid/game_field.hpp"
#include "field/merge/i_mergable.hpp"
#include "field/persistence/save_load_game_field_component.hpp"
#include "field/shop/button_open_new_row.hpp"
#include "field/shop/ui_button_buy_cell_content.hpp"
#include "field/shop/ui_drag_cells_handler.hpp"
#include "run/prison/prison_station.hpp"
#include "run/spawners/enemy_column_spawners_manager.hpp"
#include "tests/field/fixtures/fixture_content.hpp"
#include "ui/screens/screens.hpp"
#include "ui/screens/ui_manager.hpp"

namespace fieldtest {

using namespace Quarrix;
using namespace Quarrix::Roadsiege;

// The merge part of a test car: remembers the level it was given.
class TestMerge : public engine::Component, public IMergable {
public:
    int MergeIndex() const override { return mergeIndex; }
    bool Merge(IMergable*) override { return false; }
    void SeconObjectMergeAction() override { ++mergeIndex; }
    void CreateMergeObject(const ::MergeConfig* config) override {
        createdWith = config;
        mergeIndex = config ? config->MergeIndex() : -1;
    }
    Notification<>& MergeComplete() override { return mergeComplete; }

    int mergeIndex = -1;
    const ::MergeConfig* createdWith = nullptr;
    Notification<> mergeComplete;
};

// A car as the field sees it: a content with a merge part and a worth on its node.
class TestCar : public BaseCellContent {
public:
    void AwakeInit() override {
        BaseCellContent::AwakeInit();
        mergeComponent = GetNode()->GetComponent<TestMerge>();
        costComponent = GetNode()->GetComponent<CellContentCostComponent>();
    }
};

// An authored content that is not a car (a spawner holder, say).
class TestHolder : public BaseCellContent {};

struct FieldShape {
    int columns = 3;
    int cells = 4;
};

// Public, so that a test can run two sessions one after the other (an app restart).
class FieldFixture : public ::testing::Test {
public:
    static constexpr float kDt = 1.f / 60.f;

    FieldFixture() {
        for (const ::MergeConfig* level : fixtures::RecordAt<CoreMergeConfig>("configs/grid#merge").MergeConfigs()) levels.Add(*level);
        BuildGame();
    }

    ~FieldFixture() override { StopListeningToLevelFinish(); }

    // The game manager, its save controller and a gameplay screen with the buy-car and open-row buttons.
    void BuildGame() {
        engine::Node* game = world.Instantiate(fixtures::TemplateAt("templates/grid/game"));
        save = game->GetComponent<SaveLoadController>();
        gm = game->GetComponent<GameManager>();
        engine::Node* screenNode = game->FindChild("UI")->FindChild("GamePlayScreen");
        ui = game->FindChild("UI")->GetComponent<UIManager>();
        screen = screenNode->GetComponent<GamePlayScreen>();
        handler = screenNode->GetComponent<UIDragCellsHandler>();
        buyButton = screenNode->FindChild("BuyCar")->GetComponent<UIButtonBuyCellContent>();
        rowButton = screenNode->FindChild("OpenRow")->GetComponent<ButtonOpenNewRow>();
        // Without levels the game manager registers itself and starts nothing: the tests start fields.
        engine::LogCapture quiet;
        game->SetActive(true);
        // The flow's win and loss sequences are not under test; the registered instance stays reachable.
        gm->SetEnabled(false);
    }

    // Instantiates a level with the field of that shape ("templates/grid/field_3x4") and runs the
    // frame in which it starts.
    GameField* StartField(FieldShape shape) {
        const std::string name = "field_" + std::to_string(shape.columns) + "x" + std::to_string(shape.cells);
        return StartField(name.c_str());
    }
    // The same with a field template of the fixtures by name ("field_2x3_holder_in_column1").
    GameField* StartField(const char* fieldTemplate) {
        engine::Node* node = world.Instantiate(fixtures::TemplateAt(std::string("templates/grid/") + fieldTemplate));
        field = node->GetComponent<GameField>();
        world.Step(kDt);
        return field;
    }

    void EndField() {
        if (field) world.Destroy(field->GetNode());
        world.Step(kDt);
        field = nullptr;
    }

    Column* ColumnAt(int c) const { return field->columns[static_cast<std::size_t>(c)].Get(); }
    Cell* CellAt(int c, int j) const { return ColumnAt(c)->GetCell(j); }
    DragCellsManager* Drag() const { return field->DragCellsManager(); }

    // A car made from the car template, placed into the cell as a purchase would.
    TestCar* PlaceCar(Cell* cell, int mergeIndex = 0, int cost = 100) {
        engine::Node* node = world.Instantiate(carTemplate);
        auto* car = node->GetComponent<TestCar>();
        node->GetComponent<TestMerge>()->CreateMergeObject(&levels[static_cast<std::size_t>(mergeIndex)]);
        node->GetComponent<CellContentCostComponent>()->SetCellContentCost(cost);
        cell->SetCellContent(car);
        return car;
    }

    std::string Stored() const { return store.Get(std::string(SaveLoadController::kStoreKey)).value_or("<none>"); }

    void ListenToLevelFinish() { EventManager::StartListening(CoreLevelEvents::LevelFinish, this, &FieldFixture::OnLevelFinish); }
    void StopListeningToLevelFinish() { EventManager::StopListening(CoreLevelEvents::LevelFinish, this, &FieldFixture::OnLevelFinish); }
    void OnLevelFinish(bool isWin) {
        finishes.push_back(isWin);
        storedAtFinish = Stored();
        writesAtFinish = store.Writes();
        const Roadsiege::SimpleCarGrid* grid = save->GetGameField();
        gridAtFinish = grid ? std::optional<Roadsiege::SimpleCarGrid>(*grid) : std::nullopt;
        openRowsAtFinish = save->GetOpenRowsCount();
    }

    engine::World world;
    engine::MemoryStore& store = world.AddSubsystem<engine::KeyValueStore, engine::MemoryStore>();
    fixtures::ItemList<::MergeConfig> levels;
    const engine::Template& carTemplate = fixtures::TemplateAt("templates/grid/test_car");

    SaveLoadController* save = nullptr;
    GameManager* gm = nullptr;
    UIManager* ui = nullptr;
    GamePlayScreen* screen = nullptr;
    UIDragCellsHandler* handler = nullptr;
    UIButtonBuyCellContent* buyButton = nullptr;
    ButtonOpenNewRow* rowButton = nullptr;
    GameField* field = nullptr;

    std::vector<bool> finishes;
    std::string storedAtFinish;
    int writesAtFinish = 0;
    std::optional<Roadsiege::SimpleCarGrid> gridAtFinish;
    int openRowsAtFinish = 0;
};

// One run of the app, for tests that need two in a row.
class FieldSession : public FieldFixture {
    void TestBody() override {}
};

}  // namespace fieldtest
