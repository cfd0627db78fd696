// A driving car's hood against what it meets, and the wreck it leaves.
#include <gtest/gtest.h>

#include <vector>

#include "battle/fighter/i_fightable.hpp"
#include "battle/hp/base_hp_component.hpp"
#include "config/car_crash_config.hpp"
#include "core/flow/game_scene_fixture.hpp"
#include "engine/content/content_store.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/reflect/registry.hpp"
#include "run/car_crash/car_crash_component.hpp"
#include "run/car_crash/car_crash_part.hpp"
#include "run/car_crash/car_hood_trigger.hpp"

namespace {

using namespace Quarrix::Roadsiege;

// Checks a car's hood and wreck in two settings. The hood tests build a car from fixture content
// in a bare world and hand colliders to the trigger directly, with this minimal fighter standing
// in for whatever the car meets, so hit points change without any physics step. The wreck tests
// run in the real game scene and advance time, because flung parts, the explosion and the removal
// of the skin need frames to pass or the scene's managers.
class CrashTestFighter : public engine::Component, public IFightable {
public:
    bool IsPlayer() const override { return isPlayer; }
    float Hp() const override { return hp; }
    void SetHp(float v) override { hp = v; }
    bool isPlayer = false;
    float hp = 1.f;
};
// Fighter() takes this component from a node built out of a template, so the type must be
// registered by name. The fixture store loads on first use, after this object exists.
const engine::reflect::ComponentType<CrashTestFighter> kCrashTestFighter{"CrashTestFighter"};

// Loaded once and shared by all tests here. A load error is reported as a failure of the test that
// happens to ask first, and that test carries on.
const engine::content::ContentStore& Fixtures() {
    static const std::unique_ptr<engine::content::ContentStore> store = [] {
        std::vector<engine::content::LoadError> errors;
        auto s = engine::content::ContentStore::Load(ROADSIEGE_TEST_DATA_DIR "/run/car_crash/fixtures", errors);
        for (const auto& e : errors) ADD_FAILURE() << e.ToString();
        return s;
    }();
    return *store;
}

struct DeathCount {
    int deaths = 0;
    void On() { ++deaths; }
};

class HoodTest : public ::testing::Test {
protected:
    engine::World world;
    BaseHpComponent* car = nullptr;
    CarHoodTrigger* hood = nullptr;
    DeathCount carDeaths;

    // Can be called again within one test: it adds another car to the same world and points car
    // and hood at it. Each car reports its death to the same counter.
    void SetUp() override {
        engine::Node* node = world.Instantiate(*Fixtures().FindTemplate("templates/rammer#car"));
        car = node->GetComponent<BaseHpComponent>();
        hood = node->FindChild("Hood")->GetComponent<CarHoodTrigger>();
        car->DieEvent.Add(&carDeaths, &DeathCount::On);
    }
    void SetCarHp(float hp) { car->Restart(hp); }
    CrashTestFighter* Fighter(float hp, bool isPlayer = false) {
        engine::Node* n = world.Instantiate(*Fixtures().FindTemplate("templates/rammer#fighter"));
        auto* f = n->GetComponent<CrashTestFighter>();
        f->hp = hp;
        f->isPlayer = isPlayer;
        return f;
    }
    // Calls the trigger handler itself, without moving anything. The node of the thing passed in
    // must carry a collider, and the handler runs even if the hood is switched off.
    void Meet(engine::Component* thing) { hood->OnTriggerEnter(*thing->GetNode()->GetComponent<engine::Collider>()); }
    engine::Node* Thing(const char* id) { return world.Instantiate(*Fixtures().FindTemplate(id)); }
};

}  // namespace

TEST_F(HoodTest, EachEnemyCostsTheCarWhatItTakesFromTheEnemy) {
    struct Case {
        const char* name;
        std::vector<float> enemies;
        std::vector<float> enemiesAfter;
        float carAfter;
        bool carDies;
    };
    // Each meeting takes the smaller of the two hit points from both sides. In the first case the
    // car goes 10, 6, 2, and then has only 2 for the enemy with 5, which keeps 3 while the car
    // ends at 0.
    const Case cases[] = {
        {"10 against 4, 4 and 5", {4, 4, 5}, {0, 0, 3}, 0, true},
        {"10 against 10: both end at 0", {10}, {0}, 0, true},
        {"10 against 3: the car drives on", {3}, {0}, 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new car for each case, since the one before may be dead and its hood off.
        SetUp();
        SetCarHp(10.f);
        hood->GetNode()->SetActive(true);
        std::vector<CrashTestFighter*> met;
        for (float hp : c.enemies) {
            met.push_back(Fighter(hp));
            // Meet bypasses physics, so this check takes over the rule that a switched-off hood
            // meets nothing.
            if (hood->GetNode()->ActiveSelf()) Meet(met.back());
        }
        for (std::size_t i = 0; i < met.size(); ++i) EXPECT_FLOAT_EQ(met[i]->hp, c.enemiesAfter[i]) << "enemy " << i;
        EXPECT_FLOAT_EQ(car->Hp(), c.carAfter);
        EXPECT_EQ(carDeaths.deaths, c.carDies ? 1 : 0);
        EXPECT_EQ(hood->GetNode()->ActiveSelf(), !c.carDies) << "a hood whose car is spent meets nothing more";
        // The counter belongs to the fixture and SetUp does not clear it, so a death would
        // otherwise carry over into the next case.
        carDeaths.deaths = 0;
    }
}

TEST_F(HoodTest, AnObstacleKillsTheCarAtOnceWhateverItHasLeft) {
    SetCarHp(1000.f);
    // The post comes first because the obstacle ends the car. The full 1000 left after it shows
    // that the later drop to 0 is the obstacle's doing.
    Meet(Thing("templates/rammer#post")->GetComponent<engine::Collider>());
    EXPECT_FLOAT_EQ(car->Hp(), 1000.f) << "a collider that is neither a fighter nor an obstacle changes nothing";
    Meet(Thing("templates/rammer#obstacle")->GetComponent<engine::Collider>());
    EXPECT_FLOAT_EQ(car->Hp(), 0.f);
    EXPECT_EQ(carDeaths.deaths, 1);
}

TEST_F(HoodTest, PlayerFightersAndDeadEnemiesPassTheHoodUnharmed) {
    // Either meeting would show in the numbers: fighting the ally would leave the car at 5 and the
    // ally at 0.
    SetCarHp(10.f);
    CrashTestFighter* ally = Fighter(5.f, true);
    CrashTestFighter* corpse = Fighter(0.f);
    Meet(ally);
    Meet(corpse);
    EXPECT_FLOAT_EQ(ally->hp, 5.f);
    EXPECT_FLOAT_EQ(corpse->hp, 0.f);
    EXPECT_FLOAT_EQ(car->Hp(), 10.f);
}

namespace {

// The wreck on the real game scene, whose effects manager shows the explosion.
class WreckTest : public flowtest::GameSceneTest {
protected:
    // Call StartGame first, so that the scene and its effects manager exist. The wreck stands away
    // from the origin, so an effect left at the origin cannot pass for one placed at the skin. The
    // config is given before the step, and the step lets the skin have a frame before a test
    // crashes it.
    CarCrashComponent* Wreck(const char* id) {
        engine::Node* skin = world.Instantiate(*Fixtures().FindTemplate(id), engine::Vec3(4.f, 0.f, 6.f), engine::Quat(1.f, 0.f, 0.f, 0.f));
        auto* crash = skin->GetComponent<CarCrashComponent>();
        crash->InitConfig(*Fixtures().Record<CarCrashConfig>("templates/wrecks#crash"));
        world.Step(kDt);
        return crash;
    }
};

}  // namespace

TEST_F(WreckTest, TheWreckSwapsModelsFlingsItsPartsAndGoesAfterItsTime) {
    StartGame();
    CarCrashComponent* crash = Wreck("templates/wrecks#marked");
    engine::Node* skin = crash->GetNode();
    engine::Node* intact = skin->FindChild("Intact");
    engine::Node* crashed = skin->FindChild("Crashed");
    EXPECT_TRUE(intact->ActiveSelf());
    EXPECT_FALSE(crashed->ActiveSelf());

    crash->CrashCar();
    EXPECT_FALSE(intact->ActiveSelf());
    EXPECT_TRUE(crashed->ActiveSelf());
    auto* door = skin->FindChild("Door")->GetComponent<engine::Rigidbody>();
    auto* wheel = skin->FindChild("Wheel")->GetComponent<engine::Rigidbody>();
    EXPECT_FALSE(door->IsKinematic());
    EXPECT_FALSE(skin->FindChild("Door")->GetComponent<engine::Collider>()->IsTrigger()) << "a flung part is solid";
    // Taken after the crash but before any frame, so the distances below are all movement caused
    // by the crash.
    const engine::Vec3 doorStart = door->GetNode()->Position();
    const engine::Vec3 wheelStart = wheel->GetNode()->Position();
    Seconds(0.5f);
    EXPECT_GT(door->GetNode()->Position().x, doorStart.x + 1.f) << "pushed along its direction node's forward (+x)";
    EXPECT_NEAR(wheel->GetNode()->Position().x, wheelStart.x, 1e-3f) << "a part with no force just drops";
    EXPECT_LT(wheel->GetNode()->Position().y, wheelStart.y - 0.5f);

    // Tells whether the node still exists. The plain skin pointer must not be used once it is
    // gone. The waits add up to 0.5 + 1.4 = 1.9 s, still inside the 2 s, and then to 2.1 s, just
    // past it.
    engine::Ref<engine::Node> kept(skin);
    Seconds(1.4f);
    EXPECT_TRUE(kept);
    Seconds(0.2f);
    EXPECT_FALSE(kept) << "the skin goes 2 s after the crash, parts and all";
}

TEST_F(WreckTest, TheExplosionStandsOnItsMarkerAndMovesWithItOrFreeAtTheSkin) {
    StartGame();
    CarCrashComponent* marked = Wreck("templates/wrecks#marked");
    marked->CrashCar();
    engine::Node* blast = marked->GetNode()->FindChild("Blast");
    ASSERT_EQ(blast->ChildCount(), 1u);
    engine::Node* boom = blast->Child(0);
    EXPECT_EQ(boom->Position(), blast->Position());
    EXPECT_EQ(boom->LocalScale(), engine::Vec3(2.f)) << "the marker's own local scale";
    // Moved without running a frame, so the explosion can only follow by being a child of the
    // marker.
    blast->SetPosition(blast->Position() + engine::Vec3(0.f, 0.f, 3.f));
    EXPECT_EQ(boom->Position(), blast->Position()) << "it rides with the marker";

    CarCrashComponent* unmarked = Wreck("templates/wrecks#unmarked");
    unmarked->CrashCar();
    engine::Node* free = nullptr;
    // Looks only at the top of the scene. The first explosion hangs under its marker, so it cannot
    // be mistaken for this one although both wrecks are present.
    for (std::size_t i = 0; i < world.RootCount(); ++i)
        if (world.Root(i)->Name() == "Boom") free = world.Root(i);
    ASSERT_NE(free, nullptr) << "no parent: the effect stands at the top of the scene";
    EXPECT_EQ(free->Position(), unmarked->GetNode()->Position());
    EXPECT_EQ(free->LocalScale(), engine::Vec3(1.f));
}
