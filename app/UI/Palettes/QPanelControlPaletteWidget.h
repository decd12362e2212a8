#pragma once
#include "UI/Palettes/QPaletteWidget.h"

class QAction;
class QDoubleSpinBox;
class QPanelsPaletteToolbarWidget;
class QPanelsTagColorsPaletteToolbarWidget;
class QToolButton;

// The "Panel Control" palette: one row to rewind and fast-forward through the
// panels, switch sound and looping, choose fixed or custom panel durations
// and the frames per panel under fixed ones, with the panels and tag colour
// toolbars at its right end, made more compact step by step while the row
// is wider than the palette. Everything it changes lives in the project's
// settings.
class QPanelControlPaletteWidget : public QPaletteWidget {
    Q_OBJECT
public:
    explicit QPanelControlPaletteWidget(QWidget* parent);
    ~QPanelControlPaletteWidget() override;

    static constexpr const char* paletteTitle = "Panel Control";

    QString title() const override { return paletteTitle; }
    QString description() const override;
    QSize minimumPaletteSize() const override { return QSize(600, 28); }
    QSize maximumPaletteSize() const override { return QSize(100000, 28); }
    QSize defaultPaletteSize() const override { return QSize(800, 28); }
    QPoint defaultPalettePosition() const override { return QPoint(200, 300); }
    bool isStandardPalette() const override { return true; }
    int paletteGroup() const override { return 1; }
    void pageShown() override { updateUI(); }
    void updateProject() override { updateUI(); }
    void updateCanvas() override { updateUI(); }
    void updateCurrentLayer() override { updateUI(); }
    void updateStage() override { updateUI(); }
    void updateUI() override;
    void initTooltips() override;
    // The base's size, and a log line: the palette stores nothing of its own.
    void loadUISettings(const std::string& workspace) override;
    void saveUISettings(const std::string& workspace) override;
    void resetUISettings(const std::string& workspace) override;

    QToolButton* button(const char* objectName) const;
    QDoubleSpinBox* speedSpinBox() const { return m_speed; }
    QAction* fixedAction() const { return m_fixed; }
    QAction* customAction() const { return m_custom; }
    QPanelsPaletteToolbarWidget* panelsToolbar() const { return m_panelsToolbar; }
    QPanelsTagColorsPaletteToolbarWidget* tagToolbar() const { return m_tagToolbar; }
    // How compact the toolbars are: 0 as built; 1 short labels; 2 also the
    // numbering menus; 3 also the tag menu.
    int compactLevel() const { return m_compactLevel; }

public slots:
    void setPlayToolButton();
    void setRewindToolButton();
    void setFastForwardToolButton();
    void setAudioMuteToolButton(bool on);
    void setLoopToolButton(bool on);
    void setSpeedSpinBox(double value);
    void setFixedplaybackTypeAction();
    void setCustomplaybackTypeAction();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The least compact level at which the row fits the palette's width.
    void fitToolbars();
    void setCompactLevel(int level);
    void setPlaybackType(int type);
    void showPanelAtEnd(bool last);
    QDoubleSpinBox* m_speed = nullptr;
    QAction* m_fixed = nullptr;
    QAction* m_custom = nullptr;
    QPanelsTagColorsPaletteToolbarWidget* m_tagToolbar = nullptr;
    QPanelsPaletteToolbarWidget* m_panelsToolbar = nullptr;
    QWidget* m_bar = nullptr;
    int m_compactLevel = 0;
};
