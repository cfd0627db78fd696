#pragma once
// The novice: a new player, who plays as greedy does (buys while money and free cells allow, merges,
// opens rows, fights when nothing more can be bought) but as people do on their first days:
// - every action comes after a reaction time (kReactionMin to kReactionMax seconds, drawn anew each
//   time);
// - a bought car is dragged to a free cell picked at random (or left where it landed); while the game
//   shows a lane without a defender, the pick is among that lane's empty cells, which the game makes
//   stand out, and a car that lands in such a lane is left there;
// - on seeing a merge, once in kCarelessChance it makes the first one its eye meets, whether or not
//   that empties a lane (even during the fight); otherwise the merge greedy would make that keeps
//   every lane held, if any. Each pair of cars is weighed once, on the level's retries too;
// - it never moves a car over to a lane that has none.
// Every draw comes from the seed it is given, so a run is the same for the same seed.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "app/bot/strategies.hpp"
#include "engine/core/random.hpp"

namespace roadsiege::bot {

inline constexpr double kReactionMin = 0.4;
inline constexpr double kReactionMax = 2.0;
// About one merge in four that a careful player would not make.
inline constexpr float kCarelessChance = 0.25f;

class NovicePlayer {
public:
    explicit NovicePlayer(std::uint64_t seed);

    // The seconds before the next action, drawn anew each call.
    double ReactionSeconds();
    // The next move on this field. Remembers what it has decided about the cars it sees, so that one
    // merge is weighed once, not at every look, nor again on a retry while its two cars stand where
    // they stood.
    Move Decide(const FieldView& field);
    // Another level begins: what was decided about the last one's cars no longer holds.
    void NewLevel();

private:
    struct Weighed {
        Move merge;
        int mergeIndex = 0;
    };
    bool WasWeighed(const FieldView& field, const Move& merge) const;
    // Where the car just bought at (column, cell) is dragged to; none to leave it there.
    std::optional<std::pair<int, int>> Placement(const FieldView& field, int column, int cell);
    void Forget(const FieldView& field);

    engine::Random random_;
    // The careless merges passed over; each stays passed over while its two cars stand where they did.
    std::vector<Weighed> passedOver_;
    // The cell a car was bought into, until it has swooped in and been placed.
    std::optional<std::pair<int, int>> bought_;
};

}  // namespace roadsiege::bot
