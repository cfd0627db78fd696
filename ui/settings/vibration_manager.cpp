/*
 * Maps game events to haptic patterns. Six bus events each have a handler that picks a pattern and
 * passes it to PlayVibration, the one place that checks the player's switch and reaches the
 * haptics service. The component keeps no state between events, so the handlers do not depend on
 * the order in which they are called. A further event needs a handler and a line in both OnEnable
 * and OnDisable.
 */
#include "ui/settings/vibration_manager.hpp"

#include "core/events/event_manager.hpp"
#include "core/events/event_tables.hpp"
#include "core/flow/game_manager.hpp"
#include "core/save/save_load_controller.hpp"
#include "engine/core/world.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix {

void VibrationManager::OnEnable() {
    EventManager::StartListening(CoreLevelEvents::LevelFinish, this, &VibrationManager::OnLevelFinish);
    EventManager::StartListening(BuyEvents::BuyNewCellContent, this, &VibrationManager::OnBuyNewCellContent);
    EventManager::StartListening(BuyEvents::BuyNewRow, this, &VibrationManager::OnBuyNewRow);
    EventManager::StartListening(Roadsiege::FightEvents::CarExplosion, this, &VibrationManager::OnCarExplosion);
    EventManager::StartListening(UIEvents::ClickCoreButton, this, &VibrationManager::OnClickCoreButton);
    EventManager::StartListening(Roadsiege::MergeEvents::MergeCar, this, &VibrationManager::OnMergeCar);
}

// Mirrors OnEnable line for line, with the same event, object and method in each pair. A pair left
// out here would stay registered after disabling, and be registered again at the next enabling.
void VibrationManager::OnDisable() {
    EventManager::StopListening(CoreLevelEvents::LevelFinish, this, &VibrationManager::OnLevelFinish);
    EventManager::StopListening(BuyEvents::BuyNewCellContent, this, &VibrationManager::OnBuyNewCellContent);
    EventManager::StopListening(BuyEvents::BuyNewRow, this, &VibrationManager::OnBuyNewRow);
    EventManager::StopListening(Roadsiege::FightEvents::CarExplosion, this, &VibrationManager::OnCarExplosion);
    EventManager::StopListening(UIEvents::ClickCoreButton, this, &VibrationManager::OnClickCoreButton);
    EventManager::StopListening(Roadsiege::MergeEvents::MergeCar, this, &VibrationManager::OnMergeCar);
}

// Stays silent when the game manager, the save record or the haptics service is missing: with no
// record to read, the switch counts as off. Other code can call this directly and still respects
// the player's setting.
void VibrationManager::PlayVibration(engine::HapticPattern preset) {
    GameManager* game = GameManager::Instance();
    SaveLoadController* save = game ? game->MSaveLoad() : nullptr;
    if (!save || !save->GetIsOnSettingButton(SettingButtonType::Vibro)) return;
    if (auto* haptics = GetWorld().GetSubsystem<engine::Haptics>()) haptics->Play(preset);
}

// The one handler whose pattern depends on what the event carries: a win and a loss feel
// different. The others ignore their arguments, so a cheap and a costly purchase feel the same.
void VibrationManager::OnLevelFinish(bool isWin) { PlayVibration(isWin ? engine::HapticPattern::Success : engine::HapticPattern::Failure); }
void VibrationManager::OnBuyNewCellContent(int /*cost*/) { PlayVibration(engine::HapticPattern::MediumImpact); }
void VibrationManager::OnBuyNewRow() { PlayVibration(engine::HapticPattern::MediumImpact); }
void VibrationManager::OnCarExplosion() { PlayVibration(engine::HapticPattern::MediumImpact); }
void VibrationManager::OnClickCoreButton() { PlayVibration(engine::HapticPattern::MediumImpact); }
void VibrationManager::OnMergeCar(int /*mergeIndex*/) { PlayVibration(engine::HapticPattern::MediumImpact); }

}  // namespace Quarrix

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::VibrationManager> kVibrationManagerType{"VibrationManager"};
}  // namespace
