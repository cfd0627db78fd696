// The pictures of the interface that are painted rather than drawn from a style: the result screen's
// stars and the coin. Sprites name them by the painter's name ("picture": "star").
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/ui/sprite.hpp"

namespace Quarrix::Roadsiege {
namespace {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

Vec4 Rgb(unsigned rgb, float a = 1.f) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.f, static_cast<float>((rgb >> 8) & 0xFF) / 255.f, static_cast<float>(rgb & 0xFF) / 255.f, a};
}

// The distance from p to a closed polygon's outline, negative inside.
float PolygonDistance(Vec2 p, const std::vector<Vec2>& poly) {
    float d = 1e9f;
    bool inside = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Vec2 a = poly[j], b = poly[i];
        const Vec2 e = b - a, w = p - a;
        const float t = std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.f, 1.f);
        d = std::min(d, glm::length(w - e * t));
        if (((a.y > p.y) != (b.y > p.y)) && (p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)) inside = !inside;
    }
    return inside ? -d : d;
}

Vec4 Over(Vec4 below, Vec4 above) {
    const float a = above.w + below.w * (1.f - above.w);
    if (a <= 0.f) return Vec4(0.f);
    return {(Vec3(above) * above.w + Vec3(below) * below.w * (1.f - above.w)) / a, a};
}

void Put(std::vector<std::uint8_t>& rgba, int i, Vec4 c) {
    for (int k = 0; k < 4; ++k) rgba[static_cast<std::size_t>(i * 4 + k)] = static_cast<std::uint8_t>(std::clamp(c[k], 0.f, 1.f) * 255.f + 0.5f);
}

// A five-pointed star, golden with an orange rim and a glint.
void PaintStar(int w, int h, std::vector<std::uint8_t>& rgba) {
    std::vector<Vec2> star;
    for (int i = 0; i < 10; ++i) {
        const float a = 3.14159265f * 0.5f + static_cast<float>(i) * 3.14159265f / 5.f;
        const float r = (i % 2 == 0) ? 0.47f : 0.2f;
        star.push_back({0.5f + r * std::cos(a), 0.53f - r * std::sin(a)});
    }
    const float px = 1.f / static_cast<float>(w);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Vec2 p((static_cast<float>(x) + 0.5f) / static_cast<float>(w), (static_cast<float>(y) + 0.5f) / static_cast<float>(h));
            const float d = PolygonDistance(p, star);
            const float outer = std::clamp(0.5f - d / px, 0.f, 1.f);
            const float inner = std::clamp(0.5f - (d + 0.035f) / px, 0.f, 1.f);
            const Vec4 face = glm::mix(Rgb(0xFFE45C), Rgb(0xFFB31F), p.y);
            Vec4 c = Over(Rgb(0xE07B00, outer), Vec4(Vec3(face), inner));
            const float glint = std::clamp(1.f - glm::length(p - Vec2(0.4f, 0.33f)) / 0.12f, 0.f, 1.f) * inner;
            Put(rgba, y * w + x, Over(c, Vec4(1.f, 1.f, 1.f, glint * 0.6f)));
        }
}

// A gold coin: rim, face, and an inner ring.
void PaintCoin(int w, int h, std::vector<std::uint8_t>& rgba) {
    const float px = 1.f / static_cast<float>(w);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Vec2 p((static_cast<float>(x) + 0.5f) / static_cast<float>(w), (static_cast<float>(y) + 0.5f) / static_cast<float>(h));
            const float r = glm::length(p - Vec2(0.5f));
            Vec4 c = Rgb(0xD98B00, std::clamp(0.5f - (r - 0.47f) / px, 0.f, 1.f));
            c = Over(c, Vec4(Vec3(glm::mix(Rgb(0xFFE680), Rgb(0xFFB000), p.y)), std::clamp(0.5f - (r - 0.4f) / px, 0.f, 1.f)));
            const float ring = std::clamp(1.f - std::abs(r - 0.3f) / (0.025f + px), 0.f, 1.f);
            Put(rgba, y * w + x, Over(c, Rgb(0xE59A00, ring * 0.9f)));
        }
}

const bool kPainters = [] {
    engine::SpriteLibrary::RegisterPainter("star", PaintStar);
    engine::SpriteLibrary::RegisterPainter("coin", PaintCoin);
    return true;
}();

}  // namespace
}  // namespace Quarrix::Roadsiege
