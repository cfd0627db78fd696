#pragma once
// The ramming trigger at a car's front; its skin switches it on only while the car drives.
#include "engine/core/component.hpp"

namespace Quarrix::Roadsiege {

class CarHoodTrigger : public engine::Component {};

}  // namespace Quarrix::Roadsiege
