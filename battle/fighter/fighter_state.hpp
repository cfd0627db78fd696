/*
 * Numbers the stages of a fighter and gives each a constant text that can be had at compile time.
 */
#pragma once
#include <cstdint>
#include <string_view>

namespace Quarrix::Roadsiege {

enum class FighterState : std::int32_t {
    Idle = 0,
    Move = 1,
    Attack = 2,
    Die = 3,
    Finish = 4,
};

constexpr std::string_view ToString(FighterState s) {
    switch (s) {
        case FighterState::Idle: return "Idle";
        case FighterState::Move: return "Move";
        case FighterState::Attack: return "Attack";
        case FighterState::Die: return "Die";
        case FighterState::Finish: return "Finish";
    }
    // Reached only by a number outside 0 to 4 cast to FighterState.
    return "";
}

}  // namespace Quarrix::Roadsiege
