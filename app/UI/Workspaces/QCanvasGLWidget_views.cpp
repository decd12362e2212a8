// The canvas view's split grid, playback, preview and loading states, its
// timers, and the panels and layers its tools work on.
#include "Application.h"
#include "ApplicationPreferences.h"
#include "Canvas.h"
#include "CanvasBrushInterpolation.h"
#include "CanvasPreferences.h"
#include "CanvasToolsSettings.h"
#include "CanvasViewRules.h"
#include "CustomCursors.h"
#include "DrawGLCanvas.h"
#include "DrawGLCanvasInfoOverlays.h"
#include "DrawGLCanvasMask.h"
#include "DrawGLCanvasOverlays.h"
#include "DrawGLFastRect2D.h"
#include "G3D/Color4.h"
#include "GLG3DCORE/RenderDevice.h"
#include "GenerateGLCanvasTileTextures.h"
#include "Layer.h"
#include "OpenGLOffscreenTextureBuffer.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "ProjectSettings.h"
#include "QCanvasGLWidget.h"
#include "QCanvasGLWidgetAccess.h"
#include "QWorkspaceWidget.h"
#include "QuillCoreStreams.h"
#include "UI/Palettes/QPaletteWidget.h"
#include "UI/QApplicationUIServices.h"
#include "WorkspaceGL.h"
#include <QOpenGLFunctions>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <ostream>

namespace {
using namespace canvasview;

// A window that is not on a screen has no ratio to read and counts as 1, so sizes scaled by this
// never collapse to zero.
float screenRatio(const QWindow* window) {
    return window->screen() ? float(window->screen()->devicePixelRatio()) : 1.0f;
}

// The map keeps a flag beside each uuid, so being listed is not enough: an entry whose flag is
// false counts as unselected, the same as a missing one.
bool isSelected(Project& project, const std::string& uuid) {
    const auto& selected = project.currentSelectedPanelsUuids();
    auto it = selected.find(uuid);
    return it != selected.end() && it->second;
}
} // namespace

// ---- Split grid ---------------------------------------------------------------------

int QCanvasGLWidget::splitColumns() const { return CanvasViewRules::splitDivisions(m_splitMode); }
// Rows and columns come from the same division count, so the grid is square. fitSplitRenderers
// multiplies the two to learn how many panels fit.
int QCanvasGLWidget::splitRows() const { return CanvasViewRules::splitDivisions(m_splitMode); }
int QCanvasGLWidget::splitPanelCount() const { return CanvasViewRules::splitPanelCount(m_splitMode); }

// The index is kept as given. Painting and splitDrawnParts pass it through clampSplitOffset with
// the panel count of the moment, so panels added or removed later need no update here.
void QCanvasGLWidget::setSplitPanelOffsetIdx(int index) {
    *out << "QCanvasGLWidget::setSplitPanelOffsetIdx " << index << std::endl;
    m_splitPanelOffsetIdx = index;
}

// Changes the mode without drawing. Modes below 2 skip the fitting and leave the split renderers
// as they are; releaseSplitRenderers is what empties them.
void QCanvasGLWidget::setSplitMode(int mode) {
    Project* project = currentProject();
    // Fitted to the grid shown until now: the next split frame fits them to
    // the new one.
    if (project && mode >= 2)
        fitSplitRenderers(CanvasViewRules::clampSplitOffset(m_splitPanelOffsetIdx, int(project->panels().size())));
    // Assigned only after the fitting, because fitSplitRenderers reads m_splitMode for the size of
    // the grid.
    m_splitMode = mode;
}

// Makes the two maps in WorkspaceGL hold one renderer and one tile generator for each loaded
// canvas in the grid, keyed by canvas uuid. Pairs still needed are carried over and the rest lose
// their GL objects. Going from canvases A and B to B and C keeps B's pair, makes one for C and
// deletes A's. With a mode outside 2 to 4, or no project, the wanted list is empty and everything
// is released.
void QCanvasGLWidget::fitSplitRenderers(int offset) {
    WorkspaceGL* gl = workspaceGL();
    if (!gl) return;
    // The loaded canvases the grid shows from `offset`.
    std::vector<std::string> shown;
    const Application* app = Application::current();
    ProjectPanelManager* manager = app ? app->projectPanelManager() : nullptr;
    // currentProject() is consulted only when there is no panel manager. A manager without a
    // project yields null, and the maps are then emptied.
    Project* project = manager ? manager->project() : currentProject();
    if (project && m_splitMode >= 2 && m_splitMode <= 4) {
        const auto& panels = project->panels();
        const int count = int(panels.size());
        // An offset outside the list shows nothing. Otherwise the range is cut at the last panel:
        // with a 2 by 2 grid, offset 3 and 5 panels, the end is min(5, 7) = 5, so panels 3 and 4
        // are taken.
        if (offset >= 0 && offset < count) {
            const int end = std::min(count, offset + splitRows() * splitColumns());
            for (int v = offset; v < end; ++v) {
                const std::shared_ptr<Panel>& panel = panels[size_t(v)];
                // canvasLoaded() is asked before the canvas is touched. A panel that is not loaded
                // gets no renderer, since paintSplitView draws its stored preview instead.
                const Canvas* canvas = panel && panel->canvasLoaded() ? panel->canvas() : nullptr;
                if (canvas) shown.push_back(canvas->uuid());
            }
        }
    }
    // References to the workspace's own maps: the changes below are made in place.
    auto& renderers = gl->splitDrawGLCanvases();
    auto& generators = gl->splitTileTextureGenerators();
    // Frame after frame the grid shows the same canvases: nothing to make or release.
    const bool fitted = renderers.size() == shown.size() && generators.size() == shown.size() &&
                        std::all_of(shown.begin(), shown.end(), [&](const std::string& key) {
                            // The equal sizes rule out leftovers and this lookup rules out gaps,
                            // so together they prove that both maps hold exactly the shown
                            // canvases.
                            return renderers.count(key) && generators.count(key);
                        });
    if (fitted) return;
    auto oldRenderers = std::move(renderers);
    auto oldGenerators = std::move(generators);
    // A moved-from map is valid but its contents are unspecified, so both are cleared before being
    // filled again.
    renderers.clear();
    generators.clear();
    for (const std::string& key : shown) {
        auto r = oldRenderers.find(key);
        auto g = oldGenerators.find(key);
        // Renderer and generator are reused only as a pair. If one half is missing, both are made
        // anew and the surviving half stays in the old map, where the loops below release it.
        if (r != oldRenderers.end() && g != oldGenerators.end()) {
            renderers[key] = r->second;
            generators[key] = g->second;
            oldRenderers.erase(r);
            oldGenerators.erase(g);
        } else {
            renderers[key] = std::make_shared<DrawGLCanvas>();
            generators[key] = std::make_shared<GenerateGLCanvasTileTextures>(1028);
        }
    }
    // The reused pairs were erased from the old maps, so only entries that leave the grid reach
    // deleteGL().
    for (auto& [key, renderer] : oldRenderers)
        if (renderer) renderer->deleteGL();
    for (auto& [key, generator] : oldGenerators)
        if (generator) generator->deleteGL();
}

// Releases every split renderer and generator, whatever the grid shows. The GL objects are deleted
// explicitly before the maps drop their pointers; the next fitSplitRenderers call makes new ones.
void QCanvasGLWidget::releaseSplitRenderers() {
    WorkspaceGL* gl = workspaceGL();
    if (!gl) return;
    for (auto& [key, renderer] : gl->splitDrawGLCanvases())
        if (renderer) renderer->deleteGL();
    for (auto& [key, generator] : gl->splitTileTextureGenerators())
        if (generator) generator->deleteGL();
    gl->splitDrawGLCanvases().clear();
    gl->splitTileTextureGenerators().clear();
}

// Keeps one offscreen buffer per pane, each the size of a card's picture. Called on every split
// frame, it does work only when the pane count or picture size changes. A zero picture size leaves
// the existing buffers alone.
void QCanvasGLWidget::updateSplitFramebuffers() {
    int w = 0, h = 0;
    CanvasViewRules::splitPictureSize(m_splitMode, m_pixelWidth, m_pixelHeight, w, h);
    if (w == 0 || h == 0) return;
    const size_t n = size_t(CanvasViewRules::splitPanelCount(m_splitMode));
    // Checking the first buffer's size is enough, because all of them are created together below
    // with the same width and height.
    if (m_splitFramebuffers.size() == n && m_splitFramebuffers[0] && m_splitFramebuffers[0]->width() == w &&
        m_splitFramebuffers[0]->height() == h)
        return;
    for (auto& buffer : m_splitFramebuffers)
        if (buffer) buffer->remove();
    m_splitFramebuffers.clear();
    // New buffers hold no picture yet. Without this reset, paintSplitView would find the uuid and
    // version of an unloaded panel unchanged, skip drawing it and compose an empty buffer.
    for (PreviewCacheEntry& e : m_splitPreviewCache) e = PreviewCacheEntry();
    for (size_t i = 0; i < n; ++i) {
        *out << "Create splitFramebuffers " << m_splitFramebuffers.size() << " " << w << " " << h << std::endl;
        auto buffer = std::make_shared<OpenGLOffscreenTextureBuffer>();
        buffer->create(w, h, 0, 0, true);
        m_splitFramebuffers.push_back(buffer);
    }
}

// Lists the rectangles the split view draws for each panel, paired with the rectangle each belongs
// in, all in view pixels. It repeats the geometry of paintSplitView without drawing, so a change
// to the cards or to the label padding has to be made in both. The list is empty outside the split
// view or without a project.
std::vector<LayoutAudit::DrawnPart> QCanvasGLWidget::splitDrawnParts() const {
    std::vector<LayoutAudit::DrawnPart> parts;
    Project* project = currentProject();
    if (!inSplitView() || !project) return parts;
    const int count = int(project->panels().size());
    const int first = CanvasViewRules::clampSplitOffset(m_splitPanelOffsetIdx, count);
    G3D::Rect2D label;
    // Without overlays, or when they report no label size, the name parts are left out and the
    // other parts are still listed.
    const bool named = m_drawInfoOverlays && m_drawInfoOverlays->getOverlaySize(label);
    // As the render pass pads the label.
    const float ratio = float(devicePixelRatio());
    // The products are cut to whole pixels: a ratio of 1.25 gives int(18.75) = 18 across and
    // int(2.5) = 2 down. drawPaneInfoOverlays rounds the same way, and the two must agree.
    const G3D::Vector2 pad(float(int(ratio * 15)), float(int(ratio * 2)));
    const auto rect = [](const CanvasViewRules::Box& b) { return QRectF(b.x, b.y, b.width, b.height); };
    const QRectF view(0, 0, m_pixelWidth, m_pixelHeight);
    for (const CanvasViewRules::SplitPane& pane :
         CanvasViewRules::splitPanes(m_splitMode, m_pixelWidth, m_pixelHeight, first, count)) {
        if (pane.kind != CanvasViewRules::SplitPane::Kind::Panel) continue;
        const CanvasViewRules::SplitCard card = CanvasViewRules::splitCard(pane, screenRatio(this));
        const QString n = QString::number(pane.panelIndex + 1);
        // The selection box and the name of one pane share this number, which differs from pane to
        // pane. Panel index 2 gives 102, while its parts are named with the one-based 3.
        const int own = 100 + pane.panelIndex;
        parts.push_back({QStringLiteral("card ") + n, rect(card.cell), view, 1});
        parts.push_back({QStringLiteral("picture ") + n, rect(card.picture), rect(card.inside), 0});
        parts.push_back({QStringLiteral("selection box ") + n, rect(card.selectionBox), rect(card.cell), own});
        // The name's text, inside the label's padding; the selection box
        // sits in that padding.
        if (named)
            parts.push_back({QStringLiteral("name ") + n,
                             QRectF(card.picture.x + label.x0() + pad.x, card.picture.y + label.y0() + pad.y,
                                    label.width() - 2 * pad.x, label.height() - 2 * pad.y),
                             rect(card.picture), own});
    }
    return parts;
}

// Draws the grid in two passes: each panel into its pane's offscreen buffer, then all the buffers
// into the view with outlines, check boxes and the plus cell. The settings object is reused for
// every pane, with its size and offset rewritten each time, and is put back to the whole view at
// the end.
void QCanvasGLWidget::paintSplitView(CanvasGLSettings& settings, const std::shared_ptr<Panel>& shown,
                                     bool settingsChanged) {
    Project* project = currentProject();
    WorkspaceGL* gl = workspaceGL();
    G3D::Core::RenderDevice* device = coreRenderDevice();
    if (!project || !gl) return;
    // Taken by value. The pane indexes are worked out from this list's count, and both passes
    // index it, so it must not change if drawing alters the project's own list.
    const auto panels = project->panels();
    const int count = int(panels.size());
    const int first = CanvasViewRules::clampSplitOffset(m_splitPanelOffsetIdx, count);
    updateSplitFramebuffers();
    // Fitted from the same clamped offset as the panes below, so the renderers belong to the
    // panels about to be drawn.
    fitSplitRenderers(first);
    const std::vector<CanvasViewRules::SplitPane> panes =
        CanvasViewRules::splitPanes(m_splitMode, m_pixelWidth, m_pixelHeight, first, count);
    const int paneWidth = panes.empty() ? 0 : panes[0].width, paneHeight = panes.empty() ? 0 : panes[0].height;
    // Each pane's buffer holds its card's picture, inside the outline.
    int pictureWidth = 0, pictureHeight = 0;
    CanvasViewRules::splitPictureSize(m_splitMode, m_pixelWidth, m_pixelHeight, pictureWidth, pictureHeight);
    const G3D::Color3 exterior = exteriorColour();
    device->setColorClearValue(G3D::Color4(exterior, 0));
    device->clear(true, true, false);
    for (auto& [key, renderer] : gl->splitDrawGLCanvases())
        if (renderer) renderer->setNeedsRefresh();
    std::shared_ptr<CanvasToolsSettings> tools = toolSettings();
    const float ratio = float(devicePixelRatio());
    // Every pane is fitted to the canvas size of the panel passed in as shown, or to zero when
    // there is none.
    const int canvasW = shown ? int(shown->canvasWidth()) : 0, canvasH = shown ? int(shown->canvasHeight()) : 0;

    // Render pass: each shown panel into its pane's buffer.
    for (size_t j = 0; j < panes.size(); ++j) {
        const CanvasViewRules::SplitPane& pane = panes[j];
        if (pane.kind != CanvasViewRules::SplitPane::Kind::Panel) continue;
        // The index j ties a pane to its buffer, preview cache entry and mask. A pane whose buffer
        // is missing or invalid is passed over here and again in the compose pass.
        if (j >= m_splitFramebuffers.size() || !m_splitFramebuffers[j] || !m_splitFramebuffers[j]->valid()) continue;
        // A copy: drawing the pane may change the project's panel list.
        // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
        std::shared_ptr<Panel> panel = panels[size_t(pane.panelIndex)];
        if (!panel) continue;
        const bool loaded = panel->canvasLoaded() && panel->canvas();
        PreviewCacheEntry& cached = m_splitPreviewCache[j];
        const int version = int(panel->previewImageVersion());
        // The buffers outlive the frame, so an unloaded panel is drawn again only when its pane
        // got another panel, its preview version moved (say from 4 to 5) or the settings changed.
        // Loaded panels are drawn every frame.
        if (!loaded && !settingsChanged && cached.uuid == panel->uuid() && cached.version == version) continue;
        cached.uuid = panel->uuid();
        cached.version = version;
        // In any target mode other than Current, every selected panel counts as current, so
        // several panes can be. In Current mode, or without tool settings, only the project's
        // current panel does.
        bool isCurrent = tools && tools->targetPanelsMode() != CanvasToolTargetPanelsMode::Current
                             ? isSelected(*project, panel->uuid())
                             : panel->uuid() == project->currentPanelUuid();
        if (!settings.showQuickMask()) {
            SplitMask& split = m_splitMasks[j];
            // A mask belongs to a pane, not to a panel. When the grid scrolls and the pane shows
            // another panel, the outline built for the previous one must not be reused.
            if (split.uuid != panel->uuid()) {
                split.uuid = panel->uuid();
                split.mask->setNeedsRebuild();
            }
            // Only the current pane shows the selection being moved.
            const bool moving = isCurrent && selectionMoving();
            const G3D::Vector2 offset = moving ? maskTranslation() : G3D::Vector2(0, 0);
            // The settings still carry the values left by the pane drawn before. If the current
            // pane moved its selection by (5, 0), the next pane sees a difference from (0, 0),
            // resets the translation and has its own mask rebuilt without it.
            if (moving != settings.maskLayerTranslate() || offset != settings.maskLayerTranslation()) {
                settings.setMaskLayerTranslation(moving, offset);
                split.mask->setNeedsRebuild();
            }
            const Canvas* paneCanvas = loaded ? panel->canvas() : nullptr;
            if (std::shared_ptr<Layer> quickMask = paneCanvas ? paneCanvas->getQuickMaskLayer() : nullptr) {
                // The mask is built in the buffer's own coordinates, so the offset is zero and the
                // size is that of the picture. The block after this one sets the values for
                // drawing the pane.
                settings.setViewOffsetX(0);
                settings.setViewOffsetY(0);
                settings.setWidth(pictureWidth);
                settings.setHeight(pictureHeight);
                settings.updateFitView(canvasW, canvasH);
                split.mask->rebuild(device, settings, paneCanvas, quickMask, false);
            }
        }
        const CanvasViewRules::Box picture = CanvasViewRules::splitCard(pane, ratio).picture;
        settings.setWidth(picture.width);
        settings.setHeight(picture.height);
        // The offset is the picture's place in the whole view and the view size is the full
        // widget, although the drawing goes to a buffer that starts at zero. The preview branch
        // sets the offset back to zero.
        settings.setViewOffsetX(picture.x);
        settings.setViewOffsetY(picture.y);
        settings.setViewSizeX(m_pixelWidth);
        settings.setViewSizeY(m_pixelHeight);
        settings.updateFitView(canvasW, canvasH);

        OpenGLOffscreenTextureBuffer& buffer = *m_splitFramebuffers[j];
        buffer.bind();
        // The device is shared with the rest of the view. Its size is remembered here and restored
        // after the pane, so that the compose pass does not run at the size of one picture.
        const int oldW = device->width(), oldH = device->height();
        device->resize(picture.width, picture.height);
        device->push2D(G3D::Rect2D::xywh(0, 0, float(picture.width), float(picture.height)));
        device->setViewport(G3D::Rect2D::xywh(0, 0, float(picture.width), float(picture.height)));
        device->setBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_FUNC_ADD, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
                             GL_FUNC_ADD);
        // A loaded panel also takes this branch while previewing, which setPlayback switches on
        // together with playback. The loading badge depends on the canvas alone and is drawn last,
        // over the labels.
        if (m_previewActive || !loaded) {
            settings.setViewOffsetX(0);
            settings.setViewOffsetY(0);
            paintPanelPreview(settings, panel);
            device->push2D();
            drawPaneInfoOverlays(settings, panel);
            if (!loaded) drawLoadingBadge(0, settings.height(), 1.0f);
            device->pop2D();
        } else {
            paintCanvas(settings, panel, isCurrent, true);
        }
        device->resize(oldW, oldH);
        // Matches the push2D made after the buffer was bound. Both must stay on the path shared by
        // the two branches, or the device's state stack would grow with each pane.
        device->pop2D();
        buffer.unbind();
    }

    // Compose pass: the panes' pictures upright in their cells, row by row from the top.
    device->setViewport(G3D::Rect2D::xywh(0, 0, float(m_pixelWidth), float(m_pixelHeight)));
    device->push2D();
    device->setBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_FUNC_ADD, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
                         GL_FUNC_ADD);
    const std::string shownUuid = shown ? shown->uuid() : std::string();
    for (size_t j = 0; j < panes.size(); ++j) {
        const CanvasViewRules::SplitPane& pane = panes[j];
        // The cell is one pixel smaller than its pane each way, and the outlines are then drawn
        // inside it. A pane at x = 400 with width 400 gives a cell from 400 to 799, and shrink(2)
        // gives 402 to 797.
        const G3D::Rect2D cell =
            G3D::Rect2D::xywh(float(pane.x), float(pane.y), float(paneWidth - 1), float(paneHeight - 1));
        auto shrink = [&](float by) {
            return G3D::Rect2D::xyxy(cell.x0() + by, cell.y0() + by, cell.x1() - by, cell.y1() - by);
        };
        if (pane.kind == CanvasViewRules::SplitPane::Kind::Panel) {
            if (j >= m_splitFramebuffers.size() || !m_splitFramebuffers[j] || !m_splitFramebuffers[j]->valid())
                continue;
            const std::shared_ptr<Panel>& panel = panels[size_t(pane.panelIndex)];
            // The picture inside the outline, so the outline frames it
            // whole. The buffer's rows run bottom-up: the top takes v = 1.
            const CanvasViewRules::Box picture = CanvasViewRules::splitCard(pane, ratio).picture;
            const float x0 = float(picture.x), y0 = float(picture.y), x1 = float(picture.x + picture.width),
                        y1 = float(picture.y + picture.height);
            // Two triangles of three vertices, each vertex being x, y, u, v.
            const float quad[] = {x0, y0, 0, 1, x1, y0, 1, 1, x1, y1, 1, 0, x0, y0, 0, 1, x1, y1, 1, 0, x0, y1, 0, 0};
            m_drawFastRect2D->drawVertices(quad, 6, GL_TRIANGLES, 0, G3D::Color4(1, 1, 1, 1),
                                           m_splitFramebuffers[j]->colorTexture());
            // The shown panel stands out by a thicker and darker outline. That is separate from
            // being selected, which only the check box tells.
            const bool isShown = panel && panel->uuid() == shownUuid;
            const float width = isShown ? 3.0f : 1.0f;
            m_drawFastRect2D->drawPoly(device, shrink(1), 0, G3D::Color4(0, 0, 0, isShown ? 0.6f : 0.3f), width, false);
            m_drawFastRect2D->drawPoly(device, shrink(2), 0, G3D::Color4(1, 1, 1, 0.3f), width, false);
            // Drawn after the picture and outlines so that it lies on top of them.
            drawSelectionCheckBox(pane.x + 1, pane.y + 4, 1.0f, panel && isSelected(*project, panel->uuid()));
        } else if (pane.kind == CanvasViewRules::SplitPane::Kind::Plus) {
            *out << "Special " << pane.panelIndex << " " << count << std::endl;
            m_drawFastRect2D->drawPoly(device, shrink(1), 0, G3D::Color4(0, 0, 0, 0.3f), 1.0f, false);
            m_drawFastRect2D->drawPoly(device, shrink(2), 0, G3D::Color4(1, 1, 1, 0.3f), 1.0f, false);
            // The cross scales with the shorter side of the pane. With m = 240 each bar runs 40
            // pixels either way from the centre and 6 to each side, so it is 80 long and 12 thick.
            const float m = float(std::min(paneWidth, paneHeight));
            const float cx = float(pane.x) + paneWidth * 0.5f, cy = float(pane.y) + paneHeight * 0.5f;
            const G3D::Color4 grey(0.6f, 0.6f, 0.6f, 1);
            m_drawFastRect2D->drawFill(device, G3D::Rect2D::xyxy(cx - m / 40, cy - m / 6, cx + m / 40, cy + m / 6), 0,
                                       grey, nullptr);
            m_drawFastRect2D->drawFill(device, G3D::Rect2D::xyxy(cx - m / 6, cy - m / 40, cx + m / 6, cy + m / 40), 0,
                                       grey, nullptr);
        }
    }
    device->pop2D();
    // The panes left their own size and offset in the settings. They are reset to the whole view
    // before being stored, so m_lastCanvasGLSettings does not keep the geometry of the last pane.
    settings.setWidth(m_pixelWidth);
    settings.setHeight(m_pixelHeight);
    settings.setViewOffsetX(0);
    settings.setViewOffsetY(0);
    settings.setViewSizeX(m_pixelWidth);
    settings.setViewSizeY(m_pixelHeight);
    settings.updateFitView(canvasW, canvasH);
    m_lastCanvasGLSettings = settings;
}

// Draws the panel's labels into whichever buffer is bound. The padding must stay equal to the one
// in splitDrawnParts, which reports where the name's text lies.
void QCanvasGLWidget::drawPaneInfoOverlays(CanvasGLSettings& settings, const std::shared_ptr<Panel>& panel) {
    const float ratio = float(devicePixelRatio());
    m_drawInfoOverlays->drawOverlays(coreRenderDevice(), settings, panel, G3D::Color4(exteriorColour(), 1),
                                     G3D::Color4(0, 0, 0, 1), int(ratio * 13),
                                     G3D::Vector2(float(int(ratio * 15)), float(int(ratio * 2))));
}

// Draws the box with its corner one pixel in from x and y, scaled by the screen ratio. At ratio
// 1.5 and scale 1 the side is 24 and the tick 21, which leaves an inset of 1.5 all round.
void QCanvasGLWidget::drawSelectionCheckBox(int x, int y, float scale, bool ticked) {
    const float r = screenRatio(this);
    const unsigned tick = r > 1.0f ? m_checkboxTickTexture2x : m_checkboxTickTexture;
    // Without a tick texture nothing is drawn, not even the empty box.
    if (!tick) return;
    const float s = r * scale;
    const float side = std::floor(16 * s), inner = std::floor(14 * s);
    G3D::Core::RenderDevice* device = coreRenderDevice();
    const G3D::Rect2D outer = G3D::Rect2D::xywh(float(x + 1), float(y + 1), side, side);
    device->push2D();
    m_drawFastRect2D->drawFill(device, outer, 0, G3D::Color4(1, 1, 1, 0.7f), nullptr);
    if (ticked) {
        const float x0 = float(x + 1) + s, y0 = float(y + 1) + s, x1 = x0 + inner, y1 = y0 + inner;
        // Here v = 0 is at the top, the reverse of the pane pictures, whose buffers run bottom-up.
        const float quad[] = {x0, y0, 0, 0, x1, y0, 1, 0, x1, y1, 1, 1, x0, y0, 0, 0, x1, y1, 1, 1, x0, y1, 0, 1};
        m_drawFastRect2D->drawVertices(quad, 6, GL_TRIANGLES, 0, G3D::Color4(0, 0, 0, 1), tick);
    }
    m_drawFastRect2D->drawPoly(device, outer, 0, G3D::Color4(0, 0, 0, 0.7f), s, false);
    device->pop2D();
}

// ---- Playback, preview, loading -----------------------------------------------------

void QCanvasGLWidget::setPlayback(bool start, bool selectPlayedPanel) {
    *out << "QCanvasGLWidget::setPlayback " << int(start) << " " << int(selectPlayedPanel) << " "
         << m_playbackCurrentPanelIdx << std::endl;
    Project* project = currentProject();
    QWorkspaceWidget* ws = workspace();
    if (!project) {
        // Without a project everything is switched off, even when a start was asked for, and the
        // code goes on to restart the auto-save timer.
        m_previewActive = m_playbackActive = false;
        *out << "Set playbackCurrentPanelIdx F " << -1 << std::endl;
        m_playbackCurrentPanelIdx = -1;
        m_playbackTimer->stop();
    } else {
        m_previewActive = m_playbackActive = start;
        // No panel has the index -1, so the record of the last drawn frame matches none, on a
        // start as on a stop.
        m_playbackDrawnIdx = -1;
        if (start) {
            // A project without settings plays at 10 frames per second.
            const int fps = project->settings() ? project->settings()->framesPerSecond() : 10;
            m_playbackTimer->setInterval(CanvasViewRules::playbackInterval(fps));
            m_playbackTimer->start();
            if (ws) ws->pauseAutoSaveTimer();
            // Returning here keeps auto-save paused during playback. Every path that stops
            // playback runs on to the end, where the timer is started again.
            return;
        }
        m_playbackTimer->stop();
        const int count = int(project->panels().size());
        // The index is checked against the present count, since the panel list may have shrunk
        // while playing. This has to come before the index is reset to -1 below, which would lose
        // the played panel.
        if (m_playbackCurrentPanelIdx >= 0 && m_playbackCurrentPanelIdx < count && selectPlayedPanel) {
            const std::shared_ptr<Panel>& played = project->panels()[size_t(m_playbackCurrentPanelIdx)];
            if (played && played->uuid() != project->currentPanelUuid() && ws)
                ws->setCurrentPanel(played->uuid(), false, true, false, false);
        }
        *out << "Set playbackCurrentPanelIdx E " << -1 << std::endl;
        m_playbackCurrentPanelIdx = -1;
    }
    if (ws) ws->startAutoSaveTimer();
}

void QCanvasGLWidget::setPreview(bool on) {
    *out << "QCanvasGLWidget::setPreview " << int(on) << std::endl;
    // Switching on takes effect only with a project; switching off always does.
    m_previewActive = on && currentProject();
}

void QCanvasGLWidget::setLoading(bool on) {
    *out << "QCanvasGLWidget::setLoading " << int(on) << std::endl;
    m_loadingActive = on && currentProject();
}

// ---- Timers -------------------------------------------------------------------------

void QCanvasGLWidget::setPlaybackTimer() {
    // Runs on each playback tick: redraws the view if the played panel changed, then tells the
    // palettes.
    if (!currentProject()) return;
    // A tick that stays on the panel on screen has nothing new to draw.
    if (playbackTickRedraws()) updateGL();
    // Only the palettes that follow the played frame: the project notice
    // would refresh the workspace (a second canvas frame) and every palette.
    QApplicationUIServices* services = QApplicationUIServices::current();
    if (!services) return;
    // The palettes are looked up by these titles, so a palette renamed elsewhere would no longer
    // follow playback. One that is not found is skipped.
    for (const char* title : {"Panel Control", "Panel Timeline", "Panel Organiser"})
        if (QPaletteWidget* palette = services->paletteWidget(title)) palette->updatePlaybackFrame();
}

// Moves the selection outline on by one step. It redraws only for a quick mask selection whose
// mask is not itself on show; otherwise the tick costs no frame.
void QCanvasGLWidget::setAntsTimer() {
    Canvas* canvas = workspace() ? workspace()->canvas() : nullptr;
    CanvasGLSettings* s = viewSettings();
    if (!canvas || canvas->selectionMode() != CanvasSelectionMode::QuickMask || !s || s->showQuickMask()) return;
    // Half a pixel per tick at ratio 1 and a whole one at ratio 2, so the outline moves at the
    // same apparent speed on both screens.
    m_antsOffset += 0.5f * screenRatio(this);
    updateGL();
}

// Toggles the text cursor, and only while the text tool is on a text layer. In other cases the
// flag keeps its last value and nothing is redrawn.
void QCanvasGLWidget::setTextCursorTimer() {
    Canvas* canvas = workspace() ? workspace()->canvas() : nullptr;
    std::shared_ptr<CanvasToolsSettings> tools = toolSettings();
    if (!canvas || !tools || tools->currentTool() != CanvasToolMode::Text) return;
    std::shared_ptr<Layer> layer = canvas->getCurrentLayer();
    if (!layer || layer->type() != LayerType::Text) return;
    m_textCursorVisible = !m_textCursorVisible;
    updateGL();
}

void QCanvasGLWidget::setBrushUpdateDelayTimer() {
    *out << "QCanvasGLWidget::setBrushUpdateDelayTimer" << std::endl;
    if (m_brushUpdateDelayTimer) {
        // deleteLater() leaves the deletion to the event loop, because this may be running from
        // the timer's own signal. The pointer is cleared at once so that it is not used in the
        // meantime.
        m_brushUpdateDelayTimer->deleteLater();
        m_brushUpdateDelayTimer = nullptr;
    }
    WorkspaceGL* gl = workspaceGL();
    // Without the GL workspace the collected uuids are kept, and a later run can still make their
    // previews.
    if (gl) {
        Project* project = currentProject();
        std::shared_ptr<Panel> previous = currentPanel();
        for (const std::string& uuid : m_brushUpdatePanelUuids) {
            // The panel handled last, at first the current one, is tried before the project is
            // searched, so the usual case of painting on the current panel needs no lookup.
            std::shared_ptr<Panel> panel = previous && previous->uuid() == uuid ? previous
                                           : project                            ? project->panel(uuid)
                                                                                : nullptr;
            if (!panel) continue;
            previous = panel;
            gl->generatePanelPreview(panel, false);
            Canvas* canvas = panel->canvas(false);
            // Besides the panel's own preview, only its current layer gets a new one.
            std::shared_ptr<Layer> layer = canvas ? canvas->getCurrentLayer() : nullptr;
            if (layer && workspace()) workspace()->generateLayerPreview(layer);
        }
        m_brushUpdatePanelUuids.clear();
    }
    if (Application* app = Application::current()) app->updateCanvas();
}

// Follows the stylus between its pen end (0) and eraser end (1). Only a change does anything, and
// other values are ignored. The flag is updated even when there is no brush or cursor to refresh,
// but not without a workspace.
void QCanvasGLWidget::setStylusType(int type) {
    if (!workspace()) return;
    std::shared_ptr<CanvasToolsSettings> tools = toolSettings();
    Application* app = Application::current();
    std::shared_ptr<CustomCursors> cursors = app ? app->customCursors() : nullptr;
    if (type == 1 && !m_stylusEraser) {
        *out << "StylusType Eraser" << std::endl;
        if (tools && tools->eraseBrush() && cursors) cursors->setDefaultToolCursor();
        m_stylusEraser = true;
    } else if (type == 0 && m_stylusEraser) {
        *out << "StylusType Pen" << std::endl;
        if (tools && tools->paintBrush() && cursors) cursors->setDefaultToolCursor();
        m_stylusEraser = false;
    }
}

void QCanvasGLWidget::updateToolCursor() {
    std::shared_ptr<CanvasToolsSettings> tools = toolSettings();
    Application* app = Application::current();
    std::shared_ptr<CustomCursors> cursors = app ? app->customCursors() : nullptr;
    if (!tools || !cursors) return;
    // The tool chooses the cursor itself; this only hands it the shared cursor set.
    if (CanvasToolBase* tool = currentToolObject()) tool->cursor(*cursors);
}

// Flags the main mask in every case, and the pane masks that show the given panel. An empty uuid
// flags all the panes. Nothing is built here: the split masks are rebuilt when paintSplitView next
// draws their panes.
void QCanvasGLWidget::setMasksNeedRebuild(const std::string& uuid) {
    m_drawMask->setNeedsRebuild();
    for (SplitMask& entry : m_splitMasks)
        if (entry.mask && (uuid.empty() || entry.uuid == uuid)) entry.mask->setNeedsRebuild();
}

void QCanvasGLWidget::setDrawOverlaysDirty(bool dirty) {
    m_drawInfoOverlays->setDrawOverlaysDirty(dirty);
    m_drawOverlays->setDrawOverlaysDirty(dirty);
}

// ---- Target panels and layers -------------------------------------------------------

std::shared_ptr<Panel> QCanvasGLWidget::currentPanel() const {
    // The project's current panel comes first, and the workspace's panel stands in when there is
    // none. The result can still be null, so callers have to check it.
    Project* project = currentProject();
    if (project) {
        std::shared_ptr<Panel> panel = project->currentPanel();
        if (panel) return panel;
    }
    return workspace() ? workspace()->panel() : nullptr;
}

// Fills the list with the panels a tool works on. In a split grid with the Selected mode these are
// the selected panels, and the list may be empty. In every other case it holds exactly one entry,
// the current panel, which may be null.
void QCanvasGLWidget::collectTargetPanels(std::deque<std::shared_ptr<Panel>>& out, bool gridOnly) const {
    out.clear();
    Project* project = currentProject();
    std::shared_ptr<CanvasToolsSettings> tools = toolSettings();
    if (project && tools && m_splitMode >= 2 && m_splitMode <= 4 &&
        tools->targetPanelsMode() == CanvasToolTargetPanelsMode::Selected) {
        for (const std::shared_ptr<Panel>& panel : project->selectedPanels()) {
            if (!panel) continue;
            if (gridOnly) {
                // Keeps only panels inside the visible window of the grid: with offset 4 and 4
                // panes, indexes 4 to 7 stay and 8 is dropped.
                const int i = project->panelIdx(panel->uuid());
                if (i < m_splitPanelOffsetIdx || i >= m_splitPanelOffsetIdx + splitPanelCount()) continue;
            }
            out.push_back(panel);
        }
        return;
    }
    out.push_back(currentPanel());
}

// Finds the layer a tool should use in the given panel. The output is written only when a layer is
// found, so the caller's earlier value survives a failure and should be set beforehand.
void QCanvasGLWidget::targetLayerUuid(const std::string& panelUuid, std::string& layerUuid) const {
    Project* project = currentProject();
    // The view's current panel: the project's, else the one the workspace shows.
    std::shared_ptr<Panel> current = project ? currentPanel() : nullptr;
    std::shared_ptr<CanvasToolsSettings> tools = toolSettings();
    if (!current || !tools) return;
    Canvas* canvas = current->canvas(false);
    // Unless selected panels are to be matched by the current layer, the answer is simply the
    // current panel's current layer, with no check on visibility or editing.
    if (tools->targetPanelsMode() != CanvasToolTargetPanelsMode::Selected ||
        tools->targetPanelsLayersMode() != CanvasToolTargetPanelsLayersMode::Current) {
        if (canvas) layerUuid = canvas->getCurrentLayerUuid();
        return;
    }
    std::shared_ptr<Layer> layer = canvas ? canvas->getCurrentLayer() : nullptr;
    if (!layer) return;
    // The project cannot be null here: without one, current was left null and the method has
    // already returned.
    std::shared_ptr<Panel> panel = project->panel(panelUuid);
    Canvas* other = panel ? panel->canvas(false) : nullptr;
    std::shared_ptr<Layer> named = other ? other->getLayerViaLabel(layer->label()) : nullptr;
    // Panels are matched through the layer's label, because uuids differ between them. A hidden or
    // locked match is refused, taking into account the layers it sits in.
    if (named && named->worldVisible() && named->worldEditable()) layerUuid = named->uuid();
}

// Fills two parallel lists: entry i of layerUuids holds the layers to edit in panel i of
// panelUuids. completeTransformTool hands both to its commands and builds one matrix per panel, so
// the order and length must agree.
void QCanvasGLWidget::collectTargetLayers(std::vector<std::string>& panelUuids,
                                          std::vector<std::vector<std::string>>& layerUuids) const {
    panelUuids.clear();
    layerUuids.clear();
    Project* project = currentProject();
    std::shared_ptr<Panel> current = project ? project->currentPanel() : nullptr;
    std::shared_ptr<CanvasToolsSettings> tools = toolSettings();
    if (!current || !tools) return;
    // Every mode other than Current takes the project's selected panels, whether or not a split
    // grid is shown, unlike collectTargetPanels.
    const bool selected = tools->targetPanelsMode() != CanvasToolTargetPanelsMode::Current;
    std::vector<std::shared_ptr<Panel>> panels =
        selected ? project->selectedPanels() : std::vector<std::shared_ptr<Panel>>{current};
    const bool byLabel = tools->targetPanelsMode() == CanvasToolTargetPanelsMode::Selected &&
                         tools->targetPanelsLayersMode() == CanvasToolTargetPanelsLayersMode::Current;
    auto selectedLayers = [](Canvas& canvas) {
        std::vector<std::string> uuids;
        canvas.currentSelectedtLayerUuids(uuids, true, Canvas::SelectLayerChildrenMode::WithChildren, false);
        return uuids;
    };
    // The labels are gathered once from the current panel and then looked up in each target. If
    // "Ink" is selected in the current panel, every target offers its own "Ink" layer, whatever is
    // selected there.
    std::vector<std::string> labels;
    if (byLabel)
        if (Canvas* canvas = current->canvas(false))
            for (const std::string& uuid : selectedLayers(*canvas))
                if (std::shared_ptr<Layer> layer = canvas->getLayer(uuid)) labels.push_back(layer->label());
    // Both lists get their full length first, so a panel without a canvas leaves an empty uuid and
    // an empty layer list in its place instead of shifting those after it.
    panelUuids.resize(panels.size());
    layerUuids.resize(panels.size());
    for (size_t i = 0; i < panels.size(); ++i) {
        Canvas* canvas = panels[i] ? panels[i]->canvas(false) : nullptr;
        if (!canvas) continue;
        panelUuids[i] = panels[i]->uuid();
        const std::vector<std::string> candidates = byLabel ? labels : selectedLayers(*canvas);
        for (const std::string& c : candidates) {
            std::shared_ptr<Layer> layer = byLabel ? canvas->getLayerViaLabel(c) : canvas->getLayer(c);
            // Missing and locked layers are dropped one by one, so a panel can stay in the list
            // with no layers at all.
            if (layer && layer->worldEditable()) layerUuids[i].push_back(layer->uuid());
        }
    }
}
