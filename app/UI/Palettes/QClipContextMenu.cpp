/*
 * Builds the clip menu and turns its actions into timeline commands. Nothing is remembered between
 * calls: each handler looks the selected clip up again and returns quietly when there is none. The
 * two aboutToShow handlers bring check marks and enabled states up to date before the menu or its
 * volume submenu appears. Changes go through workspace().runCommand(), and a setting that already
 * has the chosen value runs no command.
 */
#include "UI/Palettes/QClipContextMenu.h"
#include "Application.h"
#include "Clip.h"
#include "Project.h"
#include "Track.h"
#include "TrackClipCommands.h"
#include "UI/Palettes/TimelineWorkspace.h"
#include <QInputDialog>

QClipContextMenu::QClipContextMenu(QWidget* parent) : QMenu(parent) {
    enabledAction = addAction(tr("Enabled"));
    enabledAction->setCheckable(true);
    volumeMenu = addMenu(tr("Volume"));
    // Nine presets from 100% down to 20%, each carrying its gain as data, so 80% carries 0.8. The
    // custom entry gets no data, which is how volumeTriggered() tells it apart.
    for (int percent = 100; percent >= 20; percent -= 10) {
        QAction* preset = volumeMenu->addAction(QString::number(percent) + "%");
        preset->setData(float(percent) / 100.0f);
    }
    volumeMenu->addSeparator();
    customVolumeAction = volumeMenu->addAction(tr("Custom..."));
    addSeparator();
    removeClipAction = addAction(tr("Remove Clip"));
    addSeparator();
    renameClipAction = addAction(tr("Rename Clip..."));
    connect(this, &QMenu::aboutToShow, this, &QClipContextMenu::menuShow);
    // Uses triggered rather than toggled: menuShow() sets the check mark from code, which emits
    // toggled but not triggered, so opening the menu runs no command.
    connect(enabledAction, &QAction::triggered, this, &QClipContextMenu::setEnabledAction);
    connect(volumeMenu, &QMenu::aboutToShow, this, &QClipContextMenu::volumeShow);
    connect(volumeMenu, &QMenu::triggered, this, &QClipContextMenu::volumeTriggered);
    connect(removeClipAction, &QAction::triggered, this, &QClipContextMenu::setRemoveClipsAction);
    connect(renameClipAction, &QAction::triggered, this, &QClipContextMenu::setRenameClipsAction);
}

QClipContextMenu::~QClipContextMenu() = default;

// Falls back to the shared timeline workspace while none has been set.
TimelineWorkspace& QClipContextMenu::workspace() const { return m_workspace ? *m_workspace : workspaceTimeline(); }

std::shared_ptr<Clip> QClipContextMenu::selectedClip() {
    Application* app = Application::current();
    Project* p = app ? app->project() : nullptr;
    if (!p) return nullptr;
    for (const auto& track : p->tracks()) {
        if (!track || track->selectedClips().empty()) continue;
        // Only the first selected uuid of a track is tried. If it is empty or the project has no
        // such clip, the search goes on with the next track, not with the next uuid of this one.
        const std::string& uuid = track->selectedClips().front();
        if (uuid.empty()) continue;
        if (std::shared_ptr<Clip> clip = p->clip(uuid)) return clip;
    }
    return nullptr;
}

void QClipContextMenu::menuShow() {
    const std::shared_ptr<Clip> clip = selectedClip();
    setEnabled(bool(clip));
    for (QAction* action : actions()) action->setEnabled(bool(clip));
    if (clip) enabledAction->setChecked(clip->enabled());
}

void QClipContextMenu::setEnabledAction() {
    const std::shared_ptr<Clip> clip = selectedClip();
    // Qt has already flipped the check mark when triggered arrives, so isChecked() is the state
    // the user wants.
    if (clip && enabledAction->isChecked() != clip->enabled())
        workspace().runCommand(std::make_shared<SetEnableClipCommand>(clip->uuid(), enabledAction->isChecked()));
}

void QClipContextMenu::volumeShow() {
    const std::shared_ptr<Clip> clip = selectedClip();
    bool matched = false;
    for (QAction* action : volumeMenu->actions()) {
        if (action == customVolumeAction || action->isSeparator()) continue;
        // The comparison is exact, so a volume between presets, such as 0.75, matches none of them
        // and the custom entry gets the check mark instead.
        const bool on = clip && action->data().toFloat() == clip->volume();
        matched |= on;
        const bool blocked = action->blockSignals(true);
        action->setCheckable(true);
        action->setChecked(on);
        action->blockSignals(blocked);
    }
    const bool blocked = customVolumeAction->blockSignals(true);
    customVolumeAction->setCheckable(true);
    customVolumeAction->setChecked(clip && !matched);
    customVolumeAction->blockSignals(blocked);
}

void QClipContextMenu::volumeTriggered(QAction* action) {
    const std::shared_ptr<Clip> clip = selectedClip();
    if (!clip || !action) return;
    float gain = action->data().toFloat();
    // Data that is missing reads as 0, and the lowest preset is 0.2, so 0 can only mean the custom
    // entry.
    if (gain == 0.0f) {
        // The clip may be outside the dialog's range: a volume of 1.5 starts the question at 100,
        // and a silent clip starts it at 1.
        const double start = std::clamp(double(clip->volume()) * 100.0, 1.0, 100.0);
        std::optional<double> percent;
        if (m_volumeAsker) {
            percent = m_volumeAsker(start);
        } else {
            bool ok = false;
            const double value =
                QInputDialog::getDouble(nullptr, tr("Set Custom Volume:"), tr("Volume:"), start, 1, 100, 1, &ok);
            if (ok) percent = value;
        }
        if (!percent) return;
        // Clamped again because an injected asker is not bound by the dialog's limits; an answer
        // of 250 becomes a gain of 1.0.
        gain = float(std::clamp(*percent, 1.0, 100.0) / 100.0);
    }
    if (gain != clip->volume()) workspace().runCommand(std::make_shared<SetVolumeClipCommand>(clip->uuid(), gain));
}

void QClipContextMenu::setRemoveClipsAction() {
    if (const std::shared_ptr<Clip> clip = selectedClip())
        workspace().runCommand(std::make_shared<RemoveClipTrackCommand>(clip->uuid()));
}

void QClipContextMenu::setRenameClipsAction() {
    const std::shared_ptr<Clip> clip = selectedClip();
    if (!clip) return;
    const QString current = QString::fromStdString(clip->label());
    std::optional<QString> label;
    if (m_labelAsker) {
        label = m_labelAsker(current);
    } else {
        bool ok = false;
        const QString text =
            QInputDialog::getText(nullptr, tr("Set Clip Label:"), tr("Label:"), QLineEdit::Normal, current, &ok);
        if (ok) label = text;
    }
    // An empty optional means cancelled, while an empty text is a real answer and is passed on as
    // the new label.
    if (label && label->toStdString() != clip->label())
        workspace().runCommand(std::make_shared<RenameClipCommand>(clip->uuid(), label->toStdString()));
}
