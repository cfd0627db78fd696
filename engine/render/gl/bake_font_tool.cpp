// roadsiege_bake_font FONT.ttf OUT.sdf: bakes a font's signed-distance atlas into the file the
// renderer reads at start instead of baking it then (sdf_atlas.hpp). Run by the build.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/gl/sdf_atlas.hpp"

// Exits with 0 on success, 1 when reading, baking or writing fails, and 2 on a wrong argument
// count.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FONT.ttf OUT.sdf\n", argv[0]);
        return 2;
    }
    std::vector<std::uint8_t> font;
    if (!engine::gl::ReadFileBytes(argv[1], font)) {
        std::fprintf(stderr, "%s: cannot read the font '%s'\n", argv[0], argv[1]);
        return 1;
    }
    engine::gl::SdfAtlas atlas;
    std::string error;
    if (!engine::gl::BakeSdfAtlas(font, atlas, error)) {
        std::fprintf(stderr, "%s: '%s' is %s\n", argv[0], argv[1], error.c_str());
        return 1;
    }
    // The font's hash goes into the file so that SdfFont::Load can match the atlas to the font
    // file it has read.
    const std::vector<std::uint8_t> bytes = engine::gl::WriteSdfAtlas(atlas, engine::gl::FontHash(font));
    // Written under a temporary name and renamed afterwards, so a run stopped midway leaves no
    // partial file under the final name.
    const std::string part = std::string(argv[2]) + ".part";
    {
        // The block ends the stream's life, closing the file before it is renamed.
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "%s: cannot write '%s'\n", argv[0], part.c_str());
            return 1;
        }
    }
    if (std::rename(part.c_str(), argv[2]) != 0) {
        std::fprintf(stderr, "%s: cannot write '%s'\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
