/*
 * Plays the game scene by pressing its buttons and checks car purchases, row openings and the
 * record kept between levels. A test that needs a stored record puts it in the store first, then
 * starts the game. State is read back in two ways: from a fresh field report, indexed by column
 * and then cell, and from the saved text. The report and the expected values are ordered JSON, so
 * their members must match in order as well as in value.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/runner_game.hpp"
#include "core/flow/game_scene_fixture.hpp"
#include "core/save/resource_manager.hpp"
#include "field/grid/cell.hpp"
#include "field/grid/column.hpp"
#include "field/grid/game_field.hpp"

using namespace flowtest;
using nlohmann::ordered_json;

namespace {

// The shape of the authored test levels: the first has two columns, the others five; the fourth cell
// of every column holds the enemy post.
constexpr int kFirstLevelColumns = 2;
constexpr int kFieldColumns = 5;
constexpr int kCellsPerColumn = 4;

// The real game scene and test levels, played with taps on its buttons.
class FieldLevelTest : public GameSceneTest {
protected:
    // Looked up on each call, because the current level changes once the next one is opened. A
    // game must have been started.
    Quarrix::Roadsiege::GameField& Field() { return *Levels().CurrentLevel()->GameField(); }
    ordered_json Report() { return roadsiege::FieldReport(world); }
    ordered_json Cell(int column, int cell) { return Report()["cells"][static_cast<std::size_t>(column)][static_cast<std::size_t>(cell)]; }
    void WinEveryColumn() {
        for (const auto& column : Field().columns) column->FinishWithCallAction(true);
    }
    // The grid exactly as stored, member order included.
    std::string StoredGrid() {
        // Cut from the raw text, since parsing into plain json would sort the members. If either
        // marker is absent the whole record is returned, so the failed comparison prints it.
        const std::string text = SavedText();
        const std::string from = "\"GameFieldValues\":", to = ",\"OpenRowsCount\"";
        const std::size_t a = text.find(from), b = text.find(to);
        return a == std::string::npos || b == std::string::npos ? text : text.substr(a + from.size(), b - a - from.size());
    }
};

// The report shows an empty cell as null, while the save writes it as MergeIndex -1 with Cost 0.
const ordered_json kEmpty = nullptr;
ordered_json Car(int mergeIndex, int cost) { return ordered_json{{"MergeIndex", mergeIndex}, {"Cost", cost}}; }

}  // namespace

TEST_F(FieldLevelTest, FirstStartAffordsExactlyTwoCarsAtRisingPrices) {
    StartGame();
    ordered_json report = Report();
    EXPECT_EQ(report["cells"].size(), static_cast<std::size_t>(kFirstLevelColumns));
    EXPECT_EQ(report["cells"][0].size(), static_cast<std::size_t>(kCellsPerColumn));
    EXPECT_EQ(report["openRows"], 1);
    EXPECT_EQ(report["prices"], (ordered_json{{"Car", 200}, {"Row", 1000}}));
    EXPECT_EQ(report["buttons"]["BuyCarButton"], (ordered_json{{"shown", true}, {"interactable", true}}));
    EXPECT_EQ(report["buttons"]["OpenRowButton"]["shown"], false);

    // The purchases cost 200 and 250 and fill the open row from column 0 on; the 50 left at the
    // end is short of the next price, 300.
    ASSERT_TRUE(Press("BuyCarButton"));
    ASSERT_TRUE(Press("BuyCarButton"));
    EXPECT_EQ(Cell(0, 0), Car(0, 200));
    EXPECT_EQ(Cell(1, 0), Car(0, 250));
    EXPECT_EQ(Cell(1, 1), kEmpty);
    EXPECT_EQ(Cell(0, 1), "AllyPost") << "the first level's closed second row holds an authored post";
    EXPECT_EQ(Cell(1, 3), "EnemyPost");
    report = Report();
    EXPECT_EQ(report["prices"]["Car"], 300);
    // The open row is now full, yet the car button stays; on five columns it gives way to the row
    // button.
    EXPECT_EQ(report["buttons"]["BuyCarButton"], (ordered_json{{"shown", true}, {"interactable", false}}));
    EXPECT_EQ(Game().ResourceManager()->GetResourceCount(Quarrix::ResourceType::Money), 50);
}

TEST_F(FieldLevelTest, TheFieldAndPricesOfALevelEndComeBackInTheNextLevel) {
    StartGame();
    ASSERT_TRUE(Press("BuyCarButton"));
    ASSERT_TRUE(Press("BuyCarButton"));
    // The record is read straight after this, with no time stepped: it is written as the last
    // column finishes, before the win window opens.
    WinEveryColumn();
    // The ally post and the enemy post are no cars: stored as empty cells.
    EXPECT_EQ(StoredGrid(),
              "[[{\"MergeIndex\":0,\"Cost\":200},{\"MergeIndex\":-1,\"Cost\":0},{\"MergeIndex\":-1,\"Cost\":0},{\"MergeIndex\":-1,\"Cost\":0}],"
              "[{\"MergeIndex\":0,\"Cost\":250},{\"MergeIndex\":-1,\"Cost\":0},{\"MergeIndex\":-1,\"Cost\":0},{\"MergeIndex\":-1,\"Cost\":0}]]");
    EXPECT_EQ(nlohmann::json::parse(SavedText())["BuyContentCosts"]["Car"], 300);

    // The extra tenth of a second carries the clock past the window's delay, so its button can be
    // pressed.
    Seconds(Game().openWinWindowTime + 0.1f);
    ASSERT_TRUE(Press("NextLevelButton"));
    EXPECT_EQ(Levels().CurrentLevelIndex(), 1);
    // The two stored columns land at the same indices in the wider level.
    EXPECT_EQ(Cell(0, 0), Car(0, 200));
    EXPECT_EQ(Cell(1, 0), Car(0, 250));
    EXPECT_EQ(Report()["prices"]["Car"], 300);

}

TEST_F(FieldLevelTest, ALossAlsoStoresTheFieldAndBuyingARowNeedsAFullRowOnFiveColumns) {
    // With no stored costs, prices start at 200 and 1000. Five cars cost 200 + 250 + 300 + 350 +
    // 400 = 1500, which leaves 3500 for the row.
    store->Set(Quarrix::SaveLoadController::kStoreKey,
               "{\"Resources\":{\"Money\":5000},\"LevelNumber\":3,\"MoneyCount\":0,\"GameFieldValues\":null,\"OpenRowsCount\":1,"
               "\"LastOpenCarIndex\":0,\"BuyContentCosts\":{},\"isOnVibration\":true,\"isOnSounds\":true,"
               "\"isOnBackgroundSound\":true,\"TutorialIndex\":0}");
    StartGame();
    for (int i = 0; i < kFieldColumns; ++i) ASSERT_TRUE(Press("BuyCarButton"));
    ordered_json buttons = Report()["buttons"];
    EXPECT_FALSE(buttons["BuyCarButton"]["shown"]);
    EXPECT_EQ(buttons["OpenRowButton"], (ordered_json{{"shown", true}, {"interactable", true}}));

    ASSERT_TRUE(Press("OpenRowButton"));
    EXPECT_EQ(Report()["openRows"], 2);
    EXPECT_EQ(Report()["prices"]["Row"], 1500);
    EXPECT_TRUE(Report()["buttons"]["BuyCarButton"]["shown"]);

    // One lost column is enough to end the level and store the field, while a win here takes every
    // column.
    Field().columns[2]->FinishWithCallAction(false);
    const ordered_json saved = nlohmann::json::parse(SavedText());
    EXPECT_EQ(saved["OpenRowsCount"], 2);
    EXPECT_EQ(saved["GameFieldValues"][4][0]["MergeIndex"], 0);
    // The fifth car went to column 4 at 200 + 4 * 50 = 400.
    EXPECT_EQ(saved["GameFieldValues"][4][0]["Cost"], 400);
}

TEST_F(FieldLevelTest, AStartOnAStoredRecordPlacesItsCarsOpensItsRowsAndKeepsItsPrices) {
    std::string grid = "[";
    for (int c = 0; c < kFieldColumns; ++c) {
        grid += c ? ",[" : "[";
        for (int k = 0; k < kCellsPerColumn; ++k) {
            // The two places are not mirror images, so swapping column and cell would show. The
            // car at cell 1 of column 0 lies in the second row, which the record's OpenRowsCount
            // of 2 opens.
            const bool car = (c == 2 && k == 0) || (c == 0 && k == 1);
            grid += k ? "," : "";
            grid += car ? (c == 2 ? "{\"MergeIndex\":1,\"Cost\":450}" : "{\"MergeIndex\":0,\"Cost\":300}") : "{\"MergeIndex\":-1,\"Cost\":0}";
        }
        grid += "]";
    }
    grid += "]";
    // The stored prices differ from the first start's 200 and 1000, so a reset to those would be
    // noticed.
    store->Set(Quarrix::SaveLoadController::kStoreKey,
               "{\"Resources\":{\"Money\":70},\"LevelNumber\":3,\"MoneyCount\":0,\"GameFieldValues\":" + grid +
                   ",\"OpenRowsCount\":2,\"LastOpenCarIndex\":1,\"BuyContentCosts\":{\"Car\":350,\"Row\":1500},\"isOnVibration\":true,"
                   "\"isOnSounds\":true,\"isOnBackgroundSound\":true,\"TutorialIndex\":0}");
    StartGame();
    EXPECT_EQ(Cell(2, 0), Car(1, 450));
    EXPECT_EQ(Cell(0, 1), Car(0, 300));
    EXPECT_EQ(Cell(0, 0), kEmpty);
    const ordered_json report = Report();
    EXPECT_EQ(report["openRows"], 2);
    EXPECT_EQ(report["prices"], (ordered_json{{"Car", 350}, {"Row", 1500}}));
    // Free cells keep the button shown, but 70 does not cover 350.
    EXPECT_EQ(report["buttons"]["BuyCarButton"], (ordered_json{{"shown", true}, {"interactable", false}}));
    // Placing stored cars charges nothing.
    EXPECT_EQ(Game().ResourceManager()->GetResourceCount(Quarrix::ResourceType::Money), 70);
}
