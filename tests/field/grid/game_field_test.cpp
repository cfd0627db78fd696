// The level's decision from the columns' results, and what is saved before "LevelFinish".
#include "tests/field/grid/field_fixture.hpp"

using namespace fieldtest;

namespace {

// One FinishWithCallAction call for a case to make: the index into field->columns and the result
// passed to it.
struct Report {
    int column;
    bool isWin;
};

// The reports are played in order on a field of its own, then the raised payloads and the win
// counter are compared with the last two members.
struct DecisionCase {
    const char* name;
    std::vector<Report> reports;
    std::vector<bool> finishes;  // the "LevelFinish" payloads raised, in order
    // Counts distinct won columns up to the deciding report. A win followed by a loss leaves 1,
    // and wins reported after a loss add nothing, so that case stays at 0.
    int winRowsCount;
};

class GameFieldTest : public FieldFixture {};

}  // namespace

// No frame is stepped between the reports and the checks, so the decision has to fall inside
// FinishWithCallAction itself. No car is placed either, so the grid one case's level end saves
// holds only empty cells and cannot disturb the next case.
TEST_F(GameFieldTest, TheLevelEndsOnceWhenEveryColumnIsWonOrAtTheFirstLoss) {
    const std::vector<DecisionCase> cases = {
        {"two wins of three go on", {{0, true}, {2, true}}, {}, 2},
        {"the third win ends the level won", {{0, true}, {2, true}, {1, true}}, {true}, 3},
        {"a loss ends it at once", {{1, false}}, {false}, 0},
        {"a loss after a win ends it lost", {{0, true}, {1, false}}, {false}, 1},
        {"reports after a loss change nothing", {{1, false}, {0, false}, {0, true}, {2, true}, {1, true}}, {false}, 0},
        {"reports after the win change nothing", {{0, true}, {1, true}, {2, true}, {2, false}}, {true}, 3},
        {"a column's repeated win counts once", {{0, true}, {0, true}, {0, true}, {1, true}}, {}, 2},
    };
    for (const DecisionCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        // The fixture's listener only appends, and EndField leaves the list alone, so payloads of
        // the previous case would otherwise count here.
        finishes.clear();
        StartField({3, 3});
        ListenToLevelFinish();
        for (const Report& r : tc.reports) ColumnAt(r.column)->FinishWithCallAction(r.isWin);
        // Comparing the whole list checks the result and the number of raises together: three wins
        // and a late loss must give {true}, not {true, false}.
        EXPECT_EQ(finishes, tc.finishes);
        EXPECT_EQ(field->winRowsCount, tc.winRowsCount);
        StopListeningToLevelFinish();
        EndField();
    }
}

// A single win of three does not end the level, so whatever has ended here was ended by the
// column's own report, which reaches its fighters, spawners and colouring line within the call.
TEST_F(GameFieldTest, AWonColumnEndsItsBattleAndColouringWhileTheOthersFightOn) {
    StartField({3, 3});
    ColumnAt(1)->FinishWithCallAction(true);
    auto* player = ColumnAt(1)->PlayerColumnFightersManager();
    auto* line = ColumnAt(1)->GetNode()->GetComponent<ColumnColoringLine>();
    EXPECT_TRUE(ColumnAt(1)->IsColumnDone());
    EXPECT_TRUE(player->IsEnded() && player->EndedWithPlayerWin());
    EXPECT_TRUE(ColumnAt(1)->EnemySpawnersManager()->RowIsDone());
    EXPECT_TRUE(player->PlayerFighters()->IsEnded() && player->PlayerFighters()->EndedWithPlayerWin());
    EXPECT_TRUE(line->IsFinished() && line->FinishedWithPlayerWin());
    EXPECT_FALSE(ColumnAt(0)->IsColumnDone());
    EXPECT_FALSE(ColumnAt(0)->PlayerColumnFightersManager()->IsEnded());
}

// Column 0 has won, column 1 has not reported and column 2 loses, so one loss is seen acting on
// each of the three states a column can be in.
TEST_F(GameFieldTest, ALossFinishesEveryColumnAsLostTheWonOneIncludedButColoursOnlyTheLosingOne) {
    StartField({3, 3});
    ColumnAt(0)->FinishWithCallAction(true);
    ColumnAt(2)->FinishWithCallAction(false);
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE("column " + std::to_string(c));
        EXPECT_TRUE(ColumnAt(c)->IsColumnDone());
        // For column 0 this means the loss replaces the win its managers were given one call
        // earlier.
        EXPECT_FALSE(ColumnAt(c)->PlayerColumnFightersManager()->EndedWithPlayerWin());
        EXPECT_FALSE(ColumnAt(c)->EnemySpawnersManager()->EnemyFighters()->EndedWithPlayerWin());
    }
    EXPECT_TRUE(ColumnAt(0)->GetNode()->GetComponent<ColumnColoringLine>()->FinishedWithPlayerWin()) << "the won column keeps its colours";
    EXPECT_TRUE(ColumnAt(2)->GetNode()->GetComponent<ColumnColoringLine>()->IsFinished());
    EXPECT_FALSE(ColumnAt(2)->GetNode()->GetComponent<ColumnColoringLine>()->FinishedWithPlayerWin());
    // Column 1 is done like the others, but it never reported a result itself, so its line is left
    // unfinished.
    EXPECT_FALSE(ColumnAt(1)->GetNode()->GetComponent<ColumnColoringLine>()->IsFinished());
}

// The handlers of "LevelFinish" find the field and the rows in the record; the store gets the whole
// level end in one write once they are done, so a crash in between leaves the record from before it.
TEST_F(GameFieldTest, TheFieldAndTheOpenRowsAreInTheRecordWhenLevelFinishIsRaisedAndTheLevelEndIsOneWrite) {
    for (bool win : {true, false}) {
        SCOPED_TRACE(win ? "won" : "lost");
        finishes.clear();
        // The first pass leaves a car at column 1, cell 0 and two open rows. Carried over, they
        // would put that car on the new field, and the purchase below would bring the rows to 3
        // instead of 2.
        store.Delete(std::string(SaveLoadController::kStoreKey));
        save->RestartGame();
        StartField({2, 3});
        ListenToLevelFinish();
        PlaceCar(CellAt(1, 0), 1, 250);
        // Raises the open rows from 1 to 2. It comes before the baseline is taken, so a write
        // caused by the purchase is not counted as part of the level end.
        EventManager::TriggerEvent(BuyEvents::BuyNewRow);
        const std::string before = Stored();
        const int writesBefore = store.Writes();
        ColumnAt(0)->FinishWithCallAction(win);
        // A win needs both columns of this level, while the loss of column 0 alone has already
        // ended it.
        if (win) ColumnAt(1)->FinishWithCallAction(true);
        // The AtFinish members are filled only by the listener, so without this stop a missing
        // event would let the checks below read values from the previous pass.
        ASSERT_EQ(finishes, std::vector<bool>{win});
        ASSERT_TRUE(gridAtFinish.has_value());
        EXPECT_EQ(gridAtFinish->At(1, 0), Roadsiege::SimpleCar(1, 250));
        EXPECT_EQ(openRowsAtFinish, 2);
        EXPECT_EQ(storedAtFinish, before) << "nothing of the level end is stored while it is under way";
        EXPECT_EQ(writesAtFinish, writesBefore);
        // The listener still saw the old count, and no frame has run since, so the one write falls
        // after the handlers and before FinishWithCallAction returns.
        EXPECT_EQ(store.Writes(), writesBefore + 1);
        // The outer array holds columns and the inner ones their cells from index 0. An empty cell
        // is written as -1 and 0, so the car opens the second inner array.
        EXPECT_NE(Stored().find(R"("GameFieldValues":[[{"MergeIndex":-1,"Cost":0},{"MergeIndex":-1,"Cost":0},{"MergeIndex":-1,"Cost":0}],)"
                                R"([{"MergeIndex":1,"Cost":250},{"MergeIndex":-1,"Cost":0},{"MergeIndex":-1,"Cost":0}]])"),
                  std::string::npos)
            << Stored();
        EXPECT_NE(Stored().find(R"("OpenRowsCount":2)"), std::string::npos) << Stored();
        StopListeningToLevelFinish();
        EndField();
    }
}

// With 3 columns of 4 cells, mixing up the two indices cannot go unnoticed.
TEST_F(GameFieldTest, ColumnsAndCellsKeepTemplateOrderAndCellsKnowTheirColumn) {
    StartField({3, 4});
    ASSERT_EQ(field->columns.size(), 3u);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(ColumnAt(c)->GetNode()->Name(), "Column" + std::to_string(c));
        ASSERT_EQ(ColumnAt(c)->Length(), 4);
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(CellAt(c, j)->GetNode()->Name(), "Cell" + std::to_string(j));
            EXPECT_EQ(CellAt(c, j)->ParentRow.Get(), ColumnAt(c));
        }
        // The valid indices are 0 to 3; one past the end gives null.
        EXPECT_EQ(ColumnAt(c)->GetCell(4), nullptr);
        auto* line = ColumnAt(c)->GetNode()->GetComponent<ColumnColoringLine>();
        ASSERT_EQ(line->cellColoringComponents.size(), 4u);
        // The colouring line must hold the very objects the cells and managers own, in cell order,
        // so pointers are compared.
        EXPECT_EQ(line->cellColoringComponents[3].Get(), CellAt(c, 3)->CellColoringComponent());
        EXPECT_EQ(line->redSurfaces[2].Get(), CellAt(c, 2)->CellColoringComponent()->RedSurface());
        EXPECT_EQ(line->playerFighters.Get(), ColumnAt(c)->PlayerColumnFightersManager()->PlayerFighters());
        EXPECT_EQ(line->enemyFighters.Get(), ColumnAt(c)->EnemySpawnersManager()->EnemyFighters());
        EXPECT_NE(ColumnAt(c)->PrisonStation(), nullptr);
    }
}

// Instantiated directly, so the fixture's field pointer stays null. Getting through the starting
// frame is the main check.
TEST_F(GameFieldTest, AFieldWithoutColumnsOrManagersStartsWithoutTrouble) {
    engine::Node* node = world.Instantiate(fixtures::TemplateAt("templates/grid/field_bare"));
    world.Step(kDt);
    EXPECT_TRUE(node->GetComponent<GameField>()->columns.empty());
}

// What the lose screen and the report say: the column whose loss ended the level, what came through
// it, and whether the fight began with nothing in it to send fighters down it.
TEST_F(GameFieldTest, ALossRecordsItsColumnWhatBrokeThroughAndWhetherTheColumnWasLeftEmpty) {
    struct Case {
        const char* name;
        std::vector<int> carsIn;    // columns with a car when the fight begins
        bool fight;                 // whether "StartFight" was raised at all
        std::vector<int> lossesIn;  // the columns reporting a loss, in order; the first decides
        const char* enemy;          // what the first loss says came through ("" for nothing)
        int column;
        // True only if the fight was started and the deciding column held no car at that moment.
        bool undefended;
    };
    const Case cases[] = {
        {"an empty column, lost to a grunt", {0, 2}, true, {1}, "Grunt", 1, true},
        {"a defended column, lost all the same", {0, 1, 2}, true, {1}, "Brute", 1, false},
        {"the first loss names the reason", {0}, true, {2, 1}, "Runner", 2, true},
        {"a loss with nothing come through", {0, 1, 2}, true, {0}, "", 0, false},
        {"a loss before any fight blames no empty column", {}, false, {1}, "Grunt", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        save->RestartGame();  // the field a loss saves would come back in the next case's
        StartField({3, 3});
        for (int column : c.carsIn) PlaceCar(CellAt(column, 0));
        if (c.fight) EventManager::TriggerEvent(FightEvents::StartFight);
        EXPECT_FALSE(field->LoseReason().has_value());
        for (std::size_t i = 0; i < c.lossesIn.size(); ++i) {
            // The breakthrough has to be recorded before the loss, which fixes the reason. Only
            // the first loss gets one: with losses in 2 and then 1, a reason overwritten by the
            // second would name column 1 instead of 2.
            if (i == 0 && *c.enemy) ColumnAt(c.lossesIn[i])->RecordBreakthrough(c.enemy);
            ColumnAt(c.lossesIn[i])->FinishWithCallAction(false);
        }
        ASSERT_TRUE(field->LoseReason().has_value());
        EXPECT_EQ(field->LoseReason()->column, c.column);
        EXPECT_EQ(field->LoseReason()->enemy, c.enemy);
        EXPECT_EQ(field->LoseReason()->undefended, c.undefended);
        EndField();
    }
}

// Both columns are empty when the fight starts, which would count as undefended in a loss. The
// finished check shows that the reason is absent because of the win, not because the level is
// still running.
TEST_F(GameFieldTest, AWonLevelHasNoLoseReason) {
    StartField({2, 3});
    EventManager::TriggerEvent(FightEvents::StartFight);
    ColumnAt(0)->FinishWithCallAction(true);
    ColumnAt(1)->FinishWithCallAction(true);
    EXPECT_TRUE(field->IsLevelFinished());
    EXPECT_FALSE(field->LoseReason().has_value());
}
