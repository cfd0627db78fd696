#pragma once
// A loose part of a crashed car's model: it rides along as a kinematic trigger until the crash, then
// becomes a solid body flung along its direction node's forward axis by one push of force.
#include "core/util/init_component.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class Collider;
class Node;
class Rigidbody;
}  // namespace engine

namespace Quarrix::Roadsiege {

class CarCrashPart : public engine::Component {
public:
    engine::Ref<engine::Node> crashDirection;  // authored: its forward is where the part flies
    float crashForse = 0.f;                    // authored: newtons, applied over one physics step

    void AwakeInit();
    void StartInit();
    // The name is the part's own: it flings the part, it removes nothing.
    void Destroy();

    engine::Rigidbody* RigidBody() const { return rigidBody.Get(); }

protected:
    void Awake() override { AwakeInit(); }

private:
    engine::Ref<engine::Rigidbody> rigidBody;
    engine::Ref<engine::Collider> crashCollider;
    InitComponent initComponent;
};

}  // namespace Quarrix::Roadsiege
