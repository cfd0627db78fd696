#pragma once
// What a frame of the 3D view shows, gathered from the world as plain data: every mesh renderer with
// its mesh, pose and material, and every live particle. A drawing back-end turns it into draw calls;
// nothing here needs a graphics device, so what would be drawn can be checked headless.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/particle_system.hpp"

namespace engine {

class Camera;
class World;

struct MeshInstance {
    const MeshData* mesh = nullptr;  // from the MeshLibrary, which keeps it for the whole run
    Mat4 model{1.f};
    Vec4 color{1.f};
    float gloss = 0.f;
    bool unlit = false;
    bool transparent = false;
    bool castShadows = true;
    // A sphere around it in the world, for culling against any view.
    Vec3 centre{0.f};
    float radius = 0.f;
    // Inside the camera's view (only these need the main pass; shadows may come from the others).
    bool visible = true;
    float depth = 0.f;  // of its centre along the view, for sorting transparent surfaces
};

struct ParticleSprite {
    Vec3 position{0.f};
    Vec4 color{1.f};
    float size = 0.f;
    float rotation = 0.f;
    ParticleLook look = ParticleLook::Soft;
    bool additive = false;
};

struct RenderList {
    const Camera* camera = nullptr;  // none: nothing to draw the world from
    Mat4 view{1.f};
    Mat4 projection{1.f};
    Vec3 cameraPosition{0.f};
    Vec3 cameraForward{0.f, 0.f, 1.f};
    std::vector<MeshInstance> meshes;       // in hierarchy order
    std::vector<ParticleSprite> particles;  // per system in hierarchy order, oldest first
    std::size_t unknownMeshes = 0;          // renderers naming a mesh the library does not have

    void Clear();
};

// Whether a sphere reaches into the view of that view-projection matrix (near and far planes
// included).
bool SphereInView(const Mat4& viewProjection, Vec3 centre, float radius);

// Whether the shadow of a sphere can fall anywhere into the view: the sphere swept `reach` along the
// light's rays `rays` (unit length) reaches into it. A shadow caster for which this is false darkens
// nothing that view shows.
bool ShadowMayFallInView(const Mat4& viewProjection, Vec3 rays, float reach, Vec3 centre, float radius);

// A box of pixels in a picture, from its bottom-left corner.
struct PixelBox {
    int x = 0, y = 0, width = 0, height = 0;
};

// Where a width x height picture of the list's view shows the sky above the horizon (the view ray
// through the pixel points up), with a pixel to spare; empty where none of it does. Below the
// horizon the sky is the fog's colour, the colour the picture is cleared to, so only this box needs
// the sky drawn.
PixelBox SkyAboveHorizon(const RenderList& list, int width, int height);

// Gathers what the world's main camera sees (list.camera stays none without one). Renderers and
// particle systems count when active and enabled in the live scene.
void CollectScene(const World& world, RenderList& list);

}  // namespace engine
