/*
 * Turns level events into reports for the publisher's SDK. While the component is enabled, the
 * start event stores the level's number in current_id and the finish event sends that stored
 * number with the outcome. The number is taken at the start and not looked up again at the end, so
 * a finish report names the level that began even if the level manager's index has moved on by
 * then.
 */
#include "analytics/analytics_manager.hpp"

#include "core/events/event_manager.hpp"
#include "core/events/event_tables.hpp"
#include "core/flow/game_manager.hpp"
#include "core/flow/level_manager.hpp"
#include "core/util/saturating_int.hpp"
#include "engine/core/world.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {
namespace {
// The publisher's game-type tag for this game.
constexpr const char* kGameType = "idle";
}  // namespace

void AnalyticsManager::OnEnable() {
    EventManager::StartListening(CoreLevelEvents::StartNewLevel, this, &AnalyticsManager::OnStartNewLevel);
    EventManager::StartListening(CoreLevelEvents::LevelFinish, this, &AnalyticsManager::OnLevelFinish);
}

// Mirrors OnEnable pair for pair: a listener added there needs its counterpart here.
void AnalyticsManager::OnDisable() {
    EventManager::StopListening(CoreLevelEvents::StartNewLevel, this, &AnalyticsManager::OnStartNewLevel);
    EventManager::StopListening(CoreLevelEvents::LevelFinish, this, &AnalyticsManager::OnLevelFinish);
}

void AnalyticsManager::OnStartNewLevel() {
    GameManager* game = GameManager::Instance();
    const LevelManager* levels = game ? game->LevelManager() : nullptr;
    // Index 0 becomes level 1, and the saturating add keeps the largest index from overflowing.
    // Without a game or level manager the earlier number stays.
    if (levels) current_id = SaturatingAdd(levels->CurrentLevelIndex(), 1);
}

void AnalyticsManager::OnLevelFinish(bool isWin) { SendEnd(std::to_string(current_id), isWin ? engine::LevelResult::Win : engine::LevelResult::Lose); }

void AnalyticsManager::SendEnd(const std::string& level_id, engine::LevelResult result) {
    if (auto* sdk = GetWorld().GetSubsystem<engine::PublisherSdk>()) sdk->ReportLevelFinished(level_id, result, "", "", kGameType);
}

void AnalyticsManager::SendStart(const std::string& level_id) {
    if (auto* sdk = GetWorld().GetSubsystem<engine::PublisherSdk>()) sdk->ReportLevelStart(level_id, true, "", kGameType);
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::AnalyticsManager> kAnalyticsManagerType{"AnalyticsManager"};
}  // namespace
