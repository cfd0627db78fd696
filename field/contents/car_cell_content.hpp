#pragma once
// The content of a car: finds the car's drag, merge and cost parts on its own node.
#include "field/contents/base_cell_content.hpp"

namespace Quarrix::Roadsiege {

class CarCellContent : public BaseCellContent {
public:
    void AwakeInit() override;
};

}  // namespace Quarrix::Roadsiege
