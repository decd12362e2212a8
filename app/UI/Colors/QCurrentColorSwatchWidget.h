#pragma once
#include "G3D/Color3.h"
#include "UI/Colors/QColorSwatchWidget.h"
#include <QPoint>
#include <QWidget>
#include <memory>

class ColorSwatch;
class QColorDropIndicator;

// One large swatch that shows and edits a colour held elsewhere: a click
// opens a colour dialog, a drag carries the colour away, a dropped colour
// replaces it.
class QCurrentColorSwatchWidget : public QWidget {
    Q_OBJECT
public:
    // "Red: 0.25, Green: 0.50, Blue: 1.00".
    static QString colorLabel(const G3D::Color3& color);

    QCurrentColorSwatchWidget(QWidget* parent, std::shared_ptr<G3D::Color3> colour, int width, int height,
                              int borderRadius);
    ~QCurrentColorSwatchWidget() override;

    void updateColor();
    void setSwatchWidth(int width);
    void setSwatchHeight(int height);
    std::shared_ptr<ColorSwatch> colorSwatch() const { return m_swatch; }
    QColorSwatchWidget* swatchWidget() const { return m_swatchWidget.get(); }

signals:
    void colorChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QWidget* m_container;
    std::shared_ptr<QColorSwatchWidget> m_swatchWidget;
    std::shared_ptr<G3D::Color3> m_colour;
    std::shared_ptr<ColorSwatch> m_swatch;
    QColorDropIndicator* m_dropIndicator = nullptr;
    ColorSwatchPress m_press;
};
