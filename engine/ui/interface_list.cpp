/*
 * Flattens the live widget tree into one list of items in drawing order, with screen rectangles,
 * colours and press state worked out. CollectInterface walks the nodes from the roots; Visit hands
 * opacity, press offset and current canvas down in a Frame, and Place turns a node into a
 * rectangle. Widgets in world canvases are gathered per canvas, sorted by depth and put ahead of
 * the screen's own.
 */
#include "engine/ui/interface_list.hpp"

#include <algorithm>

#include "engine/core/component_cast.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/sprite.hpp"
#include "engine/ui/ui.hpp"

namespace engine {
namespace {

struct WorldCanvas {
    const Canvas* canvas;
    CanvasPlacement placement;
    std::vector<InterfaceItem> items;
};

struct Collector {
    const UI* ui;
    const Camera* camera;
    std::vector<InterfaceItem> overlay;
    std::vector<WorldCanvas> canvases;

    // Passed by value, so what a node changes reaches its children but not its siblings. The
    // canvas is held as an index because canvases may reallocate as more are found.
    struct Frame {
        int canvas = -1;          // index of the world canvas the widgets belong to, -1 for the screen
        float pressOffset = 0.f;  // a held button's face and everything on it sink by this much
        float alpha = 1.f;        // the canvas groups' opacity down to here
    };

    void Place(const Node& n, const UIRect* rect, const Frame& f, InterfaceItem& item) const {
        const Vec3 scale = n.LossyScale();
        if (f.canvas >= 0) {
            const WorldCanvas& wc = canvases[static_cast<std::size_t>(f.canvas)];
            const Node& canvasNode = *wc.canvas->GetNode();
            const Vec3 cs = canvasNode.LossyScale();
            // The widget's scale relative to its canvas: 0.02 under a canvas of 0.01 gives 2. With
            // 0.54 pixels per unit, a width of 100 becomes 108 pixels. A canvas scale of 0 gives
            // an empty size instead of a division by zero.
            const Vec2 rel(cs.x != 0.f ? scale.x / cs.x : 0.f, cs.y != 0.f ? scale.y / cs.y : 0.f);
            const Vec2 at = wc.placement.ToScreen(canvasNode, n.Position());
            const Vec2 extent = (rect ? rect->size : Vec2(0.f)) * glm::abs(rel) * wc.placement.pixelsPerUnit;
            // The pivot is the fraction of the extent lying before the point: 0.5 of 108 pixels at
            // x = 300 spans 246 to 354.
            const Vec2 lo = at - (rect ? rect->pivot : Vec2(0.5f)) * extent;
            item.rect = {lo, lo + extent};
            item.scale = std::abs(rel.y) * wc.placement.pixelsPerUnit;
        } else if (rect) {
            item.rect = rect->Bounds();
            item.scale = std::abs(scale.y);
        } else {
            // Without a rectangle the item gets an empty one at the node's position.
            const Vec2 at(n.Position());
            item.rect = {at, at};
            item.scale = std::abs(scale.y);
        }
        item.rect.min.y -= f.pressOffset;
        item.rect.max.y -= f.pressOffset;
    }

    void Visit(const Node& n, Frame f) {
        if (!n.ActiveInHierarchy()) return;
        const UIRect* rect = nullptr;
        const Button* button = nullptr;
        // A pass of its own before the graphics, which need the rectangle, button, opacity and
        // canvas wherever those sit in the component order.
        for (std::size_t i = 0; i < n.ComponentCount(); ++i) {
            const Component* c = n.ComponentAt(i);
            if (auto* g = ComponentAs<CanvasGroup>(c)) {
                if (g->Enabled()) f.alpha *= std::clamp(g->alpha, 0.f, 1.f);
            } else if (auto* r = ComponentAs<UIRect>(c)) {
                if (!rect && r->IsActiveAndEnabled()) rect = r;
            } else if (auto* b = ComponentAs<Button>(c)) {
                if (!button && b->IsActiveAndEnabled()) button = b;
            } else if (auto* cv = ComponentAs<Canvas>(c)) {
                if (!cv->Enabled()) continue;
                if (cv->renderMode == CanvasRenderMode::WorldSpace) {
                    // With no camera there is nothing to project onto, so the whole subtree is
                    // left out.
                    if (!camera) return;
                    std::optional<CanvasPlacement> p = PlaceWorldCanvas(*cv, *camera);
                    if (!p) return;  // behind the camera: none of it shows
                    canvases.push_back({cv, *p, {}});
                    f.canvas = static_cast<int>(canvases.size() - 1);
                } else {
                    // An overlay canvas inside a world one returns its subtree to the screen.
                    f.canvas = -1;
                }
            }
        }
        // Opacity can only shrink on the way down, so nothing below could show either.
        if (f.alpha <= 0.f) return;

        const bool held = button && ui && ui->IsHeldDown(*button);
        float sink = 0.f;
        for (std::size_t i = 0; i < n.ComponentCount(); ++i) {
            auto* g = ComponentAs<Graphic>(n.ComponentAt(i));
            if (!g || !g->IsActiveAndEnabled()) continue;
            InterfaceItem item;
            item.color = g->color;
            item.color.w *= f.alpha;
            // Comes before the image branch, so a fully transparent image does not add to the
            // sink.
            if (item.color.w <= 0.f) continue;
            if (auto* img = ComponentAs<Image>(g)) {
                if (!rect) continue;  // an image needs a rectangle to fill
                item.image = img;
                item.style = SpriteLibrary::Find(img->sprite);
                item.fill = img->FillAmount();
                if (button) {
                    item.pressed = held;
                    item.disabled = !button->IsInteractableInHierarchy();
                    // The deepest style among the button's images decides how far its children
                    // sink. With a depth of 6 and a node scale of 2 they go down 12, on top of any
                    // offset from above.
                    if (held && item.style) sink = std::max(sink, item.style->depth);
                }
            } else if (auto* text = ComponentAs<Text>(g)) {
                if (text->text.empty()) continue;
                item.text = text;
            } else {
                continue;
            }
            item.inWorld = f.canvas >= 0;
            Place(n, rect, f, item);
            (f.canvas >= 0 ? canvases[static_cast<std::size_t>(f.canvas)].items : overlay).push_back(item);
        }
        // What sits on a held button goes down with its face.
        if (sink > 0.f) f.pressOffset += sink * std::abs(n.LossyScale().y);
        for (std::size_t i = 0; i < n.ChildCount(); ++i) Visit(*n.Child(i), f);
    }
};

}  // namespace

// Rebuilds the list from scratch; whatever out held is discarded.
void CollectInterface(const World& world, std::vector<InterfaceItem>& out) {
    out.clear();
    Collector c{world.GetSubsystem<UI>(), Camera::Main(world), {}, {}};
    for (std::size_t i = 0; i < world.RootCount(); ++i) c.Visit(*world.Root(i), {});
    // Farther canvases come first, so nearer ones cover them: depth 20 goes before depth 5. At
    // equal depth the lower sorting order goes first, and the stable sort leaves full ties in tree
    // order.
    std::stable_sort(c.canvases.begin(), c.canvases.end(), [](const WorldCanvas& a, const WorldCanvas& b) {
        if (a.placement.depth != b.placement.depth) return a.placement.depth > b.placement.depth;
        return a.canvas->sortingOrder < b.canvas->sortingOrder;
    });
    for (auto& wc : c.canvases) out.insert(out.end(), wc.items.begin(), wc.items.end());
    // Appended last so that the screen's own interface is drawn over the world canvases.
    out.insert(out.end(), c.overlay.begin(), c.overlay.end());
}

}  // namespace engine
