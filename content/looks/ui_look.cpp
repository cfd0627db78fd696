/*
 * Draws the interface's sprites in code and lays out the decoration of the result and boot
 * screens. RegisterInterfaceSprites ties names to styles, and the screen builders refer to those
 * names, so registration comes first. The star and coin are painted pixel by pixel: a signed
 * distance gives each layer's coverage, Over blends the layers and Put stores the bytes. Positions
 * are shares of the screen size plus fixed offsets, with y growing upwards, and nodes made later
 * lie over earlier ones. The particle styles at the end just fill in settings and start nothing.
 */
#include "content/looks/ui_look.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/looks/parts.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect.hpp"
#include "engine/ui/sprite.hpp"

namespace roadsiege::looks {
namespace {

using engine::SpriteStyle;
using engine::Vec2;

// The shared style of raised keys: a gradient face over a darker base. It returns a copy, so a
// caller can change a field, as the ribbons do with the corner radius, without touching the other
// keys.
SpriteStyle Key(unsigned top, unsigned bottom, unsigned base) {
    SpriteStyle s;
    s.cornerRadius = 34.f;
    s.topColor = Hex(top);
    s.bottomColor = Hex(bottom);
    s.depth = 10.f;
    s.depthColor = Hex(base);
    s.borderColor = Hex(0xFFFFFF, 0.35f);
    s.borderWidth = 3.f;
    s.shine = 0.18f;
    s.shadowColor = Hex(0x10203A, 0.35f);
    s.shadowSize = 10.f;
    s.shadowOffset = {0.f, -8.f};
    return s;
}

// The distance from p to a closed polygon's outline, negative inside.
float PolygonDistance(Vec2 p, const std::vector<Vec2>& poly) {
    // Starts far larger than a distance within the unit square, so the first edge replaces it. An
    // empty polygon skips the loop and comes back as this value, outside.
    float d = 1e9f;
    bool inside = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Vec2 a = poly[j], b = poly[i];
        const Vec2 e = b - a, w = p - a;
        // The nearest point of the edge as a share of its length, held to its two ends.
        // Neighbouring corners must differ, or this divides by zero.
        const float t = std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.f, 1.f);
        d = std::min(d, glm::length(w - e * t));
        // Counts the edges that a ray towards +x crosses; an odd count means inside. A corner
        // level with p counts as not above it, so two edges meeting there aren't miscounted, and a
        // level edge fails the first test before its zero height could divide.
        if (((a.y > p.y) != (b.y > p.y)) && (p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)) inside = !inside;
    }
    return inside ? -d : d;
}

// Here i counts pixels, not bytes: pixel 5 fills bytes 20 to 23. Adding 0.5 rounds to the nearest
// step, so 0.5 is stored as 128, and the clamp stops values outside 0 to 1 from wrapping round.
void Put(std::vector<std::uint8_t>& rgba, int i, Vec4 c) {
    for (int k = 0; k < 4; ++k) rgba[static_cast<std::size_t>(i * 4 + k)] = static_cast<std::uint8_t>(std::clamp(c[k], 0.f, 1.f) * 255.f + 0.5f);
}

Vec4 Over(Vec4 below, Vec4 above) {
    const float a = above.w + below.w * (1.f - above.w);
    // Two clear layers have no colour to average, and the division below would be by zero.
    if (a <= 0.f) return Vec4(0.f);
    const Vec3 rgb = (Vec3(above) * above.w + Vec3(below) * below.w * (1.f - above.w)) / a;
    return {rgb, a};
}

// A five-pointed star, golden with an orange rim and a glint.
void PaintStar(int w, int h, std::vector<std::uint8_t>& rgba) {
    std::vector<Vec2> star;
    // Ten corners 36 degrees apart, starting straight up and alternating between the tips at 0.47
    // and the notches at 0.2.
    for (int i = 0; i < 10; ++i) {
        const float a = 3.14159265f * 0.5f + static_cast<float>(i) * 3.14159265f / 5.f;
        const float r = (i % 2 == 0) ? 0.47f : 0.2f;
        // The sine is subtracted because y runs down the picture here: the first tip lands at 0.53
        // - 0.47 = 0.06. The centre is a little below the middle because the lower tips reach less
        // far, to about 0.91.
        star.push_back({0.5f + r * std::cos(a), 0.53f - r * std::sin(a)});
    }
    // One pixel in picture units, taken from the width alone, so the edges are evenly soft only in
    // a square picture.
    const float px = 1.f / static_cast<float>(w);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Vec2 p((static_cast<float>(x) + 0.5f) / static_cast<float>(w), (static_cast<float>(y) + 0.5f) / static_cast<float>(h));
            const float d = PolygonDistance(p, star);
            // Coverage falls from 1 to 0 across one pixel centred on the outline, being 0.5
            // exactly on it, which smooths the edge.
            const float outer = std::clamp(0.5f - d / px, 0.f, 1.f);
            // The same edge moved inwards by 0.035, which leaves a rim about 4.5 pixels wide at
            // 128 pixels.
            const float inner = std::clamp(0.5f - (d + 0.035f) / px, 0.f, 1.f);
            const Vec4 rim = Hex(0xE07B00, outer);
            const Vec4 face = glm::mix(Hex(0xFFE45C), Hex(0xFFB31F), p.y);
            Vec4 c = Over(rim, Vec4(Vec3(face), inner));
            // Multiplying by inner keeps the highlight on the face and off the rim.
            const float glint = std::clamp(1.f - glm::length(p - Vec2(0.4f, 0.33f)) / 0.12f, 0.f, 1.f) * inner;
            c = Over(c, Vec4(1.f, 1.f, 1.f, glint * 0.6f));
            Put(rgba, y * w + x, c);
        }
}

// A gold coin: rim, face, and an inner ring.
void PaintCoin(int w, int h, std::vector<std::uint8_t>& rgba) {
    const float px = 1.f / static_cast<float>(w);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Vec2 p((static_cast<float>(x) + 0.5f) / static_cast<float>(w), (static_cast<float>(y) + 0.5f) / static_cast<float>(h));
            const float r = glm::length(p - Vec2(0.5f));
            // The coin reaches out to 0.47 and its face to 0.4, so the rim is 0.07 wide, nearly 7
            // pixels at 96.
            const float edge = std::clamp(0.5f - (r - 0.47f) / px, 0.f, 1.f);
            Vec4 c = Hex(0xD98B00, edge);
            c = Over(c, Vec4(Vec3(glm::mix(Hex(0xFFE680), Hex(0xFFB000), p.y)), std::clamp(0.5f - (r - 0.4f) / px, 0.f, 1.f)));
            // Strongest at radius 0.3 and fading to nothing on both sides. Adding px to the width
            // keeps the ring from slipping between pixels in a small picture.
            const float ring = std::clamp(1.f - std::abs(r - 0.3f) / (0.025f + px), 0.f, 1.f);
            c = Over(c, Hex(0xE59A00, ring * 0.9f));
            Put(rgba, y * w + x, c);
        }
}

engine::Node* Widget(engine::World& world, engine::Node& parent, const char* name, Vec2 at, Vec2 size) {
    engine::Node* n = world.CreateNode(name, &parent);
    n->AddComponent<engine::UIRect>(size)->SetPosition(at);
    return n;
}

engine::Image* Picture(engine::World& world, engine::Node& parent, const char* name, const char* sprite, Vec2 at, Vec2 size) {
    auto* image = Widget(world, parent, name, at, size)->AddComponent<engine::Image>(sprite);
    // Pictures are decoration: they must not catch presses meant for the buttons near them.
    image->raycastTarget = false;
    return image;
}

// Unlike Widget, this adds no UIRect and places the node itself. The outline grows with the type,
// 9 percent of its size, so a title of 120 gets 10.8.
engine::Text* Label(engine::World& world, engine::Node& parent, const char* name, const char* text, Vec2 at, float size, Vec4 color, Vec4 outline) {
    engine::Node* n = world.CreateNode(name, &parent);
    n->SetPosition({at.x, at.y, 0.f});
    auto* t = n->AddComponent<engine::Text>(text, size);
    t->bold = true;
    t->color = color;
    t->outlineColor = outline;
    t->outlineWidth = size * 0.09f;
    return t;
}

}  // namespace

void RegisterInterfaceSprites() {
    engine::SpriteLibrary::Register("button", Key(0x8EEA5A, 0x3DBB2E, 0x23851B));
    engine::SpriteLibrary::Register("button_buy", Key(0xFFD84D, 0xFFA412, 0xC96F00));
    engine::SpriteLibrary::Register("button_buy_off", Key(0xD5DAE3, 0xA9B1BF, 0x7A8394));

    SpriteStyle bar;
    bar.cornerRadius = 12.f;
    bar.topColor = Hex(0xA6F55A);
    bar.bottomColor = Hex(0x4CC22C);
    bar.trackColor = Hex(0x0E1A33, 0.55f);
    bar.borderColor = Hex(0xFFFFFF, 0.5f);
    bar.borderWidth = 2.f;
    engine::SpriteLibrary::Register("progress_bar", bar);

    SpriteStyle veil;
    veil.cornerRadius = 0.f;
    veil.topColor = Hex(0x0B1633, 0.45f);
    veil.bottomColor = Hex(0x0B1633, 0.6f);
    engine::SpriteLibrary::Register("veil", veil);

    SpriteStyle panel;
    panel.cornerRadius = 44.f;
    panel.topColor = Hex(0xFFFFFF);
    panel.bottomColor = Hex(0xE6EEFA);
    panel.depth = 14.f;
    panel.depthColor = Hex(0xB9C6DC);
    panel.shadowColor = Hex(0x000000, 0.35f);
    panel.shadowSize = 24.f;
    panel.shadowOffset = {0.f, -14.f};
    engine::SpriteLibrary::Register("panel", panel);

    SpriteStyle ribbon = Key(0x5AB4FF, 0x2F7EEA, 0x1F5BB0);
    ribbon.cornerRadius = 26.f;
    engine::SpriteLibrary::Register("ribbon", ribbon);
    SpriteStyle ribbonLose = Key(0xFF7B6B, 0xE2423A, 0xA82A25);
    ribbonLose.cornerRadius = 26.f;
    engine::SpriteLibrary::Register("ribbon_lose", ribbonLose);

    SpriteStyle boot;
    boot.cornerRadius = 0.f;
    boot.topColor = Hex(0x4FA8FF);
    boot.bottomColor = Hex(0x8CE3FF);
    engine::SpriteLibrary::Register("boot_background", boot);

    SpriteStyle star;
    star.shape = SpriteStyle::Shape::Picture;
    // The size is square because PaintStar measures its soft edge by the width.
    star.picture = {128, 128, PaintStar};
    engine::SpriteLibrary::Register("star", star);
    SpriteStyle coin;
    coin.shape = SpriteStyle::Shape::Picture;
    coin.picture = {96, 96, PaintCoin};
    engine::SpriteLibrary::Register("coin", coin);
}

Vec4 LabelOutlineFor(const char* sprite) {
    // A null sprite is read as an empty name, since a string can't be built from null. It then
    // gets the green outline, as "button" does.
    const std::string s = sprite ? sprite : "";
    if (s == "button_buy") return Hex(0xA85A00, 0.9f);
    if (s == "button_buy_off") return Hex(0x5C6577, 0.9f);
    return Hex(0x1E6E14, 0.9f);
}

void StyleButtonLabel(engine::Text& label, float size, Vec4 outline) {
    label.fontSize = size;
    label.bold = true;
    label.color = Hex(0xFFFFFF);
    label.outlineColor = outline;
    label.outlineWidth = size * 0.09f;
}

// The calls run from back to front: veil, panel, ribbon, title, then the stars or messages.
// Swapping them would hide the later ones behind the panel or the veil.
void DecorateResultScreen(engine::World& world, engine::Node& screen, Vec2 size, bool isWin) {
    Picture(world, screen, "Veil", "veil", size * 0.5f, size);
    const Vec2 centre(size.x * 0.5f, size.y * 0.55f);
    Picture(world, screen, "Panel", "panel", centre, {size.x * 0.8f, size.y * 0.36f});
    // The panel's top edge is 0.18 of the height above its centre and the ribbon sits at 0.17, so
    // the ribbon straddles the edge. At a height of 1920 that is 19 units below it, with the
    // ribbon reaching 60 each way.
    Picture(world, screen, "Ribbon", isWin ? "ribbon" : "ribbon_lose", {centre.x, centre.y + size.y * 0.17f}, {size.x * 0.7f, 120.f});
    Label(world, screen, "Title", isWin ? "VICTORY!" : "DEFEAT", {centre.x, centre.y + size.y * 0.17f + 6.f}, 72.f, Hex(0xFFFFFF),
          isWin ? Hex(0x1B4FA0) : Hex(0x8C1F1A));
    if (isWin) {
        for (int i = 0; i < 3; ++i) {
            // Gives -150, 0 and 150 for the three stars; the middle one is also larger and raised
            // by 30.
            const float dx = (static_cast<float>(i) - 1.f) * 150.f;
            const float lift = i == 1 ? 30.f : 0.f;
            const float s = i == 1 ? 170.f : 140.f;
            Picture(world, screen, "Star", "star", {centre.x + dx, centre.y + 10.f + lift}, {s, s});
        }
        // Label sets an outline width whatever the colour, so an outline alpha of 0 is how dark
        // text on the pale panel goes without one.
        Label(world, screen, "Message", "Level complete", {centre.x, centre.y - 120.f}, 48.f, Hex(0x3D4A66), Hex(0xFFFFFF, 0.f));
    } else {
        Label(world, screen, "Message", "The enemy broke through!", {centre.x, centre.y - 20.f}, 44.f, Hex(0x3D4A66), Hex(0xFFFFFF, 0.f));
        Label(world, screen, "Hint", "Merge stronger cars and try again", {centre.x, centre.y - 90.f}, 34.f, Hex(0x6B7894), Hex(0xFFFFFF, 0.f));
    }
}

void DecorateBootScreen(engine::World& world, engine::Node& canvas, Vec2 size) {
    Picture(world, canvas, "Background", "boot_background", size * 0.5f, size);
    Label(world, canvas, "Title", "ROADSIEGE", {size.x * 0.5f, size.y * 0.62f}, 120.f, Hex(0xFFFFFF), Hex(0x1E4E9C));
    Label(world, canvas, "Subtitle", "merge  -  drive  -  win", {size.x * 0.5f, size.y * 0.55f}, 44.f, Hex(0xFFF2B3), Hex(0x1E4E9C));
    // BuildBootScene centres its progress bar at 0.2 of the height, 24 tall, so this text sits 44
    // above the bar's top edge. Move the two together.
    Label(world, canvas, "Loading", "Loading...", {size.x * 0.5f, size.y * 0.2f + 56.f}, 40.f, Hex(0xFFFFFF), Hex(0x1E4E9C));
}

void StyleConfetti(engine::ParticleSystem& p) {
    p.loop = true;
    p.duration = 1.f;
    p.rateOverTime = 90.f;
    p.bursts = {{0.f, 60}};
    // Ninety a second living at most 4.5 seconds comes to 405 alive, which leaves room under the
    // cap for the burst of 60. Raise the cap along with the rate or the lifetime.
    p.maxParticles = 600;
    p.startLifetime = {3.f, 4.5f};
    p.startSpeed = {0.5f, 2.f};
    p.startSize = {0.16f, 0.26f};
    p.startSpin = {-360.f, 360.f};
    p.startColors = {Hex(0xFF4D6D), Hex(0xFFD23F), Hex(0x3FA9F5), Hex(0x43C463), Hex(0xB26BFF), Hex(0xFF9E1F)};
    p.gravityModifier = 0.12f;
    p.drag = 0.6f;
    p.fadeOut = true;
    p.look = engine::ParticleLook::Square;
    p.shape = engine::ParticleShape::Box;
    // A wide, shallow slab, so pieces start spread over the field instead of from one point.
    p.boxSize = {11.f, 0.5f, 7.f};
    p.seed = 7;
}

void StyleMergeSparkles(engine::ParticleSystem& p) {
    p.loop = false;
    p.duration = 1.f;
    p.rateOverTime = 0.f;
    // With no steady rate, the 36 and 14 pieces here are the whole effect. The last can live until
    // 0.08 + 0.8 = 0.88 seconds, inside the duration of 1.
    p.bursts = {{0.f, 36}, {0.08f, 14}};
    p.startLifetime = {0.35f, 0.8f};
    p.startSpeed = {1.5f, 4.f};
    p.startSize = {0.12f, 0.3f};
    p.startColors = {Hex(0xFFF3A0), Hex(0xFFD23F), Hex(0xFFFFFF), Hex(0x9BE7FF)};
    p.gravityModifier = 0.4f;
    p.drag = 2.f;
    p.endSize = 0.3f;
    p.additive = true;
    p.shape = engine::ParticleShape::Hemisphere;
    p.shapeRadius = 0.4f;
    p.seed = 3;
}

}  // namespace roadsiege::looks
