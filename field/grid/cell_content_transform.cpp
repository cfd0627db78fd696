#include "field/grid/cell_content_transform.hpp"

#include "engine/reflect/registry.hpp"

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<CellContentTransform> kCellContentTransformType{"CellContentTransform"};
}  // namespace
