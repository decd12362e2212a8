/*
 * Paints one tab for each page of the owning tab widget and turns mouse input on the tabs into
 * page changes, folding and palette drags. Each paint rebuilds the tab rectangles, and the press
 * and tooltip handlers test the pointer against them, so they answer for what was last painted.
 * The press itself (flag, global position, index) is kept in the tab widget: a press sets it,
 * moves and releases read it, and a release or the end of a drag clears the flag. A drag takes the
 * page out of its tab widget before it starts and gives it a new window if no tab widget holds it
 * afterwards.
 */
#include "UI/Palettes/QPaletteTabButtonBarWidget.h"
#include "Application.h"
#include "UI/QApplicationUIServices.h"
#include "UI/Palettes/QPaletteTabWidget.h"
#include "UI/Palettes/QPaletteWidget.h"
#include "UI/Palettes/QPaletteWindow.h"
#include "UI/QWidgetUtils.h"
#include "UI/QWorkspaceUIServices.h"
#include "QuillCoreStreams.h"
#include "Workspace.h"
#include "UI/Workspaces/QWorkspacePaletteDockBaseWidget.h"
#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QHelpEvent>
#include <QLinearGradient>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <ostream>

namespace {

std::shared_ptr<QPaletteTabButtonBarWidget::PainterSettings>
makeSettings(QColor top, QColor bottom, QColor border, QColor text, int textTopInset, int topMargin, int bottomMargin) {
    auto s = std::make_shared<QPaletteTabButtonBarWidget::PainterSettings>();
    // In object mode the coordinates run from 0 to 1 over the shape being filled, so one brush
    // fits tabs of any height.
    QLinearGradient gradient(0, 0, 0, 1);
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    s->brush = QBrush(gradient);
    s->borderPen = QPen(border, 1.0);
    s->textPen = QPen(text);
    s->cornerRadius = 2;
    s->textTopInset = textTopInset;
    s->textBottomInset = 3;
    s->leftPadding = 5;
    s->rightPadding = 5;
    s->topMargin = topMargin;
    s->bottomMargin = bottomMargin;
    return s;
}

} // namespace

// Both comparisons are strict: tabs of 60 and 40 in a bar of 100 do not count as fitting and fall
// through to the next kind. The sums start from 0LL so that they are added up as long long and not
// as int.
QPaletteTabButtonBarWidget::TitleKind QPaletteTabButtonBarWidget::chooseTitles(const std::vector<int>& fullWidths,
                                                                               const std::vector<int>& shortWidths,
                                                                               int barWidth) {
    const long long full = std::accumulate(fullWidths.begin(), fullWidths.end(), 0LL);
    if (full < barWidth) return TitleKind::Full;
    const long long shortTotal = std::accumulate(shortWidths.begin(), shortWidths.end(), 0LL);
    if (shortTotal < barWidth) return TitleKind::Short;
    return TitleKind::Abbreviated;
}

// Example: widths 50, 120 and 200 in a bar of 302 leave 300 after two gaps. The shares are 100,
// then 250 / 2 = 125, then 130; only 200 exceeds its share, so the cap is 130 and the result is
// 50, 120, 130. The order of the input is kept, because only the copy is sorted.
std::vector<int> QPaletteTabButtonBarWidget::fitTabWidths(const std::vector<int>& widths, int barWidth) {
    std::vector<int> out = widths;
    const long long gaps = out.empty() ? 0 : static_cast<long long>(out.size()) - 1;
    // A bar narrower than its gaps gives a room of 0, never a negative one, and then the tabs
    // shrink to width 0.
    const long long room = std::max(0LL, barWidth - gaps);
    if (std::accumulate(out.begin(), out.end(), 0LL) <= room) return out;
    // The largest cap at which the capped widths still fit.
    std::vector<int> sorted = widths;
    // Ascending order is what makes the loop right: when a tab exceeds its share, the narrower
    // ones have been paid in full, and those after it are at least as wide, so one cap serves them
    // all.
    std::sort(sorted.begin(), sorted.end());
    long long left = room;
    long long cap = 0;
    // The loop is sure to set the cap, since widths that all stayed within their shares would have
    // fitted and returned above.
    for (size_t i = 0; i < sorted.size(); ++i) {
        // The division rounds down, so the tabs never exceed the room but may leave a few pixels
        // unused: 100 among three tabs gives 33 each.
        const long long share = left / static_cast<long long>(sorted.size() - i);
        if (sorted[i] > share) {
            cap = share;
            break;
        }
        left -= sorted[i];
    }
    for (int& w : out) w = static_cast<int>(std::min<long long>(w, cap));
    return out;
}

// Straight-line distance: a move by (3, 4) is 5 and still a click, one by (6, 6) is about 8.5 and
// a drag.
float QPaletteTabButtonBarWidget::pressDistance(const QPoint& press, const QPoint& now) {
    const float dx = float(now.x() - press.x());
    const float dy = float(now.y() - press.y());
    return std::sqrt(dx * dx + dy * dy);
}

// The push button is a temporary made only to read its font. Painting uses the same font for
// measuring and drawing, which the fitting depends on.
QFont QPaletteTabButtonBarWidget::tabFont() {
    QFont font = QPushButton().font();
    font.setFamily("Heebo");
    font.setPixelSize(12);
    font.setWeight(QFont::ExtraBold);
    return font;
}

QPaletteTabButtonBarWidget::QPaletteTabButtonBarWidget(QPaletteTabWidget* tabWidget)
    : QWidget(tabWidget), m_tabWidget(tabWidget) {
    // The last three numbers are text inset, top margin and bottom margin. The current tab starts
    // 3 pixels down and reaches the bottom of the bar; the others start at 4 and stop 3 pixels
    // short, so the current one stands out as taller.
    m_currentTabSettings =
        makeSettings(QColor(67, 67, 67), QColor(52, 52, 52), QColor(80, 80, 80), QColor(250, 250, 250), 1, 3, 0);
    m_pressedTabSettings =
        makeSettings(QColor(38, 38, 38), QColor(35, 35, 45), QColor(14, 14, 14), QColor(200, 200, 200), 0, 4, 3);
    m_normalTabSettings =
        makeSettings(QColor(48, 48, 48), QColor(45, 45, 45), QColor(34, 34, 34), QColor(175, 175, 175), 0, 4, 3);
}

QPaletteTabButtonBarWidget::~QPaletteTabButtonBarWidget() = default;

// The current tab is tested first, so pressing it does not change its look. The pressed index
// counts only while the flag is set, because a release clears the flag and leaves the index as it
// was.
const QPaletteTabButtonBarWidget::PainterSettings& QPaletteTabButtonBarWidget::settingsFor(uint64_t index) const {
    if (index == m_tabWidget->currentIndex()) return *m_currentTabSettings;
    if (m_tabWidget->tabPressed() && index == m_tabWidget->pressedIndex()) return *m_pressedTabSettings;
    return *m_normalTabSettings;
}

// Works in passes over the pages: measure both title lengths, choose one kind for the whole bar,
// fit the widths, then draw. Each pass skips null pages, so the width lists hold entries for the
// real pages only.
void QPaletteTabButtonBarWidget::paintEvent(QPaintEvent*) {
    if (!m_tabWidget || !isVisible()) return;
    m_tabRects.clear();
    m_tabTexts.clear();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBackground(QBrush(QColor(0, 0, 0, 0)));
    const QFont font = tabFont();
    const QFontMetrics metrics(font);
    painter.setFont(font);
    const QTextOption option(Qt::AlignHCenter | Qt::AlignTop);

    const auto& pages = m_tabWidget->pages();
    std::vector<int> fullWidths, shortWidths;
    for (uint64_t i = 0; i < pages.size(); ++i) {
        if (!pages[i]) continue;
        const PainterSettings& s = settingsFor(i);
        // The extra pixel stands for the gap after the tab: a title 40 wide counts as 51 with its
        // padding. The widths measured for fitting leave it out, since fitTabWidths subtracts the
        // gaps itself.
        fullWidths.push_back(s.leftPadding + s.rightPadding + metrics.horizontalAdvance(pages[i]->title()) + 1);
        shortWidths.push_back(s.leftPadding + s.rightPadding + metrics.horizontalAdvance(pages[i]->shortTitle()) + 1);
    }
    const TitleKind kind = chooseTitles(fullWidths, shortWidths, width());
    auto chosenTitle = [kind](const QPaletteWidget* page) {
        return kind == TitleKind::Full    ? page->title()
               : kind == TitleKind::Short ? page->shortTitle()
                                          : page->abbreviatedTitle();
    };
    // Titles that still do not fit are elided; the tooltip names the page.
    std::vector<int> widths;
    for (uint64_t i = 0; i < pages.size(); ++i) {
        if (!pages[i]) continue;
        const PainterSettings& s = settingsFor(i);
        widths.push_back(s.leftPadding + s.rightPadding + metrics.horizontalAdvance(chosenTitle(pages[i])));
    }
    const std::vector<int> fitted = fitTabWidths(widths, width());

    int x = 0;
    // Indexes the fitted widths, which have no entries for null pages, while i goes on naming the
    // position in the page list.
    size_t shown = 0;
    for (uint64_t i = 0; i < pages.size(); ++i) {
        QPaletteWidget* page = pages[i];
        if (!page) continue;
        const PainterSettings& s = settingsFor(i);
        const int padding = s.leftPadding + s.rightPadding;
        const int fittedWidth = fitted[shown++];
        QString text = chosenTitle(page);
        if (padding + metrics.horizontalAdvance(text) > fittedWidth)
            text = metrics.elidedText(text, Qt::ElideRight, std::max(0, fittedWidth - padding));
        // Elided text can come out narrower than its allowance, and the tab then shrinks to it.
        // The minimum also holds the tab to its fitted width when even the ellipsis is too wide.
        const int tabWidth = std::min(fittedWidth, padding + metrics.horizontalAdvance(text));
        const QRect tab(x, s.topMargin, tabWidth, height() - s.bottomMargin - s.topMargin);
        // Computed from position and size because QRect::bottom() and right() lie one pixel inside
        // these edges.
        const int bottom = tab.y() + tab.height();
        const int right = tab.x() + tab.width();
        QPainterPath path;
        // The two small squares fill in the lower corners, giving a tab that is round at the top
        // and square at the bottom. Winding fill keeps the overlaps solid, and simplified() merges
        // the parts so that the stroke draws no inner edges.
        path.setFillRule(Qt::WindingFill);
        path.addRoundedRect(tab, s.cornerRadius, s.cornerRadius, Qt::AbsoluteSize);
        path.addRect(x, bottom - s.cornerRadius, s.cornerRadius, s.cornerRadius);
        path.addRect(right - s.cornerRadius, bottom - s.cornerRadius, s.cornerRadius, s.cornerRadius);
        const QPainterPath shape = path.simplified();
        painter.fillPath(shape, s.brush);
        painter.strokePath(shape, s.borderPen);

        const QRect textRect(tab.x(), tab.y() + s.textTopInset, tab.width(),
                             tab.height() - s.textBottomInset - s.textTopInset);
        painter.setPen(s.textPen);
        painter.drawText(textRect, text, option);

        if (i == m_tabWidget->currentIndex()) {
            painter.eraseRect(QRect(tab.x(), tab.bottom() + 1, tabWidth + 1, 4));
        } else {
            // The other tabs get a base line in the current tab's border colour; it runs one pixel
            // past the tab to bridge the gap to the next.
            painter.setPen(m_currentTabSettings->borderPen);
            painter.drawLine(QPoint(tab.x(), tab.bottom()), QPoint(tab.right() + 1, tab.bottom()));
        }
        m_tabRects.append(tab);
        m_tabTexts.append(text);
        x += tabWidth + 1;
    }
}

// A press that hits no tab leaves the press state alone. The position is stored in global
// coordinates because the move and release handlers measure from it in global coordinates.
void QPaletteTabButtonBarWidget::mousePressEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    for (qsizetype i = 0; i < m_tabRects.size(); ++i) {
        if (!m_tabRects[i].contains(position)) continue;
        m_tabWidget->setTabPressed(true);
        m_tabWidget->setPressPosition(event->globalPosition().toPoint());
        m_tabWidget->setPressedIndex(uint64_t(i));
        update();
        break;
    }
    QWidget::mousePressEvent(event);
}

void QPaletteTabButtonBarWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (m_tabWidget) {
        if (m_tabWidget->tabPressed() && m_tabWidget->count() > 0) {
            const float distance = pressDistance(m_tabWidget->pressPosition(), event->globalPosition().toPoint());
            // A release farther away than this changes neither page nor folding, though the flag
            // is still cleared below.
            if (distance <= dragDistance) {
                if (m_tabWidget->pressedIndex() == m_tabWidget->currentIndex()) {
                    m_tabWidget->setCollapsed(!m_tabWidget->isCollapsed());
                } else {
                    m_tabWidget->setCurrentIndex(m_tabWidget->pressedIndex());
                    if (QWorkspacePaletteDockBaseWidget* dock =
                            QPaletteWindow::paletteDock(m_tabWidget->paletteWindow()))
                        dock->updateUI();
                }
            }
        }
        m_tabWidget->setTabPressed(false);
    }
    update();
    QWidget::mouseReleaseEvent(event);
}

void QPaletteTabButtonBarWidget::mouseMoveEvent(QMouseEvent* event) {
    if (m_tabWidget && m_tabWidget->tabPressed() && m_tabWidget->count() > 0 &&
        pressDistance(m_tabWidget->pressPosition(), event->globalPosition().toPoint()) > dragDistance) {
        startPaletteDrag(event);
        // Returns without touching the bar again, since it may have been destroyed while the drag
        // ran.
        return;
    }
    QWidget::mouseMoveEvent(event);
}

// An ignored drop gives true whoever holds the palette; a move gives true only when no tab widget
// took it.
bool QPaletteTabButtonBarWidget::tornOut(Qt::DropAction result, bool inTabWidget) {
    return result != Qt::MoveAction || !inTabWidget;
}

void QPaletteTabButtonBarWidget::startPaletteDrag(QMouseEvent* event) {
    const uint64_t index = m_tabWidget->pressedIndex();
    *out << "Drag tab " << index << std::endl;
    if (index >= m_tabWidget->count()) return;
    QPaletteWidget* palette = m_tabWidget->pageAt(index);
    if (!palette) return;

    auto* data = new QMimeData;
    data->setData(QPaletteWidget::mimeType, QPaletteWidget::encodeDragTitle(palette->title()));
    // The drag runs an event loop in which the bar and the tab widget can be deleted; these
    // pointers then turn null and guard the lines after it.
    QPointer<QPaletteTabButtonBarWidget> self(this);
    QPointer<QPaletteTabWidget> tabWidget(m_tabWidget);
    auto* drag = new QDrag(m_tabWidget);
    drag->setMimeData(data);
    // A size of -1 by -1 asks for the whole palette. The picture is taken while the palette is
    // still in place.
    QPixmap picture = palette->grab(QRect(QPoint(0, 0), QSize(-1, -1)));
    picture.setDevicePixelRatio(QApplicationUIServices::devicePixelRatio(this));
    drag->setPixmap(picture);
    drag->setHotSpot(event->position().toPoint());

    // Must be read before the page is removed, because removal clears the palette's link to its
    // tab widget and with it the way to the window. Without a window the palette's own size
    // serves.
    QSize windowSize = palette->size();
    if (QPaletteTabWidget* holder = palette->tabWidget())
        if (QPaletteWindow* window = holder->paletteWindow()) windowSize = window->size();

    // Has to come before exec: a tab widget refuses a dropped palette that another one still
    // holds. If this was the last page, it also closes the window.
    m_tabWidget->removePageAt(index, true, true);
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(palette);

    *out << "DRAG  " << QPaletteWidget::mimeType << std::endl;
    // Blocks until the drop is over. A tab widget that accepts the palette has linked itself to it
    // by then, which is what the test below reads.
    const Qt::DropAction result = drag->exec(Qt::MoveAction | Qt::LinkAction, Qt::MoveAction);
    *out << int(result) << std::endl;
    // The release that ends a drag never reaches the bar.
    if (tabWidget) tabWidget->setTabPressed(false);
    if (self) self->update();

    if (!tornOut(result, palette->tabWidget() != nullptr)) return;
    // Dropped outside every palette tab widget: the palette opens in a new
    // floating window at the cursor, as large as the window it left.
    const QPoint cursor = QCursor::pos();
    Application* app = Application::current();
    QWidget* workspaceWidget = app && app->workspace() ? app->workspace()->qWidget() : nullptr;
    auto* newTabWidget = new QPaletteTabWidget(workspaceWidget);
    newTabWidget->prependPage(palette);
    QApplicationUIServices* services = QApplicationUIServices::current();
    QPaletteWindow* window = services ? services->createPaletteWindow(newTabWidget) : nullptr;
    if (!window) {
        // The palette must survive this failure: its link is cleared and it is taken out of the
        // page area, or deleting the tab widget would delete it as a child.
        newTabWidget->removeAllPages();
        palette->hide();
        palette->setParent(nullptr);
        delete newTabWidget;
        return;
    }
    const QRect geometry(cursor, windowSize);
    QWorkspaceUIServices* workspace = QWorkspaceUIServices::current();
    // Lifts the workspace's command lock just while pending events run, and puts it back
    // afterwards. Without a workspace the events run all the same.
    auto letEventsRun = [workspace] {
        if (workspace) workspace->suspendCommandLock();
        QCoreApplication::processEvents();
        if (workspace) workspace->resumeCommandLock();
    };
    window->setGeometry(geometry);
    window->setVisible(true);
    letEventsRun();
    newTabWidget->updateUI();
    palette->updateUI();
    // Set a second time because showing the window and updating its contents may have changed its
    // size or place.
    window->setGeometry(geometry);
    letEventsRun();
}

bool QPaletteTabButtonBarWidget::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && m_tabWidget) {
        const QPoint position = static_cast<QHelpEvent*>(event)->pos();
        for (qsizetype i = 0; i < m_tabRects.size(); ++i) {
            if (!m_tabRects[i].contains(position)) continue;
            if (QPaletteWidget* page = m_tabWidget->pageAt(uint64_t(i))) {
                QString html;
                QString helpName = page->title();
                // The help name is the title with underscores for spaces, so "Layer Styles"
                // becomes "Layer_Styles".
                helpName.replace(' ', '_');
                toolTipHtml(html, page->title(), page->description(), helpName);
                setWhatsThis(html);
            }
            break;
        }
    }
    return QWidget::event(event);
}
