/*
 * Finds the light and the environment that count for a world and describes both components' fields
 * to the reflection registry. Both lookups share one depth-first search that starts at the roots
 * and stops at the first active, enabled component. Nothing is remembered between calls, so a
 * change in the scene shows up at the next lookup.
 */
#include "engine/render/light.hpp"

#include "engine/core/component_cast.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/reflect/registry.hpp"

namespace engine {
namespace {
template <class T>
const T* FindIn(const Node& n) {
    // An inactive node is passed over together with everything below it.
    if (!n.ActiveInHierarchy()) return nullptr;
    // Looked for in every frame, through the whole scene when there is none.
    for (std::size_t i = 0; i < n.ComponentCount(); ++i)
        if (const T* c = ComponentAs<T>(n.ComponentAt(i)); c && c->IsActiveAndEnabled()) return c;
    // A node's own components come before its children, so a parent's light wins over a child's.
    for (std::size_t i = 0; i < n.ChildCount(); ++i)
        if (const T* c = FindIn<T>(*n.Child(i))) return c;
    return nullptr;
}
template <class T>
const T* FindInWorld(const World& world) {
    for (std::size_t i = 0; i < world.RootCount(); ++i)
        if (const T* c = FindIn<T>(*world.Root(i))) return c;
    return nullptr;
}
}  // namespace

// Null when the world has no active light, so callers need their own defaults.
const DirectionalLight* DirectionalLight::Find(const World& world) { return FindInWorld<DirectionalLight>(world); }
const Environment* Environment::Find(const World& world) { return FindInWorld<Environment>(world); }

namespace {
// Built during static initialisation, so it must not rely on other files' statics.
const reflect::ComponentType<DirectionalLight> kDirectionalLight{"DirectionalLight", [](auto& t) {
    t.Field("color", &DirectionalLight::color)
        .Field("intensity", &DirectionalLight::intensity)
        .Field("shadowStrength", &DirectionalLight::shadowStrength)
        .Field("shadowDistance", &DirectionalLight::shadowDistance);
}};
const reflect::ComponentType<Environment> kEnvironment{"Environment", [](auto& t) {
    t.Field("skyTopColor", &Environment::skyTopColor)
        .Field("skyHorizonColor", &Environment::skyHorizonColor)
        .Field("ambientSkyColor", &Environment::ambientSkyColor)
        .Field("ambientGroundColor", &Environment::ambientGroundColor)
        .Field("fogColor", &Environment::fogColor)
        .Field("fogStart", &Environment::fogStart)
        .Field("fogEnd", &Environment::fogEnd)
        .Field("letterboxColor", &Environment::letterboxColor);
}};
}  // namespace

}  // namespace engine
