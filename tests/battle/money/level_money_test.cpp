// What a level pays: death money at once, the crash bonus at every end, the reward on a win, and the
// money in the save record afterwards; on the real game scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/money/death_money_reward_component.hpp"
#include "battle/money/level_crashed_car_counter.hpp"
#include "battle/money/level_moneys_handler.hpp"
#include "config/core_config.hpp"
#include "config/money_spawner_canvas_config.hpp"
#include "core/events/event_tables.hpp"
#include "core/flow/game_scene_fixture.hpp"
#include "core/flow/level_controller.hpp"
#include "core/save/resource_manager.hpp"
#include "field/grid/cell.hpp"
#include "field/grid/drag_cells_manager.hpp"
#include "field/grid/column.hpp"
#include "field/grid/game_field.hpp"
#include "engine/reflect/registry.hpp"
#include "field/shop/buy_content_cost_controller.hpp"
#include "field/shop/ui_button_buy_cell_content.hpp"
#include "ui/feedback/base_ui_money_spawner.hpp"
#include "ui/screens/screens.hpp"

using namespace flowtest;
using Quarrix::CoreLevelEvents;
using Quarrix::EventManager;
using Quarrix::MoneySource;
using Quarrix::ResourceType;
using Quarrix::Roadsiege::FightEvents;

namespace {

// Keeps each announced change as a (source, amount) pair in the order it came. The resource type
// is dropped, and amounts of 0 are kept too, so a test can tell a bonus of nothing from no bonus.
struct MoneyLog {
    std::vector<std::pair<MoneySource, int>> changes;
    void On(ResourceType, MoneySource source, int amount) { changes.emplace_back(source, amount); }
};

class LevelMoneyTest : public GameSceneTest {
protected:
    // What a win of the campaign's level at a place pays, as the game reads it.
    int Reward(int place) { return Entry(place)->reward; }
    MoneyLog log;

    // Listening starts before the test body runs, so the log also takes in changes made outside a
    // level's end; Finish clears it for that reason.
    void SetUp() override {
        GameSceneTest::SetUp();
        EventManager::StartListening(Quarrix::ResourceEvents::ResourcePartValueChanged, &log, &MoneyLog::On);
    }
    int Money() { return Game().ResourceManager()->GetResourceCount(ResourceType::Money); }
    Quarrix::Roadsiege::LevelMoneysHandler& Handler() { return *Game().LevelMoneyHandler(); }
    // The car price the crash bonus is reckoned at.
    void SetCarPrice(int cost, int step) {
        // The next car costs cost and each one after it costStep more: with 10 and 5, two in a row
        // cost 10 + 15.
        auto* price = Ui().GamePlayScreen()->BuyCellContentButton()->BuyContentCostController();
        price->Cost = cost;
        price->costStep = step;
    }
    // One event per car, carrying its merge index: index 0 counts as one base car, index 1 as two.
    void CarsDrove(std::initializer_list<int> mergeIndexes) {
        for (int m : mergeIndexes) EventManager::TriggerEvent(FightEvents::CarStartLastDriving, m);
    }
    // Clears the log first, so that afterwards it holds just what this end paid. The checks follow
    // without a step in between, so the payment has to happen inside the event.
    void Finish(bool isWin) {
        log.changes.clear();
        EventManager::TriggerEvent(CoreLevelEvents::LevelFinish, isWin);
    }
};

}  // namespace

TEST_F(LevelMoneyTest, TheCrashBonusBuysBackTheBaseCarsOfEveryCarThatDroveAtTheCurrentPrice) {
    StartGame();
    SetCarPrice(10, 5);
    // Every car is reckoned from the current price again. One running series over the five base
    // cars would give 10 + 15 + 20 + 25 + 30 = 100 instead of 60.
    CarsDrove({1, 1, 0});
    // A level-1 car stands for two bought in a row: 10 + 15 = 25; so 25 + 25 + 10.
    EXPECT_EQ(Handler().CrashReward(), 60);
    const int before = Money();
    Finish(false);
    EXPECT_EQ(log.changes, (std::vector<std::pair<MoneySource, int>>{{MoneySource::FinishBonus, 60}})) << "a lost level pays only the bonus";
    EXPECT_EQ(Money(), before + 60);
    EXPECT_EQ(SavedInt("LevelNumber"), 0);
    EXPECT_EQ(nlohmann::json::parse(SavedText())["Resources"]["Money"], before + 60) << "the money reaches the record with the level end's writes";
}

TEST_F(LevelMoneyTest, AWinWithNoCarDrivenPaysABonusOfNothingThenTheLevelsReward) {
    StartGame();
    const int before = Money();
    Finish(true);
    const int reward = Reward(0);
    // With a reward of 0 the second log entry would look like the empty bonus and the money check
    // would prove nothing.
    ASSERT_GT(reward, 0);
    EXPECT_EQ(log.changes, (std::vector<std::pair<MoneySource, int>>{{MoneySource::FinishBonus, 0}, {MoneySource::FinishBonus, reward}}));
    EXPECT_EQ(Money(), before + reward);
    EXPECT_EQ(nlohmann::json::parse(SavedText())["Resources"]["Money"], before + reward);
}

// A loss is no trap: the retry starts with the money for a car in every lane left without a defender,
// and, up to the level's reward, for a car in every open cell of those lanes (cars bought one after
// another at the current price).
TEST_F(LevelMoneyTest, ALossPaysWhatTheMoneyLacksToFillTheLanesLeftWithoutADefender) {
    StartGame();
    Quarrix::Roadsiege::GameField* field = Levels().CurrentLevel()->GameField();
    ASSERT_EQ(field->UndefendedColumns(), 1) << "the first level: its ally post holds column 0, nothing holds column 1";
    const int reward = Reward(0);
    // The case priced at 1000 needs a reward above 900, which is the first car less the 100 in
    // hand; below that the first-car rule would decide the sum, not the cap.
    ASSERT_GT(reward, 1000);
    // Adds the difference, negative when money has to go. This lands in the log as well, but
    // Finish clears it before the end is announced.
    auto setMoney = [&](int target) { Game().ResourceManager()->AddResourceCount(ResourceType::Money, MoneySource::Buy, target - Money()); };
    struct Case {
        const char* what;
        bool secondRow;    // row 1 opened: column 1 then has two open cells
        bool withoutPost;  // column 0's ally post taken out: two lanes empty
        int price, step, money;
        bool win;
        // The consolation alone; a win's reward is added separately in the loop.
        int expected;
    };
    // The cases share one field and the order matters: those counting on a single open cell come
    // first and the one that removes the post last, since the loop neither closes a row nor puts
    // the post back. Amounts are the cars' cost less the money in hand, for example 200 + 250 -
    // 100 = 350.
    const Case cases[] = {
        {"one open cell, short of a car's price: the rest is paid", false, false, 200, 50, 50, false, 150},
        {"money for the car: nothing is paid", false, false, 200, 50, 200, false, 0},
        {"a win pays its reward, no consolation", false, false, 200, 50, 0, true, 0},
        {"two open cells: two cars in a row, 200 and 250", true, false, 200, 50, 100, false, 350},
        {"beyond the first car, no more than the reward", true, false, 1000, 0, 100, false, reward},
        {"the first car of each lane whatever the reward", true, false, 5000, 0, 0, false, 5000},
        {"two lanes empty: a car for each open cell of both", true, true, 200, 50, 0, false, 200 + 250 + 300 + 350},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A level's end pays once, so each case needs a new start before its own Finish can pay.
        EventManager::TriggerEvent(CoreLevelEvents::StartNewLevel);
        // Opens the second row just once; buying again in a later case would open more cells and
        // change the expected sums.
        if (c.secondRow && field->DragCellsManager()->OpenForDragRowsCount() < 2) EventManager::TriggerEvent(::BuyEvents::BuyNewRow);
        if (c.withoutPost) field->columns[0]->GetCell(1)->SetCellContent(nullptr);
        SetCarPrice(c.price, c.step);
        // Set after the row is opened, so that whatever the purchase did to the money is
        // overwritten.
        setMoney(c.money);
        Finish(c.win);
        EXPECT_EQ(Handler().PaidConsolation(), c.expected);
        const int paidReward = c.win ? reward : 0;
        // No car drove, so the bonus is 0 but still announced. A consolation of 0, by contrast,
        // leaves no entry, and a paid one comes last under the same source.
        std::vector<std::pair<MoneySource, int>> paid{{MoneySource::FinishBonus, 0}};
        if (c.win) paid.emplace_back(MoneySource::FinishBonus, paidReward);
        if (c.expected > 0) paid.emplace_back(MoneySource::FinishBonus, c.expected);
        EXPECT_EQ(log.changes, paid);
        EXPECT_EQ(Money(), c.money + paidReward + c.expected);
        EXPECT_EQ(nlohmann::json::parse(SavedText())["Resources"]["Money"], Money()) << "the consolation reaches the record with the rest";
    }
}

TEST_F(LevelMoneyTest, ALossWithEveryLaneHeldPaysNoConsolationHoweverLittleIsLeft) {
    StartGame();
    ASSERT_TRUE(Press("BuyCarButton"));
    Seconds(0.2f);
    ASSERT_TRUE(Press("BuyCarButton"));
    Seconds(0.2f);
    ASSERT_EQ(Levels().CurrentLevel()->GameField()->UndefendedColumns(), 0);
    // Takes away exactly what is there. At 0 any empty lane would call for a payment, so a
    // consolation of 0 can come only from the lanes being held.
    Game().ResourceManager()->AddResourceCount(ResourceType::Money, MoneySource::Buy, -Money());
    Finish(false);
    EXPECT_EQ(Handler().PaidConsolation(), 0);
    EXPECT_EQ(Money(), 0);
}

// The game's own content, loaded for the test alone: the first two places of the cycle are made to pay
// apart, whatever the shipped campaign pays.
class LevelMoneyPastTheListTest : public LevelMoneyTest {
protected:
    // Gives each place its own reward, 100 for place 0 and 101 for place 1, so a reward read from
    // the wrong place shows.
    roadsiege::GameSetup GameSetupForTest() override {
        std::vector<engine::content::LoadError> errors;
        std::unique_ptr<engine::content::ContentStore> own = engine::content::ContentStore::Load(roadsiege::DefaultContentDir(), errors);
        if (!own) return {};
        campaign = own->Edit<Quarrix::Campaign>("configs/campaign");
        for (std::size_t i = 0; i < campaign->levels.size(); ++i) campaign->levels[i].reward = 100 + static_cast<int>(i);
        return roadsiege::GameSetup{std::move(own), {}};
    }
    // Not owned: it points into the store handed over with the setup, and moving the unique_ptr
    // leaves the store where it is. Stays null if the content did not load.
    Quarrix::Campaign* campaign = nullptr;
};

TEST_F(LevelMoneyPastTheListTest, ALevelPastTheListIsPaidByItsPlaceInTheListNotByItsTemplate) {
    ASSERT_NE(campaign, nullptr);
    // With 5 levels the record says 6, and 6 % 5 = 1 is the place that pays, while the template
    // played is the one at cycleLevelOffset + 1.
    StoreRecordWithLevel(campaign->LevelCount() + 1);
    StartGame();
    const int played = campaign->cycleLevelOffset + 1;
    ASSERT_EQ(Playing(), Entry(played));
    EXPECT_EQ(Handler().LevelReward(), Reward(1)) << "the reward of place (n + 1) % n, not of the template's place";
}

TEST_F(LevelMoneyTest, AnEndAnnouncedTwicePaysOnceAndTheNextLevelStartsCountingAfresh) {
    StartGame();
    SetCarPrice(10, 5);
    CarsDrove({0});
    const int before = Money();
    Finish(false);
    // Finish empties the log again, so an empty log afterwards speaks for this second announcement
    // alone.
    Finish(false);
    EXPECT_TRUE(log.changes.empty()) << "the second announcement pays nothing";
    EXPECT_EQ(Money(), before + 10);
    // The restart button is pressed only after the end window's delay has passed, with a little to
    // spare.
    Seconds(Game().openWinWindowTime + 0.1f);
    ASSERT_TRUE(Press("RestartButton"));
    EXPECT_EQ(Handler().CrashReward(), 0) << "a restart starts with every count at 0";
    Finish(true);
    // The two entries are the bonus, 0 because the counts were reset, and the level's reward.
    EXPECT_EQ(log.changes.size(), 2u) << "the replayed level pays its own end";
}

TEST_F(LevelMoneyTest, ABonusBeyondTheLimitStopsThereInsteadOfTurningNegative) {
    StartGame();
    // One level-1 car costs 2,000,000,000, which still fits in 32 bits; the sum over the cars
    // passes the limit of 2,147,483,647 from the second car on.
    SetCarPrice(1'000'000'000, 0);
    CarsDrove({1, 1, 1});  // three times two billion
    EXPECT_EQ(Handler().CrashReward(), std::numeric_limits<std::int32_t>::max());
}

namespace {
class TestMoneyLabel : public Quarrix::BaseUIMoneySpawner {
public:
    void StartEffect(int moneyCount) override { shown.push_back(moneyCount); }
    // Static, so the amounts can be read after the label's node is destroyed. It is shared by all
    // instances, so a test has to clear it first.
    static inline std::vector<int> shown;
};
// Registers the component type during static initialisation, before a test's template adds it to a
// node.
const engine::reflect::ComponentType<TestMoneyLabel> kTestMoneyLabel{"TestMoneyLabel"};
}  // namespace

TEST_F(LevelMoneyTest, ADeathPaysAtOnceAndShowsTheAmountWhereItHappenedForTheDisplaysLifetime) {
    StartGame();
    // The display is found in the world by this template's name. The config holds just a pointer
    // to the template, so it has to outlive the calls below.
    engine::Template label{"ShownMoney", [](engine::Node& root) { root.AddComponent<TestMoneyLabel>(); }};
    MoneySpawnerCanvasConfig display;
    display.moneySpawner = &label;
    display.destroyTime = 1.f;
    engine::Node* dying = world.CreateNode("Dying");
    dying->SetPosition({3.f, 0.f, 7.f});
    auto* reward = dying->AddComponent<Quarrix::Roadsiege::DeathMoneyRewardComponent>();
    TestMoneyLabel::shown.clear();
    const int before = Money();
    reward->ApplyMoneyReward(5, &display);
    EXPECT_EQ(Money(), before + 5);
    // Looks at the last entry alone, because the log was not cleared after the game started.
    EXPECT_EQ(log.changes.back(), std::make_pair(MoneySource::EnemyDie, 5));
    EXPECT_EQ(TestMoneyLabel::shown, std::vector<int>{5});
    engine::Node* shownAt = world.Find("ShownMoney");
    ASSERT_NE(shownAt, nullptr);
    EXPECT_EQ(shownAt->Position(), engine::Vec3(3.f, 0.f, 7.f));
    // Taken while the node is alive: the raw pointer would dangle after the wait, whereas the Ref
    // turns false.
    engine::Ref<engine::Node> kept(shownAt);
    Seconds(1.1f);
    EXPECT_FALSE(kept) << "the display goes after its lifetime";

    // The same config is passed again, so the flag alone makes the difference: the label count
    // stays at 1 while the money rises by another 5.
    reward->isVisualEffect = false;
    reward->ApplyMoneyReward(5, &display);
    EXPECT_EQ(TestMoneyLabel::shown.size(), 1u) << "without the visual effect the money is paid silently";
    EXPECT_EQ(Money(), before + 10);
}
