/*
 * Draws a picture from a list of files, each with a design size, into a transparent image of the
 * pixels asked for. The Qt entry points paint(), pixmap() and scaledPixmap() work out a design
 * size and end in drawn(), which looks in the global QPixmapCache and calls the static render() on
 * a miss. render() knows nothing of modes or caching, so it can be used without an engine; the
 * faint disabled look is added in drawn().
 */
#include "ResourceIconEngine.h"
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <cstdlib>

ResourceIconEngine::ResourceIconEngine(std::vector<IconThemeFile> files, QString key)
    : m_files(std::move(files)), m_key(std::move(key)) {}

namespace {

// Triples the alpha of partly transparent pixels, up to 255. The scan lines are read as QRgb, so
// the image must have 32-bit pixels, and the arithmetic expects premultiplied ones. A pixel of
// alpha 40 and red 20 becomes alpha 120 and red 60; from alpha 85 on the result is opaque.
void strengthenStrokes(QImage& image) {
    constexpr int gain = 3;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            const int a = qAlpha(p);
            // Alpha 0 would divide by zero below, and an opaque pixel has nothing to gain.
            if (a == 0 || a == 255) continue;
            const int strong = std::min(255, a * gain);
            // Premultiplied: the colour channels grow with the alpha.
            auto grown = [&](int c) { return std::min(strong, c * strong / a); };
            line[x] = qRgba(grown(qRed(p)), grown(qGreen(p)), grown(qBlue(p)), strong);
        }
    }
}

} // namespace

// Picks one file and paints it once. On a tie the later file wins: for design size 19, files of 16
// and 22 are both 3 away and 22 is taken. An empty pixel size gives a null image, while an empty
// file list gives a transparent one.
QImage ResourceIconEngine::render(const std::vector<IconThemeFile>& files, int designSize, QSize pixels) {
    if (pixels.isEmpty()) return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (files.empty()) return image;
    const IconThemeFile* best = &files.front();
    for (const IconThemeFile& file : files)
        if (std::abs(file.size - designSize) <= std::abs(best->size - designSize)) best = &file;

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Scales the natural size to the largest that fits and centres it: 22x16 in 44x44 pixels
    // becomes 44x32 at (0, 6). A picture without a usable size of its own fills the whole area.
    auto fitted = [&](QSizeF natural) {
        if (natural.isEmpty()) natural = QSizeF(pixels);
        const QSizeF scaled = natural.scaled(QSizeF(pixels), Qt::KeepAspectRatio);
        return QRectF(QPointF((pixels.width() - scaled.width()) / 2, (pixels.height() - scaled.height()) / 2), scaled);
    };
    if (best->path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        QSvgRenderer svg(best->path);
        if (svg.isValid()) svg.render(&painter, fitted(svg.viewBoxF().size()));
    } else {
        QImageReader reader(best->path);
        const QImage source = reader.read();
        if (!source.isNull()) painter.drawImage(fitted(source.size()), source);
    }
    // The painter must be finished before strengthenStrokes() writes to the scan lines directly.
    // That step runs when the shorter side is below the design size, so a 22 design is
    // strengthened at 16 pixels but not at 22 or 44; a design size of 0 or less counts as unknown
    // and skips it.
    painter.end();
    // A design drawn smaller than it was made for thins its one-pixel strokes
    // to faint smears that vanish on the button's face: they get their
    // weight back.
    if (best->size > 0 && std::min(pixels.width(), pixels.height()) < best->size) strengthenStrokes(image);
    return image;
}

QPixmap ResourceIconEngine::drawn(QSize pixels, int designSize, QIcon::Mode mode) const {
    // Buttons ask for their picture on every paint: parsing the SVG each
    // time would cost more than the paint itself.
    const QString cacheKey = QStringLiteral("ResourceIcon:%1:%2x%3:%4:%5")
                                 .arg(m_files.empty() ? QString() : m_files.front().path)
                                 .arg(pixels.width())
                                 .arg(pixels.height())
                                 .arg(designSize)
                                 .arg(int(mode));
    // The mode is part of the key because a disabled picture has other pixels than a normal one of
    // the same size.
    QPixmap cached;
    if (QPixmapCache::find(cacheKey, &cached)) return cached;
    QImage image = render(m_files, designSize, pixels);
    if (mode == QIcon::Disabled && !image.isNull()) {
        // Greyed the way the dark style greys text: the same strokes, faint.
        QImage faint(image.size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised memory, and painting at partial opacity would blend
        // with it.
        faint.fill(Qt::transparent);
        QPainter painter(&faint);
        painter.setOpacity(0.4);
        painter.drawImage(0, 0, image);
        painter.end();
        image = faint;
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    QPixmapCache::insert(cacheKey, pixmap);
    return pixmap;
}

void ResourceIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) {
    // A painter without a device counts as ratio 1.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    QPixmap picture = scaledPixmap(rect.size(), mode, state, ratio);
    picture.setDevicePixelRatio(ratio);
    painter->drawPixmap(rect, picture);
}

QPixmap ResourceIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return scaledPixmap(size, mode, state, 1.0);
}

// The shorter side decides: 44x32 at scale 2 asks for the design of 16, yet is still drawn into
// 44x32 pixels. Scales below 1 count as 1.
QPixmap ResourceIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) {
    // `size` is in device pixels; the design nearest the size on screen is
    // the one made for it.
    const int designSize = int(std::lround(std::min(size.width(), size.height()) / std::max(scale, 1.0)));
    return drawn(size, designSize, mode);
}

QSize ResourceIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State) { return size; }

QIconEngine* ResourceIconEngine::clone() const { return new ResourceIconEngine(m_files, m_key); }

QString ResourceIconEngine::key() const { return QStringLiteral("ResourceIconEngine"); }

QString ResourceIconEngine::iconName() { return m_key; }

// Only the list is looked at, so a file that fails to load still makes a non-null icon, drawn
// transparent.
bool ResourceIconEngine::isNull() { return m_files.empty(); }
