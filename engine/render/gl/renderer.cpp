/*
 * Draws one frame of a world with OpenGL. The scene and interface lists are gathered and sorted
 * first, the shadow map is redrawn if needed, then surfaces, sky, transparent meshes, particles
 * and interface go into one picture, which is copied to the window unless it was drawn there
 * directly. Init has to succeed before Render, and the GL context must be current for both and for
 * the destructor. The sorted lists hold pointers into the gathered scene, so they last only until
 * the next gathering. GPU copies of meshes are kept by the mesh's address, which is why
 * ForgetContent belongs to any change of content.
 */
#include "engine/render/gl/renderer.hpp"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <iterator>

#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <stb_image_write.h>

#include "engine/core/file_output.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/gl/shaders.hpp"
#include "engine/render/light.hpp"
#include "engine/render/screen.hpp"

namespace engine::gl {
namespace {

// The look of a scene without a light or an environment of its own.
struct Lighting {
    Vec3 rays = glm::normalize(Vec3(-0.45f, -1.f, 0.35f));  // the direction light travels
    Vec3 color{1.f, 0.97f, 0.9f};
    float shadowStrength = 0.55f;
    float shadowDistance = 45.f;
    Vec3 skyTop{0.36f, 0.62f, 0.95f}, skyHorizon{0.80f, 0.90f, 1.f};
    Vec3 ambientSky{0.62f, 0.68f, 0.80f}, ambientGround{0.42f, 0.38f, 0.33f};
    Vec3 fog{0.80f, 0.90f, 1.f};
    Vec2 fogRange{30.f, 90.f};
    Vec3 letterbox{0.08f, 0.10f, 0.14f};
};

// The light and the environment override the defaults separately: a world with a light but no
// environment keeps the default sky, ambient light, fog and letterbox.
Lighting ReadLighting(const World& world) {
    Lighting l;
    if (const DirectionalLight* d = DirectionalLight::Find(world)) {
        l.rays = d->GetNode()->Forward();
        // Intensity is folded into the colour and not clamped: colour (1, 0.5, 0.5) at intensity 2
        // reaches the shader as (2, 1, 1).
        l.color = d->color * d->intensity;
        // A strength of 0 makes Render skip the shadow map altogether.
        l.shadowStrength = std::clamp(d->shadowStrength, 0.f, 1.f);
        l.shadowDistance = d->shadowDistance;
    }
    if (const Environment* e = Environment::Find(world)) {
        l.skyTop = e->skyTopColor;
        l.skyHorizon = e->skyHorizonColor;
        l.ambientSky = e->ambientSkyColor;
        l.ambientGround = e->ambientGroundColor;
        l.fog = e->fogColor;
        l.fogRange = {e->fogStart, e->fogEnd};
        l.letterbox = e->letterboxColor;
    }
    return l;
}

// FNV-1a over the light's matrix and every caster's mesh and pose.
std::uint64_t ShadowSignature(const Mat4& light, const std::vector<const MeshInstance*>& casters) {
    // Each byte is mixed into the running value, so the order of the casters counts as well as
    // their content. Render sorts them by mesh before asking.
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    mix(&light[0][0], sizeof(Mat4));
    for (const MeshInstance* m : casters) {
        // This hashes the pointer, not the vertices: a mesh is recognised by its address alone.
        mix(&m->mesh, sizeof(m->mesh));
        mix(&m->model[0][0], sizeof(Mat4));
    }
    const std::size_t n = casters.size();
    mix(&n, sizeof n);
    return h;
}

// Processor time in milliseconds, of this thread or of the whole process (0 where the platform
// cannot tell).
double CpuMs(bool wholeProcess) {
#if defined(CLOCK_THREAD_CPUTIME_ID) && defined(CLOCK_PROCESS_CPUTIME_ID)
    // The values mean something only as differences between two calls, as EndPass uses them. The
    // whole-process figure sums all threads, so it can grow faster than the wall clock.
    timespec t{};
    if (clock_gettime(wholeProcess ? CLOCK_PROCESS_CPUTIME_ID : CLOCK_THREAD_CPUTIME_ID, &t) == 0)
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
#else
    (void)wholeProcess;
#endif
    // Also reached when the clock call fails; both ends of a measurement then read 0 and the
    // difference is 0.
    return 0.;
}

// Two triangles forming a unit square centred on the origin, as x, y pairs. The six corners match
// the vertex count of the particle draw.
constexpr float kCorners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
// Position 3, size 1, colour 4, rotation 1 and the square flag 1. The packing order and the
// attribute offsets in DrawParticles have to agree with this.
constexpr int kParticleFloats = 10;

}  // namespace

// Finds the largest centred box with the screen's shape. The full width is tried first, and the
// height takes over if the result is too tall: an 800x600 screen in a 1920x1080 window would need
// 1440 rows, so it becomes 1440x1080 at x 240, y 0.
Viewport FitViewport(int w, int h, Vec2 screen) {
    // A window of zero size is treated as one pixel, so the targets made from this are never
    // empty.
    w = std::max(w, 1);
    h = std::max(h, 1);
    const float aspect = screen.y > 0.f ? screen.x / screen.y : 1.f;
    int vw = w;
    int vh = static_cast<int>(std::lround(static_cast<float>(w) / aspect));
    if (vh > h) {
        vh = h;
        vw = static_cast<int>(std::lround(static_cast<float>(h) * aspect));
    }
    // An extreme aspect can round one side down to 0.
    vw = std::max(vw, 1);
    vh = std::max(vh, 1);
    return {(w - vw) / 2, (h - vh) / 2, vw, vh};
}

// The table is indexed by the enum's value, so its order has to follow RenderPass. A value outside
// it gives "?", a negative one too, since it turns into a huge unsigned index.
const char* RenderPassName(RenderPass pass) {
    static const char* const kNames[] = {"gather", "shadow", "surfaces", "sky", "transparent", "particles", "interface", "present"};
    const auto i = static_cast<std::size_t>(pass);
    return i < std::size(kNames) ? kNames[i] : "?";
}

Renderer::Renderer(RendererOptions options) : options_(std::move(options)) {}

// The deletes need the context that made the objects. GL ignores the name 0, so targets already
// released do no harm here.
Renderer::~Renderer() {
    ReleaseTargets();
    for (auto& [mesh, gpu] : meshes_) {
        glDeleteVertexArrays(1, &gpu.vao);
        glDeleteBuffers(1, &gpu.vbo);
        glDeleteBuffers(1, &gpu.ibo);
    }
    GLuint buffers[] = {instanceVbo_, particleCornerVbo_, particleVbo_};
    glDeleteBuffers(3, buffers);
    GLuint arrays[] = {emptyVao_, particleVao_};
    glDeleteVertexArrays(2, arrays);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
}

// A shader or the interface failing to build ends Init with an error. A shadow map the driver
// refuses only leaves a warning, and drawing goes on without it.
bool Renderer::Init(std::string& error) {
    if (!mesh_.Build("surface", shaders::kMeshVertex, shaders::kMeshFragment, error)) return false;
    // The same sources with UNLIT defined, so both programs take the same vertex and instance
    // attributes and DrawBatches can switch between them within one list.
    if (!meshUnlit_.Build("unlit surface", shaders::kMeshVertex, std::string("#define UNLIT 1\n") + shaders::kMeshFragment, error)) return false;
    if (!shadow_.Build("shadow", shaders::kShadowVertex, shaders::kShadowFragment, error)) return false;
    if (!sky_.Build("sky", shaders::kSkyVertex, shaders::kSkyFragment, error)) return false;
    if (!particle_.Build("particle", shaders::kParticleVertex, shaders::kParticleFragment, error)) return false;
#ifdef ROADSIEGE_BAKED_FONT_DIR
    // The folder fixed at build time is only a fallback; one given in the options wins.
    if (options_.bakedFontDir.empty()) options_.bakedFontDir = ROADSIEGE_BAKED_FONT_DIR;
#endif
    if (!interface_.Init(options_.regularFont, options_.boldFont, options_.bakedFontDir, error, warning_)) return false;

    glGenBuffers(1, &instanceVbo_);
    // A core profile refuses to draw without a vertex array bound, even when no attribute is read,
    // as with the sky's triangle.
    glGenVertexArrays(1, &emptyVao_);

    glGenVertexArrays(1, &particleVao_);
    glBindVertexArray(particleVao_);
    glGenBuffers(1, &particleCornerVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, particleCornerVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof kCorners, kCorners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glGenBuffers(1, &particleVbo_);
    // Attributes 1 to 3 advance once per particle instead of once per corner. Their pointers are
    // set at draw time, because the blended and additive groups start at different offsets.
    for (GLuint a = 1; a <= 3; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);

    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string name = r ? r : "";
    // Known software rasterisers are told by name. This decides the default sample count here and
    // whether HandOver flushes during the frame.
    software_ = name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos || name.find("SwiftShader") != std::string::npos;
    int wanted = options_.msaaSamples;
    // A negative request means "choose": none on a software renderer, where each extra sample
    // costs processor time, and 4 elsewhere.
    if (wanted < 0) wanted = software_ ? 0 : 4;
    samples_ = std::clamp(wanted, 0, std::max(0, static_cast<int>(maxSamples)));
    // One sample smooths nothing, so it counts as off; that also keeps the direct path to the
    // window open.
    if (samples_ == 1) samples_ = 0;

    GLint windowDepth = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &windowDepth);
    // At least 24 bits, the depth format of the offscreen targets, so drawing directly loses no
    // precision. If the query fails, the window counts as having no depth and the picture goes
    // through the offscreen target.
    windowHasDepth_ = glGetError() == GL_NO_ERROR && windowDepth >= 24;

    GLint maxTexture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    // A size of 0 or less in the options turns shadows off, as no texture is made and Render tests
    // this value.
    shadowSize_ = std::min(options_.shadowMapSize, static_cast<int>(maxTexture));
    if (shadowSize_ > 0) {
        glGenTextures(1, &shadowTexture_);
        glBindTexture(GL_TEXTURE_2D, shadowTexture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // With comparison on, a lookup returns the result of the depth test instead of the stored
        // depth, and linear filtering can blend neighbouring results into a softer edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
        const GLenum none = GL_NONE;
        // The framebuffer has depth only. Without telling GL that no colour is drawn or read, some
        // drivers call it incomplete.
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            warning_ = "the driver cannot render a shadow map; drawing without shadows";
            // Zero is what Render checks, so the map is never drawn to; the texture and
            // framebuffer stay until the destructor.
            shadowSize_ = 0;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    return true;
}

// The names and the size are zeroed as well, so a second call is harmless and the next
// EnsureTargets builds everything anew.
void Renderer::ReleaseTargets() {
    GLuint fbos[] = {msaaFbo_, frameFbo_};
    glDeleteFramebuffers(2, fbos);
    GLuint rbs[] = {msaaColor_, msaaDepth_, frameColor_, frameDepth_};
    glDeleteRenderbuffers(4, rbs);
    msaaFbo_ = frameFbo_ = msaaColor_ = msaaDepth_ = frameColor_ = frameDepth_ = 0;
    targetWidth_ = targetHeight_ = 0;
}

// Rebuilds the targets only when the size changes. The plain frame target is made even if the
// picture goes straight to the window, and ReadFrame and ReadWindow take its presence as the sign
// that something has been rendered.
void Renderer::EnsureTargets(int width, int height) {
    if (width == targetWidth_ && height == targetHeight_ && frameFbo_) return;
    ReleaseTargets();
    targetWidth_ = width;
    targetHeight_ = height;
    auto make = [&](GLuint& fbo, GLuint& color, GLuint& depth, int samples) {
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        // A sample count of 0 gives ordinary single-sample storage, so one lambda serves both
        // targets.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    };
    make(frameFbo_, frameColor_, frameDepth_, 0);
    if (samples_ > 0 && !make(msaaFbo_, msaaColor_, msaaDepth_, samples_)) {
        warning_ = "the driver cannot multisample this picture; drawing without anti-aliasing";
        // Only the framebuffer goes now; its two renderbuffers keep their names and are freed by
        // ReleaseTargets. With msaaFbo_ at 0 Render falls back to the plain target, and with
        // samples_ at 0 later sizes do not try again.
        glDeleteFramebuffers(1, &msaaFbo_);
        msaaFbo_ = 0;
        samples_ = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Uploads a mesh on first use and afterwards finds it by address. Later edits to the MeshData are
// not noticed until ForgetContent empties the cache.
const Renderer::GpuMesh& Renderer::Upload(const MeshData& mesh) {
    auto it = meshes_.find(&mesh);
    if (it != meshes_.end()) return it->second;
    GpuMesh g;
    std::vector<float> vertices;
    vertices.reserve(mesh.positions.size() * 10);
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        // Vertices beyond the end of the colour list become white. Normals have no such fallback:
        // there must be one for every position.
        const Vec4 c = i < mesh.colors.size() ? mesh.colors[i] : Vec4(1.f);
        vertices.insert(vertices.end(), {mesh.positions[i].x, mesh.positions[i].y, mesh.positions[i].z});
        vertices.insert(vertices.end(), {mesh.normals[i].x, mesh.normals[i].y, mesh.normals[i].z});
        vertices.insert(vertices.end(), {c.x, c.y, c.z, c.w});
    }
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
    constexpr GLsizei stride = 10 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
    // Vertex colour sits at 11 because 2 to 10 belong to the instance data.
    glEnableVertexAttribArray(11);
    glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(6 * sizeof(float)));
    glGenBuffers(1, &g.ibo);
    // The vertex array remembers the index buffer, so it has to be bound while the array still is.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)), mesh.indices.data(), GL_STATIC_DRAW);
    // Four model columns, three normal columns, colour and surface, each advancing per instance.
    // PointInstances gives them their pointers before each draw.
    for (GLuint a = 2; a <= 10; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    g.indexCount = static_cast<GLsizei>(mesh.indices.size());
    g.triangles = static_cast<int>(mesh.TriangleCount());
    return meshes_.emplace(&mesh, g).first->second;
}

// Writes the instance pointers into whichever vertex array is bound, so the caller binds the
// mesh's first. Shifting the start selects a batch without a base-instance draw: first = 5 begins
// 5 * sizeof(Instance) bytes into the buffer.
void Renderer::PointInstances(const GpuMesh& mesh, std::size_t first) {
    (void)mesh;
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    const std::size_t base = first * sizeof(Instance);
    auto at = [&](std::size_t offset) { return reinterpret_cast<const void*>(base + offset); };
    // The offsets count from the start of the struct, so the model matrix has to remain the first
    // member of Instance. Column 2 starts at byte 32.
    for (GLuint c = 0; c < 4; ++c) glVertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, stride, at(c * 4 * sizeof(float)));
    for (GLuint c = 0; c < 3; ++c) glVertexAttribPointer(6 + c, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, normal) + c * 3 * sizeof(float)));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, color)));
    glVertexAttribPointer(10, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, surface)));
}

// Makes one instanced draw for each run of neighbours sharing a mesh and keeps the caller's order,
// so the sorting beforehand decides both the number of draws and the blending order. Uniforms must
// already be set in both programs. Without an unlit program everything uses the first.
void Renderer::DrawBatches(const std::vector<const MeshInstance*>& items, Program& program, Program* unlit) {
    if (items.empty()) return;
    Program* current = &program;
    program.Use();
    instances_.resize(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const MeshInstance& m = *items[i];
        Instance& d = instances_[i];
        const float* model = &m.model[0][0];
        std::copy(model, model + 16, d.model);
        // The inverse transpose keeps normals perpendicular to stretched surfaces: a scale of (2,
        // 1, 1) multiplies a normal's x by 0.5. The length is not restored here.
        const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(m.model)));
        const float* nm = &n[0][0];
        std::copy(nm, nm + 9, d.normal);
        d.color[0] = m.color.x;
        d.color[1] = m.color.y;
        d.color[2] = m.color.z;
        d.color[3] = m.color.w;
        d.surface[0] = m.gloss;
        // The flag travels with each instance because a batch that mixes lit and unlit items is
        // drawn by the lit program.
        d.surface[1] = m.unlit ? 1.f : 0.f;
        d.pad = 0.f;
    }
    // The whole list is uploaded once, and each batch below reads its own slice of it.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)), instances_.data(), GL_STREAM_DRAW);
    for (std::size_t i = 0; i < items.size();) {
        std::size_t j = i;
        bool allUnlit = unlit != nullptr;
        // Finds the end of the run: for meshes A A B the first pass stops at j = 2 and draws two
        // instances, the second draws one. A single lit item is enough to rule out the unlit
        // program.
        for (; j < items.size() && items[j]->mesh == items[i]->mesh; ++j) allUnlit = allUnlit && items[j]->unlit;
        Program* wanted = allUnlit ? unlit : &program;
        if (wanted != current) {
            current = wanted;
            current->Use();
        }
        // Upload leaves no vertex array bound after a first use, so the mesh's array is bound
        // after it, not before.
        const GpuMesh& g = Upload(*items[i]->mesh);
        glBindVertexArray(g.vao);
        PointInstances(g, i);
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(j - i));
        ++stats_.drawCalls;
        stats_.triangles += g.triangles * static_cast<int>(j - i);
        HandOver(g.triangles * static_cast<int>(j - i));
        i = j;
    }
    glBindVertexArray(0);
}

// Takes the eight corners of the camera's view up to the shadow distance, boxes them in the
// light's space and returns an orthographic projection of that box. A smaller distance spreads the
// same texels over less ground and gives sharper shadows.
Mat4 Renderer::FitShadow(const RenderList& list, Vec3 rays, float distance) const {
    const Camera& cam = *list.camera;
    // The slice is at least one unit deep unless the far plane is nearer: near 0.3, far 100 and
    // distance 45 give 0.3 to 45.
    const float n = cam.nearClipPlane, f = std::min(cam.farClipPlane, std::max(distance, n + 1.f));
    const float t = std::tan(glm::radians(cam.fieldOfView) * 0.5f), a = cam.Aspect();
    const Mat4 toWorld = glm::inverse(list.view);
    Vec3 corners[8];
    int k = 0;
    // The camera looks along +z. At z = 10 with t = 0.5 and aspect 2 the corners lie at x = ±10
    // and y = ±5, then go to world space.
    for (float z : {n, f})
        for (float sx : {-1.f, 1.f})
            for (float sy : {-1.f, 1.f}) corners[k++] = Vec3(toWorld * Vec4(sx * z * t * a, sy * z * t, z, 1.f));
    Vec3 centre(0.f);
    for (const Vec3& c : corners) centre += c / 8.f;
    // An up vector parallel to the light would leave lookAt without a sideways axis, so a nearly
    // vertical light uses z.
    const Vec3 up = std::abs(rays.y) > 0.99f ? Vec3(0.f, 0.f, 1.f) : Vec3(0.f, 1.f, 0.f);
    const Mat4 view = glm::lookAt(centre - rays * 100.f, centre, up);
    // The light looks along its own -z, so the nearest corner has the largest z. With hi.z = -80
    // and lo.z = -120 the projection below runs from 80 - 60 = 20 to 120 + 1 = 121.
    Vec3 lo(1e30f), hi(-1e30f);
    for (const Vec3& c : corners) {
        const Vec3 p = Vec3(view * Vec4(c, 1.f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // Whole texels, so the shadows' edges do not crawl as the view moves.
    const float texel = std::max(hi.x - lo.x, hi.y - lo.y) / static_cast<float>(std::max(shadowSize_, 1));
    // Rounding goes outwards, so no corner is cut off: with a texel of 0.5, -3.2 to 3.2 becomes
    // -3.5 to 3.5. A box without extent skips this, as it would divide by zero.
    if (texel > 0.f) {
        lo.x = std::floor(lo.x / texel) * texel;
        lo.y = std::floor(lo.y / texel) * texel;
        hi.x = std::ceil(hi.x / texel) * texel;
        hi.y = std::ceil(hi.y / texel) * texel;
    }
    // Casters between the light and the view's slice still throw shadows into it.
    return glm::ortho(lo.x, hi.x, lo.y, hi.y, -hi.z - 60.f, -lo.z + 1.f) * view;
}

// Draws all particles from one buffer in at most two draws, blended ones first and additive ones
// after. Render must have set the view, fog and camera position uniforms. Blending stays on, and
// depth writes and culling stay off, when it returns.
void Renderer::DrawParticles(const RenderList& list) {
    if (list.particles.empty()) return;
    std::vector<const ParticleSprite*> blended, added;
    for (const ParticleSprite& p : list.particles) (p.additive ? added : blended).push_back(&p);
    auto depth = [&](const ParticleSprite* p) { return glm::dot(p->position - list.cameraPosition, list.cameraForward); };
    // Blended particles go far to near, because each one covers what is already there. Adding
    // light gives the same sum in any order, so the other group is left unsorted.
    std::stable_sort(blended.begin(), blended.end(), [&](const ParticleSprite* a, const ParticleSprite* b) { return depth(a) > depth(b); });
    particleData_.clear();
    for (const auto* group : {&blended, &added})
        for (const ParticleSprite* p : *group)
            particleData_.insert(particleData_.end(), {p->position.x, p->position.y, p->position.z, p->size, p->color.x, p->color.y, p->color.z, p->color.w,
                                                       p->rotation, p->look == ParticleLook::Square ? 1.f : 0.f});
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleData_.size() * sizeof(float)), particleData_.data(), GL_STREAM_DRAW);
    particle_.Use();
    const Mat4& v = list.view;
    // The first two rows of the view matrix are the camera's right and up axes in world space,
    // which turn each square to face the viewer.
    particle_.Set("uCameraRight", Vec3(glm::row(v, 0)));
    particle_.Set("uCameraUp", Vec3(glm::row(v, 1)));
    glEnable(GL_BLEND);
    // Surfaces still hide particles through the depth test, but particles leave no depth, so their
    // see-through edges do not cut holes in one another.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    auto draw = [&](std::size_t first, std::size_t count, bool additive) {
        if (count == 0) return;
        const auto stride = static_cast<GLsizei>(kParticleFloats * sizeof(float));
        // After 3 blended particles the additive group starts at 3 * 10 * 4 = byte 120.
        const std::size_t base = first * kParticleFloats * sizeof(float);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base + 4 * sizeof(float)));
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base + 8 * sizeof(float)));
        // Colour is added in proportion to the particle's alpha, while the alpha already in the
        // picture is kept.
        if (additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(count));
        ++stats_.drawCalls;
    };
    draw(0, blended.size(), false);
    draw(blended.size(), added.size(), true);
    stats_.particles = static_cast<int>(list.particles.size());
    glBindVertexArray(0);
}

// Charges the time since the previous call, or since the start of Render, to the given pass. Calls
// must therefore follow the drawing order, and time from a step without its own call falls to the
// next one.
void Renderer::EndPass(RenderPass pass) {
    if (!options_.timePasses) return;
    // Waits for the GPU, so queued work is counted in the pass that issued it. This stalls the
    // frame and is done only when timing is asked for.
    glFinish();
    const auto now = std::chrono::steady_clock::now();
    const double cpu = CpuMs(false), all = CpuMs(true);
    const auto i = static_cast<int>(pass);
    stats_.passMs[i] += std::chrono::duration<double, std::milli>(now - passStart_).count();
    stats_.passCpuMs[i] += cpu - passCpuStart_;
    stats_.passAllThreadsMs[i] += all - passAllThreadsStart_;
    passStart_ = now;
    passCpuStart_ = cpu;
    passAllThreadsStart_ = all;
}

void Renderer::HandOver(int triangles, bool now) {
    // A software renderer sorts the triangles into tiles on this thread and shades the tiles on its
    // own threads, but only once the work is handed over (at a flush, or at the end of the frame):
    // handed over in parts, the first surfaces are shaded while this thread still sorts the rest,
    // rather than all of it after. About five parts a frame of a fight: fewer leave the driver's
    // threads idle longer, more cost each a round of waking them (ten cost a few per cent more of the
    // machine for no shorter a frame).
    constexpr int kTrianglesAPart = 20000;
    if (!software_) return;
    unflushedTriangles_ += triangles;
    // Parts of 12000 and 9000 triangles flush after the second, at 21000, and the count restarts.
    // With now set, any pending amount goes out, but nothing pending means no flush.
    if (unflushedTriangles_ == 0 || (!now && unflushedTriangles_ < kTrianglesAPart)) return;
    glFlush();
    unflushedTriangles_ = 0;
}

// Without a camera the scene passes are skipped, yet the background, the interface and the copy to
// the window still happen.
void Renderer::Render(const World& world, int drawableWidth, int drawableHeight) {
    stats_ = {};
    if (options_.timePasses) {
        // Finishes whatever was queued before this frame, so it is not charged to the gathering.
        glFinish();
        passStart_ = std::chrono::steady_clock::now();
        passCpuStart_ = CpuMs(false);
        passAllThreadsStart_ = CpuMs(true);
    }
    const Vec2 screen = Screen::SizeOf(world);
    viewport_ = FitViewport(drawableWidth, drawableHeight, screen);
    EnsureTargets(viewport_.width, viewport_.height);
    const Lighting light = ReadLighting(world);

    CollectScene(world, list_);
    CollectInterface(world, items_);
    stats_.interfaceItems = static_cast<int>(items_.size());

    opaque_.clear();
    casters_.clear();
    transparent_.clear();
    for (const MeshInstance& m : list_.meshes) {
        // Tested before visibility, since a mesh that is not visible itself can still throw a
        // shadow into the picture.
        if (m.castShadows) casters_.push_back(&m);
        if (!m.visible) continue;
        (m.transparent ? transparent_ : opaque_).push_back(&m);
    }
    stats_.meshes = static_cast<int>(opaque_.size() + transparent_.size());
    // Near things first, so the depth test spares the shading of what they hide: each mesh's batch
    // goes by its nearest instance.
    std::stable_sort(opaque_.begin(), opaque_.end(), [](const MeshInstance* a, const MeshInstance* b) { return a->depth < b->depth; });
    rank_.clear();
    ranked_.clear();
    // A mesh takes its rank the first time it turns up in near-to-far order, and later instances
    // find that same rank. Near to far A B A gives 0 1 0, and the stable sort makes it A A B with
    // each mesh's instances still near first.
    for (const MeshInstance* m : opaque_) ranked_.emplace_back(rank_.emplace(m->mesh, static_cast<int>(rank_.size())).first->second, m);
    std::stable_sort(ranked_.begin(), ranked_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < ranked_.size(); ++i) opaque_[i] = ranked_[i].second;
    auto byMesh = [](const MeshInstance* a, const MeshInstance* b) { return a->mesh < b->mesh; };
    // Far to near and not grouped by mesh: blending needs this order, so only neighbours that
    // happen to share a mesh are drawn together.
    std::stable_sort(transparent_.begin(), transparent_.end(), [](const MeshInstance* a, const MeshInstance* b) { return a->depth > b->depth; });

    EndPass(RenderPass::Gather);

    glFrontFace(GL_CW);  // the engine's view is left-handed: outward faces show clockwise
    // Clears obey the scissor box, so one left on would keep part of the targets from being
    // cleared.
    glDisable(GL_SCISSOR_TEST);

    Mat4 lightViewProjection(1.f);
    float shadowStrength = 0.f;
    float normalOffset = 0.f;
    // When this is false the shader receives strength 0 and an identity light matrix.
    const bool shadows = list_.camera && shadowSize_ > 0 && light.shadowStrength > 0.f && !casters_.empty();
    if (shadows) {
        lightViewProjection = FitShadow(list_, light.rays, light.shadowDistance);
        // The first row's length is 2 divided by the width of the light's box, so this is the
        // world size of a texel times 1.5: a box 50 wide on a map of 1000 gives 0.05 * 1.5 =
        // 0.075.
        normalOffset = 2.f / (glm::length(Vec3(glm::row(lightViewProjection, 0))) * static_cast<float>(shadowSize_)) * 1.5f;
        // A caster counts when it is in the light's view and its shadow can fall into the camera's
        // (the scenery beside and beyond the field throws its shadows away from it). The margin
        // covers the few texels around a shadow's edge that a lookup blends or is moved off by.
        const Mat4 viewProjection = list_.projection * list_.view;
        constexpr float kReach = 200.f;  // past the far side of the light's view, however it is fitted
        // Equals six texels, as normalOffset is one and a half.
        const float margin = 4.f * normalOffset;
        // Done before the signature is taken, so something moving where its shadow cannot be seen
        // does not cause a redraw.
        casters_.erase(std::remove_if(casters_.begin(), casters_.end(),
                                      [&](const MeshInstance* m) {
                                          return !SphereInView(lightViewProjection, m->centre, m->radius) ||
                                                 !ShadowMayFallInView(viewProjection, light.rays, kReach, m->centre, m->radius + margin);
                                      }),
                       casters_.end());
        // Groups equal meshes for DrawBatches. The order of the addresses means nothing in itself,
        // but it stays the same from frame to frame, and the signature needs that.
        std::stable_sort(casters_.begin(), casters_.end(), byMesh);
        stats_.shadowCasters = static_cast<int>(casters_.size());
        shadowStrength = light.shadowStrength;
        // The shadow map is redrawn only when the light's view or a caster has moved: fighters throw
        // round shadows of their own, so in most frames of a fight nothing in the map changes.
        const std::uint64_t signature = ShadowSignature(lightViewProjection, casters_);
        if (signature != shadowSignature_) {
            shadowSignature_ = signature;
            ++stats_.shadowPasses;
            glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
            glViewport(0, 0, shadowSize_, shadowSize_);
            // Depth writes must be on for the clear as well as for the draw, since glClear
            // respects the mask and the last frame's passes turn it off.
            glDepthMask(GL_TRUE);
            glClear(GL_DEPTH_BUFFER_BIT);
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LESS);
            glDisable(GL_BLEND);
            glEnable(GL_CULL_FACE);
            glCullFace(GL_FRONT);  // the far sides cast: lit faces do not shadow themselves
            glEnable(GL_POLYGON_OFFSET_FILL);
            // Pushes the stored depth away from the light, more on steep slopes, against surfaces
            // shadowing themselves through rounding.
            glPolygonOffset(1.5f, 3.f);
            shadow_.Use();
            shadow_.Set("uLightViewProjection", lightViewProjection);
            // If every caster was culled this draws nothing, and the cleared map leaves no old
            // shadows behind.
            DrawBatches(casters_, shadow_);
            glDisable(GL_POLYGON_OFFSET_FILL);
            glCullFace(GL_BACK);
        }
    }
    EndPass(RenderPass::Shadow);

    // Without multisampling, a picture that fills the window is drawn straight into it: copying it
    // over costs a software renderer as much as shading every pixel once more.
    direct_ = samples_ == 0 && windowHasDepth_ && viewport_.x == 0 && viewport_.y == 0 && viewport_.width == drawableWidth &&
              viewport_.height == drawableHeight;
    glBindFramebuffer(GL_FRAMEBUFFER, direct_ ? 0 : msaaFbo_ ? msaaFbo_ : frameFbo_);
    glViewport(0, 0, viewport_.width, viewport_.height);
    // Fog colour fills whatever neither a surface nor the sky covers, such as the part below the
    // horizon.
    glClearColor(light.fog.x, light.fog.y, light.fog.z, 1.f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (list_.camera) {
        const Mat4 viewProjection = list_.projection * list_.view;
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // Uniforms belong to a program, so the shared ones are set in both before DrawBatches
        // switches between them.
        meshUnlit_.Use();
        meshUnlit_.Set("uViewProjection", viewProjection);
        meshUnlit_.Set("uCameraPosition", list_.cameraPosition);
        meshUnlit_.Set("uFogColor", light.fog);
        meshUnlit_.Set("uFogRange", light.fogRange);
        mesh_.Use();
        mesh_.Set("uViewProjection", viewProjection);
        // Takes the light's clip space from -1..1 to the 0..1 of texture coordinates and stored
        // depth: -1 becomes 0, 0 becomes 0.5 and 1 stays 1.
        mesh_.Set("uShadowTexture", glm::translate(Mat4(1.f), Vec3(0.5f)) * glm::scale(Mat4(1.f), Vec3(0.5f)) * lightViewProjection);
        mesh_.Set("uNormalOffset", normalOffset);
        // Negated, so the shader receives the direction towards the light.
        mesh_.Set("uLightDirection", -light.rays);
        mesh_.Set("uLightColor", light.color);
        mesh_.Set("uAmbientSky", light.ambientSky);
        mesh_.Set("uAmbientGround", light.ambientGround);
        mesh_.Set("uCameraPosition", list_.cameraPosition);
        mesh_.Set("uFogColor", light.fog);
        mesh_.Set("uFogRange", light.fogRange);
        mesh_.Set("uShadowStrength", shadowStrength);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowTexture_);
        mesh_.Set("uShadowMap", 1);
        DrawBatches(opaque_, mesh_, &meshUnlit_);
        // Lets a software renderer start shading the remaining surfaces while this thread prepares
        // the sky.
        HandOver(0, true);
        EndPass(RenderPass::Surfaces);

        // The sky after the surfaces, on the far plane behind them: only what they leave uncovered is
        // shaded (from above the field there is little of it), and only above the horizon.
        const PixelBox sky = SkyAboveHorizon(list_, viewport_.width, viewport_.height);
        if (sky.width > 0) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(sky.x, sky.y, sky.width, sky.height);
            glDisable(GL_BLEND);
            glDepthMask(GL_FALSE);
            // Less-or-equal lets the far-plane triangle pass where the depth still holds its
            // cleared value of 1; a strict test would reject it everywhere.
            glDepthFunc(GL_LEQUAL);
            glDisable(GL_CULL_FACE);
            sky_.Use();
            sky_.Set("uInverseViewProjection", glm::inverse(viewProjection));
            sky_.Set("uCameraPosition", list_.cameraPosition);
            sky_.Set("uSkyTop", light.skyTop);
            sky_.Set("uSkyHorizon", light.skyHorizon);
            sky_.Set("uFogColor", light.fog);
            glBindVertexArray(emptyVao_);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            ++stats_.drawCalls;
            // Left on, it would trim the transparent meshes, the particles and the interface to
            // the sky's box.
            glDisable(GL_SCISSOR_TEST);
        }
        EndPass(RenderPass::Sky);

        if (!transparent_.empty()) {
            glEnable(GL_BLEND);
            // The separate alpha factors keep an opaque picture opaque: 0.5 over 1 gives 0.5 + 1 *
            // 0.5 = 1.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            // Opaque surfaces still hide these meshes, but they do not hide each other; the
            // far-to-near order settles that.
            glDepthMask(GL_FALSE);
            glDisable(GL_CULL_FACE);
            DrawBatches(transparent_, mesh_, &meshUnlit_);
        }
        EndPass(RenderPass::Transparent);

        particle_.Use();
        particle_.Set("uViewProjection", viewProjection);
        particle_.Set("uCameraPosition", list_.cameraPosition);
        particle_.Set("uFogColor", light.fog);
        particle_.Set("uFogRange", light.fogRange);
        DrawParticles(list_);
        // Each particle is two triangles.
        HandOver(2 * stats_.particles, true);
        EndPass(RenderPass::Particles);
    }

    // Painted before the multisampled picture is resolved, so the interface is part of what
    // ReadFrame returns.
    interface_.Paint(items_, screen, stats_.drawCalls);
    EndPass(RenderPass::Interface);

    if (!direct_) {
        // A multisampled blit cannot change the size of the rectangle and the plain target is what
        // ReadFrame reads, so the samples are first resolved into a target of the same size and
        // then copied into place.
        if (msaaFbo_) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frameFbo_);
            glBlitFramebuffer(0, 0, viewport_.width, viewport_.height, 0, 0, viewport_.width, viewport_.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glViewport(0, 0, drawableWidth, drawableHeight);
        // The bars beside or above the picture, where the window's shape differs from the screen's.
        if (viewport_.width < drawableWidth || viewport_.height < drawableHeight) {
            // Clears the whole window, so this has to come before the picture is copied in.
            glClearColor(light.letterbox.x, light.letterbox.y, light.letterbox.z, 1.f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, frameFbo_);
        glBlitFramebuffer(0, 0, viewport_.width, viewport_.height, viewport_.x, viewport_.y, viewport_.x + viewport_.width, viewport_.y + viewport_.height,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDepthMask(GL_TRUE);
    EndPass(RenderPass::Present);
}

// To be called when content is replaced: a new mesh could land at an old one's address and would
// then be drawn with the old buffers.
void Renderer::ForgetContent() {
    for (auto& [mesh, gpu] : meshes_) {
        glDeleteVertexArrays(1, &gpu.vao);
        glDeleteBuffers(1, &gpu.vbo);
        glDeleteBuffers(1, &gpu.ibo);
    }
    meshes_.clear();
    rank_.clear();
    // The signature holds mesh addresses too, so a different mesh at the same address and pose
    // would otherwise keep the old shadow. Resetting it has the map redrawn.
    shadowSignature_ = 0;
    interface_.ForgetPictures();
}

// Fails before the first Render. If the last frame was drawn directly, the pixels come from the
// window's back buffer, so the read has to happen before the buffers are swapped.
bool Renderer::ReadFrame(std::vector<std::uint8_t>& rgba, int& width, int& height) const {
    if (!frameFbo_) return false;
    return ReadPixels(direct_ ? 0 : frameFbo_, direct_ ? viewport_.x : 0, direct_ ? viewport_.y : 0, rgba, width, height);
}

// Reads the picture from where it lies in the window, leaving out the letterbox bars. It too must
// run before the swap.
bool Renderer::ReadWindow(std::vector<std::uint8_t>& rgba, int& width, int& height) const {
    if (!frameFbo_) return false;
    return ReadPixels(0, viewport_.x, viewport_.y, rgba, width, height);
}

// Sets the size to that of the current targets and returns tightly packed RGBA with the top row
// first.
bool Renderer::ReadPixels(GLuint framebuffer, int x, int y, std::vector<std::uint8_t>& rgba, int& width, int& height) const {
    width = targetWidth_;
    height = targetHeight_;
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(width * height * 4));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    if (framebuffer == 0) glReadBuffer(GL_BACK);  // drawn into the window, not yet shown
    // Rows must follow each other without padding, as the stride below assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL's rows run from the bottom.
    rgba.resize(rows.size());
    // The rows are copied in reverse: with a height of 3, row 0 of the result is row 2 as read.
    const auto stride = static_cast<std::size_t>(width * 4);
    for (int y = 0; y < height; ++y)
        std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(height - 1 - y) * stride), stride,
                    rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * stride));
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // a picture of the screen is opaque
    return true;
}

// Expects the top row first, as ReadPixels delivers it. On failure it returns false with the
// reason in error; on success error is empty.
bool WritePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height, std::string& error) {
    // A buffer larger than needed is accepted, and only its first width * height * 4 bytes are
    // encoded.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width * height * 4)) {
        error = "no picture to write to '" + path + "'";
        return false;
    }
    // Encoded in memory and written with every step checked: stb's own file writer reports success
    // whatever the disk took.
    std::string png;
    // The encoder takes a plain function pointer, so the lambda captures nothing and the string
    // comes in through context. Appending works however many pieces the data arrives in.
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4)) {
        error = "cannot encode the picture for '" + path + "'";
        return false;
    }
    error = WriteWholeFile(path, png, "the screenshot");
    return error.empty();
}

}  // namespace engine::gl
