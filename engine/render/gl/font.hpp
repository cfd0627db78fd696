#pragma once
// A TrueType font as a signed-distance atlas (stb_truetype), so a label stays sharp at any size and
// can carry an outline. Latin-1 is baked; other characters show as '?'. The atlas is read from the
// build's baked file of that font when there is one made from the same font file (sdf_atlas.hpp), and
// baked here otherwise.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/gl/gl.hpp"
#include "engine/render/gl/sdf_atlas.hpp"

namespace engine::gl {

struct GlyphQuad {
    Vec2 min, max;      // pixels, y up
    Vec2 uvMin, uvMax;  // uvMin at the top-left of the glyph's box
};

class SdfFont {
public:
    static constexpr float kBakeSize = SdfAtlas::kBakeSize;
    static constexpr int kPadding = SdfAtlas::kPadding;
    static constexpr float kEdge = 128.f / 255.f;

    SdfFont() = default;
    ~SdfFont();
    SdfFont(const SdfFont&) = delete;
    SdfFont& operator=(const SdfFont&) = delete;

    // Reads the font file and uploads its atlas, the one baked into bakedPath if that was made from
    // this font file; false with a message naming the file.
    bool Load(const std::string& path, std::string& error, const std::string& bakedPath = "");
    // Whether the last Load took its atlas from the baked file.
    bool FromBakedFile() const { return fromBaked_; }
    bool Loaded() const { return texture_ != 0; }
    GLuint Texture() const { return texture_; }

    // The widest line's width at that line height.
    float Measure(std::string_view utf8, float size) const;
    // Quads for the text, lines centred vertically on `centre.y` (by the height of the capitals);
    // x is the left edge, the centre or the right edge of each line as aligned (0, 1, 2).
    void Layout(std::string_view utf8, float size, Vec2 anchor, int align, std::vector<GlyphQuad>& out) const;
    // How many screen pixels one unit of the atlas's distance is, at that size.
    static float DistancePerPixel(float size) { return (kBakeSize / size) * (128.f / static_cast<float>(kPadding)) / 255.f; }

private:
    using Glyph = SdfAtlas::Glyph;
    const Glyph& Get(std::uint32_t cp) const;
    float LineWidth(const std::vector<std::uint32_t>& line) const;

    std::vector<Glyph> glyphs_;  // by code point, 0..255
    std::vector<float> kerning_; // 256 x 256, baked pixels
    float ascent_ = 0.f, descent_ = 0.f, capHeight_ = 0.f;
    GLuint texture_ = 0;
    bool fromBaked_ = false;
};

// UTF-8 to code points; malformed bytes become U+FFFD.
std::vector<std::uint32_t> DecodeUtf8(std::string_view text);

}  // namespace engine::gl
