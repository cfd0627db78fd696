#pragma once
// Where the merge tutorial's pointer starts and ends on a car.
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"

namespace Quarrix::Roadsiege {

class CellContentTutorialPosition;

class CellContentTutorialComponent : public engine::Component {
public:
    // Authored; when unset the component's own node stands in.
    engine::Ref<CellContentTutorialPosition> firstTutorialPosition;
    engine::Ref<CellContentTutorialPosition> secondTutorialPosition;

    engine::Vec3 FirstTutorialPosition() const;
    engine::Vec3 SecondTutorialPosition() const;
};

}  // namespace Quarrix::Roadsiege
