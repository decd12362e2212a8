#include "GLG3DCORE/Shader.h"
#include "G3D/FileSystem.h"
#include "G3D/Matrix3.h"
#include "G3D/System.h"
#include "GLG3DCORE/Args.h"
#include "GLG3DCORE/GLSamplerObject.h"
#include "GLG3DCORE/RenderDevice.h"
#include "GLG3DCORE/Texture.h"
#include "Shellkit.h"
#include <glad/gl.h>
#include <vector>

namespace G3D::Core {

namespace {

const char* const kExtensions[4] = {"vrt", "geo", "pix", "glc"};
const GLenum kStages[4] = {GL_VERTEX_SHADER, GL_GEOMETRY_SHADER, GL_FRAGMENT_SHADER, 0};

struct Registry {
    std::map<std::string, std::shared_ptr<Shader>> byPattern;
    std::vector<std::weak_ptr<Shader>> all;
};
Registry& registry() {
    static Registry* r = new Registry(); // programs outlive any context at exit
    return *r;
}

std::string readText(const std::string& path) {
    std::vector<uint8> bytes;
    if (path.empty() || !FileSystem::readWholeFile(path, bytes)) return "";
    return std::string(bytes.begin(), bytes.end());
}

// The macros go after the #version line, which must come first.
std::string assemble(const std::string& body, const std::string& macros) {
    size_t start = body.find_first_not_of(" \t\r\n");
    if (start != std::string::npos && body.compare(start, 8, "#version") == 0) {
        const size_t eol = body.find('\n', start);
        const std::string version = body.substr(0, eol == std::string::npos ? body.size() : eol + 1);
        return version + macros + "#line 2\n" + (eol == std::string::npos ? "" : body.substr(eol + 1));
    }
    return "#version 330\n" + macros + "#line 1\n" + body;
}

bool isSamplerType(GLenum t) {
    switch (t) {
        case GL_SAMPLER_1D:
        case GL_SAMPLER_2D:
        case GL_SAMPLER_3D:
        case GL_SAMPLER_CUBE:
        case GL_SAMPLER_2D_RECT:
        case GL_SAMPLER_2D_ARRAY:
        case GL_SAMPLER_2D_SHADOW:
        case GL_SAMPLER_2D_MULTISAMPLE:
        case GL_INT_SAMPLER_2D:
        case GL_UNSIGNED_INT_SAMPLER_2D: return true;
        default: return false;
    }
}

void setValue(const Shader::ShaderProgram::Declaration& d, const UniformTable::Arg& a) {
    const GLint loc = d.location;
    switch (a.type) {
        case GL_BOOL:
        case GL_INT: glUniform1i(loc, a.ints.empty() ? 0 : a.ints[0]); break;
        case GL_FLOAT: glUniform1f(loc, a.floats[0]); break;
        case GL_FLOAT_VEC2: glUniform2fv(loc, 1, a.floats.data()); break;
        case GL_FLOAT_VEC3: glUniform3fv(loc, 1, a.floats.data()); break;
        case GL_FLOAT_VEC4: glUniform4fv(loc, 1, a.floats.data()); break;
        // Our matrices are stored row by row.
        case GL_FLOAT_MAT3: glUniformMatrix3fv(loc, 1, GL_TRUE, a.floats.data()); break;
        case GL_FLOAT_MAT4: glUniformMatrix4fv(loc, 1, GL_TRUE, a.floats.data()); break;
        case GL_FLOAT_MAT4x3: glUniformMatrix4x3fv(loc, 1, GL_TRUE, a.floats.data()); break;
        default:
            // A texture with its sampler object.
            if (d.textureUnit < 0) break;
            glActiveTexture(GLenum(GL_TEXTURE0 + d.textureUnit));
            glBindTexture(a.texture ? a.texture->openGLTextureTarget() : GL_TEXTURE_2D,
                          a.texture ? a.texture->openGLID() : 0);
            glBindSampler(GLuint(d.textureUnit), a.sampler ? a.sampler->openGLID() : 0);
            glUniform1i(loc, d.textureUnit);
            break;
    }
}

// The active uniforms or attributes of a linked program; samplers get
// texture units in declaration order.
void readDeclarations(GLuint prog, GLenum countQuery, PFNGLGETACTIVEUNIFORMPROC active,
                      PFNGLGETUNIFORMLOCATIONPROC location,
                      std::map<std::string, Shader::ShaderProgram::Declaration>& out) {
    GLint count = 0;
    glGetProgramiv(prog, countQuery, &count);
    int nextUnit = 0;
    for (GLint i = 0; i < count; ++i) {
        char name[256];
        GLint size = 0;
        GLenum type = 0;
        active(prog, GLuint(i), sizeof(name), nullptr, &size, &type, name);
        Shader::ShaderProgram::Declaration d;
        d.location = location(prog, name);
        d.type = type;
        if (isSamplerType(type)) d.textureUnit = nextUnit++;
        out[name] = d;
    }
}

} // namespace

Shader::ShaderProgram::~ShaderProgram() {
    if (glShaderProgram && glad_glDeleteProgram) glDeleteProgram(glShaderProgram);
}

std::shared_ptr<Shader> Shader::getShaderFromPattern(const std::string& pattern) {
    Registry& r = registry();
    if (const auto it = r.byPattern.find(pattern); it != r.byPattern.end()) return it->second;
    std::shared_ptr<Shader> s(new Shader());
    s->m_name = pattern;
    s->m_pattern = pattern;
    s->reload();
    if (s->m_source[0].empty() && s->m_source[3].empty()) {
        if (Shellkit::err)
            *Shellkit::err << "Shader::getShaderFromPattern: no shader files match \"" << pattern << "\"" << std::endl;
        return nullptr;
    }
    r.byPattern[pattern] = s;
    r.all.push_back(s);
    return s;
}

std::shared_ptr<Shader> Shader::fromSources(const std::string& name, const std::string& vertex,
                                            const std::string& pixel, const std::string& geometry) {
    std::shared_ptr<Shader> s(new Shader());
    s->m_name = name;
    s->m_source[0] = vertex;
    s->m_source[1] = geometry;
    s->m_source[2] = pixel;
    registry().all.push_back(s);
    return s;
}

void Shader::reload() {
    m_programs.clear();
    if (m_pattern.empty()) return;
    const size_t star = m_pattern.rfind('*');
    for (int i = 0; i < 4; ++i) {
        const std::string file = star == std::string::npos
                                     ? m_pattern
                                     : m_pattern.substr(0, star) + kExtensions[i] + m_pattern.substr(star + 1);
        m_filename[i] = System::findDataFile(file, false);
        m_source[i] = readText(m_filename[i]);
    }
}

void Shader::reloadAll() {
    for (auto& weak : registry().all) {
        if (auto s = weak.lock()) s->reload();
    }
}

std::shared_ptr<Shader::ShaderProgram> Shader::compiledProgram(const Args& args, std::string& messages) {
    const std::string macros = args.macroString();
    if (const auto it = m_programs.find(macros); it != m_programs.end()) return it->second;

    auto program = std::make_shared<ShaderProgram>();
    std::vector<GLuint> stages;
    bool ok = true;
    for (int i = 0; i < 3; ++i) {
        if (m_source[i].empty()) continue;
        const std::string text = assemble(m_source[i], macros);
        const char* src = text.c_str();
        const GLuint sh = glCreateShader(kStages[i]);
        glShaderSource(sh, 1, &src, nullptr);
        glCompileShader(sh);
        GLint compiled = 0;
        glGetShaderiv(sh, GL_COMPILE_STATUS, &compiled);
        if (!compiled) {
            char log[4096] = {0};
            glGetShaderInfoLog(sh, sizeof(log), nullptr, log);
            messages += (m_filename[i].empty() ? m_name + "." + kExtensions[i] : m_filename[i]) + ":\n" + log;
            ok = false;
        }
        stages.push_back(sh);
    }
    if (stages.empty()) {
        messages += m_name + ": no shader stages\n";
        ok = false;
    }
    program->glShaderProgram = glCreateProgram();
    if (ok) {
        for (GLuint sh : stages) glAttachShader(program->glShaderProgram, sh);
        glLinkProgram(program->glShaderProgram);
        GLint linked = 0;
        glGetProgramiv(program->glShaderProgram, GL_LINK_STATUS, &linked);
        if (!linked) {
            char log[4096] = {0};
            glGetProgramInfoLog(program->glShaderProgram, sizeof(log), nullptr, log);
            messages += m_name + " (link):\n" + log;
            ok = false;
        }
    }
    for (GLuint sh : stages) glDeleteShader(sh);
    if (!ok) return nullptr;

    readDeclarations(program->glShaderProgram, GL_ACTIVE_UNIFORMS, glad_glGetActiveUniform, glad_glGetUniformLocation,
                     program->uniformDeclarationTable);
    readDeclarations(program->glShaderProgram, GL_ACTIVE_ATTRIBUTES, glad_glGetActiveAttrib, glad_glGetAttribLocation,
                     program->attributeDeclarationTable);
    m_programs[macros] = program;
    return program;
}

void Shader::handleError(bool reload, const Args& args, const std::string& messages,
                         std::shared_ptr<ShaderProgram>& program) {
    if (Shellkit::err) *Shellkit::err << "Shader Compilation Failed: " << m_name << "\n" << messages << std::endl;
    if (!reload) return;
    this->reload();
    std::string again;
    program = compiledProgram(args, again);
    if (!program && Shellkit::err) *Shellkit::err << again << std::endl;
}

void Shader::bindG3DArgs(const ShaderProgram& program, RenderDevice* rd, const Args& args) {
    static double startTime = -1.0;
    for (const auto& entry : program.uniformDeclarationTable) {
        // Named, not bound: the lambda below captures it.
        const std::string& name = entry.first;
        const ShaderProgram::Declaration& d = entry.second;
        if (name.compare(0, 4, "g3d_") != 0) continue;
        UniformTable::Arg a;
        auto set = [&](auto&& value) {
            UniformTable t;
            t.setUniform(name, value);
            a = *t.uniform(name);
        };
        const CoordinateFrame& o2w = rd->objectToWorldMatrix();
        const CoordinateFrame& c2w = rd->cameraToWorldMatrix();
        const CoordinateFrame& w2c = rd->cameraToWorldMatrixInverse();
        if (name == "g3d_ObjectToWorldMatrix") {
            set(o2w);
        } else if (name == "g3d_ProjectionMatrix") {
            set(rd->projectionMatrix());
        } else if (name == "g3d_CameraToWorldMatrix") {
            set(c2w);
        } else if (name == "g3d_ProjectToPixelMatrix") {
            Matrix4 P = rd->projectionMatrix();
            const float hw = rd->viewport().width() / 2.0f, hh = rd->viewport().height() / 2.0f;
            const float s = rd->invertYMatrix()[1][1];
            if (P[3][2] != 0.0f) {
                P[0][0] = hw * P[0][0];
                P[0][2] = hw * P[0][2] + hw;
                P[1][1] = s * hh * P[1][1];
                P[1][2] = hh * P[1][2] + hh;
            }
            set(P);
        } else if (name == "g3d_ObjectToWorldNormalMatrix") {
            set(o2w.rotation);
        } else if (name == "g3d_ObjectToCameraMatrix") {
            set(w2c * o2w);
        } else if (name == "g3d_ObjectToCameraNormalMatrix") {
            set(w2c.rotation * o2w.rotation);
        } else if (name == "g3d_CameraToObjectNormalMatrix") {
            set((w2c.rotation * o2w.rotation).inverse(1e-6f));
        } else if (name == "g3d_WorldToObjectNormalMatrix") {
            set(o2w.rotation.transpose());
        } else if (name == "g3d_WorldToObjectMatrix") {
            set(o2w.inverse());
        } else if (name == "g3d_WorldToCameraMatrix") {
            set(w2c);
        } else if (name == "g3d_WorldToCameraNormalMatrix") {
            set(c2w.rotation.inverse(1e-6f));
        } else if (name == "g3d_InvertY") {
            set(rd->invertY());
        } else if (name == "g3d_ObjectToScreenMatrix") {
            set(rd->objectToScreenMatrix());
        } else if (name == "g3d_ObjectToScreenMatrixTranspose") {
            set(rd->objectToScreenMatrix().transpose());
        } else if (name == "g3d_RunTime") {
            if (startTime < 0) startTime = System::time();
            set(float(System::time() - startTime));
        } else if (name == "g3d_FragCoordMin" || name == "g3d_FragCoordExtent" || name == "g3d_FragCoordMax") {
            const Rect2D& r = args.rect();
            if (r.isEmpty()) continue;
            set(name == "g3d_FragCoordMin" ? r.x0y0() : name == "g3d_FragCoordMax" ? r.x1y1() : r.wh());
        } else if (name == "g3d_NumInstances") {
            set(args.numInstances());
        } else if (name == "g3d_uniformRandom") {
            UniformTable t;
            t.setUniform(name, Texture::uniformRandom(), Sampler(WrapMode::TILE, InterpolateMode::NEAREST_NO_MIPMAP));
            a = *t.uniform(name);
        } else {
            continue;
        }
        setValue(d, a);
    }
}

void Shader::bindUniformArgs(const ShaderProgram& program, const Args& args, bool includeG3DArgs) {
    for (const auto& [name, a] : args.uniforms()) {
        if (!includeG3DArgs && name.compare(0, 4, "g3d_") == 0) continue;
        const auto it = program.uniformDeclarationTable.find(name);
        // Uniforms the compiler found unused are absent; nothing to set.
        if (it == program.uniformDeclarationTable.end()) continue;
        setValue(it->second, a);
    }
}

void Shader::bindStreamArgs(const ShaderProgram& program, const Args& args, RenderDevice* rd) {
    for (const auto& [name, attr] : args.attributeArrays()) {
        const auto it = program.attributeDeclarationTable.find(name);
        if (it == program.attributeDeclarationTable.end() || it->second.location < 0) continue;
        const GLuint loc = GLuint(it->second.location);
        glEnableVertexAttribArray(loc);
        rd->setVertexAttribArray(loc, attr.attributeArray);
        glVertexAttribDivisor(loc, GLuint(attr.divisor));
    }
}

void Shader::unbindStreamArgs(const ShaderProgram& program, const Args& args, RenderDevice* rd) {
    for (const auto& [name, attr] : args.attributeArrays()) {
        const auto it = program.attributeDeclarationTable.find(name);
        if (it == program.attributeDeclarationTable.end() || it->second.location < 0) continue;
        const GLuint loc = GLuint(it->second.location);
        if (attr.divisor != 0) glVertexAttribDivisor(loc, 0);
        glDisableVertexAttribArray(loc);
    }
}

} // namespace G3D::Core
