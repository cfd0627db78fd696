/*
 * Turns a font file into a distance-field texture and text into positioned quads on it. Load must
 * succeed first; until then Measure gives 0 and Layout gives no quads. Both split the text into
 * lines of code points through DecodeUtf8 and work in baked pixels, scaled by size / kBakeSize.
 */
#include "engine/render/gl/font.hpp"

#include <algorithm>

namespace engine::gl {

// Each pass consumes either a whole sequence or one bad byte. C3 A9 gives (3 << 6) | 0x29 = 0xE9.
std::vector<std::uint32_t> DecodeUtf8(std::string_view s) {
    std::vector<std::uint32_t> out;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte tells how many continuation bytes follow; -1 marks a byte that cannot
        // start a sequence.
        const int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < s.size();
        std::uint32_t cp = extra > 0 ? c & (0x3Fu >> extra) : c;
        for (int k = 1; ok && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            ok = (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3Fu);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Only one byte is skipped, so decoding picks up again at the next valid lead byte. A
            // cut-off E2 82 yields two U+FFFD.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

SdfFont::~SdfFont() {
    if (texture_) glDeleteTextures(1, &texture_);
}

bool SdfFont::Load(const std::string& path, std::string& error, const std::string& bakedPath) {
    std::vector<std::uint8_t> file;
    if (!ReadFileBytes(path, file)) {
        error = "cannot read the font '" + path + "'";
        return false;
    }
    const std::uint64_t hash = FontHash(file);
    SdfAtlas atlas;
    std::vector<std::uint8_t> baked;
    // The baked atlas is used only if it can be read and ReadSdfAtlas accepts it for this font's
    // hash; otherwise the atlas is baked from the font file below.
    fromBaked_ = !bakedPath.empty() && ReadFileBytes(bakedPath, baked) && ReadSdfAtlas(baked, hash, atlas);
    std::string why;
    if (!fromBaked_ && !BakeSdfAtlas(file, atlas, why)) {
        error = "'" + path + "' is " + why;
        return false;
    }
    // Nothing of the previous font's metrics, glyphs or texture is replaced before this point, so
    // a failed reload leaves them in place.
    ascent_ = atlas.ascent;
    descent_ = atlas.descent;
    capHeight_ = atlas.capHeight;
    glyphs_ = std::move(atlas.glyphs);
    kerning_ = std::move(atlas.kerning);

    if (texture_) glDeleteTextures(1, &texture_);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // The rows are tightly packed single bytes; 4, restored below, is GL's default.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, SdfAtlas::kSize, SdfAtlas::kSize, 0, GL_RED, GL_UNSIGNED_BYTE, atlas.pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    return true;
}

const SdfFont::Glyph& SdfFont::Get(std::uint32_t cp) const {
    // A zero advance marks a character the font lacks; the space is let through regardless. The
    // fallback indexes glyphs_ directly, so callers must first rule out an empty table.
    if (cp < glyphs_.size() && (glyphs_[cp].advance > 0.f || cp == ' ')) return glyphs_[cp];
    return glyphs_['?'];
}

float SdfFont::LineWidth(const std::vector<std::uint32_t>& line) const {
    float w = 0.f;
    for (std::size_t i = 0; i < line.size(); ++i) {
        w += Get(line[i]).advance;
        // The row is the left character and the column the right: "AV" reads 65 * 256 + 86 =
        // 16726. Characters beyond the table get no kerning.
        if (i + 1 < line.size() && line[i] < 256 && line[i + 1] < 256) w += kerning_[line[i] * 256 + line[i + 1]];
    }
    return w;
}

namespace {
std::vector<std::vector<std::uint32_t>> Lines(std::string_view text) {
    // Starting with one line means empty text still counts as a line, and a trailing newline adds
    // an empty one.
    std::vector<std::vector<std::uint32_t>> lines(1);
    for (std::uint32_t cp : DecodeUtf8(text)) {
        if (cp == '\n') lines.emplace_back();
        else lines.back().push_back(cp);
    }
    return lines;
}
}  // namespace

float SdfFont::Measure(std::string_view text, float size) const {
    if (glyphs_.empty()) return 0.f;
    float w = 0.f;
    for (const auto& line : Lines(text)) w = std::max(w, LineWidth(line));
    return w * size / kBakeSize;
}

void SdfFont::Layout(std::string_view text, float size, Vec2 anchor, int align, std::vector<GlyphQuad>& out) const {
    out.clear();
    if (glyphs_.empty()) return;
    const float k = size / kBakeSize;
    const auto lines = Lines(text);
    const float lineHeight = (ascent_ - descent_) * k;
    // The capitals of the whole block are centred on the anchor.
    const float blockCap = capHeight_ * k + lineHeight * static_cast<float>(lines.size() - 1);
    // With capitals 20 high, a line height of 30 and two lines, blockCap is 50; the baselines fall
    // at +5 and -25 from the anchor, so the block spans +25 to -25.
    float baseline = anchor.y + blockCap * 0.5f - capHeight_ * k;
    for (const auto& line : lines) {
        const float width = LineWidth(line) * k;
        float x = align == 0 ? anchor.x : align == 1 ? anchor.x - width * 0.5f : anchor.x - width;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const Glyph& g = Get(line[i]);
            // A glyph without a box, such as a space, adds no quad but still moves x.
            if (g.w > 0.f) {
                GlyphQuad q;
                // yoff counts downwards from the baseline while the quads are y up, hence the
                // subtraction: yoff -20 and h 20 give a box from 0 to 20 above the baseline.
                q.min = Vec2(x + g.xoff * k, baseline - (g.yoff + g.h) * k);
                q.max = Vec2(x + (g.xoff + g.w) * k, baseline - g.yoff * k);
                q.uvMin = g.uv0;
                q.uvMax = g.uv1;
                out.push_back(q);
            }
            x += g.advance * k;
            // Must follow the same kerning rule as LineWidth, or centred and right-aligned lines
            // would drift from their anchor.
            if (i + 1 < line.size() && line[i] < 256 && line[i + 1] < 256) x += kerning_[line[i] * 256 + line[i + 1]] * k;
        }
        baseline -= lineHeight;
    }
}

}  // namespace engine::gl
