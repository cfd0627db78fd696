#pragma once
// The spine of the game: starts up the game scene, picks and instantiates the level to play, and runs
// the win, loss, restart and next-level sequences with their delays, screens and saves.
#include "config/core_config.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace Quarrix {
class LevelManager;
class ResourceManager;
class EffectsManager;
class SaveLoadController;
class UIManager;
namespace Roadsiege {
class LevelMoneysHandler;
}

class GameManager : public engine::Component {
public:
    // The registered instance, or none.
    static GameManager* Instance();

    // Authored references (set when the scene is built).
    const Quarrix::CoreConfig* coreConfig = nullptr;
    engine::Ref<Quarrix::LevelManager> levelManager;
    engine::Ref<Quarrix::ResourceManager> resourceManager;
    engine::Ref<Quarrix::EffectsManager> effectsManager;
    engine::Ref<SaveLoadController> mSaveLoad;
    engine::Ref<Quarrix::UIManager> uiManager;
    engine::Ref<Roadsiege::LevelMoneysHandler> levelMoneyHandler;
    float openWinWindowTime = 3.f;

    const Quarrix::CoreConfig& CoreConfig() const { return *coreConfig; }
    // The campaign of the core config, and where its list starts again once its last level is won.
    const Quarrix::Campaign& Campaign() const { return *coreConfig->Campaign(); }
    int CycleLevelOffset() const;
    Quarrix::LevelManager* LevelManager() const { return levelManager.Get(); }
    Quarrix::ResourceManager* ResourceManager() const { return resourceManager.Get(); }
    Quarrix::EffectsManager* EffectsManager() const { return effectsManager.Get(); }
    SaveLoadController* MSaveLoad() const { return mSaveLoad.Get(); }
    // The registered game manager's save controller, or none (a level or a car made without a game).
    static SaveLoadController* SaveLoad() {
        GameManager* game = Instance();
        return game ? game->MSaveLoad() : nullptr;
    }
    Quarrix::UIManager* UiManager() const { return uiManager.Get(); }
    Roadsiege::LevelMoneysHandler* LevelMoneyHandler() const { return levelMoneyHandler.Get(); }

    void StartNewGame(int levelIndex);
    void Restart();
    void GoToNextLevel();
    void ClickStart();
    void WinFinish();
    void LoseFinish();
    void SaveLevelIndex(int levelIndex);
    void OnLevelFinish(bool isWin);
    // Starts over as a new player would: a fresh record (the player's three switches kept), with its
    // starting money and prices, the shown hints forgotten, and the first level with its tutorial.
    void ResetProgress();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Routine DelayGameEnd(bool isWin);
};

}  // namespace Quarrix
