/*
 * Re-times the open project to one video track of an edit XML file: it matches the track's clips
 * to existing panels, builds a panel for each clip, and then swaps in the new panel list. New
 * panel files are first written under temporary paths by the worker and moved into place together,
 * so a failed write or move can still be undone. The worker's entries carry the state between
 * these stages: a panel, its length, its two paths and the panel it replaces. Old files are
 * deleted last, after the project has been saved.
 */
#include "FinalCut7XMLTiming.h"
#include "Application.h"
#include "ApplicationPreferences.h"
#include "Canvas.h"
#include "FileAccessUtils.h"
#include "FinalCut7XMLRules.h"
#include "FinalCut7XMLTimingRules.h"
#include "ImportUtils.h"
#include "Layer.h"
#include "Matrix2D.h"
#include "Panel.h"
#include "ProgressWorkspace.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "ProjectSettings.h"
#include "QFileAccessUtils.h"
#include "QProgressBarDialog.h"
#include "QuillCoreStreams.h"
#include "SimpleImage.h"
#include "UI/Dialogs/QManageFinalCutPro7Dialog.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include <FreeImagePlus.h>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSemaphore>
#include <algorithm>
#include <ostream>

using namespace FinalCut7XMLTimingRules;

namespace {

// Translations are looked up by context as well as by text, so these free functions must name the
// class under which the texts are filed.
QString tr(const char* text) { return QCoreApplication::translate("QWorkspaceWidget", text); }
QString qs(const std::string& s) { return QString::fromStdString(s); }

// Reads a plain frame number, ignoring blanks around it. Text that is no whole number gives -1, so
// " 48 " gives 48 and "" gives -1.
int64_t frameOf(const QString& text) {
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    return ok ? v : -1;
}

// The one instance used when the caller passes no file operations of its own. It is created on
// first use and lives until the program ends.
FinalCut7XMLTimingFiles& diskFiles() {
    static FinalCut7XMLTimingFiles files;
    return files;
}

} // namespace

// ---- Files

FinalCut7XMLTimingFiles::~FinalCut7XMLTimingFiles() = default;

bool FinalCut7XMLTimingFiles::writePanel(Panel& panel, const std::string& name, const std::string& path, bool validate,
                                         std::string& error) {
    return panel.saveAs(error, name, path, validate, false);
}

// Refuses a target that exists instead of replacing it. The import's undo step relies on this: a
// final path it moved a file to held no file before, so removing it loses nothing older.
bool FinalCut7XMLTimingFiles::move(const std::string& from, const std::string& to, std::string& error) {
    if (QFileInfo::exists(qs(to))) {
        error = "\"" + to + "\" already exists";
        return false;
    }
    QFile file(qs(from));
    if (!file.rename(qs(to))) {
        error = file.errorString().toStdString();
        return false;
    }
    return true;
}

bool FinalCut7XMLTimingFiles::remove(const std::string& path) { return QFile::remove(qs(path)); }

// ---- Matching and sequencing

void matchFinalCut7XMLClips(std::deque<std::shared_ptr<FinalCut7XMLClip>>& clips,
                            const std::deque<std::shared_ptr<Panel>>& panels) {
    // Null panels are left out, so positions in this list need not be positions in the project.
    // The match therefore hands back a uuid, not an index.
    std::vector<PanelEntry> entries;
    for (const auto& panel : panels)
        if (panel) entries.push_back({panel->uuid(), panel->name()});
    // The result is stored in the shared clip objects themselves, so whoever holds the same
    // pointers sees the new match type.
    for (const auto& clip : clips) {
        if (!clip) continue;
        ClipFacts facts;
        for (const QString& u : clip->uuids) facts.uuids.push_back(u.toStdString());
        facts.pathurl = clip->pathurl.toStdString();
        facts.name = clip->name.toStdString();
        const Match m = matchClip(facts, entries);
        clip->matchType = m.type;
        clip->panelUuid = m.panelUuid;
        clip->imagePath = m.imagePath;
    }
}

// Lays the clips out in time and fills the gaps. With data the times are converted to sequence
// frames; without it they are read as plain frame numbers. The returned clips are the same objects
// as those passed in, with their time texts overwritten, plus new ones for the gaps.
std::deque<std::shared_ptr<FinalCut7XMLClip>>
sequenceFinalCut7XMLClips(const std::deque<std::shared_ptr<FinalCut7XMLClip>>& clips, const FinalCut7XMLData* data) {
    std::vector<std::pair<int64_t, int64_t>> times;
    std::vector<std::shared_ptr<FinalCut7XMLClip>> present;
    for (const auto& clip : clips) {
        // Skipping a null clip here keeps the two lists in step: entry n of the times belongs to
        // entry n of the present clips, which is how the index is used below.
        if (!clip) continue;
        present.push_back(clip);
        if (data)
            times.emplace_back(data->sequenceFrames(clip->timeStart), data->sequenceFrames(clip->timeEnd));
        else
            times.emplace_back(frameOf(clip->timeStart), frameOf(clip->timeEnd));
    }
    std::deque<std::shared_ptr<FinalCut7XMLClip>> out;
    for (const SequenceEntry& e : sequenceClips(times)) {
        std::shared_ptr<FinalCut7XMLClip> clip;
        // A negative item marks a gap. With gap 1, start 10 and end 20 it becomes a new clip
        // "Blank Panel 1" with the times "10" and "20".
        if (e.item < 0) {
            clip = std::make_shared<FinalCut7XMLClip>();
            clip->name = tr("Blank Panel %1").arg(e.gap);
        } else {
            clip = present[size_t(e.item)];
        }
        // From here on the texts are plain frame numbers, the form frameOf expects when the worker
        // works out the durations.
        clip->timeStart = QString::number(e.start);
        clip->timeEnd = QString::number(e.end);
        out.push_back(clip);
    }
    return out;
}

// ---- Worker

QImportFinalCut7XMLTimingProgressBarThread::QImportFinalCut7XMLTimingProgressBarThread(
    ProgressWorkspace* workspace, const std::deque<std::shared_ptr<FinalCut7XMLClip>>* clips,
    const std::map<std::string, std::shared_ptr<Panel>>* panelsByUuid, const std::deque<std::string>* mediaLocations,
    FinalCut7XMLTimingContext* context)
    : m_workspace(workspace), m_clips(clips), m_panelsByUuid(panelsByUuid), m_mediaLocations(mediaLocations),
      m_context(context) {}

QImportFinalCut7XMLTimingProgressBarThread::~QImportFinalCut7XMLTimingProgressBarThread() = default;

// Writes the entry's panel under its temporary path and leaves the final path free until the whole
// import has succeeded. On failure it records the name and the reason for failedPanel() and
// failure(), and the caller must stop.
bool QImportFinalCut7XMLTimingProgressBarThread::write(FinalCut7XMLTimingPanel& entry, const std::string& name) {
    entry.finalPath = distinctPanelFilePath(m_context->panelFolder, name, m_context->takenPaths);
    entry.temporaryPath = temporaryPanelFilePath(entry.finalPath);
    FinalCut7XMLTimingFiles& files = m_context->files ? *m_context->files : diskFiles();
    std::string error;
    // A reported success is not enough: the file must also be there, since the later move depends
    // on it.
    if (files.writePanel(*entry.panel, name, entry.temporaryPath, m_context->validate, error) &&
        QFileInfo::exists(qs(entry.temporaryPath)))
        return true;
    m_failedPanel = name;
    m_failure = error.empty() ? "\"" + entry.temporaryPath + "\" could not be written." : error;
    // A half-written file is no file of ours.
    files.remove(entry.temporaryPath);
    entry.temporaryPath.clear();
    return false;
}

// The signal carries the address of the caller's pointer, so the receiver must be done with it
// before this returns; the import connects it as a blocking call for that reason. Without a
// workspace there is no preview.
void QImportFinalCut7XMLTimingProgressBarThread::preview(std::shared_ptr<Panel>& panel) {
    if (!m_workspace) return;
    mainThreadRequest(m_workspace->mainThreadSemaphore(),
                      QMetaMethod::fromSignal(&QImportFinalCut7XMLTimingProgressBarThread::generatePanelPreview),
                      [&] { emit generatePanelPreview(&panel); });
}

std::shared_ptr<Panel> QImportFinalCut7XMLTimingProgressBarThread::blankPanel(const std::string& name) {
    auto panel = std::make_shared<Panel>(name, m_context->canvasWidth, m_context->canvasHeight, m_context->defaults);
    preview(panel);
    return panel;
}

// Makes a panel showing the clip's image. Any failure adds a line to the error report and returns
// null, for which exec puts in a blank panel, so a missing picture does not stop the import.
std::shared_ptr<Panel> QImportFinalCut7XMLTimingProgressBarThread::imagePanel(const FinalCut7XMLClip& clip,
                                                                              const std::string& name) {
    const std::string file = FinalCut7XMLRules::fileNameOf(clip.imagePath);
    std::string path;
    // Where the file says the image is, when it is still there.
    const std::string exact = FinalCut7XMLRules::localMediaPath(clip.imagePath);
    if (!exact.empty() && QFileInfo(qs(exact)).isFile()) path = exact;
    // Only when the exact path has no file are the folders tried, in order, and the first hit
    // wins. For "a.png" and the folder "/media" the candidate is "/media/a.png".
    if (!file.empty() && path.empty())
        for (const std::string& folder : *m_mediaLocations) {
            std::string candidate = folder;
            candidate.append("/").append(file);
            if (QFileInfo(qs(candidate)).isFile()) {
                path = candidate;
                break;
            }
        }
    if (path.empty()) {
        appendError(tr("Image file not found: \"").toStdString() + file + "\".\n");
        return nullptr;
    }
    std::string reason;
    SimpleImage image(path, reason);
    if (!image.data || image.width <= 0 || image.height <= 0) {
        appendError(tr("Image not in recognisable format: \"").toStdString() + path + "\".\n");
        return nullptr;
    }
    const int W = m_context->canvasWidth, H = m_context->canvasHeight;
    auto panel = std::make_shared<Panel>(name, W, H, m_context->defaults);
    Canvas* canvas = panel->canvas(true);
    std::shared_ptr<Layer> layer;
    if (canvas) {
        // The picture goes on the first layer that is not the stage layer, told apart by uuid. If
        // the canvas has no stage layer, the first layer present is taken.
        const std::shared_ptr<Layer> stage = canvas->getStageLayer();
        for (int i = 0; i < canvas->layerCount() && !layer; ++i) {
            std::shared_ptr<Layer> l = canvas->getLayer(i);
            if (l && (!stage || l->uuid() != stage->uuid())) layer = l;
        }
    }
    if (!layer) {
        appendError(tr("Image not in recognisable format: \"").toStdString() + path + "\".\n");
        return nullptr;
    }
    std::unique_ptr<fipImage> bitmap(image.toFreeImage());
    layer->fromFreeImage(bitmap.get());
    const ImagePlacement place = placeImage(W, H, image.width, image.height, clip.scale.trimmed().toStdString());
    layer->translate(G3D::Vector2(place.dx, place.dy), false);
    if (place.scaled) {
        // The scaling sits between a shift to the canvas centre and one back, so the picture grows
        // or shrinks about the middle and not about a corner. For a canvas of 1920 x 1080 the
        // centre is 960, 540.
        const float cx = float(W) * 0.5f, cy = float(H) * 0.5f;
        layer->transform(G3D::Matrix2D::translation(cx, cy) * G3D::Matrix2D::scale(place.factor) *
                             G3D::Matrix2D::translation(-cx, -cy),
                         TransformFilterType(2));
    }
    panel->setChangedSinceSave(true);
    panel->setCanvasPreviewChanged(true);
    preview(panel);
    return panel;
}

// Has two modes. With kept panels set it only writes renamed copies of them and needs nothing but
// the context; otherwise it builds one panel for each clip that is not null. A failed write ends
// either mode early with the earlier entries still in the results, so callers must check
// failedPanel() before using them.
void QImportFinalCut7XMLTimingProgressBarThread::exec() {
    m_panels.clear();
    m_used.clear();
    m_failedPanel.clear();
    if (m_context && !m_kept.empty()) {
        const float share = 100.0f / float(m_kept.size());
        int k = 0;
        for (const auto& panel : m_kept) {
            FinalCut7XMLTimingPanel entry;
            // The second argument is true where the copy takes the place of its original, as here
            // and for a renamed panel, and false where it becomes a further panel beside it.
            entry.panel = std::make_shared<Panel>(*panel, true);
            entry.replaces = panel;
            if (!write(entry, unusedPanelName(panel->name()))) return;
            entry.panel->closeCanvas();
            entry.panel->closeStage();
            m_panels.push_back(std::move(entry));
            emit updateProgress(int(float(++k) * share));
        }
        return;
    }
    if (!m_clips || !m_panelsByUuid || !m_mediaLocations || !m_context) return;
    // The share of one clip in the progress bar; an empty list must not be divided by. With 8
    // clips it is 12.5, so the third clip reports 37.
    const float step = m_clips->empty() ? 0.0f : 100.0f / float(m_clips->size());
    std::set<std::string> given;
    int i = 0;
    for (const auto& clip : *m_clips) {
        // Counted before the null check because the share above is based on the full list, nulls
        // included.
        ++i;
        if (!clip) continue;
        FinalCut7XMLTimingPanel entry;
        const std::string name = FinalCut7XMLRules::distinctName(clip->name.toStdString(), given);
        // A clip that runs backwards, say from 50 to 40, is reported but still gets its panel, so
        // the order of the track is kept.
        const Duration length = durationOf(frameOf(clip->timeStart), frameOf(clip->timeEnd));
        entry.frames = length.frames;
        if (length.clamped)
            appendError(tr("\"").toStdString() + name + tr("\" ends before it starts (").toStdString() +
                        clip->timeStart.toStdString() + " - " + clip->timeEnd.toStdString() +
                        tr("); it lasts 0 frames.").toStdString() + "\n");
        const int kind = clip->matchType;
        // This range test depends on the order of the match types: those from UuidMatch to
        // ChosenMatch link to an existing panel. A uuid that is not in the map falls through to
        // the blank panel below.
        if (kind >= UuidMatch && kind <= ChosenMatch) {
            const auto found = m_panelsByUuid->find(clip->panelUuid);
            if (found != m_panelsByUuid->end() && !found->second)
                appendError(tr("Clip Panel invalid \"").toStdString() + name + "\".\n");
            if (found != m_panelsByUuid->end() && found->second) {
                const std::shared_ptr<Panel>& linked = found->second;
                if (m_used.count(linked->uuid())) {
                    // A second clip of one panel: a copy with its own uuid.
                    entry.panel = std::make_shared<Panel>(*linked, false);
                    if (!write(entry, name)) return;
                } else if (linked->name() != name) {
                    // Written aside under its new name; the panel itself
                    // stays as it is until the import is complete.
                    entry.panel = std::make_shared<Panel>(*linked, true);
                    entry.replaces = linked;
                    if (!write(entry, name)) return;
                } else {
                    // Nothing is written for a panel used as it is: its temporary path and its
                    // replaced panel stay empty, so the later moving and deleting pass it by.
                    entry.panel = linked;
                }
                // Records the linked panel's uuid, not the copy's. The import reads this set to
                // find the unused panels, so a renamed panel counts as used.
                m_used.insert(linked->uuid());
            }
        } else if (kind == ImageImport) {
            entry.panel = imagePanel(*clip, name);
            if (entry.panel && !write(entry, name)) return;
        }
        // Catches each case that gave no panel: no match, a linked panel that is gone, or an image
        // that could not be used.
        if (!entry.panel) {
            entry.panel = blankPanel(name);
            if (!write(entry, name)) return;
        }
        // The copy's sections go once written; the file holds them.
        if (entry.panel != entry.replaces && !entry.temporaryPath.empty() && entry.panel->canvasLoaded()) {
            entry.panel->closeCanvas();
            entry.panel->closeStage();
        }
        m_panels.push_back(std::move(entry));
        emit updateProgress(int(float(i) * step));
    }
}

// ---- Prompts

FinalCut7XMLTimingPrompts FinalCut7XMLTimingPrompts::standard(QWidget* parent) {
    FinalCut7XMLTimingPrompts p;
    p.files = FinalCut7XMLPrompts::standard(parent);
    p.confirm = [] {
        QMessageBox box(QMessageBox::Question, QString(),
                        tr("The updating of a project timing is not undoable.\n\nDo you wish to continue?"),
                        QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes;
    };
    // The caller's clips and flags change only when the dialog is accepted. The chosen targets are
    // applied before the clips are read back.
    p.review = [](std::deque<std::shared_ptr<FinalCut7XMLClip>>& clips, bool& reincrement, bool& skipMedia) {
        QManageFinalCutPro7Dialog dialog(nullptr, clips);
        dialog.setWindowTitle(tr("Manage Final Cut Pro 7 XML file Import"));
        dialog.setStyle(QApplication::style());
        dialog.setStyleSheet(QString());
        if (dialog.exec() != QDialog::Accepted) return false;
        dialog.applyTargets();
        clips = dialog.clips;
        reincrement = dialog.reincrementPanelNumbering();
        skipMedia = dialog.skipUnknownMediaLocating();
        return true;
    };
    p.keepUnused = [](const QString& text, const QString& informative, const QString& detailed) {
        QMessageBox box(QMessageBox::Warning, QString(), text, QMessageBox::Yes | QMessageBox::No);
        box.setInformativeText(informative);
        if (!detailed.isEmpty()) box.setDetailedText(detailed);
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes;
    };
    p.issues = [](const QString& text, const QString& informative, const QString& detailed) {
        QMessageBox box(QMessageBox::Warning, QString(), text, QMessageBox::Ok);
        box.setInformativeText(informative);
        if (!detailed.isEmpty()) box.setDetailedText(detailed);
        box.setDefaultButton(QMessageBox::Ok);
        box.exec();
    };
    return p;
}

// ---- The import

namespace {

// Long lists go to the detailed text with their count in front.
void splitLines(const QString& lines, int count, const QString& counted, QString& informative, QString& detailed) {
    // Up to 19 lines are shown directly. With 20 the message reads "20" followed by the counted
    // text, and the lines move to the details.
    if (count < 20) {
        informative = lines;
        detailed.clear();
    } else {
        informative = QString::number(count) + counted;
        detailed = lines;
    }
}

} // namespace

// Runs the import from question to saved project. Up to the point where the project takes the new
// list, each early return leaves its panel list as it was; after that the function runs through to
// the end. Cancelling a prompt ends it silently.
void importFinalCut7XMLTiming(QWorkspaceWidget* workspace, const FinalCut7XMLTimingPrompts& prompts,
                              FinalCut7XMLTimingFiles* files) {
    Application* app = Application::current();
    Project* project = app ? app->project() : nullptr;
    ProjectPanelManager* manager = app ? app->projectPanelManager() : nullptr;
    if (!workspace || !project || !manager) return;
    FinalCut7XMLTimingFiles& disk = files ? *files : diskFiles();
    const FinalCut7XMLPrompts& ask = prompts.files;
    auto tell = [&](const QString& title, const QString& text, bool failure) {
        if (ask.message) ask.message(title, text, failure);
    };

    if (prompts.confirm && !prompts.confirm()) return;
    const QString path = ask.openFile ? ask.openFile(tr("Import Final Cut 7 XML Sequence:"),
                                                     qs(startFolder(finalCut7XMLTimingFolderKey)))
                                      : QString();
    if (path.isEmpty()) return;
    rememberFolder(finalCut7XMLTimingFolderKey, path.toStdString());
    FinalCut7XMLData data;
    QString error;
    if (!readFinalCut7XMLFile(path, data, error, ask.version)) return tell(tr("Error"), error, true);
    logFinalCut7XML(data);
    const int index = selectFinalCut7XMLTrack(data.tracks, ask);
    if (index < 0) return;
    std::deque<std::shared_ptr<FinalCut7XMLClip>> clips = data.trackClips(size_t(index));
    if (clips.empty()) return tell(tr("Error"), tr("No still image clips in edit's track. ") + error, true);

    // A copy of the list, not a reference: the project's own list is cleared later, while the old
    // panels are still needed to find and remove unused ones.
    const std::deque<std::shared_ptr<Panel>> oldPanels = project->panels();
    std::map<std::string, std::shared_ptr<Panel>> panelsByUuid;
    for (const auto& panel : oldPanels)
        if (panel) panelsByUuid[panel->uuid()] = panel;
    // Matching comes before sequencing, so the blank clips made for gaps are never compared with
    // the panels.
    matchFinalCut7XMLClips(clips, oldPanels);
    clips = sequenceFinalCut7XMLClips(clips, &data);

    bool reincrement = false, skipMedia = false;
    if (prompts.review && !prompts.review(clips, reincrement, skipMedia)) return;
    for (const auto& clip : clips)
        if (clip) clip->name = qs(stripClipNameExtension(clip->name.toStdString()));

    std::deque<std::string> mediaLocations;
    // Skipping the media search turns image clips into unmatched ones, which the worker builds as
    // blank panels of the same length. Otherwise only the image clips are searched for, and
    // cancelling that search cancels the import.
    if (skipMedia) {
        for (const auto& clip : clips)
            if (clip && clip->matchType == ImageImport) clip->matchType = NoMatch;
    } else {
        std::deque<std::shared_ptr<FinalCut7XMLClip>> images;
        for (const auto& clip : clips)
            if (clip && clip->matchType == ImageImport) images.push_back(clip);
        if (!locateFinalCut7XMLClipMedia(images, mediaLocations, ask)) return;
    }

    const std::string panelFolder =
        FinalCut7XMLRules::parentFolderOf(project->currentFilePath()) + project->panelFilePath() + "/";
    // Settled before the first file is written, so a refusal leaves nothing to undo.
    if (auto access = programFileAccess())
        if (!access->allowFolder(FinalCut7XMLRules::parentFolderOf(project->currentFilePath()), std::string(), false))
            return tell(tr("Error"),
                        tr("Access to the project folder \"%1\" was refused, so its timing was not changed.")
                            .arg(qs(FinalCut7XMLRules::parentFolderOf(project->currentFilePath()))),
                        true);

    FinalCut7XMLTimingContext context;
    context.panelFolder = panelFolder;
    context.canvasWidth = project->defaultCanvasWidth();
    context.canvasHeight = project->defaultCanvasheight();
    context.defaults = project->defaults();
    context.validate = !app->preferences() || app->preferences()->validateSavedFiles();
    context.files = &disk;
    // Paths are stored in lower case so that names differing only in case count as taken, as they
    // would on a file system that ignores case. The paths of the old panels are added below even
    // if their files are not on disk.
    for (const QFileInfo& f : QDir(qs(panelFolder)).entryInfoList(QDir::Files | QDir::Hidden))
        context.takenPaths.insert(
            QString::fromStdString(panelFolder + f.fileName().toStdString()).toLower().toStdString());
    for (const auto& panel : oldPanels)
        if (panel) context.takenPaths.insert(QString::fromStdString(panel->currentFilePath()).toLower().toStdString());

    ProgressWorkspace* progress = ProgressWorkspace::current();
    if (!progress) progress = workspace;
    // The worker holds bare pointers to these locals, so they must stay alive and unchanged until
    // it has finished.
    QImportFinalCut7XMLTimingProgressBarThread thread(progress, &clips, &panelsByUuid, &mediaLocations, &context);
    QObject::connect(
        &thread, &QImportFinalCut7XMLTimingProgressBarThread::generatePanelPreview, progress->requestReceiver(),
        [progress](std::shared_ptr<Panel>* panel) { progress->generatePanelPreviewSlot(panel); },
        Qt::BlockingQueuedConnection);
    {
        QProgressBarDialog dialog(workspace->window(), &thread, tr("Processing Re-timing..."));
        dialog.execDelayed(100);
    }

    std::vector<FinalCut7XMLTimingPanel> built = thread.panels();
    // Every file written aside goes again; the project has not changed.
    auto discard = [&](const std::vector<FinalCut7XMLTimingPanel>& entries) {
        // An entry that reuses a panel as it is has no temporary path, so this never touches the
        // project's own files.
        for (const auto& e : entries)
            if (!e.temporaryPath.empty()) disk.remove(e.temporaryPath);
    };
    auto failed = [&](const std::string& panel, const std::string& why, bool moving = false) {
        // A name the file system refuses is no matter of disk space.
        const bool tooLong = qs(why).contains(QStringLiteral("too long"), Qt::CaseInsensitive);
        tell(tr("Error"),
             (moving ? tr("The timing could not be imported: the panel \"%1\" could not be moved into place.\n%2\n")
                     : tr("The timing could not be imported: the panel \"%1\" could not be written.\n%2\n"))
                     .arg(qs(panel), qs(why).trimmed()) +
                 (tooLong ? tr("The project is as it was. The panel's name makes a path longer than the file system "
                               "takes: shorten the clip's name or move the project to a shorter folder path, and "
                               "import again.")
                          : tr("The project is as it was. Make room or choose a folder you may write to, and import "
                               "again.")),
             true);
    };
    if (!thread.failedPanel().empty()) {
        discard(built);
        return failed(thread.failedPanel(), thread.failure());
    }
    thread.showErrors(tr("The following issues occurred during media importing:"));

    // Unused panels: kept under "unused_" names in front, or to the waste bin.
    std::vector<std::shared_ptr<Panel>> unused;
    QString lines;
    for (const auto& panel : oldPanels)
        if (panel && !thread.usedPanels().count(panel->uuid())) {
            unused.push_back(panel);
            lines += "\"" + qs(panel->name()) + "\".\n";
        }
    bool keep = false;
    std::vector<FinalCut7XMLTimingPanel> kept;
    if (!unused.empty()) {
        QString informative, detailed;
        splitLines(lines, int(unused.size()), tr(" unused panels."), informative, detailed);
        // With no prompt set the panels are kept, the answer that deletes nothing.
        keep = !prompts.keepUnused ||
               prompts.keepUnused(tr("Unused Panels exist. Do you wish to retain the following unused panels:"),
                                  informative, detailed);
    }
    if (keep) {
        // Written aside here on the GUI thread, as the answer is given.
        QImportFinalCut7XMLTimingProgressBarThread keeper(progress, nullptr, nullptr, nullptr, &context);
        keeper.setKeptPanels(unused);
        // Called directly, so it runs on this thread and returns when the copies are written. The
        // list cannot be empty here, as keep is set only when there are unused panels.
        keeper.exec();
        kept = keeper.panels();
        if (!keeper.failedPanel().empty()) {
            discard(built);
            discard(kept);
            return failed(keeper.failedPanel(), keeper.failure());
        }
    }

    // Into place, all or nothing.
    std::vector<FinalCut7XMLTimingPanel*> pending;
    // Only entries with a freshly written file need moving. The list points into built and kept,
    // so neither may grow or shrink while it is in use.
    for (auto& e : built)
        if (!e.temporaryPath.empty()) pending.push_back(&e);
    for (auto& e : kept) pending.push_back(&e);
    for (size_t k = 0; k < pending.size(); ++k) {
        std::string why;
        // If the move at position 2 of 5 fails, the final files 0 and 1 and the temporary files 2,
        // 3 and 4 are removed.
        if (disk.move(pending[k]->temporaryPath, pending[k]->finalPath, why)) continue;
        for (size_t m = 0; m < k; ++m) disk.remove(pending[m]->finalPath);
        for (size_t m = k; m < pending.size(); ++m) disk.remove(pending[m]->temporaryPath);
        return failed(pending[k]->panel->name(), "\"" + pending[k]->finalPath + "\": " + why, true);
    }
    // Done only after every move has succeeded, so no panel is left naming a file that the undo
    // step removed.
    for (FinalCut7XMLTimingPanel* e : pending) e->panel->setCurrentFilePath(e->finalPath);

    // The project takes the new list.
    std::deque<std::shared_ptr<Panel>>& list = project->panels();
    list.clear();
    ProjectSettings& settings = *project->settings();
    for (auto& e : built) {
        list.push_back(e.panel);
        settings.setCustomTimingPanelDuration(e.panel->uuid(), e.frames);
    }
    // Filled before the kept panels join the list, so that renumbering covers the panels of the
    // edit and leaves the kept ones with their "unused_" names.
    std::map<std::string, bool> renumber;
    for (const auto& panel : list) renumber[panel->uuid()] = true;
    for (auto& e : kept) {
        // Each one goes to the very front, so kept panels A and B end up as B, A ahead of the
        // edit. Their length of 0 frames keeps them from adding to the timing.
        list.push_front(e.panel);
        settings.setCustomTimingPanelDuration(e.panel->uuid(), 0);
    }
    std::string issues;
    project->setChangedSinceSave(true);
    manager->rebuildLoadedPanels(true);

    const Timing timing = timingFor(data.framesPerSecond());
    // Each panel has its own length from the edit, so playback must follow the custom durations
    // set above.
    settings.setPlaybackType(ProjectPlaybackType::Custom);
    settings.setFramesPerSecond(timing.framesPerSecond);
    settings.setFixedPlaybackFrameInterval(timing.fixedFrameInterval);
    settings.setCustomTimingDefaultDuration(timing.customDefaultDuration);
    settings.updateTimingPanelDurationsList();

    const std::shared_ptr<Panel> first = list.empty() ? nullptr : list.front();
    project->setCurrentPanelUuid(first ? first->uuid() : std::string(), true, true);
    workspace->setPanel(first, true, false, false, false);

    bool saved = workspace->saveAll(false, true);
    // Renumbering changes names after the first save, so a second one is needed, and its result
    // alone then decides whether old files may go.
    if (reincrement) {
        workspace->setPanelsNameSequential(renumber, 10, true);
        saved = workspace->saveAll(false, true);
    }
    // The renamed panels' old files, and those of the unused panels not
    // kept, go once the project no longer names them.
    if (saved) {
        if (!keep)
            for (const auto& panel : unused)
                if (!panel->currentFilePath().empty()) disk.remove(panel->currentFilePath());
        // Renumbering may have given a panel the path of a file that was replaced, so a replaced
        // panel's file is removed only if no panel of the project now uses that path.
        std::set<std::string> inUse;
        for (const auto& panel : project->panels())
            if (panel) inUse.insert(panel->currentFilePath());
        for (const auto& e : built)
            if (e.replaces && !inUse.count(e.replaces->currentFilePath())) disk.remove(e.replaces->currentFilePath());
        for (const auto& e : kept)
            if (e.replaces && !inUse.count(e.replaces->currentFilePath())) disk.remove(e.replaces->currentFilePath());
    } else {
        // The project file on disk may still name the earlier panel files, so none of them is
        // removed.
        issues += tr("The re-timed project could not be saved; its earlier files are kept.\n").toStdString();
    }
    app->updateProject();

    if (!issues.empty()) {
        QString informative, detailed;
        // Each issue ends with a line break, so counting the breaks counts the issues.
        splitLines(qs(issues), int(qs(issues).count('\n')), tr(" issues occurred during import."), informative,
                   detailed);
        if (prompts.issues) prompts.issues(tr("The Following issues occurred during import:"), informative, detailed);
    } else {
        tell(tr("Message"), tr("Timing updated successfully."), false);
    }
}
