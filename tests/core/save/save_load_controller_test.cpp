// The save controller against a store: first start, loading once, recovery, and what each setter writes.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/save/save_load_controller.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/store/faulty_store.hpp"
#include "engine/store/key_value_store.hpp"

using namespace Quarrix;
using Quarrix::Roadsiege::SimpleCar;
using Quarrix::Roadsiege::SimpleCarGrid;

namespace {

// Spelled out here instead of taken from the controller's constant, so that a change of key, which
// would leave players' existing records behind, fails these tests.
constexpr const char* kKey = "Brakkenfold";
// The exact bytes of a fresh record, so field order and spacing count too. Resources and
// BuyContentCosts are empty because their entries are added when they are first read or set.
constexpr const char* kDefaultText =
    R"({"Resources":{},"LevelNumber":0,"MoneyCount":0,"GameFieldValues":null,"OpenRowsCount":1,)"
    R"("LastOpenCarIndex":0,"BuyContentCosts":{},"isOnVibration":true,"isOnSounds":true,)"
    R"("isOnBackgroundSound":true,"TutorialIndex":0})";

class SaveLoadControllerTest : public ::testing::Test {
protected:
    // Each call makes a separate controller over the same store, so a second call stands for
    // another start of the app. Nothing is loaded until InitiateClass or the first getter or
    // setter.
    SaveLoadController& NewController() { return *world.CreateNode("game")->AddComponent<SaveLoadController>(); }
    // The marker keeps a missing key apart from a key that holds empty text.
    std::string Stored() const { return store.Get(kKey).value_or("<none>"); }
    // Searches the raw text, so a part must match the writer's quotes and spacing. Including the
    // field name keeps a bare number from matching in another field.
    bool StoredHas(const std::string& part) const { return Stored().find(part) != std::string::npos; }

    // Must be declared before store, which is a reference to a subsystem that this world creates
    // and owns.
    engine::World world;
    engine::MemoryStore& store = world.AddSubsystem<engine::KeyValueStore, engine::MemoryStore>();
};

}  // namespace

TEST_F(SaveLoadControllerTest, FirstStartStoresTheDefaultRecordAndMoneyAppearsWithTheNextWrite) {
    SaveLoadController& c = NewController();
    c.InitiateClass();
    EXPECT_TRUE(c.IsClassInitiate());
    EXPECT_EQ(Stored(), kDefaultText);
    // Money is missing from the fresh record, so this read puts the starting 500 into the record
    // in memory. The read itself does not write; the entry reaches the store with the tutorial
    // setter below, because each write stores the whole record.
    EXPECT_EQ(c.GetResourceCount(ResourceType::Money), 500);
    EXPECT_EQ(Stored(), kDefaultText) << "reading the money adds it in memory only";
    c.SetTutorialIndex(1);
    EXPECT_TRUE(StoredHas(R"("Resources":{"Money":500})")) << Stored();
}

TEST_F(SaveLoadControllerTest, AuthoredStartMoneyIsWhatAFreshRecordGives) {
    SaveLoadController& c = NewController();
    // Has to be set before the money is first read. That read puts the value into the record, and
    // from then on the record's own entry is what counts.
    c.startMoneyValue = 1200;
    EXPECT_EQ(c.GetResourceCount(ResourceType::Money), 1200);
    EXPECT_EQ(c.GetResourceCount(static_cast<ResourceType>(3)), 0) << "other resources start at 0";
}

TEST_F(SaveLoadControllerTest, LoadsTheStoredRecordOnceAndWritesItBackInThisVersionsForm) {
    // The text has a leading space, fields out of order, an unknown field and several missing
    // ones. All of that is accepted: the missing fields take their defaults, and the unknown one
    // is gone from the text written back.
    store.Set(kKey, R"( {"LevelNumber":4, "Future":[1,2], "Resources":{"Money":1000}} )");
    SaveLoadController& c = NewController();
    EXPECT_EQ(c.GetLevelNumber(), 4) << "the first getter loads the record";
    EXPECT_EQ(c.GetResourceCount(ResourceType::Money), 1000);
    EXPECT_EQ(c.GetOpenRowsCount(), 1) << "a record without OpenRowsCount reads as 1";
    EXPECT_EQ(Stored(), R"({"Resources":{"Money":1000},"LevelNumber":4,"MoneyCount":0,"GameFieldValues":null,)"
                        R"("OpenRowsCount":1,"LastOpenCarIndex":0,"BuyContentCosts":{},"isOnVibration":true,)"
                        R"("isOnSounds":true,"isOnBackgroundSound":true,"TutorialIndex":0})");
    // Changes the store behind the controller's back. A second load would show level 9, and would
    // also throw away changes held in memory, such as a resource count not yet written.
    store.Set(kKey, R"({"LevelNumber":9})");
    c.InitiateClass();
    EXPECT_EQ(c.GetLevelNumber(), 4) << "the record is loaded once, not again";
}

TEST(SaveLoadControllerRecovery, UnreadableOrIllFittingTextIsKeptAsideAndReplacedByADefaultRecordAndOtherKeysKeepTheirValues) {
    // One empty grid cell in its stored form, used to build a grid whose second row is shorter
    // than its first.
    const std::string cell = R"({"MergeIndex":-1,"Cost":0})";
    // Each text comes with words that the warning must contain. 1e40 does not fit an int, and 2.5
    // is not a whole number. The 100000 brackets must be refused for the top level being no
    // object, whatever the nesting depth. The bytes C0 AF are an overlong form that UTF-8 forbids.
    // The last text is given its length, 17 characters of valid record, a NUL and 7 more, because
    // a plain literal would end at the NUL and read as a good record.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"xyz", "not well-formed JSON"},
        {R"({"LevelNumber":"3"})", "LevelNumber"},
        {R"({"LevelNumber":1e40})", "LevelNumber"},
        {R"({"LevelNumber":2.5})", "LevelNumber"},
        {R"({"Resources":{"Gems":5}})", "Resources.Gems"},
        {"{\"GameFieldValues\":[[" + cell + "," + cell + "],[" + cell + "]]}", "GameFieldValues[1]"},
        {R"({"GameFieldValues":[[{"MergeIndex":2}]]})", "Cost"},
        {"[]", "top level"},
        {std::string(100000, '['), "top level"},
        {"{\"Resources\":{},\"x\":\"\xC0\xAF\"}", "not well-formed JSON"},
        {"", "empty text"},
        {std::string("{\"LevelNumber\":3}\0garbage", 25), "NUL byte"},
    };
    for (const auto& [text, reason] : cases) {
        // Cut to 60 characters because one of the texts is 100000 long.
        SCOPED_TRACE(text.substr(0, 60));
        engine::World w;
        auto& s = w.AddSubsystem<engine::KeyValueStore, engine::MemoryStore>();
        s.Set(kKey, text);
        s.Set("Other", "keep me");
        auto& c = *w.CreateNode("game")->AddComponent<SaveLoadController>();
        // Created before InitiateClass, since the warning is logged during that call.
        engine::LogCapture log;
        c.InitiateClass();
        EXPECT_EQ(s.Get(kKey).value_or(""), kDefaultText);
        // Compares the optional itself and not value_or, so the empty-text case tells a kept empty
        // string from a key that was not written.
        EXPECT_EQ(s.Get("Brakkenfold.unreadable.1"), text) << "the old text, byte for byte, for a support request";
        EXPECT_EQ(s.Get("Other").value_or(""), "keep me");
        // The new record, the kept text and the unrelated key.
        EXPECT_EQ(s.All().size(), 3u);
        EXPECT_EQ(c.GetLevelNumber(), 0);
        EXPECT_EQ(c.GetResourceCount(ResourceType::Money), 500);
        EXPECT_TRUE(log.Contains("warning: SaveLoadController")) << log.Text();
        EXPECT_TRUE(log.Contains("\"Brakkenfold\" is unreadable")) << log.Text();
        EXPECT_TRUE(log.Contains("kept under \"Brakkenfold.unreadable.1\"")) << log.Text();
        EXPECT_TRUE(log.Contains(reason)) << log.Text();
    }
}

TEST(SaveLoadControllerRecovery, OnlyTheLatestThreeUnreadableTextsAreKeptNewestFirst) {
    engine::MemoryStore s;
    // Plays one start of the app on a copy of s with the given text as its record, then copies the
    // result back. The copy back is needed because the world owns its store and both end with this
    // call.
    const auto start = [&](const std::string& text) {
        engine::World w;
        auto& store = w.AdoptSubsystem<engine::KeyValueStore>(std::make_unique<engine::MemoryStore>(s));
        store.Set(kKey, text);
        w.CreateNode("game")->AddComponent<SaveLoadController>()->InitiateClass();
        s = store;
    };
    s.Set("Other", "keep me");
    // Each start moves the kept texts down one place and puts the new one first. After four starts
    // the places hold fourth, third and second, and first has dropped off the end.
    for (const char* text : {"first", "second", "third", "fourth"}) start(text);
    EXPECT_EQ(s.Get("Brakkenfold.unreadable.1"), "fourth");
    EXPECT_EQ(s.Get("Brakkenfold.unreadable.2"), "third");
    EXPECT_EQ(s.Get("Brakkenfold.unreadable.3"), "second");
    EXPECT_EQ(s.Get(kKey), kDefaultText);
    // The record, the three kept texts and the unrelated key.
    EXPECT_EQ(s.All().size(), 5u) << "the oldest is let go, no other key appears";
    EXPECT_EQ(s.Get("Other"), "keep me");

    // The same text again (a start that could not write its new record) is not kept twice.
    start("fourth");
    EXPECT_EQ(s.Get("Brakkenfold.unreadable.1"), "fourth");
    EXPECT_EQ(s.Get("Brakkenfold.unreadable.2"), "third");
    EXPECT_EQ(s.Get("Brakkenfold.unreadable.3"), "second");
}

TEST(SaveLoadControllerRecovery, UnreadableTextThatCannotBeKeptAsideIsNotOverwritten) {
    engine::World world;
    auto& store = world.AddSubsystem<engine::KeyValueStore, engine::testing::FaultyStore>();
    // Put straight into the store's map, so that the setup does not go through the store's own
    // write path.
    store.values[kKey] = "not a record";
    store.failWrites = true;
    auto& c = *world.CreateNode("game")->AddComponent<SaveLoadController>();
    engine::LogCapture log;
    c.InitiateClass();
    EXPECT_TRUE(log.Contains("could not be kept under \"Brakkenfold.unreadable.1\"")) << log.Text();
    EXPECT_EQ(c.GetLevelNumber(), 0) << "the game starts afresh in memory";
    // Writes work again from here, yet the setter below must not reach the store. The controller
    // decided at the start that it may not write, and that decision holds for as long as it lives.
    store.failWrites = false;
    c.SetLevelNumber(2);
    EXPECT_EQ(store.values.at(kKey), "not a record") << "writing later would lose the text all the same";
    EXPECT_EQ(store.values.size(), 1u);
}

TEST_F(SaveLoadControllerTest, EverySetterExceptTheResourceCountWritesBeforeItReturns) {
    SaveLoadController& c = NewController();
    c.InitiateClass();
    struct Case {
        const char* name;
        std::function<void()> set;
        const char* stored;
    };
    // The cases run in order on one controller, and their changes add up. The last one depends on
    // this: SaveParametrs changes nothing itself, and the TutorialIndex of 2 it looks for was set
    // four cases earlier.
    const std::vector<Case> cases = {
        {"LevelNumber", [&] { c.SetLevelNumber(6); }, R"("LevelNumber":6)"},
        {"OpenRowsCount", [&] { c.SetOpenRowsCount(3); }, R"("OpenRowsCount":3)"},
        {"LastOpenIndex", [&] { c.SetLastOpenIndex(4); }, R"("LastOpenCarIndex":4)"},
        {"TutorialIndex", [&] { c.SetTutorialIndex(2); }, R"("TutorialIndex":2)"},
        {"ButContentCost", [&] { c.SetButContentCost(BuyContetType::Row, 800); }, R"("BuyContentCosts":{"Row":800})"},
        {"Vibro", [&] { c.SetIsOnSettingButton(false, SettingButtonType::Vibro); }, R"("isOnVibration":false)"},
        {"GameField", [&] { c.SetGameField(SimpleCarGrid(1, 1)); }, R"("GameFieldValues":[[{"MergeIndex":-1,"Cost":0}]])"},
        {"SaveParametrs", [&] { c.SaveParametrs(); }, R"("TutorialIndex":2)"},
    };
    for (const Case& k : cases) {
        const int before = store.Writes();
        k.set();
        // Exactly one more write: none would lose the change if the app were closed, and two would
        // mean that a setter saves twice.
        EXPECT_EQ(store.Writes(), before + 1) << k.name;
        EXPECT_TRUE(StoredHas(k.stored)) << k.name << ": " << Stored();
    }
    // The resource count is the exception. It changes in memory without a write, so a caller that
    // needs it stored must follow it with another setter or SaveParametrs. The level setter below
    // carries the 750 along.
    const int before = store.Writes();
    c.SetResourceCount(ResourceType::Money, 750);
    EXPECT_EQ(store.Writes(), before);
    EXPECT_EQ(c.GetResourceCount(ResourceType::Money), 750);
    EXPECT_FALSE(StoredHas("750"));
    c.SetLevelNumber(7);
    EXPECT_TRUE(StoredHas(R"("Resources":{"Money":750})")) << Stored();
}

TEST_F(SaveLoadControllerTest, MissingCostReadsAsMinusOneAndIsStoredWithTheNextWriteInInsertionOrder) {
    SaveLoadController& c = NewController();
    // Reading a missing cost returns -1 and also adds that entry in memory, which gives Row its
    // place before Car. Setting Row to 900 later changes the value and keeps the place, so the
    // order in the text is that of first use and not of the enum.
    EXPECT_EQ(c.GetBuyContentCost(BuyContetType::Row), -1);
    EXPECT_FALSE(StoredHas(R"("Row")"));
    c.SetButContentCost(BuyContetType::Car, 150);
    EXPECT_TRUE(StoredHas(R"("BuyContentCosts":{"Row":-1,"Car":150})")) << Stored();
    c.SetButContentCost(BuyContetType::Row, 900);
    EXPECT_TRUE(StoredHas(R"("BuyContentCosts":{"Row":900,"Car":150})")) << Stored();
    EXPECT_EQ(c.GetBuyContentCost(BuyContetType::Row), 900);
}

TEST_F(SaveLoadControllerTest, EachSettingSwitchIsItsOwnAndAnUnknownTypeReadsVibrationAndStillWrites) {
    SaveLoadController& c = NewController();
    c.SetIsOnSettingButton(false, SettingButtonType::Sounds);
    EXPECT_FALSE(c.GetIsOnSettingButton(SettingButtonType::Sounds));
    EXPECT_TRUE(c.GetIsOnSettingButton(SettingButtonType::Vibro));
    EXPECT_TRUE(c.GetIsOnSettingButton(SettingButtonType::BackgroundSound));
    c.SetIsOnSettingButton(false, SettingButtonType::BackgroundSound);
    EXPECT_FALSE(c.GetIsOnSettingButton(SettingButtonType::BackgroundSound));
    EXPECT_TRUE(c.GetIsOnSettingButton(SettingButtonType::Vibro));

    // A value with no switch of its own. Setting it changes no field but still writes once, which
    // is why the write count goes up while the stored text stays the same.
    const auto unknown = static_cast<SettingButtonType>(7);
    const std::string storedBefore = Stored();
    const int writes = store.Writes();
    c.SetIsOnSettingButton(false, unknown);
    EXPECT_EQ(store.Writes(), writes + 1);
    EXPECT_EQ(Stored(), storedBefore);
    EXPECT_TRUE(c.GetIsOnSettingButton(unknown));
    // With vibration now off, the unknown type reads false as well. This shows that it follows the
    // vibration switch and is not just a fixed true.
    c.SetIsOnSettingButton(false, SettingButtonType::Vibro);
    EXPECT_FALSE(c.GetIsOnSettingButton(unknown));
}

TEST_F(SaveLoadControllerTest, TheFieldGridSurvivesAnotherStartAndIsHandedOutWithoutACopy) {
    SaveLoadController& first = NewController();
    EXPECT_EQ(first.GetGameField(), nullptr) << "a new record has no grid";
    // The two sizes differ and the changed cell is off the diagonal, so a save or load that
    // swapped rows and columns would not compare equal.
    SimpleCarGrid grid(5, 4);
    grid.At(1, 0) = SimpleCar(2, 550);
    first.SetGameField(grid);
    // Compares pointers: both calls must give the address of the grid inside the record, where a
    // copy made for each call would give two addresses.
    EXPECT_EQ(first.GetGameField(), first.GetGameField());
    first.SetOpenRowsCount(2);

    SaveLoadController& second = NewController();  // the same store, as after a restart of the app
    const SimpleCarGrid* loaded = second.GetGameField();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(*loaded, grid);
    EXPECT_EQ(loaded->At(1, 0), SimpleCar(2, 550));
    EXPECT_EQ(second.GetOpenRowsCount(), 2);
    // An empty optional clears the grid, which is stored as null and not as an empty array.
    second.SetGameField(std::nullopt);
    EXPECT_TRUE(StoredHas(R"("GameFieldValues":null)"));
}

TEST_F(SaveLoadControllerTest, RestartGameStoresANewDefaultRecord) {
    SaveLoadController& c = NewController();
    c.SetLevelNumber(12);
    c.SetButContentCost(BuyContetType::Car, 400);
    c.SetGameField(SimpleCarGrid(2, 2));
    // Resets the record in memory as well as in the store. The two getters below check the memory
    // side, since a later setter would otherwise write the old values back.
    c.RestartGame();
    EXPECT_EQ(Stored(), kDefaultText);
    EXPECT_EQ(c.GetLevelNumber(), 0);
    EXPECT_EQ(c.GetGameField(), nullptr);
}

TEST(SaveLoadControllerWithoutStore, LogsOnceAndKeepsTheRecordInMemory) {
    engine::World world;
    auto& c = *world.CreateNode("game")->AddComponent<SaveLoadController>();
    engine::LogCapture log;
    // Each of these setters asks for a write that has nowhere to go. The change must still be made
    // in memory, and the second setter must not log the error again.
    c.SetLevelNumber(3);
    c.SetTutorialIndex(1);
    EXPECT_EQ(c.GetLevelNumber(), 3);
    EXPECT_EQ(c.GetTutorialIndex(), 1);
    EXPECT_TRUE(log.Contains("error: SaveLoadController: the world has no KeyValueStore")) << log.Text();
    // The first and last place of the word are the same, so it occurs once. The check above is
    // needed with it, because a log without the word would give npos on both sides and pass.
    EXPECT_EQ(log.Text().find("KeyValueStore"), log.Text().rfind("KeyValueStore")) << "logged once: " << log.Text();
}

namespace {
// A store whose writes fail, like a full disk.
class RefusingStore final : public engine::KeyValueStore {
public:
    bool Has(std::string_view) const override { return false; }
    std::optional<std::string> Get(std::string_view) const override { return std::nullopt; }
    bool Set(std::string_view, std::string_view) override { return false; }
    bool Delete(std::string_view) override { return false; }
    std::map<std::string, std::string> All() const override { return {}; }
};
}  // namespace

TEST(SaveLoadControllerFailingStore, LogsTheFailedWriteAndKeepsTheRecordInMemory) {
    engine::World world;
    world.AddSubsystem<engine::KeyValueStore, RefusingStore>();
    auto& c = *world.CreateNode("game")->AddComponent<SaveLoadController>();
    engine::LogCapture log;
    c.SetOpenRowsCount(3);
    // The setter's change stands in memory although the write failed, so play goes on with the
    // right values for this session.
    EXPECT_EQ(c.GetOpenRowsCount(), 3);
    EXPECT_TRUE(log.Contains("error: SaveLoadController: the save record could not be written under \"Brakkenfold\""))
        << log.Text();
}

namespace {
// A good record that any working read would accept, so what the test below sees comes from the
// failed read and not from the text.
constexpr const char* kPlayersRecord = R"({"Resources":{"Money":4321},"LevelNumber":7})";
}  // namespace

// A read that fails is not an absent record: the player's record must outlive the start, whatever the
// game does next.
TEST(SaveLoadControllerFailedRead, WritesNothingOverTheStoredRecordAndSaysWhy) {
    engine::World world;
    auto& store = world.AddSubsystem<engine::KeyValueStore, engine::testing::FaultyStore>();
    store.values[kKey] = kPlayersRecord;
    store.values["Other"] = "keep me";
    // Set after the record is in place. The controller then knows neither that a record exists nor
    // what it holds, and writing a default one would wipe out level 7 and its money.
    store.failReads = true;
    auto& c = *world.CreateNode("game")->AddComponent<SaveLoadController>();
    engine::LogCapture log;
    c.InitiateClass();
    EXPECT_TRUE(log.Contains("error: SaveLoadController: the save record under \"Brakkenfold\" could not be read (disk I/O error)"))
        << log.Text();
    EXPECT_FALSE(log.Contains("unreadable")) << "a failed read is not unreadable text: " << log.Text();

    // Nothing the game goes on to do reaches the store, not even once reads work again.
    store.failReads = false;
    // Four calls that would each write once on a healthy store.
    c.SetLevelNumber(1);
    c.SetButContentCost(BuyContetType::Car, 250);
    c.SetGameField(SimpleCarGrid(1, 1));
    c.SaveParametrs();
    // Counts attempts and not successes, so a write that was tried and refused would show up here
    // too.
    EXPECT_EQ(store.writeAttempts, 0);
    EXPECT_EQ(store.values.at(kKey), kPlayersRecord);
    EXPECT_EQ(store.values.at("Other"), "keep me");
    EXPECT_EQ(store.values.size(), 2u);
}

// Writes held back by a batch reach the store once, when the outermost batch ends, holding every
// change made meanwhile; a batch in which nothing would have been written writes nothing.
TEST_F(SaveLoadControllerTest, ABatchTurnsTheWritesOfItsSettersIntoOneAtItsEnd) {
    SaveLoadController& c = NewController();
    c.InitiateClass();
    const std::string before = Stored();
    // Taken after InitiateClass, so that the write of the default record is not counted as part of
    // the batch.
    const int writes = store.Writes();
    {
        // The batch lasts as long as this object, so it needs a name: an unnamed temporary would
        // end on the same line and hold nothing back. It is given the controller's address, and
        // the controller must outlive it.
        const SaveLoadController::WriteBatch outer(&c);
        c.SetGameField(SimpleCarGrid(1, 1));
        c.SetOpenRowsCount(2);
        {
            const SaveLoadController::WriteBatch inner(&c);
            c.SetLevelNumber(5);
            c.SaveParametrs();
        }
        EXPECT_EQ(store.Writes(), writes) << "an inner batch does not write";
        // This setter asks for no write of its own, but its change is part of the record by the
        // time the outer batch ends and goes out with the rest.
        c.SetResourceCount(ResourceType::Money, 900);
        c.SetTutorialIndex(0);
        EXPECT_EQ(Stored(), before);
        EXPECT_EQ(c.GetLevelNumber(), 5) << "the record in memory has every change at once";
    }
    // Four setters and one SaveParametrs ran inside the batch, which would have been five writes
    // without it.
    EXPECT_EQ(store.Writes(), writes + 1);
    for (const char* part : {R"("Money":900)", R"("LevelNumber":5)", R"("GameFieldValues":[[)", R"("OpenRowsCount":2)"})
        EXPECT_TRUE(StoredHas(part)) << part << ": " << Stored();

    { const SaveLoadController::WriteBatch quiet(&c); }
    { const SaveLoadController::WriteBatch none(nullptr); }
    // The count has not moved, so neither the idle batch nor the one given a null controller wrote
    // anything.
    EXPECT_EQ(store.Writes(), writes + 1);
    c.SetLevelNumber(6);
    EXPECT_EQ(store.Writes(), writes + 2) << "after the batch, setters write at once again";
}

// Keeping an unreadable text moves the kept ones and stores the new record in one batch of the store:
// a batch the store refuses changes none of the keys.
TEST(SaveLoadControllerRecovery, TheKeptTextsMoveTogetherWithTheNewRecordOrNotAtAll) {
    engine::World world;
    auto& store = world.AddSubsystem<engine::KeyValueStore, engine::testing::FaultyStore>();
    // Two texts are already kept and a third is waiting under the record's key. Keeping it touches
    // four keys: first goes to place 3, second to place 2, third to place 1, and the record's key
    // gets the default text.
    store.values = {{kKey, "third"}, {"Brakkenfold.unreadable.1", "second"}, {"Brakkenfold.unreadable.2", "first"}};
    const auto kept = store.values;
    // Counted from 0, so the failure comes with two changes already made. A store that kept those
    // two would leave a half-finished move, which the comparison with the snapshot would catch.
    store.failBatchAt = 2;  // the third change of a batch fails
    auto& c = *world.CreateNode("game")->AddComponent<SaveLoadController>();
    engine::LogCapture log;
    c.InitiateClass();
    EXPECT_EQ(store.values, kept);
    EXPECT_TRUE(c.StoreUnusable());
    EXPECT_TRUE(log.Contains("could not be kept under \"Brakkenfold.unreadable.1\"")) << log.Text();

    // A new start is needed because the first controller has given up on its store and would not
    // write again. The store is copied with its settings, so the failure has to be switched off in
    // the copy.
    engine::World again;
    auto& fixed = again.AdoptSubsystem<engine::KeyValueStore>(std::make_unique<engine::testing::FaultyStore>(store));
    auto& fixedStore = static_cast<engine::testing::FaultyStore&>(fixed);
    fixedStore.failBatchAt = -1;
    again.CreateNode("game")->AddComponent<SaveLoadController>()->InitiateClass();
    // The whole move has now happened together: the three texts sit newest first, and none was
    // lost to the refused attempt.
    EXPECT_EQ(fixedStore.values.at("Brakkenfold.unreadable.1"), "third");
    EXPECT_EQ(fixedStore.values.at("Brakkenfold.unreadable.2"), "second");
    EXPECT_EQ(fixedStore.values.at("Brakkenfold.unreadable.3"), "first");
    EXPECT_EQ(fixedStore.values.at(kKey), kDefaultText);
}

// An unreadable record too large to keep beside the new one (a browser's local storage) goes to the
// store's other place; nothing is written until it is there, then the record as it stands is saved.
// If it cannot be kept there either, the store is left as it was for good.
TEST(SaveLoadControllerRecovery, AnUnreadableTextTooLargeToKeepBesideTheRecordIsKeptElsewhereBeforeAnythingIsWritten) {
    for (const auto outcome : {engine::KeyValueStore::AsideState::Kept, engine::KeyValueStore::AsideState::Failed}) {
        const bool kept = outcome == engine::KeyValueStore::AsideState::Kept;
        SCOPED_TRACE(kept ? "kept" : "failed");
        engine::World world;
        auto& store = world.AddSubsystem<engine::KeyValueStore, engine::testing::FaultyStore>();
        // Unreadable as JSON, and long enough to stand for a record that takes up most of a small
        // store.
        const std::string text(100000, '{');
        store.values = {{kKey, text}};
        // Fails batches at their first change. Single writes still go through, which is how the
        // record can be saved once the text has been kept elsewhere.
        store.failBatchAt = 0;  // no batch fits beside the text
        store.hasAside = true;
        auto& c = *world.CreateNode("game")->AddComponent<SaveLoadController>();
        engine::LogCapture log;
        c.InitiateClass();
        EXPECT_TRUE(c.KeepingAside());
        EXPECT_TRUE(log.Contains("does not fit beside it in the store; it is being kept under \"Brakkenfold.unreadable.1\" in the other place"))
            << log.Text();
        EXPECT_EQ(store.aside.at("Brakkenfold.unreadable.1"), text);
        // Changed in memory while the controller waits. The frame that follows gives it a chance
        // to write, and it must not take it: the text under the key may still be the one copy
        // there is.
        c.SetLevelNumber(3);
        world.Step(1.f / 60.f);
        EXPECT_EQ(store.values.at(kKey), text) << "nothing is written while the text is on its way";

        store.asideState = outcome;
        // The controller looks at the other place's state as the world steps, so the outcome set
        // above takes effect in this frame.
        world.Step(1.f / 60.f);
        EXPECT_FALSE(c.KeepingAside());
        if (kept) {
            EXPECT_TRUE(log.Contains("the new record is saved from now on")) << log.Text();
            // Level 3 was set during the wait and no setter has run since, so the controller saved
            // the record by itself when the wait ended.
            EXPECT_NE(store.values.at(kKey).find(R"("LevelNumber":3)"), std::string::npos) << store.values.at(kKey);
            c.SetLevelNumber(4);
            EXPECT_NE(store.values.at(kKey).find(R"("LevelNumber":4)"), std::string::npos);
        } else {
            // From here on the store counts as unusable, so the setter below changes memory alone
            // and the player's text stays under its key.
            EXPECT_TRUE(c.StoreUnusable());
            EXPECT_TRUE(log.Contains("could not be kept in the other place either (the other place is full too)")) << log.Text();
            c.SetLevelNumber(4);
            EXPECT_EQ(store.values.at(kKey), text);
        }
    }
}

// A store that cannot make a batch whole (the browser's local storage) and was killed while it moved
// the kept texts down leaves the newest twice: the next start finishes the move instead of pushing the
// second newest out.
TEST(SaveLoadControllerRecovery, AMoveOfTheKeptTextsCutShortIsFinishedWithoutLosingOne) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> found;
    };
    // Both start from A in place 1 and B in place 2, moved from the oldest end. In the second case
    // a plain shift would copy place 2 over place 3 and end with T, A, A, losing B. Seeing the
    // same text twice, the controller finishes the earlier move and ends with T, A, B.
    const Case cases[] = {
        {"cut after the oldest moved", {{"Brakkenfold.unreadable.1", "A"}, {"Brakkenfold.unreadable.2", "B"}, {"Brakkenfold.unreadable.3", "B"}}},
        {"cut after the newest moved", {{"Brakkenfold.unreadable.1", "A"}, {"Brakkenfold.unreadable.2", "A"}, {"Brakkenfold.unreadable.3", "B"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::World world;
        auto& store = world.AddSubsystem<engine::KeyValueStore, engine::testing::FaultyStore>();
        store.values = c.found;
        // The record's key still holds T, because the move was cut short before the new record
        // could replace it.
        store.values[kKey] = "T";
        world.CreateNode("game")->AddComponent<SaveLoadController>()->InitiateClass();
        EXPECT_EQ(store.values.at("Brakkenfold.unreadable.1"), "T");
        EXPECT_EQ(store.values.at("Brakkenfold.unreadable.2"), "A");
        EXPECT_EQ(store.values.at("Brakkenfold.unreadable.3"), "B");
        EXPECT_EQ(store.values.at(kKey), kDefaultText);
    }
}
