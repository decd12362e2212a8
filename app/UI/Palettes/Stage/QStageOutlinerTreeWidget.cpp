/*
 * Draws and handles the stage tree: drag and drop of entries, the two toggle columns at the right
 * edge, deletion by key and the label editor. Changes to the stage go out as commands through the
 * palette's context, except that a toggle gesture first changes entries directly for a live view.
 * A gesture runs from press through moves to release, and the two toggle maps carry its state
 * between them. A drag likewise runs from enter through moves to drop: each move works out the
 * target parent, and the drop uses the last one found. Rows carry the uuid of their entry in
 * column 0 under Qt::UserRole, which ties a row to the stage.
 */
#include "UI/Palettes/Stage/QStageOutlinerTreeWidget.h"
#include "Command.h"
#include "Panel.h"
#include "QuillCoreStreams.h"
#include "Stage.h"
#include "StageEntry.h"
#include "StageEntryAttributeCommands.h"
#include "StageHierarchyCommands.h"
#include "UI/Palettes/Stage/QStageEntryContextMenu.h"
#include "UI/QApplicationUIServices.h"
#include "UI/Palettes/Stage/QStageOutlinerPaletteWidget.h"
#include "UI/Palettes/Stage/StageEntriesDragPayload.h"
#include "UI/Palettes/Stage/StageEntryActions.h"
#include "UI/Palettes/Stage/StagePaletteContext.h"
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <deque>
#include <ostream>

// With no system background the tree shows through wherever nothing is painted, and mouse events
// pass through to what lies beneath.
QStageOutlinerTreeWidget::Overlay::Overlay(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void QStageOutlinerTreeWidget::Overlay::paintEvent(QPaintEvent*) {
    QApplicationUIServices* services = QApplicationUIServices::current();
    QColor colour = services ? services->highlightColor() : palette().color(QPalette::Active, QPalette::Highlight);
    colour.setAlpha(170);
    QPainter painter(this);
    const QRect r = rect();
    if (wholeTree) {
        // The right bar stands clear of the vertical scroll bar.
        painter.fillRect(QRect(r.left() + 3, r.top(), r.width() - 21, 3), colour);
        // The bars meet without overlapping, as the translucent colour would be darker where two
        // lay on each other. In a width of 300 the top and bottom bars cover x 3 to 281 and the
        // right one 282 to 284, which leaves 15 pixels free beside it.
        painter.fillRect(QRect(r.left() + 3, r.bottom() - 3, r.width() - 21, 3), colour);
        painter.fillRect(QRect(r.left(), r.top(), 3, r.height()), colour);
        painter.fillRect(QRect(r.width() - 18, r.top(), 3, r.height()), colour);
    } else {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawRoundedRect(r, 4, 4);
    }
}

QStageOutlinerTreeWidget::QStageOutlinerTreeWidget(QWidget* parent, QStageOutlinerPaletteWidget* palette)
    : QTreeWidget(parent), m_palette(palette) {
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu has no parent widget, so the destructor must delete it. The palette must be
    // non-null and already hold its context, which is read here.
    m_contextMenu = new QStageEntryContextMenu(nullptr, palette->context());
    connect(this, &QWidget::customContextMenuRequested, this, &QStageOutlinerTreeWidget::setContextMenuRequested);
}

QStageOutlinerTreeWidget::~QStageOutlinerTreeWidget() { delete m_contextMenu; }

// Maps an x position to a toggle column: 1 is locked, 2 is visibility, 0 is the rest of the row.
// The bounds are strict: at width 300, 241 to 261 gives 1, 263 to 299 gives 2, and 262 between
// them gives 0. The zones are counted from the right edge, so they move with the palette's width.
int QStageOutlinerTreeWidget::toggleZone(int width, int x) {
    if (x > width - 60 && x < width - 38) return 1;
    if (x > width - 38 && x < width) return 2;
    return 0;
}

void QStageOutlinerTreeWidget::setContextMenuRequested(const QPoint& pos) {
    if (isVisible()) m_contextMenu->exec(mapToGlobal(pos));
}

// Adds whole rows to the selection and leaves rows already selected as they are. The ranges are
// gathered first, so the selection model changes once and not once per row.
void QStageOutlinerTreeWidget::selectItems(const std::vector<QTreeWidgetItem*>& items) {
    QItemSelection selection;
    for (QTreeWidgetItem* item : items) {
        const QModelIndex first = indexFromItem(item, 0);
        selection.append(QItemSelectionRange(first, first.siblingAtColumn(columnCount() - 1)));
    }
    if (!selection.isEmpty()) selectionModel()->select(selection, QItemSelectionModel::Select);
}

QStringList QStageOutlinerTreeWidget::mimeTypes() const {
    if (out) *out << "SmimeTypes" << std::endl;
    return {StageEntriesDragPayload::mimeType};
}

// The items passed in are ignored: the payload is the stage's own selection, in the order the
// stage holds it. Without a stage the result is null, and Qt then starts no drag.
QMimeData* QStageOutlinerTreeWidget::mimeData(const QList<QTreeWidgetItem*>&) const {
    if (out) *out << "SmimeData" << std::endl;
    const std::shared_ptr<::Panel> panel = m_palette->context().panel();
    Stage* stage = panel ? panel->stage(true) : nullptr;
    if (!stage) return nullptr;
    const auto& selected = stage->stageEntriesSelected();
    const std::string bytes =
        StageEntriesDragPayload::write(std::vector<std::string>(selected.begin(), selected.end()));
    auto* data = new QMimeData;
    data->setData(StageEntriesDragPayload::mimeType, QByteArray(bytes.data(), qsizetype(bytes.size())));
    return data;
}

// Changes the entry at once, without a command, and records the new value under its uuid. A
// visible entry gets false in the map and is hidden. The palette refresh at the end rebuilds the
// rows, so callers must not use the item after this returns.
void QStageOutlinerTreeWidget::flip(QTreeWidgetItem* item, bool visibility) {
    Stage* stage = m_palette->context().stage();
    if (!item || !stage) return;
    const std::string uuid = item->data(0, Qt::UserRole).toString().toStdString();
    const std::shared_ptr<StageEntry> entry = stage->stageEntry(uuid, true);
    if (!entry) return;
    if (visibility) {
        m_visibilityToggles[uuid] = !entry->visibility();
        entry->setVisibility(!entry->visibility());
    } else {
        m_lockedToggles[uuid] = !entry->locked();
        entry->setLocked(!entry->locked());
    }
    m_palette->updateUI();
}

void QStageOutlinerTreeWidget::mousePressEvent(QMouseEvent* event) {
    if (!isVisible()) return;
    m_togglingVisibility = m_togglingLocked = false;
    m_visibilityToggles.clear();
    m_lockedToggles.clear();
    const QPoint pos = event->position().toPoint();
    QTreeWidgetItem* item = itemAt(pos);
    if (!item) {
        // Without Shift or Control this clears the selection.
        setCurrentItem(nullptr);
        return;
    }
    const int zone = toggleZone(width(), pos.x());
    if (zone == 0) {
        QTreeWidget::mousePressEvent(event);
        return;
    }
    // These flags must be set before the flip below, and they fix the column for the whole
    // gesture: moving into the other column flips nothing.
    m_togglingVisibility = zone == 2;
    m_togglingLocked = zone == 1;
    setSelectionMode(QAbstractItemView::NoSelection);
    // Saved before it is overwritten on the next line; the release puts it back.
    m_focusPolicy = focusPolicy();
    setFocusPolicy(Qt::NoFocus);
    flip(item, m_togglingVisibility);
}

void QStageOutlinerTreeWidget::mouseMoveEvent(QMouseEvent* event) {
    if (m_togglingVisibility || m_togglingLocked) {
        const QPoint pos = event->position().toPoint();
        QTreeWidgetItem* item = itemAt(pos);
        const std::string uuid = item ? item->data(0, Qt::UserRole).toString().toStdString() : std::string();
        const int zone = toggleZone(width(), pos.x());
        // An entry already in the map is passed over, so it flips at most once per gesture even if
        // the pointer returns to it. Each row toggles its own state: dragging over a visible and a
        // hidden row leaves them hidden and visible.
        if (item && m_togglingVisibility && zone == 2 && !m_visibilityToggles.count(uuid)) {
            flip(item, true);
            return;
        }
        if (item && m_togglingLocked && zone == 1 && !m_lockedToggles.count(uuid)) {
            flip(item, false);
            return;
        }
        // A gesture never drags rows or changes the selection.
        return;
    }
    QTreeWidget::mouseMoveEvent(event);
}

void QStageOutlinerTreeWidget::mouseReleaseEvent(QMouseEvent* event) {
    const bool gesture = m_togglingVisibility || m_togglingLocked;
    const StagePaletteContext& context = m_palette->context();
    Stage* stage = context.stage();
    if (gesture && stage) {
        // The flips go back and come again as commands: one undo step.
        std::deque<Command*> commands;
        const std::string panel = context.panelUuid();
        for (const auto& [uuid, visible] : m_visibilityToggles)
            if (const std::shared_ptr<StageEntry> entry = stage->stageEntry(uuid, true)) {
                // The map holds the new value, so its negation is the value before the gesture.
                // For an entry that was visible the map has false: it is shown again here, and the
                // command then hides it. Entries no longer on the stage are skipped.
                entry->setVisibility(!visible);
                commands.push_back(new SetEntryVisibilityCommand(panel, uuid, visible));
            }
        for (const auto& [uuid, locked] : m_lockedToggles)
            if (const std::shared_ptr<StageEntry> entry = stage->stageEntry(uuid, true)) {
                entry->setLocked(!locked);
                commands.push_back(new SetEntryLockedCommand(panel, uuid, locked));
            }
        if (!commands.empty())
            context.runCommand(new CompoundCommand(commands, "Set Stage Entry Visibility/Locked", false));
    }
    // Done even when the stage is gone, or the tree would stay without selection and focus.
    if (gesture) {
        setSelectionMode(QAbstractItemView::ExtendedSelection);
        setFocusPolicy(m_focusPolicy);
    }
    m_togglingVisibility = m_togglingLocked = false;
    m_visibilityToggles.clear();
    m_lockedToggles.clear();
    QTreeWidget::mouseReleaseEvent(event);
}

void QStageOutlinerTreeWidget::keyPressEvent(QKeyEvent* event) {
    // The tree takes no keyboard navigation or edit key: only deleting.
    if ((event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) && m_palette->context().stage())
        StageEntryActions::deleteSelection(m_palette->context());
}

void QStageOutlinerTreeWidget::dragEnterEvent(QDragEnterEvent* event) {
    if (out) {
        *out << "SdragEnterEvent" << std::endl;
        if (!event->mimeData()->formats().isEmpty())
            *out << "DRAG  " << event->mimeData()->formats().first().toStdString() << std::endl;
    }
    if (!event->mimeData()->hasFormat(StageEntriesDragPayload::mimeType)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Made on the first drag and kept for later ones; as a child of the tree it is deleted with
    // it.
    if (!m_dropIndicator) {
        m_dropIndicator = new Overlay(this);
        m_dropIndicator->hide();
    }
    m_hoverUuid.clear();
}

void QStageOutlinerTreeWidget::dragMoveEvent(QDragMoveEvent* event) {
    if (out) *out << "SdragMoveEvent" << std::endl;
    event->acceptProposedAction();
    // Cleared on each move, so a target from an earlier position can't linger. It stays empty
    // wherever the whole tree is framed.
    m_dropParentUuid.clear();
    if (!event->mimeData()->hasFormat(StageEntriesDragPayload::mimeType) || !m_dropIndicator) return;
    const QPoint pos = event->position().toPoint();
    QTreeWidgetItem* item = itemAt(pos);
    const QPoint viewportOffset = viewport()->pos();
    if (!item) {
        m_dropIndicator->setGeometry(rect());
        m_dropIndicator->wholeTree = true;
        if (!m_hoverUuid.empty()) {
            m_dropIndicator->hide();
            m_hoverUuid.clear();
        }
    } else {
        const std::shared_ptr<::Panel> panel = m_palette->context().panel();
        Stage* stage = panel ? panel->stage(true) : nullptr;
        const std::string uuid = item->data(0, Qt::UserRole).toString().toStdString();
        auto found = stage ? stage->stageEntries().find(uuid) : Stage::EntryMap::iterator();
        // The stage is tested first because without one the iterator is a default one, which must
        // not be compared with end().
        if (stage && found != stage->stageEntries().end()) {
            const std::shared_ptr<StageEntry>& entry = found->second;
            if (out) *out << entry->label() << " " << uuid << std::endl;
            const QRect row = visualItemRect(item);
            // itemAt also answers for the indentation to the left of a row, which the row's
            // rectangle leaves out. On the row itself the target is that entry; in the indentation
            // it is the entry's parent.
            if (row.contains(pos)) {
                // Row rectangles are in viewport coordinates but the overlay is a child of the
                // tree, hence the offset. A row at (0, 40) of 200 by 20 with the viewport at (1,
                // 25) gives (3, 67) and 196 by 16.
                m_dropIndicator->setGeometry(row.adjusted(2, 2, -2, -2).translated(viewportOffset));
                m_dropIndicator->wholeTree = false;
                m_dropParentUuid = uuid;
                if (out) *out << "itemUuid " << uuid << std::endl;
            } else {
                const std::shared_ptr<StageEntry> parent = entry->parent();
                // A parent that is the root has no row to highlight, so the whole tree is framed
                // and the target uuid stays empty.
                if (!parent || parent == stage->root()) {
                    m_dropIndicator->setGeometry(rect());
                    m_dropIndicator->wholeTree = true;
                } else if (QTreeWidgetItem* parentItem = item->parent()) {
                    m_dropIndicator->setGeometry(
                        visualItemRect(parentItem).adjusted(2, 2, -2, 0).translated(viewportOffset));
                    m_dropIndicator->wholeTree = false;
                    m_dropParentUuid = parentItem->data(0, Qt::UserRole).toString().toStdString();
                    if (out) *out << "parentUuid " << m_dropParentUuid << std::endl;
                }
            }
            if (m_hoverUuid != uuid) {
                m_dropIndicator->hide();
                m_hoverUuid = uuid;
            }
        }
    }
    m_dropIndicator->show();
    // The viewport is a sibling of the overlay and would otherwise be able to cover it.
    m_dropIndicator->raise();
}

void QStageOutlinerTreeWidget::dragLeaveEvent(QDragLeaveEvent*) {
    if (out) *out << "SdragLeaveEvent" << std::endl;
    if (m_dropIndicator) m_dropIndicator->hide();
}

void QStageOutlinerTreeWidget::dropEvent(QDropEvent* event) {
    if (out) *out << "SdropEvent " << m_dropParentUuid << std::endl;
    // Qt's own tree drop must not move rows, nor the drag source remove
    // any: the rows are rebuilt from the stage.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    // Queued events run here and may change the stage, so the stage is looked up only afterwards.
    QCoreApplication::processEvents();
    if (m_dropIndicator) m_dropIndicator->hide();
    const StagePaletteContext& context = m_palette->context();
    if (!event->mimeData()->hasFormat(StageEntriesDragPayload::mimeType) || !context.stage()) return;
    const QByteArray bytes = event->mimeData()->data(StageEntriesDragPayload::mimeType);
    std::vector<std::string> uuids;
    std::string error;
    // On malformed bytes nothing is run, and the reason goes to the log stream if there is one.
    if (!StageEntriesDragPayload::read(reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()),
                                       uuids, error)) {
        if (out) *out << "QStageOutlinerTreeWidget::dropEvent: " << error << std::endl;
        return;
    }
    if (out) *out << "selectionCount In " << uuids.size() << std::endl;
    if (uuids.empty()) return;
    // The uuids keep the payload's order, and the parent is the one found by the last move,
    // possibly empty.
    context.runCommand(new ChangeStageObjectParentingCommad(
        context.panelUuid(), std::deque<std::string>(uuids.begin(), uuids.end()), m_dropParentUuid, true));
}

QStageOutlinerTreeItemDelegate::QStageOutlinerTreeItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QWidget* QStageOutlinerTreeItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                                      const QModelIndex&) const {
    auto* editor = new QLineEdit(parent);
    // The fixed width outlasts the geometry set later: a cell 120 wide still gets an editor of
    // 200, so only the position and height follow the cell.
    editor->setFixedWidth(200);
    return editor;
}

void QStageOutlinerTreeItemDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                          const QModelIndex&) const {
    editor->setGeometry(option.rect);
}
