#pragma once
// A canvas decides where the interface below its node is drawn.
//
// Widgets under no canvas, or under a ScreenSpaceOverlay one, live in screen pixels and are drawn
// over the 3D view (their node's world x and y are the pixel position).
//
// Widgets under a WorldSpace canvas belong to something in the 3D world (a hit-point bar over a
// fighter, a money label over a car). The canvas node's world position is its anchor; its widgets are
// laid out in the canvas's units (their positions as seen from the canvas node, i.e. through its scale
// and rotation), and one unit is as many metres as the canvas node's scale says (0.01: a 100-unit bar
// is one metre long). They are drawn facing the camera, at the size the anchor's distance gives them,
// under the screen's own interface. They never catch taps.
#include <optional>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace engine {

class Camera;
class Node;

enum class CanvasRenderMode { ScreenSpaceOverlay, WorldSpace };

class Canvas : public Component {
public:
    Canvas() = default;
    explicit Canvas(CanvasRenderMode mode) : renderMode(mode) {}

    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    // World-space canvases are drawn farthest first; a higher order goes over at the same distance.
    int sortingOrder = 0;
};

// Where a world-space canvas shows this frame.
struct CanvasPlacement {
    Vec2 anchor{0.f};  // the canvas node's screen point, pixels
    float pixelsPerUnit = 1.f;
    float depth = 0.f;  // distance along the camera's view
    // A widget's screen point, from its node's world position.
    Vec2 ToScreen(const Node& canvasNode, const Vec3& widgetWorldPosition) const;
};

// None when the anchor is behind the camera or closer than its near plane.
std::optional<CanvasPlacement> PlaceWorldCanvas(const Canvas& canvas, const Camera& camera);

// The nearest enabled canvas on the node or above it; none for a widget outside every canvas.
const Canvas* CanvasOf(const Node& node);
// Under an enabled world-space canvas.
bool InWorldCanvas(const Node& node);

}  // namespace engine
