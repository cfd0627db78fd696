/*
 * Projects world-space canvases onto the screen and finds the canvas that governs a node.
 * PlaceWorldCanvas reduces a canvas to an anchor, a scale and a depth, from which ToScreen places
 * single widgets. The lookups climb the parent chain from the node itself.
 */
#include "engine/ui/canvas.hpp"

#include "engine/core/portable_math.hpp"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/node.hpp"
#include "engine/reflect/registry.hpp"
#include "engine/render/camera.hpp"

namespace engine {

Vec2 CanvasPlacement::ToScreen(const Node& canvasNode, const Vec3& widgetWorldPosition) const {
    // Takes out the canvas node's position, rotation and scale; local z is then dropped, so the
    // layout stays flat to the screen.
    const Vec3 local = canvasNode.InverseTransformPoint(widgetWorldPosition);
    return anchor + Vec2(local.x, local.y) * pixelsPerUnit;
}

std::optional<CanvasPlacement> PlaceWorldCanvas(const Canvas& canvas, const Camera& camera) {
    const Node& node = *canvas.GetNode();
    const Vec3 s = camera.WorldToScreenPoint(node.Position());
    // Written as a negation so that a NaN depth is refused too.
    if (!(s.z > camera.nearClipPlane)) return std::nullopt;
    // Pixels per metre at that depth: the screen's height spans 2 tan(fov / 2) metres there.
    const float pixelsPerMetre = camera.PixelSize().y / (2.f * s.z * portable::Tan(glm::radians(camera.fieldOfView) * 0.5f));
    const float unit = std::abs(node.LossyScale().x);
    CanvasPlacement p;
    p.anchor = Vec2(s.x, s.y);
    // With 1080 pixels of height, a 60 degree field of view and depth 10, a metre is about 93.5
    // pixels; at scale 0.01 a unit is 0.935.
    p.pixelsPerUnit = pixelsPerMetre * unit;
    p.depth = s.z;
    return p;
}

const Canvas* CanvasOf(const Node& node) {
    for (const Node* n = &node; n; n = n->Parent()) {
        for (std::size_t i = 0; i < n->ComponentCount(); ++i) {
            auto* c = CachedCast<const Canvas>(n->ComponentAt(i));
            if (c && c->Enabled()) return c;
        }
    }
    return nullptr;
}

// The nearest enabled canvas decides: an overlay canvas nested inside a world-space one gives
// false.
bool InWorldCanvas(const Node& node) {
    const Canvas* c = CanvasOf(node);
    return c && c->renderMode == CanvasRenderMode::WorldSpace;
}

namespace {
const reflect::EnumType<CanvasRenderMode> kCanvasRenderMode{"CanvasRenderMode",
                                                          {{"ScreenSpaceOverlay", CanvasRenderMode::ScreenSpaceOverlay}, {"WorldSpace", CanvasRenderMode::WorldSpace}}};
const reflect::ComponentType<Canvas> kCanvas{"Canvas", [](auto& t) { t.Field("renderMode", &Canvas::renderMode).Field("sortingOrder", &Canvas::sortingOrder); }};
}  // namespace

}  // namespace engine
