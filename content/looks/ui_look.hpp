#pragma once
// The look of the interface: the sprites of the buttons, bars and panels (drawn in code), the labels'
// type, the win, lose and boot screens' decoration, and the confetti and merge sparkles.
#include "engine/core/math.hpp"

namespace engine {
class Node;
class ParticleSystem;
class Text;
class World;
}  // namespace engine

namespace roadsiege::looks {

// Registers every sprite the game's interface names (once; again is harmless).
void RegisterInterfaceSprites();
// A button's label: bold white with a dark outline in the button's shade.
void StyleButtonLabel(engine::Text& label, float size, engine::Vec4 outline);
// The outline colour that suits a sprite's labels.
engine::Vec4 LabelOutlineFor(const char* sprite);
// A full-screen veil, a panel, a ribbon title and (on a win) three stars; the screen's own button
// stays on top, so this goes first under the screen node.
void DecorateResultScreen(engine::World& world, engine::Node& screen, engine::Vec2 size, bool isWin);
// The boot screen's background and title around its progress bar.
void DecorateBootScreen(engine::World& world, engine::Node& canvas, engine::Vec2 size);
void StyleConfetti(engine::ParticleSystem& confetti);
void StyleMergeSparkles(engine::ParticleSystem& sparkles);

}  // namespace roadsiege::looks
