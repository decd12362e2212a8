#pragma once
#include "G3D/Any.h"
#include "G3D/Color4.h"
#include "G3D/ImageFormat.h"
#include "G3D/CPUPixelTransferBuffer.h"
#include "GLG3D/glg3dExport.h"
#include <memory>
#include <mutex>
#include <string>

namespace G3D {

// A texture whose GL object is made by the renderer on first use. Until
// then it is its name, size, format and the pixels waiting to go up, so
// worker threads can create and fill textures without a GL context. The GL
// side (openGLID and what calls it) works only on the render thread; a GL
// object dropped anywhere else waits in the deferred-delete list.
class GLG3D_API Texture {
public:
    enum Dimension { DIM_2D, DIM_2D_NPOT, DIM_CUBE_MAP, DIM_2D_ARRAY, DIM_3D };

    class GLG3D_API Settings {
    public:
        enum Interpolate { NEAREST, BILINEAR, TRILINEAR };
        enum Wrap { CLAMP, TILE };
        Interpolate interpolateMode = TRILINEAR;
        Wrap wrapMode = TILE;
        float maxAnisotropy = 4.0f;
        bool autoMipMap = true;

        // Data textures: one level, nearest, clamped, no mip maps.
        static const Settings& buffer();
        static const Settings& defaults();
        // Environment maps: filtered and mip-mapped, clamped at the seams.
        static const Settings& cubeMap();
    };

    // What is done to decoded pixels before they go up (8-bit formats only).
    class GLG3D_API Preprocess {
    public:
        Color4 modulate = Color4(1, 1, 1, 1);
        // Each colour channel c becomes c ^ gammaAdjust.
        float gammaAdjust = 1.0f;
        static const Preprocess& defaults();
    };

    // How a material names a texture in its file.
    class GLG3D_API Specification {
    public:
        std::string filename;

        Specification() = default;
        explicit Specification(const std::string& f) : filename(f) {}
        explicit Specification(const char* f) : filename(f) {}
        // A bare file-name string or a table with "filename".
        explicit Specification(const Any& a);
        Any toAny() const;
        bool operator==(const Specification& o) const { return filename == o.filename; }
    };

    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    static std::shared_ptr<Texture> createEmpty(const std::string& name, int width, int height,
                                                const ImageFormat* format = ImageFormat::RGBA8(),
                                                Dimension dimension = DIM_2D,
                                                const Settings& settings = Settings::defaults(), int depth = 1);

    // Decodes the file at once, so a bad file fails where it is loaded: a 2D
    // texture throws Image::Error. A cube map names its six faces with "*";
    // when they cannot be read it logs one line and gives a plain grey cube
    // instead, since it is loaded where nothing could catch an exception.
    static std::shared_ptr<Texture> fromFile(const std::string& filename, const ImageFormat* format = nullptr,
                                             Dimension dimension = DIM_2D,
                                             const Settings& settings = Settings::defaults(),
                                             const Preprocess& preprocess = Preprocess::defaults());

    // Stands for a GL texture someone else made and owns: drawn and read
    // like any other, never filled, resized or deleted here.
    static std::shared_ptr<Texture> fromGLTexture(const std::string& name, unsigned glID, int width, int height,
                                                  const ImageFormat* format = ImageFormat::RGBA8(),
                                                  Dimension dimension = DIM_2D);

    const std::string& name() const { return m_name; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    int depth() const { return m_depth; }
    const ImageFormat* format() const { return m_format; }
    Dimension dimension() const { return m_dimension; }
    const Settings& settings() const { return m_settings; }

    // Keeps the pixels for the next upload; a later update replaces them.
    // A cube map takes one face at a time (0..5: +X, -X, +Y, -Y, +Z, -Z).
    void update(const std::shared_ptr<CPUPixelTransferBuffer>& src, int mipLevel = 0, int face = 0);
    // New storage at the next upload; pixels waiting for the old size are dropped.
    void resize(int width, int height);

    // Pixels not yet handed to GL (the renderer takes them on first use).
    std::shared_ptr<CPUPixelTransferBuffer> pendingPixels(int face = 0) const;
    // True once the texture has a size and format, with or without GL.
    bool valid() const { return m_width > 0 && m_height > 0 && m_format != nullptr; }

    // The GL texture, made and filled with the waiting pixels first. On any
    // thread but the render thread no GL call is made: 0 until the render
    // thread made it, its name afterwards.
    unsigned openGLID() const;
    // GL_TEXTURE_2D, GL_TEXTURE_CUBE_MAP, ...; known without a context.
    unsigned openGLTextureTarget() const;
    // Level 0 of the GL texture (one cube face) in `format` (its own when
    // null); null off the render thread.
    std::shared_ptr<CPUPixelTransferBuffer> readBack(const ImageFormat* format = nullptr, int face = 0) const;

private:
    Texture() = default;
    // Under m_mutex, on the render thread.
    void makeCurrentGL() const;

    std::string m_name;
    int m_width = 0;
    int m_height = 0;
    int m_depth = 1;
    const ImageFormat* m_format = nullptr;
    Dimension m_dimension = DIM_2D;
    Settings m_settings;

    mutable std::mutex m_mutex;
    mutable std::shared_ptr<CPUPixelTransferBuffer> m_pending[6];
    mutable unsigned m_glID = 0;
    // The GL storage matches the size and format.
    mutable bool m_storageValid = false;
    bool m_owned = true;
};

} // namespace G3D
