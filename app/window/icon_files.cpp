// roadsiege_icon OUT_DIR                  the game's icon (its painted picture "app_icon", the window's
//                                         own) as the PNG files a desktop entry names:
//                                         OUT_DIR/hicolor/NxN/apps/roadsiege.png, N = 48, 64, 128, 256
// roadsiege_icon --flat OUT_DIR SIZE...   OUT_DIR/icon-N.png for each size (the web page's manifest)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#ifdef __EMSCRIPTEN__
// The browser build has stb's headers only (the desktop links Debian's libstb); this tool runs in node.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#endif
#include <stb_image_write.h>

#include "engine/ui/sprite.hpp"

namespace {

bool Write(const engine::SpritePainter& paint, int size, const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size * size * 4), 0);
    paint(size, size, rgba);
    if (stbi_write_png(file.string().c_str(), size, size, 4, rgba.data(), size * 4)) return true;
    std::fprintf(stderr, "roadsiege_icon: cannot write %s\n", file.string().c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const bool flat = argc > 1 && std::string(argv[1]) == "--flat";
    const int first = flat ? 2 : 1;
    if (argc <= first || (flat && argc <= first + 1)) {
        std::fprintf(stderr, "usage: roadsiege_icon OUT_DIR | roadsiege_icon --flat OUT_DIR SIZE...\n");
        return 2;
    }
    const engine::SpritePainter* paint = engine::SpriteLibrary::FindPainter("app_icon");
    if (!paint) {
        std::fprintf(stderr, "roadsiege_icon: the game has no picture named app_icon\n");
        return 1;
    }
    const std::filesystem::path out = argv[first];
    if (!flat) {
        for (int size : {48, 64, 128, 256}) {
            const std::string n = std::to_string(size);
            if (!Write(*paint, size, out / "hicolor" / (n + "x" + n) / "apps" / "roadsiege.png")) return 1;
        }
        return 0;
    }
    for (int i = first + 1; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 16 || size > 2048) {
            std::fprintf(stderr, "roadsiege_icon: a size is 16 to 2048 pixels, found '%s'\n", argv[i]);
            return 2;
        }
        if (!Write(*paint, size, out / ("icon-" + std::to_string(size) + ".png"))) return 1;
    }
    return 0;
}
