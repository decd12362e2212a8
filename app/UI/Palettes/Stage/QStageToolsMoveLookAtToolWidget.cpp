/*
 * Builds the option strips of two stage tools and ties each control straight to the shared stage
 * tool settings. A click emits toggled and the connected slot writes the new value through
 * m_context.stageTools(); updateUI carries values the other way, from the settings into the
 * controls. The first strip has two either/or pairs, whose slots keep one button the opposite of
 * the other; the second has six flags that do not affect one another here. Controls get their
 * start state before their signals are connected, so building a strip changes no setting.
 */
#include "UI/Palettes/Stage/QStageToolsMoveLookAtToolWidget.h"
#include "QuillCoreStreams.h"
#include "UI/Palettes/Stage/StagePaletteContext.h"
#include "UI/QApplicationUIServices.h"
#include "UI/QWidgetUtils.h"
#include "UI/ResourceIcons.h"
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <ostream>

namespace {

// The check state is set before the caller connects toggled, so it reaches no slot and is only a
// start value until updateUI reads the settings. Equal minimum and maximum widths fix the button
// at 100 pixels, so a touching pair is 200 wide whatever the length of the translated text.
QToolButton* optionButton(QWidget* parent, const char* name, const QString& text, const char* icon, bool checked) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setCheckable(true);
    button->setChecked(checked);
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIconSize(QSize(16, 16));
    button->setMinimumWidth(100);
    button->setMaximumWidth(100);
    setToolButtonIcon(button, icon);
    return button;
}

// The stretch on both sides shares the spare width evenly and keeps the widgets centred as the
// palette widens. With the default spacing of 0 a pair touches and can look like one control; the
// magic transform strip passes 5 to set its independent toggles apart.
void centredRow(QVBoxLayout* layout, std::initializer_list<QWidget*> widgets, int spacing = 0) {
    auto* row = new QHBoxLayout();
    row->setSpacing(spacing);
    row->addStretch();
    for (QWidget* w : widgets) row->addWidget(w);
    row->addStretch();
    layout->addLayout(row);
}

QLabel* rowTitle(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

} // namespace

// The controls are created with this strip as parent, so Qt deletes them with it. The checked
// arguments start each pair with exactly one button on, a state the slots keep by setting both
// buttons.
QStageToolsMoveLookAtToolWidget::QStageToolsMoveLookAtToolWidget(QWidget* parent, const StagePaletteContext& context)
    : QStageToolsOptionStrip(parent, context) {
    setObjectName("StageToolsMoveLookAtToolWidget");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(rowTitle(this, "label_2", tr("Object Mode:")));
    modeObjectToolButton =
        optionButton(this, "modeObjectToolButton", tr("Camera"), ":/AssetIcons/assetCameraIcon", true);
    modeLookAtToolButton =
        optionButton(this, "modeLookAtToolButton", tr("Look At Point"), ":/PaletteIcons/lastPointIcon", false);
    centredRow(layout, {modeObjectToolButton, modeLookAtToolButton});
    layout->addWidget(rowTitle(this, "label", tr("Transform Space:")));
    transformSpaceObjectToolButton =
        optionButton(this, "transformSpaceObjectToolButton", tr("Object"), ":/AssetIcons/assetGeometryIcon", true);
    transformSpaceWorldToolButton =
        optionButton(this, "transformSpaceWorldToolButton", tr("World"), ":/AssetIcons/assetWorldIcon", false);
    // The two halves touch, so their facing corners are squared off and the pair reads as one
    // switch.
    transformSpaceObjectToolButton->setStyleSheet("border-top-right-radius: 0px; border-bottom-right-radius: 0px;");
    transformSpaceWorldToolButton->setStyleSheet("border-top-left-radius: 0px; border-bottom-left-radius: 0px;");
    centredRow(layout, {transformSpaceObjectToolButton, transformSpaceWorldToolButton});
    layout->addSpacing(3);
    snapUpVectorCheckBox = new QCheckBox(tr("  Snap Up Vector"), this);
    snapUpVectorCheckBox->setObjectName("snapUpVectorCheckBox");
    snapUpVectorCheckBox->setChecked(true);
    centredRow(layout, {snapUpVectorCheckBox});
    layout->addStretch();

    // Connections come last: made earlier, setChecked(true) on the snap box would have emitted
    // toggled and overwritten the stored setting with the start value.
    connect(modeObjectToolButton, &QToolButton::toggled, this,
            &QStageToolsMoveLookAtToolWidget::setModeObjectToolButton);
    connect(modeLookAtToolButton, &QToolButton::toggled, this,
            &QStageToolsMoveLookAtToolWidget::setModeLookAtToolButton);
    connect(transformSpaceObjectToolButton, &QToolButton::toggled, this,
            &QStageToolsMoveLookAtToolWidget::setTransformSpaceObjectToolButton);
    connect(transformSpaceWorldToolButton, &QToolButton::toggled, this,
            &QStageToolsMoveLookAtToolWidget::setTransformSpaceWorldToolButton);
    connect(snapUpVectorCheckBox, &QCheckBox::toggled, this, &QStageToolsMoveLookAtToolWidget::setSnapUpVectorCheckBox);
}

// The palette's constructor calls this once the strips exist. The text is stored as What's This
// help and not as a Qt tool tip; one html buffer can serve all the widgets because each keeps its
// own QString.
void QStageToolsMoveLookAtToolWidget::initTooltips() {
    if (out) *out << "QStageToolsMoveLookAtToolWidget::initTooltips" << std::endl;
    QString html;
    auto tip = [&](QWidget* widget, const QString& title, const QString& text) {
        toolTipHtml(html, title, text, "Stage_Tools");
        widget->setWhatsThis(html);
    };
    tip(modeObjectToolButton, tr("Use 'Object' (Camera) Mode"),
        tr("The Manipulator will edit the 'Object' position retaining the 'Look At Point' position."));
    tip(modeLookAtToolButton, tr("Use 'Look At Point' Mode"),
        tr("The Manipulator will edit the 'Look At Point' position retaining the 'Object' position."));
    tip(transformSpaceObjectToolButton, tr("Use Object Space"),
        tr("Look At operations axis will be angled with respect to selected stage objects rotation."));
    tip(transformSpaceWorldToolButton, tr("Use World Space"),
        tr("Look At operations axis will be angled with respect to the Stage."));
}

// Both buttons' signals end up here, so this one method keeps the pair exclusive. Clicking the
// camera button while it is checked sends false: the mode becomes LookAtPoint, the camera button
// stays off and the look-at button goes on, so the click switches sides and does not leave both
// off. The setting is written before refreshStageViews so that a redraw finds the new mode.
void QStageToolsMoveLookAtToolWidget::setModeObjectToolButton(bool checked) {
    m_context.stageTools().setMoveLookAtMode(checked ? StageToolMoveLookAtMode::Object
                                                     : StageToolMoveLookAtMode::LookAtPoint);
    setWidgetValue(modeObjectToolButton, checked, true);
    setWidgetValue(modeLookAtToolButton, !checked, true);
    m_context.refreshStageViews();
}

// The inverse of the camera button: true here becomes setModeObjectToolButton(false), which
// selects LookAtPoint and unchecks the camera button.
void QStageToolsMoveLookAtToolWidget::setModeLookAtToolButton(bool checked) { setModeObjectToolButton(!checked); }

// Works like the mode pair: false, sent when the checked Object button is clicked again, selects
// World and checks the other button.
void QStageToolsMoveLookAtToolWidget::setTransformSpaceObjectToolButton(bool checked) {
    m_context.stageTools().setLookAtAxisMode(checked ? StageToolAxisMode::Object : StageToolAxisMode::World);
    setWidgetValue(transformSpaceObjectToolButton, checked, true);
    setWidgetValue(transformSpaceWorldToolButton, !checked, true);
    m_context.refreshStageViews();
}

void QStageToolsMoveLookAtToolWidget::setTransformSpaceWorldToolButton(bool checked) {
    setTransformSpaceObjectToolButton(!checked);
}

// Unlike the two pairs, this writes the setting without refreshing the stage views.
void QStageToolsMoveLookAtToolWidget::setSnapUpVectorCheckBox(bool checked) {
    m_context.stageTools().setMoveLookAtSnapUpVector(checked);
}

void QStageToolsMoveLookAtToolWidget::updateUI() {
    if (!isVisible()) return;
    const StageToolsSettings& s = m_context.stageTools();
    // The mode is compared as a number, 0 for the camera and 1 for the look-at point: with 1 the
    // camera button gets false and the look-at button true. Another value leaves both buttons as
    // they were instead of clearing them.
    const int mode = int(s.moveLookAtMode());
    if (mode == 0 || mode == 1) {
        setWidgetValue(modeObjectToolButton, mode == 0, true);
        setWidgetValue(modeLookAtToolButton, mode == 1, true);
    }
    // The same guard for the axis space: a mode other than Object or World has no button here, so
    // the pair keeps its last state.
    const StageToolAxisMode axis = s.lookAtAxisMode();
    if (axis == StageToolAxisMode::Object || axis == StageToolAxisMode::World) {
        setWidgetValue(transformSpaceObjectToolButton, axis == StageToolAxisMode::Object, true);
        setWidgetValue(transformSpaceWorldToolButton, axis == StageToolAxisMode::World, true);
    }
    setWidgetValue(snapUpVectorCheckBox, s.moveLookAtSnapUpVector(), true);
}

QStageToolsMagicTransformToolWidget::QStageToolsMagicTransformToolWidget(QWidget* parent,
                                                                         const StagePaletteContext& context)
    : QStageToolsOptionStrip(parent, context) {
    setObjectName("StageToolsMagicTransformToolWidget");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 6, 0, 0);
    layout->setSpacing(4);

    auto* activate = new QPushButton(tr("Activate Tool"), this);
    activate->setObjectName("activatePushButton");
    activate->setCheckable(true);
    activate->setFlat(true);
    activate->setFixedHeight(30);
    // The squared right corners here, the squared left corners of the lock and the row spacing of
    // 0 join the two buttons into one control.
    activate->setStyleSheet("border-top-right-radius: 0px; border-bottom-right-radius: 0px;");
    auto* lock = new QPushButton(this);
    lock->setObjectName("lockPushButton");
    lock->setCheckable(true);
    lock->setFlat(true);
    lock->setFixedSize(25, 30);
    lock->setIconSize(QSize(12, 12));
    lock->setStyleSheet("margin: 0px; padding: 0px; border-top-left-radius: 0px; border-bottom-left-radius: 0px;");
    // Above a ratio of 1.0 the @2x icons are asked for by name. The ratio is read once, while the
    // strip is built, so a later move to another screen does not swap them.
    const bool dense = QApplicationUIServices::devicePixelRatio(this) > 1.0f;
    activate->setIcon(resourceIcon(dense ? ":/ToolIcons/ToolMagicWandSelect@2x" : ":/ToolIcons/ToolMagicWandSelect"));
    lock->setIcon(resourceIcon(dense ? ":/PaletteIcons/lockSymbolWhite@2x" : ":/PaletteIcons/lockSymbolWhite"));
    activatePushButton = activate;
    lockPushButton = lock;
    auto* top = new QHBoxLayout();
    // With 20 pixels kept free at each end, the stretch of 1 gives the activate button the
    // remaining width while the lock stays at 25. A strip 225 wide leaves it 225 - 40 - 25 = 160.
    top->setSpacing(0);
    top->addSpacing(20);
    top->addWidget(activate, 1);
    top->addWidget(lock);
    top->addSpacing(20);
    layout->addLayout(top);
    layout->addSpacing(2);

    layout->addWidget(rowTitle(this, "label", tr("Target Attributes:")));
    translateToolButton =
        optionButton(this, "translateToolButton", tr(" Translation"), ":/ToolIcons/ToolTranslate", true);
    rotateToolButton = optionButton(this, "rotateToolButton", tr("   Rotation"), ":/ToolIcons/ToolRotate", false);
    centredRow(layout, {translateToolButton, rotateToolButton}, 5);
    layout->addWidget(rowTitle(this, "label_2", tr("Preview:")));
    // Both previews can start checked because the flags are independent: either, both or neither
    // may be on.
    previewObjectToolButton =
        optionButton(this, "previewObjectToolButton", tr("      Objects"), ":/AssetIcons/assetGeometryIcon", true);
    previewLineToolButton =
        optionButton(this, "previewLineToolButton", tr("Placement Axis"), ":/ToolIcons/ToolTranslate", true);
    centredRow(layout, {previewObjectToolButton, previewLineToolButton}, 5);
    layout->addStretch();

    connect(activate, &QPushButton::toggled, this, &QStageToolsMagicTransformToolWidget::setActivatePushButton);
    connect(lock, &QPushButton::toggled, this, &QStageToolsMagicTransformToolWidget::setLockPushButton);
    connect(translateToolButton, &QToolButton::toggled, this,
            &QStageToolsMagicTransformToolWidget::setTranslateToolButton);
    connect(rotateToolButton, &QToolButton::toggled, this, &QStageToolsMagicTransformToolWidget::setRotateToolButton);
    connect(previewLineToolButton, &QToolButton::toggled, this,
            &QStageToolsMagicTransformToolWidget::setPreviewLineToolButton);
    connect(previewObjectToolButton, &QToolButton::toggled, this,
            &QStageToolsMagicTransformToolWidget::setPreviewObjectToolButton);
}

void QStageToolsMagicTransformToolWidget::initTooltips() {
    if (out) *out << "QStageToolsMagicTransformToolWidget::initTooltips" << std::endl;
    QString html;
    auto tip = [&](QWidget* widget, const QString& title, const QString& text) {
        toolTipHtml(html, title, text, "Stage_Tools#");
        widget->setWhatsThis(html);
    };
    tip(activatePushButton, tr("Activate Tool"), tr("Toggle the Tool On & Off."));
    tip(lockPushButton, tr("Lock Activate Tool State"),
        tr("When toggled the tool will remain in 'Activate' mode until manually deactived."));
    tip(translateToolButton, tr("Move/Translate"), tr("Adjust the position of the currently selected Stage Objects."));
    tip(rotateToolButton, tr("Rotate"), tr("Adjust the rotation of the currently selected Stage Objects."));
    tip(previewLineToolButton, tr("Preview Placement Line"),
        tr("Show axis lines preview at destination location during cursor movement."));
    tip(previewObjectToolButton, tr("Preview Objects Placement"),
        tr("Show selected Stage Objects at destination location during cursor movement."));
}

// This slot and the five after it write one flag each and touch neither the other buttons nor the
// stage views, so code that depends on a flag has to read it from the settings.
void QStageToolsMagicTransformToolWidget::setActivatePushButton(bool c) {
    m_context.stageTools().setMagicTransformActive(c);
}
void QStageToolsMagicTransformToolWidget::setLockPushButton(bool c) { m_context.stageTools().setMagicTransformLock(c); }
void QStageToolsMagicTransformToolWidget::setTranslateToolButton(bool c) {
    m_context.stageTools().setMagicTransformTranslate(c);
}
void QStageToolsMagicTransformToolWidget::setRotateToolButton(bool c) {
    m_context.stageTools().setMagicTransformRotate(c);
}
void QStageToolsMagicTransformToolWidget::setPreviewLineToolButton(bool c) {
    m_context.stageTools().setMagicTransformShowLine(c);
}
void QStageToolsMagicTransformToolWidget::setPreviewObjectToolButton(bool c) {
    m_context.stageTools().setMagicTransformShowObject(c);
}

void QStageToolsMagicTransformToolWidget::updateUI() {
    if (!isVisible()) return;
    const StageToolsSettings& s = m_context.stageTools();
    // Signals are blocked while a value is mirrored, so setChecked does not run the slots and
    // write the value back to the settings. Restoring the previous blocked state, instead of
    // passing false, keeps a block that a caller had already set.
    auto set = [](QAbstractButton* b, bool v) {
        const bool blocked = b->blockSignals(true);
        b->setChecked(v);
        b->blockSignals(blocked);
    };
    set(activatePushButton, s.magicTransformActive());
    set(lockPushButton, s.magicTransformLock());
    set(translateToolButton, s.magicTransformTranslate());
    set(rotateToolButton, s.magicTransformRotate());
    set(previewLineToolButton, s.magicTransformShowLine());
    set(previewObjectToolButton, s.magicTransformShowObject());
}
