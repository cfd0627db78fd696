/*
 * Drives the haptics, analytics, publisher and debug console services and compares what they
 * recorded with what was sent to them. Tests that touch the disk share a fixture that picks a
 * folder of their own, reads analytics.jsonl back line by line and removes the folder at the end.
 * Analytics and publisher append to that one file and also keep their events in memory, so several
 * tests check both sides. The publisher loads its user and statistics when it is constructed,
 * which is why files are put in place before that step or deliberately after it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/services/ad_mediation.hpp"
#include "engine/services/analytics.hpp"
#include "engine/services/debug_console.hpp"
#include "engine/services/haptics.hpp"
#include "engine/services/publisher_sdk.hpp"

using namespace engine;
namespace fs = std::filesystem;
using nlohmann::json;

namespace {
// A fresh data folder per test, removed afterwards.
class ServicesFileTest : public ::testing::Test {
protected:
    // The test name and the process id together keep tests apart when several processes run at
    // once. The folder is only named and cleared of leftovers here, not created, which lets a test
    // check that nothing was written.
    ServicesFileTest() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = fs::temp_directory_path() / ("roadsiege_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
        fs::remove_all(folder);
    }
    ~ServicesFileTest() override { fs::remove_all(folder); }

    // Reads the file anew on each call and gives an empty list when it does not exist.
    std::vector<std::string> Lines() const {
        std::ifstream in(folder / "analytics.jsonl");
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    // Every line one compact JSON object that starts with "service" and "event".
    std::vector<json> ParsedLines() const {
        std::vector<json> out;
        for (const std::string& line : Lines()) {
            // The ordered variant keeps the keys as they stand in the file; plain json sorts them,
            // which would hide the position of "service" and "event". With false as the last
            // argument a syntax error gives a discarded value instead of an exception.
            const nlohmann::ordered_json j = nlohmann::ordered_json::parse(line, nullptr, false);
            EXPECT_FALSE(j.is_discarded()) << line;
            // Skipping a broken line makes the result shorter than the file, so a caller's check
            // of the count fails too.
            if (j.is_discarded()) continue;
            EXPECT_TRUE(j.is_object()) << line;
            // dump() without arguments puts in no spaces, so writing the parsed line out again
            // must give the same text.
            EXPECT_EQ(j.dump(), line) << "not compact";
            EXPECT_GE(j.size(), 2u);
            if (j.size() >= 2) {
                EXPECT_EQ(j.begin().key(), "service") << line;
                EXPECT_EQ(std::next(j.begin()).key(), "event") << line;
            }
            // Parsed again as plain json, so that callers can compare whole objects without regard
            // to key order.
            out.push_back(json::parse(line));
        }
        return out;
    }
    static std::string ReadText(const fs::path& file) {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Creates the parent folders first, as opening a stream does not. The temporary stream closes
    // at the end of its statement, so the text is on disk before a service reads it.
    static void WriteText(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

    fs::path folder;
    World world;
};
}  // namespace

TEST(ServicesHaptics, RecordingBackEndKeepsEveryPatternInOrder) {
    World world;
    // The service is registered under its interface but comes back as the recording type; playing
    // goes through the interface, as game code would do it, and checking through the recorder.
    auto& recorder = world.AddSubsystem<Haptics, RecordingHaptics>();
    Haptics& haptics = world.Require<Haptics>();
    haptics.Play(HapticPattern::Success);
    haptics.Play(HapticPattern::MediumImpact);
    haptics.Play(HapticPattern::MediumImpact);
    haptics.Play(HapticPattern::Failure);
    // MediumImpact was played twice in a row and must appear twice: repeats are not merged.
    EXPECT_EQ(recorder.Played(), (std::vector<HapticPattern>{HapticPattern::Success, HapticPattern::MediumImpact,
                                                             HapticPattern::MediumImpact, HapticPattern::Failure}));
    recorder.Clear();
    EXPECT_TRUE(recorder.Played().empty());
    EXPECT_EQ(ToString(HapticPattern::MediumImpact), "MediumImpact");

    // A second world with the silent back end; there is nothing to compare, the call only has to
    // return.
    World other;
    other.AddSubsystem<Haptics, NullHaptics>();
    other.Require<Haptics>().Play(HapticPattern::Success);
}

TEST_F(ServicesFileTest, AnalyticsWritesOneCompactLinePerEvent) {
    auto& analytics = world.AddSubsystem<AnalyticsService, JsonlAnalytics>(folder);
    AnalyticsService& service = world.Require<AnalyticsService>();
    EXPECT_FALSE(service.IsInitialized());
    service.Initialize();
    // The second call must write nothing, or the file would hold seven lines instead of six.
    service.Initialize();  // once only
    EXPECT_TRUE(service.IsInitialized());
    service.ProgressionEvent(ProgressionStatus::Complete, "Level3");
    service.ProgressionEvent(ProgressionStatus::Fail, "Level5");
    service.ProgressionEvent(ProgressionStatus::Start, "FirstStart");
    // The quotes and the line break at the end test the escaping: a raw line break would split the
    // event over two lines and upset both the parsing and the count.
    service.DesignEvent("RevardActivate:Level:2:Chest \"gold\"\n");
    // 0.1f widened to double prints as 0.10000000149011612, so the amount must be written in its
    // short form. The check on the raw line below makes sure of it.
    service.ResourceEvent(ResourceFlow::Sink, "Money", 0.1f, "Upgrade", "Level:4");

    const std::vector<json> lines = ParsedLines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], json::parse(R"({"service":"analytics","event":"initialize"})"));
    EXPECT_EQ(lines[1], json::parse(R"({"service":"analytics","event":"progression","status":"complete","progression":"Level3"})"));
    EXPECT_EQ(lines[2]["status"], "fail");
    EXPECT_EQ(lines[3]["status"], "start");
    EXPECT_EQ(lines[4]["eventId"], "RevardActivate:Level:2:Chest \"gold\"\n");  // escaped, still one line
    EXPECT_EQ(lines[5], json::parse(R"({"service":"analytics","event":"resource","flow":"sink","currency":"Money","amount":0.1,"itemType":"Upgrade","itemId":"Level:4"})"));
    EXPECT_NE(Lines()[5].find("\"amount\":0.1,"), std::string::npos) << Lines()[5];
    // One initialize, three progression, one design and one resource event: memory holds the same
    // six as the file.
    EXPECT_EQ(analytics.Lines().Events().size(), 6u);
}

TEST_F(ServicesFileTest, AnalyticsEventBeforeInitializeIsWrittenWithAWarning) {
    JsonlAnalytics analytics(folder);
    // Set up before the event is sent, so that the warning is caught.
    LogCapture capture;
    analytics.ProgressionEvent(ProgressionStatus::Complete, "Level1");
    EXPECT_TRUE(capture.Contains("'progression' event was sent before Initialize"));
    analytics.Initialize();
    // Emptied so that the next check sees only what is logged after Initialize, which must be
    // nothing.
    capture.Clear();
    analytics.ProgressionEvent(ProgressionStatus::Complete, "Level2");
    EXPECT_EQ(capture.Text(), "");
    const auto lines = ParsedLines();
    // The early event is kept, not dropped, and stands ahead of the initialize line: Level1,
    // initialize, Level2.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["progression"], "Level1");
    EXPECT_EQ(lines[1]["event"], "initialize");
}

TEST_F(ServicesFileTest, AnalyticsAndPublisherShareTheFileInTheOrderSent) {
    // Two separate writers on one path. Their lines interleave correctly only if an event reaches
    // the file before the other writer sends its next; output held back by either would change the
    // order.
    JsonlAnalytics analytics(folder);
    JsonlPublisherSdk publisher(folder, world.random);
    analytics.Initialize();
    publisher.ReportLevelStart("1", true, "", "idle");
    analytics.ProgressionEvent(ProgressionStatus::Complete, "Level1");
    publisher.ReportLevelFinished("1", LevelResult::Win, "", "", "idle");
    publisher.ReportLevelFinished("5", LevelResult::Lose, "", "", "idle");

    const auto lines = ParsedLines();
    ASSERT_EQ(lines.size(), 5u);
    std::vector<std::string> order;
    for (const json& j : lines) order.push_back(j["service"].get<std::string>() + ":" + j["event"].get<std::string>());
    EXPECT_EQ(order, (std::vector<std::string>{"analytics:initialize", "publisher:levelStart", "analytics:progression",
                                               "publisher:levelFinished", "publisher:levelFinished"}));
    EXPECT_EQ(lines[1], json::parse(R"({"service":"publisher","event":"levelStart","levelId":"1","measureFrameRate":true,"skin":"","gameType":"idle"})"));
    EXPECT_EQ(lines[3], json::parse(R"({"service":"publisher","event":"levelFinished","levelId":"1","result":"win","resultValue":0,"reason":"","enemy":"","gameType":"idle"})"));
    EXPECT_EQ(lines[4]["result"], "lose");
    // The result is written both as a word and as a number: win with 0 above, lose with 1 here.
    EXPECT_EQ(lines[4]["resultValue"], 1);
    EXPECT_EQ(lines[4]["levelId"], "5");
}

TEST_F(ServicesFileTest, PublisherKeepsItsUserAndStatisticsAcrossRuns) {
    std::string userId;
    {
        // The inner scope ends this SDK before the next one is built, so whatever the second one
        // knows must come from the files.
        JsonlPublisherSdk sdk(folder, world.random);
        userId = sdk.User().userId;
        EXPECT_EQ(userId.size(), 32u);
        EXPECT_EQ(sdk.User().consent, ConsentStatus::Unknown);
        // The user file exists straight after construction, before any event is reported.
        ASSERT_TRUE(sdk.HasUserFile());
        const auto fromFile = sdk.ReadUserFile();
        ASSERT_TRUE(fromFile.has_value());
        EXPECT_EQ(fromFile->userId, userId);

        EXPECT_FALSE(sdk.HasStatsFile());  // nothing to keep until a level has finished
        EXPECT_FALSE(sdk.ReadStatsFile().has_value());
        sdk.ReportLevelStart("1", true, "", "idle");
        // Starting a level does not count; a finished one does, whether won or lost, which gives 2
        // after the two reports below.
        EXPECT_EQ(sdk.Stats().levelCount, 0);
        sdk.ReportLevelFinished("1", LevelResult::Win, "", "", "idle");
        sdk.ReportLevelFinished("2", LevelResult::Lose, "", "", "idle");
        EXPECT_EQ(sdk.Stats().levelCount, 2);
        const auto stats = sdk.ReadStatsFile();
        ASSERT_TRUE(stats.has_value());
        EXPECT_EQ(stats->levelCount, 2);
        EXPECT_EQ(stats->interCount, 0);
    }
    World next;  // another run: another random stream, same stored user
    // With a different seed, an equal user id cannot come from drawing the same random numbers
    // again.
    next.random.Seed(99);
    JsonlPublisherSdk again(folder, next.random);
    EXPECT_EQ(again.User().userId, userId);
    EXPECT_EQ(again.Stats().levelCount, 2);
    again.ReportLevelFinished("3", LevelResult::Win, "", "", "idle");
    // The two levels loaded from the file plus the one just finished; the file is updated as part
    // of the report.
    EXPECT_EQ(again.ReadStatsFile()->levelCount, 3);
}

TEST_F(ServicesFileTest, PublisherReportsUnreadableFilesAndKeepsThemAside) {
    struct Case {
        const char* file;
        const char* text;
        const char* complaint;
    };
    // The complaint is the part of the message that must appear: the general fault when the text
    // is not a JSON object, otherwise the name of the key. The statistics cases cover a missing
    // key, a negative count and a fraction.
    const Case cases[] = {
        {"publisher_user.json", "{not json", "is not valid JSON"},
        {"publisher_user.json", "[1, 2]", "does not hold a JSON object"},
        {"publisher_user.json", R"({"userId": 7, "consent": "Unknown"})", "'userId'"},
        {"publisher_user.json", R"({"userId": "abc", "consent": "Maybe"})", "'consent'"},
        {"publisher_stats.json", R"({"levelCount": 1, "interCount": 0})", "'rewardCount'"},
        {"publisher_stats.json", R"({"levelCount": -1, "interCount": 0, "rewardCount": 0})", "'levelCount'"},
        {"publisher_stats.json", R"({"levelCount": 2.5, "interCount": 0, "rewardCount": 0})", "'levelCount'"},
    };
    for (const Case& c : cases) {
        // Clears the files and the .bad copy of the case before, which could otherwise satisfy
        // this one's checks.
        fs::remove_all(folder);
        const fs::path file = folder / c.file;
        WriteText(file, c.text);
        // Must exist before the SDK does, because the files are read, and the complaints logged,
        // in its constructor.
        LogCapture capture;
        JsonlPublisherSdk sdk(folder, world.random);
        EXPECT_TRUE(capture.Contains(file.string())) << c.text << "\n" << capture.Text();
        EXPECT_TRUE(capture.Contains(c.complaint)) << c.text << "\n" << capture.Text();
        // Nothing lost: the unreadable text is kept beside, and the SDK starts afresh.
        EXPECT_EQ(ReadText(file.string() + ".bad"), c.text);
        // Whichever file was bad, the user is a new one with a 32-character id, since the folder
        // held nothing else.
        EXPECT_EQ(sdk.User().userId.size(), 32u);
        EXPECT_EQ(sdk.Stats().levelCount, 0);
    }
}

TEST_F(ServicesFileTest, PublisherReadsItsFilesAfresh) {
    JsonlPublisherSdk sdk(folder, world.random);
    // Written after the SDK was constructed, so only a read that goes back to the disk can see
    // these values.
    WriteText(sdk.UserFile(), R"({"userId":"edited","consent":"Granted"})");
    WriteText(sdk.StatsFile(), R"({"levelCount":4,"interCount":2,"rewardCount":1})");
    const auto user = sdk.ReadUserFile();
    ASSERT_TRUE(user.has_value());
    EXPECT_EQ(user->userId, "edited");
    EXPECT_EQ(ToString(user->consent), "Granted");
    EXPECT_NE(sdk.User().userId, "edited");  // what it holds in memory is its own
    EXPECT_EQ(sdk.ReadStatsFile()->rewardCount, 1);
    // The file says 4 levels while memory still says 0: reading the file does not load it into the
    // SDK.
    EXPECT_EQ(sdk.Stats().levelCount, 0);

    // A missing file is an ordinary empty result, even though the SDK has a user in memory.
    fs::remove(sdk.UserFile());
    EXPECT_FALSE(sdk.HasUserFile());
    EXPECT_FALSE(sdk.ReadUserFile().has_value());
}

TEST_F(ServicesFileTest, WithoutADataFolderEverythingStaysInMemory) {
    // Braces are needed here: with round brackets the line would declare a function instead of an
    // object.
    JsonlAnalytics analytics{fs::path()};
    JsonlPublisherSdk publisher(fs::path(), world.random);
    analytics.Initialize();
    publisher.ReportLevelFinished("1", LevelResult::Win, "", "", "idle");
    EXPECT_EQ(analytics.Lines().Events().size(), 1u);
    EXPECT_EQ(publisher.Lines().Events().size(), 1u);
    EXPECT_EQ(publisher.Stats().levelCount, 1);
    EXPECT_FALSE(publisher.HasUserFile());
    EXPECT_FALSE(publisher.HasStatsFile());
    // The fixture does not create the folder, so finding none shows that the services did not make
    // it either.
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(ServicesFileTest, AnEventThatCannotBeWrittenIsReportedOnceAndKeptInMemory) {
    // A plain file now stands at the folder's path, so no folder "data" can be created below it.
    WriteText(folder, "a file where the folder should be");
    LogCapture capture;
    JsonlAnalytics analytics(folder / "data");
    analytics.Initialize();
    analytics.DesignEvent("a");
    analytics.DesignEvent("b");
    EXPECT_TRUE(capture.Contains((folder / "data" / "analytics.jsonl").string())) << capture.Text();
    // The first and last occurrence coincide only if the tag appears no more than once; the check
    // above makes sure that the failure was reported at all.
    EXPECT_EQ(capture.Text().find("EventLines"), capture.Text().rfind("EventLines")) << "reported more than once:\n" << capture.Text();
    // The initialize event and both design events are kept, although none of them reached the
    // disk.
    EXPECT_EQ(analytics.Lines().Events().size(), 3u);
}

// --- debug console ---------------------------------------------------------------------------

TEST(ServicesConsole, RegistersListsAndRunsCommandsByName) {
    World world;
    DebugConsole& console = world.AddSubsystem<DebugConsole>();
    auto& mediation = world.AddSubsystem<AdMediation, LocalAdMediation>();
    std::vector<std::string> ran;
    // The action looks the mediation up when it runs, not when it is registered.
    EXPECT_TRUE(console.Register("Debug.Mediation", "Open the mediation debugger", [&] { world.Require<AdMediation>().ShowMediationDebugger(); }));
    EXPECT_TRUE(console.Register("Debug.UserInfo", "Log loaded user ID", [&] { ran.push_back("user"); }));
    EXPECT_TRUE(console.Register("Debug.Stats", "Log stats from loaded class", [&] { ran.push_back("stats"); }));

    ASSERT_EQ(console.Commands().size(), 3u);
    // Commands are listed in the order they were registered, so index 1 is the second one.
    EXPECT_EQ(console.Commands()[1].name, "Debug.UserInfo");
    EXPECT_EQ(console.Commands()[1].description, "Log loaded user ID");

    EXPECT_TRUE(console.Run("Debug.Stats"));
    EXPECT_TRUE(console.Run("Debug.UserInfo"));
    EXPECT_TRUE(console.Run("Debug.Mediation"));
    // The order of running differs from that of registering, so each name must have reached its
    // own action. The mediation command adds nothing here and is counted separately.
    EXPECT_EQ(ran, (std::vector<std::string>{"stats", "user"}));
    EXPECT_EQ(mediation.DebuggerOpenCount(), 1);

    // Names must match exactly: other case, a mere prefix, an empty name and a trailing space all
    // find nothing.
    for (const char* unknown : {"Debug.stats", "Debug", "", "Debug.Stats "}) EXPECT_FALSE(console.Run(unknown)) << unknown;
    EXPECT_EQ(ran.size(), 2u);
}

TEST(ServicesConsole, RefusesNamelessEmptyOrDuplicateCommands) {
    DebugConsole console;
    int first = 0;
    ASSERT_TRUE(console.Register("Debug.Stats", "first", [&] { ++first; }));
    LogCapture capture;
    EXPECT_FALSE(console.Register("Debug.Stats", "second", [] {}));
    EXPECT_TRUE(capture.Contains("'Debug.Stats' is already registered"));
    EXPECT_FALSE(console.Register("", "nameless", [] {}));
    // The empty braces give a function with no target, which would throw if it were called, so it
    // is refused at registration.
    EXPECT_FALSE(console.Register("Debug.Empty", "no action", {}));
    EXPECT_EQ(console.Commands().size(), 1u);
    console.Run("Debug.Stats");
    // Had the duplicate replaced the first action, the counter would still be 0.
    EXPECT_EQ(first, 1);  // the first registration stayed

    EXPECT_TRUE(console.Unregister("Debug.Stats"));
    // Removing a name that is no longer there is reported as false.
    EXPECT_FALSE(console.Unregister("Debug.Stats"));
    EXPECT_FALSE(console.Run("Debug.Stats"));
}

TEST(ServicesConsole, CommandMayChangeTheRegistryWhileItRuns) {
    DebugConsole console;
    std::string seen;
    // The captured string lives inside the action itself. Run must keep that action alive until it
    // returns: if it ran straight from the list, Unregister would destroy the string before it is
    // read below.
    console.Register("Once", "removes itself", [&, captured = std::string("kept")] {
        console.Unregister("Once");
        for (int i = 0; i < 20; ++i) console.Register("Extra" + std::to_string(i), "", [] {});  // the list reallocates
        seen = captured;  // the running command's own state is still alive
    });
    EXPECT_TRUE(console.Run("Once"));
    EXPECT_EQ(seen, "kept");
    EXPECT_FALSE(console.Has("Once"));
    // The 20 commands added from inside the action remain, and the one that removed itself does
    // not come back.
    EXPECT_EQ(console.Commands().size(), 20u);
}
