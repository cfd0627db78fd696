/*
 * Checks how a cell content, here the one on a car, keeps track of the cell it is in and of the
 * column whose finish it has to hear. Placing it in a cell updates its current and previous cell,
 * moves its subscription to that cell's column, and then tells its own listeners. Tests act
 * through Cell::SetCellContent, activation, destruction and the columns' finish calls. They read
 * the result from a recording Listener and from the handler counts on the columns.
 */
#include <gtest/gtest.h>

#include "car_fixture.hpp"

using namespace carstest;

namespace {

class CellContentTest : public CarFixture {
protected:
    void SetUp() override { BuildField(3, 3); }

    // What a listener of a content sees when it is told.
    struct Listener {
        // Must be set before ChangeCell is raised, since OnChangeCell reads the cells back through
        // it to capture their values at that very moment.
        engine::Ref<BaseCellContent> content;
        std::vector<Cell*> changes;
        std::vector<Cell*> activeAtChange;
        std::vector<Cell*> prevAtChange;
        int finishes = 0;
        int buys = 0;
        void OnChangeCell(Cell* cell) {
            changes.push_back(cell);
            activeAtChange.push_back(content->ActiveCell());
            prevAtChange.push_back(content->PrevCell());
        }
        void OnFinish() { ++finishes; }
        void OnBuy() { ++buys; }
    };

    static void Listen(Listener& l, BaseCellContent* content) {
        l.content = content;
        // The content is handed the address of l, a local of the test, while the content itself
        // belongs to the fixture's world. Tests therefore end with Unlisten, using the same object
        // and method pairs.
        content->ChangeCell.Add(&l, &Listener::OnChangeCell);
        content->FinishCellColumn.Add(&l, &Listener::OnFinish);
        content->BuyNewContent.Add(&l, &Listener::OnBuy);
    }
    static void Unlisten(Listener& l, BaseCellContent* content) {
        content->ChangeCell.Remove(&l, &Listener::OnChangeCell);
        content->FinishCellColumn.Remove(&l, &Listener::OnFinish);
        content->BuyNewContent.Remove(&l, &Listener::OnBuy);
    }

    BaseCellContent* ContentOf(CarMergeComponent* car) { return car->GetNode()->GetComponent<BaseCellContent>(); }
};

TEST_F(CellContentTest, ACarContentFindsItsDragMergeAndCostPartsOnItsNode) {
    CarMergeComponent* car = MakeCar(0);
    BaseCellContent* content = ContentOf(car);
    engine::Node* node = car->GetNode();
    EXPECT_EQ(content->MergeComponent(), static_cast<IMergable*>(car));
    EXPECT_EQ(content->DragableComponent(), static_cast<IDragable*>(node->GetComponent<CarDragComponent>()));
    EXPECT_EQ(content->CostComponent(), node->GetComponent<CellContentCostComponent>());
    EXPECT_EQ(content->Transform(), node);
    EXPECT_EQ(content->ActiveCell(), nullptr);
    EXPECT_EQ(content->PrevCell(), nullptr);
}

TEST_F(CellContentTest, EveryPlacementRecordsBothCellsBeforeChangeCellIsRaised) {
    CarMergeComponent* car = MakeCar(0);
    BaseCellContent* content = ContentOf(car);
    Listener l;
    Listen(l, content);
    CellAt(0, 0)->SetCellContent(content);
    // Emptying the cell raises nothing, which is why two changes are expected from three calls.
    // The content still remembers (0, 0), and that becomes its previous cell on the next
    // placement.
    CellAt(0, 0)->SetCellContent(nullptr);
    CellAt(2, 1)->SetCellContent(content);

    ASSERT_EQ(l.changes.size(), 2u);
    EXPECT_EQ(l.changes[0], CellAt(0, 0));
    EXPECT_EQ(l.activeAtChange[0], CellAt(0, 0));
    EXPECT_EQ(l.prevAtChange[0], nullptr);
    EXPECT_EQ(l.changes[1], CellAt(2, 1));
    EXPECT_EQ(l.activeAtChange[1], CellAt(2, 1));
    EXPECT_EQ(l.prevAtChange[1], CellAt(0, 0));
    Unlisten(l, content);
}

// The content follows its column subscriptions as it moves: only the current column's result reaches
// it, once, whoever won.
TEST_F(CellContentTest, OnlyTheColumnOfTheCurrentCellIsHeard) {
    // The car is already placed when Listen is called, so that first placement is not recorded.
    // The first index of CellAt picks the column, so this is columns[0].
    BaseCellContent* content = ContentOf(MakeCar(0, 100, CellAt(0, 0)));
    Listener l;
    Listen(l, content);
    CellAt(0, 0)->SetCellContent(nullptr);
    CellAt(1, 2)->SetCellContent(content);

    columns[0]->FinishWithCallAction(true);
    EXPECT_EQ(l.finishes, 0);
    columns[1]->FinishWithCallAction(false);
    EXPECT_EQ(l.finishes, 1);
    // The handler stays on after a finish has been delivered, so the same column can be heard
    // again.
    EXPECT_EQ(columns[1]->FinishColumn.HandlerCount(), 1u);
    EXPECT_EQ(columns[0]->FinishColumn.HandlerCount(), 0u);

    // Moved within its column: still one subscription.
    CellAt(1, 2)->SetCellContent(nullptr);
    // A second subscription to the same column would deliver each finish twice.
    CellAt(1, 0)->SetCellContent(content);
    EXPECT_EQ(columns[1]->FinishColumn.HandlerCount(), 1u);
    Unlisten(l, content);
}

// A car that drives off or is merged away is not placed again: it keeps its cell and its column.
TEST_F(CellContentTest, AContentTakenOutOfItsCellKeepsItsCellAndItsColumn) {
    BaseCellContent* content = ContentOf(MakeCar(0, 100, CellAt(2, 0)));
    Listener l;
    Listen(l, content);
    CellAt(2, 0)->SetCellContent(nullptr);
    EXPECT_EQ(CellAt(2, 0)->CellContent(), nullptr);
    EXPECT_EQ(content->ActiveCell(), CellAt(2, 0));
    EXPECT_TRUE(l.changes.empty());
    // The cell is empty by now, yet the content still hears its column, because only a new
    // placement or being disabled or destroyed ends the subscription.
    columns[2]->FinishWithCallAction(true);
    EXPECT_EQ(l.finishes, 1);
    Unlisten(l, content);
}

TEST_F(CellContentTest, ADisabledContentDoesNotHearItsColumnUntilEnabledAgain) {
    BaseCellContent* content = ContentOf(MakeCar(0, 100, CellAt(1, 1)));
    Listener l;
    Listen(l, content);
    content->GetNode()->SetActive(false);
    EXPECT_EQ(columns[1]->FinishColumn.HandlerCount(), 0u);
    columns[1]->FinishWithCallAction(true);
    EXPECT_EQ(l.finishes, 0);
    content->GetNode()->SetActive(true);
    // The finish raised while the content was inactive is not made up for later: the count goes to
    // 1 here, not 2.
    columns[1]->FinishWithCallAction(true);
    EXPECT_EQ(l.finishes, 1);
    Unlisten(l, content);
}

TEST_F(CellContentTest, ADestroyedContentLeavesNoHandlerOnItsColumn) {
    BaseCellContent* content = ContentOf(MakeCar(0, 100, CellAt(0, 2)));
    // Confirms there is a handler to lose; otherwise the zero below would prove nothing.
    ASSERT_EQ(columns[0]->FinishColumn.HandlerCount(), 1u);
    world.Destroy(content->GetNode());
    // The count is read after a step, once the destruction has been carried out.
    world.Step(kDt);
    EXPECT_EQ(columns[0]->FinishColumn.HandlerCount(), 0u);
    columns[0]->FinishWithCallAction(true);  // nothing left to call
}

TEST_F(CellContentTest, DoEffectAfterBuyRaisesBuyNewContentOncePerCall) {
    BaseCellContent* content = ContentOf(MakeCar(0, 100, CellAt(0, 0)));
    Listener l;
    Listen(l, content);
    content->DoEffectAfterBuy();
    EXPECT_EQ(l.buys, 1);
    // Buying has its own event and must not also look like a column finish.
    EXPECT_EQ(l.finishes, 0);
    Unlisten(l, content);
}

}  // namespace
