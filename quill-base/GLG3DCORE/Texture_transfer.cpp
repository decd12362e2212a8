/*
 * Moves texel data between textures, pixel buffers, images and the framebuffer, and describes a
 * texture to shaders. Readback goes through toPixelTransferBuffer(), on which toImage() and
 * getTexImage() are built; update() is the opposite direction. The resize and screen-copy
 * functions change storage in place under the same GL texture name. Where the size changes, the
 * shared memory counter is reduced before the dimension fields are altered and raised afterwards,
 * so both steps see the matching size. All of the transfers need a current GL context and alter
 * its bindings.
 */
#include "G3D/Color3.h"
#include "G3D/CoordinateFrame.h"
#include "G3D/Image.h"
#include "G3D/Matrix3.h"
#include "G3D/Vector2.h"
#include "G3D/Vector3.h"
#include "G3D/debugAssert.h"
#include "GLG3DCORE/GLPixelTransferBuffer.h"
#include "GLG3DCORE/Texture.h"
#include "GLG3DCORE/TextureInternal.h"
#include "GLG3DCORE/UniformTable.h"
#include <glad/gl.h>
#include <cmath>
#include <limits>

namespace G3D::Core {

namespace {

bool isSRGBFormat(const ImageFormat* f) { return f && f->sRGB; }

// GL binds a cube map as a whole but reads and writes it face by face, so the image calls need a
// different target from glBindTexture. The face constants are consecutive, which requires CubeFace
// to number its faces in GL order from POS_X.
GLenum faceTarget(const Texture& t, CubeFace face) {
    return t.isCubeMap() ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + int(face)) : t.openGLTextureTarget();
}

// The statistics describe the old texels. NaN marks them as unknown, and since NaN is unequal even
// to itself, testing for it takes isnan, not ==.
void forgetStats(Color4& min, Color4& max, Color4& mean) {
    const float n = std::numeric_limits<float>::quiet_NaN();
    min = max = mean = Color4(n, n, n, n);
}

// The targets a resize reallocates; a cube map is refused, then gets all six faces.
int resizeTargets(const Texture& t, GLenum targets[6]) {
    // The caller passes room for six targets, and the return value says how many were filled. For
    // a cube map this first entry is overwritten by the +X face.
    targets[0] = t.openGLTextureTarget();
    if (t.dimension() != Texture::DIM_CUBE_MAP) return 1;
    _internal::handleAssertFailure("m_dimension != DIM_CUBE_MAP", "Cannot resize cube map textures", __FILE__,
                                   __LINE__);
    for (int f = 0; f < 6; ++f) targets[f] = GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f);
    return 6;
}

} // namespace

std::shared_ptr<GLPixelTransferBuffer> Texture::toPixelTransferBuffer(const ImageFormat* outFormat, int mipLevel,
                                                                      CubeFace face) const {
    // Null means the texture's own format.
    if (!outFormat) outFormat = format();
    if (isSRGBFormat(outFormat) && !isSRGBFormat(format())) {
        _internal::handleAssertFailure(
            "!isSRGBFormat(outFormat) || isSRGBFormat(format())",
            "glGetTexImage doesn't do sRGB conversion, so we need to first copy an RGB texture to sRGB on the GPU. "
            "However, this functionality is broken as of the time of writing this code",
            __FILE__, __LINE__);
    }
    // Decided before outFormat is replaced below. Otherwise an sRGB cube map read in its own
    // format would look like a request for linear data and be converted.
    const bool convert = isSRGBFormat(format()) && !isSRGBFormat(outFormat) && isCubeMap();
    if (outFormat == format()) {
        // Asking for the linear twin of the same layout returns the stored bytes as they are,
        // still sRGB-encoded. The buffer, and an Image made from it, then report RGB8 or RGBA8.
        if (outFormat == ImageFormat::SRGB8()) outFormat = ImageFormat::RGB8();
        if (outFormat == ImageFormat::SRGBA8()) outFormat = ImageFormat::RGBA8();
    }
    // Depth shrinks with the mip level for a 3D texture, but an array keeps all its layers at
    // every level. A 3D depth of 16 at level 2 is 4, while an array of 16 stays 16.
    const int d = m_dimension == DIM_3D ? (m_depth >> mipLevel) : m_dimension == DIM_2D_ARRAY ? m_depth : 1;
    auto buffer =
        GLPixelTransferBuffer::create(m_width >> mipLevel, m_height >> mipLevel, outFormat, d, GL_STATIC_READ);
    buffer->bindAsPackBuffer();
    glBindTexture(openGLTextureTarget(), m_textureID);
    GLint alignment = 4;
    const size_t stride = buffer->rowStride();
    bool restore = false;
    // GL allows pack alignments of 1, 2, 4 and 8, so a stride divisible by 8 suits them all and
    // the state query can be skipped.
    if (stride % 8 != 0) {
        glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
        if (stride % size_t(alignment) != 0) {
            const size_t r = stride % size_t(alignment);
            // GL would pad rows up to the alignment, and the rows would no longer fit the buffer's
            // stride. Picks a value that divides the stride: 9 bytes at alignment 4 leaves 1 and
            // gives 1, 6 leaves 2 and gives 2, and 12 at alignment 8 leaves 4 and gives 4.
            glPixelStorei(GL_PACK_ALIGNMENT, r == 4 ? 4 : (r % 2 == 1) ? 1 : 2);
            restore = true;
        }
    }
    // With a pack buffer bound, the null pointer is an offset of 0 into that buffer, not a memory
    // address. The buffer must stay bound until this call has been made.
    glGetTexImage(faceTarget(*this, face), mipLevel, GLenum(outFormat->openGLBaseFormat),
                  GLenum(outFormat->openGLDataFormat), nullptr);
    // Pack alignment is global GL state, so it is put back for later readbacks.
    if (restore) glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    glBindTexture(openGLTextureTarget(), 0);
    buffer->unbindAsPackBuffer();
    if (convert) {
        alwaysAssertM(outFormat == ImageFormat::RGB32F(), "CubeMap sRGB -> RGB conversion only supported for RGB32F "
                                                          "format output");
        float* p = static_cast<float*>(buffer->mapReadWrite());
        if (p) {
            // An RGB32F pixel is three floats of 4 bytes, hence the division by 12. The conversion
            // is done on the CPU, in place.
            for (size_t i = 0; i < buffer->size() / 12; ++i) {
                const Color3 c = Color3(p[3 * i], p[3 * i + 1], p[3 * i + 2]).sRGBToRGB();
                p[3 * i] = c.r;
                p[3 * i + 1] = c.g;
                p[3 * i + 2] = c.b;
            }
        }
        buffer->unmap();
    }
    return buffer;
}

std::shared_ptr<Image> Texture::toImage(const ImageFormat* outFormat, int mipLevel, CubeFace face) const {
    auto buffer = toPixelTransferBuffer(outFormat, mipLevel, face);
    // Uses the buffer's format instead of outFormat, which may be null or have been replaced
    // during the readback.
    auto image = Image::create(buffer->width(), buffer->height(), buffer->format());
    image->set(*buffer, 0, 0);
    return image;
}

void Texture::getTexImage(void* data, const ImageFormat* desiredFormat, CubeFace face, int mipLevel) const {
    // The caller owns data and must provide room for the whole mip level in the chosen format.
    toPixelTransferBuffer(desiredFormat, mipLevel, face)->getData(data);
}

// Writes src at the origin of one mip level. A smaller source replaces just that corner, and a
// null source is ignored.
void Texture::update(const std::shared_ptr<PixelTransferBuffer>& src, int mipLevel, CubeFace face) {
    if (!src) return;
    if (format()->openGLBaseFormat != src->format()->openGLBaseFormat) {
        _internal::handleAssertFailure("format()->openGLBaseFormat == src->format()->openGLBaseFormat",
                                       "Data must have the same number of channels as the texture: this = " +
                                           format()->name() + "  src = " + src->format()->name(),
                                       __FILE__, __LINE__);
    }
    // A source larger than the level would make GL refuse the whole write.
    const int lw = std::max(1, m_width >> mipLevel), lh = std::max(1, m_height >> mipLevel);
    const int ld = m_dimension == DIM_3D ? std::max(1, m_depth >> mipLevel) : m_depth;
    // Checked before a buffer is bound or mapped, so returning here leaves nothing to undo. Depth
    // is compared just for the dimensions that have one.
    if (src->width() > lw || src->height() > lh ||
        (src->depth() > ld && m_dimension != DIM_2D && m_dimension != DIM_CUBE_MAP && m_dimension != DIM_1D)) {
        alwaysAssertM(false, "Texture::update source is larger than level " + std::to_string(mipLevel) + " of \"" +
                                 m_name + "\"");
        return;
    }
    auto gl = std::dynamic_pointer_cast<GLPixelTransferBuffer>(src);
    // For a GL buffer the pointer stays null and means offset 0 in the bound unpack buffer. Other
    // sources are mapped, and the pointer is valid until unmap() below, so the upload has to
    // happen in between.
    const void* data = nullptr;
    if (gl) {
        gl->bindAsUnpackBuffer();
    } else {
        data = src->mapRead();
    }
    const GLenum target = openGLTextureTarget();
    glBindTexture(target, m_textureID);
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // Alignment 1 tells GL that rows follow each other without padding, whatever the width. The
    // previous value is restored at the end.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLenum t = faceTarget(*this, face);
    const GLenum base = GLenum(src->format()->openGLBaseFormat), type = GLenum(src->format()->openGLDataFormat);
    switch (m_dimension) {
        case DIM_1D: glTexSubImage1D(t, mipLevel, 0, src->width(), base, type, data); break;
        case DIM_2D:
        case DIM_CUBE_MAP: glTexSubImage2D(t, mipLevel, 0, 0, src->width(), src->height(), base, type, data); break;
        default:
            alwaysAssertM(dimension() == DIM_3D || dimension() == DIM_2D_ARRAY,
                          "Texture::update only works with 2D, 3D, cubemap, and 2D array textures");
            glTexSubImage3D(t, mipLevel, 0, 0, 0, src->width(), src->height(), src->depth(), base, type, data);
            break;
    }
    if (gl) {
        gl->unbindAsUnpackBuffer();
    } else {
        src->unmap();
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glBindTexture(target, 0);
}

void Texture::resize(int width, int height) {
    if (width == m_width && height == m_height) return;
    // Must come before the fields change, because sizeInMemory() has to report the old allocation
    // here.
    TextureInternal::memoryCounter() -= sizeInMemory();
    forgetStats(m_min, m_max, m_mean);
    m_width = width;
    m_height = height;
    m_depth = 1;
    const GLenum target = openGLTextureTarget();
    GLenum targets[6];
    const int n = resizeTargets(*this, targets);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(target, m_textureID);
    const ImageFormat* f = format();
    for (int i = 0; i < n; ++i) {
        // Multisample storage has its own call, which takes a sample count in place of a mip level
        // and cannot be given texel data.
        if (targets[i] == GL_TEXTURE_2D_MULTISAMPLE) {
            glTexImage2DMultisample(targets[i], m_numSamples, GLenum(f->openGLFormat), width, height, GL_FALSE);
        } else {
            // The null pointer allocates storage without filling it, so the old image is lost and
            // the contents are undefined until written.
            glTexImage2D(targets[i], 0, f->openGLFormat, width, height, 0, GLenum(f->openGLBaseFormat),
                         GLenum(f->openGLDataFormat), nullptr);
        }
    }
    TextureInternal::memoryCounter() += sizeInMemory();
}

void Texture::resize(int width, int height, int depth) {
    // A depth of 1 is handled by the two-dimensional overload.
    if (depth == 1) {
        resize(width, height);
        return;
    }
    if (width == m_width && height == m_height && depth == m_depth) return;
    TextureInternal::memoryCounter() -= sizeInMemory();
    forgetStats(m_min, m_max, m_mean);
    m_width = width;
    m_height = height;
    m_depth = depth;
    const GLenum target = openGLTextureTarget();
    GLenum targets[6];
    const int n = resizeTargets(*this, targets);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(target, m_textureID);
    const ImageFormat* f = format();
    for (int i = 0; i < n; ++i) {
        glTexImage3D(targets[i], 0, f->openGLFormat, width, height, depth, 0, GLenum(f->openGLBaseFormat),
                     GL_UNSIGNED_BYTE, nullptr);
    }
    TextureInternal::memoryCounter() += sizeInMemory();
}

void Texture::copyFromScreen(const Rect2D& rect, const ImageFormat* fmt) {
    glActiveTexture(GL_TEXTURE0);
    TextureInternal::memoryCounter() -= sizeInMemory();
    // Replaces the whole encoding, not just its format, so the previous read scale and offset do
    // not carry over.
    if (fmt) m_encoding = Encoding(fmt);
    m_width = int(rect.width());
    m_height = int(rect.height());
    m_depth = 1;
    const GLenum target = openGLTextureTarget();
    glBindTexture(target, m_textureID);
    glCopyTexImage2D(target, 0, GLenum(format()->openGLFormat), GLint(rect.x0() + 0.5f), GLint(rect.y0() + 0.5f),
                     GLsizei(rect.width() + 0.5f), GLsizei(rect.height() + 0.5f), 0);
    // Applies the cached sampler settings again to the texture that is still bound.
    setAllSamplerParameters(target, m_cachedSamplerSettings);
    TextureInternal::memoryCounter() += sizeInMemory();
}

void Texture::copyFromScreen(const Rect2D& rect, CubeFace face) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(openGLTextureTarget(), m_textureID);
    double viewport[4] = {0, 0, 0, 0};
    glGetDoublev(GL_VIEWPORT, viewport);
    // GL counts y from the bottom of the viewport and this overload takes it from the top, so the
    // lower edge is height minus y1: with a height of 600 and y1 of 100, the copy starts at 500.
    glCopyTexImage2D(faceTarget(*this, face), 0, GLenum(format()->openGLFormat), GLint(rect.x0() + 0.5),
                     GLint(viewport[3] - rect.y1() + 0.5), GLsizei(rect.width() + 0.5), GLsizei(rect.height() + 0.5),
                     0);
}

// Gives the camera orientation for rendering into one face of a cube map.
void Texture::getCameraRotation(CubeFace face, Matrix3& outMatrix) {
    const float halfPi = float(M_PI / 2);
    switch (face) {
        case CubeFace::POS_X: outMatrix = Matrix3::fromAxisAngle(Vector3::unitY(), -halfPi); break;
        case CubeFace::NEG_X: outMatrix = Matrix3::fromAxisAngle(Vector3::unitY(), halfPi); break;
        case CubeFace::POS_Y: outMatrix = CoordinateFrame::fromXYZYPRDegrees(0, 0, 0, 0, 90, 0).rotation; break;
        case CubeFace::NEG_Y: outMatrix = CoordinateFrame::fromXYZYPRDegrees(0, 0, 0, 0, -90, 0).rotation; break;
        case CubeFace::POS_Z: outMatrix = Matrix3::identity(); break;
        case CubeFace::NEG_Z: outMatrix = Matrix3::fromAxisAngle(Vector3::unitY(), float(M_PI)); break;
        default: alwaysAssertM(false, "");
    }
    // The negation and the half turn about z combine, up to rounding, into diag(1, 1, -1) on the
    // left, which flips the sign of the third row. For POS_Z the result is diag(1, 1, -1) itself.
    // The determinant is -1, so this is a mirroring matrix and not a pure rotation.
    outMatrix = Matrix3::fromAxisAngle(Vector3::unitZ(), float(M_PI)) * (outMatrix * -1.0f);
}

void Texture::setShaderArgs(UniformTable& args, const std::string& prefix, const Sampler& sampler) {
    // A prefix ending in '.' addresses the fields of a GLSL struct; otherwise the prefix is the
    // start of separate variable names.
    const bool structStyle = !prefix.empty() && prefix.back() == '.';
    // A macro name cannot contain a dot, so the notNull flag is a #define for plain prefixes and a
    // uniform for struct fields.
    if (prefix.find('.') == std::string::npos) {
        args.setMacro(prefix + "notNull", 1);
    } else if (structStyle) {
        args.setUniform(prefix + "notNull", true);
    }
    // The argument table holds a shared pointer, so the texture must already be owned by one when
    // this is called.
    const std::shared_ptr<Texture> self = std::static_pointer_cast<Texture>(shared_from_this());
    args.setUniform(prefix + (structStyle ? "sampler" : "buffer"), self, sampler);
    // Passed as optional, since a shader may read the texture without declaring the scale and
    // offset.
    args.setUniform(prefix + "readMultiplyFirst", m_encoding.readMultiplyFirst, true);
    args.setUniform(prefix + "readAddSecond", m_encoding.readAddSecond, true);
    // The type of size must agree with the shader's declaration: two components for a flat texture
    // in struct style, three otherwise. A 512 x 256 texture gives an invSize of (1/512, 1/256).
    if (structStyle && m_dimension != DIM_2D_ARRAY && m_dimension != DIM_3D) {
        const Vector2 size{float(m_width), float(m_height)};
        args.setUniform(prefix + "size", size);
        args.setUniform(prefix + "invSize", Vector2(1.0f / size.x, 1.0f / size.y));
    } else {
        const Vector3 size{float(m_width), float(m_height), float(m_depth)};
        args.setUniform(prefix + "size", size);
        args.setUniform(prefix + "invSize", Vector3(1.0f / size.x, 1.0f / size.y, 1.0f / size.z));
    }
}

TexelType Texture::texelType() const {
    const ImageFormat* f = format();
    if (f && f->numberFormat == ImageFormat::INTEGER_FORMAT) {
        // For integer formats the GL data type tells signed from unsigned. A missing format counts
        // as FLOAT.
        const int t = f->openGLDataFormat;
        return (t == GL_UNSIGNED_BYTE || t == GL_UNSIGNED_SHORT || t == GL_UNSIGNED_INT) ? TexelType::UNSIGNED_INTEGER
                                                                                         : TexelType::INTEGER;
    }
    return TexelType::FLOAT;
}

} // namespace G3D::Core
