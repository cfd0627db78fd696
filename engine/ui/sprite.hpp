#pragma once
// How an Image's sprite name is drawn. There are no picture files: a sprite is a style (a rounded
// panel with a gradient, a border, a "pressable" base and a soft shadow, or a circle) or a picture
// painted by code into pixels once. The image's colour tints it; its fill amount cuts it from the left.
// A name with no style is drawn as a plain rounded panel in the image's colour.
//
// Sizes are in the image's own pixels (its rectangle before the screen's scale), so a style looks the
// same on any screen.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"

namespace engine {

struct SpritePicture {
    int width = 64;
    int height = 64;
    // Fills rgba (width * height * 4 bytes, rows from the top, not premultiplied).
    std::function<void(int width, int height, std::vector<std::uint8_t>& rgba)> paint;
};

struct SpriteStyle {
    enum class Shape { RoundedRect, Circle, Picture };
    Shape shape = Shape::RoundedRect;
    float cornerRadius = 24.f;
    Vec4 topColor{1.f};     // a vertical gradient, times the image's colour
    Vec4 bottomColor{1.f};
    Vec4 borderColor{0.f};  // inside the edge; none while transparent
    float borderWidth = 0.f;
    // A darker base showing below the face, the thickness of a physical key; a pressed button's face
    // sinks onto it.
    float depth = 0.f;
    Vec4 depthColor{0.f, 0.f, 0.f, 0.35f};
    // A soft shadow under the whole sprite.
    Vec4 shadowColor{0.f};
    float shadowSize = 0.f;
    Vec2 shadowOffset{0.f, -6.f};
    // Bars: drawn over the whole rectangle first, so the unfilled part shows as a track.
    Vec4 trackColor{0.f};
    // A gloss band over the upper half of the face (0: none).
    float shine = 0.f;
    SpritePicture picture;  // for Shape::Picture
};

class SpriteLibrary {
public:
    // Replaces a style of the same name (looks may be tuned while running).
    static void Register(std::string name, SpriteStyle style);
    // None for a name with no style.
    static const SpriteStyle* Find(std::string_view name);
    // Grows with every Register, so a renderer knows when to repaint its pictures.
    static std::uint64_t Revision();
};

}  // namespace engine
