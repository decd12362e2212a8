#pragma once
#include <QFrame>
#include <memory>

namespace G3D {
class Color3;
}

// A colour swatch over a shared colour: paints it, and takes a colour
// dropped on it (a colour drag, as Qt's colour dialogs and swatches give),
// writing it into the shared colour and announcing the change.
class QTextColorSwatchWidget : public QFrame {
    Q_OBJECT
public:
    QTextColorSwatchWidget(QWidget* parent, std::shared_ptr<G3D::Color3> color, int width, int height);

    // Repaints from the shared colour.
    void updateColor() { update(); }
    // As a drop of `rgb` does.
    void setColor(const QColor& rgb);

signals:
    void colorChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    std::shared_ptr<G3D::Color3> m_color;
};
