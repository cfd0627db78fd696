#pragma once
// The game in its window, started as a player starts it (no --headless) under a display (Xvfb in CI),
// with a script, and its last frame read back; where things should be is asked of the game itself, in
// a headless world built from the same content: the buttons' rectangles and the cells' points through
// the main camera.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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
#include "core/save/save_load_controller.hpp"
#include "engine/core/world.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/screen.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/store/sqlite_store.hpp"
#include "engine/store/temp_folder.hpp"
#include "engine/ui/rect.hpp"
#include "field/grid/cell.hpp"
#include "field/grid/column.hpp"
#include "field/grid/game_field.hpp"

namespace windowtest {

constexpr int kWindowWidth = 540;
constexpr int kWindowHeight = 960;

struct Rgb {
    int r = 0, g = 0, b = 0;
    int Distance(const Rgb& o) const { return std::abs(r - o.r) + std::abs(g - o.g) + std::abs(b - o.b); }
    int Brightness() const { return r + g + b; }
};

inline std::ostream& operator<<(std::ostream& os, const Rgb& c) { return os << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")"; }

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

inline bool Green(const Rgb& c) { return c.g > c.r + 40 && c.g > c.b + 40; }
inline bool Orange(const Rgb& c) { return c.r > 200 && c.g > 110 && c.b < 110 && c.r > c.b + 110; }
inline bool White(const Rgb& c) { return c.r > 225 && c.g > 225 && c.b > 225; }
// The dark outlines of the keys' labels: deep green on the green keys, burnt orange on the yellow ones.
inline bool GreenOutline(const Rgb& c) { return c.r < 70 && c.g > 70 && c.g < 150 && c.b < 70 && c.g > c.r + 40; }
inline bool OrangeOutline(const Rgb& c) { return c.r > 130 && c.r < 210 && c.g > 60 && c.g < 130 && c.b < 50; }
inline bool Blue(const Rgb& c) { return c.b > c.r + 60 && c.b > 150; }
inline bool Gold(const Rgb& c) { return c.r > 200 && c.g > 150 && c.b < 120; }
inline bool Red(const Rgb& c) { return c.r > 180 && c.r > c.g + 90 && c.r > c.b + 90; }
inline bool Navy(const Rgb& c) { return c.b > c.r + 40 && c.b > c.g + 20 && c.r < 90 && c.b < 170; }
// The lose card's tinted reason panel and the undefended lane's words: pale pink.
inline bool Pink(const Rgb& c) { return c.r > 235 && c.g > 195 && c.g < 236 && c.b > 185 && c.b < 232 && c.r > c.g + 12; }
inline bool DarkText(const Rgb& c) { return c.Brightness() < 330; }

// A player who has been through the first level's tutorial: the fight button is there at once.
inline constexpr const char* kTutorialDone = R"({"TutorialIndex":4})";

// The layout of the first level, from a headless world of the same content.
struct Layout {
    engine::ScreenRect fight, buyCar, openRow, nextLevel, settings, money, rewardPanel, bigStar, closePopUp;
    engine::ScreenRect pause, pauseWindow, resume, reason, laneMap, emptyLaneHint, restart;
    engine::ScreenRect moneyText, coin, level, levelText;
    std::vector<std::vector<engine::Vec2>> cells;  // [column][cell]
    std::vector<std::vector<engine::Vec2>> badges;  // [column][cell]: where a car's level badge shows
    // Where points of each lane's road are seen, z from the player's end (-1) to the prison (24) in
    // steps of kRoadStep: road[column][i] is z = -1 + i x kRoadStep.
    static constexpr float kRoadStep = 0.25f;
    std::vector<std::vector<engine::Vec2>> road;
    engine::Vec2 Road(int column, float z) const {
        const auto& r = road[static_cast<std::size_t>(column)];
        const auto i = static_cast<std::size_t>(std::clamp((z + 1.f) / kRoadStep + 0.5f, 0.f, static_cast<float>(r.size() - 1)));
        return r[i];
    }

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
        l.closePopUp = rect("ClosePopUpButton");
        l.pause = rect("PauseButton");
        l.resume = rect("ResumeButton");
        l.reason = rect("Reason");
        l.laneMap = rect("LosePanel");  // its tiles are made when the card shows: 56 wide, 14 apart, 205 over the card's middle
        l.emptyLaneHint = rect("EmptyLaneHint");
        l.restart = rect("RestartButton");
        {
            const engine::Node* pausePanel = nullptr;
            for (std::size_t i = 0; i < world.RootCount() && !pausePanel; ++i) pausePanel = world.Root(i)->FindChild("PausePanel");
            const engine::Node* window = pausePanel ? pausePanel->FindChild("Window") : nullptr;
            const engine::UIRect* r = window ? window->GetComponent<engine::UIRect>() : nullptr;
            l.pauseWindow = r ? r->Bounds() : engine::ScreenRect{};
        }
        l.moneyText = rect("MoneyText");
        l.coin = rect("MoneyIcon");
        l.level = rect("LevelPanel");
        l.levelText = rect("LevelText");
        const auto* field = Quarrix::GameManager::Instance()->LevelManager()->CurrentLevel()->GameField();
        const engine::Camera* camera = engine::Camera::Main(world);
        for (const auto& column : field->columns) {
            l.cells.emplace_back();
            l.badges.emplace_back();
            for (int k = 0; k < column->Length(); ++k) {
                const engine::Vec3 at = column->GetCell(k)->GetNode()->Position();
                const engine::Vec3 s = camera->WorldToScreenPoint(at);
                l.cells.back().push_back({s.x, s.y});
                const engine::Vec3 b = camera->WorldToScreenPoint(at + engine::Vec3(0.f, 1.45f, 0.f));
                l.badges.back().push_back({b.x, b.y});
            }
            l.road.emplace_back();
            for (float z = -1.f; z <= 24.f + 1e-3f; z += kRoadStep) {
                const engine::Vec3 s = camera->WorldToScreenPoint({column->GetNode()->Position().x, 0.1f, z});
                l.road.back().push_back({s.x, s.y});
            }
        }
        return l;
    }
};

inline const Layout& FirstLevel() {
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
        cmd << ROADSIEGE_BINARY;
        // The default size, unless the run is given one (or none: "--window -" leaves the flag out).
        if (options.find("--window") == std::string::npos) cmd << " --window " << kWindowWidth << "x" << kWindowHeight;
        const std::string rest = options == "--window -" ? std::string() : options;
        cmd << " --seconds " << seconds << " --data-dir " << folder.File(name + "-data") << " --script " << scriptFile << " --screenshot " << png
            << " --report " << report << " " << rest << " 2>&1";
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

    // The data folder of the run of that name, with the record already stored, as an earlier session left it.
    void Seed(const std::string& name, const std::string& record) {
        std::filesystem::create_directories(folder.File(name + "-data"));
        std::string error;
        auto store = engine::SqliteStore::Open(folder.File(name + "-data/store.sqlite3"), error);
        ASSERT_NE(store, nullptr) << error;
        ASSERT_TRUE(store->Set(Quarrix::SaveLoadController::kStoreKey, record));
    }

    engine::testing::TempFolder folder;
};

// The middle of a key's face (above its base), off the label: where a button shows its own colour.
inline engine::Vec2 FaceSpot(const engine::ScreenRect& r, float across) {
    return {r.min.x + r.Size().x * across, r.Centre().y + 8.f};
}

}  // namespace windowtest
