#include "field/grid/cell_drag_box.hpp"

#include "engine/reflect/registry.hpp"

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<CellDragBox> kCellDragBoxType{"CellDragBox"};
}  // namespace
