#include "field/contents/cell_content_cost_component.hpp"

#include "engine/reflect/registry.hpp"

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::CellContentCostComponent> kCellContentCostComponentType{"CellContentCostComponent"};
}  // namespace
