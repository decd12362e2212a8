#include "SimpleImage.h"
#include "QuillCoreStreams.h"
#include "G3D/Compression.h"
#include "G3D/stringutils.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <libdeflate.h>
#include <turbojpeg.h>

using G3D::uint64;

unsigned char* SimpleImage::allocateBuffer(uint64 bytes) {
    if (bytes == 0 || bytes > maxBufferBytes) return nullptr;
    // aligned_alloc wants a multiple of the alignment.
    const uint64 rounded = (bytes + 63) & ~uint64(63);
    return static_cast<unsigned char*>(std::aligned_alloc(64, rounded));
}

void SimpleImage::releaseBuffer(unsigned char* buffer) { std::free(buffer); }

SimpleImage::SimpleImage() = default;

SimpleImage::SimpleImage(int w, int h, int channels) {
    if (w < 0 || h < 0 || channels < 0) return;
    const uint64 bytes = uint64(w) * uint64(h) * uint64(channels);
    if (bytes > maxBufferBytes) return;
    G3D::GMutexLock lock(&mutex);
    data = allocateBuffer(bytes);
    if (bytes > 0 && !data) return;
    size = bytes;
    width = w;
    height = h;
}

SimpleImage::SimpleImage(unsigned char* d, uint64 n, int w, int h, bool copy) {
    G3D::GMutexLock lock(&mutex);
    if (!copy) {
        data = d;
        size = n;
        width = w;
        height = h;
        return;
    }
    data = allocateBuffer(n);
    if (!data) return;
    std::memcpy(data, d, n);
    size = n;
    width = w;
    height = h;
}

SimpleImage::SimpleImage(const unsigned char* d, uint64 n, int w, int h) {
    G3D::GMutexLock lock(&mutex);
    data = allocateBuffer(n);
    if (!data) return;
    std::memcpy(data, d, n);
    size = n;
    width = w;
    height = h;
}

SimpleImage::SimpleImage(const SimpleImage& other) {
    G3D::GMutexLock lock(&mutex);
    copyFrom(other);
    rowsPadded = other.rowsPadded;
}

SimpleImage& SimpleImage::operator=(const SimpleImage& other) {
    if (this == &other) return *this;
    G3D::GMutexLock lock(&mutex);
    unsigned char* old = data;
    copyFrom(other);
    releaseBuffer(old);
    return *this;
}

void SimpleImage::copyFrom(const SimpleImage& other) {
    size = other.size;
    width = other.width;
    height = other.height;
    data = nullptr;
    if (other.data && other.size > 0) {
        data = allocateBuffer(other.size);
        if (data)
            std::memcpy(data, other.data, other.size);
        else
            size = 0;
    }
}

SimpleImage::~SimpleImage() {
    G3D::GMutexLock lock(&mutex);
    releaseBuffer(data);
    data = nullptr;
}

void SimpleImage::makeEmpty() {
    releaseBuffer(data);
    data = nullptr;
    size = 0;
    width = 0;
    height = 0;
}

uint64 SimpleImage::memSize() { return size + sizeof(SimpleImage); }

int SimpleImage::channels() const {
    const G3D::int64 pixels = G3D::int64(width) * G3D::int64(height);
    if (pixels == 0) return 0;
    return int(G3D::int64(size) / pixels);
}

bool SimpleImage::isChannelBlank(int channel) const { return isChannelBlank(channel, nullptr); }

bool SimpleImage::isChannelBlank(int channel, unsigned char* ignore) const {
    if (size == 0 || !data) return true;
    const int step = channels();
    if (step <= 0 || channel < 0) return true;
    for (uint64 i = uint64(channel); i < size; i += uint64(step))
        if (data[i] != 0 && !(ignore && ignore[i] == 1)) return false;
    return true;
}

void SimpleImage::clear() {
    if (size > 0 && data) std::memset(data, 0, size);
}

// ---- Compression ----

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
    const double capacityD = std::ceil(double(size) * 1.001) + 12.0;
    if (capacityD > double(maxBufferBytes)) return nullptr;
    const uint64 capacity = uint64(capacityD);
    unsigned char* temp = allocateBuffer(capacity);
    if (!temp) return nullptr;

    libdeflate_compressor* c = libdeflate_alloc_compressor(std::clamp(level, 0, 12));
    size_t written = 0;
    if (c) {
        written = libdeflate_zlib_compress(c, data, size, temp, capacity);
        libdeflate_free_compressor(c);
    }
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
    // The header's dimensions come from outside: check them before allocating.
    if (!jpegSizeAcceptable(w, h)) {
        *out << G3D::format("TurboJPEG Decompress Header ERROR:\n\timage of %d x %d is too large\n", w, h)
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
