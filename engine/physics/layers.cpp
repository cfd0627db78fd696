/*
 * Keeps the layer names shared by the process and edits the matrix of colliding layers. A layer's
 * number is its index in one array, where an empty string marks a free slot. RegisterLayer fills
 * slots and GetMask looks names up in them, so names must be registered before masks are built.
 * The matrix works on numbers alone.
 */
#include "engine/physics/layers.hpp"

#include <algorithm>

#include "engine/core/log.hpp"

namespace engine {
namespace {
// Built on first use, so it is ready even for calls made during static initialisation.
std::array<std::string, kLayerCount>& Names() {
    static std::array<std::string, kLayerCount> names = [] {
        std::array<std::string, kLayerCount> n;
        n[layers::Default] = "Default";
        return n;
    }();
    return names;
}

template <class Range>
LayerMaskBits MaskOf(const Range& names) {
    LayerMaskBits bits = 0;
    for (const auto& name : names) {
        const int layer = LayerFromName(name);
        if (layer < 0) {
            log::Error("LayerMask::GetMask: no layer is named '" + std::string(name) + "'; register it with RegisterLayer first");
            // The other names still count: "Default" with an unknown name gives mask 1.
            continue;
        }
        bits |= LayerBit(layer);
    }
    return bits;
}
}  // namespace

int LayerFromName(std::string_view name) {
    // An empty name would otherwise match the first free slot.
    if (name.empty()) return -1;
    const auto& names = Names();
    for (int i = 0; i < kLayerCount; ++i)
        if (names[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

const std::string& LayerName(int layer) {
    // The function returns a reference, so the empty result must outlive the call.
    static const std::string none;
    return layer >= 0 && layer < kLayerCount ? Names()[static_cast<std::size_t>(layer)] : none;
}

int RegisterLayer(std::string_view name) {
    if (name.empty()) {
        log::Error("RegisterLayer: a layer needs a name");
        return -1;
    }
    // Looked up before any slot is taken, so a known name gets its number even when the table is
    // full.
    if (const int known = LayerFromName(name); known >= 0) return known;
    auto& names = Names();
    for (int i = 0; i < kLayerCount; ++i) {
        if (names[static_cast<std::size_t>(i)].empty()) {
            names[static_cast<std::size_t>(i)] = std::string(name);
            return i;
        }
    }
    log::Error("RegisterLayer: cannot add layer '" + std::string(name) + "': all 32 layers are in use");
    return -1;
}

LayerMaskBits LayerMask::GetMask(std::initializer_list<std::string_view> names) { return MaskOf(names); }
LayerMaskBits LayerMask::GetMask(const std::vector<std::string>& names) { return MaskOf(names); }

bool LayerCollisionMatrix::Set(int a, int b, bool collide) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    // Both rows change together to keep the table symmetric: Set(1, 3, false) clears bit 3 in row
    // 1 and bit 1 in row 3.
    auto& ra = rows_[static_cast<std::size_t>(a)];
    auto& rb = rows_[static_cast<std::size_t>(b)];
    if (collide) {
        ra |= LayerBit(b);
        rb |= LayerBit(a);
    } else {
        ra &= ~LayerBit(b);
        rb &= ~LayerBit(a);
    }
    return true;
}

}  // namespace engine
