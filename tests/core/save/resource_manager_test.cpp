/*
 * Follows money through the three places it lives: the resource manager's own count, the save
 * record in memory, and the stored text. Adding or setting changes the first and announces it with
 * an event, SaveResourceCount copies it to the second, and SaveParametrs writes the third. The
 * fixture stores a record with 1000 money, starts the game and then listens for the events.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/events/event_tables.hpp"
#include "core/flow/game_scene_fixture.hpp"
#include "core/save/resource_manager.hpp"

using namespace flowtest;
using Quarrix::MoneySource;
using Quarrix::ResourceType;

namespace {
// Keeps sources and amounts in step, so equal indexes belong to the same event.
struct MoneyEvents {
    std::vector<int> amounts;
    std::vector<MoneySource> sources;
    void On(ResourceType, MoneySource source, int value) {
        sources.push_back(source);
        amounts.push_back(value);
    }
};

class ResourceManagerTest : public GameSceneTest {
protected:
    MoneyEvents events;
    // The record must be stored before StartGame, because the game loads it once. Listening starts
    // afterwards, so money events from the start-up are not counted.
    void SetUp() override {
        GameSceneTest::SetUp();
        store->Set(Quarrix::SaveLoadController::kStoreKey,
                   "{\"Resources\":{\"Money\":1000},\"LevelNumber\":0,\"MoneyCount\":0,\"GameFieldValues\":null,\"OpenRowsCount\":1,"
                   "\"LastOpenCarIndex\":0,\"BuyContentCosts\":{},\"isOnVibration\":true,\"isOnSounds\":true,"
                   "\"isOnBackgroundSound\":true,\"TutorialIndex\":0}");
        StartGame();
        Quarrix::EventManager::StartListening(Quarrix::ResourceEvents::ResourcePartValueChanged, &events, &MoneyEvents::On);
    }
    Quarrix::ResourceManager& Money() { return *Game().ResourceManager(); }
    int StoredMoney() { return nlohmann::json::parse(SavedText())["Resources"]["Money"].get<int>(); }
};
}  // namespace

TEST_F(ResourceManagerTest, SpendingAnnouncesTheAmountAndReachesTheRecordOnlyWhenSaved) {
    EXPECT_EQ(Money().GetResourceCount(ResourceType::Money), 1000);
    Money().AddResourceCount(ResourceType::Money, MoneySource::Buy, -250);
    EXPECT_EQ(Money().GetResourceCount(ResourceType::Money), 750);
    EXPECT_EQ(events.amounts, std::vector<int>{-250});
    EXPECT_EQ(events.sources, std::vector<MoneySource>{MoneySource::Buy});
    EXPECT_EQ(StoredMoney(), 1000);

    Money().SaveResourceCount();
    EXPECT_EQ(StoredMoney(), 1000) << "copying into the record does not write it";
    Game().MSaveLoad()->SaveParametrs();
    EXPECT_EQ(StoredMoney(), 750);
}

TEST_F(ResourceManagerTest, SettingAnnouncesTheValueAndHugeRewardsSaturate) {
    Money().SetResourceCount(ResourceType::Money, MoneySource::FinishBonus, 40);
    EXPECT_EQ(Money().GetResourceCount(ResourceType::Money), 40);
    // Only 5 more fit below the limit, so adding 100 stops at INT_MAX. The event still carries the
    // 100 asked for, not the 5 that were applied.
    Money().SetResourceCount(ResourceType::Money, MoneySource::EnemyDie, INT_MAX - 5);
    Money().AddResourceCount(ResourceType::Money, MoneySource::EnemyDie, 100);
    EXPECT_EQ(Money().GetResourceCount(ResourceType::Money), INT_MAX);
    EXPECT_EQ(events.amounts, (std::vector<int>{40, INT_MAX - 5, 100}));
}
