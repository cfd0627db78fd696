/*
 * Takes the game from start-up through the end of each level. Awake checks the campaign and
 * readies the screens, the save record and the money, then hands the saved level number to
 * StartNewGame, which turns it into a list position and has the level manager build that level. A
 * LevelFinish event leads to OnLevelFinish, which counts the result, stores progress on a win and
 * starts the delayed win or lose screen. Restart, GoToNextLevel and ResetProgress all come back
 * through StartNewGame.
 */
#include "core/flow/game_manager.hpp"

#include "analytics/ga_manager.hpp"
#include "core/events/event_manager.hpp"
#include "core/events/event_tables.hpp"
#include "config/campaign.hpp"
#include "core/flow/level_controller.hpp"
#include "core/flow/level_manager.hpp"
#include "core/flow/level_template_choice.hpp"
#include "core/save/resource_manager.hpp"
#include "core/save/save_load_controller.hpp"
#include "battle/money/level_moneys_handler.hpp"
#include "core/util/effects_manager.hpp"
#include "core/util/pool_manager.hpp"
#include "core/util/saturating_int.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/tween/tweens.hpp"
#include "ui/screens/ui_manager.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix {
namespace {
// A function-local static is made on first use, so it does not depend on the order in which files
// initialise their globals. It is empty until the first Awake.
engine::Ref<GameManager>& Registered() {
    static engine::Ref<GameManager> instance;
    return instance;
}

// The number after a level's (and the 1-based number analytics gives it): the largest one, which
// only a record can hold, is followed by itself rather than by a negative number.
int NextLevelNumber(int levelIndex) { return SaturatingAdd(levelIndex, 1); }
}  // namespace

GameManager* GameManager::Instance() { return Registered().Get(); }

void GameManager::Awake() {
    engine::World& world = GetWorld();
    world.time.targetFrameRate = 60;
    // A second manager removes its own node and leaves before touching the screens or the save;
    // the first one stays registered.
    if (Registered()) {
        world.Destroy(GetNode());
        return;
    }
    Registered() = this;
    if (!world.GetSubsystem<engine::Tweens>()) world.AddSubsystem<engine::Tweens>();
    // Loaded content has a campaign of one level or more that cycles from a place inside it; a world
    // put together in code may not.
    if (!coreConfig || !coreConfig->Campaign() || coreConfig->Campaign()->levels.empty()) {
        engine::log::Error("GameManager: no levels are authored in the core config's campaign; nothing can be played");
        return;
    }
    // With 3 levels and an offset of -1, level 3 would give -1 + (3 + 1) % 4 = -1, which is no
    // position in the list.
    if (CycleLevelOffset() < 0) {
        // Levels past the list would be chosen from before its start.
        engine::log::Error("GameManager: the campaign's cycleLevelOffset is " + std::to_string(CycleLevelOffset()) +
                           "; it must be 0 or more (the list position the levels cycle from after the last one); nothing can be played");
        return;
    }
    uiManager->AwakeInit();
    // GetLevelNumber below would also load the record on demand; once loaded, InitiateClass
    // returns at once.
    mSaveLoad->InitiateClass();
    resourceManager->StartInit();
    StartNewGame(mSaveLoad->GetLevelNumber());
}

int GameManager::CycleLevelOffset() const { return coreConfig && coreConfig->Campaign() ? coreConfig->Campaign()->cycleLevelOffset : 0; }

void GameManager::OnDestroy() {
    // A duplicate destroyed by Awake also ends up here and must not clear the first manager's
    // registration.
    if (Registered().Get() == this) Registered().Reset();
}

void GameManager::OnEnable() { EventManager::StartListening(CoreLevelEvents::LevelFinish, this, &GameManager::OnLevelFinish); }

void GameManager::OnDisable() { EventManager::StopListening(CoreLevelEvents::LevelFinish, this, &GameManager::OnLevelFinish); }

// Needs a core config with a campaign, since Campaign() dereferences both unchecked.
void GameManager::StartNewGame(int levelIndex) {
    if (LevelController* current = levelManager->CurrentLevel()) GetWorld().Destroy(current->GetNode());

    const auto& levels = Campaign().levels;
    const int n = static_cast<int>(levels.size());
    if (levelIndex < 0) {
        // Only a damaged save can say so; the flow itself never counts down.
        engine::log::Warning("GameManager: level number " + std::to_string(levelIndex) + " is negative; playing level 0");
        levelIndex = 0;
    }
    // With 5 levels and an offset of 2, level 4 plays position 4, level 5 plays 2 + (5 - 2) % 3 =
    // 2 and level 7 plays 2 + (7 - 2) % 3 = 4.
    const int position = LevelTemplatePosition(levelIndex, n, CycleLevelOffset());
    if (position < 0 || position >= n) {
        engine::log::Error("GameManager: level number " + std::to_string(levelIndex) + " gives list position " + std::to_string(position) +
                           ", outside the " + std::to_string(n) + " levels (is cycleLevelOffset " + std::to_string(CycleLevelOffset()) +
                           " negative?); no level is started");
        return;
    }
    // The uncycled number goes along with the template, so progress keeps counting up while the
    // templates repeat.
    levelManager->LoadLevel(levels[static_cast<std::size_t>(position)], levelIndex, n);

    uiManager->HideAllScreens();
    uiManager->GamePlayScreen()->Show();
    EventManager::TriggerEvent(CoreLevelEvents::StartNewLevel);
}

// Replays the same level number, so the level manager's count of losses in a row carries on.
void GameManager::Restart() {
    uiManager->HideAllScreens();
    if (PoolManager* pools = PoolManager::Instance()) pools->ReturnAllObjects();
    StartNewGame(levelManager->CurrentLevelIndex());
}

void GameManager::GoToNextLevel() {
    // The level number is stored twice (SaveLevelIndex): once is enough.
    const SaveLoadController::WriteBatch batch(mSaveLoad.Get());
    uiManager->HideAllScreens();
    if (PoolManager* pools = PoolManager::Instance()) pools->ReturnAllObjects();
    StartNewGame(NextLevelNumber(levelManager->CurrentLevelIndex()));
    // StartNewGame has already moved the current index on, so this is the new level's number.
    // After a win on level 4, WinFinish stored 5 and this stores 5 again. The batch writes the
    // record when it goes out of scope at the end of the method.
    SaveLevelIndex(levelManager->CurrentLevelIndex());
}

void GameManager::ResetProgress() {
    SaveLoadController* save = mSaveLoad.Get();
    if (!save) return;
    // The switches are the player's choices about the device, not progress.
    const SettingButtonType switches[] = {SettingButtonType::Vibro, SettingButtonType::BackgroundSound, SettingButtonType::Sounds};
    bool on[3];
    // Read before RestartGame, which replaces the whole record, switches included.
    for (int i = 0; i < 3; ++i) on[i] = save->GetIsOnSettingButton(switches[i]);
    save->RestartGame();
    // Only the switches that were off are put back, which relies on a fresh record having them on.
    for (int i = 0; i < 3; ++i)
        if (!on[i]) save->SetIsOnSettingButton(false, switches[i]);
    save->ForgetHints();
    resourceManager->StartInit();
    uiManager->ReloadCosts();
    uiManager->HideAllScreens();
    if (PoolManager* pools = PoolManager::Instance()) pools->ReturnAllObjects();
    StartNewGame(0);
}

void GameManager::ClickStart() { uiManager->GamePlayScreen()->Show(); }

void GameManager::OnLevelFinish(bool isWin) {
    levelManager->CountLevelEnd(isWin);
    uiManager->Finish(isWin);
    uiManager->GamePlayScreen()->Hide();
    if (isWin) {
        // Analytics counts from 1, so level 0 is reported as 1. The current index does not move
        // until the next level is loaded.
        if (GAManager* ga = GAManager::Instance()) ga->OnFinishLevel(NextLevelNumber(levelManager->CurrentLevelIndex()));
        WinFinish();
    } else {
        if (GAManager* ga = GAManager::Instance()) ga->OnFailedLevel(NextLevelNumber(levelManager->CurrentLevelIndex()));
        LoseFinish();
    }
}

// Progress is stored before the delay, so quitting while the confetti is up does not lose the win.
// A loss stores no level number, and the record stays on the level just lost.
void GameManager::WinFinish() {
    uiManager->ConfettiScreen()->Show();
    SaveLevelIndex(NextLevelNumber(levelManager->CurrentLevelIndex()));
    mSaveLoad->SetTutorialIndex(0);
    StartRoutine(DelayGameEnd(true));
}

void GameManager::LoseFinish() { StartRoutine(DelayGameEnd(false)); }

void GameManager::SaveLevelIndex(int levelIndex) {
    mSaveLoad->SetLevelNumber(levelIndex);
    mSaveLoad->SaveParametrs();
}

// isWin is taken by value, so the coroutine keeps its own copy across the wait. On a win the
// confetti stays up for the whole wait and goes just before the win screen appears.
engine::Routine GameManager::DelayGameEnd(bool isWin) {
    co_await engine::WaitSeconds{openWinWindowTime};
    if (isWin) {
        uiManager->ConfettiScreen()->Hide();
        uiManager->WinScreen()->Show();
    } else {
        uiManager->LoseScreen()->Show();
    }
}

}  // namespace Quarrix

// The type as content files name it.
namespace {
// The required references are used above without null checks. levelMoneyHandler is not required,
// so callers of LevelMoneyHandler() must allow for null.
const engine::reflect::ComponentType<Quarrix::GameManager> kGameManagerType{"GameManager", [](auto& t) {
    t.Field("coreConfig", &Quarrix::GameManager::coreConfig).Required()
        .Field("levelManager", &Quarrix::GameManager::levelManager).Required()
        .Field("resourceManager", &Quarrix::GameManager::resourceManager).Required()
        .Field("effectsManager", &Quarrix::GameManager::effectsManager).Required()
        .Field("mSaveLoad", &Quarrix::GameManager::mSaveLoad).Required()
        .Field("uiManager", &Quarrix::GameManager::uiManager).Required()
        .Field("levelMoneyHandler", &Quarrix::GameManager::levelMoneyHandler)
        .Field("openWinWindowTime", &Quarrix::GameManager::openWinWindowTime).Range(0, 60);
}};
}  // namespace
