#pragma once
#include "G3D/Vector2.h"
#include "G3D/Vector3.h"
#include "G3D/Matrix3.h"
#include "QBaseGLWidget.h"
#include "StageOverlayRules.h"
#include "StageViewOverlayRules.h"
#include "StageViewGL.h"
#include "Viewport/StageRenderWindow.h"
#include <QImage>
#include <QRect>
#include <deque>
#include <functional>
#include <memory>

class MessagePresenter;
class Panel;
class QMimeData;
class QStageCameraFocalLengthMenu;
class ProgressWorkspace;
class Stage;
class StageEntry;
class StageEntryCamera;
class StageLumenbaseApp;
class StageManipulators;
class StageToolsSettings;
class TransformManipulator;
class Workspace;
namespace G3D {
class AABox;
class Texture;
} // namespace G3D

// One pane of the stage view: a native GL window drawing the current
// panel's stage through one of its five cameras, and turning the wheel and
// pointer drags into camera moves. The panes share one renderer and one
// set of manipulators, and paint one after another on the GUI thread.
class QStageGLWidget : public QBaseGLWidget, public StageRenderWindow {
    Q_OBJECT
public:
    QStageGLWidget(QOpenGLContext* stageContext, std::shared_ptr<StageLumenbaseApp> stageApp,
                   std::shared_ptr<StageManipulators> manipulators, std::shared_ptr<G3D::RenderDevice> renderDevice,
                   QWidget* parent, QWorkspaceWidget* workspace);
    ~QStageGLWidget() override;

    // Where the pane finds the current panel, runs commands and pauses
    // auto-save; the workspace widget unless a test sets another.
    void setHost(Workspace* host, ProgressWorkspace* autoSave);
    Workspace* host() const { return m_host; }

    // The stage of the current panel when in memory; never loads it.
    Stage* loadedStage() const;

    // ---- Cameras
    std::shared_ptr<StageEntryCamera> viewCamera() const;
    int viewCameraType() const { return m_viewCameraType; }
    void setViewCamera(int type);

    const std::shared_ptr<StageLumenbaseApp>& stageApp() const { return m_stageApp; }
    // The captions over the stage are painted again at the next frame.
    void setDrawOverlaysDirty(bool dirty);
    const std::shared_ptr<StageManipulators>& manipulators() const { return m_manipulators; }
    bool isPointerInside() const { return m_pointerInside; }

    // Render pixels: the window's device pixels, halved under pixel doubling.
    virtual int viewportWidth() const;
    virtual int viewportHeight() const;
    // The window's size in device pixels.
    QSize deviceSize() const;

    G3D::Vector2 currentMousePos() const override;
    G3D::Vector2 pressMousePos() const override;
    G3D::Vector2 previousMousePos() const;
    float screenDevicePixelRatio() const override;
    unsigned ownFramebuffer() const override { return m_doubling.framebuffer; }
    std::shared_ptr<G3D::Texture> pixelDoublingTexture() const override;
    int selectionDragState() const override { return m_selectionRectActive; }
    bool dropHighlight() const override { return m_dropHighlight; }

    // ---- GL
    void initializeGL() override;
    void deleteGL() override;
    void paintGL() override;
    void resizeGL(int width, int height) override;
    void repaintGL() override { paintGL(); }
    void refreshViewport();
    // The panes alone, once the motions already queued are handled: a
    // handle drag or hover shows in the panes without redrawing the
    // workspace's palettes, however many motions arrive per frame.
    void refreshPanesSoon();
    void refreshPanes();
    void refreshSize();
    void makeActiveView();
    void initializeDataFiles();
    // Drops the magic-transform pick and, unless locked, its active state.
    void resetManipulators();
    // One frame drawn and read back from the window's back buffer, as the
    // window shows it (rows from the top); null when nothing could be drawn.
    QImage grabFrame();

    void resetUISettings() override {}
    void loadUISettings() override {}
    void saveUISettings() override {}
    void setStylusType(int) override {}
    void enterEvent() override {}
    void leaveEvent() override {}

    // ---- Navigation (modes of the navigation overlay: 1 move, 2 orbit,
    // 3 dolly, 4 roll, 5 and 6 look, 7 and 8 move along one axis)
    void setNavigationMode(int mode) { m_hotkeyNavMode = mode; }
    int navigationMode() const { return m_navOverlayMode ? m_navOverlayMode : m_hotkeyNavMode; }
    void setOverlayNavigation(int mode, bool latched) {
        m_navOverlayMode = mode;
        m_navOverlayLatched = latched;
    }
    void cameraNavigate();
    virtual void commitPanelCameraNavigation();
    void cameraFitAllView(int fitType);
    void cameraFitSelectedView(int fitType);
    void cameraLookAtBox(const G3D::AABox& box);
    void cameraFrameBox(const G3D::AABox& box);
    void cameraFitBox(const G3D::AABox& box);
    void cameraResetView();
    void cameraRemoveRoll();

    // The pen-level handlers, after the base has updated the pointer state.
    void mousePressEvent() override;
    void mouseMoveEvent() override;
    void mouseReleaseEvent() override;
    using QBaseGLWidget::mouseMoveEvent;
    using QBaseGLWidget::mousePressEvent;
    using QBaseGLWidget::mouseReleaseEvent;

    // ---- Stage tools (translate, rotate, scale, move pivot, move look-at)
    // The tools' settings: the application's unless a test sets others.
    void setToolsSettings(std::shared_ptr<StageToolsSettings> tools) { m_tools = std::move(tools); }
    std::shared_ptr<StageToolsSettings> toolsSettings() const;
    // The held modifiers, asked of the application unless a test sets a provider.
    struct Modifiers {
        bool shift = false, control = false, alt = false, meta = false;
    };
    void setModifierProvider(std::function<Modifiers()> provider) { m_modifiers = std::move(provider); }
    Modifiers modifiers() const;
    int manipMode() const { return m_manipMode; }
    void updateManipMode();
    // Sets the manipulator's modes from the tool and places it on the
    // selection when `place`; an empty selection hides it, ending a drag.
    void updateTransformManipulator(bool place = true);
    // A drag the selection emptied under: the dragged entries' engine
    // entities go back to where their entries are.
    void dropManipulatorDrag(TransformManipulator& manip);
    bool objectManipPress();
    bool objectManipMove() { return objectManipDrag(false); }
    bool objectManipRelease() { return objectManipDrag(true); }
    bool objectManipDrag(bool release);
    // The click or rubber-band selection from the press to the current
    // pointer, as one selection command when the selection changes.
    void performStageSelection();
    // The magic-transform tool while it is current and active: a move picks
    // and previews, a press places the selection on the surface.
    bool magicTransformMove();
    bool magicTransformPress();
    bool magicTransformPicked() const override;
    void drawMagicTransformPreviewLine(G3D::RenderDevice* rd, const std::shared_ptr<StageEntryCamera>& camera,
                                       DrawGL2FastLine& line, float pixelScale) override;

    // ---- Overlays (the navigation column and the transform overlays)
    // True when the press was taken by an overlay.
    bool mousePressOverlay();
    // The rollover and highlights; always true.
    bool mouseMoveOverlay();
    // True when a navigation took the release; a transform-overlay drag is recorded first.
    bool mouseReleaseOverlay();
    // One move of a transform-overlay drag (the preview) and its release (the command).
    bool transformOverlayMove();
    bool transformOverlayRelease();
    bool transformOverlayActive() const;
    bool navigationLatched() const { return m_navOverlayLatched; }
    // The focal-length presets the overlay's focal-length item opens for
    // the view camera; made with the pane, without a parent.
    QStageCameraFocalLengthMenu* focalLengthMenu() const { return m_focalLengthMenu.get(); }
    // The overlays' pixel scale and the pane's width in render pixels.
    float overlayScale() const;
    float overlayWidth() const;
    // What the pane shows of the overlay column, at which scale: the
    // renderer draws the same (StageViewOverlayRules::column).
    StageViewOverlayRules::Column overlayColumn() const;
    // The same for a pane of R x H render pixels.
    StageViewOverlayRules::Column overlayColumn(float R, float H) const;
    void drawTransformManipulator(G3D::RenderDevice* rd, const std::shared_ptr<StageEntryCamera>& camera, float gamma,
                                  float pixelScale) override;

    int framesPainted() const { return m_frames; }
    // Whether auto-save waits on a press of this pane.
    bool autoSavePaused() const { return m_autoSavePaused; }

    bool event(QEvent* e) override;

    // ---- Drops of geometry assets and model files
    // Warnings about a drop go here; a message box unless a test sets another.
    void setPresenter(MessagePresenter* presenter) { m_presenter = presenter; }
    // Whether a drag carries something the pane imports.
    static bool acceptsDrop(const QMimeData* data);
    // Imports what the drop carries at the origin, as one history step.
    void dropGeometry(const QMimeData* data);

protected:
    void exposeEvent(QExposeEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    std::shared_ptr<Panel> currentPanel() const;
    int currentTool() const;
    TransformManipulator* transformManipulator() const;
    // The device aimed through the view camera at this pane's size, the
    // manipulator's screen state refreshed; false without a device.
    bool prepareManipulator(const std::shared_ptr<StageEntryCamera>& camera);
    // The move (translate parts) or turn (rotate parts) of the transform
    // overlay drag so far; false when it has none.
    // Picks the surface under the pointer with the stage context current.
    bool magicTransformPick();
    bool magicTransformActive() const;
    // Runs the focal-length presets for the view camera beside the press at
    // render pixel p, s the overlays' scale.
    void openFocalLengthMenu(const G3D::Vector2& p, float s);
    bool transformOverlayOffsets(const std::shared_ptr<StageEntry>& first, G3D::Vector3& offset, G3D::Matrix3& turn);
    bool isActiveView() const;
    // The move tool's arrow-key nudge of the selection; false for another key.
    bool nudgeSelection(int key);
    void renderStage();
    // The render device and the renderer at this window's size; the stage
    // context is current.
    void fitDeviceToWindow();
    void drawExposedImage();
    void continueAutoSave();
    // After every camera move.
    void cameraMoved(bool dragging = false);
    bool isPanelCamera(const std::shared_ptr<StageEntryCamera>& camera) const;
    void runPanelCameraCommand(const std::shared_ptr<StageEntryCamera>& camera, const G3D::Vector3& lookAt,
                               const G3D::Vector3& translation, const G3D::Matrix3& rotation, bool aim, bool keepRoll);

    StageViewGL::DoublingTarget m_doubling;
    bool m_glInitialised = false;
    Workspace* m_host = nullptr;
    ProgressWorkspace* m_autoSave = nullptr;
    int m_viewCameraType = 0;
    std::shared_ptr<StageLumenbaseApp> m_stageApp;
    bool m_dataFilesInitialised = false;
    int m_selectionRectActive = 0;
    int m_manipMode = 0;
    // The entries a manipulator drag of this pane moves on screen.
    std::deque<std::string> m_dragEntries;
    bool m_paintInProgress = false;
    std::shared_ptr<StageManipulators> m_manipulators;
    bool m_navOverlayLatched = false;
    int m_navOverlayMode = 0;
    int m_hotkeyNavMode = 0;
    bool m_pointerInside = false;
    bool m_skipNextMove = false;
    bool m_panesRefreshPending = false;
    bool m_dropHighlight = false;
    QRect m_dropRect;
    bool m_autoSavePaused = false;
    int m_frames = 0;
    std::shared_ptr<StageToolsSettings> m_tools;
    std::function<Modifiers()> m_modifiers;
    StageOverlayRules::Part m_overlayPart;
    std::unique_ptr<QStageCameraFocalLengthMenu> m_focalLengthMenu;
    std::unique_ptr<MessagePresenter> m_ownPresenter;
    MessagePresenter* m_presenter = nullptr;
    // Read back before the swap by grabFrame.
    QImage* m_grabInto = nullptr;
};
