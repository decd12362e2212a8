// The overlay column at a stage pane's right edge: the navigation items,
// their rollover and latch, and the translate and rotate overlays whose
// sideways drags move or turn the selection.
#include "Application.h"
#include "ApplicationPreferences.h"
#include "DrawGL2StageViewOverlays.h"
#include "G3D/Vector4.h"
#include "GLG3D/Camera.h"
#include "GLG3D/Entity.h"
#include "GLG3D/RenderDevice.h"
#include "Panel.h"
#include "QStageGLWidget.h"
#include "QuillCoreStreams.h"
#include "Stage.h"
#include "StageContextScope.h"
#include "StageEntry.h"
#include "StageEntryCamera.h"
#include "StageManipRules.h"
#include "StageOverlayRules.h"
#include "StagePreferences.h"
#include "StageTransformCommands.h"
#include "StageViewRules.h"
#include "UI/QStageCameraFocalLengthMenu.h"
#include "Viewport/StageCameraProjection.h"
#include "Viewport/StageLumenbaseApp.h"
#include "Viewport/TransformManipulator.h"
#include "Workspace.h"
#include <ostream>
#include <queue>

namespace {

// Null without an application or its preferences. The callers here read null as both overlays
// switched off and hotkey mode 0. The pointer is borrowed and must not be kept or deleted.
const StagePreferences* preferences() {
    const Application* app = Application::current();
    return app && app->preferences() ? app->preferences()->stage().get() : nullptr;
}

// Walks the tree breadth first and sets each descendant's entity to `M` times the local matrices
// on the way down. With `M` a shift of 2 along x, a child at local (1, 0, 0) shows at (3, 0, 0),
// and its own child at local (0, 1, 0) shows at (3, 1, 0). The entity of `entry` itself is left to
// the caller.
void showDescendants(const std::shared_ptr<StageEntry>& entry, const G3D::Matrix4& M) {
    std::queue<std::pair<std::shared_ptr<StageEntry>, G3D::Matrix4>> queue;
    queue.push({entry, M});
    while (!queue.empty()) {
        // A copy, not a reference: the pop on the next line destroys the front element.
        auto [e, m] = queue.front();
        queue.pop();
        for (const std::shared_ptr<StageEntry>& child : e->children()) {
            if (!child) continue;
            const G3D::Matrix4 c = m * child->matrix();
            // A child without an entity shows nothing itself, but it is still queued so that its
            // matrix reaches the entries below it.
            if (const auto entity = child->entity()) entity->setFrame(c.approxCoordinateFrame());
            queue.push({child, c});
        }
    }
}

// 0 gives x and 1 gives y; any other value falls through to z.
G3D::Vector3 axis(int k) {
    return k == 0 ? G3D::Vector3(1, 0, 0) : k == 1 ? G3D::Vector3(0, 1, 0) : G3D::Vector3(0, 0, 1);
}

} // namespace

// Pixel doubling halves the scale, so a device pixel ratio of 2 gives 1 instead of 2.
float QStageGLWidget::overlayScale() const {
    const float s = screenDevicePixelRatio();
    return isPixelDoubling() ? s * 0.5f : s;
}

float QStageGLWidget::overlayWidth() const { return float(viewportWidth()); }

StageViewOverlayRules::Column QStageGLWidget::overlayColumn() const {
    return overlayColumn(overlayWidth(), float(viewportHeight()));
}

// Press and move both get their column from here, through the overload for the pane's own size, so
// they agree on which overlays are present.
StageViewOverlayRules::Column QStageGLWidget::overlayColumn(float R, float H) const {
    const StagePreferences* prefs = preferences();
    return StageViewOverlayRules::column(R, H, overlayScale(), prefs && prefs->showNavigationOverlay(),
                                         prefs && prefs->showTransformOverlay());
}

// Zero is what a default part holds, so assigning `{}` to m_overlayPart is how a transform drag
// ends.
bool QStageGLWidget::transformOverlayActive() const { return m_overlayPart.overlay != 0; }

// Offers the press in a fixed order: hotkey navigation first, then the transform overlays, then
// the navigation items. True means that one of them has it. That includes a press that hits no
// item while a navigation mode from an earlier press is still set.
bool QStageGLWidget::mousePressOverlay() {
    const G3D::Vector2 p = currentMousePos();
    const StageViewOverlayRules::Column column = overlayColumn();
    const float R = overlayWidth(), s = column.scale;
    *out << "QStageGLWidget::mousePressOverlay()" << std::endl;
    // A modifier-and-button combination navigates anywhere in the pane.
    {
        const ViewportInputBase& in = *input();
        const StagePreferences* prefs = preferences();
        const int hotkeys = prefs ? prefs->cameraHotkeysMode() : 0;
        *out << " Click drag Navigation " << hotkeys << " : " << in.mouseLeft() << " " << in.mouseMiddle() << " "
             << in.mouseRight() << std::endl;
        const Modifiers held = modifiers();
        const int mode = StageViewRules::hotkeyNavigationMode(hotkeys, held.alt, held.shift, held.control, held.meta,
                                                              in.mouseLeft(), in.mouseMiddle(), in.mouseRight());
        if (mode != 0) {
            m_hotkeyNavMode = mode;
            *out << "StageNavigationOverlayMode::"
                 << (mode == 3   ? "Dolly"
                     : mode == 1 ? "Move"
                                 : "Pan")
                 << " A " << std::endl;
        }
        // Tests the member rather than `mode`: while a hotkey navigation is under way, a further
        // button press stays with it even if the new combination names no mode. Hotkey navigation
        // also displaces an overlay mode and its latch, so the two never run together from here.
        if (m_hotkeyNavMode != 0) {
            m_navOverlayMode = 0;
            m_navOverlayLatched = false;
            return true;
        }
    }
    // The transform overlays first; only those the pane shows.
    m_overlayPart = {};
    if (column.translate || column.rotate) {
        // The hit test gets only the position, the width and the scale, and cannot know which
        // overlays are shown. A hit on a hidden one is therefore discarded afterwards, and the
        // press goes on to the navigation items.
        m_overlayPart = StageOverlayRules::transformOverlayPart(p.x, p.y, R, s);
        if ((m_overlayPart.overlay == StageOverlayRules::Part::Translate && !column.translate) ||
            (m_overlayPart.overlay == StageOverlayRules::Part::Rotate && !column.rotate))
            m_overlayPart = {};
        if (m_overlayPart.overlay != 0) return true;
    }
    // From the clip downwards the press takes no navigation item, even where the layout would have
    // one.
    if (column.navigation && p.y < StageViewOverlayRules::navigationClip(column)) {
        const int item = StageOverlayRules::navigationItem(p.x, p.y, R, s);
        // The menu is an action, not a mode: it leaves the navigation mode and the latch as they
        // were, and still takes the press.
        if (item == StageOverlayRules::FocalLengthMenu) {
            openFocalLengthMenu(p, s);
            return true;
        }
        if (item > 0) {
            const int previous = m_navOverlayMode;
            m_navOverlayMode = item;
            // A second press on the latched item ends its navigation, and the latch goes down
            // before the commit so that the commit sees an unlatched state. A press on a different
            // item just takes over the mode. In both cases the release decides whether to latch
            // again.
            if (m_navOverlayLatched && item == previous) {
                m_navOverlayLatched = false;
                commitPanelCameraNavigation();
            }
            m_navOverlayLatched = false;
        }
    }
    return m_navOverlayMode != 0;
}

// Opens the menu beside the pressed item, for the camera this pane looks through. Without a menu
// it does nothing, and the caller still treats the press as taken.
void QStageGLWidget::openFocalLengthMenu(const G3D::Vector2& p, float s) {
    if (!m_focalLengthMenu) return;
    m_focalLengthMenu->setCamera(viewCamera());
    // Dividing by the scale turns the overlay position into widget coordinates, and 10 is added to
    // the right. With a scale of 2, a press at (300, 80) opens the menu at (160, 40).
    m_focalLengthMenu->exec(mapToGlobal(QPoint(int(p.x / s) + 10, int(p.y / s))));
    // The press's release went to the menu: no button stays held here.
    setMouseLeft(false);
    setMouseMiddle(false);
    setMouseRight(false);
}

// Updates the highlights and nothing else; the drags themselves are handled elsewhere. The result
// is true on every path, so it says nothing about a hit.
bool QStageGLWidget::mouseMoveOverlay() {
    const StagePreferences* prefs = preferences();
    DrawGL2StageViewOverlays* overlays = m_stageApp ? m_stageApp->viewOverlays().get() : nullptr;
    if (!overlays) return true;
    const G3D::Vector2 p = currentMousePos();
    const StageViewOverlayRules::Column column = overlayColumn();
    const float R = overlayWidth(), s = column.scale;
    // The highlights follow the pointer whatever the preference; an overlay
    // the pane has no room for lights nothing.
    const bool transform = prefs && prefs->showTransformOverlay();
    // Kept apart from the column's own flags: these are true only if the preference asks for the
    // overlay and the column still leaves it out.
    const bool translateLeftOut = transform && !column.translate, rotateLeftOut = transform && !column.rotate;
    bool repaint = false;
    if (prefs && prefs->showNavigationOverlay()) {
        const int now = int(overlays->cameraNavOverlayRollover());
        // A mode in progress wins over the pointer position, the overlay mode before the hotkey
        // mode. For mere hovering, a rollover of 0 becomes 9 and any other value is kept; away
        // from the overlay it returns to 0.
        int want = now;
        if (m_navOverlayMode != 0)
            want = m_navOverlayMode;
        else if (m_hotkeyNavMode != 0)
            want = m_hotkeyNavMode;
        else if (column.navigation && StageOverlayRules::overNavigationOverlay(p.x, p.y, R, s))
            want = now == 0 ? 9 : now;
        else
            want = 0;
        if (want != now) {
            overlays->setCameraNavOverlayRollover(StageNavigationOverlayMode(want));
            repaint = true;
        }
    }
    // During a translate drag its highlight is left alone. The pointer soon leaves the overlay
    // sideways, and the highlight would go out in the middle of the drag; the release puts it out
    // instead.
    if (m_overlayPart.overlay != StageOverlayRules::Part::Translate) {
        const bool over = !translateLeftOut && StageOverlayRules::overTranslateOverlay(p.x, p.y, R, s);
        if (over != overlays->translateOverlayHighlight) {
            overlays->translateOverlayHighlight = over;
            repaint = true;
        }
    }
    // Held during its own drag in the same way. It also stays unchanged while the pointer is
    // outside a pane that is not active.
    if (m_overlayPart.overlay != StageOverlayRules::Part::Rotate && (m_pointerInside || isActive())) {
        const bool over = !rotateLeftOut && StageOverlayRules::overRotateOverlay(p.x, p.y, R, s);
        if (over != overlays->rotateOverlayHighlight) {
            overlays->rotateOverlayHighlight = over;
            repaint = true;
        }
    }
    // One repaint covers up to three changed highlights, and a move that changes none costs no
    // redraw.
    if (repaint) updateGL();
    return true;
}

// Finishes a transform drag first and then looks at the navigation. The result speaks for the
// navigation alone: with neither an overlay mode nor a hotkey mode set it is false, even if a
// transform drag has just ended.
bool QStageGLWidget::mouseReleaseOverlay() {
    if (m_overlayPart.overlay != 0) {
        transformOverlayRelease();
        // Needed although transformOverlayRelease clears the part too: that method returns before
        // its own reset when the panel, camera, stage or host is not there, and the drag would
        // then go on.
        m_overlayPart = {};
        if (m_stageApp && m_stageApp->viewOverlays()) {
            m_stageApp->viewOverlays()->translateOverlayHighlight = false;
            m_stageApp->viewOverlays()->rotateOverlayHighlight = false;
        }
        updateGL();
    }
    if (m_navOverlayMode == 0) {
        if (m_hotkeyNavMode == 0) return false;
        commitPanelCameraNavigation();
        return true;
    }
    // The straight distance between press and release, not the path travelled: a drag that comes
    // back to its starting point measures 0.
    const double d = (currentMousePos() - pressMousePos()).length();
    const StageOverlayRules::Release r =
        StageOverlayRules::overlayRelease(d, m_navOverlayLatched, m_hotkeyNavMode != 0);
    m_navOverlayLatched = r.latched;
    if (r.commit) {
        const bool keep = r.latched;
        commitPanelCameraNavigation();
        // A drag while latched keeps the latch and its mode.
        if (keep) m_navOverlayLatched = true;
    }
    return true;
}

// Turns the sideways travel since the press into one world offset or one rotation; the output that
// does not apply stays zero or the identity. Both are totals from the press, not steps between
// moves, so callers must apply them to the unmoved entry. On false neither may be used. `first`
// matters only to the screen parts of the translate overlay, which need an entry to take the depth
// from.
bool QStageGLWidget::transformOverlayOffsets(const std::shared_ptr<StageEntry>& first, G3D::Vector3& offset,
                                             G3D::Matrix3& turn) {
    const std::shared_ptr<StageEntryCamera> camera = viewCamera();
    G3D::RenderDevice* rd = stageRenderDevice();
    const std::shared_ptr<Panel> panel = currentPanel();
    if (!camera || !rd || !rd->initialized() || !panel) return false;
    const float dx = currentMousePos().x - pressMousePos().x;
    const int k = m_overlayPart.row;
    offset = G3D::Vector3();
    turn = G3D::Matrix3::identity();
    if (m_overlayPart.overlay == StageOverlayRules::Part::Translate) {
        if (m_overlayPart.axis) {
            // A fixed rate along a world axis, whatever the camera: 30 to the right on row 1 gives
            // (0, 3, 0).
            offset = axis(k) * (0.1f * dx);
            return true;
        }
        if (!first) return false;
        TransformManipulatorRules::View view;
        {
            // Context and camera are needed only while the view is captured. The block ends both,
            // so the projections after it run with the device state already restored.
            StageContextScope gl(context(), this);
            if (!gl.current()) return false;
            fitDeviceToWindow();
            rd->pushState();
            applyStageCamera(rd, camera, int(panel->canvasWidth()), int(panel->canvasHeight()), false);
            view = manipulatorView(rd, *camera);
            rd->popState();
        }
        const G3D::Vector3 p = first->worldMatrix().column(3).xyz();
        G3D::Vector3 q = view.project(p);
        if (k == 2) {
            q.x += 1.0f;
            offset = G3D::Vector3(0, 0, dx * (view.unproject(q) - p).x);
        } else {
            // Row 0 shifts the projected point sideways and row 1 vertically, both by the sideways
            // travel. The depth in `q` is untouched, so the point comes back into the world at the
            // entry's own distance.
            q[k] += dx;
            offset = view.unproject(q) - p;
        }
        return true;
    }
    // In radians: 10 of travel make 1 radian, about 57 degrees.
    const float angle = 0.1f * dx;
    if (m_overlayPart.axis) {
        turn = G3D::Matrix3::fromEulerAnglesXYZ(k == 0 ? angle : 0, k == 1 ? angle : 0, k == 2 ? angle : 0);
    } else {
        // A part without a world axis turns about one of the camera's own axes, read in world
        // space from column k of its matrix.
        const G3D::Vector3 a = camera->worldMatrix().column(k).xyz();
        turn = G3D::Matrix3::fromAxisAngle(a, angle);
    }
    return true;
}

// Shows the drag without recording it. Only entities are moved, each time from the entry's
// worldMatrix with the total offset, so repeated moves do not add up.
bool QStageGLWidget::transformOverlayMove() {
    Stage* stage = loadedStage();
    if (!viewCamera() || !stage) return false;
    const std::deque<std::string>& selection = stage->stageEntriesSelected();
    // Axis parts and turns give one result for the whole selection, computed once before the loop.
    // A screen part is computed per entry, because in a perspective view the same travel spans a
    // longer world distance the farther away the entry is.
    const bool screenPart = m_overlayPart.overlay == StageOverlayRules::Part::Translate && !m_overlayPart.axis;
    G3D::Vector3 offset;
    G3D::Matrix3 turn;
    if (!screenPart && !transformOverlayOffsets(nullptr, offset, turn)) return false;
    // Every selected entry, locked or not; the built-in cameras (one of
    // them may be the camera the pane looks through) only at the release.
    // A screen part follows the pointer at each entry's own depth.
    for (const std::string& uuid : selection) {
        const std::shared_ptr<StageEntry> e = stage->stageEntry(uuid, false);
        if (!e || (screenPart && !transformOverlayOffsets(e, offset, turn))) continue;
        const G3D::Matrix4 W = e->worldMatrix();
        G3D::Matrix4 I;
        if (m_overlayPart.overlay == StageOverlayRules::Part::Translate) {
            I = G3D::Matrix4::translation(offset) * W;
        } else {
            const G3D::Vector3 P = StageManipRules::worldPivot(*e, false);
            // Read from right to left: bring the pivot to the origin, turn, and take it back. With
            // the pivot at (2, 0, 0) and a quarter turn about z, the point (3, 0, 0) goes to (1,
            // 0, 0), then (0, 1, 0), then (2, 1, 0).
            I = G3D::Matrix4::translation(P) * G3D::Matrix4(turn, G3D::Vector3()) * G3D::Matrix4::translation(-P) * W;
        }
        if (const auto entity = e->entity()) {
            *out << "Temp Trans" << std::endl;
            entity->setFrame(I.approxCoordinateFrame());
        }
        // The descendants follow the matrix that is shown, not the stored one, or they would stay
        // behind until the release.
        showDescendants(e, I);
    }
    refreshViewport();
    return true;
}

// Measures the drag once more at the release position and hands it over as one command. That
// command carries a single offset, so a screen part is measured at the depth of the first selected
// entry.
bool QStageGLWidget::transformOverlayRelease() {
    Stage* stage = loadedStage();
    const std::shared_ptr<Panel> panel = currentPanel();
    if (!panel || !viewCamera() || !stage || !m_host) return false;
    const std::deque<std::string>& selection = stage->stageEntriesSelected();
    // The entry named first, when it is one of the stage's own (not a built-in camera).
    const std::shared_ptr<StageEntry> first = selection.empty() ? nullptr : stage->stageEntry(selection.front(), false);
    G3D::Vector3 offset;
    G3D::Matrix3 turn;
    const bool screenPart = m_overlayPart.overlay == StageOverlayRules::Part::Translate && !m_overlayPart.axis;
    const bool worldTurn = m_overlayPart.overlay == StageOverlayRules::Part::Rotate && m_overlayPart.axis;
    std::shared_ptr<Command> command;
    // A screen part and a turn about a world axis both require `first`; the other parts do without
    // it. If the condition fails no command is made, but the part is still cleared and the pane
    // refreshed.
    if (transformOverlayOffsets(first, offset, turn) && !((screenPart || worldTurn) && !first)) {
        // The overlay is a direct move, as the manipulator is: a lock keeps
        // an entry from being picked, not from the tools.
        if (m_overlayPart.overlay == StageOverlayRules::Part::Translate)
            command = std::make_shared<TranslateGeometryCommand>(panel->uuid(), offset, true, true);
        else
            command = std::make_shared<RotateGeometryCommand>(panel->uuid(), turn, true, true);
    }
    // Cleared before the command runs, so that whatever the command sets off already finds the
    // overlay inactive.
    m_overlayPart = {};
    if (command) m_host->runCommand(command, std::string());
    // Comes after the command, because the manipulator is placed from the entries' current pivots.
    updateTransformManipulator();
    refreshViewport();
    return true;
}
