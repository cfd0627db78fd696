#include "engine/ui/rect.hpp"
#include "engine/reflect/registry.hpp"

#include "engine/core/node.hpp"

namespace engine {

Vec2 UIRect::Position() const {
    const Vec3 p = GetNode()->Position();
    return {p.x, p.y};
}

void UIRect::SetPosition(Vec2 screenPoint) {
    Node& n = *GetNode();
    n.SetPosition(Vec3(screenPoint, n.Position().z));
}

ScreenRect UIRect::Bounds() const {
    const Vec3 scale = GetNode()->LossyScale();
    const Vec2 extent = size * Vec2(scale.x, scale.y);
    const Vec2 a = Position() - pivot * extent;
    const Vec2 b = a + extent;
    // A negative scale mirrors the rectangle; it still covers the same stretch of screen.
    return {glm::min(a, b), glm::max(a, b)};
}

namespace {
const reflect::ComponentType<UIRect> kUIRect{"UIRect", [](auto& t) { t.Field("size", &UIRect::size).Field("pivot", &UIRect::pivot); }};
}  // namespace

}  // namespace engine
