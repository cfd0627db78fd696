// The strategies' next move on small fields made by hand: a picture drawn as text, one string per
// column, one letter per cell from the player's end: '.' open and empty, '#' closed, 'A' an ally
// post, 'E' the enemy post, a digit a car of that level, a letter 'a'.. a car of level 0.. still
// swooping into its cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/bot/novice.hpp"
#include "app/bot/strategies.hpp"

namespace {

using namespace roadsiege::bot;

// Turns small text pictures of a field into the views the strategies decide on, and checks the
// move that comes back. Shop holds what a picture cannot show, such as money, prices and which
// buttons work; Field joins the two into a FieldView, Decide or one of its helpers picks a move,
// and Describe puts actual and expected moves into words for comparison. The button flags are set
// by hand and not worked out from the money, so a case with plenty of money still cannot buy
// unless it sets buy. The last tests check purchase costs and strategy names without a picture.
struct Shop {
    long long money = 0;
    long long carPrice = 200;
    long long step = 50;
    long long rowPrice = 1000;
    bool buy = false, row = false, fight = true, fighting = false;
    int top = 3;
};

// The first string sets the number of cells for every column, so there must be at least one string
// and the others must be just as long. Cells are sized before the loops because At hands back a
// reference that is written through.
FieldView Field(const std::vector<std::string>& columns, const Shop& shop) {
    FieldView f;
    f.columns = static_cast<int>(columns.size());
    f.cellsPerColumn = static_cast<int>(columns[0].size());
    f.cells.resize(static_cast<std::size_t>(f.columns * f.cellsPerColumn));
    // Starts at zero and grows to the deepest open cell plus one, over all columns. "0A#E" beside
    // "0##E" gives 1, while "0..E" gives 3.
    f.openRows = 0;
    for (int c = 0; c < f.columns; ++c) {
        for (int k = 0; k < f.cellsPerColumn; ++k) {
            const char ch = columns[static_cast<std::size_t>(c)][static_cast<std::size_t>(k)];
            CellView& cell = f.At(c, k);
            if (ch == '.') cell.kind = CellKind::Empty;
            else if (ch == '#') cell.kind = CellKind::Closed;
            else if (ch == 'A') cell.kind = CellKind::Ally;
            else if (ch == 'E') cell.kind = CellKind::Blocked;
            else if (ch >= '0' && ch <= '9') cell = CellView{CellKind::Car, ch - '0', true};
            else cell = CellView{CellKind::Car, ch - 'a', false};
            // Posts are left out of the count though they are not closed; otherwise the 'E' at the
            // end of each column would make every field look fully open.
            if (cell.kind != CellKind::Closed && ch != 'E' && ch != 'A') f.openRows = std::max(f.openRows, k + 1);
        }
    }
    f.topMergeIndex = shop.top;
    f.money = shop.money;
    f.carPrice = shop.carPrice;
    f.carPriceStep = shop.step;
    f.rowPrice = shop.rowPrice;
    f.canBuyCar = shop.buy;
    f.canOpenRow = shop.row;
    f.canFight = shop.fight;
    f.fighting = shop.fighting;
    return f;
}

const Move kWait{MoveKind::Wait};
const Move kBuy{MoveKind::BuyCar};
const Move kRow{MoveKind::OpenRow};
const Move kFight{MoveKind::Fight};
// The order is column then cell, source first: Drag(0, 1, 0, 0) takes the second car of column 0
// to that column's first cell.
Move Drag(int c1, int k1, int c2, int k2) { return Move{MoveKind::Drag, c1, k1, c2, k2}; }

// Moves are compared through this text, so whatever it leaves out goes unchecked. A new move kind
// needs its own words here, or it would read as "?" and equal any other unnamed kind.
std::string Describe(const Move& m) {
    switch (m.kind) {
        case MoveKind::Wait: return "wait";
        case MoveKind::BuyCar: return "buy a car";
        case MoveKind::OpenRow: return "open a row";
        case MoveKind::Fight: return "fight";
        case MoveKind::Drag:
            return "drag " + std::to_string(m.fromColumn) + "," + std::to_string(m.fromCell) + " to " + std::to_string(m.toColumn) + "," +
                   std::to_string(m.toCell);
    }
    return "?";
}

struct Case {
    const char* what;
    Strategy strategy;
    std::vector<std::string> columns;
    Shop shop;
    Move expected;
};

}  // namespace

TEST(BotStrategies, EachStrategyMakesItsMoveOnFieldsMadeByHand) {
    const Case cases[] = {
        // The first level's picture: the merge that keeps both lanes held drops column 0's car on column 1's.
        {"greedy merges the pair whose lane keeps a defender", Strategy::Greedy, {"0A#E", "0##E"}, {}, Drag(0, 0, 1, 0)},
        {"greedy merges before it buys", Strategy::Greedy, {"00.E", "...E"}, {.money = 900, .buy = true}, Drag(0, 1, 0, 0)},
        {"greedy merges the lower level first", Strategy::Greedy, {"11E", "00E", "..E"}, {.money = 0}, Drag(1, 1, 1, 0)},
        {"greedy buys while it can", Strategy::Greedy, {"0..E", "1..E"}, {.money = 300, .buy = true}, kBuy},
        {"greedy opens a row on a full field", Strategy::Greedy, {"0#E", "1#E", "2#E"}, {.money = 1000, .row = true}, kRow},
        {"a car at the top level merges no further", Strategy::Greedy, {"33E", "..E"}, {}, Drag(0, 1, 1, 0)},
        {"a top-level pair on a covered field: fight", Strategy::Greedy, {"3E", "3E"}, {}, kFight},
        {"a car still swooping in may bring a merge: wait", Strategy::Greedy, {"0E", "aE"}, {}, kWait},
        {"nothing more to buy: fight", Strategy::Greedy, {"0E", "1E"}, {}, kFight},
        {"the fight button hidden: wait", Strategy::Greedy, {"0E", "1E"}, {.fight = false}, kWait},
        {"during the fight no merge empties a lane", Strategy::Greedy, {"0.E", "0.E"}, {.fighting = true}, kWait},
        {"before the fight no merge empties a lane it cannot fill again", Strategy::Greedy, {"0E", "0E"}, {.money = 199}, kFight},
        {"before the fight a merge empties a lane it can fill again", Strategy::Greedy, {"0E", "0E"}, {.money = 200}, Drag(1, 0, 0, 0)},
        {"nor one that empties a second lane with money for one car", Strategy::Greedy, {"1E", "0E", "0E", ".E"}, {.money = 449}, kFight},
        {"money for two cars: the second lane may go", Strategy::Greedy, {"1E", "0E", "0E", ".E"}, {.money = 450}, Drag(2, 0, 1, 0)},
        {"during the fight a merge inside a lane is made", Strategy::Greedy, {"00E", "1.E"}, {.fighting = true}, Drag(0, 1, 0, 0)},
        {"during the fight greedy buys with the fight's money", Strategy::Greedy, {"0.E", "1.E"}, {.money = 200, .buy = true, .fighting = true},
         kBuy},
        {"before the fight a car goes to a lane with none", Strategy::Greedy, {"01E", "..E", "2.E"}, {}, Drag(0, 1, 1, 0)},

        {"saver buys the car that makes a pair", Strategy::Saver, {"0.E", "1.E"}, {.money = 200, .buy = true}, kBuy},
        {"saver keeps money that makes no pair", Strategy::Saver, {"1.E", "2.E"}, {.money = 300, .buy = true}, kFight},
        {"saver buys the first of two that match a level-1 car", Strategy::Saver, {"1.E", "2.E"}, {.money = 450, .buy = true}, kBuy},
        {"saver needs room to build the pair", Strategy::Saver, {"1.E", "3#E", "2#E"}, {.money = 450, .buy = true}, kFight},
        {"saver buys a pair of new cars", Strategy::Saver, {"3.E", "..E"}, {.money = 450, .buy = true}, kBuy},
        {"saver buys the first car of an empty field", Strategy::Saver, {".E", ".E"}, {.money = 200, .buy = true}, kBuy},
        {"saver buys for a lane with no defender", Strategy::Saver, {"1.E", "2.E", "..E"}, {.money = 300, .buy = true}, kBuy},
        {"saver merges up", Strategy::Saver, {"22E", "1.E"}, {}, Drag(0, 1, 0, 0)},
        {"saver opens a row for a pair", Strategy::Saver, {"0#E", "1#E", "2#E"}, {.money = 1200, .row = true}, kRow},
        {"saver opens no row that leaves no pair", Strategy::Saver, {"0#E", "1#E", "2#E"}, {.money = 1100, .row = true}, kFight},

        {"cover fills an empty lane before anything", Strategy::Cover, {"00E", "..E"}, {.money = 500, .buy = true}, Drag(0, 1, 1, 0)},
        {"cover never merges a lane's only car away", Strategy::Cover, {"0.E", "0.E"}, {}, kFight},
        {"cover buys before it merges", Strategy::Cover, {"00E", "1.E"}, {.money = 300, .buy = true}, kBuy},
        {"cover merges inside a lane", Strategy::Cover, {"00E", "1.E"}, {}, Drag(0, 1, 0, 0)},

        {"naive buys for the leftmost lane without a car", Strategy::Naive, {"0.E", "..E", "..E"}, {.money = 200, .buy = true}, kBuy},
        {"naive never merges", Strategy::Naive, {"0.E", "0.E"}, {.money = 200, .buy = true}, kFight},
        {"naive buys no second car for a lane", Strategy::Naive, {"0.E", "1.E"}, {.money = 5000, .buy = true}, kFight},
        {"an ally post is no car of the naive player's", Strategy::Naive, {".AE", "0.E"}, {.money = 200, .buy = true}, kBuy},
        {"naive opens no row", Strategy::Naive, {"0#E", "0#E"}, {.money = 5000, .row = true}, kFight},
        {"naive fights with what it could buy", Strategy::Naive, {"0E", ".E"}, {.money = 0}, kFight},
        {"naive only watches the fight", Strategy::Naive, {"0E", ".E"}, {.money = 200, .buy = true, .fighting = true}, kWait},
        {"naive waits for its car to swoop in before the fight", Strategy::Naive, {"0E", "aE"}, {}, kWait},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Move move = Decide(c.strategy, Field(c.columns, c.shop));
        EXPECT_EQ(Describe(move), Describe(c.expected));
    }
}

// The novice's draws: reaction times in their range, a careless merge about one time in four, weighed
// once per pair of cars (not at every look, which would make it near certain), the same for the same
// seed.
TEST(BotNovice, ItsCarelessMergesComeAboutOnceInFourAndEachPairIsWeighedOnce) {
    // Two lanes of one car each: the only merge empties a lane. Greedy makes it only with the money to
    // buy the lane a car again, counting on that car going there; a careful novice never makes it.
    for (const int money : {0, 200}) {
        SCOPED_TRACE(money);
        const FieldView risky = Field({"0E", "0E"}, {.money = money});
        ASSERT_EQ(Describe(Decide(Strategy::Greedy, risky)), Describe(money ? Drag(1, 0, 0, 0) : kFight));
        int careless = 0, declined = 0, carelessNextLevel = 0;
        const int players = 4000;
        for (int seed = 1; seed <= players; ++seed) {
            NovicePlayer novice(static_cast<std::uint64_t>(seed));
            const Move first = novice.Decide(risky);
            if (first.kind == MoveKind::Drag) {
                ++careless;
                EXPECT_EQ(Describe(first), Describe(Drag(0, 0, 1, 0))) << "the pair met first: lane 0's car onto lane 1's";
                continue;
            }
            ++declined;
            EXPECT_EQ(Describe(first), Describe(kFight));
            // Every later look, and the level's retries, keep to what was decided about the pair.
            for (int look = 0; look < 20; ++look)
                ASSERT_EQ(Describe(novice.Decide(risky)), Describe(kFight)) << "seed " << seed << ", look " << look;
            // Another level is a new chance to be careless.
            novice.NewLevel();
            carelessNextLevel += novice.Decide(risky).kind == MoveKind::Drag ? 1 : 0;
        }
        EXPECT_GT(careless, players * 22 / 100);
        EXPECT_LT(careless, players * 28 / 100);
        EXPECT_GT(carelessNextLevel, declined * 20 / 100);
        EXPECT_LT(carelessNextLevel, declined * 30 / 100);
    }
}

TEST(BotNovice, ItsDrawsFollowItsSeed) {
    auto reactions = [](std::uint64_t seed) {
        NovicePlayer novice(seed);
        std::vector<double> out;
        for (int i = 0; i < 50; ++i) out.push_back(novice.ReactionSeconds());
        return out;
    };
    const std::vector<double> one = reactions(7);
    EXPECT_EQ(one, reactions(7));
    EXPECT_NE(one, reactions(8));
    for (double r : one) {
        EXPECT_GE(r, kReactionMin);
        EXPECT_LE(r, kReactionMax);
    }
    EXPECT_LT(*std::min_element(one.begin(), one.end()), 0.8) << "the range is used, not one value";
    EXPECT_GT(*std::max_element(one.begin(), one.end()), 1.6);
}

// A bought car is watched while it swoops in, then dragged to a free cell picked at random or left
// where it landed; while a lane has no defender the pick is among that lane's empty cells (the ones the
// game makes stand out), and a car that has landed in such a lane stays. The novice never moves a car
// over to a lane that has none.
TEST(BotNovice, ItPutsABoughtCarInARandomFreeCellAndNeverCoversALane) {
    struct Case {
        const char* what;
        std::vector<std::string> before, swooping, landed;
        std::vector<std::string> places;  // every place the car ends up, over the seeds
    };
    const Case cases[] = {
        {"every lane held: any free cell, or where it landed", {"1..E", "2..E"}, {"1a.E", "2..E"}, {"10.E", "2..E"},
         {"left", "drag 0,1 to 0,2", "drag 0,1 to 1,1", "drag 0,1 to 1,2"}},
        {"a lane with none: one of its empty cells", {".1.E", "...E"}, {"a1.E", "...E"}, {"01.E", "...E"},
         {"drag 0,0 to 1,0", "drag 0,0 to 1,1", "drag 0,0 to 1,2"}},
        {"landed in the lane with none: it stays", {"1.E", "..E"}, {"1.E", "a.E"}, {"1.E", "0.E"}, {"left"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::map<std::string, int> placed;
        for (std::uint64_t seed = 1; seed <= 300; ++seed) {
            NovicePlayer novice(seed);
            ASSERT_EQ(Describe(novice.Decide(Field(c.before, {.money = 200, .buy = true}))), Describe(kBuy));
            ASSERT_EQ(Describe(novice.Decide(Field(c.swooping, {}))), Describe(kWait)) << "still swooping in";
            const Move next = novice.Decide(Field(c.landed, {}));
            ++placed[next.kind == MoveKind::Drag ? Describe(next) : "left"];
        }
        std::vector<std::string> seen;
        for (const auto& [where, count] : placed) {
            seen.push_back(where);
            EXPECT_GT(count, 300 / static_cast<int>(c.places.size()) / 2) << where << ": the picks are spread";
        }
        std::vector<std::string> expected = c.places;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(seen, expected);
    }
    // Greedy moves the second car of lane 0 to the empty lane; the novice leaves it and fights.
    const FieldView uncovered = Field({"01E", "..E"}, {});
    EXPECT_EQ(Describe(Decide(Strategy::Greedy, uncovered)), Describe(Drag(0, 1, 1, 0)));
    NovicePlayer novice(1);
    EXPECT_EQ(Describe(novice.Decide(uncovered)), Describe(kFight));
}

// The field's shape and the number of car levels come with the view: a wide field of deep lanes and
// seven levels is played as a small one is.
TEST(BotStrategies, NoShapeOrDepthIsTakenForGranted) {
    Shop shop;
    shop.top = 6;
    // Seven columns of six cells with no post at either end, so a strategy cannot lean on an 'E'
    // to find where a lane stops.
    const FieldView wide = Field({"55....", "......", "4.....", "......", "......", "......", "6....."}, shop);
    // Level 5 is below the top of 6, and the pair shares a column, so the merge leaves no lane
    // empty. An absent move becomes "wait" and fails as a readable mismatch instead of reading an
    // empty optional.
    EXPECT_EQ(Describe(BestMerge(wide).value_or(kWait)), Describe(Drag(0, 1, 0, 0)));
    // Column 0 is the only one with a car to spare, and column 1 is the first without any.
    EXPECT_EQ(Describe(CoverEmptyColumn(wide).value_or(kWait)), Describe(Drag(0, 1, 1, 0)));
    shop.top = 5;
    EXPECT_FALSE(BestMerge(Field({"55....", "......"}, shop)).has_value()) << "level 5 is the top now";
}

// What level-0 cars bought in a row cost from the current price, the sum the saver holds its money
// against: with the price at 300 and a step of 50, one car 300, a level-1 car 650, level 2 1500,
// level 3 3800.
TEST(BotStrategies, PurchasesInARowCostThePriceAndItsSteps) {
    // The view has no cells at all; the cost is asked of the price and the step alone.
    FieldView field;
    field.carPrice = 300;
    field.carPriceStep = 50;
    EXPECT_EQ(CostOfPurchases(field, 0), 0);
    EXPECT_EQ(CostOfPurchases(field, 1), 300);
    EXPECT_EQ(CostOfPurchases(field, 2), 650);
    // A car of level n takes 2^n cars of level 0, so level 2 takes four: 300 + 350 + 400 + 450 =
    // 1500. Eight cost 8 * 300 plus 28 steps of 50, which is 3800.
    EXPECT_EQ(CostOfPurchases(field, 4), 1500);
    EXPECT_EQ(CostOfPurchases(field, 8), 3800);
    // The exact sum would be about 3e25, far past what a long long holds (about 9.2e18), so the
    // function has to bound it. A wrapped result could look affordable to the saver.
    EXPECT_GT(CostOfPurchases(field, 1LL << 40), 1LL << 50) << "no wrap-around for a level no field reaches";
}

TEST(BotStrategies, StrategiesAreNamedAsOnTheCommandLine) {
    for (std::string_view name : kStrategyNames) {
        SCOPED_TRACE(std::string(name));
        ASSERT_TRUE(StrategyFromName(name).has_value());
        // The round trip ties both lookups to the same list, so a name added to one side only
        // fails here.
        EXPECT_EQ(StrategyName(*StrategyFromName(name)), name);
    }
    // Names match by exact case, and an empty name is no strategy rather than a default.
    EXPECT_FALSE(StrategyFromName("Greedy").has_value());
    EXPECT_FALSE(StrategyFromName("").has_value());
}
