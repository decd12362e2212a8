#pragma once
#include "QWorkspacePaletteDockBaseWidget.h"
#include <deque>

struct DockDropSlot;
class QScrollBar;
class QWorkspacePaletteDockOverlay;
class QWorkspacePaletteDockWidgetResizeWidget;

// A left or right column: palette windows stacked top to bottom, a resize
// handle under each resizable one, fitted into the column's height or
// scrolled when asked to or when their minimum heights do not fit.
class QWorkspacePaletteDockWidget : public QWorkspacePaletteDockBaseWidget {
    Q_OBJECT
public:
    QWorkspacePaletteDockWidget(QWidget* parent, const std::string& name, bool scrollable);

    bool isScrollable() const { return m_scrollable; }
    // Only stores the flag; the workspace lays the column out afterwards.
    void setScrollable(bool scrollable) { m_scrollable = scrollable; }
    bool isOverflowing() const { return m_overflowing; }
    const std::deque<QPaletteWindow*>& paletteWindows() const { return m_paletteWindows; }
    const std::deque<QWorkspacePaletteDockWidgetResizeWidget*>& resizeWidgets() const { return m_resizeWidgets; }
    QScrollBar* scrollBar() const { return m_scrollBar; }
    QWorkspacePaletteDockOverlay* overlay() const { return m_overlay; }
    // Set while a handle resizes its windows, so the column does not lay
    // itself out halfway.
    void setUpdating(bool updating) { m_updating = updating; }

    void resetUISettings(const std::string& workspace) override;
    void loadUISettings(const std::string& workspace) override;
    void saveUISettings(const std::string& workspace) override;
    void paletteAdd(int index, QPaletteWindow* window) override;
    void paletteAppend(QPaletteWindow* window) override;
    void paletteRemove(QPaletteWindow* window) override;
    void paletteDragMove(const QPoint& globalPos, QPaletteWindow* window) override;
    void paletteDrop(const QPoint& globalPos, QPaletteWindow* window) override;
    void updateUI() override;

public slots:
    void setScrollBar(int value);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void clearEntries();
    // Removes a later duplicate of an earlier entry; true when one went.
    bool dropDuplicate();
    bool scrolled() const { return m_scrollable || m_overflowing; }
    DockDropSlot dropSlot(const QPoint& globalPos) const;
    // Takes entry i and its handle out; the handle above then resizes
    // against the entry that moved up.
    void eraseEntry(size_t i);

    bool m_updating = false;
    std::deque<QPaletteWindow*> m_paletteWindows;
    std::deque<QWorkspacePaletteDockWidgetResizeWidget*> m_resizeWidgets;
    QScrollBar* m_scrollBar;
    bool m_scrollable;
    bool m_overflowing = false;
    bool m_mousePressed = false;
    int m_lastMouseY = 0;
    QWorkspacePaletteDockOverlay* m_overlay;
};
