/*
 * Shows asset rows from an item model through a sorting and filtering proxy, and turns mouse and
 * drag events into work for the palette and the exporter. Each row is tied to its asset by the
 * path held in its first item: handlers turn a proxy index into that path and look it up in the
 * application's asset map. Outgoing drags start from press and move events and go through the
 * palette, while a double click adds the selected assets to the project. For incoming layers or
 * panels, the enter event makes the overlay, each move event picks the target path and places the
 * overlay, and the drop uses the last target picked.
 */
#include "UI/Palettes/QAssetsTreeView.h"
#include "Application.h"
#include "AssetEntry.h"
#include "QuillCoreStreams.h"
#include "UI/AssetLibraryShell.h"
#include "UI/Palettes/AssetLibraryExport.h"
#include "UI/Palettes/LayersDragPayload.h"
#include "UI/Palettes/PanelsDragPayload.h"
#include "UI/Palettes/QAssetContextMenu.h"
#include "UI/Palettes/QAssetsPaletteWidget.h"
#include "UI/QApplicationUIServices.h"
#include "UI/QAssetUtils.h"
#include "Workspace.h"
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <cmath>
#include <deque>
#include <ostream>

namespace {

QPoint rounded(const QPointF& p) { return QPoint(int(std::lround(p.x())), int(std::lround(p.y()))); }

bool carriesDrop(const QMimeData* data) {
    return data && (data->hasFormat(LayersDragPayload::mimeType) || data->hasFormat(PanelsDragPayload::panelsMimeType));
}

// Gives null for an empty path, which is what pathOf returns for an invalid index, so callers can
// chain the two without a check between them.
std::shared_ptr<AssetEntry> findEntry(const std::string& path) {
    Application* app = Application::current();
    if (!app || path.empty()) return nullptr;
    auto found = app->assets().find(path);
    return found == app->assets().end() ? nullptr : found->second;
}

} // namespace

QAssetsTreeView::Overlay::Overlay(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
    // The overlay lies over the rows, so clicks must pass through it to the viewport.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void QAssetsTreeView::Overlay::paintEvent(QPaintEvent*) {
    QApplicationUIServices* services = QApplicationUIServices::current();
    QColor c = services ? services->highlightColor() : QColor(61, 174, 233);
    c.setAlpha(170);
    QPainter painter(this);
    const QRect r = rect();
    if (frameMode) {
        // The top and bottom bars stop 3 pixels short of each side, where the side bars run. The
        // colour is translucent, so overlapping corners would come out darker.
        painter.fillRect(QRect(r.left() + 3, r.top(), r.width() - 6, 3), c);
        painter.fillRect(QRect(r.left() + 3, r.bottom() - 3, r.width() - 6, 3), c);
        painter.fillRect(QRect(r.left(), r.top(), 3, r.height()), c);
        painter.fillRect(QRect(r.width() - 3, r.top(), 3, r.height()), c);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(c);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawRoundedRect(r, 4, 4, Qt::AbsoluteSize);
    }
}

QAssetsTreeView::QAssetsTreeView(QWidget* parent, QAssetsPaletteWidget* palette)
    : QTreeView(parent), m_palette(palette) {
    setObjectName("assetsTreeView");
    // Qt's own item drags stay off because mouseMoveEvent starts drags itself.
    setDragEnabled(false);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    setDefaultDropAction(Qt::MoveAction);
    setContextMenuPolicy(Qt::CustomContextMenu);
    m_contextMenu = new QAssetContextMenu(palette, this);
    connect(this, &QWidget::customContextMenuRequested, this, &QAssetsTreeView::setContextMenuRequested);
    m_itemModel = new QStandardItemModel(0, 6, this);
    m_proxyModel = new QSortFilterProxyModel(this);
    // A folder stays shown while anything below it matches the filter, since a matching row could
    // not appear without its parents.
    m_proxyModel->setRecursiveFilteringEnabled(true);
    m_proxyModel->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_proxyModel->setSourceModel(m_itemModel);
    // The view's indexes belong to the proxy from here on and must be mapped to the source before
    // the item model is asked about them.
    setModel(m_proxyModel);
    setAlternatingRowColors(true);
    setSortingEnabled(true);
    sortByColumn(0, Qt::AscendingOrder);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setHeaderLabels();
}

QAssetsTreeView::~QAssetsTreeView() = default;

void QAssetsTreeView::setHeaderLabels() {
    // Clearing a QStandardItemModel drops its columns and header labels, so the count is set again
    // before labels and widths. The sixth column gets no width, as a tree view stretches its last
    // section.
    m_itemModel->setColumnCount(6);
    m_itemModel->setHorizontalHeaderLabels(
        {tr("Asset Name"), tr("Library"), tr("Type"), tr("Last Modified"), tr("File Size"), tr("File Path")});
    const int widths[] = {280, 90, 90, 120, 75};
    for (int c = 0; c < 5; ++c) setColumnWidth(c, widths[c]);
}

void QAssetsTreeView::hideOverlay() {
    if (!m_overlay) return;
    m_overlay->setGeometry(0, 0, 0, 0);
    m_overlay->frameMode = false;
    m_overlay->hide();
}

// Gives an invalid index for a null item and for a row that is filtered out or lies under such a
// row. For a file in folder B of library A the chain is file, B, A, and it is mapped as A, B,
// file.
QModelIndex QAssetsTreeView::shownIndex(QStandardItem* item) const {
    std::vector<QStandardItem*> chain;
    for (QStandardItem* i = item; i && i != m_itemModel->invisibleRootItem(); i = i->parent()) chain.push_back(i);
    QModelIndex shown;
    // From the top down, each folder known shown before a row under it is mapped.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        shown = m_proxyModel->mapFromSource((*it)->index());
        if (!shown.isValid()) return {};
    }
    return shown;
}

std::string QAssetsTreeView::pathOf(const QModelIndex& proxyIndex) const {
    if (!proxyIndex.isValid()) return std::string();
    const QModelIndex source = m_proxyModel->mapToSource(proxyIndex);
    // The index may be of any column, for example Type under the pointer, but the path is read
    // from the row's first item.
    QStandardItem* item = source.isValid() ? m_itemModel->itemFromIndex(source.siblingAtColumn(0)) : nullptr;
    return item ? item->data(Qt::UserRole).toString().toStdString() : std::string();
}

void QAssetsTreeView::setContextMenuRequested(const QPoint& pos) {
    // A scroll area reports this position in viewport coordinates, so mapping from the view itself
    // would be off by the header's height.
    if (isVisible()) m_contextMenu->exec(viewport()->mapToGlobal(pos));
}

// Keys are taken here and never reach QTreeView, so its keyboard navigation and search by typing
// do not run.
void QAssetsTreeView::keyPressEvent(QKeyEvent* event) { event->accept(); }

void QAssetsTreeView::mousePressEvent(QMouseEvent* event) {
    if (!isVisible()) {
        event->ignore();
        return;
    }
    m_pressed = true;
    // Kept in global coordinates, so the distance measured in mouseMoveEvent does not depend on
    // scrolling.
    m_pressPosition = rounded(event->globalPosition());
    QTreeView::mousePressEvent(event);
}

void QAssetsTreeView::mouseReleaseEvent(QMouseEvent* event) {
    m_pressed = false;
    QTreeView::mouseReleaseEvent(event);
}

void QAssetsTreeView::mouseMoveEvent(QMouseEvent* event) {
    QItemSelectionModel* selection = selectionModel();
    if (m_pressed && selection->hasSelection() && currentIndex().isValid()) {
        const QPoint p = rounded(event->globalPosition());
        const float dx = float(p.x() - m_pressPosition.x()), dy = float(p.y() - m_pressPosition.y());
        // A drag needs more than 8 pixels in a straight line: 8 across and 0 down is not enough, 6
        // across and 6 down (about 8.5) is.
        if (std::sqrt(dx * dx + dy * dy) > 8.0f) {
            *out << "Drag Asset " << std::endl;
            const QModelIndexList rows = selection->selectedRows(0);
            if (rows.size() == 1) {
                const std::string path = pathOf(currentIndex());
                if (std::shared_ptr<AssetEntry> entry = findEntry(path)) {
                    QAssetsPaletteWidget::startAssetDrag(m_palette, entry, path);
                    // Returning here keeps QTreeView from also treating the move as a selection
                    // sweep.
                    return;
                }
            } else {
                // Several rows are dragged as copies of their entries, while a single row passes
                // the entry from the map itself. Rows without an entry are left out.
                std::vector<std::shared_ptr<AssetEntry>> copies;
                for (const QModelIndex& row : rows)
                    if (std::shared_ptr<AssetEntry> entry = findEntry(pathOf(row)))
                        copies.push_back(std::make_shared<AssetEntry>(*entry));
                QAssetsPaletteWidget::startAssetsDrag(m_palette, copies);
                return;
            }
        }
    }
    QTreeView::mouseMoveEvent(event);
}

void QAssetsTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
    Application* app = Application::current();
    Workspace* workspace = app ? app->workspace() : nullptr;
    // Without a project even the base handler is skipped, so a double click does not expand a
    // folder either.
    if (!workspace || !app->project()) return;
    workspace->completeTools(true);
    if (selectionModel()->hasSelection() && currentIndex().isValid()) {
        std::deque<std::shared_ptr<AssetEntry>> entries;
        for (const QModelIndex& row : selectionModel()->selectedRows(0)) {
            std::shared_ptr<AssetEntry> entry = findEntry(pathOf(row));
            // Libraries and folders are passed over: with one folder and two files selected, two
            // entries are added.
            if (entry && entry->type != AssetEntryType::Library && entry->type != AssetEntryType::Folder)
                entries.push_back(entry);
        }
        if (!entries.empty()) QAssetUtils::addAssets(entries, false, m_palette->shell());
    }
    QTreeView::mouseDoubleClickEvent(event);
}

void QAssetsTreeView::dragEnterEvent(QDragEnterEvent* event) {
    *out << "AdragEnterEvent" << std::endl;
    if (!carriesDrop(event->mimeData())) return;
    event->acceptProposedAction();
    if (!m_overlay) {
        // A child of the viewport, so the rectangles from visualRect fit it unchanged. It is made
        // once and reused by later drags.
        m_overlay = new Overlay(viewport());
        m_overlay->frameMode = false;
    }
    m_lastDragPath.clear();
}

void QAssetsTreeView::dragMoveEvent(QDragMoveEvent* event) {
    *out << "AdragMoveEvent" << std::endl;
    // Cleared on each move, so a target from an earlier position cannot outlive it. It stays empty
    // when no folder or library row is marked.
    m_dropTargetPath.clear();
    if (!carriesDrop(event->mimeData()) || !m_overlay) return;
    const QPoint p = rounded(event->position());
    const QModelIndex i = indexAt(p);
    const std::string path = pathOf(i);
    Application* app = Application::current();
    if (!path.empty()) {
        std::shared_ptr<AssetEntry> entry = findEntry(path);
        if (entry) {
            const bool container = entry->type == AssetEntryType::Library || entry->type == AssetEntryType::Folder;
            const QRect rect = visualRect(i);
            // In the first column visualRect leaves out the indentation, so a pointer left of a
            // nested folder's cell falls to the next case and targets that folder's parent.
            if (container && rect.contains(p)) {
                m_overlay->setGeometry(rect.adjusted(2, 2, -2, -2));
                m_overlay->frameMode = false;
                m_dropTargetPath = path;
            } else if (entry->parent && app && entry->parent != app->assetRoot()) {
                const QModelIndex j = i.parent();
                const std::string parentPath = pathOf(j);
                if (!parentPath.empty()) {
                    m_overlay->setGeometry(visualRect(j).adjusted(2, 2, -2, 0));
                    m_overlay->frameMode = false;
                    m_dropTargetPath = parentPath;
                }
            } else {
                *out << "Root" << std::endl;
                m_overlay->setGeometry(viewport()->rect());
                m_overlay->frameMode = true;
            }
            // This remembers the row under the pointer, not the target, so moving between two
            // files of one folder also counts as a change.
            if (m_lastDragPath != path) {
                m_overlay->hide();
                m_lastDragPath = path;
            }
        }
    } else {
        m_overlay->setGeometry(viewport()->rect());
        m_overlay->frameMode = true;
        if (!m_lastDragPath.empty()) {
            m_overlay->hide();
            m_lastDragPath.clear();
        }
    }
    m_overlay->show();
    // A change of frameMode alone does not repaint the widget, so the repaint is asked for here.
    m_overlay->update();
}

void QAssetsTreeView::dragLeaveEvent(QDragLeaveEvent*) {
    *out << "AdragLeaveEvent" << std::endl;
    if (m_overlay) m_overlay->hide();
}

void QAssetsTreeView::dropEvent(QDropEvent* event) {
    *out << "AdropEvent " << m_dropTargetPath << std::endl;
    // The palette the data came from keeps its layers or panels.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    hideOverlay();
    AssetLibraryExport exporter(m_palette->shell(), [this] { m_palette->updateUI(); });
    // The target comes from the last move event and is not worked out again from the drop
    // position.
    exporter.drop(event->mimeData(), m_dropTargetPath);
}
