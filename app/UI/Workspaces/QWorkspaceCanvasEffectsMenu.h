#pragma once
#include "CanvasMenuRules.h"
#include "QWorkspaceMenu.h"
#include <functional>

// The effects whose dialog the menu opens.
enum class CanvasEffectKind { Levels, BrightnessContrast, HueSaturation, GaussianBlur, MotionBlur, RadialBlur };

// The "&Effects" menu: inverts the selected layers at once and opens the
// effect dialog (with its live preview) of the six other effects. In the
// storyboard product it is a sub-menu of the Canvas menu.
class QWorkspaceCanvasEffectsMenu : public QWorkspaceMenu {
    Q_OBJECT
public:
    QWorkspaceCanvasEffectsMenu(QWidget* parent, QWorkspaceWidget* workspace);

    // Runs the effect dialog of the kind modally over the workspace's
    // current panel; the program sets it where the dialog is built. While it
    // is unset the six dialog entries stay disabled.
    static std::function<void(QWorkspaceWidget*, CanvasEffectKind)>& openEffectDialog();

    QAction* item(const char* text) const;

public slots:
    void updateMenuShow();
    void updateMenuHide();
    void setInvertAction();
    void setLevelsAction();
    void setBrightnessContrastAction();
    void setHueAndSaturationAction();
    void setGaussianBlurAction();
    void setMotionBlurAction();
    void setZoomBlurAction();

private:
    void setEntriesEnabled(bool enabled);
    void openDialog(const char* segment, const char* value, CanvasEffectKind kind);

    BuiltMenuItems m_items;
};
