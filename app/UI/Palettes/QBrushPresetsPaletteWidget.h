#pragma once
#include "UI/Palettes/QPaletteWidget.h"

class QBrushPresetContextMenu;
class QBrushPresetsScrollArea;
class QBrushQuickPresetsFrame;
class QFrame;
class QToolButton;

// The "Brush Presets" palette: the favourite brushes strip and the brush
// library list, each of which can be folded away, over a tool bar of more,
// import, export, web, new group, remove and add buttons. The remove button
// only takes brushes dragged from the list; the add button makes a preset
// of the current tool brush or duplicates the brushes dropped on it.
class QBrushPresetsPaletteWidget : public QPaletteWidget {
    Q_OBJECT
public:
    explicit QBrushPresetsPaletteWidget(QWidget* parent);
    ~QBrushPresetsPaletteWidget() override;

    static constexpr const char* paletteTitle = "Brush Presets";

    QString title() const override { return paletteTitle; }
    QString description() const override;
    QSize minimumPaletteSize() const override;
    QSize maximumPaletteSize() const override;
    QSize defaultPaletteSize() const override { return QSize(270, 570); }
    QPoint defaultPalettePosition() const override { return QPoint(300, 200); }
    bool isStandardPalette() const override { return true; }
    int paletteGroup() const override { return 0; }
    void pageShown() override { updateUI(); }
    void updateTools() override { updateUI(); }
    void updateUI() override;
    void resetUISettings(const std::string&) override { updateUI(); }
    void loadUISettings(const std::string& workspace) override;
    void saveUISettings(const std::string& workspace) override;
    void initTooltips() override;

    // The list's BrushPresetsStyle, 1 to 4.
    int previewMode = 4;
    bool favouritesShown() const { return m_favouritesShown; }
    bool libraryShown() const { return m_libraryShown; }

    QBrushPresetsScrollArea* brushList() const { return m_list; }
    QBrushQuickPresetsFrame* favouritesStrip() const { return m_strip; }
    QBrushPresetContextMenu* contextMenu() const { return m_contextMenu.get(); }
    QToolButton* addBrushButton() const { return m_add; }
    QToolButton* deleteBrushButton() const { return m_delete; }

    // While a row is dragged from the list the two buttons take brushes.
    void setButtonsTakeDrops(bool take);

public slots:
    void delayedUpdateUI() { updateUI(); }
    void setFavouritesVisibilityToolButton();
    void setBrushesVisibilityToolButton();
    void setBrushPresetsScrollBar(int) { updateUI(); }
    void setAddPushButton();
    void setAddGroupPushButton();
    void setImportPresetsToolButton();
    void setExportPresetsToolButton();
    void setWebPushButton();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent*) override {}

private:
    bool buttonDrop(QToolButton* button, QEvent* event);

    bool m_favouritesShown = false;
    bool m_libraryShown = true;
    std::unique_ptr<QBrushPresetContextMenu> m_contextMenu;
    QBrushPresetsScrollArea* m_list = nullptr;
    QBrushQuickPresetsFrame* m_strip = nullptr;
    QToolButton* m_favouritesButton = nullptr;
    QToolButton* m_brushesButton = nullptr;
    QWidget* m_favouriteWidget = nullptr;
    QFrame* m_quickFrame = nullptr;
    QFrame* m_brushViewFrame = nullptr;
    QToolButton* m_more = nullptr;
    QToolButton* m_import = nullptr;
    QToolButton* m_export = nullptr;
    QToolButton* m_web = nullptr;
    QToolButton* m_newGroup = nullptr;
    QToolButton* m_delete = nullptr;
    QToolButton* m_add = nullptr;
};
