#pragma once
// The display made where money is paid at a death; shows the amount.
#include "engine/core/component.hpp"

namespace Quarrix {

class BaseUIMoneySpawner : public engine::Component {
public:
    virtual void StartEffect(int moneyCount) = 0;
};

}  // namespace Quarrix
