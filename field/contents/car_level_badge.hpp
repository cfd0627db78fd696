#pragma once
// A car's level as a number over its body (level 1 for the first merge level), drawn in the world's
// interface: it follows the body as the car swoops into its cell, is dragged and drives off, changes
// with a merge, and goes with the body when the car is wrecked. On the car's own node, beside its
// merge part and skin controller.
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class Node;
class Text;
}  // namespace engine

namespace Quarrix::Roadsiege {

class CarSkinController;
class CarMergeComponent;

class CarLevelBadge : public engine::Component {
public:
    engine::Ref<engine::Node> badge;   // authored: the badge's world-space canvas node, below the car
    engine::Ref<engine::Text> label;   // authored: the number
    engine::Vec3 offset{0.f, 1.45f, 0.f};  // from the body's origin, in world units

    // The number shown, "" before the car has a level.
    const std::string& Shown() const;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    engine::Ref<CarSkinController> skins;
    engine::Ref<CarMergeComponent> merge;
    int shownIndex = -2;
};

}  // namespace Quarrix::Roadsiege
