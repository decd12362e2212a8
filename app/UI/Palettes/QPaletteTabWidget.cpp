/*
 * Keeps an ordered list of palettes, shows the current one below a tab bar, and takes in palettes
 * dropped on it. Changes to the list, the current index or the folding go through updatePages,
 * which decides what is visible and tells the window and its dock; geometry is handled apart from
 * that, in layoutChildren. Each palette's link back to its tab widget is set when it joins the
 * list and cleared when it leaves, and the drop code relies on that link to tell a free palette
 * from a held one. Widget parentage is separate: a palette moves into the page area when first
 * shown and stays its child after removal.
 */
#include "UI/Palettes/QPaletteTabWidget.h"
#include "UI/QApplicationUIServices.h"
#include "UI/Palettes/QPaletteTabButtonBarWidget.h"
#include "UI/Palettes/QPaletteWidget.h"
#include "UI/Palettes/QPaletteWindow.h"
#include "UI/QWidgetUtils.h"
#include "QuillCoreStreams.h"
#include "UI/Workspaces/QWorkspacePaletteDockBaseWidget.h"
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QIcon>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <QToolButton>
#include <algorithm>
#include <ostream>

// The fixed orange lets the overlay paint even when there are no UI services.
static QColor highlight() {
    QApplicationUIServices* services = QApplicationUIServices::current();
    return services ? services->highlightColor() : QColor(255, 157, 0);
}

QPaletteTabWidget::Overlay::Overlay(QWidget* parent) : QWidget(parent) {
    // Qt then does not fill the background first, so the page shows through the translucent
    // overlay; the next attribute lets mouse events pass to the widgets below.
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void QPaletteTabWidget::Overlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor fill = highlight();
    QColor edge = fill;
    fill.setAlpha(170);
    edge.setAlpha(255);
    painter.fillRect(rect(), fill);
    painter.setPen(QPen(edge, 2));
    // A 2 pixel pen is centred on the line it draws, so the rectangle is pulled in by 1 to keep
    // the whole stroke inside the widget.
    painter.drawRect(rect().adjusted(1, 1, -1, -1));
}

// Example: at a width of 300 the tab bar starts at 20, after the collapse button, and is 260 wide
// in a dock or 278 in a floating window. The page rectangle is relative to the page area, not to
// the tab widget, hence its origin of 0, 0.
QPaletteTabWidget::Layout QPaletteTabWidget::layoutFor(const QSize& size, bool inDock, const QSize& pageMinimum,
                                                       const QSize& pageMaximum) {
    const int w = size.width();
    const int h = size.height();
    Layout layout;
    layout.background = QRect(0, 0, w, 23);
    layout.collapseButton = QRect(0, 1, 20, 20);
    layout.tabBar = QRect(20, 0, inDock ? w - 40 : w - 22, tabBarHeight);
    layout.pageArea = QRect(0, pageTop, w, h - pageTop);
    // Raised to the minimum first and then cut to the maximum, so the maximum wins if the two
    // conflict. A minimum of 350 in a width of 300 gives a page 350 wide, which the page area
    // clips.
    layout.page = QRect(0, 0, std::min(std::max(pageMinimum.width(), w), pageMaximum.width()),
                        std::min(std::max(pageMinimum.height(), h - pageTop), pageMaximum.height()));
    return layout;
}

QPaletteTabWidget::QPaletteTabWidget(QWidget* parent) : QWidget(parent) {
    initUIResources();
    setAcceptDrops(true);
    // Created first so that it lies beneath the button and the tab bar, as later siblings are
    // stacked on top.
    m_tabBarBackground = new QWidget(this);
    m_tabBarBackground->setStyleSheet("border-bottom: 1px; border-bottom-style: solid; border-bottom-color: #464646; "
                                      "background-color: #262626;");
    m_collapseButton = new QToolButton(this);
    m_collapseButton->setCheckable(true);
    m_collapseButton->setIconSize(QSize(8, 8));
    m_collapseButton->setStyleSheet("border: 0px; background-color: rgba(255, 255, 255, 0);");
    m_collapseButton->setFixedSize(20, 20);
    updateCollapseIcon();
    m_tabButtonBar = new QPaletteTabButtonBarWidget(this);
    m_pageArea = new QWidget(this);
    connect(m_collapseButton, &QToolButton::toggled, this, &QPaletteTabWidget::setTabBarCollapseButton);
}

QPaletteTabWidget::~QPaletteTabWidget() {
    // The palettes outlive their tab widgets (or are already gone), and a
    // removed page keeps its parent: take every palette out of the page area
    // before Qt deletes the children.
    for (QPaletteWidget* page : m_pages)
        if (page && page->tabWidget() == this) page->setTabWidget(nullptr);
    // Iterates over a copy, because setParent(nullptr) takes each palette out of the page area's
    // own list during the loop.
    const QObjectList children = m_pageArea->children();
    for (QObject* child : children) {
        auto* palette = qobject_cast<QPaletteWidget*>(child);
        if (!palette) continue;
        palette->hide();
        palette->setParent(nullptr);
    }
}

// Null is ignored. The link is set before updatePages, so a palette that gets shown there already
// knows its tab widget.
void QPaletteTabWidget::prependPage(QPaletteWidget* page) {
    if (!page) return;
    m_pages.push_front(page);
    page->setTabWidget(this);
    updatePages();
}

void QPaletteTabWidget::addPage(QPaletteWidget* page) {
    if (!page) return;
    m_pages.emplace_back(page);
    page->setTabWidget(this);
    updatePages();
}

// Removes only the first page with this title and returns false if there is none. The flag hides
// the method of the same name, which is why removePageAt calls it through this.
bool QPaletteTabWidget::removePage(const QString& title, bool closeWindowIfEmpty, bool updatePages) {
    for (uint64_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i] && m_pages[i]->title() == title) return removePageAt(i, closeWindowIfEmpty, updatePages);
    return false;
}

bool QPaletteTabWidget::removePageAt(uint64_t index, bool closeWindowIfEmpty, bool updatePages) {
    *out << "QPaletteTabWidget::removePage " << index << " "
         << (m_paletteWindow ? m_paletteWindow->identifier().toStdString() : std::string()) << std::endl;
    if (index >= count()) return false;
    QPaletteWidget* page = m_pages[index];
    *out << "   \"" << (page ? page->title().toStdString() : std::string()) << "\" close and set tabWidget NULL"
         << std::endl;
    // Only the link is cleared here; the palette keeps its parent, so whoever removes it must give
    // it a new one before this tab widget goes, or leave that to the destructor.
    if (page) page->setTabWidget(nullptr);
    m_pages.erase(m_pages.begin() + std::ptrdiff_t(index));
    // Keeps the same page current when an earlier one goes: with A, B, C and index 2, removing A
    // gives 1, still C. Removing C itself also gives 1, now B. Removing the first page while it is
    // current leaves 0, so its successor takes over.
    if (m_currentIndex >= index && m_currentIndex != 0) --m_currentIndex;
    // Once the window is closed nothing else is touched, so the page update is skipped even if it
    // was asked for.
    if (closeWindowIfEmpty && m_paletteWindow && m_pages.empty()) {
        m_paletteWindow->close();
        return true;
    }
    if (updatePages) this->updatePages();
    return true;
}

// Clears the links and the list but refreshes nothing, closes no window and leaves the palettes
// parented as they were. That suits a tab widget about to be deleted, as when a torn-out palette
// gets no window.
void QPaletteTabWidget::removeAllPages() {
    for (QPaletteWidget* page : m_pages)
        if (page) page->setTabWidget(nullptr);
    m_pages.clear();
}

// The index is a position in the list. One that matches no page makes updatePages hide them all
// and send an empty title.
void QPaletteTabWidget::setCurrentIndex(uint64_t index) {
    m_currentIndex = index;
    updatePages();
}

QPaletteWidget* QPaletteTabWidget::pageAt(uint64_t index) const {
    return index < m_pages.size() ? m_pages[index] : nullptr;
}

QString QPaletteTabWidget::pageTitle(uint64_t index) const {
    QPaletteWidget* page = pageAt(index);
    return page ? page->title() : QString();
}

bool QPaletteTabWidget::containsPage(const QPaletteWidget* page) const {
    return page && std::find(m_pages.begin(), m_pages.end(), page) != m_pages.end();
}

void QPaletteTabWidget::setCollapsed(bool collapsed) {
    *out << "QPaletteTabWidget::setCollapsed " << collapsed << " prev: " << m_collapsed << std::endl;
    m_collapsed = collapsed;
    updatePages();
}

// The button's checked state is ignored and the stored flag inverted instead, because a click on
// the current tab also changes the flag without touching the button.
void QPaletteTabWidget::setTabBarCollapseButton(bool) {
    const bool collapsed = !m_collapsed;
    *out << "QPaletteTabWidget::setTabBarCollapseButton " << collapsed << std::endl;
    setCollapsed(collapsed);
}

void QPaletteTabWidget::setPaletteWindow(QPaletteWindow* window) {
    m_paletteWindow = window;
    // Pages may have been added before there was a window to receive their title, as happens with
    // a torn-out palette, so it is sent now.
    if (window && currentPage()) window->setTitle(currentPage()->title());
}

// Shows the page at the current index unless folded, and hides all others. The title is taken even
// when folded, so the window still names the current page.
void QPaletteTabWidget::updatePages() {
    QString title;
    for (uint64_t i = 0; i < m_pages.size(); ++i) {
        QPaletteWidget* page = m_pages[i];
        if (!page) continue;
        if (i == m_currentIndex) {
            if (!m_collapsed) {
                // Reparenting hides a widget in Qt, so it is done only when needed and always
                // before show().
                if (page->parentWidget() != m_pageArea) page->setParent(m_pageArea);
                page->show();
            } else {
                page->hide();
            }
            title = page->title();
        } else {
            page->hide();
        }
    }
    if (m_paletteWindow) {
        // The page is told only when there is a window, but then on every update, folded or not.
        if (QPaletteWidget* page = currentPage()) page->pageShown();
        m_paletteWindow->setTitle(title);
    }
    updateCollapseIcon();
    if (m_paletteWindow) {
        m_paletteWindow->updateUI();
        if (QWorkspacePaletteDockBaseWidget* dock = QPaletteWindow::paletteDock(m_paletteWindow)) dock->updateUI();
    }
}

void QPaletteTabWidget::updateUI() { *out << "QPaletteTabWidget::updateUI()" << std::endl; }

void QPaletteTabWidget::updateCollapseIcon() {
    // Above a pixel ratio of 1 the name gets a suffix, as in
    // ":/PaletteIcons/collapseSymbolCollapsed@2x".
    const bool dense = QApplicationUIServices::devicePixelRatio(this) > 1.0f;
    QString path = m_collapsed ? ":/PaletteIcons/collapseSymbolCollapsed" : ":/PaletteIcons/collapseSymbolExpaned";
    if (dense) path += "@2x";
    QPixmap pixmap(path);
    pixmap.setDevicePixelRatio(2.0);
    m_collapseButton->setIcon(QIcon(pixmap));
}

void QPaletteTabWidget::layoutChildren(const QSize& size) {
    QPaletteWidget* page = currentPage();
    const bool inDock = m_paletteWindow && QPaletteWindow::isInPaletteDock(m_paletteWindow);
    // Without a page the limits are invalid sizes of -1 by -1 and the page rectangle has no
    // meaning; it is not used in that case.
    const Layout layout = layoutFor(size, inDock, page ? page->minimumPaletteSize() : QSize(),
                                    page ? page->maximumPaletteSize() : QSize());
    m_tabBarBackground->setGeometry(layout.background);
    m_collapseButton->setGeometry(layout.collapseButton);
    m_tabButtonBar->setGeometry(layout.tabBar);
    m_pageArea->setGeometry(layout.pageArea);
    if (page) page->setGeometry(layout.page);
}

void QPaletteTabWidget::resizeEvent(QResizeEvent* event) {
    *out << "QPaletteTabWidget::resizeUI() " << width() << " " << height() << std::endl;
    *out << event->size().width() << " " << event->size().height() << std::endl;
    // The layout comes first so that the page updates itself at its new size.
    layoutChildren(event->size());
    if (QPaletteWidget* page = currentPage()) page->updateUI();
    QWidget::resizeEvent(event);
}

// The payload carries just a title, which the UI services turn back into a palette; no data,
// another format, no services or an unknown title all give null.
QPaletteWidget* QPaletteTabWidget::droppablePalette(const QMimeData* data) const {
    if (!data || !data->hasFormat(QPaletteWidget::mimeType)) return nullptr;
    QApplicationUIServices* services = QApplicationUIServices::current();
    if (!services) return nullptr;
    QPaletteWidget* palette =
        services->paletteWidget(QPaletteWidget::decodeDragTitle(data->data(QPaletteWidget::mimeType)));
    // A palette still held by a tab widget is not being dragged by us: the
    // payload came from elsewhere and must not put one palette in two
    // windows.
    if (!palette || palette->tabWidget()) return nullptr;
    return palette;
}

void QPaletteTabWidget::dragEnterEvent(QDragEnterEvent* event) {
    *out << "PdragEnterEvent" << std::endl;
    QPaletteWidget* palette = droppablePalette(event->mimeData());
    QPaletteWidget* current = currentPage();
    // The palette must belong to the same group as the current page, so a tab widget without a
    // current page turns every drag away.
    if (palette && current && palette->paletteGroup() == current->paletteGroup()) {
        event->acceptProposedAction();
        // Made on the first accepted drag and then kept; leaving or dropping only hides it.
        if (!m_dropOverlay) m_dropOverlay = new Overlay(this);
        m_dropOverlay->setGeometry(geometry());
        m_dropOverlay->raise();
        m_dropOverlay->show();
        return;
    }
    event->ignore();
    QWidget::dragEnterEvent(event);
}

void QPaletteTabWidget::dragMoveEvent(QDragMoveEvent* event) {
    *out << "PdragMoveEvent" << std::endl;
    // Keeps the result a move, which the drag's source needs in order to see that a tab widget
    // took the palette.
    event->setDropAction(Qt::MoveAction);
}

void QPaletteTabWidget::dragLeaveEvent(QDragLeaveEvent*) {
    *out << "PdragLeaveEvent" << std::endl;
    if (m_dropOverlay) m_dropOverlay->hide();
}

void QPaletteTabWidget::dropEvent(QDropEvent* event) {
    *out << "PdropEvent" << std::endl;
    if (event->mimeData() && event->mimeData()->hasFormat(QPaletteWidget::mimeType)) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        // Pending events run before the palette is looked up, so the check that nobody holds it is
        // still true when it is inserted.
        QCoreApplication::processEvents();
        if (QPaletteWidget* palette = droppablePalette(event->mimeData())) {
            m_pages.push_front(palette);
            // The link must be in place before the drop returns: the source tests it right after
            // the drag and would otherwise open a new window for the palette.
            palette->setTabWidget(this);
            updatePages();
        }
    }
    if (m_dropOverlay) m_dropOverlay->hide();
}

void QPaletteTabWidget::showEvent(QShowEvent* event) { QWidget::showEvent(event); }
