/*
 * Checks the generated shapes as geometry and then the library that hands them out by name. The
 * first two tests walk one table of shapes and build each mesh afresh, so a new row is tested for
 * bounds, winding and normals, and for cracks too if it is marked closed. The rounded box,
 * appending and colours have tests with their own numbers. The library test registers a mesh and
 * then tries to register over existing names, so its steps depend on their order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_library.hpp"

using namespace engine;

namespace {

// One row of the table. The mesh is made by a function, so it is built inside the test that uses
// it, after SCOPED_TRACE has named the shape for failure messages.
struct Shape {
    const char* name;
    std::function<MeshData()> make;
    Vec3 size;    // the bounds it must fill
    bool closed;  // a solid: every edge is shared by exactly two triangles
};

// The sizes are full extents, so a radius of 0.5 gives a width of 1, and the capsule's height of 2
// includes its round ends. The open shapes are flat and have an extent of 0 along one axis.
const Shape kShapes[] = {
    {"Box", [] { return mesh::Box({2.f, 1.f, 3.f}); }, {2.f, 1.f, 3.f}, true},
    {"RoundedBox", [] { return mesh::RoundedBox({2.f, 1.f, 3.f}, 0.3f, 3); }, {2.f, 1.f, 3.f}, true},
    {"RoundedBox fully round", [] { return mesh::RoundedBox({1.f, 1.f, 1.f}, 0.5f, 2); }, {1.f, 1.f, 1.f}, true},
    {"Cylinder", [] { return mesh::Cylinder(0.5f, 2.f, 12); }, {1.f, 2.f, 1.f}, true},
    {"Cone", [] { return mesh::Cone(0.5f, 1.f, 12); }, {1.f, 1.f, 1.f}, true},
    {"Sphere", [] { return mesh::Sphere(0.5f, 8, 12); }, {1.f, 1.f, 1.f}, true},
    {"Capsule", [] { return mesh::Capsule(0.5f, 2.f, 4, 12); }, {1.f, 2.f, 1.f}, true},
    {"Wedge", [] { return mesh::Wedge({1.f, 1.f, 2.f}); }, {1.f, 1.f, 2.f}, true},
    {"Plane", [] { return mesh::Plane({2.f, 3.f}); }, {2.f, 0.f, 3.f}, false},
    {"Quad", [] { return mesh::Quad({2.f, 3.f}); }, {2.f, 3.f, 0.f}, false},
    {"Disc", [] { return mesh::Disc(1.f, 16); }, {2.f, 0.f, 2.f}, false},
};

// Positions rounded to a grid, so faces that share an edge but not vertices are matched.
std::tuple<long, long, long> Key(Vec3 p) { return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)}; }

}  // namespace

// Every primitive is convex, so a triangle facing outwards faces away from the shape's centre; a
// renderer that culls back faces would otherwise show the inside of the shape.
TEST(MeshPrimitives, FillTheirBoundsFaceOutwardsAndHaveUnitNormalsThatAgreeWithTheirFaces) {
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(s.name);
        const MeshData m = s.make();
        ASSERT_EQ(m.positions.size(), m.normals.size());
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        // These are ASSERTs because the loops below use the indices to read positions and normals.
        // A failure ends the whole test, so the shapes further down the table are not checked in
        // that run.
        for (std::uint32_t i : m.indices) ASSERT_LT(i, m.positions.size());
        EXPECT_NEAR(glm::length(m.boundsMax - m.boundsMin - s.size), 0.f, 1e-4f);
        EXPECT_NEAR(glm::length(m.boundsMax + m.boundsMin), 0.f, 1e-4f) << "centred on the origin";
        for (const Vec3& n : m.normals) ASSERT_NEAR(glm::length(n), 1.f, 1e-4f);

        // Inside every convex shape (the middle of the bounds lies on a wedge's slope).
        Vec3 centre(0.f);
        // The average of the vertices is used, not the middle of the bounds: a face passing
        // through that middle would give a dot product of 0 below and fail.
        for (const Vec3& p : m.positions) centre += p / static_cast<float>(m.positions.size());
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            const Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
            // With this winding the cross product points outwards. A triangle without area has no
            // direction to normalize and gives NaN, which fails the comparisons below as well.
            const Vec3 face = glm::normalize(glm::cross(b - a, c - a));
            const Vec3 mid = (a + b + c) / 3.f;
            if (s.closed) {
                ASSERT_GT(glm::dot(face, mid - centre), 0.f) << "triangle " << t / 3 << " faces inwards";
            }
            // A vertex normal may lean away from its face, as on a smooth sphere, but by less than
            // 90 degrees. Flat shapes are checked here too, although they have no inside for the
            // test above.
            for (int k = 0; k < 3; ++k) ASSERT_GT(glm::dot(face, m.normals[m.indices[t + static_cast<std::size_t>(k)]]), 0.f) << "triangle " << t / 3;
        }
    }
}

// A crack between two faces shows as a line of background through the shape.
TEST(MeshPrimitives, SolidsAreClosedEveryEdgeSharedByExactlyTwoTriangles) {
    for (const Shape& s : kShapes) {
        if (!s.closed) continue;
        SCOPED_TRACE(s.name);
        const MeshData m = s.make();
        // Counts triangles per edge, keyed by the rounded end positions. Vertex indices would not
        // do, since faces with different normals keep separate vertices at the same corner.
        std::map<std::pair<std::tuple<long, long, long>, std::tuple<long, long, long>>, int> edges;
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            for (int k = 0; k < 3; ++k) {
                auto a = Key(m.positions[m.indices[t + static_cast<std::size_t>(k)]]);
                auto b = Key(m.positions[m.indices[t + static_cast<std::size_t>((k + 1) % 3)]]);
                // Two corners that round to the same grid point form no edge, so they are not
                // counted.
                if (a == b) continue;
                // Neighbouring triangles run along a shared edge in opposite directions. Sorting
                // the ends makes both count under one key.
                if (b < a) std::swap(a, b);
                ++edges[{a, b}];
            }
        }
        int open = 0;
        // Adds one for each wrong edge: a count of 1 is a gap, and 3 or more means surfaces
        // overlap or meet badly.
        for (const auto& [edge, count] : edges) open += count != 2;
        EXPECT_EQ(open, 0) << "of " << edges.size() << " edges";
    }
}

TEST(MeshPrimitives, RoundedBoxKeepsFlatFacesAndRoundsOnlyWithinItsRadius) {
    const MeshData m = mesh::RoundedBox({2.f, 1.f, 3.f}, 0.25f, 3);
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
        const Vec3 p = m.positions[i];
        // Every point lies on the box shrunk by the radius, grown again by the radius.
        const Vec3 inner = glm::clamp(p, -Vec3(0.75f, 0.25f, 1.25f), Vec3(0.75f, 0.25f, 1.25f));
        // The inner box is half the size less the radius: 2/2 - 0.25 = 0.75, 1/2 - 0.25 = 0.25 and
        // 3/2 - 0.25 = 1.25. On a flat face the clamp moves one axis, at a corner all three, and
        // the distance stays 0.25.
        ASSERT_NEAR(glm::length(p - inner), 0.25f, 1e-4f);
        ASSERT_NEAR(glm::dot(glm::normalize(p - inner), m.normals[i]), 1.f, 1e-4f);
    }
}

TEST(MeshPrimitives, AppendMovesThePartAndAMirrorKeepsItFacingOutwards) {
    MeshData whole;
    whole.Append(mesh::Box(), glm::translate(Mat4(1.f), Vec3(3.f, 0.f, 0.f)));
    whole.Append(mesh::Box(), glm::scale(Mat4(1.f), Vec3(-1.f, 1.f, 1.f)));  // mirrored
    // Each box brings 24 vertices, four for each of its six faces. The bounds must cover both
    // parts: -0.5 from the mirrored box at the origin, and 3 + 0.5 from the moved one.
    EXPECT_EQ(whole.positions.size(), 48u);
    EXPECT_NEAR(whole.boundsMin.x, -0.5f, 1e-5f);
    EXPECT_NEAR(whole.boundsMax.x, 3.5f, 1e-5f);
    // Starts after the 36 indices of the first box. The mirrored box is centred on the origin, so
    // a triangle's midpoint is itself the outward direction. Mirroring reverses the winding, and
    // unless Append turns it back these products are negative.
    for (std::size_t t = 36; t < whole.indices.size(); t += 3) {
        const Vec3 a = whole.positions[whole.indices[t]], b = whole.positions[whole.indices[t + 1]], c = whole.positions[whole.indices[t + 2]];
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.f), 0.f);
    }
}

TEST(MeshPrimitives, PartsAppendedInColourKeepTheirColoursAndPlainPartsStayWhite) {
    MeshData whole;
    whole.Append(mesh::Box());
    EXPECT_TRUE(whole.colors.empty()) << "one colour: no colours stored";
    whole.Append(mesh::Sphere(0.5f, 4, 6), Mat4(1.f), Vec4(1.f, 0.f, 0.f, 1.f));
    ASSERT_EQ(whole.colors.size(), whole.positions.size());
    EXPECT_EQ(whole.colors.front(), Vec4(1.f)) << "the box, painted before any colour came, is white";
    EXPECT_EQ(whole.colors.back(), Vec4(1.f, 0.f, 0.f, 1.f));
    MeshData twice;
    twice.Append(whole, Mat4(1.f), Vec4(0.5f));
    // The last vertex was red, so (1, 0, 0, 1) times 0.5 gives (0.5, 0, 0, 0.5), alpha included.
    EXPECT_EQ(twice.colors.back(), Vec4(0.5f, 0.f, 0.f, 0.5f)) << "colours multiply";
}

TEST(MeshLibraryTest, HasTheBuiltInShapesAndTakesAGamesOwnButNeverReplacesOne) {
    for (const char* name : {"Cube", "RoundedCube", "Cylinder", "Cone", "Sphere", "Capsule", "Bead", "Plane", "Disc", "Quad", "Wedge"}) EXPECT_TRUE(MeshLibrary::Has(name)) << name;
    EXPECT_EQ(MeshLibrary::Find("NoSuchMesh"), nullptr);

    EXPECT_TRUE(MeshLibrary::Register("MeshLibraryTest.Slab", mesh::Box({4.f, 0.2f, 4.f})));
    auto slab = MeshLibrary::Find("MeshLibraryTest.Slab");
    ASSERT_NE(slab, nullptr);
    EXPECT_NEAR(slab->boundsMax.x, 2.f, 1e-5f);

    LogCapture log;
    // Three refusals: a built-in name, a name registered above and an empty name. The pointer
    // comparison below then shows that the slab is still the same mesh object.
    EXPECT_FALSE(MeshLibrary::Register("Cube", mesh::Sphere()));
    EXPECT_FALSE(MeshLibrary::Register("MeshLibraryTest.Slab", mesh::Sphere()));
    EXPECT_FALSE(MeshLibrary::Register("", mesh::Sphere()));
    EXPECT_TRUE(log.Contains("'MeshLibraryTest.Slab' already exists"));
    EXPECT_EQ(MeshLibrary::Find("MeshLibraryTest.Slab"), slab);  // the first one stays
    EXPECT_NEAR(MeshLibrary::Find("Cube")->boundsMax.x, 0.5f, 1e-5f);
}
