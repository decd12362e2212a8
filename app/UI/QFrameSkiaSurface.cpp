#include "QFrameSkiaSurface.h"
#include <QGuiApplication>
#include <QScreen>

QFrameSkiaSurface::QFrameSkiaSurface(QWidget* parent) : QFrame(parent) {}

QFrameSkiaSurface::~QFrameSkiaSurface() = default;

QSize QFrameSkiaSurface::surfaceSize(QSize contents, double r) {
    return QSize(int(contents.width() * r), int(contents.height() * r));
}

double QFrameSkiaSurface::surfaceDevicePixelRatio() const {
    QScreen* s = QGuiApplication::screenAt(mapToGlobal(rect().center()));
    if (!s) s = screen();
    return s ? s->devicePixelRatio() : 1.0;
}

void QFrameSkiaSurface::updateSurface() {
    QRect contents = contentsRect();
    if (contents.width() <= 0 || contents.height() <= 0) {
        m_surface.reset();
        return;
    }
    QSize size = surfaceSize(contents.size(), surfaceDevicePixelRatio());
    if (m_surface && m_surface->size() == size) return;
    // Premultiplied 32-bit, the layout QPainter draws fastest into.
    auto image = std::make_shared<QImage>(size, QImage::Format_ARGB32_Premultiplied);
    m_surface = image->isNull() ? nullptr : image;
}
