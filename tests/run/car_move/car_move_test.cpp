#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "battle/fighter/i_fightable.hpp"
#include "field/contents/car_fixture.hpp"
#include "field/drag/i_dragable.hpp"
#include "run/car_move/car_only_z_move_object.hpp"

using namespace carstest;

namespace {

// Something that walks into a car's driving trigger: a side, hit points and a small box.
class Walker : public engine::Component, public IFightable {
public:
    bool isPlayer = false;
    float hp = 5.f;
    bool IsPlayer() const override { return isPlayer; }
    float Hp() const override { return hp; }
    void SetHp(float value) override { hp = value; }
};

// Degrees, the same angle however it wraps.
float AngleGap(float a, float b) {
    const float d = std::fmod(std::fabs(a - b), 360.f);
    return std::min(d, 360.f - d);
}

class CarMoveTest : public CarFixture {
protected:
    void SetUp() override { BuildField(2, 3); }

    // Records where the body was and which frame it was when the car raised CarStartMoving.
    struct StartWatch {
        engine::Ref<engine::Node> body;
        std::vector<engine::Vec3> at;
        std::vector<std::uint64_t> frames;
        engine::World* world = nullptr;
        void On() {
            at.push_back(body->Position());
            frames.push_back(world->time.frameCount);
        }
    };

    // A parked car in cell (0, 0) with a watch on its CarStartMoving.
    CarSkin* ParkedCar(StartWatch& watch) {
        CarMergeComponent* car = MakeCar(0, 100, CellAt(0, 0));
        world.Step(kDt);
        CarSkin* skin = SkinOf(car);
        watch.body = BodyOf(skin);
        watch.world = &world;
        skin->CarMoveComponent()->CarStartMoving.Add(&watch, &StartWatch::On);
        return skin;
    }

    // A walker standing at the point, whatever it is (fighter or not).
    engine::Node* WalkerAt(engine::Vec3 at, bool isFighter, bool isPlayer, float hp) {
        engine::Node* n = world.CreateNode("Walker");
        n->SetPosition(at);
        if (isFighter) {
            Walker* w = n->AddComponent<Walker>();
            w->isPlayer = isPlayer;
            w->hp = hp;
        }
        n->AddComponent<engine::BoxCollider>(engine::Vec3(0.4f));
        return n;
    }
};

// --- the swoop into a cell --------------------------------------------------------------------

// A bought car is placed at once at its cell plus the first offset, at its own height, and after
// moveToCellSpeed seconds stands on the cell facing along the last leg of the path.
TEST_F(CarMoveTest, TheSwoopStartsAtTheFirstOffsetAndEndsOnTheCellFacingAlongTheLastLeg) {
    CarMergeComponent* car = MakeCar(0, 100, CellAt(1, 2));
    CarSkin* skin = SkinOf(car);
    engine::Node* body = BodyOf(skin);
    body->SetLocalPosition({0.f, 0.3f, 0.f});
    const engine::Vec3 cell = CellAt(1, 2)->GetNode()->Position();

    car->GetNode()->GetComponent<BaseCellContent>()->DoEffectAfterBuy();
    EXPECT_NEAR(glm::distance(body->Position(), cell + engine::Vec3(0.f, 0.3f, -3.f)), 0.f, 1e-4f);
    RunSeconds(toCell.moveToCellSpeed + 2 * kDt);
    EXPECT_NEAR(glm::distance(body->Position(), cell + engine::Vec3(0.f, 0.3f, 0.f)), 0.f, 1e-4f);
    // The last leg runs from the offset (0.5, -1) to the cell.
    const float lastLegYaw = glm::degrees(std::atan2(-0.5f, 1.f));
    EXPECT_LT(AngleGap(Yaw(body), lastLegYaw), 2.f);
    EXPECT_FALSE(skin->CarMoveComponent()->IsMovingToCell());
}

// The z-only follower keeps its own x and y and the body's z plus its first offset, a frame behind
// the body, while the body swerves along the swoop.
TEST_F(CarMoveTest, TheZOnlyFollowerTracksTheBodysZAndKeepsItsXAndY) {
    CarMergeComponent* car = MakeCar(0, 100, CellAt(0, 1));
    CarSkin* skin = SkinOf(car);
    engine::Node* body = BodyOf(skin);
    engine::Node* shadow = skin->GetNode()->GetComponentInChildren<CarOnlyZMoveObject>()->GetNode();
    const engine::Vec3 shadowAt = shadow->Position();
    car->GetNode()->GetComponent<BaseCellContent>()->DoEffectAfterBuy();
    bool swerved = false;
    for (int i = 0; i < 40; ++i) {
        const float bodyZ = body->Position().z;
        world.Step(kDt);
        swerved = swerved || std::fabs(body->Position().x - shadowAt.x + kShadowOffset.x) > 0.1f;
        EXPECT_NEAR(shadow->Position().z, bodyZ + kShadowOffset.z, 1e-4f) << "frame " << i;
        EXPECT_FLOAT_EQ(shadow->Position().x, shadowAt.x);
        EXPECT_FLOAT_EQ(shadow->Position().y, shadowAt.y);
    }
    EXPECT_TRUE(swerved) << "the path swings sideways";
}

// A car that dies while swooping keeps dragging, spawning and its driving trigger off.
TEST_F(CarMoveTest, StoppingDuringTheSwoopLeavesItsEndUndone) {
    StartFight();
    CarMergeComponent* car = MakeCar(0, 100, CellAt(0, 0));
    CarSkin* skin = SkinOf(car);
    BaseCellContent* content = car->GetNode()->GetComponent<BaseCellContent>();
    content->DoEffectAfterBuy();
    RunSeconds(0.2f);
    const engine::Vec3 at = BodyOf(skin)->Position();
    skin->CarMoveComponent()->StopMove();
    RunSeconds(1.f);
    EXPECT_EQ(BodyOf(skin)->Position(), at);
    EXPECT_FALSE(content->DragableComponent()->IsEnableDrag());
    EXPECT_FALSE(skin->DrivingTrigger()->GetNode()->ActiveSelf());
    EXPECT_FALSE(skin->Spawner()->SpawnerActivator()->IsActiveSpawner());
}

class MergeWhileSwoopingTest : public CarMoveTest {
protected:
    void SetUp() override {
        toCell.moveToCellSpeed = 1.f;
        CarMoveTest::SetUp();
    }
};

// A car merged into while it is still swooping into its cell finishes the swoop on its new skin, in
// the time the swoop had left, and is draggable, spawning and watching for enemies once it stands
// in its cell.
TEST_F(MergeWhileSwoopingTest, TheMergedCarIsDraggableOnceItStandsInItsCell) {
    StartFight();
    CarMergeComponent* parked = MakeCar(0, 100, CellAt(1, 0));
    CarMergeComponent* bought = MakeCar(0, 150, CellAt(0, 0));
    BaseCellContent* content = bought->GetNode()->GetComponent<BaseCellContent>();
    content->DoEffectAfterBuy();
    RunSeconds(0.4f);
    const engine::Vec3 midway = BodyOf(SkinOf(bought))->Position();

    auto* drag = parked->GetNode()->GetComponent<CarDragComponent>();
    ASSERT_TRUE(drag->EndDragToFillCell(content));
    CarSkin* merged = SkinOf(bought);
    EXPECT_EQ(bought->MergeIndex(), 1);
    EXPECT_NEAR(glm::distance(BodyOf(merged)->Position(), midway), 0.f, 1e-4f) << "the new body takes over where the old one was";
    EXPECT_FALSE(content->DragableComponent()->IsEnableDrag());
    EXPECT_FALSE(merged->Spawner()->SpawnerActivator()->IsActiveSpawner());

    RunSeconds(0.5f);
    EXPECT_FALSE(content->DragableComponent()->IsEnableDrag()) << "still on its way";
    RunSeconds(0.2f);
    EXPECT_TRUE(content->DragableComponent()->IsEnableDrag());
    EXPECT_TRUE(merged->DrivingTrigger()->GetNode()->ActiveSelf());
    EXPECT_TRUE(merged->Spawner()->SpawnerActivator()->IsActiveSpawner());
    const engine::Vec3 cell = CellAt(0, 0)->GetNode()->Position();
    EXPECT_NEAR(BodyOf(merged)->Position().x, cell.x, 1e-4f);
    EXPECT_NEAR(BodyOf(merged)->Position().z, cell.z, 1e-4f);
}

// --- leaving the cell -------------------------------------------------------------------------

// A car turned 45 degrees first rolls along that heading, then bends onto +z; after the curve it
// drives straight on at its speed.
TEST_F(CarMoveTest, TheLeavingCurveStartsAlongTheHeadingAndEndsOnPlusZ) {
    StartWatch watch;
    CarSkin* skin = ParkedCar(watch);
    CarMoveComponent* mover = skin->CarMoveComponent();
    engine::Node* body = BodyOf(skin);
    mover->SetCarRotation(45.f);
    const engine::Vec3 p = body->Position();

    const engine::Vec3 heading = body->Forward();
    mover->StartMoveToRow();
    // Frame by frame: the path leaves along the heading and passes 1.5 units down it.
    float nearest = 1e9f;
    engine::Vec3 firstStep(0.f);
    for (int i = 0; i < 30; ++i) {
        world.Step(kDt);
        if (i == 0) firstStep = body->Position() - p;
        nearest = std::min(nearest, glm::distance(body->Position(), p + heading * 1.5f));
    }
    // Along the heading, not +z: the curve is followed as a polyline of ten samples a leg.
    EXPECT_LT(AngleGap(glm::degrees(std::atan2(firstStep.x, firstStep.z)), 45.f), 6.f);
    EXPECT_LT(nearest, 0.1f);
    ASSERT_TRUE(mover->IsLeavingCell());
    RunSeconds(2.f);
    ASSERT_TRUE(mover->IsMove());
    EXPECT_LT(AngleGap(Yaw(body), 0.f), 1.f);
    const engine::Vec3 a = body->Position();
    RunSeconds(1.f);
    EXPECT_NEAR(body->Position().z - a.z, move.moveSpeed, 0.15f);
    EXPECT_NEAR(body->Position().x, a.x, 1e-3f);
    EXPECT_NEAR(body->Position().x, p.x, 0.05f) << "the curve ends on the cell's line";
}

// A living enemy entering the driving trigger starts the car: CarStartMoving comes on the frame of
// the contact, before the body has moved; the trigger then switches itself off, so a second enemy
// changes nothing.
TEST_F(CarMoveTest, ALivingEnemyStartsTheCarOnTheFrameOfContact) {
    StartFight();
    StartWatch watch;
    CarSkin* skin = ParkedCar(watch);
    const engine::Vec3 parkedAt = watch.body->Position();
    engine::Node* enemy = WalkerAt(parkedAt + engine::Vec3(0.f, 0.f, 5.f), true, false, 5.f);
    world.Step(kDt);
    enemy->SetPosition(parkedAt + engine::Vec3(0.f, 0.f, 0.5f));
    world.Step(kDt);
    ASSERT_EQ(watch.frames.size(), 1u);
    EXPECT_EQ(watch.frames[0], world.time.frameCount);
    EXPECT_EQ(watch.at[0], parkedAt);
    EXPECT_EQ(events.startLastDriving, std::vector<int>{0});
    EXPECT_FALSE(skin->DrivingTrigger()->GetNode()->ActiveSelf());
    EXPECT_EQ(CellAt(0, 0)->CellContent(), nullptr);

    WalkerAt(parkedAt + engine::Vec3(0.f, 0.f, 0.3f), true, false, 5.f);
    RunSeconds(0.2f);
    EXPECT_EQ(watch.frames.size(), 1u);
}

struct PasserCase {
    const char* name;
    bool isFighter;
    bool isPlayer;
    float hp;
};
void PrintTo(const PasserCase& c, std::ostream* os) { *os << c.name; }

class DrivingTriggerIgnores : public CarMoveTest, public ::testing::WithParamInterface<PasserCase> {};

// Player fighters, dead enemies and colliders that are no fighters pass through without starting it.
TEST_P(DrivingTriggerIgnores, EverythingButALivingEnemy) {
    StartFight();
    StartWatch watch;
    CarSkin* skin = ParkedCar(watch);
    WalkerAt(watch.body->Position(), GetParam().isFighter, GetParam().isPlayer, GetParam().hp);
    RunSeconds(0.5f);
    EXPECT_TRUE(watch.frames.empty());
    EXPECT_TRUE(skin->DrivingTrigger()->GetNode()->ActiveSelf());
    EXPECT_FALSE(skin->CarMoveComponent()->IsLeavingCell());
}

INSTANTIATE_TEST_SUITE_P(CarMove, DrivingTriggerIgnores,
                         ::testing::Values(PasserCase{"PlayerFighter", true, true, 5.f}, PasserCase{"DeadEnemy", true, false, 0.f},
                                           PasserCase{"NoFighter", false, false, 5.f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
