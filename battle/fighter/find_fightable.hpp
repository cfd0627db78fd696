#pragma once
// Triggers react to what stands on the entering collider's own node, never on its parents.
#include "battle/fighter/i_fightable.hpp"
#include "engine/core/node.hpp"

namespace Quarrix::Roadsiege {

inline IFightable* FightableOn(const engine::Node* node) {
    if (!node) return nullptr;
    for (std::size_t i = 0; i < node->ComponentCount(); ++i)
        if (auto* f = dynamic_cast<IFightable*>(node->ComponentAt(i))) return f;
    return nullptr;
}

}  // namespace Quarrix::Roadsiege
