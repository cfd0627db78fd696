/*
 * Builds triangle meshes for simple shapes and merges meshes into one. The generators add vertices
 * with normals, then triangles that are turned to agree with those normals, and finish by
 * computing the bounds. Vertices are shared only where the surface is smooth or flat; at a hard
 * edge the faces have their own copies, so light doesn't blend around the corner. Shapes are
 * centred on the origin, and side or ring counts that are too low are raised to the least that
 * still gives a shape.
 */
#include "engine/render/mesh.hpp"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace engine {

// Starts from the first point rather than from zero, so the bounds of a mesh far from the origin
// don't stretch to include it. An empty mesh gets a box of no size at the origin.
void MeshData::UpdateBounds() {
    if (positions.empty()) {
        boundsMin = boundsMax = Vec3(0.f);
        return;
    }
    boundsMin = boundsMax = positions.front();
    for (const Vec3& p : positions) {
        boundsMin = glm::min(boundsMin, p);
        boundsMax = glm::max(boundsMax, p);
    }
}

// The part has to be another mesh, since its lists are read while this one's grow, and it needs a
// normal for each position.
void MeshData::Append(const MeshData& part, const Mat4& transform, const Vec4& color) {
    const auto base = static_cast<std::uint32_t>(positions.size());
    // Colours are kept per vertex as soon as any part is not plain white.
    const bool coloured = !colors.empty() || !part.colors.empty() || color != Vec4(1.f);
    // Vertices added before the first coloured part get white now, to keep colours in step with
    // positions. With 8 plain vertices and then a red part, the first 8 entries become white and
    // red starts at index 8.
    if (coloured && colors.size() < positions.size()) colors.resize(positions.size(), Vec4(1.f));
    // The inverse transpose keeps normals at right angles to the surface under uneven scaling: a
    // scale of (2, 1, 1) turns the direction (1, 1, 0) into (0.5, 1, 0). The transform therefore
    // needs an inverse, so no axis may be scaled to 0.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    // A mirroring transform turns every triangle inside out; swapping two corners turns it back.
    const bool mirrored = glm::determinant(glm::mat3(transform)) < 0.f;
    for (std::size_t i = 0; i < part.positions.size(); ++i) {
        positions.push_back(Vec3(transform * Vec4(part.positions[i], 1.f)));
        normals.push_back(glm::normalize(normalMatrix * part.normals[i]));
        if (coloured) colors.push_back((i < part.colors.size() ? part.colors[i] : Vec4(1.f)) * color);
    }
    for (std::size_t i = 0; i + 2 < part.indices.size(); i += 3) {
        indices.push_back(base + part.indices[i]);
        indices.push_back(base + part.indices[i + (mirrored ? 2 : 1)]);
        indices.push_back(base + part.indices[i + (mirrored ? 1 : 2)]);
    }
    // Goes over all positions again, not just the new ones, so merging many parts costs more with
    // each one.
    UpdateBounds();
}

namespace mesh {
namespace {

constexpr float kPi = glm::pi<float>();

// The normal may have any length except zero, which can't be normalised. No colour is stored,
// which Append reads as white.
std::uint32_t AddVertex(MeshData& m, Vec3 p, Vec3 n) {
    m.positions.push_back(p);
    m.normals.push_back(glm::normalize(n));
    return static_cast<std::uint32_t>(m.positions.size() - 1);
}

// Adds the triangle turned so that it faces the way its corners' normals point, so no generator has to
// get its winding right by hand. Triangles of no area (the poles of a sphere) are left out.
void AddTriangle(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const Vec3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    // The cross product's length is twice the area, and this compares its square, so triangles
    // with an area below about 5e-8 are dropped, even in a mesh that is tiny as a whole.
    if (glm::dot(face, face) < 1e-14f) return;
    const Vec3 along = m.normals[a] + m.normals[b] + m.normals[c];
    if (glm::dot(face, along) < 0.f) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

// The corners have to go round the outline in order, in either direction, because the quad is
// split along a to c. Each half is checked by itself: where two neighbouring corners meet in one
// point, as at a sphere's pole, only the other half remains.
void AddQuad(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    AddTriangle(m, a, b, c);
    AddTriangle(m, a, c, d);
}

// The six faces of a box: outward normal and two in-face axes.
struct Face {
    Vec3 n, u, v;
};
constexpr Face kFaces[6] = {
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
    {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
};

// The sign is dropped because faces come in opposite pairs: a half size of (1, 2, 3) along (0, -1,
// 0) gives 2.
float Along(Vec3 v, Vec3 axis) { return std::abs(glm::dot(v, axis)); }

MeshData Finish(MeshData m) {
    m.UpdateBounds();
    return m;
}

}  // namespace

// Each face gets four corners of its own to keep its normal flat, which makes 24 vertices and 12
// triangles.
MeshData Box(Vec3 size) {
    MeshData m;
    const Vec3 h = size * 0.5f;
    for (const Face& f : kFaces) {
        const Vec3 c = f.n * Along(h, f.n);
        const Vec3 u = f.u * Along(h, f.u);
        const Vec3 v = f.v * Along(h, f.v);
        const auto a = AddVertex(m, c - u - v, f.n);
        const auto b = AddVertex(m, c + u - v, f.n);
        const auto d = AddVertex(m, c + u + v, f.n);
        const auto e = AddVertex(m, c - u + v, f.n);
        AddQuad(m, a, b, d, e);
    }
    return Finish(std::move(m));
}

MeshData RoundedBox(Vec3 size, float radius, int segments) {
    const Vec3 h = size * 0.5f;
    // The radius can't exceed the smallest half size: a box of (2, 1, 4) with radius 0.8 gets 0.5,
    // which leaves no straight part along y.
    const float r = std::clamp(radius, 0.f, std::min({h.x, h.y, h.z}));
    if (r <= 0.f) return Box(size);
    segments = std::max(1, segments);
    const Vec3 inner = h - r;

    // Each face is a grid over the unrounded face, dense where the rounding is: a point x of the plain
    // box moves to inner-box point q = clamp(x) plus r along (x - q), so sample spacing r * tan(angle)
    // gives rounding steps of equal angle. A face's edge lands at 45 degrees, exactly where the
    // neighbouring face's grid ends, so the faces meet without a crack.
    auto samples = [&](float e) {
        std::vector<float> s;
        // The outermost step is at 45 degrees, where the tangent is 1, so the samples end exactly
        // at the box's half size. With e = 1, r = 0.5 and 2 segments they are -1.5, -1.207, -1, 1,
        // 1.207 and 1.5.
        for (int k = segments; k >= 1; --k) s.push_back(-(e + r * std::tan(static_cast<float>(k) * (kPi * 0.25f) / static_cast<float>(segments))));
        s.push_back(-e);
        // Without a straight part, -e and e are the same point, and a second sample would only add
        // a column of no width.
        if (e > 1e-6f) s.push_back(e);
        for (int k = 1; k <= segments; ++k) s.push_back(e + r * std::tan(static_cast<float>(k) * (kPi * 0.25f) / static_cast<float>(segments)));
        return s;
    };

    MeshData m;
    for (const Face& f : kFaces) {
        const std::vector<float> su = samples(Along(inner, f.u));
        const std::vector<float> sv = samples(Along(inner, f.v));
        const float hn = Along(h, f.n);
        const auto base = static_cast<std::uint32_t>(m.positions.size());
        for (float v : sv) {
            for (float u : su) {
                const Vec3 x = f.n * hn + f.u * u + f.v * v;
                const Vec3 q = glm::clamp(x, -inner, inner);
                // This can't be a zero vector: along the face's normal, x lies r outside the inner
                // box, and r is above 0 here.
                const Vec3 n = glm::normalize(x - q);
                AddVertex(m, q + n * r, n);
            }
        }
        const auto cols = static_cast<std::uint32_t>(su.size());
        for (std::uint32_t j = 0; j + 1 < sv.size(); ++j)
            for (std::uint32_t i = 0; i + 1 < cols; ++i) {
                // Vertices lie row by row, so the one after a is its neighbour along u and the one
                // cols further on is its neighbour along v.
                const std::uint32_t a = base + j * cols + i;
                AddQuad(m, a, a + 1, a + cols + 1, a + cols);
            }
    }
    return Finish(std::move(m));
}

// Each side has four vertices of its own, but neighbours use the same outward normals where they
// meet, so the wall still looks round. The caps repeat the rim with upright normals to keep the
// edge sharp. With 8 sides that is 32 vertices for the wall and 9 for each cap, 50 in all.
MeshData Cylinder(float radius, float height, int sides) {
    sides = std::max(3, sides);
    MeshData m;
    const float y0 = -height * 0.5f, y1 = height * 0.5f;
    for (int i = 0; i < sides; ++i) {
        const float a0 = 2.f * kPi * static_cast<float>(i) / static_cast<float>(sides);
        const float a1 = 2.f * kPi * static_cast<float>(i + 1) / static_cast<float>(sides);
        const Vec3 d0(std::cos(a0), 0.f, std::sin(a0)), d1(std::cos(a1), 0.f, std::sin(a1));
        const auto b0 = AddVertex(m, d0 * radius + Vec3(0, y0, 0), d0);
        const auto b1 = AddVertex(m, d1 * radius + Vec3(0, y0, 0), d1);
        const auto t1 = AddVertex(m, d1 * radius + Vec3(0, y1, 0), d1);
        const auto t0 = AddVertex(m, d0 * radius + Vec3(0, y1, 0), d0);
        AddQuad(m, b0, b1, t1, t0);
    }
    for (float y : {y0, y1}) {
        const Vec3 n(0.f, y > 0.f ? 1.f : -1.f, 0.f);
        const auto c = AddVertex(m, Vec3(0.f, y, 0.f), n);
        const auto first = static_cast<std::uint32_t>(m.positions.size());
        for (int i = 0; i < sides; ++i) {
            const float a = 2.f * kPi * static_cast<float>(i) / static_cast<float>(sides);
            AddVertex(m, Vec3(std::cos(a) * radius, y, std::sin(a) * radius), n);
        }
        // The remainder closes the fan: with 8 sides, the last triangle joins rim point 7 to point
        // 0.
        for (int i = 0; i < sides; ++i)
            AddTriangle(m, c, first + static_cast<std::uint32_t>(i), first + static_cast<std::uint32_t>((i + 1) % sides));
    }
    return Finish(std::move(m));
}

MeshData Cone(float radius, float height, int sides) {
    sides = std::max(3, sides);
    MeshData m;
    const float y0 = -height * 0.5f, y1 = height * 0.5f;
    // The slant's normal leans outwards by the cone's half-angle.
    const float ny = radius / std::sqrt(radius * radius + height * height);
    // For radius 3 and height 4 the normal is 0.8 outwards and 0.6 up. The slant runs 3 out and 4
    // down, and 3 * 0.8 - 4 * 0.6 = 0, so the two are at right angles.
    const float nr = height / std::sqrt(radius * radius + height * height);
    auto slant = [&](float a) { return Vec3(std::cos(a) * nr, ny, std::sin(a) * nr); };
    for (int i = 0; i < sides; ++i) {
        const float a0 = 2.f * kPi * static_cast<float>(i) / static_cast<float>(sides);
        const float a1 = 2.f * kPi * static_cast<float>(i + 1) / static_cast<float>(sides);
        const auto b0 = AddVertex(m, Vec3(std::cos(a0) * radius, y0, std::sin(a0) * radius), slant(a0));
        const auto b1 = AddVertex(m, Vec3(std::cos(a1) * radius, y0, std::sin(a1) * radius), slant(a1));
        // No single normal suits the tip, so each side has its own, pointing along the middle of
        // that side.
        const auto tip = AddVertex(m, Vec3(0.f, y1, 0.f), slant((a0 + a1) * 0.5f));
        AddTriangle(m, b0, b1, tip);
    }
    const auto c = AddVertex(m, Vec3(0.f, y0, 0.f), Vec3(0.f, -1.f, 0.f));
    const auto first = static_cast<std::uint32_t>(m.positions.size());
    for (int i = 0; i < sides; ++i) {
        const float a = 2.f * kPi * static_cast<float>(i) / static_cast<float>(sides);
        AddVertex(m, Vec3(std::cos(a) * radius, y0, std::sin(a) * radius), Vec3(0.f, -1.f, 0.f));
    }
    for (int i = 0; i < sides; ++i) AddTriangle(m, c, first + static_cast<std::uint32_t>(i), first + static_cast<std::uint32_t>((i + 1) % sides));
    return Finish(std::move(m));
}

namespace {
// Rings of a sphere from the top pole to the bottom one; each ring's points are shifted up or down by
// its offset (a capsule's two halves).
MeshData RingSurface(float radius, const std::vector<std::pair<float, float>>& rings, int sectors) {
    sectors = std::max(3, sectors);
    MeshData m;
    // The last column repeats the first one's positions at a full turn, so the quads below need no
    // wrap-around.
    const auto cols = static_cast<std::uint32_t>(sectors + 1);
    for (const auto& [phi, offset] : rings) {
        for (int j = 0; j <= sectors; ++j) {
            const float theta = 2.f * kPi * static_cast<float>(j) / static_cast<float>(sectors);
            const Vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
            AddVertex(m, n * radius + Vec3(0.f, offset, 0.f), n);
        }
    }
    for (std::uint32_t i = 0; i + 1 < rings.size(); ++i)
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(sectors); ++j) {
            const std::uint32_t a = i * cols + j;
            AddQuad(m, a, a + 1, a + cols + 1, a + cols);
        }
    return Finish(std::move(m));
}
}  // namespace

// The angle runs from 0 at the top pole to pi at the bottom, so there is one more row of points
// than there are rings. At the least, 2, the rows are pole, equator and pole.
MeshData Sphere(float radius, int rings, int sectors) {
    rings = std::max(2, rings);
    std::vector<std::pair<float, float>> list;
    for (int i = 0; i <= rings; ++i) list.emplace_back(kPi * static_cast<float>(i) / static_cast<float>(rings), 0.f);
    return RingSurface(radius, list, sectors);
}

// The height includes both round ends: radius 0.5 and height 2 shift the halves by 0.5 each, so
// the top is at 0.5 + 0.5 = 1. A height below twice the radius gives a plain sphere of that
// radius, taller than asked for.
MeshData Capsule(float radius, float height, int rings, int sectors) {
    rings = std::max(1, rings);
    const float half = std::max(0.f, height * 0.5f - radius);
    std::vector<std::pair<float, float>> list;
    // The equator ring twice, once on each half: the band between them is the straight part.
    for (int i = 0; i <= rings; ++i) list.emplace_back(0.5f * kPi * static_cast<float>(i) / static_cast<float>(rings), half);
    for (int i = 0; i <= rings; ++i) list.emplace_back(0.5f * kPi + 0.5f * kPi * static_cast<float>(i) / static_cast<float>(rings), -half);
    return RingSurface(radius, list, sectors);
}

// Lies flat in x and z and has triangles facing up only.
MeshData Plane(Vec2 size) {
    MeshData m;
    const Vec2 h = size * 0.5f;
    const Vec3 n(0.f, 1.f, 0.f);
    const auto a = AddVertex(m, {-h.x, 0.f, -h.y}, n);
    const auto b = AddVertex(m, {h.x, 0.f, -h.y}, n);
    const auto c = AddVertex(m, {h.x, 0.f, h.y}, n);
    const auto d = AddVertex(m, {-h.x, 0.f, h.y}, n);
    AddQuad(m, a, b, c, d);
    return Finish(std::move(m));
}

MeshData Disc(float radius, int sides) {
    sides = std::max(3, sides);
    MeshData m;
    const Vec3 n(0.f, 1.f, 0.f);
    const auto c = AddVertex(m, Vec3(0.f), n);
    for (int i = 0; i < sides; ++i) {
        const float a = 2.f * kPi * static_cast<float>(i) / static_cast<float>(sides);
        AddVertex(m, {std::cos(a) * radius, 0.f, std::sin(a) * radius}, n);
    }
    // The centre is the first vertex and the rim follows it, hence the offset of 1.
    for (int i = 0; i < sides; ++i) AddTriangle(m, c, c + 1 + static_cast<std::uint32_t>(i), c + 1 + static_cast<std::uint32_t>((i + 1) % sides));
    return Finish(std::move(m));
}

// Stands upright in x and y and faces -Z, towards a viewer looking along +Z.
MeshData Quad(Vec2 size) {
    MeshData m;
    const Vec2 h = size * 0.5f;
    const Vec3 n(0.f, 0.f, -1.f);
    const auto a = AddVertex(m, {-h.x, -h.y, 0.f}, n);
    const auto b = AddVertex(m, {h.x, -h.y, 0.f}, n);
    const auto c = AddVertex(m, {h.x, h.y, 0.f}, n);
    const auto d = AddVertex(m, {-h.x, h.y, 0.f}, n);
    AddQuad(m, a, b, c, d);
    return Finish(std::move(m));
}

// A ramp whose upright back is at -Z and whose slope falls to the bottom edge at +Z.
MeshData Wedge(Vec3 size) {
    MeshData m;
    const Vec3 h = size * 0.5f;
    // Corners: bottom four, and the two top corners along the back edge.
    const Vec3 blb(-h.x, -h.y, -h.z), brb(h.x, -h.y, -h.z), blf(-h.x, -h.y, h.z), brf(h.x, -h.y, h.z);
    const Vec3 tlb(-h.x, h.y, -h.z), trb(h.x, h.y, -h.z);
    auto quad = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
        // The order in which these arguments are evaluated isn't fixed, so the vertices may be
        // stored in another order, but each index still belongs to its own corner.
        AddQuad(m, AddVertex(m, a, n), AddVertex(m, b, n), AddVertex(m, c, n), AddVertex(m, d, n));
    };
    auto tri = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 n) { AddTriangle(m, AddVertex(m, a, n), AddVertex(m, b, n), AddVertex(m, c, n)); };
    quad(blb, brb, brf, blf, {0.f, -1.f, 0.f});
    quad(blb, brb, trb, tlb, {0.f, 0.f, -1.f});
    // For a height of 3 and a depth of 4 this is (0, 0.8, 0.6), at right angles to the slope's
    // direction (0, -3, 4).
    quad(tlb, trb, brf, blf, glm::normalize(Vec3(0.f, size.z, size.y)));
    tri(blb, blf, tlb, {-1.f, 0.f, 0.f});
    tri(brb, brf, trb, {1.f, 0.f, 0.f});
    return Finish(std::move(m));
}

}  // namespace mesh
}  // namespace engine
