/*
 * Binds a component to the button on its own node, so that a press reaches the virtual OnClick
 * through a listener added once.
 */
#include "core/ui_base/ui_base_button.hpp"

#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/button.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix {

void UIBaseButton::AwakeInit() {
    if (isInit) return;
    // Set before the lookup: repeated calls never add a second listener, and a node without a
    // button is not searched again.
    isInit = true;
    button = GetNode()->GetComponent<engine::Button>();
    if (!button) {
        GetWorld().LogOnce(engine::LogLevel::Error, "UIBaseButton: the node '" + GetNode()->Name() + "' carries no interface button");
        return;
    }
    engine::Ref<UIBaseButton> self(this);
    button->AddListener([self] {
        if (self) self->OnClick();
    });
}

}  // namespace Quarrix

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::UIBaseButton> kUIBaseButtonType{"UIBaseButton", [](auto& t) {
    t.template Requires<engine::Button>();
}};
}  // namespace
