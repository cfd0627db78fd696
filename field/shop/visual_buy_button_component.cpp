/*
 * Swaps the sprite of the Image on its own node when the owning button reports that it can or
 * cannot be pressed.
 */
#include "field/shop/visual_buy_button_component.hpp"

#include "engine/core/node.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/reflect/registry.hpp"

// Until this lookup has succeeded, both setters do nothing.
void VisualBuyButtonComponent::Awake() { image = GetNode()->GetComponent<engine::Image>(); }

void VisualBuyButtonComponent::SetActiveSprite() {
    if (image) image->sprite = activeSprite;
}

void VisualBuyButtonComponent::SetInactiveSprite() {
    if (image) image->sprite = inActiveSprite;
}

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<VisualBuyButtonComponent> kVisualBuyButtonComponentType{"VisualBuyButtonComponent", [](auto& t) {
    t.Field("activeSprite", &VisualBuyButtonComponent::activeSprite)
        .Names("sprite")
        .Field("inActiveSprite", &VisualBuyButtonComponent::inActiveSprite)
        .Names("sprite");
    // The Image must sit on this same node, since Awake does not search children.
    t.template Requires<engine::Image>();
}};
}  // namespace
