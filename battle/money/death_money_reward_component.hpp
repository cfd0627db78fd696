#pragma once
// Pays money when its owner (a fighter or a car) dies.
#include "engine/core/component.hpp"

struct MoneySpawnerCanvasConfig;

namespace Quarrix::Roadsiege {

class DeathMoneyRewardComponent : public engine::Component {
public:
    bool isVisualEffect = true;

    // Adds deathMoneyValue to the money, as money from a death.
    void ApplyMoneyReward(int deathMoneyValue, const ::MoneySpawnerCanvasConfig* config);
};

}  // namespace Quarrix::Roadsiege
