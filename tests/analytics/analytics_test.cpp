// What the game reports to the analytics service and the publisher SDK when a level ends, the
// analytics wrapper's own events, and the debug console's commands.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analytics/custom_console_commands.hpp"
#include "analytics/ga_manager.hpp"
#include "core/events/event_tables.hpp"
#include "engine/services/ad_mediation.hpp"
#include "engine/services/debug_console.hpp"
#include "engine/store/temp_folder.hpp"
#include "tests/ui/game_session.hpp"

using namespace uitest;
using Quarrix::CoreLevelEvents;
using Quarrix::EventManager;

namespace {

// Adds nothing to the session fixture; the subclass gives these tests a suite name of their own.
class AnalyticsTest : public UiSessionTest {};

// Every call in order, "initialize" included.
class OrderedAnalytics final : public engine::AnalyticsService {
public:
    // One text per call, whatever its kind, so a single comparison checks both the contents and
    // the order across kinds.
    std::vector<std::string> calls;
    void Initialize() override {
        // Logged only on the change from uninitialised to initialised; a further call leaves the
        // list as it is.
        if (!initialized) calls.push_back("initialize");
        initialized = true;
    }
    bool IsInitialized() const override { return initialized; }
    void ProgressionEvent(engine::ProgressionStatus status, std::string_view progression) override {
        calls.push_back("progression " + std::string(engine::ToString(status)) + " " + std::string(progression));
    }
    void DesignEvent(std::string_view eventId) override { calls.push_back("design " + std::string(eventId)); }
    void ResourceEvent(engine::ResourceFlow flow, std::string_view currency, float amount, std::string_view itemType, std::string_view itemId) override {
        // A stream prints 12.5 as "12.5", where std::to_string would give "12.500000" and a longer
        // expected text.
        std::ostringstream s;
        s << "resource " << engine::ToString(flow) << " " << currency << " " << amount << " " << itemType << " " << itemId;
        calls.push_back(s.str());
    }
    bool initialized = false;
};

// Reads one JSON value per line. A malformed line throws and so fails the test, and a file that
// cannot be opened gives an empty list.
std::vector<nlohmann::json> Lines(const std::string& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

}  // namespace

// The stored number is 0-based and the reported one starts at 1: a stored 2 becomes "Level3" for
// analytics and "3" for the publisher.
TEST_F(AnalyticsTest, ALevelEndIsReportedToBothServicesWithItsOneBasedNumber) {
    struct Case {
        int level;  // 0-based, as stored
        bool win;
        const char* progression;
        const char* levelId;
        engine::LevelResult result;
    };
    const Case cases[] = {
        {2, true, "complete:Level3", "3", engine::LevelResult::Win},
        {2, false, "fail:Level3", "3", engine::LevelResult::Lose},
        {0, true, "complete:Level1", "1", engine::LevelResult::Win},
        {4, false, "fail:Level5", "5", engine::LevelResult::Lose},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progression);
        // Recorded before the session is built, because the session is constructed from the saved
        // data.
        saved.Record({{"LevelNumber", c.level}, {"TutorialIndex", 4}});
        // Each case has its own session, so the recorders start empty and exactly one entry is
        // expected in each.
        GameSession s(saved);
        s.Start();
        // The event is raised directly, so the test needs no fight to be played to its end.
        EventManager::TriggerEvent(CoreLevelEvents::LevelFinish, c.win);
        EXPECT_EQ(s.analytics->progressions, std::vector<std::string>{c.progression});
        EXPECT_EQ(s.publisher->finished, (std::vector<RecordingPublisher::Finished>{{c.levelId, c.result, "", "", "idle"}}));
        EXPECT_TRUE(s.publisher->started.empty()) << "nothing in the game reports a level start";
    }
}

TEST_F(AnalyticsTest, TheNextLevelIsReportedWithItsOwnNumber) {
    // No level number is stored here, and the first report below is for Level1.
    saved.Record({{"TutorialIndex", 4}});
    GameSession s(saved);
    s.Start();
    EventManager::TriggerEvent(CoreLevelEvents::LevelFinish, true);
    // Goes a tenth of a second past the delay of the win window, so that its button is there to
    // press.
    s.Seconds(s.Game().openWinWindowTime + 0.1f);
    // Stops the test if the press fails, since the second report would then not be about the next
    // level.
    ASSERT_TRUE(s.Press("NextLevelButton"));
    EventManager::TriggerEvent(CoreLevelEvents::LevelFinish, false);
    EXPECT_EQ(s.analytics->progressions, (std::vector<std::string>{"complete:Level1", "fail:Level2"}));
    // The size is asserted first because the next line reads the second entry.
    ASSERT_EQ(s.publisher->finished.size(), 2u);
    EXPECT_EQ(s.publisher->finished[1].levelId, "2");
}

TEST_F(AnalyticsTest, AWonFirstLevelLeavesItsCompletionAndThePublishersReportInTheEventFile) {
    engine::testing::TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    {
        // The inner scope ends the session before the file is read, so the lines are checked after
        // its services have been torn down.
        GameSession s(saved, folder.Path().string());
        s.Start();
        EventManager::TriggerEvent(CoreLevelEvents::LevelFinish, true);
    }
    const std::vector<nlohmann::json> lines = Lines(folder.File("analytics.jsonl"));
    ASSERT_EQ(lines.size(), 3u);
    // Both sides are parsed, so the order of keys and the spacing in the file do not matter.
    EXPECT_EQ(lines[0], nlohmann::json::parse(R"({"service":"analytics","event":"initialize"})"));
    EXPECT_EQ(lines[1], nlohmann::json::parse(R"({"service":"analytics","event":"progression","status":"complete","progression":"Level1"})"));
    // The two adjacent raw strings join into one JSON object before it is parsed.
    EXPECT_EQ(lines[2], nlohmann::json::parse(R"({"service":"publisher","event":"levelFinished","levelId":"1","result":"win","resultValue":0,)"
                                              R"("reason":"","enemy":"","gameType":"idle"})"));
}

TEST(GAManager, ACompletionBeforeItsFirstFrameInitialisesTheServiceFirstAndEveryEventHasItsName) {
    engine::World world;
    // The world owns the service from here on; the reference keeps the concrete type, which is
    // what makes its list of calls readable below.
    auto& service = world.AdoptSubsystem<engine::AnalyticsService>(std::make_unique<OrderedAnalytics>());
    engine::Node* node = world.CreateNode("GAManager");
    auto* ga = node->AddComponent<GAManager>();
    // The instance is already set when the component has been added, before the world has made a
    // step.
    ASSERT_EQ(GAManager::Instance(), ga);
    // No frame has run yet, so the leading "initialize" in the expected list has to come from this
    // call. These numbers are passed on unchanged: 3 is reported as Level3.
    ga->OnFinishLevel(3);
    ga->OnFailedLevel(3);
    ga->OnStartLevel(2);
    ga->OnFirstStartGame();
    ga->OnStartGame();
    ga->OnPurchaseUpgrade("Car", 12.5f, 4);
    // This call and the next take the same arguments but give different event ids,
    // "RevardActivate:Level4:Chest" and "RevardActivate:Level:4:Chest". Both spellings are pinned
    // below.
    ga->RevardActivate(4, "Chest");
    ga->EventActivate(4, "Chest");
    // The manager's own first frame runs here, after the calls, and must add nothing to the list.
    world.Step(0.1f);
    EXPECT_EQ(service.calls, (std::vector<std::string>{
                                 "initialize",
                                 "progression complete Level3",
                                 "progression fail Level3",
                                 "progression start Level2",
                                 "progression start FirstStart",
                                 "progression start Start",
                                 "resource sink Money 12.5 Car Level:4",
                                 "design RevardActivate:Level4:Chest",
                                 "design RevardActivate:Level:4:Chest",
                             }))
        << "its own first frame initialises nothing twice";

    engine::Node* second = world.CreateNode("SecondGAManager");
    second->AddComponent<GAManager>();
    // The second node is looked up only after a step, which gives its component the chance to
    // remove it.
    world.Step(0.1f);
    EXPECT_EQ(GAManager::Instance(), ga);
    EXPECT_EQ(world.Find("SecondGAManager"), nullptr) << "a second one destroys its own node";
}

TEST_F(AnalyticsTest, TheConsoleOffersTheFiveCommandsThatShowWhatThePublisherKeeps) {
    GameSession s(saved);
    auto* console = s.world.GetSubsystem<engine::DebugConsole>();
    ASSERT_NE(console, nullptr);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Debug.Mediation", "Open the ad mediation debugger"},
        {"Debug.UserInfo", "Log loaded user ID"},
        {"Debug.UserInfoFile", "Read file and log stored user id"},
        {"Debug.Stats", "Log stats from loaded class"},
        {"Debug.StatsFile", "Log stats from file"},
    };
    std::vector<std::pair<std::string, std::string>> registered;
    for (const auto& c : console->Commands()) registered.emplace_back(c.name, c.description);
    // Vectors compare element by element, so the order of registration is checked along with names
    // and descriptions.
    EXPECT_EQ(registered, expected);

    using engine::LogLevel;
    using Logged = std::vector<std::pair<LogLevel, std::string>>;
    // The text expected for the user data already loaded; the file cases use another id and the
    // opposite consent, so the output shows which source was read.
    const std::string user = "==================\n User_id is saveFile: user-42\n\nUser consent in file: Granted \n==================";
    struct Case {
        const char* command;
        bool withFiles;
        Logged logged;
    };
    const Case cases[] = {
        {"Debug.UserInfo", false, {{LogLevel::Info, user}}},
        {"Debug.UserInfoFile", false, {{LogLevel::Error, "File with UserId not found!"}}},
        {"Debug.UserInfoFile", true, {{LogLevel::Info, "==================\n User_id is saveFile: from-file\n\nUser consent in file: Denied \n=================="}}},
        {"Debug.Stats", false, {{LogLevel::Info, "==================\nLevel count: 3 \nInter count: 2 \nReward count: 1\n=================="}}},
        {"Debug.StatsFile", false, {{LogLevel::Error, "File with stats not found!"}}},
        {"Debug.StatsFile", true,
         {{LogLevel::Info, "==================\nLevel count in file: 7 \n\nInter count in file: 8 \n\nReward count in file: 9\n=================="}}},
        {"Debug.Mediation", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + (c.withFiles ? " with files" : ""));
        s.publisher->logged.clear();
        s.publisher->userFile.reset();
        s.publisher->statsFile.reset();
        if (c.withFiles) {
            s.publisher->userFile = engine::PublisherUser{"from-file", engine::ConsentStatus::Denied};
            // The file holds 7, 8 and 9 where the loaded stats are 3, 2 and 1, so a mix-up of
            // source or field changes the text.
            s.publisher->statsFile = engine::UsageStats{7, 8, 9};
        }
        ASSERT_TRUE(console->Run(c.command));
        EXPECT_EQ(s.publisher->logged, c.logged);
    }
    // The open count belongs to the local implementation, so the subsystem is cast to it, and a
    // null result stops the test before the count is read.
    auto* mediation = dynamic_cast<engine::LocalAdMediation*>(s.world.GetSubsystem<engine::AdMediation>());
    ASSERT_NE(mediation, nullptr);
    // The table runs the mediation command once, so one opening is expected after the whole loop.
    EXPECT_EQ(mediation->DebuggerOpenCount(), 1) << "the mediation command opens the ad SDK's debugger";
}
