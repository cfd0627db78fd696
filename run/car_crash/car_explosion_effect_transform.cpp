#include "run/car_crash/car_explosion_effect_transform.hpp"

#include "engine/reflect/registry.hpp"

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::CarExplosionEffectTransform> kCarExplosionEffectTransformType{"CarExplosionEffectTransform"};
}  // namespace
