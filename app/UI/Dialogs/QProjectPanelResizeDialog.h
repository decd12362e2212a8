#pragma once
#include <QDialog>

class Project;
class QSpinBox;
class QWorkspaceWidget;

// The new picture size of every panel of the project. resizePanels asks
// first (it cannot be undone), then scales every panel on a progress thread
// and names the panels it could not write, which keep their old files.
class QProjectPanelResizeDialog : public QDialog {
    Q_OBJECT
public:
    QProjectPanelResizeDialog(QWidget* parent, Project* project, QWorkspaceWidget* workspace);
    ~QProjectPanelResizeDialog() override;

    // The number of panels resized; -1 when the person declined.
    int resizePanels();
    QSpinBox* widthSpinBox() const { return m_width; }
    QSpinBox* heightSpinBox() const { return m_height; }

private:
    Project* m_project;
    QWorkspaceWidget* m_workspace;
    QSpinBox* m_width;
    QSpinBox* m_height;
};
