/*
 * Holds the storage for the OpenGL function pointers and fills them in from the current context.
 * load() has to succeed before buildProgram() or any other GL call, because the pointers start out
 * null. buildProgram() runs compile() for each stage, links the two results and passes the
 * driver's log back through the error string.
 */
#include "app/render/GL.hpp"

#include <SDL.h>

#include <vector>

namespace app::gl {

#define SF_GL_DEFINE(type, name) type name = nullptr;
SF_GL_FUNCTIONS(SF_GL_DEFINE)
#undef SF_GL_DEFINE

namespace {
bool g_loaded = false;

std::string shaderLog(GLuint shader) {
    GLint len = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &len);
    // The reported length counts the terminating null and is 0 when there is no log, so at least
    // one zeroed byte is kept and buf.data() remains a valid C string.
    std::vector<char> buf(static_cast<size_t>(len > 1 ? len : 1), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(buf.size()), nullptr, buf.data());
    return buf.data();
}

std::string programLog(GLuint program) {
    GLint len = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> buf(static_cast<size_t>(len > 1 ? len : 1), '\0');
    glGetProgramInfoLog(program, static_cast<GLsizei>(buf.size()), nullptr, buf.data());
    return buf.data();
}

GLuint compile(GLenum stage, const char* src, std::string& error) {
    GLuint s = glCreateShader(stage);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                " shader failed to compile: " + shaderLog(s);
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

bool load(std::string& error) {
#define SF_GL_LOAD(type, name)                                                   \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name));                 \
    if (!name) {                                                                 \
        error = "OpenGL function " #name " is not available";                    \
        return false;                                                            \
    }
    SF_GL_FUNCTIONS(SF_GL_LOAD)
#undef SF_GL_LOAD
    g_loaded = true;
    return true;
}

bool loaded() { return g_loaded; }

GLuint buildProgram(const char* vertexSrc, const char* fragmentSrc, std::string& error) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSrc, error);
    if (!vs) return 0;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSrc, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // An attached shader is only marked for deletion here; GL frees it together with the program,
    // so callers have one handle to release.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = "shader program failed to link: " + programLog(p);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace app::gl
