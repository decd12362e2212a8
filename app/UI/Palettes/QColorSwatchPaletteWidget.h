#pragma once
#include "UI/Colors/QColorSwatchWidget.h"
#include "UI/Palettes/QPaletteWidget.h"
#include <QPoint>
#include <map>
#include <memory>
#include <string>

class QColorSwatchContextMenu;
class QColorSwatchesScrollArea;
class QFrame;
class QQuickColorSwatchesWidget;
class QToolButton;
class QVBoxLayout;

// The palette's widgets, by the names the help texts and tests use.
struct Ui_ColorSwatchPaletteWidget {
    QVBoxLayout* verticalLayout = nullptr;
    QToolButton* favouritesVisibilityToolButton = nullptr;
    QWidget* favouriteWidget = nullptr;
    QWidget* quickSwatchViewWidget = nullptr;
    QToolButton* swatchesVisibilityToolButton = nullptr;
    QFrame* swatchViewFrame = nullptr;
    QWidget* toolBarWidget = nullptr;
    QToolButton* moreToolButton = nullptr;
    QToolButton* importToolButton = nullptr;
    QToolButton* exportToolButton = nullptr;
    QToolButton* webToolButton = nullptr;
    QToolButton* deleteToolButton = nullptr;
    QToolButton* addToolButton = nullptr;

    void setupUi(QWidget* form);
};

// The "Colour Swatches" palette: the favourite colours, the swatch library
// as a painted grid, and a tool bar to import and export ".aco" swatch
// files, add a swatch from the current tool colour and delete a dragged one.
class QColorSwatchPaletteWidget : public QPaletteWidget, public Ui_ColorSwatchPaletteWidget {
    Q_OBJECT
public:
    // The folder part of a path: everything up to and including its last
    // separator ("/" or "\"); empty without one.
    static QString folderOf(const QString& path);

    explicit QColorSwatchPaletteWidget(QWidget* parent);
    ~QColorSwatchPaletteWidget() override;

    static constexpr const char* paletteTitle = "Colour Swatches";

    QString title() const override { return paletteTitle; }
    QString description() const override;
    QSize minimumPaletteSize() const override;
    QSize maximumPaletteSize() const override;
    QSize defaultPaletteSize() const override { return QSize(220, 300); }
    QPoint defaultPalettePosition() const override { return QPoint(200, 300); }
    bool isStandardPalette() const override { return true; }
    int paletteGroup() const override { return 0; }
    void pageShown() override { updateUI(); }
    void updateTools() override { updateUI(); }
    void updateUI() override;
    void resetUISettings(const std::string& workspace) override;
    void loadUISettings(const std::string& workspace) override;
    void saveUISettings(const std::string& workspace) override;
    void initTooltips() override;

    bool favouritesShown() const { return m_favouritesShown; }
    bool libraryShown() const { return m_libraryShown; }
    QColorSwatchesScrollArea* scrollArea() const { return m_scrollArea; }
    QQuickColorSwatchesWidget* quickSwatches() const { return m_quickSwatches; }
    QColorSwatchContextMenu* contextMenu() const { return m_contextMenu; }

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void setFavouritesVisibilityToolButton();
    void setSwatchesVisibilityToolButton();
    void setLayersScrollBar(int value);
    void setAddPushButton();
    void setWebPushButton();
    void setImportPreset();
    void setExportPreset();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent*) override {}
    void showEvent(QShowEvent* event) override;

private:
    // Scroll offset, repaint and scroll range of the grid.
    void refreshGrid();
    // The Add or Delete button's answer to a dropped grid swatch.
    bool buttonDropEvent(QToolButton* button, QEvent* event);

    bool m_favouritesShown = false;
    bool m_libraryShown = true;
    std::map<std::string, std::shared_ptr<QColorSwatchWidget>> m_pressedSwatchWidgets;
    QColorSwatchContextMenu* m_contextMenu = nullptr;
    QColorSwatchesScrollArea* m_scrollArea = nullptr;
    QQuickColorSwatchesWidget* m_quickSwatches = nullptr;
    ColorSwatchPress m_press;
};
