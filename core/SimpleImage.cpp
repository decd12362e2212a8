#include "SimpleImage.h"
#include "QuillCoreStreams.h"
#include "G3D/Compression.h"
#include "G3D/stringutils.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include "QuillCoreFileSystem.h"
#include "G3D/FileSystem.h"
#include "G3D/Random.h"
#include "G3D/Rect2D.h"
#include "ImageFileDecoder.h"
#include <FreeImage.h>
#include <FreeImagePlus.h>
#include <array>
#include <atomic>
#include <libdeflate.h>
#include <mutex>
#include <tbb/parallel_for.h>
#include <turbojpeg.h>
#include <vector>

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

bool SimpleImage::holds(int c) const {
    if (!data || width <= 0 || height <= 0 || c <= 0) return false;
    return size >= uint64(width) * uint64(height) * uint64(c);
}

void SimpleImage::adopt(unsigned char* buffer, uint64 bytes) {
    releaseBuffer(data);
    data = buffer;
    size = bytes;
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
    {
        G3D::GMutexLock lock(&QuillCoreFileSystem::mutex());
        if (!G3D::FileSystem::exists(path, false)) {
            error = "The file does not exist.";
            return;
        }
    }
    initFreeImage();
    std::vector<G3D::uint8> bytes;
    if (!G3D::FileSystem::readWholeFile(path, bytes) || bytes.empty()) {
        error = "The file could not be read.";
        return;
    }
    loadFromMemory(bytes.data(), bytes.size(), error);
}

bool SimpleImage::loadFromMemory(const unsigned char* bytes, uint64 n) {
    std::string error;
    return loadFromMemory(bytes, n, error);
}

bool SimpleImage::loadFromMemory(const unsigned char* bytes, uint64 n, std::string& error) {
    makeEmpty();
    if (!bytes || n == 0 || n > 0xffffffffu) {
        error = n == 0 ? "The file is empty." : "The file is too large.";
        return false;
    }
    initFreeImage();
    BYTE* raw = const_cast<BYTE*>(bytes);
    const FREE_IMAGE_FORMAT fif = fipMemoryIO(raw, DWORD(n)).getFileType();
    if (fif == FIF_UNKNOWN) {
        error = "The file is not an image of a kind we read.";
        return false;
    }
    // Dimensions come from the file: where the codec can read the header
    // alone, refuse images no buffer could hold before decoding them.
    if (FreeImage_FIFSupportsNoPixels(fif)) {
        fipMemoryIO headerBytes(raw, DWORD(n));
        fipImage header(FIT_BITMAP);
        if (!header.loadFromMemory(fif, headerBytes, FIF_LOAD_NOPIXELS)) {
            error = "The image could not be decoded.";
            return false;
        }
        if (uint64(header.getWidth()) * header.getHeight() * 4 > maxBufferBytes) {
            error = "The image is too large.";
            return false;
        }
    }
    fipMemoryIO memory(raw, DWORD(n));
    fipImage image(FIT_BITMAP);
    if (!image.loadFromMemory(fif, memory, ImageFileDecoder::loadFlags(fif))) {
        error = "The image could not be decoded.";
        return false;
    }
    if (!ImageFileDecoder::toBgra32(image, error)) return false;
    const unsigned w = image.getWidth(), h = image.getHeight();
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) {
        error = "The image has no pixels.";
        return false;
    }
    const uint64 bytesNeeded = uint64(w) * uint64(h) * 4;
    unsigned char* pixels = allocateBuffer(bytesNeeded);
    if (!pixels) {
        error = "There is not enough memory for the image.";
        return false;
    }
    // FreeImage stores rows bottom-up; bytes within a row are kept as they are.
    for (unsigned row = 0; row < h; ++row) {
        const BYTE* line = image.getScanLine(h - 1 - row);
        if (!line) {
            releaseBuffer(pixels);
            error = "The image could not be decoded.";
            return false;
        }
        std::memcpy(pixels + uint64(row) * w * 4, line, uint64(w) * 4);
    }
    G3D::GMutexLock lock(&mutex);
    data = pixels;
    size = bytesNeeded;
    width = int(w);
    height = int(h);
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
    if (!image->isValid()) return false;
    const FREE_IMAGE_FORMAT fif = FreeImage_GetFIFFromFilename(path.c_str());
    if (fif == FIF_UNKNOWN) return false;
    const FREE_IMAGE_TYPE type = image->getImageType();
    if (type == FIT_BITMAP) {
        if (!FreeImage_FIFSupportsWriting(fif) || !FreeImage_FIFSupportsExportBPP(fif, int(image->getBitsPerPixel())))
            return false;
    } else if (!FreeImage_FIFSupportsExportType(fif, type)) {
        return false;
    }
    return FreeImage_Save(fif, *image, path.c_str(), 0) != FALSE;
}

// ---- Resampling and cropping ----

namespace {

// Rows run in parallel; a single row stays on the calling thread.
template <class Body>
void forEachRow(int rows, const Body& body) {
    if (rows <= 0) return;
    if (rows == 1) {
        body(0);
        return;
    }
    tbb::parallel_for(0, rows, [&](int y) { body(y); });
}

// Cubic through y1..y2 at the fixed parameter 0.25.
inline double cubicQuarter(double y0, double y1, double y2, double y3) {
    const double mu = 0.25;
    const double a0 = y3 - y2 - y0 + y1;
    const double a1 = y0 - y1 - a0;
    const double a2 = y2 - y0;
    return ((a0 * mu + a1) * mu + a2) * mu + y1;
}

inline unsigned char clampByte(double v) {
    if (v <= 0.0) return 0;
    if (v >= 255.0) return 255;
    return (unsigned char)v;
}

// Taps of a separable tent filter for one axis, sample centres aligned
// (x + 0.5) * ratio. With antialiasing the tent widens by the reduction
// ratio; without it this is plain linear interpolation. Taps past the
// edges fall on the edge sample (replicated border).
struct AxisTaps {
    std::vector<int> first; // index into index/weight for each output
    std::vector<int> count;
    std::vector<int> index;
    std::vector<float> weight;

    AxisTaps(int srcN, int dstN, bool antialias) : first(dstN), count(dstN) {
        const double ratio = double(srcN) / double(dstN);
        const double scale = antialias ? std::max(ratio, 1.0) : 1.0;
        for (int i = 0; i < dstN; ++i) {
            const double centre = (i + 0.5) * ratio;
            const int lo = int(std::floor(centre - scale));
            const int hi = int(std::ceil(centre + scale));
            first[i] = int(index.size());
            double total = 0.0;
            const size_t start = weight.size();
            for (int j = lo; j <= hi; ++j) {
                const double w = 1.0 - std::fabs((j + 0.5 - centre) / scale);
                if (w <= 0.0) continue;
                index.push_back(std::clamp(j, 0, srcN - 1));
                weight.push_back(float(w));
                total += w;
            }
            for (size_t k = start; k < weight.size(); ++k) weight[k] = float(weight[k] / total);
            count[i] = int(index.size()) - first[i];
        }
    }
};

void linearResize(const unsigned char* src, int srcW, int srcH, unsigned char* dst, int dstW, int dstH, int c,
                  bool antialias) {
    const AxisTaps tx(srcW, dstW, antialias), ty(srcH, dstH, antialias);
    // Horizontal pass into floats, then vertical; rounding happens once.
    std::vector<float> mid(size_t(srcH) * dstW * c);
    forEachRow(srcH, [&](int y) {
        const unsigned char* row = src + size_t(y) * srcW * c;
        float* out = mid.data() + size_t(y) * dstW * c;
        for (int x = 0; x < dstW; ++x) {
            const int* idx = &tx.index[tx.first[x]];
            const float* w = &tx.weight[tx.first[x]];
            for (int k = 0; k < c; ++k) {
                float sum = 0.0f;
                for (int t = 0; t < tx.count[x]; ++t) sum += w[t] * row[idx[t] * c + k];
                out[x * c + k] = sum;
            }
        }
    });
    forEachRow(dstH, [&](int y) {
        const int* idx = &ty.index[ty.first[y]];
        const float* w = &ty.weight[ty.first[y]];
        const int n = ty.count[y];
        const size_t rowLen = size_t(dstW) * c;
        // Accumulate whole rows so the reads stream through memory.
        std::vector<float> acc(rowLen, 0.0f);
        for (int t = 0; t < n; ++t) {
            const float* in = mid.data() + size_t(idx[t]) * rowLen;
            const float wt = w[t];
            for (size_t i = 0; i < rowLen; ++i) acc[i] += wt * in[i];
        }
        unsigned char* out = dst + size_t(y) * rowLen;
        for (size_t i = 0; i < rowLen; ++i) out[i] = clampByte(acc[i] + 0.5f);
    });
}

} // namespace

std::shared_ptr<SimpleImage> SimpleImage::resampleImage(int dstW, int dstH, bool colour, bool alpha,
                                                        bool smooth) const {
    if (!data || size == 0) return nullptr;
    const int c = !colour ? 1 : (alpha ? 4 : 3);
    // Asking for more channels than the source has would read past it.
    if (!holds(c) || dstW < 0 || dstH < 0) return nullptr;
    auto dst = std::make_shared<SimpleImage>(dstW, dstH, c);
    if (dst->width != dstW || dst->height != dstH) return nullptr;
    if (dst->size == 0) return dst;

    const float scaleX = float(dstW) / float(width), scaleY = float(dstH) / float(height);
    const float ratioX = float(width) / float(dstW), ratioY = float(height) / float(dstH);
    const int offX = int(ratioX * 0.5f), offY = int(ratioY * 0.5f);
    const int stepX = int(std::floor(ratioX)), stepY = int(std::floor(ratioY));
    const G3D::int64 srcBytes = G3D::int64(width) * height * c;
    const G3D::int64 maxIndex = std::max<G3D::int64>(0, srcBytes - G3D::int64(3) * stepX * c - c);
    const G3D::int64 lastPixel = srcBytes - c;
    const G3D::int64 sampleStep = G3D::int64(stepX) * c;
    const unsigned char* src = data;
    unsigned char* out = dst->data;
    const int w = width, h = height;

    forEachRow(dstH, [&](int y) {
        unsigned char* row = out + size_t(y) * dstW * c;
        if (!smooth) {
            const int sy = std::min(int(float(y) / scaleY), h - 1);
            for (int x = 0; x < dstW; ++x) {
                const int sx = std::min(int(float(x) / scaleX), w - 1);
                std::memcpy(row + size_t(x) * c, src + (size_t(sy) * w + sx) * c, c);
            }
            return;
        }
        const int sy = int(float(y) / scaleY - float(offY));
        for (int x = 0; x < dstW; ++x) {
            const int sx = int(float(x) / scaleX - float(offX));
            G3D::int64 starts[4];
            for (int k = 0; k < 4; ++k)
                starts[k] = std::clamp((G3D::int64(sy + k * stepY) * w + sx) * c, G3D::int64(0), maxIndex);
            for (int ch = 0; ch < c; ++ch) {
                double r[4];
                for (int k = 0; k < 4; ++k) {
                    double v[4];
                    // Only sources narrower than the sample span need the second clamp.
                    for (int j = 0; j < 4; ++j) v[j] = src[std::min(starts[k] + j * sampleStep, lastPixel) + ch];
                    r[k] = cubicQuarter(v[0], v[1], v[2], v[3]);
                }
                row[size_t(x) * c + ch] = clampByte(cubicQuarter(r[0], r[1], r[2], r[3]));
            }
        }
    });
    return dst;
}

std::shared_ptr<SimpleImage> SimpleImage::resampleImageDownFastColor(int dstW, int dstH) const {
    if (!data || size == 0 || width <= 0 || height <= 0 || dstW <= 0 || dstH <= 0) return nullptr;
    const int c = channels();
    if (c <= 0) return nullptr;
    auto dst = std::make_shared<SimpleImage>(dstW, dstH, c);
    if (!dst->data) return nullptr;
    if ((c == 3 || c == 4) && holds(c))
        linearResize(data, width, height, dst->data, dstW, dstH, c, true);
    else
        dst->clear(); // other layouts are not resampled; hand back defined bytes
    return dst;
}

std::shared_ptr<SimpleImage> SimpleImage::resampleImageFastGreyBilinear(float w, float h) const {
    if (!holds(1) || !(w > 0.0f) || !(h > 0.0f) || w > 65536.0f * 16 || h > 65536.0f * 16) return nullptr;
    const int dstW = int(std::ceil(w)), dstH = int(std::ceil(h));
    auto dst = std::make_shared<SimpleImage>(dstW, dstH, 1);
    if (!dst->data) return nullptr;
    linearResize(data, width, height, dst->data, dstW, dstH, 1, false);
    return dst;
}

std::shared_ptr<SimpleImage> SimpleImage::resampleImageFastGreyBilinearOffset(float w, float h, float offsetX,
                                                                              float offsetY) const {
    if (!holds(1) || !(w > 0.0f) || !(h > 0.0f) || w > 65536.0f * 16 || h > 65536.0f * 16) return nullptr;
    const int dstW = int(std::ceil(w)), dstH = int(std::ceil(h));
    auto dst = std::make_shared<SimpleImage>(dstW, dstH, 1);
    if (!dst->data) return nullptr;
    const float stepX = float(width) / w, stepY = float(height) / h;
    // A one-pixel-wide source has no right neighbour: the clamps below keep
    // every read inside it.
    const G3D::uint32 lastX = G3D::uint32(std::max(width - 2, 0));
    const G3D::uint32 lastY = G3D::uint32(std::max(height - 2, 0));
    const G3D::uint32 right = width > 1 ? 1 : 0;
    const size_t below = height > 1 ? size_t(width) : 0;

    std::vector<G3D::uint32> cols(dstW), wxs(dstW);
    for (int x = 0; x < dstW; ++x) {
        const G3D::int64 fx = G3D::int64((float(x) * stepX + offsetX) * 256.0f);
        cols[x] = std::min(G3D::uint32(fx) >> 8, lastX);
        wxs[x] = G3D::uint32(fx) & 0xff;
    }
    for (int y = 0; y < dstH; ++y) {
        const G3D::int64 fy = G3D::int64((float(y) * stepY + offsetY) * 256.0f);
        const G3D::uint32 row = std::min(G3D::uint32(fy) >> 8, lastY);
        const G3D::uint32 wy = G3D::uint32(fy) & 0xff;
        const unsigned char* top = data + size_t(row) * width;
        unsigned char* out = dst->data + size_t(y) * dstW;
        for (int x = 0; x < dstW; ++x) {
            const G3D::uint32 wx = wxs[x];
            const unsigned char* p = top + cols[x];
            const G3D::uint32 v = (((256 - wx) * (256 - wy) >> 8) * p[0] + ((wx * (256 - wy)) >> 8) * p[right] +
                                   (((256 - wx) * wy) >> 8) * p[below] + ((wx * wy) >> 8) * p[below + right]) >>
                                  8;
            out[x] = (unsigned char)v;
        }
    }
    return dst;
}

std::shared_ptr<SimpleImage> SimpleImage::crop(int x, int y, int w, int h) const {
    if (!data || size == 0 || width <= 0 || height <= 0 || w < 1 || h < 1) return nullptr;
    const int x0 = std::clamp(x, 0, width - 1), y0 = std::clamp(y, 0, height - 1);
    w = int(std::min<G3D::int64>(w, G3D::int64(width) - x0));
    h = int(std::min<G3D::int64>(h, G3D::int64(height) - y0));
    const int c = channels();
    if (c <= 0 || !holds(c)) return nullptr;
    auto dst = std::make_shared<SimpleImage>(w, h, c);
    if (!dst->data) return nullptr;
    for (int row = 0; row < h; ++row)
        std::memcpy(dst->data + size_t(row) * w * c, data + ((size_t(y0) + row) * width + x0) * c, size_t(w) * c);
    return dst;
}

std::shared_ptr<SimpleImage> SimpleImage::pow2Size() const {
    if (!data || size == 0 || width <= 0 || height <= 0) return nullptr;
    int n = 2;
    while (n < width || n < height) n *= 2;
    const int c = channels();
    if (c <= 0) return nullptr;
    auto dst = std::make_shared<SimpleImage>(n, n, c);
    if (!dst->data) return nullptr;
    dst->clear();
    if ((c == 1 || c == 3 || c == 4) && holds(c))
        for (int row = 0; row < height; ++row)
            std::memcpy(dst->data + size_t(row) * n * c, data + size_t(row) * width * c, size_t(width) * c);
    return dst;
}

void SimpleImage::fastHalfScale(int c) {
    if (!holds(c)) return;
    const int newW = width / 2, newH = height / 2;
    const uint64 bytes = uint64(newW) * newH * c;
    unsigned char* buffer = nullptr;
    if (bytes > 0 && !(buffer = allocateBuffer(bytes))) return;
    const size_t stride = size_t(width) * c;
    for (int y = 0; y < newH; ++y) {
        const unsigned char* r0 = data + size_t(2 * y) * stride;
        const unsigned char* r1 = r0 + stride;
        unsigned char* out = buffer + size_t(y) * newW * c;
        for (int x = 0; x < newW; ++x)
            for (int k = 0; k < c; ++k) {
                const size_t i = size_t(2 * x) * c + k;
                out[x * c + k] = (unsigned char)((r0[i] + r0[i + c] + r1[i] + r1[i + c]) >> 2);
            }
    }
    adopt(buffer, bytes);
    width = newW;
    height = newH;
}

void SimpleImage::fastFlip(bool leftRight) {
    const int c = channels();
    if ((c != 1 && c != 3 && c != 4) || !holds(c)) return;
    const size_t stride = size_t(width) * c;
    if (leftRight) {
        for (int y = 0; y < height; ++y) {
            unsigned char* row = data + y * stride;
            for (int a = 0, b = width - 1; a < b; ++a, --b)
                for (int k = 0; k < c; ++k) std::swap(row[a * c + k], row[b * c + k]);
        }
    } else {
        for (int a = 0, b = height - 1; a < b; ++a, --b)
            std::swap_ranges(data + a * stride, data + (a + 1) * stride, data + b * stride);
    }
}

// ---- Conversions and pixel operations ----

namespace {

inline uint64 pixelCount(const SimpleImage& img) { return uint64(img.width) * uint64(img.height); }

} // namespace

void SimpleImage::bgraToRgba() {
    if (!holds(4)) return;
    const uint64 n = pixelCount(*this);
    for (uint64 i = 0; i < n; ++i) std::swap(data[i * 4], data[i * 4 + 2]);
}

void SimpleImage::bgrToRgb() {
    if (!holds(3)) return;
    const uint64 n = pixelCount(*this);
    for (uint64 i = 0; i < n; ++i) std::swap(data[i * 3], data[i * 3 + 2]);
}

void SimpleImage::greyToRgba() {
    if (!holds(1)) return;
    const uint64 n = pixelCount(*this);
    unsigned char* out = allocateBuffer(n * 4);
    if (!out) return;
    for (uint64 i = 0; i < n; ++i) {
        out[i * 4] = out[i * 4 + 1] = out[i * 4 + 2] = data[i];
        out[i * 4 + 3] = 255;
    }
    adopt(out, n * 4);
}

void SimpleImage::greyToRgba(unsigned char r, unsigned char g, unsigned char b) {
    if (!holds(1)) return;
    const uint64 n = pixelCount(*this);
    unsigned char* out = allocateBuffer(n * 4);
    if (!out) return;
    for (uint64 i = 0; i < n; ++i) {
        out[i * 4] = r;
        out[i * 4 + 1] = g;
        out[i * 4 + 2] = b;
        out[i * 4 + 3] = data[i];
    }
    adopt(out, n * 4);
}

void SimpleImage::rgbaToGrey(uint64 index) {
    if (!holds(4) || index > 3) return;
    const uint64 n = pixelCount(*this);
    unsigned char* out = allocateBuffer(n);
    if (!out) return;
    for (uint64 i = 0; i < n; ++i) out[i] = data[i * 4 + index];
    adopt(out, n);
}

void SimpleImage::rgbaToRgb(unsigned char r, unsigned char g, unsigned char b) {
    if (!holds(4)) return;
    const uint64 n = pixelCount(*this);
    unsigned char* out = allocateBuffer(n * 3);
    if (!out) return;
    const unsigned bg[3] = {r, g, b};
    for (uint64 i = 0; i < n; ++i) {
        const unsigned char* p = data + i * 4;
        const unsigned a = p[3];
        for (int k = 0; k < 3; ++k) {
            unsigned v;
            if (a == 0)
                v = bg[k];
            else if (a == 255)
                v = p[k];
            else
                v = ((bg[k] * (255 - a)) >> 8) + ((p[k] * a) >> 8);
            out[i * 3 + k] = (unsigned char)v;
        }
    }
    adopt(out, n * 3);
}

void SimpleImage::rgbaToRgbSimple() {
    if (!holds(4)) return;
    const uint64 n = pixelCount(*this);
    unsigned char* out = allocateBuffer(n * 3);
    if (!out) return;
    for (uint64 i = 0; i < n; ++i) std::memcpy(out + i * 3, data + i * 4, 3);
    adopt(out, n * 3);
}

void SimpleImage::rgbToRgbxSimple() {
    if (!holds(3)) return;
    const uint64 n = pixelCount(*this);
    unsigned char* out = allocateBuffer(n * 4);
    if (!out) return;
    for (uint64 i = 0; i < n; ++i) {
        std::memcpy(out + i * 4, data + i * 3, 3);
        out[i * 4 + 3] = 0;
    }
    adopt(out, n * 4);
}

void SimpleImage::alignGrey32bit() {
    const int r = width % 4;
    // Padding twice would read the padded rows as tight ones.
    if (r == 0 || rowsPadded || !holds(1)) return;
    const size_t stride = size_t(width) + r;
    unsigned char* out = allocateBuffer(uint64(stride) * height);
    if (!out) return;
    for (int y = 0; y < height; ++y) std::memcpy(out + y * stride, data + size_t(y) * width, width);
    const uint64 keep = size;
    adopt(out, keep);
    rowsPadded = true;
}

void SimpleImage::greyToBinary(unsigned char threshold) {
    if (!holds(1)) return;
    const uint64 n = pixelCount(*this);
    for (uint64 i = 0; i < n; ++i) data[i] = data[i] >= threshold ? 1 : 0;
}

void SimpleImage::binaryToGrey() {
    if (!holds(1)) return;
    const uint64 n = pixelCount(*this);
    for (uint64 i = 0; i < n; ++i)
        if (data[i]) data[i] = 255;
}

void SimpleImage::greyMaskWithBinary(const SimpleImage& mask, bool keepSet) {
    const uint64 n = pixelCount(*this);
    if (!holds(1) || !mask.data || mask.size < n) return;
    for (uint64 i = 0; i < n; ++i)
        if ((mask.data[i] == 0) == keepSet) data[i] = 0;
}

void SimpleImage::rgbaColorizeWithMask(const SimpleImage& mask, bool invertMask, bool clearOthers, unsigned char r,
                                       unsigned char g, unsigned char b) {
    const uint64 n = pixelCount(*this);
    if (!holds(4) || !mask.data || mask.size < n) return;
    for (uint64 i = 0; i < n; ++i) {
        unsigned char* p = data + i * 4;
        if ((mask.data[i] != 0) != invertMask) {
            p[0] = r;
            p[1] = g;
            p[2] = b;
        } else if (clearOthers) {
            p[3] = 0;
        }
    }
}

void SimpleImage::binaryAnd(SimpleImage& other) {
    const uint64 n = pixelCount(*this);
    if (!holds(1) || !other.data || other.size < n) return;
    for (uint64 i = 0; i < n; ++i) data[i] &= other.data[i];
}

void SimpleImage::binaryOr(SimpleImage& other) {
    const uint64 n = pixelCount(*this);
    if (!holds(1) || !other.data || other.size < n) return;
    for (uint64 i = 0; i < n; ++i) data[i] |= other.data[i];
}

void SimpleImage::multiplyAlpha(unsigned char factor) {
    if (!data) return;
    for (uint64 i = 3; i < size; i += 4) data[i] = (unsigned char)((unsigned(data[i]) * factor) >> 8);
}

void SimpleImage::fastGreyInvert() {
    if (!data) return;
    for (uint64 i = 0; i < size; ++i) data[i] = 255 - data[i];
}

void SimpleImage::fastRGBAInvert() {
    if (!data) return;
    for (uint64 i = 0; i + 3 < size; i += 4) {
        data[i] = 255 - data[i];
        data[i + 1] = 255 - data[i + 1];
        data[i + 2] = 255 - data[i + 2];
    }
}

void SimpleImage::fastRGBAOffset(int delta) {
    if (!data) return;
    for (uint64 i = 0; i + 3 < size; i += 4) {
        if (data[i + 3] == 0) continue;
        for (int k = 0; k < 3; ++k) data[i + k] = (unsigned char)(unsigned(data[i + k]) + unsigned(delta));
    }
}

void SimpleImage::greyBrightnessContrast(int b, int c) {
    if (!holds(1)) return;
    auto clamp = [](int x) { return (unsigned char)std::clamp(x, 0, 255); };
    unsigned char table[256];
    for (int v = 0; v < 256; ++v) {
        if (c < 0)
            table[v] = clamp(int(float(v - 127) * float(c + 100) / 100.0f + 127.0f - float(v) + float(b)) + v);
        else if (c == 0)
            table[v] = clamp(b + v);
        else if (c == 100)
            table[v] = v + b < 128 ? 0 : 255;
        else
            table[v] = clamp(int(float(v + b - 127) * 100.0f / float(100 - c) + 127.0f - float(v)) + v);
    }
    const uint64 n = pixelCount(*this);
    for (uint64 i = 0; i < n; ++i) data[i] = table[data[i]];
}

void SimpleImage::fastGreyAntiAliasFilter() {
    if (!holds(1)) return;
    const uint64 n = pixelCount(*this);
    unsigned char* out = allocateBuffer(n);
    if (!out) return;
    const int w = width, h = height;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * w + x;
            const unsigned centre = data[i];
            const unsigned above = y > 0 ? data[i - w] : centre;
            const unsigned below = y < h - 1 ? data[i + w] : centre;
            const unsigned left = x > 0 ? data[i - 1] : centre;
            const unsigned right = x < w - 1 ? data[i + 1] : centre;
            out[i] = (unsigned char)((below >> 3) + (right >> 3) + (above >> 3) + (left >> 3) + (centre >> 1));
        }
    adopt(out, size);
}

void SimpleImage::fastBinaryDilateFilter(uint64 times) {
    if (times == 0 || !holds(1)) return;
    const uint64 n = pixelCount(*this);
    unsigned char* other = allocateBuffer(n);
    if (!other) return;
    unsigned char* cur = data;
    const int w = width, h = height;
    for (uint64 round = 0; round < times; ++round) {
        bool grew = false;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t i = size_t(y) * w + x;
                const unsigned char centre = cur[i];
                unsigned char v = centre;
                v |= y > 0 ? cur[i - w] : centre;
                v |= y < h - 1 ? cur[i + w] : centre;
                v |= x > 0 ? cur[i - 1] : centre;
                v |= x < w - 1 ? cur[i + 1] : centre;
                other[i] = v;
                grew |= v != centre;
            }
        std::swap(cur, other);
        // Once nothing grows, further rounds cannot change anything.
        if (!grew) break;
    }
    // `other` is always the spare buffer, which may be the image's old one.
    data = cur;
    releaseBuffer(other);
}

unsigned char SimpleImage::greyAverage() const {
    if (!data || size == 0) return 0;
    uint64 sum = 0;
    for (uint64 i = 0; i < size; ++i) sum += data[i];
    return (unsigned char)(sum / size);
}

// ---- Binary morphology ----

namespace {

using Table = std::array<bool, 256>;

// Neighbour weights: NW 128, N 1, NE 2 / W 64, E 4 / SW 32, S 16, SE 8.
// Clockwise from N, each neighbour's bit is the next power of two.
constexpr int ringDx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int ringDy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

// Weights whose set neighbours form one run of `lo`..`hi` consecutive
// positions around the ring.
Table ringRuns(int lo, int hi) {
    Table t{};
    for (int len = lo; len <= hi; ++len)
        for (int start = 0; start < 8; ++start) {
            int w = 0;
            for (int k = 0; k < len; ++k) w |= 1 << ((start + k) % 8);
            t[w] = true;
        }
    return t;
}

// Weights whose set neighbours (at least two) touch each other as one
// 8-connected group, so the centre pixel joins nothing that is not already joined.
bool oneConnectedGroup(int w) {
    int members = 0, first = -1;
    for (int i = 0; i < 8; ++i)
        if (w & (1 << i)) {
            ++members;
            if (first < 0) first = i;
        }
    if (members < 2) return false;
    int reached = 1 << first, frontier = reached;
    while (frontier) {
        int next = 0;
        for (int i = 0; i < 8; ++i) {
            if (!(frontier & (1 << i))) continue;
            for (int j = 0; j < 8; ++j)
                if ((w & (1 << j)) && !(reached & (1 << j)) && std::abs(ringDx[i] - ringDx[j]) <= 1 &&
                    std::abs(ringDy[i] - ringDy[j]) <= 1)
                    next |= 1 << j;
        }
        reached |= next;
        frontier = next;
    }
    return reached == w;
}

// Tables of Saeed, Rybnik and Tabedzki, "Implementation and advanced results
// on the non-interrupted skeletonization algorithm" (KMM, CAIP 2001).
struct KMMTables {
    Table deletion{}; // 120 weights
    Table sticking;   // two, three or four sticking neighbours: 24 weights
    KMMTables() : sticking(ringRuns(2, 4)) {
        for (int w = 0; w < 256; ++w) deletion[w] = oneConnectedGroup(w);
        // The published array leaves out the pairs of a corner and the edge
        // neighbour clockwise after it.
        for (int w : {6, 24, 96, 129}) deletion[w] = false;
    }
};

// Tables of Saeed, Tabedzki, Rybnik and Adamski, "K3M: A universal algorithm
// for image skeletonization and a review of thinning techniques" (2010):
// runs of consecutive neighbours around the ring.
struct K3MTables {
    Table a[6];
    Table a1pix;
    K3MTables() {
        a[0] = ringRuns(2, 7);
        a[1] = ringRuns(3, 3);
        a[2] = ringRuns(3, 4);
        a[3] = ringRuns(3, 5);
        a[4] = ringRuns(3, 6);
        // A5 adds only the seven-runs that leave out an edge neighbour.
        a[5] = ringRuns(3, 6);
        for (int w : {254, 251, 239, 191}) a[5][w] = true;
        a1pix = a[0];
    }
};

inline bool setAny(unsigned char v) { return v != 0; }

template <bool (*Set)(unsigned char)>
inline int weightAt(const unsigned char* img, int w, int x, int y) {
    const unsigned char* up = img + size_t(y - 1) * w + x;
    const unsigned char* mid = up + w;
    const unsigned char* down = mid + w;
    return Set(up[-1]) * 128 | Set(up[0]) * 1 | Set(up[1]) * 2 | Set(mid[1]) * 4 | Set(down[1]) * 8 |
           Set(down[0]) * 16 | Set(down[-1]) * 32 | Set(mid[-1]) * 64;
}

// Bresenham from (x0, y0) to (x1, y1), both ends included.
template <class Visit>
void bresenham(int x0, int y0, int x1, int y1, const Visit& visit) {
    const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx - dy;
    for (;;) {
        visit(x0, y0);
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x0 += sx;
        }
        if (e2 < dx) {
            err += dx;
            y0 += sy;
        }
    }
}

} // namespace

void SimpleImage::binaryZhangSuenThinning() {
    if (!holds(1) || width < 3 || height < 3) return;
    const int w = width, h = height;
    std::vector<unsigned char> snap(data, data + size_t(w) * h);
    for (;;) {
        bool deleted = false;
        for (int pass = 0; pass < 2; ++pass) {
            std::atomic<bool> any{false};
            forEachRow(h - 2, [&](int r) {
                const int y = r + 1;
                bool rowDeleted = false;
                for (int x = 1; x < w - 1; ++x) {
                    const size_t i = size_t(y) * w + x;
                    if (!snap[i]) continue;
                    const unsigned char* s = snap.data();
                    const int p[8] = {s[i - w] != 0, s[i - w + 1] != 0, s[i + 1] != 0, s[i + w + 1] != 0,
                                      s[i + w] != 0, s[i + w - 1] != 0, s[i - 1] != 0, s[i - w - 1] != 0};
                    int b = 0, a = 0;
                    for (int k = 0; k < 8; ++k) {
                        b += p[k];
                        a += !p[k] && p[(k + 1) % 8];
                    }
                    if (b < 2 || b > 6 || a != 1) continue;
                    // p[0] N = P2, p[2] E = P4, p[4] S = P6, p[6] W = P8
                    const bool ok = pass == 0 ? (!(p[0] && p[2] && p[4]) && !(p[2] && p[4] && p[6]))
                                              : (!(p[0] && p[2] && p[6]) && !(p[0] && p[4] && p[6]));
                    if (ok) {
                        data[i] = 0;
                        rowDeleted = true;
                    }
                }
                if (rowDeleted) any = true;
            });
            std::memcpy(snap.data(), data, snap.size());
            deleted |= any;
        }
        if (!deleted) break;
    }
}

void SimpleImage::binaryKMMThinning() {
    if (!holds(1) || width < 3 || height < 3) return;
    static const KMMTables tables;
    const int w = width, h = height;
    unsigned char* img = data;
    for (;;) {
        bool deleted = false;
        for (int y = 1; y < h - 1; ++y)
            for (int x = 1; x < w - 1; ++x) {
                unsigned char* p = img + size_t(y) * w + x;
                if (*p != 1) continue;
                if (p[-w] && p[1] && p[w] && p[-1])
                    *p = (p[-w - 1] && p[-w + 1] && p[w - 1] && p[w + 1]) ? 1 : 3;
                else
                    *p = 2;
            }
        for (int y = 1; y < h - 1; ++y)
            for (int x = 1; x < w - 1; ++x) {
                unsigned char* p = img + size_t(y) * w + x;
                if (*p == 2 && tables.sticking[weightAt<setAny>(img, w, x, y)]) {
                    *p = 0;
                    deleted = true;
                }
            }
        for (unsigned char mark : {2, 3})
            for (int y = 1; y < h - 1; ++y)
                for (int x = 1; x < w - 1; ++x) {
                    unsigned char* p = img + size_t(y) * w + x;
                    if (*p != mark) continue;
                    if (tables.deletion[weightAt<setAny>(img, w, x, y)]) {
                        *p = 0;
                        deleted = true;
                    } else {
                        *p = 1;
                    }
                }
        if (!deleted) break;
    }
}

// Runs in place, in raster order, as published: with every pixel of a phase
// reading the state before that phase, both sides of a two-pixel-wide
// stroke match at once and the stroke vanishes.
void SimpleImage::binaryK3MThinning() {
    if (!holds(1) || width < 3 || height < 3) return;
    static const K3MTables tables;
    const int w = width, h = height;
    unsigned char* img = data;
    auto sweep = [&](auto&& body) {
        bool any = false;
        for (int y = 1; y < h - 1; ++y)
            for (int x = 1; x < w - 1; ++x) any |= body(img[size_t(y) * w + x], x, y);
        return any;
    };
    for (;;) {
        sweep([&](unsigned char& p, int x, int y) {
            if (p == 1 && tables.a[0][weightAt<setAny>(img, w, x, y)]) p = 2;
            return false;
        });
        bool deleted = false;
        for (int k = 1; k <= 5; ++k)
            deleted |= sweep([&](unsigned char& p, int x, int y) {
                if (p != 2 || !tables.a[k][weightAt<setAny>(img, w, x, y)]) return false;
                p = 0;
                return true;
            });
        sweep([](unsigned char& p, int, int) {
            if (p == 2) p = 1;
            return false;
        });
        if (!deleted) break;
    }
    // Thins what is left of two-pixel-wide lines to one pixel.
    sweep([&](unsigned char& p, int x, int y) {
        if (!p || !tables.a1pix[weightAt<setAny>(img, w, x, y)]) return false;
        p = 0;
        return true;
    });
}

int SimpleImage::binaryEndPoints(int x, int y) const {
    if (!holds(1)) return 0;
    int count = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            if (!dx && !dy) continue;
            const int nx = x + dx, ny = y + dy;
            if (inside(nx, ny) && data[size_t(ny) * width + nx] == 1) ++count;
        }
    return count;
}

void SimpleImage::binaryTraceSkeleton(PolylineList& out) const {
    if (!holds(1)) return;
    const int w = width, h = height;
    std::vector<unsigned char> visited(size_t(w) * h, 0);
    auto at = [&](int x, int y) { return data[size_t(y) * w + x]; };
    static constexpr int order[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};

    auto trace = [&](int x, int y) {
        Polyline line;
        for (;;) {
            line.emplace_back(x, y);
            visited[size_t(y) * w + x] = 1;
            int nx = 0, ny = 0;
            bool found = false;
            for (const auto& d : order) {
                nx = x + d[0];
                ny = y + d[1];
                if (inside(nx, ny) && at(nx, ny) == 1 && !visited[size_t(ny) * w + nx]) {
                    found = true;
                    break;
                }
            }
            if (!found) {
                line.emplace_back(x, y);
                break;
            }
            const int count = binaryEndPoints(nx, ny);
            if (count != 2) {
                // Ends and junctions stay unvisited so other lines can reach them.
                line.emplace_back(nx, ny);
                break;
            }
            x = nx;
            y = ny;
        }
        out.push_back(std::move(line));
    };

    enum Mode { End, Junction, Loop };
    Mode mode = End;
    for (;;) {
        bool started = false;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (at(x, y) != 1 || visited[size_t(y) * w + x]) continue;
                const int count = binaryEndPoints(x, y);
                const bool qualifies = mode == End ? count == 1 : mode == Junction ? count > 2 : count == 2;
                if (!qualifies) continue;
                trace(x, y);
                started = true;
            }
        if (started)
            mode = End;
        else if (mode == Loop)
            break;
        else
            mode = Mode(mode + 1);
    }
}

void SimpleImage::binaryDrawSkeleton(const PolylineList& lines) {
    clear();
    if (!holds(1)) return;
    for (const Polyline& line : lines)
        for (const auto& [x, y] : line)
            if (inside(x, y)) data[size_t(y) * width + x] = 1;
}

void SimpleImage::rgbaDrawSkeleton(const PolylineList& lines) {
    clear();
    if (!holds(4)) return;
    G3D::Random random(0xF018A4D2, true);
    for (const Polyline& line : lines) {
        const unsigned char r = (unsigned char)random.integer(0, 255);
        const unsigned char g = (unsigned char)random.integer(0, 255);
        const unsigned char b = (unsigned char)random.integer(0, 255);
        for (const auto& [x, y] : line) {
            if (!inside(x, y)) continue;
            unsigned char* p = data + (size_t(y) * width + x) * 4;
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = 255;
        }
    }
}

void SimpleImage::prunedSkeleton(const PolylineList& lines, PolylineList& kept, int length, bool keepJoined) const {
    SimpleImage scratch;
    if (keepJoined) {
        scratch = SimpleImage(width, height, 1);
        scratch.binaryDrawSkeleton(lines);
    }
    for (const Polyline& line : lines) {
        bool joined = false;
        if (keepJoined && !line.empty()) {
            const auto& [fx, fy] = line.front();
            const auto& [lx, ly] = line.back();
            joined = scratch.binaryEndPoints(fx, fy) != 1 && scratch.binaryEndPoints(lx, ly) != 1;
        }
        if (joined || G3D::int64(line.size()) > length) kept.push_back(line);
    }
}

void SimpleImage::closeGapsSkeleton(PolylineList& lines, int maxGap) const {
    const size_t n = lines.size();
    std::vector<G3D::Rect2D> boxes(n);
    for (size_t i = 0; i < n; ++i) {
        G3D::Rect2D box;
        for (const auto& [x, y] : lines[i]) box.add(G3D::Vector2(float(x), float(y)));
        boxes[i] = box.expand(float(maxGap));
    }
    SimpleImage scratch(width, height, 1);
    scratch.binaryDrawSkeleton(lines);

    for (int pass = 0; pass < 2; ++pass) {
        const bool atFront = pass == 0;
        for (size_t i = 0; i < n; ++i) {
            Polyline& line = lines[i];
            if (line.size() < 2) continue;
            const auto [ex, ey] = atFront ? line.front() : line.back();
            if (scratch.binaryEndPoints(ex, ey) != 1) continue;
            const G3D::Vector2 e{float(ex), float(ey)};

            // Points next to the end give the direction into the line.
            G3D::Vector2 inward;
            const size_t along = std::min<size_t>(line.size() - 1, 5);
            for (size_t k = 1; k <= along; ++k) {
                const auto& [px, py] = atFront ? line[k] : line[line.size() - 1 - k];
                inward += G3D::Vector2(float(px), float(py)) - e;
            }
            inward = inward.direction();

            int best = 9999999;
            std::pair<int, int> target;
            for (size_t j = 0; j < n; ++j) {
                if (j == i || !boxes[j].contains(e)) continue;
                for (const auto& [fx, fy] : lines[j]) {
                    const G3D::Vector2 toF = G3D::Vector2(float(fx), float(fy)) - e;
                    const float len = toF.length();
                    if (len == 0.0f) continue;
                    const int d = int(len);
                    if (d <= maxGap && (toF / len).dot(inward) < 0.0f && d < best) {
                        best = d;
                        target = {fx, fy};
                    }
                }
            }
            if (best == 9999999) continue;
            bresenham(ex, ey, target.first, target.second, [&](int x, int y) {
                if (!inside(x, y)) return;
                if (atFront)
                    line.emplace_front(x, y);
                else
                    line.emplace_back(x, y);
            });
        }
    }
}

void SimpleImage::binaryDrawLine(int x0, int y0, int x1, int y1) {
    if (!holds(1)) return;
    bresenham(x0, y0, x1, y1, [&](int x, int y) {
        if (inside(x, y)) data[size_t(y) * width + x] = 1;
    });
}

void SimpleImage::binaryFill(SimpleImage& out, int x, int y, bool clearFlag) const {
    // A seed off the image or an out image of another shape has nothing to fill.
    if (!holds(1) || !inside(x, y) || !out.data || out.size < pixelCount(*this)) return;
    const int w = width;
    const unsigned char v = data[size_t(y) * w + x];
    const unsigned char t = clearFlag ? 0 : 1;
    std::deque<std::pair<int, int>> queue;
    queue.emplace_back(x, y);
    while (!queue.empty()) {
        const auto [px, py] = queue.front();
        queue.pop_front();
        if (!inside(px, py)) continue;
        const size_t i = size_t(py) * w + px;
        if (data[i] != v || out.data[i] == t) continue;
        out.data[i] = t;
        queue.emplace_back(px + 1, py);
        queue.emplace_back(px - 1, py);
        queue.emplace_back(px, py + 1);
        queue.emplace_back(px, py - 1);
    }
}
