#include "ui/tutorial/cell_content_tutorial_position.hpp"

#include "engine/reflect/registry.hpp"

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::CellContentTutorialPosition> kCellContentTutorialPositionType{"CellContentTutorialPosition"};
}  // namespace
