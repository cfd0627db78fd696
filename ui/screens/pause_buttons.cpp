/*
 * Pauses and resumes the world through one hold reason and one panel. The two clicks mirror each
 * other: pausing sets the hold and then shows the panel, resuming hides the panel and then lifts
 * the hold.
 */
#include "ui/screens/pause_buttons.hpp"

#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {

void PauseButton::OnClick() {
    UIBaseButton::OnClick();
    GetWorld().stepping.Hold(engine::HoldReason::Player, true);
    if (engine::Node* panel = pausePanel.Get()) panel->SetActive(true);
}

void ResumeButton::OnClick() {
    UIBaseButton::OnClick();
    if (engine::Node* panel = pausePanel.Get()) panel->SetActive(false);
    // Has to name the reason PauseButton set, or the world would stay held. Holds under other
    // reasons are not lifted here.
    GetWorld().stepping.Hold(engine::HoldReason::Player, false);
}

}  // namespace Quarrix::Roadsiege

// The types as content files name them.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::PauseButton> kPauseButtonType{"PauseButton", [](auto& t) {
    t.Field("pausePanel", &Quarrix::Roadsiege::PauseButton::pausePanel).Required();
}};
const engine::reflect::ComponentType<Quarrix::Roadsiege::ResumeButton> kResumeButtonType{"ResumeButton", [](auto& t) {
    t.Field("pausePanel", &Quarrix::Roadsiege::ResumeButton::pausePanel).Required();
}};
}  // namespace
