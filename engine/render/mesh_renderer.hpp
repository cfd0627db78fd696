#pragma once
// A renderer with material slots.
//
// sharedMaterials are the slots as authored: pointers that other renderers may share. material()
// and materials() give this renderer its own copy of a slot the first time they are asked for it
// (named "<name> (Instance)"), put the copy into the slot, and return the same copy from then on,
// so a colour change through them touches this renderer only. Putting another material into a
// slot (through sharedMaterials or SetSharedMaterial) ends that slot's copy; the next material()
// makes a fresh one.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/render/material.hpp"

namespace engine {

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(std::vector<std::shared_ptr<Material>> materials) : sharedMaterials(std::move(materials)) {}
    MeshRenderer(std::string mesh, std::shared_ptr<Material> material) : sharedMaterials{std::move(material)}, mesh(std::move(mesh)) {}

    std::vector<std::shared_ptr<Material>> sharedMaterials;
    std::string mesh;  // a MeshLibrary name
    bool castShadows = true;

    // Slot 0, or none when there are no slots.
    std::shared_ptr<Material> sharedMaterial() const;
    // Sets slot 0 (making it when there are no slots).
    void SetSharedMaterial(std::shared_ptr<Material> material);

    // This renderer's own copy of slot 0; none when the slot is missing or empty.
    Material* material();
    // Every slot made this renderer's own copy (empty slots stay empty).
    const std::vector<std::shared_ptr<Material>>& materials();
    // Slot 0 becomes this renderer's own copy of source (none: slot 0 is emptied); returns the copy.
    Material* SetMaterial(const std::shared_ptr<Material>& source);

    // Whether the slot holds the copy this renderer made for itself.
    bool HasOwnMaterial(std::size_t slot) const;

private:
    Material* OwnSlot(std::size_t slot);
    // Weak, so a copy thrown away and an unrelated material later made at the same address are
    // never taken for each other.
    std::vector<std::weak_ptr<Material>> own_;
};

// A renderer whose mesh follows a skeleton; for materials it is a mesh renderer like any other.
class SkinnedMeshRenderer : public MeshRenderer {
public:
    using MeshRenderer::MeshRenderer;
};

}  // namespace engine
