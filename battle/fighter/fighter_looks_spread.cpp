#include "battle/fighter/fighter_looks_spread.hpp"

#include <cstdint>
#include <cstring>

#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {
namespace {
// A well-mixed 64-bit value of its input (splitmix64's finaliser).
std::uint64_t Mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// The float's bits (the browser's library has no std::bit_cast).
std::uint32_t Bits(float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}
}  // namespace

void FighterLooksSpread::Start() {
    engine::Node* node = looks.Get();
    if (!node || !(halfWidth > 0.f)) return;
    // Two fighters made in one frame stand in different lanes or at different places of one: the
    // place tells them apart.
    const engine::Vec3 at = GetNode()->Position();
    std::uint64_t key = Mix(GetWorld().time.frameCount);
    key = Mix(key ^ Bits(at.x));
    key = Mix(key ^ Bits(at.z));
    const float unit = static_cast<float>(key >> 40) / static_cast<float>(1u << 24);  // [0, 1)
    offset = (2.f * unit - 1.f) * halfWidth;
    engine::Vec3 local = node->LocalPosition();
    local.x = offset;
    node->SetLocalPosition(local);
}

void FighterLooksSpread::KeepPlaceAcrossTurn(engine::Quat rootRotationBefore) {
    engine::Node* node = looks.Get();
    if (!node || offset == 0.f) return;
    const engine::Vec3 local = node->LocalPosition();
    const engine::Vec3 sideways = rootRotationBefore * engine::Vec3(local.x, 0.f, local.z);
    const engine::Vec3 turned = glm::inverse(GetNode()->Rotation()) * sideways;
    node->SetLocalPosition(engine::Vec3(turned.x, local.y, turned.z));
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::FighterLooksSpread> kFighterLooksSpreadType{"FighterLooksSpread", [](auto& t) {
    t.Field("looks", &Quarrix::Roadsiege::FighterLooksSpread::looks).Required().MustBeSet();
    t.Field("halfWidth", &Quarrix::Roadsiege::FighterLooksSpread::halfWidth).AtLeast(0);
}};
}  // namespace
