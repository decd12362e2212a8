#pragma once
#include "G3D/Array.h"
#include "G3D/ReferenceCountedObject.h"
#include "G3D/Table.h"
#include "GLG3D/ShaderPreprocessor.h"
#include "GLG3DCORE/UniformTable.h"
#include "GLG3DCORE/gltypes.h"
#include <memory>
#include <string>

namespace G3D {
class Any;
class TextInput;
class Token;
} // namespace G3D

namespace G3D::Core {

class Args;
class RenderDevice;

// Up to three GLSL stages (vertex, geometry, pixel), read and preprocessed
// once, compiled lazily into one linked program per distinct preamble and
// macro text of the argument sets drawn with it. Shaders are found by file
// pattern in the data folders and shared: equal specifications give one
// shader. Load and compile failures go to the failure behaviour.
class Shader : public ReferenceCountedObject, public ShaderPreprocessor {
public:
    enum SourceType { FILE = 0, STRING = 1 };
    enum FailureBehavior { REPORT = 0, PROMPT = 1 };
    enum FailureKind { LOAD_FAILURE, COMPILE_FAILURE };

    class Source {
    public:
        SourceType type = FILE;
        std::string value;

        Source() = default;
        // GLSL text; text without a ";" is reported as a likely file name.
        explicit Source(const std::string& code);
        Source(SourceType t, const std::string& v) : type(t), value(v) {}
        bool operator==(const Source& o) const { return type == o.type && value == o.value; }
        bool operator!=(const Source& o) const { return !(*this == o); }
    };

    class Specification {
    public:
        // Vertex, geometry, pixel.
        Source shaderStage[3];

        Specification() = default;
        // Stages by extension: "vrt"/"vtx" vertex, "geo" geometry,
        // "pix"/"frg" pixel; empty names are skipped, a later name for a
        // stage wins.
        explicit Specification(const Array<std::string>& filenames);
        Specification(const std::string& f0, const std::string& f1, const std::string& f2 = "",
                      const std::string& f3 = "", const std::string& f4 = "");
        // A table with vertexFile or vertexString, geometryFile or
        // geometryString, pixelFile or pixelString.
        explicit Specification(const Any& any);
        bool operator==(const Specification& o) const;
        bool operator!=(const Specification& o) const { return !(*this == o); }
    };

    // One stage's text before and after preprocessing.
    class StageSource {
    public:
        // Replaced by the preprocessed text.
        std::string code;
        // The file's path, or "<:Vertex:>" and the like for text.
        std::string sourceName;
        // Stage and platform macros and the built-in uniform declarations.
        std::string insertedCode;
        std::string versionLine;
        std::string extensionLines;
    };

    // The linked GL program a shader builds for one macro text, with the
    // uniforms and attributes it declares, looked up by name at draw time.
    class ShaderProgram : public ReferenceCountedObject {
    public:
        class UniformDeclaration {
        public:
            int location = -1;
            std::string name;
            GLenum type = 0;
            int size = 1;
            // The element of a uniform array; -1 otherwise.
            int index = -1;
            int textureUnit = -1;
            // No location in the linked program (optimised away, a gl_ built-in,
            // or known only from the text).
            bool dummy = false;
        };

        class AttributeDeclaration {
        public:
            int location = -1;
            GLenum type = 0;
            int size = 1;
            std::string name;
        };

        // Vertex, geometry, pixel; 0 for a stage without text.
        GLuint glShaderID[3] = {0, 0, 0};
        Table<std::string, UniformDeclaration> uniformDeclarationTable;
        Table<std::string, AttributeDeclaration> attributeDeclarationTable;
        GLuint glProgramID = 0;
        bool ok = false;
        std::string messages;

        // Built at once; look at ok and messages.
        static std::shared_ptr<ShaderProgram> create(const Array<StageSource>& stageSources,
                                                     const std::string& macroText, const UniformTable& args,
                                                     const Table<int, std::string>& sourceNameOfIndex);
        bool hasUniform(const std::string& name) const;

        // A compiler log with warnings dropped, "ERROR: " cut and leading source
        // indices turned into file names; each line ends in "\r\n".
        static std::string rewriteCompilerLog(const std::string& log, const Table<int, std::string>& sourceNameOfIndex);
        // Declarations the text names that the table lacks: uniforms (as
        // dummies) from any stage, attributes from the vertex stage.
        static void addUniformsFromText(const std::string& text, const UniformTable& args,
                                        Table<std::string, UniformDeclaration>& table);
        static void addAttributesFromText(const std::string& text, Table<std::string, AttributeDeclaration>& table);
        // Qualifiers, layout(...) and the type name of a declaration; the GL
        // type, 0 when the name is unknown or no declaration starts here.
        static GLenum parseDeclarationType(TextInput& ti, bool& uniform);

        ~ShaderProgram() override = default;

    private:
        ShaderProgram() = default;
        void init(const Array<StageSource>& stageSources, const std::string& macroText, const UniformTable& args,
                  const Table<int, std::string>& sourceNameOfIndex);
        void readActiveUniforms();
        void readActiveAttributes();
    };

    // -- finding, making, reloading -----------------------------------------

    // The shared shader of the files that match the pattern ("GFont_render.*"
    // or the folder form "GFont/GFont_render.*") in the data folders. A
    // pattern found nowhere throws G3D::FileNotFound.
    static std::shared_ptr<Shader> getShaderFromPattern(const std::string& pattern);
    // The live shader of an equal specification, else a new one.
    static std::shared_ptr<Shader> getShaderFromCache(const Specification& spec);
    // Loads (a file that cannot be read throws) and registers a new shader.
    static std::shared_ptr<Shader> create(const Specification& spec);
    // Reloads every live registered shader and forgets the dead ones.
    static void reloadAll();
    static void setFailureBehavior(FailureBehavior b);
    static FailureBehavior failureBehavior();
    // The shader of the data files "unlit.vrt" and "unlit.pix".
    static std::shared_ptr<Shader> unlitShader();
    // Registered shaders, live or not; for tests.
    static int registrySize();

    // Forgets every program and reads the stages again.
    void reload();
    // The program for the set's preamble and macros, built on a miss; null
    // with the build's messages when it fails.
    std::shared_ptr<ShaderProgram> retrieveProgram(const Args& args, std::string& messages);
    // Reports a failure by the failure behaviour; a reload chosen by the
    // user may deliver a program for a compile failure.
    void handleError(FailureKind kind, const Args& args, const std::string& messages,
                     std::shared_ptr<ShaderProgram>& program);
    std::shared_ptr<ShaderProgram> reloadAndRetrieveProgram(const Args& args);

    const std::string& name() const { return m_name; }
    const Specification& specification() const { return m_specification; }
    const Array<StageSource>& stageSources() const { return m_stageSources; }
    int cachedProgramCount() const { return m_programCache.size(); }

    // -- names and types ----------------------------------------------------

    // GLSL type name to GL type constant ("vec3" GL_FLOAT_VEC3); 0 unknown.
    static GLenum glslTypeToGLType(const std::string& name);
    // "Vertex", "Geometry", "Pixel" or "Invalid Stage".
    static const char* stageName(int stage);
    // Keeps the names whose extension is a shader stage's.
    static void filterExtensions(Array<std::string>& filenames);
    // The sampler types that receive texture units.
    static bool isSamplerType(GLenum type);
    // The texture target a sampler type reads; other values give themselves.
    static GLenum samplerTarget(GLenum samplerType);
    static bool isBuiltInAttribute(const std::string& name);
    static bool hasG3DPrefix(const std::string& name) { return name.compare(0, 4, "g3d_") == 0; }

    // -- binding an argument set (one draw) ---------------------------------

    // The program for the set, made current when asked; null when none
    // could be built.
    std::shared_ptr<ShaderProgram> compileAndBind(const Args& args, bool makeCurrent);
    // compileAndBind, then the built-in and uniform arguments.
    std::shared_ptr<ShaderProgram> bindForDraw(const Args& args, RenderDevice* rd);
    // The g3d_ uniforms the program declares, from the device's state.
    void bindG3DArgs(const std::shared_ptr<ShaderProgram>& program, RenderDevice* rd, const Args& args);
    // Every declared uniform from the set; g3d_ names only when asked.
    void bindUniformArgs(const std::shared_ptr<ShaderProgram>& program, const Args& args, bool includeBuiltIns);
    void bindStreamArgs(const std::shared_ptr<ShaderProgram>& program, const Args& args, RenderDevice* rd);
    void unbindStreamArgs(const std::shared_ptr<ShaderProgram>& program, const Args& args, RenderDevice* rd);
    // Sets one uniform of the current program by the declared type.
    static void applyUniform(const UniformTable::Arg& arg, const ShaderProgram::UniformDeclaration& decl);

    // -- preprocessor ---------------------------------------------------------

    // Includes, #foreach loops, #expect guards, version and extension lines,
    // inserted code, #line directives; false (with messages naming file and
    // line) when the stage must not be compiled.
    bool preprocessStage(const std::string& folder, StageSource& source, std::string& messages, GLenum stage);
    // The preprocessor's loops with the macros of an argument set.
    using ShaderPreprocessor::expandForPragmas;
    using ShaderPreprocessor::integerFromToken;
    static bool expandForPragmas(std::string& code, const UniformTable& args,
                                 const Table<int, std::string>& sourceNameOfIndex, std::string& messages);
    static bool integerFromToken(const Token& token, const UniformTable& args, int& value);

    ~Shader() override = default;

private:
    explicit Shader(const Specification& spec);
    // Reads and preprocesses the stages; false with messages on failure.
    bool loadStages(std::string& messages);
    void load();

    Array<StageSource> m_stageSources;
    Table<std::string, std::shared_ptr<ShaderProgram>> m_programCache;
    std::string m_name = "???";
    Specification m_specification;
    bool m_loaded = false;
};

// The GL shader type of stage 0, 1, 2 (vertex, geometry, fragment).
GLenum glShaderType(int stage);

} // namespace G3D::Core
