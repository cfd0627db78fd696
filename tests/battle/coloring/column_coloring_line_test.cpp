#include "battle/coloring/column_coloring_line.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "battle/column/column_fighters.hpp"
#include "battle/fighter/base_column_fighter.hpp"
#include "core/events/event_manager.hpp"
#include "engine/content/content_store.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/reflect/registry.hpp"
#include "field/grid/cell_coloring_component.hpp"
#include "field/grid/coloring_surface.hpp"

namespace {

using namespace Quarrix::Roadsiege;

// A fighter that only stands where the test puts it.
class Dummy : public BaseColumnFighter {
public:
    void GoToAttack(engine::Vec3) override {}
    float Hp() const override { return hp; }
    void SetHp(float v) override { hp = v; }
    void EndFighting() override {}
    float hp = 1.f;
};
const engine::reflect::ComponentType<Dummy> kDummy{"ColoringTestFighter"};

const engine::content::ContentStore& Fixtures() {
    static const std::unique_ptr<engine::content::ContentStore> store = [] {
        std::vector<engine::content::LoadError> errors;
        auto s = engine::content::ContentStore::Load(ROADSIEGE_TEST_DATA_DIR "/battle/coloring/fixtures", errors);
        for (const auto& e : errors) ADD_FAILURE() << e.ToString();
        return s;
    }();
    return *store;
}

class ColoringTest : public ::testing::Test {
protected:
    static constexpr float kDt = 1.f / 60.f;
    engine::World world;
    engine::Node* column = nullptr;
    ColumnColoringLine* line = nullptr;
    ColumnFighters* players = nullptr;
    ColumnFighters* enemies = nullptr;

    void SetUp() override { Quarrix::EventManager::ResetForTests(); }
    void TearDown() override { Quarrix::EventManager::ResetForTests(); }

    // A column of that many cells from z = 0 to 2 x cells; its line wired as a column wires it.
    void Build(int cells, const char* name = nullptr) {
        column = world.Instantiate(*Fixtures().FindTemplate(name ? name : cells == 4 ? "templates/column4" : "templates/column5"));
        line = column->GetComponent<ColumnColoringLine>();
        players = column->FindChild("Players")->GetComponent<ColumnFighters>();
        enemies = column->FindChild("Enemies")->GetComponent<ColumnFighters>();
        std::vector<CellColoringComponent*> coloring;
        for (int k = 0; k < cells; ++k) coloring.push_back(column->FindChild("Cell" + std::to_string(k))->GetComponent<CellColoringComponent>());
        line->InitCellColoringComponents(coloring);
        line->InitRowFighter(players, enemies);
        world.Step(kDt);
    }
    Dummy* Fighter(ColumnFighters* side, float z) {
        engine::Node* n = world.CreateNode("Fighter", column);
        n->SetPosition({0.f, 0.f, z});
        auto* f = n->AddComponent<Dummy>();
        f->isPlayer = side == players;
        side->AddFighter(f);
        return f;
    }
    // The fill each surface shows, in cell order; 0 for a hidden one.
    std::vector<float> Shown(const char* which) const {
        std::vector<float> out;
        for (const auto& c : line->cellColoringComponents) {
            ColoringSurface* s = std::string(which) == "red" ? c->RedSurface() : c->EndColumnSurface();
            out.push_back(s->GetNode()->ActiveSelf() ? s->GetNode()->LocalScale().x : 0.f);
        }
        return out;
    }
};

// The stretches of world z the shown surfaces cover: a surface is one unit long along its local x
// from its origin (its span carries the share's length), so its fill is the part of that unit shown.
struct Stretch {
    float from, to;
};
std::vector<Stretch> Covered(const std::vector<engine::Ref<ColoringSurface>>& surfaces) {
    std::vector<Stretch> out;
    for (const auto& ref : surfaces) {
        const engine::Node* n = ref->GetNode();
        if (!n->ActiveSelf()) continue;
        const float a = n->TransformPoint({0.f, 0.f, 0.f}).z, b = n->TransformPoint({1.f, 0.f, 0.f}).z;
        out.push_back({std::min(a, b), std::max(a, b)});
    }
    std::sort(out.begin(), out.end(), [](const Stretch& x, const Stretch& y) { return x.from < y.from; });
    return out;
}

// One stretch without a gap, or a failure naming the gap.
::testing::AssertionResult Joined(const std::vector<Stretch>& s) {
    for (std::size_t i = 1; i < s.size(); ++i)
        if (std::abs(s[i].from - s[i - 1].to) > 1e-3f) return ::testing::AssertionFailure() << "a gap from z " << s[i - 1].to << " to " << s[i].from;
    return ::testing::AssertionSuccess();
}

void ExpectFills(const std::vector<float>& shown, const std::vector<float>& expected) {
    ASSERT_EQ(shown.size(), expected.size());
    for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_NEAR(shown[i], expected[i], 1e-4f) << "cell " << i;
}

}  // namespace

TEST_F(ColoringTest, BeforeTheFightNothingIsPaintedAndAnEnemyOnTheEndPointPaintsNothingYet) {
    Build(4);
    ExpectFills(Shown("red"), {0, 0, 0, 0});
    Fighter(enemies, 8.f);
    world.Step(kDt);
    ExpectFills(Shown("red"), {0, 0, 0, 0});
    EXPECT_FLOAT_EQ(line->currentFillAmount, 0.f);
}

TEST_F(ColoringTest, TheLineReachesFromTheEndBackToTheMostAdvancedEnemy) {
    Build(4);
    Fighter(enemies, 8.f - 0.6f * 8.f);  // 60 % of the column from its end
    world.Step(kDt);
    // x = 2.4: the last two cells full, the second at 0.4, the first hidden.
    ExpectFills(Shown("red"), {0.f, 0.4f, 1.f, 1.f});
    EXPECT_NEAR(line->currentFillAmount, 0.6f, 1e-5f);
}

TEST_F(ColoringTest, TheLineMovesOnlyWhenItsFrontIsCrossed) {
    Build(4);
    Dummy* enemy = Fighter(enemies, 4.f);
    world.Step(kDt);
    ExpectFills(Shown("red"), {0, 0, 1, 1});

    enemy->GetNode()->SetPosition({0.f, 0.f, 6.f});  // walks back: the line stays
    world.Step(kDt);
    ExpectFills(Shown("red"), {0, 0, 1, 1});

    enemy->SetHp(0.f);
    enemy->Die();  // the only enemy dies and no player has passed the front: the line keeps its length
    world.Step(kDt);
    ExpectFills(Shown("red"), {0, 0, 1, 1});

    Fighter(players, 6.f);  // the leading player fighter passes the front and pulls it back
    world.Step(kDt);
    ExpectFills(Shown("red"), {0, 0, 0, 1});

    Fighter(enemies, -2.f);  // past the start point: the fill would be above 1, so nothing is painted
    world.Step(kDt);
    ExpectFills(Shown("red"), {0, 0, 0, 1});
}

TEST_F(ColoringTest, AnEnemyPushingInWinsAFrameInWhichThePlayerAlsoCrosses) {
    Build(4);
    Fighter(enemies, 4.f);
    world.Step(kDt);
    Fighter(players, 7.f);
    Fighter(enemies, 2.f);
    world.Step(kDt);
    EXPECT_NEAR(line->currentFillAmount, 0.75f, 1e-5f);
}

TEST_F(ColoringTest, ALostColumnTurnsRedAllOverJustShortOfFull) {
    Build(5);
    Fighter(enemies, 8.f);
    world.Step(kDt);
    line->FinishColumn(false);
    ExpectFills(Shown("red"), {5.f * 0.9999f - 4.f, 1, 1, 1, 1});
    Fighter(enemies, 0.f);
    world.Step(kDt);
    ExpectFills(Shown("red"), {5.f * 0.9999f - 4.f, 1, 1, 1, 1});  // the line no longer follows the fighters
}

TEST_F(ColoringTest, AWonColumnLosesItsRedAtOnceAndFillsItsEndFromTheStartInTwoSeconds) {
    Build(4);
    Fighter(enemies, 4.f);
    world.Step(kDt);
    line->FinishColumn(true);
    ExpectFills(Shown("red"), {0, 0, 0, 0});
    world.Run(60, kDt);  // one second at 0.5 a second: half the column, from its first cell
    std::vector<float> end = Shown("end");
    EXPECT_FLOAT_EQ(end[0], 1.f);
    EXPECT_GT(end[1], 0.99f);
    EXPECT_LT(end[2], 0.05f);
    EXPECT_EQ(end[3], 0.f);
    world.Run(70, kDt);
    end = Shown("end");
    EXPECT_GT(end[3], 0.95f) << "filled to the last cell in about two seconds";
}

// The game's columns hold their cells at the near end of a long road: the line's surfaces are laid
// along the whole road, so red covers the stretch from the prison to the foremost enemy and nothing
// else, wherever that enemy is (not a band across a cell at the near end).
TEST_F(ColoringTest, RedCoversTheRoadFromThePrisonToTheForemostEnemy) {
    const struct {
        float enemyZ;
    } cases[] = {{22.f}, {17.75f}, {11.f}, {0.5f}, {-0.8f}};
    for (const auto& c : cases) {
        SCOPED_TRACE("an enemy at z " + std::to_string(c.enemyZ));
        engine::World local;  // each case a column of its own
        engine::Node* n = local.Instantiate(*Fixtures().FindTemplate("templates/long_column"));
        auto* l = n->GetComponent<ColumnColoringLine>();
        auto* p = n->FindChild("Players")->GetComponent<ColumnFighters>();
        auto* e = n->FindChild("Enemies")->GetComponent<ColumnFighters>();
        std::vector<CellColoringComponent*> coloring;
        for (int k = 0; k < 4; ++k) coloring.push_back(n->FindChild("Cell" + std::to_string(k))->GetComponent<CellColoringComponent>());
        l->InitCellColoringComponents(coloring);
        l->InitRowFighter(p, e);
        local.Step(kDt);
        engine::Node* enemy = local.CreateNode("Enemy", n);
        enemy->SetPosition({3.f, 0.f, c.enemyZ});
        auto* f = enemy->AddComponent<Dummy>();
        e->AddFighter(f);
        local.Step(kDt);

        const std::vector<Stretch> red = Covered(l->redSurfaces);
        ASSERT_FALSE(red.empty());
        EXPECT_TRUE(Joined(red));
        EXPECT_NEAR(red.front().from, c.enemyZ, 0.05f);
        EXPECT_NEAR(red.back().to, 24.f, 1e-3f) << "red starts at the prison's end";
        for (const auto& ref : l->redSurfaces) EXPECT_NEAR(ref->GetNode()->Position().x, 3.f, 1e-4f) << "in its own lane";
    }
}

TEST_F(ColoringTest, AWonLongColumnFillsItsWholeRoadFromThePlayersEnd) {
    Build(4, "templates/long_column");
    Fighter(enemies, 20.f);
    world.Step(kDt);
    line->FinishColumn(true);
    EXPECT_TRUE(Covered(line->redSurfaces).empty()) << "no red is left once the lane is won";
    world.Run(60, kDt);  // half of it in one second
    std::vector<Stretch> end = Covered(line->gameEndSurfaces);
    ASSERT_FALSE(end.empty());
    EXPECT_TRUE(Joined(end));
    EXPECT_NEAR(end.front().from, -1.f, 1e-3f);
    EXPECT_NEAR(end.back().to, 11.5f, 0.3f);
    line->FinishColumn(false);  // a lane lost is red from end to end
    std::vector<Stretch> red = Covered(line->redSurfaces);
    ASSERT_FALSE(red.empty());
    EXPECT_TRUE(Joined(red));
    EXPECT_NEAR(red.front().from, -1.f, 0.01f);
    EXPECT_NEAR(red.back().to, 24.f, 1e-3f);
}
