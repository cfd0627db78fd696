/*
 * Registers the two end points as content fields that are required and must be set, because
 * progress along a column is measured between them.
 */
#include "field/grid/column_bounds.hpp"

#include "engine/reflect/registry.hpp"

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::ColumnBounds> kColumnBoundsType{"ColumnBounds", [](auto& t) {
    t.Field("columnStartingPoint", &Quarrix::Roadsiege::ColumnBounds::columnStartingPoint).Required().MustBeSet()
        .Field("columnEndinggPoint", &Quarrix::Roadsiege::ColumnBounds::columnEndinggPoint).Required().MustBeSet();
}};
}  // namespace
