#pragma once
#include <QWidget>

// A child toolbar of the workspace's toolbar row. The row decides from the
// window's width whether labels show and how compact the buttons are; each
// toolbar applies that in its own updateUI.
class QToolbarBaseWidget : public QWidget {
    Q_OBJECT
public:
    explicit QToolbarBaseWidget(QWidget* parent = nullptr);

    void setShowLabels(bool show) { m_showLabels = show; }
    bool showLabels() const { return m_showLabels; }
    // 0 normal, 1 and 2 more compact.
    void setCompactLevel(int level) { m_compactLevel = level; }
    int compactLevel() const { return m_compactLevel; }

    virtual void updateUI() {}

private:
    bool m_showLabels = true;
    int m_compactLevel = 0;
};
