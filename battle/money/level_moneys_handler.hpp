#pragma once
// What a finished level pays, on the game manager's node next to the crashed-car counter: the crash
// bonus at every end, won or lost, and on a win the level's reward from the rewards table; then the
// money totals are copied into the save record, which the level end's next write stores.
#include <cstdint>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

class LevelRewardsConfig;

namespace Quarrix::Roadsiege {

class LevelCrashedCarCounter;

class LevelMoneysHandler : public engine::Component {
public:
    // The reward of the current level: levelRewards[ClampCurrentLevelIndex]; 0, with a warning, when
    // the table has no entry there.
    std::int32_t LevelReward() const;
    // The counter's crash bonus at the current car price.
    std::int32_t CrashReward() const;
    LevelCrashedCarCounter* LevelCrashCarCounter() const { return levelCrashCarCounter.Get(); }

    void ResetData();
    void OnStartNewLevel();
    void OnLevelFinish(bool isWin);

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    const ::LevelRewardsConfig* RewardsConfig() const;

    mutable const ::LevelRewardsConfig* levelRewardsConfig = nullptr;
    engine::Ref<LevelCrashedCarCounter> levelCrashCarCounter;
    // A level pays its end once, however many times its end is announced.
    bool paidThisLevel = false;
};

}  // namespace Quarrix::Roadsiege
