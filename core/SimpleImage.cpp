#include "SimpleImage.h"
#include <cstdlib>
#include <cstring>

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
    if (copy) {
        copyBytes(d, n, w, h);
        return;
    }
    data = d;
    size = n;
    width = w;
    height = h;
}

SimpleImage::SimpleImage(const unsigned char* d, uint64 n, int w, int h) {
    G3D::GMutexLock lock(&mutex);
    copyBytes(d, n, w, h);
}

void SimpleImage::copyBytes(const unsigned char* d, uint64 n, int w, int h) {
    data = allocateBuffer(n);
    // No bytes to copy still keeps the size it was given.
    if (!data && n > 0) return;
    if (n > 0) std::memcpy(data, d, n);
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
