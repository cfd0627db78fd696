/*
 * Builds what is seen of the field from merged meshes and simple painted shapes, and sets up the
 * sun, sky and fog. The field's looks hang their parts below the node they are given, so the
 * caller places that node and the parts follow. Only the cell's look also moves nodes that exist
 * already, those of its coloring surfaces. Many flat pieces lie on top of each other with gaps of
 * a hundredth or so, which makes their heights depend on one another across functions.
 */
#include "content/looks/field_look.hpp"

#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "content/looks/parts.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/render/light.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "field/grid/cell_coloring_component.hpp"
#include "field/grid/coloring_surface.hpp"

namespace roadsiege::looks {
namespace {

// A repeatable scatter: the same place always gets the same tree.
float Hash(int a, int b) {
    // The mixing relies on unsigned arithmetic, which wraps on overflow. The low 16 bits over
    // 65535 give a value from 0 to 1, both ends included.
    unsigned h = static_cast<unsigned>(a) * 73856093u ^ static_cast<unsigned>(b) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xFFFFu) / 65535.f;
}

// Takes width, depth and then height, while the box wants x, y, z, so the last two change places
// here.
engine::MeshData Tile(float w, float d, float h, float r) { return engine::mesh::RoundedBox({w, h, d}, r, 1); }

// The trunk's foot stands at the given point: it is 0.7 high around a centre 0.35 up, both scaled
// by size. The turn moves only the offsets of the parts, not the parts themselves, so it shows on
// the round tree, whose side blobs lie off the axis, and leaves a fir unchanged.
void Tree(MergedMesh& m, Vec3 at, float size, int kind, float turn) {
    auto place = [&](Vec3 p) {
        const float c = std::cos(glm::radians(turn)), s = std::sin(glm::radians(turn));
        return at + Vec3(c * p.x + s * p.z, p.y, -s * p.x + c * p.z) * size;
    };
    m.Add(engine::mesh::Cylinder(0.5f, 1.f, 7), Hex(0x8B5A3C), place({0.f, 0.35f, 0.f}), Vec3(0.22f, 0.7f, 0.22f) * size);
    if (kind == 0) {
        // A fir: three cones.
        const Vec4 leaves = Hex(0x2E9E5B);
        // At size 1 the cones reach from 0.5 to 1.4, 1.0 to 1.8 and 1.45 to 2.15, so each begins
        // below the tip of the one under it and no gap opens.
        m.Add(engine::mesh::Cone(0.5f, 1.f, 8), leaves, place({0.f, 0.95f, 0.f}), Vec3(1.3f, 0.9f, 1.3f) * size);
        m.Add(engine::mesh::Cone(0.5f, 1.f, 8), leaves, place({0.f, 1.4f, 0.f}), Vec3(1.0f, 0.8f, 1.0f) * size);
        m.Add(engine::mesh::Cone(0.5f, 1.f, 8), leaves, place({0.f, 1.8f, 0.f}), Vec3(0.7f, 0.7f, 0.7f) * size);
    } else {
        // A round tree: a few blobs.
        const Vec4 leaves = Hex(0x5CC24A);
        const auto crown = engine::mesh::Sphere(0.5f, 5, 7);
        m.Add(crown, leaves, place({0.f, 1.2f, 0.f}), Vec3(1.3f, 1.15f, 1.3f) * size);
        // The factors make one side blob a little lighter and the next a little darker than the
        // crown; the last factor is 1 to leave alpha alone.
        m.Add(crown, leaves * Vec4(1.08f, 1.05f, 1.f, 1.f), place({0.3f, 1.55f, 0.15f}), Vec3(0.8f) * size);
        m.Add(crown, leaves * Vec4(0.92f, 0.95f, 0.9f, 1.f), place({-0.3f, 1.45f, -0.2f}), Vec3(0.75f) * size);
    }
}

}  // namespace

// The layers stack up from the cell's origin: the tile ends at 0.05, the open face at 0.091, the
// red tint starts at 0.095 and the end tint at 0.105. Moving or thickening one means checking its
// neighbours, or they cut into each other.
void AddCellLook(engine::Node& cell, Quarrix::Roadsiege::CellColoringComponent& coloring, float width, float depth) {
    const float w = width * 0.9f, d = depth * 0.9f;
    // The plain tile is what a closed cell shows; an open one lights up with the highlight over it.
    Detail(cell, "Tile", Mesh("CellTile", [&] {
               MergedMesh m;
               m.Add(Tile(w, d, 0.08f, 0.1f), Hex(0x9AA7BD), Vec3(0.f));
               m.Add(Tile(w * 0.8f, d * 0.8f, 0.02f, 0.08f), Hex(0x8795AD), {0.f, 0.04f, 0.f});
               return m.Take();
           }),
           MergedPaint(), Vec3(0.f));
    if (engine::Node* open = coloring.canDragSurface.Get()) {
        // The rim is 0.06 wider than the tile, 1.86 for a spacing of 2, so it shows 0.03 on each
        // side and still stays clear of the next cell's rim.
        Detail(*open, "OpenRim", Mesh("CellOpenRim", [&] { return Tile(w + 0.06f, d + 0.06f, 0.02f, 0.14f); }), Glow("CellOpenRim", Hex(0x7CF29A, 0.75f)),
               {0.f, 0.05f, 0.f});
        Detail(*open, "OpenFace", Mesh("CellOpenFace", [&] {
                   MergedMesh m;
                   m.Add(Tile(w * 0.92f, d * 0.92f, 0.05f, 0.1f), Hex(0xF3F8FF), Vec3(0.f));
                   m.Add(Tile(w * 0.6f, d * 0.6f, 0.01f, 0.12f), Hex(0xDCE9FA), {0.f, 0.026f, 0.f});
                   return m.Take();
               }),
               MergedPaint(), {0.f, 0.06f, 0.f});
    }
    // The tints lie over the whole tile; the surfaces fill along x, so each grows out of its node.
    auto overlay = [&](Quarrix::Roadsiege::ColoringSurface* s, const char* name, Vec4 color, float y) {
        if (!s) return;
        engine::Node& n = *s->GetNode();
        // With w = 1.8 the node moves to x = -0.9 and the cube sits 0.9 to its right: at x scale 1
        // it covers the whole tile, at 0.5 only -0.9 to 0.
        n.SetLocalPosition({-w * 0.5f, y, 0.f});
        Detail(n, name, "Cube", Glow(name, color), {w * 0.5f, 0.f, 0.f}, {w, 0.01f, d});
    };
    overlay(coloring.RedSurface(), "EnemyGround", Hex(0xFF4D4D, 0.45f), 0.10f);
    overlay(coloring.EndColumnSurface(), "ColumnEndTint", Hex(0xFFC247, 0.45f), 0.11f);
    if (Quarrix::Roadsiege::ColoringSurface* timer = coloring.SpawnTimerSurface()) {
        engine::Node& n = *timer->GetNode();
        // The bar is 0.1 deep and centred 0.09 in from the tile's low-z edge, which leaves 0.04 of
        // tile showing in front of it.
        n.SetLocalPosition({-w * 0.5f, 0.1f, -d * 0.5f + 0.09f});
        Detail(n, "SpawnTimerBar", "Cube", Glow("SpawnTimerBar", Hex(0xFFD53D)), {w * 0.5f, 0.f, 0.f}, {w, 0.02f, 0.1f});
    }
}

void AddLaneLook(engine::Node& column, float startZ, float endZ, float width) {
    const float length = endZ - startZ;
    const float mid = (startZ + endZ) * 0.5f;
    // The road's top is at -0.03 + 0.02 = -0.01, just where the 0.01 thick dashes, centred at
    // -0.005, have their underside.
    Detail(column, "Road", "Cube", Paint("Road", Hex(0x5B6475)), {0.f, -0.03f, mid}, {width * 0.94f, 0.04f, length});
    // Dashes down the middle of the road beyond the cells, and the arrow that shows where the cars go.
    const std::string name = "LaneMarks" + std::to_string(static_cast<int>(startZ * 10.f)) + "_" + std::to_string(static_cast<int>(endZ * 10.f));
    // The name holds both ends in tenths, LaneMarks-10_240 for a lane from -1 to 24, so a lane of
    // another length asks for a mesh of its own.
    Detail(column, "Marks", Mesh(name, [&] {
               MergedMesh m;
               // For endZ = 24 this puts six dashes at 8.5 to 18.5, short of the arrow's shaft,
               // which starts at 20. The 8.5 is fixed and counts on the cells ending before it;
               // with endZ at 13 or less there are no dashes.
               for (float z = 8.5f; z < endZ - 4.5f; z += 2.f) m.Add("Cube", Hex(0xF2F5F9), {0.f, 0.f, z}, {0.1f, 0.01f, 0.9f});
               m.Add(engine::mesh::Cone(0.5f, 0.02f, 3), Hex(0xFFD53D), {0.f, 0.f, endZ - 3.f}, {1.1f, 1.f, 1.1f}, {0.f, -90.f, 0.f});
               m.Add("Cube", Hex(0xFFD53D), {0.f, 0.f, endZ - 3.65f}, {0.22f, 0.02f, 0.7f});
               return m.Take();
           }),
           MergedPaint(), {0.f, -0.005f, 0.f});
}

void AddPrisonLook(engine::Node& prison, float width) {
    const float w = width * 0.92f;
    const Vec4 stone = Hex(0x8C8FA3), iron = Hex(0x3B3F4C), inside = Hex(0x1E2230);
    // Walls and battlements, with the doorway facing the lane (-Z), in one piece.
    Part(prison, "Building", Mesh("PrisonBuilding", [&] {
             MergedMesh m;
             // The wall's front is at z = 0.1 and the base plate's at 0, so the building stands
             // behind the end of the lane, not on it.
             m.Add(Tile(w, 1.6f, 1.5f, 0.12f), stone, {0.f, 0.75f, 0.9f});
             m.Add(Tile(w + 0.2f, 1.8f, 0.2f, 0.08f), Hex(0x6E7186), {0.f, 0.1f, 0.9f});
             for (int i = 0; i < 3; ++i) m.Add("RoundedCube", stone, {(static_cast<float>(i) - 1.f) * w * 0.36f, 1.62f, 0.2f}, {w * 0.2f, 0.26f, 0.22f});
             m.Add(Tile(w + 0.1f, 1.5f, 0.14f, 0.06f), Hex(0xC7433F), {0.f, 1.55f, 1.0f});
             // The doorway is a dark panel standing 0.03 out from the wall, not a hole; the bars
             // are centred a little in front of its face.
             m.Add("RoundedCube", inside, {0.f, 0.62f, 0.1f}, {w * 0.56f, 0.95f, 0.06f});
             m.Add("Cylinder", iron, {w * 0.3f, 2.2f, 1.1f}, {0.05f, 1.1f, 0.05f});
             m.Add("RoundedCube", Hex(0x8E44F0), {w * 0.3f - 0.22f, 2.55f, 1.1f}, {0.42f, 0.28f, 0.03f});
             return m.Take();
         }),
         MergedPaint(0.1f), Vec3(0.f));
    // The barred door and its padlock are nodes of their own, so a door can swing and a lock drop.
    engine::Node* bars = Part(prison, "DoorBars", Mesh("PrisonDoorBars", [&] {
                                  MergedMesh m;
                                  for (int i = 0; i < 5; ++i) m.Add("Cylinder", iron, {(static_cast<float>(i) - 2.f) * w * 0.11f, 0.f, 0.f}, {0.06f, 0.92f, 0.06f});
                                  m.Add("RoundedCube", iron, {0.f, 0.12f, 0.f}, {w * 0.58f, 0.07f, 0.07f});
                                  return m.Take();
                              }),
                              MergedPaint(0.6f), {0.f, 0.62f, 0.05f});
    // Hung below the bars, so it moves along with the door. Its offset counts from their centre:
    // 0.62 - 0.08 puts it 0.54 above the ground.
    Part(*bars, "Lock", Mesh("PrisonLock", [&] {
             MergedMesh m;
             m.Add("RoundedCube", Hex(0xFFC82E), {0.f, 0.f, 0.f}, {0.24f, 0.2f, 0.1f});
             m.Add("Cylinder", inside, {0.f, -0.02f, -0.05f}, {0.05f, 0.02f, 0.05f}, {90.f, 0.f, 0.f});
             for (float side : {-1.f, 1.f}) m.Add("Cylinder", Hex(0xC9CED8), {side * 0.07f, 0.14f, 0.f}, {0.04f, 0.14f, 0.04f});
             // Turned to lie along x, the crossbar reaches 0.09 to each side, which just covers
             // the uprights at 0.07 with their radius of 0.02.
             m.Add("Cylinder", Hex(0xC9CED8), {0.f, 0.21f, 0.f}, {0.04f, 0.18f, 0.04f}, {0.f, 0.f, 90.f});
             return m.Take();
         }),
         MergedPaint(0.8f), {0.f, -0.08f, -0.06f});
}

void AddFieldSurroundings(engine::Node& level, int columns, float spacing, float startZ, float endZ) {
    engine::World& world = level.GetWorld();
    engine::Node* land = world.CreateNode("Surroundings", &level);
    const float half = spacing * static_cast<float>(columns) * 0.5f;
    const float mid = (startZ + endZ) * 0.5f, length = endZ - startZ;
    // Five columns of 2 units from -1 to 24 give 5_20_-10_240. Sizes that differ by less than a
    // tenth can end up with the same key.
    const std::string key = std::to_string(columns) + "_" + std::to_string(static_cast<int>(spacing * 10.f)) + "_" +
                            std::to_string(static_cast<int>(startZ * 10.f)) + "_" + std::to_string(static_cast<int>(endZ * 10.f));

    Detail(*land, "Grass", "Plane", Paint("Grass", Hex(0x86D160)), {0.f, -0.06f, 20.f}, {160.f, 1.f, 160.f});
    // The flat things on the ground: the field's bed, the parking apron behind the cells with its
    // warning stripe, the lines between the lanes.
    Detail(*land, "Ground", Mesh("FieldGround" + key, [&] {
               MergedMesh m;
               // The bed's top, at -0.05, lies just above the grass at -0.06 and below the roads'
               // tops at -0.01.
               m.Add(Tile(half * 2.f + 0.5f, length + 2.6f, 0.1f, 0.12f), Hex(0xEDEFF5), {0.f, -0.1f, mid - 0.4f});
               m.Add(Tile(half * 2.f, 6.f, 0.04f, 0.05f), Hex(0xB8C1D1), {0.f, -0.02f, startZ - 3.f});
               // Two blocks per column in alternating colours: for five columns of 2, ten blocks 1
               // wide, centred from -4.5 to 4.5, span the field exactly.
               for (int i = 0; i < columns * 2; ++i)
                   m.Add("Cube", Hex(i % 2 ? 0x3A3F4A : 0xFFC82E), {-half + spacing * 0.5f * (static_cast<float>(i) + 0.5f), 0.005f, startZ - 0.25f},
                         {spacing * 0.5f, 0.01f, 0.2f});
               // Inner borders only, x = -3, -1, 1 and 3 for five columns; the outer edges get the
               // curbs.
               for (int c = 1; c < columns; ++c) m.Add("Cube", Hex(0xE4E9F2), {-half + spacing * static_cast<float>(c), -0.005f, mid}, {0.08f, 0.01f, length});
               return m.Take();
           }),
           MergedPaint(), Vec3(0.f));
    // What stands on it: the outer curbs with their posts, and trees, bushes and rocks on both sides.
    Part(*land, "Land", Mesh("FieldLand" + key, [&] {
             MergedMesh m;
             for (float side : {-1.f, 1.f}) {
                 m.Add("RoundedCube", Hex(0xFFFFFF), {side * half, 0.06f, mid}, {0.22f, 0.16f, length});
                 for (float z = startZ; z <= endZ; z += 2.f)
                     m.Add(engine::mesh::Cylinder(0.5f, 1.f, 8), Hex(static_cast<int>(z) % 4 == 0 ? 0xF04E4E : 0xFFFFFF), {side * (half + 0.25f), 0.2f, z},
                           {0.12f, 0.4f, 0.12f});
             }
             // With startZ = -1 the rows run from z = -9 to 43.5, well past the prisons.
             for (int row = 0; row < 26; ++row) {
                 const float z = startZ - 8.f + static_cast<float>(row) * 2.1f;
                 for (float side : {-1.f, 1.f}) {
                     for (int k = 0; k < 4; ++k) {
                         // One value sets the sideways shift, the size and the turn, so larger
                         // trees stand further out in their slot. The seeds differ by side, which
                         // keeps the two sides from mirroring each other.
                         const float h = Hash(row * 7 + k, side > 0 ? 3 : 11);
                         // For half = 5 this lies between 6.6 and 15.3, outside the curbs and
                         // posts.
                         const float x = side * (half + 1.6f + static_cast<float>(k) * 2.4f + h * 1.5f);
                         // Shifts by at most 0.8 either way, less than half the 2.1 between rows,
                         // so the rows never change places.
                         const float zz = z + (Hash(row, k * 5 + (side > 0 ? 1 : 2)) - 0.5f) * 1.6f;
                         const float pick = Hash(k * 13 + row, row * 3 + (side > 0 ? 7 : 5));
                         // Below 0.25 a fir, up to 0.55 a round tree, up to 0.75 a bush, up to
                         // 0.85 a rock; anything higher leaves the spot empty.
                         if (pick < 0.55f) Tree(m, {x, 0.f, zz}, 0.9f + h * 0.7f, pick < 0.25f ? 0 : 1, h * 360.f);
                         else if (pick < 0.75f) m.Add(BlobMesh(), Hex(0x4DB848), {x, 0.2f, zz}, {0.9f + h, 0.6f + h * 0.4f, 0.8f + h});
                         else if (pick < 0.85f) m.Add(BlobMesh(), Hex(0xA9AEB8), {x, 0.12f, zz}, {0.7f + h * 0.5f, 0.4f + h * 0.3f, 0.6f + h * 0.4f}, {0.f, h * 90.f, 0.f});
                     }
                 }
             }
             return m.Take();
         }),
         MergedPaint(), Vec3(0.f));
}

// Makes new nodes on each call without looking for existing ones, so a second call on the same
// world would add a second sun and environment.
void AddSceneLighting(engine::World& world) {
    engine::Node* sun = world.CreateNode("Directional Light");
    // The light points down and towards -x and +z. The slant also keeps the direction from being
    // parallel to the up vector, where the rotation would have no defined roll.
    sun->SetRotation(engine::LookRotation(glm::normalize(Vec3(-0.42f, -1.f, 0.45f)), {0.f, 1.f, 0.f}));
    auto* light = sun->AddComponent<engine::DirectionalLight>();
    light->color = Vec3(1.f, 0.96f, 0.88f);
    light->intensity = 0.78f;
    light->shadowStrength = 0.72f;
    light->shadowDistance = 48.f;
    auto* env = world.CreateNode("Environment")->AddComponent<engine::Environment>();
    env->skyTopColor = Vec3(0.35f, 0.63f, 0.96f);
    env->skyHorizonColor = Vec3(0.80f, 0.91f, 1.f);
    env->ambientSkyColor = Vec3(0.50f, 0.55f, 0.66f);
    env->ambientGroundColor = Vec3(0.36f, 0.34f, 0.30f);
    // Close to the horizon colour, so land that fades out towards fogEnd blends into the sky;
    // change the two together.
    env->fogColor = Vec3(0.78f, 0.90f, 0.98f);
    env->fogStart = 28.f;
    env->fogEnd = 80.f;
}

}  // namespace roadsiege::looks
