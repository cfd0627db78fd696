#pragma once
// Marks the anchor node below a cell where its content stands (position and rotation).
#include "engine/core/component.hpp"

class CellContentTransform : public engine::Component {};
