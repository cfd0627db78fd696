// Drag and drop through the real input path: touches at the screen positions of cells, turned into
// input events by the InputManager and into camera rays against the "Cell" and "DragArea" layers.
#include <gtest/gtest.h>

#include <vector>

#include "core/events/event_tables.hpp"
#include "tests/field/drag/field_rig.hpp"

using namespace field_rig;

namespace {

// Used where a car's place follows from the finger. After a drop or a put-back the places are
// compared exactly, because the car then stands on the cell's own point.
constexpr float kNear = 0.02f;  // the ground projection of a perspective camera is exact only under its centre

struct ChangeLog {
    int changes = 0;
    // Which cell changed is not recorded. One log can listen to several cells, and a count of 0
    // then means that none of them changed.
    void OnChange(Cell*) { ++changes; }
};

struct DragLog {
    int starts = 0, stops = 0;
    void OnStart() { ++starts; }
    void OnStop() { ++stops; }
    // Subscribes with its own address, so a log has to stay where it is once it watches a car.
    void Watch(CarDragComponent* d) {
        d->StartDragEvent.Add(this, &DragLog::OnStart);
        d->StopDragEvent.Add(this, &DragLog::OnStop);
    }
};

// Keeps the reported levels in the order of the merges. The number is the level that results: two
// level 0 cars report 1.
struct MergeLog {
    std::vector<int> merges;
    void OnMerge(int index) { merges.push_back(index); }
};

// Each axis is compared on its own, so a failure shows which one is off. The tolerance applies per
// axis, not to the distance.
void ExpectNear(const engine::Vec3& actual, const engine::Vec3& expected, float eps = kNear) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

}  // namespace

TEST(DragController, APickedUpCarIsLiftedAndFollowsTheFingersMovementNotItsPosition) {
    FieldRig rig;
    ASSERT_TRUE(rig.BuyCar());
    BaseCellContent* car = rig.ContentAt(0, 0);
    ASSERT_NE(car, nullptr);
    engine::Node* carNode = car->GetNode();
    const engine::Vec3 anchor = rig.CellPoint(0, 0);
    // With the ground at height 0, the 0.25 expected below is the lift alone.
    ASSERT_FLOAT_EQ(anchor.y, 0.f);

    // The finger lands off the car's centre, still on its cell.
    const engine::Vec3 finger = anchor + engine::Vec3(0.6f, 0.f, -0.5f);
    rig.Down(finger);
    // The finger is 0.6 and -0.5 away from the centre, yet the car only rises. A car that jumped
    // to the finger would show that offset here.
    ExpectNear(carNode->Position(), anchor + engine::Vec3(0.f, 0.25f, 0.f));
    rig.MoveTo(finger + engine::Vec3(1.f, 0.f, 0.f));
    ExpectNear(carNode->Position(), anchor + engine::Vec3(1.f, 0.25f, 0.f));
    // Only z changes this time and the earlier 1 in x is kept, so movements add up over the drag.
    rig.MoveTo(finger + engine::Vec3(1.f, 0.f, 1.5f));
    ExpectNear(carNode->Position(), anchor + engine::Vec3(1.f, 0.25f, 1.5f));
    rig.world.Run(3, kDt);  // a finger that rests moves nothing
    ExpectNear(carNode->Position(), anchor + engine::Vec3(1.f, 0.25f, 1.5f));
    EXPECT_EQ(carNode->Parent(), rig.CellAt(0, 0)->GetNode()) << "the car stays its cell's child while held";

    // The finger is now 1.6 in x and 1 in z from the cell's centre, as its first offset is still
    // part of its position.
    rig.Up(finger + engine::Vec3(1.f, 0.f, 1.5f));  // over no cell: it goes back
    EXPECT_EQ(carNode->Position(), anchor) << "it lands at its anchor's height";
    EXPECT_EQ(rig.ContentAt(0, 0), car);
}

TEST(DragController, TheCarStaysInsideTheLimitsAndIgnoresTheFingerOutsideThem) {
    // The rectangle runs from -3 to 3 in x and from -1 to 5 in z. The two axes are limited
    // independently, which the steps below use.
    FieldRig rig({3, 3, 1}, Limits{-3.f, 3.f, -1.f, 5.f});
    ASSERT_TRUE(rig.BuyCar());
    engine::Node* car = rig.ContentAt(0, 0)->GetNode();  // at x = -2, z = 0
    const engine::Vec3 start = rig.CellPoint(0, 0);

    rig.Down(start);
    rig.MoveTo({-2.5f, 0.f, 0.f});
    EXPECT_NEAR(car->Position().x, -2.5f, kNear);
    rig.MoveTo({-4.f, 0.f, 0.f});  // the finger leaves the rectangle to the left
    EXPECT_NEAR(car->Position().x, -2.5f, kNear) << "no movement in x while the finger is outside";
    rig.MoveTo({-6.f, 0.f, 1.f});
    EXPECT_NEAR(car->Position().x, -2.5f, kNear);
    EXPECT_NEAR(car->Position().z, 1.f, kNear) << "z still follows, the finger is inside on that axis";
    // Outside points move nothing but still become the base for the next movement: from -6 to -1
    // is +5, and -2.5 + 5 gives 2.5.
    rig.MoveTo({-1.f, 0.f, 1.f});  // back in: the car moves by the movement from the last outside point
    EXPECT_NEAR(car->Position().x, 2.5f, kNear);
    // The finger moves by 3.5, which would put the car at 6, so it is cut to 3.
    rig.MoveTo({2.5f, 0.f, 1.f});
    EXPECT_NEAR(car->Position().x, 3.f, kNear) << "held at the right limit";
    rig.MoveTo({2.9f, 0.f, 1.f});
    EXPECT_NEAR(car->Position().x, 3.f, kNear) << "pushing on against the limit keeps it there";
    // From 2.9 to 2 is -0.9, and 3 - 0.9 gives 2.1. The distance cut off at the limit is not
    // remembered, or the car would still be stuck at 3.
    rig.MoveTo({2.f, 0.f, 1.f});
    EXPECT_NEAR(car->Position().x, 2.1f, kNear) << "it moves back by the finger's movement, not to the finger";
    rig.MoveTo({2.f, 0.f, -3.f});  // out behind the back limit: z stays
    EXPECT_NEAR(car->Position().z, 1.f, kNear);
    // From -3 to -0.5 is +2.5, which takes z from 1 to 3.5.
    rig.MoveTo({2.f, 0.f, -0.5f});
    EXPECT_NEAR(car->Position().z, 3.5f, kNear) << "now 4 ahead of the finger";
    // Another +2 would give 5.5, so z is cut to 5.
    rig.MoveTo({2.f, 0.f, 1.5f});
    EXPECT_NEAR(car->Position().z, 5.f, kNear) << "held at the forward limit";
    rig.Up({2.f, 0.f, 1.5f});
    EXPECT_EQ(car->Position(), start);
}

TEST(DragController, ReleasesThatFindNoOtherOpenEmptyCellPutTheCarBackUnchanged) {
    FieldRig rig({3, 3, 1});
    ASSERT_TRUE(rig.BuyCar());
    ASSERT_TRUE(rig.BuyCar());
    rig.DragCell(1, 0, 0, 0);  // make the second car level 1: (0,0) holds level 1, worth 250 + 300
    ASSERT_TRUE(rig.BuyCar());  // level 0, worth 350, in (1,0)
    ASSERT_EQ(rig.MergeIndexAt(0, 0), 1);
    ASSERT_EQ(rig.MergeIndexAt(1, 0), 0);

    struct Case {
        const char* what;
        engine::Vec3 releaseAt;
    };
    const std::vector<Case> cases = {
        {"its own cell", rig.CellPoint(1, 0)},
        {"between cells", rig.CellPoint(1, 0) + engine::Vec3(1.f, 0.f, 1.f)},
        {"a closed cell", rig.CellPoint(2, 1)},
        {"a car of another level", rig.CellPoint(0, 0)},
    };
    // All cases drag this same car from (1,0). Each one relies on the case before having put it
    // back, which the checks in the loop confirm.
    Cell* start = rig.CellAt(1, 0);
    BaseCellContent* car = start->CellContent();
    ChangeLog log;
    // Listens to the start cell, the occupied cell and the closed cell, so a brief removal and
    // return would be counted even though the end state looks the same.
    for (Cell* c : {start, rig.CellAt(0, 0), rig.CellAt(2, 1)}) c->ChangeCellContent.Add(&log, &ChangeLog::OnChange);
    const int freeBefore = rig.field->DragCellsManager()->FreeCellsCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rig.DragFromTo(rig.CellPoint(1, 0), c.releaseAt);
        EXPECT_EQ(start->CellContent(), car);
        EXPECT_EQ(car->GetNode()->Position(), rig.CellPoint(1, 0));
        EXPECT_EQ(car->GetNode()->Parent(), start->GetNode());
    }
    EXPECT_EQ(log.changes, 0) << "a put-back changes no cell";
    EXPECT_EQ(rig.field->DragCellsManager()->FreeCellsCount(), freeBefore);
    EXPECT_EQ(rig.WorthAt(0, 0), 550);
    EXPECT_EQ(rig.WorthAt(1, 0), 350) << "both cars keep their worth";
    EXPECT_EQ(rig.MergeIndexAt(0, 0), 1);
    // The log is destroyed before the rig, being declared after it, so its handlers are taken off
    // the cells while both still exist.
    for (Cell* c : {start, rig.CellAt(0, 0), rig.CellAt(2, 1)}) c->ChangeCellContent.Remove(&log, &ChangeLog::OnChange);
}

TEST(DragController, ADropOntoAnEmptyCellOfAnotherColumnMovesTheCarAndItsSpawner) {
    FieldRig rig({3, 3, 2});
    ASSERT_TRUE(rig.BuyCar());
    BaseCellContent* car = rig.ContentAt(0, 0);
    // Fetched before the drag, so the checks afterwards follow this same spawner and would notice
    // if the move had replaced it in the list.
    PlayerColumnFighterSpawner* spawner = car->GetNode()->GetComponent<CarSkinController>()->ActiveCarSkin()->Spawner();
    auto listHas = [&](int column) {
        for (const auto& s : rig.field->columns[static_cast<std::size_t>(column)]->PlayerColumnFightersManager()->spawners)
            if (s.Get() == spawner) return true;
        return false;
    };
    ASSERT_TRUE(listHas(0));
    DragLog drags;
    drags.Watch(rig.DragOf(car));

    rig.DragCell(0, 0, 2, 1);
    EXPECT_EQ(rig.ContentAt(0, 0), nullptr);
    EXPECT_EQ(rig.ContentAt(2, 1), car);
    EXPECT_EQ(car->ActiveCell(), rig.CellAt(2, 1));
    EXPECT_EQ(car->GetNode()->Parent(), rig.CellAt(2, 1)->GetNode());
    EXPECT_EQ(car->GetNode()->Position(), rig.CellPoint(2, 1));
    EXPECT_FALSE(listHas(0));
    EXPECT_TRUE(listHas(2)) << "the spawner moved to the target column's list";
    EXPECT_EQ(spawner->Timer(), 0.f) << "a fresh spawn interval in the new cell";
    EXPECT_EQ(drags.starts, 1);
    EXPECT_EQ(drags.stops, 1);
    // Three columns with two open cells each make 6, less the one taken by the car. The move frees
    // one cell and fills another, so the number is the same as before.
    EXPECT_EQ(rig.field->DragCellsManager()->FreeCellsCount(), 5);
}

TEST(DragController, TwoEqualCarsMergeIntoOneOfTheNextLevelWorthBoth) {
    FieldRig rig({3, 3, 1});
    ASSERT_TRUE(rig.BuyCar());  // 250 in (0,0)
    ASSERT_TRUE(rig.BuyCar());  // 300 in (1,0)
    MergeLog merges;
    Quarrix::EventManager::StartListening(MergeEvents::MergeCar, &merges, &MergeLog::OnMerge);
    BaseCellContent* dragged = rig.ContentAt(0, 0);
    BaseCellContent* target = rig.ContentAt(1, 0);
    // The raw pointers cannot tell whether the dragged car still exists. The Ref can be asked
    // after the merge has removed it.
    engine::Ref<engine::Node> draggedNode(dragged->GetNode());
    DragLog drags;
    drags.Watch(rig.DragOf(dragged));

    rig.DragCell(0, 0, 1, 0);
    EXPECT_EQ(merges.merges, std::vector<int>{1});
    EXPECT_EQ(rig.ContentAt(0, 0), nullptr);
    // The car that was dropped on stays and takes the new level and the summed worth, while the
    // dragged one goes. Pointers to the target's content therefore remain good.
    EXPECT_EQ(rig.ContentAt(1, 0), target);
    EXPECT_EQ(rig.MergeIndexAt(1, 0), 1);
    EXPECT_EQ(rig.WorthAt(1, 0), 550);
    EXPECT_FALSE(draggedNode) << "the dropped car is gone by the end of the frame";
    EXPECT_EQ(drags.stops, 1) << "the dropped car still hears the end of its drag";
    // Of the three open cells only the target is still taken.
    EXPECT_EQ(rig.field->DragCellsManager()->FreeCellsCount(), 2);

    // Merged cars merge on: two level-1 cars make a level-2 car worth all four purchases.
    ASSERT_TRUE(rig.BuyCar());  // 350 in (0,0)
    // Each purchase costs 50 more than the last and fills the next free cell. (1,0) holds the
    // merged car, so this one lands in (2,0).
    ASSERT_TRUE(rig.BuyCar());  // 400 in (2,0)
    rig.DragCell(0, 0, 2, 0);
    // The first drag left a level 1 car worth 750 in (2,0). Dropped on the level 1 car worth 550,
    // it makes level 2 worth 1300.
    rig.DragCell(2, 0, 1, 0);
    EXPECT_EQ(rig.MergeIndexAt(1, 0), 2);
    EXPECT_EQ(rig.WorthAt(1, 0), 250 + 300 + 350 + 400);
    EXPECT_EQ(merges.merges, (std::vector<int>{1, 1, 2}));
    // The handler points at the local merges, so it has to leave the static bus before the test
    // returns.
    Quarrix::EventManager::StopListening(MergeEvents::MergeCar, &merges, &MergeLog::OnMerge);
}

TEST(DragController, TouchesOnNothingPickNothingUp) {
    FieldRig rig({3, 3, 1});
    ASSERT_TRUE(rig.BuyCar());
    BaseCellContent* car = rig.ContentAt(0, 0);
    DragLog drags;
    drags.Watch(rig.DragOf(car));
    rig.DragFromTo(rig.CellPoint(1, 0), rig.CellPoint(0, 0) + engine::Vec3(0.f, 0.f, 3.f));  // an empty cell
    // Ends on an open, empty cell, so a car picked up by mistake would be moved there and be
    // noticed.
    rig.DragFromTo(rig.CellPoint(0, 1), rig.CellPoint(1, 0));                                 // a closed cell
    rig.DragFromTo(rig.CellPoint(0, 0) + engine::Vec3(-1.5f, 0.f, 0.f), rig.CellPoint(1, 0));  // beside the field
    EXPECT_EQ(drags.starts, 0);
    EXPECT_EQ(rig.ContentAt(0, 0), car);
    EXPECT_EQ(car->GetNode()->Position(), rig.CellPoint(0, 0));

    // This time the touch does land on the car and the target is open and empty, so only the flag
    // can stop the drag.
    rig.DragOf(car)->SetIsEnableDrag(false);  // as during the swoop into the cell
    rig.DragCell(0, 0, 1, 0);
    EXPECT_EQ(drags.starts, 0);
    EXPECT_EQ(rig.ContentAt(0, 0), car);
}

TEST(DragController, LevelFinishPutsAHeldCarBackAndEndsDragAndDropForTheLevel) {
    FieldRig rig({3, 3, 1});
    ASSERT_TRUE(rig.BuyCar());
    BaseCellContent* car = rig.ContentAt(0, 0);
    DragLog drags;
    drags.Watch(rig.DragOf(car));
    rig.Down(rig.CellPoint(0, 0));
    // The finger rests over a free cell, where a release would normally move the car.
    rig.MoveTo(rig.CellPoint(1, 0));
    // The position is read straight after this, before any release or frame, so the put-back has
    // to happen while the event is being handled.
    Quarrix::EventManager::TriggerEvent(CoreLevelEvents::LevelFinish, true);
    EXPECT_EQ(car->GetNode()->Position(), rig.CellPoint(0, 0));
    EXPECT_FALSE(rig.drag->GetNode()->ActiveSelf());
    EXPECT_TRUE(rig.field->GetNode()->ActiveInHierarchy()) << "the field is still shown";
    rig.Up(rig.CellPoint(1, 0));
    // A drag cut short by the level's finish raises no stop event, so listeners cannot count on
    // one stop for each start.
    EXPECT_EQ(drags.stops, 0) << "the interrupted drag is not ended";
    rig.DragCell(0, 0, 1, 0);
    // The single start is the pick-up before the finish. The second attempt adds none, although
    // its target is free.
    EXPECT_EQ(drags.starts, 1);
    EXPECT_EQ(rig.ContentAt(0, 0), car);
    EXPECT_EQ(rig.ContentAt(1, 0), nullptr);
}
