#include "CheckedImage.h"
#include "ImageFileIO.h"
#include "PictureReaderProcess.h"
#include "SimpleImage.h"
#include <QByteArray>
#include <QFile>
#include <climits>

namespace {

void releasePixels(void* pixels) { SimpleImage::releaseBuffer(static_cast<unsigned char*>(pixels)); }

} // namespace

QImage imageOfDecodedPixels(unsigned char* bgra, int width, int height, std::string& error) {
    if (!bgra) return QImage();
    if (width <= 0 || height <= 0 || width > INT_MAX / 4) {
        SimpleImage::releaseBuffer(bgra);
        error = "The image could not be decoded.";
        return QImage();
    }
    // An image whose every pixel is opaque needs no flattening on white.
    const size_t pixels = size_t(width) * size_t(height);
    bool opaque = true;
    for (size_t i = 0; i < pixels && opaque; ++i) opaque = bgra[i * 4 + 3] == 255;
    // BGRA bytes are Qt's 32-bit formats on a little-endian machine: the
    // image keeps the decode's buffer and frees it when it goes.
    QImage image(bgra, width, height, qsizetype(width) * 4, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32,
                 &releasePixels, bgra);
    if (image.isNull()) {
        SimpleImage::releaseBuffer(bgra);
        error = "The image could not be decoded.";
    }
    return image;
}

QImage checkedImageFromBytes(const QByteArray& bytes, std::string& error) {
    int width = 0, height = 0;
    unsigned char* bgra = PictureReaderProcess::decode(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                                       G3D::uint64(bytes.size()), width, height, error);
    return imageOfDecodedPixels(bgra, width, height, error);
}

QImage checkedImageFromFile(const QString& path, std::string& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = "The file could not be read.";
        return QImage();
    }
    return checkedImageFromBytes(file.readAll(), error);
}
