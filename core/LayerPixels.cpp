// Layer pixel import and export: raw pixels, image files, FreeImage bitmaps,
// and lifting the pixels under a mask out of a layer.
#include "Layer.h"
#include "ImageFileIO.h"
#include "SimpleImage.h"
#include "Tile.h"
#include "TileUtils.h"
#include <FreeImagePlus.h>
#include <tbb/parallel_for.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

// Pixels that a tile key can name: 16-bit tile columns and rows.
constexpr long long lowest = -32768LL * TileUtils::tileSize, highest = 32768LL * TileUtils::tileSize;

void initFreeImageOnce() {
    static std::once_flag once;
    std::call_once(once, [] { FreeImage_Initialise(FALSE); });
}

// Calls f(tile, tile column, tile row, x0, y0, x1, y1) for each tile the
// canvas rectangle covers, with the covered part in canvas pixels; parts
// that no tile key can name are skipped.
template <class F>
void forRectTiles(Layer& layer, long long x, long long y, long long w, long long h, F f) {
    const long long x0 = std::max(x, lowest), y0 = std::max(y, lowest);
    const long long x1 = std::min(x + w, highest), y1 = std::min(y + h, highest);
    if (x1 <= x0 || y1 <= y0) return;
    for (long long ty = y0 >> 7; ty <= (y1 - 1) >> 7; ++ty) {
        for (long long tx = x0 >> 7; tx <= (x1 - 1) >> 7; ++tx) {
            std::shared_ptr<Tile> t = layer.getTileCreateIfNull(int(tx), int(ty));
            t->empty = false;
            f(*t, std::max(x0, tx * TileUtils::tileSize), std::max(y0, ty * TileUtils::tileSize),
              std::min(x1, tx * TileUtils::tileSize + TileUtils::tileSize),
              std::min(y1, ty * TileUtils::tileSize + TileUtils::tileSize));
        }
    }
}

// Tile column or row range [first, last] covering a box edge to edge.
bool boxTiles(const G3D::Rect2D& box, int& c0, int& r0, int& c1, int& r1) {
    if (box.isEmpty() || !box.isFinite()) return false;
    auto clampTile = [](double v) { return int(std::clamp(v, -32768.0, 32767.0)); };
    c0 = clampTile(std::floor(double(box.x0()) / TileUtils::tileSize));
    r0 = clampTile(std::floor(double(box.y0()) / TileUtils::tileSize));
    c1 = clampTile(std::ceil(double(box.x1()) / TileUtils::tileSize) - 1);
    r1 = clampTile(std::ceil(double(box.y1()) / TileUtils::tileSize) - 1);
    return c0 <= c1 && r0 <= r1;
}

bool holdsPixels(const std::shared_ptr<Tile>& t) {
    return t && t->pixels && !t->empty && t->size == TileUtils::tileSize;
}

// The lift under a mask shared by the cut and the copy; `cut` is the source
// itself when its alpha is to be lowered.
void liftWithMask(const Layer& source, Layer* cut, Layer& dst, const Layer& mask) {
    dst.tiles().clear();
    dst.setBoundingBox(G3D::Rect2D::empty());
    int c0, r0, c1, r1;
    if (!boxTiles(mask.boundingBox(), c0, r0, c1, r1)) return;
    for (int ty = r0; ty <= r1; ++ty) {
        for (int tx = c0; tx <= c1; ++tx) {
            std::shared_ptr<Tile> s = source.getTile(tx, ty), m = mask.getTile(tx, ty);
            if (!holdsPixels(s) || !holdsPixels(m)) continue;
            std::shared_ptr<Tile> d = dst.getTileCreateIfNull(tx, ty);
            for (int i = 0; i < TileUtils::tilePixels; ++i) {
                uint8_t* sp = s->pixels + size_t(i) * 4;
                const unsigned sa = sp[3];
                if (sa == 0) continue;
                const unsigned ma = m->pixels[size_t(i) * 4 + 3];
                uint8_t* dp = d->pixels + size_t(i) * 4;
                dp[0] = sp[0];
                dp[1] = sp[1];
                dp[2] = sp[2];
                dp[3] = uint8_t((ma * sa) / 255);
                if (cut) sp[3] = uint8_t(((255 - ma) * sa) / 255);
            }
            d->empty = false;
            if (cut) cut->updateTile(s);
        }
    }
}

} // namespace

void Layer::setPixels(const unsigned char* rgba, int w, int h) { setPixels(rgba, 0, 0, w, h); }

void Layer::setPixels(const unsigned char* rgba, int x, int y, int w, int h) {
    if (!rgba || w <= 0 || h <= 0) return;
    forRectTiles(*this, x, y, w, h, [&](Tile& t, long long px0, long long py0, long long px1, long long py1) {
        for (long long py = py0; py < py1; ++py)
            std::memcpy(t.pixels + (size_t(py & 127) * TileUtils::tileSize + size_t(px0 & 127)) * 4,
                        rgba + (size_t(py - y) * size_t(w) + size_t(px0 - x)) * 4, size_t(px1 - px0) * 4);
    });
}

void Layer::setPixels(const unsigned char* r, const unsigned char* g, const unsigned char* b, const unsigned char* a,
                      int x, int y, int w, int h) {
    if (!r || !g || !b || !a || w <= 0 || h <= 0) return;
    forRectTiles(*this, x, y, w, h, [&](Tile& t, long long px0, long long py0, long long px1, long long py1) {
        for (long long py = py0; py < py1; ++py) {
            uint8_t* dst = t.pixels + (size_t(py & 127) * TileUtils::tileSize + size_t(px0 & 127)) * 4;
            const size_t k0 = size_t(py - y) * size_t(w) + size_t(px0 - x);
            for (size_t k = k0; k < k0 + size_t(px1 - px0); ++k, dst += 4) {
                dst[0] = r[k];
                dst[1] = g[k];
                dst[2] = b[k];
                dst[3] = a[k];
            }
        }
    });
}

bool Layer::importImageFile(const std::string& path) {
    std::string error;
    return importImageFile(path, error);
}

bool Layer::importImageFile(const std::string& path, std::string& error) {
    if (path.empty()) return false;
    std::string reason;
    SimpleImage image(path, reason);
    if (!image.data || image.size == 0 || image.width <= 0 || image.height <= 0 || image.channels() != 4) {
        error += "Image File Import Failed: '" + path.substr(path.find_last_of("/\\") + 1) + "'. " +
                 (reason.empty() ? std::string("The image could not be decoded.") : reason) + "\n";
        return false;
    }
    // Image files load in FreeImage's byte order; layers hold R, G, B, A.
    image.bgraToRgba();
    setBoundingBox(G3D::Rect2D::xywh(0, 0, float(image.width), float(image.height)));
    setPixels(image.data, image.width, image.height);
    return true;
}

void Layer::fromFreeImage(fipImage* image) {
    if (!image || !image->isValid() || image->getImageType() != FIT_BITMAP) return;
    fipImage converted;
    fipImage* src = image;
    if (image->getBitsPerPixel() != 32) {
        // Reading another depth as 32-bit rows would run off each scanline.
        converted = *image;
        if (!converted.convertTo32Bits()) return;
        src = &converted;
    }
    const long long w = src->getWidth(), h = src->getHeight();
    if (w <= 0 || h <= 0 || w > highest || h > highest) return;
    tiles().clear();
    setBoundingBox(G3D::Rect2D::empty());
    const int columns = int((w + TileUtils::tileSize - 1) / TileUtils::tileSize),
              rows = int((h + TileUtils::tileSize - 1) / TileUtils::tileSize);
    std::vector<std::shared_ptr<Tile>> row(static_cast<size_t>(columns));
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) row[size_t(i)] = getTileCreateIfNull(i, j);
        for (long long y = j * TileUtils::tileSize; y < h && y < (j + 1) * TileUtils::tileSize; ++y) {
            // Scanlines run bottom to top, in FreeImage's channel order.
            const uint8_t* line = src->getScanLine(unsigned(h - 1 - y));
            for (int i = 0; i < columns; ++i) {
                Tile& t = *row[size_t(i)];
                t.empty = false;
                uint8_t* dst = t.pixels + size_t(y - j * TileUtils::tileSize) * TileUtils::tileSize * 4;
                const uint8_t* s = line + size_t(i) * TileUtils::tileSize * 4;
                const int n = int(std::min<long long>(TileUtils::tileSize, w - TileUtils::tileSize * i));
                for (int k = 0; k < n; ++k, dst += 4, s += 4) {
                    dst[0] = s[FI_RGBA_RED];
                    dst[1] = s[FI_RGBA_GREEN];
                    dst[2] = s[FI_RGBA_BLUE];
                    dst[3] = s[FI_RGBA_ALPHA];
                }
            }
        }
    }
    setBoundingBox(G3D::Rect2D::xywh(0, 0, float(w), float(h)));
}

fipImage* Layer::toFreeImage(bool alpha) const {
    initFreeImageOnce();
    auto* image = new fipImage(FIT_BITMAP);
    const G3D::Rect2D& box = boundingBox();
    if (box.isEmpty() || !box.isFinite()) return image;
    const int w = int(std::clamp(double(box.width()), 0.0, double(highest)));
    const int h = int(std::clamp(double(box.height()), 0.0, double(highest)));
    const int x0 = int(std::clamp(double(box.x0()), double(INT_MIN / 2), double(INT_MAX / 2)));
    const int y0 = int(std::clamp(double(box.y0()), double(INT_MIN / 2), double(INT_MAX / 2)));
    if (w <= 0 || h <= 0 || !image->setSize(FIT_BITMAP, unsigned(w), unsigned(h), alpha ? 32 : 24)) return image;
    const int band = TileUtils::tileSize;
    std::vector<uint8_t> pixels(size_t(w) * band * 4);
    for (int b0 = 0; b0 < h; b0 += band) {
        const int rows = std::min(band, h - b0);
        // Missing tiles read as transparent, which turns white on white.
        getPixelRect(pixels.data(), x0, y0 + b0, w, rows);
        for (int i = 0; i < rows; ++i) {
            uint8_t* line = image->getScanLine(unsigned(h - 1 - (b0 + i)));
            const uint8_t* p = pixels.data() + size_t(i) * size_t(w) * 4;
            if (alpha) {
                for (int j = 0; j < w; ++j, p += 4, line += 4) {
                    line[FI_RGBA_RED] = p[0];
                    line[FI_RGBA_GREEN] = p[1];
                    line[FI_RGBA_BLUE] = p[2];
                    line[FI_RGBA_ALPHA] = p[3];
                }
            } else {
                for (int j = 0; j < w; ++j, p += 4, line += 3) {
                    const float a = float(p[3]) * 0.003921569f;
                    line[FI_RGBA_RED] = uint8_t(int(float(p[0]) * a + (1.0f - a) * 255.0f));
                    line[FI_RGBA_GREEN] = uint8_t(int(float(p[1]) * a + (1.0f - a) * 255.0f));
                    line[FI_RGBA_BLUE] = uint8_t(int(float(p[2]) * a + (1.0f - a) * 255.0f));
                }
            }
        }
    }
    return image;
}

bool Layer::saveImage(const std::string& path, bool alpha) {
    std::unique_ptr<fipImage> image(toFreeImage(alpha));
    return ImageFileIO::save(*image, path);
}

void Layer::cutToLayerWithMask(std::shared_ptr<Layer> dst, std::shared_ptr<Layer> mask) {
    if (!dst || !mask || dst.get() == this) return;
    liftWithMask(*this, this, *dst, *mask);
    generateBoundingBox();
    dst->generateBoundingBox();
}

void Layer::copyToLayerWithMask(std::shared_ptr<Layer> dst, std::shared_ptr<Layer> mask) const {
    if (!dst || !mask || dst.get() == this) return;
    liftWithMask(*this, nullptr, *dst, *mask);
    dst->generateBoundingBox();
}

void Layer::cutToImageWithMask(SimpleImage* image, std::shared_ptr<Layer> mask) {
    if (!image || !mask) return;
    SimpleImage::releaseBuffer(image->data);
    image->data = nullptr;
    image->size = 0;
    image->width = image->height = 0;
    const G3D::Rect2D box = mask->boundingBox();
    int c0, r0, c1, r1;
    if (!boxTiles(box, c0, r0, c1, r1)) return;
    const int W = int(std::clamp(double(box.width()), 0.0, double(highest)));
    const int H = int(std::clamp(double(box.height()), 0.0, double(highest)));
    const G3D::uint64 bytes = G3D::uint64(W) * G3D::uint64(H) * 4;
    unsigned char* buffer = SimpleImage::allocateBuffer(bytes);
    if (!buffer) return;
    std::memset(buffer, 0, bytes);
    image->data = buffer;
    image->size = bytes;
    image->width = W;
    image->height = H;
    const long long px0 = (long long)std::floor(box.x0()), py0 = (long long)std::floor(box.y0());
    // A box with fractional corners can cover one column or row more than the
    // image holds: those pixels are neither copied nor cut.
    const long long px1 = std::min((long long)std::floor(box.x1()), px0 + W);
    const long long py1 = std::min((long long)std::floor(box.y1()), py0 + H);

    auto tileRow = [&](int ty) {
        for (int tx = c0; tx <= c1; ++tx) {
            std::shared_ptr<Tile> s = getTile(tx, ty), m = mask->getTile(tx, ty);
            if (!holdsPixels(s) || !holdsPixels(m)) continue;
            const long long x0 = std::max(px0, (long long)tx * TileUtils::tileSize),
                            x1 = std::min(px1, (long long)tx * TileUtils::tileSize + TileUtils::tileSize);
            const long long y0 = std::max(py0, (long long)ty * TileUtils::tileSize),
                            y1 = std::min(py1, (long long)ty * TileUtils::tileSize + TileUtils::tileSize);
            for (long long y = y0; y < y1; ++y) {
                for (long long x = x0; x < x1; ++x) {
                    const size_t i = (size_t(y & 127) * TileUtils::tileSize + size_t(x & 127)) * 4;
                    uint8_t* sp = s->pixels + i;
                    const unsigned sa = sp[3];
                    if (sa == 0) continue;
                    const unsigned ma = m->pixels[i + 3];
                    uint8_t* dp = buffer + (size_t(y - py0) * size_t(W) + size_t(x - px0)) * 4;
                    dp[0] = sp[0];
                    dp[1] = sp[1];
                    dp[2] = sp[2];
                    dp[3] = uint8_t((ma * sa) / 255);
                    sp[3] = uint8_t(((255 - ma) * sa) / 255);
                }
            }
            updateTile(s);
        }
    };
    if (r0 == r1)
        tileRow(r0);
    else
        tbb::parallel_for(r0, r1 + 1, [&](int ty) { tileRow(ty); });
    generateBoundingBox();
}
