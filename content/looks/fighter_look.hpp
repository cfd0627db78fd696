#pragma once
// The look of a fighter of either side, about 1.1 units tall, facing +Z. The player's fighters are
// blue soldiers with helmets and shields; the enemies are bulkier purple brutes with horns and
// spiked shoulders, so the two sides never look alike even small and far away. A fighter is one
// merged mesh under a "Look" node (a crowd of hundreds stays cheap to draw).
namespace engine {
class Node;
}

namespace roadsiege::looks {

void AddFighterLook(engine::Node& root, bool isPlayer);

}  // namespace roadsiege::looks
