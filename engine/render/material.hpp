#pragma once
// What a renderer draws a surface with. Held by shared pointer: one material may serve many
// renderers, and changing it changes all of them (see MeshRenderer for per-renderer copies).
#include <string>

#include "engine/core/math.hpp"

namespace engine {

struct Material {
    std::string name;
    Vec4 color{1.f};  // the main colour; tweens may push it past 1 for a glow
};

}  // namespace engine
