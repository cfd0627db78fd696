#pragma once
// The authored level list until the real levels exist: small levels that carry only what the game
// flow needs (a LevelController on the root and a field below it).
#include <memory>
#include <vector>

#include "engine/core/template.hpp"

namespace roadsiege {

// Eight levels: more than the game manager's cycle offset, so the cycle has a range.
std::vector<std::unique_ptr<engine::Template>> MakeTestLevels(int count = 8);

}  // namespace roadsiege
