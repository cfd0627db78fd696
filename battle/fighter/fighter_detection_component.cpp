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
    fighterBody = node->Parent();
    eyeOffset = node->LocalPosition();
    eyeTurn = node->LocalRotation();
}

float FighterDetectionComponent::DetectionDistance() const { return detectorConfig ? detectorConfig->DetectionDistance() : 0.f; }

IFightable* FighterDetectionComponent::Detection() {
    if (!isDetection || !detectorConfig || !physics) return nullptr;
    const engine::Vec3 eye = fighterBody ? fighterBody->ChildPosition(eyeOffset) : GetNode()->Position();
    const engine::Vec3 forward = fighterBody ? fighterBody->ChildRotation(eyeTurn) * engine::kForward : GetNode()->Forward();
    // A fighter whose eyes are inside another's body (two made at one place, one made where another
    // stands) sees that one first: otherwise the ray would start inside it, pass out of it unseen, and
    // the two would walk through each other, a comrade or a foe alike.
    const engine::Collider* hit = physics->RaycastCollider(eye, forward, detectorConfig->DetectionDistance(), mask, false, true);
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
