#pragma once
// Pays money when its owner (a fighter or a car) dies, and shows the amount where it died.
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

struct MoneySpawnerCanvasConfig;

namespace Quarrix {
class ResourceManager;
}

namespace Quarrix::Roadsiege {

class DeathMoneyRewardComponent : public engine::Component {
public:
    bool isVisualEffect = true;  // authored: show a flying money label

    // Adds deathMoneyValue to the money as money from a death; with the visual effect on, shows it.
    void ApplyMoneyReward(int deathMoneyValue, const ::MoneySpawnerCanvasConfig* config);
    // Makes the config's money display at this component's place; it is destroyed after its lifetime.
    void SpawnSpawner(int deathMoneyValue, const ::MoneySpawnerCanvasConfig* config);

protected:
    void Start() override;

private:
    engine::Ref<ResourceManager> resourceManager;
};

}  // namespace Quarrix::Roadsiege
