#pragma once
#include "G3D/Vector3.h"
#include "UI/QFrameSkiaSurface.h"
#include <memory>

class DrawSkiaColorDiscPicker;

// The "Colour Wheel" picker: a hue ring around a saturation/value disc,
// drawn by the library's disc renderer at twice the pixel ratio and shown
// scaled down, so the ring's edges stay smooth.
class QColorDiscPickerWidget : public QFrameSkiaSurface {
    Q_OBJECT
public:
    explicit QColorDiscPickerWidget(QWidget* parent);
    ~QColorDiscPickerWidget() override;

    const G3D::Vector3& colorHSV() const { return m_hsv; }
    QSize sizeHint() const override { return QSize(height(), height()); }
    QSize minimumSizeHint() const override { return QSize(170, 170); }
    // The picture as last shown, in device pixels; null before the first paint.
    const QImage& shownImage() const { return m_shown; }

    // The render surface's size for a contents size at a pixel ratio: twice
    // the ratio, truncated.
    static QSize renderSize(const QSize& contents, float dpr);

signals:
    void colorHSVChange(const G3D::Vector3 colorHSV);

public slots:
    void setColorHSV(const G3D::Vector3 colorHSV);
    void hueChanged(float hue);
    void svChanged(float saturation, float value);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::shared_ptr<DrawSkiaColorDiscPicker> m_renderer;
    G3D::Vector3 m_hsv{0, 0, 0};
    bool m_draggingHue = false;
    bool m_draggingSaturationValue = false;
    QImage m_shown;
};
