#pragma once
#include "UI/QToolbarBaseWidget.h"

class QLabel;
class QToolButton;

// The stage workspace's strip in the toolbar row: the project file
// commands, undo and redo, and the four layouts of the stage view. It keeps
// no document state: updateUI reads everything back from the workspace and
// the stage view.
class QStageToolbarWidget : public QToolbarBaseWidget {
    Q_OBJECT
public:
    explicit QStageToolbarWidget(QWidget* parent);
    ~QStageToolbarWidget() override;

    void updateUI() override;
    virtual void initTooltips();

    QToolButton* layoutButton(int mode) const { return m_layouts[mode]; }
    QToolButton* undoButton() const { return m_undoButton; }
    QToolButton* redoButton() const { return m_redoButton; }

public slots:
    void setUndoToolButton();
    void setRedoToolButton();
    void setOpenProjectToolButton();
    void setSaveProjectToolButton();
    void setExportProjectToolButton();
    void setLayoutSingleToolButton();
    void setLayoutVerticalToolButton();
    void setLayoutHorizontalToolButton();
    void setLayoutQuadToolButton();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* makeButton(const char* name, const char* text, QSize size, QSize iconSize, const char* icon);
    void changeLayout(int mode, const char* value);

    QLabel* m_fileLabel = nullptr;
    QLabel* m_undoLabel = nullptr;
    QLabel* m_layoutLabel = nullptr;
    QToolButton* m_openButton = nullptr;
    QToolButton* m_saveButton = nullptr;
    QToolButton* m_exportButton = nullptr;
    QToolButton* m_undoButton = nullptr;
    QToolButton* m_redoButton = nullptr;
    QToolButton* m_layouts[4] = {};
};
