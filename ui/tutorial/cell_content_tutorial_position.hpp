#pragma once
// Marks a point of a car that the merge tutorial's pointer glides to or from.
#include "engine/core/component.hpp"

namespace Quarrix::Roadsiege {

class CellContentTutorialPosition : public engine::Component {};

}  // namespace Quarrix::Roadsiege
