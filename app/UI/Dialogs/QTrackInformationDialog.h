#pragma once
#include <QDialog>
#include <functional>
#include <memory>
#include <string>

class Command;
class Project;
class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QWidget;
class QWorkspaceWidget;
class Track;

// Edits one audio track's label, whether it plays (enabled, unmuted) and
// its lock, under the information dialogs' title strip.
class QTrackInformationDialog : public QDialog {
    Q_OBJECT
public:
    explicit QTrackInformationDialog(QWidget* parent);

    // Fills the controls from the track; an empty pointer changes nothing.
    void setTrack(const std::shared_ptr<Track>& track);
    // What the controls ask of the track: one "Edit Track Information"
    // step holding a rename, an enable and a lock for each control that
    // differs from it, in that order; null when none does.
    Command* changes(const Track& track) const;

    QLineEdit* labelLineEdit = nullptr;
    QCheckBox* enableCheckBox = nullptr;
    QCheckBox* lockedCheckBox = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    QLabel* titlePicture = nullptr;
};

// Project > Edit Audio Track Information and a double click on a track's
// header: the dialog over the main window for the track of that uuid,
// whose changes become one undo step. `run` shows the dialog and says
// whether it was accepted (a test answers it without waiting).
void editTrackInformation(QWorkspaceWidget* workspace, Project* project, const std::string& trackUuid,
                          const std::function<bool(QTrackInformationDialog&)>& run = {});
