#pragma once
#include <QDialog>

class QDoubleSpinBox;
class QTabWidget;
class QWorkspaceWidget;

// "Set Project Overlays & Guides View Settings": the Overlays tab opens the
// text settings of each of the six captions; the Guides tab sizes the safe
// regions, the canvas origin and the tag colour band, written on OK.
class QProjectOverlaysGuidesDialog : public QDialog {
    Q_OBJECT
public:
    QProjectOverlaysGuidesDialog(QWidget* parent, QWorkspaceWidget* workspace);
    ~QProjectOverlaysGuidesDialog() override;

    // 0 "Overlays", 1 "Guides".
    void setCurrentTab(int index);
    QTabWidget* tabWidget() const { return m_tabs; }
    // Opens the caption's text settings (0 name ... 5 dialogue).
    void editOverlayText(int kind);
    void apply();

private:
    QWorkspaceWidget* m_workspace;
    QTabWidget* m_tabs;
    QDoubleSpinBox* m_guides[5] = {};
};
