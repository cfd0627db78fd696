#pragma once
// What the interface shows this frame, gathered as plain data in screen pixels: the images and labels
// of the screen's interface in stacking order, after those of the world-space canvases (farthest
// first). A drawing back-end only paints these; what would be drawn can be checked headless.
#include <vector>

#include "engine/core/math.hpp"
#include "engine/ui/rect.hpp"

namespace engine {

class Image;
class Text;
class World;
struct SpriteStyle;

struct InterfaceItem {
    const Image* image = nullptr;  // exactly one of the two is set; valid until the world next steps
    const Text* text = nullptr;
    const SpriteStyle* style = nullptr;  // the image's sprite style, none for an unknown name
    ScreenRect rect;                     // pixels; a label without a rectangle has a point here
    float scale = 1.f;                   // widget pixels to screen pixels (node scale, world canvases)
    Vec4 color{1.f};                     // the graphic's colour, its alpha times the canvas groups'
    float fill = 1.f;
    bool pressed = false;   // the image of a button held down
    bool disabled = false;  // the image of a button that cannot be pressed now
    bool inWorld = false;   // from a world-space canvas
};

// Widgets count when active and enabled in the live scene, with some opacity left.
void CollectInterface(const World& world, std::vector<InterfaceItem>& out);

}  // namespace engine
