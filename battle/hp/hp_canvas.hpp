#pragma once
// The small world-space bar over a car or fighter: shown for showTime seconds after the last hit that
// left its owner alive, its image filled to current / maximum. Hidden at once when the owner drops to
// zero or below.
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"

namespace engine {
class Node;
class Image;
}  // namespace engine

namespace Quarrix::Roadsiege {

class HpCanvas : public engine::Component {
public:
    engine::Ref<engine::Node> hidingObject;  // authored: the visible part of the bar
    engine::Ref<engine::Image> filledImage;  // authored, may be absent
    float showTime = 2.f;

    void UpdateFilled(float currentValue, float maxVlue);
    bool IsVisibe() const;
    bool IsRoutineRunning() const { return crIsRunning; }

protected:
    void Awake() override;
    void OnDisable() override;

private:
    engine::Routine ShowWindow();

    float showTimer = 0.f;
    bool crIsRunning = false;
};

}  // namespace Quarrix::Roadsiege
