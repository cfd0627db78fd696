// The pictures of the interface that are painted rather than drawn from a style: stars, the coin,
// the finish flag, the settings gear and switches, the tutorial's hand and the new-car pop-up's cars.
// Sprites name them by the painter's name ("picture": "star"). Each is a few shapes layered by their
// distance fields, so the edges come out smooth at any size.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/ui/sprite.hpp"

namespace Quarrix::Roadsiege {
namespace {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

// Splits 0xRRGGBB into channels from 0 to 1: 0xFF9E1F gives about 1, 0.62 and 0.12. Opacity is
// passed separately.
Vec4 Rgb(unsigned rgb, float a = 1.f) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.f, static_cast<float>((rgb >> 8) & 0xFF) / 255.f, static_cast<float>(rgb & 0xFF) / 255.f, a};
}

// The distance from p to a closed polygon's outline, negative inside.
float PolygonDistance(Vec2 p, const std::vector<Vec2>& poly) {
    float d = 1e9f;
    bool inside = false;
    // j trails i by one and starts at the last point, so the first edge taken is the one that
    // closes the outline.
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Vec2 a = poly[j], b = poly[i];
        const Vec2 e = b - a, w = p - a;
        // The nearest point as a fraction of the edge; clamping makes a point past either end
        // measure to the corner. Neighbouring points must differ, or this divides by zero.
        const float t = std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.f, 1.f);
        d = std::min(d, glm::length(w - e * t));
        // Even-odd test: each edge crossed by a ray to the right flips the answer. The one-sided
        // comparison counts a shared corner once and skips level edges, so the division by b.y -
        // a.y does not meet zero.
        if (((a.y > p.y) != (b.y > p.y)) && (p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)) inside = !inside;
    }
    return inside ? -d : d;
}

// Colours are not premultiplied by alpha, so the weighted sum is divided by the resulting alpha.
// Half-opaque white over opaque black gives alpha 1 and a grey of 0.5. Two fully transparent
// inputs return early to avoid 0 / 0.
Vec4 Over(Vec4 below, Vec4 above) {
    const float a = above.w + below.w * (1.f - above.w);
    if (a <= 0.f) return Vec4(0.f);
    return {(Vec3(above) * above.w + Vec3(below) * below.w * (1.f - above.w)) / a, a};
}

// i counts pixels, not bytes, and the buffer must already have room for four bytes per pixel.
// Adding 0.5 rounds to nearest: 0.5 is stored as 128.
void Put(std::vector<std::uint8_t>& rgba, int i, Vec4 c) {
    for (int k = 0; k < 4; ++k) rgba[static_cast<std::size_t>(i * 4 + k)] = static_cast<std::uint8_t>(std::clamp(c[k], 0.f, 1.f) * 255.f + 0.5f);
}

// A five-pointed star, golden with an orange rim and a glint.
void PaintStar(int w, int h, std::vector<std::uint8_t>& rgba) {
    std::vector<Vec2> star;
    for (int i = 0; i < 10; ++i) {
        // Starts at a quarter turn and steps by 36 degrees, alternating tips and notches. The sine
        // is subtracted below because y grows downwards, which puts the first tip at the top, at
        // (0.5, 0.06).
        const float a = 3.14159265f * 0.5f + static_cast<float>(i) * 3.14159265f / 5.f;
        const float r = (i % 2 == 0) ? 0.47f : 0.2f;
        star.push_back({0.5f + r * std::cos(a), 0.53f - r * std::sin(a)});
    }
    const float px = 1.f / static_cast<float>(w);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Vec2 p((static_cast<float>(x) + 0.5f) / static_cast<float>(w), (static_cast<float>(y) + 0.5f) / static_cast<float>(h));
            const float d = PolygonDistance(p, star);
            // Coverage by distance in pixels: 0.5 on the outline, 1 from half a pixel inside, 0
            // from half a pixel outside.
            const float outer = std::clamp(0.5f - d / px, 0.f, 1.f);
            // Adding 0.035 to the distance shrinks the star by that much, which leaves the layer
            // beneath showing as the rim.
            const float inner = std::clamp(0.5f - (d + 0.035f) / px, 0.f, 1.f);
            const Vec4 face = glm::mix(Rgb(0xFFE45C), Rgb(0xFFB31F), p.y);
            Vec4 c = Over(Rgb(0xE07B00, outer), Vec4(Vec3(face), inner));
            // Fades from 1 at its centre to 0 at a distance of 0.12; the factor inner keeps it off
            // the rim.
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
            // The rim disc reaches 0.47 and the face laid over it 0.4, so a band 0.07 wide stays
            // visible.
            Vec4 c = Rgb(0xD98B00, std::clamp(0.5f - (r - 0.47f) / px, 0.f, 1.f));
            c = Over(c, Vec4(Vec3(glm::mix(Rgb(0xFFE680), Rgb(0xFFB000), p.y)), std::clamp(0.5f - (r - 0.4f) / px, 0.f, 1.f)));
            // Strongest at radius 0.3, fading to both sides. The added pixel keeps the ring from
            // vanishing in small pictures.
            const float ring = std::clamp(1.f - std::abs(r - 0.3f) / (0.025f + px), 0.f, 1.f);
            Put(rgba, y * w + x, Over(c, Rgb(0xE59A00, ring * 0.9f)));
        }
}

// --- shapes by their distance (negative inside), in picture units (0..1, y down) ------------------

float Circle(Vec2 p, Vec2 c, float r) { return glm::length(p - c) - r; }
// half already includes the rounded corners: the box is shrunk by r, measured, then grown back by
// r. So r must not exceed either half extent, or the shape comes out larger than asked. With r
// equal to the smaller one, the ends are half circles.
float Box(Vec2 p, Vec2 c, Vec2 half, float r) {
    const Vec2 q = glm::abs(p - c) - half + Vec2(r);
    return glm::length(glm::max(q, Vec2(0.f))) + std::min(std::max(q.x, q.y), 0.f) - r;
}
// A line with round ends, r being half its thickness. The ends a and b must differ, as the
// projection divides by the squared length.
float Segment(Vec2 p, Vec2 a, Vec2 b, float r) {
    const Vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.f, 1.f);
    return glm::length(pa - ba * h) - r;
}
float Ring(Vec2 p, Vec2 c, float r, float width) { return std::abs(Circle(p, c, r)) - width * 0.5f; }

// Layers shapes into a picture, each with smooth edges.
class Layers {
public:
    // Starts fully transparent. unit_ is one pixel on the longer side in picture units, and sets
    // the width of the smooth edges.
    Layers(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w * h), Vec4(0.f)), unit_(1.f / static_cast<float>(std::max(w, h))) {}
    // Both functions are sampled at pixel centres. Each call blends over what is already there, so
    // the order of calls is the order of layers, back to front.
    template <class Distance, class Color>
    void Fill(Distance d, Color color) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                const Vec2 p((static_cast<float>(x) + 0.5f) / static_cast<float>(w_), (static_cast<float>(y) + 0.5f) / static_cast<float>(h_));
                const float a = std::clamp(0.5f - d(p) / unit_, 0.f, 1.f);
                if (a <= 0.f) continue;
                Vec4 c = color(p);
                // Edge coverage scales the colour's own alpha, so translucent layers such as
                // shadows keep smooth edges too.
                c.w *= a;
                Vec4& at = px_[static_cast<std::size_t>(y * w_ + x)];
                at = Over(at, c);
            }
    }
    // A plain Vec4 picks this more specialised overload. The lambda it passes on is not a Vec4, so
    // the call goes to the general version and does not recurse.
    template <class Distance>
    void Fill(Distance d, Vec4 color) {
        Fill(d, [color](Vec2) { return color; });
    }
    void Store(std::vector<std::uint8_t>& rgba) const {
        for (std::size_t i = 0; i < px_.size(); ++i) Put(rgba, static_cast<int>(i), px_[i]);
    }

private:
    int w_, h_;
    std::vector<Vec4> px_;
    float unit_;
};

// A round key: its base, its face in the colour, a gloss.
void RoundKey(Layers& l, Vec4 top, Vec4 bottom, Vec4 base) {
    // This disc sits 0.05 lower than the face drawn next, so a crescent of it shows below as the
    // key's thickness.
    l.Fill([](Vec2 p) { return Circle(p, {0.5f, 0.53f}, 0.45f); }, base);
    l.Fill([](Vec2 p) { return Circle(p, {0.5f, 0.48f}, 0.45f); }, [=](Vec2 p) { return glm::mix(top, bottom, p.y); });
    l.Fill([](Vec2 p) { return Box(p, {0.5f, 0.3f}, {0.28f, 0.12f}, 0.12f); }, Vec4(1.f, 1.f, 1.f, 0.18f));
}

const Vec4 kWhite{1.f};

// The finish flag, chequered; once the level's enemies are all dealt with, its dark squares turn blue
// and it stands in a pale glow.
void PaintFlag(bool reached, int w, int h, std::vector<std::uint8_t>& rgba) {
    const Vec4 dark = reached ? Rgb(0x2F7EEA) : Rgb(0x1A1D26);
    Layers l(w, h);
    if (reached) l.Fill([](Vec2 p) { return Circle(p, {0.5f, 0.45f}, 0.47f); }, Rgb(0xBFE0FF, 0.55f));
    l.Fill([](Vec2 p) { return Box(p, {0.22f, 0.55f}, {0.04f, 0.42f}, 0.03f); }, Rgb(0x3B3F4C));
    l.Fill([](Vec2 p) { return Box(p, {0.56f, 0.33f}, {0.32f, 0.21f}, 0.04f); }, reached ? Rgb(0x1F5BB0) : dark);
    l.Fill([](Vec2 p) { return Box(p, {0.56f, 0.33f}, {0.29f, 0.18f}, 0.02f); }, [dark](Vec2 p) {
        const int cx = static_cast<int>((p.x - 0.27f) / 0.0967f), cy = static_cast<int>((p.y - 0.15f) / 0.09f);
        return ((cx + cy) % 2 == 0) ? Vec4(1.f) : dark;
    });
    l.Store(rgba);
}

void PaintGear(int w, int h, std::vector<std::uint8_t>& rgba) {
    Layers l(w, h);
    RoundKey(l, Rgb(0x6CB8FF), Rgb(0x2F7EEA), Rgb(0x1F5BB0));
    const Vec2 c{0.5f, 0.48f};
    l.Fill([c](Vec2 p) {
        float d = Circle(p, c, 0.2f);
        // Eight teeth, 45 degrees apart. Each starts at 0.18, inside the disc of radius 0.2, so
        // min joins them without a gap.
        for (int i = 0; i < 8; ++i) {
            const float a = static_cast<float>(i) * 3.14159265f / 4.f;
            const Vec2 dir(std::cos(a), std::sin(a));
            d = std::min(d, Segment(p, c + dir * 0.18f, c + dir * 0.26f, 0.045f));
        }
        // The max with a negated distance cuts the hub out, so the key's face shows through it.
        return std::max(d, -Circle(p, c, 0.08f));
    }, kWhite);
    l.Store(rgba);
}

// The tutorial's hand, its finger up, white with a dark edge.
void PaintHand(int w, int h, std::vector<std::uint8_t>& rgba) {
    // The smallest of the distances joins finger, palm, knuckles and thumb into one outline.
    // Subtracting grow swells it evenly, so one shape serves as shadow, edge and fill.
    auto hand = [](Vec2 p, float grow) {
        float d = Segment(p, {0.42f, 0.14f}, {0.42f, 0.5f}, 0.085f);
        d = std::min(d, Box(p, {0.55f, 0.66f}, {0.2f, 0.2f}, 0.12f));
        d = std::min(d, Segment(p, {0.56f, 0.45f}, {0.56f, 0.55f}, 0.075f));
        d = std::min(d, Segment(p, {0.69f, 0.48f}, {0.69f, 0.57f}, 0.07f));
        d = std::min(d, Segment(p, {0.33f, 0.62f}, {0.22f, 0.5f}, 0.07f));
        return d - grow;
    };
    Layers l(w, h);
    // Taking the offset away from p moves the shape right and down.
    l.Fill([&](Vec2 p) { return hand(p - Vec2(0.02f, 0.03f), 0.03f); }, Vec4(0.f, 0.f, 0.f, 0.25f));
    l.Fill([&](Vec2 p) { return hand(p, 0.035f); }, Rgb(0x2A2F3A));
    l.Fill([&](Vec2 p) { return hand(p, 0.f); }, [](Vec2 p) { return glm::mix(Vec4(1.f), Rgb(0xDDE3EE), p.y); });
    l.Store(rgba);
}

enum class Icon { Vibration, Music, Sound };

void PaintSwitch(Icon icon, bool on, int w, int h, std::vector<std::uint8_t>& rgba) {
    Layers l(w, h);
    if (on) RoundKey(l, Rgb(0x8EEA5A), Rgb(0x3DBB2E), Rgb(0x23851B));
    else RoundKey(l, Rgb(0xD5DAE3), Rgb(0xA9B1BF), Rgb(0x7A8394));
    switch (icon) {
        case Icon::Vibration:
            // The inner box is cut from the outer one, leaving a frame.
            l.Fill([](Vec2 p) { return std::max(Box(p, {0.5f, 0.48f}, {0.12f, 0.2f}, 0.04f), -Box(p, {0.5f, 0.46f}, {0.08f, 0.14f}, 0.01f)); }, kWhite);
            for (float side : {-1.f, 1.f}) {
                l.Fill([side](Vec2 p) { return Segment(p, {0.5f + side * 0.2f, 0.38f}, {0.5f + side * 0.2f, 0.58f}, 0.02f); }, kWhite);
                l.Fill([side](Vec2 p) { return Segment(p, {0.5f + side * 0.27f, 0.42f}, {0.5f + side * 0.27f, 0.54f}, 0.02f); }, kWhite);
            }
            break;
        case Icon::Music:
            l.Fill([](Vec2 p) { return std::min({Circle(p, {0.42f, 0.62f}, 0.08f), Segment(p, {0.49f, 0.62f}, {0.49f, 0.28f}, 0.025f),
                                                 Segment(p, {0.49f, 0.28f}, {0.64f, 0.36f}, 0.03f)}); },
                   kWhite);
            break;
        case Icon::Sound:
            l.Fill([](Vec2 p) {
                const std::vector<Vec2> speaker{{0.3f, 0.4f}, {0.38f, 0.4f}, {0.5f, 0.3f}, {0.5f, 0.66f}, {0.38f, 0.56f}, {0.3f, 0.56f}};
                return PolygonDistance(p, speaker);
            }, kWhite);
            // The distance 0.56 - p.x is positive to the left of 0.56, so the max keeps just the
            // right-hand arc of each ring.
            for (float r : {0.1f, 0.18f})
                l.Fill([r](Vec2 p) { return std::max(Ring(p, {0.5f, 0.48f}, r, 0.035f), 0.56f - p.x); }, kWhite);
            break;
    }
    // Drawn last so that the slash crosses the symbol as well as the key.
    if (!on) l.Fill([](Vec2 p) { return Segment(p, {0.28f, 0.26f}, {0.72f, 0.7f}, 0.035f); }, Rgb(0xE2423A));
    l.Store(rgba);
}

// A car seen from the side, in the paint of its merge level, for the new-car pop-up.
void PaintCar(unsigned paint, bool big, int w, int h, std::vector<std::uint8_t>& rgba) {
    Layers l(w, h);
    const Vec4 body = Rgb(paint), light = glm::mix(body, Vec4(1.f), 0.25f);
    const float wheel = big ? 0.14f : 0.1f;
    // y grows downwards, so subtracting lifts the body: its centre is at 0.54 for a big car and
    // 0.66 for a small one. Wheel centres lie one radius above the ground, so both sizes touch it
    // at 0.8.
    const float ground = 0.8f, bodyY = ground - wheel - (big ? 0.12f : 0.04f);
    l.Fill([&](Vec2 p) { return Box(p, {0.5f, ground + 0.01f}, {0.4f, 0.025f}, 0.025f); }, Vec4(0.f, 0.f, 0.f, 0.2f));
    l.Fill([&](Vec2 p) { return Box(p, {0.48f, bodyY - 0.17f}, {0.2f, 0.1f}, 0.07f); }, light);
    l.Fill([&](Vec2 p) { return Box(p, {0.48f, bodyY - 0.16f}, {0.16f, 0.065f}, 0.05f); }, Rgb(0x24344F));
    // The body reaches 0.1 above and below bodyY, so the blend runs from 0 at its top to 1 at its
    // bottom.
    l.Fill([&](Vec2 p) { return Box(p, {0.5f, bodyY}, {0.38f, 0.1f}, 0.08f); }, [&](Vec2 p) { return glm::mix(light, body, std::clamp((p.y - bodyY + 0.1f) / 0.2f, 0.f, 1.f)); });
    l.Fill([&](Vec2 p) { return Box(p, {0.86f, bodyY - 0.01f}, {0.025f, 0.025f}, 0.02f); }, Rgb(0xFFF6C8));
    for (float x : {0.27f, 0.73f}) {
        l.Fill([&](Vec2 p) { return Circle(p, {x, ground - wheel}, wheel); }, Rgb(0x2B2D33));
        l.Fill([&](Vec2 p) { return Circle(p, {x, ground - wheel}, wheel * 0.45f); }, Rgb(0xD9DEE6));
    }
    l.Store(rgba);
}

// A warning sign: a red rounded triangle with a white edge and an exclamation mark.
void PaintWarning(int w, int h, std::vector<std::uint8_t>& rgba) {
    const std::vector<Vec2> triangle{{0.5f, 0.12f}, {0.92f, 0.84f}, {0.08f, 0.84f}};
    Layers l(w, h);
    l.Fill([&](Vec2 p) { return PolygonDistance(p - Vec2(0.f, 0.03f), triangle) - 0.06f; }, Vec4(0.f, 0.f, 0.f, 0.25f));
    l.Fill([&](Vec2 p) { return PolygonDistance(p, triangle) - 0.06f; }, kWhite);
    l.Fill([&](Vec2 p) { return PolygonDistance(p, triangle) - 0.01f; }, [](Vec2 p) { return glm::mix(Rgb(0xFF6B5E), Rgb(0xD92B22), p.y); });
    l.Fill([](Vec2 p) { return Segment(p, {0.5f, 0.38f}, {0.5f, 0.6f}, 0.05f); }, kWhite);
    l.Fill([](Vec2 p) { return Circle(p, {0.5f, 0.72f}, 0.055f); }, kWhite);
    l.Store(rgba);
}

// The pause key: a round blue key with two white bars.
void PaintPause(int w, int h, std::vector<std::uint8_t>& rgba) {
    Layers l(w, h);
    RoundKey(l, Rgb(0x6CB8FF), Rgb(0x2F7EEA), Rgb(0x1F5BB0));
    for (float x : {0.41f, 0.59f}) l.Fill([x](Vec2 p) { return Box(p, {x, 0.48f}, {0.055f, 0.17f}, 0.03f); }, kWhite);
    l.Store(rgba);
}

// The reset key of the settings bar: a round red key with a white arrow turning back on itself.
void PaintReset(int w, int h, std::vector<std::uint8_t>& rgba) {
    Layers l(w, h);
    RoundKey(l, Rgb(0xFF8A7A), Rgb(0xE2423A), Rgb(0xA82A24));
    const Vec2 c{0.5f, 0.5f};
    // Three quarters of a ring, open at the top right, and the arrow's head at its end.
    l.Fill([c](Vec2 p) { return std::max(Ring(p, c, 0.17f, 0.06f), std::min(0.5f - p.y, p.x - 0.5f)); }, kWhite);
    l.Fill([](Vec2 p) { return PolygonDistance(p, {{0.56f, 0.22f}, {0.7f, 0.33f}, {0.53f, 0.41f}}); }, kWhite);
    l.Store(rgba);
}

// The game's icon (the window's, the desktop entry's, the web page's): a rounded square of grass with
// a road running up to a prison's gate, and a car of the first level at its foot.
void PaintAppIcon(int w, int h, std::vector<std::uint8_t>& rgba) {
    Layers l(w, h);
    auto tile = [](Vec2 p) { return Box(p, {0.5f, 0.5f}, {0.47f, 0.47f}, 0.18f); };
    l.Fill(tile, [](Vec2 p) { return glm::mix(Rgb(0x8FE36A), Rgb(0x3FA64A), p.y); });
    // The road, narrowing towards the prison.
    const std::vector<Vec2> road{{0.38f, 0.2f}, {0.62f, 0.2f}, {0.84f, 0.97f}, {0.16f, 0.97f}};
    l.Fill([&](Vec2 p) { return std::max(PolygonDistance(p, road), tile(p)); }, Rgb(0x4A5160));
    for (int i = 0; i < 4; ++i) {
        const float y = 0.3f + 0.16f * static_cast<float>(i), half = 0.012f + 0.006f * static_cast<float>(i);
        l.Fill([=](Vec2 p) { return Box(p, {0.5f, y}, {half, 0.035f + 0.008f * static_cast<float>(i)}, 0.005f); }, Rgb(0xF4F6FA));
    }
    // The prison: a red-roofed gate across the road's far end.
    l.Fill([](Vec2 p) { return Box(p, {0.5f, 0.17f}, {0.2f, 0.07f}, 0.02f); }, Rgb(0x6B4A3A));
    l.Fill([](Vec2 p) { return Box(p, {0.5f, 0.1f}, {0.23f, 0.035f}, 0.02f); }, Rgb(0xD9433A));
    l.Fill([](Vec2 p) { return Box(p, {0.5f, 0.19f}, {0.06f, 0.05f}, 0.01f); }, Rgb(0x2B2D33));
    // The car, seen from behind: body, window, wheels.
    l.Fill([](Vec2 p) { return Box(p, {0.5f, 0.83f}, {0.2f, 0.025f}, 0.02f); }, Vec4(0.f, 0.f, 0.f, 0.3f));
    for (float x : {0.35f, 0.65f}) l.Fill([x](Vec2 p) { return Box(p, {x, 0.79f}, {0.05f, 0.06f}, 0.02f); }, Rgb(0x2B2D33));
    l.Fill([](Vec2 p) { return Box(p, {0.5f, 0.71f}, {0.19f, 0.09f}, 0.06f); }, [](Vec2 p) { return glm::mix(Rgb(0x7CC8FF), Rgb(0x2F8EE0), (p.y - 0.62f) / 0.18f); });
    l.Fill([](Vec2 p) { return Box(p, {0.5f, 0.6f}, {0.13f, 0.06f}, 0.04f); }, Rgb(0x9FD8FF));
    l.Fill([](Vec2 p) { return Box(p, {0.5f, 0.61f}, {0.1f, 0.035f}, 0.02f); }, Rgb(0x24344F));
    for (float x : {0.38f, 0.62f}) l.Fill([x](Vec2 p) { return Box(p, {x, 0.72f}, {0.03f, 0.015f}, 0.01f); }, Rgb(0xFF5A4E));
    l.Store(rgba);
}

void Register(const char* name, engine::SpritePainter painter) { engine::SpriteLibrary::RegisterPainter(name, std::move(painter)); }

const bool kPainters = [] {
    Register("star", PaintStar);
    Register("coin", PaintCoin);
    Register("flag", [](int w, int h, std::vector<std::uint8_t>& p) { PaintFlag(false, w, h, p); });
    Register("flag_blue", [](int w, int h, std::vector<std::uint8_t>& p) { PaintFlag(true, w, h, p); });
    Register("gear", PaintGear);
    Register("hand", PaintHand);
    Register("warning", PaintWarning);
    Register("app_icon", PaintAppIcon);
    Register("pause", PaintPause);
    Register("reset", PaintReset);
    const std::pair<const char*, Icon> icons[] = {{"vibration", Icon::Vibration}, {"music", Icon::Music}, {"sound", Icon::Sound}};
    for (const auto& [name, icon] : icons) {
        Register((std::string("switch_") + name + "_on").c_str(), [icon = icon](int w, int h, std::vector<std::uint8_t>& p) { PaintSwitch(icon, true, w, h, p); });
        Register((std::string("switch_") + name + "_off").c_str(), [icon = icon](int w, int h, std::vector<std::uint8_t>& p) { PaintSwitch(icon, false, w, h, p); });
    }
    // The body paints of the car levels' materials, so the pop-up shows the car the field will.
    const unsigned paints[] = {0x3FA9F5, 0x43C463, 0xFF9E1F, 0xEF4444, 0xA45CF0, 0xFFC531};
    for (int i = 0; i < 6; ++i)
        Register(("car" + std::to_string(i)).c_str(), [paint = paints[i], big = i >= 3](int w, int h, std::vector<std::uint8_t>& p) { PaintCar(paint, big, w, h, p); });
    return true;
}();

}  // namespace
}  // namespace Quarrix::Roadsiege
