// The per-draw cost of the canvas GL layer's argument sets and shaders on a
// headless Mesa context (tests/support/HeadlessGL): building an argument
// set, finding the cached program for its macro text, a whole rectangle
// draw through RenderDevice::apply beside the same draw as plain GL calls,
// preprocessing a stage, and the 8-bit preprocessing of texture data.
#include "G3D/Color4.h"
#include "G3D/Matrix4.h"
#include "G3D/Rect2D.h"
#include "G3D/Vector2.h"
#include "GLG3DCORE/Args.h"
#include "GLG3DCORE/RenderDevice.h"
#include "GLG3DCORE/Shader.h"
#include "GLG3DCORE/Texture.h"
#include "GLG3DCORE/VertexBuffer.h"
#include "HeadlessGL.h"
#include <benchmark/benchmark.h>
#include <glad/gl.h>
#include <memory>
#include <vector>

using namespace G3D;
using namespace G3D::Core;

namespace {

// Made on the first call and never deleted, so no destructor runs at exit. Benchmarks that draw or
// fetch programs check ok() first, since device() and shader() are to be used only once a context
// exists.
HeadlessGL& context() {
    static HeadlessGL* gl = new HeadlessGL(256, 256);
    return *gl;
}

// g3d_ObjectToScreenMatrix is used here but not declared, so its declaration has to come from what
// Shader adds to the source.
const char* const kVertex = R"(#version 330
in vec4 g3d_Vertex;
in vec2 g3d_TexCoord0;
out vec2 uv;
void main() { uv = g3d_TexCoord0; gl_Position = g3d_ObjectToScreenMatrix * g3d_Vertex; }
)";
// All three uniforms feed the result, so the linker has to keep them and the plain GL benchmark
// can find a location for each.
const char* const kPixel = R"(#version 330
uniform vec4 paint;
uniform vec4 tint;
uniform float amount;
in vec2 uv;
out vec4 result;
void main() { result = mix(paint, tint, amount * uv.x); }
)";

// One shader serves every benchmark that needs the program, so a program cached by one of them can
// be found again by the next.
std::shared_ptr<Shader> shader() {
    static std::shared_ptr<Shader> s = [] {
        Shader::Specification spec;
        spec.shaderStage[0] = Shader::Source(kVertex);
        spec.shaderStage[2] = Shader::Source(kPixel);
        return Shader::create(spec);
    }();
    return s;
}

// The push2D is never popped: the 2D projection stays in force for BM_ApplyRect, and
// BM_PlainGLRect reads its matrix from here.
RenderDevice& device() {
    static RenderDevice* rd = [] {
        auto* d = new RenderDevice();
        d->init(256, 256);
        d->push2D();
        return d;
    }();
    return *rd;
}

// Neither macro appears in the two shader texts; they are there to give the macro string some
// content. Sharing these values also makes the benchmarks ask for the same program.
void fill(Args& args) {
    args.setMacro("QUALITY", 2);
    args.setMacro("MODE", "fast");
    args.setUniform("paint", Color4(1, 0, 0, 1));
    args.setUniform("tint", Color4(0, 0, 1, 1));
    args.setUniform("amount", 0.5f);
}

// An argument set as a draw builds it: macros, uniforms, arrays, the key.
void BM_BuildArgs(benchmark::State& state) {
    if (!context().ok()) return state.SkipWithError(context().error().c_str());
    auto buffer = VertexBuffer::create(1024);
    const AttributeArray positions(nullptr, 4, buffer, GL_FLOAT, 12), coords(nullptr, 4, buffer, GL_FLOAT, 8);
    for (auto _ : state) {
        // Declared inside the loop, so each iteration starts from an empty set and pays for
        // destroying it as well.
        Args args;
        fill(args);
        args.setUniform("matrix", Matrix4::identity());
        args.setUniform("offset", Vector2(1, 2));
        args.setAttributeArray("g3d_Vertex", positions);
        args.setAttributeArray("g3d_TexCoord0", coords);
        benchmark::DoNotOptimize(args.preambleAndMacroString());
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_BuildArgs);

void BM_RetrieveCachedProgram(benchmark::State& state) {
    if (!context().ok()) return state.SkipWithError(context().error().c_str());
    Args args;
    fill(args);
    std::string messages;
    // The first request may have to compile and link. Made before the loop, it leaves only the
    // lookup to be timed.
    shader()->retrieveProgram(args, messages);
    for (auto _ : state) benchmark::DoNotOptimize(shader()->retrieveProgram(args, messages));
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_RetrieveCachedProgram);

// A 64 x 64 rectangle per draw, through the layer.
void BM_ApplyRect(benchmark::State& state) {
    if (!context().ok()) return state.SkipWithError(context().error().c_str());
    RenderDevice& rd = device();
    Args args;
    fill(args);
    args.setRect(Rect2D::xywh(8, 8, 64, 64));
    for (auto _ : state) rd.apply(shader(), args);
    // Runs after the timer has stopped: the loop measures issuing the draws, and work still queued
    // is finished here rather than during the next benchmark.
    glFinish();
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_ApplyRect)->UseRealTime();

// The same rectangle as plain GL: the program, its uniforms, the two arrays
// and a strip of four, with nothing looked up by name.
void BM_PlainGLRect(benchmark::State& state) {
    if (!context().ok()) return state.SkipWithError(context().error().c_str());
    Args args;
    fill(args);
    std::string messages;
    auto program = shader()->retrieveProgram(args, messages);
    const GLuint id = program->glProgramID;
    const GLint paint = glGetUniformLocation(id, "paint"), tint = glGetUniformLocation(id, "tint"),
                amount = glGetUniformLocation(id, "amount"),
                matrix = glGetUniformLocation(id, "g3d_ObjectToScreenMatrix");
    const GLint vertex = glGetAttribLocation(id, "g3d_Vertex"), coord = glGetAttribLocation(id, "g3d_TexCoord0");
    // Four vertices of five floats: x, y, z, then u, v. The rectangle starts at 8 and is 64 wide,
    // so its far edge is 72. The order is left top, left bottom, right top, right bottom, which
    // lets a strip of four cover it with two triangles.
    const float data[20] = {8, 8, 0, 0, 0, 8, 72, 0, 0, 1, 72, 8, 0, 1, 0, 72, 72, 0, 1, 1};
    GLuint buffer = 0, vao = 0;
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &buffer);
    // Uploaded once, as the layer keeps an unchanged rectangle's vertices.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(data), data, GL_STREAM_DRAW);
    // Matrix4 is stored by rows and GL reads columns, so it is transposed once here and uploaded
    // with GL_FALSE.
    const Matrix4 m = device().objectToScreenMatrix().transpose();
    for (auto _ : state) {
        glBindVertexArray(vao);
        glUseProgram(id);
        glUniform4f(paint, 1, 0, 0, 1);
        glUniform4f(tint, 0, 0, 1, 1);
        glUniform1f(amount, 0.5f);
        glUniformMatrix4fv(matrix, 1, GL_FALSE, &m[0][0]);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        // The pointer calls record whichever buffer is bound, so the bind must come first. A
        // vertex takes 20 bytes, with u, v after the 12 bytes of position. Only three components
        // are supplied to a vec4, and GL fills in w as 1.
        glVertexAttribPointer(GLuint(vertex), 3, GL_FLOAT, GL_FALSE, 20, nullptr);
        glVertexAttribPointer(GLuint(coord), 2, GL_FLOAT, GL_FALSE, 20, reinterpret_cast<const void*>(12));
        glEnableVertexAttribArray(GLuint(vertex));
        glEnableVertexAttribArray(GLuint(coord));
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDisableVertexAttribArray(GLuint(vertex));
        glDisableVertexAttribArray(GLuint(coord));
        glUseProgram(0);
    }
    glFinish();
    glDeleteBuffers(1, &buffer);
    glDeleteVertexArrays(1, &vao);
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_PlainGLRect)->UseRealTime();

// A 150-line stage with a #foreach of 16 tuples and an #expect.
void BM_PreprocessStage(benchmark::State& state) {
    std::string text = "#version 330\n#expect TAPS \"taps\"\nuniform vec4 weights[TAPS];\n";
    text += "#foreach (n, v) in ";
    for (int i = 0; i < 16; ++i)
        text += std::string(i ? ", " : "") + "(c" + std::to_string(i) + ", " + std::to_string(i) + ")";
    // Each tuple should yield one small function: (c3, 3) turns into float c3() { return 3.0; }.
    text += "\nfloat $(n)() { return $(v).0; }\n#endforeach\n";
    for (int i = 0; i < 120; ++i) text += "// filler line " + std::to_string(i) + " of ordinary shader text;\n";
    text += "void main() { }\n";
    auto shader = Shader::create(Shader::Specification());
    for (auto _ : state) {
        // A new source each time, so every pass starts from the unexpanded text; copying that text
        // is part of the measured time.
        Shader::StageSource s;
        s.code = text;
        s.sourceName = "<:Pixel:>";
        std::string messages;
        benchmark::DoNotOptimize(shader->preprocessStage("", s, messages, GL_FRAGMENT_SHADER));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_PreprocessStage);

// Gamma and modulation of a 1024 x 1024 RGBA8 image before upload.
void BM_ModulateImage(benchmark::State& state) {
    std::vector<uint8> pixels(1024 * 1024 * 4);
    // The product wraps to 8 bits, and as 31 is odd, any 256 bytes in a row hold every value from
    // 0 to 255 once.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8(i * 31);
    Texture::Preprocess p = Texture::Preprocess::gamma(2.2f);
    p.modulate = Color4(0.9f, 1, 1, 1);
    p.convertToPremultipliedAlpha = true;
    for (auto _ : state) {
        // The pixels are not refilled between iterations, so each one starts from whatever the
        // last left in the buffer.
        p.modulateImage(ImageFormat::CODE_RGBA8, pixels.data(), pixels.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
}
BENCHMARK(BM_ModulateImage);

} // namespace

BENCHMARK_MAIN();
