#include "GLG3D/Shader.h"
#include "G3D/FileSystem.h"
#include "G3D/System.h"
#include "G3D/fileutils.h"
#include "G3D/stringutils.h"
#include "GLG3D/Args.h"
#include "GLG3D/FileSystemLock.h"
#include "GLG3D/GLContextRecord.h"
#include "GLG3D/glheaders.h"
#include <algorithm>
#include <iostream>
#include <mutex>

namespace G3D {

namespace {

// Pixel-only shaders are launched over a rectangle of the 2D mode.
const char* const kRectVertex = R"(#version 120
attribute vec4 g3d_Vertex;
attribute vec2 g3d_TexCoord0;
uniform mat4 g3d_ObjectToScreenMatrix;
varying vec2 g3d_TexCoord;
void main() {
    g3d_TexCoord = g3d_TexCoord0;
    gl_Position = g3d_ObjectToScreenMatrix * g3d_Vertex;
}
)";

// The names a stage's position attribute goes by; it is bound to location
// 0, which the 2.1 compatibility pipeline needs enabled to draw.
const char* const kPositionNames[] = {"g3d_Vertex", "vertex", "positions", "position"};

std::mutex& registryMutex() {
    static std::mutex m;
    return m;
}

std::map<std::string, std::shared_ptr<Shader>>& registry() {
    static std::map<std::string, std::shared_ptr<Shader>> r;
    return r;
}

std::string lowerExt(const std::string& path) { return toLower(FilePath::ext(path)); }

// The first line of a compiler log that says something.
std::string firstLine(const std::string& log) {
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find('\n', start);
        if (end == std::string::npos) end = log.size();
        std::string line = log.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (!line.empty()) return line;
        start = end + 1;
    }
    return "unknown error";
}

GLuint compileStage(GLenum type, const std::string& text, std::string& error) {
    const GLuint id = glCreateShader(type);
    const char* source = text.c_str();
    glShaderSource(id, 1, &source, nullptr);
    glCompileShader(id);
    GLint ok = GL_FALSE;
    glGetShaderiv(id, GL_COMPILE_STATUS, &ok);
    if (ok) return id;
    GLint length = 0;
    glGetShaderiv(id, GL_INFO_LOG_LENGTH, &length);
    std::string log(size_t(std::max(length, 1)), '\0');
    glGetShaderInfoLog(id, GLsizei(log.size()), nullptr, log.data());
    error = firstLine(log.c_str());
    glDeleteShader(id);
    return 0;
}

} // namespace

Shader::~Shader() { releasePrograms(); }

void Shader::releasePrograms() {
    void* render = GLContextRecord::renderContext();
    for (auto& [key, program] : m_programs) {
        // Another context's name cannot be deleted from here; it goes with
        // its context.
        if (program && key.first == render)
            GLContextRecord::release(GLContextRecord::Kind::PROGRAM, program->glProgramID);
    }
    m_programs.clear();
}

std::shared_ptr<Shader> Shader::getShaderFromPattern(const std::string& pattern) {
    std::lock_guard<std::mutex> lock(registryMutex());
    auto& shader = registry()[pattern];
    if (!shader) {
        shader.reset(new Shader());
        shader->m_name = pattern;
        shader->load();
    }
    return shader;
}

std::shared_ptr<Shader> Shader::fromStrings(const std::string& name, const std::string& vertex,
                                            const std::string& pixel) {
    std::shared_ptr<Shader> s(new Shader());
    s->m_name = name;
    s->m_fromText = true;
    s->m_texts[0] = vertex;
    s->m_texts[1] = pixel;
    s->load();
    return s;
}

void Shader::reloadAll() {
    std::cerr << "Reloading all shaders..." << std::endl;
    std::lock_guard<std::mutex> lock(registryMutex());
    for (auto& [pattern, shader] : registry()) {
        shader->releasePrograms();
        shader->load();
    }
}

void Shader::load() {
    m_loaded = false;
    m_preprocessor = ShaderPreprocessor();
    std::string texts[2] = {m_texts[0], m_texts[1]};
    std::string names[2] = {"<:Vertex:>", "<:Pixel:>"};
    if (!m_fromText) {
        m_files[0].clear();
        m_files[1].clear();
        std::string resolved;
        std::vector<std::string> files;
        {
            GMutexLock lock(&engineFileSystemMutex());
            resolved = System::findDataFile(m_name, false, false);
            if (!resolved.empty()) FileSystem::getFiles(resolved, files, true);
        }
        if (files.empty() && !resolved.empty()) files.push_back(resolved);
        for (const std::string& f : files) {
            const std::string ext = lowerExt(f);
            if (ext == "vrt" || ext == "vtx") m_files[0] = f;
            if (ext == "pix" || ext == "frg") m_files[1] = f;
        }
        if (m_files[1].empty()) {
            m_lastError = "could not find " + m_name;
            std::cerr << "! Shader " << m_name << ": " << m_lastError << std::endl;
            return;
        }
        m_folder = FilePath::parent(m_files[1]);
        for (int s = 0; s < 2; ++s) {
            if (m_files[s].empty()) continue;
            try {
                texts[s] = readWholeFile(m_files[s]);
                names[s] = m_files[s];
            } catch (const std::string& e) {
                m_lastError = e;
                std::cerr << "! Shader " << m_name << ": " << e << std::endl;
                return;
            }
        }
    }
    if (texts[0].empty()) texts[0] = kRectVertex;

    for (int s = 0; s < 2; ++s) {
        std::string code = m_preprocessor.lineDirective(1, names[s]) + texts[s];
        std::string messages;
        const Table<int, std::string>& sources = m_preprocessor.sourceNameOfIndex();
        if (!m_preprocessor.processIncludes(m_folder, code, messages) ||
            !ShaderPreprocessor::expandForeachPragmas(code, sources, messages) ||
            !ShaderPreprocessor::processExpectPragmas(code, sources, messages)) {
            m_lastError = firstLine(messages);
            std::cerr << "! Shader " << m_name << ": " << m_lastError << std::endl;
            return;
        }
        m_version[s].clear();
        m_extensions[s].clear();
        ShaderPreprocessor::processVersionLine(code, m_version[s], 120);
        ShaderPreprocessor::extractExtensionLines(code, m_extensions[s]);
        m_code[s] = code;
    }
    m_lastError.clear();
    m_loaded = true;
}

const Shader::Program* Shader::programFor(const Args& args) {
    if (!m_loaded || !GLContextRecord::onRenderThread()) return nullptr;
    const std::pair<void*, std::string> key(GLContextRecord::renderContext(),
                                            args.preamble() + "\n" + args.macroText());
    const auto found = m_programs.find(key);
    if (found != m_programs.end()) return found->second.get();

    static const char* const stageDefine[2] = {"#define G3D_SHADER_STAGE G3D_VERTEX_SHADER\n",
                                               "#define G3D_SHADER_STAGE G3D_FRAGMENT_SHADER\n"};
    std::unique_ptr<Program> program;
    std::string error;
    GLuint stages[2] = {0, 0};
    for (int s = 0; s < 2 && error.empty(); ++s) {
        std::string text = m_code[s];
        std::string messages;
        const auto macros = [&args](const std::string& name, std::string& value) { return args.getMacro(name, value); };
        if (!ShaderPreprocessor::expandForPragmas(text, macros, m_preprocessor.sourceNameOfIndex(), messages)) {
            error = firstLine(messages);
            break;
        }
        const std::string full = m_version[s] + m_extensions[s] +
                                 "#define G3D_VERTEX_SHADER (35633)\n#define G3D_FRAGMENT_SHADER (35632)\n" +
                                 stageDefine[s] + args.preamble() + "\n" + args.macroText() + text;
        stages[s] = compileStage(s == 0 ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER, full, error);
    }
    if (error.empty()) {
        const GLuint id = glCreateProgram();
        glAttachShader(id, stages[0]);
        glAttachShader(id, stages[1]);
        for (const char* name : kPositionNames) {
            if (m_code[0].find(name) != std::string::npos) {
                glBindAttribLocation(id, 0, name);
                break;
            }
        }
        glLinkProgram(id);
        GLint ok = GL_FALSE;
        glGetProgramiv(id, GL_LINK_STATUS, &ok);
        if (!ok) {
            GLint length = 0;
            glGetProgramiv(id, GL_INFO_LOG_LENGTH, &length);
            std::string log(size_t(std::max(length, 1)), '\0');
            glGetProgramInfoLog(id, GLsizei(log.size()), nullptr, log.data());
            error = firstLine(log.c_str());
            glDeleteProgram(id);
        } else {
            program = std::make_unique<Program>();
            program->glProgramID = id;
            GLint count = 0;
            glGetProgramiv(id, GL_ACTIVE_UNIFORMS, &count);
            for (GLint i = 0; i < count; ++i) {
                char name[256];
                GLsizei length = 0;
                GLint size = 0;
                GLenum type = 0;
                glGetActiveUniform(id, GLuint(i), sizeof(name), &length, &size, &type, name);
                std::string n(name, size_t(length));
                if (endsWith(n, "[0]")) n.resize(n.size() - 3);
                program->uniforms[n] = {glGetUniformLocation(id, n.c_str()), type};
            }
        }
    }
    for (GLuint s : stages) {
        if (s) glDeleteShader(s);
    }
    if (!error.empty()) {
        m_lastError = error;
        std::cerr << "! Shader " << m_name << ": " << error << std::endl;
    }
    Program* result = program.get();
    m_programs[key] = std::move(program);
    return result;
}

} // namespace G3D
