#include "ClipboardImage.h"
#include "CheckedImage.h"
#include "SimpleImage.h"
#include <QImage>
#include <QMimeData>
#include <QStringList>
#include <algorithm>
#include <cstring>
#include <string>

ClipboardImageRecord& ClipboardImageRecord::current() {
    static ClipboardImageRecord record;
    return record;
}

std::shared_ptr<SimpleImage> simpleImageFromClipboard(const QImage& image) {
    const int w = image.width(), h = image.height();
    if (image.isNull() || w <= 0 || h <= 0) return nullptr;
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    if (rgba.isNull()) return nullptr;
    auto pixels = std::make_shared<SimpleImage>(w, h, 4);
    if (!pixels->data) return nullptr;
    const size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y) std::memcpy(pixels->data + static_cast<size_t>(y) * row, rgba.constScanLine(y), row);
    return pixels;
}

QImage checkedClipboardImage(const QMimeData* data) {
    if (!data || !data->hasImage()) return QImage();
    QStringList forms;
    for (const QString& form : data->formats())
        if (form.startsWith(QLatin1String("image/"))) forms.append(form);
    // PNG first, as Qt itself prefers it.
    std::stable_partition(forms.begin(), forms.end(),
                          [](const QString& form) { return form == QLatin1String("image/png"); });
    bool offered = false;
    for (const QString& form : forms) {
        const QByteArray bytes = data->data(form);
        if (bytes.isEmpty()) continue;
        offered = true;
        std::string error;
        QImage image = checkedImageFromBytes(bytes, error);
        if (!image.isNull()) return image;
    }
    // No bytes at all: an image held in this process, already decoded.
    if (!offered) return qvariant_cast<QImage>(data->imageData());
    return QImage();
}
