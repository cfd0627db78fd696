#include "ui/feedback/base_ui_money_spawner.hpp"

#include "engine/reflect/registry.hpp"

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::BaseUIMoneySpawner> kBaseUIMoneySpawnerType{"BaseUIMoneySpawner"};
}  // namespace
