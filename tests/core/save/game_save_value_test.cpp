// The save record's stored form: exact text, round trips, and what a reader must refuse.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/save/save_load_controller.hpp"

using Quarrix::ResourceType;
using Quarrix::Roadsiege::SimpleCar;
using Quarrix::Roadsiege::SimpleCarGrid;
using Record = Quarrix::SaveLoadController::GameSaveValue;

namespace {

// Adjacent raw strings join into one line. Member order and the absence of spaces are part of the
// stored form, so this text is compared whole. OpenRowsCount starts at 1, not 0.
constexpr const char* kDefaultText =
    R"({"Resources":{},"LevelNumber":0,"MoneyCount":0,"GameFieldValues":null,"OpenRowsCount":1,)"
    R"("LastOpenCarIndex":0,"BuyContentCosts":{},"isOnVibration":true,"isOnSounds":true,)"
    R"("isOnBackgroundSound":true,"TutorialIndex":0})";

// Serves both as the round-trip sample and as the record already in place when a bad text is read.
// Most of its values differ from the defaults, so a reader that cleared or half-filled its target
// would be noticed.
Record FullRecord() {
    Record r;
    r.Resources.Set(ResourceType::Money, 1234);
    r.LevelNumber = 7;
    r.MoneyCount = 0;
    // Five columns of three cells, addressed as column, then cell. The unequal sides reveal
    // swapped indexes: the cell at (4, 2) would fall outside the grid as (2, 4).
    SimpleCarGrid grid(5, 3);
    grid.At(1, 0) = SimpleCar(2, 550);
    grid.At(4, 2) = SimpleCar(0, 100);
    // Both ends of the 32-bit range, so that a narrower or unsigned conversion on either side
    // would change the cell.
    grid.At(0, 1) = SimpleCar(std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min());
    r.GameFieldValues = grid;
    r.OpenRowsCount = 3;
    r.LastOpenCarIndex = 5;
    // Row first: entries must come back in the order they were added, not in enumeration order.
    r.BuyContentCosts.Set(BuyContetType::Row, 900);
    // A negative cost is a legal value: the save controller keeps -1 for a cost nobody has set.
    r.BuyContentCosts.Set(BuyContetType::Car, -1);
    r.isOnVibration = false;
    r.isOnSounds = true;
    r.isOnBackgroundSound = false;
    r.TutorialIndex = 2;
    return r;
}

// Reads a text that must be accepted. A refusal is reported with the text and the reason, but the
// test goes on with the untouched default record.
Record Parse(const std::string& text) {
    Record r;
    std::string error;
    EXPECT_TRUE(Record::FromJson(text, r, error)) << text << "\n" << error;
    return r;
}

}  // namespace

TEST(SaveRecordForm, DefaultRecordIsTheExactCompactText) { EXPECT_EQ(Record{}.ToJson(), kDefaultText); }

TEST(SaveRecordForm, MapsAreObjectsKeyedByNameInInsertionOrderAndTheGridIsColumnsOfCells) {
    Record r;
    r.BuyContentCosts.Set(BuyContetType::Row, 900);
    r.BuyContentCosts.Set(BuyContetType::Car, 150);
    r.BuyContentCosts.Set(BuyContetType::Row, 950);  // replacing keeps the entry's place
    r.Resources.Set(ResourceType::Money, -3);
    // Cells nobody has set hold MergeIndex -1 and Cost 0. The cell at (1, 0) is the first of the
    // second column, so it opens the second inner array in the expected text.
    r.GameFieldValues = SimpleCarGrid(2, 2);
    r.GameFieldValues->At(1, 0) = SimpleCar(2, 550);
    EXPECT_EQ(r.ToJson(),
              R"({"Resources":{"Money":-3},"LevelNumber":0,"MoneyCount":0,"GameFieldValues":)"
              R"([[{"MergeIndex":-1,"Cost":0},{"MergeIndex":-1,"Cost":0}],[{"MergeIndex":2,"Cost":550},)"
              R"({"MergeIndex":-1,"Cost":0}]],"OpenRowsCount":1,"LastOpenCarIndex":0,)"
              R"("BuyContentCosts":{"Row":950,"Car":150},"isOnVibration":true,"isOnSounds":true,)"
              R"("isOnBackgroundSound":true,"TutorialIndex":0})");
}

TEST(SaveRecordForm, EntryWithAnUnnamedKeyIsLeftOutSoTheTextStaysReadable) {
    Record r;
    // 9 is no named cost type. Writing it under an invented name would produce a record that the
    // reader refuses, since unknown map keys are errors, and the whole save would then be lost
    // over one entry.
    r.BuyContentCosts.Set(static_cast<BuyContetType>(9), 5);
    r.BuyContentCosts.Set(BuyContetType::Car, 150);
    const std::string text = r.ToJson();
    EXPECT_NE(text.find(R"("BuyContentCosts":{"Car":150})"), std::string::npos) << text;
    Parse(text);
}

TEST(SaveRecordRoundTrip, FullRecordReadsBackEqual) {
    const Record original = FullRecord();
    const Record back = Parse(original.ToJson());
    EXPECT_EQ(back, original);
    // Comparing the texts as well pins the order of the map entries, whether or not record
    // equality looks at it.
    EXPECT_EQ(back.ToJson(), original.ToJson());
    ASSERT_TRUE(back.GameFieldValues);
    EXPECT_EQ(back.GameFieldValues->ColumnCount(), 5);
    EXPECT_EQ(back.GameFieldValues->CellsPerColumn(), 3);
    EXPECT_EQ(back.GameFieldValues->At(1, 0), SimpleCar(2, 550));
    ASSERT_EQ(back.BuyContentCosts.Size(), 2u);
    EXPECT_EQ(back.BuyContentCosts.begin()->first, BuyContetType::Row);
}

// No grid and a grid without cells are different values: the first is stored as null, a 0 by 0
// grid as an empty array. The 3 by 0 grid must come back with its three empty columns.
TEST(SaveRecordRoundTrip, EmptyGridsKeepTheirShape) {
    for (const auto& [columns, cells] : std::vector<std::pair<int, int>>{{0, 0}, {3, 0}, {1, 1}}) {
        Record r;
        r.GameFieldValues = SimpleCarGrid(columns, cells);
        EXPECT_EQ(Parse(r.ToJson()), r) << columns << "x" << cells;
    }
}

TEST(SaveRecordRead, MissingMembersKeepTheDefaultsOfANewRecord) {
    EXPECT_EQ(Parse("{}"), Record{});
    // A partial record changes just the members it names. OpenRowsCount must read as 1 and the
    // sound switch as true, not as zero and false.
    const Record r = Parse(R"({"LevelNumber":4,"Resources":{"Money":80}})");
    EXPECT_EQ(r.LevelNumber, 4);
    EXPECT_EQ(r.OpenRowsCount, 1);
    EXPECT_TRUE(r.isOnSounds);
    EXPECT_FALSE(r.GameFieldValues);
    EXPECT_EQ(*r.Resources.Find(ResourceType::Money), 80);
}

// The reader is lenient about form but not about values: 3.0 and 2e1 are whole numbers and read as
// 3 and 20, while 2.5 is refused further down. Unknown members are tolerated at the top level
// alone; inside maps and grid cells they are errors.
TEST(SaveRecordRead, AcceptsWhitespaceAnyMemberOrderWholeFloatsAndUnknownTopLevelMembers) {
    const Record r = Parse(
        " {\n \"Future\" : {\"deep\":[[[1,2,{\"x\":null}]]],\"s\":\"\xC3\xA9\"},\n"
        " \"TutorialIndex\" : 3.0, \"LevelNumber\": 2e1, \"isOnSounds\": false, \"Other\": [] }\n");
    EXPECT_EQ(r.TutorialIndex, 3);
    EXPECT_EQ(r.LevelNumber, 20);
    EXPECT_FALSE(r.isOnSounds);
    // An unknown member is skipped rather than carried along, so the next write drops it.
    EXPECT_EQ(r.ToJson().find("Future"), std::string::npos);
}

TEST(SaveRecordRead, AcceptsTheEnds32BitRange) {
    const Record r = Parse(R"({"LevelNumber":-2147483648,"TutorialIndex":2147483647})");
    EXPECT_EQ(r.LevelNumber, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(r.TutorialIndex, std::numeric_limits<std::int32_t>::max());
}

namespace {
// One text the reader must refuse, with the part of the message that tells where or why.
struct BadText {
    const char* name;
    // A std::string with an explicit length can hold NUL bytes, where a C string would end at the
    // first. In NulThenGarbage the record takes bytes 0 to 16, the NUL is byte 17 and seven more
    // bytes follow, 25 in all.
    std::string text;
    std::string errorPart;  // the message must name this (usually the JSON path)
};

// The cases cover syntax, types, number ranges, keys, grid shape, nesting depth, text encoding and
// NUL bytes. The range cases sit right at the edge: 2147483648 is one above the largest 32-bit
// value and -2147483649 one below the smallest.
std::vector<BadText> BadTexts() {
    // A valid empty cell, used to build grids whose single fault is the one being tested.
    const std::string cell = R"({"MergeIndex":-1,"Cost":0})";
    return {
        {"NotJson", "abc", "not well-formed JSON"},
        {"Empty", "", "empty text"},
        {"Truncated", R"({"LevelNumber":1)", "not well-formed JSON"},
        {"TrailingGarbage", "{} x", "not well-formed JSON"},
        {"StringForLevelNumber", R"({"LevelNumber":"3"})", "LevelNumber: expected a 32-bit integer, found a string"},
        {"NullForLevelNumber", R"({"LevelNumber":null})", "LevelNumber: expected a 32-bit integer, found null"},
        {"BoolForInteger", R"({"TutorialIndex":true})", "TutorialIndex: expected a 32-bit integer"},
        {"NumberForSwitch", R"({"isOnSounds":1})", "isOnSounds: expected true or false"},
        {"HugeFloat", R"({"LevelNumber":1e40})", "LevelNumber: expected a 32-bit integer, found 1e40"},
        {"BeyondDouble", R"({"LevelNumber":1e400})", "LevelNumber: number out of range"},
        {"Fraction", R"({"LevelNumber":2.5})", "LevelNumber: expected a 32-bit integer, found 2.5"},
        {"AboveInt32", R"({"OpenRowsCount":2147483648})", "OpenRowsCount: expected a 32-bit integer, found 2147483648"},
        {"BelowInt32", R"({"OpenRowsCount":-2147483649})", "OpenRowsCount: expected a 32-bit integer, found -2147483649"},
        {"BeyondInt64", R"({"MoneyCount":123456789012345678901234567890})", "MoneyCount: expected a 32-bit integer"},
        {"UnknownResource", R"({"Resources":{"Money":1,"Gems":5}})", "Resources.Gems: \"Gems\" is not a ResourceType"},
        {"UnknownCostKey", R"({"BuyContentCosts":{"car":5}})", "BuyContentCosts.car: \"car\" is not a BuyContetType"},
        {"RepeatedMapKey", R"({"BuyContentCosts":{"Car":5,"Car":6}})", "BuyContentCosts.Car: key appears twice"},
        {"RepeatedMember", R"({"LevelNumber":1,"LevelNumber":2})", "LevelNumber: member appears twice"},
        {"StringMapValue", R"({"Resources":{"Money":"500"}})", "Resources.Money: expected a 32-bit integer"},
        {"MapAsArray", R"({"Resources":[]})", "Resources: expected an object of ResourceType names"},
        {"GridAsObject", R"({"GameFieldValues":{}})", "GameFieldValues: expected null or an array"},
        {"GridOfNumbers", R"({"GameFieldValues":[1]})", "GameFieldValues[0]: expected an array of cells"},
        {"RaggedGrid", "{\"GameFieldValues\":[[" + cell + "," + cell + "],[" + cell + "]]}",
         "GameFieldValues[1]: 1 cells where GameFieldValues[0] has 2"},
        {"RaggedGridLongerLater", "{\"GameFieldValues\":[[" + cell + "],[" + cell + "," + cell + "]]}",
         "GameFieldValues[1]: 2 cells"},
        {"CellWithoutCost", "{\"GameFieldValues\":[[" + cell + "],[{\"MergeIndex\":2}]]}",
         "GameFieldValues[1][0]: grid cell without \"Cost\""},
        {"CellWithoutMergeIndex", R"({"GameFieldValues":[[{"Cost":2}]]})", "GameFieldValues[0][0]: grid cell without \"MergeIndex\""},
        {"CellCostString", "{\"GameFieldValues\":[[" + cell + "],[{\"MergeIndex\":2,\"Cost\":\"x\"}]]}",
         "GameFieldValues[1][0].Cost: expected a 32-bit integer, found a string"},
        {"CellExtraKey", R"({"GameFieldValues":[[{"MergeIndex":1,"Cost":2,"Skin":3}]]})", "GameFieldValues[0][0].Skin: unknown key"},
        {"CellAsArray", R"({"GameFieldValues":[[[-1,0]]]})", "GameFieldValues[0][0]: expected an object with \"MergeIndex\""},
        {"TopLevelArray", "[]", "top level: expected a JSON object, found an array"},
        {"TopLevelNumber", "5", "top level: expected a JSON object, found a number"},
        {"TopLevelNull", "null", "top level: expected a JSON object, found null"},
        {"DeepArrays", std::string(100000, '['), "top level: expected a JSON object"},
        {"DeepInsideUnknownMember", "{\"x\":" + std::string(100000, '['), "nested deeper than 32 levels"},
        {"DeepObjectsInsideUnknownMember", [] {
             // The objects are never closed, yet the expected message carries a path: the depth
             // limit must stop the reader long before the end of the text. It also keeps that path
             // short, as 50000 names would break the length limit on messages.
             std::string t = "{";
             for (int i = 0; i < 50000; ++i) t += "\"a\":{";
             return t;
         }(), "a.a.a.a"},
        {"InvalidUtf8InString", "{\"Other\":\"ab\xFF\xFE\"}", "not well-formed JSON"},
        {"InvalidUtf8InKey", "{\"Gems\xC3\":1}", "not well-formed JSON"},
        {"LongStringForNumber", "{\"LevelNumber\":\"" + std::string(1 << 20, 'x') + "\"}", "LevelNumber: expected a 32-bit integer, found a string"},
        {"Comment", "{/*c*/}", "not well-formed JSON"},
        // The parser takes a NUL byte for the end of its input; what follows must not slip through.
        {"NulThenGarbage", std::string("{\"LevelNumber\":3}\0garbage", 25), "(byte 17): a NUL byte"},
        {"TrailingNul", std::string("{\"LevelNumber\":3}\0", 18), "(byte 17): a NUL byte"},
        {"NulBeforeTheRecord", std::string(" \0{}", 4), "(byte 1): a NUL byte"},
        {"NulInsideAString", std::string("{\"Other\":\"a\0b\"}", 16), "(byte 11): a NUL byte"},
    };
}
}  // namespace

TEST(SaveRecordRead, RefusesEveryTextThatDoesNotFitAndNamesWhere) {
    for (const BadText& c : BadTexts()) {
        SCOPED_TRACE(c.name);
        // Filled anew for each case, so a record damaged by one text cannot hide or cause a
        // failure in the next.
        Record r = FullRecord();
        std::string error;
        EXPECT_FALSE(Record::FromJson(c.text, r, error));
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << "error: " << error;
        EXPECT_EQ(r, FullRecord()) << "a refused text must leave the record untouched";
        // One case holds a string of 1048576 characters, so quoting the offending value in full
        // would flood the log.
        EXPECT_LT(error.size(), 2000u) << "a message must not echo the text";
        // Bytes of 0x80 and above fail this test whether char is signed or not: they are either
        // negative or larger than 0x7f.
        for (char ch : error) EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << "message bytes must be printable: " << error;
    }
}
