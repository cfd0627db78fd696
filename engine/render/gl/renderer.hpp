#pragma once
// The OpenGL renderer: draws what the world's main camera sees and the interface over it.
//
// One frame: a shadow map from the directional light (kept from the frame before while neither the
// light's view nor any shadow caster has moved); then, into a multisampled picture of the
// screen's shape, the sky, every opaque surface (instanced by mesh), the transparent ones far to near,
// the particles as camera-facing quads, and the interface at the screen's pixel scale; then that
// picture is resolved into the window, letterboxed when the window's shape differs from the screen's.
// Without multisampling, into a window of the screen's shape, the picture is drawn straight into it.
// Needs a current OpenGL 3.3 core context and uses only what OpenGL ES 3.0 has.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/gl/gl.hpp"
#include "engine/render/gl/interface_painter.hpp"
#include "engine/render/gl/shader.hpp"
#include "engine/render/render_list.hpp"
#include "engine/ui/interface_list.hpp"

namespace engine {
class World;
}

namespace engine::gl {

struct RendererOptions {
    // -1: 4 on a graphics card, none on a software renderer (where it would cost more than the rest of
    // the frame); 0: none; fewer when the driver has fewer.
    int msaaSamples = -1;
    int shadowMapSize = 2048;  // 0: no shadows
    std::string regularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string boldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    // Where the fonts' baked atlases are (NAME.sdf for NAME.ttf); empty: the build's own. A font whose
    // baked file is missing or was made from another file is baked at start instead.
    std::string bakedFontDir;
    // Waits for the driver to finish each pass and times it (RenderStats::passMs): for finding out
    // where a frame goes. It slows the frame down, so the game never turns it on.
    bool timePasses = false;
};

// The passes of a frame, in the order they are drawn.
enum class RenderPass { Gather, Shadow, Surfaces, Sky, Transparent, Particles, Interface, Present, Count };
const char* RenderPassName(RenderPass pass);

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int meshes = 0;  // mesh renderers drawn
    int shadowCasters = 0;
    int shadowPasses = 0;  // 0 when the shadow map of the frame before still held
    int particles = 0;
    int interfaceItems = 0;
    // Only with RendererOptions::timePasses, in milliseconds: the wall time of each pass; the time
    // this thread spent on the processor in it (on a software renderer that is the vertex work and
    // the sorting of triangles into tiles); and that of every thread of the process (on a software
    // renderer the pixels are shaded on the driver's own threads).
    double passMs[static_cast<int>(RenderPass::Count)] = {};
    double passCpuMs[static_cast<int>(RenderPass::Count)] = {};
    double passAllThreadsMs[static_cast<int>(RenderPass::Count)] = {};
};

// Where the picture sits in the window, in the window's drawable pixels (origin bottom-left).
struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;
};

// The largest rectangle of the screen's shape that fits the window, centred.
Viewport FitViewport(int windowWidth, int windowHeight, Vec2 screen);

class Renderer {
public:
    explicit Renderer(RendererOptions options = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // False with a message. Warnings (a missing font) leave it working and are kept in Warning().
    bool Init(std::string& error);
    const std::string& Warning() const { return warning_; }

    // Draws into the current window framebuffer of that size.
    void Render(const World& world, int drawableWidth, int drawableHeight);
    // The last picture drawn (without the letterbox), RGBA rows from the top.
    bool ReadFrame(std::vector<std::uint8_t>& rgba, int& width, int& height) const;
    // The same place of the window's back buffer, with whatever was drawn over the picture since (the
    // console, a panel).
    bool ReadWindow(std::vector<std::uint8_t>& rgba, int& width, int& height) const;
    // Lets go of everything kept by the address of the content's meshes and sprites, before the content
    // is replaced (a reload while the game runs): new ones may come at the same addresses.
    void ForgetContent();

    const RenderStats& Stats() const { return stats_; }
    Viewport LastViewport() const { return viewport_; }
    int MsaaSamples() const { return samples_; }

private:
    bool ReadPixels(GLuint framebuffer, int x, int y, std::vector<std::uint8_t>& rgba, int& width, int& height) const;
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        int triangles = 0;
    };
    struct Instance {
        float model[16];
        float normal[9];
        float color[4];
        float surface[2];
        float pad;
    };
    const GpuMesh& Upload(const MeshData& mesh);
    void EnsureTargets(int width, int height);
    void ReleaseTargets();
    void PointInstances(const GpuMesh& mesh, std::size_t first);
    // Instanced, one draw per run of one mesh; a run whose surfaces are all unlit with `unlit` when
    // given.
    void DrawBatches(const std::vector<const MeshInstance*>& items, Program& program, Program* unlit = nullptr);
    Mat4 FitShadow(const RenderList& list, Vec3 lightDir, float distance) const;
    void DrawParticles(const RenderList& list);
    // With timePasses: waits for what was drawn since the last mark and books the time to `pass`.
    void EndPass(RenderPass pass);
    // On a software renderer, hands what was drawn so far to the driver's threads once it comes to
    // enough triangles (or now, with `now`).
    void HandOver(int triangles, bool now = false);

    RendererOptions options_;
    std::string warning_;
    Program mesh_, meshUnlit_, shadow_, sky_, particle_;
    InterfacePainter interface_;
    std::unordered_map<const MeshData*, GpuMesh> meshes_;
    GLuint instanceVbo_ = 0;
    GLuint emptyVao_ = 0;
    GLuint particleVao_ = 0, particleCornerVbo_ = 0, particleVbo_ = 0;
    GLuint shadowFbo_ = 0, shadowTexture_ = 0;
    int shadowSize_ = 0;
    std::uint64_t shadowSignature_ = 0;  // of what the shadow map holds now
    GLuint msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
    GLuint frameFbo_ = 0, frameColor_ = 0, frameDepth_ = 0;
    int targetWidth_ = 0, targetHeight_ = 0;
    int samples_ = 0;
    bool software_ = false;
    bool windowHasDepth_ = false;
    bool direct_ = false;  // the last picture was drawn straight into the window
    int unflushedTriangles_ = 0;
    Viewport viewport_;
    RenderStats stats_;
    std::chrono::steady_clock::time_point passStart_;
    double passCpuStart_ = 0., passAllThreadsStart_ = 0.;
    RenderList list_;
    std::vector<InterfaceItem> items_;
    std::vector<Instance> instances_;
    std::vector<const MeshInstance*> opaque_, casters_, transparent_;
    std::unordered_map<const MeshData*, int> rank_;  // of each mesh's batch among the opaque ones
    std::vector<std::pair<int, const MeshInstance*>> ranked_;
    std::vector<float> particleData_;
};

// Writes RGBA rows (from the top) as a PNG; false with a message naming the file.
bool WritePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height, std::string& error);

}  // namespace engine::gl
