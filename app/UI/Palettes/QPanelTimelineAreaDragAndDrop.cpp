/*
 * Finds where a drag over the timeline would land, shows it, and turns the drop into project
 * commands. Each move clears the drop targets in the area's public members and works them out
 * again from the payload's format and the pointer; paintEvent draws the marks. On a drop, the
 * handlers are tried in turn until one reports the payload as used; panel, layer, image and track
 * drops rely on the index left by the last move, while clip and audio drops find their track again
 * from the pointer. Times are in microseconds, and pixels follow from frame rate times zoom.
 */
#include "UI/Palettes/QPanelTimelineAreaDragAndDrop.h"
#include "UI/QWidgetUtils.h"
#include "AddLayersCommands.h"
#include "Application.h"
#include "Clip.h"
#include "ClipDataBase.h"
#include "ClipMediaSource.h"
#include "Command.h"
#include "Guid.h"
#include "ImportUtils.h"
#include "Panel.h"
#include "PanelCommands.h"
#include "PanelSelectionCommands.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "QuillCoreStreams.h"
#include "Track.h"
#include "TrackClipCommands.h"
#include "UI/MessagePresenter.h"
#include "UI/Palettes/AssetPanelCopies.h"
#include "UI/Palettes/LayersDragPayload.h"
#include "UI/Workspaces/AssetsDragPayload.h"
#include "AssetEntry.h"
#include "ImportImageCommands.h"
#include "ProjectPanelManager.h"
#include "QuillCoreFileSystem.h"
#include "G3D/FileSystem.h"
#include "G3D/GMutex.h"
#include "ApplicationPreferences.h"
#include "UI/AssetEntryPreview.h"
#include "UI/Palettes/PanelViewRules.h"
#include "UI/Palettes/PanelsDragPayload.h"
#include "UI/Palettes/QPanelTimelineArea.h"
#include "UI/Palettes/TimelineDragPayloads.h"
#include "UI/Palettes/TimelineEditRules.h"
#include "UI/Palettes/TimelineWorkspace.h"
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <set>

using namespace TimelineRules;
using TimelineEditRules::ClipTimes;

namespace {

// Checked when a drag enters. A format missing here is not accepted, and Qt then sends no moves
// for it, so a new payload must be listed as well as handled.
const char* const knownTypes[] = {PanelsDragPayload::panelsMimeType,       PanelsDragPayload::wasteMimeType,
                                  AssetsDragPayload::panelMimeType,        AssetsDragPayload::imageMimeType,
                                  AssetsDragPayload::layeredImageMimeType, AssetsDragPayload::audioMimeType,
                                  AssetsDragPayload::listMimeType,         LayersDragPayload::mimeType,
                                  TimelineDragPayloads::trackMimeType,     TimelineDragPayloads::clipsMimeType};

// Payloads that land between panels of the panel row.
bool betweenPanels(const QMimeData* mime) {
    // The asset list format is also in onPanelCells, since a list can mix panels with images. In
    // dragMoveEvent the cell pass runs second and replaces the gap found for such a list.
    return mime->hasFormat(PanelsDragPayload::panelsMimeType) || mime->hasFormat(PanelsDragPayload::wasteMimeType) ||
           mime->hasFormat(AssetsDragPayload::panelMimeType) || mime->hasFormat(AssetsDragPayload::listMimeType);
}

std::string keyOf(const QMimeData* mime, const char* type) {
    // Kept in a local because readKey gets a bare pointer into these bytes.
    const QByteArray bytes = mime->data(type);
    return AssetsDragPayload::readKey(bytes.constData(), size_t(bytes.size()));
}

std::vector<std::string> storyOrder(const Project& project) {
    std::vector<std::string> order;
    // An empty slot adds an empty string rather than being skipped, so positions in the result
    // match panel indices and can be compared with m_dropPanelIndex.
    for (const auto& panel : project.panels()) order.push_back(panel ? panel->uuid() : std::string());
    return order;
}

// Payloads that land on a panel itself; for them m_dropPanelIndex is the panel's own index, not
// the gap in front of it.
bool onPanelCells(const QMimeData* mime) {
    return mime->hasFormat(LayersDragPayload::mimeType) || mime->hasFormat(AssetsDragPayload::imageMimeType) ||
           mime->hasFormat(AssetsDragPayload::layeredImageMimeType) || mime->hasFormat(AssetsDragPayload::listMimeType);
}

std::shared_ptr<AssetEntry> findAsset(const std::string& key) {
    Application* app = Application::current();
    // Null stands for no application, an empty key and an unknown key alike; callers treat the
    // three the same way.
    if (!app || key.empty()) return nullptr;
    auto& assets = app->assets();
    const auto it = assets.find(key);
    return it != assets.end() ? it->second : nullptr;
}

bool fileExists(const std::string& path) {
    if (path.empty()) return false;
    // G3D's file system calls are made under the shared mutex, held until the answer is returned.
    G3D::GMutexLock lock(&QuillCoreFileSystem::mutex());
    return G3D::FileSystem::exists(path, false, false);
}

std::string bytesOf(const QMimeData* mime, const char* type) {
    const QByteArray data = mime->data(type);
    // The size is passed along because payloads are binary and may hold zero bytes that would cut
    // off a plain C string.
    return std::string(data.constData(), size_t(data.size()));
}

QString firstFormat(const QMimeData* mime) { return mime->formats().isEmpty() ? QString() : mime->formats().first(); }

bool shiftHeld() {
    Application* app = Application::current();
    return app ? app->shiftModifier() : QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
}

// At least 1, as results are used in time and frame conversions.
int fpsOf(const Project& p) { return std::max(1, p.settings()->framesPerSecond()); }

} // namespace

QPanelTimelineAreaDragAndDrop::QPanelTimelineAreaDragAndDrop(QPanelTimelineArea* area) : m_area(area) {}

QPanelTimelineAreaDragAndDrop::~QPanelTimelineAreaDragAndDrop() = default;

// Looks at the first URL and ignores the rest. An empty result means there is no audio file here,
// which callers use as the test for this kind of drag.
std::string QPanelTimelineAreaDragAndDrop::audioFilePath(const QMimeData* mime) {
    if (!mime || !mime->hasUrls() || mime->urls().isEmpty()) return {};
    const std::string path = mime->urls().first().toLocalFile().toStdString();
    return TimelineEditRules::isAudioFileName(path) ? path : std::string();
}

// Returns 0 for a missing entry or one that is not audio, which callers take as nothing to drop. A
// duration already held by the preview wins over opening the file.
int64_t QPanelTimelineAreaDragAndDrop::assetAudioDuration(const std::string& key) {
    const std::shared_ptr<AssetEntry> entry = findAsset(key);
    if (!entry || entry->type != AssetEntryType::Audio) return 0;
    std::string path;
    {
        // Covers reading the preview and copying the path. It ends before audioDuration, which may
        // open the file and would otherwise keep other users of the entry waiting.
        std::lock_guard<std::mutex> guard(entry->lock);
        if (entry->preview && entry->preview->duration > 0) return entry->preview->duration;
        path = entry->path;
    }
    // Its preview is not made yet: the sound still drops, at its own length.
    return audioDuration(path);
}

void QPanelTimelineAreaDragAndDrop::warn(const QString& text) {
    MessageNotice notice;
    notice.icon = MessageNotice::Icon::Warning;
    notice.title = QPanelTimelineArea::tr("Warning");
    notice.text = text;
    m_area->messagePresenter().show(notice);
}

int64_t QPanelTimelineAreaDragAndDrop::audioDuration(const std::string& path) {
    // Read once per drag and file: every move of the drag asks again.
    if (path == m_durationPath) return m_duration;
    // Stored before the read, so a file that fails is remembered with duration 0 and not opened
    // again at the next move. One path is remembered at a time.
    m_durationPath = path;
    ++m_durationReads;
    if (m_durationReader) {
        m_duration = m_durationReader(path);
    } else {
        m_duration = 0;
        ClipMediaSource* media = ClipMediaSource::current();
        if (std::shared_ptr<ClipDataBase> clip = media ? media->createClipData(path) : nullptr) {
            clip->loadClipInfo();
            // Zero or less means unreadable to the callers; a negative length is folded into 0,
            // the same value as having no media source.
            m_duration = std::max<int64_t>(0, clip->duration());
        }
    }
    return m_duration;
}

// Returns the unlocked track whose row holds the point, with the row's top so callers can draw on
// it. Locked tracks are passed over, so neither clips nor audio can be dropped on them. The row
// starts right of the side bar; a point over the headers gives null and 0.
std::pair<std::shared_ptr<Track>, int> QPanelTimelineAreaDragAndDrop::trackAt(const QPoint& pos) const {
    Project* p = QPanelTimelineArea::project();
    if (!p) return {nullptr, 0};
    const Layout l = m_area->layout();
    const auto& tracks = p->tracks();
    for (size_t k = 0; k < tracks.size(); ++k) {
        if (!tracks[k] || tracks[k]->locked()) continue;
        const int top = trackRowTop(int(k), l);
        if (QRect(l.sideBar, top, m_area->width() - l.sideBar, l.audio).contains(pos)) return {tracks[k], top};
    }
    return {nullptr, 0};
}

// Resets both what paintEvent draws and the indices the drop handlers read, with -1 meaning no
// target. It does not repaint; callers decide that.
void QPanelTimelineAreaDragAndDrop::clearTargets() {
    QPanelTimelineArea& a = *m_area;
    a.m_guideLineX = -1;
    a.m_dropRects.clear();
    a.m_dropTrackRect = QRect();
    a.m_dropTrackIndex = -1;
    a.m_dropPanelIndex = -1;
}

void QPanelTimelineAreaDragAndDrop::dragEnterEvent(QDragEnterEvent* event) {
    const QMimeData* mime = event->mimeData();
    *out << "QPanelTimelineArea::dragEnterEvent " << firstFormat(mime).toStdString() << std::endl;
    // The cached length lasts for one drag, so a file changed since the previous drag is read
    // again.
    m_durationPath.clear();
    m_duration = 0;
    bool known = !audioFilePath(mime).empty();
    for (const char* type : knownTypes) known |= mime->hasFormat(type);
    if (known) event->acceptProposedAction();
}

void QPanelTimelineAreaDragAndDrop::dragLeaveEvent(QDragLeaveEvent*) {
    // Has to be worked out before clearing, which wipes the evidence. The repaint is skipped when
    // no mark was on screen.
    const bool shown = !m_area->m_dropRects.empty() || !m_area->m_dropTrackRect.isEmpty() || m_area->m_guideLineX != -1;
    clearTargets();
    if (shown) m_area->update();
}

void QPanelTimelineAreaDragAndDrop::dragMoveEvent(QDragMoveEvent* event) {
    Project* p = QPanelTimelineArea::project();
    if (!p) return;
    QPanelTimelineArea& a = *m_area;
    const QMimeData* mime = event->mimeData();
    *out << "QPanelTimelineArea::dragMoveEvent " << firstFormat(mime).toStdString() << std::endl;
    // Every move finds its target anew: one left behind is no target.
    clearTargets();
    const QPoint pos = event->position().toPoint();
    const Layout l = a.layout();
    const int fps = fpsOf(*p);
    bool hit = false;
    if (mime->hasFormat(TimelineDragPayloads::trackMimeType)) {
        // One more zone than there are tracks, the last being the place after the final track.
        // With header 25, offset 10, panel 55 and audio 50, the zones start at y 90, 150, 210 and
        // so on, each 30 high. If rows are so low that zones overlap, the later one wins.
        for (int k = 0; k <= int(p->tracks().size()); ++k) {
            const QRect zone(0, l.header + l.offsetY + l.panel + k * (l.audio + 10), l.sideBar, 30);
            if (!zone.contains(pos)) continue;
            a.m_dropTrackRect = zone;
            a.m_dropTrackIndex = k;
            hit = true;
        }
    }
    const std::string audioPath = audioFilePath(mime);
    if (!audioPath.empty()) {
        // Set before a track is found or the length is known, so the drag stays accepted and a
        // drop of an unreadable file still arrives, where audioFileDropped can tell the user.
        hit = true;
        const int64_t d = audioDuration(audioPath);
        const auto [track, top] = trackAt(pos);
        if (d > 0 && track) {
            // 20 pixels before the pointer, as the sound asset's picture.
            const int x0 = pos.x() - 20;
            // Length in pixels: 1.5 seconds at 24 frames per second and zoom 2 is 24 * 2 * 1.5 =
            // 72.
            a.m_dropRects = {QRect(x0, top, int(double(fps) * l.zoom * double(d) / 1000000.0), l.audio)};
            a.m_guideLineX = x0;
        }
    }
    const bool assetAudio = mime->hasFormat(AssetsDragPayload::audioMimeType);
    if (assetAudio || mime->hasFormat(TimelineDragPayloads::clipsMimeType)) {
        std::vector<TimelineDragPayloads::ClipRecord> records;
        std::string error;
        const auto [track, top] = trackAt(pos);
        if (track && assetAudio) {
            // Unlike a file from outside, an asset without a known length is not a hit, so the
            // drag is ignored there.
            if (const int64_t d = assetAudioDuration(keyOf(mime, AssetsDragPayload::audioMimeType)); d > 0) {
                const int x0 = pos.x() - 20;
                a.m_guideLineX = x0;
                a.m_dropRects = {QRect(x0, top, int(double(d) * double(fps) * l.zoom / 1000000.0), l.audio)};
                hit = true;
            }
        } else if (track && TimelineDragPayloads::readClips(bytesOf(mime, TimelineDragPayloads::clipsMimeType), records,
                                                            error)) {
            const std::shared_ptr<Clip> anchor = p->clip(a.m_dragClipUuid);
            // The left edge of the grabbed clip. Its distance from the pointer at the press is
            // kept: a clip at 200 pressed at 230 lands at 270 when the pointer is at 300. With
            // shift held it stays at its old x, so the clip changes track without changing time.
            // Without a grabbed clip, the pointer itself is used.
            const int x = a.m_dragClipX == -1 ? pos.x()
                          : shiftHeld()       ? a.m_dragClipX
                                              : pos.x() + a.m_dragClipX - a.m_mousePressX;
            for (const auto& record : records) {
                const std::shared_ptr<Clip> clip = p->clip(record.clipUuid);
                if (!clip) continue;
                const double scale = double(fps) * l.zoom / 1000000.0;
                // The other clips keep their distance in time from the grabbed one: at 24 frames
                // per second and zoom 2, a clip starting half a second earlier is drawn 24 pixels
                // to the left. If the grabbed clip is not found, they are drawn at the same x.
                const int rel = anchor ? int(double(clip->timelineIn() - anchor->timelineIn()) * scale) : 0;
                const int width = int(double(clip->timelineOut() - clip->timelineIn()) * scale);
                a.m_dropRects.emplace_back(x + rel, top, width, l.audio);
                // The guide line marks the grabbed clip's start, not that of the clip being added
                // here.
                a.m_guideLineX = x;
                hit = true;
            }
        }
        *out << "sucessDrop " << (hit ? 1 : 0) << std::endl;
    }
    const std::deque<int>& ends = p->settings()->timingPanelDurationsList();
    const auto& panels = p->panels();
    if (betweenPanels(mime)) {
        // The gap after each panel, from its middle to the next one's.
        for (size_t j = 0; j < ends.size() && j < panels.size(); ++j) {
            const Span span = panelSpan(ends, int(j), l, a.width());
            if (!span.drawn) continue;
            // Entries are running ends, so the difference is the next panel's duration in frames.
            // After the last panel there is none, and 10 frames are assumed so the final gap has
            // some width to aim at.
            const int next = j + 1 < ends.size() ? ends[j + 1] - ends[j] : 0;
            const int delta = next > 0 ? next : 10;
            // Two panels of 48 frames at zoom 2 are 96 pixels each: the zone takes 48 from this
            // one and 48 from the next, 96 in all. It also reaches 3 pixels above and below the
            // row.
            const QRect zone(span.visibleStart + (span.end - span.visibleStart) / 2, l.header + l.offsetY - 3,
                             (span.end - span.visibleStart) / 2 + int(float(delta) * l.zoom) / 2, l.panel + 6);
            if (!zone.contains(pos)) continue;
            a.m_dropRects = {QRect(span.end - 5, l.header + l.offsetY - 3, 10, l.panel + 6)};
            // The index is an insertion position: 1 means behind the first panel, and the panel
            // count means at the end.
            a.m_dropPanelIndex = int(j) + 1;
            hit = true;
            break;
        }
        // The zone in front of the first panel. Without a panel of positive length it spans almost
        // the whole row, so an empty timeline can still take a drop.
        int w0 = a.width() - l.sideBar - 10;
        for (size_t j = 0; j < ends.size(); ++j)
            if (ends[j] > 0) {
                // Half the width of the first panel that has a length, which is its end minus the
                // previous end. Panels of zero length are skipped because they would leave no
                // zone.
                w0 = int(float(ends[j] - (j ? ends[j - 1] : 0)) * l.zoom / 2);
                break;
            }
        if (QRect(l.offsetX + l.sideBar - 5, l.header + l.offsetY - 3, w0, l.panel + 6).contains(pos)) {
            a.m_dropRects = {QRect(l.offsetX + l.sideBar - 5, l.header + l.offsetY - 3, 10, l.panel + 6)};
            a.m_dropPanelIndex = 0;
            hit = true;
        }
    }
    // Runs last on purpose of order: whatever it sets replaces a gap found above, and the index
    // now names the panel under the pointer.
    if (onPanelCells(mime)) {
        for (size_t j = 0; j < ends.size() && j < panels.size(); ++j) {
            const Span span = panelSpan(ends, int(j), l, a.width());
            if (!span.drawn) continue;
            const QRect cell(span.visibleStart, l.header + l.offsetY, span.end - span.visibleStart, l.panel);
            if (!cell.contains(pos)) continue;
            a.m_dropRects = {cell};
            a.m_dropPanelIndex = int(j);
            hit = true;
            break;
        }
    }
    if (hit) {
        // This call also sets the action to the proposed one, so the move action has to be set
        // after it.
        event->acceptProposedAction();
        event->setDropAction(Qt::MoveAction);
    } else {
        // Released here, the drag delivers no drop.
        event->ignore();
    }
    // Also needed on a miss, to erase the mark the previous move may have left.
    a.update();
}

void QPanelTimelineAreaDragAndDrop::dropEvent(QDropEvent* event) {
    QPanelTimelineArea& a = *m_area;
    event->acceptProposedAction();
    // Saved across clearTargets: the marks should vanish at once, while the handlers below still
    // read these two indices from the area.
    const int trackIndex = a.m_dropTrackIndex, panelIndex = a.m_dropPanelIndex;
    const bool shown = !a.m_dropRects.empty() || !a.m_dropTrackRect.isEmpty();
    clearTargets();
    a.m_dropTrackIndex = trackIndex;
    a.m_dropPanelIndex = panelIndex;
    if (shown) a.update();
    Project* p = QPanelTimelineArea::project();
    if (!p) return;
    const QMimeData* mime = event->mimeData();
    *out << "QPanelTimelineArea::dropEvent " << firstFormat(mime).toStdString() << std::endl;
    const QPoint pos = event->position().toPoint();
    // Order matters for payloads that fit several handlers. An asset list goes to the panel
    // handler first; if it holds no panels, that one returns false and the image handler gets its
    // turn. Once a handler returns true, the rest are not asked.
    bool used = panelsDropped(event, pos) || wastePanelsDropped(event, pos) || assetPanelsDropped(event, pos) ||
                layersDropped(event, pos) || assetImagesDropped(event, pos) || trackDropped(event, pos) ||
                clipsDropped(event, pos);
    // A drop with URLs counts as used whatever audioFileDropped returns, so the general warning
    // below is not added to the message that handler may have shown.
    if (!used && mime->hasUrls() && !mime->urls().isEmpty()) used = audioFileDropped(event, pos) || true;
    // The indices belong to this drop alone; a handler that left them set would hand them to the
    // next one.
    a.m_dropTrackIndex = -1;
    a.m_dropPanelIndex = -1;
    if (!used) warn(QPanelTimelineArea::tr("Drag & Drop source was not compatible."));
}

bool QPanelTimelineAreaDragAndDrop::panelsDropped(QDropEvent* event, const QPoint&) {
    const QMimeData* mime = event->mimeData();
    if (!mime->hasFormat(PanelsDragPayload::panelsMimeType)) return false;
    QPanelTimelineArea& a = *m_area;
    event->setDropAction(Qt::MoveAction);
    event->accept();
    letPendingEventsRun();
    if (a.m_dropPanelIndex == -1) return false;
    std::vector<PanelsDragPayload::Record> records;
    std::string error;
    if (!PanelsDragPayload::read(bytesOf(mime, PanelsDragPayload::panelsMimeType), records, error)) return false;
    // Looked up after letPendingEventsRun, not carried across it. The uuids are then checked
    // against this project, and panels it no longer has are left out.
    Project* p = QPanelTimelineArea::project();
    std::vector<std::string> dragged;
    for (const std::string& uuid : PanelsDragPayload::flaggedUuids(records))
        if (p->panelIdx(uuid) >= 0) dragged.push_back(uuid);
    // The plan names an anchor panel and the panels to put behind it, worked out from the present
    // order and the gap index.
    const PanelViewRules::ReorderPlan plan =
        PanelViewRules::reorderForDrop(storyOrder(*p), dragged, a.m_dropPanelIndex);
    // Dropped where they stand: nothing to move, nothing to undo.
    if (plan.moved.empty()) return true;
    Application* app = Application::current();
    const ApplicationPreferences* prefs = app ? app->preferences() : nullptr;
    ProjectPanelManager* manager = app ? app->projectPanelManager() : nullptr;
    // Renaming comes before the reorder and needs the application's preferences and manager as
    // well as the three settings. If the manager returns false, the reorder is given up and no
    // command is run.
    if (prefs && manager && prefs->autoRenamingActive() && prefs->autoRenamingPanels() &&
        prefs->autoRenamingActionsReorder() &&
        !manager->autoRenamePanelsAfterReorder(plan.anchor, plan.moved, prefs->autoRenamingSettingsPrefixSuffix())) {
        a.m_dropPanelIndex = -1;
        return false;
    }
    // The command puts each listed panel directly after the anchor, so the
    // last listed ends first: listed backwards they keep their order.
    a.workspace().runCommand(std::make_shared<ReorderPanelsCommand>(
        plan.anchor, std::vector<std::string>(plan.moved.rbegin(), plan.moved.rend()), 0));
    return true;
}

// Brings removed panels back at the gap. Unlike panelsDropped, it does not turn away an index of
// -1 itself but passes it on to restoreTargetForDrop. An unreadable or empty payload is refused.
bool QPanelTimelineAreaDragAndDrop::wastePanelsDropped(QDropEvent* event, const QPoint&) {
    const QMimeData* mime = event->mimeData();
    if (!mime->hasFormat(PanelsDragPayload::wasteMimeType)) return false;
    QPanelTimelineArea& a = *m_area;
    event->setDropAction(Qt::MoveAction);
    event->accept();
    letPendingEventsRun();
    std::vector<PanelsDragPayload::Record> records;
    std::string error;
    if (!PanelsDragPayload::read(bytesOf(mime, PanelsDragPayload::wasteMimeType), records, error) || records.empty())
        return false;
    Project* p = QPanelTimelineArea::project();
    // Restored after the panel before the gap, so they land in the gap.
    a.workspace().restorePanels(PanelsDragPayload::allUuids(records),
                                PanelViewRules::restoreTargetForDrop(storyOrder(*p), a.m_dropPanelIndex));
    return true;
}

bool QPanelTimelineAreaDragAndDrop::assetPanelsDropped(QDropEvent* event, const QPoint&) {
    const QMimeData* mime = event->mimeData();
    if (!mime->hasFormat(AssetsDragPayload::panelMimeType) && !mime->hasFormat(AssetsDragPayload::listMimeType))
        return false;
    QPanelTimelineArea& a = *m_area;
    event->setDropAction(Qt::MoveAction);
    event->accept();
    letPendingEventsRun();
    if (a.m_dropPanelIndex == -1) return false;
    std::vector<std::string> keys;
    // A single panel key is preferred; the list is read when that format is absent.
    if (mime->hasFormat(AssetsDragPayload::panelMimeType)) {
        keys.push_back(keyOf(mime, AssetsDragPayload::panelMimeType));
    } else {
        std::vector<AssetsDragPayload::Record> records;
        std::string error;
        if (!AssetsDragPayload::read(bytesOf(mime, AssetsDragPayload::listMimeType), records, error))
            *out << "Asset drop refused: " << error << std::endl;
        for (const auto& record : records)
            if (AssetEntry::stringToType(record.typeName) == AssetEntryType::Panel) keys.push_back(record.key);
        // No panel in the list is not an error here: returning false lets assetImagesDropped look
        // at the same list.
        if (keys.empty()) return false;
        // Whatever did not become a key was skipped: five records with two panels report 3
        // ignored.
        if (records.size() > keys.size())
            warn(QString::number(records.size() - keys.size()) +
                 QPanelTimelineArea::tr(" Assets ignored.\n\nUnsupported type for destination."));
    }
    std::vector<std::shared_ptr<Panel>> panels;
    // Loads the copies for the whole set of keys before the project is touched, so a failure is
    // shown and nothing has been added.
    if (std::string error; !loadAssetPanelCopies(keys, findAsset, panels, error)) {
        MessageNotice notice;
        notice.icon = MessageNotice::Icon::Critical;
        notice.title = QPanelTimelineArea::tr("Error");
        notice.text = QPanelTimelineArea::tr("Panel failed to load:\n  ") + QString::fromStdString(error);
        a.messagePresenter().show(notice);
        return false;
    }
    if (panels.empty()) return false;
    Project* p = QPanelTimelineArea::project();
    // addAssetPanels takes the panel to insert behind, so the gap index is turned into the panel
    // before it: gap 3 gives panel 2.
    const int index = a.m_dropPanelIndex == 0 ? 0 : a.m_dropPanelIndex - 1;
    std::shared_ptr<Panel> after = index < int(p->panels().size()) ? p->panels()[size_t(index)] : nullptr;
    // Covers an index past the end or an empty slot.
    if (!after) after = p->currentPanel();
    if (!after || !a.workspace().addAssetPanels(panels, after->uuid())) return false;
    if (Application* app = Application::current()) app->updateProject();
    return true;
}

bool QPanelTimelineAreaDragAndDrop::assetImagesDropped(QDropEvent* event, const QPoint&) {
    const QMimeData* mime = event->mimeData();
    QPanelTimelineArea& a = *m_area;
    const bool single =
        mime->hasFormat(AssetsDragPayload::imageMimeType) || mime->hasFormat(AssetsDragPayload::layeredImageMimeType);
    // The index must be a cell found by the last move, as the images become layers of that panel.
    if ((!single && !mime->hasFormat(AssetsDragPayload::listMimeType)) || a.m_dropPanelIndex == -1) return false;
    event->acceptProposedAction();
    // Copy, because the asset stays in its library; set after accepting, which would put the
    // proposed action back.
    event->setDropAction(Qt::CopyAction);
    letPendingEventsRun();
    Project* p = QPanelTimelineArea::project();
    const std::shared_ptr<Panel> target = p->panel(uint64_t(a.m_dropPanelIndex));
    if (!target) return false;
    std::vector<std::string> keys;
    for (const char* type : {AssetsDragPayload::imageMimeType, AssetsDragPayload::layeredImageMimeType})
        if (mime->hasFormat(type)) {
            const QByteArray bytes = mime->data(type);
            keys.push_back(AssetsDragPayload::readKey(bytes.constData(), size_t(bytes.size())));
        }
    if (mime->hasFormat(AssetsDragPayload::listMimeType)) {
        std::vector<AssetsDragPayload::Record> records;
        std::string error;
        if (!AssetsDragPayload::read(bytesOf(mime, AssetsDragPayload::listMimeType), records, error))
            *out << "Asset drop refused: " << error << std::endl;
        // Counted so the user hears about skipped records, but the message is shown only when at
        // least one key remains to import.
        int ignored = 0;
        for (const auto& record : records) {
            const AssetEntryType type = AssetEntry::stringToType(record.typeName);
            if (type == AssetEntryType::Image || type == AssetEntryType::LayeredImage)
                keys.push_back(record.key);
            else
                ++ignored;
        }
        if (ignored != 0 && !keys.empty())
            warn(QString::number(ignored) +
                 QPanelTimelineArea::tr(" Assets ignored.\n\nUnsupported type for destination."));
    }
    std::deque<std::shared_ptr<Command>> commands;
    for (const std::string& key : keys) {
        const std::shared_ptr<AssetEntry> asset = findAsset(key);
        // Assets that are gone, or whose file is, drop out one by one; the others are still
        // imported.
        if (!asset || !fileExists(asset->path)) continue;
        if (asset->type == AssetEntryType::LayeredImage)
            commands.push_back(std::make_shared<NewLayersFromLayeredImageFileCommand>(target->uuid(), asset->path, true,
                                                                                      false, 0, 0, true, true));
        else if (asset->type == AssetEntryType::Image)
            commands.push_back(
                std::make_shared<NewLayerFromImageFileCommand>(target->uuid(), asset->path, true, false, 0, 0));
    }
    // A lone command runs as it is. Several are wrapped into one compound, so the workspace
    // receives a single command for the drop.
    if (commands.size() == 1)
        a.workspace().runCommand(commands.front());
    else if (!commands.empty())
        a.workspace().runCommand(std::make_shared<CompoundCommand>(commands, "Import Image Assets", false));
    // True even if no command was built: the payload was of this handler's kind, so the warning
    // about incompatible sources is not shown.
    return true;
}

bool QPanelTimelineAreaDragAndDrop::layersDropped(QDropEvent* event, const QPoint&) {
    const QMimeData* mime = event->mimeData();
    QPanelTimelineArea& a = *m_area;
    if (!mime->hasFormat(LayersDragPayload::mimeType) || a.m_dropPanelIndex == -1) return false;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    letPendingEventsRun();
    const std::string bytes = bytesOf(mime, LayersDragPayload::mimeType);
    std::vector<LayersDragPayload::Entry> entries;
    std::string error;
    if (!LayersDragPayload::read(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), entries, error) ||
        entries.empty())
        return false;
    // The layers come from the panel the payload names, which need not be
    // the current one by the time they land.
    const std::string source = entries.front().panelUuid;
    // Picks the layers that belong to the source panel, which is taken from the first entry.
    const std::vector<std::string> layers = LayersDragPayload::meantLayers(entries, source);
    Project* p = QPanelTimelineArea::project();
    const std::shared_ptr<Panel> target = p->panel(uint64_t(a.m_dropPanelIndex));
    // Both panels are checked here because the command below names them by uuid; either may have
    // left the project since the drag began.
    if (layers.empty() || !target || !p->panel(source)) return false;
    a.workspace().runCommand(std::make_shared<DuplicateLayerCommand>(layers, source, target->uuid()));
    a.m_dropPanelIndex = -1;
    return true;
}

// Returns true for any track payload. One that cannot be read, names an unknown track or was
// released outside a gap changes nothing and brings up no warning.
bool QPanelTimelineAreaDragAndDrop::trackDropped(QDropEvent* event, const QPoint&) {
    const QMimeData* mime = event->mimeData();
    if (!mime->hasFormat(TimelineDragPayloads::trackMimeType)) return false;
    QPanelTimelineArea& a = *m_area;
    event->accept();
    letPendingEventsRun();
    std::string uuid, error;
    Project* p = QPanelTimelineArea::project();
    // The index is a gap from 0 to the number of tracks, handed to the command unchanged.
    if (TimelineDragPayloads::readTrack(bytesOf(mime, TimelineDragPayloads::trackMimeType), uuid, error) &&
        p->track(uuid) && a.m_dropTrackIndex != -1)
        a.workspace().runCommand(std::make_shared<ReorderTrackCommand>(uuid, a.m_dropTrackIndex));
    a.m_dropTrackIndex = -1;
    return true;
}

// Gathers the whole edit into one list of commands: place the dropped clips, then cut or remove
// what they cover on the target track. Nothing is run until the end, so returning early leaves the
// project as it was.
bool QPanelTimelineAreaDragAndDrop::clipsDropped(QDropEvent* event, const QPoint& pos) {
    const QMimeData* mime = event->mimeData();
    const bool assetAudio = mime->hasFormat(AssetsDragPayload::audioMimeType);
    if (!assetAudio && !mime->hasFormat(TimelineDragPayloads::clipsMimeType)) return false;
    QPanelTimelineArea& a = *m_area;
    event->accept();
    letPendingEventsRun();
    Project* p = QPanelTimelineArea::project();
    std::vector<TimelineDragPayloads::ClipRecord> records;
    std::string error;
    if (!assetAudio &&
        !TimelineDragPayloads::readClips(bytesOf(mime, TimelineDragPayloads::clipsMimeType), records, error)) {
        *out << "Clip drop refused: " << error << std::endl;
        return false;
    }
    // Found from the drop point instead of the drag's marks, which dropEvent has already cleared.
    const auto [track, top] = trackAt(pos);
    if (!track) return false;
    const Layout l = a.layout();
    const int fps = fpsOf(*p);
    // Must match the arithmetic in dragMoveEvent, or clips would land somewhere other than where
    // they were drawn.
    int x = pos.x();
    if (assetAudio)
        x -= 20;
    else if (a.m_dragClipX != -1)
        x = shiftHeld() ? a.m_dragClipX : x + a.m_dragClipX - a.m_mousePressX;
    const int frame = TimelineEditRules::dropFrame(x, l.offsetX, l.sideBar, l.zoom);
    *out << "inFrame " << frame << std::endl;
    // Going through a whole frame puts the start on a frame boundary, whatever pixel was hit.
    const int64_t t0 = TimelineEditRules::frameTime(frame, fps);
    std::vector<TimelineEditRules::DroppedSpan> spans;
    std::set<std::string> droppedUuids;
    std::deque<std::shared_ptr<Command>> commands;
    if (assetAudio) {
        const std::string key = keyOf(mime, AssetsDragPayload::audioMimeType);
        const std::shared_ptr<AssetEntry> entry = findAsset(key);
        const int64_t d = assetAudioDuration(key);
        if (!entry || d <= 0) return false;
        event->setDropAction(Qt::MoveAction);
        std::string library, name;
        {
            // Library and name are copied under the entry's lock, which is released before any
            // command is built.
            std::lock_guard<std::mutex> guard(entry->lock);
            library = entry->libraryId;
            // Named as the library finds it: its path inside the library.
            name = entry->relativePath.empty() ? entry->name : entry->relativePath;
        }
        // The id is chosen here, before the clip exists, so the timing commands and the overlap
        // check can refer to it.
        const std::string uuid = Guid::create(false);
        commands.push_back(std::make_shared<ImportClipTrackCommand>(library, name, track->uuid(), uuid));
        // The last argument picks the time to set, as the uses below show: 0 is the start on the
        // timeline, 1 the start inside the clip, 2 the end on the timeline. The import has to come
        // first in the list, since these address the clip it creates.
        commands.push_back(std::make_shared<SetTimingClipCommand>(uuid, t0, 0));
        commands.push_back(std::make_shared<SetTimingClipCommand>(uuid, t0 + d, 2));
        spans.push_back({uuid, t0, t0 + d});
        droppedUuids.insert(uuid);
    } else {
        std::vector<ClipTimes> dropped;
        for (const auto& record : records) {
            const std::shared_ptr<Clip> clip = p->clip(record.clipUuid);
            // Clips deleted since the drag began are skipped, and so is a uuid listed twice, which
            // would otherwise be moved and timed two times.
            if (!clip || droppedUuids.count(record.clipUuid)) continue;
            droppedUuids.insert(record.clipUuid);
            dropped.push_back(
                {clip->uuid(), clip->timelineIn(), clip->timelineOut(), clip->clipIn(), clip->duration()});
        }
        if (dropped.empty()) return false;
        // Places the group from the grabbed clip and the drop time, giving a new start and end for
        // the dropped clips.
        spans = TimelineEditRules::placeDropped(dropped, a.m_dragClipUuid, t0);
        commands.push_back(std::make_shared<SelectClipCommand>("", track->uuid(), true, true));
        for (const auto& span : spans) {
            *out << "inTimeAdjusted " << t0 << " " << span.in << std::endl;
            // Moved to the target track before its times are set, in the order the commands are
            // listed.
            commands.push_back(std::make_shared<MoveClipTrackCommand>(span.uuid, track->uuid()));
            *out << "--SelectClipCommand" << std::endl;
            commands.push_back(std::make_shared<SelectClipCommand>(span.uuid, track->uuid(), false, false));
            commands.push_back(std::make_shared<SetTimingClipCommand>(span.uuid, span.in, 0));
            commands.push_back(std::make_shared<SetTimingClipCommand>(span.uuid, span.out, 2));
        }
    }
    std::vector<ClipTimes> others;
    for (const std::string& uuid : track->clips()) {
        const std::shared_ptr<Clip> clip = p->clip(uuid);
        // Dropped clips are left out: one moved within its own track would otherwise be treated as
        // an obstacle at its old place and cut by itself.
        if (clip && !droppedUuids.count(uuid))
            others.push_back({uuid, clip->timelineIn(), clip->timelineOut(), clip->clipIn(), clip->duration()});
    }
    // Compares the new spans with the clips that stay and returns edits, without changing the
    // project. The function passed in supplies uuids for the second halves of split clips.
    const TimelineEditRules::Resolution resolution =
        TimelineEditRules::resolveOverlaps(spans, others, [] { return Guid::create(false); });
    for (const auto& edit : resolution.edits) {
        using K = TimelineEditRules::OverlapEdit;
        switch (edit.kind) {
            case K::Remove:
                *out << "Full overlap Over " << edit.uuid << std::endl;
                commands.push_back(std::make_shared<RemoveClipTrackCommand>(edit.uuid));
                break;
            // Only the end moves; the start and the place where the sound begins are untouched.
            case K::TrimOut:
                *out << "End Overlap " << edit.uuid << std::endl;
                commands.push_back(std::make_shared<SetTimingClipCommand>(edit.uuid, edit.out, 2));
                break;
            // Both starts have to move together. A clip at 4 s that begins with its sound at 0,
            // cut to start at 6 s, must begin 2 s into the sound, or what remains would play 2 s
            // late.
            case K::TrimIn:
                *out << "Start Overlap " << edit.uuid << std::endl;
                commands.push_back(std::make_shared<SetTimingClipCommand>(edit.uuid, edit.in, 0));
                commands.push_back(std::make_shared<SetTimingClipCommand>(edit.uuid, edit.clipIn, 1));
                break;
            // The dropped clip falls inside this one. The copy is made before the original is
            // shortened; the original then keeps the part before the drop and the copy, under
            // copyUuid, takes the part after it.
            case K::Split:
                *out << "Full overlap Inside " << edit.uuid << std::endl;
                commands.push_back(
                    std::make_shared<DuplicateClipTrackCommand>(edit.uuid, track->uuid(), edit.copyUuid));
                commands.push_back(std::make_shared<SetTimingClipCommand>(edit.uuid, edit.out, 2));
                commands.push_back(std::make_shared<SetTimingClipCommand>(edit.copyUuid, edit.in, 0));
                commands.push_back(std::make_shared<SetTimingClipCommand>(edit.copyUuid, edit.clipIn, 1));
                break;
        }
    }
    event->setDropAction(Qt::MoveAction);
    // One compound for placing and trimming, so the workspace handles the drop as a single
    // command.
    a.workspace().runCommand(std::make_shared<CompoundCommand>(
        commands, assetAudio ? "Import Timeline Clip" : "Move Timeline Clips", false));
    return true;
}

bool QPanelTimelineAreaDragAndDrop::audioFileDropped(QDropEvent* event, const QPoint& pos) {
    const std::string path = audioFilePath(event->mimeData());
    if (path.empty()) return false;
    event->accept();
    letPendingEventsRun();
    const auto [track, top] = trackAt(pos);
    if (!track) return false;
    Project* p = QPanelTimelineArea::project();
    // Usually answered from the length cached during the drag. A file that passes by its name but
    // gives no length is explained here, and nothing is imported.
    if (audioDuration(path) <= 0) {
        MessageNotice notice;
        notice.icon = MessageNotice::Icon::Warning;
        notice.title = QPanelTimelineArea::tr("Warning");
        notice.text = QPanelTimelineArea::tr("The audio file \"%1\" could not be read.")
                          .arg(QFileInfo(QString::fromStdString(path)).fileName());
        notice.informativeText = QPanelTimelineArea::tr(
            "It holds no sound the program can decode. Convert it to WAV or MP3 and drop it again.");
        m_area->messagePresenter().show(notice);
        return false;
    }
    const Layout l = m_area->layout();
    const int frame = TimelineEditRules::dropFrame(pos.x(), l.offsetX, l.sideBar, l.zoom);
    *out << "inFrame " << frame << std::endl;
    const int64_t t0 = TimelineEditRules::frameTime(frame, fpsOf(*p));
    // Imported once the drop is over: the import asks first, and a question
    // inside the drop would hold the other program in its drag until
    // answered.
    const auto importer = m_audioImporter;
    // The uuid is kept instead of the track pointer, so the delayed call does not hold on to a
    // track that may be removed in the meantime.
    const std::string trackUuid = track->uuid();
    // Everything is captured by value, without this, so the call does not depend on the handler.
    // With the area as context, Qt drops the call if the area is destroyed first.
    QTimer::singleShot(0, m_area, [importer, path, t0, trackUuid] {
        if (importer)
            importer(path, t0, trackUuid);
        else
            importAudioFile(path, t0, trackUuid);
    });
    // Means the import was scheduled, not that it succeeded; its outcome is not known yet.
    return true;
}
