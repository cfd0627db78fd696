#pragma once
// Physics layers: up to 32 named layers shared by the whole game (like the project's tag list), a mask
// type built from their names, and the per-world matrix of which layers touch each other. The engine
// knows only layer 0, "Default"; a game registers its own names at start-up (RegisterLayer), in a fixed
// order so that their numbers are the same on every run.
//
// A node's layer is Node::Layer(); its colliders take part in contacts, trigger overlaps and ray casts
// as that layer. Layer numbers outside 0..31 belong to no layer: such colliders touch nothing and no
// ray sees them.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using LayerMaskBits = std::uint32_t;

inline constexpr int kLayerCount = 32;
inline constexpr LayerMaskBits kAllLayers = 0xFFFFFFFFu;

namespace layers {
inline constexpr int Default = 0;
}  // namespace layers

constexpr LayerMaskBits LayerBit(int layer) { return layer >= 0 && layer < kLayerCount ? LayerMaskBits{1} << layer : 0u; }

// The layer of that name, or -1 when no layer has it.
int LayerFromName(std::string_view name);
// The name of a layer; empty for a free or out-of-range number.
const std::string& LayerName(int layer);
// Gives the name the first free number (a name already known keeps its number). Returns -1, with an
// error naming the layer, when the name is empty or all 32 numbers are taken.
int RegisterLayer(std::string_view name);

struct LayerMask {
    // The bits of the named layers. An unknown name adds nothing and is reported as an error.
    static LayerMaskBits GetMask(std::initializer_list<std::string_view> names);
    static LayerMaskBits GetMask(const std::vector<std::string>& names);
    static int NameToLayer(std::string_view name) { return LayerFromName(name); }
    static const std::string& LayerToName(int layer) { return LayerName(layer); }
};

// Which layers collide and overlap: a symmetric 32 x 32 table, every pair on by default.
class LayerCollisionMatrix {
public:
    LayerCollisionMatrix() { rows_.fill(kAllLayers); }
    bool Collide(int a, int b) const { return (Mask(a) & LayerBit(b)) != 0; }
    // The layers that layer collides with; none for an out-of-range layer.
    LayerMaskBits Mask(int layer) const { return layer >= 0 && layer < kLayerCount ? rows_[static_cast<std::size_t>(layer)] : 0u; }
    // Returns false (changing nothing) for an out-of-range layer.
    bool Set(int a, int b, bool collide);

private:
    std::array<LayerMaskBits, kLayerCount> rows_{};
};

}  // namespace engine
