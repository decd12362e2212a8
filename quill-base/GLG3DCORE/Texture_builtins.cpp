/*
 * Supplies constant textures, built on first use and kept in function-local statics, and a cached
 * route from a Specification to a texture. Texture::create looks the specification up in a
 * mutex-guarded table and, on a miss, has build load it from one or two files. Name lookup and
 * listing read the registry behind TextureInternal::liveTextures rather than this table, so
 * clearing the cache does not change what they find.
 */
#include "G3D/CPUPixelTransferBuffer.h"
#include "G3D/Random.h"
#include "G3D/debugAssert.h"
#include "GLG3DCORE/GLPixelTransferBuffer.h"
#include "GLG3DCORE/Texture.h"
#include "GLG3DCORE/TextureInternal.h"
#include <glad/gl.h>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>

namespace G3D::Core {

namespace {

// Fills the buffer by repeating one texel, so texel must hold at least f->bytesPerPixel() bytes:
// three for RGB8, four for RGBA8.
std::shared_ptr<CPUPixelTransferBuffer> filledBuffer(int w, int h, const ImageFormat* f, const uint8* texel) {
    auto b = CPUPixelTransferBuffer::create(w, h, f);
    const size_t n = size_t(f->bytesPerPixel());
    uint8* p = static_cast<uint8*>(b->buffer());
    for (size_t i = 0; i < b->size(); i += n) std::memcpy(p + i, texel, n);
    return b;
}

// The six face pointers share one 48-byte array (4 * 4 texels of 3 bytes), which must stay alive
// until fromMemory returns.
std::shared_ptr<Texture> cubeOf(const std::string& name, uint8 value) {
    const std::vector<uint8> face(4 * 4 * 3, value);
    Array<Array<const void*>> bytes;
    bytes.append(Array<const void*>(6, face.data()));
    return Texture::fromMemory(name, bytes, ImageFormat::RGB8(), 4, 4, 1, 1,
                               Texture::Encoding(ImageFormat::RGB8(), FrameName::NONE), Texture::DIM_CUBE_MAP, true,
                               Texture::Preprocess::defaults(), false);
}

struct SpecHash {
    size_t operator()(const Texture::Specification& s) const { return s.hashCode(); }
};

// The table holds weak references, so caching a texture does not keep it alive. An entry can
// outlast its texture, which is why a found entry still has to be locked and tested.
struct SpecCache {
    std::mutex mutex;
    std::unordered_map<Texture::Specification, std::weak_ptr<Texture>, SpecHash> table;
};
SpecCache& specCache() {
    static SpecCache c;
    return c;
}

std::shared_ptr<Texture> build(const Texture::Specification& s) {
    std::shared_ptr<Texture> t = s.alphaFilename.empty()
                                     ? Texture::fromFile(s.filename, s.encoding, s.dimension, s.generateMipMaps,
                                                         s.preprocess, s.assumeSRGBSpaceForAuto)
                                     : Texture::fromTwoFiles(s.filename, s.alphaFilename, s.encoding, s.dimension,
                                                             s.generateMipMaps, s.preprocess, s.assumeSRGBSpaceForAuto);
    // A loader can return null, for example when a 2D array pattern matches no file; the renaming
    // below needs a real texture.
    if (!t) return t;
    // A tinted white is named after its colour: multiply (0.5, 0, 0, 1) with add (0, 0, 0, 0)
    // gives the name of (0.5, 0, 0, 1). An explicit s.name is applied afterwards and wins.
    if (s.filename == "<white>" &&
        (s.encoding.readMultiplyFirst != Color4::one() || s.encoding.readAddSecond != Color4::zero())) {
        t->setName("Color4" + (s.encoding.readMultiplyFirst + s.encoding.readAddSecond).toString());
        TextureAccess::setBrowsable(*t, false);
    }
    if (!s.name.empty()) t->setName(s.name);
    return t;
}

} // namespace

const std::shared_ptr<Texture>& Texture::white() {
    static std::shared_ptr<Texture> t;
    if (!t) {
        const uint8 texel[3] = {255, 255, 255};
        t = fromPixelTransferBuffer("G3D::Texture::white", filledBuffer(4, 4, ImageFormat::RGB8(), texel),
                                    ImageFormat::RGB8(), DIM_2D, true, Preprocess::defaults());
    }
    return t;
}

const std::shared_ptr<Texture>& Texture::whiteCube() {
    static std::shared_ptr<Texture> t;
    if (!t) t = cubeOf("G3D::Texture::whiteCube", 255);
    return t;
}

const std::shared_ptr<Texture>& Texture::opaqueBlackCube() {
    static std::shared_ptr<Texture> t;
    if (!t) t = cubeOf("G3D::Texture::opaqueBlackCube", 0);
    return t;
}

namespace {
// Returns a reference into the caller's map. That stays valid as other dimensions are added,
// because std::map does not move its elements on insertion.
const std::shared_ptr<Texture>& ofDimension(std::map<Texture::Dimension, std::shared_ptr<Texture>>& table,
                                            Texture::Dimension d, const char* name, const uint8 texel[4]) {
    using enum Texture::Dimension;
    alwaysAssertM(d == DIM_2D || d == DIM_3D || d == DIM_2D_ARRAY, "Dimension must be 2D, 3D, or 2D Array");
    std::shared_ptr<Texture>& t = table[d];
    if (!t) {
        auto made = Texture::fromPixelTransferBuffer(name, filledBuffer(8, 8, ImageFormat::RGBA8(), texel),
                                                     ImageFormat::RGBA8(), d, true, Texture::Preprocess::defaults());
        t = made;
    }
    return t;
}
} // namespace

const std::shared_ptr<Texture>& Texture::zero(Dimension d) {
    static std::map<Dimension, std::shared_ptr<Texture>> table;
    const uint8 texel[4] = {0, 0, 0, 0};
    return ofDimension(table, d, "G3D::Texture::zero", texel);
}

const std::shared_ptr<Texture>& Texture::opaqueBlack(Dimension d) {
    static std::map<Dimension, std::shared_ptr<Texture>> table;
    const uint8 texel[4] = {0, 0, 0, 255};
    return ofDimension(table, d, "G3D::Texture::opaqueBlack", texel);
}

const std::shared_ptr<Texture>& Texture::gray() {
    static std::shared_ptr<Texture> t;
    if (!t) {
        // (0.5, 0.5, 0.5, 1) in 8 bits, rounded.
        const uint8 texel[4] = {128, 128, 128, 255};
        auto b = filledBuffer(8, 8, ImageFormat::RGBA8(), texel);
        // The pointer is used only while the buffer is mapped, so the upload sits between mapRead
        // and unmap.
        const void* data = b->mapRead();
        t = fromMemory("Gray", data, ImageFormat::RGBA8(), 8, 8, 1, 1, Encoding(ImageFormat::RGBA8()), DIM_2D, true,
                       Preprocess::defaults());
        b->unmap();
    }
    return t;
}

const std::shared_ptr<Texture>& Texture::uniformRandom() {
    static std::shared_ptr<Texture> t;
    if (!t) {
        // The fixed seed makes the generated values repeatable from run to run.
        Random rng(0xF018A4D2, true);
        const int size = 1024;
        auto buffer = GLPixelTransferBuffer::create(size, size, ImageFormat::RG16(), 1, GL_STREAM_COPY);
        uint16* p = static_cast<uint16*>(buffer->mapWrite());
        // Two channels per texel, so 1024 * 1024 * 2 = 2097152 values are written.
        for (int i = 0; i < size * size * 2; ++i) {
            const float u = rng.uniform();
            p[i] = uint16(std::floor(std::clamp(u, -1.0f, 1.0f) * 32767.0f + 0.5f));
        }
        buffer->unmap();
        const void* data = buffer->mapRead();
        std::shared_ptr<Texture> made;
        try {
            made = fromMemory("G3D::Texture::uniformRandom", data, ImageFormat::RG16(), size, size, 1, 1,
                              Encoding(ImageFormat::RG16()), DIM_2D, false, Preprocess::defaults());
        } catch (...) {
            // Ends the read mapping before the exception leaves. The static t is still null at
            // this point, so a later call starts over.
            buffer->unmap();
            throw;
        }
        buffer->unmap();
        made->visualization.documentGamma = 2.1f;
        made->visualization.min = 0.0f;
        made->visualization.max = 1.0f;
        t = made;
    }
    return t;
}

// Makes a new Texture object on each call but uploads no pixels: it wraps whiteCube's GL texture
// and gets its colour from the encoding's multiply term. The static inside whiteCube keeps the
// shared GL texture in existence.
std::shared_ptr<Texture> Texture::colorCube(const Color4& color) {
    const std::shared_ptr<Texture>& cube = whiteCube();
    const Encoding e(cube->format(), FrameName::NONE, color, Color4::zero());
    auto t = TextureAccess::adopt(color.toString(), cube->openGLID(), DIM_CUBE_MAP, e, cube->format()->opaque,
                                  AlphaFilter::ONE, 1);
    // The GL texture stays whiteCube's.
    TextureAccess::setOwning(*t, false);
    return t;
}

// Non-cachable specifications are built anew on each call. Otherwise a live cached texture is
// shared, and an exception from the loader passes through without touching the table.
std::shared_ptr<Texture> Texture::create(const Specification& s) {
    if (!s.cachable) return build(s);
    if (s.filename == "<white>" && s.alphaFilename.empty() && s.dimension == DIM_2D &&
        s.encoding.readMultiplyFirst == Color4::one() && s.encoding.readAddSecond == Color4::zero()) {
        return white();
    }
    SpecCache& c = specCache();
    {
        std::lock_guard<std::mutex> lock(c.mutex);
        const auto it = c.table.find(s);
        if (it != c.table.end()) {
            if (auto live = it->second.lock()) return live;
        }
    }
    // Built with the mutex released, so a slow load does not hold up other lookups. Two threads
    // that miss on the same specification each build a texture, and the later store stays in the
    // table.
    std::shared_ptr<Texture> t = build(s);
    std::lock_guard<std::mutex> lock(c.mutex);
    // A null result is stored as an empty reference, which fails to lock next time, so the load is
    // tried again.
    c.table[s] = t;
    return t;
}

// Linear search with an exact, case-sensitive match. If several textures share a name, the first
// in registry order is returned; with no match the result is null.
std::shared_ptr<Texture> Texture::getTextureByName(const std::string& name) {
    Array<std::shared_ptr<Texture>> all;
    TextureInternal::liveTextures(all);
    for (const auto& t : all) {
        if (t->name() == name) return t;
    }
    return nullptr;
}

void Texture::getAllTextures(Array<std::shared_ptr<Texture>>& textures) { TextureInternal::liveTextures(textures); }

// Appends without clearing what the caller's array already holds. The strong references in all
// last only for this call.
void Texture::getAllTextures(Array<std::weak_ptr<Texture>>& textures) {
    Array<std::shared_ptr<Texture>> all;
    TextureInternal::liveTextures(all);
    for (const auto& t : all) textures.append(t);
}

// Drops only weak references, so textures in use live on; the next create for the same
// specification builds a separate one.
void Texture::clearCache() {
    SpecCache& c = specCache();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.table.clear();
}

} // namespace G3D::Core
