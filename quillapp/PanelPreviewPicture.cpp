/*
 * Checks that the decoded preview holds enough bytes for its dimensions before QImage reads them,
 * then returns a picture with pixels of its own.
 */
#include "PanelPreviewPicture.h"
#include "Panel.h"
#include "SimpleImage.h"

namespace {

bool holds(const SimpleImage& image, int channels) {
    return image.data && image.width > 0 && image.height > 0 &&
           image.size >= uint64_t(image.width) * uint64_t(image.height) * uint64_t(channels);
}

} // namespace

QImage panelPreviewPicture(Panel& panel) {
    std::shared_ptr<SimpleImage> preview = panel.previewImageDecompressed();
    if (!preview || !preview->data || preview->width <= 0 || preview->height <= 0) return QImage();
    // QImage only borrows the buffer, so copy() detaches the result before the preview is
    // released.
    if (holds(*preview, 4) && preview->channels() == 4)
        return QImage(preview->data, preview->width, preview->height, preview->width * 4, QImage::Format_RGBA8888)
            .copy();
    // The row length is given because QImage would otherwise assume 4-byte alignment: 16 bytes
    // instead of 15 at width 5.
    if (holds(*preview, 3))
        return QImage(preview->data, preview->width, preview->height, preview->width * 3, QImage::Format_RGB888)
            .convertToFormat(QImage::Format_RGBA8888);
    return QImage();
}
