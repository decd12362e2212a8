#include "ClipboardImage.h"
#include "SimpleImage.h"
#include "Workspace.h"
#include <QImage>
#include <cstring>

namespace {
// A gigabyte of RGBA: beyond it a paste is refused rather than tried.
constexpr unsigned long long maxPasteBytes = 1ull << 30;
} // namespace

ClipboardImageRecord& ClipboardImageRecord::current() {
    static ClipboardImageRecord record;
    return record;
}

std::shared_ptr<SimpleImage> simpleImageFromClipboard(const QImage& image) {
    const int w = image.width(), h = image.height();
    if (image.isNull() || w <= 0 || h <= 0 || w > Workspace::maxImageSide || h > Workspace::maxImageSide)
        return nullptr;
    if (static_cast<unsigned long long>(w) * static_cast<unsigned long long>(h) * 4 > maxPasteBytes) return nullptr;
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    if (rgba.isNull()) return nullptr;
    auto pixels = std::make_shared<SimpleImage>(w, h, 4);
    if (!pixels->data) return nullptr;
    const size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y) std::memcpy(pixels->data + static_cast<size_t>(y) * row, rgba.constScanLine(y), row);
    return pixels;
}
