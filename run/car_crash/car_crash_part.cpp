/*
 * Switches a loose part between two physics states: carried along with the car, and flying free.
 * Each entry point runs the earlier setup step itself, so callers need not wait for the part's own
 * Awake.
 */
#include "run/car_crash/car_crash_part.hpp"

#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {

void CarCrashPart::AwakeInit() {
    initComponent.AwakeInit([this] {
        rigidBody = GetNode()->GetComponent<engine::Rigidbody>();
        crashCollider = GetNode()->GetComponent<engine::Collider>();
        // Only the missing body is reported; a part without a collider is accepted silently.
        if (!rigidBody) GetWorld().LogOnce(engine::LogLevel::Warning, "CarCrashPart on '" + GetNode()->Name() + "' has no Rigidbody on its node; it will not fly");
        return true;
    });
}

void CarCrashPart::StartInit() {
    AwakeInit();
    initComponent.StartInit([this] {
        if (engine::Collider* c = crashCollider.Get()) c->SetTrigger(true);
        if (engine::Rigidbody* rb = rigidBody.Get()) rb->SetKinematic(true);
        return true;
    });
}

// Without a body the part still turns solid but gets no push.
void CarCrashPart::Destroy() {
    AwakeInit();
    if (engine::Collider* c = crashCollider.Get()) c->SetTrigger(false);
    engine::Rigidbody* rb = rigidBody.Get();
    if (!rb) return;
    // Must precede AddForce, since a kinematic body does not respond to forces.
    rb->SetKinematic(false);
    // Falls back to the part's own forward axis. A forward of (0, 0, 1) and a crashForse of 500
    // give a force of (0, 0, 500).
    const engine::Vec3 forward = crashDirection ? crashDirection->Forward() : GetNode()->Forward();
    rb->AddForce(forward * crashForse);
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::CarCrashPart> kCarCrashPartType{"CarCrashPart", [](auto& t) {
    t.Field("crashDirection", &Quarrix::Roadsiege::CarCrashPart::crashDirection)
        .Field("crashForse", &Quarrix::Roadsiege::CarCrashPart::crashForse).Range(0, 100000);
    t.template Requires<engine::Rigidbody>();
}};
}  // namespace
