/*
 * Lets the user pick an object, a target and a tracking mode, and turns the choice into the
 * settings of a progress thread. The constructor connects the slots, loads the selected panels and
 * then fills both combo boxes with the labels those panels share; the slots read panels and
 * widgets, so that order matters. trackObjects copies the widget states into the thread and leaves
 * the confirmation and the run to the helper shared with the tween dialog. trackStageObject is the
 * entry point and sets the smallest number of panels.
 */
#include "UI/Dialogs/QStageObjectTrackDialog.h"
#include "Panel.h"
#include "ProjectPanelManager.h"
#include "QTrackObjectProgressBarThread.h"
#include "QuillCoreStreams.h"
#include "Stage.h"
#include "StageEntryCamera.h"
#include "StageTweenTrackRules.h"
#include "UI/Dialogs/QStageObjectTweenDialog.h"
#include "UI/Dialogs/QTextInfoDialog.h"
#include "UI/Dialogs/StageAcrossPanelsDialogSupport.h"
#include "UI/ResourceIcons.h"
#include "UI/WebLinks.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <ostream>

namespace {

QFrame* line(QWidget* parent, const char* name) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setFrameShape(QFrame::HLine);
    frame->setFrameShadow(QFrame::Sunken);
    return frame;
}

// The row returned has no parent yet: the caller must put it into a layout with addLayout, which
// takes it over. The minimum label width helps to line up the combo boxes of the two rows.
QHBoxLayout* labelled(QWidget* parent, const char* labelName, const QString& text, QComboBox* combo) {
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(text, parent);
    label->setObjectName(labelName);
    label->setMinimumWidth(100);
    row->addWidget(label);
    combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(combo);
    return row;
}

// The text is wrapped in markup without escaping, so it must itself be valid rich text: a literal
// < or & has to be written as an entity. The indent sets it in from the radio button added just
// before.
void describe(QWidget* parent, QVBoxLayout* layout, const char* name, const QString& text) {
    auto* label = new QLabel("<i>" + text + "</i>", parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::RichText);
    label->setIndent(30);
    layout->addWidget(label);
    layout->addSpacerItem(new QSpacerItem(5, 5, QSizePolicy::Minimum, QSizePolicy::Fixed));
}

} // namespace

QStageObjectTrackDialog::QStageObjectTrackDialog(Project* project, ProjectPanelManager* manager, QWidget* parent)
    : QDialog(parent) {
    setObjectName("StageObjectTrackDialog");
    setWindowTitle("Dialog");
    resize(425, 472);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildInfoTitleStrip(this, &label_2));
    auto* body = new QWidget(this);
    body->setObjectName("widget");
    auto* content = new QVBoxLayout(body);
    content->setContentsMargins(8, 8, 8, 8);
    content->setSpacing(6);

    objectComboBox = new QComboBox(body);
    objectComboBox->setObjectName("objectComboBox");
    content->addLayout(labelled(body, "label", tr("Object:  "), objectComboBox));
    targetObjectComboBox = new QComboBox(body);
    targetObjectComboBox->setObjectName("targetObjectComboBox");
    content->addLayout(labelled(body, "label_4", tr("Target Object:"), targetObjectComboBox));
    content->addWidget(line(body, "line"));

    auto* group = new QGroupBox(tr("Track Settings:"), body);
    group->setObjectName("groupBox");
    auto* settings = new QVBoxLayout(group);
    rotateRadioButton = new QRadioButton(tr("Rotate"), group);
    rotateRadioButton->setObjectName("rotateRadioButton");
    settings->addWidget(rotateRadioButton);
    describe(group, settings, "label_3", tr("Point 'Object' to 'Target Object'."));
    translateRadioButton = new QRadioButton(tr("Translate"), group);
    translateRadioButton->setObjectName("translateRadioButton");
    settings->addWidget(translateRadioButton);
    describe(group, settings, "label_6", tr("Move 'Object' with constant offset from 'Target Object'."));
    rotateTranslateRadioButton = new QRadioButton(tr("Rotate and Translate"), group);
    rotateTranslateRadioButton->setObjectName("rotateTranslateRadioButton");
    settings->addWidget(rotateTranslateRadioButton);
    describe(group, settings, "label_5", tr("Move and Rotate 'Object' offset from 'Target Object'."));
    settings->addWidget(line(group, "line_2"));
    removeRollCheckBox = new QCheckBox(tr("Ignore/Remove Roll (Camera Dutch Angle)"), group);
    removeRollCheckBox->setObjectName("removeRollCheckBox");
    settings->addWidget(removeRollCheckBox);
    content->addWidget(group);
    content->addSpacerItem(new QSpacerItem(20, 120, QSizePolicy::Minimum, QSizePolicy::Expanding));

    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, body);
    buttonBox->setObjectName("buttonBox");
    buttonBox->button(QDialogButtonBox::Ok)->setIcon(resourceIcon(":/DialogIcons/ok"));
    buttonBox->button(QDialogButtonBox::Cancel)->setIcon(resourceIcon(":/DialogIcons/close"));
    buttonBox->button(QDialogButtonBox::Help)->setIcon(resourceIcon(":/DialogIcons/details"));
    content->addWidget(buttonBox);
    layout->addWidget(body, 1);

    // Connected before the opening state is set, so the slots run for it.
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttonBox, &QDialogButtonBox::clicked, this, &QStageObjectTrackDialog::setButtonBox);
    // The three buttons share one parent, so Qt makes them exclusive. A change of mode toggles two
    // of them and runs the slot twice, which makes no difference because it reads the resulting
    // state and not its argument.
    for (QRadioButton* radio : {rotateRadioButton, translateRadioButton, rotateTranslateRadioButton})
        connect(radio, &QRadioButton::toggled, this, &QStageObjectTrackDialog::setModeCheckBox);
    connect(objectComboBox, &QComboBox::currentIndexChanged, this, &QStageObjectTrackDialog::setObjectComboBox);
    // Emits toggled, so setModeCheckBox runs here and needs removeRollCheckBox to exist already.
    rotateRadioButton->setChecked(true);
    removeRollCheckBox->setChecked(true);

    // Collected with loading off, because the loop below loads each panel itself after writing its
    // name to out.
    targetPanels = selectedStagePanels(project, manager, false);
    for (const auto& panel : targetPanels) {
        if (out) *out << panel->name() << std::endl;
        if (manager) {
            std::string ignored;
            manager->loadPanel(panel->uuid(), false, true, ignored);
        }
    }
    const std::vector<std::string> labels = stageacross::commonObjectLabels(targetPanels);
    stageacross::fill(targetObjectComboBox, labels, 0);
    // targetPanels must be set by now, as setObjectComboBox looks into the first panel when the
    // object's index changes. The target box has no slot connected.
    stageacross::fill(objectComboBox, labels, StageTweenTrackRules::preferredObjectIndex(labels));
    // An empty list may bring no index change, so the slot is called by hand.
    if (labels.empty()) setObjectComboBox(-1);
}

QStageObjectTrackDialog::~QStageObjectTrackDialog() = default;

// Only the pure translate mode disables the roll option. Disabling does not clear it: isChecked
// still gives the old state, and trackObjects passes that on in each mode.
void QStageObjectTrackDialog::setModeCheckBox(bool) {
    removeRollCheckBox->setEnabled(!translateRadioButton->isChecked());
}

// Ticks the roll option for a camera and unticks it for other objects, replacing what the user had
// set. The first panel stands for the rest, since the labels offered are shared by the targets.
// The index is not used, so the constructor can pass -1; the label is read from the box instead.
void QStageObjectTrackDialog::setObjectComboBox(int) {
    Stage* stage = targetPanels.empty() || !targetPanels.front() ? nullptr : targetPanels.front()->stage(true);
    std::shared_ptr<StageEntry> entry =
        stage ? stage->stageEntryFromlabel(objectComboBox->currentText().toStdString(), true) : nullptr;
    removeRollCheckBox->setChecked(std::dynamic_pointer_cast<StageEntryCamera>(entry) != nullptr);
}

// clicked also fires for OK and Cancel, which close the dialog through accepted and rejected. Help
// triggers neither, so the dialog stays open while the page is opened.
void QStageObjectTrackDialog::setButtonBox(QAbstractButton* button) {
    if (button == buttonBox->button(QDialogButtonBox::Help))
        WebLinks::open(WebLinks::Site::Documentation, "Track_Object", WebLinks::applicationTeller());
}

bool QStageObjectTrackDialog::trackObjects(QWorkspaceWidget* workspace, bool confirm) {
    QTrackObjectProgressBarThread thread;
    // 1 rotate, 2 translate, 3 both. The buttons are exclusive and the constructor checks Rotate,
    // so 0 covers only a state with no button checked.
    thread.trackMode = rotateRadioButton->isChecked()            ? 1
                       : translateRadioButton->isChecked()       ? 2
                       : rotateTranslateRadioButton->isChecked() ? 3
                                                                 : 0;
    thread.removeRoll = removeRollCheckBox->isChecked();
    thread.targetLabel = targetObjectComboBox->currentText().toStdString();
    const stageacross::RunTexts texts{tr(": Track Objects:"),
                                      tr("Track will modify %1 Panels permanently.\nDo you wish to continue."),
                                      1,
                                      tr("Stage Object Track..."),
                                      tr("The following issues occurred during Stage Object Track:"),
                                      tr(": Track Object")};
    return stageacross::askAndRun(workspace, confirm, texts, thread, objectComboBox->currentText().toStdString(),
                                  targetPanels);
}

bool trackStageObject(QWorkspaceWidget* workspace, const std::function<void()>& opening,
                      const std::function<bool(QStageObjectTrackDialog&)>& run) {
    // The 2 and the number in the message state the same limit and must change together.
    return stageacross::openAndRun<QStageObjectTrackDialog>(
        workspace, 2, QObject::tr("At least two Panels are required to be selected."), QObject::tr(": Track Object"),
        opening, run, &QStageObjectTrackDialog::trackObjects);
}
