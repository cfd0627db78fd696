#pragma once
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class Template;
}

namespace Quarrix {
class LevelController;
struct CampaignLevel;

// Holds the live level and its numbers.
class LevelManager : public engine::Component {
public:
    LevelController* CurrentLevel() const { return currentLevel_.Get(); }
    void SetCurrentLevel(LevelController* level);
    int CurrentLevelIndex() const { return currentLevelIndex_; }
    void SetCurrentLevelIndex(int i) { currentLevelIndex_ = i; }
    int ClampCurrentLevelIndex() const { return clampCurrentLevelIndex_; }
    void SetClampCurrentLevelIndex(int i) { clampCurrentLevelIndex_ = i; }

    // Instantiates the level's template at its own pose at the top of the scene and records the
    // indexes; listLength is the length of the campaign's level list.
    void LoadLevel(const CampaignLevel& level, int levelIndex, int listLength);
    // The campaign's entry of the level being played: set before its template is made, so that its
    // components find their waves when they wake. None before the first level.
    const CampaignLevel* CurrentCampaignLevel() const { return currentCampaignLevel_; }

    // A level lost again and again sends fewer enemies, so that a player who keeps losing it is not
    // stuck there: each loss in a row of the level being played beyond the first retryGrace takes
    // retryEase of every lane's list off its end, down to retryFloor of it (authored; a retryEase of
    // 0 or a retryFloor of 1 leaves the lists whole).
    float retryEase = 0.f;
    float retryFloor = 1.f;
    int retryGrace = 0;
    // How often in a row the level being played (or being made) has been lost: 0 after a win, or on
    // another level. Kept in memory only; the save record does not hold it.
    int LossesInARow() const { return lostLevel_ == levelInPlay_ ? losses_ : 0; }
    // Told by the game manager as each level ends.
    void CountLevelEnd(bool isWin);
    // How many of a lane's list of listLength enemies the level being played sends: all of it but on
    // a retry after losses in a row (at least one of a list that has any).
    int EnemiesToSend(int listLength) const;

private:
    engine::Ref<LevelController> currentLevel_;
    const CampaignLevel* currentCampaignLevel_ = nullptr;
    int currentLevelIndex_ = 0;
    int clampCurrentLevelIndex_ = 0;
    // The level number being made or played (set before its template is made, unlike
    // CurrentLevelIndex), and the one the losses were counted on.
    int levelInPlay_ = 0;
    int lostLevel_ = -1;
    int losses_ = 0;
};

}  // namespace Quarrix
