#pragma once
#include "QWorkspacePaletteDockBaseWidget.h"

class QWorkspacePaletteDockOverlay;

// The top or bottom dock: at most one palette window, across the whole
// width, the dock's height following the palette's limits.
class QWorkspacePaletteDockSimpleWidget : public QWorkspacePaletteDockBaseWidget {
    Q_OBJECT
public:
    QWorkspacePaletteDockSimpleWidget(QWidget* parent, const std::string& name);

    QPaletteWindow* paletteWindow() const { return m_paletteWindow; }
    QWorkspacePaletteDockOverlay* overlay() const { return m_overlay; }

    void resetUISettings(const std::string& workspace) override;
    void loadUISettings(const std::string& workspace) override;
    void saveUISettings(const std::string& workspace) override;
    void paletteAdd(int index, QPaletteWindow* window) override;
    void paletteAppend(QPaletteWindow* window) override;
    void paletteRemove(QPaletteWindow* window) override;
    void paletteDragMove(const QPoint& globalPos, QPaletteWindow* window) override;
    void paletteDrop(const QPoint& globalPos, QPaletteWindow* window) override;
    void updateUI() override;

    // Height limits of the dock around a title bar and a palette.
    static constexpr int emptyMinimumHeight = 30;
    static constexpr int largestHeight = 800;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // A dragged window may dock here when this dock is empty and the point
    // lies on it.
    bool acceptsDrop(const QPoint& globalPos, QPaletteWindow* window) const;

    QPaletteWindow* m_paletteWindow = nullptr;
    QWorkspacePaletteDockOverlay* m_overlay;
};
