// Open rows: which cells open and in what order, where a bought car goes, and the free-cell reports to
// the buy buttons.
#include <limits>

#include "tests/field/grid/field_fixture.hpp"

using namespace fieldtest;

namespace {

// Samples what the buttons were last told, right after the manager heard a cell change.
class ReportProbe {
public:
    explicit ReportProbe(UIButtonBuyCellContent* button) : button(button) {}
    // Handlers run in subscription order, so a probe added after the field has started reads the
    // count once the manager has handled the change. One added before the manager would read the
    // count from the previous change.
    void OnChange(Cell* /*cell*/) { seen.push_back(button->freeCellsCount); }
    UIButtonBuyCellContent* button;
    std::vector<int> seen;
};

class DragCellsManagerTest : public FieldFixture {
protected:
    // Turns the manager's list into positions without changing its order, so tests can compare the
    // opening order itself. The pairs are (row, column), the reverse of CellAt's (column, row).
    std::vector<std::pair<int, int>> DragCellPositions() const {
        std::vector<std::pair<int, int>> out;
        for (const auto& ref : Drag()->dragCells) {
            Cell* cell = ref.Get();
            int column = -1;
            // The cell's parent is matched against the field's columns. A match is required,
            // because the column found here is the index for the search by row below.
            for (int c = 0; c < static_cast<int>(field->columns.size()); ++c)
                if (cell->ParentRow.Get() == ColumnAt(c)) column = c;
            int index = -1;
            for (int j = 0; j < ColumnAt(column)->Length(); ++j)
                if (ColumnAt(column)->GetCell(j) == cell) index = j;
            out.emplace_back(index, column);  // (row, column)
        }
        return out;
    }
    static bool Highlighted(Cell* cell) { return cell->GetNode()->FindChild("CanDrag")->ActiveSelf(); }
    static bool DragBoxOn(Cell* cell) { return cell->GetNode()->FindChild("DragBox")->ActiveSelf(); }
};

}  // namespace

TEST_F(DragCellsManagerTest, SavedRowsOpenRowByRowAcrossTheColumnsAndTheFirstReportCountsThemAllFree) {
    // The count has to be stored before StartField, since the rows are opened from the record
    // while the field starts.
    save->SetOpenRowsCount(2);
    StartField({5, 4});

    std::vector<std::pair<int, int>> expected;
    // Rows are the outer loop: (0,0) to (0,4) come first, then (1,0) to (1,4). Opening column by
    // column would give the same ten cells but fail here.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 5; ++c) expected.emplace_back(r, c);
    EXPECT_EQ(DragCellPositions(), expected);

    for (int c = 0; c < 5; ++c)
        for (int j = 0; j < 4; ++j) {
            // The field is empty, so being open and being free are the same thing in this test;
            // the switch, the highlight, the drag box and the free state must all agree.
            const bool open = j < 2;
            SCOPED_TRACE("column " + std::to_string(c) + ", cell " + std::to_string(j));
            EXPECT_EQ(CellAt(c, j)->DragableComponent()->IsActiveDrag(), open);
            EXPECT_EQ(Highlighted(CellAt(c, j)), open);
            EXPECT_EQ(DragBoxOn(CellAt(c, j)), open);
            EXPECT_EQ(CellAt(c, j)->IsFreeForNewCar(), open);
        }
    EXPECT_EQ(Drag()->FreeCellsCount(), 10);
    EXPECT_EQ(buyButton->freeCellsCount, 10) << "the buttons hear (10, 5, 2)";
    EXPECT_TRUE(buyButton->GetNode()->ActiveSelf());
    EXPECT_FALSE(rowButton->GetNode()->ActiveSelf());
}

TEST_F(DragCellsManagerTest, ANewRecordOpensOneRowAndEveryOtherCellStartsClosed) {
    StartField({3, 4});
    EXPECT_EQ(Drag()->OpenForDragRowsCount(), 1);
    EXPECT_EQ(DragCellPositions(), (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {0, 2}}));
    EXPECT_FALSE(Highlighted(CellAt(1, 1)));
    EXPECT_FALSE(CellAt(1, 1)->IsFreeForNewCar()) << "an empty cell of a closed row is not free";
    EXPECT_EQ(buyButton->freeCellsCount, 3);
}

TEST_F(DragCellsManagerTest, AFreeCellIsTakenLowestRowFirstThenLowestColumn) {
    save->SetOpenRowsCount(2);
    StartField({5, 4});
    EXPECT_EQ(Drag()->GetFreeCell(), CellAt(0, 0));
    PlaceCar(CellAt(0, 0));
    PlaceCar(CellAt(1, 0));
    EXPECT_EQ(Drag()->GetFreeCell(), CellAt(2, 0)) << "row 0 of column 2, not row 1 of column 0";
    PlaceCar(CellAt(0, 1));
    EXPECT_EQ(Drag()->GetFreeCell(), CellAt(2, 0)) << "a filled cell further on changes nothing";

    const std::vector<BaseCellContent*> filled = Drag()->GetAllFillCells();
    ASSERT_EQ(filled.size(), 3u);
    EXPECT_EQ(filled[0], CellAt(0, 0)->CellContent());
    EXPECT_EQ(filled[1], CellAt(1, 0)->CellContent());
    // The three cars hold places 0, 1 and 5 of the opening order. A walk column by column would
    // have returned the car of column 0, row 1 second.
    EXPECT_EQ(filled[2], CellAt(0, 1)->CellContent()) << "in opening order: row 1 comes after all of row 0";
}

TEST_F(DragCellsManagerTest, ABoughtRowAddsOneCellPerColumnAndReportsItsFreeCells) {
    save->SetOpenRowsCount(2);
    StartField({5, 4});
    // Fills all 2 * 5 = 10 open cells, so every free cell reported after the purchase can only
    // come from the new row.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 5; ++c) PlaceCar(CellAt(c, r));
    EXPECT_EQ(buyButton->freeCellsCount, 0);
    EXPECT_TRUE(rowButton->GetNode()->ActiveSelf()) << "a full field of 5 columns offers a row";
    EXPECT_EQ(Drag()->GetFreeCell(), nullptr);

    // The event is raised directly, without a tap or a payment, and the checks follow with no
    // world step between, so the row must open within this call.
    EventManager::TriggerEvent(BuyEvents::BuyNewRow);

    EXPECT_EQ(Drag()->OpenForDragRowsCount(), 3);
    ASSERT_EQ(Drag()->dragCells.size(), 15u);
    // The new cells are appended: the ten old ones keep places 0 to 9, and column c of row 2 lands
    // at 10 + c.
    for (int c = 0; c < 5; ++c) EXPECT_EQ(Drag()->dragCells[static_cast<std::size_t>(10 + c)].Get(), CellAt(c, 2));
    EXPECT_EQ(buyButton->freeCellsCount, 5);
    EXPECT_FALSE(rowButton->GetNode()->ActiveSelf());
    EXPECT_EQ(Drag()->GetFreeCell(), CellAt(0, 2));

    // The new cells are listened to as well: filling one is reported.
    PlaceCar(CellAt(3, 2));
    EXPECT_EQ(buyButton->freeCellsCount, 4);
}

// Three open cells with one car leave 2 free. Emptying the source first raises that to 3, and
// filling the target brings it back to 2, so a move is seen as two reports.
TEST_F(DragCellsManagerTest, MovingACarReportsOneMoreThenTheOldCountAndAnUnchangedCountIsNotReported) {
    StartField({3, 4});
    TestCar* car = PlaceCar(CellAt(0, 0));
    EXPECT_EQ(buyButton->freeCellsCount, 2);

    ReportProbe probe(buyButton);
    CellAt(0, 0)->ChangeCellContent.Add(&probe, &ReportProbe::OnChange);
    CellAt(2, 0)->ChangeCellContent.Add(&probe, &ReportProbe::OnChange);
    CellAt(0, 0)->SetCellContent(nullptr);
    CellAt(2, 0)->SetCellContent(car);
    EXPECT_EQ(probe.seen, (std::vector<int>{3, 2}));
    EXPECT_EQ(car->GetNode()->Parent(), CellAt(2, 0)->GetNode());

    // No real count can be -7, so it works as a marker: putting the same car into the same cell
    // leaves 2 free, and any report would overwrite it.
    buyButton->freeCellsCount = -7;
    CellAt(2, 0)->SetCellContent(car);
    EXPECT_EQ(buyButton->freeCellsCount, -7) << "the same count is not reported again";
    // The probe is a local and the cells outlive it, so it is taken off both before the test
    // returns.
    CellAt(0, 0)->ChangeCellContent.Remove(&probe, &ReportProbe::OnChange);
    CellAt(2, 0)->ChangeCellContent.Remove(&probe, &ReportProbe::OnChange);
}

TEST_F(DragCellsManagerTest, AStoredRowCountBeyondTheColumnsOpensEveryCellThereIsAndSaysSo) {
    save->SetOpenRowsCount(7);
    // The capture has to exist before StartField, because the message is logged while the rows
    // open.
    engine::LogCapture log;
    StartField({3, 4});
    // Rows 0 to 3 exist and give 3 * 4 = 12 cells; row 4 is the first that cannot open, which is
    // why the message names it.
    EXPECT_EQ(Drag()->dragCells.size(), 12u) << "each cell once, however many rows were asked for";
    EXPECT_EQ(buyButton->freeCellsCount, 12);
    EXPECT_TRUE(log.Contains("cannot open row 4 of 7")) << log.Text();
    EXPECT_TRUE(log.Contains("only 4 cells")) << log.Text();

    // A cell of the last row is listened to like the others: filling it takes the count from 12 to
    // 11, while the first free cell stays at the start of the list.
    PlaceCar(CellAt(1, 3));
    EXPECT_EQ(buyButton->freeCellsCount, 11);
    EXPECT_EQ(Drag()->GetFreeCell(), CellAt(0, 0));
}

TEST_F(DragCellsManagerTest, OpenRowsCountReachesTheRecordOnlyThroughSaveOpenRowsCount) {
    StartField({5, 4});
    EventManager::TriggerEvent(BuyEvents::BuyNewRow);
    // Stored() reads the raw text in the store, so this shows that the purchase raised only the
    // live count. The record still says 1 until SaveOpenRowsCount writes 2.
    EXPECT_NE(Stored().find(R"("OpenRowsCount":1)"), std::string::npos) << Stored();
    Drag()->SaveOpenRowsCount();
    EXPECT_NE(Stored().find(R"("OpenRowsCount":2)"), std::string::npos) << Stored();
}

// A stored count comes from a record, which may hold anything: fewer than one row opens one, and a
// count far beyond the field opens the cells there are without walking the rows that are not.
class StoredRowCountBelowOne : public DragCellsManagerTest, public ::testing::WithParamInterface<int> {};

// The bad value is replaced by one row, so the five columns give five free cells and the game
// stays playable. The log must name the stored value, not the corrected one.
TEST_P(StoredRowCountBelowOne, OpensOneRow) {
    const int stored = GetParam();
    save->SetOpenRowsCount(stored);
    engine::LogCapture log;
    StartField({5, 4});
    EXPECT_EQ(Drag()->OpenForDragRowsCount(), 1);
    EXPECT_EQ(Drag()->dragCells.size(), 5u);
    EXPECT_EQ(buyButton->freeCellsCount, 5);
    EXPECT_TRUE(buyButton->GetNode()->ActiveSelf()) << "the player can buy a car";
    EXPECT_TRUE(log.Contains("the stored OpenRowsCount " + std::to_string(stored) + " is below 1; one row is opened")) << log.Text();
}

// Zero is the nearest value below the limit, -1 the first negative one, and the smallest int is
// the extreme, where subtracting 1 would overflow.
INSTANTIATE_TEST_SUITE_P(DragCellsManagerTest, StoredRowCountBelowOne, ::testing::Values(0, -1, std::numeric_limits<int>::min()));

TEST_F(DragCellsManagerTest, AHugeStoredRowCountOpensTheCellsThereAreAndStaysAtItsLimit) {
    save->SetOpenRowsCount(std::numeric_limits<int>::max());
    engine::LogCapture log;
    StartField({5, 4});
    EXPECT_EQ(Drag()->dragCells.size(), 20u);
    EXPECT_EQ(buyButton->freeCellsCount, 20);
    // Rows count from 0, so 2147483647 rows end at row 2147483646. One message covers the whole
    // skipped range instead of one for each row.
    EXPECT_TRUE(log.Contains("cannot open row 4 of 2147483647: column 0 has only 4 cells (no column has more); rows 4 to 2147483646 are skipped"))
        << log.Text();
    // The count is already the largest int, so adding 1 for the bought row would overflow. It must
    // stay where it is, and the list keeps its 5 * 4 = 20 cells.
    EventManager::TriggerEvent(BuyEvents::BuyNewRow);
    EXPECT_EQ(Drag()->OpenForDragRowsCount(), std::numeric_limits<int>::max());
    EXPECT_EQ(Drag()->dragCells.size(), 20u);
}
