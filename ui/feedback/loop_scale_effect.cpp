/*
 * Makes a node pulse by adding a sine wave to its recorded resting scale. SetIsAnimated switches
 * the pulse and records that scale, and Update advances the wave in game time.
 */
#include "ui/feedback/loop_scale_effect.hpp"

#include "engine/core/portable_math.hpp"

#include <cmath>

#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/reflect/registry.hpp"

void LoopScaleEffect::RecordDefaultScale() {
    // Recorded once only; a later call could take a scale in mid-pulse as the resting one.
    if (isInit) return;
    isInit = true;
    defaultScale = GetNode()->LocalScale();
}

void LoopScaleEffect::SetIsAnimated(bool value) {
    RecordDefaultScale();
    isAnimated = value;
    if (!value) {
        // Back to zero so the next pulse starts from the resting size.
        timer = 0.f;
        GetNode()->SetLocalScale(defaultScale);
    }
}

void LoopScaleEffect::Update() {
    engine::Node* node = GetNode();
    const engine::Vec3 d = node->LocalScale() - defaultScale;
    if (!isAnimated && glm::dot(d, d) < 0.01f) return;
    timer += GetWorld().time.deltaTime;
    const float offset = scalePlatformConfig ? scalePlatformConfig->ScaleOffset() : 0.f;
    const float frequency = scalePlatformConfig ? scalePlatformConfig->Frequency() : 0.f;
    const float s = engine::portable::Sin(frequency * timer);
    // With a resting scale of 1 and an offset of 0.1, x and y swing between 0.9 and 1.1; z stays
    // fixed.
    node->SetLocalScale({defaultScale.x + s * offset, defaultScale.y + s * offset, defaultScale.z});
}

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<LoopScaleEffect> kLoopScaleEffectType{"LoopScaleEffect", [](auto& t) {
    t.Field("scalePlatformConfig", &LoopScaleEffect::scalePlatformConfig)
        .Field("isAnimated", &LoopScaleEffect::isAnimated);
}};
}  // namespace
