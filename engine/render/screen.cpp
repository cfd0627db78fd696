/*
 * Clamps each screen side separately, so 0 x 500 becomes 1 x 500, and lets callers ask for a
 * world's size without registering a screen.
 */
#include "engine/render/screen.hpp"

#include <algorithm>

#include "engine/core/world.hpp"

namespace engine {

void Screen::SetSize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

Vec2 Screen::SizeOf(const World& world) {
    if (const Screen* s = world.GetSubsystem<Screen>()) return s->Size();
    return {static_cast<float>(kDefaultWidth), static_cast<float>(kDefaultHeight)};
}

}  // namespace engine
