#pragma once
// Shows a car spawner's countdown on the spawn-timer surface of the car's cell.
#include "engine/core/component.hpp"

namespace Quarrix::Roadsiege {

class CellColoringComponent;

class SpawnerTimerVisualComponent : public engine::Component {
public:
    // The surface filled to fillAmount (hidden at 0.01 or less); a cell without one is skipped.
    void UpdateVisual(CellColoringComponent* coloirngComponent, float fillAmount);
    void ResetVisualComponent(CellColoringComponent* coloirngComponent);
};

}  // namespace Quarrix::Roadsiege
