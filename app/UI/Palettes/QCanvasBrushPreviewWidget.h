#pragma once
#include <QLabel>
#include <QPoint>
#include <memory>

class QBrushPresetMenu;

// The strip that shows a sample stroke of the current brush. Over the
// stroke it shows an "Updating Preview..." indicator while a new one is
// rendered and a move symbol; dragging the strip carries the current brush
// ("CURRENT") to the brush lists; its context menu is the brush preset
// menu.
class QCanvasBrushPreviewWidget : public QLabel {
    Q_OBJECT
public:
    // A press moved further than this starts a drag.
    static constexpr float dragDistance = 8.0f;

    explicit QCanvasBrushPreviewWidget(QWidget* parent);
    ~QCanvasBrushPreviewWidget() override;

    void setControlsVisible(bool visible);
    QLabel* updatingLabel() const { return m_updatingLabel; }
    QLabel* refreshIconLabel() const { return m_refreshIconLabel; }
    QLabel* moveSymbolLabel() const { return m_moveSymbolLabel; }
    QBrushPresetMenu* presetMenu() const { return m_presetMenu.get(); }
    bool dragging() const { return m_dragging; }

public slots:
    void setContextMenuRequested(const QPoint& position);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void startDrag();

    QLabel* m_updatingLabel = nullptr;
    QLabel* m_refreshIconLabel = nullptr;
    QLabel* m_moveSymbolLabel = nullptr;
    std::unique_ptr<QBrushPresetMenu> m_presetMenu;
    bool m_mousePressed = false;
    bool m_dragging = false;
    QPoint m_pressGlobalPosition;
};
