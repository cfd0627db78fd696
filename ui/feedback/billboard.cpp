#include "ui/feedback/billboard.hpp"

#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/reflect/registry.hpp"
#include "engine/render/camera.hpp"

void Billboard::Awake() {
    if (!Camera) Camera = engine::Camera::Main(GetWorld());
}

void Billboard::LateUpdate() {
    // A display made before the camera woke finds it later.
    if (!Camera) Camera = engine::Camera::Main(GetWorld());
    const engine::Camera* camera = Camera.Get();
    if (!camera) return;
    const engine::Quat r = camera->GetNode()->Rotation();
    GetNode()->SetRotation(engine::LookRotation(r * engine::kForward, r * engine::kUp));
}

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Billboard> kBillboardType{"Billboard", [](auto& t) { t.Field("Camera", &Billboard::Camera); }};
}  // namespace
