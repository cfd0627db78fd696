#include "field/contents/merge_effect_transform.hpp"

#include "engine/reflect/registry.hpp"

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::MergeEffectTransform> kMergeEffectTransformType{"MergeEffectTransform"};
}  // namespace
