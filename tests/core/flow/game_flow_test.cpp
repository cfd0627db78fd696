/*
 * Drives the real game scene through start, win, loss, restart and next level, and checks the
 * screens, analytics and saved record at each point. Two plain tests cover the arithmetic that
 * turns a level number into a list position. A scene test stores a record first if it needs one,
 * calls StartGame, fires LevelFinish itself instead of playing a fight, lets Seconds pass until
 * the end screen and taps a button with Press. Two derived fixtures replace GameSetupForTest to
 * add a pool or to change the content.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "app/game_install.hpp"
#include "config/campaign.hpp"
#include "core/events/event_tables.hpp"
#include "core/flow/level_template_choice.hpp"
#include "core/util/pool.hpp"
#include "core/util/pool_manager.hpp"
#include "core/util/pool_object.hpp"
#include "run/spawners/enemy_fighter_spawner.hpp"
#include "run/spawners/enemy_spawners_manager.hpp"
#include "engine/core/log.hpp"
#include "core/flow/game_scene_fixture.hpp"

using namespace flowtest;
using Quarrix::CoreLevelEvents;
using Quarrix::EventManager;
using Screens = std::vector<std::string>;

namespace {
struct Counter {
    int calls = 0;
    void Count() { ++calls; }
};
}  // namespace

TEST(LevelTemplateChoiceTest, ListOnceThenCycleFromTheOffset) {
    struct Case {
        int level, n, k, position, clamp;
    };
    // Below n the level number is the position. From n on it is k + (level - n) % (n - k): level
    // 34 of 20 with offset 5 gives 5 + 14 % 15 = 19, and 35 wraps to 5 + 15 % 15 = 5. The last
    // column is the plain remainder level % n, which ignores the offset, so it is 14 for level 34.
    const Case cases[] = {
        {0, 20, 5, 0, 0},   {19, 20, 5, 19, 19}, {20, 20, 5, 5, 0},  {21, 20, 5, 6, 1},  {34, 20, 5, 19, 14},
        {35, 20, 5, 5, 15}, {7, 8, 5, 7, 7},     {8, 8, 5, 5, 0},    {10, 8, 5, 7, 2},   {11, 8, 5, 5, 3},
        {1000, 8, 5, 7, 0}, {3, 8, 0, 3, 3},     {9, 8, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " of " + std::to_string(c.n) + ", offset " + std::to_string(c.k));
        EXPECT_EQ(Quarrix::LevelTemplatePosition(c.level, c.n, c.k), c.position);
        EXPECT_EQ(Quarrix::ClampLevelIndex(c.level, c.n), c.clamp);
    }
}

TEST(LevelTemplateChoiceTest, AListNoLongerThanTheOffsetKeepsPlayingItsLastLevel) {
    // Here n - k is -2 or 0, so there is no cycle to take a remainder over, and a remainder by
    // zero is undefined. Numbers past the end settle on n - 1 = 2 instead.
    EXPECT_EQ(Quarrix::LevelTemplatePosition(2, 3, 5), 2);
    EXPECT_EQ(Quarrix::LevelTemplatePosition(3, 3, 5), 2);
    EXPECT_EQ(Quarrix::LevelTemplatePosition(40, 3, 3), 2);
}

TEST_F(GameSceneTest, FirstStartPlaysLevelZeroWithOnlyTheGameplayScreenAndWritesTheDefaultRecordWithStartingPrices) {
    Counter started;
    // Listening starts before StartGame because the event fires during that call.
    EventManager::StartListening(CoreLevelEvents::StartNewLevel, &started, &Counter::Count);
    StartGame();

    EXPECT_EQ(started.calls, 1);
    ASSERT_NE(Levels().CurrentLevel(), nullptr);
    EXPECT_EQ(Playing(), Entry(0));
    EXPECT_EQ(Levels().CurrentLevelIndex(), 0);
    EXPECT_EQ(Levels().CurrentLevel()->LevelState(), Quarrix::LevelState::Start);
    EXPECT_NE(Levels().CurrentLevel()->GameField(), nullptr);
    EXPECT_EQ(ShownScreens(), Screens{"GamePlayScreen"});
    EXPECT_EQ(world.time.targetFrameRate, 60);
    // The default record, plus what the first frame adds: the starting prices, written together with
    // the starting money that the money counter put into the record.
    EXPECT_EQ(SavedText(),
              "{\"Resources\":{\"Money\":500},\"LevelNumber\":0,\"MoneyCount\":0,\"GameFieldValues\":null,\"OpenRowsCount\":1,"
              "\"LastOpenCarIndex\":0,\"BuyContentCosts\":{\"Car\":200,\"Row\":1000},\"isOnVibration\":true,\"isOnSounds\":true,"
              "\"isOnBackgroundSound\":true,\"TutorialIndex\":0}");
    // The table was given the address of a local, so the listener is removed before that local
    // goes out of scope.
    EventManager::StopListening(CoreLevelEvents::StartNewLevel, &started, &Counter::Count);
}

TEST_F(GameSceneTest, SavedLevelNumberPastTheListPlaysTheCycleAndClampsByRemainder) {
    // The length comes from the content, so the test holds when levels are added. With 20 levels
    // and an offset of 5, n + 1 is 21, which plays position 5 + 1 = 6 and clamps to 21 % 20 = 1.
    // The cycle must have at least two levels, or the position would wrap back to the offset.
    const int n = roadsiege::BuiltInContent()->Record<Quarrix::CoreConfig>("configs/core")->Campaign()->LevelCount();
    StoreRecordWithLevel(n + 1);  // a record is read when the game scene starts
    StartGame();
    EXPECT_EQ(Playing(), Entry(Campaign().cycleLevelOffset + 1)) << "the second level past the list is the cycle's second";
    EXPECT_EQ(Levels().CurrentLevelIndex(), n + 1);
    EXPECT_EQ(Levels().ClampCurrentLevelIndex(), 1);
}

TEST_F(GameSceneTest, WinShowsConfettiThenTheWinScreenAndSavesTheNextNumber) {
    // The record counts levels from 0 and the analytics names count from 1, so 3 is reported as
    // Level4. The stored TutorialIndex is 2, which lets the check for 0 below show that a win
    // resets it.
    StoreRecordWithLevel(3);
    StartGame();
    EventManager::TriggerEvent(CoreLevelEvents::LevelFinish, true);

    EXPECT_EQ(analytics->progressions.back(), "complete:Level4");
    EXPECT_EQ(ShownScreens(), Screens{"ConfettiScreen"});
    EXPECT_EQ(Levels().CurrentLevel()->LevelState(), Quarrix::LevelState::Finish);
    EXPECT_EQ(SavedInt("LevelNumber"), 4);
    EXPECT_EQ(SavedInt("TutorialIndex"), 0);
    EXPECT_FALSE(Press("NextLevelButton")) << "the next-level button only appears with the win screen";

    // Stops 0.2 s short of the delay, then goes 0.3 s on to land about 0.1 s past it. The margins
    // keep the rounding to whole frames in Seconds from deciding the result.
    Seconds(Game().openWinWindowTime - 0.2f);
    EXPECT_EQ(ShownScreens(), Screens{"ConfettiScreen"});
    Seconds(0.3f);
    EXPECT_EQ(ShownScreens(), Screens{"WinScreen"});

    // A Ref turns false once its object is destroyed, where a raw pointer would dangle. Press
    // steps two frames, which gives the old level time to go.
    engine::Ref<Quarrix::LevelController> finished = Levels().CurrentLevel();
    ASSERT_TRUE(Press("NextLevelButton"));
    EXPECT_FALSE(finished) << "the finished level is gone by the next frame";
    EXPECT_EQ(Levels().CurrentLevelIndex(), 4);
    EXPECT_EQ(Playing(), Entry(4));
    EXPECT_EQ(Levels().CurrentLevel()->LevelState(), Quarrix::LevelState::Start);
    EXPECT_EQ(SavedInt("LevelNumber"), 4);
    EXPECT_EQ(ShownScreens(), Screens{"GamePlayScreen"});
}

TEST_F(GameSceneTest, LossKeepsTheNumberAndRestartReplaysTheSameTemplate) {
    StoreRecordWithLevel(3);
    StartGame();
    engine::Ref<Quarrix::LevelController> first = Levels().CurrentLevel();
    EventManager::TriggerEvent(CoreLevelEvents::LevelFinish, false);

    // Unlike a win, a loss leaves the saved number at 3 and the tutorial index at the record's 2.
    // The lose screen waits for the same openWinWindowTime, with no screen shown meanwhile.
    EXPECT_EQ(analytics->progressions.back(), "fail:Level4");
    EXPECT_EQ(ShownScreens(), Screens{});
    EXPECT_EQ(SavedInt("LevelNumber"), 3);
    EXPECT_EQ(SavedInt("TutorialIndex"), 2);
    Seconds(Game().openWinWindowTime + 0.1f);
    EXPECT_EQ(ShownScreens(), Screens{"LoseScreen"});

    ASSERT_TRUE(Press("RestartButton"));
    EXPECT_FALSE(first);
    EXPECT_EQ(Levels().CurrentLevelIndex(), 3);
    EXPECT_EQ(Playing(), Entry(3));
    EXPECT_EQ(SavedInt("LevelNumber"), 3);
    EXPECT_EQ(ShownScreens(), Screens{"GamePlayScreen"});
}

// A level lost again and again sends fewer enemies: each loss in a row after the first takes an eighth
// of every lane's list off its end (here; the shipped scene authors its own), down to half, at least
// one enemy a list; a win, or another level, starts the count again.
TEST_F(GameSceneTest, ARetryOfALevelLostAgainAndAgainSendsFewerEnemies) {
    // The first level of the campaign with a list long enough to see it shorten.
    const Quarrix::Campaign* campaign = roadsiege::BuiltInContent()->Record<Quarrix::Campaign>("configs/campaign");
    ASSERT_NE(campaign, nullptr);
    int place = -1;
    for (std::size_t i = 0; i < campaign->levels.size() && place < 0; ++i)
        for (const auto& lane : campaign->levels[i].Waves().Configs())
            if (lane && lane->EnemySpawnStructs().size() >= 4) place = static_cast<int>(i);
    ASSERT_GE(place, 0);
    StoreRecordWithLevel(place);
    StartGame();
    // Set after StartGame because the level manager is reached through the scene's GameManager.
    // The first level already exists by then, so the values act from the first restart on.
    Levels().retryEase = 0.125f;
    Levels().retryFloor = 0.5f;
    Levels().retryGrace = 1;
    // Looks the level up on each call, since a restart replaces it and its spawners. The
    // comparison with the lane lists relies on the spawners being found in the order of Configs().
    auto sent = [&] {
        std::vector<int> out;
        for (auto* spawner : Levels().CurrentLevel()->GetNode()->GetComponentsInChildren<Quarrix::Roadsiege::EnemyFighterSpawner>(true))
            out.push_back(spawner->AllEnemiesCount);
        return out;
    };
    std::vector<int> lists;
    for (const auto& lane : Playing()->Waves().Configs()) lists.push_back(static_cast<int>(lane->EnemySpawnStructs().size()));
    ASSERT_EQ(sent(), lists) << "a first try sends every list whole";
    int total = 0;
    for (int n : lists) total += n;
    // Six losses cover the whole slope and one step at the floor: the share kept is 1, 0.875,
    // 0.75, 0.625, 0.5 and 0.5 again, where the slope alone would give 0.375.
    for (int losses = 1; losses <= 6; ++losses) {
        SCOPED_TRACE(losses);
        EventManager::TriggerEvent(CoreLevelEvents::LevelFinish, false);
        EXPECT_EQ(Levels().LossesInARow(), losses);
        Seconds(Game().openWinWindowTime + 0.1f);
        ASSERT_TRUE(Press("RestartButton"));
        Seconds(0.1f);
        const double keep = std::max(0.5, 1.0 - 0.125 * (losses - 1));
        std::vector<int> expected;
        int sum = 0;
        for (int n : lists) {
            // lround takes halves away from zero, so a list of 4 goes 4, 4 (from 3.5), 3, 3 (from
            // 2.5), 2, 2. Each lane is rounded on its own, and the manager's total must be the sum
            // of those rounded counts.
            expected.push_back(std::max(1, static_cast<int>(std::lround(n * keep))));
            sum += expected.back();
        }
        EXPECT_EQ(sent(), expected);
        const auto* manager = Levels().CurrentLevel()->GetNode()->GetComponent<Quarrix::Roadsiege::EnemySpawnersManager>();
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(manager->AllEnemiesCount(), sum) << "the progress counts what is sent";
        EXPECT_LE(sum, total);
    }
    // The streak stands at six here; the win clears it, so the next loss counts as 1 and not 7.
    EventManager::TriggerEvent(CoreLevelEvents::LevelFinish, true);
    EXPECT_EQ(Levels().LossesInARow(), 0);
    Seconds(Game().openWinWindowTime + 0.1f);
    ASSERT_TRUE(Press("NextLevelButton"));
    Seconds(0.1f);
    EventManager::TriggerEvent(CoreLevelEvents::LevelFinish, false);
    EXPECT_EQ(Levels().LossesInARow(), 1) << "the next level's first loss";
}

// Only a record can hold the largest level number; winning it must not wrap round to a negative one.
TEST_F(GameSceneTest, TheLargestLevelNumberStaysTheLargestThroughWinAndNextLevel) {
    // The number a win saves and the one in the analytics name are both one above the level, and
    // adding one to the largest int is undefined. Both are held at 2147483647 instead.
    StoreRecordWithLevel(std::numeric_limits<int>::max());
    StartGame();
    EventManager::TriggerEvent(CoreLevelEvents::LevelFinish, true);
    EXPECT_EQ(analytics->progressions.back(), "complete:Level2147483647");
    EXPECT_EQ(SavedInt("LevelNumber"), std::numeric_limits<int>::max());
    Seconds(Game().openWinWindowTime + 0.1f);
    ASSERT_TRUE(Press("NextLevelButton"));
    EXPECT_EQ(Levels().CurrentLevelIndex(), std::numeric_limits<int>::max());
    EXPECT_EQ(SavedInt("LevelNumber"), std::numeric_limits<int>::max());
    EventManager::TriggerEvent(CoreLevelEvents::LevelFinish, false);
    EXPECT_EQ(analytics->progressions.back(), "fail:Level2147483647");
}

TEST_F(GameSceneTest, WithoutAnAnalyticsManagerTheFlowIsUnchanged) {
    StartGame();
    // A destroyed node is gone by the next frame, hence the step before the event. The recorder
    // belongs to the world and not to this node, so it can still be read.
    world.Destroy(world.Find("GAManager"));
    world.Step(kDt);
    EventManager::TriggerEvent(CoreLevelEvents::LevelFinish, true);
    EXPECT_TRUE(analytics->progressions.empty());
    EXPECT_EQ(SavedInt("LevelNumber"), 1);
    Seconds(Game().openWinWindowTime + 0.1f);
    EXPECT_EQ(ShownScreens(), Screens{"WinScreen"});
}

TEST_F(GameSceneTest, LevelStateGoesStartFightFinishAndStaysThere) {
    StartGame();
    // The reference stays good because no button is pressed to replace the level. The second
    // StartFight shows that a late fight event does not reopen a decided level.
    Quarrix::LevelController& level = *Levels().CurrentLevel();
    EventManager::TriggerEvent(Quarrix::Roadsiege::FightEvents::StartFight);
    EXPECT_EQ(level.LevelState(), Quarrix::LevelState::Fight);
    EventManager::TriggerEvent(CoreLevelEvents::LevelFinish, false);
    EXPECT_EQ(level.LevelState(), Quarrix::LevelState::Finish);
    EventManager::TriggerEvent(Quarrix::Roadsiege::FightEvents::StartFight);
    EXPECT_EQ(level.LevelState(), Quarrix::LevelState::Finish);
}

namespace {
// Counts how often it is taken back, so that a test can tell one return from two.
class Token : public engine::Component, public Quarrix::IPoolObject {
public:
    engine::Node* SceneNode() const override { return GetNode(); }
    void RetunrToPool() override { ++returns; }
    int returns = 0;
};

// The game scene with one more pool, of a test template, added before the pool manager wakes.
class PooledGameSceneTest : public GameSceneTest {
protected:
    engine::Template token{"Token", [](engine::Node& root) { root.AddComponent<Token>(); }};

    roadsiege::GameSetup GameSetupForTest() override {
        return roadsiege::GameSetup{roadsiege::BuiltInContent(), [this](engine::World& w) {
                                        engine::Node* pools = w.Find("PoolManager");
                                        // ASSERT_NE leaves this lambda alone: the test body still
                                        // runs, without the token pool and already marked as
                                        // failed.
                                        ASSERT_NE(pools, nullptr);
                                        w.CreateNode("TokenPool", pools)->AddComponent<Quarrix::Pool>(&token, 2);
                                    }};
    }
};
}  // namespace

namespace {
// The game's content as loaded, but with a negative cycle offset put into its campaign afterwards (the
// load itself refuses one).
class NegativeCycleOffsetTest : public GameSceneTest {
protected:
    roadsiege::GameSetup GameSetupForTest() override {
        // Loads a store of its own, so the edit does not reach the content that the other scene
        // tests play from.
        std::vector<engine::content::LoadError> errors;
        std::unique_ptr<engine::content::ContentStore> own = engine::content::ContentStore::Load(roadsiege::DefaultContentDir(), errors);
        if (!own) return {};
        own->Edit<Quarrix::Campaign>("configs/campaign")->cycleLevelOffset = -3;
        return roadsiege::GameSetup{std::move(own), {}};
    }
};
}  // namespace

// Checked at start-up with the rest of the level list: a negative offset would choose positions before
// the start of the list for every level number past it.
TEST_F(NegativeCycleOffsetTest, IsRefusedAtStartUpAndNoLevelIsPlayed) {
    StoreRecordWithLevel(1000);
    engine::LogCapture log;
    StartGame();
    EXPECT_TRUE(log.Contains("error: GameManager: the campaign's cycleLevelOffset is -3; it must be 0 or more")) << log.Text();
    EXPECT_EQ(Levels().CurrentLevel(), nullptr);
    EXPECT_EQ(SavedInt("LevelNumber"), 1000);
}

TEST_F(PooledGameSceneTest, RestartCancelsPendingDelayedReturnsAndTakesEveryObjectBack) {
    StartGame();
    Quarrix::PoolManager& pools = *Quarrix::PoolManager::Instance();
    // The pool is chosen by its template's prototype. Both objects are placed under the level
    // node, which the restart destroys, so anything still there would go with it.
    Quarrix::IPoolObject* prototype = world.Prototype(token).GetComponent<Quarrix::IPoolObject>();
    engine::Node* levelNode = Levels().CurrentLevel()->GetNode();
    Quarrix::IPoolObject* late = pools.GetPoolObject(prototype, engine::Vec3(0.f), engine::Quat(1.f, 0.f, 0.f, 0.f), levelNode);
    Quarrix::IPoolObject* kept = pools.GetPoolObject(prototype, engine::Vec3(0.f), engine::Quat(1.f, 0.f, 0.f, 0.f), levelNode);
    ASSERT_NE(late, nullptr);
    ASSERT_NE(kept, nullptr);
    engine::Ref<Token> lateToken(dynamic_cast<Token*>(late));
    engine::Ref<Token> keptToken(dynamic_cast<Token*>(kept));
    // One object has a return due in 10 seconds and the other has none. openWinWindowTime must be
    // well below that, or the return would come due before the restart could cancel it.
    pools.ReturnObject(late, 10.f);

    EventManager::TriggerEvent(CoreLevelEvents::LevelFinish, false);
    Seconds(Game().openWinWindowTime + 0.1f);
    ASSERT_TRUE(Press("RestartButton"));

    // Both survived the old level's destruction because they were back under their pool first.
    ASSERT_TRUE(lateToken);
    ASSERT_TRUE(keptToken);
    EXPECT_FALSE(pools.IsHandedOut(late));
    EXPECT_FALSE(pools.IsHandedOut(kept));
    EXPECT_FALSE(lateToken->GetNode()->ActiveSelf());
    EXPECT_EQ(lateToken->returns, 1);
    // Carries the clock past the original due time; a timer still running would raise the count to
    // 2.
    Seconds(10.f);
    EXPECT_EQ(lateToken->returns, 1) << "the cancelled delayed return must not come back later";
}
