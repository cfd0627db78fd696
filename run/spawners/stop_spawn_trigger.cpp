/*
 * Switches a spawner off when a fighter of its own side enters the trigger. Awake finds the
 * spawner and its activator once, and each entry compares the fighter's side with the spawner's.
 */
#include "run/spawners/stop_spawn_trigger.hpp"

#include "battle/fighter/base_column_fighter.hpp"
#include "engine/core/node.hpp"
#include "engine/physics/collider.hpp"
#include "run/spawners/i_fighter_spawnable.hpp"
#include "run/spawners/player_column_fighter_spawner.hpp"
#include "run/spawners/spawner_activator.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {

void StopSpawnTrigger::Awake() {
    partentSpawner = GetNode()->GetComponentInParent<IFighterSpawnable>();
    spawnerActivator = GetNode()->GetComponentInParent<SpawnerActivator>();
}

// The side follows from the spawner's concrete type; a missing spawner also gives false, as an
// enemy one does.
bool StopSpawnTrigger::isPlayer() const { return dynamic_cast<PlayerColumnFighterSpawner*>(partentSpawner.Get()) != nullptr; }

void StopSpawnTrigger::OnTriggerEnter(engine::Collider& other) {
    // The collider may already be destroyed when the call arrives, so this is checked before its
    // node is touched.
    const BaseColumnFighter* fighter = other.IsDestroyed() ? nullptr : other.GetNode()->GetComponent<BaseColumnFighter>();
    if (!fighter || fighter->IsPlayer() != isPlayer()) return;
    if (SpawnerActivator* activator = spawnerActivator.Get()) activator->SetIsActiveSpawner(false);
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
// Both types looked up in Awake are declared as required above.
const engine::reflect::ComponentType<Quarrix::Roadsiege::StopSpawnTrigger> kStopSpawnTriggerType{"StopSpawnTrigger", [](auto& t) {
    t.template RequiresAbove<Quarrix::Roadsiege::IFighterSpawnable, Quarrix::Roadsiege::SpawnerActivator>();
}};
}  // namespace
