#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "config/enemy_spawner_config.hpp"
#include "core/util/pool_object.hpp"
#include "field/contents/car_fixture.hpp"
#include "run/spawners/enemy_fighter_spawner.hpp"
#include "run/spawners/enemy_spawners_manager.hpp"
#include "run/spawners/stop_spawn_trigger.hpp"

using namespace carstest;

namespace {

// An enemy the pools can hold.
class EnemyPawn : public Pawn, public IPoolObject {
public:
    EnemyPawn() { isPlayer = false; }
    engine::Node* SceneNode() const override { return GetNode(); }
    void RetunrToPool() override {}
};

// Fired "UpdateFightersPercent" values.
struct ProgressLog {
    std::vector<float> values;
    void On(float v) { values.push_back(v); }
    ProgressLog() { EventManager::StartListening(FightEvents::UpdateFightersPercent, this, &ProgressLog::On); }
    ~ProgressLog() { EventManager::StopListening(FightEvents::UpdateFightersPercent, this, &ProgressLog::On); }
    ProgressLog(const ProgressLog&) = delete;
    ProgressLog& operator=(const ProgressLog&) = delete;
};

class SpawnerTest : public CarFixture {
protected:
    explicit SpawnerTest(CarSet carSet = CarSet::Complete) : CarFixture(kMaxLevels, carSet) {}

    // Steps until the spawner has made `count` fighters in all (at most maxSeconds); the times at
    // which each of them came, in seconds since the call.
    std::vector<float> SpawnTimes(PlayerColumnFighterSpawner* spawner, int count, float maxSeconds = 30.f) {
        std::vector<float> times;
        const double start = world.time.time;
        int seen = spawner->SpawnedCount();
        for (int i = 0; i < static_cast<int>(maxSeconds / kDt) && static_cast<int>(times.size()) < count; ++i) {
            world.Step(kDt);
            for (; seen < spawner->SpawnedCount(); ++seen) times.push_back(static_cast<float>(world.time.time - start));
        }
        return times;
    }
    static PlayerColumnFighterSpawner* SpawnerOf(CarMergeComponent* car) { return SkinOf(car)->Spawner(); }

    // Enemy posts in the last cell of the given columns, each with a spawn point 10 units ahead, and
    // a level-wide manager handing them the lists made so far with List, in scene order.
    void BuildFieldWithEnemies(int columnCount, int cellCount, std::vector<int> postColumns) {
        BuildField(
            columnCount, cellCount, true,
            [cellCount, postColumns](engine::Node& cell, int c, int k) {
                if (k != cellCount - 1 || std::find(postColumns.begin(), postColumns.end(), c) == postColumns.end()) return;
                engine::World& w = cell.GetWorld();
                engine::Node* post = w.CreateNode("EnemyPost", &cell);
                post->AddComponent<BaseCellContent>();
                post->AddComponent<EnemyFighterSpawner>();
                post->AddComponent<SpawnerActivator>();
                engine::Node* spawn = w.CreateNode("SpawnPoint", post);
                spawn->SetLocalPosition({0.f, 0.f, 10.f});
                spawn->AddComponent<::SpawnTransform>();
            },
            [this](engine::Node& root) { root.AddComponent<EnemySpawnersManager>()->config = &managerConfig; });
        manager = columns.front()->GetNode()->Parent()->GetComponent<EnemySpawnersManager>();
    }
    // A list of `count` enemies of the given spawn times (the last repeated).
    EnemyFighterSpawnerConfig& List(std::vector<float> times, int count = -1) {
        lists.emplace_back();
        EnemyFighterSpawnerConfig& list = lists.back();
        if (count < 0) count = static_cast<int>(times.size());
        for (int i = 0; i < count; ++i) list.enemySpawnStructs.push_back({&enemyTemplate, times[std::min<std::size_t>(i, times.size() - 1)]});
        managerConfig.configs.push_back(&list);
        return list;
    }
    EnemyFighterSpawner* PostOf(int column) const {
        return columns[static_cast<std::size_t>(column)]->GetNode()->GetComponentInChildren<EnemyFighterSpawner>();
    }
    ColumnFighters* EnemiesOf(int column) const { return columns[static_cast<std::size_t>(column)]->EnemySpawnersManager()->EnemyFighters(); }
    ColumnFighters* PlayersOf(int column) const { return columns[static_cast<std::size_t>(column)]->PlayerColumnFightersManager()->PlayerFighters(); }
    EnemyPawn* Enemy(ColumnFighters* list, int i) const { return dynamic_cast<EnemyPawn*>(list->fighters[static_cast<std::size_t>(i)].Get()); }

    // A pawn of either side at a point, in a column's list.
    Pawn* Joined(int column, bool isPlayer, float z) {
        engine::Node* n = world.Instantiate(isPlayer ? pawnTemplate : enemyTemplate);
        n->SetPosition({columns[static_cast<std::size_t>(column)]->GetNode()->Position().x, 0.f, z});
        Pawn* p = n->GetComponent<Pawn>();
        (isPlayer ? PlayersOf(column) : EnemiesOf(column))->AddFighter(p);
        return p;
    }

    engine::Template enemyTemplate{"EnemyPawn", [](engine::Node& root) { root.AddComponent<EnemyPawn>(); }};
    std::deque<EnemyFighterSpawnerConfig> lists;
    EnemyFightersManagerConfig managerConfig;
    EnemySpawnersManager* manager = nullptr;
    ProgressLog progress;
};

// --- car spawners -----------------------------------------------------------------------------

struct TimingCase {
    const char* name;
    bool configInTemplate;
    float firstAt;
};
void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }

class CarSpawnerTimings : public SpawnerTest, public ::testing::WithParamInterface<TimingCase> {
protected:
    CarSpawnerTimings() : SpawnerTest(GetParam().configInTemplate ? CarSet::WithSpawnerConfig : CarSet::Complete) {
        spawner[0].timerToFirstSpawn = 0.5f;
        spawner[0].timeSpawnInterval = 5.f;
        spawner[0].randomOffset = 0.f;
    }
};

// Without jitter the first fighter comes timerToFirstSpawn after "StartFight" and then one every
// timeSpawnInterval; a skin template without a config of its own waits the default 5 s for its
// first, whatever its level's config says, and then follows the level's interval.
TEST_P(CarSpawnerTimings, FirstFighterThenOneEveryInterval) {
    BuildField(1, 2);
    CarMergeComponent* car = MakeCar(0, 100, CellAt(0, 0));
    world.Step(kDt);
    StartFight();
    const std::vector<float> times = SpawnTimes(SpawnerOf(car), 3);
    ASSERT_EQ(times.size(), 3u);
    const float first = GetParam().firstAt;
    EXPECT_NEAR(times[0], first, 1.5f * kDt);
    EXPECT_NEAR(times[1], first + 5.f, 1.5f * kDt);
    EXPECT_NEAR(times[2], first + 10.f, 1.5f * kDt);
}

INSTANTIATE_TEST_SUITE_P(Spawner, CarSpawnerTimings,
                         ::testing::Values(TimingCase{"ConfigInTheSkinTemplate", true, 0.5f}, TimingCase{"NoConfigInTheSkinTemplate", false, 5.f}),
                         [](const auto& info) { return std::string(info.param.name); });

class JitteredCarSpawners : public SpawnerTest {
protected:
    JitteredCarSpawners() : SpawnerTest(CarSet::WithSpawnerConfig) {
        spawner[0].timerToFirstSpawn = 0.5f;
        spawner[0].timeSpawnInterval = 5.f;
        spawner[0].randomOffset = 1.f;
    }
};

// With a jitter of 1 s the first fighter comes between the first frame and 1.5 s, the later ones 4
// to 6 s apart, each drawn anew.
TEST_F(JitteredCarSpawners, DrawEachWaitAnewWithinTheJitter) {
    BuildField(6, 1);
    std::vector<PlayerColumnFighterSpawner*> spawners;
    for (int c = 0; c < 6; ++c) spawners.push_back(SpawnerOf(MakeCar(0, 100, CellAt(c, 0))));
    world.Step(kDt);
    StartFight();
    std::vector<std::vector<float>> times(spawners.size());
    std::vector<int> seen(spawners.size(), 0);
    for (int f = 0; f < static_cast<int>(20.f / kDt); ++f) {
        world.Step(kDt);
        for (std::size_t i = 0; i < spawners.size(); ++i)
            for (; seen[i] < spawners[i]->SpawnedCount(); ++seen[i]) times[i].push_back(static_cast<float>(f + 1) * kDt);
    }
    std::vector<float> firsts, gaps;
    for (const auto& t : times) {
        ASSERT_GE(t.size(), 3u);
        firsts.push_back(t[0]);
        for (std::size_t k = 1; k < t.size(); ++k) gaps.push_back(t[k] - t[k - 1]);
    }
    for (float first : firsts) {
        EXPECT_GE(first, kDt * 0.5f);
        EXPECT_LE(first, 1.5f + kDt);
    }
    for (float gap : gaps) {
        EXPECT_GE(gap, 4.f - kDt);
        EXPECT_LE(gap, 6.f + kDt);
    }
    EXPECT_GT(*std::max_element(gaps.begin(), gaps.end()) - *std::min_element(gaps.begin(), gaps.end()), 0.3f) << "the waits differ";
}

class CarSpawnerTest : public SpawnerTest {
protected:
    CarSpawnerTest() : SpawnerTest(CarSet::WithSpawnerConfig) {
        spawner[0].timerToFirstSpawn = 2.f;
        spawner[0].timeSpawnInterval = 4.f;
        spawner[0].randomOffset = 0.5f;
    }
};

// A car held during the fight stops counting; dropped into an empty cell it starts its count again
// from a fresh jitter, keeping the threshold it had.
TEST_F(CarSpawnerTest, AHeldCarPausesItsCountAndADropIntoAnEmptyCellStartsItAgain) {
    BuildField(2, 2);
    CarMergeComponent* car = MakeCar(0, 100, CellAt(0, 0));
    PlayerColumnFighterSpawner* s = SpawnerOf(car);
    world.Step(kDt);
    StartFight();
    RunSeconds(1.f);
    auto* drag = car->GetNode()->GetComponent<CarDragComponent>();
    drag->StartDrag();
    const float held = s->Timer();
    RunSeconds(3.f);
    EXPECT_FLOAT_EQ(s->Timer(), held);
    EXPECT_EQ(s->SpawnedCount(), 0);

    BaseCellContent* content = car->GetNode()->GetComponent<BaseCellContent>();
    CellAt(0, 0)->SetCellContent(nullptr);
    CellAt(1, 1)->SetCellContent(content);
    drag->EndDragToEmptyCell();
    drag->EndDrag();
    EXPECT_GE(s->Timer(), -0.5f);
    EXPECT_LE(s->Timer(), 0.5f);
    EXPECT_NE(s->Timer(), held);
    EXPECT_FLOAT_EQ(s->ActiveSpawnTime(), 2.f);
    const float wait = 2.f - s->Timer();
    const std::vector<float> times = SpawnTimes(s, 1);
    ASSERT_EQ(times.size(), 1u);
    EXPECT_NEAR(times[0], wait, 1.5f * kDt);
}

// The cell's timer bar fills with the count, from hidden (0.01 or less) to full; a car switched off
// empties it.
TEST_F(CarSpawnerTest, TheCellsTimerBarFollowsTheCount) {
    BuildField(1, 1);
    CarMergeComponent* car = MakeCar(0, 100, CellAt(0, 0));
    PlayerColumnFighterSpawner* s = SpawnerOf(car);
    ColoringSurface* bar = CellAt(0, 0)->CellColoringComponent()->SpawnTimerSurface();
    world.Step(kDt);
    StartFight();
    SpawnTimes(s, 1);
    RunSeconds(2.f);
    EXPECT_TRUE(bar->GetNode()->ActiveSelf());
    EXPECT_NEAR(bar->GetNode()->LocalScale().x, s->Timer() / 4.f, 0.01f);
    EXPECT_GT(bar->GetNode()->LocalScale().x, 0.3f);
    car->GetNode()->GetComponent<CarDragComponent>()->StartDrag();
    EXPECT_FALSE(bar->GetNode()->ActiveSelf());
}

// Before "StartFight" a car put down or bought stays off; a spawn without a cell makes nothing.
TEST_F(CarSpawnerTest, OutsideTheFightOrWithoutACellNothingIsSpawned) {
    BuildField(1, 2);
    CarMergeComponent* car = MakeCar(0, 100, CellAt(0, 0));
    car->GetNode()->GetComponent<BaseCellContent>()->DoEffectAfterBuy();
    RunSeconds(3.f);
    EXPECT_FALSE(SpawnerOf(car)->SpawnerActivator()->IsActiveSpawner());
    EXPECT_EQ(SpawnerOf(car)->SpawnedCount(), 0);

    CarMergeComponent* loose = MakeCar(0, 100);
    SpawnerOf(loose)->Spawn();
    EXPECT_EQ(SpawnerOf(loose)->SpawnedCount(), 0);
}

// A car's fighter is made fresh at its spawn point, under its column's node, and sent up the column.
TEST_F(CarSpawnerTest, ACarsFighterJoinsItsColumnFromTheSpawnPoint) {
    BuildField(2, 2, true);
    CarMergeComponent* car = MakeCar(0, 100, CellAt(1, 1));
    world.Step(kDt);
    SpawnerOf(car)->Spawn();
    ASSERT_EQ(PlayersOf(1)->FightersCount(), 1);
    Pawn* p = dynamic_cast<Pawn*>(PlayersOf(1)->fighters[0].Get());
    EXPECT_EQ(p->GetNode()->Parent(), columns[1]->GetNode());
    EXPECT_NEAR(glm::distance(p->GetNode()->Position(), SpawnerOf(car)->SpawnTransform()->Position()), 0.f, 1e-5f);
    EXPECT_NEAR(p->sentTo.z, 1.f, 1e-5f);
}

// A car away from its lane when its count runs out (let go over another lane, on its way back to its
// cell) still sends its fighter up its own lane: beside it, the fighter would walk a column it does not
// fight for.
TEST_F(CarSpawnerTest, ACarAwayFromItsLaneSendsItsFighterUpItsOwnLane) {
    BuildField(3, 2, true);
    CarMergeComponent* car = MakeCar(0, 100, CellAt(0, 1));
    world.Step(kDt);
    engine::Node* body = SkinOf(car)->GetNode();
    const engine::Vec3 home = SpawnerOf(car)->SpawnTransform()->Position();
    body->SetPosition(body->Position() + engine::Vec3(4.f, 0.f, 0.5f));  // over column 2
    SpawnerOf(car)->Spawn();
    ASSERT_EQ(PlayersOf(0)->FightersCount(), 1);
    EXPECT_EQ(PlayersOf(2)->FightersCount(), 0);
    const engine::Vec3 at = PlayersOf(0)->fighters[0]->GetNode()->Position();
    EXPECT_NEAR(at.x, CellAt(0, 1)->GetNode()->Position().x, 1e-5f) << "in its car's lane";
    EXPECT_NEAR(at.z, home.z + 0.5f, 1e-5f) << "as far up it as the car is";
}

// A stop-spawn trigger switches its spawner off for a fighter of the spawner's own side only.
TEST_F(SpawnerTest, AStopSpawnTriggerReactsToItsOwnSideOnly) {
    List({0.f, 100.f}, 2);
    BuildFieldWithEnemies(2, 2, {1});
    CarMergeComponent* car = MakeCar(0, 100, CellAt(0, 0));
    world.Step(kDt);
    StartFight();
    auto addTrigger = [&](engine::Node* under) {
        engine::Node* n = world.CreateNode("StopSpawn", under);
        n->AddComponent<StopSpawnTrigger>();
        n->AddComponent<engine::BoxCollider>(engine::Vec3(1.f), engine::Vec3(0.f), true);
        return n;
    };
    engine::Node* carTrigger = addTrigger(SpawnerOf(car)->GetNode());
    engine::Node* postTrigger = addTrigger(PostOf(1)->GetNode());
    EXPECT_TRUE(carTrigger->GetComponent<StopSpawnTrigger>()->isPlayer());
    EXPECT_FALSE(postTrigger->GetComponent<StopSpawnTrigger>()->isPlayer());
    auto walkIn = [&](engine::Node* trigger, bool isPlayer) {
        engine::Node* n = world.Instantiate(isPlayer ? pawnTemplate : enemyTemplate);
        n->SetPosition(trigger->Position());
        n->AddComponent<engine::BoxCollider>(engine::Vec3(0.3f));
        world.Step(kDt);
    };
    SpawnerActivator* carSwitch = SpawnerOf(car)->SpawnerActivator();
    SpawnerActivator* postSwitch = PostOf(1)->SpawnerActivator();
    walkIn(carTrigger, false);
    walkIn(postTrigger, true);
    EXPECT_TRUE(carSwitch->IsActiveSpawner());
    EXPECT_TRUE(postSwitch->IsActiveSpawner());
    walkIn(carTrigger, true);
    walkIn(postTrigger, false);
    EXPECT_FALSE(carSwitch->IsActiveSpawner());
    EXPECT_FALSE(postSwitch->IsActiveSpawner());
}

// --- enemy spawners ---------------------------------------------------------------------------

struct PoolCase {
    const char* name;
    bool pooled;
};
void PrintTo(const PoolCase& c, std::ostream* os) { *os << c.name; }

class EnemyListTest : public SpawnerTest, public ::testing::WithParamInterface<PoolCase> {};

// A list timed 0, 2, 2: the first enemy on the first active frame, the next two 2 s apart, then the
// spawner switches itself off with nothing left. Each enemy comes at the spawn point into the
// column's enemy list, sent down the column, from the template's pool when there is one.
TEST_P(EnemyListTest, SpawnsEachEntryAfterItsTimeThenStops) {
    if (GetParam().pooled) {
        engine::Node* node = world.CreateNode("Pools");
        node->SetActive(false);
        node->AddComponent<PoolManager>();
        world.CreateNode("EnemyPool", node)->AddComponent<Pool>(&enemyTemplate, 3);
        node->SetActive(true);
    }
    List({0.f, 2.f, 2.f});
    BuildFieldWithEnemies(1, 3, {0});
    EnemyFighterSpawner* post = PostOf(0);
    ASSERT_EQ(post->AllEnemiesCount, 3);
    EXPECT_EQ(columns[0]->EnemySpawnersManager()->AllEnemiesCount(), 3);
    RunSeconds(1.f);
    EXPECT_EQ(post->SpawnedEnemyCount, 0) << "nothing before the fight";

    StartFight();
    std::vector<float> times;
    const double start = world.time.time;
    for (int f = 0; f < static_cast<int>(6.f / kDt); ++f) {
        const int before = post->SpawnedEnemyCount;
        world.Step(kDt);
        if (post->SpawnedEnemyCount > before) times.push_back(static_cast<float>(world.time.time - start));
    }
    ASSERT_EQ(times.size(), 3u);
    EXPECT_NEAR(times[0], kDt, 1e-4f);
    EXPECT_NEAR(times[1] - times[0], 2.f, 1.5f * kDt);
    EXPECT_NEAR(times[2] - times[1], 2.f, 1.5f * kDt);
    EXPECT_EQ(post->RemainingEnemiesCount(), 0);
    EXPECT_FALSE(post->SpawnerActivator()->IsActiveSpawner());

    ColumnFighters* enemies = EnemiesOf(0);
    ASSERT_EQ(enemies->FightersCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EnemyPawn* e = Enemy(enemies, i);
        EXPECT_EQ(e->GetNode()->Parent(), columns[0]->GetNode());
        EXPECT_NEAR(e->sentTo.z, -1.f, 1e-5f);
        EXPECT_EQ(e->sentOff, 1);
        EXPECT_NEAR(e->GetNode()->Position().z, CellAt(0, 2)->GetNode()->Position().z + 10.f, 1e-4f);
        if (PoolManager* pools = PoolManager::Instance()) {
            EXPECT_TRUE(pools->IsHandedOut(e));
        }
    }
    StartFight();
    RunSeconds(3.f);
    EXPECT_EQ(post->SpawnedEnemyCount, 3) << "an exhausted list spawns nothing more";
}

INSTANTIATE_TEST_SUITE_P(Spawner, EnemyListTest, ::testing::Values(PoolCase{"FromAPool", true}, PoolCase{"Fresh", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// With a jitter of 0.5 s each wait of a list timed 2 s apart is drawn anew from 1.5 to 2.5 s, the
// first from its activation too.
TEST_F(SpawnerTest, AnEnemyListsWaitsAreDrawnWithinItsJitter) {
    List({2.f}, 12);
    BuildFieldWithEnemies(1, 3, {0});
    EnemyFighterSpawner* post = PostOf(0);
    post->randomOffset = 0.5f;
    StartFight();
    std::vector<float> times;
    const double start = world.time.time;
    for (int f = 0; f < static_cast<int>(40.f / kDt) && times.size() < 12; ++f) {
        const int before = post->SpawnedEnemyCount;
        world.Step(kDt);
        if (post->SpawnedEnemyCount > before) times.push_back(static_cast<float>(world.time.time - start));
    }
    ASSERT_EQ(times.size(), 12u);
    std::vector<float> waits{times[0]};
    for (std::size_t i = 1; i < times.size(); ++i) waits.push_back(times[i] - times[i - 1]);
    for (float wait : waits) {
        EXPECT_GE(wait, 1.5f - kDt);
        EXPECT_LE(wait, 2.5f + 1.5f * kDt);
    }
    EXPECT_GT(*std::max_element(waits.begin(), waits.end()) - *std::min_element(waits.begin(), waits.end()), 0.3f) << "the waits differ";
}

// Two spawners of 3 and 5 enemies: 8 in the level; two enemy deaths publish 0.25, a player's death
// publishes nothing; a column ending after 1 of its 3 came, with 1 standing, counts 3 more.
TEST_F(SpawnerTest, TheLevelsProgressCountsDeathsAndWhatAFinishedColumnWillNeverFight) {
    List({0.f, 50.f}, 3);
    List({0.f, 50.f}, 5);
    BuildFieldWithEnemies(2, 2, {0, 1});
    ASSERT_EQ(manager->AllEnemiesCount(), 8);
    StartFight();
    RunSeconds(0.5f);
    ASSERT_EQ(PostOf(0)->SpawnedEnemyCount, 1);
    ASSERT_EQ(PostOf(1)->SpawnedEnemyCount, 1);
    Joined(1, false, 5.f);
    Joined(1, false, 6.f);

    Enemy(EnemiesOf(1), 1)->Die();
    Enemy(EnemiesOf(1), 1)->Die();
    ASSERT_EQ(progress.values.size(), 2u);
    EXPECT_FLOAT_EQ(progress.values.back(), 0.25f);
    Joined(0, true, 1.f)->Die();
    EXPECT_EQ(progress.values.size(), 2u);

    columns[0]->FinishWithCallAction(true);
    EXPECT_EQ(manager->DieEnemiesCount(), 2 + 2 + 1);
    EXPECT_FLOAT_EQ(progress.values.back(), 5.f / 8.f);
    EXPECT_FALSE(PostOf(0)->SpawnerActivator()->IsActiveSpawner());
}

// A column of 3 enemies: the third death (not the first two) speeds up the leading player fighter
// and switches the column's car spawners off for good.
TEST_F(SpawnerTest, TheColumnsLastEnemyDeathSpeedsUpTheLeaderAndStopsTheCars) {
    List({0.f, 0.f, 0.f});
    BuildFieldWithEnemies(1, 3, {0});
    CarMergeComponent* car = MakeCar(0, 100, CellAt(0, 0));
    world.Step(kDt);
    StartFight();
    RunSeconds(0.2f);
    ASSERT_EQ(EnemiesOf(0)->FightersCount(), 3);
    Pawn* rear = Joined(0, true, 3.f);
    Pawn* leader = Joined(0, true, 6.f);
    SpawnerActivator* carSwitch = SpawnerOf(car)->SpawnerActivator();

    Enemy(EnemiesOf(0), 0)->Die();
    Enemy(EnemiesOf(0), 0)->Die();
    EXPECT_EQ(leader->multiplier, 1.f);
    EXPECT_TRUE(carSwitch->IsActiveSpawner());
    EXPECT_EQ(columns[0]->EnemySpawnersManager()->AllEnemiesCount(), 1);
    Enemy(EnemiesOf(0), 0)->Die();
    EXPECT_EQ(leader->multiplier, 2.5f);
    EXPECT_EQ(rear->multiplier, 1.f);
    EXPECT_FALSE(carSwitch->IsActiveSpawner());
    carSwitch->SetIsActiveSpawner(true);
    EXPECT_FALSE(carSwitch->IsActiveSpawner()) << "nothing left to fight in the column";
}

}  // namespace
