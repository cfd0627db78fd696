/*
 * Builds the playable scene from a block of game content and installs the engine services and the
 * scene list it runs on. InstallGame comes first, since the builders ask the world for its screen
 * size; it registers both scenes, and loading the game scene calls BuildGameScene. That makes the
 * managers, camera, screens and game manager, and links them by pointers. The content is pointed
 * to and not copied as a whole, so it must outlive the world built from it.
 */
#include "analytics/ga_manager.hpp"
#include "config/loop_scale_config.hpp"
#include "content/levels/field_levels.hpp"
#include "content/looks/field_look.hpp"
#include "content/looks/ui_look.hpp"
#include "content/scenes/scenes.hpp"
#include "core/boot/input_manager.hpp"
#include "core/flow/game_manager.hpp"
#include "core/flow/level_manager.hpp"
#include "core/save/resource_manager.hpp"
#include "core/save/save_load_controller.hpp"
#include "core/util/effects_manager.hpp"
#include "core/util/pool.hpp"
#include "core/util/pool_manager.hpp"
#include "engine/anim/animation.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/screen.hpp"
#include "engine/services/analytics.hpp"
#include "engine/tween/tweens.hpp"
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
#include "ui/feedback/loop_scale_effect.hpp"
#include "ui/screens/confetti.hpp"
#include "ui/screens/flow_buttons.hpp"
#include "ui/screens/screens.hpp"
#include "ui/screens/ui_manager.hpp"

namespace roadsiege {

// The levels are made from cars, so cars must be declared before levels in the class: members are
// initialised in declaration order. The config below holds raw pointers into this same object, so
// a copied or moved content would still point at the old one.
GameContent::GameContent() : levels(MakeFieldLevels(cars)) {
    for (const auto& level : levels) coreConfig.levels.push_back(level.get());
    coreConfig.coreMergeConfig = &cars.merge;
    // One pool, holding four of the merge effect.
    pools.push_back({&cars.mergeEffect, 4});
}

const GameContent& Content() {
    // Built on the first call and kept until the program ends, which is what lets the scene hold
    // pointers into it.
    static const GameContent content;
    return content;
}

namespace {

constexpr engine::Vec3 kCameraPosition{0.f, 15.f, -9.f};
// From the camera this is 15 down and 13 forward, a view tilted about 49 degrees below level.
constexpr engine::Vec3 kCameraTarget{0.f, 0.f, 4.f};

// Gives a screen its node and canvas group. The caller adds the screen's own component afterwards,
// so the group is already there.
engine::Node* MakeScreen(engine::World& world, engine::Node* canvas, const char* name) {
    engine::Node* n = world.CreateNode(name, canvas);
    n->AddComponent<engine::CanvasGroup>();
    return n;
}

// The common base of the buttons. The text goes on a child called "Label", a name BuyButtonNode
// searches for, so rename it in both places.
engine::Node* ButtonNode(engine::World& world, engine::Node* parent, const char* name, const char* label, engine::Vec2 at,
                         engine::Vec2 size = {420.f, 140.f}) {
    engine::Node* n = world.CreateNode(name, parent);
    n->AddComponent<engine::UIRect>(size)->SetPosition(at);
    n->AddComponent<engine::Image>("button");
    n->AddComponent<engine::Button>();
    looks::StyleButtonLabel(*world.CreateNode("Label", n)->AddComponent<engine::Text>(label), 60.f, looks::LabelOutlineFor("button"));
    return n;
}

// The logic goes on last, when the node already has its rect, image and button.
template <class ButtonLogic>
ButtonLogic* MakeButton(engine::World& world, engine::Node* parent, const char* name, const char* label, engine::Vec2 at) {
    return ButtonNode(world, parent, name, label, at)->AddComponent<ButtonLogic>();
}

// A buy button: its price, the money check and the two pictures.
engine::Node* BuyButtonNode(engine::World& world, engine::Node* parent, const char* name, const char* label, engine::Vec2 at,
                            BuyContetType type, const GameContent::Price& price) {
    // Starts as a plain button and is then restyled: narrower, with the name moved up by 18 to
    // make room for the price 40 below the centre.
    engine::Node* n = ButtonNode(world, parent, name, label, at, {300.f, 140.f});
    n->AddComponent<Quarrix::Roadsiege::ButtonEnoughMoneyChecker>();
    auto* cost = n->AddComponent<Quarrix::Roadsiege::BuyContentCostController>();
    cost->contentType = type;
    cost->startCost = price.startCost;
    cost->costStep = price.costStep;
    engine::Node* costLabel = world.CreateNode("Cost", n);
    costLabel->SetLocalPosition({0.f, -40.f, 0.f});
    cost->costText = costLabel->AddComponent<engine::Text>();
    looks::StyleButtonLabel(*cost->costText.Get(), 36.f, looks::LabelOutlineFor("button_buy"));
    // Replaces the size of 60 and the green outline that ButtonNode gave the label. The child is
    // used without a check, because ButtonNode has just made it.
    looks::StyleButtonLabel(*n->FindChild("Label")->GetComponent<engine::Text>(), 46.f, looks::LabelOutlineFor("button_buy"));
    n->FindChild("Label")->SetLocalPosition({0.f, 18.f, 0.f});
    auto* visual = n->AddComponent<VisualBuyButtonComponent>();
    // These names must match the ones given in RegisterInterfaceSprites.
    visual->activeSprite = "button_buy";
    visual->inActiveSprite = "button_buy_off";
    return n;
}

// The gameplay screen's controls: the fight button with its pulse, and the two buy buttons (never
// shown together) with the handler that the field tells about its free cells.
void BuildGamePlayControls(engine::World& world, engine::Node* screenNode, Quarrix::GamePlayScreen* screen, const GameContent& content,
                           engine::Vec2 size) {
    // Static because the effect keeps its address: an ordinary local would be gone when this
    // function returns, while the button goes on using it.
    static const LoopScaleConfig kPulse{0.08f, 6.f};
    engine::Node* fight = ButtonNode(world, screenNode, "FightButton", "Fight", {size.x * 0.5f, size.y * 0.1f});
    fight->AddComponent<LoopScaleEffect>()->scalePlatformConfig = &kPulse;
    auto* fightButton = fight->AddComponent<Quarrix::Roadsiege::ButtonStartFight>();

    // The two buy buttons sit at 0.27 and 0.73 of the width, mirrored about the middle and level
    // with each other.
    engine::Node* buy = BuyButtonNode(world, screenNode, "BuyCarButton", "Car", {size.x * 0.27f, size.y * 0.22f}, BuyContetType::Car,
                                      content.carPrice);
    auto* buyButton = buy->AddComponent<Quarrix::Roadsiege::UIButtonBuyCellContent>();
    // The buy button needs the fight button and its own cost controller, so both are made before
    // this point.
    buyButton->buttonStartFight = fightButton;
    buyButton->costController = buy->GetComponent<Quarrix::Roadsiege::BuyContentCostController>();

    engine::Node* row = BuyButtonNode(world, screenNode, "OpenRowButton", "Row", {size.x * 0.73f, size.y * 0.22f}, BuyContetType::Row,
                                      content.rowPrice);
    auto* rowButton = row->AddComponent<Quarrix::Roadsiege::ButtonOpenNewRow>();

    // The handler and the screen receive the same component pointers, so they act on the same
    // buttons. A new control has to be handed to whichever of them uses it.
    auto* handler = screenNode->AddComponent<Quarrix::Roadsiege::UIDragCellsHandler>();
    handler->buyCellContentButton = buyButton;
    handler->buttonOpenNewRow = rowButton;
    screen->uIDragCellsHandler = handler;
    screen->buttonStartFight = fightButton;
    screen->buyCellContentButton = buyButton;
}

}  // namespace

// The usual entry, with the shared content. The other overload lets a caller supply its own.
void BuildGameScene(engine::World& world) { BuildGameScene(world, Content()); }

void BuildGameScene(engine::World& world, const GameContent& content) {
    const engine::Vec2 screen = engine::Screen::SizeOf(world);
    // Must come before the screens below, whose images refer to these sprites by name.
    looks::RegisterInterfaceSprites();
    looks::AddSceneLighting(world);

    // Everything is wired while inactive and woken in one go at the end, the game manager last, so
    // every reference is in place when the first component is created.
    engine::Node* analytics = world.CreateNode("GAManager");
    analytics->SetActive(false);
    analytics->AddComponent<GAManager>();

    engine::Node* managers = world.CreateNode("Managers");
    managers->SetActive(false);
    auto* levelManager = world.CreateNode("LevelManager", managers)->AddComponent<Quarrix::LevelManager>();
    auto* saveLoad = world.CreateNode("SaveLoadController", managers)->AddComponent<Quarrix::SaveLoadController>();
    auto* resources = world.CreateNode("ResourceManager", managers)->AddComponent<Quarrix::ResourceManager>();
    auto* effects = world.CreateNode("EffectsManager", managers)->AddComponent<Quarrix::EffectsManager>();
    engine::Node* poolManager = world.CreateNode("PoolManager", managers);
    poolManager->AddComponent<Quarrix::PoolManager>();
    // One child node per pool entry, named by its index from "Pool0" on.
    for (std::size_t i = 0; i < content.pools.size(); ++i)
        world.CreateNode("Pool" + std::to_string(i), poolManager)->AddComponent<Quarrix::Pool>(content.pools[i].prefab, content.pools[i].count);
    world.CreateNode("InputManager", managers)->AddComponent<Quarrix::InputManager>();

    // Behind the near end of the field, looking down the columns towards the prisons.
    engine::Node* cameraNode = world.CreateNode("Main Camera");
    cameraNode->AddComponent<engine::Camera>(true);
    cameraNode->SetPosition(kCameraPosition);
    cameraNode->SetRotation(engine::LookRotation(kCameraTarget - kCameraPosition, {0.f, 1.f, 0.f}));

    engine::Node* canvas = world.CreateNode("Canvas");
    canvas->SetActive(false);
    auto* ui = canvas->AddComponent<Quarrix::UIManager>();
    // Shared by the win and lose buttons. The result panel spans 0.37 to 0.73 of the height, so at
    // 0.25 the button is clear below it: at 1920, its top is at 550 and the panel starts at 710.
    const engine::Vec2 buttonAt(screen.x * 0.5f, screen.y * 0.25f);

    engine::Node* gamePlay = MakeScreen(world, canvas, "GamePlayScreen");
    auto* gamePlayScreen = gamePlay->AddComponent<Quarrix::GamePlayScreen>();
    BuildGamePlayControls(world, gamePlay, gamePlayScreen, content, screen);
    ui->gamePlayScreen = gamePlayScreen;

    engine::Node* confettiScreen = MakeScreen(world, canvas, "ConfettiScreen");
    engine::Node* confetti = world.CreateNode("Confetti", confettiScreen);
    confetti->SetPosition({0.f, 11.f, 1.f});  // in the world, over the field in front of the camera
    auto* particles = confetti->AddComponent<engine::ParticleSystem>();
    looks::StyleConfetti(*particles);
    // StyleConfetti leaves this setting alone. Without it, waking the canvas could set off the
    // confetti at the start of the level.
    particles->playOnAwake = false;
    confetti->AddComponent<Quarrix::Confetti>();
    ui->confettiScreen = confettiScreen->AddComponent<Quarrix::ConfettiScreen>();

    engine::Node* win = MakeScreen(world, canvas, "WinScreen");
    // Decoration first, button second: the other way round, the veil and panel would lie over the
    // button.
    looks::DecorateResultScreen(world, *win, screen, true);
    MakeButton<Quarrix::ButtonNextLevel>(world, win, "NextLevelButton", "Next", buttonAt);
    ui->winScreen = win->AddComponent<Quarrix::Roadsiege::WinScreen>();

    engine::Node* lose = MakeScreen(world, canvas, "LoseScreen");
    looks::DecorateResultScreen(world, *lose, screen, false);
    MakeButton<Quarrix::ButtonRestart>(world, lose, "RestartButton", "Retry", buttonAt);
    ui->loseScreen = lose->AddComponent<Quarrix::Roadsiege::LoseScreen>();

    engine::Node* gameNode = world.CreateNode("GameManager");
    gameNode->SetActive(false);
    auto* game = gameNode->AddComponent<Quarrix::GameManager>();
    // A pointer into the content, unlike the two numbers further down, which are passed by value.
    game->coreConfig = &content.coreConfig;
    game->levelManager = levelManager;
    game->resourceManager = resources;
    game->effectsManager = effects;
    game->mSaveLoad = saveLoad;
    game->uiManager = ui;
    game->openWinWindowTime = content.openWinWindowTime;
    game->cycleLevelOffset = content.cycleLevelOffset;

    // The camera isn't in the list because it was never switched off. A new root that is built
    // inactive must be added here, or it stays asleep; put it before the game manager if that
    // refers to it.
    for (engine::Node* n : {analytics, managers, canvas, gameNode}) n->SetActive(true);
}

void InstallGame(engine::World& world, const std::string& dataDir) {
    // Each service is added only if the world lacks it, so a caller can put in its own beforehand
    // and calling this again adds no second copy.
    if (!world.GetSubsystem<engine::Screen>()) world.AddSubsystem<engine::Screen>();
    if (!world.GetSubsystem<engine::UI>()) world.AddSubsystem<engine::UI>(world);
    if (!world.GetSubsystem<engine::Tweens>()) world.AddSubsystem<engine::Tweens>();
    if (!world.GetSubsystem<engine::Animation>()) world.AddSubsystem<engine::Animation>();
    // An empty data directory means no analytics service is installed here, as there is nowhere to
    // write. Otherwise the world takes ownership of the one made below.
    if (!dataDir.empty() && !world.GetSubsystem<engine::AnalyticsService>())
        world.AdoptSubsystem<engine::AnalyticsService>(std::make_unique<engine::JsonlAnalytics>(dataDir));
    // BuildGameScene has two overloads, so a lambda picks the one that takes just the world; the
    // bare name would be ambiguous in this list.
    world.Scenes().SetBuildList({{kBootSceneName, BuildBootScene}, {kGameSceneName, [](engine::World& w) { BuildGameScene(w); }}});
}

}  // namespace roadsiege
