#pragma once
// The screen the game draws to, in pixels with the origin at the bottom-left. Headless, it is a
// virtual screen of a fixed size (portrait 720 x 1280 unless told otherwise).
#include "engine/core/math.hpp"
#include "engine/core/subsystem.hpp"

namespace engine {

class World;

class Screen final : public Subsystem {
public:
    static constexpr int kDefaultWidth = 720;
    static constexpr int kDefaultHeight = 1280;

    Screen() = default;
    Screen(int width, int height) { SetSize(width, height); }

    int Width() const { return width_; }
    int Height() const { return height_; }
    Vec2 Size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    // At least 1 x 1.
    void SetSize(int width, int height);

    // The world's screen, or the default size when none is registered.
    static Vec2 SizeOf(const World& world);

private:
    int width_ = kDefaultWidth;
    int height_ = kDefaultHeight;
};

}  // namespace engine
