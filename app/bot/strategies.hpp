#pragma once
// How the bot plays a field: a plain picture of what a player sees (cells, money, prices, which
// buttons can be pressed) and the one move a strategy makes next. Nothing here touches the game, so
// the decisions can be tried on fields made by hand.
//
// The skilled strategies (greedy, saver, cover) keep the lanes covered: the level is lost as soon as
// one column is, so a merge that would empty a column is made only before the fight and only with the
// money to buy a car into it again, and before fighting a car is moved from a column holding two or
// more to one holding none. The naive and the novice players model people who do not know that yet.
// None hard-codes the field's shape or the number of car levels: they come with the view.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace roadsiege::bot {

enum class CellKind {
    Closed,   // a cell of a row not yet opened
    Empty,    // an open cell with nothing in it
    Car,      // one of the player's cars
    Ally,     // authored content that sends the player's fighters down its column
    Blocked,  // any other authored content (the enemy post)
};

struct CellView {
    CellKind kind = CellKind::Closed;
    int mergeIndex = -1;   // a car's level
    bool movable = false;  // a car that can be picked up now (not while it swoops into its cell)
};

struct FieldView {
    int columns = 0;
    int cellsPerColumn = 0;
    std::vector<CellView> cells;  // cells[column * cellsPerColumn + cell]
    int openRows = 0;             // rows 0 .. openRows-1 are open
    int topMergeIndex = 0;        // the highest car level; such a car merges no further
    long long money = 0;
    long long carPrice = 0;
    long long carPriceStep = 0;  // what each purchase adds to the car price
    long long rowPrice = 0;
    bool canBuyCar = false;  // the buy-car button is shown and can be pressed
    bool canOpenRow = false;
    bool canFight = false;
    bool fighting = false;  // the fight has started

    const CellView& At(int column, int cell) const { return cells[static_cast<std::size_t>(column * cellsPerColumn + cell)]; }
    CellView& At(int column, int cell) { return cells[static_cast<std::size_t>(column * cellsPerColumn + cell)]; }
};

enum class MoveKind { Wait, BuyCar, OpenRow, Drag, Fight };

struct Move {
    MoveKind kind = MoveKind::Wait;
    // A drag: the car of (fromColumn, fromCell) dropped on (toColumn, toCell), a car of its level (a
    // merge) or an empty open cell (a move).
    int fromColumn = 0, fromCell = 0, toColumn = 0, toCell = 0;

    bool operator==(const Move&) const = default;
};

enum class Strategy {
    // Buys while money and free cells allow, merges every equal pair, opens a row when it can, and
    // fights when nothing more can be bought; buys and merges on with the fight's money.
    Greedy,
    // Buys only when the purchase can lead to a merge with the money at hand, or fills a lane that has
    // no defender; opens a row only for such a merge, merges up, and fights when no further merge is
    // within reach; what is left is kept for the next level.
    Saver,
    // Keeps every column defended first: buys while it can, merges only where the column the car
    // leaves keeps a defender, opens a row when it can, and fights when nothing more can be bought.
    Cover,
    // A player who has not found out that merging matters: one car into each lane that has none, from
    // the left, never a merge or a row, the fight as soon as that is done, and nothing during it.
    Naive,
    // A new player: plays as greedy does, but slowly and carelessly (novice.hpp); its choices come
    // from the run's seed.
    Novice,
};

// The names taken by --bot, in the order the help lists them.
inline constexpr std::string_view kStrategyNames[] = {"greedy", "saver", "cover", "naive", "novice"};
std::optional<Strategy> StrategyFromName(std::string_view name);
std::string_view StrategyName(Strategy strategy);

// The next move of a strategy that draws nothing (the novice's comes from a NovicePlayer).
Move Decide(Strategy strategy, const FieldView& field);

// What the strategies are built of, open to tests.
// The best merge now, if any: two movable cars of one level below the top. One that keeps every
// column covered comes first, then the lower level; during the fight, with keepCover, or without the
// money for a car to fill the lane again, no other is made.
std::optional<Move> BestMerge(const FieldView& field, bool keepCover = false);
// A car moved from a column with two or more defenders to an open empty cell of a column with none.
std::optional<Move> CoverEmptyColumn(const FieldView& field);
// Whether buying level-0 cars, from the car price on, can make a new merge with money and freeCells:
// a pair with a car already on the field (2^level purchases, level + 1 cells while it is built) or a
// new pair of level-0 cars.
bool MergeWithinReach(const FieldView& field, long long money, int freeCells);
// What n cars bought one after another cost from the current price.
long long CostOfPurchases(const FieldView& field, long long n);
// Every merge a player could make now: two movable cars of one level below the top, the first dropped
// on the second, in the order a player's eye meets them (cells in buying order, the car met first
// taken to the partner met first).
std::vector<Move> MergesInSight(const FieldView& field);
// The open empty cell a bought car goes to: lowest row first, then lowest column; none when full.
std::optional<std::pair<int, int>> FirstFreeCell(const FieldView& field);
// Lanes with no car and no ally post.
int EmptyColumns(const FieldView& field);
// The fight once nothing more is on its way (a car still swooping in may make a pair), else a wait.
Move FightOrWait(const FieldView& field);

}  // namespace roadsiege::bot
