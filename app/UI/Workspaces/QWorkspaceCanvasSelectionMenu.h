#pragma once
#include "CanvasMenuRules.h"
#include "QWorkspaceMenu.h"

// The "&Selection" menu: sets the current panel's selection mask from the
// canvas, the selected layers' areas or opacity, inverts it or clears it.
// In the storyboard product the Canvas menu shows these entries at its top
// and this menu never opens by itself.
class QWorkspaceCanvasSelectionMenu : public QWorkspaceMenu {
    Q_OBJECT
public:
    QWorkspaceCanvasSelectionMenu(QWidget* parent, QWorkspaceWidget* workspace);

    // The built entries, in the order of canvasSelectionMenuItems().
    const BuiltMenuItems& items() const { return m_items; }
    QAction* item(const char* text) const;

public slots:
    void updateMenuShow();
    void updateMenuHide();
    void setSelectCanvasAreaAction();
    void setSelectLayersAreaAction();
    void setSelectLayersOpacityAction();
    void setSelectionInverseCanvasAreaAction();
    void setSelectionInverseLayersAreaAction();
    void setSelectNoneAction();

private:
    BuiltMenuItems m_items;
};
