#pragma once
// A prison station's door. It swings open for the enemies passing through its zone (the first one
// breaks its lock off) and shut behind them while more are still to come. When a player fighter
// reaches the station's finish zone it closes for good: both zones off, the lock put back once shut.
//
// A swing runs from the door's current angle, so a door told to close while half open turns back
// from where it is; at most one swing runs at a time.
#include <string_view>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"

namespace Quarrix::Roadsiege {

class DoorLock;
class EnemyOpenDoorTrigger;
class PlayerColumnFinishTrigger;

class PrisonStationDoor : public engine::Component {
public:
    enum class State { Closed, Opening, Open, Closing };

    float openSpeed = 5.f;  // authored: a full swing takes 1 / openSpeed seconds
    engine::Ref<EnemyOpenDoorTrigger> openDoorTrigger;              // authored: the door zone
    engine::Ref<PlayerColumnFinishTrigger> finishCloseDoorTrigget;  // authored: the finish zone
    // Enemy fighters now inside the door zone.
    int RunningTriggerPrisoners = 0;

    // Swings open; withLock breaks the lock off.
    void Open(bool withLock);
    // Swings shut; withLock switches both zones off at once and puts the lock back when shut.
    void Close(bool withLock);

    State DoorState() const;
    DoorLock* Lock() const { return doorLock.Get(); }
    const engine::Quat& CloseDoorLocalRotation() const { return closeDoorLocalRotation; }
    const engine::Quat& OpenDoorLocalRotation() const { return openDoorLocalRotation; }

protected:
    void Awake() override;
    void Start() override;

private:
    // Takes the authored (closed) pose, once, before the first frame or the first swing.
    void StartInit();
    engine::Routine OpenDoor(bool isOpen, bool withLock);

    bool isStartInit = false;
    engine::Quat closeDoorLocalRotation{1.f, 0.f, 0.f, 0.f};
    engine::Quat openDoorLocalRotation{1.f, 0.f, 0.f, 0.f};
    engine::Ref<DoorLock> doorLock;
    engine::RoutineHandle swing;
    bool swingOpens = false;  // the direction of the running swing, or of the last one
};

// "closed", "opening", "open" or "closing".
std::string_view ToString(PrisonStationDoor::State state);

}  // namespace Quarrix::Roadsiege
