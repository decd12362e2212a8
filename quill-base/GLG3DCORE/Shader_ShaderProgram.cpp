/*
 * Builds one GL program from up to three stage texts and records the uniforms and attributes it
 * takes. init compiles the stages, links them, then fills the two declaration tables. What GL
 * reports goes in first, and names parsed from the text fill the gaps, so that order must stay. A
 * failure clears ok and leaves its reasons in messages.
 */
#include "G3D/TextInput.h"
#include "G3D/stringutils.h"
#include "GLG3DCORE/Shader.h"
#include "GLG3DCORE/UniformTable.h"
#include <glad/gl.h>
#include <vector>

namespace G3D::Core {

// The result is never null: after a failed build the object still comes back, with its messages
// but without GL objects, so callers have to test ok.
std::shared_ptr<Shader::ShaderProgram> Shader::ShaderProgram::create(const Array<StageSource>& stageSources,
                                                                     const std::string& macroText,
                                                                     const UniformTable& args,
                                                                     const Table<int, std::string>& sourceNameOfIndex) {
    std::shared_ptr<ShaderProgram> p(new ShaderProgram());
    p->init(stageSources, macroText, args, sourceNameOfIndex);
    if (!p->ok) {
        // A failed build is thrown away and tried again on the next draw:
        // its GL objects would pile up every frame.
        for (GLuint& id : p->glShaderID) {
            if (id) glDeleteShader(id);
            id = 0;
        }
        if (p->glProgramID) glDeleteProgram(p->glProgramID);
        p->glProgramID = 0;
    }
    return p;
}

// A dummy entry is in the table but has no place in the linked program, so it counts as absent.
// Non-sampler arrays longer than 1 are found under their elements, such as "w[0]", not under "w".
bool Shader::ShaderProgram::hasUniform(const std::string& name) const {
    const auto it = uniformDeclarationTable.find(name);
    return it != uniformDeclarationTable.end() && !it->second.dummy;
}

// Puts source names where the driver wrote source numbers. If 2 stands for "a.glsl", the line
// "ERROR: 2(14): bad" loses its prefix, its first token is the integer 2, and "a.glsl(14): bad"
// comes out.
std::string Shader::ShaderProgram::rewriteCompilerLog(const std::string& log,
                                                      const Table<int, std::string>& sourceNameOfIndex) {
    std::string out;
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find_first_of("\r\n", start);
        std::string line = log.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (end == std::string::npos) {
            start = log.size();
        } else {
            // A CR LF pair is one line break; taken as two it would put an empty line after each
            // message.
            start = end + ((log[end] == '\r' && end + 1 < log.size() && log[end + 1] == '\n') ? 2 : 1);
        }
        const std::string lower = toLower(line);
        if (beginsWith(lower, "warning") || endsWith(lower, "no code generated")) continue;
        if (line.compare(0, 7, "ERROR: ") == 0) line = line.substr(7);
        if (!line.empty()) {
            try {
                TextInput ti(TextInput::FROM_STRING, line);
                const Token first = ti.read();
                const auto it = first.extendedType() == Token::INTEGER_TYPE
                                    ? sourceNameOfIndex.find(int(std::strtol(first.string().c_str(), nullptr, 0)))
                                    : sourceNameOfIndex.end();
                // A number that names no source is kept as the driver wrote it.
                if (it != sourceNameOfIndex.end()) {
                    line = it->second + line.substr(size_t(first.bytePosition()) + first.string().size());
                }
            } catch (const ParseError&) {}
        }
        out += line + "\r\n";
    }
    return out;
}

void Shader::ShaderProgram::init(const Array<StageSource>& stageSources, const std::string& macroText,
                                 const UniformTable& args, const Table<int, std::string>& sourceNameOfIndex) {
    ok = true;
    for (int stage = 0; stage < 3 && stage < stageSources.size(); ++stage) {
        const StageSource& s = stageSources[size_t(stage)];
        if (s.code.empty()) {
            // An empty text means the stage is not used, and the zero id makes the attach loop
            // pass over it.
            glShaderID[stage] = 0;
            continue;
        }
        std::string expanded = s.code;
        // This waits until now because the expansion takes its values from args. A failure moves
        // on to the next stage, so one build gathers the messages of all stages.
        if (!Shader::expandForPragmas(expanded, args, sourceNameOfIndex, messages)) {
            ok = false;
            continue;
        }
        // GLSL wants #version ahead of all other code and #extension ahead of ordinary
        // declarations, so these two lead. The macros come next, so that the inserted code and the
        // stage's own text can both use them.
        const std::string text = s.versionLine + s.extensionLines + macroText + s.insertedCode + expanded;
        const GLuint id = glCreateShader(glShaderType(stage));
        glShaderID[stage] = id;
        const char* src = text.c_str();
        const GLint length = GLint(text.size());
        glShaderSource(id, 1, &src, &length);
        glCompileShader(id);
        GLint compiled = GL_FALSE, logLength = 0;
        glGetShaderiv(id, GL_COMPILE_STATUS, &compiled);
        glGetShaderiv(id, GL_INFO_LOG_LENGTH, &logLength);
        if (logLength > 0) {
            std::vector<char> log(size_t(logLength) + 1, '\0');
            glGetShaderInfoLog(id, logLength, nullptr, log.data());
            messages += rewriteCompilerLog(log.data(), sourceNameOfIndex);
        }
        if (compiled != GL_TRUE) ok = false;
    }
    if (!ok) return;

    glProgramID = glCreateProgram();
    for (GLuint id : glShaderID) {
        if (id) glAttachShader(glProgramID, id);
    }
    glLinkProgram(glProgramID);
    GLint linked = GL_FALSE, logLength = 0;
    glGetProgramiv(glProgramID, GL_LINK_STATUS, &linked);
    glGetProgramiv(glProgramID, GL_INFO_LOG_LENGTH, &logLength);
    if (logLength != 0) {
        std::vector<char> log(size_t(logLength) + 1, '\0');
        glGetProgramInfoLog(glProgramID, logLength + 1, nullptr, log.data());
        messages += log.data();
    } else {
        // This is added after a good link as well, so text in messages is no sign of failure; ok
        // is.
        messages += "NULL!";
    }
    if (linked != GL_TRUE) {
        ok = false;
        return;
    }

    // Texts before #for expansion and without their headers.
    readActiveUniforms();
    for (int stage = 0; stage < 3 && stage < stageSources.size(); ++stage) {
        addUniformsFromText(stageSources[size_t(stage)].code, args, uniformDeclarationTable);
    }
    readActiveAttributes();
    if (stageSources.size() > 0) addAttributesFromText(stageSources[0].code, attributeDeclarationTable);
}

void Shader::ShaderProgram::readActiveUniforms() {
    GLint maxLength = 0, count = 0;
    glGetProgramiv(glProgramID, GL_ACTIVE_UNIFORM_MAX_LENGTH, &maxLength);
    glGetProgramiv(glProgramID, GL_ACTIVE_UNIFORMS, &count);
    std::vector<char> buffer(size_t(std::max(maxLength, 1)) + 1, '\0');
    int nextUnit = 0;
    for (GLint i = 0; i < count; ++i) {
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(glProgramID, GLuint(i), GLsizei(buffer.size()), nullptr, &size, &type, buffer.data());
        const std::string name = buffer.data();
        UniformDeclaration& d = uniformDeclarationTable[name];
        d.name = name;
        d.location = glGetUniformLocation(glProgramID, name.c_str());
        d.type = type;
        d.size = size;
        d.index = -1;
        // GL gives no location to members of uniform blocks, for instance, so such names cannot be
        // set one by one.
        d.dummy = d.location == -1 || (name.size() >= 4 && name.compare(0, 3, "gl_") == 0);
        d.textureUnit = -1;
        if (d.dummy) continue;
        if (Shader::isSamplerType(type)) {
            // Units count up from 0 in the order GL lists the live samplers; dummies take none.
            d.textureUnit = nextUnit++;
        } else if (size > 1) {
            // Arrays are bound element by element, under "name[i]".
            uniformDeclarationTable.remove(name);
            // d referred to the entry just removed, so from here on the local copies name, type
            // and size are used. GL reports an array as "w[0]"; with size 3 the base "w" gives the
            // entries "w[0]", "w[1]" and "w[2]".
            const size_t bracket = name.find('[');
            const std::string base =
                (!name.empty() && name.back() == ']' && bracket != std::string::npos) ? name.substr(0, bracket) : name;
            for (int e = 0; e < size; ++e) {
                const std::string element = format("%s[%d]", base.c_str(), e);
                UniformDeclaration& el = uniformDeclarationTable[element];
                el.location = glGetUniformLocation(glProgramID, element.c_str());
                el.dummy = el.location == -1;
                el.name = element;
                el.index = e;
                el.type = type;
                el.textureUnit = -1;
                el.size = 1;
            }
        }
    }
}

void Shader::ShaderProgram::readActiveAttributes() {
    GLint maxLength = 0, count = 0;
    glGetProgramiv(glProgramID, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, &maxLength);
    glGetProgramiv(glProgramID, GL_ACTIVE_ATTRIBUTES, &count);
    std::vector<char> buffer(size_t(std::max(maxLength, 1)) + 1, '\0');
    for (GLint i = 0; i < count; ++i) {
        GLint size = 0;
        GLenum type = 0;
        glGetActiveAttrib(glProgramID, GLuint(i), GLsizei(buffer.size()), nullptr, &size, &type, buffer.data());
        const std::string name = buffer.data();
        const GLint location = glGetAttribLocation(glProgramID, name.c_str());
        // A missing location alone does not drop an attribute: gl_VertexID has location -1 but
        // also a name, so it is recorded.
        if ((location == -1 && name.empty()) || name.compare(0, 5, "_main") == 0 || name.compare(0, 7, "_noset_") == 0)
            continue;
        AttributeDeclaration& d = attributeDeclarationTable[name];
        d.location = location;
        d.type = type;
        d.size = size;
        d.name = name;
    }
}

} // namespace G3D::Core
