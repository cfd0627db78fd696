#pragma once
// Starting over: the settings bar's reset button asks first, in a dialog of its own; only the
// dialog's confirm button resets the progress (GameManager::ResetProgress), its cancel button just
// closes it.
#include "core/ui_base/ui_base_button.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class Node;
}

namespace Quarrix {

class CloseOpenSettingBarButton;

class ResetProgressButton : public UIBaseButton {
public:
    engine::Ref<engine::Node> confirmDialog;  // authored, inactive until asked

    void OnClick() override;
};

class ConfirmResetButton : public UIBaseButton {
public:
    engine::Ref<engine::Node> confirmDialog;
    // Authored, may be absent: the settings bar's toggle, so the bar is shut for the new start.
    engine::Ref<CloseOpenSettingBarButton> settingsToggle;

    void OnClick() override;
};

class CancelResetButton : public UIBaseButton {
public:
    engine::Ref<engine::Node> confirmDialog;

    void OnClick() override;
};

}  // namespace Quarrix
