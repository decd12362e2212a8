#pragma once
#include <QMenu>
#include <functional>
#include <memory>
#include <optional>

class Clip;
class TimelineWorkspace;

// The right-click menu over the audio tracks. It acts on the clip selected
// first (on the earliest track with a selection), not on the clip under the
// pointer: switch it on or off, set its volume from presets or a typed
// percentage, remove it from its track, rename it. Each change is one
// undoable clip command.
class QClipContextMenu : public QMenu {
    Q_OBJECT
public:
    explicit QClipContextMenu(QWidget* parent = nullptr);
    ~QClipContextMenu() override;

    void setWorkspace(TimelineWorkspace* workspace) { m_workspace = workspace; }
    // Asks for a volume in percent (1 to 100) starting from `percent`;
    // nothing when cancelled. A dialog unless a test set one.
    using VolumeAsker = std::function<std::optional<double>(double percent)>;
    void setVolumeAsker(VolumeAsker asker) { m_volumeAsker = std::move(asker); }
    // Asks for a label starting from `label`; nothing when cancelled.
    using LabelAsker = std::function<std::optional<QString>(const QString& label)>;
    void setLabelAsker(LabelAsker asker) { m_labelAsker = std::move(asker); }

    // The clip the menu acts on, found anew at every use.
    static std::shared_ptr<Clip> selectedClip();

    QAction* enabledAction;
    QMenu* volumeMenu;
    QAction* customVolumeAction;
    QAction* removeClipAction;
    QAction* renameClipAction;

public slots:
    void menuShow();
    void setEnabledAction();
    void volumeShow();
    void volumeTriggered(QAction* action);
    void setRemoveClipsAction();
    void setRenameClipsAction();

private:
    TimelineWorkspace& workspace() const;

    TimelineWorkspace* m_workspace = nullptr;
    VolumeAsker m_volumeAsker;
    LabelAsker m_labelAsker;
};
