#pragma once
#include "engine/core/component.hpp"

namespace Quarrix::Roadsiege {

// A level's field of columns and cells.
class GameField : public engine::Component {};

}  // namespace Quarrix::Roadsiege
