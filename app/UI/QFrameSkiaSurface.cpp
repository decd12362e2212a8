/*
 * Sizes the off-screen picture and replaces it when needed. Nothing here reacts to a resize, so
 * updateSurface has to be called after one.
 */
#include "QFrameSkiaSurface.h"
#include "QApplicationUIServices.h"
#include <QImage>

QSize QFrameSkiaSurface::surfaceSize(const QSize& contents, float ratio) {
    if (contents.width() <= 0 || contents.height() <= 0) return QSize();
    // 101 by 51 at ratio 1.5 gives 151 by 76; a side of 1 at 0.5 becomes 0, which updateSurface
    // treats as empty.
    return QSize(int(float(contents.width()) * ratio), int(float(contents.height()) * ratio));
}

QFrameSkiaSurface::QFrameSkiaSurface(QWidget* parent) : QFrame(parent) {}

QFrameSkiaSurface::~QFrameSkiaSurface() = default;

float QFrameSkiaSurface::pixelRatio() const { return QApplicationUIServices::devicePixelRatio(this); }

void QFrameSkiaSurface::updateSurface() {
    const QSize size = surfaceSize(contentsRect().size(), pixelRatio());
    if (size.isEmpty()) {
        m_surface.reset();
        return;
    }
    if (m_surface && m_surface->size() == size) return;
    // QImage leaves new pixels uninitialised, so a new picture must be painted in full.
    auto surface = std::make_shared<QImage>(size, QImage::Format_ARGB32_Premultiplied);
    if (surface->isNull())
        m_surface.reset();
    else
        m_surface = std::move(surface);
}
