#pragma once
// Everything the executable needs of the game: its subsystems, its scene list, its script verbs and
// its report sections.
#include "engine/runner/runner.hpp"

namespace roadsiege {
engine::RunnerGame MakeGame();
}
