#pragma once
// What a finished level pays, on the game manager's node next to the crashed-car counter: the crash
// bonus at every end, won or lost, on a win the level's reward from the campaign, and on a loss
// the consolation; then the money totals are copied into the save record, which the level end's next
// write stores.
//
// The consolation keeps a loss from being a trap: a retry must never start without the money to put
// a defender into every lane (the level is lost to the first enemy that walks an empty one). So a loss
// that leaves lanes without a car or an ally post pays what the money lacks of the price of one car
// for each of them, and beyond that, up to the level's reward, of the price of a car for every open
// cell of those lanes (cars bought one after another at the current price): a player who does not
// yet drop each car where it is needed still gets one into every empty lane. Nothing when the money
// covers it. It only fills a gap and never pays more than a win beyond the one car a lane, so losing
// on purpose is no way to get rich.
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
    // What a loss of the level under way would pay as its consolation with this much money (after the
    // crash bonus): see above.
    std::int32_t LossConsolation(std::int64_t money) const;
    // What this level's end paid: 0 until it ends; no reward for a loss, no consolation for a win.
    std::int32_t PaidCrashBonus() const { return paidCrashBonus; }
    std::int32_t PaidReward() const { return paidReward; }
    std::int32_t PaidConsolation() const { return paidConsolation; }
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
    std::int32_t paidConsolation = 0;
    std::int32_t earnedThisLevel = 0;
};

}  // namespace Quarrix::Roadsiege
