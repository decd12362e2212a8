/*
 * Turns shader specifications into linked GL programs and feeds them the values of a draw. A
 * specification is loaded into three stage texts, and the first draw with a given macro text links
 * a program from them, which is then cached under that text. bindForDraw makes the program current
 * before setting uniforms, because GL uniform calls act on the current program; vertex attributes
 * are bound and unbound by separate calls around the draw. Live shaders are tracked in a
 * process-wide weak registry, which serves both sharing and mass reloading. Load and compile
 * failures meet in handleError, which either asserts or loops on a dialog until the user reloads
 * successfully or gives up.
 */
#include "GLG3DCORE/Shader.h"
#include "G3D/Any.h"
#include "G3D/FileNotFound.h"
#include "G3D/FileSystem.h"
#include "G3D/Matrix3.h"
#include "G3D/System.h"
#include "G3D/debugAssert.h"
#include "G3D/fileutils.h"
#include "G3D/prompt.h"
#include "G3D/stringutils.h"
#include "GLG3D/FileSystemLock.h"
#include "GLG3DCORE/Args.h"
#include "GLG3DCORE/GLSamplerObject.h"
#include "GLG3DCORE/RenderDevice.h"
#include "GLG3DCORE/Sampler.h"
#include "GLG3DCORE/Texture.h"
#include "GLG3DCORE/getOpenGLState.h"
#include <glad/gl.h>
#include <csignal>
#include <cstdlib>
#include <fstream>

namespace G3D::Core {

namespace {

// Every shader create() made, in order; dead entries stay until reloadAll.
Array<std::weak_ptr<Shader>>& registry() {
    // Being local to the function, the array exists by the first call, even one from another
    // static initialiser. Weak pointers let a shader die when its last user drops it, so a reader
    // has to lock an entry and test the result.
    static Array<std::weak_ptr<Shader>> r;
    return r;
}

// Hands out a reference to one static, so the setter and the getter share it. Until
// setFailureBehavior is called, failures open the dialog.
Shader::FailureBehavior& failureBehaviorSetting() {
    static Shader::FailureBehavior b = Shader::PROMPT;
    return b;
}

// Entries are lower case without a dot, so an extension has to be lowered before it is looked up
// here.
const Array<std::string>& stageExtensions() {
    static const Array<std::string> e = {"vrt", "vtx", "ctl", "hul", "evl", "dom", "geo", "pix", "frg", "glc", "glsl"};
    return e;
}

// "name" as an absolute path against the current directory.
std::string absolutePath(const std::string& name) {
    // An empty name stays empty, so "no file" does not turn into the current directory. With the
    // current directory "/work", "a/b.pix" becomes "/work/a/b.pix".
    if (name.empty() || name[0] == '/') return name;
    GMutexLock lock(&engineFileSystemMutex());
    return FilePath::concat(FileSystem::currentDirectory(), name);
}

// The data file "default.vrt", looked up and read once per process.
const std::pair<std::string, std::string>& defaultVertexText() {
    // The static is initialised on the first call and then kept, so reloading shaders does not
    // pick up later edits of this file. If the lookup or the read throws, the initialisation does
    // not count as done and the next call tries again.
    static const std::pair<std::string, std::string> text = [] {
        std::string path;
        {
            // The inner block ends the lock before absolutePath takes the same mutex.
            GMutexLock lock(&engineFileSystemMutex());
            path = System::findDataFile("default.vrt");
        }
        path = absolutePath(path);
        return std::make_pair(path, readWholeFile(path));
    }();
    return text;
}

// A debugger is attached when the kernel names a tracer for this process.
bool debuggerAttached() {
    // If the file cannot be opened, the loop body is never entered and the answer is "no
    // debugger".
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // "TracerPid:" is 10 characters long, so the number is parsed from offset 10, where atoi
        // skips the tab. "TracerPid:\t0" gives false and "TracerPid:\t4321" gives true.
        if (line.compare(0, 10, "TracerPid:") == 0) return std::atoi(line.c_str() + 10) != 0;
    }
    return false;
}

// The lines of the messages a person reads: complete lines only, without
// the ones that warn about extensions.
std::string promptText(const std::string& messages) {
    std::string text;
    size_t start = 0;
    // Text after the last newline is never copied: "a\nb" yields just "a\n".
    for (size_t end = messages.find('\n'); end != std::string::npos; end = messages.find('\n', start)) {
        const std::string line = messages.substr(start, end - start);
        const std::string lower = toLower(line);
        // A line is dropped when it holds both words, in any letter case and order. "WARNING:
        // extension foo" goes, while "error: extension foo" and "warning: unused x" stay.
        if (!(lower.find("warning") != std::string::npos && lower.find("extension") != std::string::npos)) {
            text += line + "\n";
        }
        start = end + 1;
    }
    return text;
}

} // namespace

// -- sources and specifications ----------------------------------------------

Shader::Source::Source(const std::string& code) : type(STRING), value(code) {
    // Empty text has no semicolon either and is reported too, so a stage that should stay absent
    // needs the default constructor, not this one.
    if (value.find(';') == std::string::npos) {
        _internal::handleAssertFailure(
            "value.find(';') != std::string::npos",
            format("The Source(string) constructor only         accepts GLSL code, not filenames. The passed in "
                   "string was:\n %s \nIf this looks like code, look         for missing semicolons (all valid "
                   "code should have at least one).\nIf this is a filename, use         the Source(SourceType, "
                   "string) constructor instead, with a SourceType of FILE.\n",
                   value.c_str()),
            __FILE__, __LINE__);
    }
}

// Assigns files to stage slots by extension, with the slot order that stageName, glShaderType and
// loadStages rely on: 0 vertex, 1 geometry, 2 pixel.
Shader::Specification::Specification(const Array<std::string>& filenames) {
    for (const std::string& fname : filenames) {
        if (fname.empty()) continue;
        // A usable name has at least one character before a dot and a three-letter extension:
        // "a.vrt" has 5 characters and passes, ".vrt" has 4 and is reported.
        if (fname.size() <= 4) {
            _internal::handleAssertFailure(
                "fname.size() > 4", "Invalid filename given to Shader::Specification():\n" + fname, __FILE__, __LINE__);
        }
        const std::string ext = toLower(FilePath::ext(fname));
        // Pixel is the starting choice, so "pix" and "frg" need no branch of their own; the last
        // branch exists to report extensions that belong to none of the stages.
        int stage = 2;
        if (ext == "vrt" || ext == "vtx") {
            stage = 0;
        } else if (ext == "geo") {
            stage = 1;
        } else if (ext != "pix" && ext != "frg") {
            _internal::handleAssertFailure("false", "Invalid filename given to Shader::Specification():\n" + fname,
                                           __FILE__, __LINE__);
        }
        shaderStage[stage] = Source(FILE, fname);
    }
}

// Packs the names into an array for the constructor above, which skips the empty ones, so unused
// parameters can stay "".
Shader::Specification::Specification(const std::string& f0, const std::string& f1, const std::string& f2,
                                     const std::string& f3, const std::string& f4)
    : Specification(Array<std::string>{f0, f1, f2, f3, f4}) {}

// A value that is not a table leaves the three stages empty instead of reporting an error.
Shader::Specification::Specification(const Any& any) {
    if (any.type() != Any::TABLE) return;
    // When a table has both keys for a stage, the file wins and the string is ignored. String text
    // goes through the Source constructor that demands a semicolon.
    const auto stage = [&any](const char* fileKey, const char* stringKey, Source& out) {
        if (any.containsKey(fileKey)) {
            out = Source(FILE, any[fileKey].string());
        } else if (any.containsKey(stringKey)) {
            out = Source(any[stringKey].string());
        }
    };
    stage("vertexFile", "vertexString", shaderStage[0]);
    stage("geometryFile", "geometryString", shaderStage[1]);
    stage("pixelFile", "pixelString", shaderStage[2]);
}

// Compares the type and the text of the stages exactly as given. Two spellings of one path, such
// as a relative and an absolute one, are therefore different specifications and do not share a
// shader.
bool Shader::Specification::operator==(const Specification& o) const {
    return shaderStage[0] == o.shaderStage[0] && shaderStage[1] == o.shaderStage[1] &&
           shaderStage[2] == o.shaderStage[2];
}

// -- names and types -----------------------------------------------------------

const char* Shader::stageName(int stage) {
    switch (stage) {
        case 0: return "Vertex";
        case 1: return "Geometry";
        case 2: return "Pixel";
        default: return "Invalid Stage";
    }
}

// Used while loading to tell the preprocessor which stage it handles. The value returned after the
// report is no valid GL shader type.
GLenum glShaderType(int stage) {
    switch (stage) {
        case 0: return GL_VERTEX_SHADER;
        case 1: return GL_GEOMETRY_SHADER;
        case 2: return GL_FRAGMENT_SHADER;
        default:
            _internal::handleAssertFailure("false", format("Invalid shader type %d given to glShaderType", stage),
                                           __FILE__, __LINE__);
            return GLenum(-1);
    }
}

// Lets a wildcard such as "foo.*" match unrelated files in the folder: for "foo.vrt", "foo.PIX"
// and "foo.txt" the first two are kept, in their order.
void Shader::filterExtensions(Array<std::string>& filenames) {
    Array<std::string> kept;
    for (const std::string& f : filenames) {
        if (stageExtensions().contains(toLower(FilePath::ext(f)))) kept.append(f);
    }
    filenames = kept;
}

GLenum Shader::glslTypeToGLType(const std::string& name) {
    // GLSL names and their float3-style aliases lead to the same constant, so "vec3" and "float3"
    // cannot be told apart afterwards.
    static const Table<std::string, GLenum> table = {
        {"float", GL_FLOAT},
        {"vec2", GL_FLOAT_VEC2},
        {"float2", GL_FLOAT_VEC2},
        {"vec3", GL_FLOAT_VEC3},
        {"float3", GL_FLOAT_VEC3},
        {"vec4", GL_FLOAT_VEC4},
        {"float4", GL_FLOAT_VEC4},
        {"int", GL_INT},
        {"ivec2", GL_INT_VEC2},
        {"int2", GL_INT_VEC2},
        {"ivec3", GL_INT_VEC3},
        {"int3", GL_INT_VEC3},
        {"ivec4", GL_INT_VEC4},
        {"int4", GL_INT_VEC4},
        {"unsigned int", GL_UNSIGNED_INT},
        {"uint", GL_UNSIGNED_INT},
        {"uint2", GL_UNSIGNED_INT_VEC2},
        {"uvec2", GL_UNSIGNED_INT_VEC2},
        {"uint3", GL_UNSIGNED_INT_VEC3},
        {"uvec3", GL_UNSIGNED_INT_VEC3},
        {"uint4", GL_UNSIGNED_INT_VEC4},
        {"uvec4", GL_UNSIGNED_INT_VEC4},
        {"bool", GL_BOOL},
        {"bvec2", GL_BOOL_VEC2},
        {"bool2", GL_BOOL_VEC2},
        {"bvec3", GL_BOOL_VEC3},
        {"bool3", GL_BOOL_VEC3},
        {"bvec4", GL_BOOL_VEC4},
        {"bool4", GL_BOOL_VEC4},
        {"mat2", GL_FLOAT_MAT2},
        {"mat3", GL_FLOAT_MAT3},
        {"mat4", GL_FLOAT_MAT4},
        {"mat2x3", GL_FLOAT_MAT2x3},
        {"mat2x4", GL_FLOAT_MAT2x4},
        {"mat3x2", GL_FLOAT_MAT3x2},
        {"mat3x4", GL_FLOAT_MAT3x4},
        {"mat4x2", GL_FLOAT_MAT4x2},
        {"mat4x3", GL_FLOAT_MAT4x3},
        {"sampler1D", GL_SAMPLER_1D},
        {"isampler1D", GL_INT_SAMPLER_1D},
        {"usampler1D", GL_UNSIGNED_INT_SAMPLER_1D},
        {"sampler2D", GL_SAMPLER_2D},
        {"isampler2D", GL_INT_SAMPLER_2D},
        {"usampler2D", GL_UNSIGNED_INT_SAMPLER_2D},
        {"sampler2DMS", GL_SAMPLER_2D_MULTISAMPLE},
        {"isampler2DMS", GL_INT_SAMPLER_2D_MULTISAMPLE},
        {"usampler2DMS", GL_UNSIGNED_INT_SAMPLER_2D_MULTISAMPLE},
        {"sampler2DArray", GL_SAMPLER_2D_ARRAY},
        {"sampler3D", GL_SAMPLER_3D},
        {"isampler3D", GL_INT_SAMPLER_3D},
        {"usampler3D", GL_UNSIGNED_INT_SAMPLER_3D},
        {"samplerCube", GL_SAMPLER_CUBE},
        {"isamplerCube", GL_INT_SAMPLER_CUBE},
        {"usamplerCube", GL_UNSIGNED_INT_SAMPLER_CUBE},
        {"sampler2DRect", GL_SAMPLER_2D_RECT},
        {"usampler2DRect", GL_UNSIGNED_INT_SAMPLER_2D_RECT},
        {"sampler2DShadow", GL_SAMPLER_2D_SHADOW},
        {"sampler2DRectShadow", GL_SAMPLER_2D_RECT_SHADOW},
    };
    // Stays 0 when the lookup finds nothing, which is how callers recognise an unknown type name.
    GLenum t = 0;
    table.get(name, t);
    return t;
}

// The range tests depend on GL numbering these constants consecutively, so a new sampler type has
// to be checked against the ranges before it is added as a separate comparison.
bool Shader::isSamplerType(GLenum t) {
    return (t >= GL_SAMPLER_1D && t <= GL_SAMPLER_2D_RECT_SHADOW) || t == GL_SAMPLER_2D_ARRAY ||
           t == GL_SAMPLER_BUFFER || (t >= GL_INT_SAMPLER_1D && t <= GL_INT_SAMPLER_CUBE) ||
           t == GL_INT_SAMPLER_BUFFER || (t >= GL_UNSIGNED_INT_SAMPLER_1D && t <= GL_UNSIGNED_INT_SAMPLER_CUBE) ||
           t == GL_UNSIGNED_INT_SAMPLER_BUFFER ||
           (t >= GL_SAMPLER_2D_MULTISAMPLE && t <= GL_UNSIGNED_INT_SAMPLER_2D_MULTISAMPLE);
}

// Integer, unsigned and shadow variants share the target of their plain form, since the variant
// changes how a texture is read and not how it is bound. applyUniform needs this when no texture
// is supplied and the declared type is the sole hint for the target.
GLenum Shader::samplerTarget(GLenum t) {
    switch (t) {
        case GL_SAMPLER_1D:
        case GL_INT_SAMPLER_1D:
        case GL_UNSIGNED_INT_SAMPLER_1D: return GL_TEXTURE_1D;
        case GL_SAMPLER_2D:
        case GL_SAMPLER_2D_SHADOW:
        case GL_INT_SAMPLER_2D:
        case GL_UNSIGNED_INT_SAMPLER_2D: return GL_TEXTURE_2D;
        case GL_SAMPLER_3D:
        case GL_INT_SAMPLER_3D:
        case GL_UNSIGNED_INT_SAMPLER_3D: return GL_TEXTURE_3D;
        case GL_SAMPLER_CUBE:
        case GL_INT_SAMPLER_CUBE:
        case GL_UNSIGNED_INT_SAMPLER_CUBE: return GL_TEXTURE_CUBE_MAP;
        case GL_SAMPLER_2D_RECT:
        case GL_SAMPLER_2D_RECT_SHADOW: return GL_TEXTURE_RECTANGLE;
        case GL_SAMPLER_2D_ARRAY:
        case GL_INT_SAMPLER_2D_ARRAY:
        case GL_UNSIGNED_INT_SAMPLER_2D_ARRAY: return GL_TEXTURE_2D_ARRAY;
        case GL_SAMPLER_BUFFER: return GL_TEXTURE_BUFFER;
        case GL_SAMPLER_2D_MULTISAMPLE:
        case GL_INT_SAMPLER_2D_MULTISAMPLE:
        case GL_UNSIGNED_INT_SAMPLER_2D_MULTISAMPLE:
        case GL_TEXTURE_2D_MULTISAMPLE: return GL_TEXTURE_2D_MULTISAMPLE;
        default: return t;
    }
}

// Lets bindStreamArgs tell a known g3d_ attribute that the program happens not to use, which is
// fine, from a g3d_ name that does not exist, which is reported.
bool Shader::isBuiltInAttribute(const std::string& name) {
    static const Array<std::string> names = {"g3d_Vertex",      "g3d_Normal",      "g3d_Color",
                                             "g3d_TexCoord0",   "g3d_TexCoord1",   "g3d_PackedTangent",
                                             "g3d_VertexColor", "g3d_BoneWeights", "g3d_BoneIndices"};
    return names.contains(name);
}

// -- making and loading ------------------------------------------------------

Shader::Shader(const Specification& spec) : m_specification(spec) {
    // "base.*" when every stage file shares one base name, else the first
    // file's name and ", etc.".
    int first = -1;
    for (int i = 0; i < 3 && first < 0; ++i) {
        if (spec.shaderStage[i].type == FILE && !spec.shaderStage[i].value.empty()) first = i;
    }
    if (first < 0) return;
    const std::string base = FilePath::base(spec.shaderStage[first].value);
    bool shared = true;
    // Empty later stages are skipped and do not affect the name, while a later stage given as text
    // counts as different. "foo.vrt" with "foo.pix" gives "foo.*"; "foo.vrt" with "bar.pix" gives
    // "foo.vrt, etc.".
    for (int i = first + 1; i < 3; ++i) {
        const Source& s = spec.shaderStage[i];
        if (s.value.empty()) continue;
        if (s.type != FILE || FilePath::base(s.value) != base) shared = false;
    }
    m_name = shared ? base + ".*" : FilePath::baseExt(spec.shaderStage[first].value) + ", etc.";
}

// Does not look for an equal shader first; getShaderFromCache does that.
std::shared_ptr<Shader> Shader::create(const Specification& spec) {
    std::shared_ptr<Shader> s(new Shader(spec));
    s->load();
    // Registration follows loading, so a load that throws leaves no entry behind. A load that
    // failed with messages is still registered, and reloadAll can bring that shader to life once
    // its files are corrected.
    registry().append(s);
    return s;
}

// Walks the registry linearly and skips entries whose shader has died. The first live match is
// returned whatever its load state, so a shader whose stages failed to load is handed out again
// rather than read anew.
std::shared_ptr<Shader> Shader::getShaderFromCache(const Specification& spec) {
    for (const std::weak_ptr<Shader>& w : registry()) {
        if (auto s = w.lock()) {
            if (s->m_specification == spec) return s;
        }
    }
    return create(spec);
}

std::shared_ptr<Shader> Shader::getShaderFromPattern(const std::string& pattern) {
    Array<std::string> files;
    {
        // Held for the lookups and the listing, then released at the end of the block, because
        // creating the shader below goes through absolutePath, which locks the same mutex.
        GMutexLock lock(&engineFileSystemMutex());
        // The false asks for an empty result instead of an exception, so that the folder form can
        // be tried next.
        std::string path = System::findDataFile(pattern, false);
        if (path.empty()) {
            // "GFont_render.*" may live in the folder "GFont".
            const size_t prefixLoc = pattern.find('_');
            // Reached when the direct lookup found nothing: cutting at an underscore in position 0
            // would give an empty folder name.
            if (prefixLoc == 0) {
                _internal::handleAssertFailure(
                    "prefixLoc != 0",
                    format("LAUNCH_SHADER pattern (%s) must not begin with an underscore, since that implies an "
                           "empty directory name.",
                           pattern.c_str()),
                    __FILE__, __LINE__);
            }
            // For "GFont_render.*" the first underscore is at 5, so the second try is
            // "GFont/GFont_render.*". A pattern without an underscore is looked up again
            // unchanged, this time with true, so that the failure is raised as an exception.
            path = System::findDataFile(
                prefixLoc == std::string::npos ? pattern : pattern.substr(0, prefixLoc) + "/" + pattern, true);
        }
        std::vector<std::string> found;
        // The true keeps the folder in the names found, which the stages need to open the files
        // later.
        FileSystem::getFiles(path, found, true);
        files = found;
    }
    filterExtensions(files);
    return getShaderFromCache(Specification(files));
}

std::shared_ptr<Shader> Shader::unlitShader() {
    // The static holds a strong reference, so once made this shader stays live in the registry and
    // takes part in reloadAll.
    static const std::shared_ptr<Shader> shader = [] {
        std::string vertex, pixel;
        {
            GMutexLock lock(&engineFileSystemMutex());
            vertex = System::findDataFile("unlit.vrt");
            pixel = System::findDataFile("unlit.pix");
        }
        return create(Specification(vertex, pixel, "", "", ""));
    }();
    return shader;
}

int Shader::registrySize() { return registry().size(); }

void Shader::setFailureBehavior(FailureBehavior b) { failureBehaviorSetting() = b; }

Shader::FailureBehavior Shader::failureBehavior() { return failureBehaviorSetting(); }

// Appends to m_stageSources without clearing it, so the caller has to empty the array before a
// repeated load. On success it holds exactly three entries, indexed by stage; on failure or an
// exception it may hold fewer.
bool Shader::loadStages(std::string& messages) {
    // Source index 0 is reserved for inserted code, in both directions of the mapping, so a
    // compiler message about index 0 can be given a readable name.
    m_sourceNameOfIndex.set(0, "G3D Inserted Code");
    m_indexOfSourceName.set("G3D Inserted Code", 0);
    for (int stage = 0; stage < 3; ++stage) {
        const Source& s = m_specification.shaderStage[stage];
        StageSource source;
        std::string folder;
        // Text has no folder of its own, so folder stays empty for it; for a file it is the
        // directory that contains the file.
        if (s.type == STRING) {
            source.code = s.value;
            source.sourceName = format("<:%s:>", stageName(stage));
        } else {
            source.sourceName = s.value;
            if (!source.sourceName.empty()) {
                source.sourceName = absolutePath(source.sourceName);
                source.code = readWholeFile(source.sourceName);
                folder = FilePath::parent(source.sourceName);
            }
        }
        if (!source.code.empty() && !preprocessStage(folder, source, messages, glShaderType(stage))) return false;
        // A stage without text is appended as well, which keeps the array index equal to the stage
        // number.
        m_stageSources.append(source);
    }
    // Both conditions matter: a specification without pixel text gets no default vertex stage.
    if (m_stageSources[0].code.empty() && !m_stageSources[2].code.empty()) {
        // A pixel stage alone runs behind the default vertex stage, which
        // is used as it is.
        StageSource& v = m_stageSources[0];
        v.sourceName = defaultVertexText().first;
        v.code = defaultVertexText().second;
        // The version and extension lines are filled in by hand because this stage never went
        // through preprocessStage. Its insertedCode stays empty for the same reason.
        v.versionLine = "#version 330\n";
        v.extensionLines.clear();
        std::string none;
        extractExtensionLines(none, v.extensionLines);
    }
    return true;
}

// Exceptions from reading a file pass straight through to the caller; failures that come with
// messages go to handleError. No program is wanted at this point, hence the discarded pointer.
void Shader::load() {
    std::string messages;
    m_loaded = loadStages(messages);
    if (!m_loaded) {
        std::shared_ptr<ShaderProgram> discarded;
        handleError(LOAD_FAILURE, Args(), messages, discarded);
    }
}

void Shader::reload() {
    // Programs linked from the old text must go along with the stages, or retrieveProgram would
    // keep finding them by their macro text. A program that a caller still holds lives on through
    // its shared pointer.
    m_programCache.clear();
    m_stageSources.clear();
    load();
}

void Shader::reloadAll() {
    Array<std::weak_ptr<Shader>>& r = registry();
    for (int i = 0; i < r.size();) {
        if (auto s = r[size_t(i)].lock()) {
            s->reload();
            ++i;
        } else {
            // fastRemove fills the gap with the last element, so i stays put and the moved entry
            // is examined next. The registry's order may change as a result.
            r.fastRemove(i);
        }
    }
}

std::shared_ptr<Shader::ShaderProgram> Shader::retrieveProgram(const Args& args, std::string& messages) {
    // The key is the very text that is compiled in. Argument sets that differ just in uniform
    // values give the same key and share one program, while a changed macro value leads to another
    // build.
    const std::string key = args.preambleAndMacroString();
    std::shared_ptr<ShaderProgram> program;
    if (m_programCache.get(key, program)) return program;
    // The size is tested as well because a reload that throws while reading a file leaves m_loaded
    // at its earlier value with an incomplete stage array.
    if (!m_loaded || m_stageSources.size() < 3) {
        // The stages never loaded: nothing to build until a reload works.
        messages += m_name + ": the shader's stages did not load; reload it once its files are fixed.\n";
        return nullptr;
    }
    program = ShaderProgram::create(m_stageSources, key, args, m_sourceNameOfIndex);
    // A failed build is not cached, so the next request with the same macros compiles again.
    // Messages are appended to what the caller already has.
    if (!program->ok) {
        messages += program->messages;
        return nullptr;
    }
    m_programCache.set(key, program);
    return program;
}

// Drops the programs of all macro texts, not just the one for args; the others are rebuilt when
// they are next asked for.
std::shared_ptr<Shader::ShaderProgram> Shader::reloadAndRetrieveProgram(const Args& args) {
    reload();
    std::string messages;
    std::shared_ptr<ShaderProgram> program = retrieveProgram(args, messages);
    if (!program) handleError(COMPILE_FAILURE, args, messages, program);
    return program;
}

// The program parameter is an output that is filled when a reload cures a compile failure. In the
// other outcomes it keeps the caller's value, so callers must be ready for null.
void Shader::handleError(FailureKind kind, const Args& args, const std::string& messagesIn,
                         std::shared_ptr<ShaderProgram>& program) {
    if (failureBehavior() == REPORT) {
        alwaysAssertM(false, format(kind == LOAD_FAILURE ? "Shader Load Error (see log): \n %s\n"
                                                         : "Shader Compilation Error (see log): \n %s\n",
                                    messagesIn.c_str()));
        return;
    }
    static const char* choices[] = {"Reload", "Debug", "Exit"};
    std::string messages = messagesIn;
    // The dialog comes back until a reload succeeds or another choice ends it.
    for (;;) {
        const int choice = prompt("Shader Compilation Failed", promptText(messages).c_str(), choices, 3, true);
        if (choice == 2) std::exit(-1);
        if (choice == 1) {
            // Only a debugger can take the break; without one the choice
            // goes on without a program.
            if (debuggerAttached()) std::raise(SIGTRAP);
            return;
        }
        if (choice != 0) return;
        // Repeats the steps of reload() but calls loadStages directly, since load() would report a
        // new failure through this same function and nest one dialog inside another.
        m_programCache.clear();
        m_stageSources.clear();
        messages.clear();
        // Files that vanished since are one more failure to show, not a
        // reason to leave the draw.
        try {
            m_loaded = loadStages(messages);
        } catch (const std::string& e) {
            messages += e + "\n";
            // Needed because the exception skipped the assignment, and the value from the previous
            // load may still be true.
            m_loaded = false;
        } catch (const FileNotFound& e) {
            messages += e.message + "\n";
            m_loaded = false;
        }
        // For a load failure, readable stages are enough; programs are built at the next draw. A
        // compile failure also has to get through the build below before the loop ends.
        if (kind == LOAD_FAILURE) {
            if (m_loaded) return;
            continue;
        }
        if (m_loaded) {
            // Fills messages again on failure, so the next dialog shows the errors of the text
            // just reloaded and not the old ones.
            program = retrieveProgram(args, messages);
            if (program) return;
        }
    }
}

// -- binding -------------------------------------------------------------------

std::shared_ptr<Shader::ShaderProgram> Shader::compileAndBind(const Args& args, bool makeCurrent) {
    std::string messages;
    std::shared_ptr<ShaderProgram> program = retrieveProgram(args, messages);
    if (!program) handleError(COMPILE_FAILURE, args, messages, program);
    // When no program could be built, the one that was current before stays current.
    if (makeCurrent && program) glUseProgram(program->glProgramID);
    return program;
}

// Returns null when there is no program, with no uniform set. Callers must test for that before
// bindStreamArgs or unbindStreamArgs, which dereference the program.
std::shared_ptr<Shader::ShaderProgram> Shader::bindForDraw(const Args& args, RenderDevice* rd) {
    std::shared_ptr<ShaderProgram> program = compileAndBind(args, true);
    if (!program) return program;
    if (args.useG3DArgs) bindG3DArgs(program, rd, args);
    // With useG3DArgs set, the device supplies the g3d_ values and the loop leaves those names
    // out. Otherwise g3d_ uniforms are treated like the rest and have to be in args.
    bindUniformArgs(program, args, !args.useG3DArgs);
    return program;
}

// The program must already be current. Uniforms that the program lacks, or has as dummies, are
// skipped without a report.
void Shader::bindG3DArgs(const std::shared_ptr<ShaderProgram>& program, RenderDevice* rd, const Args& args) {
    // One scratch argument serves every built-in, so no table is built per draw.
    static UniformTable scratchTable;
    static double runTimeOrigin = -1.0;
    const ShaderProgram& p = *program;
    const auto declaration = [&p](const char* name) -> const ShaderProgram::UniformDeclaration* {
        const auto it = p.uniformDeclarationTable.find(name);
        return it == p.uniformDeclarationTable.end() || it->second.dummy ? nullptr : &it->second;
    };
    // The value is computed before the call even if the uniform turns out to be undeclared. That
    // is why the derived matrices below are guarded by declared(): it saves inverses and products
    // nobody reads.
    const auto apply = [&](const char* name, const auto& value) {
        if (const ShaderProgram::UniformDeclaration* d = declaration(name)) {
            scratchTable.setUniform("", value);
            applyUniform(scratchTable.uniform(""), *d);
        }
    };
    const auto declared = [&](const char* name) { return declaration(name) != nullptr; };

    const CoordinateFrame& o = rd->objectToWorldMatrix();
    const CoordinateFrame& c = rd->cameraToWorldMatrix();
    const Matrix4& projection = rd->projectionMatrix();

    // Only the perspective projection changes: pixels from normalised
    // device coordinates.
    Matrix4 toPixel = projection;
    const float hw = rd->viewport().width() / 2.0f, hh = rd->viewport().height() / 2.0f;
    const float s = rd->invertYMatrix()[1][1];
    // The element is 0 when w does not depend on depth, as in an orthographic projection, and the
    // matrix is then passed on unchanged. For a viewport 1920 wide, hw is 960, so a horizontal
    // scale of 1.5 becomes 1440.
    if (!(projection[3][2] == 0.0f)) {
        toPixel[0][0] = hw * toPixel[0][0];
        toPixel[0][2] = hw * toPixel[0][2] + hw;
        toPixel[1][1] = s * hh * toPixel[1][1];
        toPixel[1][2] = hh * toPixel[1][2] + hh;
    }
    const Matrix4 objectToScreen = rd->objectToScreenMatrix();

    apply("g3d_ObjectToWorldMatrix", o);
    apply("g3d_ProjectionMatrix", projection);
    apply("g3d_CameraToWorldMatrix", c);
    apply("g3d_ProjectToPixelMatrix", toPixel);
    if (declared("g3d_ObjectToWorldNormalMatrix")) apply("g3d_ObjectToWorldNormalMatrix", o.rotation);
    // Products apply from right to left: object to world by o, then world to camera by the inverse
    // of c.
    if (declared("g3d_ObjectToCameraMatrix")) apply("g3d_ObjectToCameraMatrix", c.inverse() * o);
    if (declared("g3d_ObjectToCameraNormalMatrix")) {
        apply("g3d_ObjectToCameraNormalMatrix", c.inverse().rotation * o.rotation);
    }
    if (declared("g3d_CameraToObjectNormalMatrix")) {
        apply("g3d_CameraToObjectNormalMatrix", (c.inverse().rotation * o.rotation).inverse(1e-6f));
    }
    // The transpose stands in for the inverse, which holds as long as the rotation is orthonormal.
    if (declared("g3d_WorldToObjectNormalMatrix")) apply("g3d_WorldToObjectNormalMatrix", o.rotation.transpose());
    if (declared("g3d_WorldToObjectMatrix")) apply("g3d_WorldToObjectMatrix", o.inverse());
    if (declared("g3d_WorldToCameraMatrix")) apply("g3d_WorldToCameraMatrix", c.inverse());
    if (declared("g3d_WorldToCameraNormalMatrix")) {
        apply("g3d_WorldToCameraNormalMatrix", c.rotation.inverse(1e-6f));
    }
    apply("g3d_InvertY", rd->invertY());
    apply("g3d_ObjectToScreenMatrix", objectToScreen);
    apply("g3d_ObjectToScreenMatrixTranspose", objectToScreen.transpose());
    if (declared("g3d_RunTime")) {
        // A negative origin means the clock has not started. The first draw of any shader that
        // declares g3d_RunTime starts it for all of them, so the value counts from that draw and
        // not from program start.
        if (runTimeOrigin < 0) runTimeOrigin = System::time();
        // The subtraction is done in double and narrowed afterwards; narrowing a large clock value
        // first would lose the small differences between frames.
        apply("g3d_RunTime", float(System::time() - runTimeOrigin));
    }
    const Rect2D& r = args.rect();
    // With an empty rectangle the three uniforms are not written at all.
    if (!r.isEmpty()) {
        apply("g3d_FragCoordMin", r.x0y0());
        apply("g3d_FragCoordExtent", r.wh());
        apply("g3d_FragCoordMax", r.x1y1());
    }
    apply("g3d_NumInstances", args.numInstances());
    if (const ShaderProgram::UniformDeclaration* d = declaration("g3d_uniformRandom")) {
        // A texture is stored together with its sampler, which apply() has no parameter for, so
        // its two steps are written out here.
        scratchTable.setUniform("", Texture::uniformRandom(), Sampler::buffer());
        applyUniform(scratchTable.uniform(""), *d);
    }
}

void Shader::bindUniformArgs(const std::shared_ptr<ShaderProgram>& program, const Args& args, bool includeBuiltIns) {
    for (const auto& [name, decl] : program->uniformDeclarationTable) {
        // Dummies have no location in the linked program, so a value missing for one of them is
        // not an error.
        if (decl.dummy) continue;
        if (!includeBuiltIns && hasG3DPrefix(name)) continue;
        try {
            // The lookup throws when the set has no such name. Catching inside the loop ties the
            // report to one uniform and to this shader's name.
            applyUniform(args.uniform(name), decl);
        } catch (const UniformTable::UnboundArgument& e) {
            _internal::handleAssertFailure(
                "false",
                format("Shader uniform %s was not bound when applying shader %s", e.name.c_str(), m_name.c_str()),
                __FILE__, __LINE__);
        }
    }
}

// Goes through the attributes that were supplied, not those the program declares, so a declared
// attribute missing from args is not noticed here.
void Shader::bindStreamArgs(const std::shared_ptr<ShaderProgram>& program, const Args& args, RenderDevice* rd) {
    for (const auto& [name, attribute] : args.attributeArgs()) {
        const auto it = program->attributeDeclarationTable.find(name);
        const bool declared = it != program->attributeDeclarationTable.end();
        if (hasG3DPrefix(name)) {
            if (!isBuiltInAttribute(name)) {
                _internal::handleAssertFailure("false",
                                               format("There is no built-in G3D attribute named %s.\n", name.c_str()),
                                               __FILE__, __LINE__);
                continue;
            }
            // A built-in the program does not use is no error.
            if (!declared || it->second.location < 0) continue;
            const GLuint location = GLuint(it->second.location);
            rd->setVertexAttribArray(location, attribute.attributeArray);
            // A divisor of 0 advances the attribute per vertex, and n advances it once per n
            // instances. It is written even when 0, so the slot does not depend on what an earlier
            // draw left there.
            glVertexAttribDivisor(location, GLuint(attribute.divisor));
            continue;
        }
        if (!declared) {
            _internal::handleAssertFailure(
                "false", format("Tried to assign attribute to %s that was not used in the shader.\n", name.c_str()),
                __FILE__, __LINE__);
            continue;
        }
        // Unlike a name the program does not know at all, a declared attribute without a location
        // is passed over quietly.
        if (it->second.location < 0) continue;
        const GLuint location = GLuint(it->second.location);
        rd->setVertexAttribArray(location, attribute.attributeArray);
        // Applies to per-instance data. The size of the divisor plays no part: 10 instances call
        // for 10 elements with a divisor of 1 or of 2.
        if (attribute.divisor > 0 && attribute.attributeArray.size() < args.numInstances()) {
            _internal::handleAssertFailure(
                "v.attributeArray.size() >= args.numInstances()",
                format("Instance attribute array %s has only %d elements, but it must have at least as many elements "
                       "as the number of instances (%d) for the draw call.",
                       it->second.name.c_str(), attribute.attributeArray.size(), args.numInstances()),
                __FILE__, __LINE__);
        }
        glVertexAttribDivisor(location, GLuint(attribute.divisor));
    }
}

// Has to be given the same program and args as bindStreamArgs, since it finds the slots to release
// by the same names.
void Shader::unbindStreamArgs(const std::shared_ptr<ShaderProgram>& program, const Args& args, RenderDevice* rd) {
    for (const auto& [name, attribute] : args.attributeArgs()) {
        const auto it = program->attributeDeclarationTable.find(name);
        if (it == program->attributeDeclarationTable.end() || it->second.location < 0) continue;
        const GLuint location = GLuint(it->second.location);
        rd->disableVertexAttribArray(location);
        // The divisor is GL state that outlives the draw. Left above 0, it would make a later
        // per-vertex array in this slot advance per instance.
        glVertexAttribDivisor(location, 0);
    }
}

// The declared type picks the GL call and the accessor used on the argument. The location is valid
// just for the program it came from, so that program must be current.
void Shader::applyUniform(const UniformTable::Arg& arg, const ShaderProgram::UniformDeclaration& decl) {
    const GLint loc = decl.location;
    // Sixteen floats hold the largest case, a 4x4 matrix; the smaller matrices use the front part.
    float f[16];
    const auto floats = [&arg, &f](int n) {
        for (int i = 0; i < n; ++i) f[i] = arg.floatAt(i);
        return f;
    };
    switch (decl.type) {
        case GL_INT: glUniform1i(loc, arg.intAt(0)); return;
        case GL_UNSIGNED_INT: glUniform1ui(loc, arg.uintAt(0)); return;
        case GL_FLOAT: glUniform1f(loc, arg.floatAt(0)); return;
        case GL_FLOAT_VEC2: glUniform2f(loc, arg.floatAt(0), arg.floatAt(1)); return;
        case GL_FLOAT_VEC3: glUniform3f(loc, arg.floatAt(0), arg.floatAt(1), arg.floatAt(2)); return;
        case GL_FLOAT_VEC4: glUniform4f(loc, arg.floatAt(0), arg.floatAt(1), arg.floatAt(2), arg.floatAt(3)); return;
        case GL_INT_VEC2: glUniform2i(loc, arg.intAt(0), arg.intAt(1)); return;
        case GL_INT_VEC3: glUniform3i(loc, arg.intAt(0), arg.intAt(1), arg.intAt(2)); return;
        case GL_INT_VEC4: glUniform4i(loc, arg.intAt(0), arg.intAt(1), arg.intAt(2), arg.intAt(3)); return;
        case GL_UNSIGNED_INT_VEC2: glUniform2ui(loc, arg.uintAt(0), arg.uintAt(1)); return;
        // GL has no boolean uniform call; booleans are set through the integer one.
        case GL_BOOL: glUniform1i(loc, arg.boolAt(0)); return;
        case GL_BOOL_VEC2: glUniform2i(loc, arg.boolAt(0), arg.boolAt(1)); return;
        case GL_BOOL_VEC3: glUniform3i(loc, arg.boolAt(0), arg.boolAt(1), arg.boolAt(2)); return;
        case GL_BOOL_VEC4: glUniform4i(loc, arg.boolAt(0), arg.boolAt(1), arg.boolAt(2), arg.boolAt(3)); return;
        // GL_FALSE makes GL read the floats column by column, so floatAt has to deliver matrix
        // elements in that order.
        case GL_FLOAT_MAT2: glUniformMatrix2fv(loc, 1, GL_FALSE, floats(4)); return;
        case GL_FLOAT_MAT3: glUniformMatrix3fv(loc, 1, GL_FALSE, floats(9)); return;
        case GL_FLOAT_MAT4: glUniformMatrix4fv(loc, 1, GL_FALSE, floats(16)); return;
        case GL_FLOAT_MAT4x3: glUniformMatrix4x3fv(loc, 1, GL_FALSE, floats(12)); return;
        case GL_SAMPLER_1D:
        case GL_SAMPLER_2D:
        case GL_SAMPLER_3D:
        case GL_SAMPLER_CUBE:
        case GL_SAMPLER_1D_SHADOW:
        case GL_SAMPLER_2D_SHADOW:
        case GL_SAMPLER_2D_RECT:
        case GL_SAMPLER_2D_ARRAY:
        case GL_INT_SAMPLER_1D:
        case GL_INT_SAMPLER_2D:
        case GL_INT_SAMPLER_3D:
        case GL_INT_SAMPLER_CUBE:
        case GL_INT_SAMPLER_2D_ARRAY:
        case GL_UNSIGNED_INT_SAMPLER_1D:
        case GL_UNSIGNED_INT_SAMPLER_2D:
        case GL_UNSIGNED_INT_SAMPLER_3D:
        case GL_UNSIGNED_INT_SAMPLER_CUBE:
        case GL_UNSIGNED_INT_SAMPLER_2D_ARRAY:
        case GL_SAMPLER_2D_MULTISAMPLE:
        case GL_INT_SAMPLER_2D_MULTISAMPLE:
        case GL_UNSIGNED_INT_SAMPLER_2D_MULTISAMPLE:
        case GL_INT_SAMPLER_2D_MULTISAMPLE_ARRAY:
        case GL_UNSIGNED_INT_SAMPLER_2D_MULTISAMPLE_ARRAY:
            if (decl.textureUnit >= 0) {
                const GLuint unit = GLuint(decl.textureUnit);
                // The sampler uniform takes the plain unit number, while glActiveTexture wants the
                // enum: for unit 3 these are 3 and GL_TEXTURE0 + 3. The unit is still the active
                // one on return.
                glUniform1i(loc, decl.textureUnit);
                glActiveTexture(GL_TEXTURE0 + unit);
                // A texture that is present decides its own target. Without one, 0 is bound to the
                // target of the declared type, so a texture from an earlier draw does not linger
                // there.
                glBindTexture(arg.texture ? arg.texture->openGLTextureTarget() : samplerTarget(decl.type),
                              arg.texture ? arg.texture->openGLID() : 0);
                // Without a sampler object the texture's own parameters apply.
                glBindSampler(unit, arg.sampler ? arg.sampler->glSamplerID() : 0);
                return;
            }
            // A sampler type that got no texture unit cannot be bound.
            [[fallthrough]];
        default:
            _internal::handleAssertFailure("false", format("Unsupported argument type: %s", GLenumToString(decl.type)),
                                           __FILE__, __LINE__);
    }
}

} // namespace G3D::Core
