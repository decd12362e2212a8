/*
 * Reads what the current OpenGL context offers once and answers later questions from that record.
 * init fills a single process-wide Caps, and the accessors return its fields, which are empty or
 * zero before then. Texture support is the exception: it is tested on first request, which needs
 * the context current, and then remembered.
 */
#include "glloader/GLCaps.h"
#include "G3D/ImageFormat.h"
#include "G3D/stringutils.h"
#include <glad/gl.h>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

namespace G3D {

namespace {

struct Caps {
    bool initialized = false;
    std::string vendor, renderer, version, glsl;
    int glVersion = 0;
    int maxTextureSize = 0;
    std::set<std::string> extensions;
    std::map<const ImageFormat*, bool> textureSupport;
};

// Built on first use, so the accessors work even before init. init assigns into this same object,
// so references from vendor() and the like stay valid but their text changes.
Caps& caps() {
    static Caps c;
    return c;
}

// glGetString returns null on an error, and a std::string must not be built from null.
std::string glString(GLenum name) {
    const GLubyte* s = glGetString(name);
    return s ? reinterpret_cast<const char*>(s) : "";
}

} // namespace

void GLCaps::init(bool log) {
    if (!glad_glGetString) gladLoaderLoadGL();
    Caps& c = caps();
    // Clears the remembered texture answers too, as they held for the earlier context. If loading
    // failed, the record stays empty and initialized() is false.
    c = Caps();
    if (!glad_glGetString) return;
    c.vendor = glString(GL_VENDOR);
    c.renderer = glString(GL_RENDERER);
    c.version = glString(GL_VERSION);
    c.glsl = glString(GL_SHADING_LANGUAGE_VERSION);
    int major = 0, minor = 0;
    leadingVersion(c.version.c_str(), major, minor);
    // Version 4.6 becomes 46, so versions compare as plain integers as long as the minor number
    // has one digit.
    c.glVersion = major * 10 + minor;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &c.maxTextureSize);

    if (major >= 3 && glad_glGetStringi) {
        // Core contexts have no single extension string.
        GLint n = 0;
        glGetIntegerv(GL_NUM_EXTENSIONS, &n);
        for (GLint i = 0; i < n; ++i) {
            const GLubyte* e = glGetStringi(GL_EXTENSIONS, GLuint(i));
            if (e) c.extensions.insert(reinterpret_cast<const char*>(e));
        }
    } else {
        std::istringstream all(glString(GL_EXTENSIONS));
        for (std::string e; all >> e;) c.extensions.insert(e);
    }
    // Part of every version this program runs on.
    if (c.glVersion >= 20) c.extensions.insert("GL_ARB_texture_non_power_of_two");
    c.initialized = true;

    if (log) {
        std::cerr << "GLCaps: " << c.vendor << " / " << c.renderer << " / OpenGL " << c.version << " / GLSL " << c.glsl
                  << " / " << c.extensions.size() << " extensions" << std::endl;
    }
}

bool GLCaps::initialized() { return caps().initialized; }

bool GLCaps::supports(const std::string& extension) { return caps().extensions.count(extension) > 0; }

bool GLCaps::supportsTexture(const ImageFormat* format) {
    Caps& c = caps();
    if (!format || !c.initialized) return false;
    const auto found = c.textureSupport.find(format);
    if (found != c.textureSupport.end()) return found->second;

    bool ok;
    if (format->compressed) {
        ok = supports("GL_EXT_texture_compression_s3tc");
    } else {
        // A proxy texture tells whether the driver would take the format,
        // without making anything.
        while (glGetError() != GL_NO_ERROR) {}
        glTexImage2D(GL_PROXY_TEXTURE_2D, 0, format->openGLFormat, 8, 8, 0, GLenum(format->openGLBaseFormat),
                     GLenum(format->openGLDataFormat), nullptr);
        GLint width = 0;
        glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        // A refused proxy reports width 0. The error queue was emptied first, so an error found
        // here comes from this test.
        ok = width == 8 && glGetError() == GL_NO_ERROR;
        while (glGetError() != GL_NO_ERROR) {}
    }
    // Keyed by address, not by content, so a format object must keep its address while its answer
    // is remembered.
    c.textureSupport[format] = ok;
    return ok;
}

const ImageFormat* GLCaps::firstSupportedTexture(const Array<const ImageFormat*>& prefs) {
    for (const ImageFormat* f : prefs) {
        if (supportsTexture(f)) return f;
    }
    return nullptr;
}

const std::string& GLCaps::vendor() { return caps().vendor; }
const std::string& GLCaps::renderer() { return caps().renderer; }
const std::string& GLCaps::driverVersion() { return caps().version; }
const std::string& GLCaps::glslVersion() { return caps().glsl; }
int GLCaps::glVersion() { return caps().glVersion; }
int GLCaps::maxTextureSize() { return caps().maxTextureSize; }

} // namespace G3D
