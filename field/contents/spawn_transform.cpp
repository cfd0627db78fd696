#include "field/contents/spawn_transform.hpp"

#include "engine/reflect/registry.hpp"

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<SpawnTransform> kSpawnTransformType{"SpawnTransform"};
}  // namespace
