#pragma once
// Meshes as content: a "Mesh" record names a mesh and lists its parts, each a primitive shape (with
// its own resolution and size, so a rounded edge is not squashed by scaling) or a mesh of the library,
// in a colour, placed by position, rotation (degrees) and scale. Loading the record builds the parts
// into one mesh with per-vertex colours and adds it to the MeshLibrary under its name, for renderers
// to name. A look made of a dozen coloured parts that never move apart so costs one draw.
//
//   {"type": "Mesh", "name": "CarWheel0", "parts": [
//     {"shape": "Cylinder", "radius": 0.5, "height": 1, "sides": 14, "color": [0.17, 0.18, 0.2, 1],
//      "rotation": [0, 0, 90], "scale": [0.38, 0.16, 0.38]},
//     {"shape": "Library", "mesh": "Bead", "color": [0.85, 0.87, 0.9, 1], "position": [0.1, 0, 0]}]}
//
// A part naming a library mesh must name a built-in one or one of a file read before (files are read
// in name order). The first mesh of a name stays: loading the same content again changes nothing.
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/mesh.hpp"

namespace engine {

enum class MeshShape { Library, Box, RoundedBox, Cylinder, Cone, Sphere, Capsule, Plane, Disc, Quad, Wedge };

struct MeshPart {
    MeshShape shape = MeshShape::Library;
    std::string mesh;        // Library: the mesh's name
    Vec3 size{1.f};          // Box, RoundedBox, Wedge; Plane (x, z), Quad (x, y)
    float radius = 0.5f;     // Cylinder, Cone, Sphere, Capsule, Disc; RoundedBox: the rounding
    float height = 1.f;      // Cylinder, Cone, Capsule
    int segments = 1;        // RoundedBox: steps of each rounding
    int sides = 12;          // Cylinder, Cone, Disc; Sphere and Capsule: around
    int rings = 8;           // Sphere: pole to pole; Capsule: each half
    Vec4 color{1.f};
    Vec3 position{0.f};
    Quat rotation{1.f, 0.f, 0.f, 0.f};
    Vec3 scale{1.f};
};

struct MeshAsset {
    std::string name;
    std::vector<MeshPart> parts;

    // The parts as one mesh; false, with what is wrong (naming the part), for a part that cannot be
    // made.
    bool Build(MeshData& out, std::string& error) const;
};

}  // namespace engine
