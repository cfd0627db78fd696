#include "core/save/resource_types.hpp"

#include "engine/reflect/registry.hpp"

// The type as content files name it.
namespace {
const engine::reflect::EnumType<Quarrix::ResourceType> kResourceTypeType{"ResourceType", Quarrix::kResourceTypeNames};
}  // namespace
