#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "battle/fighter/fighter.hpp"
#include "config/enemy_spawner_config.hpp"
#include "core/util/game_layers.hpp"
#include "core/util/pool_object.hpp"
#include "engine/anim/animation.hpp"
#include "engine/content/content_store.hpp"
#include "engine/physics/rigidbody.hpp"
#include "field/contents/car_fixture.hpp"
#include "run/prison/door_lock.hpp"
#include "run/prison/enemy_open_door_trigger.hpp"
#include "run/prison/player_column_finish_trigger.hpp"
#include "run/prison/prison_station.hpp"
#include "run/prison/prison_station_door.hpp"
#include "run/spawners/enemy_fighter_spawner.hpp"
#include "run/spawners/enemy_spawners_manager.hpp"

using namespace carstest;

namespace {

// Degrees, the same angle however it wraps.
float AngleGap(float a, float b) {
    const float d = std::fmod(std::fabs(a - b), 360.f);
    return std::min(d, 360.f - d);
}
bool SameAngles(const engine::Vec3& a, const engine::Vec3& b, float tolerance = 0.01f) {
    return AngleGap(a.x, b.x) < tolerance && AngleGap(a.y, b.y) < tolerance && AngleGap(a.z, b.z) < tolerance;
}

// A door on its own, authored closed at (10, 90, 5) degrees, with its lock.
class DoorTest : public CarFixture {
protected:
    void SetUp() override {
        // Built as a template is, so the door finds its lock when it is created.
        stationTemplate = std::make_unique<engine::Template>("Station", [](engine::Node& root) {
            engine::World& w = root.GetWorld();
            engine::Node* doorNode = w.CreateNode("Door", &root);
            doorNode->SetLocalEulerAngles(kClosed);
            doorNode->AddComponent<PrisonStationDoor>();
            engine::Node* lockNode = w.CreateNode("Lock", doorNode);
            lockNode->SetLocalPosition({0.f, 1.f, 1.4f});
            lockNode->AddComponent<DoorLock>();
            lockNode->AddComponent<engine::Rigidbody>(true, 0.3f);
            lockNode->AddComponent<engine::BoxCollider>(engine::Vec3(0.2f));
        });
        station = world.Instantiate(*stationTemplate);
        door = station->GetComponentInChildren<PrisonStationDoor>();
        lock = station->GetComponentInChildren<DoorLock>();
        lockNode = lock->GetNode();
        ASSERT_EQ(door->Lock(), lock);
        world.Step(kDt);
    }
    engine::Vec3 DoorAngles() const { return door->GetNode()->LocalEulerAngles(); }
    // Frames until the running swing is over.
    int FramesToSettle() {
        int frames = 0;
        while (door->DoorState() == PrisonStationDoor::State::Opening || door->DoorState() == PrisonStationDoor::State::Closing) {
            world.Step(kDt);
            if (++frames > 600) break;
        }
        return frames;
    }

    static inline const engine::Vec3 kClosed{10.f, 90.f, 5.f};
    std::unique_ptr<engine::Template> stationTemplate;
    engine::Node* station = nullptr;
    PrisonStationDoor* door = nullptr;
    engine::Node* lockNode = nullptr;
    DoorLock* lock = nullptr;
};

// With openSpeed 5 a swing takes 0.2 s (about 12 frames): the door opens to y 0, keeping x and z,
// and lands exactly on its target; closing swings back to the authored angles.
TEST_F(DoorTest, ASwingTakesOneOverOpenSpeedAndEndsExactlyOnItsTarget) {
    door->Open(false);
    EXPECT_EQ(door->DoorState(), PrisonStationDoor::State::Opening);
    const int frames = FramesToSettle();
    EXPECT_GE(frames, 12);
    EXPECT_LE(frames, 13);
    EXPECT_EQ(door->DoorState(), PrisonStationDoor::State::Open);
    EXPECT_TRUE(SameAngles(DoorAngles(), {10.f, 0.f, 5.f}));
    EXPECT_EQ(door->GetNode()->LocalRotation(), door->OpenDoorLocalRotation());

    door->Close(false);
    FramesToSettle();
    EXPECT_EQ(door->DoorState(), PrisonStationDoor::State::Closed);
    EXPECT_EQ(door->GetNode()->LocalRotation(), door->CloseDoorLocalRotation());
    EXPECT_TRUE(SameAngles(DoorAngles(), kClosed));
    EXPECT_FALSE(lock->IsBroken()) << "no swing without the lock touches it";
}

// A door told to close while half open turns back from where it is, taking less than a full swing.
TEST_F(DoorTest, ACloseWhileHalfOpenTurnsBackFromWhereTheDoorIs) {
    door->Open(false);
    for (int i = 0; i < 5; ++i) world.Step(kDt);
    const float halfway = DoorAngles().y;
    ASSERT_GT(halfway, 20.f);
    ASSERT_LT(halfway, 80.f);
    door->Close(false);
    world.Step(kDt);
    EXPECT_GT(DoorAngles().y, halfway) << "on its way back from the current angle";
    EXPECT_LE(FramesToSettle(), 12);
    EXPECT_TRUE(SameAngles(DoorAngles(), kClosed));
}

// The lock breaks off once: it leaves the door for the door's parent, falls, and is hidden a second
// later; a second break changes nothing; putting it back makes it still, at its pose, shown.
TEST_F(DoorTest, TheLockBreaksOffOnceFallsAndIsPutBack) {
    const engine::Vec3 startAt = lockNode->Position();
    door->Open(true);
    EXPECT_EQ(lockNode->Parent(), station);
    EXPECT_FALSE(lockNode->GetComponent<engine::Rigidbody>()->IsKinematic());
    RunSeconds(0.5f);
    EXPECT_LT(lockNode->Position().y, startAt.y - 0.5f) << "it drops under gravity";
    EXPECT_TRUE(lockNode->ActiveSelf());
    RunSeconds(0.55f);
    EXPECT_FALSE(lockNode->ActiveSelf());

    door->Open(true);
    EXPECT_EQ(lockNode->Parent(), station);
    EXPECT_FALSE(lockNode->ActiveSelf());

    lock->CloseLock();
    EXPECT_TRUE(lockNode->ActiveSelf());
    EXPECT_TRUE(lockNode->GetComponent<engine::Rigidbody>()->IsKinematic());
    EXPECT_NEAR(glm::distance(lockNode->Position(), startAt), 0.f, 1e-4f);
    EXPECT_EQ(lockNode->Parent(), station) << "it stays under the node it fell from";
}

// --- the station's zones ----------------------------------------------------------------------

// An enemy the zones react to.
class Prisoner : public Pawn {
public:
    Prisoner() { isPlayer = false; }
};

// A column of two cells whose last holds the enemy post; its prison station stands 10 units ahead,
// its door zone just outside the door, its finish zone inside. Fighters from the fight content
// folder reach the finish zone.
class PrisonTest : public CarFixture {
protected:
    void SetUp() override {
        world.AddSubsystem<engine::Animation>();
        ConfigureGameLayerCollisions(world);
        std::vector<engine::content::LoadError> errors;
        fightContent = engine::content::ContentStore::Load(std::string(ROADSIEGE_TEST_DATA_DIR) + "/battle/fighter/content", errors);
        ASSERT_TRUE(fightContent);
        for (int i = 0; i < 3; ++i) enemyList.enemySpawnStructs.push_back({&prisonerTemplate, 100.f});
        managerConfig.configs.push_back(&enemyList);
        BuildField(
            1, 2, true,
            [](engine::Node& cell, int, int k) {
                if (k == 1) BuildPost(cell);
            },
            [this](engine::Node& root) { root.AddComponent<EnemySpawnersManager>()->config = &managerConfig; });
        Column* column = columns[0];
        station = column->PrisonStation();
        ASSERT_NE(station, nullptr);
        door = station->Door();
        ASSERT_NE(door, nullptr);
        spawner = column->GetNode()->GetComponentInChildren<EnemyFighterSpawner>();
        lockNode = door->Lock()->GetNode();
        column->FinishColumn.Add(this, &PrisonTest::OnFinishColumn);
        world.Step(kDt);
    }

    static void BuildPost(engine::Node& cell) {
        engine::World& w = cell.GetWorld();
        engine::Node* post = w.CreateNode("EnemyPost", &cell);
        post->AddComponent<BaseCellContent>();
        post->AddComponent<EnemyFighterSpawner>();
        post->AddComponent<SpawnerActivator>();
        engine::Node* prison = w.CreateNode("PrisonStation", post);
        prison->SetLocalPosition(kStationOffset);
        auto* station = prison->AddComponent<PrisonStation>();
        engine::Node* prisoners = w.CreateNode("PrisonerPoint", prison);
        prisoners->SetLocalPosition({0.f, 0.f, 1.8f});
        station->prisonerTransform = prisoners;
        engine::Node* doorNode = w.CreateNode("Door", prison);
        doorNode->SetLocalPosition({-0.8f, 0.f, -0.3f});
        doorNode->SetLocalEulerAngles({0.f, 90.f, 0.f});
        auto* door = doorNode->AddComponent<PrisonStationDoor>();
        engine::Node* lock = w.CreateNode("Lock", doorNode);
        lock->SetLocalPosition({0.f, 1.f, 1.4f});
        lock->AddComponent<DoorLock>();
        lock->AddComponent<engine::Rigidbody>(true, 0.3f);
        lock->AddComponent<engine::BoxCollider>(engine::Vec3(0.2f));
        engine::Node* zone = w.CreateNode("DoorZone", prison);
        zone->SetLocalPosition({0.f, 1.f, -0.3f});
        door->openDoorTrigger = zone->AddComponent<EnemyOpenDoorTrigger>();
        zone->AddComponent<engine::BoxCollider>(engine::Vec3(1.8f, 2.f, 1.6f), engine::Vec3(0.f), true);
        engine::Node* finish = w.CreateNode("FinishZone", prison);
        finish->SetLocalPosition({0.f, 1.f, 1.f});
        door->finishCloseDoorTrigget = finish->AddComponent<PlayerColumnFinishTrigger>();
        finish->AddComponent<engine::BoxCollider>(engine::Vec3(1.6f, 2.f, 0.8f), engine::Vec3(0.f), true);
    }

    void OnFinishColumn(Column*, bool isPlayerWin) { finishes.push_back(isPlayerWin); }

    engine::Vec3 StationAt(engine::Vec3 offset) const { return station->GetNode()->Position() + offset; }
    engine::Vec3 InDoorZone() const { return StationAt({0.f, 0.f, -0.3f}); }
    engine::Vec3 InFinishZone() const { return StationAt({0.f, 0.f, 1.f}); }
    engine::Vec3 Outside() const { return StationAt({0.f, 0.f, -6.f}); }

    // A small walker that is an enemy fighter to the zones, standing at a point.
    engine::Node* Enemy(engine::Vec3 at) {
        engine::Node* n = world.Instantiate(prisonerTemplate);
        n->SetPosition(at);
        n->AddComponent<engine::BoxCollider>(engine::Vec3(0.4f));
        return n;
    }
    // A real fighter (the fight content's kind) standing at a point.
    engine::Node* FighterAt(const char* kind, engine::Vec3 at) {
        engine::Node* n = world.Instantiate(*fightContent->FindTemplate(std::string("templates/fight#") + kind), at, engine::Quat(1.f, 0.f, 0.f, 0.f));
        Fighter* f = n->GetComponent<Fighter>();
        f->AwakeInit();
        f->StartInit();
        f->EndFighting();
        return n;
    }
    void MoveTo(engine::Node* n, engine::Vec3 at) {
        n->SetPosition(at);
        world.Step(kDt);
    }
    int FramesToSettle() {
        int frames = 0;
        while (door->DoorState() == PrisonStationDoor::State::Opening || door->DoorState() == PrisonStationDoor::State::Closing) {
            world.Step(kDt);
            if (++frames > 600) break;
        }
        return frames;
    }

    static inline const engine::Vec3 kStationOffset{0.f, 0.f, 10.f};
    std::unique_ptr<engine::content::ContentStore> fightContent;
    engine::Template prisonerTemplate{"Prisoner", [](engine::Node& root) { root.AddComponent<Prisoner>(); }};
    EnemyFighterSpawnerConfig enemyList;
    EnemyFightersManagerConfig managerConfig;
    PrisonStation* station = nullptr;
    PrisonStationDoor* door = nullptr;
    EnemyFighterSpawner* spawner = nullptr;
    engine::Node* lockNode = nullptr;
    std::vector<bool> finishes;
};

// The first enemy's entry (while exactly one is out) breaks the lock and opens the door; a second
// entering while the first is still inside only swings it open again; the door closes once both are
// out, because more are still to come.
TEST_F(PrisonTest, TheDoorOpensForEnemiesAndClosesBehindTheLastWhileMoreAreToCome) {
    spawner->SpawnedEnemyCount = 1;
    engine::Node* first = Enemy(Outside());
    engine::Node* second = Enemy(Outside() + engine::Vec3(0.f, 0.f, -1.f));
    world.Step(kDt);
    MoveTo(first, InDoorZone());
    EXPECT_EQ(door->DoorState(), PrisonStationDoor::State::Opening);
    EXPECT_TRUE(door->Lock()->IsBroken());
    EXPECT_EQ(door->RunningTriggerPrisoners, 1);
    spawner->SpawnedEnemyCount = 2;
    MoveTo(second, InDoorZone());
    EXPECT_EQ(door->RunningTriggerPrisoners, 2);
    FramesToSettle();
    ASSERT_EQ(door->DoorState(), PrisonStationDoor::State::Open);

    MoveTo(first, Outside());
    EXPECT_EQ(door->DoorState(), PrisonStationDoor::State::Open) << "one is still inside";
    MoveTo(second, Outside());
    EXPECT_EQ(door->RunningTriggerPrisoners, 0);
    EXPECT_EQ(door->DoorState(), PrisonStationDoor::State::Closing);
    EXPECT_TRUE(door->Lock()->IsBroken()) << "the lock stays off until the column is won";
}

// Once the spawner's whole list is out, the door stays open after the last of them has left.
TEST_F(PrisonTest, AfterTheLastEnemyOfTheListTheDoorStaysOpen) {
    spawner->SpawnedEnemyCount = 3;
    engine::Node* last = Enemy(Outside());
    world.Step(kDt);
    MoveTo(last, InDoorZone());
    FramesToSettle();
    MoveTo(last, Outside());
    RunSeconds(0.5f);
    EXPECT_EQ(door->DoorState(), PrisonStationDoor::State::Open);
    EXPECT_FALSE(door->Lock()->IsBroken()) << "three were out at its entry: not the first enemy's";
}

// An enemy that dies in the door zone leaves it at once (dead fighters touch nothing), so the door
// does not wait for it.
TEST_F(PrisonTest, AnEnemyDyingInTheDoorZoneLeavesIt) {
    spawner->SpawnedEnemyCount = 1;
    engine::Node* dying = FighterAt("Foe", Outside());
    world.Step(kDt);
    MoveTo(dying, InDoorZone());
    ASSERT_EQ(door->RunningTriggerPrisoners, 1);
    dying->GetComponent<Fighter>()->SetHp(0.f);
    world.Step(kDt);
    EXPECT_EQ(door->RunningTriggerPrisoners, 0);
    EXPECT_EQ(door->DoorState(), PrisonStationDoor::State::Closing);
}

// A player fighter in the finish zone closes the door for good, even with an enemy in the door
// zone: both zones go off, the column is won exactly once, and the lock is back once the door is
// shut. An enemy in the finish zone changes nothing.
TEST_F(PrisonTest, APlayerFighterInTheFinishZoneClosesTheDoorAndWinsTheColumnOnce) {
    spawner->SpawnedEnemyCount = 1;
    engine::Node* enemy = Enemy(Outside());
    engine::Node* foe = FighterAt("Foe", Outside() + engine::Vec3(0.f, 0.f, -2.f));
    engine::Node* ally = FighterAt("Ally", Outside() + engine::Vec3(0.f, 0.f, -4.f));
    engine::Node* another = FighterAt("Ally", Outside() + engine::Vec3(0.f, 0.f, -6.f));
    world.Step(kDt);
    MoveTo(enemy, InDoorZone());
    FramesToSettle();
    ASSERT_EQ(door->DoorState(), PrisonStationDoor::State::Open);
    RunSeconds(1.1f);
    ASSERT_FALSE(lockNode->ActiveSelf()) << "the broken lock is gone";

    MoveTo(foe, InFinishZone());
    EXPECT_TRUE(finishes.empty());
    EXPECT_EQ(door->DoorState(), PrisonStationDoor::State::Open);

    MoveTo(ally, InFinishZone());
    EXPECT_EQ(finishes, std::vector<bool>{true});
    EXPECT_EQ(door->DoorState(), PrisonStationDoor::State::Closing);
    EXPECT_FALSE(door->openDoorTrigger->GetNode()->ActiveSelf());
    EXPECT_FALSE(door->finishCloseDoorTrigget->GetNode()->ActiveSelf());
    MoveTo(another, InFinishZone());
    MoveTo(enemy, Outside());
    EXPECT_EQ(finishes, std::vector<bool>{true});

    // Frame by frame: the door reaches its closed angle, and the lock is back on the next frame.
    const engine::Vec3 closed = engine::EulerFromQuat(door->CloseDoorLocalRotation());
    int shutAt = -1;
    int lockedAt = -1;
    for (int frame = 0; frame < 60 && lockedAt < 0; ++frame) {
        world.Step(kDt);
        if (shutAt < 0 && SameAngles(door->GetNode()->LocalEulerAngles(), closed)) shutAt = frame;
        if (lockNode->ActiveSelf()) lockedAt = frame;
    }
    ASSERT_GE(shutAt, 0);
    EXPECT_EQ(lockedAt, shutAt + 1);
    EXPECT_FALSE(door->Lock()->IsBroken());
    EXPECT_EQ(door->DoorState(), PrisonStationDoor::State::Closed);
}

// Fighters on their way out (destroyed this frame, as a level's are when the next level replaces it
// in the same frame) neither win the column nor open the door.
TEST_F(PrisonTest, FightersBeingDestroyedTouchNoZone) {
    spawner->SpawnedEnemyCount = 1;
    engine::Node* leaving = FighterAt("Ally", Outside());
    engine::Node* prisoner = Enemy(Outside() + engine::Vec3(0.f, 0.f, -2.f));
    world.Step(kDt);
    leaving->SetPosition(InFinishZone());
    prisoner->SetPosition(InDoorZone());
    world.Destroy(leaving);
    world.Destroy(prisoner);
    world.Step(kDt);
    EXPECT_TRUE(finishes.empty());
    EXPECT_EQ(door->DoorState(), PrisonStationDoor::State::Closed);
    EXPECT_EQ(door->RunningTriggerPrisoners, 0);
    EXPECT_TRUE(door->finishCloseDoorTrigget->GetNode()->ActiveSelf());
}

// If a second enemy is already out when the first reaches the door zone, no entry comes while
// exactly one is out: the door opens but the lock stays on it.
TEST_F(PrisonTest, TheLockStaysOnWhenTheFirstEntryComesAfterTheSecondSpawn) {
    spawner->SpawnedEnemyCount = 2;
    engine::Node* first = Enemy(Outside());
    world.Step(kDt);
    MoveTo(first, InDoorZone());
    FramesToSettle();
    EXPECT_EQ(door->DoorState(), PrisonStationDoor::State::Open);
    EXPECT_FALSE(door->Lock()->IsBroken());
    EXPECT_EQ(lockNode->Parent(), door->GetNode());
}

}  // namespace
