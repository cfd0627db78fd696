#include "run/prison/enemy_open_door_trigger.hpp"

#include "battle/fighter/base_column_fighter.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "run/prison/prison_station.hpp"
#include "run/prison/prison_station_door.hpp"
#include "run/spawners/enemy_fighter_spawner.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {
namespace {
// A fighter on its way out (the level it belonged to is being replaced) is none of the door's
// business, on entry or exit alike, so the count stays balanced.
bool IsEnemyFighter(const engine::Collider& other) {
    if (other.IsDestroyed()) return false;
    const BaseColumnFighter* fighter = other.GetNode()->GetComponent<BaseColumnFighter>();
    return fighter && !fighter->IsPlayer();
}
}  // namespace

void EnemyOpenDoorTrigger::Awake() {
    parentSpawner = GetNode()->GetComponentInParent<EnemyFighterSpawner>();
    prisonStation = GetNode()->GetComponentInParent<PrisonStation>();
    if (!parentSpawner || !prisonStation)
        GetWorld().LogOnce(engine::LogLevel::Error, "EnemyOpenDoorTrigger on '" + GetNode()->Name() +
                           "': it needs an EnemyFighterSpawner and a PrisonStation on its node or above; the door stays shut");
}

void EnemyOpenDoorTrigger::Start() { Door(); }

PrisonStationDoor* EnemyOpenDoorTrigger::Door() {
    if (!door)
        if (PrisonStation* station = prisonStation.Get()) door = station->Door();
    return door.Get();
}

void EnemyOpenDoorTrigger::OnTriggerEnter(engine::Collider& other) {
    if (!IsEnemyFighter(other)) return;
    PrisonStationDoor* d = Door();
    EnemyFighterSpawner* spawner = parentSpawner.Get();
    if (!d || !spawner) return;
    // The entry made while exactly one enemy is out is the first enemy's: it breaks the lock.
    d->Open(spawner->SpawnedEnemyCount == 1);
    ++d->RunningTriggerPrisoners;
}

void EnemyOpenDoorTrigger::OnTriggerExit(engine::Collider& other) {
    if (!IsEnemyFighter(other)) return;
    PrisonStationDoor* d = Door();
    EnemyFighterSpawner* spawner = parentSpawner.Get();
    if (!d || !spawner) return;
    --d->RunningTriggerPrisoners;
    // Once the whole list is out, the door stays open behind the last of them.
    if (d->RunningTriggerPrisoners == 0 && spawner->AllEnemiesCount != spawner->SpawnedEnemyCount) d->Close(false);
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::EnemyOpenDoorTrigger> kEnemyOpenDoorTriggerType{"EnemyOpenDoorTrigger", [](auto& t) {
    t.template RequiresAbove<Quarrix::Roadsiege::EnemyFighterSpawner, Quarrix::Roadsiege::PrisonStation>();
}};
}  // namespace
