#pragma once
#include <QBrush>
#include <QList>
#include <QPen>
#include <QRect>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <vector>

class QPaletteTabWidget;

// The tab bar of a palette tab widget: one painted tab per page, titles
// chosen so the tabs fit, a click that changes the page or folds the tab
// widget, and a drag of more than 8 pixels that moves the palette to another
// tab widget or into a new floating window.
class QPaletteTabButtonBarWidget : public QWidget {
    Q_OBJECT
public:
    struct PainterSettings {
        QBrush brush;
        QPen borderPen;
        QPen textPen;
        int cornerRadius = 2;
        int textTopInset = 0;
        int textBottomInset = 3;
        int leftPadding = 5;
        int rightPadding = 5;
        int topMargin = 4;
        int bottomMargin = 3;
    };

    enum class TitleKind { Full, Short, Abbreviated };
    // Full titles when their tabs together are narrower than the bar, else
    // short titles when those are, else abbreviated ones. The widths are
    // those of whole tabs, padding included.
    static TitleKind chooseTitles(const std::vector<int>& fullWidths, const std::vector<int>& shortWidths,
                                  int barWidth);
    // The widths of tabs laid side by side, one pixel apart, cut down to fit
    // the bar: the widest give way first, so that each takes at most an equal
    // share of what the narrower ones leave. Tabs that fit keep their widths.
    static std::vector<int> fitTabWidths(const std::vector<int>& widths, int barWidth);
    // A press moved by more than this many pixels becomes a drag; up to it,
    // the release is a click.
    static constexpr float dragDistance = 8.0f;
    static float pressDistance(const QPoint& press, const QPoint& now);
    // Whether a palette drag that ended with `result` left its palette in no
    // tab widget, so that it must open in a window of its own. A tab
    // widget's drop ends as a move; but a drop target that sets an action
    // the drag does not offer (the canvas view copies) also ends as a move
    // on X, so a move counts only when a tab widget holds the palette.
    static bool tornOut(Qt::DropAction result, bool inTabWidget);
    // The tab font: a push button's font as Heebo, 12 pixels, extra bold.
    static QFont tabFont();

    explicit QPaletteTabButtonBarWidget(QPaletteTabWidget* tabWidget);
    ~QPaletteTabButtonBarWidget() override;

    // Tab rectangles of the last paint, in page order.
    const QList<QRect>& tabRects() const { return m_tabRects; }
    // The text each tab shows, as last painted: a title, a short or
    // abbreviated one, or an elided one.
    const QStringList& tabTexts() const { return m_tabTexts; }
    const PainterSettings& currentTabSettings() const { return *m_currentTabSettings; }
    const PainterSettings& pressedTabSettings() const { return *m_pressedTabSettings; }
    const PainterSettings& normalTabSettings() const { return *m_normalTabSettings; }

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    const PainterSettings& settingsFor(uint64_t index) const;
    void startPaletteDrag(QMouseEvent* event);

    std::shared_ptr<PainterSettings> m_currentTabSettings;
    std::shared_ptr<PainterSettings> m_pressedTabSettings;
    std::shared_ptr<PainterSettings> m_normalTabSettings;
    QList<QRect> m_tabRects;
    QStringList m_tabTexts;
    QPaletteTabWidget* m_tabWidget;
};
