/*
 * Records the material slots of the skinned mesh renderers found from the node down, and swaps
 * them for a flash or a lasting material. Three vectors share one index per renderer; AwakeInit
 * sizes them once, and the methods that touch materials reach it first, so they work before Awake.
 * Both material changes follow one order: record if not yet done, kill running tweens, restore the
 * recorded slots, then apply the new material.
 */
#include "core/util/mesh_coloring_component.hpp"

#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/reflect/registry.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/tween/tweens.hpp"

namespace Quarrix {
namespace {
// The flash's colour: far above white, so the hit material glows before it goes.
const engine::Vec4 kFlashColor{255.f, 255.f, 255.f, 1.f};
}  // namespace

void MeshColoringComponent::Awake() { AwakeInit(); }

void MeshColoringComponent::AwakeInit() {
    if (isInit) return;
    isInit = true;
    skinnedMeshRenderers.clear();
    // The list is taken once: a renderer added to the body later is neither coloured nor restored.
    for (engine::SkinnedMeshRenderer* r : GetNode()->GetComponentsInChildren<engine::SkinnedMeshRenderer>(true)) skinnedMeshRenderers.emplace_back(r);
    coloringTweens.assign(skinnedMeshRenderers.size(), engine::TweenHandle());
    startMaterials.assign(skinnedMeshRenderers.size(), {});
}

void MeshColoringComponent::Start() {
    // Skipped when a hit or a new material came before Start: recording now would store that
    // material as the authored one.
    if (!materialsRecorded) InitDefaultMaterials();
}

void MeshColoringComponent::InitDefaultMaterials() {
    AwakeInit();
    materialsRecorded = true;
    for (std::size_t i = 0; i < skinnedMeshRenderers.size(); ++i)
        if (engine::SkinnedMeshRenderer* r = skinnedMeshRenderers[i].Get()) startMaterials[i] = r->sharedMaterials;
}

void MeshColoringComponent::StopHitColoring() {
    AwakeInit();
    // Killing a tween leaves the flash material in place; SetDefaultMaterial has to follow to
    // bring the recorded slots back.
    for (engine::TweenHandle& t : coloringTweens) t.Kill();
}

void MeshColoringComponent::SetDefaultMaterial() {
    AwakeInit();
    for (std::size_t i = 0; i < skinnedMeshRenderers.size(); ++i) {
        engine::SkinnedMeshRenderer* r = skinnedMeshRenderers[i].Get();
        if (!r || startMaterials[i].empty()) continue;
        r->sharedMaterials = startMaterials[i];
    }
}

void MeshColoringComponent::ColoringMaterials(const std::shared_ptr<engine::Material>& endMaterial, float effectTime) {
    AwakeInit();
    // A hit before the first frame: the authored slots are still what they were made with.
    if (!materialsRecorded) InitDefaultMaterials();
    StopHitColoring();
    // Must come before the loop: otherwise the material saved there could be an unfinished
    // flash's, and the tween's end would bring that back.
    SetDefaultMaterial();
    if (!endMaterial) return;
    engine::Tweens* tweens = GetWorld().GetSubsystem<engine::Tweens>();
    for (std::size_t i = 0; i < skinnedMeshRenderers.size(); ++i) {
        engine::SkinnedMeshRenderer* r = skinnedMeshRenderers[i].Get();
        if (!r) continue;
        std::shared_ptr<engine::Material> before = r->sharedMaterial();
        r->SetMaterial(endMaterial);
        if (!tweens) continue;  // no tween facility: the flash stays until the next restore
        // The callback holds a Ref because the renderer may be gone when the tween ends.
        engine::Ref<engine::SkinnedMeshRenderer> renderer(r);
        coloringTweens[i] = tweens->ColorTo(r, kFlashColor, effectTime);
        coloringTweens[i].OnComplete([renderer, before] {
            if (engine::SkinnedMeshRenderer* live = renderer.Get()) live->SetSharedMaterial(before);
        });
    }
}

void MeshColoringComponent::SetNewMaterial(const std::shared_ptr<engine::Material>& material) {
    AwakeInit();
    if (!materialsRecorded) InitDefaultMaterials();
    StopHitColoring();
    SetDefaultMaterial();
    for (const auto& ref : skinnedMeshRenderers) {
        engine::SkinnedMeshRenderer* r = ref.Get();
        if (!r) continue;
        // With no slots the loop below would assign nothing, so one is added.
        if (r->sharedMaterials.empty()) r->sharedMaterials.push_back(material);
        else for (auto& slot : r->sharedMaterials) slot = material;
    }
}

}  // namespace Quarrix

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::MeshColoringComponent> kMeshColoringComponentType{"MeshColoringComponent"};
}  // namespace
