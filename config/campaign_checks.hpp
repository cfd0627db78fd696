#pragma once
// What the campaign needs of its records taken together, beyond each file being sound on its own:
// run once the content has loaded, each fault named by its file and JSON pointer like a load fault.
#include <string_view>
#include <vector>

#include "engine/content/content_store.hpp"

namespace Quarrix::Roadsiege {

// The scene whose new-car pop-up holds the cars' pictures.
inline constexpr std::string_view kGameSceneId = "scenes/game";

// Appends a fault for every one found:
// for every core config (there is normally one):
// - there is none, or it lists no level;
// - the reward table has fewer entries than the level list;
// - an enemy list names no fighter, or a fighter that is not an enemy;
// - a level has more enemy posts than its enemy config has lists (a post without a list sends nobody,
//   and its column can never be won);
// - a car merge level has no spawner config (its cars would never send a fighter), or the game
//   scene's new-car pop-up has no picture for it.
void CheckCampaign(const engine::content::ContentStore& content, std::vector<engine::content::LoadError>& errors);

}  // namespace Quarrix::Roadsiege
