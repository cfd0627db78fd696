#pragma once
// Paints the interface list (engine/ui/interface_list.hpp) over the 3D view, in the screen's pixels.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/gl/font.hpp"
#include "engine/render/gl/shader.hpp"
#include "engine/ui/interface_list.hpp"

namespace engine {
struct SpriteStyle;
}

namespace engine::gl {

class InterfacePainter {
public:
    InterfacePainter() = default;
    ~InterfacePainter();
    InterfacePainter(const InterfacePainter&) = delete;
    InterfacePainter& operator=(const InterfacePainter&) = delete;

    // A missing font is not fatal (labels are then left out); it is reported in warning.
    bool Init(const std::string& regularFont, const std::string& boldFont, const std::string& bakedFontDir, std::string& error, std::string& warning);
    // Blending on, depth off; `screen` is the size of the screen's pixel space.
    void Paint(const std::vector<InterfaceItem>& items, Vec2 screen, int& drawCalls);
    // Lets go of the pictures made of the content's sprites (the content is about to be replaced).
    void ForgetPictures();

private:
    void Panel(const ScreenRect& r, float radius, Vec4 top, Vec4 bottom, float softness, Vec4 border, float borderWidth, float shine,
               float fillRight, float desaturate);
    void Image(const InterfaceItem& item);
    void Label(const InterfaceItem& item);
    GLuint Picture(const SpriteStyle& style);

    Program panel_, picture_, text_;
    GLuint quadVao_ = 0, quadVbo_ = 0;
    GLuint textVao_ = 0, textVbo_ = 0;
    SdfFont regular_, bold_;
    Mat4 projection_{1.f};
    int* drawCalls_ = nullptr;
    std::vector<GlyphQuad> glyphs_;
    std::vector<float> textVertices_;
    struct PictureEntry {
        GLuint texture = 0;
        std::uint64_t revision = 0;
    };
    std::map<const SpriteStyle*, PictureEntry> pictures_;
};

}  // namespace engine::gl
