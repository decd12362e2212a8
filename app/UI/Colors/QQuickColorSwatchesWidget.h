#pragma once
#include "UI/Colors/QColorSwatchWidget.h"
#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QColorDropIndicator;

// The strip of up to 8 favourite colours: a click makes a swatch's colour
// the current tool colour, a drag carries it away, a drop onto a swatch
// swaps the two (a favourite) or replaces it (any other colour).
class QQuickColorSwatchesWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxShown = 8;

    QQuickColorSwatchesWidget(QWidget* parent, int margin, int swatchWidth, int swatchHeight);
    ~QQuickColorSwatchesWidget() override;

    void updateSwatches();
    void setSwatchWidth(int width);
    void setSwatchHeight(int height);
    const std::vector<std::shared_ptr<QColorSwatchWidget>>& swatchWidgets() const { return m_swatchWidgets; }
    QWidget* container() const { return m_container; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    std::map<std::string, std::shared_ptr<QColorSwatchWidget>> m_swatchWidgetsByUuid;
    std::vector<std::shared_ptr<QColorSwatchWidget>> m_swatchWidgets;
    QWidget* m_container;
    QColorDropIndicator* m_dropIndicator = nullptr;
    int m_swatchWidth;
    int m_swatchHeight;
    ColorSwatchPress m_press;
};
