// The game in its window, checked by the pixels of its screenshots: the game is started as a player
// starts it (no --headless) under a display (Xvfb in CI), with a script, and its last frame is read
// back. Where things should be is asked of the game itself, in a headless world built from the same
// content: the buttons' rectangles and the cells' points through the main camera.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_install.hpp"
#include "core/flow/game_manager.hpp"
#include "core/flow/level_controller.hpp"
#include "core/flow/level_manager.hpp"
#include "engine/core/world.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/screen.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/store/temp_folder.hpp"
#include "engine/ui/rect.hpp"
#include "field/grid/cell.hpp"
#include "field/grid/column.hpp"
#include "field/grid/game_field.hpp"

namespace {

constexpr int kWindowWidth = 540;
constexpr int kWindowHeight = 960;

struct Rgb {
    int r = 0, g = 0, b = 0;
    int Distance(const Rgb& o) const { return std::abs(r - o.r) + std::abs(g - o.g) + std::abs(b - o.b); }
    int Brightness() const { return r + g + b; }
};

std::ostream& operator<<(std::ostream& os, const Rgb& c) { return os << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")"; }

// A screenshot, addressed in the screen's pixels (origin bottom-left, 720 x 1280) like the interface.
class Picture {
public:
    bool Load(const std::string& path) {
        int channels = 0;
        unsigned char* data = stbi_load(path.c_str(), &width_, &height_, &channels, 3);
        if (!data) return false;
        pixels_.assign(data, data + static_cast<std::size_t>(width_ * height_ * 3));
        stbi_image_free(data);
        return true;
    }
    // How many pixels differ from the other picture's (of the same size) by more than the tolerance
    // (the sum over the three channels); all of them when the sizes differ.
    int Differing(const Picture& other, int tolerance) const {
        if (other.width_ != width_ || other.height_ != height_) return width_ * height_;
        int n = 0;
        for (std::size_t i = 0; i + 2 < pixels_.size(); i += 3) {
            const int d = std::abs(pixels_[i] - other.pixels_[i]) + std::abs(pixels_[i + 1] - other.pixels_[i + 1]) +
                          std::abs(pixels_[i + 2] - other.pixels_[i + 2]);
            n += d > tolerance ? 1 : 0;
        }
        return n;
    }
    int Width() const { return width_; }
    int Height() const { return height_; }
    Rgb At(engine::Vec2 screen) const {
        const int x = std::clamp(static_cast<int>(screen.x / 720.f * static_cast<float>(width_)), 0, width_ - 1);
        const int y = std::clamp(static_cast<int>((1.f - screen.y / 1280.f) * static_cast<float>(height_)), 0, height_ - 1);
        const std::size_t i = static_cast<std::size_t>((y * width_ + x) * 3);
        return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
    }
    // How many pixels of a square around the point pass the test.
    template <class F>
    int Count(engine::Vec2 centre, float half, F&& test) const {
        int n = 0;
        for (float dy = -half; dy <= half; dy += 2.f)
            for (float dx = -half; dx <= half; dx += 2.f) n += test(At(centre + engine::Vec2(dx, dy))) ? 1 : 0;
        return n;
    }

private:
    int width_ = 0, height_ = 0;
    std::vector<unsigned char> pixels_;
};

bool Green(const Rgb& c) { return c.g > c.r + 40 && c.g > c.b + 40; }
bool Orange(const Rgb& c) { return c.r > 200 && c.g > 110 && c.b < 110 && c.r > c.b + 110; }
bool White(const Rgb& c) { return c.r > 225 && c.g > 225 && c.b > 225; }
// The dark outlines of the keys' labels: deep green on the green keys, burnt orange on the yellow ones.
bool GreenOutline(const Rgb& c) { return c.r < 70 && c.g > 70 && c.g < 150 && c.b < 70 && c.g > c.r + 40; }
bool OrangeOutline(const Rgb& c) { return c.r > 130 && c.r < 210 && c.g > 60 && c.g < 130 && c.b < 50; }
bool Blue(const Rgb& c) { return c.b > c.r + 60 && c.b > 150; }
bool Gold(const Rgb& c) { return c.r > 200 && c.g > 150 && c.b < 120; }

// The layout of the first level, from a headless world of the same content.
struct Layout {
    engine::ScreenRect fight, buyCar, openRow, nextLevel, settings, money, rewardPanel, bigStar;
    std::vector<std::vector<engine::Vec2>> cells;  // [column][cell]

    static Layout OfFirstLevel() {
        Layout l;
        engine::World world;
        world.AddSubsystem<engine::KeyValueStore, engine::MemoryStore>();  // a first start: nothing stored
        roadsiege::InstallGame(world, "", {roadsiege::BuiltInContent(), {}});
        world.Scenes().LoadScene(0);
        world.Run(150, 1.f / 60.f);  // past the boot scene's second
        auto rect = [&](const char* name) {
            const engine::Node* n = world.Find(name);
            if (!n) {
                // Hidden screens are inactive: look for the node among every root's descendants.
                for (std::size_t i = 0; i < world.RootCount() && !n; ++i) n = world.Root(i)->FindChild(name);
            }
            const engine::UIRect* r = n ? n->GetComponent<engine::UIRect>() : nullptr;
            return r ? r->Bounds() : engine::ScreenRect{};
        };
        l.fight = rect("FightButton");
        l.buyCar = rect("BuyCarButton");
        l.openRow = rect("OpenRowButton");
        l.nextLevel = rect("NextLevelButton");
        l.settings = rect("SettingsButton");
        l.money = rect("MoneyPanel");
        l.rewardPanel = rect("RewardPanel");
        l.bigStar = rect("Star1");
        const auto* field = Quarrix::GameManager::Instance()->LevelManager()->CurrentLevel()->GameField();
        const engine::Camera* camera = engine::Camera::Main(world);
        for (const auto& column : field->columns) {
            l.cells.emplace_back();
            for (int k = 0; k < column->Length(); ++k) {
                const engine::Vec3 s = camera->WorldToScreenPoint(column->GetCell(k)->GetNode()->Position());
                l.cells.back().push_back({s.x, s.y});
            }
        }
        return l;
    }
};

const Layout& FirstLevel() {
    static const Layout layout = Layout::OfFirstLevel();
    return layout;
}

// One start of the windowed game.
struct GameRun {
    int exit = -1;
    std::string output;
    Picture picture;
    nlohmann::json report;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no display: these tests run under xvfb-run (ctest does that where Xvfb is installed)";
        ASSERT_TRUE(folder.Ok());
    }

    // environment: settings put before the command (e.g. "ROADSIEGE_GLES=1"); options: more of the game's options.
    GameRun Play(const std::string& name, const std::string& script, double seconds, const std::string& environment = "",
                 const std::string& options = "") {
        const std::string scriptFile = folder.File(name + ".script");
        std::ofstream(scriptFile) << script;
        const std::string png = folder.File(name + ".png"), report = folder.File(name + ".json");
        std::ostringstream cmd;
        if (!environment.empty()) cmd << "env " << environment << " ";
        cmd << ROADSIEGE_BINARY << " --window " << kWindowWidth << "x" << kWindowHeight << " --seconds " << seconds << " --data-dir "
            << folder.File(name + "-data") << " --script " << scriptFile << " --screenshot " << png << " --report " << report << " " << options << " 2>&1";
        GameRun run;
        FILE* pipe = ::popen(cmd.str().c_str(), "r");
        if (!pipe) return run;
        std::array<char, 512> buffer{};
        while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) run.output += buffer.data();
        const int status = ::pclose(pipe);
        run.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (!run.picture.Load(png)) ADD_FAILURE() << "no screenshot at " << png << "\n" << run.output;
        std::ifstream in(report);
        run.report = nlohmann::json::parse(in, nullptr, false);
        return run;
    }

    engine::testing::TempFolder folder;
};

// The middle of a key's face (above its base), off the label: where a button shows its own colour.
engine::Vec2 FaceSpot(const engine::ScreenRect& r, float across) {
    return {r.min.x + r.Size().x * across, r.Centre().y + 8.f};
}

TEST_F(WindowTest, AFirstStartShowsTheGameplayButtonsWhereTheInterfacePlacesThem) {
    const Layout& at = FirstLevel();
    GameRun run = Play("first", "", 3.0);
    ASSERT_EQ(run.exit, 0) << run.output;
    ASSERT_EQ(run.picture.Width(), kWindowWidth);
    ASSERT_EQ(run.picture.Height(), kWindowHeight);
    ASSERT_TRUE(run.report.is_object()) << run.output;
    const Picture& p = run.picture;

    // Which field buttons a first start shows is the game's own word (its report): each shown one is
    // drawn in its colour where its rectangle is, with its white label, and a hidden one is not drawn.
    const auto& buttons = run.report["field"]["buttons"];
    struct Case {
        const char* name;
        engine::ScreenRect rect;
        bool (*colour)(const Rgb&);
        bool (*outline)(const Rgb&);
    };
    int shown = 0;
    for (const Case& c : {Case{"BuyCarButton", at.buyCar, Orange, OrangeOutline}, Case{"OpenRowButton", at.openRow, Orange, OrangeOutline},
                          Case{"FightButton", at.fight, Green, GreenOutline}}) {
        SCOPED_TRACE(c.name);
        const bool isShown = buttons[c.name]["shown"].get<bool>();
        shown += isShown;
        // A label is white letters edged in the key's dark shade; the field has neither.
        const engine::Vec2 label = c.rect.Centre() + engine::Vec2(0.f, 20.f);
        const int letters = p.Count(label, 34.f, White), edges = p.Count(label, 34.f, c.outline);
        if (isShown) {
            for (float across : {0.12f, 0.88f}) EXPECT_TRUE(c.colour(p.At(FaceSpot(c.rect, across)))) << p.At(FaceSpot(c.rect, across)) << " at " << across;
            EXPECT_GT(letters, 10) << "its label";
            EXPECT_GT(edges, 5) << "its label's edge";
            EXPECT_FALSE(c.colour(p.At({c.rect.min.x - 12.f, c.rect.Centre().y}))) << "just outside it";
        } else {
            EXPECT_LT(edges, 3) << "a label where no button is shown";
        }
    }
    EXPECT_EQ(shown, 1) << "a first start offers a car to buy, and nothing else yet";
    // The HUD: the settings key's blue and the money's white figures in their pill.
    EXPECT_GT(p.Count(at.settings.Centre(), 30.f, Blue), 40) << p.At(at.settings.Centre());
    EXPECT_GT(p.Count(at.money.Centre() + engine::Vec2(30.f, 0.f), 24.f, White), 8) << "the money figure";
}

// The browser has WebGL 2, that is OpenGL ES 3.0: the renderer asks the desktop's driver for an
// OpenGL ES 3.0 context instead (ROADSIEGE_GLES=1), builds its shaders as GLSL ES 3.00 and draws the
// same picture. (That it calls nothing ES 3.0 lacks is checked at build time: roadsiege_render_gles_check.)
TEST_F(WindowTest, OnOpenGlEsTheFirstStartLooksAsOnTheDesktop) {
    GameRun desktop = Play("desktop", "at 2 press BuyCarButton\n", 3.0);
    GameRun es = Play("es", "at 2 press BuyCarButton\n", 3.0, "ROADSIEGE_GLES=1");
    ASSERT_EQ(desktop.exit, 0) << desktop.output;
    ASSERT_EQ(es.exit, 0) << es.output;
    const int pixels = kWindowWidth * kWindowHeight;
    EXPECT_LT(es.picture.Differing(desktop.picture, 24), pixels / 100) << "more than one pixel in a hundred differs";
}

TEST_F(WindowTest, AfterBuyingTwoCarsTheirTwoCellsShowCarsAndTheOthersDoNot) {
    const Layout& at = FirstLevel();
    GameRun empty = Play("empty", "", 4.0);
    GameRun bought = Play("bought", "at 2 press BuyCarButton\nat 2.5 press BuyCarButton\n", 4.0);
    ASSERT_EQ(empty.exit, 0) << empty.output;
    ASSERT_EQ(bought.exit, 0) << bought.output;
    ASSERT_TRUE(bought.report.is_object()) << bought.output;

    // Which cells hold a car is the game's own word, from the run's report.
    const auto& cells = bought.report["field"]["cells"];
    int cars = 0;
    ASSERT_EQ(cells.size(), at.cells.size());
    for (std::size_t c = 0; c < at.cells.size(); ++c)
        for (std::size_t k = 0; k < at.cells[c].size(); ++k) {
            SCOPED_TRACE("column " + std::to_string(c) + " cell " + std::to_string(k));
            // The report names what else a cell holds (an ally post, the enemy post): cars are objects.
            const bool hasCar = cells[c][k].is_object();
            cars += hasCar;
            // What stands in a cell that holds no car (an ally post, the enemy post) is in both pictures.
            const Rgb before = empty.picture.At(at.cells[c][k]), after = bought.picture.At(at.cells[c][k]);
            if (hasCar) {
                EXPECT_GT(after.Distance(before), 90) << before << " became " << after;
                EXPECT_GT(after.b, after.r + 60) << "the first car is sky blue: " << after;
            } else {
                EXPECT_LT(after.Distance(before), 24) << before << " became " << after;
            }
        }
    EXPECT_EQ(cars, 2);
}

TEST_F(WindowTest, AfterAWinTheWinScreenIsShown) {
    const Layout& at = FirstLevel();
    // The win comes through the columns' own finish, as a fight's end would bring it.
    GameRun run = Play("win", "at 2 press BuyCarButton\nat 3 console Debug.WinLevel\n", 7.5);
    GameRun before = Play("before", "at 2 press BuyCarButton\n", 2.5);
    ASSERT_EQ(run.exit, 0) << run.output;
    ASSERT_TRUE(run.report.is_object()) << run.output;
    EXPECT_EQ(run.report["screens"], nlohmann::json::array({"WinScreen"}));
    const Picture& p = run.picture;

    for (float across : {0.12f, 0.88f}) EXPECT_TRUE(Green(p.At(FaceSpot(at.nextLevel, across)))) << p.At(FaceSpot(at.nextLevel, across));
    EXPECT_GT(p.Count(at.nextLevel.Centre() + engine::Vec2(0.f, 8.f), 40.f, White), 20) << "the next button's label";
    // The reward's panel, the stars over it, and the field dimmed behind the veil.
    const engine::Vec2 panel{at.rewardPanel.min.x + 40.f, at.rewardPanel.Centre().y};
    EXPECT_TRUE(White(p.At(panel))) << p.At(panel);
    EXPECT_GT(p.Count(at.bigStar.Centre(), 30.f, Gold), 40) << p.At(at.bigStar.Centre());
    const engine::Vec2 road = at.cells[0][0];  // a car in both pictures, below the panel
    EXPECT_LT(p.At(road).Brightness(), before.picture.At(road).Brightness() * 8 / 10) << "the veil over " << before.picture.At(road);
}

// The first level played out as its tutorial teaches: two cars, merged, and the fight. The soldiers
// walk up their lanes and take both prisons; the win screen follows.
TEST_F(WindowTest, AFightWonThroughTheTutorialShowsTheWinScreen) {
    const Layout& at = FirstLevel();
    GameRun run = Play("fight",
                       "at 2.0 press BuyCarButton\nat 2.5 press BuyCarButton\nat 3.5 dragcell 0 0 1 0 0.5\n"
                       "at 4.5 press ClosePopUpButton\nat 5.0 press FightButton\n",
                       30.0);
    ASSERT_EQ(run.exit, 0) << run.output;
    ASSERT_TRUE(run.report.is_object()) << run.output;
    EXPECT_EQ(run.report["screens"], nlohmann::json::array({"WinScreen"}));
    for (float across : {0.12f, 0.88f}) EXPECT_TRUE(Green(run.picture.At(FaceSpot(at.nextLevel, across))));
    EXPECT_GT(run.picture.Count(at.bigStar.Centre(), 30.f, Gold), 40);
}

// A real mouse on the window (the X server's pointer, moved by xdotool) drags a car onto another as a
// finger would, and they merge.
TEST_F(WindowTest, AMouseDragInTheWindowMergesTwoCars) {
    if (std::system("command -v xdotool > /dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
    const Layout& at = FirstLevel();
    auto windowPoint = [](engine::Vec2 s) {
        return std::to_string(static_cast<int>(s.x / 720.f * kWindowWidth)) + " " + std::to_string(static_cast<int>((1.f - s.y / 1280.f) * kWindowHeight));
    };
    // The drag runs beside the game, in real time, and starts once the game says both cars are bought
    // (its events file, written as it happens) and they have had time to park: a slow start (a
    // sanitizer build, a loaded machine) only delays it.
    const std::string from = windowPoint(at.cells[1][0]), to = windowPoint(at.cells[0][0]);
    const int step = static_cast<int>((at.cells[1][0].x - at.cells[0][0].x) / 720.f * kWindowWidth / 8.f);
    const std::string events = folder.File("mouse.events"), dragScript = folder.File("drag.sh");
    std::ofstream(dragScript) << "for i in $(seq 600); do\n"
                              << "  [ \"$(grep -c '\"BuyNewCellContent\"' '" << events << "' 2>/dev/null)\" = 2 ] && break; sleep 0.1\n"
                              << "done\nsleep 1.5\n"
                              << "w=$(xdotool search --name '^Roadsiege$' | head -1)\n"
                              << "xdotool mousemove --window \"$w\" " << from << " mousedown 1\n"
                              << "for i in 1 2 3 4 5 6 7 8; do sleep 0.05; xdotool mousemove_relative -- -" << step << " 0; done\n"
                              << "xdotool mousemove --window \"$w\" " << to << "\nsleep 0.2\nxdotool mouseup 1\n";
    std::thread mouse([&] { (void)std::system(("bash " + dragScript + " > /dev/null 2>&1").c_str()); });
    GameRun run = Play("mouse", "at 2 press BuyCarButton\nat 2.5 press BuyCarButton\n", 9.0, "", "--events " + events);
    mouse.join();
    ASSERT_EQ(run.exit, 0) << run.output;
    const auto& cells = run.report["field"]["cells"];
    EXPECT_EQ(cells[0][0], (nlohmann::json{{"MergeIndex", 1}, {"Cost", 450}})) << cells.dump();
    EXPECT_TRUE(cells[1][0].is_null()) << cells.dump();
}

}  // namespace

// A screenshot the disk cannot take is a failed run naming the file, not an empty file and exit 0.
TEST_F(WindowTest, AScreenshotThatCannotBeWrittenFailsTheRun) {
    const std::string command = std::string(ROADSIEGE_BINARY) + " --seconds 1 --data-dir " + folder.File("full-data") +
                                " --screenshot /dev/full 2>&1";
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) output += buffer.data();
    const int status = ::pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << output;
    EXPECT_NE(output.find("cannot write the screenshot '/dev/full': No space left on device"), std::string::npos) << output;
}
