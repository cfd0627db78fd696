#include "run/prison/player_column_finish_trigger.hpp"

#include "battle/fighter/fighter.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "field/grid/column.hpp"
#include "run/prison/prison_station.hpp"
#include "run/prison/prison_station_door.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {

void PlayerColumnFinishTrigger::Awake() {
    parentRow = GetNode()->GetComponentInParent<Column>();
    prisonStation = GetNode()->GetComponentInParent<PrisonStation>();
    if (!parentRow || !prisonStation)
        GetWorld().LogOnce(engine::LogLevel::Error, "PlayerColumnFinishTrigger on '" + GetNode()->Name() + "': it needs a Column and a PrisonStation on its node or above");
}

void PlayerColumnFinishTrigger::Start() { Door(); }

PrisonStationDoor* PlayerColumnFinishTrigger::Door() {
    if (!door)
        if (PrisonStation* station = prisonStation.Get()) door = station->Door();
    return door.Get();
}

void PlayerColumnFinishTrigger::OnTriggerEnter(engine::Collider& other) {
    // A fighter on its way out (the level it belonged to is being replaced) wins nothing.
    const Fighter* fighter = other.IsDestroyed() ? nullptr : other.GetNode()->GetComponent<Fighter>();
    if (!fighter || !fighter->IsPlayer()) return;
    // The door switches both zones off first, this one included, so the win is reported once even
    // with enemies still in the door zone.
    if (PrisonStationDoor* d = Door()) d->Close(true);
    if (Column* column = parentRow.Get()) column->FinishWithCallAction(true);
    GetNode()->SetActive(false);
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::PlayerColumnFinishTrigger> kPlayerColumnFinishTriggerType{"PlayerColumnFinishTrigger", [](auto& t) {
    t.template RequiresAbove<Quarrix::Roadsiege::Column, Quarrix::Roadsiege::PrisonStation>();
}};
}  // namespace
