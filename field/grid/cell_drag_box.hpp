#pragma once
// Marks the node below a cell that holds its collider on layer "Cell", the one the drag-and-drop ray
// hits. Switching this node off makes the cell unreachable for drag and drop.
#include "engine/core/component.hpp"

class CellDragBox : public engine::Component {};
