#pragma once
// A canvas group sets the opacity, hit testing and interactivity of its node's whole subtree.
// Groups nest: the opacities of a node's own and its ancestors' groups multiply, and the two flags
// hold only if every one of those groups allows them. A disabled group component has no effect.
#include "engine/core/component.hpp"

namespace engine {

class Node;

class CanvasGroup : public Component {
public:
    float alpha = 1.f;            // read clamped to [0, 1]
    bool blocksRaycasts = true;   // false: nothing in the subtree can be tapped, taps pass through
    bool interactable = true;     // false: the subtree's buttons cannot be pressed (they still block)
};

// Over the node's own groups and those of all its ancestors.
float EffectiveAlpha(const Node& node);
bool GroupsBlockRaycasts(const Node& node);
bool GroupsInteractable(const Node& node);

}  // namespace engine
