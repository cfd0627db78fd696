#pragma once
// A font's signed-distance atlas as plain data: what SdfFont uploads and lays text out with. Making
// one (stb_truetype's SDF of every Latin-1 glyph) takes a few hundred milliseconds a font, which a
// player would wait for at every start, on the desktop and in the browser alike; so the build bakes
// the game's fonts into files (roadsiege_bake_font), and a start reads them instead, as long as they
// were made from the very font file it is given (its hash is in the file) by this very baking.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.hpp"

namespace engine::gl {

struct SdfAtlas {
    static constexpr float kBakeSize = 64.f;  // line height the atlas is made at
    static constexpr int kPadding = 8;        // distance, in baked pixels, the field reaches
    static constexpr int kSize = 1024;        // the atlas is kSize x kSize, one byte a pixel

    struct Glyph {
        float advance = 0.f;  // baked pixels
        float xoff = 0.f, yoff = 0.f;
        float w = 0.f, h = 0.f;
        Vec2 uv0{0.f}, uv1{0.f};
    };
    float ascent = 0.f, descent = 0.f, capHeight = 0.f;
    std::vector<Glyph> glyphs;          // by code point, 0..255
    std::vector<float> kerning;         // 256 x 256, baked pixels
    std::vector<std::uint8_t> pixels;   // kSize x kSize
};

// What a baked file is checked against: the font file's bytes and the baking's own version.
std::uint64_t FontHash(const std::vector<std::uint8_t>& fontFile);

// False with a message when the bytes are not a TrueType font.
bool BakeSdfAtlas(const std::vector<std::uint8_t>& fontFile, SdfAtlas& out, std::string& error);

// The baked file's bytes, and back: false when the bytes are not a baked atlas of a font with that
// hash (another font, another version of the baking, a damaged or cut file).
std::vector<std::uint8_t> WriteSdfAtlas(const SdfAtlas& atlas, std::uint64_t fontHash);
bool ReadSdfAtlas(const std::vector<std::uint8_t>& bytes, std::uint64_t fontHash, SdfAtlas& out);

// A whole file's bytes; false when it cannot be read.
bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& out);

}  // namespace engine::gl
