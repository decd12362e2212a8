#pragma once
#include "GLG3D/CubeMapFiles.h"
#include "G3D/Array.h"
#include "G3D/BumpMapPreprocess.h"
#include "G3D/Color4.h"
#include "G3D/ImageFormat.h"
#include "G3D/Matrix4.h"
#include "G3D/Rect2D.h"
#include "G3D/ReferenceCountedObject.h"
#include "G3D/TextureEnums.h"
#include "GLG3DCORE/Sampler.h"
#include "GLG3DCORE/TexelType.h"
#include "GLG3DCORE/gltypes.h"
#include <memory>
#include <string>

namespace G3D {
class Any;
class BinaryInput;
class BinaryOutput;
class Image;
class Image3;
class Matrix3;
class PixelTransferBuffer;
} // namespace G3D

namespace G3D::Core {

class GLPixelTransferBuffer;
class UniformTable;

// An OpenGL texture of the canvas layer: owns (or wraps) one GL texture name
// and remembers its size, format, encoding, upload statistics and the
// sampler parameters set on it. Everything runs on the thread whose GL
// context is current.
class Texture : public ReferenceCountedObject {
public:
    // Valued by the GL target each binds to.
    enum Dimension : GLenum {
        DIM_1D = 0x0DE0,
        DIM_2D = 0x0DE1,
        DIM_3D = 0x806F,
        DIM_2D_RECT = 0x84F5,
        DIM_CUBE_MAP = 0x8513,
        DIM_2D_ARRAY = 0x8C1A
    };

    // How stored texels are read: value × readMultiplyFirst + readAddSecond,
    // the frame of vector data, and the pixel format wanted.
    class Encoding {
    public:
        FrameName frame;
        Color4 readMultiplyFirst;
        Color4 readAddSecond;
        // Null: chosen from the data at upload.
        const ImageFormat* format;

        Encoding() : Encoding(nullptr) {}
        Encoding(const ImageFormat* f)
            : frame(FrameName::NONE), readMultiplyFirst(Color4::one()), readAddSecond(Color4::zero()), format(f) {}
        Encoding(const ImageFormat* f, FrameName fr, const Color4& mul = Color4::one(),
                 const Color4& add = Color4::zero())
            : frame(fr), readMultiplyFirst(mul), readAddSecond(add), format(f) {}
        // A format name, a number or colour (the multiplier), or a table
        // with frame, readMultiplyFirst, readAddSecond and format.
        explicit Encoding(const Any& any);
        Any toAny() const;
        bool operator==(const Encoding& o) const {
            return frame == o.frame && readMultiplyFirst == o.readMultiplyFirst && readAddSecond == o.readAddSecond &&
                   format == o.format;
        }
        bool operator!=(const Encoding& o) const { return !(*this == o); }
    };

    // What happens to 8-bit image data before upload, and flags for the
    // upload code.
    class Preprocess {
    public:
        Color4 modulate = Color4::one();
        float gammaAdjust = 1.0f;
        float scaleFactor = 1.0f;
        bool computeMinMaxMean = true;
        bool computeNormalMap = false;
        BumpMapPreprocess bumpMapPreprocess;
        bool convertToPremultipliedAlpha = false;

        static const Preprocess& defaults();
        static Preprocess gamma(float g);
        static const Preprocess& none();
        static const Preprocess& quake();
        static const Preprocess& normalMap();

        Preprocess() = default;
        // A table named "Texture::Preprocess" or a preset call such as
        // Texture::Preprocess::gamma(2.2).
        explicit Preprocess(const Any& any);
        Any toAny() const;

        // Whether an upload of 8-bit data must change it.
        bool changesData() const {
            return modulate != Color4::one() || gammaAdjust != 1.0f || convertToPremultipliedAlpha;
        }
        // Modulates and gamma-adjusts n bytes of R8, RGB8 or RGBA8 pixels in
        // place (alpha stays), premultiplying RGBA8 when asked; other
        // formats are left alone.
        void modulateImage(ImageFormat::Code format, void* bytes, size_t n) const;
        bool operator==(const Preprocess& o) const;
        bool operator!=(const Preprocess& o) const { return !(*this == o); }
    };

    // How a texture is shown when inspected: channels, gamma, value range,
    // layer and mip level.
    class Visualization {
    public:
        enum Channels { RGB, R, G, B, RasL, GasL, BasL, AasL, MeanRGBasL, Luminance };
        Channels channels = RGB;
        float documentGamma = 1.0f;
        float min = 0.0f;
        float max = 1.0f;
        bool invertIntensity = false;
        int32 layer = 0;
        int32 mipLevel = 0;

        Visualization() = default;
        Visualization(Channels c, float gamma, float mn, float mx)
            : channels(c), documentGamma(gamma), min(mn), max(mx) {}
        // A table named "Texture::Visualization" or a preset call (sRGB() ...).
        explicit Visualization(const Any& any);
        Any toAny() const;

        static const Visualization& defaults();
        static const Visualization& linearRGB();
        static const Visualization& packedUnitVector();
        static const Visualization& radiance();
        static const Visualization& reflectivity();
        static const Visualization& sRGB();
        static const Visualization& unitVector();
        static const Visualization& depthBuffer();
        static const Visualization& bumpInAlpha();

        // Unknown text gives RGB.
        static Channels toChannels(const std::string& s);
        static const char* toString(Channels c);
        // Rows make the shown red, green and blue from (r, g, b, a).
        Matrix4 colorShiftMatrix() const;
        // The display shader's uniforms and its LAYER macro.
        void setShaderArgs(UniformTable& args) const;

        bool operator==(const Visualization& o) const {
            return channels == o.channels && documentGamma == o.documentGamma && min == o.min && max == o.max &&
                   invertIntensity == o.invertIntensity && layer == o.layer && mipLevel == o.mipLevel;
        }
        bool operator!=(const Visualization& o) const { return !(*this == o); }
    };

    // Everything create() needs to make a texture; equal specifications
    // share one cached texture.
    class Specification {
    public:
        // An image file, or a built-in such as "<white>".
        std::string filename;
        std::string alphaFilename;
        // Names the texture made; not part of equality or the text form.
        std::string name;
        Encoding encoding;
        Dimension dimension = DIM_2D;
        bool generateMipMaps = true;
        Preprocess preprocess = Preprocess::defaults();
        Visualization visualization = Visualization::defaults();
        bool assumeSRGBSpaceForAuto = false;
        bool cachable = true;

        Specification() = default;
        explicit Specification(const std::string& file) : filename(file) {}
        explicit Specification(const char* file) : filename(file) {}
        // A file name, a number or colour (a constant texture), or a table
        // named "Texture::Specification".
        explicit Specification(const Any& any);
        Any toAny() const;
        void serialize(BinaryOutput& b) const;
        void deserialize(BinaryInput& b);
        // Every field but the name.
        bool operator==(const Specification& o) const;
        bool operator!=(const Specification& o) const { return !(*this == o); }
        size_t hashCode() const;
    };

    // The six face files of a cube map.
    using CubeMapInfo = G3D::CubeMapInfo;

    // Creation.
    static std::shared_ptr<Texture> fromMemory(const std::string& name, const Array<Array<const void*>>& bytes,
                                               const ImageFormat* bytesFormat, int width, int height, int depth,
                                               int numSamples, const Encoding& encoding, Dimension dimension,
                                               bool generateMipMaps, const Preprocess& preprocess,
                                               bool preferSRGBForAuto);
    static std::shared_ptr<Texture> fromMemory(const std::string& name, const void* bytes,
                                               const ImageFormat* bytesFormat, int width, int height, int depth = 1,
                                               int numSamples = 1, const Encoding& encoding = Encoding(),
                                               Dimension dimension = DIM_2D, bool generateMipMaps = true,
                                               const Preprocess& preprocess = Preprocess::defaults());
    static std::shared_ptr<Texture> fromPixelTransferBuffer(const std::string& name,
                                                            const std::shared_ptr<PixelTransferBuffer>& buffer,
                                                            const ImageFormat* desiredFormat = nullptr,
                                                            Dimension dimension = DIM_2D, bool generateMipMaps = true,
                                                            const Preprocess& preprocess = Preprocess::defaults());
    static std::shared_ptr<Texture> fromImage(const std::string& name, const std::shared_ptr<Image>& image,
                                              const ImageFormat* desiredFormat = nullptr, Dimension dimension = DIM_2D,
                                              bool generateMipMaps = true,
                                              const Preprocess& preprocess = Preprocess::defaults());
    // Float RGB pixels; stored as RGB32F unless another format is asked for.
    static std::shared_ptr<Texture> fromImage(const std::string& name, const std::shared_ptr<Image3>& image,
                                              const ImageFormat* desiredFormat = nullptr, Dimension dimension = DIM_2D,
                                              bool generateMipMaps = true,
                                              const Preprocess& preprocess = Preprocess::defaults());
    // Wraps a GL texture without any GL call; never deletes it.
    static std::shared_ptr<Texture> fromGLTexture(GLuint textureID, int width, int height, const Encoding& encoding,
                                                  Dimension dimension, int depth = 1);
    // Adopts a GL texture, reading its size from GL; never deletes it.
    static std::shared_ptr<Texture> fromGLTexture(const std::string& name, GLuint textureID, Dimension dimension,
                                                  const Encoding& encoding, bool opaque = false,
                                                  AlphaFilter alphaFilter = AlphaFilter::DETECT, int numSamples = 1);
    static std::shared_ptr<Texture> fromGLTexture(const std::string& name, GLuint textureID, const Encoding& encoding,
                                                  Dimension dimension) {
        return fromGLTexture(name, textureID, dimension, encoding);
    }
    static std::shared_ptr<Texture> createEmpty(const std::string& name, int width, int height,
                                                const Encoding& encoding = Encoding(ImageFormat::RGBA8()),
                                                Dimension dimension = DIM_2D, bool generateMipMaps = false,
                                                int depth = 1, int numSamples = 1);

    // Files.
    static std::shared_ptr<Texture> fromFile(const std::string& filename, const Encoding& encoding = Encoding(),
                                             Dimension dimension = DIM_2D, bool generateMipMaps = true,
                                             const Preprocess& preprocess = Preprocess::defaults(),
                                             bool preferSRGBForAuto = false);
    static std::shared_ptr<Texture> fromFile(const std::string filename[6], const Encoding& encoding,
                                             Dimension dimension, bool generateMipMaps, const Preprocess& preprocess,
                                             bool preferSRGBForAuto);
    // Colour from one file, alpha from the first channel of another; empty
    // when an image cannot be read or the two sizes differ.
    static std::shared_ptr<Texture> fromTwoFiles(const std::string& filename, const std::string& alphaFilename,
                                                 const Encoding& encoding = Encoding(), Dimension dimension = DIM_2D,
                                                 bool generateMipMaps = true,
                                                 const Preprocess& preprocess = Preprocess::defaults(),
                                                 bool preferSRGBForAuto = false);
    static bool isSupportedImage(const std::string& filename);
    static const CubeMapInfo& cubeMapInfo(CubeMapConvention convention);
    static CubeMapConvention determineCubeConvention(const std::string& pattern);
    static void splitFilenameAtWildCard(const std::string& pattern, std::string& before, std::string& after);
    static void cubeMapFilenames(const std::string& pattern, std::string filename[6], CubeMapInfo& info);

    // Built-ins, made on first use in the context current then.
    static const std::shared_ptr<Texture>& white();
    static const std::shared_ptr<Texture>& whiteCube();
    static const std::shared_ptr<Texture>& opaqueBlackCube();
    static const std::shared_ptr<Texture>& zero(Dimension d = DIM_2D);
    static const std::shared_ptr<Texture>& opaqueBlack(Dimension d = DIM_2D);
    static const std::shared_ptr<Texture>& gray();
    static const std::shared_ptr<Texture>& uniformRandom();
    // A white cube map read through `color`; shares whiteCube's GL texture.
    static std::shared_ptr<Texture> colorCube(const Color4& color);
    static std::shared_ptr<Texture> create(const Specification& s);
    static std::shared_ptr<Texture> getTextureByName(const std::string& name);
    static void getAllTextures(Array<std::shared_ptr<Texture>>& textures);
    static void getAllTextures(Array<std::weak_ptr<Texture>>& textures);
    static void clearCache();
    // Bytes of every counted texture.
    static int64 sizeOfAllTexturesInMemory();

    static GLenum dimensionToTarget(Dimension d, int numSamples = 1);
    static Dimension toDimension(const std::string& s);
    static const char* toString(Dimension d);

    ~Texture() override;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    void generateMipMaps();
    int sizeInMemory() const;
    GLenum openGLTextureTarget() const { return dimensionToTarget(m_dimension, m_numSamples); }
    GLuint openGLID() const { return m_textureID; }
    Dimension dimension() const { return m_dimension; }
    const ImageFormat* format() const { return m_encoding.format; }
    const Encoding& encoding() const { return m_encoding; }
    const std::string& name() const { return m_name; }
    void setName(const std::string& n) { m_name = n; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    int depth() const { return m_depth; }
    bool isCubeMap() const { return m_dimension == DIM_CUBE_MAP; }
    Rect2D rect2DBounds() const { return Rect2D::xywh(0, 0, float(m_width), float(m_height)); }
    const Color4& min() const { return m_min; }
    const Color4& max() const { return m_max; }
    const Color4& mean() const { return m_mean; }
    AlphaFilter alphaFilter() const { return m_detectedHint; }
    int numSamples() const { return m_numSamples; }
    bool hasMipMaps() const { return m_hasMipMaps; }
    bool opaque() const { return m_opaque; }
    bool browsable() const { return m_browsable; }
    bool ownsGLTexture() const { return m_destroyGLTextureInDestructor; }
    const Sampler& cachedSamplerSettings() const { return m_cachedSamplerSettings; }

    // Sets every sampler parameter on the texture bound to `target`.
    static void setAllSamplerParameters(GLenum target, const Sampler& sampler);
    // Sets what differs from the cached settings; the caller binds.
    void updateSamplerParameters(const Sampler& sampler);

    // Read-back, update and arguments.
    std::shared_ptr<GLPixelTransferBuffer> toPixelTransferBuffer(const ImageFormat* outFormat = nullptr,
                                                                 int mipLevel = 0,
                                                                 CubeFace face = CubeFace::POS_X) const;
    std::shared_ptr<Image> toImage(const ImageFormat* outFormat = nullptr, int mipLevel = 0,
                                   CubeFace face = CubeFace::POS_X) const;
    void getTexImage(void* data, const ImageFormat* desiredFormat, CubeFace face = CubeFace::POS_X,
                     int mipLevel = 0) const;
    void update(const std::shared_ptr<PixelTransferBuffer>& src, int mipLevel = 0, CubeFace face = CubeFace::POS_X);
    void resize(int width, int height);
    void resize(int width, int height, int depth);
    void copyFromScreen(const Rect2D& rect, const ImageFormat* format = nullptr);
    void copyFromScreen(const Rect2D& rect, CubeFace face);
    static void getCameraRotation(CubeFace face, Matrix3& outMatrix);
    void setShaderArgs(UniformTable& args, const std::string& prefix, const Sampler& sampler);
    TexelType texelType() const;

    Visualization visualization;

private:
    friend class TextureAccess;

    // Adopting: takes the GL name, reads its size, sets sampler parameters.
    Texture(const std::string& name, GLuint textureID, Dimension dimension, const Encoding& encoding, bool opaque,
            AlphaFilter alphaFilter, int numSamples);
    // Empty, non-owning, no GL name.
    Texture();
    // Uploads level 0 of each face of the first level.
    explicit Texture(const Array<Array<std::shared_ptr<PixelTransferBuffer>>>& bytes,
                     const Encoding& encoding = Encoding(), Dimension dimension = DIM_2D);

    static std::shared_ptr<Texture> fromLoadedImages(const std::string& filename, const std::string names[6],
                                                     const CubeMapInfo& info, const Encoding& encoding,
                                                     Dimension dimension, bool generateMipMaps,
                                                     const Preprocess& preprocess, bool preferSRGBForAuto);

    GLuint m_textureID = 0;
    bool m_destroyGLTextureInDestructor = false;
    Sampler m_cachedSamplerSettings;
    std::string m_name;
    Dimension m_dimension = DIM_2D;
    bool m_opaque = false;
    Encoding m_encoding;
    int m_width = 0;
    int m_height = 0;
    int m_depth = 1;
    Color4 m_min;
    Color4 m_max;
    Color4 m_mean;
    AlphaFilter m_detectedHint = AlphaFilter::DETECT;
    int m_numSamples = 1;
    bool m_hasMipMaps = false;
    bool m_browsable = true;
};

} // namespace G3D::Core
