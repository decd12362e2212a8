// SimpleImage: zlib and JPEG compression, and image files through FreeImage.
#include "SimpleImage.h"
#include "ImageFileIO.h"
#include "PictureReaderProcess.h"
#include "G3D/ImageDeclaredSize.h"
#include "QuillCoreFileSystem.h"
#include "QuillCoreStreams.h"
#include "G3D/Compression.h"
#include "G3D/FileSystem.h"
#include "G3D/stringutils.h"
#include <FreeImage.h>
#include <FreeImagePlus.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <libdeflate.h>
#include <mutex>
#include <turbojpeg.h>
#include <vector>

using G3D::uint64;

namespace {

// JPEG itself stops at 65535 pixels a side; decoded pixels must also fit
// one image buffer.
bool jpegSizeAcceptable(int w, int h) {
    if (w <= 0 || h <= 0 || w > 65535 || h > 65535) return false;
    return uint64(w) * uint64(h) * 4 <= SimpleImage::maxBufferBytes;
}

void logTurboJPEG(const char* what, tjhandle handle) {
    *out << G3D::format("TurboJPEG %s ERROR:\n\t%s\n", what, tjGetErrorStr2(handle)) << std::flush;
}

} // namespace

std::shared_ptr<SimpleImage> SimpleImage::compressZ(int level) const {
    if (!data || size == 0) return nullptr;
    libdeflate_compressor* c = libdeflate_alloc_compressor(std::clamp(level, 0, 12));
    if (!c) return nullptr;
    // libdeflate may need more than zlib's classic 1.001 x size + 12 on data
    // that does not compress; too small a buffer would silently lose it.
    const double classic = std::ceil(double(size) * 1.001) + 12.0;
    const double capacityD = std::max(classic, double(libdeflate_zlib_compress_bound(c, size)));
    if (capacityD > double(maxBufferBytes)) {
        libdeflate_free_compressor(c);
        return nullptr;
    }
    const uint64 capacity = uint64(capacityD);
    unsigned char* temp = allocateBuffer(capacity);
    if (!temp) {
        libdeflate_free_compressor(c);
        return nullptr;
    }
    const size_t written = libdeflate_zlib_compress(c, data, size, temp, capacity);
    libdeflate_free_compressor(c);
    if (written == 0) {
        releaseBuffer(temp);
        return nullptr;
    }
    unsigned char* exact = allocateBuffer(written);
    if (!exact) {
        releaseBuffer(temp);
        return nullptr;
    }
    std::memcpy(exact, temp, written);
    releaseBuffer(temp);
    return std::make_shared<SimpleImage>(exact, uint64(written), width, height, false);
}

bool SimpleImage::decompressZ(uint64 uncompressedSize) {
    if (!data || size == 0) return false;
    // A stored count beyond what deflate can expand to is damage, not a
    // reason to allocate gigabytes.
    const uint64 ratioLimit = (size + 64) * G3D::Compression::kMaxDeflateRatio;
    if (uncompressedSize > ratioLimit || uncompressedSize > maxBufferBytes) return false;

    unsigned char* buffer = nullptr;
    if (uncompressedSize > 0) {
        buffer = allocateBuffer(uncompressedSize);
        if (!buffer) return false;
    }
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    if (!d) {
        releaseBuffer(buffer);
        return false;
    }
    size_t produced = 0;
    const libdeflate_result r = libdeflate_zlib_decompress(d, data, size, buffer, uncompressedSize, &produced);
    libdeflate_free_decompressor(d);
    if (r != LIBDEFLATE_SUCCESS) {
        releaseBuffer(buffer);
        return false;
    }
    releaseBuffer(data);
    data = buffer;
    size = produced;
    return true;
}

std::shared_ptr<SimpleImage> SimpleImage::compressJPEG(int quality) const {
    if (!data || size == 0) return nullptr;
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535) return nullptr;
    const uint64 pixels = uint64(width) * uint64(height);
    int format;
    if (size >= pixels * 4)
        format = TJPF_RGBA;
    else if (size >= pixels * 3)
        format = TJPF_RGB;
    else
        return nullptr;

    tjhandle handle = tjInitCompress();
    if (!handle) {
        logTurboJPEG("InitCompress", nullptr);
        return nullptr;
    }
    const unsigned long capacity = tjBufSize(width, height, TJSAMP_444);
    unsigned char* buffer = capacity == (unsigned long)-1 ? nullptr : allocateBuffer(capacity);
    if (!buffer) {
        tjDestroy(handle);
        return nullptr;
    }
    unsigned long jpegSize = capacity;
    if (tjCompress2(handle, data, width, 0, height, format, &buffer, &jpegSize, TJSAMP_444, quality,
                    TJFLAG_NOREALLOC) != 0) {
        logTurboJPEG("Compress", handle);
        tjDestroy(handle);
        releaseBuffer(buffer);
        return nullptr;
    }
    tjDestroy(handle);
    // Keeps the worst-case buffer; only size says how much of it is JPEG.
    return std::make_shared<SimpleImage>(buffer, uint64(jpegSize), width, height, false);
}

bool SimpleImage::decompressJPEG() {
    if (!data || size == 0) return false;
    tjhandle handle = tjInitDecompress();
    if (!handle) {
        logTurboJPEG("InitDecompress", nullptr);
        return false;
    }
    int w = 0, h = 0, subsamp = 0, colorspace = 0;
    if (tjDecompressHeader3(handle, data, (unsigned long)size, &w, &h, &subsamp, &colorspace) != 0) {
        logTurboJPEG("Decompress Header", handle);
        tjDestroy(handle);
        return false;
    }
    // The header's dimensions come from outside: check them before
    // allocating. A preview or texture is decoded at the size it was stored
    // with, and a JPEG too short for its size is a damaged one (decoders
    // fill what is missing, at full size).
    const bool declared = width > 0 && height > 0;
    if (!jpegSizeAcceptable(w, h) || (declared && (w != width || h != height)) ||
        !ImageFileIO::jpegFits(uint64(w), uint64(h), size) || G3D::jpegScanCount(data, size) > G3D::maxJpegScans) {
        *out << G3D::format("TurboJPEG Decompress Header ERROR:\n\timage of %d x %d does not fit its %d x %d "
                            "and %llu bytes, or has more than %llu scans\n",
                            w, h, width, height, (unsigned long long)size, (unsigned long long)G3D::maxJpegScans)
             << std::flush;
        tjDestroy(handle);
        return false;
    }
    const uint64 bytes = uint64(w) * uint64(h) * 4;
    unsigned char* pixels = allocateBuffer(bytes);
    if (!pixels) {
        tjDestroy(handle);
        return false;
    }
    if (tjDecompress2(handle, data, (unsigned long)size, pixels, w, 0, h, TJPF_RGBA, 0) != 0) {
        logTurboJPEG("Decompress", handle);
        tjDestroy(handle);
        releaseBuffer(pixels);
        return false;
    }
    tjDestroy(handle);
    releaseBuffer(data);
    data = pixels;
    size = bytes;
    width = w;
    height = h;
    return true;
}

// ---- Image files ----

namespace {

void initFreeImage() {
    static std::once_flag once;
    std::call_once(once, [] { FreeImage_Initialise(FALSE); });
}

} // namespace

SimpleImage::SimpleImage(const std::string& path) {
    std::string error;
    loadFile(path, error);
}

SimpleImage::SimpleImage(const std::string& path, std::string& error) { loadFile(path, error); }

void SimpleImage::loadFile(const std::string& path, std::string& error) {
    if (!QuillCoreFileSystem::exists(path)) {
        error = "The file does not exist.";
        return;
    }
    initFreeImage();
    std::vector<G3D::uint8> bytes;
    if (!G3D::FileSystem::readWholeFile(path, bytes) || bytes.empty()) {
        error = "The file could not be read.";
        return;
    }
    // Outside files are decoded by the picture reader program, where a
    // decoder that never returns or crashes costs that process.
    makeEmpty();
    int w = 0, h = 0;
    unsigned char* pixels = PictureReaderProcess::decode(bytes.data(), bytes.size(), w, h, error);
    if (!pixels) return;
    G3D::GMutexLock lock(&mutex);
    data = pixels;
    size = uint64(w) * uint64(h) * 4;
    width = w;
    height = h;
}

bool SimpleImage::loadFromMemory(const unsigned char* bytes, uint64 n) {
    std::string error;
    return loadFromMemory(bytes, n, error);
}

bool SimpleImage::loadFromMemory(const unsigned char* bytes, uint64 n, std::string& error) {
    makeEmpty();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    const auto place = [&](int width, int height) {
        w = width;
        h = height;
        pixels = allocateBuffer(uint64(width) * uint64(height) * 4);
        return pixels;
    };
    if (!decodeImageFile(bytes, n, place, error)) {
        releaseBuffer(pixels);
        return false;
    }
    G3D::GMutexLock lock(&mutex);
    data = pixels;
    size = uint64(w) * uint64(h) * 4;
    width = w;
    height = h;
    return true;
}

bool SimpleImage::decodeImageFile(const unsigned char* bytes, uint64 n,
                                  const std::function<unsigned char*(int, int)>& place, std::string& error) {
    // The kind comes from the content, and only kinds we read, whose
    // declared size the bytes can hold, reach the decoder.
    if (!ImageFileIO::checkImageBytes(bytes, n, error)) return false;
    initFreeImage();
    BYTE* raw = const_cast<BYTE*>(bytes);
    const FREE_IMAGE_FORMAT fif = fipMemoryIO(raw, DWORD(n)).getFileType();
    fipMemoryIO memory(raw, DWORD(n));
    fipImage image(FIT_BITMAP);
    if (!image.loadFromMemory(fif, memory, ImageFileIO::loadFlags(fif))) {
        error = "The image could not be decoded.";
        return false;
    }
    // Plain bitmaps are converted row by row straight into the image's
    // buffer: a converted copy beside it would hold the pixels twice.
    const bool direct = ImageFileIO::convertsByRows(image);
    if (!direct && !ImageFileIO::toBgra32(image, error)) return false;
    const unsigned w = image.getWidth(), h = image.getHeight();
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) {
        error = "The image has no pixels.";
        return false;
    }
    unsigned char* pixels = uint64(w) * uint64(h) * 4 > maxBufferBytes ? nullptr : place(int(w), int(h));
    if (!pixels) {
        error = "There is not enough memory for the image.";
        return false;
    }
    const ImageFileIO::RowConversion conversion =
        direct ? ImageFileIO::rowConversion(image) : ImageFileIO::RowConversion{};
    // FreeImage stores rows bottom-up; bytes within a row are kept as they are.
    for (unsigned row = 0; row < h; ++row) {
        const BYTE* line = image.getScanLine(h - 1 - row);
        if (!line) {
            error = "The image could not be decoded.";
            return false;
        }
        if (direct)
            ImageFileIO::convertRowToBgra32(conversion, line, pixels + uint64(row) * w * 4);
        else
            std::memcpy(pixels + uint64(row) * w * 4, line, uint64(w) * 4);
    }
    return true;
}

fipImage* SimpleImage::toFreeImage() const {
    initFreeImage();
    auto* image = new fipImage(FIT_BITMAP);
    if (!data || width <= 0 || height <= 0) return image;
    const int c = size / (uint64(width) * uint64(height)) == 4 ? 4 : 3;
    if (!holds(c) || !image->setSize(FIT_BITMAP, unsigned(width), unsigned(height), c * 8)) return image;
    const uint64 rowBytes = uint64(width) * c;
    for (int row = 0; row < height; ++row)
        std::memcpy(image->getScanLine(unsigned(height - 1 - row)), data + uint64(row) * rowBytes, rowBytes);
    return image;
}

bool SimpleImage::saveImage(const std::string& path) const {
    std::unique_ptr<fipImage> image(toFreeImage());
    return ImageFileIO::save(*image, path);
}
