#pragma once
#include "GLG3D/ShaderPreprocessor.h"
#include "GLG3D/glg3dExport.h"
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace G3D {

class Args;
class RenderDevice;

// A stage shader: a vertex and a pixel stage in GLSL 1.20, read and
// preprocessed once, linked lazily into one program per macro and preamble
// text of the argument sets drawn with it. A stage may be missing (the pixel
// only shaders launched over a rectangle get a plain vertex stage). What
// cannot be found or compiled is one line on the error stream, and the
// draws fall back to the fixed-function pipeline: nothing throws out of a
// paint.
class GLG3D_API Shader {
public:
    // One linked program and its active uniforms.
    class GLG3D_API Program {
    public:
        unsigned glProgramID = 0;
        // Name (array names without "[0]") -> location and GL type.
        std::map<std::string, std::pair<int, unsigned>> uniforms;
    };

    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // The shared shader of the data files matching the pattern ("unlit2.*",
    // "Decal/Decal_gbufferNew.pix"): ".vrt" the vertex stage, ".pix" the
    // pixel stage, found through the data-file lookup.
    static std::shared_ptr<Shader> getShaderFromPattern(const std::string& pattern);
    // A shader of GLSL text; for the engine's own passes and tests.
    static std::shared_ptr<Shader> fromStrings(const std::string& name, const std::string& vertex,
                                               const std::string& pixel);
    // Reads every shader again ("Reloading all shaders..."); their programs
    // are built again at their next draw.
    static void reloadAll();

    const std::string& name() const { return m_name; }
    // False when the files were not found: every draw falls back.
    bool loaded() const { return m_loaded; }
    // The program for the set in the render context, built on a miss; null
    // on the fallback path (a failure is reported once per macro text and
    // context).
    const Program* programFor(const Args& args);
    // Programs of every context.
    int cachedProgramCount() const { return int(m_programs.size()); }
    // The last failure's text, "" when none.
    const std::string& lastError() const { return m_lastError; }

private:
    Shader() = default;
    void load();
    void releasePrograms();

    std::string m_name;
    std::string m_folder;
    // Files or text of the vertex and pixel stage; "" for none.
    std::string m_files[2];
    std::string m_texts[2];
    bool m_fromText = false;
    bool m_loaded = false;
    ShaderPreprocessor m_preprocessor;
    // Per stage: version line, extension lines, preprocessed text.
    std::string m_version[2], m_extensions[2], m_code[2];
    // By the render context they were linked in (a name means nothing in a
    // context that shares no objects with it), then preamble and macro text.
    std::map<std::pair<void*, std::string>, std::unique_ptr<Program>> m_programs;
    std::string m_lastError;
};

// Draws the argument set with the shader of the pattern, found once per
// call site and kept for the program's life.
#define LAUNCH_SHADER(pattern, args)                                                                                   \
    do {                                                                                                               \
        static const std::shared_ptr<::G3D::Shader> launchShader_ = ::G3D::Shader::getShaderFromPattern(pattern);      \
        rd->apply(launchShader_, args);                                                                                \
    } while (false)

} // namespace G3D
