#pragma once
#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>
#include <string>

class QAbstractButton;
class QPaletteTabWidget;

// The base of every palette: a widget shown as a page of a palette tab
// widget, with its titles, size limits, change notifications and the load,
// save and reset of its per-workspace settings. The application creates each
// palette once and keeps it under its title, which is its identity
// everywhere (settings group, drag payload, usage events).
class QPaletteWidget : public QWidget {
    Q_OBJECT
public:
    // The palette drag: the title as Latin-1 bytes.
    static constexpr const char* mimeType = "application/x-quillmere-palette";
    static QByteArray encodeDragTitle(const QString& title);
    // The bytes up to the first zero byte (or the end), as Latin-1.
    static QString decodeDragTitle(const QByteArray& data);
    // "UI/" + workspace + "/" + title + "/".
    static QString settingsGroup(const std::string& workspace, const QString& title);

    explicit QPaletteWidget(QWidget* parent);
    ~QPaletteWidget() override;

    virtual QString title() const = 0;
    // Shown on the tab when the full titles do not fit.
    virtual QString shortTitle() const;
    // Shown when the short titles do not fit either.
    virtual QString abbreviatedTitle() const;
    virtual QString description() const = 0;
    virtual QSize minimumPaletteSize() const = 0;
    virtual QSize maximumPaletteSize() const = 0;
    virtual QSize defaultPaletteSize() const = 0;
    virtual QPoint defaultPalettePosition() const = 0;
    // Only windows whose current palette answers true may dock.
    virtual bool isStandardPalette() const = 0;
    // A tab may be dropped only on a tab widget whose current page has the
    // same group.
    virtual int paletteGroup() const = 0;
    virtual void pageShown() = 0;
    // What changed in the application; a palette overrides only what it shows.
    virtual void updateProject() {}
    // Playback moved to another frame and nothing else changed: a palette
    // that follows the played frame repaints only what shows it.
    virtual void updatePlaybackFrame() { updateProject(); }
    virtual void updateAssets() {}
    virtual void updateCanvas() {}
    virtual void updateCurrentLayer() {}
    virtual void updateStage() {}
    virtual void updateStageSelection() {}
    virtual void updateTools() {}
    virtual void updateUI() {}
    // Removes the whole settings group of the workspace, derived keys too.
    virtual void resetUISettings(const std::string& workspace);
    // Resizes the palette to its stored size (the default size when none).
    virtual void loadUISettings(const std::string& workspace);
    virtual void saveUISettings(const std::string& workspace);
    virtual void updateCollapseButton(bool expanded, QAbstractButton* button);
    virtual void initTooltips();

    // The tab widget holding the palette as a page; null when none. Only the
    // tab widget sets it.
    QPaletteTabWidget* tabWidget() const { return m_tabWidget; }
    void setTabWidget(QPaletteTabWidget* tabWidget) { m_tabWidget = tabWidget; }
    // After the size limits changed: re-lays out the window or dock that
    // shows the palette, when it is that window's current palette.
    void updateWindowLayout();

    // Installed on the application while a palette tab is dragged: every
    // widget then accepts the palette drag; a drop ends as a link outside
    // palette tab widgets (which set move themselves).
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QPaletteTabWidget* m_tabWidget = nullptr;
};
