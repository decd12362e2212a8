/*
 * Shows the project's removed panels as a sortable list, from which they can be restored, deleted
 * or dragged out, and onto which panels can be dropped to remove them. The project's bin is the
 * source of truth: a list item carries the uuid that finds its entry again. Restoring and dropping
 * go through the panel manager, while deleting and rebuilding change the bin here, after a
 * question put through the message presenter, and then refill the list. A change of selection
 * refreshes just the buttons.
 */
#include "UI/QWidgetUtils.h"
#include "UI/Palettes/QWasteBinPaletteWidget.h"
#include "QProgressBarThread.h"
#include "Application.h"
#include "Panel.h"
#include "PanelWasteBin.h"
#include "Project.h"
#include "QProjectPanelManager.h"
#include "QuillCoreFileSystem.h"
#include "QuillCoreStreams.h"
#include "G3D/FileSystem.h"
#include "G3D/GMutex.h"
#include "UI/MessagePresenter.h"
#include "UI/Palettes/PanelDragSupport.h"
#include "UI/Palettes/PanelsDragPayload.h"
#include "UI/QApplicationUIServices.h"
#include "UI/QMessageBoxPresenter.h"
#include "UI/ResourceIcons.h"
#include "WastePanel.h"
#include <QDateTime>
#include <QDesktopServices>
#include <QDrag>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>
#include <map>

namespace {

// The waste file at `path` as it is on disk, its name matched ignoring
// case; empty when there is none. The file system is shared: queries hold
// its lock.
std::string wasteFileOnDisk(const std::string& path) {
    G3D::GMutexLock lock(&QuillCoreFileSystem::mutex());
    if (!G3D::FileSystem::exists(path, false, false)) return std::string();
    const std::string found = G3D::FileSystem::resolveCase(path);
    // The file is known to exist by now, so when no resolved name comes back the path as given
    // stands.
    return found.empty() ? path : found;
}

bool removeWasteFile(const std::string& path) {
    G3D::GMutexLock lock(&QuillCoreFileSystem::mutex());
    const bool removed = G3D::FileSystem::removeFile(path);
    // Cleared under the same lock as the removal, so that no later query is answered from a
    // listing that still holds the file.
    G3D::FileSystem::clearCache(path);
    return removed;
}

Project* currentProject() {
    Application* app = Application::current();
    return app ? app->project() : nullptr;
}

// Null without an application, or when its manager is of another type; callers test for it before
// use.
QProjectPanelManager* panelManager() {
    Application* app = Application::current();
    return app ? dynamic_cast<QProjectPanelManager*>(app->projectPanelManager()) : nullptr;
}

QString productName() { return QStringLiteral("Quillmere"); }

// Looks the entry up afresh instead of keeping a pointer in the list item. Null without a project
// or a bin.
std::shared_ptr<WastePanel> entry(const std::string& id) {
    Project* p = currentProject();
    return p && p->panelWasteBin() ? p->panelWasteBin()->wastePanel(id) : nullptr;
}

// Counts line breaks, so a last line without one isn't counted: "A\nB\n" gives 2, "A\nB" gives 1.
// The list of names to delete ends each name with a break.
int lineCount(const QString& text) { return int(text.count('\n')); }

// Boxes that list panels or files are widened to this.
constexpr int listBoxWidth = 1000;

} // namespace

// The drop frame: four bars along the list's edges.
class QWasteBinTreeWidget::Overlay : public QWidget {
public:
    explicit Overlay(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_NoSystemBackground);
        // The frame lies over the whole viewport while a drag hovers, so mouse events have to pass
        // through it to the list.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QApplicationUIServices* services = QApplicationUIServices::current();
        QColor color = services ? services->highlightColor() : QColor(255, 157, 0);
        color.setAlpha(170);
        QPainter p(this);
        const QRect r = rect();
        // The horizontal bars stop 3 pixels short of either side, where the vertical ones run.
        // Overlapping them would paint the corners twice, and with a half-transparent colour they
        // would show darker.
        p.fillRect(QRect(r.left() + 3, r.top(), r.width() - 6, 3), color);
        p.fillRect(QRect(r.left() + 3, r.bottom() - 3, r.width() - 6, 3), color);
        p.fillRect(QRect(r.left(), r.top(), 3, r.height()), color);
        p.fillRect(QRect(r.width() - 3, r.top(), 3, r.height()), color);
    }
};

QWasteBinTreeWidget::QWasteBinTreeWidget(QWasteBinPaletteWidget* palette, QWidget* parent)
    : QTreeWidget(parent), m_palette(palette) {
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setColumnCount(3);
    setHeaderLabels({tr("Panel Name"), tr("Removed Time"), tr("File Path")});
    setColumnWidth(0, 300);
    setColumnWidth(1, 120);
    setColumnWidth(2, 10);
    // With sorting on, a row's number says nothing about the entry's place in the bin, which is
    // why entries are found by uuid.
    setSortingEnabled(true);
    sortByColumn(0, Qt::AscendingOrder);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setLineWidth(0);
    setRootIsDecorated(false);
}

QWasteBinTreeWidget::~QWasteBinTreeWidget() = default;

// The item view's own drag never starts: the list makes its own.
QMimeData* QWasteBinTreeWidget::mimeData(const QList<QTreeWidgetItem*>&) const {
    *out << "WmimeData" << std::endl;
    // The view's built-in drag asks for this data first and gives up on null, which leaves the
    // drag to startDrag() below.
    return nullptr;
}

void QWasteBinTreeWidget::mousePressEvent(QMouseEvent* event) {
    if (isVisible()) {
        m_pressed = true;
        // Kept in global coordinates, as mouseMoveEvent measures the distance from it in the same
        // ones.
        m_pressGlobalPos = event->globalPosition().toPoint();
    }
    QTreeWidget::mousePressEvent(event);
}

void QWasteBinTreeWidget::mouseReleaseEvent(QMouseEvent* event) {
    m_pressed = false;
    QTreeWidget::mouseReleaseEvent(event);
}

void QWasteBinTreeWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPointF d = event->globalPosition() - QPointF(m_pressGlobalPos);
    // A drag needs more than 8 pixels in a straight line from the press: 6 across and 6 down
    // (about 8.5) start one, 5 and 6 (about 7.8) don't.
    if (m_pressed && currentItem() && std::sqrt(d.x() * d.x() + d.y() * d.y()) > 8.0) {
        // Cleared before the drag starts, so one press starts one drag at most, even if the
        // release never reaches this widget.
        m_pressed = false;
        *out << "Drag WastePanel " << std::endl;
        startDrag();
    }
    QTreeWidget::mouseMoveEvent(event);
}

// Packs the uuids of the selected entries into a drag of the waste type. One entry is shown as a
// picture of its panel, several as a count; just the single case needs the panel itself, so just
// that one is checked for it.
void QWasteBinTreeWidget::startDrag() {
    const QList<QTreeWidgetItem*> items = selectedItems();
    std::vector<std::string> ids;
    if (items.size() == 1) {
        const std::string id = items.front()->data(0, Qt::UserRole).toString().toStdString();
        const auto waste = entry(id);
        // A single entry is dragged only with its panel at hand.
        if (!waste || !waste->panel) return;
        ids.push_back(id);
    } else {
        for (QTreeWidgetItem* item : items) ids.push_back(item->data(0, Qt::UserRole).toString().toStdString());
    }
    auto* drag = new QDrag(this);
    drag->setMimeData(makeDragPayload(ids, PanelsDragPayload::wasteMimeType));
    const float ratio = QApplicationUIServices::devicePixelRatio(this);
    if (items.size() == 1) {
        const auto panel = entry(ids.front())->panel;
        // Keeps the canvas's proportions at a width of 200: 1920 x 1080 gives 112.5, cut to 112. A
        // canvas without width would divide by zero, so it takes 112 outright.
        const int height =
            panel->canvasWidth() > 0 ? int(float(panel->canvasHeight()) / float(panel->canvasWidth()) * 200.0f) : 112;
        drag->setPixmap(createPanelDragPixmap(currentProject(), panel, 200, height, 216, ratio, nullptr));
        drag->setHotSpot(QPoint(10, 10));
    } else {
        drag->setPixmap(createCountDragPixmap(QString::number(ids.size()) + tr(" Waste Bin Panels"), ratio));
        drag->setHotSpot(QPoint(10, 16));
    }
    if (m_dragRunner)
        m_dragRunner(drag);
    else
        drag->exec(Qt::MoveAction, Qt::MoveAction);
}

void QWasteBinTreeWidget::dragEnterEvent(QDragEnterEvent* event) {
    *out << "WdragEnterEvent" << std::endl;
    // Entries dragged within the bin find no target here.
    if (!event->mimeData()->hasFormat(PanelsDragPayload::panelsMimeType)) return;
    event->acceptProposedAction();
    // Made at the first fitting drag and kept for later ones. It belongs to the viewport, which
    // deletes it, and is shown once the drag moves.
    if (!m_overlay) m_overlay = new Overlay(viewport());
}

void QWasteBinTreeWidget::dragMoveEvent(QDragMoveEvent* event) {
    *out << "WdragMoveEvent" << std::endl;
    if (!event->mimeData()->hasFormat(PanelsDragPayload::panelsMimeType)) return;
    event->acceptProposedAction();
    if (m_overlay) {
        // Set at each move, so the frame fits the viewport even if its size changed since the last
        // drag.
        m_overlay->setGeometry(viewport()->rect());
        m_overlay->show();
    }
}

void QWasteBinTreeWidget::dragLeaveEvent(QDragLeaveEvent*) {
    *out << "WdragLeaveEvent" << std::endl;
    // The frame is hidden, not deleted; the next drag over the list shows it again.
    if (m_overlay) m_overlay->hide();
}

void QWasteBinTreeWidget::dropEvent(QDropEvent* event) {
    *out << "WdropEvent " << std::endl;
    // The source does nothing itself: the panels move into the bin here.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    if (m_overlay) {
        m_overlay->setGeometry(QRect());
        m_overlay->hide();
    }
    std::vector<PanelsDragPayload::Record> records;
    readDragPayload(event->mimeData(), PanelsDragPayload::panelsMimeType, records);
    const std::vector<std::string> uuids = PanelsDragPayload::flaggedUuids(records);
    // A payload with no flagged panels ends here, with the frame already hidden and the bin
    // untouched.
    if (uuids.empty()) return;
    if (QProjectPanelManager* manager = panelManager()) manager->removePanels(uuids, true, true);
}

// ---- The palette --------------------------------------------------------------------

QWasteBinPaletteWidget::QWasteBinPaletteWidget(QWidget* parent) : QPaletteWidget(parent) {
    setObjectName("WasteBinPaletteWidget");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* bar = new QWidget(this);
    bar->setObjectName("toolBarWidget");
    bar->setFixedHeight(35);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(5, 5, 5, 5);
    row->setSpacing(0);
    auto button = [&](const char* name, const QString& text) {
        auto* b = new QToolButton(bar);
        b->setObjectName(name);
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        return b;
    };
    m_restore = button("restoreToolButton", tr(" Restore Selected Panels"));
    m_restore->setMinimumSize(150, 24);
    m_more = button("moreToolButton", tr("More"));
    m_more->setPopupMode(QToolButton::InstantPopup);
    // Its menu's arrow has a corner of its own, clear of the text.
    fitButtonToText(m_more);
    m_delete = button("deleteToolButton", tr(" Delete... "));
    // Delete and Empty stand side by side with no space between; squaring the corners where they
    // meet makes them read as one control.
    m_delete->setStyleSheet("border-top-right-radius: 0px; border-bottom-right-radius: 0px;");
    m_empty = button("emptyToolButton", tr(" Empty... "));
    m_empty->setStyleSheet("border-top-left-radius: 0px; border-bottom-left-radius: 0px;");
    m_showInFolder = button("showInFinderToolButton", tr("Show in Folder"));
    row->addWidget(m_restore);
    row->addStretch(1);
    row->addWidget(m_more);
    row->addSpacing(10);
    row->addWidget(m_delete);
    row->addWidget(m_empty);
    row->addSpacing(10);
    row->addWidget(m_showInFolder);
    outer->addWidget(bar);
    // The palette is passed twice: as the list's palette and as its parent widget.
    m_tree = new QWasteBinTreeWidget(this, this);
    outer->addWidget(m_tree, 1);

    m_moreMenu = new QMenu(m_more);
    m_rebuildAction = m_moreMenu->addAction(tr("Rebuild List..."));
    m_moreMenu->addSeparator();
    m_pathColumnAction = m_moreMenu->addAction(tr("Show Panel Path Column"));
    m_pathColumnAction->setCheckable(true);
    m_more->setMenu(m_moreMenu);

    connect(m_restore, &QToolButton::released, this, &QWasteBinPaletteWidget::setRestoreToolButton);
    connect(m_delete, &QToolButton::released, this, &QWasteBinPaletteWidget::setDeleteToolButton);
    connect(m_empty, &QToolButton::released, this, &QWasteBinPaletteWidget::setEmptyToolButton);
    connect(m_showInFolder, &QToolButton::released, this, &QWasteBinPaletteWidget::setShowInFinderToolButton);
    // Both entries are brought up to date each time the menu opens. m_showPathColumn decides the
    // tick, so the action's own checked state is never read.
    connect(m_moreMenu, &QMenu::aboutToShow, this, [this] {
        m_rebuildAction->setEnabled(currentProject() != nullptr);
        m_pathColumnAction->setChecked(m_showPathColumn);
    });
    connect(m_rebuildAction, &QAction::triggered, this, &QWasteBinPaletteWidget::setRebuildListAction);
    connect(m_pathColumnAction, &QAction::triggered, this, &QWasteBinPaletteWidget::setShowPathColumnAction);
    // Passes false on purpose: a rebuild clears and refills the list, which must not happen while
    // the user is selecting in it.
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, [this] { updateWasteBinList(false); });
}

QWasteBinPaletteWidget::~QWasteBinPaletteWidget() = default;

QString QWasteBinPaletteWidget::description() const { return tr("Waste Bin containing Removed Panels."); }

// Makes the message box presenter at first use, unless one is already set. The palette keeps it,
// so the reference stays good after the call.
MessagePresenter& QWasteBinPaletteWidget::presenter() {
    if (!m_presenter) m_presenter = std::make_shared<QMessageBoxPresenter>();
    return *m_presenter;
}

// Ends in a slash, so a file name can be appended directly: "a/bin" becomes "a/bin/". Empty when
// there is no project or it has no folder path.
std::string QWasteBinPaletteWidget::wasteBinFolder() {
    Project* p = currentProject();
    if (!p) return {};
    const std::string folder = p->wasteBinFolderPath();
    if (folder.empty()) return {};
    return folder.back() == '/' ? folder : folder + "/";
}

// With `rebuild` the list is refilled from the bin; without it just the buttons follow the
// selection. A hidden palette returns at once, so a change made meanwhile shows after a later call
// with `rebuild`.
void QWasteBinPaletteWidget::updateWasteBinList(bool rebuild) {
    if (!isVisible()) return;
    Project* p = currentProject();
    if (!p) {
        setDisabled(true);
        m_tree->clear();
        return;
    }
    setDisabled(false);
    if (rebuild) {
        QHeaderView* header = m_tree->header();
        header->setSectionResizeMode(0, m_showPathColumn ? QHeaderView::Interactive : QHeaderView::Stretch);
        header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
        header->setSectionResizeMode(2, QHeaderView::Fixed);
        header->setStretchLastSection(m_showPathColumn);
        m_tree->setColumnHidden(2, !m_showPathColumn);
        // Clearing and reselecting would otherwise signal a selection change and call this method
        // again in the middle of the refill. The block ends with this branch, before the buttons
        // are set.
        const QSignalBlocker blocker(m_tree);
        const int scroll = m_tree->verticalScrollBar()->value();
        // Remembered by uuid, because clear() deletes the items. An entry that has left the bin
        // simply finds no match below and its selection lapses.
        QSet<QString> selected;
        for (QTreeWidgetItem* item : m_tree->selectedItems()) selected.insert(item->data(0, Qt::UserRole).toString());
        m_tree->clear();
        const std::string folder = wasteBinFolder();
        if (p->panelWasteBin())
            for (const auto& waste : p->panelWasteBin()->wastePanels()) {
                // The bin may hold null entries; they get no row.
                if (!waste) continue;
                // Made inside the tree from the start: setSelected() below has no effect on an
                // item that belongs to no tree.
                auto* item = new QTreeWidgetItem(m_tree);
                item->setText(0, QString::fromStdString(waste->panelName));
                item->setIcon(0, resourceIcon(":/AssetIcons/assetPanelIcon"));
                // dateTime counts seconds since 1970 in UTC and is shown in local time; in a UTC
                // zone, 0 reads "00:00  01/01/1970".
                item->setText(
                    1, QDateTime::fromSecsSinceEpoch(waste->dateTime).toLocalTime().toString("hh:mm  dd/MM/yyyy"));
                // Filled in just while the column shows, so switching the column on takes a
                // rebuild, not merely unhiding it.
                if (m_showPathColumn) item->setText(2, QString::fromStdString(folder + waste->filenameInWasteBin));
                const QString id = QString::fromStdString(waste->uuid);
                // This is the value that dragging, restoring, deleting and showing in the folder
                // read back from column 0.
                item->setData(0, Qt::UserRole, id);
                // Fixes the row height at 24 and leaves the width hint as it was.
                item->setSizeHint(0, QSize(item->sizeHint(0).width(), 24));
                item->setSelected(selected.contains(id));
            }
        m_tree->verticalScrollBar()->setValue(scroll);
    }
    // Runs after a rebuild as well as after a click, since a refill can lose selected entries.
    // Empty depends on there being entries, not on a selection.
    const bool any = !m_tree->selectedItems().isEmpty();
    m_restore->setEnabled(any);
    m_delete->setEnabled(any);
    m_showInFolder->setEnabled(any);
    m_empty->setEnabled(m_tree->topLevelItemCount() > 0);
}

void QWasteBinPaletteWidget::setRestoreToolButton() {
    if (!currentProject()) return;
    // The ids are copied out first, so the restore doesn't lean on list items, which a rebuild
    // deletes.
    std::vector<std::string> ids;
    for (QTreeWidgetItem* item : m_tree->selectedItems())
        ids.push_back(item->data(0, Qt::UserRole).toString().toStdString());
    QProjectPanelManager* manager = panelManager();
    if (!ids.empty() && manager) manager->restorePanels(ids, true, true);
}

void QWasteBinPaletteWidget::setDeleteToolButton() { deleteWastePanels(m_tree->selectedItems()); }

// Takes the same path as Delete, with every row in place of the selection, so the question and the
// error report are the same.
void QWasteBinPaletteWidget::setEmptyToolButton() {
    QList<QTreeWidgetItem*> items;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) items.append(m_tree->topLevelItem(i));
    deleteWastePanels(items);
}

// Works in two passes. The first matches items to bin entries and files and changes nothing; the
// second, once the user agrees, removes file and entry together. Problems from both passes gather
// in `errors` and are shown in one box at the end.
void QWasteBinPaletteWidget::deleteWastePanels(const QList<QTreeWidgetItem*>& items) {
    Project* p = currentProject();
    if (items.isEmpty() || !p || !p->panelWasteBin()) return;
    // A reference, not a copy: the erasing below acts on the project's own list.
    auto& bin = p->panelWasteBin()->wastePanels();
    const std::string folder = wasteBinFolder();
    QString errors, names;
    // Keyed by position in the bin, so the files come out sorted by position and an entry met
    // twice is removed once.
    std::map<size_t, std::string> doomed;
    for (QTreeWidgetItem* item : items) {
        const std::string id = item->data(0, Qt::UserRole).toString().toStdString();
        if (id.empty()) continue;
        // The bin's size stands for "not found", as no entry can have that position. If two
        // entries share a uuid, the later one is taken.
        size_t position = bin.size();
        for (size_t i = 0; i < bin.size(); ++i)
            if (bin[i] && bin[i]->uuid == id) position = i;
        if (position == bin.size()) {
            errors += tr("Waste Panel Invalid: '") + item->text(0) + "'.\n";
            continue;
        }
        // Uses the name in the spelling found on disk, which the removal needs where the file
        // system tells upper from lower case. An entry whose file is missing is reported and stays
        // in the bin.
        const std::string path = wasteFileOnDisk(folder + bin[position]->filenameInWasteBin);
        if (!path.empty()) {
            doomed[position] = path;
            names += QString::fromStdString(bin[position]->panelName) + "\n";
        } else {
            errors += tr("File Not Found: '") + QString::fromStdString(bin[position]->filenameInWasteBin) + "'.\n";
        }
    }
    // With nothing left to delete no question is asked, and just the errors, if there are any, are
    // shown.
    if (!names.isEmpty()) {
        MessageNotice notice;
        notice.icon = MessageNotice::Icon::Question;
        notice.title = productName() + tr(": Delete Panels");
        const int count = lineCount(names);
        // From 20 names on the text counts them and the list moves to the
        // details.
        if (count < 20) {
            notice.text = tr("Permanently Delete the following Panels:\n\n") + names;
            notice.informativeText = tr("These actions are not undoable.\n");
        } else {
            notice.text = tr("Permanently Delete the following ") + QString::number(count) + tr(" Panels:\n");
            notice.detailedText = names;
        }
        notice.minimumWidth = listBoxWidth;
        notice.acceptText = tr("Delete");
        notice.rejectText = tr("Cancel");
        if (presenter().show(notice).accepted)
            // From the highest position down, so the remembered positions
            // stay valid.
            for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
                *out << "Remove File: " << it->first << " " << it->second << std::endl;
                // A file that would not go keeps its entry, and says so.
                if (!removeWasteFile(it->second)) {
                    errors +=
                        tr("File Not Removed: '") + QString::fromStdString(bin[it->first]->filenameInWasteBin) + "'.\n";
                    // Skips the erase, so the entry stays listed and can be tried again while the
                    // others go on.
                    continue;
                }
                // With positions 2 and 5 doomed, 5 goes first and 2 still fits; the other way
                // round, entry 5 would have moved to 4.
                bin.erase(bin.begin() + std::ptrdiff_t(it->first));
            }
    }
    if (Application* app = Application::current()) app->updateProject();
    // In a visible palette this deletes the items passed in, so `items` must not be used from here
    // on.
    updateWasteBinList(true);
    if (!errors.isEmpty()) {
        MessageNotice notice;
        notice.icon = MessageNotice::Icon::Information;
        notice.title = productName() + tr(": Error");
        notice.text = tr("Unexpected Errors encountered during 'Waste Panel' deletion:");
        const ErrorBoxTexts texts = errorBoxTexts(errors);
        notice.informativeText = texts.informative;
        notice.detailedText = texts.detailed;
        notice.minimumWidth = listBoxWidth;
        presenter().show(notice);
    }
}

// Compares the bin with its folder, asks, then applies. The two validate calls differ in their
// third argument: true before the question, false once Rebuild is accepted.
void QWasteBinPaletteWidget::setRebuildListAction() {
    Project* p = currentProject();
    if (!p || !p->panelWasteBin()) return;
    const std::string folder = wasteBinFolder();
    std::string report;
    // A true result means bin and folder agree, and the user is told so instead of being asked
    // anything.
    if (p->panelWasteBin()->validateAgainstDirContents(folder, report, true, true, true)) {
        MessageNotice notice;
        notice.title = productName() + tr(": Waste Panels");
        notice.text = tr("No file inconsistencies were found with the 'Panel Waste Bin'.");
        presenter().show(notice);
        return;
    }
    // Differences without a report leave nothing to put to the user, so it ends without a box.
    if (report.empty()) return;
    const QString lines = QString::fromStdString(report);
    MessageNotice notice;
    notice.icon = MessageNotice::Icon::Question;
    notice.title = productName() + tr(": Validate 'Panel Waste Bin' contents.");
    // Up to 19 lines stand in the text itself; from 20 on the text gives their number and the
    // details hold them.
    if (lineCount(lines) < 20) {
        notice.text = tr("The following inconsistencies were found with the 'Panel Waste Bin':\n\n") + lines;
        notice.informativeText = tr("Do you wish to rebuild with these changes?\n");
    } else {
        notice.text = QString::number(lineCount(lines)) +
                      tr(" inconsistencies were found with the 'Panel Waste Bin'.\n\n") +
                      tr("Do you wish to rebuild with these changes?\n");
        notice.detailedText = lines;
    }
    notice.minimumWidth = listBoxWidth;
    notice.acceptText = tr("Rebuild");
    notice.rejectText = tr("Cancel");
    if (!presenter().show(notice).accepted) return;
    // A second report, kept apart from the one the user agreed to and not shown.
    std::string applied;
    p->panelWasteBin()->validateAgainstDirContents(folder, applied, false, true, true);
    // Comes after the call that applies the changes, so that the info file is written from the
    // rebuilt bin.
    p->saveWasteBinInfoFile();
    updateWasteBinList(true);
}

// Works on the current item, so a selection of several still opens the folder once.
void QWasteBinPaletteWidget::setShowInFinderToolButton() {
    QTreeWidgetItem* item = m_tree->currentItem();
    const auto waste = item ? entry(item->data(0, Qt::UserRole).toString().toStdString()) : nullptr;
    // Stays empty without an entry; the test below then fails on `waste` before the path is looked
    // up.
    const std::string path = waste ? wasteBinFolder() + waste->filenameInWasteBin : std::string();
    if (waste && !wasteFileOnDisk(path).empty()) {
        // Linux file managers take the folder; none selects a file in it.
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(wasteBinFolder())));
        return;
    }
    MessageNotice notice;
    notice.icon = MessageNotice::Icon::Critical;
    notice.title = tr("Waste Panel Error");
    // Without an entry the quotes stay empty, as there is no file name to show.
    notice.text = tr("Waste Panel Could not be found:\n\n \"") +
                  QString::fromStdString(waste ? waste->filenameInWasteBin : std::string()) + "\"";
    presenter().show(notice);
}

void QWasteBinPaletteWidget::setShowPathColumnAction() {
    // The flag is turned first because the rebuild reads it for the header's resize modes, the
    // column's visibility and the path texts.
    m_showPathColumn = !m_showPathColumn;
    updateWasteBinList(true);
}
