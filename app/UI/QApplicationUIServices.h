#pragma once
#include <QColor>
#include <QString>
#include <memory>
#include <string>

class DrawSkiaStyle;
class QPaletteTabWidget;
class QPaletteWidget;
class QPaletteWindow;
class QPoint;
class QWidget;

// What the program's widgets ask of the application object beyond the
// library's Application: the palette table and the palette windows, the main
// window, the current workspace layout, the shared drawing style, the rich
// tooltip and usage events. The program's application object implements it
// beside Application; widgets find it through Application::current().
class QApplicationUIServices {
public:
    virtual ~QApplicationUIServices();

    // The running application's services, or null when it has none (a
    // program part used without the full application).
    static QApplicationUIServices* current();
    // Pixel ratio of the screen under the widget's centre; 1 for a null
    // widget or when no screen is there.
    static float devicePixelRatio(const QWidget* widget);
    // The current services' drawing style for the custom-painted views, or a
    // plain one where there are none (tests, start-up).
    static std::shared_ptr<DrawSkiaStyle> currentDrawSkiaStyle();

    // The palette registered under the title, or null.
    virtual QPaletteWidget* paletteWidget(const QString& title) = 0;
    // The same, null for a palette not made yet (so not on screen either):
    // asking whether one shows does not make it.
    virtual QPaletteWidget* madePaletteWidget(const QString& title) { return paletteWidget(title); }
    // A new, registered and hidden floating window for the tab widget; null
    // for a null tab widget.
    virtual QPaletteWindow* createPaletteWindow(QPaletteTabWidget* tabWidget) = 0;
    // The palette window registered under the identifier, or null.
    virtual QPaletteWindow* paletteWindow(const QString& identifier) = 0;
    // Forgets the window of that identifier; the window itself stays.
    virtual void removePaletteWindow(const QString& identifier) = 0;
    // The main window: the parent of floating palette windows; null before
    // it exists.
    virtual QWidget* workspaceWindow() = 0;
    // The name of the current workspace layout ("Canvas", "Stage", ...).
    virtual std::string currentWorkspace() = 0;
    // Drop indicators paint with it; opaque.
    virtual QColor highlightColor() = 0;
    virtual std::shared_ptr<DrawSkiaStyle> drawSkiaStyle() = 0;
    // Shows the rich text in the shared tooltip window near the point.
    virtual void showToolTip(const QString& richText, const QPoint& globalPos) = 0;
    // One usage event with one segment and the count 1.
    virtual void recordEvent(const std::string& key, const std::string& segment, const std::string& value) = 0;

    // currentWorkspace of the running services, "Canvas" without them.
    static std::string workspaceName();
};
