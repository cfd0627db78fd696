#pragma once
// The screen rectangle of an interface widget. The interface lives in screen pixels (origin
// bottom-left), so a widget node's world x and y are where its pivot sits on the screen; the
// rectangle reaches size x scale around it. Rotation is ignored for hit testing.
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace engine {

// Half-open [min, max) so that two rectangles sharing an edge never both hold a point on it.
struct ScreenRect {
    Vec2 min{0.f};
    Vec2 max{0.f};
    bool Contains(Vec2 point) const { return point.x >= min.x && point.x < max.x && point.y >= min.y && point.y < max.y; }
    Vec2 Centre() const { return (min + max) * 0.5f; }
    Vec2 Size() const { return max - min; }
};

class UIRect : public Component {
public:
    UIRect() = default;
    explicit UIRect(Vec2 size, Vec2 pivot = Vec2(0.5f)) : size(size), pivot(pivot) {}

    Vec2 size{100.f, 100.f};  // authored width and height in pixels, before the node's scale
    Vec2 pivot{0.5f, 0.5f};   // (0, 0) bottom-left corner, (1, 1) top-right

    // The pivot's screen position: the node's world x and y.
    Vec2 Position() const;
    // Moves the node so that its pivot lands there (world z is kept).
    void SetPosition(Vec2 screenPoint);
    ScreenRect Bounds() const;
    bool Contains(Vec2 screenPoint) const { return Bounds().Contains(screenPoint); }
    Vec2 Centre() const { return Bounds().Centre(); }
};

}  // namespace engine
