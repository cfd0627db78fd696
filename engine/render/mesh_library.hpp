#pragma once
// The meshes a MeshRenderer names. The built-in primitives are there from the start, one unit across:
//   "Cube"         Box()                       "RoundedCube"  RoundedBox(1, 0.15), bevelled
//   "Cylinder"     radius 0.5, height 1, Y     "Cone"         radius 0.5, height 1, tip up
//   "Sphere"       diameter 1                  "Capsule"      diameter 1, height 2, Y
//   "Bead"         diameter 1, very few faces (eyes, lamps, rivets)
//   "Plane"        1 x 1 on XZ, facing up      "Quad"         1 x 1 on XY, facing -Z
//   "Disc"         diameter 1 on XZ, facing up
//   "Wedge"        1 x 1 x 1, sloping down towards +Z
// A game adds its own under names of its choosing (a car's body with its rounding baked in at its true
// size, so scaling does not squash the rounding). The library lives for the whole run, like the
// game's assets; it is plain data and works headless.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/mesh.hpp"

namespace engine {

class MeshLibrary {
public:
    // The mesh of that name, or none.
    static std::shared_ptr<const MeshData> Find(std::string_view name);
    // False, with a warning naming it, when the name is empty or already taken (the first one stays:
    // renderers may already be drawing it).
    static bool Register(std::string name, MeshData mesh);
    static bool Has(std::string_view name) { return Find(name) != nullptr; }
    // The primitives above, there before anything is registered.
    static bool IsBuiltIn(std::string_view name);
    static std::vector<std::string> BuiltInNames();
    // Every name, built-ins first, then in the order registered.
    static std::vector<std::string> Names();
};

}  // namespace engine
