#include "engine/render/render_list.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include <glm/gtc/matrix_access.hpp>

#include "engine/core/component_cast.hpp"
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

bool ShadowMayFallInView(const Mat4& m, Vec3 rays, float reach, Vec3 centre, float radius) {
    // Out of the view when both ends of the sweep lie beyond one of its planes by more than the
    // radius (the sweep is a capsule, and the view convex).
    const Vec4 rows[4] = {glm::row(m, 0), glm::row(m, 1), glm::row(m, 2), glm::row(m, 3)};
    const Vec4 planes[6] = {rows[3] + rows[0], rows[3] - rows[0], rows[3] + rows[1], rows[3] - rows[1], rows[3] + rows[2], rows[3] - rows[2]};
    const Vec3 end = centre + rays * reach;
    for (const Vec4& p : planes) {
        const float len = glm::length(Vec3(p));
        if (len <= 0.f) continue;
        const float a = (glm::dot(Vec3(p), centre) + p.w) / len, b = (glm::dot(Vec3(p), end) + p.w) / len;
        if (a < -radius && b < -radius) return false;
    }
    return true;
}

PixelBox SkyAboveHorizon(const RenderList& list, int width, int height) {
    const PixelBox all{0, 0, width, height};
    // The ray through a point of the screen (x, y) ends on the far plane at M (x, y, 1, 1), M the
    // inverse of the view and projection; it points up where far.y - camera.y far.w >= 0, which is
    // linear across the screen: the part above the horizon is the screen cut by one line.
    const Mat4 m = glm::inverse(list.projection * list.view);
    const Vec4 ys = glm::row(m, 1), ws = glm::row(m, 3);
    const Vec3 w(ws.x, ws.y, ws.z + ws.w);
    const Vec3 g = Vec3(ys.x, ys.y, ys.z + ys.w) - list.cameraPosition.y * w;
    const Vec2 corners[4] = {{-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}, {-1.f, 1.f}};
    for (const Vec2& c : corners)
        if (w.x * c.x + w.y * c.y + w.z <= 0.f) return all;  // not a view this reasoning holds for
    const float margin = 1e-4f * (std::abs(g.x) + std::abs(g.y) + std::abs(g.z));
    auto up = [&](Vec2 p) { return g.x * p.x + g.y * p.y + g.z + margin; };
    // The bounds of the screen's square cut to the side of the line where the ray points up.
    Vec2 lo(2.f), hi(-2.f);
    for (int i = 0; i < 4; ++i) {
        const Vec2 a = corners[i], b = corners[(i + 1) % 4];
        const float fa = up(a), fb = up(b);
        if (fa >= 0.f) {
            lo = glm::min(lo, a);
            hi = glm::max(hi, a);
        }
        if ((fa >= 0.f) != (fb >= 0.f)) {
            const Vec2 cut = a + (b - a) * (fa / (fa - fb));
            lo = glm::min(lo, cut);
            hi = glm::max(hi, cut);
        }
    }
    if (lo.x > hi.x) return {};
    auto pixel = [](float ndc, int size) { return (ndc * 0.5f + 0.5f) * static_cast<float>(size); };
    PixelBox box;
    box.x = std::clamp(static_cast<int>(std::floor(pixel(lo.x, width))) - 1, 0, width);
    box.y = std::clamp(static_cast<int>(std::floor(pixel(lo.y, height))) - 1, 0, height);
    box.width = std::clamp(static_cast<int>(std::ceil(pixel(hi.x, width))) + 1, 0, width) - box.x;
    box.height = std::clamp(static_cast<int>(std::ceil(pixel(hi.y, height))) + 1, 0, height) - box.y;
    if (box.width <= 0 || box.height <= 0) return {};
    return box;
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
            if (auto* r = ComponentAs<MeshRenderer>(c)) {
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
            } else if (auto* ps = ComponentAs<ParticleSystem>(c)) {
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
