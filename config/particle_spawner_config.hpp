#pragma once
// How a money display releases its label: which pooled label, its tilt, drift and lifetime, and
// whether it starts at a random point of the display.
namespace engine {
class Template;
}

namespace Quarrix {

struct ParticleSpawnerConfig {
    // Root carries a UIMoneyParticle; a pool must serve it, or no label is shown.
    const engine::Template* shopLabel = nullptr;
    float minRotationLabel = -30.f;  // degrees about z
    float maxRotationLabel = 30.f;
    float moveSpeed = 30.f;          // world units per second along the label's own up
    float liveTime = 1.f;            // seconds before the label goes back to its pool
    bool isRandomPoition = true;     // anywhere in the display's rectangle, rather than its centre

    const engine::Template* ShopLabel() const { return shopLabel; }
    float MinRotationLabel() const { return minRotationLabel; }
    float MaxRotationLabel() const { return maxRotationLabel; }
    float MoveSpeed() const { return moveSpeed; }
    float LiveTime() const { return liveTime; }
    bool IsRandomPoition() const { return isRandomPoition; }
};

}  // namespace Quarrix
