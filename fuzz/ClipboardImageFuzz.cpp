// Bytes another program offers on the clipboard under an image type, read
// as a paste reads them (`checkedClipboardImage`: our header checks, then
// Qt's readers) and turned into layer pixels. The first byte picks the
// type; what comes out must match the decoded image's size and hold every
// byte of it.
#include "ClipboardImage.h"
#include "SimpleImage.h"
#include <QImage>
#include <QMimeData>
#include <cstdlib>

namespace {
// As the system clipboard's data: an image is on offer whenever image
// bytes are.
class OfferedData : public QMimeData {
public:
    bool hasFormat(const QString& type) const override {
        return type == QLatin1String("application/x-qt-image") ? !formats().isEmpty() : QMimeData::hasFormat(type);
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const char* const types[] = {"image/png", "image/bmp", "image/jpeg", "image/tiff", "image/gif"};
    OfferedData mime;
    mime.setData(QString::fromLatin1(types[data[0] % 5]),
                 QByteArray(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1)));
    const QImage image = checkedClipboardImage(&mime);
    const std::shared_ptr<SimpleImage> pixels = simpleImageFromClipboard(image);
    if (!pixels) return 0;
    if (image.isNull() || pixels->width != image.width() || pixels->height != image.height()) std::abort();
    if (pixels->size < static_cast<uint64_t>(pixels->width) * pixels->height * 4) std::abort();
    return 0;
}
