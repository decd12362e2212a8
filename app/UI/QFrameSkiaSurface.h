#pragma once
#include <QFrame>
#include <QImage>
#include <memory>

// The base of the custom-painted widgets: a frame that owns an off-screen
// image whose pixel size follows its contents rectangle times the device
// pixel ratio, so drawing stays sharp on high-density screens. Subclasses
// call updateSurface() first in their paint handler, draw into surface()
// with a QPainter when it is not empty, and copy it to the screen.
class QFrameSkiaSurface : public QFrame {
    Q_OBJECT
public:
    explicit QFrameSkiaSurface(QWidget* parent);
    ~QFrameSkiaSurface() override;

    void updateSurface();
    const std::shared_ptr<QImage>& surface() const { return m_surface; }

    // The surface's pixel size for a contents size and ratio: each product
    // truncated.
    static QSize surfaceSize(QSize contents, double devicePixelRatio);
    // The ratio the surface is made for: that of the screen under the
    // widget's centre, 1 without a screen.
    double surfaceDevicePixelRatio() const;

private:
    std::shared_ptr<QImage> m_surface;
};
