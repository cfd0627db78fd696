/*
 * Turns a list of described parts into one coloured mesh, and hooks that into content loading.
 * Objects initialised at start-up tell the type registry about the shape names, the part fields
 * and the record. When a record has loaded, its callback has Build make each part in a scratch
 * mesh, transform it and append it to the result, which then goes into the mesh library. Errors
 * travel back as text that gains the part's index on the way up. A part may copy a library mesh,
 * so that mesh must be registered before the record that uses it.
 */
#include "engine/render/mesh_asset.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/reflect/registry.hpp"
#include "engine/render/mesh_library.hpp"

namespace engine {
namespace {

// Makes the part in its own space, untouched by its position, rotation, scale or colour, which
// Build applies afterwards. The error text starts with the field at fault, because Build puts the
// part's index and a dot before it: "parts[2].mesh: no mesh named ...".
bool MakePart(const MeshPart& p, MeshData& out, std::string& error) {
    switch (p.shape) {
        case MeshShape::Library: {
            auto m = MeshLibrary::Find(p.mesh);
            if (!m) {
                error = "mesh: no mesh named '" + p.mesh + "' (built-in, or from a file read before this one)";
                return false;
            }
            // Copies the library's mesh, which is shared and const, so the part becomes separate
            // data.
            out = *m;
            return true;
        }
        case MeshShape::Box: out = mesh::Box(p.size); return true;
        case MeshShape::RoundedBox: out = mesh::RoundedBox(p.size, p.radius, p.segments); return true;
        case MeshShape::Cylinder: out = mesh::Cylinder(p.radius, p.height, p.sides); return true;
        case MeshShape::Cone: out = mesh::Cone(p.radius, p.height, p.sides); return true;
        case MeshShape::Sphere: out = mesh::Sphere(p.radius, p.rings, p.sides); return true;
        case MeshShape::Capsule: out = mesh::Capsule(p.radius, p.height, p.rings, p.sides); return true;
        case MeshShape::Plane: out = mesh::Plane({p.size.x, p.size.z}); return true;
        case MeshShape::Disc: out = mesh::Disc(p.radius, p.sides); return true;
        case MeshShape::Quad: out = mesh::Quad({p.size.x, p.size.y}); return true;
        case MeshShape::Wedge: out = mesh::Wedge(p.size); return true;
    }
    error = "shape: unknown";
    return false;
}

}  // namespace

bool MeshAsset::Build(MeshData& out, std::string& error) const {
    // Starts from an empty mesh, so whatever the caller passed in is gone even on failure. When a
    // later part fails, out still holds the parts appended before it; use it only when the result
    // is true.
    out = MeshData{};
    if (parts.empty()) {
        error = "parts: a mesh needs at least one part";
        return false;
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const MeshPart& p = parts[i];
        // Checked for every shape, including those that ignore these counts, and before any
        // geometry is made, so a bad count is reported with its part.
        if (p.sides < 3 || p.sides > 256 || p.rings < 1 || p.rings > 256 || p.segments < 1 || p.segments > 16) {
            error = "parts[" + std::to_string(i) + "]: sides 3 to 256, rings 1 to 256, segments 1 to 16";
            return false;
        }
        MeshData made;
        std::string why;
        if (!MakePart(p, made, why)) {
            error = "parts[" + std::to_string(i) + "]." + why;
            return false;
        }
        // Applied right to left: scale in the part's own axes, then rotation, then position. A
        // cylinder of height 1 with scale (0.38, 0.16, 0.38) becomes 0.16 long on Y, and a turn of
        // 90 degrees about Z then lays that length along X. Rotating first would squash a
        // different axis.
        const Mat4 t = glm::translate(Mat4(1.f), p.position) * glm::mat4_cast(p.rotation) * glm::scale(Mat4(1.f), p.scale);
        out.Append(made, t, p.color);
    }
    return true;
}

namespace {
// The primitives are the engine's; every other mesh is a "Mesh" record's.
const bool kMeshNames = [] {
    // Runs during static initialisation for its side effect; the bool only gives the lambda
    // something to initialise. Asking the library for its names this early works because its list
    // is built on first use.
    reflect::TypeRegistry::Get().AddNameKind(
        {"mesh", "a built-in primitive's (" + [] {
             std::string names;
             for (const std::string& n : MeshLibrary::BuiltInNames()) names += (names.empty() ? "" : ", ") + n;
             return names;
         }() + ") or a \"Mesh\" record's",
         [](std::string_view name) { return MeshLibrary::IsBuiltIn(name); }});
    return true;
}();
const reflect::EnumType<MeshShape> kMeshShape{"MeshShape",
                                              {{"Library", MeshShape::Library},
                                               {"Box", MeshShape::Box},
                                               {"RoundedBox", MeshShape::RoundedBox},
                                               {"Cylinder", MeshShape::Cylinder},
                                               {"Cone", MeshShape::Cone},
                                               {"Sphere", MeshShape::Sphere},
                                               {"Capsule", MeshShape::Capsule},
                                               {"Plane", MeshShape::Plane},
                                               {"Disc", MeshShape::Disc},
                                               {"Quad", MeshShape::Quad},
                                               {"Wedge", MeshShape::Wedge}}};
const reflect::StructType<MeshPart> kMeshPart{"MeshPart", [](auto& t) {
    t.Field("shape", &MeshPart::shape)
        .Field("mesh", &MeshPart::mesh)
        .Names("mesh")
        .Field("size", &MeshPart::size)
        .Field("radius", &MeshPart::radius)
        .Field("height", &MeshPart::height)
        .Field("segments", &MeshPart::segments).Range(1, 64)
        .Field("sides", &MeshPart::sides).Range(3, 256)
        .Field("rings", &MeshPart::rings).Range(1, 128)
        .Field("color", &MeshPart::color)
        .Field("position", &MeshPart::position)
        .Field("rotation", &MeshPart::rotation)
        .Field("scale", &MeshPart::scale);
}};
const reflect::RecordType<MeshAsset> kMeshAsset{"Mesh", [](auto& t) {
    t.Field("name", &MeshAsset::name).Required().Defines("mesh").Field("parts", &MeshAsset::parts).Required();
    // Loading the record is what puts the mesh in the library.
    t.OnLoaded([](MeshAsset& m) {
        if (m.name.empty()) return std::string("name: a mesh needs a name");
        // Tested before Build, so a repeated load skips the geometry work and the warning Register
        // gives for a taken name. An empty string means success here, as at the end.
        if (MeshLibrary::Has(m.name)) return std::string();
        MeshData data;
        std::string error;
        if (!m.Build(data, error)) return error;
        // The result can go unread: the name is known to be non-empty and free by now, the two
        // things Register refuses.
        MeshLibrary::Register(m.name, std::move(data));
        return std::string();
    });
}};
}  // namespace

}  // namespace engine
