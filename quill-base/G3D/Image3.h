#pragma once
#include "G3D/Array.h"
#include "G3D/Color3.h"
#include <memory>

namespace G3D {

// Float RGB pixels, rows from the top, tightly packed (12 bytes a pixel).
class Image3 {
public:
    static std::shared_ptr<Image3> create(int width, int height) {
        return std::shared_ptr<Image3>(new Image3(width, height));
    }

    int width() const { return m_width; }
    int height() const { return m_height; }
    Color3* getCArray() { return m_pixels.data(); }
    const Color3* getCArray() const { return m_pixels.data(); }
    const Color3& get(int x, int y) const { return m_pixels[size_t(y) * size_t(m_width) + size_t(x)]; }
    void set(int x, int y, const Color3& c) { m_pixels[size_t(y) * size_t(m_width) + size_t(x)] = c; }

private:
    Image3(int width, int height)
        : m_width(width < 0 ? 0 : width), m_height(height < 0 ? 0 : height),
          m_pixels(size_t(m_width) * size_t(m_height), Color3(0, 0, 0)) {}

    int m_width;
    int m_height;
    Array<Color3> m_pixels;
};

} // namespace G3D
