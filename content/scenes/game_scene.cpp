#include "analytics/ga_manager.hpp"
#include "content/levels/test_levels.hpp"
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
#include "engine/render/particle_system.hpp"
#include "engine/render/screen.hpp"
#include "engine/services/analytics.hpp"
#include "engine/tween/tweens.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect.hpp"
#include "engine/ui/ui.hpp"
#include "ui/screens/confetti.hpp"
#include "ui/screens/flow_buttons.hpp"
#include "ui/screens/screens.hpp"
#include "ui/screens/ui_manager.hpp"

namespace roadsiege {

const GameContent& Content() {
    static const GameContent content = [] {
        GameContent c;
        c.levels = MakeTestLevels();
        for (const auto& level : c.levels) c.coreConfig.levels.push_back(level.get());
        return c;
    }();
    return content;
}

namespace {

engine::Node* MakeScreen(engine::World& world, engine::Node* canvas, const char* name) {
    engine::Node* n = world.CreateNode(name, canvas);
    n->AddComponent<engine::CanvasGroup>();
    return n;
}

template <class ButtonLogic>
void MakeButton(engine::World& world, engine::Node* parent, const char* name, const char* label, engine::Vec2 at) {
    engine::Node* n = world.CreateNode(name, parent);
    n->AddComponent<engine::UIRect>(engine::Vec2(420.f, 140.f))->SetPosition(at);
    n->AddComponent<engine::Image>("button");
    n->AddComponent<engine::Button>();
    n->AddComponent<ButtonLogic>();
    engine::Node* text = world.CreateNode("Label", n);
    text->AddComponent<engine::Text>(label);
}

}  // namespace

void BuildGameScene(engine::World& world) { BuildGameScene(world, Content()); }

void BuildGameScene(engine::World& world, const GameContent& content) {
    const engine::Vec2 screen = engine::Screen::SizeOf(world);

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
    for (std::size_t i = 0; i < content.pools.size(); ++i)
        world.CreateNode("Pool" + std::to_string(i), poolManager)->AddComponent<Quarrix::Pool>(content.pools[i].prefab, content.pools[i].count);
    world.CreateNode("InputManager", managers)->AddComponent<Quarrix::InputManager>();

    engine::Node* canvas = world.CreateNode("Canvas");
    canvas->SetActive(false);
    auto* ui = canvas->AddComponent<Quarrix::UIManager>();
    const engine::Vec2 buttonAt(screen.x * 0.5f, screen.y * 0.25f);

    engine::Node* gamePlay = MakeScreen(world, canvas, "GamePlayScreen");
    ui->gamePlayScreen = gamePlay->AddComponent<Quarrix::GamePlayScreen>();

    engine::Node* confettiScreen = MakeScreen(world, canvas, "ConfettiScreen");
    engine::Node* confetti = world.CreateNode("Confetti", confettiScreen);
    auto* particles = confetti->AddComponent<engine::ParticleSystem>();
    particles->playOnAwake = false;
    confetti->AddComponent<Quarrix::Confetti>();
    ui->confettiScreen = confettiScreen->AddComponent<Quarrix::ConfettiScreen>();

    engine::Node* win = MakeScreen(world, canvas, "WinScreen");
    MakeButton<Quarrix::ButtonNextLevel>(world, win, "NextLevelButton", "Next", buttonAt);
    ui->winScreen = win->AddComponent<Quarrix::Roadsiege::WinScreen>();

    engine::Node* lose = MakeScreen(world, canvas, "LoseScreen");
    MakeButton<Quarrix::ButtonRestart>(world, lose, "RestartButton", "Retry", buttonAt);
    ui->loseScreen = lose->AddComponent<Quarrix::Roadsiege::LoseScreen>();

    engine::Node* gameNode = world.CreateNode("GameManager");
    gameNode->SetActive(false);
    auto* game = gameNode->AddComponent<Quarrix::GameManager>();
    game->coreConfig = &content.coreConfig;
    game->levelManager = levelManager;
    game->resourceManager = resources;
    game->effectsManager = effects;
    game->mSaveLoad = saveLoad;
    game->uiManager = ui;
    game->openWinWindowTime = content.openWinWindowTime;
    game->cycleLevelOffset = content.cycleLevelOffset;

    for (engine::Node* n : {analytics, managers, canvas, gameNode}) n->SetActive(true);
}

void InstallGame(engine::World& world, const std::string& dataDir) {
    if (!world.GetSubsystem<engine::Screen>()) world.AddSubsystem<engine::Screen>();
    if (!world.GetSubsystem<engine::UI>()) world.AddSubsystem<engine::UI>(world);
    if (!world.GetSubsystem<engine::Tweens>()) world.AddSubsystem<engine::Tweens>();
    if (!world.GetSubsystem<engine::Animation>()) world.AddSubsystem<engine::Animation>();
    if (!dataDir.empty() && !world.GetSubsystem<engine::AnalyticsService>())
        world.AdoptSubsystem<engine::AnalyticsService>(std::make_unique<engine::JsonlAnalytics>(dataDir));
    world.Scenes().SetBuildList({{kBootSceneName, BuildBootScene}, {kGameSceneName, [](engine::World& w) { BuildGameScene(w); }}});
}

}  // namespace roadsiege
