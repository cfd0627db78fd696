/*
 * Describes the fields of a material to the reflection registry by name, through a constant built
 * during static initialisation.
 */
#include "engine/render/material.hpp"

#include "engine/reflect/registry.hpp"

namespace engine {
namespace {
const reflect::RecordType<Material> kMaterial{"Material", [](auto& t) {
    t.Field("name", &Material::name)
        .Field("color", &Material::color)
        .Field("unlit", &Material::unlit)
        .Field("transparent", &Material::transparent)
        .Field("gloss", &Material::gloss);
}};
}  // namespace
}  // namespace engine
