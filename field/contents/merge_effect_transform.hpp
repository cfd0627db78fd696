#pragma once
// Marks where a skin shows its merge effect: the node's world position and rotation, and its local
// scale. A skin without one shows the effect at the car node, upright, at unit scale.
#include "engine/core/component.hpp"

namespace Quarrix::Roadsiege {

class MergeEffectTransform : public engine::Component {};

}  // namespace Quarrix::Roadsiege
