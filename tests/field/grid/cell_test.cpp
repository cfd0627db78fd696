// Cells: placement on the anchor, authored contents, the drag switch and the overlays.
#include <cmath>

#include "tests/field/grid/field_fixture.hpp"

using namespace fieldtest;

namespace {

class CellTest : public FieldFixture {};

// This compares the straight-line distance, not each axis on its own, so positions that pass
// through parent transforms may differ by float rounding but by less than 1e-4.
bool Near(const engine::Vec3& a, const engine::Vec3& b) { return glm::length(a - b) < 1e-4f; }

}  // namespace

// Column 1 stands at x = 2, cell 2 at z = 2 * 2 = 4, and the anchor is 0.5 above the cell, which
// gives the literal (2, 0.5, 4).
TEST_F(CellTest, APlacedContentStandsOnTheAnchorBelowTheCellAndKnowsItsCell) {
    StartField({2, 3});
    Cell* cell = CellAt(1, 2);
    const engine::Node* anchor = cell->GetNode()->FindChild("Anchor");
    TestCar* car = PlaceCar(cell);
    EXPECT_EQ(car->ActiveCell(), cell);
    EXPECT_EQ(car->GetNode()->Parent(), cell->GetNode());
    EXPECT_TRUE(Near(car->GetNode()->Position(), anchor->Position()));
    EXPECT_TRUE(Near(car->GetNode()->Position(), engine::Vec3(2.f, 0.5f, 4.f)));
    // A quaternion and its negative are the same rotation, so the dot product may come out near 1
    // or near -1; the absolute value accepts both.
    EXPECT_GT(std::abs(glm::dot(car->GetNode()->Rotation(), anchor->Rotation())), 1.f - 1e-5f);
    EXPECT_FALSE(cell->IsFreeForNewCar()) << "closed row, and it holds a content";
}

// With one open row the two columns offer two open cells. The authored holder takes the one in
// column 1, so one is left, and both the free cell and the button's count must show it.
TEST_F(CellTest, AnAuthoredContentIsFoundAtCreationAndSnappedWhenTheFieldStarts) {
    StartField("field_2x3_holder_in_column1");
    BaseCellContent* holder = CellAt(1, 0)->CellContent();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->ActiveCell(), CellAt(1, 0));
    EXPECT_TRUE(Near(holder->GetNode()->Position(), engine::Vec3(2.f, 0.5f, 0.f)));
    EXPECT_FALSE(CellAt(1, 0)->IsFreeForNewCar()) << "an open cell with an authored content is not free";
    EXPECT_EQ(Drag()->GetFreeCell(), CellAt(0, 0));
    EXPECT_EQ(buyButton->freeCellsCount, 1);
}

// Cell 1 lies above the single open row, so its drag starts switched off. The second ActivateDrag
// repeats the state already set and must leave the box and the highlight on.
TEST_F(CellTest, TheDragSwitchActsOnlyOnAChangeAndWritesThroughToTheCell) {
    StartField({1, 3});
    CellDragComponent* drag = CellAt(0, 1)->DragableComponent();
    engine::Node* box = CellAt(0, 1)->GetNode()->FindChild("DragBox");
    engine::Node* highlight = CellAt(0, 1)->GetNode()->FindChild("CanDrag");
    EXPECT_FALSE(drag->IsActiveDrag());
    drag->ActivateDrag();
    drag->ActivateDrag();
    EXPECT_TRUE(drag->IsActiveDrag() && box->ActiveSelf() && highlight->ActiveSelf());
    drag->DeactivateDrag();
    EXPECT_FALSE(drag->IsActiveDrag() || box->ActiveSelf() || highlight->ActiveSelf());

    TestCar* car = PlaceCar(CellAt(0, 0));
    // The first cell lets go of the car before the second one gets it, so two cells never hold the
    // same content.
    CellAt(0, 0)->SetCellContent(nullptr);
    drag->SetCellContent(car);
    EXPECT_EQ(CellAt(0, 1)->CellContent(), car);
    EXPECT_EQ(drag->CellContent(), car);
    EXPECT_EQ(drag->CellContentTransform(), CellAt(0, 1)->GetNode()->FindChild("Anchor"));
}

// No field is started here: the cell comes alone from its template. Its height is 0 rather than
// 0.5 because there is no anchor to raise the content.
TEST_F(CellTest, WithoutAnAnchorTheContentStandsOnTheDragComponentsNode) {
    engine::Node* cellNode = world.Instantiate(fixtures::TemplateAt("templates/grid/cell_without_anchor"));  // at (5, 0, 1)
    Cell* cell = cellNode->GetComponent<Cell>();
    EXPECT_EQ(cell->DragableComponent()->CellContentTransform(), cellNode);
    TestCar* car = PlaceCar(cell);
    EXPECT_TRUE(Near(car->GetNode()->Position(), engine::Vec3(5.f, 0.f, 1.f)));
}

TEST_F(CellTest, OverlaysStartHiddenAndASurfaceShowsOnlyAboveOnePercent) {
    StartField({1, 3});
    CellColoringComponent* coloring = CellAt(0, 0)->CellColoringComponent();
    EXPECT_FALSE(coloring->RedSurface()->GetNode()->ActiveSelf());
    EXPECT_FALSE(coloring->SpawnTimerSurface()->GetNode()->ActiveSelf());
    EXPECT_FALSE(coloring->EndColumnSurface()->GetNode()->ActiveSelf());

    struct FillCase {
        float fill;
        bool shown;
    };
    ColoringSurface* red = coloring->RedSurface();
    // Three different factors show which axis is written: the fill must replace x, while y = 2 and
    // z = 3 stay.
    red->GetNode()->SetLocalScale(engine::Vec3(1.f, 2.f, 3.f));
    // The fills alternate between shown and hidden, so each call has to flip the node. Exactly
    // 0.01 counts as hidden, and the scale is written for hidden fills too.
    for (FillCase tc : {FillCase{0.011f, true}, FillCase{0.01f, false}, FillCase{0.5f, true}, FillCase{0.f, false}, FillCase{1.f, true}}) {
        SCOPED_TRACE(tc.fill);
        red->UpdatSurface(tc.fill);
        EXPECT_EQ(red->GetNode()->ActiveSelf(), tc.shown);
        EXPECT_TRUE(Near(red->GetNode()->LocalScale(), engine::Vec3(tc.fill, 2.f, 3.f)));
    }
}

TEST_F(CellTest, ChangeCellContentHandlersRunInSubscriptionOrder) {
    StartField({1, 3});
    struct Order {
        std::vector<int>* out;
        int id;
        void On(Cell*) { out->push_back(id); }
    };
    std::vector<int> calls;
    Order a{&calls, 1}, b{&calls, 2}, c{&calls, 3};
    Cell* cell = CellAt(0, 2);
    cell->ChangeCellContent.Add(&a, &Order::On);
    cell->ChangeCellContent.Add(&b, &Order::On);
    cell->ChangeCellContent.Add(&c, &Order::On);
    // Adding the same object and method again must not add a second call: the result stays 1, 2,
    // 3, with no 1 at the end.
    cell->ChangeCellContent.Add(&a, &Order::On);
    cell->SetCellContent(nullptr);
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
    // The handlers are locals of this test while the cell lives on in the fixture's world, so they
    // are removed before they go out of scope.
    cell->ChangeCellContent.Remove(&a, &Order::On);
    cell->ChangeCellContent.Remove(&b, &Order::On);
    cell->ChangeCellContent.Remove(&c, &Order::On);
}
