#pragma once
#include "G3D/Any.h"
#include "G3D/ImageFormat.h"
#include "G3D/CPUPixelTransferBuffer.h"
#include "GLG3D/glg3dExport.h"
#include <memory>
#include <string>

namespace G3D {

// A texture whose GL object is made by the renderer on first use. Until
// then it is its name, size, format and the pixels waiting to go up, so
// worker threads can create and fill textures without a GL context.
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

    static std::shared_ptr<Texture> createEmpty(const std::string& name, int width, int height,
                                                const ImageFormat* format = ImageFormat::RGBA8(),
                                                Dimension dimension = DIM_2D,
                                                const Settings& settings = Settings::defaults(), int depth = 1);

    const std::string& name() const { return m_name; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    int depth() const { return m_depth; }
    const ImageFormat* format() const { return m_format; }
    Dimension dimension() const { return m_dimension; }
    const Settings& settings() const { return m_settings; }

    // Keeps the pixels for the next upload; a later update replaces them.
    void update(const std::shared_ptr<CPUPixelTransferBuffer>& src, int mipLevel = 0);
    void resize(int width, int height);

    // Pixels not yet handed to GL (the renderer takes them on first use).
    std::shared_ptr<CPUPixelTransferBuffer> pendingPixels() const { return m_pending; }
    // True once the texture has a size and format, with or without GL.
    bool valid() const { return m_width > 0 && m_height > 0 && m_format != nullptr; }

private:
    Texture() = default;

    std::string m_name;
    int m_width = 0;
    int m_height = 0;
    int m_depth = 1;
    const ImageFormat* m_format = nullptr;
    Dimension m_dimension = DIM_2D;
    Settings m_settings;
    std::shared_ptr<CPUPixelTransferBuffer> m_pending;
};

} // namespace G3D
