#include "engine/render/render_list.hpp"

#include <algorithm>
#include <string>
#include <unordered_map>

#include <glm/gtc/matrix_access.hpp>

#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/mesh_library.hpp"
#include "engine/render/mesh_renderer.hpp"

namespace engine {

void RenderList::Clear() {
    camera = nullptr;
    meshes.clear();
    particles.clear();
    unknownMeshes = 0;
}

bool SphereInView(const Mat4& m, Vec3 centre, float radius) {
    // The planes -w <= x, y, z <= w of clip space, taken back to world space.
    const Vec4 rows[4] = {glm::row(m, 0), glm::row(m, 1), glm::row(m, 2), glm::row(m, 3)};
    const Vec4 planes[6] = {rows[3] + rows[0], rows[3] - rows[0], rows[3] + rows[1], rows[3] - rows[1], rows[3] + rows[2], rows[3] - rows[2]};
    for (const Vec4& p : planes) {
        const float len = glm::length(Vec3(p));
        if (len <= 0.f) continue;
        if ((glm::dot(Vec3(p), centre) + p.w) / len < -radius) return false;
    }
    return true;
}

namespace {

struct Gatherer {
    RenderList& list;
    Mat4 viewProjection;
    // Names looked up once per frame: thousands of renderers share a handful of meshes.
    std::unordered_map<std::string, const MeshData*> meshes;
    std::vector<ParticleSystem::Particle> scratch;

    const MeshData* Mesh(const std::string& name) {
        auto it = meshes.find(name);
        if (it != meshes.end()) return it->second;
        auto found = MeshLibrary::Find(name);
        return meshes[name] = found.get();  // the library keeps every mesh alive for the whole run
    }

    void Visit(const Node& n) {
        if (!n.ActiveInHierarchy()) return;
        for (std::size_t i = 0; i < n.ComponentCount(); ++i) {
            const Component* c = n.ComponentAt(i);
            if (auto* r = dynamic_cast<const MeshRenderer*>(c)) {
                if (!r->IsActiveAndEnabled() || r->mesh.empty()) continue;
                const MeshData* mesh = Mesh(r->mesh);
                if (!mesh) {
                    ++list.unknownMeshes;
                    continue;
                }
                const std::shared_ptr<Material> material = r->sharedMaterial();
                MeshInstance inst;
                inst.mesh = mesh;
                inst.model = n.LocalToWorld();
                if (material) {
                    inst.color = material->color;
                    inst.gloss = material->gloss;
                    inst.unlit = material->unlit;
                    inst.transparent = material->transparent;
                }
                inst.castShadows = r->castShadows && !inst.transparent;
                inst.centre = Vec3(inst.model * Vec4((mesh->boundsMin + mesh->boundsMax) * 0.5f, 1.f));
                const float scale = std::max({glm::length(Vec3(inst.model[0])), glm::length(Vec3(inst.model[1])), glm::length(Vec3(inst.model[2]))});
                inst.radius = glm::length((mesh->boundsMax - mesh->boundsMin) * 0.5f) * scale;
                inst.visible = SphereInView(viewProjection, inst.centre, inst.radius);
                inst.depth = glm::dot(Vec3(inst.model[3]) - list.cameraPosition, list.cameraForward);
                list.meshes.push_back(inst);
            } else if (auto* ps = dynamic_cast<const ParticleSystem*>(c)) {
                if (!ps->IsActiveAndEnabled() || !ps->HasParticles()) continue;
                ps->Evaluate(scratch);
                for (const auto& p : scratch) {
                    if (p.color.w <= 0.f || p.size <= 0.f) continue;
                    list.particles.push_back({p.position, p.color, p.size, p.rotation, ps->look, ps->additive});
                }
            }
        }
        for (std::size_t i = 0; i < n.ChildCount(); ++i) Visit(*n.Child(i));
    }
};

}  // namespace

void CollectScene(const World& world, RenderList& list) {
    list.Clear();
    const Camera* camera = Camera::Main(world);
    if (!camera) return;
    list.camera = camera;
    list.view = camera->WorldToCameraMatrix();
    list.projection = camera->ProjectionMatrix();
    list.cameraPosition = camera->GetNode()->Position();
    list.cameraForward = camera->GetNode()->Forward();
    Gatherer g{list, list.projection * list.view, {}, {}};
    for (std::size_t i = 0; i < world.RootCount(); ++i) g.Visit(*world.Root(i));
}

}  // namespace engine
