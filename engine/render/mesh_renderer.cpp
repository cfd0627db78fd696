/*
 * Gives a renderer private copies of shared materials on demand. Each slot has a weak pointer
 * beside it recording the copy made for it, and a slot counts as owned while the two still name
 * the same object. Replacing a slot's material therefore needs no bookkeeping: the comparison
 * simply stops matching.
 */
#include "engine/render/mesh_renderer.hpp"
#include "engine/reflect/registry.hpp"

namespace engine {

std::shared_ptr<Material> MeshRenderer::sharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials.front(); }

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (sharedMaterials.empty()) sharedMaterials.push_back(std::move(material));
    else sharedMaterials.front() = std::move(material);
}

bool MeshRenderer::HasOwnMaterial(std::size_t slot) const {
    if (slot >= sharedMaterials.size() || slot >= own_.size() || !sharedMaterials[slot]) return false;
    // If the copy has died, lock gives null, which cannot equal the slot's material since that was
    // checked to be non-null.
    return own_[slot].lock() == sharedMaterials[slot];
}

Material* MeshRenderer::OwnSlot(std::size_t slot) {
    if (slot >= sharedMaterials.size() || !sharedMaterials[slot]) return nullptr;
    if (HasOwnMaterial(slot)) return sharedMaterials[slot].get();
    auto copy = std::make_shared<Material>(*sharedMaterials[slot]);
    copy->name += " (Instance)";
    if (own_.size() < sharedMaterials.size()) own_.resize(sharedMaterials.size());
    // Recorded before the move below, which leaves copy empty.
    own_[slot] = copy;
    sharedMaterials[slot] = std::move(copy);
    return sharedMaterials[slot].get();
}

Material* MeshRenderer::material() { return OwnSlot(0); }

const std::vector<std::shared_ptr<Material>>& MeshRenderer::materials() {
    // OwnSlot replaces elements but never resizes sharedMaterials, so the index loop stays valid.
    for (std::size_t i = 0; i < sharedMaterials.size(); ++i) OwnSlot(i);
    return sharedMaterials;
}

Material* MeshRenderer::SetMaterial(const std::shared_ptr<Material>& source) {
    // Passing the copy slot 0 already owns keeps it: OwnSlot recognises it and makes no second
    // one.
    SetSharedMaterial(source);
    return OwnSlot(0);
}

namespace {
const reflect::ComponentType<MeshRenderer> kMeshRenderer{"MeshRenderer", [](auto& t) {
    t.Field("materials", &MeshRenderer::sharedMaterials).Field("mesh", &MeshRenderer::mesh).Names("mesh").Field("castShadows", &MeshRenderer::castShadows);
}};
const reflect::ComponentType<SkinnedMeshRenderer> kSkinnedMeshRenderer{"SkinnedMeshRenderer", [](auto& t) { t.template Inherit<MeshRenderer>(); }};
}  // namespace

}  // namespace engine
