// Uploading a 4096 x 4096 RGBA canvas as 128 x 128 tile textures through the
// canvas GL layer, beside the same uploads as plain GL calls, on a headless
// Mesa context (tests/support/HeadlessGL). Every run ends with glFinish, so
// the times include the driver's copy.
#include "G3D/CPUPixelTransferBuffer.h"
#include "GLG3DCORE/Texture.h"
#include "HeadlessGL.h"
#include <benchmark/benchmark.h>
#include <glad/gl.h>
#include <cstring>
#include <memory>
#include <vector>

using G3D::CPUPixelTransferBuffer;
using G3D::ImageFormat;
using G3D::Core::Texture;

namespace {

constexpr int kCanvas = 4096, kTile = 128, kTiles = (kCanvas / kTile) * (kCanvas / kTile);

HeadlessGL& context() {
    static HeadlessGL* gl = new HeadlessGL(16, 16);
    return *gl;
}

// One buffer per tile, as a canvas keeps its tiles.
std::vector<std::shared_ptr<CPUPixelTransferBuffer>>& tiles() {
    static std::vector<std::shared_ptr<CPUPixelTransferBuffer>> t = [] {
        std::vector<std::shared_ptr<CPUPixelTransferBuffer>> v;
        uint32_t state = 1;
        for (int i = 0; i < kTiles; ++i) {
            auto b = CPUPixelTransferBuffer::create(kTile, kTile, ImageFormat::RGBA8());
            auto* p = static_cast<uint32_t*>(b->buffer());
            for (int k = 0; k < kTile * kTile; ++k) p[k] = (state = state * 1664525u + 1013904223u);
            v.push_back(b);
        }
        return v;
    }();
    return t;
}

Texture::Preprocess tilePreprocess() {
    Texture::Preprocess p;
    p.computeMinMaxMean = false;
    return p;
}

void setCounters(benchmark::State& state) {
    state.SetItemsProcessed(int64_t(state.iterations()) * kTiles);
    state.SetBytesProcessed(int64_t(state.iterations()) * kCanvas * kCanvas * 4);
}

// Tile textures exist; every tile's texels are replaced (a full repaint).
void BM_LayerUpdateTiles(benchmark::State& state) {
    if (!context().ok()) return state.SkipWithError(context().error().c_str());
    std::vector<std::shared_ptr<Texture>> textures;
    for (int i = 0; i < kTiles; ++i) textures.push_back(Texture::createEmpty("tile", kTile, kTile));
    auto& src = tiles();
    for (auto _ : state) {
        for (int i = 0; i < kTiles; ++i) textures[size_t(i)]->update(src[size_t(i)]);
        glFinish();
    }
    setCounters(state);
}

void BM_PlainTexSubImage2D(benchmark::State& state) {
    if (!context().ok()) return state.SkipWithError(context().error().c_str());
    std::vector<GLuint> names(kTiles);
    glGenTextures(kTiles, names.data());
    for (GLuint n : names) {
        glBindTexture(GL_TEXTURE_2D, n);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTile, kTile, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    auto& src = tiles();
    for (auto _ : state) {
        for (int i = 0; i < kTiles; ++i) {
            glBindTexture(GL_TEXTURE_2D, names[size_t(i)]);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kTile, kTile, GL_RGBA, GL_UNSIGNED_BYTE, src[size_t(i)]->buffer());
        }
        glFinish();
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(kTiles, names.data());
    setCounters(state);
}

// Tile textures made from the texels (a canvas shown for the first time).
void BM_LayerCreateTiles(benchmark::State& state) {
    if (!context().ok()) return state.SkipWithError(context().error().c_str());
    auto& src = tiles();
    const Texture::Preprocess pre = tilePreprocess();
    for (auto _ : state) {
        std::vector<std::shared_ptr<Texture>> textures;
        textures.reserve(kTiles);
        for (int i = 0; i < kTiles; ++i) {
            textures.push_back(Texture::fromMemory("tile", src[size_t(i)]->buffer(), ImageFormat::RGBA8(), kTile, kTile,
                                                   1, 1, Texture::Encoding(ImageFormat::RGBA8()), Texture::DIM_2D,
                                                   false, pre));
        }
        glFinish();
    }
    setCounters(state);
}

void BM_PlainTexImage2D(benchmark::State& state) {
    if (!context().ok()) return state.SkipWithError(context().error().c_str());
    auto& src = tiles();
    std::vector<GLuint> names(kTiles);
    for (auto _ : state) {
        glGenTextures(kTiles, names.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        for (int i = 0; i < kTiles; ++i) {
            glBindTexture(GL_TEXTURE_2D, names[size_t(i)]);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTile, kTile, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         src[size_t(i)]->buffer());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        }
        glFinish();
        glDeleteTextures(kTiles, names.data());
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    setCounters(state);
}

} // namespace

BENCHMARK(BM_LayerUpdateTiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainTexSubImage2D)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LayerCreateTiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainTexImage2D)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
