#pragma once
// The authored level list until the real levels exist: eight small field levels of 5 columns of 4
// cells (3 player rows and, at the far end of each column, the cell of the prison station's enemy
// spawner), with the drag limits and the drag area. Eight is more than the game manager's cycle
// offset, so the cycle has a range.
#include <memory>
#include <vector>

#include "engine/core/template.hpp"

namespace roadsiege {

struct CarContent;

inline constexpr int kFieldColumns = 5;
inline constexpr int kCellsPerColumn = 4;
inline constexpr float kColumnSpacing = 2.f;
inline constexpr float kCellSpacing = 2.f;

// Column c lies at x = kColumnSpacing * (c - 2), cell k at z = kCellSpacing * k.
std::vector<std::unique_ptr<engine::Template>> MakeFieldLevels(const CarContent& cars, int count = 8);

}  // namespace roadsiege
