#include "engine/render/material.hpp"

#include "engine/reflect/registry.hpp"

namespace engine {
namespace {
const reflect::RecordType<Material> kMaterial{"Material", [](auto& t) { t.Field("name", &Material::name).Field("color", &Material::color); }};
}  // namespace
}  // namespace engine
