// Recordings made by the runner and played again by it: the bot's whole campaign, a scripted game with
// console commands, a recording saved in the middle of a run; and the recordings a replay refuses, or
// that it finds going another way.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <string>

#include <nlohmann/json.hpp>

#include "app/bot/bot.hpp"
#include "app/content_hash.hpp"
#include "app/game_install.hpp"
#include "app/runner_game.hpp"
#include "core/events/event_manager.hpp"
#include "engine/runner/runner.hpp"
#include "engine/store/sqlite_store.hpp"
#include "engine/store/temp_folder.hpp"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.Ok());
        Quarrix::EventManager::ResetForTests();
    }
    void TearDown() override { Quarrix::EventManager::ResetForTests(); }

    struct Run {
        int exit = -1;
        nlohmann::ordered_json report;
        std::string errors;
    };
    // One session; `prepare` may change its options and game before it runs.
    Run Session(const std::string& name, const std::function<void(engine::RunnerOptions&, engine::RunnerGame&)>& prepare) {
        engine::RunnerOptions options;
        options.programName = "roadsiege";
        options.reportPath = folder.File(name + ".json");
        engine::RunnerGame game = roadsiege::MakeGame(roadsiege::BuiltInContent());
        prepare(options, game);
        ::testing::internal::CaptureStderr();
        Run run;
        run.exit = engine::RunSession(options, game);
        run.errors = ::testing::internal::GetCapturedStderr();
        Quarrix::EventManager::ResetForTests();
        std::ifstream in(*options.reportPath);
        if (in) run.report = nlohmann::ordered_json::parse(in, nullptr, false);
        return run;
    }
    Run Replay(const std::string& recording, const std::string& name = "replay") {
        return Session(name, [&](engine::RunnerOptions& o, engine::RunnerGame&) { o.replayPath = recording; });
    }
    // The first level played from a fresh folder as its tutorial shows it, with a console command
    // halfway, recorded.
    Run RecordScripted(const std::string& name, double seconds, const std::string& extra = "", long frames = -1) {
        const std::string script = folder.File(name + ".script");
        std::ofstream(script) << "at 2 press BuyCarButton\nat 2.5 press BuyCarButton\nat 3.5 dragcell 0 0 1 0 0.5\n"
                                 "at 4.5 press ClosePopUpButton\nat 5 press FightButton\nat 6 console Debug.AddMoney\n"
                              << extra;
        return Session(name, [&](engine::RunnerOptions& o, engine::RunnerGame&) {
            if (frames >= 0) o.frames = frames;
            else o.seconds = seconds;
            o.dataDir = folder.File(name + "-data");
            o.scriptPath = script;
            o.recordPath = folder.File(name + ".recording");
        });
    }

    engine::testing::TempFolder folder;
};

// The bot's whole campaign, twenty levels with every try it took, recorded and played again: the
// report is the recorded run's but for what only the bot knew of it (its own sections). The sanitizers'
// build plays the first six: it is there for what memory the recording and the replay touch, which a
// longer game only repeats, at four times the cost.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kCampaignLevels = 6;
#else
constexpr int kCampaignLevels = 20;
#endif

TEST_F(ReplayTest, TheBotsCampaignRecordedPlaysAgainToTheSameReport) {
    const std::string recording = folder.File("campaign.recording");
    std::shared_ptr<const roadsiege::bot::Bot> bot;
    Run played = Session("campaign", [&](engine::RunnerOptions& o, engine::RunnerGame& game) {
        o.dataDir = folder.File("campaign-data");
        o.recordPath = recording;
        roadsiege::bot::BotOptions botOptions;
        botOptions.strategy = roadsiege::bot::Strategy::Greedy;
        botOptions.levels = kCampaignLevels;
        botOptions.tries = 5;
        bot = roadsiege::bot::AttachBot(game, botOptions, o);
    });
    ASSERT_EQ(played.exit, engine::kExitOk) << played.errors;
    ASSERT_EQ(played.report["botRun"]["won"], kCampaignLevels) << played.report["botRun"].dump();
    played.report.erase("bot");
    played.report.erase("botRun");

    Run again = Replay(recording);
    ASSERT_EQ(again.exit, engine::kExitOk) << again.errors;
    EXPECT_EQ(again.errors, "");
    for (const auto& [key, value] : played.report.items()) EXPECT_EQ(again.report[key], value) << key;
    EXPECT_EQ(again.report, played.report);
}

TEST_F(ReplayTest, AScriptedGameWithConsoleCommandsPlaysAgainToTheSameReport) {
    Run played = RecordScripted("scripted", 30);
    ASSERT_EQ(played.exit, engine::kExitOk) << played.errors;
    ASSERT_EQ(played.report["screens"], nlohmann::ordered_json::array({"WinScreen"}));
    const std::string text = ReadText(folder.File("scripted.recording"));
    EXPECT_NE(text.find(" console Debug.AddMoney\n"), std::string::npos) << text;
    Run again = Replay(folder.File("scripted.recording"));
    ASSERT_EQ(again.exit, engine::kExitOk) << again.errors;
    EXPECT_EQ(again.report, played.report);
}

// Debug.SaveReplay in the middle of a run (the window's F8) saves what was played so far: played
// again, it ends where a run of the same script cut there ends.
TEST_F(ReplayTest, ARecordingSavedHalfwayPlaysAgainToTheReportOfARunCutThere) {
    Run played = RecordScripted("halfway", 20, "at 10 console Debug.SaveReplay\n");
    ASSERT_EQ(played.exit, engine::kExitOk) << played.errors;
    const fs::path replays = fs::path(folder.File("halfway-data")) / "replays";
    ASSERT_TRUE(fs::is_directory(replays));
    std::vector<fs::path> saved;
    for (const auto& e : fs::directory_iterator(replays)) saved.push_back(e.path());
    ASSERT_EQ(saved.size(), 1u);
    std::smatch name;
    const std::string file = saved[0].filename().string();
    ASSERT_TRUE(std::regex_match(file, name, std::regex(R"(replay-\d{8}-\d{6}-frame(\d+)\.txt)"))) << file;
    const long frame = std::stol(name[1]);
    EXPECT_NEAR(frame, 600, 1) << "saved at the ten seconds' frame";
    EXPECT_EQ(ReadText(folder.File("halfway.recording")).find("SaveReplay"), std::string::npos) << "saving is not part of the game";

    Run cut = RecordScripted("cut", 0, "", frame);
    ASSERT_EQ(cut.exit, engine::kExitOk) << cut.errors;
    Run again = Replay(saved[0].string());
    ASSERT_EQ(again.exit, engine::kExitOk) << again.errors;
    EXPECT_EQ(again.report, cut.report);
}

// A recording edited or damaged after it was made: refused before anything runs, or played until it
// shows itself another game.
TEST_F(ReplayTest, ARecordingThatDoesNotFitIsRefusedOrStopsWhereItWentAnotherWay) {
    Run played = RecordScripted("source", 12);
    ASSERT_EQ(played.exit, engine::kExitOk) << played.errors;
    const std::string text = ReadText(folder.File("source.recording"));
    // The first touch of the drag: a finger put down a little to the side picks up nothing.
    const std::smatch drag = [&] {
        std::smatch m;
        static const std::regex first(R"(frame (\d+) touch 0 began (\S+) (\S+)\n(?:frame \d+ check \w+\n)?frame \d+ touch 0 moved)");
        EXPECT_TRUE(std::regex_search(text, m, first)) << text;
        return m;
    }();
    struct Case {
        const char* what;
        std::function<std::string(std::string)> edit;
        int exit;
        std::string error;  // a pattern
    };
    const Case cases[] = {
        {"another content", [](std::string t) { return std::regex_replace(t, std::regex("\ncontent \\w+\n"), "\ncontent 0123456789abcdef0123456789abcdef\n"); },
         engine::kExitBadContent, "it was recorded with other content \\(its hash '0123456789abcdef0123456789abcdef', this content's '[0-9a-f]{32}'\\)"},
        {"a later format", [](std::string t) { return std::regex_replace(t, std::regex("\nrecording 1\n"), "\nrecording 9\n"); }, engine::kExitBadInput,
         "line 3: the recording's format is 9, newer than this game reads \\(1\\)"},
        {"a script", [](std::string) { return std::string("at 1 tap 1 1\n"); }, engine::kExitBadInput, "line 1: this is not a recording of the game"},
        {"content reloaded while recording", [](std::string t) { return std::regex_replace(t, std::regex("\nend "), "\nframe 720 content abc\nend "); },
         engine::kExitBadContent, "the content was reloaded at frame 720 while this was recorded \\(--watch\\)"},
        {"a check that does not match", [](std::string t) { return std::regex_replace(t, std::regex("frame 300 check \\w+"), "frame 300 check 0000000000000000"); },
         engine::kExitReplayDiverged, "the world differs after frame 300 \\(it was the same after frame 270\\)"},
        {"a finger put down elsewhere",
         [&](std::string t) {
             return t.replace(static_cast<std::size_t>(drag.position(2)), static_cast<std::size_t>(drag.length(2)), "5");
         },
         engine::kExitReplayDiverged, "the world differs after frame \\d+ \\(it was the same after frame \\d+\\)"},
        {"a console command the game does not have", [](std::string t) { return std::regex_replace(t, std::regex("console Debug.AddMoney"), "console Debug.Nothing"); },
         engine::kExitScriptStep, "frame \\d+: the debug console has no command 'Debug.Nothing'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder.File("edited.recording");
        std::ofstream(path, std::ios::trunc) << c.edit(text);
        Run again = Replay(path);
        EXPECT_EQ(again.exit, c.exit) << again.errors;
        EXPECT_TRUE(std::regex_search(again.errors, std::regex(c.error))) << again.errors;
    }

    // A replay never writes over a player's save: a folder that holds a store is refused.
    Run refused = Session("refused", [&](engine::RunnerOptions& o, engine::RunnerGame&) {
        o.replayPath = folder.File("source.recording");
        o.dataDir = folder.File("source-data");
    });
    EXPECT_EQ(refused.exit, engine::kExitBadInput);
    EXPECT_NE(refused.errors.find("already holds a store"), std::string::npos) << refused.errors;
}

// A recording cut short (the game stopped before it wrote its end) plays to its last line and says so.
TEST_F(ReplayTest, ARecordingWithoutItsEndPlaysToItsLastFrame) {
    Run played = RecordScripted("whole", 12);
    ASSERT_EQ(played.exit, engine::kExitOk) << played.errors;
    std::string text = ReadText(folder.File("whole.recording"));
    text.erase(text.find("frame 600 check"));
    const std::string path = folder.File("cut.recording");
    std::ofstream(path) << text;
    Run again = Replay(path);
    EXPECT_EQ(again.exit, engine::kExitOk) << again.errors;
    EXPECT_EQ(again.report["frame"], 570);
    EXPECT_NE(again.errors.find("the recording has no end (the game stopped before writing it); it plays to frame 570, the last it names"), std::string::npos)
        << again.errors;
}

TEST(ContentHash, ChangesWithEveryNameAndByteOfTheContentButNotWithEditorsLeftovers) {
    engine::testing::TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    const fs::path dir = folder.File("content");
    auto reset = [&] {
        fs::remove_all(dir);
        fs::create_directories(dir / "configs");
        std::ofstream(dir / "configs/a.json") << R"({"type": "A"})";
        std::ofstream(dir / "b.json") << R"({"type": "B"})";
    };
    auto hash = [&] {
        std::string error;
        const std::string h = roadsiege::ContentHash(dir, error);
        EXPECT_EQ(error, "");
        EXPECT_EQ(h.size(), 32u);
        return h;
    };
    reset();
    const std::string base = hash();
    struct Case {
        const char* what;
        std::function<void()> change;
        bool same;
    };
    const Case cases[] = {
        {"nothing", [] {}, true},
        {"a byte", [&] { std::ofstream(dir / "b.json") << R"({"type": "C"})"; }, false},
        {"a file renamed", [&] { fs::rename(dir / "b.json", dir / "c.json"); }, false},
        {"a file moved to another folder", [&] { fs::rename(dir / "b.json", dir / "configs/b.json"); }, false},
        {"a file added", [&] { std::ofstream(dir / "configs/new.json") << "{}"; }, false},
        {"bytes moved from one file's end to the next's start",
         [&] {
             std::ofstream(dir / "configs/a.json") << R"({"type": "A"})";
             std::ofstream(dir / "b.json") << R"({"type": "B"})";
             std::ofstream(dir / "configs/a.json", std::ios::app) << "x";
         },
         false},
        {"an editor's swap file", [&] { std::ofstream(dir / "configs/.a.json.swp") << "swap"; }, true},
        {"a backup", [&] { std::ofstream(dir / "b.json~") << "old"; }, true},
        {"a hidden folder", [&] {
             fs::create_directories(dir / ".git");
             std::ofstream(dir / ".git/HEAD") << "ref";
         }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        c.change();
        EXPECT_EQ(hash() == base, c.same);
    }
    EXPECT_EQ(roadsiege::BuiltInContentHash(), [] {
        std::string error;
        return roadsiege::ContentHash(roadsiege::DefaultContentDir(), error);
    }());
}

}  // namespace
