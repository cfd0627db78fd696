#pragma once
// The materials of a body made of skinned meshes (a fighter's): a short flash of one material on a
// hit, and a material over the whole body (a fighter's death). Every renderer's authored material
// slots are recorded before the first frame and can always be given back.
#include <memory>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/tween/tween_handle.hpp"

namespace engine {
class SkinnedMeshRenderer;
struct Material;
}  // namespace engine

namespace Quarrix {

class MeshColoringComponent : public engine::Component {
public:
    // Every renderer's slots as they are now become the ones SetDefaultMaterial gives back.
    void InitDefaultMaterials();
    // The hit flash: each renderer shows its own copy of endMaterial, whose colour brightens far past
    // white over effectTime seconds; then the renderer's material before the flash comes back. A new
    // flash starts over from the recorded materials.
    void ColoringMaterials(const std::shared_ptr<engine::Material>& endMaterial, float effectTime);
    // Kills every running flash without its ending.
    void StopHitColoring();
    // The recorded slots back on every renderer (renderers with nothing recorded are skipped).
    void SetDefaultMaterial();
    // Stops flashes, restores the recorded slots, then puts material into every slot of every renderer.
    void SetNewMaterial(const std::shared_ptr<engine::Material>& material);

    std::size_t RendererCount() const { return skinnedMeshRenderers.size(); }
    engine::SkinnedMeshRenderer* Renderer(std::size_t i) const { return skinnedMeshRenderers[i].Get(); }

protected:
    void Awake() override;
    void Start() override;

private:
    void AwakeInit();

    bool isInit = false;
    bool materialsRecorded = false;
    std::vector<engine::Ref<engine::SkinnedMeshRenderer>> skinnedMeshRenderers;
    std::vector<engine::TweenHandle> coloringTweens;  // one slot per renderer
    // A renderer may have several slots: all are recorded, so a death material over every slot can
    // be taken off again.
    std::vector<std::vector<std::shared_ptr<engine::Material>>> startMaterials;
};

}  // namespace Quarrix
