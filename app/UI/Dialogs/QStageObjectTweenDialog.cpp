/*
 * Collects the selected panels, offers the objects they share and turns the ticked options into
 * the settings of a tween thread. selectedStagePanels also gives the track dialog its panels. The
 * constructor sets the starting checks before it connects the slots, and loads the panels before
 * it fills the object box, since setObjectComboBox reads the first panel's stage. tweenObjects
 * then reads the widgets and hands thread, texts and panels to the shared helper that asks and
 * runs.
 */
#include "UI/Dialogs/QStageObjectTweenDialog.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "QTweenObjectProgressBarThread.h"
#include "Stage.h"
#include "StageEntryCamera.h"
#include "StageTweenTrackRules.h"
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

// Returns the panels in the project's order, whatever the order of the selection map: with panels
// C, A, B and a map of A true, B false, only A comes back. A null project gives an empty list.
// Without load the caller must see to the stage data before reading a stage. A failed load keeps
// its panel in the list and drops the error text.
std::deque<std::shared_ptr<Panel>> selectedStagePanels(Project* project, ProjectPanelManager* manager, bool load) {
    std::deque<std::shared_ptr<Panel>> panels;
    if (!project) return panels;
    const auto& selected = project->currentSelectedPanelsUuids();
    for (const std::shared_ptr<Panel>& panel : project->panels()) {
        if (!panel) continue;
        auto it = selected.find(panel->uuid());
        if (it == selected.end() || !it->second) continue;
        if (load && manager) {
            std::string ignored;
            manager->loadPanel(panel->uuid(), false, true, ignored);
        }
        panels.push_back(panel);
    }
    return panels;
}

namespace {

QFrame* line(QWidget* parent, const char* name) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setFrameShape(QFrame::HLine);
    frame->setFrameShadow(QFrame::Sunken);
    return frame;
}

// The check is set before a slot can be connected, so the starting state triggers nothing. The
// defaults therefore have to fit the enabled states as built: Rotate on and the first mode chosen
// leave the roll option enabled.
QCheckBox* check(QWidget* parent, const char* name, const QString& text, bool on) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    box->setChecked(on);
    return box;
}

} // namespace

QStageObjectTweenDialog::QStageObjectTweenDialog(Project* project, ProjectPanelManager* manager, QWidget* parent)
    : QDialog(parent) {
    setObjectName("StageObjectTweenDialog");
    setWindowTitle("Dialog");
    resize(352, 387);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildInfoTitleStrip(this, &label_2));
    auto* body = new QWidget(this);
    body->setObjectName("widget");
    auto* content = new QVBoxLayout(body);
    content->setContentsMargins(8, 8, 8, 8);
    content->setSpacing(6);

    auto* objectRow = new QHBoxLayout;
    auto* label = new QLabel(tr("Object to Tween:  "), body);
    label->setObjectName("label");
    objectRow->addWidget(label);
    objectComboBox = new QComboBox(body);
    objectComboBox->setObjectName("objectComboBox");
    objectComboBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    objectRow->addWidget(objectComboBox);
    content->addLayout(objectRow);
    content->addWidget(line(body, "line"));

    auto* group = new QGroupBox(tr("Tween Settings:"), body);
    group->setObjectName("groupBox");
    auto* settings = new QVBoxLayout(group);
    auto* checks = new QHBoxLayout;
    translateCheckBox = check(group, "translateCheckBox", tr("Translate"), true);
    rotateCheckBox = check(group, "rotateCheckBox", tr("Rotate"), true);
    scaleCheckBox = check(group, "scaleCheckBox", tr("Scale"), true);
    checks->addWidget(translateCheckBox);
    checks->addWidget(rotateCheckBox);
    checks->addWidget(scaleCheckBox);
    settings->addLayout(checks);
    cameraAttributesCheckBox = check(group, "cameraAttributesCheckBox", tr("Camera Attributes"), true);
    settings->addWidget(cameraAttributesCheckBox);
    settings->addWidget(line(group, "line_2"));
    auto* modeRow = new QHBoxLayout;
    label_3 = new QLabel(tr("Rotation Mode:  "), group);
    label_3->setObjectName("label_3");
    rotationModeComboBox = new QComboBox(group);
    rotationModeComboBox->setObjectName("rotationModeComboBox");
    // The positions carry the meaning: setRotationModeComboBox and tweenObjects both take index 1
    // as Legacy, and tweenObjects takes any other index as Default.
    rotationModeComboBox->addItems({tr("Default"), tr("Legacy")});
    modeRow->addWidget(label_3);
    modeRow->addWidget(rotationModeComboBox);
    settings->addLayout(modeRow);
    removeRollCheckBox = check(group, "removeRollCheckBox", tr("Ignore/Remove Roll (Camera Dutch Angle)"), false);
    settings->addWidget(removeRollCheckBox);
    cameraRetainLookAtOffsetCheckBox =
        check(group, "cameraRetainLookAtOffsetCheckBox", tr("Camera Retain LookAtPoint Offset"), true);
    settings->addWidget(cameraRetainLookAtOffsetCheckBox);
    content->addWidget(group);
    content->addSpacerItem(new QSpacerItem(20, 120, QSizePolicy::Minimum, QSizePolicy::Expanding));

    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, body);
    buttonBox->setObjectName("buttonBox");
    buttonBox->button(QDialogButtonBox::Ok)->setIcon(resourceIcon(":/DialogIcons/ok"));
    buttonBox->button(QDialogButtonBox::Cancel)->setIcon(resourceIcon(":/DialogIcons/close"));
    buttonBox->button(QDialogButtonBox::Help)->setIcon(resourceIcon(":/DialogIcons/details"));
    content->addWidget(buttonBox);
    layout->addWidget(body, 1);

    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttonBox, &QDialogButtonBox::clicked, this, &QStageObjectTweenDialog::setButtonBox);
    connect(rotateCheckBox, &QCheckBox::toggled, this, &QStageObjectTweenDialog::setRotateCheckBox);
    connect(rotationModeComboBox, &QComboBox::currentIndexChanged, this,
            &QStageObjectTweenDialog::setRotationModeComboBox);
    // Connected before the box is filled, so that an index change during filling can reach the
    // slot.
    connect(objectComboBox, &QComboBox::currentIndexChanged, this, &QStageObjectTweenDialog::setObjectComboBox);

    // Loads while it collects, as the common labels and the slot are read from the stages.
    targetPanels = selectedStagePanels(project, manager, true);
    const std::vector<std::string> labels = stageacross::commonObjectLabels(targetPanels);
    stageacross::fill(objectComboBox, labels, StageTweenTrackRules::preferredObjectIndex(labels));
    // With no labels there may be no index change, so the camera options are settled here.
    if (labels.empty()) setObjectComboBox(-1);
}

QStageObjectTweenDialog::~QStageObjectTweenDialog() = default;

// Enables the two camera options for a camera only and sets roll removal to match, overriding the
// user's tick. Disabled options keep their checks and tweenObjects sends them as they are, so for
// another object cameraAttributes can still arrive as true. Only the first panel is looked at,
// since the label is shared by the targets.
void QStageObjectTweenDialog::setObjectComboBox(int) {
    Stage* stage = targetPanels.empty() || !targetPanels.front() ? nullptr : targetPanels.front()->stage(true);
    std::shared_ptr<StageEntry> entry =
        stage ? stage->stageEntryFromlabel(objectComboBox->currentText().toStdString(), true) : nullptr;
    // The cast gives null for a missing entry too, so an object that is not found is treated as no
    // camera.
    const bool camera = std::dynamic_pointer_cast<StageEntryCamera>(entry) != nullptr;
    cameraAttributesCheckBox->setEnabled(camera);
    cameraRetainLookAtOffsetCheckBox->setEnabled(camera);
    removeRollCheckBox->setChecked(camera);
}

// Legacy, index 1, does not offer roll removal; the box is disabled with its check left as it was.
void QStageObjectTweenDialog::setRotationModeComboBox(int index) { removeRollCheckBox->setEnabled(index != 1); }

// Unticking Rotate greys out the mode, its label and the roll option. Their values are kept and
// show again when Rotate is ticked.
void QStageObjectTweenDialog::setRotateCheckBox(bool on) {
    label_3->setEnabled(on);
    rotationModeComboBox->setEnabled(on);
    removeRollCheckBox->setEnabled(on);
}

// OK and Cancel clicks arrive here as well and are passed over; they act through accepted and
// rejected.
void QStageObjectTweenDialog::setButtonBox(QAbstractButton* button) {
    if (button == buttonBox->button(QDialogButtonBox::Help))
        WebLinks::open(WebLinks::Site::Documentation, "Tween_Object", WebLinks::applicationTeller());
}

bool QStageObjectTweenDialog::tweenObjects(QWorkspaceWidget* workspace, bool confirm) {
    QTweenObjectProgressBarThread thread;
    thread.translate = translateCheckBox->isChecked();
    // 0 no rotation, 1 Default, 2 Legacy. The Rotate box wins: with Legacy chosen but Rotate
    // unticked the mode is 0, while with Rotate ticked index 1 gives 2 and index 0 gives 1.
    thread.rotationMode = !rotateCheckBox->isChecked() ? 0 : rotationModeComboBox->currentIndex() == 1 ? 2 : 1;
    thread.scale = scaleCheckBox->isChecked();
    thread.removeRoll = removeRollCheckBox->isChecked();
    thread.retainLookAtOffset = cameraRetainLookAtOffsetCheckBox->isChecked();
    thread.cameraAttributes = cameraAttributesCheckBox->isChecked();
    const stageacross::RunTexts texts{tr(": Tween Objects:"),
                                      tr("Tween will modify %1 Panels permanently.\nDo you wish to continue."),
                                      2,
                                      tr("Stage Object Tween..."),
                                      tr("The following issues occurred during Stage Object Tween:"),
                                      tr(": Tween Object")};
    return stageacross::askAndRun(workspace, confirm, texts, thread, objectComboBox->currentText().toStdString(),
                                  targetPanels);
}

bool tweenStageObject(QWorkspaceWidget* workspace, const std::function<void()>& opening,
                      const std::function<bool(QStageObjectTweenDialog&)>& run) {
    // The limit of 3 stands here as a number and again in the message, so both must change
    // together. opening and run are handed on as they come, empty by default.
    return stageacross::openAndRun<QStageObjectTweenDialog>(
        workspace, 3, QObject::tr("At least three Panels are required to be selected."), QObject::tr(": Tween Object"),
        opening, run, &QStageObjectTweenDialog::tweenObjects);
}
