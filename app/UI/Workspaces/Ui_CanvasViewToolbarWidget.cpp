/*
 * Builds the toolbar in one pass from left to right. The small helpers create and configure one
 * control or row each, and setupUi() strings them together: six grouped sections, then a stretch,
 * then the rotate and zoom controls placed straight on the form. Each control is a child of the
 * form or of a section's widget, so Qt deletes it with the form. Connecting signals and setting
 * menus is left to the code using the form.
 */
#include "Ui_CanvasViewToolbarWidget.h"
#include "UI/ResourceIcons.h"
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QSpacerItem>
#include <QToolButton>

namespace {

// The context has to equal the one in the translation files, or translate() gives the source text
// back. Texts are looked up once, while the form is built.
QString tr(const char* text) { return QCoreApplication::translate("CanvasViewToolbarWidget", text); }

// Equal minimum and maximum sizes leave the layout no room to stretch or squeeze the widget.
void fix(QWidget* w, int width, int height) {
    w->setMinimumSize(width, height);
    w->setMaximumSize(width, height);
}

// `icon` is the side of a square icon, and without a resource the button has none. A tool button
// shows only its icon by default, so the text appears just when the icon is empty.
QToolButton* button(QWidget* parent, const char* name, int w, int h, int icon, const char* resource, const char* text) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    fix(b, w, h);
    b->setIconSize(QSize(icon, icon));
    if (resource) b->setIcon(resourceIcon(resource));
    b->setText(tr(text));
    return b;
}

// InstantPopup opens the button's menu on the press itself, without triggering the button. The
// argument is returned, as in checkable(), so that calls can wrap button().
QToolButton* popupButton(QToolButton* b) {
    b->setPopupMode(QToolButton::InstantPopup);
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return b;
}

QToolButton* checkable(QToolButton* b) {
    b->setCheckable(true);
    b->setChecked(false);
    return b;
}

QLabel* label(QWidget* parent, const char* name, const char* text) {
    auto* l = new QLabel(tr(text), parent);
    l->setObjectName(name);
    return l;
}

// A group widget and its row: spacing, margins 1, 0, 1, 0.
QHBoxLayout* group(QWidget* parent, QWidget*& widget, const char* name, const char* layoutName, int spacing) {
    // Set before returning, because the caller passes this same member as the parent of the
    // section's controls. The caller still has to add the finished widget to the toolbar's row.
    widget = new QWidget(parent);
    widget->setObjectName(name);
    auto* l = new QHBoxLayout(widget);
    l->setObjectName(layoutName);
    l->setSpacing(spacing);
    l->setContentsMargins(1, 0, 1, 0);
    return l;
}

// This row has no parent, so it must go to addLayout(), which takes over its ownership and places
// its controls.
QHBoxLayout* row(const char* name, int spacing) {
    auto* l = new QHBoxLayout;
    l->setObjectName(name);
    l->setSpacing(spacing);
    return l;
}

QSpacerItem* fixedSpacer(int w, int h) { return new QSpacerItem(w, h, QSizePolicy::Fixed, QSizePolicy::Minimum); }

// For labels that sit on the form without a group. The Minimum policy keeps the label at least as
// wide as its text.
QLabel* sideLabel(QWidget* parent, const char* name, const char* text) {
    QLabel* l = label(parent, name, text);
    l->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    l->setMinimumSize(0, 0);
    l->setLayoutDirection(Qt::LeftToRight);
    return l;
}

QDoubleSpinBox* spinBox(QWidget* parent, const char* name, int maxWidth, int decimals, double minimum, double maximum,
                        double value, const char* suffix) {
    auto* s = new QDoubleSpinBox(parent);
    s->setObjectName(name);
    s->setMaximumWidth(maxWidth);
    s->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    s->setFrame(true);
    s->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // Decimals come before the range and the range before the value, because the limits are
    // rounded to the decimals and the value is clamped to the range. Set first, the zoom box's 100
    // would be cut to the default maximum of 99.99.
    s->setDecimals(decimals);
    s->setRange(minimum, maximum);
    s->setSingleStep(1.0);
    s->setValue(value);
    s->setSuffix(QString::fromUtf8(suffix));
    return s;
}

QSlider* slider(QWidget* parent, const char* name, int minWidth, int maxWidth, int minimum, int maximum, int value) {
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(name);
    s->setMinimumWidth(minWidth);
    s->setMaximumWidth(maxWidth);
    s->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // setValue() clamps to the current range, so the range has to be in place first.
    s->setRange(minimum, maximum);
    s->setValue(value);
    return s;
}

} // namespace

// Run it once for a form: a widget takes only one layout, and a second run would point the members
// at new controls while the first ones stay on the form.
void Ui_CanvasViewToolbarWidget::setupUi(QWidget* form) {
    if (form->objectName().isEmpty()) form->setObjectName("CanvasViewToolbarWidget");
    form->resize(1442, 28);
    form->setWindowTitle(tr("Form"));
    horizontalLayout = new QHBoxLayout(form);
    horizontalLayout->setObjectName("horizontalLayout");
    horizontalLayout->setSpacing(4);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);

    // `l` is the row of the section being built and is reused for the next one, so everything must
    // be added to it before the following group() call.
    QHBoxLayout* l = group(form, modeWidget, "modeWidget", "horizontalLayout_16", 1);
    viewLabel = label(modeWidget, "viewLabel", "View:");
    viewModeToolButton = popupButton(
        button(modeWidget, "viewModeToolButton", 42, 26, 0, ":/WorkspaceIcons/workspaceCanvasViewSingle", "MODE"));
    // The icon is wider than tall, which button() can't express with its single side, so the 0
    // passed there is replaced here.
    viewModeToolButton->setIconSize(QSize(30, 20));
    viewMoreToolButton =
        popupButton(button(modeWidget, "viewMoreToolButton", 26, 26, 18, ":/PaletteIcons/PaletteIconMore", "More"));
    l->addWidget(viewLabel);
    l->addWidget(viewModeToolButton);
    l->addWidget(viewMoreToolButton);
    l->addItem(fixedSpacer(5, 5));
    horizontalLayout->addWidget(modeWidget);

    l = group(form, onionSkinWidget, "onionSkinWidget", "horizontalLayout_10", 1);
    onionskinLabel = label(onionSkinWidget, "onionskinLabel", "Onion Skin:");
    QHBoxLayout* pair = row("horizontalLayout_7", 0);
    onionskinPrevToolButton = checkable(
        button(onionSkinWidget, "onionskinPrevToolButton", 26, 26, 18, ":/WorkspaceIcons/workspaceOnionBack", "<"));
    onionskinNextToolButton = checkable(
        button(onionSkinWidget, "onionskinNextToolButton", 26, 26, 18, ":/WorkspaceIcons/workspaceOnionForward", ">"));
    pair->addWidget(onionskinPrevToolButton);
    pair->addWidget(onionskinNextToolButton);
    onionskinMoreToolButton = popupButton(
        button(onionSkinWidget, "onionskinMoreToolButton", 26, 26, 18, ":/PaletteIcons/PaletteIconMore", "More"));
    l->addWidget(onionskinLabel);
    l->addLayout(pair);
    l->addWidget(onionskinMoreToolButton);
    l->addItem(fixedSpacer(5, 5));
    horizontalLayout->addWidget(onionSkinWidget);

    l = group(form, lightboxWidget, "lightboxWidget", "horizontalLayout_5", 1);
    lightboxLabel = label(lightboxWidget, "lightboxLabel", "Lightbox:");
    lightboxToolButton =
        checkable(button(lightboxWidget, "lightboxToolButton", 26, 26, 18, ":/WorkspaceIcons/workspaceLightbox", ""));
    lightboxMoreToolButton = popupButton(
        button(lightboxWidget, "lightboxMoreToolButton", 26, 26, 18, ":/PaletteIcons/PaletteIconMore", "More"));
    l->addWidget(lightboxLabel);
    l->addWidget(lightboxToolButton);
    l->addWidget(lightboxMoreToolButton);
    l->addItem(fixedSpacer(5, 5));
    horizontalLayout->addWidget(lightboxWidget);

    l = group(form, gridsWidget, "gridsWidget", "horizontalLayout_6", 1);
    gridsLabel = label(gridsWidget, "gridsLabel", "Grids:");
    gridsToolButton =
        checkable(button(gridsWidget, "gridsToolButton", 26, 26, 18, ":/WorkspaceIcons/workspaceGrid", ""));
    gridsMoreToolButton =
        popupButton(button(gridsWidget, "gridsMoreToolButton", 26, 26, 18, ":/PaletteIcons/PaletteIconMore", "More"));
    l->addWidget(gridsLabel);
    l->addWidget(gridsToolButton);
    l->addWidget(gridsMoreToolButton);
    l->addItem(fixedSpacer(5, 5));
    horizontalLayout->addWidget(gridsWidget);

    l = group(form, maskWidget, "maskWidget", "horizontalLayout_11", 1);
    maskLabel = label(maskWidget, "maskLabel", "Select:");
    pair = row("horizontalLayout_12", 0);
    quickMaskToolButton =
        checkable(button(maskWidget, "quickMaskToolButton", 26, 26, 20, ":/WorkspaceIcons/workspaceQuickMask", ""));
    clearMaskToolButton =
        button(maskWidget, "clearMaskToolButton", 26, 26, 18, ":/WorkspaceIcons/workspaceClearMask", "");
    pair->addWidget(quickMaskToolButton);
    pair->addWidget(clearMaskToolButton);
    maskMoreToolButton =
        popupButton(button(maskWidget, "maskMoreToolButton", 26, 26, 18, ":/PaletteIcons/PaletteIconMore", "More"));
    l->addWidget(maskLabel);
    l->addLayout(pair);
    l->addWidget(maskMoreToolButton);
    l->addItem(fixedSpacer(5, 5));
    horizontalLayout->addWidget(maskWidget);

    // This section spaces its items by 4 instead of 1 and has no closing spacer, as the stretch
    // follows it directly.
    l = group(form, overlaysWidget, "overlaysWidget", "horizontalLayout_13", 4);
    overlaysLabel = label(overlaysWidget, "overlaysLabel", "Extras:");
    overlaysLabel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    pair = row("horizontalLayout_2", 1);
    // The only one of the three that is checkable, so it can show an on state besides opening a
    // menu.
    showOverlaysToolButton = checkable(
        button(overlaysWidget, "showOverlaysToolButton", 32, 26, 18, ":/WorkspaceIcons/workspaceOverlays", "O"));
    showOverlaysToolButton->setPopupMode(QToolButton::InstantPopup);
    showGuidesToolButton =
        button(overlaysWidget, "showGuidesToolButton", 32, 26, 18, ":/WorkspaceIcons/workspaceGuides", "G");
    showGuidesToolButton->setPopupMode(QToolButton::InstantPopup);
    showExteriorToolButton =
        button(overlaysWidget, "showExteriorToolButton", 32, 26, 18, ":/WorkspaceIcons/workspaceExterior", "EX");
    showExteriorToolButton->setPopupMode(QToolButton::InstantPopup);
    pair->addWidget(showOverlaysToolButton);
    pair->addWidget(showGuidesToolButton);
    pair->addWidget(showExteriorToolButton);
    l->addWidget(overlaysLabel);
    l->addLayout(pair);
    horizontalLayout->addWidget(overlaysWidget);

    // Takes the spare width, which pushes the rotate and zoom controls to the right end; at least
    // 3 pixels stay as a gap.
    horizontalLayout->addItem(new QSpacerItem(3, 3, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));

    rotateLabel = sideLabel(form, "rotateLabel", "Rotate:");
    // The slider holds whole degrees and the spin box one decimal, so 12.5 fits the box but not
    // the slider. Nothing here keeps the two in step.
    rotateHorizontalSlider = slider(form, "rotateHorizontalSlider", 50, 140, -180, 180, 0);
    rotateHorizontalSlider->setSingleStep(5);
    rotateHorizontalSlider->setPageStep(20);
    horizontalLayout->addWidget(rotateLabel);
    horizontalLayout->addWidget(rotateHorizontalSlider);
    pair = row("horizontalLayout_3", 0);
    rotateDoubleSpinBox = spinBox(form, "rotateDoubleSpinBox", 40, 1, -180, 180, 0, "\u00b0");
    rotateResetToolButton = button(form, "rotateResetToolButton", 16, 16, 12, ":/PaletteIcons/paletteReset", "R");
    // Lifts the upper limit that button() set, so 16 x 16 remains as the minimum only.
    rotateResetToolButton->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    pair->addWidget(rotateDoubleSpinBox);
    pair->addWidget(rotateResetToolButton);
    horizontalLayout->addLayout(pair);
    pair = row("horizontalLayout_8", 0);
    rotateMinusToolButton =
        button(form, "rotateMinusToolButton", 26, 26, 18, ":/WorkspaceIcons/workspaceRotateLeft", "<-");
    rotatePlusToolButton =
        button(form, "rotatePlusToolButton", 26, 26, 18, ":/WorkspaceIcons/workspaceRotateRight", "->");
    pair->addWidget(rotateMinusToolButton);
    pair->addWidget(rotatePlusToolButton);
    horizontalLayout->addLayout(pair);
    horizontalLayout->addItem(fixedSpacer(5, 10));

    zoomLabel = sideLabel(form, "zoomLabel", "Zoom:");
    // Slider positions are not percentages: the slider starts at 50 while the box starts at 100.
    // Passing 400 % straight to the slider would leave it at its maximum of 100, so code linking
    // them needs a conversion.
    zoomHorizontalSlider = slider(form, "zoomHorizontalSlider", 50, 200, 1, 100, 50);
    horizontalLayout->addWidget(zoomLabel);
    horizontalLayout->addWidget(zoomHorizontalSlider);
    pair = row("horizontalLayout_4", 0);
    zoomDoubleSpinBox = spinBox(form, "zoomDoubleSpinBox", 50, 2, 0, 800, 100, "%");
    zoomResetToolButton = button(form, "zoomResetToolButton", 16, 16, 12, ":/PaletteIcons/paletteReset", "R");
    zoomResetToolButton->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    pair->addWidget(zoomDoubleSpinBox);
    pair->addWidget(zoomResetToolButton);
    horizontalLayout->addLayout(pair);
    pair = row("horizontalLayout_9", 0);
    // -1 leaves a side at the layout's default; only the left margin is set.
    pair->setContentsMargins(0, -1, -1, -1);
    zoomOutToolButton = button(form, "zoomOutToolButton", 26, 26, 18, ":/WorkspaceIcons/workspaceZoomOut", "");
    zoomInToolButton = button(form, "zoomInToolButton", 26, 26, 18, ":/WorkspaceIcons/workspaceZoomIn", "");
    fitViewToolButton =
        checkable(button(form, "fitViewToolButton", 26, 26, 18, ":/WorkspaceIcons/workspaceFitView", ""));
    pair->addWidget(zoomOutToolButton);
    pair->addWidget(zoomInToolButton);
    pair->addItem(fixedSpacer(5, 5));
    pair->addWidget(fitViewToolButton);
    pair->addItem(new QSpacerItem(5, 5, QSizePolicy::Minimum, QSizePolicy::Minimum));
    horizontalLayout->addLayout(pair);
}
