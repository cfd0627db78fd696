/*
 * Keeps materials and mesh names in registries that last for the run, and builds nodes that draw
 * them. A look asks Mesh for a name, whose maker usually fills a MergedMesh and hands over its
 * data with Take, then passes that name and a material to Part or Detail. The name is the whole
 * key in both registries, so the first caller decides what a name stands for.
 */
#include "content/looks/parts.hpp"

#include <map>
#include <set>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/render/mesh_library.hpp"
#include "engine/render/mesh_renderer.hpp"

namespace roadsiege::looks {
namespace {
std::map<std::string, std::shared_ptr<engine::Material>>& Materials() {
    static std::map<std::string, std::shared_ptr<engine::Material>> materials;
    return materials;
}
}  // namespace

// The colour and gloss count only when the name is new. A later call with other values gets the
// first material back unchanged, so a different paint needs a different name.
std::shared_ptr<engine::Material> Paint(const std::string& name, Vec4 color, float gloss) {
    auto& slot = Materials()[name];
    if (!slot) {
        slot = std::make_shared<engine::Material>(engine::Material{name, color});
        slot->gloss = gloss;
    }
    return slot;
}

// The flags are set on the shared material, so giving Glow a name already used with Paint would
// turn that material unlit for its other users too. An alpha of 0.32 makes it transparent; an
// alpha of 1 leaves it opaque.
std::shared_ptr<engine::Material> Glow(const std::string& name, Vec4 color) {
    auto m = Paint(name, color);
    m->unlit = true;
    m->transparent = color.w < 1.f;
    return m;
}

engine::Node* Part(engine::Node& parent, const std::string& name, const std::string& mesh, std::shared_ptr<engine::Material> material, Vec3 position,
                   Vec3 scale, Vec3 euler) {
    engine::Node* n = parent.GetWorld().CreateNode(name, &parent);
    n->SetLocalPosition(position);
    n->SetLocalScale(scale);
    if (euler != Vec3(0.f)) n->SetLocalEulerAngles(euler);
    n->AddComponent<engine::MeshRenderer>(mesh, std::move(material));
    return n;
}

engine::Node* Detail(engine::Node& parent, const std::string& name, const std::string& mesh, std::shared_ptr<engine::Material> material, Vec3 position,
                     Vec3 scale, Vec3 euler) {
    engine::Node* n = Part(parent, name, mesh, std::move(material), position, scale, euler);
    // The renderer is there to be found because Part has just added it.
    n->GetComponent<engine::MeshRenderer>()->castShadows = false;
    return n;
}

// A name the library doesn't find adds nothing and the chain carries on, so a mistyped name shows
// up as a missing part, not as an error.
MergedMesh& MergedMesh::Add(const std::string& mesh, Vec4 color, Vec3 position, Vec3 scale, Vec3 euler) {
    if (auto m = engine::MeshLibrary::Find(mesh)) Add(*m, color, position, scale, euler);
    return *this;
}

MergedMesh& MergedMesh::Add(const engine::MeshData& mesh, Vec4 color, Vec3 position, Vec3 scale, Vec3 euler) {
    // Read from right to left: scale, then turn, then move. Scaling first keeps the sizes along
    // the part's own axes, and moving last keeps the position free of both.
    const engine::Mat4 t = glm::translate(engine::Mat4(1.f), position) * glm::mat4_cast(engine::QuatFromEuler(euler)) * glm::scale(engine::Mat4(1.f), scale);
    data_.Append(mesh, t, color);
    return *this;
}

std::shared_ptr<engine::Material> MergedPaint(float gloss) {
    // The gloss becomes part of the name in whole hundredths: 0.2 and 0.204 both give "Merged20"
    // and share whichever gloss came first.
    return Paint("Merged" + std::to_string(static_cast<int>(gloss * 100.f)), Vec4(1.f), gloss);
}

const std::string& BlobMesh() {
    static const std::string name = "Blob";
    return Mesh(name, [] { return engine::mesh::Sphere(0.5f, 6, 9); });
}

const std::string& Mesh(const std::string& name, const std::function<engine::MeshData()>& make) {
    // The names live here for the whole run, so the reference returned stays good.
    static std::set<std::string> names;
    // A set doesn't move its elements when it grows, so references handed out earlier survive
    // later inserts.
    auto [it, fresh] = names.insert(name);
    // The maker is skipped both for a name seen here before and for one the library already holds,
    // so costly shapes are built at most once.
    if (fresh && !engine::MeshLibrary::Has(name)) engine::MeshLibrary::Register(name, make());
    return *it;
}

}  // namespace roadsiege::looks
