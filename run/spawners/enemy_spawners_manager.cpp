#include "run/spawners/enemy_spawners_manager.hpp"

#include "engine/reflect/registry.hpp"

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::EnemySpawnersManager> kEnemySpawnersManagerType{"EnemySpawnersManager"};
}  // namespace
