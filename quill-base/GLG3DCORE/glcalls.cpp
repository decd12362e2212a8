/*
 * Wraps glGet-style queries so that they return G3D vectors, matrices or plain numbers, and looks
 * up GL entry points by name. Each query fills a zeroed local array and builds its result from
 * that, so a query GL refuses gives zeros. Nothing is cached between calls.
 */
#include "GLG3DCORE/glcalls.h"
#include "G3D/Matrix4.h"
#include "G3D/Vector2.h"
#include "G3D/Vector3.h"
#include "G3D/Vector4.h"
#include <glad/gl.h>
#include <dlfcn.h>

namespace G3D::Core {

void glGetMatrix(GLenum pname, Matrix4& m) {
    float v[16] = {};
    glGetFloatv(pname, v);
    // GL hands matrices out column by column.
    m = Matrix4(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13], v[14], v[15])
            .transpose();
}

Matrix4 glGetMatrix(GLenum pname) {
    Matrix4 m;
    glGetMatrix(pname, m);
    return m;
}

Vector2 glGetDepthRange() {
    float v[2] = {};
    glGetFloatv(GL_DEPTH_RANGE, v);
    return Vector2(v[0], v[1]);
}

// Room for 16 values lets pname have more components than the three returned; it must not have
// more than 16.
Vector3 glGetVector3(GLenum pname) {
    float v[16] = {};
    glGetFloatv(pname, v);
    return Vector3(v[0], v[1], v[2]);
}

Vector4 glGetVector4(GLenum pname) {
    float v[16] = {};
    glGetFloatv(pname, v);
    return Vector4(v[0], v[1], v[2], v[3]);
}

// pname may write up to 32 values, of which the first is returned. Enum state comes back as an
// int, so callers cast it to GLenum.
int glGetInteger(GLenum pname) {
    GLint v[32] = {};
    glGetIntegerv(pname, v);
    return v[0];
}

int glGetTexParameter(GLenum target, GLenum pname) {
    GLint v[4] = {};
    glGetTexParameteriv(target, pname, v);
    return v[0];
}

void glDisableAllTextures() {
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_3D);
    glDisable(GL_TEXTURE_CUBE_MAP);
    glDisable(GL_TEXTURE_RECTANGLE);
}

void* glGetProcAddress(const char* name) {
    // Whichever window-system library the process has loaded answers: EGL
    // when it has a current context, else GLX.
    using EGLCurrent = void* (*)();
    using Lookup = void* (*)(const char*);
    using GLXLookup = void* (*)(const unsigned char*);
    const auto eglCurrent = reinterpret_cast<EGLCurrent>(dlsym(RTLD_DEFAULT, "eglGetCurrentContext"));
    const auto eglLookup = reinterpret_cast<Lookup>(dlsym(RTLD_DEFAULT, "eglGetProcAddress"));
    // Loaded EGL functions alone do not decide the matter, since a process using GLX can have them
    // too; the current context does.
    if (eglCurrent && eglLookup && eglCurrent()) return eglLookup(name);
    if (const auto glx = reinterpret_cast<GLXLookup>(dlsym(RTLD_DEFAULT, "glXGetProcAddressARB")))
        return glx(reinterpret_cast<const unsigned char*>(name));
    // Reached when GLX is not loaded either. EGL is then asked even without a current context, and
    // null means neither library was found or EGL had no answer.
    return eglLookup ? eglLookup(name) : nullptr;
}

} // namespace G3D::Core
