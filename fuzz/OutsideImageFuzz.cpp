// Picture files a person chooses: brush textures (`greyTextureFromBytes`,
// grey from the picture, the decode the brush editor has the picture
// reader run) and the PDF logo (`checkedImageFromFile`, then flattened on
// white as the export does). Each must refuse with a reason or give a
// picture, and a texture must hold one byte a pixel. The two decoders
// (Qt's and FreeImage's) may judge a damaged file differently.
#include "BrushTextureImage.h"
#include "CheckedImage.h"
#include "FuzzSupport.h"
#include "SimpleImage.h"
#include <QImage>
#include <QPainter>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/dev/shm/quill-outsideimagefuzz-" + std::to_string(::getpid()) + ".png";
    writeFile(path, data, size);
    const QString file = QString::fromStdString(path);
    std::string reason;
    const QImage logo = checkedImageFromFile(file, reason);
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
