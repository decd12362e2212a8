#pragma once
#include <vector>
#include "UI/Palettes/QPanelPaletteWidgetBase.h"

class QAction;
class QPanelThumbnailsScrollArea;
class QPanelsPaletteToolbarWidget;
class QPanelsTagColorsPaletteToolbarWidget;
class QSlider;
class QToolButton;

// The "Panel Organiser" palette: every panel of the project as a grid of
// thumbnails under a row of view options (which strips a cell shows, the
// mini map and its scale, grouping by episode, scene or shot, the cell size)
// and the sort command. It computes the cell geometry its view lays out and
// keeps the options per workspace.
class QPanelThumbnailsPaletteWidget : public QPanelPaletteWidgetBase {
    Q_OBJECT
public:
    explicit QPanelThumbnailsPaletteWidget(QWidget* parent);
    ~QPanelThumbnailsPaletteWidget() override;

    static constexpr const char* paletteTitle = "Panel Organiser";

    QString title() const override { return paletteTitle; }
    QString description() const override;
    QSize minimumPaletteSize() const override { return QSize(920, 300); }
    QSize maximumPaletteSize() const override { return QSize(5000, 5000); }
    QSize defaultPaletteSize() const override { return QSize(1000, 600); }
    QPoint defaultPalettePosition() const override { return QPoint(200, 300); }
    bool isStandardPalette() const override { return false; }
    int paletteGroup() const override { return 2; }
    void pageShown() override { updatePalette(false); }
    void updateProject() override { updatePalette(true); }
    // Only the cards: the played panel is marked as the current one.
    void updatePlaybackFrame() override;
    void updateCanvas() override { updatePalette(true); }
    void updateCurrentLayer() override { updatePalette(false); }
    void updateStage() override { updatePalette(false); }
    void updateUI() override { updatePalette(false); }
    void loadUISettings(const std::string& workspace) override;
    void saveUISettings(const std::string& workspace) override;
    void resetUISettings(const std::string&) override {}
    void initTooltips() override;

    int panelImageWidth() const override;
    int panelImageHeight() const override;
    int panelWidth() const override;
    int panelHeight() const override;
    bool scrollsVertically() const override { return true; }
    bool isOrganiser() const override { return true; }
    int grouping() const override { return m_grouping; }

    bool miniMapActive() const { return m_miniMapActive; }
    float miniMapRatio() const { return m_miniMapRatio; }
    void updatePalette(bool relayout);
    QPanelThumbnailsScrollArea* view() const { return m_view; }
    QPanelsPaletteToolbarWidget* panelsToolbar() const { return m_panelsToolbar; }
    QPanelsTagColorsPaletteToolbarWidget* tagToolbar() const { return m_tagToolbar; }

    // The selected panels in name order (plain byte comparison) after the
    // panel before the first of them; nothing when fewer than two are
    // selected or two share a name.
    void sortSelectedPanels();

public slots:
    void delayedUpdateUI() { updateUI(); }
    void setZoomHorizontalSlider(int value);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* toggle(const QString& text, const QString& name, bool* flag);
    float canvasRatio() const;

    int m_grouping = 0;
    bool m_miniMapActive = true;
    float m_miniMapRatio = 0.05f;
    QPanelThumbnailsScrollArea* m_view = nullptr;
    // The played panel the cards were last repainted for.
    int m_playbackCardShown = -1;
    std::vector<std::pair<QToolButton*, bool*>> m_toggles;
    QToolButton* m_miniMapButton = nullptr;
    QAction* m_scale10 = nullptr;
    QAction* m_scale5 = nullptr;
    QToolButton* m_groupingButtons[3] = {};
    QSlider* m_zoomSlider = nullptr;
    QToolButton* m_sortButton = nullptr;
    // The set-names and find buttons: text beside the icon when wide.
    std::vector<QToolButton*> m_dialogButtons;
    QPanelsTagColorsPaletteToolbarWidget* m_tagToolbar = nullptr;
    QPanelsPaletteToolbarWidget* m_panelsToolbar = nullptr;
};
