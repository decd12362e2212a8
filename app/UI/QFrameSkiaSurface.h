#pragma once
#include <QFrame>
#include <memory>

class QImage;

// The base of the custom-painted widgets: a frame that keeps an off-screen
// picture of its contents rectangle at the screen's pixel density. Subclasses
// paint into the picture (premultiplied BGRA bytes, scaled by the pixel
// ratio) and copy it to the screen in one go.
class QFrameSkiaSurface : public QFrame {
    Q_OBJECT
public:
    // The picture size for a contents size at a pixel ratio, each side
    // truncated; empty when the contents are.
    static QSize surfaceSize(const QSize& contents, float ratio);

    explicit QFrameSkiaSurface(QWidget* parent);
    ~QFrameSkiaSurface() override;

    // Makes the picture match the contents rectangle at the current pixel
    // ratio; reallocates only when that size changed, and drops the picture
    // while the contents rectangle is empty or too large to allocate.
    void updateSurface();
    const std::shared_ptr<QImage>& surface() const { return m_surface; }
    // The pixel ratio of the screen under the frame.
    float pixelRatio() const;

protected:
    std::shared_ptr<QImage> m_surface;
};
