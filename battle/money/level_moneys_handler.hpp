#pragma once
// What a finished level pays, on the game manager's node next to the crashed-car counter: the crash
// bonus at every end, won or lost, and on a win the level's reward from the campaign; then the
// money totals are copied into the save record, which the level end's next write stores.
#include <cstdint>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "core/save/resource_types.hpp"

namespace Quarrix {
struct Campaign;
}

namespace Quarrix::Roadsiege {

class LevelCrashedCarCounter;

class LevelMoneysHandler : public engine::Component {
public:
    // The reward of the current level: that of the campaign's level at ClampCurrentLevelIndex (the
    // level number modulo the length of the list, even where the cycle plays another template); 0
    // without a campaign.
    std::int32_t LevelReward() const;
    // The counter's crash bonus at the current car price.
    std::int32_t CrashReward() const;
    LevelCrashedCarCounter* LevelCrashCarCounter() const { return levelCrashCarCounter.Get(); }
    // What this level's end paid: 0 and 0 until it ends, and no reward for a loss.
    std::int32_t PaidCrashBonus() const { return paidCrashBonus; }
    std::int32_t PaidReward() const { return paidReward; }
    // What the level being played has paid so far: the deaths' money and its end's, purchases aside.
    std::int32_t EarnedThisLevel() const { return earnedThisLevel; }

    void ResetData();
    void OnStartNewLevel();
    void OnLevelFinish(bool isWin);
    void OnResourcePartValueChanged(Quarrix::ResourceType type, Quarrix::MoneySource source, int amount);

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    const Quarrix::Campaign* RewardsConfig() const;

    mutable const Quarrix::Campaign* campaign = nullptr;
    engine::Ref<LevelCrashedCarCounter> levelCrashCarCounter;
    // A level pays its end once, however many times its end is announced.
    bool paidThisLevel = false;
    std::int32_t paidCrashBonus = 0;
    std::int32_t paidReward = 0;
    std::int32_t earnedThisLevel = 0;
};

}  // namespace Quarrix::Roadsiege
