/*
 * Runs the option strips of three transform tools from one class, with the kind fixed at
 * construction deciding which controls exist and which settings they touch. A press travels from a
 * button's toggled signal to its slot, which writes the shared settings and then redraws the row
 * with signals blocked; axis and placement changes also refresh the stage views. updateUI carries
 * values the other way, from settings to controls. Controls a kind lacks stay null, and the shared
 * paths test for that or branch on the kind.
 */
#include "UI/Palettes/Stage/QStageToolsTransformToolWidget.h"
#include "QuillCoreStreams.h"
#include "UI/Palettes/Stage/StagePaletteContext.h"
#include "UI/QWidgetUtils.h"
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <ostream>

namespace {

// These fragments flatten the corners where neighbouring buttons touch, so a row reads as one
// segmented control while its outer ends keep their usual shape.
constexpr const char* kSquareRight = "border-top-right-radius: 0px; border-bottom-right-radius: 0px;";
constexpr const char* kSquareLeft = "border-top-left-radius: 0px; border-bottom-left-radius: 0px;";
constexpr const char* kSquareAll = "border-radius : 0px;";

// Equal minimum and maximum widths fix the button's width but leave its height to the layout. The
// parent owns the button, so callers keep only a plain pointer.
QToolButton* optionButton(QWidget* parent, const char* name, const QString& text, const char* icon, int width,
                          bool checked) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setCheckable(true);
    button->setChecked(checked);
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIconSize(QSize(16, 16));
    button->setMinimumWidth(width);
    button->setMaximumWidth(width);
    setToolButtonIcon(button, icon);
    return button;
}

// The two stretches share the spare width equally, which centres the widgets. The row is returned
// so a caller can adjust it; its last item is then the trailing stretch.
QHBoxLayout* centredRow(QVBoxLayout* layout, std::initializer_list<QWidget*> widgets, int spacing = 0) {
    auto* row = new QHBoxLayout();
    row->setSpacing(spacing);
    row->addStretch();
    for (QWidget* w : widgets) row->addWidget(w);
    row->addStretch();
    layout->addLayout(row);
    return row;
}

QLabel* rowTitle(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

} // namespace

QStageToolsTransformToolWidget::QStageToolsTransformToolWidget(QWidget* parent, const StagePaletteContext& context,
                                                               Kind kind)
    : QStageToolsOptionStrip(parent, context), m_kind(kind) {
    // The form must come first: link tests the pointers that buildForm fills. Connecting
    // afterwards also means the default checks and the spin box's starting value reach no slot, so
    // building a strip never overwrites the shared settings.
    buildForm();
    // The toggled signal fires on unchecking as well as checking, so each slot linked here has to
    // give a sensible result for false too.
    auto link = [this](QToolButton* button, void (QStageToolsTransformToolWidget::*slot)(bool)) {
        if (button) connect(button, &QToolButton::toggled, this, slot);
    };
    link(transformSpaceObjectToolButton, &QStageToolsTransformToolWidget::setTransformSpaceObjectToolButton);
    link(transformSpaceWorldToolButton, &QStageToolsTransformToolWidget::setTransformSpaceWorldToolButton);
    link(modeAsGroupToolButton, &QStageToolsTransformToolWidget::setModeAsGroupToolButton);
    link(modeAsObjectToolButton, &QStageToolsTransformToolWidget::setModeAsObjectToolButton);
    link(manipPlaceMultiLastToolButton, &QStageToolsTransformToolWidget::setManipPlaceMultiLastToolButton);
    link(manipPlaceMultiCenterToolButton, &QStageToolsTransformToolWidget::setManipPlaceMultiCenterToolButton);
    link(nudgeModeXYToolButton, &QStageToolsTransformToolWidget::setNudgeModeXYToolButton);
    link(nudgeModeXZToolButton, &QStageToolsTransformToolWidget::setNudgeModeXZToolButton);
    link(nudgeModeYZToolButton, &QStageToolsTransformToolWidget::setNudgeModeYZToolButton);
    // Keyboard tracking is left on, so the value is written while the user types and not just when
    // the edit ends.
    if (moveToolNudgeValueDoubleSpinBox)
        connect(moveToolNudgeValueDoubleSpinBox, &QDoubleSpinBox::valueChanged, this,
                &QStageToolsTransformToolWidget::setMoveToolNudgeValueDoubleSpinBox);
}

// Creates just the controls this kind uses. The checked states given here are starting looks;
// updateUI replaces them with the stored settings once the strip is visible.
void QStageToolsTransformToolWidget::buildForm() {
    const bool scale = m_kind == Kind::Scale;
    // The strips differ in their own object names but reuse the same names for their children, so
    // a search by name should start from the strip and not from a common ancestor.
    setObjectName(m_kind == Kind::Move     ? "StageToolsMoveToolWidget"
                  : m_kind == Kind::Rotate ? "StageToolsRotateToolWidget"
                                           : "StageToolsScaleToolWidget");
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(0, 4, 0, 4);

    layout->addWidget(rowTitle(this, "label", tr("Transform Space:")));
    // The scale strip's lone button is 200 wide, matching the two 100-wide buttons that fill this
    // row on the other strips.
    if (scale) {
        transformSpaceObjectToolButton = optionButton(this, "transformSpaceObjectToolButton", tr("Object"),
                                                      ":/AssetIcons/assetGeometryIcon", 200, true);
        transformSpaceObjectToolButton->setStyleSheet(QString(kSquareRight) + kSquareLeft);
        centredRow(layout, {transformSpaceObjectToolButton});
    } else {
        transformSpaceObjectToolButton = optionButton(this, "transformSpaceObjectToolButton", tr("Object"),
                                                      ":/AssetIcons/assetGeometryIcon", 100, true);
        transformSpaceWorldToolButton =
            optionButton(this, "transformSpaceWorldToolButton", tr("World"), ":/AssetIcons/assetWorldIcon", 100, false);
        transformSpaceObjectToolButton->setStyleSheet(kSquareRight);
        transformSpaceWorldToolButton->setStyleSheet(kSquareLeft);
        centredRow(layout, {transformSpaceObjectToolButton, transformSpaceWorldToolButton});
    }

    // The name label_3 depends on the kind: on the move strip it belongs to the nudge title
    // further down, on the others to this row. A style rule or lookup by that name must take this
    // into account.
    if (m_kind == Kind::Move)
        layout->addWidget(rowTitle(this, "label_4", tr("Multiple Objects:")));
    else
        layout->addWidget(rowTitle(this, "label_3", tr("Multiple Objects Action:")));
    if (scale) {
        modeAsObjectToolButton =
            optionButton(this, "modeAsObjectToolButton", tr("As Objects"), ":/AssetIcons/assetGeometryIcon", 200, true);
        centredRow(layout, {modeAsObjectToolButton});
    } else {
        modeAsGroupToolButton =
            optionButton(this, "modeAsGroupToolButton", tr("As Group"), ":/AssetIcons/assetFolderIcon", 100, true);
        modeAsObjectToolButton = optionButton(this, "modeAsObjectToolButton", tr("As Objects"),
                                              ":/AssetIcons/assetGeometryIcon", 100, false);
        centredRow(layout, {modeAsGroupToolButton, modeAsObjectToolButton});
    }

    layout->addWidget(rowTitle(this, "label_2", tr("Multiple Object Manipulator Placement:")));
    manipPlaceMultiLastToolButton = optionButton(this, "manipPlaceMultiLastToolButton", tr("Last Selected"),
                                                 ":/PaletteIcons/lastPointIcon", 100, true);
    manipPlaceMultiCenterToolButton = optionButton(this, "manipPlaceMultiCenterToolButton", tr("Selection Centre "),
                                                   ":/PaletteIcons/centrePointIcon", 100, false);
    manipPlaceMultiLastToolButton->setStyleSheet(kSquareRight);
    manipPlaceMultiCenterToolButton->setStyleSheet(kSquareLeft);
    centredRow(layout, {manipPlaceMultiLastToolButton, manipPlaceMultiCenterToolButton});

    if (m_kind == Kind::Move) {
        layout->addSpacing(4);
        layout->addWidget(rowTitle(this, "label_3", tr("Keyboard Nudge:")));
        // Three buttons of 66 come to 198, which keeps this row about as wide as the 200 of the
        // rows above.
        nudgeModeXYToolButton =
            optionButton(this, "nudgeModeXYToolButton", tr("XY"), ":/AssetIcons/spacesAxisXYIcon", 66, true);
        nudgeModeXZToolButton =
            optionButton(this, "nudgeModeXZToolButton", tr("XZ"), ":/AssetIcons/spacesAxisXZIcon", 66, false);
        nudgeModeYZToolButton =
            optionButton(this, "nudgeModeYZToolButton", tr("YZ"), ":/AssetIcons/spacesAxisYZIcon", 66, false);
        nudgeModeXYToolButton->setStyleSheet(kSquareRight);
        nudgeModeXZToolButton->setStyleSheet(kSquareAll);
        nudgeModeYZToolButton->setStyleSheet(kSquareLeft);
        centredRow(layout, {nudgeModeXYToolButton, nudgeModeXZToolButton, nudgeModeYZToolButton});

        label_19 = rowTitle(this, "label_19", tr("Amount:"));
        label_19->setFixedWidth(50);
        label_19->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        moveToolNudgeValueDoubleSpinBox = new QDoubleSpinBox(this);
        moveToolNudgeValueDoubleSpinBox->setObjectName("moveToolNudgeValueDoubleSpinBox");
        moveToolNudgeValueDoubleSpinBox->setMinimumSize(60, 0);
        moveToolNudgeValueDoubleSpinBox->setMaximumSize(60, 15);
        moveToolNudgeValueDoubleSpinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
        moveToolNudgeValueDoubleSpinBox->setDecimals(2);
        // The lower limit keeps zero and negative nudges from being entered. It depends on the two
        // decimals set above, because the range is rounded to them: with one decimal 0.01 would
        // become 0.
        moveToolNudgeValueDoubleSpinBox->setRange(0.01, 10000);
        moveToolNudgeValueDoubleSpinBox->setSingleStep(1);
        moveToolNudgeValueDoubleSpinBox->setValue(1);
        QHBoxLayout* row = centredRow(layout, {label_19, moveToolNudgeValueDoubleSpinBox}, 10);
        // The row holds stretch, label, spin box, stretch, so count() - 1 is 3 and the gap lands
        // between the spin box and the trailing stretch. It pushes the label and box left of the
        // centre.
        row->insertSpacing(row->count() - 1, 60);
    }
    // Takes up surplus height, so the rows stay together at the top when the strip is taller than
    // they need.
    layout->addStretch();
}

void QStageToolsTransformToolWidget::initTooltips() {
    const char* name = m_kind == Kind::Move     ? "QStageToolsMoveToolWidget"
                       : m_kind == Kind::Rotate ? "QStageToolsRotateToolWidget"
                                                : "QStageToolsScaleToolWidget";
    // The log stream is a pointer that may be null, hence the test.
    if (out) *out << name << "::initTooltips" << std::endl;
    const QString op = m_kind == Kind::Move ? tr("Move") : m_kind == Kind::Rotate ? tr("Rotate") : tr("Scale");
    QString html;
    // One html buffer serves all the tips. A null widget returns before the buffer is touched, so
    // the same list of calls works for each kind, and the buffer keeps the text of the last widget
    // that existed.
    auto tip = [&](QWidget* widget, const QString& title, const QString& text, const char* page) {
        if (!widget) return;
        toolTipHtml(html, title, text, page);
        widget->setWhatsThis(html);
    };
    if (m_kind == Kind::Move) {
        tip(transformSpaceObjectToolButton, tr("Use Object Space"),
            tr("Move operations axis directions will be angled with respect to selected stage objects rotation."),
            "Stage_Tools#Object_Space");
        tip(transformSpaceWorldToolButton, tr("Use World Space"),
            tr("Move operations axis directions will be angled with respect to the Stage."), "Stage_Tools#World_Space");
    } else {
        // The verb is put in front of a shared sentence: a rotate strip gets "Rotate operations
        // axis will be angled...". The leading space in the second part separates the two.
        tip(transformSpaceObjectToolButton, tr("Use Object Space"),
            op + tr(" operations axis will be angled with respect to selected stage objects rotation."),
            "Stage_Tools#Object_Space");
        tip(transformSpaceWorldToolButton, tr("Use World Space"),
            op + tr(" operations axis will be angled with respect to the Stage."), "Stage_Tools#World_Space");
    }
    tip(manipPlaceMultiLastToolButton, tr("Manipulator at Last Selected"),
        (m_kind == Kind::Move ? tr("Manipulator") : op + tr(" manipulator")) +
            tr(" will be displayed at pivot point position of the last selected of the selected stage objects."),
        "Stage_Tools#Manipulator_at_Last_Selected");
    tip(manipPlaceMultiCenterToolButton, tr("Manipulator at Selection Centre"),
        op + tr(" manipulator will be displayed at average pivot point position of all the selected stage objects."),
        "Stage_Tools#Manipulator_at_Selection_Centre");
    tip(nudgeModeXYToolButton, tr("XY Nudge"),
        tr("Right/Left keys will move the selected stage objects in the X axis, Up/Down keys in the Y axis."),
        "Stage_Tools#XY_Nudge");
    tip(nudgeModeXZToolButton, tr("XZ Nudge"),
        tr("Right/Left keys will move the selected stage objects in the X axis, Up/Down keys in the Z axis."),
        "Stage_Tools#XZ_Nudge");
    tip(nudgeModeYZToolButton, tr("YZ Nudge"),
        tr("Right/Left keys will move the selected stage objects in the Y axis, Up/Down keys in the Z axis."),
        "Stage_Tools#YZ_Nudge");
    tip(label_19, tr("Nudge Amount Value"), tr("Value each press of an arrow key will Nudge/Move the selected object."),
        "Stage_Tools#Nudge_Value");
    // Reuses the text the label_19 call just left in the buffer, so a tip added between the two
    // would end up on the spin box. Both controls exist only on the move strip.
    if (moveToolNudgeValueDoubleSpinBox) moveToolNudgeValueDoubleSpinBox->setWhatsThis(html);
}

// Setting a partner button with signals live would call its slot and write the settings a second
// time; blocking them lets one press cause one write. Only the second button may be null, as for
// World on the scale strip; callers must supply the first.
void QStageToolsTransformToolWidget::showPair(QToolButton* first, QToolButton* second, bool firstChosen) {
    setWidgetValue(first, firstChosen, true);
    if (second) setWidgetValue(second, !firstChosen, true);
}

// The kind never changes after construction, so exactly one setter runs. On a rotate strip, false
// stores World as the rotate axis mode and leaves the move and scale modes alone.
void QStageToolsTransformToolWidget::writeAxis(bool object) {
    const StageToolAxisMode mode = object ? StageToolAxisMode::Object : StageToolAxisMode::World;
    StageToolsSettings& s = m_context.stageTools();
    if (m_kind == Kind::Move) s.setTranslateAxisMode(mode);
    if (m_kind == Kind::Rotate) s.setRotateAxisMode(mode);
    if (m_kind == Kind::Scale) s.setScaleAxisMode(mode);
}

// The flag means "as objects", so the As Group slot has to pass the inverse of its own checked
// state.
void QStageToolsTransformToolWidget::writeTransform(bool asObjects) {
    const StageToolTransformMode mode = asObjects ? StageToolTransformMode::AsObjects : StageToolTransformMode::AsGroup;
    StageToolsSettings& s = m_context.stageTools();
    if (m_kind == Kind::Move) s.setTranslateManipTransformMode(mode);
    if (m_kind == Kind::Rotate) s.setRotateManipTransformMode(mode);
    if (m_kind == Kind::Scale) s.setScaleManipTransformMode(mode);
}

void QStageToolsTransformToolWidget::writeLocation(bool centre) {
    const StageToolManipLocationMode mode =
        centre ? StageToolManipLocationMode::Center : StageToolManipLocationMode::Last;
    StageToolsSettings& s = m_context.stageTools();
    if (m_kind == Kind::Move) s.setTranslateManipLocationMode(mode);
    if (m_kind == Kind::Rotate) s.setRotateManipLocationMode(mode);
    if (m_kind == Kind::Scale) s.setScaleManipLocationMode(mode);
}

// Pressing Object while it is checked arrives as false: World is stored and the pair is redrawn
// with World checked. On the scale strip the same press stores World with no second button to show
// it.
void QStageToolsTransformToolWidget::setTransformSpaceObjectToolButton(bool checked) {
    writeAxis(checked);
    // The scale strip's single button keeps the state it was given.
    if (m_kind != Kind::Scale) showPair(transformSpaceObjectToolButton, transformSpaceWorldToolButton, checked);
    m_context.refreshStageViews();
}

// Mirror of the Object slot, with both arguments inverted because the helpers speak in terms of
// Object. Unchecking World therefore stores Object and checks its button.
void QStageToolsTransformToolWidget::setTransformSpaceWorldToolButton(bool checked) {
    writeAxis(!checked);
    showPair(transformSpaceObjectToolButton, transformSpaceWorldToolButton, !checked);
    m_context.refreshStageViews();
}

// Grouping changes are only stored and shown; unlike axis and placement changes they request no
// refresh of the stage views.
void QStageToolsTransformToolWidget::setModeAsGroupToolButton(bool checked) {
    writeTransform(!checked);
    showPair(modeAsGroupToolButton, modeAsObjectToolButton, checked);
}

void QStageToolsTransformToolWidget::setModeAsObjectToolButton(bool checked) {
    writeTransform(checked);
    // The scale strip has no As Group button, and that would be the first of the pair, which
    // showPair does not test for null.
    if (m_kind != Kind::Scale) showPair(modeAsGroupToolButton, modeAsObjectToolButton, !checked);
}

// The helper asks about the centre, so this button passes the inverse: checked gives false and
// stores Last, unchecked gives true and stores Center.
void QStageToolsTransformToolWidget::setManipPlaceMultiLastToolButton(bool checked) {
    writeLocation(!checked);
    showPair(manipPlaceMultiLastToolButton, manipPlaceMultiCenterToolButton, checked);
    m_context.refreshStageViews();
}

void QStageToolsTransformToolWidget::setManipPlaceMultiCenterToolButton(bool checked) {
    writeLocation(checked);
    showPair(manipPlaceMultiLastToolButton, manipPlaceMultiCenterToolButton, !checked);
    m_context.refreshStageViews();
}

// The number is cast straight to the enum and also picks the button, so 0, 1 and 2 must stay in
// step with the enum's XY, XZ and YZ values.
void QStageToolsTransformToolWidget::writeNudge(int mode) {
    // Pressing the checked button keeps it: one nudge plane is always chosen.
    m_context.stageTools().setTranslateNudgeMode(StageToolNudgeMode(mode));
    // Signals must be blocked here. When XZ is chosen over XY, unchecking XY would otherwise call
    // its slot, which ignores the false it is given and would store mode 0 over the 1 just
    // written.
    setWidgetValue(nudgeModeXYToolButton, mode == 0, true);
    setWidgetValue(nudgeModeXZToolButton, mode == 1, true);
    setWidgetValue(nudgeModeYZToolButton, mode == 2, true);
}

// The checked state is dropped on purpose: a press on the checked XY button arrives as false,
// writes mode 0 again and sets the button back to checked.
void QStageToolsTransformToolWidget::setNudgeModeXYToolButton(bool) { writeNudge(0); }
void QStageToolsTransformToolWidget::setNudgeModeXZToolButton(bool) { writeNudge(1); }
void QStageToolsTransformToolWidget::setNudgeModeYZToolButton(bool) { writeNudge(2); }

void QStageToolsTransformToolWidget::setMoveToolNudgeValueDoubleSpinBox(double value) {
    // The setting is a float, so a value such as 0.1 is stored only approximately; two decimals in
    // the spin box hide the difference when it is read back.
    m_context.stageTools().setTranslateNudgeValue(float(value));
}

void QStageToolsTransformToolWidget::updateUI() {
    // A hidden strip, or one inside a hidden parent, skips the work and may go stale, so updateUI
    // has to run again once the strip is visible.
    if (!isVisible()) return;
    const StageToolsSettings& s = m_context.stageTools();
    const StageToolAxisMode axis = m_kind == Kind::Move     ? s.translateAxisMode()
                                   : m_kind == Kind::Rotate ? s.rotateAxisMode()
                                                            : s.scaleAxisMode();
    const StageToolManipLocationMode location = m_kind == Kind::Move     ? s.translateManipLocationMode()
                                                : m_kind == Kind::Rotate ? s.rotateManipLocationMode()
                                                                         : s.scaleManipLocationMode();
    const StageToolTransformMode transform = m_kind == Kind::Move     ? s.translateManipTransformMode()
                                             : m_kind == Kind::Rotate ? s.rotateManipTransformMode()
                                                                      : s.scaleManipTransformMode();
    // A value outside its option leaves the row as it is.
    if (axis == StageToolAxisMode::Object || axis == StageToolAxisMode::World)
        showPair(transformSpaceObjectToolButton, transformSpaceWorldToolButton, axis == StageToolAxisMode::Object);
    if (location == StageToolManipLocationMode::Last || location == StageToolManipLocationMode::Center)
        showPair(manipPlaceMultiLastToolButton, manipPlaceMultiCenterToolButton,
                 location == StageToolManipLocationMode::Last);
    if (transform == StageToolTransformMode::AsGroup || transform == StageToolTransformMode::AsObjects) {
        // Scale sets its one button directly, since showPair would be handed a null first button.
        if (m_kind == Kind::Scale)
            setWidgetValue(modeAsObjectToolButton, transform == StageToolTransformMode::AsObjects, true);
        else
            showPair(modeAsGroupToolButton, modeAsObjectToolButton, transform == StageToolTransformMode::AsGroup);
    }
    // The nudge buttons and spin box are null on the other kinds, so nothing below may run for
    // them.
    if (m_kind != Kind::Move) return;
    const int nudge = int(s.translateNudgeMode());
    // Without this test an unknown mode would uncheck all three buttons; with it the row keeps its
    // last choice.
    if (nudge >= 0 && nudge <= 2) {
        setWidgetValue(nudgeModeXYToolButton, nudge == 0, true);
        setWidgetValue(nudgeModeXZToolButton, nudge == 1, true);
        setWidgetValue(nudgeModeYZToolButton, nudge == 2, true);
    }
    // Blocking the signal keeps display rounding out of the settings: a stored 1.237 shows as 1.24
    // but is not written back as such.
    setWidgetValue(moveToolNudgeValueDoubleSpinBox, double(s.translateNudgeValue()), true);
}
