#pragma once
#include <QMenu>

class QAction;

// The split canvas view's options: where the mini map sits, how wide it
// is, and how many panels the grid shows. It keeps nothing: the check marks
// are read from the canvas view each time the menu opens, and the items
// write straight into it.
class QCanvasViewOptionsMenu : public QMenu {
    Q_OBJECT
public:
    QCanvasViewOptionsMenu(const QString& title, QWidget* parent);
    explicit QCanvasViewOptionsMenu(QWidget* parent);

    QMenu* miniMapMenu() const { return m_miniMapMenu; }
    QMenu* splitModeMenu() const { return m_splitModeMenu; }
    QAction* miniMapHiddenAction() const { return m_hidden; }
    QAction* miniMapLeftAction() const { return m_left; }
    QAction* miniMapRightAction() const { return m_right; }
    QAction* miniMapSmallAction() const { return m_small; }
    QAction* miniMapMediumAction() const { return m_medium; }
    QAction* miniMapLargeAction() const { return m_large; }
    QAction* splitMode2x2Action() const { return m_grid2; }
    QAction* splitMode3x3Action() const { return m_grid3; }
    QAction* splitMode4x4Action() const { return m_grid4; }

public slots:
    void menuShow();
    void setViewMoreMiniMapHiddenAction();
    void setViewMoreMiniMapLeftAction();
    void setViewMoreMiniMapRightAction();
    void setViewMoreMiniMapSmallAction();
    void setViewMoreMiniMapMediumAction();
    void setViewMoreMiniMapLargeAction();
    void setViewMoreSplitMode2x2Action();
    void setViewMoreSplitMode3x3Action();
    void setViewMoreSplitMode4x4Action();

private:
    enum class Kind { Placement, Size, Grid };
    void build();
    void apply(Kind kind, int value, const char* segment, const char* eventValue);

    QMenu* m_miniMapMenu = nullptr;
    QAction* m_hidden = nullptr;
    QAction* m_left = nullptr;
    QAction* m_right = nullptr;
    QAction* m_small = nullptr;
    QAction* m_medium = nullptr;
    QAction* m_large = nullptr;
    QMenu* m_splitModeMenu = nullptr;
    QAction* m_grid2 = nullptr;
    QAction* m_grid3 = nullptr;
    QAction* m_grid4 = nullptr;
};
