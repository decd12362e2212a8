/*
 * Puts seven tool buttons, and an option strip for each tool, into one palette that follows shared
 * settings. Showing the page and a tool change both end in updateUI, so that one method has to
 * bring the widgets in line with the settings from either route. The palette holds plain pointers
 * to its widgets, its own context member, and a separate flag for whether the options are
 * unfolded.
 */
#pragma once
#include "StageToolsSettings.h"
#include "UI/Palettes/QPaletteWidget.h"
#include "UI/Palettes/Stage/StagePaletteContext.h"
#include <array>

class QFrame;
class QStageToolsOptionStrip;
class QToolButton;

// The "Stage Tools" palette: seven tool buttons mirroring the shared stage
// tool settings' current tool, and the current tool's option strip below a
// label that folds it away. The tool changes only through the workspace.
class QStageToolsPaletteWidget : public QPaletteWidget {
    Q_OBJECT
public:
    QStageToolsPaletteWidget(QWidget* parent, const StagePaletteContext& context);
    ~QStageToolsPaletteWidget() override;

    static constexpr const char* paletteTitle = "Stage Tools";

    QString title() const override { return paletteTitle; }
    QString shortTitle() const override { return "Stage Tools"; }
    QString abbreviatedTitle() const override { return "St Tools"; }
    QString description() const override;
    QSize minimumPaletteSize() const override;
    QSize maximumPaletteSize() const override;
    // The default follows the minimum, so raising the minimum size raises the default with it.
    QSize defaultPaletteSize() const override { return minimumPaletteSize(); }
    QPoint defaultPalettePosition() const override { return QPoint(200, 300); }
    bool isStandardPalette() const override { return true; }
    int paletteGroup() const override { return 0; }
    void pageShown() override { updateUI(); }
    void updateTools() override { updateUI(); }
    void updateUI() override;
    // Does nothing, so a reset leaves the folded or unfolded state as it is.
    void resetUISettings(const std::string&) override {}
    void loadUISettings(const std::string& workspace) override;
    void saveUISettings(const std::string& workspace) override;
    void initTooltips() override;

    // Button and strip of a tool 1-7; null otherwise.
    QToolButton* toolButton(StageToolMode tool) const;
    QStageToolsOptionStrip* toolStrip(StageToolMode tool) const;
    bool settingsVisible() const { return m_showSettings; }

    QToolButton* toolSettingsVisibilityToolButton = nullptr;
    QFrame* toolSettingsFrame = nullptr;

public slots:
    void setSelectToolButton(bool checked);
    void setTranslateToolButton(bool checked);
    void setRotationToolButton(bool checked);
    void setScaleToolButton(bool checked);
    void setMovePivotToolButton(bool checked);
    void setMoveLookAtToolButton(bool checked);
    void setMagicTransformToolButton(bool checked);
    void setToolSettingsVisibilityToolButton();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildForm();
    void toolButtonToggled(StageToolMode tool, bool checked);

    StagePaletteContext m_context;
    // The empty braces start each entry as null, so a lookup made before the form is built finds
    // no button rather than a stray pointer.
    std::array<QToolButton*, 7> m_buttons{};
    std::array<QStageToolsOptionStrip*, 7> m_strips{};
    // Options start unfolded until a slot or loaded workspace settings say otherwise.
    bool m_showSettings = true;
};
