#pragma once
// Shader programs. Shader bodies are written in the subset shared by GLSL 3.30 and GLSL ES 3.00: only
// the header differs (kShaderHeader on desktop OpenGL, kShaderHeaderEs on OpenGL ES 3.0 / WebGL 2),
// chosen from the context the program is built in.
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/math.hpp"
#include "engine/render/gl/gl.hpp"

namespace engine::gl {

inline constexpr const char* kShaderHeader =
    "#version 330 core\n"
    "precision highp float;\n"
    "precision highp sampler2DShadow;\n";
inline constexpr const char* kShaderHeaderEs =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp sampler2DShadow;\n";

// True when the current context is OpenGL ES (its version string says so).
bool ContextIsEs();

class Program {
public:
    Program() = default;
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // False with a message naming the program and the compiler's log.
    bool Build(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody, std::string& error);
    void Use() const { glUseProgram(id_); }
    GLint Uniform(const char* name);

    void Set(const char* name, float v) { glUniform1f(Uniform(name), v); }
    void Set(const char* name, int v) { glUniform1i(Uniform(name), v); }
    void Set(const char* name, const Vec2& v) { glUniform2f(Uniform(name), v.x, v.y); }
    void Set(const char* name, const Vec3& v) { glUniform3f(Uniform(name), v.x, v.y, v.z); }
    void Set(const char* name, const Vec4& v) { glUniform4f(Uniform(name), v.x, v.y, v.z, v.w); }
    void Set(const char* name, const Mat4& m);

private:
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace engine::gl
