#pragma once
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class Template;
}

namespace Quarrix {
class LevelController;

// Holds the live level and its numbers.
class LevelManager : public engine::Component {
public:
    LevelController* CurrentLevel() const { return currentLevel_.Get(); }
    void SetCurrentLevel(LevelController* level);
    int CurrentLevelIndex() const { return currentLevelIndex_; }
    void SetCurrentLevelIndex(int i) { currentLevelIndex_ = i; }
    int ClampCurrentLevelIndex() const { return clampCurrentLevelIndex_; }
    void SetClampCurrentLevelIndex(int i) { clampCurrentLevelIndex_ = i; }

    // Instantiates the template at its own pose at the top of the scene and records the indexes;
    // listLength is the length of the authored level list.
    void LoadLevel(const engine::Template& level, int levelIndex, int listLength);

private:
    engine::Ref<LevelController> currentLevel_;
    int currentLevelIndex_ = 0;
    int clampCurrentLevelIndex_ = 0;
};

}  // namespace Quarrix
