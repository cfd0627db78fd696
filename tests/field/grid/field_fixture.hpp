#pragma once
// A small level built in code: a game manager with its save controller and a gameplay screen holding
// the buy buttons' handler, and a field template of N columns x M cells laid out as a level author
// would (column node with its battle parts, cell nodes with their overlays, anchor and drag box).
// Cars are a test content with a merge part and a worth, made from a template as the merge config's
// car template is.
#include <gtest/gtest.h>

#include <memory>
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
#include "engine/ui/button.hpp"
#include "engine/ui/canvas_group.hpp"
#include "field/contents/base_cell_content.hpp"
#include "field/contents/cell_content_cost_component.hpp"
#include "field/grid/cell.hpp"
#include "field/grid/cell_coloring_component.hpp"
#include "field/grid/cell_content_transform.hpp"
#include "field/grid/cell_drag_box.hpp"
#include "field/grid/cell_drag_component.hpp"
#include "field/grid/coloring_surface.hpp"
#include "field/grid/column.hpp"
#include "field/grid/column_bounds.hpp"
#include "field/grid/drag_cells_manager.hpp"
#include "field/grid/game_field.hpp"
#include "field/merge/i_mergable.hpp"
#include "field/persistence/save_load_game_field_component.hpp"
#include "field/shop/button_open_new_row.hpp"
#include "field/shop/ui_button_buy_cell_content.hpp"
#include "field/shop/ui_drag_cells_handler.hpp"
#include "run/prison/prison_station.hpp"
#include "run/spawners/enemy_column_spawners_manager.hpp"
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
        for (int i = 0; i < 3; ++i) {
            levels[i].mergeIndex = i;
            levels[i].rotationYAfterSpawn = 30.f * static_cast<float>(i);
            mergeConfig.mergeConfigs.push_back(&levels[i]);
        }
        mergeConfig.cellContentPrefab = &carTemplate;
        coreConfig.coreMergeConfig = &mergeConfig;
        BuildGame();
    }

    ~FieldFixture() override { StopListeningToLevelFinish(); }

    // The game manager, its save controller and a gameplay screen with the buy-car and open-row buttons.
    void BuildGame() {
        engine::Node* game = world.CreateNode("Game");
        game->SetActive(false);
        save = game->AddComponent<SaveLoadController>();
        gm = game->AddComponent<GameManager>();
        gm->coreConfig = &coreConfig;

        engine::Node* uiNode = world.CreateNode("UI", game);
        ui = uiNode->AddComponent<UIManager>();
        engine::Node* screenNode = world.CreateNode("GamePlayScreen", uiNode);
        screenNode->AddComponent<engine::CanvasGroup>();
        screen = screenNode->AddComponent<GamePlayScreen>();
        handler = screenNode->AddComponent<UIDragCellsHandler>();
        engine::Node* buyNode = world.CreateNode("BuyCar", screenNode);
        buyNode->AddComponent<engine::Button>();
        buyButton = buyNode->AddComponent<UIButtonBuyCellContent>();
        engine::Node* rowNode = world.CreateNode("OpenRow", screenNode);
        rowNode->AddComponent<engine::Button>();
        rowButton = rowNode->AddComponent<ButtonOpenNewRow>();
        handler->buyCellContentButton = buyButton;
        handler->buttonOpenNewRow = rowButton;
        screen->uIDragCellsHandler = handler;
        ui->gamePlayScreen = screen;
        gm->mSaveLoad = save;
        gm->uiManager = ui;
        // Without levels the game manager registers itself and starts nothing: the tests start fields.
        engine::LogCapture quiet;
        game->SetActive(true);
        // The flow's win and loss sequences are not under test; the registered instance stays reachable.
        gm->SetEnabled(false);
    }

    // Field, columns, cells and their parts, as a level template lays them out.
    static void BuildField(engine::Node& field, FieldShape shape) {
        engine::World& w = field.GetWorld();
        field.AddComponent<GameField>();
        field.AddComponent<DragCellsManager>();
        field.AddComponent<SaveLoadGameFieldComponent>();
        for (int c = 0; c < shape.columns; ++c) {
            engine::Node* column = w.CreateNode("Column" + std::to_string(c), &field);
            column->SetLocalPosition(engine::Vec3(2.f * static_cast<float>(c), 0.f, 0.f));
            column->AddComponent<Column>();
            column->AddComponent<ColumnColoringLine>();
            auto* bounds = column->AddComponent<ColumnBounds>();
            auto* player = column->AddComponent<PlayerColumnFightersManager>();
            auto* enemy = column->AddComponent<EnemyColumnSpawnersManager>();
            bounds->columnStartingPoint = w.CreateNode("Start", column);
            bounds->columnEndinggPoint = w.CreateNode("End", column);
            bounds->columnEndinggPoint->SetLocalPosition(engine::Vec3(0.f, 0.f, 20.f));
            player->playerFighters = w.CreateNode("PlayerFighters", column)->AddComponent<ColumnFighters>();
            enemy->enemyFighters = w.CreateNode("EnemyFighters", column)->AddComponent<ColumnFighters>();
            w.CreateNode("Prison", column)->AddComponent<PrisonStation>();
            for (int j = 0; j < shape.cells; ++j) {
                engine::Node* cell = w.CreateNode("Cell" + std::to_string(j), column);
                cell->SetLocalPosition(engine::Vec3(0.f, 0.f, 2.f * static_cast<float>(j)));
                cell->AddComponent<Cell>();
                auto* coloring = cell->AddComponent<CellColoringComponent>();
                cell->AddComponent<CellDragComponent>();
                engine::Node* anchor = w.CreateNode("Anchor", cell);
                anchor->SetLocalPosition(engine::Vec3(0.f, 0.5f, 0.f));
                anchor->SetLocalEulerAngles(engine::Vec3(0.f, 90.f, 0.f));
                anchor->AddComponent<CellContentTransform>();
                w.CreateNode("DragBox", cell)->AddComponent<CellDragBox>();
                coloring->canDragSurface = w.CreateNode("CanDrag", cell);
                coloring->redSurface = w.CreateNode("Red", cell)->AddComponent<ColoringSurface>();
                coloring->spawnTimerSurface = w.CreateNode("Timer", cell)->AddComponent<ColoringSurface>();
                coloring->endColumnSurface = w.CreateNode("EndSurface", cell)->AddComponent<ColoringSurface>();
            }
        }
    }

    // Instantiates a level with the field and runs the frame in which it starts.
    GameField* StartField(FieldShape shape) {
        fieldTemplate = std::make_unique<engine::Template>("Field", [shape](engine::Node& root) { BuildField(root, shape); });
        engine::Node* node = world.Instantiate(*fieldTemplate);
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
        node->GetComponent<TestMerge>()->CreateMergeObject(&levels[mergeIndex]);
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
    }

    engine::World world;
    engine::MemoryStore& store = world.AddSubsystem<engine::KeyValueStore, engine::MemoryStore>();
    ::MergeConfig levels[3];
    CoreMergeConfig mergeConfig;
    Quarrix::CoreConfig coreConfig;
    engine::Template carTemplate{"TestCar", [](engine::Node& root) {
                                     root.AddComponent<TestMerge>();
                                     root.AddComponent<CellContentCostComponent>();
                                     root.AddComponent<TestCar>();
                                 }};
    std::unique_ptr<engine::Template> fieldTemplate;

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
};

// One run of the app, for tests that need two in a row.
class FieldSession : public FieldFixture {
    void TestBody() override {}
};

}  // namespace fieldtest
