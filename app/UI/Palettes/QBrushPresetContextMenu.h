#pragma once
#include <QMenu>

class QBrushPresetsPaletteWidget;

// The "more" menu of the brush presets palette and the brush list's context
// menu: new preset or group, resets, clear, import, export and the list's
// preview mode, which it reads from the palette each time it opens.
class QBrushPresetContextMenu : public QMenu {
    Q_OBJECT
public:
    QBrushPresetContextMenu(QWidget* parent, QBrushPresetsPaletteWidget* palette);

    QAction* previewAction(int mode) const;

public slots:
    void menuShow();
    void setAddAction();
    void setAddGroupAction();
    void setResetQuickAction();
    void setResetAction();
    void setClearAction();
    void setImportAction();
    void setExportAction();
    void setPreviewListAction();
    void setPreviewTipAction();
    void setPreviewStrokeAction();
    void setPreviewStrokeTipAction();

private:
    void setPreviewMode(int mode);

    QAction* m_list = nullptr;
    QAction* m_tip = nullptr;
    QAction* m_stroke = nullptr;
    QAction* m_strokeTip = nullptr;
    QBrushPresetsPaletteWidget* m_palette = nullptr;
};
