#pragma once
// Marks a skin's body: every swoop, curve and drive moves this node, never the skin node.
#include "engine/core/component.hpp"

namespace Quarrix::Roadsiege {

class CarMoveObject : public engine::Component {};

}  // namespace Quarrix::Roadsiege
