// The window's recordings and live content: a game played with the X server's mouse (xdotool) is
// recorded and played again headless to the same report, and a content folder edited while the game
// runs (--watch) is loaded again, or, broken, shown in a panel while the game goes on.
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "tests/window/window_fixture.hpp"

namespace {

using namespace windowtest;
using Clock = std::chrono::steady_clock;

// How often `id` has been raised so far, from the events file the game writes as it goes.
int Raised(const std::string& events, const std::string& id) {
    std::ifstream in(events);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string quoted = "\"" + id + "\"";
    int n = 0;
    for (std::size_t at = text.find(quoted); at != std::string::npos; at = text.find(quoted, at + 1)) ++n;
    return n;
}

// Waits (in real time, at most a few minutes: a sanitizer build under a software renderer is slow)
// until the game has raised `id` `count` times.
bool WaitFor(const std::string& events, const std::string& id, int count) {
    const auto end = Clock::now() + std::chrono::minutes(3);
    while (Clock::now() < end) {
        if (Raised(events, id) >= count) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// Does `act` until the game has raised `id` `count` times, giving each try a few seconds of real time.
// On a loaded machine the window's game runs slower than the clock, so a press timed for the game's
// speed can come before what it presses is there (a car still swooping, a pop-up not yet open); a
// player presses again.
bool Until(const std::string& events, const std::string& id, int count, const std::function<void()>& act) {
    const auto end = Clock::now() + std::chrono::minutes(3);
    while (Clock::now() < end) {
        act();
        const auto tryEnd = Clock::now() + std::chrono::seconds(4);
        while (Clock::now() < tryEnd) {
            if (Raised(events, id) >= count) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    return false;
}

// The X server's mouse over the game's window, in the screen's pixels (origin bottom-left).
class Mouse {
public:
    bool Find() {
        for (int i = 0; i < 100 && window_.empty(); ++i) {
            FILE* pipe = ::popen("xdotool search --name '^Roadsiege$' 2>/dev/null | head -1", "r");
            char line[64] = {};
            if (pipe && std::fgets(line, sizeof line, pipe)) window_ = std::string(line, std::strcspn(line, "\n"));
            if (pipe) ::pclose(pipe);
            if (window_.empty()) Sleep(0.1);
        }
        return !window_.empty();
    }
    void Press(engine::Vec2 at) {
        Run("mousemove --window " + window_ + " " + Point(at) + " mousedown 1");
        Sleep(0.15);
        Run("mouseup 1");
    }
    void Key(const std::string& key) { Run("key --window " + window_ + " " + key); }
    void Drag(engine::Vec2 from, engine::Vec2 to) {
        Run("mousemove --window " + window_ + " " + Point(from) + " mousedown 1");
        for (int i = 1; i <= 8; ++i) {
            Sleep(0.05);
            Run("mousemove --window " + window_ + " " + Point(from + (to - from) * (static_cast<float>(i) / 8.f)));
        }
        Sleep(0.2);
        Run("mouseup 1");
    }

private:
    static std::string Point(engine::Vec2 s) {
        return std::to_string(static_cast<int>(s.x / 720.f * kWindowWidth)) + " " + std::to_string(static_cast<int>((1.f - s.y / 1280.f) * kWindowHeight));
    }
    static void Run(const std::string& args) { (void)std::system(("xdotool " + args + " > /dev/null 2>&1").c_str()); }
    std::string window_;
};

nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, false);
}

// The first level played with the mouse as its tutorial shows it (two cars bought, merged, the pop-up
// closed, the fight) and won, recorded; the recording played headless ends with the window's report.
TEST_F(WindowTest, AGamePlayedWithTheMouseAndRecordedPlaysAgainHeadlessToTheSameReport) {
    if (std::system("command -v xdotool > /dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
    const Layout& at = FirstLevel();
    const std::string events = folder.File("played.events"), recording = folder.File("played.recording");
    bool drove = false;
    std::thread player([&] {
        Mouse mouse;
        if (!WaitFor(events, "StartNewLevel", 1) || !mouse.Find()) return;
        Sleep(0.5);
        if (!Until(events, "BuyNewCellContent", 1, [&] { mouse.Press(at.buyCar.Centre()); })) return;
        Sleep(0.3);
        if (!Until(events, "BuyNewCellContent", 2, [&] { mouse.Press(at.buyCar.Centre()); })) return;
        Sleep(1.5);  // the second car swoops into its cell
        if (!Until(events, "MergeCar", 1, [&] { mouse.Drag(at.cells[0][0], at.cells[1][0]); })) return;
        const bool fought = Until(events, "StartFight", 1, [&] {
            Sleep(1.0);  // the new car's pop-up opens
            mouse.Press(at.closePopUp.Centre());
            Sleep(1.0);
            mouse.Press(at.fight.Centre());
        });
        drove = fought && WaitFor(events, "LevelFinish", 1);
        if (drove) mouse.Key("F8");  // the recording so far, into the data folder
    });
    GameRun run = Play("played", "", 36.0, "", "--events " + events + " --record " + recording);
    player.join();
    ASSERT_EQ(run.exit, 0) << run.output;
    ASSERT_TRUE(drove) << "the mouse did not get the game to the end of the level\n" << run.output;
    ASSERT_TRUE(run.report.is_object()) << run.output;
    EXPECT_EQ(run.report["screens"], nlohmann::json::array({"WinScreen"})) << "the mouse won the level";

    const std::string replayed = folder.File("replayed.json");
    const std::string command = std::string(ROADSIEGE_BINARY) + " --headless --replay " + recording + " --report " + replayed + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const nlohmann::json again = ReadJson(replayed);
    ASSERT_TRUE(again.is_object());
    EXPECT_EQ(again["frame"], run.report["frame"]);
    for (const auto& [key, value] : run.report.items()) EXPECT_EQ(again[key], value) << key;
    EXPECT_EQ(again, run.report);

    // Played again in the window, eight times as fast: the same game.
    const std::string shown = folder.File("shown.json");
    const std::string window = std::string(ROADSIEGE_BINARY) + " --window 540x960 --speed 8 --replay " + recording + " --report " + shown + " 2>&1";
    ASSERT_EQ(std::system(window.c_str()), 0) << window;
    EXPECT_EQ(ReadJson(shown), run.report);

    // F8 after the win saved what was played up to then; it plays again without a fault.
    namespace fs = std::filesystem;
    const fs::path replays = fs::path(folder.File("played-data")) / "replays";
    std::vector<fs::path> saved;
    if (fs::is_directory(replays))
        for (const auto& e : fs::directory_iterator(replays)) saved.push_back(e.path());
    ASSERT_EQ(saved.size(), 1u) << "F8 saved no recording into " << replays;
    const std::string savedReport = folder.File("saved.json");
    const std::string again8 = std::string(ROADSIEGE_BINARY) + " --headless --replay " + saved[0].string() + " --report " + savedReport + " 2>&1";
    ASSERT_EQ(std::system(again8.c_str()), 0) << again8;
    const nlohmann::json atF8 = ReadJson(savedReport);
    EXPECT_LT(atF8["frame"].get<int>(), run.report["frame"].get<int>());
    EXPECT_EQ(atF8["level"]["state"], "Finish") << "saved after the level's end";
}

// A designer's edits while the window plays: the first level's second lane gets two more grunts and the
// level starts again on them; then an edit that breaks the file shows its faults over the game, which
// plays on with the content it had.
TEST_F(WindowTest, WithWatchAnEditedWaveListRestartsTheLevelOnItAndABrokenEditShowsItsFaults) {
    namespace fs = std::filesystem;
    const std::string content = folder.File("content");
    fs::copy(roadsiege::DefaultContentDir(), content, fs::copy_options::recursive);
    const std::string waves = content + "/configs/campaign.json";
    std::string original;
    {
        std::ifstream in(waves);
        original.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The first level's lane without the ally post (its second, after the first's list): three grunts,
    // then five.
    const std::string three = R"(]},
        {"enemies": [)";
    const std::size_t listAt = original.find(three);
    ASSERT_NE(listAt, std::string::npos) << "the first level's wave list moved: mend this test's edit";
    const std::string grunt = R"(
          {"RowFighter": "@templates/fighters/fighters#Grunt", "SpawnTime": 1},)";
    std::string five = original;
    five.insert(listAt + three.size(), grunt + grunt);
    std::string broken = five;
    broken.replace(broken.find("\"SpawnTime\": 1}"), 15, "\"SpawnTim\": 1}");

    const std::string events = folder.File("watch.events");
    bool reloaded = false;
    std::thread designer([&] {
        if (!WaitFor(events, "StartNewLevel", 1)) return;
        Sleep(0.5);
        std::ofstream(waves, std::ios::trunc) << five;
        reloaded = WaitFor(events, "StartNewLevel", 2);
        if (!reloaded) return;
        Sleep(0.5);
        std::ofstream(waves, std::ios::trunc) << broken;
    });
    // Long enough in game time for both edits and their reloads, even where the game steps slowly.
    GameRun run = Play("watch", "", 12.0, "", "--content " + content + " --watch --events " + events);
    designer.join();
    ASSERT_EQ(run.exit, 0) << run.output;
    ASSERT_TRUE(reloaded) << "the level did not start again after the edit\n" << run.output;
    ASSERT_TRUE(run.report.is_object()) << run.output;
    EXPECT_EQ(run.report["frame"], 720) << "the game played on to its end";
    EXPECT_EQ(run.report["screens"], nlohmann::json::array({"GamePlayScreen"}));
    EXPECT_EQ(run.report["fight"]["columns"][1]["enemiesToCome"], 5) << "the level plays the edited list";
    EXPECT_EQ(Raised(events, "StartNewLevel"), 2) << "the broken edit did not start the level again";
    EXPECT_NE(run.output.find("configs/campaign.json: /levels/0/lanes/1/enemies/0/SpawnTim: an EnemySpawnStruct has no field 'SpawnTim'"),
              std::string::npos)
        << run.output;

    // The panel: dark red, across the upper part of the picture, with its light text; the field below
    // it is the game's as before.
    const Picture& p = run.picture;
    const auto panelRed = [](const Rgb& c) { return c.r > 60 && c.r < 140 && c.g < 50 && c.b < 50; };
    const auto light = [](const Rgb& c) { return c.Brightness() > 560; };
    const engine::Vec2 panel{360.f, 1280.f * (1.f - 0.24f)};
    EXPECT_GT(p.Count(panel, 60.f, panelRed), 200) << p.At(panel);
    EXPECT_GT(p.Count(panel, 60.f, light), 5) << "the panel's text";
    EXPECT_FALSE(panelRed(p.At(FirstLevel().cells[1][0]))) << p.At(FirstLevel().cells[1][0]);
}

}  // namespace
