/*
 * Turns a door between two local rotations, one swing at a time. Open and Close stop the running
 * swing and start OpenDoor in the other or same direction, while swingOpens and the routine handle
 * together give DoorState. A close with the lock also takes both trigger zones out of play and
 * restores the lock at the end.
 */
#include "run/prison/prison_station_door.hpp"

#include <algorithm>

#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "run/prison/door_lock.hpp"
#include "run/prison/enemy_open_door_trigger.hpp"
#include "run/prison/player_column_finish_trigger.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {
namespace {
// Normalised linear interpolation, along the shorter way round.
engine::Quat Nlerp(const engine::Quat& from, engine::Quat to, float t) {
    // q and -q are the same rotation, but a negative dot product would send the blend the long way
    // round.
    if (glm::dot(from, to) < 0.f) to = -to;
    return glm::normalize(from * (1.f - t) + to * t);
}
}  // namespace

std::string_view ToString(PrisonStationDoor::State state) {
    switch (state) {
        case PrisonStationDoor::State::Closed: return "closed";
        case PrisonStationDoor::State::Opening: return "opening";
        case PrisonStationDoor::State::Open: return "open";
        case PrisonStationDoor::State::Closing: return "closing";
    }
    return "closed";
}

void PrisonStationDoor::Awake() { doorLock = GetNode()->GetComponentInChildren<DoorLock>(); }

void PrisonStationDoor::Start() { StartInit(); }

void PrisonStationDoor::StartInit() {
    // Open and Close call this too, so a swing asked for before Start has both poses. The guard
    // keeps a later call from storing a half-open door as the closed pose.
    if (isStartInit) return;
    isStartInit = true;
    closeDoorLocalRotation = GetNode()->LocalRotation();
    engine::Vec3 euler = engine::EulerFromQuat(closeDoorLocalRotation);
    // The open pose is the closed one with its local yaw set to 0: a door authored at yaw 90
    // swings to 0, with pitch and roll kept.
    euler.y = 0.f;
    openDoorLocalRotation = engine::QuatFromEuler(euler);
}

PrisonStationDoor::State PrisonStationDoor::DoorState() const {
    if (swing.IsRunning()) return swingOpens ? State::Opening : State::Closing;
    return swingOpens ? State::Open : State::Closed;
}

void PrisonStationDoor::Open(bool withLock) {
    StartInit();
    StopAllRoutines();
    swingOpens = true;
    swing = StartRoutine(OpenDoor(true, withLock));
    if (withLock)
        if (DoorLock* lock = doorLock.Get()) lock->OpenLock();
}

void PrisonStationDoor::Close(bool withLock) {
    StartInit();
    StopAllRoutines();
    swingOpens = false;
    swing = StartRoutine(OpenDoor(false, withLock));
}

engine::Routine PrisonStationDoor::OpenDoor(bool isOpen, bool withLock) {
    const bool forGood = !isOpen && withLock;
    if (forGood) {
        if (EnemyOpenDoorTrigger* zone = openDoorTrigger.Get()) zone->GetNode()->SetActive(false);
        if (PlayerColumnFinishTrigger* finish = finishCloseDoorTrigget.Get()) finish->GetNode()->SetActive(false);
    }
    engine::Node* node = GetNode();
    // The timer covers the whole range from any starting angle, so a door turned back halfway
    // takes the full swing time for the shorter way.
    const engine::Quat start = node->LocalRotation();
    const engine::Quat target = isOpen ? openDoorLocalRotation : closeDoorLocalRotation;
    // Summed frame times land a hair short of 1: a swing of 12 frames must not take a 13th.
    constexpr float kDone = 1.f - 1e-4f;
    float timer = 0.f;
    do {
        // The timer is a fraction of the swing: at openSpeed 5 and 60 frames per second it grows
        // by 1/12 a frame, so the swing takes 12 frames, or 0.2 seconds.
        timer += GetWorld().time.deltaTime * openSpeed;
        node->SetLocalRotation(Nlerp(start, target, std::clamp(timer, 0.f, 1.f)));
        co_await engine::WaitFrame{};
    } while (timer < kDone);
    // The loop may end with the timer just under 1, so the exact target is set here.
    node->SetLocalRotation(target);
    if (forGood)
        if (DoorLock* lock = doorLock.Get()) lock->CloseLock();
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::PrisonStationDoor> kPrisonStationDoorType{"PrisonStationDoor", [](auto& t) {
    // The lower bound keeps the speed above 0, where the timer would never advance; 0.01 gives a
    // swing of 100 seconds.
    t.Field("openSpeed", &Quarrix::Roadsiege::PrisonStationDoor::openSpeed).Range(0.01, 1000)
        .Field("openDoorTrigger", &Quarrix::Roadsiege::PrisonStationDoor::openDoorTrigger)
        .Field("finishCloseDoorTrigget", &Quarrix::Roadsiege::PrisonStationDoor::finishCloseDoorTrigget);
    t.template RequiresBelow<Quarrix::Roadsiege::DoorLock>();
}};
}  // namespace
