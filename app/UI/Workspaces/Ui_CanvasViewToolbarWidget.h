/*
 * Holds plain pointers to the toolbar's controls, all null until setupUi() fills them. They own
 * nothing: the controls belong to the form through Qt's parent links and are gone once it is
 * deleted.
 */
#pragma once

// Pointers need no full types, so code that calls a control's methods has to include that Qt
// header itself.
class QDoubleSpinBox;
class QHBoxLayout;
class QLabel;
class QSlider;
class QToolButton;
class QWidget;

// The canvas view toolbar's form: its controls and their layouts, built on
// the given widget.
class Ui_CanvasViewToolbarWidget {
public:
    QHBoxLayout* horizontalLayout = nullptr;
    // Each of the six group widgets holds a section's label and buttons, so hiding it hides the
    // section as a whole.
    QWidget* modeWidget = nullptr;
    QLabel* viewLabel = nullptr;
    QToolButton* viewModeToolButton = nullptr;
    QToolButton* viewMoreToolButton = nullptr;
    QWidget* onionSkinWidget = nullptr;
    QLabel* onionskinLabel = nullptr;
    QToolButton* onionskinPrevToolButton = nullptr;
    QToolButton* onionskinNextToolButton = nullptr;
    QToolButton* onionskinMoreToolButton = nullptr;
    QWidget* lightboxWidget = nullptr;
    QLabel* lightboxLabel = nullptr;
    QToolButton* lightboxToolButton = nullptr;
    QToolButton* lightboxMoreToolButton = nullptr;
    QWidget* gridsWidget = nullptr;
    QLabel* gridsLabel = nullptr;
    QToolButton* gridsToolButton = nullptr;
    QToolButton* gridsMoreToolButton = nullptr;
    QWidget* maskWidget = nullptr;
    QLabel* maskLabel = nullptr;
    QToolButton* quickMaskToolButton = nullptr;
    QToolButton* clearMaskToolButton = nullptr;
    QToolButton* maskMoreToolButton = nullptr;
    QWidget* overlaysWidget = nullptr;
    QLabel* overlaysLabel = nullptr;
    QToolButton* showOverlaysToolButton = nullptr;
    QToolButton* showGuidesToolButton = nullptr;
    QToolButton* showExteriorToolButton = nullptr;
    // The rotate and zoom controls have no group widget, so a section of them has to be hidden
    // control by control.
    QLabel* rotateLabel = nullptr;
    QSlider* rotateHorizontalSlider = nullptr;
    QDoubleSpinBox* rotateDoubleSpinBox = nullptr;
    QToolButton* rotateResetToolButton = nullptr;
    QToolButton* rotateMinusToolButton = nullptr;
    QToolButton* rotatePlusToolButton = nullptr;
    QLabel* zoomLabel = nullptr;
    QSlider* zoomHorizontalSlider = nullptr;
    QDoubleSpinBox* zoomDoubleSpinBox = nullptr;
    QToolButton* zoomResetToolButton = nullptr;
    QToolButton* zoomOutToolButton = nullptr;
    QToolButton* zoomInToolButton = nullptr;
    QToolButton* fitViewToolButton = nullptr;

    void setupUi(QWidget* form);
};
