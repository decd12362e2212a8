#pragma once
#include <QMenu>

class QColorSwatchPaletteWidget;

// The swatch menu of the colour swatches palette: its More button's menu
// and the library's right-click menu.
class QColorSwatchContextMenu : public QMenu {
    Q_OBJECT
public:
    QColorSwatchContextMenu(QWidget* parent, QColorSwatchPaletteWidget* palette);

public slots:
    void setAddAction();
    void setResetQuickAction();
    void setClearAction();
    void setResetAction();
    void setImportAction();
    void setExportAction();

private:
    QColorSwatchPaletteWidget* m_palette;
};
