#pragma once
// Marks where a dying fighter's effect is shown: this node's world position, at its local scale.
#include "engine/core/component.hpp"

namespace Quarrix::Roadsiege {

class FighterDeathEffectTransform : public engine::Component {};

}  // namespace Quarrix::Roadsiege
