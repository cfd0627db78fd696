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

private:
    engine::Ref<LevelController> currentLevel_;
    const CampaignLevel* currentCampaignLevel_ = nullptr;
    int currentLevelIndex_ = 0;
    int clampCurrentLevelIndex_ = 0;
};

}  // namespace Quarrix
