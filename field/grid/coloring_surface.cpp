/*
 * Shows a fill by scaling the surface's node along x, and switches the node off while the fill is
 * negligible.
 */
#include "field/grid/coloring_surface.hpp"

#include "engine/core/node.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {

void ColoringSurface::Awake() { GetNode()->SetActive(false); }

void ColoringSurface::UpdatSurface(float fillAmount) {
    engine::Node* node = GetNode();
    const engine::Vec3 scale = node->LocalScale();
    // The y and z scales are read back first so they survive; a fillAmount of exactly 0.01 still
    // hides the node.
    node->SetLocalScale(engine::Vec3(fillAmount, scale.y, scale.z));
    node->SetActive(fillAmount > kVisibleFill);
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::ColoringSurface> kColoringSurfaceType{"ColoringSurface", [](auto& t) {
    t.Field("span", &Quarrix::Roadsiege::ColoringSurface::span);
}};
}  // namespace
