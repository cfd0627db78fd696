/*
 * Turns a vertex and a fragment body into one linked program and sets its uniforms by name. Build
 * compiles each body behind the header that suits the current context, then links the pair;
 * Uniform looks locations up in that program and remembers them. A context must be current for all
 * of it, the destructor's delete included.
 */
#include "engine/render/gl/shader.hpp"

#include <glm/gtc/type_ptr.hpp>
#include <vector>

namespace engine::gl {

bool ContextIsEs() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // A prefix test: "OpenGL ES 3.0" matches at position 0, "3.3.0" does not. Without a current
    // context the string is null and the answer is false.
    return version && std::string_view(version).rfind("OpenGL ES", 0) == 0;
}

namespace {
GLuint Compile(GLenum type, std::string_view body, std::string& log) {
    const std::string source = std::string(ContextIsEs() ? kShaderHeaderEs : kShaderHeader) + std::string(body);
    GLuint s = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The length counts the closing null. With no log it is 0, and the one zeroed char still
        // reads as an empty string.
        std::vector<char> buf(static_cast<std::size_t>(std::max(len, 1)));
        glGetShaderInfoLog(s, len, nullptr, buf.data());
        log = buf.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

Program::~Program() {
    if (id_) glDeleteProgram(id_);
}

bool Program::Build(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody, std::string& error) {
    std::string log;
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexBody, log);
    if (!vs) {
        error = "the " + std::string(name) + " vertex shader does not compile: " + log;
        return false;
    }
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentBody, log);
    if (!fs) {
        // Nothing else holds the vertex shader yet, so it has to go here.
        glDeleteShader(vs);
        error = "the " + std::string(name) + " fragment shader does not compile: " + log;
        return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // Attached shaders are only marked for deletion and go with the program, so no handle to them
    // needs keeping.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> buf(static_cast<std::size_t>(std::max(len, 1)));
        glGetProgramInfoLog(id_, len, nullptr, buf.data());
        error = "the " + std::string(name) + " shaders do not link: " + buf.data();
        glDeleteProgram(id_);
        // Keeps the destructor from deleting the same program again.
        id_ = 0;
        return false;
    }
    return true;
}

GLint Program::Uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    const GLint loc = glGetUniformLocation(id_, name);
    // A name the program doesn't use is remembered too, as -1, which glUniform calls silently
    // ignore.
    uniforms_.emplace(name, loc);
    return loc;
}

// Writes to the program in use, so this one must be bound first. GL_FALSE because glm already
// stores matrices by column.
void Program::Set(const char* name, const Mat4& m) { glUniformMatrix4fv(Uniform(name), 1, GL_FALSE, glm::value_ptr(m)); }

}  // namespace engine::gl
