/*
 * Edits one track's label, enabled state and lock, and turns the edits into a command. The
 * controls hold the dialog's whole state: setTrack() copies the track into them, and changes()
 * compares them with a track and builds a step for each difference. editTrackInformation() runs
 * that sequence and gives the result to the workspace. The dialog never alters the track itself.
 * setTrack() has to come before changes(), or the controls' blank starting values would read as
 * edits.
 */
#include "UI/Dialogs/QTrackInformationDialog.h"
#include "Command.h"
#include "Project.h"
#include "Track.h"
#include "TrackClipCommands.h"
#include "UI/Dialogs/QTextInfoDialog.h"
#include "UI/ResourceIcons.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include "QCustomApplication.h"
#include <QBoxLayout>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <deque>
#include <functional>

namespace {

// A row of the form: its label at 120 pixels, a 5-pixel gap, the control.
QHBoxLayout* row(QWidget* parent, const char* layoutName, const char* labelName, const QString& text, QWidget* control,
                 bool trailingSpace) {
    // The layout has no parent until the caller adds it to another one, which then owns it.
    auto* layout = new QHBoxLayout;
    layout->setObjectName(layoutName);
    auto* label = new QLabel(text, parent);
    label->setObjectName(labelName);
    label->setMinimumWidth(120);
    layout->addWidget(label);
    layout->addSpacerItem(new QSpacerItem(5, 5, QSizePolicy::Fixed, QSizePolicy::Fixed));
    layout->addWidget(control);
    // The expanding spacer takes the spare width and keeps a tick box beside its label; the line
    // edit's row goes without it so that the field can stretch.
    if (trailingSpace) layout->addSpacerItem(new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    return layout;
}

} // namespace

QTrackInformationDialog::QTrackInformationDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("TrackInformationDialog");
    setWindowTitle("Dialog");
    resize(402, 154);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName("verticalLayout");
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildInfoTitleStrip(this, &titlePicture));
    auto* body = new QWidget(this);
    body->setObjectName("widget");
    auto* content = new QVBoxLayout(body);
    content->setObjectName("verticalLayout_2");
    content->setSpacing(7);
    content->setContentsMargins(8, 8, 8, 8);

    labelLineEdit = new QLineEdit(body);
    labelLineEdit->setObjectName("labelLineEdit");
    labelLineEdit->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    labelLineEdit->setMaximumHeight(17);
    content->addLayout(row(body, "horizontalLayout_43", "referencePathLabel_12", tr("Label:"), labelLineEdit, false));
    enableCheckBox = new QCheckBox(body);
    enableCheckBox->setObjectName("enableCheckBox");
    enableCheckBox->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    content->addLayout(
        row(body, "horizontalLayout_9", "visibilityLabel", tr("Enable (Unmuted):"), enableCheckBox, true));
    lockedCheckBox = new QCheckBox(body);
    lockedCheckBox->setObjectName("lockedCheckBox");
    lockedCheckBox->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    content->addLayout(row(body, "horizontalLayout_10", "visibilityLabel_2", tr("Locked:"), lockedCheckBox, true));
    // Takes up the spare height, so the rows stay at the top and the buttons at the bottom.
    content->addSpacerItem(new QSpacerItem(20, 15, QSizePolicy::Minimum, QSizePolicy::Expanding));

    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, body);
    buttonBox->setObjectName("buttonBox");
    if (QPushButton* ok = buttonBox->button(QDialogButtonBox::Ok)) ok->setIcon(resourceIcon(":/DialogIcons/ok"));
    if (QPushButton* cancel = buttonBox->button(QDialogButtonBox::Cancel))
        cancel->setIcon(resourceIcon(":/DialogIcons/close"));
    content->addWidget(buttonBox);
    layout->addWidget(body);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    if (QCustomApplication* app = QCustomApplication::instance()) app->smallTitlePixmap(titlePicture);
}

void QTrackInformationDialog::setTrack(const std::shared_ptr<Track>& track) {
    if (!track) return;
    labelLineEdit->setText(QString::fromStdString(track->label()));
    enableCheckBox->setChecked(track->enabled());
    lockedCheckBox->setChecked(track->locked());
}

// The steps name the track by uuid and hold plain values, so they don't depend on the dialog,
// which may be gone when they are undone. Changing the label from "A" to "B" and ticking Locked
// gives two steps, the rename and then the lock.
Command* QTrackInformationDialog::changes(const Track& track) const {
    std::deque<Command*> steps;
    // Both conversions use UTF-8, so an untouched label of valid UTF-8 compares equal and gives no
    // rename. An emptied field counts as a change and renames to an empty string.
    const std::string label = labelLineEdit->text().toStdString();
    if (label != track.label()) steps.push_back(new RenameTrackCommand(track.uuid(), label));
    if (enableCheckBox->isChecked() != track.enabled())
        steps.push_back(new SetEnableTrackCommand(track.uuid(), enableCheckBox->isChecked()));
    if (lockedCheckBox->isChecked() != track.locked())
        steps.push_back(new SetLockTrackCommand(track.uuid(), lockedCheckBox->isChecked()));
    // Without this, pressing OK with nothing edited would still run a command with no steps.
    if (steps.empty()) return nullptr;
    return new CompoundCommand(steps, "Edit Track Information", false);
}

void editTrackInformation(QWorkspaceWidget* workspace, Project* project, const std::string& trackUuid,
                          const std::function<bool(QTrackInformationDialog&)>& run) {
    // A null project gives an empty track, so the check below covers it together with an unknown
    // uuid. The shared pointer keeps the track alive while the dialog is open.
    const std::shared_ptr<Track> track = project ? project->track(trackUuid) : nullptr;
    if (!workspace || !track) return;
    QTrackInformationDialog dialog(workspace->window());
    // Replaces the placeholder title set by the constructor.
    dialog.setWindowTitle(QObject::tr("Edit Track Information:"));
    dialog.setTrack(track);
    const bool accepted = run ? run(dialog) : dialog.exec() == QDialog::Accepted;
    if (!accepted) return;
    // The comparison is with the track as it is now, not as it was when the dialog opened; if it
    // changed meanwhile, the controls win.
    if (Command* command = dialog.changes(*track)) workspace->runCommand(command);
}
