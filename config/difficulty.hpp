#pragma once
// The designers' difficulty knob: the hit points and the blow damage of every enemy fighter kind
// scaled by one factor, applied to the loaded content before anything is built from it, so that a
// level can be played harder or easier without editing a file.
#include <vector>

#include "engine/content/content_store.hpp"

namespace Quarrix::Roadsiege {

// The factors the knob accepts, and the one that leaves the content as authored.
inline constexpr double kMinDifficulty = 0.25;
inline constexpr double kMaxDifficulty = 8.0;
inline constexpr double kDefaultDifficulty = 1.0;

// Multiplies the start hit points (HpConfig) and the damage (FighterAttackConfig) of every fighter
// kind whose fighter is not the player's by factor. A record an enemy kind shares with anything else
// (a player's fighter kind, a car) cannot be scaled alone: each such record is a fault in errors, and
// nothing is changed. A factor of 1 changes nothing and looks at nothing.
void ApplyDifficulty(engine::content::ContentStore& content, double factor, std::vector<engine::content::LoadError>& errors);

}  // namespace Quarrix::Roadsiege
