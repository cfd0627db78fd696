/*
 * Looks up the station's door once on waking and hands it to the trigger zones; a zone keeps the
 * door it got first, so a later SetDoor reaches only zones whose reference is empty.
 */
#include "run/prison/prison_station.hpp"

#include "engine/core/node.hpp"
#include "run/prison/prison_station_door.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {

void PrisonStation::Awake() { door = GetNode()->GetComponentInChildren<PrisonStationDoor>(); }

void PrisonStation::SetDoor(PrisonStationDoor* value) { door = value; }

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::PrisonStation> kPrisonStationType{"PrisonStation", [](auto& t) {
    t.Field("prisonerTransform", &Quarrix::Roadsiege::PrisonStation::prisonerTransform);
}};
}  // namespace
