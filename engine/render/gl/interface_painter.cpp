/*
 * Draws a list of interface items in pixels, as layered rounded panels, painted pictures or text.
 * Init must succeed before Paint, which sets the blending state, the projection and the draw
 * counter that the other drawing methods rely on. Paint hands each item to Image or Label; Image
 * builds its look from several Panel calls or takes a cached texture from Picture. Everything here
 * needs a current GL context, including destruction.
 */
#include "engine/render/gl/interface_painter.hpp"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/gl/shaders.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/sprite.hpp"

namespace engine::gl {

InterfacePainter::~InterfacePainter() {
    for (auto& [style, entry] : pictures_)
        if (entry.texture) glDeleteTextures(1, &entry.texture);
    GLuint buffers[] = {quadVbo_, textVbo_};
    glDeleteBuffers(2, buffers);
    GLuint arrays[] = {quadVao_, textVao_};
    glDeleteVertexArrays(2, arrays);
}

// The cache is keyed by the style's address, so it has to be emptied when styles are destroyed or
// replaced: a new style at an old address could otherwise get the old texture.
void InterfacePainter::ForgetPictures() {
    for (auto& [style, entry] : pictures_)
        if (entry.texture) glDeleteTextures(1, &entry.texture);
    pictures_.clear();
}

// A shader that fails to build makes this return false, but a font that fails to load only sets
// the warning, as Label can do without it. If both fonts fail, the warning holds the bold one's
// message.
bool InterfacePainter::Init(const std::string& regularFont, const std::string& boldFont, const std::string& bakedFontDir, std::string& error,
                            std::string& warning) {
    if (!panel_.Build("panel", shaders::kQuadVertex, shaders::kPanelFragment, error)) return false;
    if (!picture_.Build("picture", shaders::kQuadVertex, shaders::kPictureFragment, error)) return false;
    if (!text_.Build("text", shaders::kTextVertex, shaders::kTextFragment, error)) return false;

    // A unit square as two triangles, shared by panels and pictures; uQuad gives its place for
    // each draw.
    const float corners[] = {0.f, 0.f, 1.f, 0.f, 1.f, 1.f, 0.f, 0.f, 1.f, 1.f, 0.f, 1.f};
    glGenVertexArrays(1, &quadVao_);
    glGenBuffers(1, &quadVbo_);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);

    glGenVertexArrays(1, &textVao_);
    glGenBuffers(1, &textVbo_);
    glBindVertexArray(textVao_);
    glBindBuffer(GL_ARRAY_BUFFER, textVbo_);
    glEnableVertexAttribArray(0);
    // Each text vertex is four floats, position then atlas coordinates. The vertex array remembers
    // textVbo_, so Label can refill the buffer without describing this layout again.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), reinterpret_cast<const void*>(2 * sizeof(float)));
    glBindVertexArray(0);

    // NAME.ttf's atlas is NAME.sdf in the baked folder.
    const auto baked = [&](const std::string& font) {
        // An empty path makes SdfFont::Load skip the baked file and bake from the font.
        if (bakedFontDir.empty()) return std::string();
        const std::size_t slash = font.find_last_of('/');
        const std::string file = slash == std::string::npos ? font : font.substr(slash + 1);
        const std::size_t dot = file.find_last_of('.');
        // With the folder "baked", "fonts/Bold.ttf" becomes "baked/Bold.sdf".
        return bakedFontDir + "/" + (dot == std::string::npos ? file : file.substr(0, dot)) + ".sdf";
    };
    std::string fontError;
    if (!regular_.Load(regularFont, fontError, baked(regularFont))) warning = fontError;
    if (!bold_.Load(boldFont, fontError, baked(boldFont))) warning = fontError;
    return true;
}

// Draws one layer. The caller must already have panel_ in use with its projection set and quadVao_
// bound, as Image does. The fill cut is a screen x, not a fraction.
void InterfacePainter::Panel(const ScreenRect& r, float radius, Vec4 top, Vec4 bottom, float softness, Vec4 border, float borderWidth, float shine,
                             float fillRight, float desaturate) {
    const Vec2 centre = r.Centre(), half = r.Size() * 0.5f;
    // A key deeper than its rectangle is tall, or a rectangle with no area, ends here without a
    // draw call.
    if (half.x <= 0.f || half.y <= 0.f) return;
    const float grow = softness + 2.f;  // room for the blur and the edge's smoothing
    panel_.Set("uQuad", Vec4(r.min - grow, r.max + grow));
    panel_.Set("uRect", Vec4(centre, half));
    panel_.Set("uRadius", radius);
    panel_.Set("uSoftness", softness);
    panel_.Set("uTop", top);
    panel_.Set("uBottom", bottom);
    panel_.Set("uBorderColor", border);
    panel_.Set("uBorder", borderWidth);
    panel_.Set("uShine", shine);
    panel_.Set("uFillRight", fillRight);
    panel_.Set("uDesaturate", desaturate);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    ++*drawCalls_;
}

// Returns the style's texture, painting it on first use and again when the library's revision has
// changed. A repaint keeps the same texture name and replaces its contents.
GLuint InterfacePainter::Picture(const SpriteStyle& style) {
    PictureEntry& e = pictures_[&style];
    if (e.texture && e.revision == SpriteLibrary::Revision()) return e.texture;
    // At least one pixel each way, so there is always something to upload.
    const int w = std::max(1, style.pictureWidth), h = std::max(1, style.pictureHeight);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * h * 4), 0);
    // A painter not registered leaves the picture clear.
    if (const SpritePainter* paint = SpriteLibrary::FindPainter(style.picture)) (*paint)(w, h, rgba);
    // The painter is given the vector itself and may change its length, while the upload reads
    // exactly w * h * 4 bytes: 8192 for 64 x 32.
    rgba.resize(static_cast<std::size_t>(w * h * 4), 0);
    if (!e.texture) glGenTextures(1, &e.texture);
    glBindTexture(GL_TEXTURE_2D, e.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // The smaller levels are derived from the pixels just uploaded, so this has to follow every
    // upload; the minifying filter reads them.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    e.revision = SpriteLibrary::Revision();
    return e.texture;
}

void InterfacePainter::Image(const InterfaceItem& item) {
    // The look of an image without a style; static, so it is built once.
    static const SpriteStyle kPlain = [] {
        SpriteStyle s;
        s.cornerRadius = 12.f;
        return s;
    }();
    const SpriteStyle& style = item.style ? *item.style : kPlain;
    const float k = item.scale;
    const Vec4 tint = item.color;
    const float desaturate = item.disabled ? 0.65f : 0.f;
    // With the rectangle from x 100 to 300 and a fill of 0.25, the cut is at x 150.
    const float fillRight = item.rect.min.x + (item.rect.max.x - item.rect.min.x) * item.fill;
    // A cut far beyond the right edge, for layers that ignore the fill.
    const float open = 1e9f;

    // A picture is one textured quad: the style's shadow, track, key base and border are not drawn
    // for it.
    if (style.shape == SpriteShape::Picture) {
        picture_.Use();
        picture_.Set("uProjection", projection_);
        glBindVertexArray(quadVao_);
        glActiveTexture(GL_TEXTURE0);
        // Picture may bind and upload a texture itself, so unit 0 is selected before the call and
        // the result is bound after it.
        glBindTexture(GL_TEXTURE_2D, Picture(style));
        picture_.Set("uTexture", 0);
        picture_.Set("uQuad", Vec4(item.rect.min, item.rect.max));
        picture_.Set("uUv", Vec4(0.f, 1.f, 1.f, 0.f));  // the picture's rows run from the top
        picture_.Set("uColor", tint);
        picture_.Set("uFillRight", fillRight);
        picture_.Set("uDesaturate", desaturate);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        ++*drawCalls_;
        return;
    }

    panel_.Use();
    panel_.Set("uProjection", projection_);
    panel_.Set("uUv", Vec4(0.f, 0.f, 1.f, 1.f));
    glBindVertexArray(quadVao_);
    const ScreenRect& r = item.rect;
    const float radius = style.shape == SpriteShape::Circle ? 1e6f : style.cornerRadius * k;
    const Vec4 none(0.f);
    // Layers go from back to front, since blending depends on the order: shadow, track, key base,
    // face.
    if (style.shadowSize > 0.f && style.shadowColor.w > 0.f) {
        const Vec2 o = style.shadowOffset * k;
        Vec4 c = style.shadowColor;
        // Only the tint's alpha applies here, so the shadow fades with the item but keeps its own
        // colour; the track, base and border do the same.
        c.w *= tint.w;
        Panel({r.min + o, r.max + o}, radius, c, c, style.shadowSize * k, none, 0.f, 0.f, open, 0.f);
    }
    // A full bar would hide its track, so the track is drawn only when some of it can show.
    if (style.trackColor.w > 0.f && item.fill < 1.f) {
        Vec4 c = style.trackColor;
        c.w *= tint.w;
        Panel(r, radius, c, c, 0.f, none, 0.f, 0.f, open, 0.f);
    }
    // A key: its base below, its face on top, sunk onto the base while pressed.
    ScreenRect face = r;
    const float depth = style.depth * k;
    if (depth > 0.f) {
        Vec4 base = style.depthColor;
        base.w *= tint.w;
        Panel({r.min, {r.max.x, r.max.y - depth}}, radius, base, base, 0.f, none, 0.f, 0.f, fillRight, desaturate);
        // With y from 0 to 60 and a depth of 6, the base covers 0 to 54 and the face 6 to 60.
        // Pressed, the face takes 0 to 54, exactly over the base.
        face = item.pressed ? ScreenRect{r.min, {r.max.x, r.max.y - depth}} : ScreenRect{{r.min.x, r.min.y + depth}, r.max};
    }
    const Vec4 top = style.topColor * tint, bottom = style.bottomColor * tint;
    Vec4 border = style.borderColor;
    border.w *= tint.w;
    Panel(face, radius, top, bottom, 0.f, border, style.borderWidth * k, item.pressed ? style.shine * 0.5f : style.shine, fillRight, desaturate);
}

void InterfacePainter::Label(const InterfaceItem& item) {
    const Text& t = *item.text;
    // Bold text falls back to the regular font when the bold one did not load.
    const SdfFont& font = t.bold && bold_.Loaded() ? bold_ : regular_;
    if (!font.Loaded()) return;
    float size = t.fontSize * item.scale;
    if (t.shrinkToFit && item.rect.Size().x > 0.f) {
        // The outline reaches past the glyphs on both sides, so its width is taken off twice.
        const float room = item.rect.Size().x - 2.f * t.outlineWidth * item.scale;
        const float width = font.Measure(t.text, size);
        // Measured width grows in proportion to size, so one step is enough: 240 wide in a room of
        // 180 takes size 32 to 24.
        if (width > room) size *= std::max(room, 0.f) / width;
    }
    if (size <= 0.5f) return;
    const int align = t.alignment == TextAlign::Left ? 0 : t.alignment == TextAlign::Right ? 2 : 1;
    const Vec2 anchor(align == 0 ? item.rect.min.x : align == 2 ? item.rect.max.x : item.rect.Centre().x, item.rect.Centre().y);
    font.Layout(t.text, size, anchor, align, glyphs_);
    // Text with nothing visible, such as only spaces, leaves no quads and costs no draw call.
    if (glyphs_.empty()) return;
    textVertices_.clear();
    for (const GlyphQuad& q : glyphs_) {
        // uvMin belongs to the glyph's top-left while the screen's y points up, so the lower
        // corners take uvMax.y and the upper ones uvMin.y.
        const float quad[6][4] = {{q.min.x, q.min.y, q.uvMin.x, q.uvMax.y}, {q.max.x, q.min.y, q.uvMax.x, q.uvMax.y}, {q.max.x, q.max.y, q.uvMax.x, q.uvMin.y},
                                  {q.min.x, q.min.y, q.uvMin.x, q.uvMax.y}, {q.max.x, q.max.y, q.uvMax.x, q.uvMin.y}, {q.min.x, q.max.y, q.uvMin.x, q.uvMin.y}};
        for (const auto& v : quad) textVertices_.insert(textVertices_.end(), v, v + 4);
    }
    text_.Use();
    text_.Set("uProjection", projection_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, font.Texture());
    text_.Set("uAtlas", 0);
    text_.Set("uColor", item.color);
    Vec4 outline = t.outlineColor;
    outline.w *= item.color.w;
    const float outlineWidth = t.outlineWidth * item.scale;
    text_.Set("uOutlineColor", outline);
    // Converts the outline from pixels to atlas distance at the size after shrinking. The cap of
    // 0.45 stays below kEdge, about 0.502. A clear outline counts as none.
    text_.Set("uOutline", outline.w > 0.f && outlineWidth > 0.f ? std::min(0.45f, outlineWidth * SdfFont::DistancePerPixel(size)) : 0.f);
    text_.Set("uEdge", SdfFont::kEdge);
    glBindVertexArray(textVao_);
    glBindBuffer(GL_ARRAY_BUFFER, textVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(textVertices_.size() * sizeof(float)), textVertices_.data(), GL_STREAM_DRAW);
    // Four floats make a vertex and six vertices a glyph, so ten glyphs give 240 floats and 60
    // vertices.
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(textVertices_.size() / 4));
    ++*drawCalls_;
}

// Items are drawn in list order with no depth test, so later ones cover earlier ones. The depth,
// culling and blending state is left changed: later 3D drawing must set its own, and a depth clear
// has no effect until the depth mask is on again.
void InterfacePainter::Paint(const std::vector<InterfaceItem>& items, Vec2 screen, int& drawCalls) {
    // Points at the caller's counter, which Panel, Image and Label increment; it is meant for the
    // length of this call.
    drawCalls_ = &drawCalls;
    // Pixels with the origin at the bottom left: on a 1920 x 1080 screen, (1920, 1080) maps to (1,
    // 1).
    projection_ = glm::ortho(0.f, screen.x, 0.f, screen.y, -1.f, 1.f);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha uses a source factor of one so the target's coverage adds up properly: 0.5 over an
    // opaque pixel stays 0.5 + 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const InterfaceItem& item : items) {
        // An item carrying both an image and text is drawn as the image only.
        if (item.image) Image(item);
        else if (item.text) Label(item);
    }
    glBindVertexArray(0);
}

}  // namespace engine::gl
