#pragma once
#include "G3D/Vector3.h"
#include <QWidget>

// What the box slider and classic wheel pickers share: an HSV colour with
// the hue in whole degrees, and how changes to it are reported. Only a
// shown picker rebuilds its picture and reports.
class QHsvPickerWidget : public QWidget {
    Q_OBJECT
public:
    const G3D::Vector3& colorHSV() const { return m_hsv; }
    QSize sizeHint() const override { return QSize(height(), height()); }

signals:
    void colorHSVChange(const G3D::Vector3 colorHSV);

public slots:
    // Reports after the hue, after saturation and value, and then once more
    // with the vector as given (its hue not rounded to degrees).
    void setColorHSV(const G3D::Vector3 colorHSV);
    // 0 to 359; other values are ignored.
    void hueChanged(int degrees);
    void svChanged(const G3D::Vector3 newcolorHSV);

protected:
    explicit QHsvPickerWidget(QWidget* parent);
    // The saturation/value square for a hue in whole degrees.
    virtual void rebuildSquare(int degrees) = 0;
    int hueDegrees() const { return int(m_hsv.x * 360.0f); }

    G3D::Vector3 m_hsv{0, 1, 1};
};
