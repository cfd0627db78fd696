#pragma once
// How an Image's sprite name is drawn. There are no picture files: a sprite is a style (a rounded
// panel with a gradient, a border, a "pressable" base and a soft shadow, or a circle) or a picture
// painted by code into pixels once (a painter registered by name). The image's colour tints it; its
// fill amount cuts it from the left. A name with no style is drawn as a plain rounded panel in the
// image's colour.
//
// Styles are content: a "Sprite" record in a content file registers its style under its name when
// the content is loaded.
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

// Fills rgba (width * height * 4 bytes, rows from the top, not premultiplied).
using SpritePainter = std::function<void(int width, int height, std::vector<std::uint8_t>& rgba)>;

enum class SpriteShape { RoundedRect, Circle, Picture };

struct SpriteStyle {
    std::string name;
    SpriteShape shape = SpriteShape::RoundedRect;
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
    // For SpriteShape::Picture: the painter's name and the pixels it paints.
    std::string picture;
    int pictureWidth = 128;
    int pictureHeight = 128;
};

class SpriteLibrary {
public:
    // Replaces a style of the same name (looks may be tuned while running).
    static void Register(std::string name, SpriteStyle style);
    // None for a name with no style.
    static const SpriteStyle* Find(std::string_view name);
    // Grows with every Register, so a renderer knows when to repaint its pictures.
    static std::uint64_t Revision();

    // Painters of pictures, registered by code (the game's own pictures); a later one of the same
    // name replaces the first.
    static void RegisterPainter(std::string name, SpritePainter painter);
    static const SpritePainter* FindPainter(std::string_view name);
};

}  // namespace engine
