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
// - there is no core config, or it names no campaign;
// - an enemy list entry names the player's fighter kind;
// - a level of the campaign lacks a part of the tree its components look for (the field and its parts,
//   each column's parts, prison station, door and lock, each cell's parts, anchor and drag box), or
//   its columns have not the same number of cells, three or more;
// - a level of the campaign has not as many lanes as enemy posts (a post without a lane sends nobody,
//   and its column can never be won), or has lanes and no EnemySpawnersManager to hand them out, or
//   its EnemySpawnersManager has waves of its own as well;
// - a car merge level has no spawner config (its cars would never send a fighter), or the game
//   scene's new-car pop-up has no picture for it.
// (What each file must hold on its own, and what each component needs of its tree, the loader checks.)
void CheckCampaign(const engine::content::ContentStore& content, std::vector<engine::content::LoadError>& errors);

}  // namespace Quarrix::Roadsiege
