#pragma once
// What a renderer draws a surface with. Held by shared pointer: one material may serve many
// renderers, and changing it changes all of them (see MeshRenderer for per-renderer copies).
#include <string>

#include "engine/core/math.hpp"

namespace engine {

struct Material {
    std::string name;
    Vec4 color{1.f};  // the main colour; tweens may push it past 1 for a glow
    // Drawn in its colour alone, without light or shadow (glowing marks, highlights).
    bool unlit = false;
    // Blended over what lies behind by the colour's alpha, drawn after every opaque surface; casts
    // no shadow.
    bool transparent = false;
    // How much of the light's shine it catches, 0 (matt) to 1 (glossy paint).
    float gloss = 0.f;
};

}  // namespace engine
