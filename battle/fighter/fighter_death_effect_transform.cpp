#include "battle/fighter/fighter_death_effect_transform.hpp"

#include "engine/reflect/registry.hpp"

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::FighterDeathEffectTransform> kFighterDeathEffectTransformType{"FighterDeathEffectTransform"};
}  // namespace
