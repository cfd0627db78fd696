/*
 * Follows a car's skin through its life on a small field: set up from its level's records, swapped
 * for another, switched by dragging, swooping in after a purchase, leaving its cell and dying with
 * its car. CarFixture supplies the world, the field and the cars, and the tests read results
 * straight from the components, the resource manager or the fixture's event log. BuildField has to
 * run before CellAt or FightersOf, since both index the columns it collects. Tests that need a
 * working spawner raise StartFight first, and a step is run where a result takes a frame to
 * appear.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "car_fixture.hpp"

using namespace carstest;

namespace {

class CarSkinTest : public CarFixture {
protected:
    // Runs before each test body, so column and cell indexes 0 to 2 are valid in all of them. The
    // enemy side is left out by default.
    void SetUp() override { BuildField(3, 3); }

    // Counts instead of searching, so a spawner entered twice gives 2 and fails as well. A false
    // result therefore means absent or duplicated.
    static bool Lists(PlayerColumnFightersManager* m, PlayerColumnFighterSpawner* s) {
        return std::count(m->spawners.begin(), m->spawners.end(), engine::Ref<PlayerColumnFighterSpawner>(s)) == 1;
    }
    // The source is emptied before the target is filled, so the car is never the content of two
    // cells at once. The caller must pass the cell that really holds the car, because it is
    // cleared without a check.
    static void Move(CarMergeComponent* car, Cell* from, Cell* to) {
        BaseCellContent* content = car->GetNode()->GetComponent<BaseCellContent>();
        from->SetCellContent(nullptr);
        to->SetCellContent(content);
    }
};

// A car made at a level gets that level's skin below its node, wired to the car and set up from the
// level's records.
TEST_F(CarSkinTest, ACarMadeAtALevelCarriesThatLevelsSkinSetUpFromItsRecords) {
    // The car is placed in no cell, so the links and values below come from being given its level,
    // not from a placement.
    CarMergeComponent* car = MakeCar(2);
    engine::Node* carNode = car->GetNode();
    CarSkin* skin = SkinOf(car);
    ASSERT_NE(skin, nullptr);
    engine::Node* skinNode = skin->GetNode();
    // Addresses are compared: the skin must come from the very template that the level 2 record
    // names, not from an equal one.
    EXPECT_EQ(skinNode->SourceTemplate(), &skins[2]);
    EXPECT_EQ(skinNode->Parent(), carNode);
    EXPECT_EQ(skinNode->LocalPosition(), engine::Vec3(0.f));
    EXPECT_EQ(car->MergeIndex(), 2);

    EXPECT_EQ(skin->Car(), carNode->GetComponent<Car>());
    PlayerColumnFighterSpawner* spawner = skin->Spawner();
    EXPECT_EQ(spawner->CellContentComponent(), carNode->GetComponent<BaseCellContent>());
    EXPECT_EQ(spawner->SpawnerActivator()->CellContentComponent(), carNode->GetComponent<BaseCellContent>());
    // The local spawner hides the fixture member of the same name, which holds the config records,
    // hence the explicit this.
    EXPECT_EQ(spawner->Config(), &this->spawner[2]);
    EXPECT_FLOAT_EQ(skin->HpComponent()->Hp(), hp[2].startHp);
    EXPECT_FLOAT_EQ(skin->CarMoveComponent()->speed, move.moveSpeed);
    EXPECT_FLOAT_EQ(skin->CarMoveComponent()->moveToCellSpeed, toCell.moveToCellSpeed);
    // The turn is read from the move object's node, not from the skin node. The tolerance covers
    // the conversion from quaternion to Euler angles.
    EXPECT_NEAR(Yaw(BodyOf(skin)), levels[2].rotationYAfterSpawn, 1e-3f);
}

TEST_F(CarSkinTest, TheHoodTriggerIsOffFromTheFirstFrame) {
    CarSkin* skin = SkinOf(MakeCar(0));
    world.Step(kDt);
    EXPECT_FALSE(skin->HoodTrigger()->GetNode()->ActiveSelf());
    EXPECT_TRUE(skin->DrivingTrigger()->GetNode()->ActiveSelf());
}

// Skin swaps replace the skin node only; the replaced one is still there until the frame ends.
TEST_F(CarSkinTest, ReplacingTheSkinKeepsTheCarNodeAndDropsTheOldSkinAtTheFrameEnd) {
    CarMergeComponent* car = MakeCar(0, 100, CellAt(0, 0));
    engine::Ref<engine::Node> carNode = car->GetNode();
    // Held as a Ref because it is asked again after the step has removed the node, when a raw
    // pointer would dangle.
    engine::Ref<engine::Node> oldSkin = SkinOf(car)->GetNode();
    carNode->GetComponent<CarSkinController>()->UpdateSkin(&levels[3]);

    EXPECT_TRUE(oldSkin.IsAlive());
    EXPECT_TRUE(oldSkin->IsDestroyed());
    // Nodes marked as destroyed are skipped, so this gives 1 although the old skin still exists at
    // this point.
    EXPECT_EQ(LiveSkinCount(carNode.Get()), 1);
    EXPECT_EQ(SkinOf(car)->GetNode()->SourceTemplate(), &skins[3]);
    world.Step(kDt);
    EXPECT_FALSE(oldSkin.IsAlive());
    ASSERT_TRUE(carNode.IsAlive());
    // ChildCount filters nothing, so 1 shows that the old node has really left the car.
    EXPECT_EQ(carNode->ChildCount(), 1u);
    EXPECT_EQ(CellAt(0, 0)->CellContent(), carNode->GetComponent<BaseCellContent>());
}

TEST_F(CarSkinTest, ASkinAuthoredInTheCarTemplateServesUntilTheCarIsGivenItsLevel) {
    // MakeCar would not do here: it assigns a level at once, and the authored skin would be
    // replaced before it could be looked at.
    engine::Node* node = world.Instantiate(fixtures::TemplateAt("templates/cars/car_with_skin"));
    CarSkin* authored = node->GetComponent<CarSkinController>()->ActiveCarSkin();
    ASSERT_NE(authored, nullptr);
    EXPECT_EQ(authored->Car(), node->GetComponent<Car>());
    EXPECT_EQ(authored->Spawner()->CellContentComponent(), node->GetComponent<BaseCellContent>());

    node->GetComponent<CarMergeComponent>()->CreateMergeObject(&levels[0]);
    EXPECT_NE(node->GetComponent<CarSkinController>()->ActiveCarSkin(), authored);
    EXPECT_TRUE(authored->GetNode()->IsDestroyed());
    // The raw pointer authored must not be used after this step, which carries out the pending
    // destruction.
    world.Step(kDt);
}

// The skin's spawner follows the car's placements between the columns' lists.
TEST_F(CarSkinTest, TheSpawnerFollowsTheCarBetweenColumnLists) {
    CarMergeComponent* car = MakeCar(0, 100, CellAt(0, 0));
    PlayerColumnFighterSpawner* spawner = SkinOf(car)->Spawner();
    EXPECT_TRUE(Lists(FightersOf(0), spawner));

    Move(car, CellAt(0, 0), CellAt(2, 1));
    EXPECT_TRUE(FightersOf(0)->spawners.empty());
    EXPECT_TRUE(Lists(FightersOf(2), spawner));

    Move(car, CellAt(2, 1), CellAt(2, 2));
    EXPECT_TRUE(Lists(FightersOf(2), spawner));
    // A move within one column must end with a single entry, not with a second one for the new
    // cell.
    EXPECT_EQ(FightersOf(2)->spawners.size(), 1u);
}

// A new skin's spawner joins a list only at the car's next placement; the old one stays listed.
TEST_F(CarSkinTest, AfterASkinSwapTheNewSpawnerIsListedAtTheNextPlacement) {
    CarMergeComponent* car = MakeCar(0, 100, CellAt(1, 0));
    engine::Ref<PlayerColumnFighterSpawner> oldSpawner = SkinOf(car)->Spawner();
    car->GetNode()->GetComponent<CarSkinController>()->UpdateSkin(&levels[1]);
    PlayerColumnFighterSpawner* newSpawner = SkinOf(car)->Spawner();
    EXPECT_FALSE(Lists(FightersOf(1), newSpawner));
    // The size alone does not tell which spawner is listed. With the check above, the one entry
    // cannot be the new spawner.
    EXPECT_EQ(FightersOf(1)->spawners.size(), 1u);

    Move(car, CellAt(1, 0), CellAt(1, 1));
    EXPECT_TRUE(Lists(FightersOf(1), newSpawner));
}

// While the player holds the car it neither spawns nor starts when an enemy touches it.
TEST_F(CarSkinTest, AHeldCarHasItsDrivingTriggerAndSpawnerOffUntilItIsPutDown) {
    StartFight();
    CarMergeComponent* car = MakeCar(0, 100, CellAt(0, 0));
    world.Step(kDt);
    CarSkin* skin = SkinOf(car);
    SpawnerActivator* activator = skin->Spawner()->SpawnerActivator();
    auto* drag = car->GetNode()->GetComponent<CarDragComponent>();
    // Fixes the starting state, as the inactive result after StartDrag would otherwise prove
    // nothing.
    ASSERT_TRUE(activator->IsActiveSpawner());

    drag->StartDrag();
    EXPECT_FALSE(skin->DrivingTrigger()->GetNode()->ActiveSelf());
    EXPECT_FALSE(activator->IsActiveSpawner());

    drag->EndDrag();
    EXPECT_TRUE(skin->DrivingTrigger()->GetNode()->ActiveSelf());
    EXPECT_TRUE(activator->IsActiveSpawner());
}

// StartFight is never raised here. EndDrag still brings the driving trigger back, so the trigger
// does not depend on the fight while the spawner does.
TEST_F(CarSkinTest, PuttingACarDownOutsideTheFightLeavesItsSpawnerOff) {
    CarMergeComponent* car = MakeCar(0, 100, CellAt(0, 0));
    auto* drag = car->GetNode()->GetComponent<CarDragComponent>();
    drag->StartDrag();
    drag->EndDrag();
    EXPECT_FALSE(SkinOf(car)->Spawner()->SpawnerActivator()->IsActiveSpawner());
    EXPECT_TRUE(SkinOf(car)->DrivingTrigger()->GetNode()->ActiveSelf());
}

// Derives from CarFixture directly, because the SetUp of CarSkinTest would already have built a
// field without the enemy side.
class CarSkinNoEnemiesTest : public CarFixture {};

TEST_F(CarSkinNoEnemiesTest, PuttingACarDownInAColumnWithNoEnemiesToComeLeavesItsSpawnerOff) {
    BuildField(1, 3, true);
    // With the fight running, the spawner can stay off only because of the column's state, not for
    // want of a fight.
    StartFight();
    CarMergeComponent* car = MakeCar(0, 100, CellAt(0, 0));
    auto* drag = car->GetNode()->GetComponent<CarDragComponent>();
    drag->StartDrag();
    drag->EndDrag();
    EXPECT_FALSE(SkinOf(car)->Spawner()->SpawnerActivator()->IsActiveSpawner());
}

// After a purchase the car swoops into its cell; dragging and the driving trigger wait for the end.
TEST_F(CarSkinTest, ABoughtCarSwoopsIntoItsCellAndIsDraggableOnlyAfterwards) {
    CarMergeComponent* car = MakeCar(0, 100, CellAt(1, 2));
    BaseCellContent* content = car->GetNode()->GetComponent<BaseCellContent>();
    CarSkin* skin = SkinOf(car);
    engine::Node* body = BodyOf(skin);
    const engine::Vec3 cell = CellAt(1, 2)->GetNode()->Position();

    content->DoEffectAfterBuy();
    EXPECT_FALSE(content->DragableComponent()->IsEnableDrag());
    EXPECT_FALSE(skin->DrivingTrigger()->GetNode()->ActiveSelf());
    // The first path point is an offset from the cell, and the body stands there at once, before
    // any frame has run.
    EXPECT_NEAR(body->Position().x, cell.x + toCell.moveToCellPath[0].x, 1e-4f);
    EXPECT_NEAR(body->Position().z, cell.z + toCell.moveToCellPath[0].z, 1e-4f);

    // This runs 15 frames of 1/60 s and the next call 21 more, so the swoop must still be going at
    // 0.25 s and be over by 0.6 s.
    RunSeconds(0.25f);
    EXPECT_FALSE(content->DragableComponent()->IsEnableDrag());
    RunSeconds(0.35f);
    EXPECT_TRUE(content->DragableComponent()->IsEnableDrag());
    EXPECT_TRUE(skin->DrivingTrigger()->GetNode()->ActiveSelf());
    EXPECT_FALSE(skin->HoodTrigger()->GetNode()->ActiveSelf());
    EXPECT_NEAR(body->Position().x, cell.x, 1e-4f);
    EXPECT_NEAR(body->Position().z, cell.z, 1e-4f);
}

// An enemy starts the car: one last fighter, the hood armed, the level reported, the cell freed.
TEST_F(CarSkinTest, ACarLeavingItsCellReportsItsLevelAndFreesTheCell) {
    StartFight();
    CarMergeComponent* car = MakeCar(3, 100, CellAt(2, 0));
    world.Step(kDt);
    CarSkin* skin = SkinOf(car);
    PlayerColumnFighterSpawner* spawner = skin->Spawner();

    // Called directly in place of an enemy's touch. No frame runs before the checks, so all these
    // effects must happen within the call.
    skin->CarMoveComponent()->StartMoveToRow();
    EXPECT_EQ(events.startLastDriving, std::vector<int>{3});
    // Only one frame has passed, far less than the default 5 s before a first fighter, so this one
    // comes from the departure itself.
    EXPECT_EQ(spawner->SpawnedCount(), 1);
    EXPECT_TRUE(skin->HoodTrigger()->GetNode()->ActiveSelf());
    EXPECT_EQ(CellAt(2, 0)->CellContent(), nullptr);
    EXPECT_FALSE(spawner->GetNode()->ActiveSelf());
    EXPECT_FALSE(spawner->SpawnerActivator()->IsActiveSpawner());
}

// The payment is kept apart from the worth because a skin without the money part pays 0 for a car
// worth 250.
struct DeathCase {
    const char* name;
    bool deathMoney;
    int worth;
    int paid;
};
// GoogleTest finds this overload by the argument's type and prints the case name instead of the
// raw bytes.
void PrintTo(const DeathCase& c, std::ostream* os) { *os << c.name; }

class CarDeathTest : public CarFixture, public ::testing::WithParamInterface<DeathCase> {
protected:
    // The car set must be known while the base is being constructed, as that is where the records
    // are loaded. GoogleTest sets the parameter before it creates the test object, so GetParam is
    // valid here.
    CarDeathTest() : CarFixture(kMaxLevels, GetParam().deathMoney ? CarSet::Complete : CarSet::WithoutDeathMoney) {}
};

// A dying car pays back exactly its worth (a merged car both worths), if its skin pays at all, and
// always explodes.
TEST_P(CarDeathTest, ADyingCarPaysItsWorthAndExplodes) {
    BuildField(1, 3);
    CarMergeComponent* car = MakeCar(1, GetParam().worth, CellAt(0, 0));
    CarSkin* skin = SkinOf(car);
    engine::Ref<engine::Node> skinNode = skin->GetNode();
    world.Step(kDt);

    // Payment, explosion and stop are all checked before the next frame, so death has to be
    // handled inside this call.
    skin->HpComponent()->SetHp(0.f);
    EXPECT_EQ(money->GetResourceCount(ResourceType::Money), GetParam().paid);
    EXPECT_EQ(events.explosions, 1);
    EXPECT_FALSE(skin->CarMoveComponent()->IsMove());
    EXPECT_FALSE(skin->DrivingTrigger()->GetNode()->ActiveSelf());
    // Further damage to a dead car must not raise a second explosion, so the count stays at 1.
    skin->HpComponent()->SetHp(-5.f);
    EXPECT_EQ(events.explosions, 1);

    // The hide time is read before the run begins, while the skin still exists. The extra 0.1 s is
    // a margin of about six frames.
    RunSeconds(skin->GetNode()->GetComponent<CarCrashComponent>()->hideTimeAfterCrash + 0.1f);
    EXPECT_FALSE(skinNode.IsAlive());
}

// The lambda turns each case name into the test's suffix, so the names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Worth, CarDeathTest,
                         ::testing::Values(DeathCase{"Bought", true, 250, 250},
                                           DeathCase{"WithoutMoneyPart", false, 250, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
