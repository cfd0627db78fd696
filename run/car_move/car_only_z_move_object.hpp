#pragma once
// Marks a node that follows only the body's world z (with a fixed offset) and keeps its own x and y.
#include "engine/core/component.hpp"

namespace Quarrix::Roadsiege {

class CarOnlyZMoveObject : public engine::Component {};

}  // namespace Quarrix::Roadsiege
