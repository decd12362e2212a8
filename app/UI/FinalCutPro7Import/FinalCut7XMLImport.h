#pragma once
#include "FinalCut7XML.h"
#include "QProgressBarThread.h"
#include "UI/Dialogs/AssetLibraryManagerRules.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class ProgressWorkspace;
class QWidget;

// Every question the edit XML imports ask, so tests answer them and nothing
// waits for a person. standard() asks with the program's dialogs.
struct FinalCut7XMLPrompts {
    enum class Media { AddLocation, Skip, SkipAll, Cancel };

    // The XML file to read; empty when none was chosen.
    std::function<QString(const QString& title, const QString& startFolder)> openFile;
    // A folder that may hold missing media; empty when none was chosen.
    std::function<QString(const QString& title, const QString& startFolder)> openFolder;
    // The file's version is neither 4 nor 5: read it all the same?
    FinalCut7XMLVersionPrompt version;
    // One of `entries` (its position) or -1.
    std::function<int(const QString& title, const QStringList& entries, int preselected)> chooseItem;
    // A clip's media file was not found.
    std::function<Media(const QString& text, const QString& informative)> missingMedia;
    // The new project's settings, offered filled in from the sequence.
    std::function<std::optional<NewProjectRequest>(const NewProjectRequest& proposed)> newProject;
    // Which of the project's libraries to look for audio media in, and
    // whether outside folders too; nothing when the import is cancelled.
    std::function<std::optional<ClipImportLocations>()> audioLocations;
    // A report or a failure.
    std::function<void(const QString& title, const QString& text, bool failure)> message;

    static FinalCut7XMLPrompts standard(QWidget* parent);
};

// The settings keys of the imports' folders.
constexpr const char* finalCut7XMLSequenceFolderKey = "importFinalCutPro7XMLSequence";
constexpr const char* finalCut7XMLClipMediaFolderKey = "importFinalCutPro7XMLSequenceClipMedia";

// Asks for the video track to import: "Track n - m clips" or "Track n -
// EMPTY" for each video track, the one with the most clips preselected. The
// chosen track's index in `tracks`, or -1 when cancelled or when no listed
// track has clips.
int selectFinalCut7XMLTrack(const std::deque<std::shared_ptr<FinalCut7XMLTrack>>& tracks,
                            const FinalCut7XMLPrompts& prompts);

// Makes sure each clip's media file is in one of `folders`, asking for more
// folders (appended) where it is not. False when the user cancelled.
bool locateFinalCut7XMLClipMedia(const std::deque<std::shared_ptr<FinalCut7XMLClip>>& clips,
                                 std::deque<std::string>& folders, const FinalCut7XMLPrompts& prompts);
// The first folder + "/" + the media's file name that exists; empty if none.
std::string findFinalCut7XMLClipMedia(const FinalCut7XMLClip& clip, const std::deque<std::string>& folders);

// Whether any video track of the file holds clips.
bool finalCut7XMLHasVideoClips(const FinalCut7XMLData& data);
// What the imports say of a file without video clips.
QString finalCut7XMLNoVideoText(const QString& path);
// For an NTSC sequence, a line (starting with a line break) saying at what
// rate its times were read: for the panel imports (`projectRate`) what the
// project's whole frame rate becomes, for the audio import the exact rate.
// Empty for other sequences.
QString finalCut7XMLRateNote(const FinalCut7XMLData& data, bool projectRate);

// One panel the sequence import makes.
struct FinalCut7XMLSequencePanel {
    std::string name;
    bool blank = false;
    int frames = 0;
    // The image found for it; empty for a blank panel or missing media.
    std::string imagePath;
    // The clip's own media path (for the report) and its scale in percent
    // (0: none).
    std::string mediaPath;
    float scale = 0.0f;
    std::string uuid;
    // Its clip's place in the track, from 1; a gap takes the clip after it.
    int clip = 0;
};
// The panels of track `trackIndex`: one per clip item in track order,
// "Blank Panel n" for each gap, names without image endings and distinct.
std::vector<FinalCut7XMLSequencePanel> planFinalCut7XMLSequence(const FinalCut7XMLData& data, size_t trackIndex,
                                                                const std::deque<std::string>& folders);

// Builds the planned panels after the current one of the open project: each
// image panel holds its picture centred (scaled by its clip's scale) and is
// saved at once; each panel gets its length as custom timing.
class QImportFinalCut7XMLSequenceProgressBarThread : public QProgressBarThread {
    Q_OBJECT
public:
    QImportFinalCut7XMLSequenceProgressBarThread(ProgressWorkspace* workspace,
                                                 std::vector<FinalCut7XMLSequencePanel> panels, int clipCount,
                                                 QWorkspaceWidget* widget = nullptr,
                                                 std::optional<NewProjectRequest> request = std::nullopt,
                                                 std::string projectFile = std::string());
    ~QImportFinalCut7XMLSequenceProgressBarThread() override;
    void exec() override;
    const std::vector<std::string>& createdPanels() const { return m_created; }

signals:
    void generatePanelPreview(std::shared_ptr<Panel>* panel);

private:
    ProgressWorkspace* m_workspace;
    std::vector<FinalCut7XMLSequencePanel> m_panels;
    int m_clipCount = 0;
    // The new project's files, written here before the first panel.
    QWorkspaceWidget* m_widget = nullptr;
    std::optional<NewProjectRequest> m_request;
    std::string m_projectFile;
    std::vector<std::string> m_created;
};

// File > Import > Edit XML Panel Track...: closes the project, reads a
// sequence, and makes a new project of its chosen video track.
void importFinalCut7XMLSequence(QWorkspaceWidget* workspace, const FinalCut7XMLPrompts& prompts);
// File > Import > Edit XML Audio Tracks...: the sequence's audio tracks as
// new tracks "FCP Audio Track n" of the open project.
void importFinalCut7XMLAudio(QWorkspaceWidget* workspace, const FinalCut7XMLPrompts& prompts);
