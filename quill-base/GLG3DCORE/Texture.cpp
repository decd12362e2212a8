/*
 * Creates GL textures from memory, pixel buffers and images, or wraps ids that exist already. Most
 * factories end in fromMemory, which picks the format, uploads the levels and faces, and hands the
 * id to a constructor that reads the size back and sets the sampler state.
 * m_destroyGLTextureInDestructor decides whether the GL texture dies with the object. The sampler
 * settings last sent are cached, so that later updates send only what changed. All GL work needs a
 * current context and changes its texture bindings.
 */
#include "GLG3DCORE/Texture.h"
#include "G3D/CPUPixelTransferBuffer.h"
#include "G3D/Image.h"
#include "G3D/Image3.h"
#include "G3D/debugAssert.h"
#include "GLG3DCORE/GLPixelTransferBuffer.h"
#include "GLG3DCORE/TextureInternal.h"
#include "Shellkit.h"
#include <glad/gl.h>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <vector>

namespace G3D::Core {

namespace TextureInternal {

// The counter is handed out by reference, and the constructors, the destructor and generateMipMaps
// add to it or take from it directly.
int64& memoryCounter() {
    static int64 bytes = 0;
    return bytes;
}

namespace {
// The table holds weak pointers, so being listed does not keep a texture alive. The entry of a
// dead texture stays until a new one at the same address overwrites it; liveTextures passes over
// it.
struct Registry {
    std::mutex mutex;
    std::map<const Texture*, std::weak_ptr<Texture>> table;
};
Registry& registry() {
    static Registry r;
    return r;
}
} // namespace

// This needs a shared_ptr that already owns the texture, so it cannot be called from a Texture
// constructor.
void registerTexture(const std::shared_ptr<Texture>& t) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.table[t.get()] = t;
}

void liveTextures(Array<std::shared_ptr<Texture>>& out) {
    // The lock is held just while the weak pointers are copied. Turning them into shared ones
    // afterwards means that no texture can be destroyed under the mutex. Results are added to out,
    // which is not emptied first.
    std::vector<std::weak_ptr<Texture>> copy;
    {
        Registry& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        for (const auto& [key, weak] : r.table) copy.push_back(weak);
    }
    for (const auto& weak : copy) {
        if (auto t = weak.lock()) out.append(t);
    }
}

} // namespace TextureInternal

namespace {

// NaN marks statistics that were not computed. It compares unequal to everything, itself included,
// so it has to be tested with isnan.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const Color4 kNaNColor(kNaN, kNaN, kNaN, kNaN);
const char* const kOutOfMemory = "The texture map was too large (GL_OUT_OF_MEMORY)";

GLuint newGLTextureID() {
    GLuint id = 0;
    glGenTextures(1, &id);
    if (Shellkit::err) *Shellkit::err << "Create New Texture ID: " << id << std::endl;
    return id;
}

// Throws on out-of-memory; any other pending error is read and dropped.
void checkOutOfMemory(GLuint textureToDrop) {
    // glGetError hands out one recorded error at a time, so it is called until nothing is left.
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        if (e == GL_OUT_OF_MEMORY) {
            // The remaining errors are drained so that they do not show up at some later check.
            // The texture is deleted here because no Texture object owns the id yet.
            while (glGetError() != GL_NO_ERROR) {}
            glDeleteTextures(1, &textureToDrop);
            throw std::string(kOutOfMemory);
        }
    }
}

// A texture that has just level 0 is incomplete under GL's own default filter, which expects
// mip-maps. Nearest filtering without them makes it usable at once.
Sampler uploadDefaults() {
    Sampler s;
    s.interpolateMode = InterpolateMode::NEAREST_NO_MIPMAP;
    return s;
}

struct Stats {
    Color4 min = kNaNColor, max = kNaNColor, mean = kNaNColor;
    AlphaFilter hint = AlphaFilter::DETECT;
};

// Filled on the first call. The exponent 2.15 gives the curve: 128 becomes 255 * (128 / 255)^2.15,
// which rounds to 58.
const uint8* srgbToLinearTable() {
    static uint8 table[256];
    static bool filled = false;
    if (!filled) {
        for (int i = 0; i < 256; ++i) table[i] = uint8(std::lround(255.0 * std::pow(i / 255.0, 2.15)));
        table[255] = 255;
        filled = true;
    }
    return table;
}

// Measures one tightly packed image in 8-bit RGB or RGBA, with or without sRGB. For other formats
// and for null bytes the result keeps its NaN colors and the DETECT hint. sRGB colors are made
// linear before they are counted; alpha is taken as stored.
Stats computeStats(const void* bytes, const ImageFormat* format, int width, int height,
                   const Texture::Encoding& encoding) {
    Stats s;
    if (!bytes || !format || width <= 0 || height <= 0) return s;
    const int ifmt = format->openGLFormat;
    if (ifmt != GL_RGB8 && ifmt != GL_RGBA8 && ifmt != GL_SRGB8 && ifmt != GL_SRGB8_ALPHA8) return s;
    const int channels = (ifmt == GL_RGB8 || ifmt == GL_SRGB8) ? 3 : 4;
    const bool srgb = ifmt == GL_SRGB8 || ifmt == GL_SRGB8_ALPHA8;
    const uint8* decode = srgb ? srgbToLinearTable() : nullptr;
    int lo[4] = {255, 255, 255, 255}, hi[4] = {0, 0, 0, 0};
    double mean[4] = {0, 0, 0, 0};
    bool fractionalAlpha = false;
    const uint8* p = static_cast<const uint8*>(bytes);
    for (int y = 0; y < height; ++y) {
        // A row is summed in integers, which is exact, and scaled to 0..1 once at its end. Two
        // pixels with 0 and 255 sum to 255, and 255 / (2 * 255) gives 0.5; the division by height
        // comes after the last row.
        int64 rowSum[4] = {0, 0, 0, 0};
        for (int x = 0; x < width; ++x, p += channels) {
            for (int c = 0; c < channels; ++c) {
                int v = p[c];
                if (decode && c < 3) v = decode[v];
                rowSum[c] += v;
                if (v < lo[c]) lo[c] = v;
                if (v > hi[c]) hi[c] = v;
            }
            if (channels == 4 && p[3] != 0 && p[3] != 255) fractionalAlpha = true;
        }
        for (int c = 0; c < channels; ++c) mean[c] += double(rowSum[c]) * (1.0 / (double(width) * 255.0));
        // Without an alpha channel each row counts as fully opaque, so the mean alpha comes out as
        // 1.
        if (channels == 3) mean[3] += 1.0;
    }
    for (double& m : mean) m /= height;
    s.mean = Color4(float(mean[0]), float(mean[1]), float(mean[2]), float(mean[3]));
    s.min = Color4(lo[0] / 255.0f, lo[1] / 255.0f, lo[2] / 255.0f, channels == 4 ? lo[3] / 255.0f : 1.0f);
    s.max = Color4(hi[0] / 255.0f, hi[1] / 255.0f, hi[2] / 255.0f, channels == 4 ? hi[3] / 255.0f : 1.0f);

    // The hint has to describe alpha as the shader sees it, after the encoding's multiply and add.
    const float mulA = encoding.readMultiplyFirst.a, addA = encoding.readAddSecond.a;
    switch (ifmt) {
        case GL_RGB8: s.hint = AlphaFilter::ONE; break;
        case GL_SRGB8: s.hint = (mulA + addA == 1.0f) ? AlphaFilter::ONE : AlphaFilter::BLEND; break;
        case GL_RGBA8:
            // With a lowest alpha of 0, a multiplier of 0 and an addend of 1, this is 0 + 255, so
            // the texture is opaque whatever its bytes say.
            if (float(lo[3]) * mulA + addA * 255.0f == 255.0f) {
                s.hint = AlphaFilter::ONE;
            } else if (fractionalAlpha) {
                // BINARY is possible just when all stored alphas are 0 or 255 and the encoding
                // leaves them as they are. A scaled or shifted alpha may land in between, so that
                // case blends.
                s.hint = AlphaFilter::BLEND;
            } else if (mulA == 1.0f && addA == 0.0f) {
                s.hint = AlphaFilter::BINARY;
            } else {
                s.hint = AlphaFilter::BLEND;
            }
            break;
        default:
            s.hint = fractionalAlpha ? AlphaFilter::BLEND : (lo[3] == 255 ? AlphaFilter::ONE : AlphaFilter::BINARY);
            break;
    }
    return s;
}

// One level of one face.
void createTexture(GLenum target, int level, const void* bytes, const ImageFormat* bytesFormat,
                   const ImageFormat* format, int width, int height, int depth, int numSamples) {
    // base and type describe the bytes handed in, internal the storage wanted on the GPU; GL
    // converts between the two. Null bytes reserve the storage without filling it, as long as no
    // unpack buffer is bound.
    const GLenum base = GLenum(bytesFormat->openGLBaseFormat), type = GLenum(bytesFormat->openGLDataFormat);
    const GLint internal = format->openGLFormat;
    switch (target) {
        case GL_TEXTURE_1D: glTexImage1D(target, level, internal, width, 0, base, type, bytes); break;
        case GL_TEXTURE_3D:
        case GL_TEXTURE_2D_ARRAY:
            glTexImage3D(target, level, internal, width, height, depth, 0, base, type, bytes);
            break;
        case GL_TEXTURE_2D:
        case GL_TEXTURE_RECTANGLE:
        case GL_TEXTURE_2D_MULTISAMPLE:
        case GL_TEXTURE_CUBE_MAP_POSITIVE_X:
        case GL_TEXTURE_CUBE_MAP_NEGATIVE_X:
        case GL_TEXTURE_CUBE_MAP_POSITIVE_Y:
        case GL_TEXTURE_CUBE_MAP_NEGATIVE_Y:
        case GL_TEXTURE_CUBE_MAP_POSITIVE_Z:
        case GL_TEXTURE_CUBE_MAP_NEGATIVE_Z:
            if (bytesFormat->compressed) {
                // The size in whole 4 x 4 blocks.
                const GLsizei n = ((width + 3) / 4) * ((height + 3) / 4) * (bytesFormat->cpuBitsPerPixel / 8);
                glCompressedTexImage2D(target, level, GLenum(bytesFormat->openGLFormat), width, height, 0, n, bytes);
            } else if (target == GL_TEXTURE_2D_MULTISAMPLE) {
                // GL takes neither data nor a level for multisample storage, so bytes and level go
                // unused.
                glTexImage2DMultisample(target, numSamples, GLenum(internal), width, height, GL_FALSE);
            } else {
                glTexImage2D(target, level, internal, width, height, 0, base, type, bytes);
            }
            break;
        default: break;
    }
}

GLint wrapParameter(WrapMode m) {
    switch (m) {
        case WrapMode::TILE: return GL_REPEAT;
        case WrapMode::CLAMP: return GL_CLAMP_TO_EDGE;
        case WrapMode::ZERO: return GL_CLAMP_TO_BORDER;
        default: return 0;
    }
}

void setWrap(GLenum target, WrapMode mode) {
    // GL_CLAMP_TO_BORDER reads the border color outside the image, so ZERO gives zeros only if
    // that color is zero as well.
    if (mode == WrapMode::ZERO) {
        const float clear[4] = {0, 0, 0, 0};
        glTexParameterfv(target, GL_TEXTURE_BORDER_COLOR, clear);
    }
    const GLint w = wrapParameter(mode);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, w);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, w);
    glTexParameteri(target, GL_TEXTURE_WRAP_R, w);
}

bool usesMipLevels(GLenum target, InterpolateMode m) {
    // Rectangle and multisample textures have no levels beyond the first, whatever the sampler
    // asks for.
    return target != GL_TEXTURE_RECTANGLE && target != GL_TEXTURE_2D_MULTISAMPLE && requiresMipMaps(m);
}

void setMipLevels(GLenum target, const Sampler& s) {
    // The LOD pair clamps the level a lookup computes, while MAX_LEVEL also limits which levels
    // must exist for the texture to be complete.
    glTexParameteri(target, GL_TEXTURE_MAX_LOD, s.maxMipMap);
    glTexParameteri(target, GL_TEXTURE_MIN_LOD, s.minMipMap);
    glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, s.maxMipMap);
}

// GL has no mip-map variants for magnification, so the mip-map part of a mode shows up in min
// alone.
void setFilters(GLenum target, InterpolateMode m) {
    GLint mag, min;
    switch (m) {
        case InterpolateMode::TRILINEAR_MIPMAP: mag = GL_LINEAR, min = GL_LINEAR_MIPMAP_LINEAR; break;
        case InterpolateMode::BILINEAR_MIPMAP: mag = GL_LINEAR, min = GL_LINEAR_MIPMAP_NEAREST; break;
        case InterpolateMode::NEAREST_MIPMAP: mag = GL_NEAREST, min = GL_NEAREST_MIPMAP_NEAREST; break;
        case InterpolateMode::BILINEAR_NO_MIPMAP: mag = GL_LINEAR, min = GL_LINEAR; break;
        case InterpolateMode::NEAREST_NO_MIPMAP: mag = GL_NEAREST, min = GL_NEAREST; break;
        // Returning keeps mag and min from being used without a value.
        default: return;
    }
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, min);
}

void setDepthCompare(GLenum target, DepthReadMode m) {
    if (m == DepthReadMode::DEPTH_NORMAL) {
        glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_NONE);
        return;
    }
    // With comparison on, a lookup returns the result of testing a reference depth against the
    // stored one, not the stored depth itself.
    glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(target, GL_TEXTURE_COMPARE_FUNC, m == DepthReadMode::DEPTH_LEQUAL ? GL_LEQUAL : GL_GEQUAL);
}

} // namespace

// -- dimensions --------------------------------------------------------------

GLenum Texture::dimensionToTarget(Dimension d, int numSamples) {
    // Sample counts of 0 and 1 both mean an ordinary texture, and the count matters for DIM_2D
    // alone. An unknown dimension gives 0, which generateMipMaps checks for.
    switch (d) {
        case DIM_1D: return GL_TEXTURE_1D;
        case DIM_2D: return numSamples >= 2 ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D;
        case DIM_3D: return GL_TEXTURE_3D;
        case DIM_2D_RECT: return GL_TEXTURE_RECTANGLE;
        case DIM_CUBE_MAP: return GL_TEXTURE_CUBE_MAP;
        case DIM_2D_ARRAY: return GL_TEXTURE_2D_ARRAY;
        default: return 0;
    }
}

// Compares against toString's own names, so the two functions cannot drift apart, but a new
// dimension has to be added to this list too. An unknown name gives DIM_2D.
Texture::Dimension Texture::toDimension(const std::string& s) {
    for (Dimension d : {DIM_1D, DIM_2D, DIM_2D_ARRAY, DIM_2D_RECT, DIM_3D, DIM_CUBE_MAP}) {
        if (s == toString(d)) return d;
    }
    return DIM_2D;
}

const char* Texture::toString(Dimension d) {
    switch (d) {
        case DIM_1D: return "DIM_1D";
        case DIM_2D: return "DIM_2D";
        case DIM_2D_ARRAY: return "DIM_2D_ARRAY";
        case DIM_2D_RECT: return "DIM_2D_RECT";
        case DIM_3D: return "DIM_3D";
        case DIM_CUBE_MAP: return "DIM_CUBE_MAP";
        default: return "ERROR";
    }
}

// -- construction ------------------------------------------------------------

Texture::Texture() : m_min(kNaNColor), m_max(kNaNColor), m_mean(kNaNColor) {
    m_cachedSamplerSettings = Sampler::defaults();
}

// Wraps an id whose level 0 must already be specified, since the size is read back from GL. A
// multiplier other than 1 on alpha makes even an opaque format count as not opaque.
Texture::Texture(const std::string& name, GLuint textureID, Dimension dimension, const Encoding& encoding, bool opaque,
                 AlphaFilter alphaFilter, int numSamples)
    : m_textureID(textureID), m_destroyGLTextureInDestructor(true), m_cachedSamplerSettings(uploadDefaults()),
      m_name(name), m_dimension(dimension), m_opaque(opaque && encoding.readMultiplyFirst.a == 1.0f),
      m_encoding(encoding), m_min(kNaNColor), m_max(kNaNColor), m_mean(kNaNColor), m_detectedHint(alphaFilter),
      m_numSamples(numSamples) {
    const GLenum target = openGLTextureTarget();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(target, textureID);
    // GL does not answer level queries for a cube map as a whole, so one face speaks for all six.
    const GLenum query = dimension == DIM_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X : target;
    GLint w = 0, h = 0, d = 1;
    glGetTexLevelParameteriv(query, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(query, 0, GL_TEXTURE_HEIGHT, &h);
    if (target == GL_TEXTURE_3D || target == GL_TEXTURE_2D_ARRAY)
        glGetTexLevelParameteriv(query, 0, GL_TEXTURE_DEPTH, &d);
    m_width = w;
    m_height = h;
    m_depth = d;
    // GL is brought in line with the cache here, because updateSamplerParameters later sends
    // differences from the cache alone.
    setAllSamplerParameters(target, m_cachedSamplerSettings);
    TextureInternal::memoryCounter() += sizeInMemory();
}

// Uploads bytes[0], one buffer per face; further levels are not looked at. The size comes from the
// first buffer and is used for all faces, so the others must hold at least as much.
Texture::Texture(const Array<Array<std::shared_ptr<PixelTransferBuffer>>>& bytes, const Encoding& encoding,
                 Dimension dimension)
    : m_destroyGLTextureInDestructor(true), m_dimension(dimension), m_encoding(encoding), m_min(kNaNColor),
      m_max(kNaNColor), m_mean(kNaNColor) {
    m_cachedSamplerSettings = Sampler::defaults();
    // The object then has no GL texture, and the destructor leaves an id of 0 alone.
    if (bytes.size() == 0 || bytes[0].size() == 0 || !bytes[0][0]) return;
    const auto& first = bytes[0][0];
    if (!m_encoding.format) m_encoding.format = first->format();
    m_textureID = newGLTextureID();
    m_width = first->width();
    m_height = first->height();
    m_depth = first->depth();
    m_opaque = m_encoding.format->opaque && m_encoding.readMultiplyFirst.a == 1.0f;
    const GLenum target = openGLTextureTarget();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(target, m_textureID);
    setAllSamplerParameters(target, m_cachedSamplerSettings);
    GLint oldAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &oldAlignment);
    // Rows are packed without padding. Three RGB8 pixels take 9 bytes, but under GL's default
    // alignment of 4 the next row would be looked for at byte 12. The setting belongs to the whole
    // context, so the old value is put back after the uploads.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int f = 0; f < bytes[0].size(); ++f) {
        const auto& buffer = bytes[0][f];
        const GLenum faceTarget = dimension == DIM_CUBE_MAP ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f) : target;
        const GLenum base = GLenum(buffer->format()->openGLBaseFormat);
        const GLenum type = GLenum(buffer->format()->openGLDataFormat);
        if (auto gl = std::dynamic_pointer_cast<GLPixelTransferBuffer>(buffer)) {
            // While an unpack buffer is bound, GL takes the data pointer as an offset into it, so
            // nullptr means its start. It has to be unbound again, or the next upload from plain
            // memory would have its address read as an offset.
            gl->bindAsUnpackBuffer();
            glTexImage2D(faceTarget, 0, m_encoding.format->openGLFormat, m_width, m_height, 0, base, type, nullptr);
            gl->unbindAsUnpackBuffer();
        } else {
            const void* data = buffer->mapRead();
            glTexImage2D(faceTarget, 0, m_encoding.format->openGLFormat, m_width, m_height, 0, base, type, data);
            buffer->unmap();
        }
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, oldAlignment);
    TextureInternal::memoryCounter() += sizeInMemory();
}

Texture::~Texture() {
    if (!m_destroyGLTextureInDestructor || m_textureID == 0) return;
    // The size is worked out from the members, so it has to be taken off while they still describe
    // the texture.
    TextureInternal::memoryCounter() -= sizeInMemory();
    glDeleteTextures(1, &m_textureID);
    m_textureID = 0;
}

// The outer index of bytes is the mip level and the inner one the face: bytes[2][4] is the +Z face
// of the third level. width and height are those of level 0. Running out of GL memory throws a
// std::string.
std::shared_ptr<Texture> Texture::fromMemory(const std::string& name, const Array<Array<const void*>>& bytes,
                                             const ImageFormat* bytesFormat, int width, int height, int depth,
                                             int numSamples, const Encoding& encodingIn, Dimension dimension,
                                             bool generateMipMaps, const Preprocess& preprocess,
                                             bool preferSRGBForAuto) {
    if (!bytesFormat || bytes.size() == 0) {
        alwaysAssertM(bytesFormat && bytes.size() > 0, "Texture::fromMemory needs a format and at least one level");
        return nullptr;
    }
    // 1. Preprocessing works on copies.
    std::vector<std::vector<uint8>> copies;
    Array<Array<const void*>> data = bytes;
    // Other formats are uploaded as they came, whatever preprocess asks for.
    const bool eightBit =
        bytesFormat == ImageFormat::R8() || bytesFormat == ImageFormat::RGB8() || bytesFormat == ImageFormat::RGBA8();
    if (preprocess.changesData() && eightBit) {
        int w = width, h = height;
        for (auto& level : data) {
            // The byte size of one image: 4 x 2 pixels at 24 bits and depth 1 give 0.125 * 4 * 24
            // * 2 = 24.
            const size_t n = size_t(std::ceil(0.125 * double(w) * bytesFormat->cpuBitsPerPixel * h * depth));
            for (auto& face : level) {
                if (!face) continue;
                // Growing copies moves the inner vectors but not their heap storage, so pointers
                // put into data earlier stay valid. The caller's bytes are not touched, and copies
                // must live until the uploads are done.
                copies.emplace_back(static_cast<const uint8*>(face), static_cast<const uint8*>(face) + n);
                preprocess.modulateImage(bytesFormat->code, copies.back().data(), n);
                face = copies.back().data();
            }
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
        }
    }

    // 2. Format.
    Encoding encoding = encodingIn;
    if (!encoding.format) encoding.format = preferSRGBForAuto ? ImageFormat::getSRGBFormat(bytesFormat) : bytesFormat;
    // Compressed blocks are handed to GL as they are, so the stored format must be that of the
    // bytes, whatever the encoding asked for.
    if (bytesFormat->compressed) encoding.format = bytesFormat;

    // 3, 4.
    const GLuint id = newGLTextureID();
    const GLenum target = dimensionToTarget(dimension, numSamples);
    glActiveTexture(GL_TEXTURE0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(target, id);

    // 5.
    Stats stats;
    int w = width, h = height;
    for (const auto& level : data) {
        // The loop runs by reference over contiguous storage, so the distance from the first
        // element is the level number.
        const int levelIndex = int(&level - data.data());
        for (int f = 0; f < level.size(); ++f) {
            // Six images in a level are taken as the faces of a cube, in GL's order from +X to -Z.
            const GLenum faceTarget = level.size() == 6 ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f) : target;
            if (preprocess.computeMinMaxMean) stats = computeStats(level[f], bytesFormat, w, h, encoding);
            createTexture(faceTarget, levelIndex, level[f], bytesFormat, encoding.format, w, h, depth, numSamples);
            checkOutOfMemory(id);
        }
        // Sizes halve and round down but never drop below 1: a width of 5 goes 5, 2, 1, 1.
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }

    // 6.
    std::shared_ptr<Texture> t(
        new Texture(name, id, dimension, encoding, encoding.format->opaque, stats.hint, numSamples));
    t->m_width = width;
    t->m_height = height;
    t->m_depth = depth;
    t->m_min = stats.min;
    t->m_max = stats.max;
    t->m_mean = stats.mean;
    // 7.
    if (generateMipMaps && data.size() == 1) {
        t->generateMipMaps();
    } else if (data.size() > 1) {
        t->m_hasMipMaps = true;
    }
    // 8.
    TextureInternal::registerTexture(t);
    return t;
}

// Passes the pointer on as one level with one face. A null pointer just reserves storage, which is
// how createEmpty uses it.
std::shared_ptr<Texture> Texture::fromMemory(const std::string& name, const void* bytes, const ImageFormat* bytesFormat,
                                             int width, int height, int depth, int numSamples, const Encoding& encoding,
                                             Dimension dimension, bool generateMipMaps, const Preprocess& preprocess) {
    Array<Array<const void*>> levels;
    levels.append(Array<const void*>{bytes});
    return fromMemory(name, levels, bytesFormat, width, height, depth, numSamples, encoding, dimension, generateMipMaps,
                      preprocess, false);
}

std::shared_ptr<Texture> Texture::fromPixelTransferBuffer(const std::string& name,
                                                          const std::shared_ptr<PixelTransferBuffer>& buffer,
                                                          const ImageFormat* desiredFormat, Dimension dimension,
                                                          bool generateMipMaps, const Preprocess& preprocess) {
    if (!buffer) {
        alwaysAssertM(buffer, "Texture::fromPixelTransferBuffer needs a buffer");
        return nullptr;
    }
    if (!desiredFormat) desiredFormat = buffer->format();
    const void* data = buffer->mapRead();
    std::shared_ptr<Texture> t;
    // fromMemory throws when GL runs out of memory, and the buffer must not stay mapped then. On
    // the normal path GL has copied the pixels before fromMemory returns, so unmapping right after
    // it is fine.
    try {
        t = fromMemory(name, data, buffer->format(), buffer->width(), buffer->height(), buffer->depth(), 1,
                       Encoding(desiredFormat), dimension, generateMipMaps, preprocess);
    } catch (...) {
        buffer->unmap();
        throw;
    }
    buffer->unmap();
    return t;
}

std::shared_ptr<Texture> Texture::fromImage(const std::string& name, const std::shared_ptr<Image>& image,
                                            const ImageFormat* desiredFormat, Dimension dimension, bool generateMipMaps,
                                            const Preprocess& preprocess) {
    if (!image) return nullptr;
    return fromPixelTransferBuffer(name, image->toPixelTransferBuffer(), desiredFormat, dimension, generateMipMaps,
                                   preprocess);
}

std::shared_ptr<Texture> Texture::fromImage(const std::string& name, const std::shared_ptr<Image3>& image,
                                            const ImageFormat* desiredFormat, Dimension dimension, bool generateMipMaps,
                                            const Preprocess& preprocess) {
    if (!image) return nullptr;
    // The pixels go up straight from the image's own array, three floats each, with no transfer
    // buffer in between.
    return fromMemory(name, image->getCArray(), ImageFormat::RGB32F(), image->width(), image->height(), 1, 1,
                      Encoding(desiredFormat ? desiredFormat : ImageFormat::RGB32F()), dimension, generateMipMaps,
                      preprocess);
}

// Makes no GL call at all, so the size, encoding and dimension must be right as given. The GL
// texture remains the caller's and has to outlive this object.
std::shared_ptr<Texture> Texture::fromGLTexture(GLuint textureID, int width, int height, const Encoding& encoding,
                                                Dimension dimension, int depth) {
    std::shared_ptr<Texture> t(new Texture());
    t->m_textureID = textureID;
    t->m_width = width;
    t->m_height = height;
    t->m_depth = depth;
    t->m_dimension = dimension;
    t->m_encoding = encoding;
    // This fills just the cache. Later updates skip settings equal to it, so the GL texture is
    // taken to have them already.
    t->m_cachedSamplerSettings = uploadDefaults();
    t->m_opaque = false;
    t->m_detectedHint = AlphaFilter::BLEND;
    t->m_browsable = false;
    t->m_destroyGLTextureInDestructor = false;
    return t;
}

// Unlike the overload above, this one binds the texture, reads its size from GL and sets its
// sampler parameters. The id still belongs to the caller.
std::shared_ptr<Texture> Texture::fromGLTexture(const std::string& name, GLuint textureID, Dimension dimension,
                                                const Encoding& encoding, bool opaque, AlphaFilter alphaFilter,
                                                int numSamples) {
    std::shared_ptr<Texture> t(new Texture(name, textureID, dimension, encoding, opaque, alphaFilter, numSamples));
    t->m_destroyGLTextureInDestructor = false;
    return t;
}

std::shared_ptr<Texture> Texture::createEmpty(const std::string& name, int width, int height,
                                              const Encoding& encodingIn, Dimension dimension, bool generateMipMaps,
                                              int depth, int numSamples) {
    Encoding encoding = encodingIn;
    if (!encoding.format) {
        alwaysAssertM(encoding.format, "Texture::createEmpty needs a format; using RGBA8");
        encoding.format = ImageFormat::RGBA8();
    }
    const ImageFormat* format = encoding.format;
    std::shared_ptr<Texture> t;
    if (dimension == DIM_3D || dimension == DIM_2D_ARRAY) {
        const GLuint id = newGLTextureID();
        const GLenum target = dimensionToTarget(dimension);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(target, id);
        // The full chain is reserved down to a single texel. A 16 x 8 x 4 volume gives 1 +
        // log2(16) = 5 levels: 16 x 8 x 4, 8 x 4 x 2, 4 x 2 x 1, 2 x 1 x 1 and 1 x 1 x 1.
        const int levels = 1 + int(std::floor(std::log2(double(std::max({width, height, depth, 1})))));
        int w = width, h = height, d = depth;
        for (int l = 0; l < levels; ++l) {
            createTexture(target, l, nullptr, format, format, w, h, d, 1);
            checkOutOfMemory(id);
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
            // Array levels keep every layer, as GL requires of a complete array.
            if (dimension == DIM_3D) d = std::max(1, d / 2);
        }
        t.reset(new Texture(name, id, dimension, Encoding(format), format->opaque, AlphaFilter::DETECT, 1));
        t->m_width = width;
        t->m_height = height;
        t->m_depth = depth;
        TextureInternal::registerTexture(t);
    } else if (dimension == DIM_CUBE_MAP) {
        Array<Array<const void*>> faces;
        // Six null pointers make fromMemory reserve all six faces without uploading anything.
        faces.append(Array<const void*>(6, nullptr));
        t = fromMemory(name, faces, format, width, height, depth, numSamples, Encoding(format), dimension, false,
                       Preprocess::defaults(), false);
    } else {
        t = fromMemory(name, nullptr, format, width, height, depth, numSamples, Encoding(format), dimension, false,
                       Preprocess::defaults());
    }
    // The branches above build with the bare format, so the caller's complete encoding is put in
    // place here.
    t->m_encoding = encoding;
    if (generateMipMaps) t->generateMipMaps();
    return t;
}

// -- operations --------------------------------------------------------------

void Texture::generateMipMaps() {
    const GLenum target = openGLTextureTarget();
    // Rectangle and multisample textures have no mip-maps.
    if (target == GL_TEXTURE_RECTANGLE || target == GL_TEXTURE_2D_MULTISAMPLE || target == 0) return;
    // sizeInMemory depends on m_hasMipMaps, so the old size has to be taken before the flag is
    // set.
    const int before = sizeInMemory();
    glBindTexture(target, m_textureID);
    glGenerateMipmap(target);
    if (Shellkit::err) *Shellkit::err << "glGenerateMipmap: " << m_name << std::endl;
    m_hasMipMaps = true;
    // Keep the counter in step with what the destructor will take off.
    if (m_destroyGLTextureInDestructor) TextureInternal::memoryCounter() += sizeInMemory() - before;
}

// Estimates the size in bytes. For 16 x 16 at 32 bits, base is 1024; with mip-maps the loop adds
// 1024, 256 and 64 for widths 16, 8 and 4 and stops at 2, giving 1344. A cube map counts six times
// that.
int Texture::sizeInMemory() const {
    if (!m_encoding.format) return 0;
    int base = (m_encoding.format->openGLBitsPerPixel * m_depth * m_height * m_width) / 8;
    int total = base;
    if (m_hasMipMaps) {
        total = 0;
        for (int w = m_width, h = m_height; w > 2 && h > 2; w /= 2, h /= 2) {
            total += base;
            base /= 4;
        }
    }
    return m_dimension == DIM_CUBE_MAP ? total * 6 : total;
}

// Sends the settings without looking at the cache, for a texture that is new to this class. The
// texture must be bound to target. GL rejects sampler state such as wrap and filter on multisample
// textures, hence the tests.
void Texture::setAllSamplerParameters(GLenum target, const Sampler& s) {
    const bool multisample = target == GL_TEXTURE_2D_MULTISAMPLE;
    if (!multisample) setWrap(target, s.xWrapMode);
    if (usesMipLevels(target, s.interpolateMode)) setMipLevels(target, s);
    if (!multisample) setFilters(target, s.interpolateMode);
    if (s.mipBias != 0.0f) glTexParameterf(target, GL_TEXTURE_LOD_BIAS, s.mipBias);
    if (!multisample) setDepthCompare(target, s.depthReadMode);
}

// Sends what differs from the cached settings. It does not bind, so this texture must already be
// bound on the active unit; otherwise another texture would be changed while this one's cache is
// updated.
void Texture::updateSamplerParameters(const Sampler& s) {
    const GLenum target = openGLTextureTarget();
    const Sampler& old = m_cachedSamplerSettings;
    if (s.xWrapMode != old.xWrapMode) setWrap(target, s.xWrapMode);
    if ((s.minMipMap != old.minMipMap || s.maxMipMap != old.maxMipMap) && usesMipLevels(target, s.interpolateMode)) {
        setMipLevels(target, s);
    }
    if (s.interpolateMode != old.interpolateMode) setFilters(target, s.interpolateMode);
    if (s.mipBias != old.mipBias && s.mipBias != 0.0f) glTexParameterf(target, GL_TEXTURE_LOD_BIAS, s.mipBias);
    if (s.depthReadMode != old.depthReadMode) setDepthCompare(target, s.depthReadMode);
    // old is a reference to this same member, so the assignment has to come last; done earlier, it
    // would make all the comparisons above see no difference.
    m_cachedSamplerSettings = s;
}

int64 Texture::sizeOfAllTexturesInMemory() { return TextureInternal::memoryCounter(); }

} // namespace G3D::Core
