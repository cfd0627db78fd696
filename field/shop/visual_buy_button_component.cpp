#include "field/shop/visual_buy_button_component.hpp"

#include "engine/core/node.hpp"
#include "engine/ui/graphic.hpp"

void VisualBuyButtonComponent::Awake() { image = GetNode()->GetComponent<engine::Image>(); }

void VisualBuyButtonComponent::SetActiveSprite() {
    if (image) image->sprite = activeSprite;
}

void VisualBuyButtonComponent::SetInactiveSprite() {
    if (image) image->sprite = inActiveSprite;
}
