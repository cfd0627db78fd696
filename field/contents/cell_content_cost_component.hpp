#pragma once
// The money a car is worth: its purchase price, the sum of both worths after a merge, or the stored
// value after a load. A dying car pays exactly this back, and the save record stores it.
#include "engine/core/component.hpp"

namespace Quarrix::Roadsiege {

class CellContentCostComponent : public engine::Component {
public:
    int CellContentCost() const { return cellContentCost; }
    void SetCellContentCost(int value) { cellContentCost = value; }

private:
    int cellContentCost = 0;
};

}  // namespace Quarrix::Roadsiege
