#include "app/bot/novice.hpp"

#include <algorithm>

namespace roadsiege::bot {
namespace {

bool SameCells(const Move& a, const Move& b) {
    return a.fromColumn == b.fromColumn && a.fromCell == b.fromCell && a.toColumn == b.toColumn && a.toCell == b.toCell;
}

bool HoldsCar(const FieldView& field, int column, int cell, int mergeIndex) {
    const CellView& at = field.At(column, cell);
    return at.kind == CellKind::Car && at.mergeIndex == mergeIndex;
}

}  // namespace

// The seed is mixed so that a novice's draws are not those of the game's own source on the same seed.
NovicePlayer::NovicePlayer(std::uint64_t seed) : random_(seed ^ 0x6e6f76696365ULL) {}

double NovicePlayer::ReactionSeconds() { return random_.Range(static_cast<float>(kReactionMin), static_cast<float>(kReactionMax)); }

void NovicePlayer::NewLevel() {
    passedOver_.clear();
    bought_.reset();
}

bool NovicePlayer::WasWeighed(const FieldView& field, const Move& merge) const {
    const CellView& from = field.At(merge.fromColumn, merge.fromCell);
    return std::any_of(passedOver_.begin(), passedOver_.end(),
                       [&](const Weighed& w) { return SameCells(w.merge, merge) && w.mergeIndex == from.mergeIndex; });
}

void NovicePlayer::Forget(const FieldView& field) {
    auto gone = [&](const Weighed& w) {
        const Move& m = w.merge;
        const bool inside = m.fromColumn < field.columns && m.toColumn < field.columns && m.fromCell < field.cellsPerColumn &&
                            m.toCell < field.cellsPerColumn;
        return !inside || !HoldsCar(field, m.fromColumn, m.fromCell, w.mergeIndex) || !HoldsCar(field, m.toColumn, m.toCell, w.mergeIndex);
    };
    passedOver_.erase(std::remove_if(passedOver_.begin(), passedOver_.end(), gone), passedOver_.end());
}

std::optional<std::pair<int, int>> NovicePlayer::Placement(const FieldView& field, int column, int cell) {
    // A lane's defenders other than the car being placed.
    auto defended = [&](int c) {
        for (int k = 0; k < field.cellsPerColumn; ++k) {
            const CellKind kind = field.At(c, k).kind;
            if ((kind == CellKind::Car && !(c == column && k == cell)) || kind == CellKind::Ally) return true;
        }
        return false;
    };
    // A car that has just filled a lane the game showed undefended stays there.
    if (!defended(column)) return std::nullopt;
    std::vector<std::pair<int, int>> free, shown;
    for (int k = 0; k < field.cellsPerColumn; ++k)
        for (int c = 0; c < field.columns; ++c) {
            if (field.At(c, k).kind != CellKind::Empty) continue;
            free.emplace_back(c, k);
            if (!defended(c)) shown.emplace_back(c, k);
        }
    // The empty cells of a lane without a defender are the ones the game makes stand out.
    if (!shown.empty()) return shown[static_cast<std::size_t>(random_.RangeInt(0, static_cast<int>(shown.size())))];
    // Index 0 leaves it where it landed.
    const int pick = random_.RangeInt(0, static_cast<int>(free.size()) + 1);
    if (pick == 0) return std::nullopt;
    return free[static_cast<std::size_t>(pick - 1)];
}

Move NovicePlayer::Decide(const FieldView& field) {
    Forget(field);

    // The car just bought: watched until it has swooped in, then put where the player's finger goes.
    if (bought_) {
        const auto [column, cell] = *bought_;
        const bool inside = column < field.columns && cell < field.cellsPerColumn;
        const CellView* car = inside ? &field.At(column, cell) : nullptr;
        if (car && car->kind == CellKind::Car && !car->movable) return Move{};
        bought_.reset();
        if (car && car->kind == CellKind::Car) {
            if (std::optional<std::pair<int, int>> to = Placement(field, column, cell)) return Move{MoveKind::Drag, column, cell, to->first, to->second};
        }
    }

    const std::vector<Move> sight = MergesInSight(field);
    // A careful merge never empties a lane: greedy's, which may before the fight when it can buy the
    // lane a car again, counts on that car going there, and the novice's cars go where they fall.
    const std::optional<Move> careful = BestMerge(field, true);
    if (!sight.empty()) {
        const Move& first = sight.front();
        if (careful && SameCells(*careful, first)) return first;
        if (!WasWeighed(field, first)) {
            if (random_.Range(0.f, 1.f) < kCarelessChance) return first;
            passedOver_.push_back(Weighed{first, field.At(first.fromColumn, first.fromCell).mergeIndex});
        }
    }
    if (careful) return *careful;
    if (field.canBuyCar) {
        bought_ = FirstFreeCell(field);
        return Move{MoveKind::BuyCar};
    }
    if (field.canOpenRow) return Move{MoveKind::OpenRow};
    return FightOrWait(field);
}

}  // namespace roadsiege::bot
