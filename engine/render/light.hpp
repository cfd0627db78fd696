#pragma once
// The light and the air of a scene. Both are optional: without them a renderer uses these defaults.
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace engine {

class World;

// Sunlight: parallel rays along its node's forward (+Z), casting shadows. The first in hierarchy order counts.
class DirectionalLight : public Component {
public:
    Vec3 color{1.f, 0.97f, 0.9f};
    float intensity = 1.f;
    float shadowStrength = 0.55f;  // 0: no shadows, 1: black shadows
    float shadowDistance = 45.f;   // shadows are drawn this far from the camera

    static const DirectionalLight* Find(const World& world);
};

// The sky, the ambient light and the distance fog. The first in hierarchy order counts.
class Environment : public Component {
public:
    Vec3 skyTopColor{0.36f, 0.62f, 0.95f};
    Vec3 skyHorizonColor{0.80f, 0.90f, 1.f};
    // Light from all around: from the sky above, bounced off the ground below.
    Vec3 ambientSkyColor{0.62f, 0.68f, 0.80f};
    Vec3 ambientGroundColor{0.42f, 0.38f, 0.33f};
    Vec3 fogColor{0.80f, 0.90f, 1.f};
    float fogStart = 30.f;  // distance from the camera where the fog begins
    float fogEnd = 90.f;    // where it hides everything
    // The colour around the picture when the window's shape differs from the screen's.
    Vec3 letterboxColor{0.08f, 0.10f, 0.14f};

    static const Environment* Find(const World& world);
};

}  // namespace engine
