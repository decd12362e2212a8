// Shader source text as the canvas layer reads it from the installation:
// one stage through the preprocessor (includes resolved in a small folder
// of its own, #foreach, #expect, version and extension lines), then the
// #for loops as a program build expands them, the declaration readers and
// the compiler-log rewriting. No GL context: none of it calls GL.
#include "G3D/FileNotFound.h"
#include "G3D/ParseError.h"
#include "GLG3DCORE/Shader.h"
#include "GLG3DCORE/UniformTable.h"
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using G3D::Core::Shader;
using G3D::Core::UniformTable;

namespace {

// Files the fuzzed text may include by the names "a.glsl" and "b.glsl"; b
// includes a, a includes b (a cycle).
std::string includeFolder() {
    static const std::string folder = [] {
        const std::filesystem::path p = std::filesystem::temp_directory_path() / "quill-shader-fuzz";
        std::filesystem::create_directories(p);
        std::ofstream(p / "a.glsl") << "float a;\n#include \"b.glsl\"\n";
        std::ofstream(p / "b.glsl") << "#foreach n in (1), (2)\nfloat b$(n);\n#endforeach\n#include \"a.glsl\"\n";
        return p.string() + "/";
    }();
    return folder;
}

// Names the broken rule before trapping, so a find says what it broke.
#define check(condition)                                                                                               \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "broken: %s\n", #condition);                                                          \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (0)

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    static const std::shared_ptr<Shader> shader = Shader::create(Shader::Specification());

    Shader::StageSource stage;
    stage.code = text;
    stage.sourceName = "<:Pixel:>";
    std::string messages;
    const bool ok = shader->preprocessStage(includeFolder(), stage, messages, 35632);
    // A refusal says why, one line per problem; the text keeps its first
    // line directive.
    check(ok || (!messages.empty() && messages.back() == '\n'));
    check(stage.code.compare(0, 8, "#line 1 ") == 0);
    check(stage.code.size() < (size_t(40) << 20));
    if (ok) {
        // "#version" matches as a prefix, so "#versionX 150" passes through.
        check(stage.versionLine.compare(0, 8, "#version") == 0 && stage.versionLine.back() == '\n');
        check(stage.code.back() == '\n');
    }

    UniformTable args;
    args.setMacro("N", 3);
    args.setMacro("WORD", "word");
    std::string expanded = ok ? stage.code : text;
    std::string loopMessages;
    if (!Shader::expandForPragmas(expanded, args, shader->sourceNameOfIndex(), loopMessages)) {
        check(!loopMessages.empty() && loopMessages.back() == '\n');
    }

    G3D::Table<std::string, Shader::ShaderProgram::UniformDeclaration> uniforms;
    Shader::ShaderProgram::addUniformsFromText(text, args, uniforms);
    for (const auto& [name, d] : uniforms) check(d.dummy && d.location == -1);
    G3D::Table<std::string, Shader::ShaderProgram::AttributeDeclaration> attributes;
    Shader::ShaderProgram::addAttributesFromText(text, attributes);

    const std::string log = Shader::ShaderProgram::rewriteCompilerLog(text, shader->sourceNameOfIndex());
    check(log.empty() || log.compare(log.size() - 2, 2, "\r\n") == 0);

    std::string version = text.substr(0, text.find('\n')) + "\n";
    Shader::selectGLSLVersion(version);
    check(version.compare(0, 8, "#version") == 0 && version.back() == '\n');
    return 0;
}
