#pragma once
#include <QFrame>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <string>

class QPaletteTabWidget;
class QPaletteTitleBarWidget;
class QPaletteWidget;
class QScreen;
class QWorkspacePaletteDockBaseWidget;

// The frame around one palette tab widget: a frameless floating tool window
// with its own title bar and resize borders, or a child of a palette dock
// showing only a small move handle. It takes its size limits from its current
// palette, remembers its floating position per palette and keeps itself on a
// screen.
class QPaletteWindow : public QFrame {
    Q_OBJECT
public:
    // The answers of the resize hit test: which border a point of the window
    // lies on (0 when none; the values of the window system's hit codes).
    enum HitTest {
        HitNone = 0,
        HitLeft = 10,
        HitRight = 11,
        HitTop = 12,
        HitTopLeft = 13,
        HitTopRight = 14,
        HitBottom = 15,
        HitBottomLeft = 16,
        HitBottomRight = 17
    };
    // The border under a point dx, dy from the window's top left, for a
    // window w x h (physical pixels): 11-pixel bands left, right and bottom,
    // a 5-pixel band at the top; the corners first; dx = 0 and dy = 0 lie
    // outside every band.
    static HitTest resizeHitTest(int dx, int dy, int w, int h);
    static Qt::Edges edgesFor(HitTest hit);
    // Size limits of a floating window around its current palette.
    static QSize minimumWindowSize(const QSize& paletteMinimum, bool collapsed);
    static QSize maximumWindowSize(const QSize& paletteMaximum, bool collapsed);
    // The size of a window around a palette of that size: floating with its
    // title bar and tab bar, or docked with the tab bar only.
    static QSize windowSizeFor(const QSize& paletteSize, bool docked);
    // Whether a window at `geometry` can still be grabbed: its top-left or
    // top-right 20 x 20 box lies wholly inside one of the areas.
    static bool reachable(const QRect& geometry, const QList<QRect>& availableAreas);
    // Where the title bar and the tab widget go in a window of `size`.
    static QRect titleBarGeometry(const QSize& size, bool docked);
    static QRect tabWidgetGeometry(const QSize& size, bool docked);

    QPaletteWindow(QPaletteTabWidget* tabWidget, QWidget* parent);
    ~QPaletteWindow() override;
    // A new window; a non-empty identifier replaces the generated one.
    static QPaletteWindow* create(QPaletteTabWidget* tabWidget, QWidget* parent, const std::string& identifier);

    const QString& identifier() const { return m_identifier; }
    QPaletteTabWidget* tabWidget() const { return m_tabWidget; }
    QPaletteTitleBarWidget* titleBar() const { return m_titleBar; }
    QPaletteWidget* currentPalette() const;

    // Docked when its parent is a palette dock.
    static bool isInPaletteDock(const QWidget* widget);
    static QWorkspacePaletteDockBaseWidget* paletteDock(const QWidget* widget);
    // The native window's size (frame included) in logical pixels, or the
    // widget's size without one.
    static QSize windowFrameSize(const QWidget* widget);
    // Moves the widget's top left to the point in native (physical) screen
    // coordinates.
    static void moveWindowTo(QWidget* widget, const QPoint& nativePoint);

    // Switches the title bar between its floating and docked forms when the
    // window's state changed.
    void updateTitleBar();
    // Makes the window a plain child of the dock: one reparent, since each
    // applies the window's style sheet to its whole tree again.
    void dockInto(QWidget* dock);
    void applyMinMaxSize();
    // Resizes the window to its current palette's size plus its frame.
    void updateUI();
    void layoutContents(int width, int height);
    virtual void ensureOnScreen();
    virtual void setTitle(const QString& title);
    // After an undock: follow the cursor until the left button is released.
    void startDeferredMove(const QPoint& pressOffset);
    // The next show keeps this geometry instead of moving the window to its
    // palette's remembered or default position.
    void setOpeningGeometry(const QRect& geometry);

public slots:
    void updatePosition();
    void windowScreenChanged(QScreen* screen);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Presses on the resize borders of a floating window start the window
    // system's resize; they arrive at the native window before any child.
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    QString m_identifier;
    QPaletteTitleBarWidget* m_titleBar = nullptr;
    QPaletteTabWidget* m_tabWidget = nullptr;
    QScreen* m_lastScreen = nullptr;
    QPoint m_dragOffset;
    bool m_opensPlaced = false;
};
