/*
 * Gives a node the body and ground shadow of a fighter from one of the two sides. The body is
 * baked from coloured parts into a single mesh the first time that side is asked for, and later
 * fighters reuse it by name. AddFighterLook then hangs two child nodes on the root, the body and a
 * flat disc, both made by Detail so that neither enters the shadow map. Mesh sizes are set by
 * scaling shapes of radius 0.5, so a scale reads as a full width.
 */
#include "content/looks/fighter_look.hpp"

#include <string>

#include "content/looks/parts.hpp"
#include "engine/core/node.hpp"

namespace roadsiege::looks {
namespace {

// A crowd of two hundred is drawn every frame: each fighter is one mesh of a few hundred triangles,
// with a soft round shadow of its own under it rather than one in the shadow map.
engine::MeshData HeadMesh() { return engine::mesh::Sphere(0.5f, 5, 8); }

const std::string& ShadowDisc() { return Mesh("FighterShadow", [] { return engine::mesh::Disc(0.5f, 10); }); }

// The maker runs on the first call for this name; later calls just return the name. The feet stand
// on y 0 (centre 0.07, height 0.14) and the cap ends at 0.98 + 0.12 = 1.1, so the root belongs at
// ground level.
const std::string& PlayerMesh() {
    return Mesh("PlayerFighter", [] {
        const auto body = engine::mesh::Capsule(0.5f, 2.f, 2, 8);
        const auto cap = engine::mesh::Sphere(0.5f, 3, 8);
        const auto rod = engine::mesh::Cylinder(0.5f, 1.f, 6);
        MergedMesh m;
        m.Add(body, Hex(0x2F8CFF), {0.f, 0.42f, 0.f}, {0.42f, 0.42f, 0.36f});
        m.Add(HeadMesh(), Hex(0xFFD2A6), {0.f, 0.9f, 0.f}, Vec3(0.34f));
        m.Add(cap, Hex(0x1C5FC4), {0.f, 0.98f, -0.01f}, {0.38f, 0.24f, 0.38f});
        for (float side : {-1.f, 1.f}) m.Add("Cube", Hex(0x1A1D26), {side * 0.07f, 0.9f, 0.16f}, {0.045f, 0.06f, 0.03f});
        // The cylinder is squashed to 0.04 along Y before it is turned, so the 90 degrees about Z
        // stand the thin disc on edge, facing sideways.
        m.Add(rod, Hex(0xF2F5FA), {-0.25f, 0.45f, 0.1f}, {0.3f, 0.04f, 0.3f}, {0.f, 0.f, 90.f});
        m.Add("Cube", Hex(0xD9DEE6), {0.25f, 0.55f, 0.12f}, {0.05f, 0.42f, 0.05f}, {20.f, 0.f, 0.f});
        for (float side : {-1.f, 1.f}) m.Add("Cube", Hex(0x2A3140), {side * 0.1f, 0.07f, 0.02f}, {0.13f, 0.14f, 0.18f});
        return m.Take();
    });
}

const std::string& EnemyMesh() {
    return Mesh("EnemyFighter", [] {
        const auto horn = engine::mesh::Cone(0.5f, 1.f, 6);
        const auto rod = engine::mesh::Cylinder(0.5f, 1.f, 6);
        MergedMesh m;
        m.Add("RoundedCube", Hex(0x8E3FD6), {0.f, 0.42f, 0.f}, {0.56f, 0.6f, 0.44f});
        m.Add(HeadMesh(), Hex(0x6FCF5A), {0.f, 0.88f, 0.02f}, {0.4f, 0.36f, 0.38f});
        for (float side : {-1.f, 1.f}) {
            // The tilt takes its sign from side, as the x offset does, which keeps the left and
            // right horns mirror images.
            m.Add(horn, Hex(0xFFF4D6), {side * 0.15f, 1.08f, 0.f}, {0.1f, 0.22f, 0.1f}, {0.f, 0.f, -side * 25.f});
            m.Add(horn, Hex(0x3B2A4F), {side * 0.33f, 0.7f, 0.f}, {0.16f, 0.2f, 0.16f}, {0.f, 0.f, -side * 60.f});
            m.Add("Cube", Hex(0xFFE14D), {side * 0.08f, 0.91f, 0.19f}, {0.07f, 0.05f, 0.03f});
            m.Add("RoundedCube", Hex(0x6FCF5A), {side * 0.34f, 0.3f, 0.06f}, Vec3(0.15f));
            m.Add("Cube", Hex(0x3B2A4F), {side * 0.1f, 0.07f, 0.02f}, {0.13f, 0.14f, 0.18f});
        }
        m.Add(rod, Hex(0x8B5A3C), {0.36f, 0.48f, 0.12f}, {0.09f, 0.5f, 0.09f}, {25.f, 0.f, 0.f});
        return m.Take();
    });
}

}  // namespace

void AddFighterLook(engine::Node& root, bool isPlayer) {
    // Both sides share one material here, since their colours are stored in the meshes.
    Detail(root, "Look", isPlayer ? PlayerMesh() : EnemyMesh(), MergedPaint(0.2f), Vec3(0.f));
    // The disc is lifted by 0.012 so that it doesn't share a plane with ground at y 0, where the
    // two would flicker.
    Detail(root, "Shadow", ShadowDisc(), Glow("FighterShadow", Hex(0x1B2433, 0.32f)), {0.f, 0.012f, 0.f}, {0.62f, 1.f, 0.62f});
}

}  // namespace roadsiege::looks
