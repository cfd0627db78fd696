/*
 * Answers what the canvas groups above a node add up to, by walking from the node to its root and
 * folding each enabled group into one value, with nothing cached between calls.
 */
#include "engine/ui/canvas_group.hpp"
#include "engine/reflect/registry.hpp"

#include <glm/common.hpp>

#include "engine/core/node.hpp"

namespace engine {
namespace {
template <class F>
void ForEachGroup(const Node& node, F&& f) {
    for (const Node* n = &node; n; n = n->Parent()) {
        for (std::size_t i = 0; i < n->ComponentCount(); ++i) {
            auto* g = CachedCast<const CanvasGroup>(n->ComponentAt(i));
            if (g && g->Enabled()) f(*g);
        }
    }
}
}  // namespace

float EffectiveAlpha(const Node& node) {
    float a = 1.f;
    // Clamped per group before multiplying, so alphas of 2 and 0.5 give 0.5, not 1; without groups
    // the result stays 1.
    ForEachGroup(node, [&](const CanvasGroup& g) { a *= glm::clamp(g.alpha, 0.f, 1.f); });
    return a;
}

bool GroupsBlockRaycasts(const Node& node) {
    bool ok = true;
    // A false does not end the walk; ok just stays false from then on.
    ForEachGroup(node, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
    return ok;
}

bool GroupsInteractable(const Node& node) {
    bool ok = true;
    ForEachGroup(node, [&](const CanvasGroup& g) { ok = ok && g.interactable; });
    return ok;
}

namespace {
const reflect::ComponentType<CanvasGroup> kCanvasGroup{"CanvasGroup", [](auto& t) {
    t.Field("alpha", &CanvasGroup::alpha).Field("blocksRaycasts", &CanvasGroup::blocksRaycasts).Field("interactable", &CanvasGroup::interactable);
}};
}  // namespace

}  // namespace engine
