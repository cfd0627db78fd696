#include "battle/fighter/fighter_detection_component.hpp"

#include "battle/fighter/i_fightable.hpp"
#include "config/fighter_config.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {

void FighterDetectionComponent::Awake() {
    mask = engine::LayerMask::GetMask({"Fighter"});
    physics = &engine::Physics::Get(GetWorld());
    if (!detectorConfig) GetWorld().LogOnce(engine::LogLevel::Error, "FighterDetectionComponent on '" + GetNode()->Name() + "': no detectorConfig authored; the fighter sees nothing");
}

void FighterDetectionComponent::OnEnable() {
    const engine::Node* node = GetNode();
    body = node->Parent();
    eyeOffset = node->LocalPosition();
    eyeTurn = node->LocalRotation();
}

float FighterDetectionComponent::DetectionDistance() const { return detectorConfig ? detectorConfig->DetectionDistance() : 0.f; }

IFightable* FighterDetectionComponent::Detection() {
    if (!isDetection || !detectorConfig || !physics) return nullptr;
    const engine::Vec3 eye = body ? body->ChildPosition(eyeOffset) : GetNode()->Position();
    const engine::Vec3 forward = body ? body->ChildRotation(eyeTurn) * engine::kForward : GetNode()->Forward();
    const engine::Collider* hit = physics->RaycastCollider(eye, forward, detectorConfig->DetectionDistance(), mask);
    if (!hit) return nullptr;
    // The body of the hit collider: a fighter's collider sits on its root, with no rigid body.
    const engine::Node* body = hit->BodyNode();
    IFightable* fighter = body ? body->GetComponent<IFightable>() : nullptr;
    return fighter && fighter->Hp() > 0.f ? fighter : nullptr;
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::FighterDetectionComponent> kFighterDetectionComponentType{"FighterDetectionComponent", [](auto& t) {
    t.Field("detectorConfig", &Quarrix::Roadsiege::FighterDetectionComponent::detectorConfig).Required().MustBeSet();
}};
}  // namespace
