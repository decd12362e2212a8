#include "G3D/Image.h"
#include "G3D/FileSystem.h"
#include "G3D/ImageDeclaredSize.h"
#include "G3D/stringutils.h"
#include <FreeImage.h>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

namespace G3D {

namespace {

struct BitmapDeleter {
    void operator()(FIBITMAP* b) const { FreeImage_Unload(b); }
};
using Bitmap = std::unique_ptr<FIBITMAP, BitmapDeleter>;

// FreeImage keeps rows bottom-up and, on this platform, 8-bit colour as BGR(A).
std::shared_ptr<CPUPixelTransferBuffer> fromBitmap(FIBITMAP* bmp) {
    const int w = int(FreeImage_GetWidth(bmp));
    const int h = int(FreeImage_GetHeight(bmp));
    const FREE_IMAGE_TYPE type = FreeImage_GetImageType(bmp);
    const unsigned bpp = FreeImage_GetBPP(bmp);

    Bitmap converted;
    const ImageFormat* format = nullptr;
    if (type == FIT_FLOAT) {
        format = ImageFormat::R32F();
    } else if (type == FIT_RGBF) {
        format = ImageFormat::RGB32F();
    } else if (type == FIT_RGBAF) {
        format = ImageFormat::RGBA32F();
    } else if (type == FIT_BITMAP && bpp == 8 && FreeImage_GetColorType(bmp) == FIC_MINISBLACK) {
        format = ImageFormat::R8();
    } else if (type == FIT_BITMAP && bpp == 24) {
        format = ImageFormat::RGB8();
    } else if (type == FIT_BITMAP && bpp == 32) {
        format = ImageFormat::RGBA8();
    } else {
        const bool alpha = FreeImage_IsTransparent(bmp) || type == FIT_RGBA16;
        converted.reset(alpha ? FreeImage_ConvertTo32Bits(bmp) : FreeImage_ConvertTo24Bits(bmp));
        if (!converted) return nullptr;
        bmp = converted.get();
        format = alpha ? ImageFormat::RGBA8() : ImageFormat::RGB8();
    }

    auto out = CPUPixelTransferBuffer::create(w, h, format);
    const size_t stride = out->rowStride();
    const bool swapRB = format == ImageFormat::RGB8() || format == ImageFormat::RGBA8();
    const int channels = format->numComponents;
    for (int y = 0; y < h; ++y) {
        const uint8* src = FreeImage_GetScanLine(bmp, h - 1 - y);
        uint8* dst = static_cast<uint8*>(out->row(y));
        if (!swapRB) {
            std::memcpy(dst, src, stride);
            continue;
        }
        for (int x = 0; x < w; ++x) {
            const uint8* s = src + x * channels;
            uint8* d = dst + x * channels;
            d[0] = s[FI_RGBA_RED];
            d[1] = s[FI_RGBA_GREEN];
            d[2] = s[FI_RGBA_BLUE];
            if (channels == 4) d[3] = s[FI_RGBA_ALPHA];
        }
    }
    return out;
}

} // namespace

void Image::initFreeImage() {
    static std::once_flag once;
    std::call_once(once, [] { FreeImage_Initialise(FALSE); });
}

namespace {
std::atomic<Image::FileDecoder> fileDecoder{nullptr};
} // namespace

void Image::setFileDecoder(FileDecoder decoder) { fileDecoder = decoder; }

std::shared_ptr<Image> Image::fromFile(const std::string& filename) {
    std::vector<uint8> bytes;
    if (!FileSystem::readWholeFile(filename, bytes)) throw Error("Could not open file", filename);
    if (const FileDecoder decoder = fileDecoder.load()) return decoder(bytes.data(), bytes.size(), filename);
    return fromMemory(bytes.data(), bytes.size(), filename);
}

std::shared_ptr<Image> Image::fromMemory(const void* bytes, size_t n, const std::string& filename) {
    initFreeImage();
    FIMEMORY* mem = FreeImage_OpenMemory(static_cast<BYTE*>(const_cast<void*>(bytes)), DWORD(n));
    if (!mem) throw Error("Out of memory", filename);
    FREE_IMAGE_FORMAT fif = FreeImage_GetFileTypeFromMemory(mem, int(n));
    if (fif == FIF_UNKNOWN) fif = FreeImage_GetFIFFromFilename(filename.c_str());
    Bitmap bmp;
    if (isTextureImageFormat(fif)) {
        const DeclaredImageSize size =
            readDeclaredImageSize(static_cast<const unsigned char*>(bytes), n, fif, maxSide, maxSide * maxSide);
        if (size.verdict == DeclaredImageSize::Damaged) {
            FreeImage_CloseMemory(mem);
            throw Error("The file is damaged: a part its header announces reaches past its end", filename);
        }
        if (size.verdict == DeclaredImageSize::TooLarge || size.verdict == DeclaredImageSize::TooShort) {
            FreeImage_CloseMemory(mem);
            throw Error(G3D::format(size.verdict == DeclaredImageSize::TooLarge
                                        ? "The image of %llu x %llu pixels is larger than a texture can be"
                                        : "The file is too short for an image of %llu x %llu pixels",
                                    (unsigned long long)size.width, (unsigned long long)size.height),
                        filename);
        }
        if (size.verdict == DeclaredImageSize::TooManyScans) {
            FreeImage_CloseMemory(mem);
            throw Error(G3D::format("The JPEG image has %llu scans, more than the %llu a picture has",
                                    (unsigned long long)size.scans, (unsigned long long)maxJpegScans),
                        filename);
        }
        if (size.verdict != DeclaredImageSize::Fits) {
            FreeImage_CloseMemory(mem);
            throw Error("Unsupported or corrupt image file", filename);
        }
        bmp.reset(FreeImage_LoadFromMemory(fif, mem, 0));
    }
    FreeImage_CloseMemory(mem);
    if (!bmp) throw Error("Unsupported or corrupt image file", filename);
    auto pixels = fromBitmap(bmp.get());
    if (!pixels) throw Error("Unsupported pixel format", filename);
    return std::shared_ptr<Image>(new Image(std::move(pixels)));
}

std::shared_ptr<Image> Image::create(int width, int height, const ImageFormat* format) {
    return std::shared_ptr<Image>(new Image(CPUPixelTransferBuffer::create(width, height, format)));
}

std::shared_ptr<Image> Image::fromPixelTransferBuffer(const PixelTransferBuffer& buffer) {
    auto image = create(buffer.width(), buffer.height(), buffer.format());
    image->set(buffer);
    return image;
}

void Image::set(const PixelTransferBuffer& src, int x, int y) {
    const size_t bpp = size_t(format()->bytesPerPixel());
    if (src.format() != format() || bpp == 0) return;
    const int x0 = std::max(x, 0), x1 = std::min(x + src.width(), width());
    const int y0 = std::max(y, 0), y1 = std::min(y + src.height(), height());
    if (x0 >= x1 || y0 >= y1) return;
    const uint8* from = static_cast<const uint8*>(src.mapRead());
    for (int row = y0; row < y1; ++row) {
        const uint8* s = from + size_t(row - y) * src.rowStride() + size_t(x0 - x) * bpp;
        std::memcpy(static_cast<uint8*>(m_pixels->row(row)) + size_t(x0) * bpp, s, size_t(x1 - x0) * bpp);
    }
    src.unmap();
}

void Image::flipHorizontal() {
    const int w = width();
    const size_t bpp = size_t(format()->bytesPerPixel());
    std::vector<uint8> tmp(bpp);
    for (int y = 0; y < height(); ++y) {
        uint8* r = static_cast<uint8*>(m_pixels->row(y));
        for (int x = 0; x < w / 2; ++x) {
            uint8* a = r + size_t(x) * bpp;
            uint8* b = r + size_t(w - 1 - x) * bpp;
            std::memcpy(tmp.data(), a, bpp);
            std::memcpy(a, b, bpp);
            std::memcpy(b, tmp.data(), bpp);
        }
    }
}

void Image::flipVertical() {
    const size_t stride = m_pixels->rowStride();
    std::vector<uint8> tmp(stride);
    for (int y = 0; y < height() / 2; ++y) {
        uint8* a = static_cast<uint8*>(m_pixels->row(y));
        uint8* b = static_cast<uint8*>(m_pixels->row(height() - 1 - y));
        std::memcpy(tmp.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, tmp.data(), stride);
    }
}

void Image::rotate90CW(int numTimes) {
    numTimes = ((numTimes % 4) + 4) % 4;
    const size_t bpp = size_t(format()->bytesPerPixel());
    for (int t = 0; t < numTimes; ++t) {
        const int w = width(), h = height();
        auto out = CPUPixelTransferBuffer::create(h, w, format());
        // Source (x, y) lands at (h - 1 - y, x).
        for (int y = 0; y < h; ++y) {
            const uint8* s = static_cast<const uint8*>(m_pixels->row(y));
            for (int x = 0; x < w; ++x) {
                std::memcpy(static_cast<uint8*>(out->row(x)) + size_t(h - 1 - y) * bpp, s + size_t(x) * bpp, bpp);
            }
        }
        m_pixels = out;
    }
}

std::shared_ptr<CPUPixelTransferBuffer> Image::toPixelTransferBuffer() const {
    auto copy = CPUPixelTransferBuffer::create(width(), height(), format());
    std::memcpy(copy->buffer(), m_pixels->buffer(), m_pixels->size());
    return copy;
}

} // namespace G3D
