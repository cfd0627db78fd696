#pragma once
// Marks where a wrecked car's explosion is shown.
#include "engine/core/component.hpp"

namespace Quarrix::Roadsiege {

class CarExplosionEffectTransform : public engine::Component {};

}  // namespace Quarrix::Roadsiege
