/*
 * Guards the progress reset with a dialog shared by three buttons: one opens it, and the other two
 * close it. Only the confirming click goes on, shutting the settings bar and then asking the game
 * manager for the reset.
 */
#include "ui/settings/reset_progress_buttons.hpp"

#include "core/flow/game_manager.hpp"
#include "engine/core/node.hpp"
#include "engine/reflect/registry.hpp"
#include "ui/settings/setting_bar.hpp"

namespace Quarrix {

void ResetProgressButton::OnClick() {
    UIBaseButton::OnClick();
    if (engine::Node* dialog = confirmDialog.Get()) dialog->SetActive(true);
}

// The dialog and the bar are dealt with before the reset, so both have been told to close by the
// time ResetProgress runs.
void ConfirmResetButton::OnClick() {
    UIBaseButton::OnClick();
    if (engine::Node* dialog = confirmDialog.Get()) dialog->SetActive(false);
    // Shuts the bar by pressing its own toggle, so isOpen must be checked first: a press on a shut
    // bar would open it.
    if (CloseOpenSettingBarButton* toggle = settingsToggle.Get(); toggle && toggle->isOpen) toggle->OnClick();
    if (GameManager* game = GameManager::Instance()) game->ResetProgress();
}

void CancelResetButton::OnClick() {
    UIBaseButton::OnClick();
    if (engine::Node* dialog = confirmDialog.Get()) dialog->SetActive(false);
}

}  // namespace Quarrix

// The types as content files name them.
namespace {
const engine::reflect::ComponentType<Quarrix::ResetProgressButton> kResetProgressButtonType{"ResetProgressButton", [](auto& t) {
    t.Field("confirmDialog", &Quarrix::ResetProgressButton::confirmDialog).Required();
}};
// Only the dialog is required; without a toggle the bar is left as it is and the reset still goes
// ahead.
const engine::reflect::ComponentType<Quarrix::ConfirmResetButton> kConfirmResetButtonType{"ConfirmResetButton", [](auto& t) {
    t.Field("confirmDialog", &Quarrix::ConfirmResetButton::confirmDialog).Required()
        .Field("settingsToggle", &Quarrix::ConfirmResetButton::settingsToggle);
}};
const engine::reflect::ComponentType<Quarrix::CancelResetButton> kCancelResetButtonType{"CancelResetButton", [](auto& t) {
    t.Field("confirmDialog", &Quarrix::CancelResetButton::confirmDialog).Required();
}};
}  // namespace
