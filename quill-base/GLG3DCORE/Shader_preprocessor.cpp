// The canvas layer's side of the shader preprocessor: the code inserted
// ahead of every stage and the declarations read from the text. The text
// work itself is ShaderPreprocessor's.
#include "G3D/FileNotFound.h"
#include "G3D/FileSystem.h"
#include "G3D/System.h"
#include "G3D/TextInput.h"
#include "G3D/debugAssert.h"
#include "G3D/fileutils.h"
#include "G3D/stringutils.h"
#include "GLG3DCORE/Shader.h"
#include "GLG3DCORE/UniformTable.h"
#include <glad/gl.h>
#include <map>

namespace G3D::Core {

namespace {

// The words that may come before a declaration's type.
bool isQualifier(const std::string& w) {
    // "layout" is left out because an argument list follows it; parseDeclarationType handles that
    // word itself.
    static const Array<std::string> q = {
        "const",  "in",       "out",           "attribute", "uniform",  "varying",   "buffer",    "shared", "centroid",
        "sample", "patch",    "noperspective", "flat",      "smooth",   "precise",   "invariant", "lowp",   "mediump",
        "highp",  "coherent", "volatile",      "restrict",  "readonly", "writeonly", "isample"};
    return q.contains(w);
}

} // namespace

// -- the stage ---------------------------------------------------------------

bool Shader::preprocessStage(const std::string& folder, StageSource& source, std::string& messages, GLenum stage) {
    source.code = lineDirective(1, source.sourceName) + source.code;
    if (!processIncludes(folder, source.code, messages)) return false;
    if (!expandForeachPragmas(source.code, m_sourceNameOfIndex, messages)) return false;
    if (!processExpectPragmas(source.code, m_sourceNameOfIndex, messages)) return false;
    // The version and extension lines are handed back apart from the code because
    // ShaderProgram::init has to place them ahead of the macros and the inserted code.
    processVersionLine(source.code, source.versionLine);
    extractExtensionLines(source.code, source.extensionLines);

    // The leading line break keeps the first #define on a line of its own even if the text joined
    // before it does not end in one.
    std::string inserted = "\n";
    // The numbers are the values of the matching GL stage enums, written as text; 35633, for
    // example, is GL_VERTEX_SHADER. Shader code can compare G3D_SHADER_STAGE with them in an #if.
    static const char* const stageMacros[][2] = {
        {"G3D_VERTEX_SHADER", "35633"},           {"G3D_TESS_CONTROL_SHADER", "36488"},
        {"G3D_TESS_EVALUATION_SHADER", "0x8E87"}, {"G3D_GEOMETRY_SHADER", "36313"},
        {"G3D_FRAGMENT_SHADER", "35632"},         {"G3D_COMPUTE_SHADER", "37305"}};
    for (const auto& m : stageMacros) inserted += format("#define %s (%s)\n", m[0], m[1]);
    inserted += "#define G3D_WINDOWS\n#define G3D_64BIT\n";
    // For a stage not listed here G3D_SHADER_STAGE stays undefined.
    switch (stage) {
        case GL_FRAGMENT_SHADER: inserted += "#define G3D_SHADER_STAGE G3D_FRAGMENT_SHADER\n"; break;
        case GL_VERTEX_SHADER: inserted += "#define G3D_SHADER_STAGE G3D_VERTEX_SHADER\n"; break;
        case GL_GEOMETRY_SHADER: inserted += "#define G3D_SHADER_STAGE G3D_GEOMETRY_SHADER\n"; break;
        default: break;
    }
    // Every stage declares all of these, whether it uses them or not. The tables are filled from
    // source.code, which does not contain this block, so a built-in that GL does not report as
    // active gets no entry at all, not even a dummy.
    static const char* const builtIns[][2] = {{"mat4x3", "g3d_WorldToObjectMatrix"},
                                              {"mat4x3", "g3d_ObjectToWorldMatrix"},
                                              {"mat4", "g3d_ProjectionMatrix"},
                                              {"mat4x4", "g3d_ProjectToPixelMatrix"},
                                              {"mat3", "g3d_WorldToObjectNormalMatrix"},
                                              {"mat3", "g3d_ObjectToWorldNormalMatrix"},
                                              {"mat3", "g3d_ObjectToCameraNormalMatrix"},
                                              {"mat4x3", "g3d_ObjectToCameraMatrix"},
                                              {"mat3", "g3d_CameraToObjectNormalMatrix"},
                                              {"mat4x3", "g3d_WorldToCameraMatrix"},
                                              {"mat4x3", "g3d_CameraToWorldMatrix"},
                                              {"float", "g3d_SceneTime"},
                                              {"float", "g3d_RunTime"},
                                              {"bool", "g3d_InvertY"},
                                              {"mat3", "g3d_WorldToCameraNormalMatrix"},
                                              {"mat4", "g3d_ObjectToScreenMatrixTranspose"},
                                              {"mat4", "g3d_ObjectToScreenMatrix"},
                                              {"vec2", "g3d_FragCoordExtent"},
                                              {"vec2", "g3d_FragCoordMin"},
                                              {"vec2", "g3d_FragCoordMax"},
                                              {"int", "g3d_NumInstances"},
                                              {"sampler2D", "g3d_cosHemiRandom"},
                                              {"sampler2D", "g3d_sphereRandom"},
                                              {"sampler2D", "g3d_uniformRandom"}};
    inserted += "\n";
    for (const auto& u : builtIns) inserted += format(" uniform %s %s;\n", u[0], u[1]);
    inserted += "\n// End of G3D::Shader inserted code\n";
    source.insertedCode = inserted;
    // Ends a last line that has no line break of its own, such as a closing #endif.
    source.code += "\n";
    return true;
}

// -- declarations in the text ------------------------------------------------

GLenum Shader::ShaderProgram::parseDeclarationType(TextInput& ti, bool& uniform) {
    // Reads the qualifiers and the type and leaves ti at the declared name. For "layout(binding =
    // 1) uniform sampler2D tex;" it skips the layout, sets uniform, returns the sampler type and
    // stops before "tex". A result of 0 means no known type; tokens may be used up by then, so
    // callers drop the rest of the line.
    uniform = false;
    if (ti.peek().type() != Token::SYMBOL) return 0;
    for (;;) {
        Token t = ti.peek();
        while (t.type() == Token::SYMBOL && isQualifier(t.string())) {
            if (t.string() == "uniform") uniform = true;
            ti.read();
            t = ti.peek();
        }
        if (t.type() == Token::SYMBOL && t.string() == "layout") {
            ti.read();
            ti.readSymbol("(");
            while (ti.hasMore() && !(ti.peek().type() == Token::SYMBOL && ti.peek().string() == ")")) ti.read();
            ti.readSymbol(")");
            // More qualifiers can follow a layout, or another layout, so the scan starts over.
            continue;
        }
        break;
    }
    if (ti.peek().type() != Token::SYMBOL) return 0;
    std::string type = ti.readSymbol();
    // The second word is only peeked at, and is taken if the pair names a known type. Otherwise it
    // stays in the stream.
    if (type == "unsigned" && ti.peek().type() == Token::SYMBOL &&
        glslTypeToGLType("unsigned " + ti.peek().string()) != 0) {
        type += " " + ti.readSymbol();
    }
    return glslTypeToGLType(type);
}

namespace {

bool isIdentifier(const Token& t) {
    // The tokenizer gives punctuation the same SYMBOL type as words, so the first character has to
    // tell a name from a sign such as "(".
    if (t.type() != Token::SYMBOL || t.string().empty()) return false;
    const char c = t.string()[0];
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// The symbol itself is consumed too. If it never comes, the stream ends up at its end, which also
// ends the callers' loops.
void skipPast(TextInput& ti, const char* symbol) {
    while (ti.hasMore()) {
        const Token t = ti.read();
        if (t.type() == Token::SYMBOL && t.string() == symbol) return;
    }
}

} // namespace

// Adds the uniforms that the text declares but the linked program does not report, for instance
// because the compiler dropped them. They go in as dummies, so the name is known while hasUniform
// still says no.
void Shader::ShaderProgram::addUniformsFromText(const std::string& text, const UniformTable& args,
                                                Table<std::string, UniformDeclaration>& table) {
    TextInput ti(TextInput::FROM_STRING, text);
    try {
        while (ti.hasMore()) {
            // Directives are skipped, not evaluated, so a uniform inside an #if branch that is
            // switched off gets an entry as well.
            if (ti.peek().type() == Token::SYMBOL && ti.peek().string() == "#") {
                ti.readUntilNewlineAsString();
                continue;
            }
            bool uniform = false;
            const GLenum type = parseDeclarationType(ti, uniform);
            // Scanning goes on at the next line here, but right after the ";" once a uniform was
            // read, so both names in "uniform int a; uniform int b;" are found.
            if (!uniform || type == 0) {
                ti.readUntilNewlineAsString();
                continue;
            }
            const Token nameToken = ti.read();
            const std::string& name = nameToken.string();
            if (!isIdentifier(nameToken) || name.compare(0, 7, "_noset_") == 0) {
                skipPast(ti, ";");
                continue;
            }
            // -1 stands for a plain uniform. A length that cannot be resolved or is over the limit
            // leaves it at -1, and the array then gets one entry under its bare name.
            int length = -1;
            if (ti.peek().type() == Token::SYMBOL && ti.peek().string() == "[") {
                ti.read();
                int n = 0;
                // No GL takes more uniform components than this; a longer
                // array is a broken text, whose elements would only spin.
                constexpr int kMostUniformArrayElements = 1 << 16;
                // The length may be a literal or a macro that args defines.
                if (integerFromToken(ti.read(), args, n) && n <= kMostUniformArrayElements) length = n;
            }
            skipPast(ti, ";");
            const auto declare = [&table, type](const std::string& key, const std::string& declName, int index) {
                // The entry from GL carries the real location, so a dummy must not replace it. The
                // same test makes a name that several stages declare go in once.
                if (table.containsKey(key)) return;
                UniformDeclaration d;
                d.dummy = true;
                d.name = declName;
                d.index = index;
                d.type = type;
                table.set(key, d);
            };
            if (length < 0) {
                declare(name, name, -1);
            } else {
                // For "uniform float w[2];" the keys are "w[0]" and "w[1]", while both entries
                // keep the name "w" and carry index 0 or 1.
                for (int e = 0; e < length; ++e) declare(format("%s[%d]", name.c_str(), e), name, e);
            }
        }
    } catch (const ParseError&) {
        // Text the compiler accepted but the tokenizer does not: the GL
        // declarations are what binding needs.
    }
}

void Shader::ShaderProgram::addAttributesFromText(const std::string& text,
                                                  Table<std::string, AttributeDeclaration>& table) {
    TextInput ti(TextInput::FROM_STRING, text);
    try {
        while (ti.hasMore()) {
            if (ti.peek().type() == Token::SYMBOL && ti.peek().string() == "#") {
                ti.readUntilNewlineAsString();
                continue;
            }
            bool uniform = false;
            const GLenum type = parseDeclarationType(ti, uniform);
            if (type == 0) {
                ti.readUntilNewlineAsString();
                continue;
            }
            const Token nameToken = ti.read();
            if (!isIdentifier(nameToken)) {
                skipPast(ti, ";");
                continue;
            }
            int size = 1;
            if (ti.peek().type() == Token::SYMBOL && ti.peek().string() == "[") {
                ti.read();
                const Token n = ti.read();
                // Base 0 lets strtol read 0x10 as 16. A length given by a macro is not looked up
                // here, and size stays 1.
                if (n.extendedType() == Token::INTEGER_TYPE) size = int(std::strtol(n.string().c_str(), nullptr, 0));
            }
            skipPast(ti, ";");
            // Names that readActiveAttributes already found keep their entry, and with it the
            // location GL gave them.
            if (!table.containsKey(nameToken.string())) {
                AttributeDeclaration d;
                d.type = type;
                d.size = size;
                d.name = nameToken.string();
                table.set(d.name, d);
            }
        }
    } catch (const ParseError&) {}
}

// ShaderPreprocessor gets a lookup function in place of the UniformTable. The function refers to
// args, so it may be used only while this call lasts.
bool Shader::expandForPragmas(std::string& code, const UniformTable& args,
                              const Table<int, std::string>& sourceNameOfIndex, std::string& messages) {
    return ShaderPreprocessor::expandForPragmas(
        code, [&args](const std::string& name, std::string& value) { return args.getMacro(name, value); },
        sourceNameOfIndex, messages);
}

// Resolves one token with the same macro lookup. addUniformsFromText uses it for array lengths,
// and value counts only when the result is true.
bool Shader::integerFromToken(const Token& token, const UniformTable& args, int& value) {
    return ShaderPreprocessor::integerFromToken(
        token, [&args](const std::string& name, std::string& text) { return args.getMacro(name, text); }, value);
}

} // namespace G3D::Core
