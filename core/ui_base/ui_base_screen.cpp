/*
 * Switches a panel between shown and hidden by setting its node's activity and its canvas group
 * together. Show and Hide both run AwakeInit first, so they work whether or not Awake has run.
 */
#include "core/ui_base/ui_base_screen.hpp"

#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix {

void UIBaseScreen::AwakeInit() {
    if (isInit) return;
    canvasGroup = GetNode()->GetComponent<engine::CanvasGroup>();
    if (!canvasGroup) GetWorld().LogOnce(engine::LogLevel::Error, "UIBaseScreen: the screen '" + GetNode()->Name() + "' has no canvas group");
    isInit = true;
}

void UIBaseScreen::Show() {
    AwakeInit();
    GetNode()->SetActive(true);
    // Without a canvas group the panel still appears and disappears through its node alone.
    if (canvasGroup) {
        canvasGroup->alpha = 1.f;
        canvasGroup->blocksRaycasts = true;
        canvasGroup->interactable = true;
    }
}

void UIBaseScreen::Hide() {
    AwakeInit();
    GetNode()->SetActive(false);
    if (canvasGroup) {
        canvasGroup->alpha = 0.f;
        canvasGroup->blocksRaycasts = false;
        canvasGroup->interactable = false;
    }
}

// Reads the whole hierarchy: after Show, a screen under an inactive parent still counts as not
// shown.
bool UIBaseScreen::IsShown() const { return GetNode()->ActiveInHierarchy(); }

}  // namespace Quarrix

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::UIBaseScreen> kUIBaseScreenType{"UIBaseScreen", [](auto& t) {
    t.template Requires<engine::CanvasGroup>();
}};
}  // namespace
