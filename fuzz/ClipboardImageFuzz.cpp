// Decodes arbitrary bytes as an image another program put on the clipboard
// (Qt's readers, as the clipboard hands it over) and turns it into layer
// pixels as a paste does. What comes out must match the decoded image's
// size and hold every byte of it.
#include "ClipboardImage.h"
#include "SimpleImage.h"
#include <QImage>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QImage image = QImage::fromData(data, static_cast<int>(size));
    const std::shared_ptr<SimpleImage> pixels = simpleImageFromClipboard(image);
    if (!pixels) return 0;
    if (image.isNull() || pixels->width != image.width() || pixels->height != image.height()) std::abort();
    if (pixels->size < static_cast<uint64_t>(pixels->width) * pixels->height * 4) std::abort();
    return 0;
}
