#pragma once
#include <QPixmap>
#include <QWidget>
#include <array>
#include <string>

class QToolbarBaseWidget;
class QWindowsToolbarWidget;

// The 40 px toolbar row at the top of the workspace: the title picture,
// then the canvas, stage and windows toolbars. It decides from the
// workspace's width whether they show labels and how compact they are.
class QWorkspaceToolbarWidget : public QWidget {
    Q_OBJECT
public:
    explicit QWorkspaceToolbarWidget(QWidget* parent = nullptr);

    void loadUISettings(const std::string& workspace);
    void saveUISettings(const std::string& workspace);
    void resetUISettings(const std::string& workspace);

    // A ShowLabelsMode value; updateUI applies it.
    void setShowLabelsMode(int mode) { m_showLabelsMode = mode; }
    int showLabelsMode() const { return m_showLabelsMode; }
    void updateUI();

    QToolbarBaseWidget* canvasToolbar() const { return m_canvasToolbar; }
    // Null in the image product.
    QToolbarBaseWidget* stageToolbar() const { return m_stageToolbar; }
    QWindowsToolbarWidget* windowsToolbar() const { return m_windowsToolbar; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_showLabelsMode;
    QToolbarBaseWidget* m_canvasToolbar = nullptr;
    QToolbarBaseWidget* m_stageToolbar = nullptr;
    QWindowsToolbarWidget* m_windowsToolbar = nullptr;
    std::array<QPixmap, 4> m_titles;
};
