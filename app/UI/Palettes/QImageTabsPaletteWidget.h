#pragma once
#include "UI/Palettes/QPaletteWidget.h"
#include <string>

class Panel;
class QTabBar;
class QToolButton;

// The "Open Images" palette of the paint product: one tab per open image
// (a panel of the project), labelled with its file name and a "*" while it
// has unsaved changes. Tabs switch, close and create images.
class QImageTabsPaletteWidget : public QPaletteWidget {
    Q_OBJECT
public:
    // The file name of the path after its last "/" or "\" (or its drive
    // colon), else the panel's name when that is empty; "*" appended while
    // changed since the last save.
    static QString tabLabel(const std::string& filePath, const std::string& name, bool changed);
    static QString tabLabel(const Panel& panel);

    explicit QImageTabsPaletteWidget(QWidget* parent);
    ~QImageTabsPaletteWidget() override;

    static constexpr const char* paletteTitle = "Open Images";

    QString title() const override { return paletteTitle; }
    QString description() const override { return "."; }
    QSize minimumPaletteSize() const override { return QSize(450, 35); }
    QSize maximumPaletteSize() const override { return QSize(4000, 35); }
    QSize defaultPaletteSize() const override { return QSize(450, 35); }
    QPoint defaultPalettePosition() const override { return QPoint(200, 300); }
    bool isStandardPalette() const override { return true; }
    int paletteGroup() const override { return 1; }
    void pageShown() override {}
    void updateProject() override { updateCanvas(); }
    void updateCanvas() override { updateUI(); }
    // Reconciles the tabs with the project's panels without switching
    // panels: gone panels lose their tab, new ones get one at the end.
    void updateUI() override;
    void resetUISettings(const std::string&) override {}
    void loadUISettings(const std::string&) override {}
    void saveUISettings(const std::string&) override {}
    void initTooltips() override;

    QTabBar* tabBar() const { return m_tabBar; }
    QToolButton* newToolButton() const { return m_newToolButton; }

public slots:
    void setTabCurrentChanged(int index);
    void setTabCloseRequested(int index);
    void setNewToolButton();

private:
    QTabBar* m_tabBar = nullptr;
    QToolButton* m_newToolButton = nullptr;
};
