#pragma once
#include <QPointer>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <deque>

class QPaletteTabButtonBarWidget;
class QPaletteWidget;
class QMimeData;
class QPaletteWindow;
class QToolButton;

// The pages of one palette window: an ordered list of palettes of which one
// is current, a painted tab bar, a collapse button that folds the window
// down to its tab bar, and the page area that shows the current palette.
// Palette tabs dragged from another tab widget of the same group drop here.
class QPaletteTabWidget : public QWidget {
    Q_OBJECT
public:
    // The highlight over the tab widget while a palette drag hovers.
    class Overlay : public QWidget {
    public:
        explicit Overlay(QWidget* parent);

    protected:
        void paintEvent(QPaintEvent* event) override;
    };

    // Where the children go for a tab widget of `size`: the tab bar is
    // narrower in a dock, where the window's move handle takes the top
    // right; the page keeps to its limits even past the tab widget.
    struct Layout {
        QRect background, collapseButton, tabBar, pageArea, page;
    };
    static Layout layoutFor(const QSize& size, bool inDock, const QSize& pageMinimum, const QSize& pageMaximum);
    static constexpr int tabBarHeight = 27;
    static constexpr int pageTop = 23;

    explicit QPaletteTabWidget(QWidget* parent);
    ~QPaletteTabWidget() override;

    void prependPage(QPaletteWidget* page);
    void addPage(QPaletteWidget* page);
    // Removes the first page of that title; false when none has it.
    bool removePage(const QString& title, bool closeWindowIfEmpty, bool updatePages);
    bool removePageAt(uint64_t index, bool closeWindowIfEmpty, bool updatePages);
    // Forgets every page without refreshing.
    void removeAllPages();

    uint64_t count() const { return m_pages.size(); }
    uint64_t currentIndex() const { return m_currentIndex; }
    // Stores the index unchecked and refreshes.
    void setCurrentIndex(uint64_t index);
    QPaletteWidget* currentPage() const { return pageAt(m_currentIndex); }
    QPaletteWidget* pageAt(uint64_t index) const;
    QString pageTitle(uint64_t index) const;
    bool containsPage(const QPaletteWidget* page) const;
    const std::deque<QPointer<QPaletteWidget>>& pages() const { return m_pages; }

    bool isCollapsed() const { return m_collapsed; }
    void setCollapsed(bool collapsed);

    QPaletteWindow* paletteWindow() const { return m_paletteWindow; }
    void setPaletteWindow(QPaletteWindow* window);

    // Shows the current page (unless collapsed), hides the others, and has
    // the window and its dock follow the current page's limits.
    void updatePages();
    void updateUI();

    // The press state of the tab bar, kept here.
    bool tabPressed() const { return m_tabPressed; }
    void setTabPressed(bool pressed) { m_tabPressed = pressed; }
    QPoint pressPosition() const { return m_pressPosition; }
    void setPressPosition(const QPoint& position) { m_pressPosition = position; }
    uint64_t pressedIndex() const { return m_pressedIndex; }
    void setPressedIndex(uint64_t index) { m_pressedIndex = index; }

    QPaletteTabButtonBarWidget* tabButtonBar() const { return m_tabButtonBar; }
    QToolButton* collapseButton() const { return m_collapseButton; }
    Overlay* dropOverlay() const { return m_dropOverlay; }

public slots:
    // Connected to the collapse button: flips the collapsed state.
    void setTabBarCollapseButton(bool checked);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void layoutChildren(const QSize& size);
    void updateCollapseIcon();
    // The palette a drag names, when it may become a page here.
    QPaletteWidget* droppablePalette(const QMimeData* data) const;

    QPaletteWindow* m_paletteWindow = nullptr;
    uint64_t m_currentIndex = 0;
    bool m_collapsed = false;
    // The palette registry owns the palettes and may delete them first, at
    // quit: a page held here then reads as null.
    std::deque<QPointer<QPaletteWidget>> m_pages;
    QPaletteTabButtonBarWidget* m_tabButtonBar = nullptr;
    QToolButton* m_collapseButton = nullptr;
    QWidget* m_tabBarBackground = nullptr;
    QWidget* m_pageArea = nullptr;
    Overlay* m_dropOverlay = nullptr;
    bool m_tabPressed = false;
    QPoint m_pressPosition;
    uint64_t m_pressedIndex = 0;
};
