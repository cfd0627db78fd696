#pragma once
// Small helpers the looks are written with: materials by name, and parts (a node with a mesh
// renderer) placed under a node. Every look is made of the engine's primitive meshes and a few meshes
// of the game's own, registered once.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/math.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"

namespace engine {
class Node;
}

namespace roadsiege::looks {

using engine::Vec3;
using engine::Vec4;

// 0xRRGGBB as a colour.
constexpr Vec4 Hex(unsigned rgb, float alpha = 1.f) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.f, static_cast<float>((rgb >> 8) & 0xFF) / 255.f, static_cast<float>(rgb & 0xFF) / 255.f, alpha};
}

// One material per name, made on first use and shared from then on, like an authored asset.
std::shared_ptr<engine::Material> Paint(const std::string& name, Vec4 color, float gloss = 0.f);
// Unlit and see-through: highlights and marks painted on the ground.
std::shared_ptr<engine::Material> Glow(const std::string& name, Vec4 color);

// A child node of `parent` drawing the mesh; euler in degrees.
engine::Node* Part(engine::Node& parent, const std::string& name, const std::string& mesh, std::shared_ptr<engine::Material> material, Vec3 position,
                   Vec3 scale = Vec3(1.f), Vec3 euler = Vec3(0.f));
// The same for a small detail that casts no shadow of its own (eyes, lamps, stripes).
engine::Node* Detail(engine::Node& parent, const std::string& name, const std::string& mesh, std::shared_ptr<engine::Material> material, Vec3 position,
                     Vec3 scale = Vec3(1.f), Vec3 euler = Vec3(0.f));
// A rounded blob of few faces (foliage, rocks, heads), registered on first use.
const std::string& BlobMesh();
// One mesh made of coloured parts (the library's primitives, or meshes of the game's own) that never
// move apart: drawn as one, where a dozen separate renderers would cost a dozen draws.
class MergedMesh {
public:
    MergedMesh& Add(const std::string& mesh, Vec4 color, Vec3 position, Vec3 scale = Vec3(1.f), Vec3 euler = Vec3(0.f));
    MergedMesh& Add(const engine::MeshData& mesh, Vec4 color, Vec3 position, Vec3 scale = Vec3(1.f), Vec3 euler = Vec3(0.f));
    engine::MeshData Take() { return std::move(data_); }

private:
    engine::MeshData data_;
};
// The plain white material merged meshes are drawn with (their colours are in the mesh).
std::shared_ptr<engine::Material> MergedPaint(float gloss = 0.f);

// Registers the game's own mesh the first time it is asked for; the name returned lives for the run.
const std::string& Mesh(const std::string& name, const std::function<engine::MeshData()>& make);

}  // namespace roadsiege::looks
