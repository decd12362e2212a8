#pragma once
#include "UI/Palettes/QPanelPaletteWidgetBase.h"
#include "UI/Palettes/TimelineRules.h"
#include <vector>

class QAction;
class QDoubleSpinBox;
class QFrame;
class QPanelTimelineArea;
class QPanelTimelineScrollArea;
class QPanelsPaletteToolbarWidget;
class QPanelsTagColorsPaletteToolbarWidget;
class QToolButton;
class TimelineWorkspace;

// The "Panel Timeline" palette: a toolbar row over either the strip of panel
// thumbnails or the timeline of panels and audio tracks. The toolbar plays
// the canvas view's preview, sets the playback timing, zooms the timeline,
// picks the tools of both views, and holds the panel and tag toolbars. It
// owns the view state both views read and keeps it per workspace.
class QPanelTimelinePaletteWidget : public QPanelPaletteWidgetBase {
    Q_OBJECT
public:
    explicit QPanelTimelinePaletteWidget(QWidget* parent);
    ~QPanelTimelinePaletteWidget() override;

    static constexpr const char* paletteTitle = "Panel Timeline";

    QString title() const override { return paletteTitle; }
    QString description() const override;
    QSize minimumPaletteSize() const override { return QSize(600, viewMode != 0 ? 125 : 25); }
    QSize maximumPaletteSize() const override { return QSize(100000, viewMode != 0 ? 1500 : 25); }
    QSize defaultPaletteSize() const override { return QSize(800, viewMode != 0 ? 190 : 25); }
    QPoint defaultPalettePosition() const override { return QPoint(200, 300); }
    bool isStandardPalette() const override { return true; }
    int paletteGroup() const override { return 1; }
    void pageShown() override { updateUI(); }
    void updateProject() override { updateUI(); }
    // Only the strip and the timeline, which show the play head; the
    // controls change with playback's start and end, not its frames.
    void updatePlaybackFrame() override;
    void updateAssets() override {}
    void updateCanvas() override { updateUI(); }
    void updateCurrentLayer() override { updateUI(); }
    void updateStage() override { updateUI(); }
    void updateStageSelection() override {}
    void updateTools() override {}
    void updateUI() override;
    void resetUISettings(const std::string& workspace) override;
    void loadUISettings(const std::string& workspace) override;
    void saveUISettings(const std::string& workspace) override;
    void initTooltips() override;

    int panelImageWidth() const override;
    int panelImageHeight() const override;
    int panelWidth() const override;
    int panelHeight() const override;
    bool scrollsVertically() const override { return false; }
    bool snapsToCells() const override { return thumbnailSnap; }

    void setWorkspace(TimelineWorkspace* workspace);
    TimelineWorkspace& workspace() const;
    void setViewMode(int mode);
    // A repaint of the shown view 200 ms from now; one waits at a time.
    void requestDelayedUpdate();
    bool delayedUpdatePending() const { return m_delayedPending; }

    QPanelTimelineScrollArea* stripView() const { return m_strip; }
    QPanelTimelineArea* timelineArea() const { return m_area; }
    QPanelsPaletteToolbarWidget* panelsToolbar() const { return m_panelsToolbar; }
    QPanelsTagColorsPaletteToolbarWidget* tagToolbar() const { return m_tagToolbar; }
    QToolButton* button(const char* objectName) const;
    QAction* fixedAction() const { return m_fixedAction; }
    QAction* customAction() const { return m_customAction; }
    const std::vector<QAction*>& toolActions() const { return m_toolActions; }
    // The width compaction last applied.
    const TimelineRules::Compaction& compaction() const { return m_compaction; }

    int viewMode = TimelineRules::defaultViewMode;
    int thumbnailTool = TimelineRules::defaultThumbnailTool;
    bool thumbnailSnap = TimelineRules::defaultThumbnailSnap;
    int timelineTool = TimelineRules::defaultTimelineTool;
    float timelineZoom = TimelineRules::defaultTimelineZoom;
    std::vector<float> zoomLevels;

public slots:
    void delayedUpdateUI() { updateUI(); }
    void setThumbnailsToolButton(bool on);
    void setTimelineToolButton(bool on);
    void setPlayToolButton();
    void setRewindToolButton();
    void setFastForwardToolButton();
    void setFixedplaybackTypeAction();
    void setCustomplaybackTypeAction();
    void setAudioMuteToolButton(bool on);
    void setLoopToolButton(bool on);
    void setSnapToolButton(bool on);
    void setSpeedSpinBox(double value);
    void setZoomSpinBox(double value);
    void setZoomInToolButton();
    void setZoomOutToolButton();
    void setThumbnailCursorToolButton(bool);
    void setThumbnailHandToolButton(bool);
    void setTimelineTool(int tool);
    void setTimelineCursorToolButton(bool);
    void setTimelineRippleToolButton(bool);
    void setTimelineRollToolButton(bool);
    void setTimelineRazorToolButton(bool);
    void setTimelineHandToolButton(bool);
    void setCursorTimelineToolAction();
    void setRippleTimelineToolAction();
    void setRollTimelineToolAction();
    void setRazorTimelineToolAction();
    void setHandTimelineToolAction();
    void setAudioInfoToolButton();
    void setAudioDeleteToolButton();
    void setThumbnailsScrollBar(int) { updateUI(); }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showPanelAtEnd(bool last);
    void applyCompaction();
    void applyCompaction(const TimelineRules::Compaction& compaction);

    TimelineWorkspace* m_workspace = nullptr;
    QFrame* m_frame = nullptr;
    QPanelTimelineScrollArea* m_strip = nullptr;
    QPanelTimelineArea* m_area = nullptr;
    QPanelsTagColorsPaletteToolbarWidget* m_tagToolbar = nullptr;
    QPanelsPaletteToolbarWidget* m_panelsToolbar = nullptr;
    QAction* m_fixedAction = nullptr;
    QAction* m_customAction = nullptr;
    std::vector<QAction*> m_toolActions;
    QDoubleSpinBox* m_speed = nullptr;
    QDoubleSpinBox* m_zoom = nullptr;
    TimelineRules::Compaction m_compaction;
    bool m_compacting = false;
    // The row's need and the palette's width the last compaction left.
    int m_compactedNeed = -1;
    int m_compactedWidth = -1;
    bool m_delayedPending = false;
    int m_laidOutMode = -1000;
};
