/*
 * Slides the settings bar between a closed and an open position and flips it from a toggle button.
 * A press goes from the button to OpenBar or CloseBar, then to StartSlide, which records the
 * target and end action and starts the MoveToPosition routine. OnDisable uses that record to
 * finish a slide the routine can no longer finish.
 */
#include "ui/settings/setting_bar.hpp"

#include <glm/common.hpp>

#include "core/ui_base/ui_base_button.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix {

void SettingBar::TakeClosePosition() {
    // Later calls keep the first reading; one made in mid-slide would otherwise store a point
    // partway along as the closed position.
    if (isClosePositionTaken) return;
    isClosePositionTaken = true;
    closeStateTransform = GetNode()->Position();
}

void SettingBar::OpenBar() {
    TakeClosePosition();
    isOpen = true;
    StopAllRoutines();
    // The node has to be active before StartSlide, or the routine would not run.
    GetNode()->SetActive(true);
    const engine::Node* marker = openStateTransform.Get();
    StartSlide(marker ? marker->Position() : closeStateTransform, {});
}

void SettingBar::CloseBar() {
    TakeClosePosition();
    isOpen = false;
    StopAllRoutines();
    engine::Ref<engine::Node> node(GetNode());
    EndMovingAction hide = [node] {
        if (node) node->SetActive(false);
    };
    // A hidden bar has nothing to slide (and a hidden node runs no routines): it is put away at once.
    if (!GetNode()->ActiveInHierarchy()) {
        GetNode()->SetPosition(closeStateTransform);
        hide();
        return;
    }
    StartSlide(closeStateTransform, std::move(hide));
}

void SettingBar::StartSlide(engine::Vec3 targetPosition, EndMovingAction action) {
    isSliding = true;
    slideTarget = targetPosition;
    slideAction = action;
    StartRoutine(MoveToPosition(targetPosition, std::move(action)));
}

void SettingBar::OnDisable() {
    if (!isSliding) return;
    isSliding = false;
    StopAllRoutines();
    GetNode()->SetPosition(slideTarget);
    if (EndMovingAction action = std::move(slideAction)) action();
}

engine::Routine SettingBar::MoveToPosition(engine::Vec3 targetPosition, EndMovingAction action) {
    engine::Node* node = GetNode();
    const engine::Vec3 start = node->Position();
    float timer = 0.f;
    // With moveTime 0.25 and frames of 0.1 s the bar is drawn at 0, 0.4 and 0.8 of the way; at 0.3
    // the loop ends and the exact target is set below.
    while (timer < moveTime) {
        node->SetPosition(start + (targetPosition - start) * glm::clamp(timer / moveTime, 0.f, 1.f));
        co_await engine::WaitFrame{};
        timer += GetWorld().time.deltaTime;
    }
    node->SetPosition(targetPosition);
    // Cleared before the action runs: hiding the node can lead to OnDisable, which would otherwise
    // finish the same slide again.
    isSliding = false;
    slideAction = {};
    if (action) action();
}

void CloseOpenSettingBarButton::OnClick() {
    UIBaseButton::OnClick();
    const bool wasOpen = isOpen;
    isOpen = !isOpen;
    SettingBar* bar = settingBar.Get();
    if (!bar) return;
    if (wasOpen) bar->CloseBar();
    else bar->OpenBar();
}

}  // namespace Quarrix

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::SettingBar> kSettingBarType{"SettingBar", [](auto& t) {
    t.Field("openStateTransform", &Quarrix::SettingBar::openStateTransform).Required()
        .Field("moveTime", &Quarrix::SettingBar::moveTime).Range(0, 10);
}};
const engine::reflect::ComponentType<Quarrix::CloseOpenSettingBarButton> kCloseOpenSettingBarButtonType{"CloseOpenSettingBarButton", [](auto& t) {
    t.Field("settingBar", &Quarrix::CloseOpenSettingBarButton::settingBar).Required();
    t.template Inherit<Quarrix::UIBaseButton>();
}};
}  // namespace
