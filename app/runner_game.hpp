#pragma once
// The game as the headless runner plays it: its scenes, its script verbs and its report sections.
#include <memory>
#include <optional>
#include <string>

#include "app/game_install.hpp"
#include "engine/core/file_output.hpp"
#include "engine/content/content_store.hpp"
#include "engine/core/math.hpp"
#include "engine/runner/runner.hpp"

namespace roadsiege {

// The program's name in messages, and its folder under the platform's data folder. Never change it once
// shipped: players' saves live in that folder.
inline constexpr const char* kAppName = "roadsiege";

// The game on the given content (see LoadGameContent), its world built by BuildGameWorld. With events,
// every raise on the event bus is written there as one JSON line (see event_log.hpp). contentHash is
// the content folder's (ContentHash), which recordings carry and replays must match; by default the
// build's own content's. difficulty is the factor the content was loaded with, which the report shows.
engine::RunnerGame MakeGame(std::shared_ptr<const engine::content::ContentStore> content, std::shared_ptr<engine::OutputFile> events = nullptr,
                            std::string contentHash = BuiltInContentHash(), double difficulty = 1.0);

// Where the player sees cell K of column C, in screen pixels (origin bottom-left): the centre of its drag
// box through the main camera. None, with error saying why, when there is no such cell or camera.
std::optional<engine::Vec2> CellOnScreen(engine::World& world, int column, int cell, std::string& error);

// The report sections, also used by tests.
nlohmann::ordered_json LevelReport(engine::World& world);
nlohmann::ordered_json MoneyReport(engine::World& world);
nlohmann::ordered_json ScreensReport(engine::World& world);
nlohmann::ordered_json SaveReport(engine::World& world);
nlohmann::ordered_json FieldReport(engine::World& world);
nlohmann::ordered_json HudReport(engine::World& world);
nlohmann::ordered_json SettingsReport(engine::World& world);
nlohmann::ordered_json TutorialReport(engine::World& world);
nlohmann::ordered_json PopupReport(engine::World& world);
nlohmann::ordered_json TimeScaleReport(engine::World& world);
nlohmann::ordered_json HapticsReport(engine::World& world);
nlohmann::ordered_json FightReport(engine::World& world);

}  // namespace roadsiege
