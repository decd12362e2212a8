/*
 * Turns a parsed xmeml sequence into storyboard panels of a new project, or into audio tracks and
 * clips of the open one. The sequence import asks for a file and a video track, plans one panel
 * per clip or gap, and hands the plan to a progress thread that makes and saves the panels. The
 * audio import parses the file, drops the second halves of split stereo pairs, searches for the
 * media and then builds the tracks. Both ask their questions through a set of replaceable prompt
 * functions and share the search for missing media, which extends a list of folders as the user
 * names them.
 */
#include "FinalCut7XMLImport.h"
#include "UI/Dialogs/QClipImportLocationsDialog.h"
#include "Application.h"
#include "ApplicationPreferences.h"
#include "AssetsDirectory.h"
#include "Canvas.h"
#include "Clip.h"
#include "ClipDataBase.h"
#include "ClipMediaSource.h"
#include "FileAccessUtils.h"
#include "FinalCut7XMLRules.h"
#include "FinalCut7XMLTimingRules.h"
#include "Matrix2D.h"
#include "Guid.h"
#include "SimpleImage.h"
#include "ImportUtils.h"
#include "Layer.h"
#include "Panel.h"
#include "ProgressWorkspace.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "ProjectSettings.h"
#include "QFileAccessUtils.h"
#include "QMutexPlus.h"
#include "QProgressBarDialog.h"
#include "QuillCoreFileSystem.h"
#include "QuillCoreStreams.h"
#include "Track.h"
#include "Workspace.h"
#include "UI/Dialogs/QNewProjectDialog.h"
#include <FreeImagePlus.h>
#include <QComboBox>
#include <QDir>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSemaphore>
#include <QRegularExpression>
#include <QSettings>
#include <QXmlStreamReader>
#include <algorithm>
#include <set>
#include <ostream>
#include <tuple>

using namespace FinalCut7XMLRules;

namespace {

// The functions here are free functions with no tr() of their own, so the context is given by
// hand. Changing it would detach every text in this file from translations stored under that
// context.
QString tr(const char* text) { return QCoreApplication::translate("QWorkspaceWidget", text); }
QString qs(const std::string& s) { return QString::fromStdString(s); }

// Runs what waits in the event queue once; a command the GUI thread holds
// is let go meanwhile.
void runPendingEvents() {
    // The same pointer guards both calls, so the lock is resumed exactly when it was suspended.
    // Handlers run by processEvents may change application state, so callers should not rely on
    // what they read before this call.
    ProgressWorkspace* workspace = ProgressWorkspace::current();
    if (workspace) workspace->commandMutex().suspendLock();
    QCoreApplication::processEvents();
    if (workspace) workspace->commandMutex().resumeLock();
}

// isFile() is false for a folder, so a path that resolves to a directory counts as absent just as
// an empty one does.
bool existsOnDisk(const std::string& path) { return !path.empty() && QFileInfo(qs(path)).isFile(); }

// A clip's uuid as a braced panel uuid when it has a uuid's shape, so a
// later timing import can find the panel again; a new one otherwise.
std::string panelUuidFor(const QString& clipUuid) {
    std::string bare = clipUuid.toStdString();
    // Only ASCII letters are folded, independent of the locale, so two spellings of one uuid give
    // the same panel uuid: "AB12-C" becomes "{ab12-c}".
    for (char& c : bare)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return "{" + bare + "}";
}

} // namespace

// Builds the prompts from real dialogs. Callers test each function before calling it, so a caller
// may leave some empty: without openFile the import ends as if cancelled, without missingMedia
// every missing file is skipped, and without newProject the proposed settings are taken unchanged.
// The parent pointer is captured by the audioLocations prompt and so must outlive the returned
// object.
FinalCut7XMLPrompts FinalCut7XMLPrompts::standard(QWidget* parent) {
    FinalCut7XMLPrompts p;
    p.openFile = [](const QString& title, const QString& start) {
        std::string chosen;
        // Without file access, or when the dialog is cancelled, the result is an empty string.
        // Callers read an empty path as a cancelled import and show no message.
        if (auto access = programFileAccess())
            if (access->openFile(start.toStdString(), chosen, {{"xml", tr("File Cut 7 XML").toStdString()}},
                                 title.toStdString()))
                return qs(chosen);
        return QString();
    };
    p.openFolder = [](const QString& title, const QString& start) {
        std::string chosen;
        if (auto access = programFileAccess())
            if (access->openFolder(start.toStdString(), chosen, title.toStdString(), false)) return qs(chosen);
        return QString();
    };
    p.version = [](const QString& text, const QString& informative) {
        QMessageBox box(QMessageBox::Information, QString(), text, QMessageBox::Yes | QMessageBox::No);
        box.setInformativeText(informative);
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes;
    };
    p.chooseItem = [](const QString& title, const QStringList& entries, int preselected) {
        bool ok = false;
        const QString chosen = QInputDialog::getItem(nullptr, title, title, entries, preselected, false, &ok);
        // The dialog gives back the text, not the row, so the row is looked up again. That works
        // because each entry offered by the track selection carries its own track number; entries
        // with equal text would all resolve to the first.
        return ok ? int(entries.indexOf(chosen)) : -1;
    };
    p.missingMedia = [](const QString& text, const QString& informative) {
        QMessageBox box(QMessageBox::Warning, QString(), text);
        box.setInformativeText(informative);
        QPushButton* add = box.addButton(tr("Add Location..."), QMessageBox::YesRole);
        QPushButton* skip = box.addButton(tr("Skip"), QMessageBox::RejectRole);
        QPushButton* skipAll = box.addButton(tr("Skip All"), QMessageBox::RejectRole);
        box.addButton(tr("Cancel"), QMessageBox::RejectRole);
        box.setDefaultButton(add);
        box.exec();
        // Whatever is not one of the first three buttons falls through to Cancel, which ends the
        // import instead of just this question.
        if (box.clickedButton() == add) return Media::AddLocation;
        if (box.clickedButton() == skip) return Media::Skip;
        if (box.clickedButton() == skipAll) return Media::SkipAll;
        return Media::Cancel;
    };
    p.newProject = [](const NewProjectRequest& proposed) -> std::optional<NewProjectRequest> {
        QNewProjectDialog dialog;
        dialog.setWindowTitle(tr("New Project from 'Final Cut Pro 7' XML"));
        dialog.setWindowFlags(Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
        dialog.setStyleSheet(QString());
        // The last resolution entry is chosen and the two size fields are enabled by hand, so the
        // sequence's own width and height can stand there even when no listed resolution matches
        // them.
        dialog.resolutionComboBox->setCurrentIndex(dialog.resolutionComboBox->count() - 1);
        dialog.resolutionLabel->setEnabled(true);
        dialog.resolutionXLineEdit->setEnabled(true);
        dialog.resolutionYLineEdit->setEnabled(true);
        dialog.resolutionXLineEdit->setText(QString::number(proposed.width));
        dialog.resolutionYLineEdit->setText(QString::number(proposed.height));
        dialog.projectNameLineEdit->setText(qs(proposed.name));
        dialog.framesPerSecondsDoubleSpinBox->setValue(proposed.framesPerSecond);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return dialog.request();
    };
    p.audioLocations = [parent]() -> std::optional<ClipImportLocations> {
        Application* app = Application::current();
        auto* workspace = qobject_cast<QWorkspaceWidget*>(parent);
        std::function<void()> manage;
        // The manage callback stays empty when the parent is not a workspace widget; the dialog is
        // then built without a way to open the asset libraries.
        if (workspace) manage = [workspace] { workspace->manageAssetLibraries(true); };
        QClipImportLocationsDialog dialog(nullptr, app ? app->project() : nullptr, manage);
        dialog.setStyleSheet(QString());
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return dialog.locations();
    };
    p.message = [](const QString& title, const QString& text, bool failure) {
        QMessageBox box(failure ? QMessageBox::Critical : QMessageBox::Information, title, text, QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        box.exec();
    };
    return p;
}

// Offers the video tracks and returns the chosen one's index in the full track list, or -1 for a
// cancelled choice, a missing prompt or a file whose video tracks are all empty. With a video
// track of 3 clips, an audio track and a video track of 5 clips, the entries are "Track 1" and
// "Track 3"; the second is preselected, and choosing it returns 2.
int selectFinalCut7XMLTrack(const std::deque<std::shared_ptr<FinalCut7XMLTrack>>& tracks,
                            const FinalCut7XMLPrompts& prompts) {
    QStringList entries;
    std::vector<int> indexOf;
    int most = -1;
    size_t mostClips = 0;
    for (size_t n = 0; n < tracks.size(); ++n) {
        const auto& t = tracks[n];
        if (!t || t->type != 1) continue;
        const size_t clips = t->clipUuids.size();
        entries << (clips ? tr("Track %1 - %2 clips").arg(n + 1).arg(clips) : tr("Track %1 - EMPTY").arg(n + 1));
        // Row numbers skip the tracks that are not video, so this list maps a row back to its
        // track. It must grow together with entries.
        indexOf.push_back(int(n));
        // The comparison is strict, so the first of several equally long tracks stays preselected.
        // An empty track never becomes the preselection; with only empty ones the prompt starts at
        // row 0.
        if (clips > mostClips) mostClips = clips, most = int(entries.size()) - 1;
    }
    if (!prompts.chooseItem) return -1;
    const int chosen = prompts.chooseItem(tr("Select Track To Import:"), entries, std::max(0, most));
    // The list is shown even when every track is empty, so the user sees what the file holds, but
    // no choice from it is accepted.
    if (chosen < 0 || chosen >= int(indexOf.size()) || mostClips == 0) return -1;
    return indexOf[size_t(chosen)];
}

namespace {

std::string mediaName(const FinalCut7XMLClip& clip) { return fileNameOf(clip.pathurl.toStdString()); }

// The second items of split stereo pairs: an item of another audio track
// that plays another channel of the same file over the same frames as an
// earlier one. The earlier item's clip plays the whole file, both channels.
std::set<QString> stereoPartners(const FinalCut7XMLData& data) {
    struct Seen {
        size_t track;
        int channel;
    };
    // The key is file, start, end and in point, trimmed so that white space around a value does
    // not split a pair. An item on track 2 playing channel 1 and one on track 3 playing channel 2
    // with the same key make a pair, and the one on track 3 is the partner.
    std::map<std::tuple<QString, QString, QString, QString>, std::vector<Seen>> firsts;
    std::set<QString> partners;
    for (size_t n = 0; n < data.tracks.size(); ++n) {
        const auto& t = data.tracks[n];
        if (!t || t->type != 2) continue;
        for (const QString& uuid : t->clipUuids) {
            const auto c = data.clips.find(uuid);
            if (c == data.clips.end() || !c->second) continue;
            const FinalCut7XMLClip& item = *c->second;
            // The file's id stands in when there is no path. An item with neither is left out,
            // since otherwise unrelated items with equal times would share an empty key and look
            // like pairs.
            const QString file = item.pathurl.isEmpty() ? item.fileId : item.pathurl;
            if (file.isEmpty()) continue;
            auto& seen = firsts[{file, item.timeStart.trimmed(), item.timeEnd.trimmed(), item.clipIn.trimmed()}];
            const bool partner = std::any_of(
                seen.begin(), seen.end(), [&](const Seen& s) { return s.track != n && s.channel != item.sourceTrack; });
            // A partner is not added to the seen items, so later ones are compared with first
            // items only. A repeat on the same track, or of the same channel, is no partner and
            // keeps a clip of its own.
            if (partner)
                partners.insert(uuid);
            else
                seen.push_back({n, item.sourceTrack});
        }
    }
    return partners;
}

} // namespace

// Gives the sentence to append to an import's report, or an empty string when the sequence is not
// NTSC, so callers can append it without a check. projectRate picks the wording for an import that
// sets the project's own rate.
QString finalCut7XMLRateNote(const FinalCut7XMLData& data, bool projectRate) {
    if (!data.project || !data.project->ntsc) return QString();
    const int fps = data.framesPerSecond();
    // The exact rate is the time base times 1000/1001. Multiples of 30 are written with two
    // decimals and others with three, the usual spellings: 30 gives 29.97, 60 gives 59.94 and 24
    // gives 23.976.
    const QString exact = QString::number(double(fps) * 1000.0 / 1001.0, 'f', fps % 30 == 0 ? 2 : 3);
    return projectRate ? tr("\nThe sequence runs at %1 frames per second (NTSC); the project plays its frames at %2 "
                            "frames per second, the nearest whole rate it can hold.")
                             .arg(exact)
                             .arg(fps)
                       : tr("\nTimes were read at the sequence's NTSC rate of %1 frames per second.").arg(exact);
}

bool finalCut7XMLHasVideoClips(const FinalCut7XMLData& data) {
    for (const auto& t : data.tracks)
        if (t && t->type == 1 && !t->clipUuids.empty()) return true;
    return false;
}

QString finalCut7XMLNoVideoText(const QString& path) {
    return tr("\"%1\" has no video track with clips, so there are no panels to import.\nExport the sequence "
              "with its video track from the editing program, and import that file.")
        .arg(QFileInfo(path).fileName());
}

// Looks for the bare file name of the clip's path, since the folder in the XML may belong to
// another machine. Folders are tried in order and the first hit wins, so the order of the list
// decides between files of equal name. Empty means not found, or a clip that names no media.
std::string findFinalCut7XMLClipMedia(const FinalCut7XMLClip& clip, const std::deque<std::string>& folders) {
    const std::string name = mediaName(clip);
    if (name.empty()) return std::string();
    for (const std::string& folder : folders) {
        std::string found;
        if (findFileNameInDirectory(folder, name, found)) return std::string(folder).append("/").append(found);
    }
    return std::string();
}

// Asks about each clip whose file is in none of the folders, until it is found or skipped. False
// means only that the user cancelled; true does not promise that everything was found, so callers
// must look each clip up again. The folders added here stay in the caller's list for that later
// search.
bool locateFinalCut7XMLClipMedia(const std::deque<std::shared_ptr<FinalCut7XMLClip>>& clips,
                                 std::deque<std::string>& folders, const FinalCut7XMLPrompts& prompts) {
    // Folders are captured by reference, so a folder added for one clip is searched for all later
    // ones too. Naming one folder that holds every missing file therefore ends the questions.
    auto found = [&](const FinalCut7XMLClip& c) { return !findFinalCut7XMLClipMedia(c, folders).empty(); };
    for (const auto& clip : clips) {
        if (!clip || mediaName(*clip).empty() || found(*clip)) continue;
        const QString f = qs(mediaName(*clip));
        for (;;) {
            // Counted afresh on each round because the last added folder may have settled several
            // clips: with 5 missing and a folder holding 3 of them, the next box says 2.
            int missing = 0;
            for (const auto& c : clips)
                if (c && !mediaName(*c).empty() && !found(*c)) ++missing;
            const FinalCut7XMLPrompts::Media answer =
                prompts.missingMedia
                    ? prompts.missingMedia(tr("Source Image file \"") + f + tr("\" could not be found."),
                                           QString::number(missing) + tr(" Missing files remaining."))
                    : FinalCut7XMLPrompts::Media::SkipAll;
            if (answer == FinalCut7XMLPrompts::Media::Cancel) return false;
            if (answer == FinalCut7XMLPrompts::Media::SkipAll) return true;
            if (answer == FinalCut7XMLPrompts::Media::Skip) break;
            const QString start = qs(startFolder(finalCut7XMLClipMediaFolderKey));
            const QString folder =
                prompts.openFolder
                    ? prompts.openFolder(tr("Select Directory containing Clip media \"") + f + "\".", start)
                    : QString();
            // Closing the folder dialog without a choice skips this clip, and the search goes on
            // with the next one.
            if (folder.isEmpty()) break;
            // What the closed folder dialog left waiting runs before the
            // next box.
            runPendingEvents();
            QSettings().setValue(QStringLiteral("UI/FileDialogPaths/") + finalCut7XMLClipMediaFolderKey, folder);
            folders.push_back(folder.toStdString());
            // When the chosen folder does not hold the file either, the loop asks again about the
            // same clip. The folder stays in the list, as it may hold others.
            if (found(*clip)) break;
        }
    }
    return true;
}

// Works out the panels without touching a project: names, uuids, lengths in frames and image
// paths, in playing order. An invalid or null track gives an empty plan. folders should already be
// completed by the media search, because an image not found here becomes a placeholder panel.
std::vector<FinalCut7XMLSequencePanel> planFinalCut7XMLSequence(const FinalCut7XMLData& data, size_t trackIndex,
                                                                const std::deque<std::string>& folders) {
    std::vector<FinalCut7XMLSequencePanel> panels;
    if (trackIndex >= data.tracks.size() || !data.tracks[trackIndex]) return panels;
    std::vector<TrackItem> items;
    std::vector<std::shared_ptr<FinalCut7XMLClip>> clips;
    for (const QString& uuid : data.tracks[trackIndex]->clipUuids) {
        const auto c = data.clips.find(uuid);
        const std::shared_ptr<FinalCut7XMLClip> clip = c == data.clips.end() ? nullptr : c->second;
        // A disabled item is still the track's item, as the timing import
        // takes it: its panel keeps its place and length.
        const bool present = clip != nullptr;
        // One entry is pushed for every uuid, even an unknown one, and clips grows in step. The
        // planner's item index can then be used directly in clips, and it also matches the
        // position in the track that progress is counted by.
        items.push_back({present, present ? data.sequenceFrames(clip->timeStart) : 0,
                         present ? data.sequenceFrames(clip->timeEnd) : 0});
        clips.push_back(clip);
    }
    std::set<std::string> used;
    // Gaps are numbered on their own from 1, apart from the clips: the first gap is "Blank Panel
    // 1" wherever it lies. Generator panels are blank too but keep their clip's name and take no
    // number.
    int blank = 1;
    for (const PlannedSequencePanel& p : planSequencePanels(items)) {
        FinalCut7XMLSequencePanel s;
        s.frames = int(p.frames);
        if (p.blank) {
            s.blank = true;
            s.name = tr("Blank Panel %1").arg(blank++).toStdString();
            s.uuid = Guid::create(true);
        } else if (clips[size_t(p.item)]->generator) {
            // Its picture is the editor's own: a blank panel under its name.
            const FinalCut7XMLClip& clip = *clips[size_t(p.item)];
            s.blank = true;
            s.name = distinctName(panelNameFromClipName(clip.name.toStdString()), used);
            s.uuid = panelUuidFor(clip.uuid);
        } else {
            const FinalCut7XMLClip& clip = *clips[size_t(p.item)];
            s.name = distinctName(panelNameFromClipName(clip.name.toStdString()), used);
            s.mediaPath = clip.pathurl.toStdString();
            s.imagePath = findFinalCut7XMLClipMedia(clip, folders);
            // Text that is empty or no number becomes 0, and the import thread reads 0 as "leave
            // the size alone".
            s.scale = clip.scale.trimmed().toFloat();
            // A clip without its image leaves a placeholder of its own.
            s.uuid = panelUuidFor(clip.uuid);
        }
        // Clips count from 1 here, so 0 can mark a gap until the loop below gives it the number of
        // the clip after it. That loop runs from the back, so neighbouring gaps take the same
        // number. A gap before the third item gets 3, and one after the last item gets the item
        // count.
        if (!p.blank) s.clip = p.item + 1;
        panels.push_back(std::move(s));
    }
    // A gap is made on the way to the clip after it.
    for (size_t k = panels.size(); k-- > 0;)
        if (panels[k].clip == 0) panels[k].clip = k + 1 < panels.size() ? panels[k + 1].clip : int(items.size());
    return panels;
}

// Takes over the plan and the new project's settings. The project is set up and saved by exec()
// only when both a widget and a request are given; otherwise the panels go into the project
// already open. clipCount is the number of the track's items, not of panels, as progress is
// counted per clip.
QImportFinalCut7XMLSequenceProgressBarThread::QImportFinalCut7XMLSequenceProgressBarThread(
    ProgressWorkspace* workspace, std::vector<FinalCut7XMLSequencePanel> panels, int clipCount,
    QWorkspaceWidget* widget, std::optional<NewProjectRequest> request, std::string projectFile)
    : m_workspace(workspace), m_panels(std::move(panels)), m_clipCount(clipCount), m_widget(widget),
      m_request(std::move(request)), m_projectFile(std::move(projectFile)) {}

QImportFinalCut7XMLSequenceProgressBarThread::~QImportFinalCut7XMLSequenceProgressBarThread() = default;

// Runs the import behind the progress dialog: first the project's own file, then each panel in
// turn. Problems with one clip are collected as errors and the loop goes on. A return before the
// loop leaves no created panels, by which the caller knows to keep its placeholder.
void QImportFinalCut7XMLSequenceProgressBarThread::exec() {
    Application* app = Application::current();
    Project* project = app ? app->project() : nullptr;
    ProjectPanelManager* manager = app ? app->projectPanelManager() : nullptr;
    if (!project || !manager) return;
    if (m_widget && m_request) {
        // The project gets its file before any panel is made, because the panel folder below is
        // derived from the project's current path and each picture panel is saved there at once.
        QWorkspaceWidget::setUpNewProject(*project, *m_request, m_projectFile);
        if (auto access = programFileAccess())
            if (!access->allowFolder(parentFolderOf(m_projectFile), std::string(), false)) return;
        std::string saveError;
        const bool saved = m_widget->saveNewProject(*project, *m_request, saveError);
        // Added before the result is checked, so a warning from a save that succeeded is shown as
        // well.
        appendError(saveError);
        if (!saved) {
            setSuccess(false);
            return;
        }
    }
    if (m_panels.empty()) return;
    project->settings()->setPlaybackType(ProjectPlaybackType::Custom);
    project->settings()->updateTimingPanelDurationsList();
    const bool validate = !app->preferences() || app->preferences()->validateSavedFiles();
    // At least 1, so an empty track cannot divide by zero. With 4 clips a step is 25, and reaching
    // clip 3 reports 75.
    const float step = 100.0f / float(std::max(m_clipCount, 1));
    const int W = project->defaultCanvasWidth(), H = project->defaultCanvasheight();
    // Each panel's file is named after the panel itself, made legal as the
    // timing import makes it, and never one another panel has.
    const std::string folder = parentFolderOf(project->currentFilePath()) + project->panelFilePath() + "/";
    // Holds paths in lower case, both of files on disk and of panels already in the project that
    // may not be saved yet. Names differing only in case would be one file on a case-insensitive
    // disk, so they must count as taken.
    std::set<std::string> taken;
    for (const QFileInfo& f : QDir(qs(folder)).entryInfoList(QDir::Files | QDir::Hidden))
        taken.insert((qs(folder) + f.fileName()).toLower().toStdString());
    for (const auto& p : project->panels())
        if (p) taken.insert(qs(p->currentFilePath()).toLower().toStdString());
    auto push = [&](std::shared_ptr<Panel>& panel) {
        project->panelPushBack(panel);
        // The new panel is made current right after it is appended, so the project's selection
        // follows the import. The recorded uuids later tell the caller whether anything was
        // created.
        project->setCurrentPanelUuid(project->panels().back()->uuid(), true, true);
        m_created.push_back(panel->uuid());
    };
    int progressed = 0;
    for (const FinalCut7XMLSequencePanel& planned : m_panels) {
        // A gap panel belongs to the clip after it: one step per clip.
        if (planned.clip > progressed) {
            progressed = planned.clip;
            emit updateProgress(int(float(progressed) * step));
        }
        auto panel = std::make_shared<Panel>(planned.name, W, H, project->defaults());
        if (planned.blank) {
            panel->setUuid(planned.uuid);
            // The length is stored under the panel's uuid, so setUuid must come first; set the
            // other way round, the frames would stay with a uuid the panel no longer has.
            project->settings()->setCustomTimingPanelDuration(panel->uuid(), planned.frames);
            push(panel);
            continue;
        }
        std::string reason;
        std::unique_ptr<SimpleImage> image;
        const bool present = !planned.imagePath.empty() && QuillCoreFileSystem::exists(planned.imagePath);
        if (present) image = std::make_unique<SimpleImage>(planned.imagePath, reason);
        // Constructing the image does not prove it was read. Only one with pixel data and a
        // positive size counts as loaded, and a canvas is asked for only then.
        const bool loaded = image && image->data && image->width > 0 && image->height > 0;
        Canvas* canvas = loaded ? panel->canvas(true) : nullptr;
        std::shared_ptr<Layer> layer;
        if (canvas) {
            const std::shared_ptr<Layer> stage = canvas->getStageLayer();
            // Picks the first layer that is not the stage layer, as the picture belongs on a
            // drawing layer. With no stage layer the first layer present is taken.
            for (int i = 0; i < canvas->layerCount() && !layer; ++i) {
                std::shared_ptr<Layer> l = canvas->getLayer(i);
                if (l && (!stage || l->uuid() != stage->uuid())) layer = l;
            }
        }
        // Reached when the file is missing, cannot be decoded, or the panel offers no layer to
        // draw on. The panel is still added with its planned length, so everything after it keeps
        // its time.
        if (!layer) {
            setSuccess(false);
            // One line per clip: the error box counts its lines as errors.
            appendError(
                (!present ? tr("Image not found: \"") : tr("Image not in recognisable format: \"")).toStdString() +
                planned.name + "\" \"" + planned.mediaPath + "\" -> \"" + planned.imagePath + "\".\n");
            // The placeholder is not the clip's picture: a uuid of its own.
            panel->setUuid(Guid::create(true));
            // Named here, as the picture panels are: the final save's namer
            // would give a long clip name a file name the disk refuses.
            panel->setCurrentFilePath(FinalCut7XMLTimingRules::distinctPanelFilePath(folder, planned.name, taken));
            project->settings()->setCustomTimingPanelDuration(panel->uuid(), planned.frames);
            push(panel);
            continue;
        }
        panel->setUuid(planned.uuid);
        project->settings()->setCustomTimingPanelDuration(panel->uuid(), planned.frames);
        const int iw = image->width, ih = image->height;
        std::unique_ptr<fipImage> bitmap(image->toFreeImage());
        layer->fromFreeImage(bitmap.get());
        // At most one picture in memory at a time.
        bitmap.reset();
        image.reset();
        const FinalCut7XMLTimingRules::ImagePlacement place =
            FinalCut7XMLTimingRules::placeImage(W, H, iw, ih, std::string());
        layer->translate(G3D::Vector2(place.dx, place.dy), false);
        // Scales about the middle of the canvas, applied after the placement: the rightmost matrix
        // moves the centre to the origin, the next scales, the leftmost moves it back. On a canvas
        // 1920 wide at 50 percent, x = 960 stays and x = 0 goes to 480.
        if (planned.scale != 0.0f) {
            const float cx = float(W) * 0.5f, cy = float(H) * 0.5f;
            layer->transform(G3D::Matrix2D::translation(cx, cy) *
                                 G3D::Matrix2D::scale(planned.scale / 100.0f, planned.scale / 100.0f) *
                                 G3D::Matrix2D::translation(-cx, -cy),
                             TransformFilterType(2));
        }
        if (auto* shown = dynamic_cast<Workspace*>(m_workspace)) shown->generateLayerPreview(layer);
        panel->setChangedSinceSave(true);
        panel->setCanvasPreviewChanged(true);
        // The preview is made on the receiver's thread and gets the address of this loop's local
        // pointer. That is valid only because the signal is connected as blocking, so emit returns
        // after the slot has finished; a plain queued connection would leave the slot with a
        // dangling address.
        mainThreadRequest(m_workspace->mainThreadSemaphore(),
                          QMetaMethod::fromSignal(&QImportFinalCut7XMLSequenceProgressBarThread::generatePanelPreview),
                          [&] { emit generatePanelPreview(&panel); });
        push(panel);
        if (auto access = programFileAccess())
            if (!access->allowFolder(parentFolderOf(project->currentFilePath()), std::string(), false)) break;
        panel->setCurrentFilePath(FinalCut7XMLTimingRules::distinctPanelFilePath(folder, planned.name, taken));
        *out << "Generate new filename: " << panel->currentFilePath() << std::endl;
        std::string saveError;
        // A save can succeed and still leave a text, so both the result and the text are checked.
        // The import goes on either way.
        if (!manager->savePanel(panel, validate, true, saveError) || !saveError.empty())
            appendError(tr("Save issue: \"").toStdString() + saveError + "\".\n");
        // Closed only after the preview and the save, which both need the picture, so that
        // canvases do not pile up over a long sequence.
        panel->closeCanvas();
        panel->closeStage();
    }
}

// Leads from the file to a saved new project. The open project is closed first, and refusing that
// ends the import before any question is asked. Parsing and track choice come before the new
// project is started, so a file without usable clips leaves none behind.
void importFinalCut7XMLSequence(QWorkspaceWidget* workspace, const FinalCut7XMLPrompts& prompts) {
    Application* app = Application::current();
    if (!workspace || !app) return;
    if (!workspace->closeProject(true, false)) return;
    workspace->buildGLWidgets();
    const QString path = prompts.openFile ? prompts.openFile(tr("Import Final Cut 7 XML Sequence:"),
                                                             qs(startFolder(finalCut7XMLSequenceFolderKey)))
                                          : QString();
    if (path.isEmpty()) return;
    rememberFolder(finalCut7XMLSequenceFolderKey, path.toStdString());
    // Returns nothing, so the function can report and leave in one statement with "return
    // fail(...)".
    auto fail = [&](const QString& text) {
        if (prompts.message) prompts.message(tr("Error"), text, true);
    };
    // Whatever the file holds is offered; what it lacks shows as a track
    // list without clips.
    FinalCut7XMLData data;
    QString error;
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        QXmlStreamReader reader;
        reader.setDevice(&file);
        parseFinalCut7XML(reader, data, prompts.version);
        if (reader.error() != QXmlStreamReader::NoError) error = tr("XML error: ") + reader.errorString();
    }
    logFinalCut7XML(data);
    const int index = selectFinalCut7XMLTrack(data.tracks, prompts);
    if (index < 0 || size_t(index) >= data.tracks.size()) return;
    const std::deque<std::shared_ptr<FinalCut7XMLClip>> clips = data.trackClips(size_t(index));
    if (!data.tracks[size_t(index)] || data.tracks[size_t(index)]->clipUuids.empty())
        return fail(tr("No still image clips in edit's track. ") + error);
    // Every panel's length is frames of this rate: without one the project
    // could time nothing.
    if (data.framesPerSecond() <= 0)
        return fail(tr("The sequence has no usable frame rate (time base \"%1\"), so its times cannot be read.\n"
                       "Open a Final Cut Pro 7 XML file as an editing program exports it.")
                        .arg(data.project->timebase));

    // The new document first; it goes again when the import stops short,
    // so no project is left without a folder of its own.
    workspace->startEmptyProject();
    Project* project = app->project();
    ProjectPanelManager* manager = app->projectPanelManager();
    if (!project || !manager) return fail(tr("The new project could not be made."));
    // The sequence's values are only a proposal. A width or height that is no number becomes 0
    // here and is shown as such in the dialog, where it can be changed.
    NewProjectRequest proposed;
    proposed.name = data.project->name.toStdString();
    proposed.width = data.project->width.toInt();
    proposed.height = data.project->height.toInt();
    proposed.framesPerSecond = data.framesPerSecond();
    const std::optional<NewProjectRequest> request = prompts.newProject ? prompts.newProject(proposed) : proposed;
    if (!request) return workspace->dropEmptyProject();
    const std::string projectFile = workspace->newProjectFile(*request);
    if (projectFile.empty()) return workspace->dropEmptyProject();
    runPendingEvents();

    // The XML file's own folder is searched first, so media lying beside it is found without a
    // question.
    std::deque<std::string> folders{QFileInfo(path).absolutePath().toStdString()};
    if (!locateFinalCut7XMLClipMedia(clips, folders, prompts)) return workspace->dropEmptyProject();
    std::vector<FinalCut7XMLSequencePanel> panels = planFinalCut7XMLSequence(data, size_t(index), folders);

    if (auto access = programFileAccess())
        if (!access->allowFolder(request->parentFolder, std::string(), false)) {
            workspace->dropEmptyProject();
            return fail(tr("Access to the folder \"%1\" was refused, so the new project cannot be made there.\n"
                           "Choose a folder you may write to.")
                            .arg(qs(request->parentFolder)));
        }
    // It stands in until the imported panels are there; the project file
    // cannot be saved without a panel.
    auto importing = std::make_shared<Panel>("Importing..", project->defaults());
    project->panelPushBack(importing);
    project->setCurrentPanelUuid(project->panels().front()->uuid(), true, true);
    workspace->setPanel(project->panels().front(), true, false, false, false);
    // The uuid is kept by value because the placeholder is deleted by it once the thread is done.
    const std::string placeholder = importing->uuid();

    ProgressWorkspace* progress = ProgressWorkspace::current();
    // The count is taken from the track's uuids and not from clips, which leaves out unknown ones:
    // planned clip numbers are positions in the uuid list, and a smaller count would push progress
    // past 100.
    QImportFinalCut7XMLSequenceProgressBarThread thread(progress ? progress : workspace, std::move(panels),
                                                        int(data.tracks[size_t(index)]->clipUuids.size()), workspace,
                                                        request, projectFile);
    QObject::connect(
        &thread, &QImportFinalCut7XMLSequenceProgressBarThread::generatePanelPreview,
        (progress ? progress : workspace)->requestReceiver(),
        [workspace](std::shared_ptr<Panel>* panel) { workspace->generatePanelPreviewSlot(panel); },
        Qt::BlockingQueuedConnection);
    {
        // The inner block destroys the dialog before the collected errors are shown, so the error
        // box does not open over a finished progress bar.
        QProgressBarDialog dialog(workspace->window(), &thread, QStringLiteral("Importing Media..."));
        dialog.execDelayed(100);
    }
    thread.showErrors(tr("The following issues occurred during media importing:"));
    runPendingEvents();
    // The imported panels were appended behind the placeholder, so after its deletion the front
    // panel is the first imported one. When nothing was created the placeholder stays, as the save
    // below needs a panel.
    if (!thread.createdPanels().empty()) {
        std::string why;
        manager->deletePanels({placeholder}, why);
        const std::shared_ptr<Panel> first = project->panels().front();
        project->setCurrentPanelUuid(first->uuid(), true, true);
        workspace->setPanel(first, true, false, false, false);
    }
    app->updateProject();
    workspace->saveAll(false, true);
}

// Adds the sequence's audio to the open project. All media is looked up before any track is built,
// so cancelling the search adds no tracks. A clip whose media is not found is still placed on its
// track with its name and times, without a file.
void importFinalCut7XMLAudio(QWorkspaceWidget* workspace, const FinalCut7XMLPrompts& prompts) {
    Application* app = Application::current();
    Project* project = app ? app->project() : nullptr;
    if (!workspace || !project) return;
    const QString path = prompts.openFile ? prompts.openFile(tr("Import Final Cut 7 XML Sequence:"),
                                                             qs(startFolder(finalCut7XMLSequenceFolderKey)))
                                          : QString();
    if (path.isEmpty()) return;
    rememberFolder(finalCut7XMLSequenceFolderKey, path.toStdString());
    FinalCut7XMLData data;
    QString error;
    // The checked reader is used here, unlike in the sequence import: start, end, in and duration
    // are all turned into microseconds, which needs a usable time base.
    if (!readFinalCut7XMLFile(path, data, error, prompts.version)) {
        if (prompts.message) prompts.message(tr("Error"), error, true);
        return;
    }
    logFinalCut7XML(data);
    bool hasAudio = false;
    for (const auto& t : data.tracks)
        if (t && t->type == 2) hasAudio = true;
    if (!hasAudio) {
        if (prompts.message)
            prompts.message(tr("Error"),
                            tr("\"%1\" has no audio tracks, so nothing was imported.\nExport the sequence from the "
                               "editing program with its audio, and import that file.")
                                .arg(QFileInfo(path).fileName()),
                            true);
        return;
    }
    const std::optional<ClipImportLocations> locations =
        prompts.audioLocations ? prompts.audioLocations() : ClipImportLocations();
    // No value means the dialog was cancelled. This is the last exit before the project is
    // changed.
    if (!locations) return;
    const std::set<QString> partners = stereoPartners(data);
    // An empty first track is the one every new project has: the imported
    // ones replace it, even when the media search is cancelled later.
    if (project->tracks().size() == 1 && project->tracks().front() && project->tracks().front()->clips().empty())
        project->removeTrack(project->tracks().front()->uuid());

    // The project's own folders first: its asset libraries, then its local
    // and primitive assets.
    struct Found {
        std::string library, file;
    };
    // Maps a clip's uuid to the library and file its media was found in. The library is a
    // library's uuid, "local", "primitive", or empty when the file entry is a full path from the
    // external search.
    std::map<QString, Found> found;
    std::deque<std::shared_ptr<FinalCut7XMLClip>> missing;
    const std::string projectFolder = parentFolderOf(project->currentFilePath());
    std::string primitive = project->primitiveAssetsFilePath();
    app->primitiveAssetsFilePath(primitive);
    for (const auto& track : data.tracks) {
        if (!track || track->type != 2) continue;
        for (const QString& uuid : track->clipUuids) {
            const auto c = data.clips.find(uuid);
            // Partners need no media since they get no clip, and a uuid found already on another
            // track is not searched again.
            if (c == data.clips.end() || !c->second || found.count(uuid) || partners.count(uuid)) continue;
            const std::string media = c->second->pathurl.toStdString();
            std::string name;
            bool hit = false;
            // The changeable list: walking it marks the project changed.
            for (const auto& library : project->externalAssetsFilePaths())
                if (library && locations->searches(library->uuid) &&
                    findFileNameInDirectory(library->path, media, name)) {
                    found[uuid] = {library->uuid, name};
                    hit = true;
                    break;
                }
            if (!hit && locations->searches("local") &&
                findFileNameInDirectory(projectFolder + project->localAssetsFilePath() + "/", media, name))
                found[uuid] = {"local", name}, hit = true;
            if (!hit && locations->searches("primitive") && !primitive.empty() &&
                findFileNameInDirectory(primitive, media, name))
                found[uuid] = {"primitive", name}, hit = true;
            if (!hit) missing.push_back(c->second);
        }
    }
    int notFound = 0;
    if (locations->searchExternal) {
        std::deque<std::string> folders{QFileInfo(path).absolutePath().toStdString()};
        if (!locateFinalCut7XMLClipMedia(missing, folders, prompts)) return;
        for (const auto& clip : missing) {
            // Looked up again because the search above only extends the folder list and does not
            // say where each file was.
            const std::string where = findFinalCut7XMLClipMedia(*clip, folders);
            if (where.empty())
                ++notFound;
            else
                found[clip->uuid] = {std::string(), where};
        }
    }

    ClipMediaSource* media = ClipMediaSource::current();
    int counter = 1;
    for (const auto& t : data.tracks) {
        if (!t || t->type != 2) continue;
        // A track holding only the other halves of stereo pairs is played
        // by their first halves' clips.
        const bool onlyPartners =
            !t->clipUuids.empty() && std::all_of(t->clipUuids.begin(), t->clipUuids.end(),
                                                 [&](const QString& u) { return partners.count(u) > 0; });
        // An empty track is not counted as such, although all_of is true for an empty list; it is
        // still imported as an empty track. Skipped tracks use no number: if the second of three
        // audio tracks holds only partners, the others become "FCP Audio Track 1" and "FCP Audio
        // Track 2".
        if (onlyPartners) continue;
        auto track = std::make_shared<Track>(QStringLiteral("FCP Audio Track %1").arg(counter++).toStdString());
        track->setEnabled(t->enable);
        project->addTrack(track, -1);
        for (const QString& uuid : t->clipUuids) {
            const auto c = data.clips.find(uuid);
            if (c == data.clips.end() || !c->second || partners.count(uuid)) continue;
            const FinalCut7XMLClip& item = *c->second;
            auto clip = std::make_shared<Clip>(std::string(), std::string());
            clip->setLabel(item.name.toStdString());
            // Start and end are at the sequence's rate, in and duration at
            // the item's own.
            clip->setTimelineIn(data.sequenceMicroseconds(item.timeStart));
            clip->setTimelineOut(data.sequenceMicroseconds(item.timeEnd));
            clip->setClipIn(data.microseconds(item, item.clipIn));
            clip->setDuration(data.microseconds(item, item.duration));
            // The track holds only the uuid and the project holds the clip itself, so both calls
            // are needed for the clip to appear on the track.
            track->addClip(clip->uuid());
            project->addClip(clip);
            const auto where = found.find(uuid);
            if (where == found.end()) continue;
            if (out) *out << "Found: " << where->second.library << "  " << where->second.file << "\n";
            clip->setReferenceLibraryUuid(where->second.library);
            clip->setReferenceFilename(where->second.file);
            std::string folder, full;
            app->getAssetFilePath(where->second.library, where->second.file, folder, full);
            clip->setFullFilepath(full);
            if (!existsOnDisk(full)) continue;
            // Data the project already has for this path is reused, so a file played by many clips
            // is loaded once. The name hides the parsed sequence until the end of the loop body,
            // so conversions of the item's times must stay above this line.
            std::shared_ptr<ClipDataBase> data = project->clipData(full);
            if (!data && media) {
                data = media->createClipData(full);
                if (data) {
                    {
                        // Loading is done under the application's libAV mutex, so it does not run
                        // beside other code that takes the same lock. The block keeps the lock to
                        // the load alone.
                        std::lock_guard<std::mutex> lock(app->libAVMutex());
                        data->loadClip();
                    }
                    media->bufferClipData(data);
                    project->addClipData(data);
                }
            }
            // The length measured from the media replaces the one given in the XML, which stays
            // when the file could not be loaded or reports no length.
            if (data && data->duration() > 0) clip->setDuration(data->duration());
        }
    }
    project->setChangedSinceSave(true);
    app->updateProject();
    if (prompts.message)
        prompts.message(QString(),
                        notFound > 0
                            ? tr("Import Complete, ") + QString::number(notFound) + tr(" clips could not be found.")
                            : tr("Import Successful."),
                        false);
}
