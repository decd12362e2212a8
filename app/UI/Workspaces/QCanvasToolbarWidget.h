#pragma once
#include "PanelImageExportRules.h"
#include "UI/QToolbarBaseWidget.h"
#include <functional>

class QBrushQuickPresetsFrame;
class QCurrentColorSwatchWidget;
class QHBoxLayout;
class QLabel;
class QMenu;
class QQuickColorSwatchesWidget;
class QToolButton;

// The canvas workspace's strip in the toolbar row: file commands, undo and
// redo, the favourite brushes, the current colour and the quick colours.
// It owns no document state; its buttons hand their requests on.
class QCanvasToolbarWidget : public QToolbarBaseWidget {
    Q_OBJECT
public:
    // Where the file buttons send their requests. The defaults reach the
    // workspace widget and the application; a missing workspace makes them
    // do nothing.
    struct FileCommands {
        std::function<void()> openProject;
        std::function<void()> openImage;
        std::function<void()> saveProject;
        std::function<void()> saveImage;
        // The export dialog of the project.
        std::function<void()> exportProject;
        // The export of the current panel as one image, started after the
        // menu has closed when `delayed`.
        std::function<void(PanelImageFormat format, bool delayed)> exportImage;
    };

    explicit QCanvasToolbarWidget(QWidget* parent);
    ~QCanvasToolbarWidget() override;

    virtual void initTooltips();
    void updateUI() override;

    QCurrentColorSwatchWidget* currentColorSwatchWidget() const { return m_currentSwatch; }
    QQuickColorSwatchesWidget* quickColorSwatchesWidget() const { return m_quickSwatches; }
    QBrushQuickPresetsFrame* brushQuickPresetsFrame() const { return m_brushPresets; }
    // Null outside the paint product.
    QMenu* exportMenu() const { return m_exportMenu; }
    FileCommands& fileCommands() { return m_files; }

public slots:
    void setUndoToolButton();
    void setRedoToolButton();
    void setOpenProjectToolButton();
    void setOpenImageToolButton();
    void setSaveProjectToolButton();
    void setSaveImageToolButton();
    void setShareToolButton();
    void setExportProjectToolButton();
    void setFileExportImagePNGAction();
    void setFileExportImageJPGAction();
    void setFileExportImagePSDAction();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildForm();
    QToolButton* makeButton(const char* name, const QString& text, QSize size, QSize iconSize);
    static QWidget* container(QWidget* parent, const char* name, QSize size);

    QLabel* m_fileLabel = nullptr;
    QToolButton* m_openButton = nullptr;
    QToolButton* m_saveButton = nullptr;
    QToolButton* m_shareButton = nullptr;
    QToolButton* m_exportButton = nullptr;
    QLabel* m_undoLabel = nullptr;
    QToolButton* m_undoButton = nullptr;
    QToolButton* m_redoButton = nullptr;
    QLabel* m_brushLabel = nullptr;
    QWidget* m_brushPlace = nullptr;
    QLabel* m_colourLabel = nullptr;
    QWidget* m_currentSwatchPlace = nullptr;
    QWidget* m_quickSwatchPlace = nullptr;
    QCurrentColorSwatchWidget* m_currentSwatch = nullptr;
    QQuickColorSwatchesWidget* m_quickSwatches = nullptr;
    QBrushQuickPresetsFrame* m_brushPresets = nullptr;
    QMenu* m_exportMenu = nullptr;
    FileCommands m_files;
};
