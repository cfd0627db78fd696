// The fonts' baked atlases: what a start reads from the build's files must be exactly what baking
// the font then would make (the same picture), and a file made from another font, by another
// version of the baking, or damaged, must not be taken.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/render/gl/sdf_atlas.hpp"

using namespace engine::gl;

namespace {
const std::string kFonts = "/usr/share/fonts/truetype/dejavu/";

// Floats are compared exactly, with no tolerance, because the same font baked by the same code
// must give the same values. The glyph counts are checked before the loop, which could otherwise
// read past the end of a shorter list in b.
bool Same(const SdfAtlas& a, const SdfAtlas& b) {
    if (a.ascent != b.ascent || a.descent != b.descent || a.capHeight != b.capHeight || a.kerning != b.kerning || a.pixels != b.pixels) return false;
    if (a.glyphs.size() != b.glyphs.size()) return false;
    for (std::size_t i = 0; i < a.glyphs.size(); ++i) {
        const auto &x = a.glyphs[i], &y = b.glyphs[i];
        if (x.advance != y.advance || x.xoff != y.xoff || x.yoff != y.yoff || x.w != y.w || x.h != y.h || x.uv0 != y.uv0 || x.uv1 != y.uv1) return false;
    }
    return true;
}
}  // namespace

TEST(SdfAtlas, TheBuildsBakedFontsAreWhatBakingAtStartWouldMake) {
    for (const char* name : {"DejaVuSans", "DejaVuSans-Bold"}) {
        SCOPED_TRACE(name);
        std::vector<std::uint8_t> font, baked;
        // A missing font skips the whole test, any font still to come included, while a missing
        // baked file fails it.
        if (!ReadFileBytes(kFonts + name + ".ttf", font)) GTEST_SKIP() << "no " << name << ".ttf";
        ASSERT_TRUE(ReadFileBytes(std::string(ROADSIEGE_BAKED_FONT_DIR) + "/" + name + ".sdf", baked)) << "the build bakes it";
        SdfAtlas fromFile, fresh;
        // The hash is taken from the installed font, so a file baked from a different font file
        // fails here.
        ASSERT_TRUE(ReadSdfAtlas(baked, FontHash(font), fromFile));
        std::string error;
        ASSERT_TRUE(BakeSdfAtlas(font, fresh, error)) << error;
        EXPECT_TRUE(Same(fromFile, fresh));
        // Two empty atlases would also count as the same, so one letter must have a picture.
        EXPECT_GT(fresh.glyphs['A'].w, 0.f);
    }
}

TEST(SdfAtlas, AFileFromAnotherFontOrDamagedIsRefused) {
    std::vector<std::uint8_t> font, other;
    if (!ReadFileBytes(kFonts + "DejaVuSans.ttf", font) || !ReadFileBytes(kFonts + "DejaVuSans-Bold.ttf", other)) GTEST_SKIP() << "no DejaVu fonts";
    SdfAtlas atlas;
    std::string error;
    ASSERT_TRUE(BakeSdfAtlas(font, atlas, error)) << error;
    const std::uint64_t hash = FontHash(font);
    const std::vector<std::uint8_t> file = WriteSdfAtlas(atlas, hash);
    struct Case {
        const char* what;
        // spoil edits a copy of the good file, and hash is the font the reader is told to expect,
        // so a case can be refused through either.
        std::function<void(std::vector<std::uint8_t>&)> spoil;
        std::uint64_t hash;
        bool taken;
    };
    // Flipping a bit with ^= changes the byte whatever it held, which writing a fixed value might
    // not.
    const Case cases[] = {
        {"as written", [](auto&) {}, hash, true},
        {"checked against another font", [](auto&) {}, FontHash(other), false},
        {"one byte short", [](auto& b) { b.pop_back(); }, hash, false},
        {"a byte too many", [](auto& b) { b.push_back(0); }, hash, false},
        {"only the header", [](auto& b) { b.resize(16); }, hash, false},
        {"empty", [](auto& b) { b.clear(); }, hash, false},
        {"another magic", [](auto& b) { b[0] ^= 1; }, hash, false},
        {"a different hash inside", [](auto& b) { b[9] ^= 1; }, hash, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> bytes = file;
        c.spoil(bytes);
        SdfAtlas read;
        // A mark to find again after a refusal: a reader that set ascent before it noticed the
        // damage would overwrite it.
        read.ascent = -1.f;
        EXPECT_EQ(ReadSdfAtlas(bytes, c.hash, read), c.taken);
        if (c.taken) EXPECT_TRUE(Same(read, atlas));
        else EXPECT_EQ(read.ascent, -1.f) << "a refused file leaves the atlas alone";
    }
    // A font file that changed by one byte is another font.
    std::vector<std::uint8_t> changed = font;
    changed[changed.size() / 2] ^= 0x40;
    EXPECT_NE(FontHash(changed), hash);
    // A font with no bytes is a failure told by the return value.
    EXPECT_FALSE(BakeSdfAtlas({}, atlas, error));
}
