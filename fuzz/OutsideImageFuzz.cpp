// Picture files a person chooses: brush textures (`greyTextureFromBytes`,
// grey from the picture) and the PDF logo or clipboard bytes (the decode
// `checkedImageFromBytes` has the picture reader run, made into a QImage
// by `imageOfDecodedPixels`, then flattened on white as the export does),
// both decoded here as the reader does. Each must refuse with a reason or
// give a picture, and a texture must hold one byte a pixel.
#include "BrushTextureImage.h"
#include "CheckedImage.h"
#include "ImageFileIO.h"
#include "SimpleImage.h"
#include <QImage>
#include <QPainter>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string reason;
    unsigned char* bgra = nullptr;
    int width = 0, height = 0;
    const bool decoded = ImageFileIO::checkImageBytes(data, size, reason) &&
                         SimpleImage::decodeImageFile(
                             data, size,
                             [&](int w, int h) {
                                 width = w;
                                 height = h;
                                 return bgra = SimpleImage::allocateBuffer(G3D::uint64(w) * G3D::uint64(h) * 4);
                             },
                             reason);
    if (!decoded) {
        SimpleImage::releaseBuffer(bgra);
        bgra = nullptr;
        if (reason.empty()) std::abort();
    } else if (!bgra) {
        std::abort();
    }
    const QImage logo = imageOfDecodedPixels(bgra, width, height, reason);
    if (logo.isNull() == reason.empty()) std::abort();
    std::string error;
    const std::shared_ptr<SimpleImage> texture = greyTextureFromBytes(data, size, error);
    if (texture) {
        if (texture->width <= 0 || texture->height <= 0) std::abort();
        if (texture->size != uint64_t(texture->width) * uint64_t(texture->height)) std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    if (!logo.isNull() && logo.hasAlphaChannel() && qint64(logo.width()) * logo.height() <= (1 << 22)) {
        QImage flat(logo.size(), QImage::Format_RGB888);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, logo);
        painter.end();
    }
    return 0;
}
