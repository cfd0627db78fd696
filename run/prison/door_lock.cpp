/*
 * Holds a lock still on its door, lets it fall when broken off and puts it back later. Start
 * stores the pose that CloseLock returns to and makes the body kinematic; after that isBroken and
 * the kinematic flag change together in OpenLock and CloseLock.
 */
#include "run/prison/door_lock.hpp"

#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {

void DoorLock::Awake() {
    rb = GetComponent<engine::Rigidbody>();
    if (!rb) GetWorld().LogOnce(engine::LogLevel::Error, "DoorLock on '" + GetNode()->Name() + "': no Rigidbody on its node; the lock cannot drop");
}

void DoorLock::Start() {
    startPosition = GetNode()->Position();
    startRotation = GetNode()->Rotation();
    if (engine::Rigidbody* body = rb.Get()) body->SetKinematic(true);
}

void DoorLock::OpenLock() {
    if (isBroken) return;
    isBroken = true;
    StopAllRoutines();
    engine::Node* node = GetNode();
    // Moved one level up with its world pose kept, so that the swinging door no longer carries the
    // falling lock.
    if (engine::Node* parent = node->Parent()) node->SetParent(parent->Parent(), true);
    if (engine::Rigidbody* body = rb.Get()) body->SetKinematic(false);
    StartRoutine(HideLock());
}

engine::Routine DoorLock::HideLock() {
    co_await engine::WaitSeconds{1.f};
    GetNode()->SetActive(false);
}

void DoorLock::CloseLock() {
    // Cancels a pending HideLock; otherwise a lock restored within a second of breaking would be
    // hidden again.
    StopAllRoutines();
    isBroken = false;
    if (engine::Rigidbody* body = rb.Get()) body->SetKinematic(true);
    GetNode()->SetPositionAndRotation(startPosition, startRotation);
    GetNode()->SetActive(true);
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::DoorLock> kDoorLockType{"DoorLock", [](auto& t) {
    t.template Requires<engine::Rigidbody>();
}};
}  // namespace
