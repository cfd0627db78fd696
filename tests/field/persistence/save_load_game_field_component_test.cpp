// The field's grid: what a level end stores, how the next level and an app restart stand the cars
// back, and what happens with a stored grid or row count that does not fit the level.
#include <algorithm>

#include <nlohmann/json.hpp>

#include "tests/field/grid/field_fixture.hpp"

using namespace fieldtest;

namespace {

// Adds helpers that write the grid as JSON text in the form a record's dump has, so stored grids
// can be compared as whole strings and made-up ones fed in before a level starts.
class SaveLoadGameFieldTest : public FieldFixture {
protected:
    // Ends the level through the columns, as the finish triggers do.
    void WinAllColumns() {
        for (std::size_t c = 0; c < field->columns.size(); ++c) field->columns[c]->FinishWithCallAction(true);
    }
    // The ordered type keeps members as they were stored. The plain one sorts them by name, which
    // would put Cost before MergeIndex and break the text comparisons.
    nlohmann::ordered_json StoredJson() const { return nlohmann::ordered_json::parse(Stored()); }

    // A record whose field part is given as JSON text; the rest takes a new record's defaults.
    void StoreRecord(const std::string& fieldPart) {
        // Replaces the whole record, so it has to run before StartField, where the record is
        // loaded.
        store.Set(std::string(SaveLoadController::kStoreKey), "{" + fieldPart + "}");
    }

    static std::string Cell(int mergeIndex, int cost) {
        return R"({"MergeIndex":)" + std::to_string(mergeIndex) + R"(,"Cost":)" + std::to_string(cost) + "}";
    }
    static std::string Column(const std::vector<std::string>& cells) {
        std::string out = "[";
        for (std::size_t i = 0; i < cells.size(); ++i) out += (i ? "," : "") + cells[i];
        return out + "]";
    }
    static std::string EmptyColumn(int cells) { return Column(std::vector<std::string>(static_cast<std::size_t>(cells), Cell(-1, 0))); }

    // Gives null for an empty cell. CostOf below has no such check, so it may be asked only about
    // a cell that holds a content.
    TestMerge* MergeOf(int c, int j) const {
        BaseCellContent* content = CellAt(c, j)->CellContent();
        return content ? content->GetNode()->GetComponent<TestMerge>() : nullptr;
    }
    int CostOf(int c, int j) const { return CellAt(c, j)->CellContent()->CostComponent()->CellContentCost(); }
    int CarCount() const {
        int n = 0;
        for (std::size_t c = 0; c < field->columns.size(); ++c)
            for (int j = 0; j < field->columns[c]->Length(); ++j) n += CellAt(static_cast<int>(c), j)->CellContent() ? 1 : 0;
        return n;
    }
};

}  // namespace

TEST_F(SaveLoadGameFieldTest, ALevelEndStoresEveryCellOfTheFieldColumnByColumn) {
    StartField({5, 4});
    PlaceCar(CellAt(1, 0), 2, 550);
    WinAllColumns();

    std::string expected = "[";
    for (int c = 0; c < 5; ++c) expected += std::string(c ? "," : "") + (c == 1 ? Column({Cell(2, 550), Cell(-1, 0), Cell(-1, 0), Cell(-1, 0)}) : EmptyColumn(4));
    expected += "]";
    // The record is const, so reading a member requires that it exists; a lookup can't add it.
    const nlohmann::ordered_json record = StoredJson();
    EXPECT_EQ(record["GameFieldValues"].dump(), expected);
    // No row was bought, so the count stays at the one row a new game opens.
    EXPECT_EQ(record["OpenRowsCount"], 1);
}

TEST_F(SaveLoadGameFieldTest, AContentThatIsNotACarIsStoredAsAnEmptyCell) {
    StartField("field_2x3_holder_in_column0");
    // The car shares the column with the holder, which shows that the holder's cell is written as
    // empty while the cells after it keep their places.
    PlaceCar(CellAt(0, 1), 0, 100);
    field->FinishLose();
    EXPECT_EQ(StoredJson()["GameFieldValues"].dump(),
              "[" + Column({Cell(-1, 0), Cell(0, 100), Cell(-1, 0)}) + "," + EmptyColumn(3) + "]");
}

TEST_F(SaveLoadGameFieldTest, TheNextLevelStandsTheStoredCarsInTheirCellsWithoutSwoopOrCharge) {
    // Two rows are opened so that the car in column 4, cell 1 stands in an open row and counts
    // towards the free cells.
    save->SetOpenRowsCount(2);
    StartField({5, 4});
    PlaceCar(CellAt(1, 0), 2, 550);
    PlaceCar(CellAt(4, 1), 0, 90);
    WinAllColumns();
    // The field goes but the save stays, so the next StartField can find these cars nowhere but in
    // what the level end stored.
    EndField();

    struct Bought {
        int count = 0;
        void On() { ++count; }
    } bought;
    StartField({5, 4});
    ASSERT_NE(MergeOf(1, 0), nullptr);
    EXPECT_EQ(MergeOf(1, 0)->MergeIndex(), 2);
    EXPECT_EQ(MergeOf(1, 0)->createdWith, &levels[2]) << "the car is made at the stored level, with that level's record";
    EXPECT_EQ(CostOf(1, 0), 550);
    EXPECT_EQ(MergeOf(4, 1)->MergeIndex(), 0);
    EXPECT_EQ(CostOf(4, 1), 90);
    EXPECT_EQ(CarCount(), 2);
    CellAt(1, 0)->CellContent()->BuyNewContent.Add(&bought, &Bought::On);
    EXPECT_EQ(bought.count, 0);
    EXPECT_EQ(CellAt(1, 0)->CellContent()->ActiveCell(), CellAt(1, 0));
    EXPECT_EQ(CellAt(1, 0)->CellContent()->GetNode()->Parent(), CellAt(1, 0)->GetNode());
    EXPECT_EQ(Drag()->OpenForDragRowsCount(), 2);
    // Two open rows of five columns make 10 cells, and the two placed cars leave 8.
    EXPECT_EQ(buyButton->freeCellsCount, 8) << "the placed cars are counted after the rows opened";
    EXPECT_EQ(Drag()->GetFreeCell(), CellAt(0, 0));
    // The listener is a local object, so it is taken off before it goes out of scope and leaves
    // the car with a dangling pointer.
    CellAt(1, 0)->CellContent()->BuyNewContent.Remove(&bought, &Bought::On);
}

// Builds its sessions by hand instead of using the fixture, since it needs two in turn; the first
// ends with its block, and the text in stored is all that passes to the second.
TEST(SaveLoadGameFieldRestart, AfterAnAppRestartTheFieldComesBackFromTheStoredRecord) {
    std::string stored;
    {
        FieldSession first;
        first.StartField({3, 3});
        EventManager::TriggerEvent(BuyEvents::BuyNewRow);
        first.PlaceCar(first.CellAt(2, 1), 1, 300);
        first.PlaceCar(first.CellAt(0, 0), 0, 10);
        // Only the cell is emptied, so the grid must be written from what the cells hold and not
        // from the cars that were made.
        first.CellAt(0, 0)->SetCellContent(nullptr);  // it drove off: its cell is empty at the level end
        first.field->FinishLose();
        stored = first.Stored();
    }
    // A new process: a new world whose store holds what the last one wrote.
    FieldSession next;
    next.store.Set(std::string(SaveLoadController::kStoreKey), stored);
    next.StartField({3, 3});
    ASSERT_NE(next.CellAt(2, 1)->CellContent(), nullptr);
    EXPECT_EQ(next.CellAt(2, 1)->CellContent()->MergeComponent()->MergeIndex(), 1);
    EXPECT_EQ(next.CellAt(2, 1)->CellContent()->CostComponent()->CellContentCost(), 300);
    EXPECT_EQ(next.CellAt(0, 0)->CellContent(), nullptr);
    EXPECT_EQ(next.Drag()->OpenForDragRowsCount(), 2);
    // Two open rows across three columns: 6 cells.
    EXPECT_EQ(next.Drag()->dragCells.size(), 6u);
}

TEST_F(SaveLoadGameFieldTest, AFirstStartHasNoGridAndAnEmptyFieldWithOneOpenRow) {
    // The capture starts before the field does, because skipped cars are reported while the field
    // is loading.
    engine::LogCapture log;
    StartField({3, 3});
    EXPECT_EQ(CarCount(), 0);
    EXPECT_EQ(Drag()->dragCells.size(), 3u);
    // On a non-const value the lookup adds a null for a member that isn't there, so this holds for
    // a missing grid as well as for one stored as null.
    EXPECT_TRUE(StoredJson()["GameFieldValues"].is_null());
    EXPECT_FALSE(log.Contains("skipped")) << log.Text();
}

TEST_F(SaveLoadGameFieldTest, AStoredGridThatDoesNotFitLoadsWhatFitsAndNamesWhatWasSkipped) {
    // Written by a wider, longer field and a longer level list than this level's 3 x 3 with 3 levels.
    const std::string grid = "[" + Column({Cell(1, 200), Cell(-1, 0), Cell(-1, 0), Cell(2, 700)}) + "," +
                             Column({Cell(9, 999), Cell(0, 50), Cell(-1, 0), Cell(-1, 0)}) + "," + EmptyColumn(4) + "," +
                             Column({Cell(0, 60), Cell(-1, 0), Cell(-1, 0), Cell(-1, 0)}) + "]";
    StoreRecord(R"("GameFieldValues":)" + grid + R"(,"OpenRowsCount":2)");
    engine::LogCapture log;
    StartField({3, 3});

    EXPECT_EQ(MergeOf(0, 0)->MergeIndex(), 1);
    EXPECT_EQ(CostOf(0, 0), 200);
    EXPECT_EQ(MergeOf(1, 1)->MergeIndex(), 0);
    EXPECT_EQ(CarCount(), 2) << "only the two cars that fit";
    // Two open rows of three columns give 6 cells, less the two cars that were placed.
    EXPECT_EQ(buyButton->freeCellsCount, 4);

    for (const char* part : {"column 0, cell 3 (MergeIndex 2, Cost 700) skipped: column 0 has only 3 cells",
                             "column 1, cell 0 (MergeIndex 9, Cost 999) skipped: the merge list has 3 levels",
                             "column 3, cell 0 (MergeIndex 0, Cost 60) skipped: the field has only 3 columns"})
        EXPECT_TRUE(log.Contains(part)) << "missing: " << part << "\n" << log.Text();

    // The level end writes the field as it is now, in this level's shape.
    WinAllColumns();
    // The skipped cars with costs 700, 999 and 60 are gone from the record now, and so are the
    // fourth cells and the fourth column: a level end replaces the stored grid and doesn't merge
    // with it.
    EXPECT_EQ(StoredJson()["GameFieldValues"].dump(), "[" + Column({Cell(1, 200), Cell(-1, 0), Cell(-1, 0)}) + "," +
                                                          Column({Cell(-1, 0), Cell(0, 50), Cell(-1, 0)}) + "," + EmptyColumn(3) + "]");
}

// A huge stored grid that does not fit must not flood the log with one line per car.
TEST_F(SaveLoadGameFieldTest, SkippedCarsAreNamedAFewOfAKindAndThenCounted) {
    std::string grid = "[";
    const std::string column = Column(std::vector<std::string>(50, Cell(0, 10)));
    // 40 columns of 50 cars make 2000, of which this field can take 9.
    for (int c = 0; c < 40; ++c) grid += (c ? "," : "") + column;
    StoreRecord(R"("GameFieldValues":)" + grid + "]");
    engine::LogCapture log;
    StartField({3, 3});
    // All nine cells are filled although the record names no row count, so loading a car doesn't
    // depend on its row being open.
    EXPECT_EQ(CarCount(), 9);

    const std::string& text = log.Text();
    EXPECT_LE(std::count(text.begin(), text.end(), '\n'), 10) << text;
    // Three cars of a kind are named and the rest counted. The first three columns have 47 cars
    // too many each, 141 in all, so 138 remain; the other 37 columns hold 1850, so 1847 remain.
    for (const char* part : {"column 0, cell 3 (MergeIndex 0, Cost 10) skipped: column 0 has only 3 cells",
                             "column 3, cell 0 (MergeIndex 0, Cost 10) skipped: the field has only 3 columns",
                             "138 more stored cars skipped (beyond the cells of their column)",
                             "1847 more stored cars skipped (the field has only 3 columns)"})
        EXPECT_TRUE(log.Contains(part)) << "missing: " << part << "\n" << text;
}

TEST_F(SaveLoadGameFieldTest, AStoredCarNeverPushesAnAuthoredContentOutOfItsCell) {
    // The stored column has two cells and the field's has three; a shorter column is accepted, and
    // the car is refused just for the occupied cell.
    StoreRecord(R"("GameFieldValues":[)" + Column({Cell(1, 200), Cell(-1, 0)}) + "]");
    engine::LogCapture log;
    StartField("field_1x3_holder_in_column0");
    EXPECT_NE(dynamic_cast<TestHolder*>(CellAt(0, 0)->CellContent()), nullptr);
    EXPECT_TRUE(log.Contains("column 0, cell 0 (MergeIndex 1, Cost 200) skipped: the cell already holds a content")) << log.Text();
}

TEST_F(SaveLoadGameFieldTest, AStoredRowCountBeyondTheCellsOpensTheCellsThereAreAndTheCarsStillLoad) {
    StoreRecord(R"("GameFieldValues":[)" + Column({Cell(-1, 0), Cell(-1, 0), Cell(0, 10)}) + "," + EmptyColumn(3) +
                R"(],"OpenRowsCount":5)");
    engine::LogCapture log;
    StartField({2, 3});
    // Five rows are asked for but the columns have three cells, so 2 x 3 = 6 cells open.
    EXPECT_EQ(Drag()->dragCells.size(), 6u);
    EXPECT_EQ(MergeOf(0, 2)->MergeIndex(), 0);
    // The car in column 0, cell 2 takes one of the 6 open cells.
    EXPECT_EQ(buyButton->freeCellsCount, 5);
    // Rows count from 0, so row 3 is the first one without cells.
    EXPECT_TRUE(log.Contains("cannot open row 3 of 5")) << log.Text();
    // Buying another row on top opens nothing new and breaks nothing.
    EventManager::TriggerEvent(BuyEvents::BuyNewRow);
    EXPECT_EQ(Drag()->dragCells.size(), 6u);
}

// Cars stored in rows the record does not count as open are the player's: the rows up to the furthest
// one are opened (the cars can be dragged, merged and played), said in the log, and stored as open
// with the next level end.
TEST_F(SaveLoadGameFieldTest, StoredCarsBeyondTheOpenRowsOpenTheirRows) {
    StoreRecord(R"("GameFieldValues":[)" + Column({Cell(0, 10), Cell(-1, 0), Cell(1, 30)}) + "," + EmptyColumn(3) + R"(],"OpenRowsCount":1)");
    engine::LogCapture log;
    StartField({2, 3});
    EXPECT_EQ(Drag()->OpenForDragRowsCount(), 3);
    EXPECT_EQ(Drag()->dragCells.size(), 6u);
    EXPECT_EQ(MergeOf(0, 2)->MergeIndex(), 1);
    EXPECT_EQ(buyButton->freeCellsCount, 4);
    EXPECT_TRUE(log.Contains("the stored field has cars in row 2 but only 1 row is open; rows up to 3 are opened")) << log.Text();
    WinAllColumns();
    EXPECT_EQ(StoredJson()["OpenRowsCount"], 3);
}
