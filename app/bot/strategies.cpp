#include "app/bot/strategies.hpp"

#include <limits>
#include <tuple>

namespace roadsiege::bot {
namespace {

bool Defends(const CellView& cell) { return cell.kind == CellKind::Car || cell.kind == CellKind::Ally; }

int Defenders(const FieldView& field, int column) {
    int count = 0;
    for (int k = 0; k < field.cellsPerColumn; ++k) count += Defends(field.At(column, k)) ? 1 : 0;
    return count;
}

int FreeCells(const FieldView& field) {
    int count = 0;
    for (const CellView& cell : field.cells) count += cell.kind == CellKind::Empty ? 1 : 0;
    return count;
}

// The cells the next row would open.
int CellsOfNextRow(const FieldView& field) {
    if (field.openRows >= field.cellsPerColumn) return 0;
    int count = 0;
    for (int c = 0; c < field.columns; ++c) count += field.At(c, field.openRows).kind == CellKind::Closed ? 1 : 0;
    return count;
}

// A bought car swoops into its cell before it can be picked up: a merge may be on its way.
bool CarArriving(const FieldView& field) {
    for (const CellView& cell : field.cells)
        if (cell.kind == CellKind::Car && !cell.movable) return true;
    return false;
}

// How many cars the money buys one after another from the current price (as many as there are
// columns at most: no more are needed to fill every lane).
int AffordableCars(const FieldView& field) {
    int n = 0;
    while (n < field.columns && CostOfPurchases(field, n + 1) <= field.money) ++n;
    return n;
}

// Where a cell comes in the order cars are bought into: row by row, column by column.
int OpeningOrder(const FieldView& field, int column, int cell) { return cell * field.columns + column; }

Move DecideGreedy(const FieldView& field) {
    if (std::optional<Move> merge = BestMerge(field)) return *merge;
    if (field.canBuyCar) return Move{MoveKind::BuyCar};
    if (field.canOpenRow) return Move{MoveKind::OpenRow};
    if (std::optional<Move> cover = CoverEmptyColumn(field)) return *cover;
    return FightOrWait(field);
}

Move DecideSaver(const FieldView& field) {
    if (std::optional<Move> merge = BestMerge(field)) return *merge;
    const int free = FreeCells(field);
    if (field.canBuyCar && MergeWithinReach(field, field.money, free)) return Move{MoveKind::BuyCar};
    if (field.canOpenRow && field.money >= field.rowPrice &&
        MergeWithinReach(field, field.money - field.rowPrice, free + CellsOfNextRow(field)))
        return Move{MoveKind::OpenRow};
    // A lane without a defender loses for certain: a car for it is worth more than what it saves.
    if (field.canBuyCar && EmptyColumns(field) > 0) return Move{MoveKind::BuyCar};
    if (std::optional<Move> cover = CoverEmptyColumn(field)) return *cover;
    return FightOrWait(field);
}

int Cars(const FieldView& field, int column) {
    int count = 0;
    for (int k = 0; k < field.cellsPerColumn; ++k) count += field.At(column, k).kind == CellKind::Car ? 1 : 0;
    return count;
}

// One car a lane: the buy button puts it into the first free cell, which on the rows the naive
// player keeps is the leftmost lane still without one. (On a level's first frame the cells may not
// show as open yet while the button already can be pressed: it is pressed only with a free cell.)
// Once the fight has started it only watches.
Move DecideNaive(const FieldView& field) {
    if (field.fighting) return Move{};
    bool laneWithoutCar = false;
    for (int c = 0; c < field.columns; ++c) laneWithoutCar = laneWithoutCar || Cars(field, c) == 0;
    const std::optional<std::pair<int, int>> next = FirstFreeCell(field);
    if (field.canBuyCar && laneWithoutCar && (!next || Cars(field, next->first) == 0)) return Move{MoveKind::BuyCar};
    return FightOrWait(field);
}

Move DecideCover(const FieldView& field) {
    if (std::optional<Move> cover = CoverEmptyColumn(field)) return *cover;
    if (field.canBuyCar) return Move{MoveKind::BuyCar};
    if (std::optional<Move> merge = BestMerge(field, true)) return *merge;
    if (field.canOpenRow) return Move{MoveKind::OpenRow};
    return FightOrWait(field);
}

}  // namespace

std::optional<Strategy> StrategyFromName(std::string_view name) {
    if (name == "greedy") return Strategy::Greedy;
    if (name == "saver") return Strategy::Saver;
    if (name == "cover") return Strategy::Cover;
    if (name == "naive") return Strategy::Naive;
    if (name == "novice") return Strategy::Novice;
    return std::nullopt;
}

std::string_view StrategyName(Strategy strategy) {
    switch (strategy) {
        case Strategy::Greedy: return "greedy";
        case Strategy::Saver: return "saver";
        case Strategy::Cover: return "cover";
        case Strategy::Naive: return "naive";
        case Strategy::Novice: return "novice";
    }
    return "greedy";
}

Move Decide(Strategy strategy, const FieldView& field) {
    switch (strategy) {
        case Strategy::Greedy: return DecideGreedy(field);
        case Strategy::Saver: return DecideSaver(field);
        case Strategy::Cover: return DecideCover(field);
        case Strategy::Naive: return DecideNaive(field);
        // Its draws need a NovicePlayer: without one it plays as greedy does.
        case Strategy::Novice: return DecideGreedy(field);
    }
    return Move{};
}

std::optional<Move> BestMerge(const FieldView& field, bool keepCover) {
    std::optional<Move> best;
    // Smaller is better: column left uncovered, level, later source, earlier target.
    std::tuple<int, int, int, int> bestKey{};
    for (int c1 = 0; c1 < field.columns; ++c1) {
        for (int k1 = 0; k1 < field.cellsPerColumn; ++k1) {
            const CellView& from = field.At(c1, k1);
            if (from.kind != CellKind::Car || !from.movable || from.mergeIndex >= field.topMergeIndex) continue;
            const bool sourceColumnStaysCovered = Defenders(field, c1) >= 2;
            for (int c2 = 0; c2 < field.columns; ++c2) {
                for (int k2 = 0; k2 < field.cellsPerColumn; ++k2) {
                    if (c1 == c2 && k1 == k2) continue;
                    const CellView& to = field.At(c2, k2);
                    if (to.kind != CellKind::Car || !to.movable || to.mergeIndex != from.mergeIndex) continue;
                    const bool covered = c1 == c2 || sourceColumnStaysCovered;
                    // A lane left empty loses the level: before the fight a merge may empty one only with
                    // the money to buy a car into every lane that would then be empty.
                    if (!covered && (field.fighting || keepCover || AffordableCars(field) < EmptyColumns(field) + 1)) continue;
                    const std::tuple<int, int, int, int> key{covered ? 0 : 1, from.mergeIndex, -OpeningOrder(field, c1, k1),
                                                             OpeningOrder(field, c2, k2)};
                    if (!best || key < bestKey) {
                        best = Move{MoveKind::Drag, c1, k1, c2, k2};
                        bestKey = key;
                    }
                }
            }
        }
    }
    return best;
}

std::optional<Move> CoverEmptyColumn(const FieldView& field) {
    for (int empty = 0; empty < field.columns; ++empty) {
        if (Defenders(field, empty) > 0) continue;
        int target = -1;
        for (int k = 0; k < field.cellsPerColumn && target < 0; ++k)
            if (field.At(empty, k).kind == CellKind::Empty) target = k;
        if (target < 0) continue;
        // From the column with the most defenders, the car bought last.
        int fromColumn = -1, fromCell = -1, most = 1;
        for (int c = 0; c < field.columns; ++c) {
            const int defenders = Defenders(field, c);
            if (defenders <= most) continue;
            int last = -1;
            for (int k = 0; k < field.cellsPerColumn; ++k)
                if (field.At(c, k).kind == CellKind::Car && field.At(c, k).movable) last = k;
            if (last < 0) continue;
            fromColumn = c;
            fromCell = last;
            most = defenders;
        }
        if (fromColumn >= 0) return Move{MoveKind::Drag, fromColumn, fromCell, empty, target};
    }
    return std::nullopt;
}

Move FightOrWait(const FieldView& field) {
    if (field.fighting || CarArriving(field) || !field.canFight) return Move{};
    return Move{MoveKind::Fight};
}

int EmptyColumns(const FieldView& field) {
    int count = 0;
    for (int c = 0; c < field.columns; ++c) count += Defenders(field, c) == 0 ? 1 : 0;
    return count;
}

std::vector<Move> MergesInSight(const FieldView& field) {
    std::vector<Move> out;
    const int cells = field.columns * field.cellsPerColumn;
    // Cell i in buying order: row i / columns, column i % columns.
    auto at = [&](int i) -> const CellView& { return field.At(i % field.columns, i / field.columns); };
    for (int i = 0; i < cells; ++i) {
        const CellView& from = at(i);
        if (from.kind != CellKind::Car || !from.movable || from.mergeIndex >= field.topMergeIndex) continue;
        for (int j = 0; j < cells; ++j) {
            const CellView& to = at(j);
            if (j == i || to.kind != CellKind::Car || !to.movable || to.mergeIndex != from.mergeIndex) continue;
            out.push_back(Move{MoveKind::Drag, i % field.columns, i / field.columns, j % field.columns, j / field.columns});
        }
    }
    return out;
}

std::optional<std::pair<int, int>> FirstFreeCell(const FieldView& field) {
    for (int k = 0; k < field.cellsPerColumn; ++k)
        for (int c = 0; c < field.columns; ++c)
            if (field.At(c, k).kind == CellKind::Empty) return std::make_pair(c, k);
    return std::nullopt;
}

long long CostOfPurchases(const FieldView& field, long long n) {
    // Beyond this many purchases the sum means nothing a field could hold.
    constexpr long long kMost = 1LL << 30;
    if (n <= 0) return 0;
    if (n > kMost) return std::numeric_limits<long long>::max();
    return n * field.carPrice + field.carPriceStep * (n * (n - 1) / 2);
}

bool MergeWithinReach(const FieldView& field, long long money, int freeCells) {
    if (field.topMergeIndex < 1) return false;
    // A new pair of level-0 cars.
    if (freeCells >= 2 && CostOfPurchases(field, 2) <= money) return true;
    for (const CellView& cell : field.cells) {
        if (cell.kind != CellKind::Car || cell.mergeIndex < 0 || cell.mergeIndex >= field.topMergeIndex || cell.mergeIndex > 30) continue;
        const long long purchases = 1LL << cell.mergeIndex;
        if (freeCells >= cell.mergeIndex + 1 && CostOfPurchases(field, purchases) <= money) return true;
    }
    return false;
}

}  // namespace roadsiege::bot
