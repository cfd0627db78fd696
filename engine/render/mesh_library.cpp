/*
 * Keeps one process-wide list of named meshes, filled with the primitives on first access and only
 * ever appended to. Lookups walk it from the front and hand out shared pointers to const data, so
 * a mesh stays valid for its holder however the list grows. The primitives occupy the front of the
 * list, and a count taken before any registration marks where they end.
 */
#include "engine/render/mesh_library.hpp"

#include <utility>

#include "engine/core/log.hpp"

namespace engine {
namespace {

struct Entry {
    std::string name;
    std::shared_ptr<const MeshData> mesh;
};

// The primitives are the entries the list starts with, before anything is registered.
std::size_t builtInCount = 0;

// A function-local static, so start-up code in other files can call in at any time and find the
// primitives present.
std::vector<Entry>& Entries() {
    static std::vector<Entry> entries = [] {
        std::vector<Entry> e;
        auto add = [&](const char* name, MeshData m) { e.push_back({name, std::make_shared<const MeshData>(std::move(m))}); };
        add("Cube", mesh::Box());
        add("RoundedCube", mesh::RoundedBox());
        add("Cylinder", mesh::Cylinder());
        add("Cone", mesh::Cone());
        add("Sphere", mesh::Sphere());
        add("Capsule", mesh::Capsule());
        add("Bead", mesh::Sphere(0.5f, 4, 6));
        add("Plane", mesh::Plane());
        add("Disc", mesh::Disc());
        add("Quad", mesh::Quad());
        add("Wedge", mesh::Wedge());
        // Must follow the last add: a primitive added below it would not count as built in.
        builtInCount = e.size();
        return e;
    }();
    return entries;
}

std::size_t BuiltIns() {
    // Forces the list to be built first; until then the count is still 0.
    Entries();
    return builtInCount;
}

}  // namespace

std::shared_ptr<const MeshData> MeshLibrary::Find(std::string_view name) {
    for (const Entry& e : Entries())
        if (e.name == name) return e.mesh;
    return nullptr;
}

bool MeshLibrary::Register(std::string name, MeshData mesh) {
    if (name.empty()) {
        log::Warning("MeshLibrary: a mesh needs a name");
        return false;
    }
    if (Find(name)) {
        log::Warning("MeshLibrary: a mesh named '" + name + "' already exists; the first one stays");
        return false;
    }
    // Done while the mesh is still mutable, so callers need not set the bounds themselves.
    mesh.UpdateBounds();
    Entries().push_back({std::move(name), std::make_shared<const MeshData>(std::move(mesh))});
    return true;
}

bool MeshLibrary::IsBuiltIn(std::string_view name) {
    const std::vector<Entry>& entries = Entries();
    for (std::size_t i = 0; i < BuiltIns(); ++i)
        if (entries[i].name == name) return true;
    return false;
}

std::vector<std::string> MeshLibrary::BuiltInNames() {
    std::vector<std::string> names;
    const std::vector<Entry>& entries = Entries();
    for (std::size_t i = 0; i < BuiltIns(); ++i) names.push_back(entries[i].name);
    return names;
}

std::vector<std::string> MeshLibrary::Names() {
    std::vector<std::string> names;
    for (const Entry& e : Entries()) names.push_back(e.name);
    return names;
}

}  // namespace engine
