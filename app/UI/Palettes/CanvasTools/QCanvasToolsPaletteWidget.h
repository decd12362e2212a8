#pragma once
#include "CanvasToolsSettingsData.h"
#include "UI/Palettes/QPaletteWidget.h"
#include <array>

class QFrame;
class QCanvasToolsOptionPage;
class QToolButton;
class QVBoxLayout;

// The "Canvas Tools" palette: one button per canvas tool and, below a
// toggle showing its title, the current tool's option page. Tool and
// options live in the shared canvas tool settings; the tool changes only
// through the workspace, never here.
class QCanvasToolsPaletteWidget : public QPaletteWidget {
    Q_OBJECT
public:
    explicit QCanvasToolsPaletteWidget(QWidget* parent);
    ~QCanvasToolsPaletteWidget() override;

    static constexpr const char* paletteTitle = "Canvas Tools";

    QString title() const override { return paletteTitle; }
    QString description() const override;
    QSize minimumPaletteSize() const override;
    QSize maximumPaletteSize() const override;
    QSize defaultPaletteSize() const override { return minimumPaletteSize(); }
    QPoint defaultPalettePosition() const override { return QPoint(200, 200); }
    bool isStandardPalette() const override { return true; }
    int paletteGroup() const override { return 0; }
    void pageShown() override { updateUI(); }
    void updateTools() override { updateUI(); }
    void updateUI() override;
    void resetUISettings(const std::string& workspace) override;
    void loadUISettings(const std::string& workspace) override;
    void saveUISettings(const std::string& workspace) override;
    void initTooltips() override;

    // Button and page of a tool 1-15; null otherwise.
    QToolButton* toolButton(CanvasToolMode tool) const;
    // The tool's option page; null for no tool.
    QCanvasToolsOptionPage* toolPage(CanvasToolMode tool);

    bool settingsVisible() const { return m_settingsVisible; }

    QToolButton* toolSettingsVisibilityToolButton = nullptr;
    QFrame* toolSettingsFrame = nullptr;

public slots:
    void setHandToolButton(bool checked);
    void setZoomToolButton(bool checked);
    void setPaintToolButton(bool checked);
    void setEraserToolButton(bool checked);
    void setPaintBucketToolButton(bool checked);
    void setGradientToolButton(bool checked);
    void setEyedropperBucketToolButton(bool checked);
    void setTranslateToolButton(bool checked);
    void setTransformToolButton(bool checked);
    void setDistortToolButton(bool checked);
    void setSelectRectangleToolButton(bool checked);
    void setSelectLassoToolButton(bool checked);
    void setSelectMagicWandToolButton(bool checked);
    void setTextToolButton(bool checked);
    void setCropToolButton(bool checked);
    void setToolSettingsVisibilityToolButton();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildForm();
    void toolButtonToggled(CanvasToolMode tool, bool checked);
    // Unchecks every other button and hides every page.
    void clearToolPages(CanvasToolMode tool);
    // Enabled only with a current panel in the canvas view, not playing.
    bool toolsUsable() const;
    int currentPageHeight() const;

    std::array<QToolButton*, 15> m_buttons{};
    QCanvasToolsOptionPage* makePage(CanvasToolMode tool);
    std::array<QCanvasToolsOptionPage*, 15> m_pages{};
    QVBoxLayout* m_pageLayout = nullptr;
    bool m_settingsVisible = true;
};
