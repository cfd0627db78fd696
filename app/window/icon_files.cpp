// roadsiege_icon OUT_DIR: the game's icon (its painted picture "app_icon", the window's own) as the
// PNG files a desktop entry names: OUT_DIR/hicolor/NxN/apps/roadsiege.png for the usual sizes.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/gl/renderer.hpp"
#include "engine/ui/sprite.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: roadsiege_icon OUT_DIR\n");
        return 2;
    }
    const engine::SpritePainter* paint = engine::SpriteLibrary::FindPainter("app_icon");
    if (!paint) {
        std::fprintf(stderr, "roadsiege_icon: the game has no picture named app_icon\n");
        return 1;
    }
    for (int size : {48, 64, 128, 256}) {
        const std::filesystem::path dir = std::filesystem::path(argv[1]) / "hicolor" / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size * size * 4), 0);
        (*paint)(size, size, rgba);
        std::string error;
        if (!engine::gl::WritePng((dir / "roadsiege.png").string(), rgba, size, size, error)) {
            std::fprintf(stderr, "roadsiege_icon: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
