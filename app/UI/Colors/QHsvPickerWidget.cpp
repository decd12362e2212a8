/*
 * Stores changes to one HSV colour: hueChanged and svChanged keep the new values even while the
 * picker is hidden and then return early, whereas setColorHSV, which calls them for the parts that
 * differ, always ends a real change with its own signal.
 */
#include "UI/Colors/QHsvPickerWidget.h"

QHsvPickerWidget::QHsvPickerWidget(QWidget* parent) : QWidget(parent) {}

void QHsvPickerWidget::hueChanged(int degrees) {
    if (degrees < 0 || degrees > 359) return;
    m_hsv.x = float(degrees) / 360.0f;
    if (!isVisible()) return;
    rebuildSquare(degrees);
    update();
    emit colorHSVChange(m_hsv);
}

void QHsvPickerWidget::svChanged(const G3D::Vector3 newcolorHSV) {
    m_hsv.y = newcolorHSV.y;
    m_hsv.z = newcolorHSV.z;
    if (!isVisible()) return;
    update();
    emit colorHSVChange(m_hsv);
}

void QHsvPickerWidget::setColorHSV(const G3D::Vector3 colorHSV) {
    if (colorHSV == m_hsv) return;
    if (colorHSV.x != m_hsv.x) hueChanged(int(colorHSV.x * 360.0f));
    if (colorHSV.y != m_hsv.y || colorHSV.z != m_hsv.z) svChanged(colorHSV);
    update();
    emit colorHSVChange(colorHSV);
}
