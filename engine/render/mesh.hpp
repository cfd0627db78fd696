#pragma once
// Triangle meshes as plain CPU data, and the primitive shapes every look is built from. There are no
// model files: cars, fighters and buildings are put together from these shapes in code.
//
// The default resolutions are low-poly on purpose: a crowd of hundreds of figures made of a dozen
// parts each must stay cheap to draw, and faceted shapes are the look.
//
// Every primitive is centred on the origin and one unit across unless its parameters say otherwise;
// every triangle (a, b, c) has (b - a) x (c - a) pointing out of the shape. The engine's view is
// left-handed (x right, y up, z forward), so outward faces show clockwise on the screen.
#include <cstdint>
#include <vector>

#include "engine/core/math.hpp"

namespace engine {

struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;  // one per position, unit length
    std::vector<std::uint32_t> indices;  // three per triangle
    // Per vertex, times the material's colour; empty for a mesh of one colour (white). A look made
    // of many coloured parts that never move apart is merged into one mesh this way, so it costs one
    // draw instead of dozens.
    std::vector<Vec4> colors;

    Vec3 boundsMin{0.f};
    Vec3 boundsMax{0.f};

    std::size_t TriangleCount() const { return indices.size() / 3; }
    // Recomputes the bounds from the positions.
    void UpdateBounds();
    // Appends another mesh moved by the given matrix (normals follow), its colours times `color`,
    // for meshes made of parts.
    void Append(const MeshData& part, const Mat4& transform = Mat4(1.f), const Vec4& color = Vec4(1.f));
};

namespace mesh {

// An axis-aligned box with flat faces.
MeshData Box(Vec3 size = Vec3(1.f));
// A box whose edges and corners are rounded with the given radius (at most half the smallest side),
// each rounding made of `segments` steps (1: a bevelled box); the flat faces stay flat.
MeshData RoundedBox(Vec3 size = Vec3(1.f), float radius = 0.15f, int segments = 1);
// Along Y, from -height/2 to +height/2, with flat caps; smooth sides.
MeshData Cylinder(float radius = 0.5f, float height = 1.f, int sides = 14);
// Along Y: the base circle at -height/2, the tip at +height/2.
MeshData Cone(float radius = 0.5f, float height = 1.f, int sides = 12);
MeshData Sphere(float radius = 0.5f, int rings = 8, int sectors = 12);
// Along Y: a cylinder of the given radius with half spheres at both ends; height is the whole length.
MeshData Capsule(float radius = 0.5f, float height = 2.f, int rings = 3, int sectors = 12);
// Flat on XZ, facing +Y.
MeshData Plane(Vec2 size = Vec2(1.f));
// A flat circle on XZ, facing +Y.
MeshData Disc(float radius = 0.5f, int sides = 16);
// Flat on XY, facing -Z (towards a camera that looks along +Z).
MeshData Quad(Vec2 size = Vec2(1.f));
// A box whose top slopes from full height at the back (-Z) down to nothing at the front (+Z).
MeshData Wedge(Vec3 size = Vec3(1.f));

}  // namespace mesh
}  // namespace engine
