#pragma once
#include "CanvasGLSettings.h"
#include "CanvasToolBase.h"
#include "G3D/Rect2D.h"
#include "G3D/Vector2.h"
#include "CanvasDistortTool.h"
#include "CanvasToolHost.h"
#include "CanvasTransformTool.h"
#include "PendingLayerEdit.h"
#include "QBaseGLWidget.h"
#include "StrokeDabQueue.h"
#include "UI/LayoutAudit.h"
#include <QRect>
#include <QSize>
#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

struct AssetEntry;
class BrushPreset;
class CanvasBaseSettings;
class Canvas;
class Command;
class CanvasBrushTool;
class CanvasCropTool;
class QRenamePanelDialog;
class CanvasDistortTool;
class CanvasEyedropperTool;
class CanvasHandTool;
class CanvasMoveTool;
class CanvasSelectionTool;
class CanvasTransformTool;
class CanvasZoomTool;
class CanvasFillTool;
class CanvasGradientTool;
class CanvasTextTool;
class CanvasBrushInterpolation;
class DrawGLCanvasBrush;
class DrawGLCanvasGrids;
class DrawGLCanvasGuides;
class DrawGLCanvasInfoOverlays;
class DrawGLCanvasMask;
class DrawGLCanvasOverlays;
class DrawGLCanvasPreview;
class DrawGLCanvasRulers;
class DrawGLCanvasToolsOverlay;
class DrawGLFastLine;
class DrawGLFastRect2D;
class ApplicationPreferences;
class CanvasToolsSettings;
class DrawGLLayer;
class DrawSkiaCanvasLayerText;
class Layer;
class LayerText;
class Paragraphs;
class MessagePresenter;
class OpenGLOffscreenTextureBuffer;
class Panel;
class QDropEvent;
class QMimeData;
class QTimer;
class SimpleImage;
class WorkspaceGL;
enum class CanvasToolBrushMode : int32_t;
enum class CanvasToolMode : int32_t;
namespace G3D {
class Color3;
namespace Core {
class GFont;
}
} // namespace G3D

// The canvas view: the GL window in which the current panel's canvas is
// shown and edited. It owns its renderers and the pending state of the
// tools; the document (project, panels, layers) is reached through the
// application and never owned here. GL objects are made lazily on the first
// paint or resize and released by deleteGL, after which a paint makes them
// again. Pointer and key events go to the current tool's object, found in
// one table by tool mode; the tools reach the view through CanvasToolHost.
class QCanvasGLWidget : public QBaseGLWidget, public CanvasToolHost {
    Q_OBJECT
public:
    QCanvasGLWidget(QOpenGLContext* context, QWidget* parent, QWorkspaceWidget* workspace);
    ~QCanvasGLWidget() override;

    // ---- GL set-up and frames
    void initializeGL() override;
    void deleteGL() override;
    void paintGL() override;
    void resizeGL(int width, int height) override;
    void repaintGL() override { paintGL(); }
    // One frame; the context must be current.
    void paintFrame();
    void paintCanvas(CanvasGLSettings& settings, const std::shared_ptr<Panel>& panel, bool isCurrent, bool inSplitPane);
    // A split pane's name and caption labels, in the pane's own pixels.
    void drawPaneInfoOverlays(CanvasGLSettings& settings, const std::shared_ptr<Panel>& panel);
    void drawSelectionCheckBox(int x, int y, float scale, bool ticked);
    // Tool overlays over the panel being drawn, in view pixels.
    void drawToolBounds(CanvasGLSettings& settings, std::shared_ptr<Panel> panel, std::shared_ptr<Layer> currentLayer,
                        const G3D::Vector2& moveOffset, const G3D::Matrix2D& transform);
    void drawSelectionAnts(CanvasBaseSettings& settings);
    void drawLoadingBadge(int left, int bottom, float scale);
    // A line of text on its box along the top of the single view.
    void drawCanvasNote(const CanvasGLSettings& settings, const QString& text);
    // What the last frame said on the view about its canvas (empty for
    // nothing), and where, in device pixels from the view's top left.
    QString canvasNote() const;
    QRectF canvasNoteRect() const { return m_canvasNoteRect; }
    static constexpr const char* uneditableCanvasNote = "This canvas could not be read and cannot be edited.";
    // What this frame's tools change on the view (viewport pixels).
    G3D::Rect2D frameToolRegion(CanvasGLSettings& settings, Canvas* canvas, const std::string& panelUuid,
                                CanvasToolMode tool, CanvasToolsSettings* tools, const ApplicationPreferences* prefs);
    // Frees the overlays' programs and buffers; the context must be current.
    void releaseOverlayGL();

    void resetUISettings() override {}
    void loadUISettings() override {}
    void saveUISettings() override {}

    int viewportWidth() const;
    int viewportHeight() const;
    float pixelRatio() const override { return float(devicePixelRatio()); }
    int pixelWidth() const { return m_pixelWidth; }
    int pixelHeight() const { return m_pixelHeight; }
    bool glInitialized() const { return m_glInitialized; }
    // Frames drawn since construction.
    int frameCount() const { return m_frames; }

    // The workspace GL object's view settings for the current workspace layout.
    CanvasGLSettings* viewSettings() const override;
    WorkspaceGL* workspaceGL() const;

    // ---- Views states (playback, preview, loading, split grid)
    bool isPlayback() const { return m_playbackActive; }
    int playbackCurrentPanelIdx() const { return m_playbackCurrentPanelIdx; }
    bool isPreview() const { return m_previewActive; }
    bool isLoading() const { return m_loadingActive; }
    QTimer* playbackTimer() const { return m_playbackTimer; }
    QTimer* antsTimer() const { return m_antsTimer; }
    QTimer* textCursorTimer() const { return m_textCursorTimer; }
    QTimer* brushUpdateDelayTimer() const { return m_brushUpdateDelayTimer; }
    const std::deque<std::string>& brushUpdatePanelUuids() const { return m_brushUpdatePanelUuids; }
    float antsOffset() const { return m_antsOffset; }
    bool textCursorVisible() const { return m_textCursorVisible; }
    void setPlayback(bool start, bool selectPlayedPanel);
    void setPreview(bool on);
    void setLoading(bool on);

    int splitMode() const override { return m_splitMode; }
    int splitColumns() const;
    int splitRows() const;
    int splitPanelCount() const;
    int splitPanelOffsetIdx() const { return m_splitPanelOffsetIdx; }
    void setSplitMode(int mode);
    void setSplitPanelOffsetIdx(int index);
    void fitSplitRenderers(int offset);
    void releaseSplitRenderers();
    // The split grid's cards as the grid draws them, in device pixels from
    // the view's top left, for the layout audit: each card in the view,
    // its picture inside the outline, its selection box and name apart.
    std::vector<LayoutAudit::DrawnPart> splitDrawnParts() const;
    void updateSplitFramebuffers();
    const std::vector<std::shared_ptr<OpenGLOffscreenTextureBuffer>>& splitFramebuffers() const {
        return m_splitFramebuffers;
    }

    void setStylusType(int type) override;
    bool stylusEraser() const override { return m_stylusEraser; }
    void updateToolCursor();
    void setMasksNeedRebuild(const std::string& uuid) override;
    void setDrawOverlaysDirty(bool dirty);

    // ---- Target panels and layers
    std::shared_ptr<Panel> currentPanel() const override;
    void collectTargetPanels(std::deque<std::shared_ptr<Panel>>& out, bool gridOnly) const override;
    void targetLayerUuid(const std::string& panelUuid, std::string& layerUuid) const;
    void collectTargetLayers(std::vector<std::string>& panelUuids,
                             std::vector<std::vector<std::string>>& layerUuids) const override;

    // ---- Temporary replacement layers (the live previews)
    // Refills each visible target panel's map of working copies with its
    // selected layers that are visible, editable and not fully transparent,
    // keeping the copies that already exist.
    void allocateTempLayers();
    void allocatePanelTempLayers(const std::shared_ptr<Panel>& panel);

    // ---- Crop completion
    void completeCropTool(bool ask);
    void cancelCropTool();
    // Boxes go through it (tests answer them); the default shows a QMessageBox.
    void setMessagePresenter(std::unique_ptr<MessagePresenter> presenter);

    // ---- Brush strokes
    // One step of the press (or a move) of the paint or eraser tool, as the
    // quick mask and the pen's eraser end choose it.
    bool brushPointerStep(bool paintTool, bool press) override;
    bool paintBrushStroke(bool invert);
    bool eraseBrushStroke(bool invert);
    bool brushStroke(const std::shared_ptr<BrushPreset>& preset, CanvasToolBrushMode mode, bool erase,
                     const G3D::Color3& colour);
    bool brushStrokePanel(const std::shared_ptr<Panel>& panel, const std::shared_ptr<BrushPreset>& preset,
                          CanvasToolBrushMode mode, bool erase, const G3D::Color3& colour);
    void updateBrushInterpolations(const std::deque<std::shared_ptr<Panel>>& targets);
    void resetBrushInterpolations();
    void completeBrushStroke() override;
    bool brushStrokeActive() const { return m_brushStrokeActive; }
    // Dab spacing in canvas pixels for a preset: never below one pixel.
    static float brushSpacing(const BrushPreset& preset);

    // ---- Input state
    bool mouseInside() const override { return m_mouseInside; }
    bool spaceHandActive() const { return m_spaceHandActive; }
    bool dragActive() const { return m_dragActive; }
    const QRect& dropRect() const { return m_dropRect; }
    // The pixel size of an asset's preview image, empty without one: the
    // asset library knows its previews, the view only sizes the drop
    // rectangle by them.
    using AssetPreviewSize = std::function<QSize(const AssetEntry&)>;
    void setAssetPreviewSize(AssetPreviewSize size) { m_assetPreviewSize = std::move(size); }
    // Ends of the text cursor line in canvas space, as the last drawing of the current text layer found them.
    const G3D::Vector2& textCursorTop() const { return m_textCursorTop; }
    const G3D::Vector2& textCursorBottom() const { return m_textCursorBottom; }

    // ---- Pen-level handlers
    void mousePressEvent() override;
    void mouseMoveEvent() override;
    void mouseReleaseEvent() override;
    void mouseDoubleClickEvent() override;
    void enterEvent() override;
    void leaveEvent() override;
    using QBaseGLWidget::mouseDoubleClickEvent;
    using QBaseGLWidget::mouseMoveEvent;
    using QBaseGLWidget::mousePressEvent;
    using QBaseGLWidget::mouseReleaseEvent;

    // ---- Free transform and distort tools: the pending transform, its
    // preview, completion and cancellation
    CanvasTransformTool* transformTool() const { return m_transformTool.get(); }
    CanvasDistortTool* distortTool() const { return m_distortTool.get(); }
    int transformToolState() const { return m_pending.state; }
    int transformHandle() const { return m_pending.handle; }
    const G3D::Vector2& translateOffset() const { return m_pending.offset; }
    // The panel's pending matrix; the identity when none is pending.
    G3D::Matrix2D pendingTransform(const std::string& panelUuid) const { return m_pending.matrix(panelUuid); }
    const std::map<std::string, G3D::Matrix2D>& transformMatrices() const { return m_pending.matrices; }
    void completeTransformTool(bool ask);
    // Commits the pending edit without a question.
    void cancelTransformTool();
    void discardTransformTool();
    void updateTransformPreview() override;
    void updatePanelTransformPreview(const std::shared_ptr<Panel>& panel, bool splitView, const G3D::Vector2& offset,
                                     const G3D::Matrix2D& matrix) override;
    void selectedLayersBounds(Canvas* canvas, G3D::Rect2D& bounds) const override;

    // ---- Select & Move: the pending offset of the selected layers
    void beginMove();
    void updateMoveDrag(bool buttonHeld);
    void endMoveDrag();
    void completeTranslateTool();
    void cancelTranslateTool();
    bool translatePending() const { return m_pending.translating; }
    // The current Select & Move leaves its pixels in place too (Clone mode or Alt).
    bool moveCloneActive() const;

    // ---- Rectangle, lasso and magic selection
    void beginSelectionTool();
    void updateSelectionTool();
    void completeLassoTool();
    void completeSelectionTool();
    // Drops an unfinished outline and gives back the selection its press set aside.
    void cancelPendingTool();
    const std::vector<G3D::Vector2>& lassoPoints() const;
    bool selectionMoving() const;
    const G3D::Vector2& maskTranslation() const;

    // ---- Pointer input state
    int pressSplitColumn() const { return m_pressSplitColumn; }
    int pressSplitRow() const { return m_pressSplitRow; }
    bool panelSelectionPending() const { return m_panelSelectionPending; }
    // Runs the rename dialog of a split-view label and gives its result;
    // tests answer it, the default runs it modally.
    using RenameDialogRunner = std::function<int(QRenamePanelDialog& dialog)>;
    void setRenameDialogRunner(RenameDialogRunner runner) { m_renameDialogRunner = std::move(runner); }

    // ---- Text tool: pending edits become undoable commands
    void completeTextTool();
    void cancelTextTool();

    // ---- What the tools reach of the view
    Project* toolProject() const override;
    std::shared_ptr<CanvasToolsSettings> tools() const override;
    Workspace* toolWorkspace() const override;
    CanvasGLSettings toolViewSettings(const CanvasGLSettings& view, const std::shared_ptr<Panel>& panel) const override;
    const std::unique_ptr<ViewportInputBase>& input() const override { return ViewportBase::input(); }
    bool shiftHeld() const override;
    bool altHeld() const override;
    G3D::Vector2 viewportSize() const override;
    float toolHandleScale() const override;
    std::shared_ptr<CustomCursors> cursors() const override;
    bool keyboardFocused() const override { return viewFocused(); }
    void requestKeyboard() override { requestActivate(); }
    void repaint() override { updateGL(); }
    void repaintWholeView() override;
    void refreshCanvas() override;
    void viewChanged() override;
    void toolsChanged() override;
    void canvasChanged() override;
    void currentLayerChanged() override;
    MessagePresenter& presenter() override { return *m_presenter; }
    bool askToApply(const char* dontShowKey, const QString& question) override;
    PendingLayerEdit& pendingEdit() override { return m_pending; }
    void
    openTransformHistoryEntry(const std::function<std::shared_ptr<Command>(std::vector<std::string>&)>& make) override;
    void completeTransform(bool ask) override { completeTransformTool(ask); }
    void discardTransform() override;
    void completeMove() override { completeTranslateTool(); }
    void completeCrop(bool ask) override { completeCropTool(ask); }
    void cancelCrop() override { cancelCropTool(); }
    void editTextLayer(const std::shared_ptr<Panel>& panel, const std::shared_ptr<Layer>& layer) override;
    void beginBrushStroke(bool paint, bool editable) override;
    bool continueBrushStroke() override;
    // The object of the current tool mode; null for none.
    CanvasToolBase* currentToolObject() const;

public slots:
    void setPlaybackTimer();
    void setAntsTimer();
    void setBrushUpdateDelayTimer();
    void setTextCursorTimer();

protected:
    bool event(QEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void switchToPreviousToolAfterTransform();
    void refresh();
    void startHand();
    QRect dropPreviewRect(const QMimeData* data, const QPointF& position) const;
    // False when no canvas takes the drop.
    bool dropAssets(QDropEvent* drop);
    void findTextCursor(const std::shared_ptr<Paragraphs>& paragraphs, const LayerText& text, int location);
    void drawTextCursor(CanvasGLSettings& settings, Canvas* canvas);
    void drawFrameTimeBox();
    // The GL texture of a sample tip, made again when the tip image changes; 0 without one.
    unsigned brushTipTexture(const std::shared_ptr<SimpleImage>& tip);
    void paintSingleView(CanvasGLSettings& settings, const std::shared_ptr<Panel>& panel);
    bool paintPlaybackPreview(CanvasGLSettings& settings);
    // Whether this tick's step changes what the view shows.
    bool playbackTickRedraws();
    void paintSplitView(CanvasGLSettings& settings, const std::shared_ptr<Panel>& panel, bool settingsChanged);
    // `wholeView`: the viewport is the whole view, not a split pane's.
    void paintPanelPreview(CanvasGLSettings& settings, std::shared_ptr<Panel> panel, bool wholeView = false);
    void loadOverlayTextures();
    void replaceTimer(QTimer*& timer, int interval, void (QCanvasGLWidget::*slot)(), bool singleShot = false);
    void dropTimer(QTimer*& timer, void (QCanvasGLWidget::*slot)());

    bool m_glInitialized = false;
    bool m_previewActive = false;
    bool m_loadingActive = false;
    int m_pixelWidth = 0, m_pixelHeight = 0;
    int m_splitMode = 1;
    QTimer* m_playbackTimer = nullptr;
    bool m_playbackActive = false;
    int m_playbackCurrentPanelIdx = -1;
    // The panel index the playback last drew, -1 none since it started.
    int m_playbackDrawnIdx = -1;
    QTimer* m_antsTimer = nullptr;
    float m_antsOffset = 0;
    QTimer* m_brushUpdateDelayTimer = nullptr;
    std::deque<std::string> m_brushUpdatePanelUuids;
    QTimer* m_textCursorTimer = nullptr;
    bool m_textCursorVisible = true;
    bool m_dragActive = false;
    QRect m_dropRect;
    AssetPreviewSize m_assetPreviewSize;
    G3D::Vector2 m_textCursorTop{0, 0}, m_textCursorBottom{0, 0};
    int m_splitPanelOffsetIdx = 0;
    std::vector<std::shared_ptr<OpenGLOffscreenTextureBuffer>> m_splitFramebuffers;
    struct PreviewCacheEntry {
        std::string uuid;
        int version = -1;
    };
    std::vector<PreviewCacheEntry> m_splitPreviewCache;
    struct SplitMask {
        std::string uuid;
        std::shared_ptr<DrawGLCanvasMask> mask;
    };
    std::vector<SplitMask> m_splitMasks;
    CanvasGLSettings m_lastCanvasGLSettings;

    std::unique_ptr<DrawGLFastRect2D> m_drawFastRect2D;
    std::unique_ptr<DrawGLFastLine> m_drawFastLine;
    std::unique_ptr<DrawGLCanvasToolsOverlay> m_drawToolsOverlay;
    std::unique_ptr<DrawGLCanvasMask> m_drawMask;
    std::unique_ptr<DrawGLCanvasBrush> m_drawBrush;
    std::unique_ptr<DrawGLCanvasPreview> m_drawPreview;
    std::unique_ptr<DrawGLCanvasGuides> m_drawGuides;
    std::unique_ptr<DrawGLCanvasInfoOverlays> m_drawInfoOverlays;
    std::unique_ptr<DrawGLCanvasInfoOverlays> m_drawCanvasNote;
    QRectF m_canvasNoteRect;
    std::unique_ptr<DrawGLCanvasOverlays> m_drawOverlays;
    std::unique_ptr<DrawGLCanvasGrids> m_drawGrids;
    std::unique_ptr<DrawGLCanvasRulers> m_drawRulers;
    std::unique_ptr<DrawGLLayer> m_drawLayer;
    std::unique_ptr<DrawSkiaCanvasLayerText> m_drawLayerText;

    std::unordered_set<int> m_brushStrokeTiles;
    G3D::Rect2D m_lastPaintedRegion;
    double m_lastFrameTime = 0;
    std::deque<double> m_frameDurations;
    // The developer frame-time box draws only with it.
    std::shared_ptr<G3D::Core::GFont> m_consoleFont;
    PendingLayerEdit m_pending;
    std::map<std::string, std::shared_ptr<CanvasBrushInterpolation>> m_brushInterpolations;
    // Per target panel: the dab waiting for the next so that it turns right.
    std::map<std::string, StrokeDabQueue> m_strokeDabs;
    // The step draws the waiting dabs instead of new samples.
    bool m_flushingStrokeDabs = false;
    bool m_brushStrokeStarted = false, m_brushStrokeActive = false;
    int m_toolBeforeHand = 0;
    bool m_spaceHandActive = false;
    bool m_stylusEraser = false;
    bool m_mouseInside = false;
    float m_pinchStartRotation = 0;
    unsigned m_checkboxTickTexture = 0, m_checkboxTickTexture2x = 0;
    unsigned m_loadingOverlayTexture = 0, m_loadingOverlayTexture2x = 0;
    // The brush tip picture the outline shows, and the image it was made from.
    unsigned m_brushTipTexture = 0;
    std::shared_ptr<SimpleImage> m_brushTipSource;

    int m_frames = 0;
    // What the single view drew last (a panel's canvas or its preview), and
    // what the development probe was last told the view shows.
    std::string m_drawnPanel, m_probedPanel;
    bool m_drawnCanvas = false, m_probedCanvas = false;
    std::unique_ptr<MessagePresenter> m_presenter;

    // ---- Free transform and distort tools
    void clearTransformPreviews();
    // ---- The tool objects
public:
    CanvasCropTool& cropTool() const;
    CanvasFillTool& fillTool() const;
    CanvasGradientTool& gradientTool() const;
    // The Edit menu's copy, cut and paste reach the text through it.
    CanvasTextTool& textTool() const;

private:
    bool viewFocused() const;
    // The pointer event as the current tool sees it.
    CanvasToolEvent toolEvent() const;
    void makeTools();
    std::unique_ptr<CanvasBrushTool> m_paintTool, m_eraserTool;
    std::unique_ptr<CanvasZoomTool> m_zoomTool;
    std::unique_ptr<CanvasHandTool> m_handTool;
    std::unique_ptr<CanvasEyedropperTool> m_eyedropperTool;
    std::unique_ptr<CanvasSelectionTool> m_selectionTool;
    std::unique_ptr<CanvasMoveTool> m_moveTool;
    std::unique_ptr<CanvasTransformTool> m_transformTool;
    std::unique_ptr<CanvasDistortTool> m_distortTool;
    std::unique_ptr<CanvasCropTool> m_cropTool;
    std::unique_ptr<CanvasFillTool> m_fillTool;
    std::unique_ptr<CanvasGradientTool> m_gradientTool;
    std::unique_ptr<CanvasTextTool> m_textTool;
    // Tool mode -> the tool that takes its events (null for none).
    std::array<CanvasToolBase*, 16> m_toolTable{};

    // ---- Pointer input
    bool inSplitView() const { return m_splitMode >= 2; }
    // The drawing frame of one split-view cell, fitted to the panel's canvas.
    void setCellFrame(CanvasGLSettings& settings, int column, int row, const std::shared_ptr<Panel>& panel) const;
    void setFullViewFrame(CanvasGLSettings& settings) const;
    // A press in the split grid: true when it picked, toggled, renamed or
    // added a panel, or hit no panel, and so ends there.
    bool splitViewPress();
    int m_pressSplitColumn = -1, m_pressSplitRow = -1;
    bool m_panelSelectionPending = false;
    RenameDialogRunner m_renameDialogRunner;
};
