// The game in its window, checked by the pixels of its screenshots (see window_fixture.hpp).
#include "tests/window/window_fixture.hpp"

namespace {

using namespace windowtest;

// A stored record of a later level: level 19 (number 18) with a first-level car in the first cell of
// every lane but lane 1, and a second one behind column 0's, all three rows open and no money.
std::string LaterLevelRecord() {
    nlohmann::json field = nlohmann::json::array();
    for (int column = 0; column < 5; ++column) {
        nlohmann::json cells = nlohmann::json::array();
        for (int cell = 0; cell < 4; ++cell) {
            const bool car = (column != 1 && cell == 0) || (column == 0 && cell == 1);
            cells.push_back({{"MergeIndex", car ? 0 : -1}, {"Cost", car ? 100 : 0}});
        }
        field.push_back(cells);
    }
    return nlohmann::json{{"Resources", {{"Money", 0}}}, {"LevelNumber", 18}, {"GameFieldValues", field}, {"OpenRowsCount", 3},
                          {"LastOpenCarIndex", 5}, {"TutorialIndex", 4}}
        .dump();
}

// Where lane 1's last cell is on the screen, and where a car that drives down the lane meets its barrier
// (the car's middle a little short of it), from a headless world of that record.
struct LaneEnds {
    engine::Vec2 cell, barrier;
    static LaneEnds Of(const std::string& record) {
        engine::World world;
        world.AddSubsystem<engine::KeyValueStore, engine::MemoryStore>().Set(Quarrix::SaveLoadController::kStoreKey, record);
        roadsiege::InstallGame(world, "", {roadsiege::BuiltInContent(), {}});
        world.Scenes().LoadScene(0);
        world.Run(150, 1.f / 60.f);
        const auto* field = Quarrix::GameManager::Instance()->LevelManager()->CurrentLevel()->GameField();
        const engine::Camera* camera = engine::Camera::Main(world);
        const Quarrix::Roadsiege::Column* lane = field->columns.at(1).Get();
        auto screen = [camera](engine::Vec3 p) {
            const engine::Vec3 s = camera->WorldToScreenPoint(p);
            return engine::Vec2(s.x, s.y);
        };
        const engine::Vec3 barrier = lane->GetNode()->FindChild("Barrier")->Position();
        return {screen(lane->GetCell(2)->GetNode()->Position()), screen({barrier.x, 0.3f, barrier.z - 1.2f})};
    }
};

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

// The window opens where the player left it, at the size it had, kept in the data folder; a size
// asked for on the command line wins over the kept one.
TEST_F(WindowTest, TheWindowOpensAtTheSizeItWasLeftAtUnlessAnotherIsAskedFor) {
    GameRun first = Play("sized", "", 1.5, "", "--window 480x854");
    ASSERT_EQ(first.exit, 0) << first.output;
    std::ifstream kept(folder.File("sized-data/window.json"));
    const nlohmann::json geometry = nlohmann::json::parse(kept, nullptr, false);
    ASSERT_TRUE(geometry.is_object()) << "the window's place and size are kept";
    EXPECT_EQ(geometry["width"], 480);
    EXPECT_EQ(geometry["height"], 854);
    EXPECT_TRUE(geometry["x"].is_number_integer() && geometry["y"].is_number_integer());

    GameRun again = Play("sized", "", 1.5, "", "--window -");
    ASSERT_EQ(again.exit, 0) << again.output;
    EXPECT_EQ(again.picture.Width(), first.picture.Width()) << "no size asked for: the kept one";
    EXPECT_EQ(again.picture.Height(), first.picture.Height());
    GameRun asked = Play("sized", "", 1.5);
    EXPECT_EQ(asked.picture.Width(), kWindowWidth) << "a size asked for wins";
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
    // Below the card, off every button: the field's edge, dimmed.
    const engine::Vec2 field{620.f, 200.f};
    EXPECT_LT(p.At(field).Brightness(), before.picture.At(field).Brightness() * 8 / 10) << "the veil over " << before.picture.At(field);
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

// The looks of play, in a suite of their own: ctest runs it beside the first suite, as each of its
// runs lasts the game's own seconds.
class WindowPlayTest : public WindowTest {};

// The red line is the front of the enemy's push: it covers the road from the prison to the foremost
// enemy and nothing nearer the player. The first level with its tutorial done and no car: column 1's
// grunts walk down their lane unopposed.
TEST_F(WindowPlayTest, TheRedLineCoversTheRoadFromThePrisonToTheForemostEnemy) {
    const Layout& at = FirstLevel();
    Seed("calm", kTutorialDone);
    Seed("pushed", kTutorialDone);
    GameRun calm = Play("calm", "", 1.8);
    GameRun pushed = Play("pushed", "at 2 press FightButton\n", 17.0);
    ASSERT_EQ(calm.exit, 0) << calm.output;
    ASSERT_EQ(pushed.exit, 0) << pushed.output;
    const float reach = pushed.report["fight"]["columns"][1]["coloring"].get<float>();
    ASSERT_GT(reach, 0.3f) << "the grunts are well down the lane";
    ASSERT_LT(reach, 0.9f);
    const float front = 24.f - 25.f * reach;
    // Red over grey road: much more red than green where the line is, the road's own grey elsewhere.
    auto tinted = [&](engine::Vec2 p) {
        const Rgb before = calm.picture.At(p), after = pushed.picture.At(p);
        return after.r - after.g > before.r - before.g + 40;
    };
    auto share = [&](float from, float to) {
        int n = 0, red = 0;
        for (float z = from; z <= to; z += Layout::kRoadStep)
            for (float dx : {-14.f, 0.f, 14.f}) {
                ++n;
                red += tinted(at.Road(1, z) + engine::Vec2(dx, 0.f));
            }
        return static_cast<float>(red) / static_cast<float>(std::max(n, 1));
    };
    EXPECT_GT(share(front + 1.f, 21.f), 0.75f) << "from the prison's doors to the foremost grunt (z " << front << ")";
    EXPECT_LT(share(-0.5f, front - 2.f), 0.1f) << "nothing nearer the player than the grunts";
}

TEST_F(WindowPlayTest, ACarShowsItsLevelOverItsBodyAndTheMergedCarTheNextOne) {
    const Layout& at = FirstLevel();
    GameRun empty = Play("noCars", "", 3.0);
    GameRun two = Play("twoCars", "at 2 press BuyCarButton\nat 2.5 press BuyCarButton\n", 4.0);
    GameRun merged = Play("merged", "at 2 press BuyCarButton\nat 2.5 press BuyCarButton\nat 3.5 dragcell 0 0 1 0 0.5\nat 4.5 press ClosePopUpButton\n", 5.5);
    ASSERT_EQ(empty.exit, 0) << empty.output;
    ASSERT_EQ(two.exit, 0) << two.output;
    ASSERT_EQ(merged.exit, 0) << merged.output;
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE("column " + std::to_string(c));
        const engine::Vec2 badge = at.badges[static_cast<std::size_t>(c)][0];
        EXPECT_GT(two.picture.Count(badge, 16.f, Navy), 12) << "a badge over the car: " << two.picture.At(badge);
        EXPECT_GT(two.picture.Count(badge, 10.f, White), 4) << "its number";
        EXPECT_LT(empty.picture.Count(badge, 16.f, Navy), 3) << "no car, no badge";
    }
    // The merged car (column 1) has a number of its own; the cell it left has no badge any more.
    const engine::Vec2 kept = at.badges[1][0], left = at.badges[0][0];
    EXPECT_LT(merged.picture.Count(left, 16.f, Navy), 3);
    EXPECT_GT(merged.picture.Count(kept, 16.f, Navy), 12);
    int changed = 0;
    for (float dy = -10.f; dy <= 10.f; dy += 2.f)
        for (float dx = -10.f; dx <= 10.f; dx += 2.f) changed += White(two.picture.At(kept + engine::Vec2(dx, dy))) != White(merged.picture.At(kept + engine::Vec2(dx, dy)));
    EXPECT_GT(changed, 6) << "the number changed with the merge";
}

// The pause button holds the world still behind its panel: two pictures taken a second and a half
// apart while paused are the same picture, the panel's two switches and resume button on it.
TEST_F(WindowPlayTest, ThePauseButtonShowsThePausePanelAndTheFightStandsStillBehindIt) {
    const Layout& at = FirstLevel();
    const std::string play = "at 2.0 press BuyCarButton\nat 2.5 press BuyCarButton\nat 3.5 dragcell 0 0 1 0 0.5\n"
                             "at 4.5 press ClosePopUpButton\nat 5.0 press FightButton\nat 8 press PauseButton\n";
    GameRun early = Play("pausedEarly", play, 9.5);
    GameRun later = Play("pausedLater", play, 11.0);
    ASSERT_EQ(early.exit, 0) << early.output;
    ASSERT_EQ(later.exit, 0) << later.output;
    EXPECT_EQ(later.report["paused"], true);
    EXPECT_EQ(later.report["level"]["state"], "Fight");
    const int pixels = kWindowWidth * kWindowHeight;
    EXPECT_LT(later.picture.Differing(early.picture, 12), pixels / 500) << "nothing moved while paused";
    const Picture& p = later.picture;
    EXPECT_TRUE(White(p.At({at.pauseWindow.min.x + 30.f, at.pauseWindow.Centre().y}))) << "the panel";
    for (float across : {0.12f, 0.88f}) EXPECT_TRUE(Green(p.At(FaceSpot(at.resume, across)))) << "the resume button";
    EXPECT_GT(p.Count(at.resume.Centre() + engine::Vec2(0.f, 8.f), 40.f, White), 20) << "its label";
    // The switches are on: two green keys side by side over the button.
    const engine::Vec2 centre = at.pauseWindow.Centre();
    for (float dx : {-95.f, 95.f}) EXPECT_GT(p.Count(centre + engine::Vec2(dx, 30.f), 30.f, Green), 40) << "the switch at " << dx;
    // Behind the panel's backdrop the field is dimmed, not gone.
    EXPECT_LT(p.At(at.cells[1][0]).Brightness(), 600);
}

// Before the fight an empty lane wears a warning sign and its empty cell pulses red; the first time,
// words say why. The first level with its tutorial done: column 0 has its post, column 1 nothing.
TEST_F(WindowPlayTest, AnEmptyLaneIsWarnedOfBeforeTheFightAndTheFirstTimeWordsSayWhy) {
    const Layout& at = FirstLevel();
    Seed("warned", kTutorialDone);
    GameRun run = Play("warned", "", 3.0);
    ASSERT_EQ(run.exit, 0) << run.output;
    EXPECT_EQ(run.report["laneWarning"], nlohmann::json::parse(R"({"lanes":[1],"hint":true})"));
    const Picture& p = run.picture;
    // The sign floats over the empty lane's first cell, about where a car's badge would be.
    EXPECT_GT(p.Count(at.badges[1][0], 24.f, Red), 20) << p.At(at.badges[1][0]);
    EXPECT_LT(p.Count(at.badges[0][0], 24.f, Red), 3) << "the defended lane has none";
    // The empty cell of the warned lane is red under its pulse; the other lane's is not.
    const Rgb warnedCell = p.At(at.cells[1][0]), heldCell = p.At(at.cells[0][0]);
    EXPECT_GT(warnedCell.r - warnedCell.g, heldCell.r - heldCell.g + 40) << warnedCell << " against " << heldCell;
    // The words, dark on their pale panel.
    EXPECT_GT(p.Count(at.emptyLaneHint.Centre() + engine::Vec2(-200.f, 0.f), 20.f, Pink), 20) << p.At(at.emptyLaneHint.Centre());
    EXPECT_GT(p.Count(at.emptyLaneHint.Centre() + engine::Vec2(40.f, 0.f), 40.f, DarkText), 20);
}

// The lose card says which lane was lost and what came through: the lane's tile red among the
// field's, the reason's panel with its sign and words, what the level paid, and the retry button.
TEST_F(WindowPlayTest, TheLoseCardSaysWhichLaneWasLostAndWhatCameThrough) {
    const Layout& at = FirstLevel();
    Seed("lost", kTutorialDone);
    GameRun run = Play("lost", "at 2 press FightButton\n", 31.0);
    ASSERT_EQ(run.exit, 0) << run.output;
    ASSERT_EQ(run.report["screens"], nlohmann::json::array({"LoseScreen"}));
    EXPECT_EQ(run.report["fight"]["loseReason"], nlohmann::json::parse(R"({"column":1,"enemy":"Grunt","undefended":true})"));
    const Picture& p = run.picture;
    // The field's two lanes as tiles: the ally post's lane won (green), column 1 lost (red).
    const engine::Vec2 tiles = at.laneMap.Centre() + engine::Vec2(0.f, 205.f);
    EXPECT_GT(p.Count(tiles + engine::Vec2(-35.f, -20.f), 10.f, Green), 20) << p.At(tiles + engine::Vec2(-35.f, -20.f));
    EXPECT_GT(p.Count(tiles + engine::Vec2(35.f, -20.f), 10.f, Red), 20) << p.At(tiles + engine::Vec2(35.f, -20.f));
    // The reason: its pale red panel, the warning sign at its left, dark words beside it.
    EXPECT_GT(p.Count({at.reason.max.x - 30.f, at.reason.Centre().y}, 12.f, Pink), 30) << p.At({at.reason.max.x - 30.f, at.reason.Centre().y});
    EXPECT_GT(p.Count({at.reason.min.x + 65.f, at.reason.Centre().y + 20.f}, 30.f, Red), 30) << "the sign";
    EXPECT_GT(p.Count({at.reason.Centre().x + 50.f, at.reason.Centre().y + 30.f}, 40.f, DarkText), 40) << "the headline";
    // Retry, on the card: the card's white all round it.
    for (float across : {0.12f, 0.88f}) EXPECT_TRUE(Green(p.At(FaceSpot(at.restart, across)))) << p.At(FaceSpot(at.restart, across));
    for (const engine::Vec2 beside : {engine::Vec2(at.restart.min.x - 20.f, at.restart.Centre().y), engine::Vec2(at.restart.max.x + 20.f, at.restart.Centre().y)})
        EXPECT_GT(p.At(beside).Brightness(), 650) << "the card round the button: " << p.At(beside);
}

// Money and level numbers far past what a first start shows still fit their panels: set smaller, off
// the coin and the "Level" caption, and within the screen.
TEST_F(WindowTest, TheLargestMoneyAndLevelFiguresFitTheirPanels) {
    const Layout& at = FirstLevel();
    Seed("figures", nlohmann::json{{"Resources", {{"Money", 2147483647}}}, {"LevelNumber", 99998}, {"TutorialIndex", 4}}.dump());
    GameRun run = Play("figures", "", 2.5);
    ASSERT_EQ(run.exit, 0) << run.output;
    ASSERT_EQ(run.report["hud"]["money"], "2147483647");
    ASSERT_EQ(run.report["hud"]["level"], "99999");
    const Picture& p = run.picture;
    auto inside = [](const engine::ScreenRect& r, engine::Vec2 v) { return v.x >= r.min.x && v.x <= r.max.x && v.y >= r.min.y && v.y <= r.max.y; };
    // The figures are the band's only white from the level's pill to the money's (the pause key beyond
    // it has white bars of its own): any white pixel out of their rectangles is a figure run over.
    int figures = 0, strays = 0;
    for (float y = at.money.min.y; y <= at.money.max.y; y += 2.f)
        for (float x = at.level.min.x; x < at.money.max.x; x += 2.f) {
            const engine::Vec2 v{x, y};
            if (!White(p.At(v))) continue;
            if (inside(at.moneyText, v) || inside(at.levelText, v)) ++figures;
            else ++strays;
        }
    EXPECT_GT(figures, 40) << "the figures are drawn";
    EXPECT_EQ(strays, 0) << "a figure runs out of its rectangle";
    EXPECT_GT(p.Count(at.coin.Centre(), 16.f, Gold), 150) << "the coin shows clear of the money";
}

// A car that sets off rams down its lane and dies at the barrier: its wreck is drawn there, at the far
// end, and its cell is left empty. (When the skins kept the wreck in the cell, it burst and burned in the
// cell it had left, if it died at all.) Column 0's second car is dropped into lane 1's last cell, where
// the lane's runners soon break through its soldiers and reach it.
TEST_F(WindowTest, ACarThatRamsDownItsLaneLeavesItsWreckAtTheBarrierNotInItsCell) {
    const std::string record = LaterLevelRecord();
    const LaneEnds at = LaneEnds::Of(record);
    Seed("wreck", record);
    const std::string events = folder.File("wreck.events");
    GameRun run = Play("wreck", "at 2 press FightButton\nat 11 dragcell 0 1 1 2 0.25\n", 18.2, "", "--events " + events);
    ASSERT_EQ(run.exit, 0) << run.output;
    std::ifstream log(events);
    std::string line, seen;
    while (std::getline(log, line))
        for (const char* id : {"\"CarStartLastDriving\"", "\"CarExplosion\""})
            if (line.find(id) != std::string::npos) seen += id;
    ASSERT_EQ(seen, "\"CarStartLastDriving\"\"CarExplosion\"") << "the car was meant to set off and die before the picture";

    // The wreck's burnt shell is a dark, grey-brown block; the road is a lighter grey, the fighters are coloured.
    auto burnt = [](const Rgb& c) { return c.Brightness() < 150 && std::abs(c.r - c.b) < 24 && std::abs(c.g - c.b) < 24; };
    const Picture& p = run.picture;
    EXPECT_GT(p.Count(at.barrier, 24.f, burnt), 12) << "no wreck at the barrier, around " << p.At(at.barrier);
    EXPECT_LT(p.Count(at.cell, 30.f, burnt), 3) << "a wreck in the cell the car left";
    EXPECT_LT(p.Count(at.cell, 30.f, [](const Rgb& c) { return c.b > c.r + 60; }), 20) << "the car still in its cell";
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
