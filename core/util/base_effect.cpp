#include "core/util/base_effect.hpp"

#include "engine/reflect/registry.hpp"

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::BaseEffect> kBaseEffectType{"BaseEffect"};
}  // namespace
