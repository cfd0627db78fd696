#pragma once
// Occupancy mark of a cell. Kept for authored data; no operation of the game changes it.
#include <cstdint>

namespace Quarrix::Roadsiege {

enum class CellBusyType : std::int32_t { Nothing = 0, EnemyBusy = 1, PlayerBusy = 2, CarBusy = 3 };

}  // namespace Quarrix::Roadsiege
