/*
 * Moves a fill image and a finish icon along with the fighters' percent event. Awake finds the
 * icon controller, OnEnable empties the bar and then subscribes, and OnDisable unsubscribes. In
 * between, each event goes through UpdateFillBar, which starts a tween for the fill but switches
 * the icon at once.
 */
#include "ui/screens/progress_bar.hpp"

#include "core/events/event_manager.hpp"
#include "core/events/event_tables.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/reflect/registry.hpp"
#include "engine/tween/tweens.hpp"
#include "engine/ui/graphic.hpp"

namespace Quarrix::Roadsiege {

void FinishBarIconController::ActivateFinishImage() {
    if (engine::Image* image = finishImage.Get()) image->sprite = blueIconSprite;
}

void FinishBarIconController::DeActivateFinishImage() {
    if (engine::Image* image = finishImage.Get()) image->sprite = defaultIconSprite;
}

void ProgressBar::Awake() {
    // Without a controller the bar still works: the lack is logged, and UpdateFillBar then moves
    // the fill alone.
    finishBarIconController = GetNode()->GetComponentInChildren<FinishBarIconController>(true);
    if (!finishBarIconController)
        GetWorld().LogOnce(engine::LogLevel::Error, "ProgressBar on '" + GetNode()->Name() + "': no FinishBarIconController on its node or below; add one with the finish icon");
}

void ProgressBar::OnEnable() {
    // Empty from the first frame the screen shows: tweened down from the last level's fill, the bar
    // came up with that level's red still in it, shrinking for half a second.
    if (engine::Image* image = fillImage.Get()) {
        // Has to come before the fill is zeroed: a tween still running from the last showing would
        // go on writing its own values over the 0.
        if (auto* tweens = GetWorld().GetSubsystem<engine::Tweens>()) tweens->Kill(*image);
        image->SetFillAmount(0.f);
    }
    // The fill is already at 0, so this call is here for the icon: 0 lies below kFullShare, which
    // puts the default sprite back after a level that had filled the bar.
    UpdateFillBar(0.f);
    EventManager::StartListening(FightEvents::UpdateFightersPercent, this, &ProgressBar::OnUpdateFightersPercent);
}

// Names the same event, object and method as the subscription in OnEnable, so the two must be
// changed together.
void ProgressBar::OnDisable() { EventManager::StopListening(FightEvents::UpdateFightersPercent, this, &ProgressBar::OnUpdateFightersPercent); }

// The icon goes by the target, not by the fill as drawn: 0.9995 switches it to blue while the
// tween is only starting, and 0.99 keeps the default sprite. Without the tween subsystem the fill
// stays where it is, but the icon still switches. The amount is passed on without clamping.
void ProgressBar::UpdateFillBar(float fillAmount) {
    if (engine::Image* image = fillImage.Get())
        if (auto* tweens = GetWorld().GetSubsystem<engine::Tweens>()) tweens->FillAmountTo(image, fillAmount, fillAmountSpeed);
    if (FinishBarIconController* icon = finishBarIconController.Get()) {
        if (fillAmount < kFullShare) icon->DeActivateFinishImage();
        else icon->ActivateFinishImage();
    }
}

void ProgressBar::OnUpdateFightersPercent(float fillAmount) { UpdateFillBar(fillAmount); }

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::FinishBarIconController> kFinishBarIconControllerType{"FinishBarIconController", [](auto& t) {
    t.Field("finishImage", &Quarrix::Roadsiege::FinishBarIconController::finishImage)
        .Field("defaultIconSprite", &Quarrix::Roadsiege::FinishBarIconController::defaultIconSprite)
        .Names("sprite")
        .Field("blueIconSprite", &Quarrix::Roadsiege::FinishBarIconController::blueIconSprite)
        .Names("sprite");
}};
// The range's lower end keeps the tween's duration above zero. The icon controller is no field
// here, since Awake looks it up, so it is asked for as a component below.
const engine::reflect::ComponentType<Quarrix::Roadsiege::ProgressBar> kProgressBarType{"ProgressBar", [](auto& t) {
    t.Field("fillImage", &Quarrix::Roadsiege::ProgressBar::fillImage).Required().MustBeSet()
        .Field("fillAmountSpeed", &Quarrix::Roadsiege::ProgressBar::fillAmountSpeed).Range(0.01, 100);
    t.template RequiresBelow<Quarrix::Roadsiege::FinishBarIconController>();
}};
}  // namespace
