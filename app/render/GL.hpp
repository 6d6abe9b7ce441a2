/*
 * Declares OpenGL as a set of shared function pointers, all generated from a single macro list, so
 * that the rest of the program can write ordinary GL calls. The list is expanded twice here: first
 * as extern pointer declarations inside app::gl, then as using-declarations that bring the same
 * names into the global scope. A call such as glClear(mask) therefore goes through a variable, and
 * that variable has to be filled by load() before the call is made. Building a shader program
 * comes after loading for the same reason, and reports failure through its return value and an
 * error string.
 */
#pragma once
// OpenGL 3.3 core entry points, fetched at run time through SDL so nothing
// links against a particular GL library version. Only what the renderers use.
#include <GL/glcorearb.h>

#include <string>

// Each entry pairs a pointer type from glcorearb.h with the name it is called by, and X is
// whatever macro the user of the list passes in. Entries have no separator between them, so X must
// supply its own semicolon. To add a function, add one entry here and both expansions below pick
// it up. Each line but the last must end in a backslash, and a // comment inside the list would
// swallow the entries after it, because the lines are joined before comments are removed.
#define SF_GL_FUNCTIONS(X)                                                   \
    X(PFNGLCLEARPROC, glClear)                                               \
    X(PFNGLCLEARCOLORPROC, glClearColor)                                     \
    X(PFNGLCLEARDEPTHPROC, glClearDepth)                                     \
    X(PFNGLVIEWPORTPROC, glViewport)                                         \
    X(PFNGLSCISSORPROC, glScissor)                                           \
    X(PFNGLENABLEPROC, glEnable)                                             \
    X(PFNGLDISABLEPROC, glDisable)                                           \
    X(PFNGLBLENDFUNCPROC, glBlendFunc)                                       \
    X(PFNGLBLENDFUNCSEPARATEPROC, glBlendFuncSeparate)                       \
    X(PFNGLDEPTHFUNCPROC, glDepthFunc)                                       \
    X(PFNGLDEPTHMASKPROC, glDepthMask)                                       \
    X(PFNGLDEPTHRANGEPROC, glDepthRange)                                     \
    X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer)                           \
    X(PFNGLCULLFACEPROC, glCullFace)                                         \
    X(PFNGLFRONTFACEPROC, glFrontFace)                                       \
    X(PFNGLGETSTRINGPROC, glGetString)                                       \
    X(PFNGLGETINTEGERVPROC, glGetIntegerv)                                   \
    X(PFNGLGETERRORPROC, glGetError)                                         \
    X(PFNGLPIXELSTOREIPROC, glPixelStorei)                                   \
    X(PFNGLREADPIXELSPROC, glReadPixels)                                     \
    X(PFNGLREADBUFFERPROC, glReadBuffer)                                     \
    X(PFNGLFINISHPROC, glFinish)                                             \
    X(PFNGLGENTEXTURESPROC, glGenTextures)                                   \
    X(PFNGLDELETETEXTURESPROC, glDeleteTextures)                             \
    X(PFNGLBINDTEXTUREPROC, glBindTexture)                                   \
    X(PFNGLTEXIMAGE2DPROC, glTexImage2D)                                     \
    X(PFNGLTEXSUBIMAGE2DPROC, glTexSubImage2D)                               \
    X(PFNGLTEXPARAMETERIPROC, glTexParameteri)                               \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                               \
    X(PFNGLGENERATEMIPMAPPROC, glGenerateMipmap)                             \
    X(PFNGLGENBUFFERSPROC, glGenBuffers)                                     \
    X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                               \
    X(PFNGLBINDBUFFERPROC, glBindBuffer)                                     \
    X(PFNGLBUFFERDATAPROC, glBufferData)                                     \
    X(PFNGLBUFFERSUBDATAPROC, glBufferSubData)                               \
    X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                           \
    X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)                     \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                           \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)           \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)                   \
    X(PFNGLVERTEXATTRIBDIVISORPROC, glVertexAttribDivisor)                   \
    X(PFNGLDRAWARRAYSPROC, glDrawArrays)                                     \
    X(PFNGLDRAWELEMENTSPROC, glDrawElements)                                 \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, glDrawElementsInstanced)               \
    X(PFNGLCREATESHADERPROC, glCreateShader)                                 \
    X(PFNGLSHADERSOURCEPROC, glShaderSource)                                 \
    X(PFNGLCOMPILESHADERPROC, glCompileShader)                               \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv)                                   \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                         \
    X(PFNGLDELETESHADERPROC, glDeleteShader)                                 \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                               \
    X(PFNGLATTACHSHADERPROC, glAttachShader)                                 \
    X(PFNGLBINDATTRIBLOCATIONPROC, glBindAttribLocation)                     \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram)                                   \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                                 \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)                       \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                               \
    X(PFNGLUSEPROGRAMPROC, glUseProgram)                                     \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)                     \
    X(PFNGLUNIFORM1IPROC, glUniform1i)                                       \
    X(PFNGLUNIFORM1FPROC, glUniform1f)                                       \
    X(PFNGLUNIFORM2FPROC, glUniform2f)                                       \
    X(PFNGLUNIFORM3FPROC, glUniform3f)                                       \
    X(PFNGLUNIFORM4FPROC, glUniform4f)                                       \
    X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv)                         \
    X(PFNGLTEXBUFFERPROC, glTexBuffer)                                       \
    X(PFNGLTEXPARAMETERFVPROC, glTexParameterfv)                             \
    X(PFNGLPOLYGONOFFSETPROC, glPolygonOffset)                               \
    X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                           \
    X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)                     \
    X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                           \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D)                 \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus)             \
    X(PFNGLDRAWBUFFERPROC, glDrawBuffer)

namespace app::gl {
// With this as X, the entry for glClear becomes "extern PFNGLCLEARPROC glClear;". That is a
// declaration without storage, so every file that includes this header refers to the same pointer,
// and exactly one source file has to define each name.
#define SF_GL_DECLARE(type, name) extern type name;
// These expand inside app::gl, which gives the pointers qualified names such as app::gl::glClear.
// They are therefore different symbols from any functions of the same name that a system GL
// library exports, and the two can exist in one process without colliding at link time.
SF_GL_FUNCTIONS(SF_GL_DECLARE)
#undef SF_GL_DECLARE

// Fetches every entry point from the current context. Needs a current GL
// context; on failure `error` names the first missing function.
bool load(std::string& error);
bool loaded();

// Compiles and links a program from vertex and fragment source; returns 0
// and fills `error` (with the stage and the driver's log) on failure.
GLuint buildProgram(const char* vertexSrc, const char* fragmentSrc, std::string& error);
}  // namespace app::gl

// The rest of the front end calls GL by its usual names.
#define SF_GL_ALIAS(type, name) using app::gl::name;
// The aliases are using-declarations, not copies, so glClear and app::gl::glClear are one variable
// and a pointer filled in later is seen through both names. They sit at global scope and reach
// every file that includes this header. A header that declares real GL prototypes must not be
// included alongside it, nor GL_GLEXT_PROTOTYPES defined before glcorearb.h, since a function and
// a variable of the same name would then clash.
SF_GL_FUNCTIONS(SF_GL_ALIAS)
#undef SF_GL_ALIAS
