/*
 * Turns a TrueType font into a signed-distance glyph atlas with metrics and kerning, and converts
 * that atlas to and from a flat byte format. A caller hashes the font bytes, passes that hash to
 * ReadSdfAtlas with the stored bytes, and can bake from the font when the read is refused. Writer
 * and reader share no description of the layout, so the order and width of the fields in
 * WriteSdfAtlas and ReadSdfAtlas must change together. Nothing is kept between calls.
 */
#include "engine/render/gl/sdf_atlas.hpp"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include <stb_truetype.h>
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace engine::gl {
namespace {
// Grows with any change to what the baking makes (sizes, padding, packing, the glyphs baked).
constexpr std::uint32_t kBakingVersion = 2;
constexpr char kMagic[8] = {'R', 'S', 'S', 'D', 'F', 'A', 'T', '1'};

void PutBytes(std::vector<std::uint8_t>& out, const void* p, std::size_t n) {
    const std::size_t at = out.size();
    out.resize(at + n);
    std::memcpy(out.data() + at, p, n);
}
// Copies the value's memory as it stands, so T must be trivially copyable and numbers land in the
// machine's own byte order.
template <class T>
void Put(std::vector<std::uint8_t>& out, const T& v) {
    PutBytes(out, &v, sizeof v);
}

// Walks the bytes without copying them, so the vector must outlive the reader. A failed Get leaves
// both the position and the destination untouched; `at` never passes the end, which keeps the
// unsigned subtraction from wrapping.
struct Reader {
    const std::vector<std::uint8_t>& bytes;
    std::size_t at = 0;
    template <class T>
    bool Get(T& v) {
        if (bytes.size() - at < sizeof v) return false;
        std::memcpy(&v, bytes.data() + at, sizeof v);
        at += sizeof v;
        return true;
    }
    bool Get(void* dst, std::size_t n) {
        if (bytes.size() - at < n) return false;
        std::memcpy(dst, bytes.data() + at, n);
        at += n;
        return true;
    }
};
}  // namespace

// The version goes in as the seed, so raising it changes the hash of the same font and
// ReadSdfAtlas then refuses files from the earlier baking.
std::uint64_t FontHash(const std::vector<std::uint8_t>& fontFile) {
    // Every start hashes its fonts (1.3 MB): byte by byte that took 2 to 3 ms, XXH3 takes a tenth of one.
    return XXH3_64bits_withSeed(fontFile.data(), fontFile.size(), kBakingVersion);
}

bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& out) {
    // In one read: a start reads four files of up to 1.3 MB, which byte by byte took milliseconds.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    // Opening at the end makes the position the file's size; -1 means it could not be told.
    const std::streamoff size = in.tellg();
    if (size < 0) return false;
    out.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    // An empty file skips the read and counts as success with an empty `out`.
    if (size > 0 && !in.read(reinterpret_cast<char*>(out.data()), size)) return false;
    return true;
}

bool BakeSdfAtlas(const std::vector<std::uint8_t>& fontFile, SdfAtlas& out, std::string& error) {
    stbtt_fontinfo info;
    if (fontFile.empty() || !stbtt_InitFont(&info, fontFile.data(), stbtt_GetFontOffsetForIndex(fontFile.data(), 0))) {
        error = "not a TrueType font";
        return false;
    }
    constexpr float kBakeSize = SdfAtlas::kBakeSize;
    constexpr int kPadding = SdfAtlas::kPadding;
    constexpr int kAtlas = SdfAtlas::kSize;
    const float scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    out.ascent = static_cast<float>(asc) * scale;
    out.descent = static_cast<float>(desc) * scale;
    // The font's units are measured up from the baseline, so the top of a flat letter such as H is
    // the capital height.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBox(&info, 'H', &x0, &y0, &x1, &y1);
    out.capHeight = static_cast<float>(y1) * scale;

    // Shelf packing into one square atlas.
    out.pixels.assign(static_cast<std::size_t>(kAtlas * kAtlas), 0);
    // Indexed directly by code point; those skipped below keep a zeroed glyph.
    out.glyphs.assign(256, SdfAtlas::Glyph{});
    int penX = 1, penY = 1, shelf = 0;
    for (std::uint32_t cp = 32; cp < 256; ++cp) {
        if (cp >= 127 && cp < 160) continue;
        SdfAtlas::Glyph& g = out.glyphs[cp];
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&info, static_cast<int>(cp), &adv, &lsb);
        // Set before the bitmap is asked for, so a space still moves the pen although it has no
        // picture.
        g.advance = static_cast<float>(adv) * scale;
        int w = 0, h = 0, xoff = 0, yoff = 0;
        // The outline sits at 128 and the value changes by 128 / 8 = 16 per baked pixel, so it
        // falls to 0 eight pixels outside. The returned size includes the padding on every side.
        unsigned char* sdf = stbtt_GetCodepointSDF(&info, scale, static_cast<int>(cp), kPadding, 128, 128.f / static_cast<float>(kPadding), &w, &h, &xoff, &yoff);
        if (!sdf) continue;  // a space: nothing to draw
        // Starts a new shelf below the tallest glyph of this one. One empty pixel stays between
        // neighbours: a glyph 40 wide at 1 puts the next at 42.
        if (penX + w + 1 > kAtlas) {
            penX = 1;
            penY += shelf + 1;
            shelf = 0;
        }
        if (penY + h + 1 > kAtlas) {
            stbtt_FreeSDF(sdf, nullptr);
            break;
        }
        for (int y = 0; y < h; ++y) std::copy(sdf + y * w, sdf + (y + 1) * w, out.pixels.begin() + (penY + y) * kAtlas + penX);
        stbtt_FreeSDF(sdf, nullptr);
        g.xoff = static_cast<float>(xoff);
        g.yoff = static_cast<float>(yoff);
        g.w = static_cast<float>(w);
        g.h = static_cast<float>(h);
        g.uv0 = Vec2(static_cast<float>(penX), static_cast<float>(penY)) / static_cast<float>(kAtlas);
        g.uv1 = Vec2(static_cast<float>(penX + w), static_cast<float>(penY + h)) / static_cast<float>(kAtlas);
        penX += w + 1;
        shelf = std::max(shelf, h);
    }
    // The row is the left character and the column the right: 'A' (65) before 'V' (86) is at 65 *
    // 256 + 86 = 16726. Pairs outside printable ASCII stay 0.
    out.kerning.assign(256 * 256, 0.f);
    for (int a = 32; a < 127; ++a)
        for (int b = 32; b < 127; ++b) out.kerning[static_cast<std::size_t>(a * 256 + b)] = static_cast<float>(stbtt_GetCodepointKernAdvance(&info, a, b)) * scale;
    return true;
}

std::vector<std::uint8_t> WriteSdfAtlas(const SdfAtlas& atlas, std::uint64_t fontHash) {
    std::vector<std::uint8_t> out;
    out.reserve(64 + atlas.glyphs.size() * sizeof(SdfAtlas::Glyph) + atlas.kerning.size() * sizeof(float) + atlas.pixels.size());
    PutBytes(out, kMagic, sizeof kMagic);
    Put(out, fontHash);
    Put(out, atlas.ascent);
    Put(out, atlas.descent);
    Put(out, atlas.capHeight);
    Put(out, static_cast<std::uint32_t>(atlas.glyphs.size()));
    Put(out, static_cast<std::uint32_t>(atlas.kerning.size()));
    Put(out, static_cast<std::uint32_t>(atlas.pixels.size()));
    // Float by float rather than as whole structs, so the layout does not depend on how Glyph is
    // arranged in memory.
    for (const SdfAtlas::Glyph& g : atlas.glyphs)
        for (float v : {g.advance, g.xoff, g.yoff, g.w, g.h, g.uv0.x, g.uv0.y, g.uv1.x, g.uv1.y}) Put(out, v);
    for (float k : atlas.kerning) Put(out, k);
    PutBytes(out, atlas.pixels.data(), atlas.pixels.size());
    return out;
}

bool ReadSdfAtlas(const std::vector<std::uint8_t>& bytes, std::uint64_t fontHash, SdfAtlas& out) {
    Reader r{bytes};
    char magic[sizeof kMagic];
    std::uint64_t hash = 0;
    std::uint32_t glyphs = 0, kerning = 0, pixels = 0;
    if (!r.Get(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0 || !r.Get(hash) || hash != fontHash) return false;
    SdfAtlas a;
    if (!r.Get(a.ascent) || !r.Get(a.descent) || !r.Get(a.capHeight) || !r.Get(glyphs) || !r.Get(kerning) || !r.Get(pixels)) return false;
    // Checked before anything is resized, so a damaged count cannot ask for a huge allocation.
    if (glyphs != 256 || kerning != 256 * 256 || pixels != static_cast<std::uint32_t>(SdfAtlas::kSize * SdfAtlas::kSize)) return false;
    a.glyphs.resize(glyphs);
    for (SdfAtlas::Glyph& g : a.glyphs)
        for (float* v : {&g.advance, &g.xoff, &g.yoff, &g.w, &g.h, &g.uv0.x, &g.uv0.y, &g.uv1.x, &g.uv1.y})
            if (!r.Get(*v)) return false;
    a.kerning.resize(kerning);
    if (!r.Get(a.kerning.data(), a.kerning.size() * sizeof(float))) return false;
    a.pixels.resize(pixels);
    // Bytes left over after the pixels also refuse the file.
    if (!r.Get(a.pixels.data(), a.pixels.size()) || r.at != bytes.size()) return false;
    // Filled in a local first, so a refused file leaves the caller's atlas as it was.
    out = std::move(a);
    return true;
}

}  // namespace engine::gl
