#pragma once
// A game without levels for the shop and drag tests: a registered game manager (switched off, so it
// does not run the level-end sequence), its save record in memory and its money counter; a canvas
// with the UI manager and the three field buttons, pressed by real taps through the interface. The
// trees come from the field fixtures (tests/field/fixtures/templates/game and .../shop).
#include <optional>
#include <string>

#include "config/core_config.hpp"
#include "core/events/event_manager.hpp"
#include "core/flow/game_manager.hpp"
#include "core/save/resource_manager.hpp"
#include "core/save/save_load_controller.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/input/touch.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect.hpp"
#include "engine/ui/ui.hpp"
#include "field/shop/button_enough_money_checker.hpp"
#include "field/shop/button_open_new_row.hpp"
#include "field/shop/button_start_fight.hpp"
#include "field/shop/buy_content_cost_controller.hpp"
#include "field/shop/ui_button_buy_cell_content.hpp"
#include "field/shop/ui_drag_cells_handler.hpp"
#include "field/shop/visual_buy_button_component.hpp"
#include "tests/field/fixtures/fixture_content.hpp"
#include "ui/feedback/loop_scale_effect.hpp"
#include "ui/screens/screens.hpp"
#include "ui/screens/ui_manager.hpp"

namespace shop_test {

inline constexpr float kDt = 1.f / 60.f;
inline constexpr const char* kSaveKey = "Brakkenfold";

// The managers of a game, with no levels to play.
class GameHarness {
public:
    explicit GameHarness(engine::World& world) : world_(world) {
        Quarrix::EventManager::ResetForTests();
        store = &world.AddSubsystem<engine::KeyValueStore, engine::MemoryStore>();
        input = &world.AddSubsystem<engine::Input>();
        input->SetSource(&touches);
        ui = &world.AddSubsystem<engine::UI>(world);
    }
    ~GameHarness() { Quarrix::EventManager::ResetForTests(); }

    // Registers the game manager with its save record and money; `money` replaces the start money.
    // Without a config the game manager has no levels and no merge list.
    void Boot(int money, const Quarrix::CoreConfig* config = nullptr) {
        engine::Node* managers = world_.Instantiate(fixtures::TemplateAt("templates/game/managers"));
        saveLoad = managers->FindChild("SaveLoadController")->GetComponent<Quarrix::SaveLoadController>();
        resources = managers->FindChild("ResourceManager")->GetComponent<Quarrix::ResourceManager>();
        managers->SetActive(true);

        gameNode = world_.Instantiate(fixtures::TemplateAt("templates/game/game_manager"));
        game = gameNode->GetComponent<Quarrix::GameManager>();
        if (config) game->coreConfig = config;
        game->mSaveLoad = saveLoad;
        game->resourceManager = resources;
        {
            engine::LogCapture quiet;  // "no levels are authored" is expected here
            gameNode->SetActive(true);
        }
        // Registered, but deaf to "LevelFinish": the tests play the level end themselves.
        gameNode->SetActive(false);
        saveLoad->InitiateClass();
        resources->StartInit();
        resources->SetResourceCount(Quarrix::ResourceType::Money, Quarrix::MoneySource::Buy, money);
    }
    int Money() const { return resources->GetResourceCount(Quarrix::ResourceType::Money); }
    std::string Stored() const { return store->Get(kSaveKey).value_or(""); }

    // A tap on the named button, if the interface shows one there.
    bool Tap(const std::string& buttonName) {
        const std::optional<engine::Vec2> at = ui->ScreenCentreOfButton(buttonName);
        if (!at) return false;
        touches.Begin(0, *at);
        world_.Step(kDt);
        touches.End(0, *at);
        world_.Step(kDt);
        return true;
    }

    engine::MemoryStore* store = nullptr;
    engine::Input* input = nullptr;
    engine::UI* ui = nullptr;
    engine::ScriptedTouchSource touches;
    Quarrix::SaveLoadController* saveLoad = nullptr;
    Quarrix::ResourceManager* resources = nullptr;
    Quarrix::GameManager* game = nullptr;
    engine::Node* gameNode = nullptr;

private:
    engine::World& world_;
};

struct PriceSpec {
    BuyContetType type = BuyContetType::Car;
    int startCost = 250;
    int costStep = 50;
};

inline constexpr const char* kShopCanvas = "templates/shop/canvas";
inline constexpr const char* kGameplayCanvas = "templates/shop/gameplay_canvas";

// The gameplay screen's field controls, laid out as in the game scene: BuyCarButton, OpenRowButton
// and FightButton, each a button node carrying its logic, money checker, price and picture. The
// canvas template is the bare one (kShopCanvas) or one whose UI manager knows a gameplay screen
// (kGameplayCanvas); the prices are the tests' own.
class ShopCanvas {
public:
    ShopCanvas(engine::World& world, PriceSpec car = {}, PriceSpec row = {BuyContetType::Row, 400, 100})
        : ShopCanvas(world, kShopCanvas, car, row) {}
    ShopCanvas(engine::World& world, const char* canvasTemplate, PriceSpec car = {}, PriceSpec row = {BuyContetType::Row, 400, 100})
        : world_(world) {
        canvas = world.Instantiate(fixtures::TemplateAt(canvasTemplate));
        uiManager = canvas->GetComponent<Quarrix::UIManager>();
        screen = canvas->FindChild("GamePlayScreen");
        dragCellsHandler = screen->GetComponent<Quarrix::Roadsiege::UIDragCellsHandler>();
        gamePlayScreen = screen->GetComponent<Quarrix::GamePlayScreen>();

        engine::Node* fight = screen->FindChild("FightButton");
        loopScale = fight->GetComponent<LoopScaleEffect>();
        fightButton = fight->GetComponent<Quarrix::Roadsiege::ButtonStartFight>();

        engine::Node* buy = screen->FindChild("BuyCarButton");
        buyButton = buy->GetComponent<Quarrix::Roadsiege::UIButtonBuyCellContent>();
        carChecker = buy->GetComponent<Quarrix::Roadsiege::ButtonEnoughMoneyChecker>();
        carCost = PriceOn(buy, car, carCostText);
        carVisual = buy->GetComponent<VisualBuyButtonComponent>();

        engine::Node* open = screen->FindChild("OpenRowButton");
        rowButton = open->GetComponent<Quarrix::Roadsiege::ButtonOpenNewRow>();
        rowChecker = open->GetComponent<Quarrix::Roadsiege::ButtonEnoughMoneyChecker>();
        rowCost = PriceOn(open, row, rowCostText);
        rowVisual = open->GetComponent<VisualBuyButtonComponent>();
    }

    // Wakes the canvas; its first frame loads the prices and sets the buttons.
    void Show() {
        canvas->SetActive(true);
        world_.Step(kDt);
    }

    engine::Node* canvas = nullptr;
    engine::Node* screen = nullptr;
    Quarrix::UIManager* uiManager = nullptr;
    Quarrix::Roadsiege::UIDragCellsHandler* dragCellsHandler = nullptr;
    Quarrix::GamePlayScreen* gamePlayScreen = nullptr;  // none on the bare canvas
    LoopScaleEffect* loopScale = nullptr;
    Quarrix::Roadsiege::ButtonStartFight* fightButton = nullptr;
    Quarrix::Roadsiege::UIButtonBuyCellContent* buyButton = nullptr;
    Quarrix::Roadsiege::ButtonEnoughMoneyChecker* carChecker = nullptr;
    Quarrix::Roadsiege::BuyContentCostController* carCost = nullptr;
    engine::Text* carCostText = nullptr;
    VisualBuyButtonComponent* carVisual = nullptr;
    Quarrix::Roadsiege::ButtonOpenNewRow* rowButton = nullptr;
    Quarrix::Roadsiege::ButtonEnoughMoneyChecker* rowChecker = nullptr;
    Quarrix::Roadsiege::BuyContentCostController* rowCost = nullptr;
    engine::Text* rowCostText = nullptr;
    VisualBuyButtonComponent* rowVisual = nullptr;

private:
    // The price a test asks for, on the authored controller (the canvas is not awake yet).
    static Quarrix::Roadsiege::BuyContentCostController* PriceOn(engine::Node* n, const PriceSpec& spec, engine::Text*& label) {
        auto* c = n->GetComponent<Quarrix::Roadsiege::BuyContentCostController>();
        c->contentType = spec.type;
        c->startCost = spec.startCost;
        c->costStep = spec.costStep;
        label = n->FindChild("Cost")->GetComponent<engine::Text>();
        return c;
    }

    engine::World& world_;
};

}  // namespace shop_test
