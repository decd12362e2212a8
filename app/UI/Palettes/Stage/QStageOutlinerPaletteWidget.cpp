/*
 * Fills a three-column tree with the stage's cameras and entries and turns selection, renaming and
 * folding in it into changes on the stage. updateUI() rebuilds the rows from scratch, and each row
 * carries its entry's uuid under Qt::UserRole, from which the slots find the entry again. Two
 * flags keep tree and stage from chasing each other: m_updatingTree is set while rows are being
 * filled, m_selectingEntries while a selection is being sent out. The tool buttons and the add
 * menu pass their work on to StageEntryActions.
 */
#include "UI/Palettes/Stage/QStageOutlinerPaletteWidget.h"
#include "UI/Palettes/Stage/StagePaletteFrames.h"
#include "Application.h"
#include "ApplicationPreferences.h"
#include "Panel.h"
#include "QuillCoreStreams.h"
#include "Stage.h"
#include "StageEntry.h"
#include "StageEntryAttributeCommands.h"
#include "StageEntryCamera.h"
#include "StageEntryNull.h"
#include "StageSelectionCommands.h"
#include "UI/Palettes/Stage/QStageOutlinerTreeWidget.h"
#include "UI/Palettes/Stage/StageEntryActions.h"
#include "UI/Palettes/Stage/StageOutlinerRules.h"
#include "UI/QApplicationUIServices.h"
#include "UI/QWidgetUtils.h"
#include "UI/ResourceIcons.h"
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <ostream>

namespace {

// The item height of 20px goes with the size hints of 20 set in addCameraRow() and addEntryRows();
// change them together. The branch rules replace the style's own fold arrows with resource images.
constexpr const char* kTreeSheet =
    "QHeaderView::section { color: rgb(200, 200, 200); size: 6px; height: 8px; padding: 3px; padding-left: 8px; }\n"
    "QHeaderView::section::disabled { color: rgb(100, 100, 100); }\n"
    "QTreeWidget::disabled { background-color: rgb(70, 70, 70); }\n"
    "QTreeWidget::item { border-bottom: 1px solid #303030; border-right: 1px solid #303030; size: 7px; "
    "height: 20px; padding: 1px; padding-top: 2px; padding-bottom: 2px; }\n"
    "QTreeWidget::branch { border-bottom: 1px solid #303030; size: 7px; height: 20px; padding: 4px; padding-top: "
    "2px; padding-bottom: 2px; }\n"
    "QTreeWidget::item::selected, QTreeWidget::branch::selected { background-color: rgb(150, 150, 150); }\n"
    "QTreeView::branch:has-children:!has-siblings:closed, QTreeView::branch:closed:has-children:has-siblings { "
    "border-image: none; image: url(:/PaletteIcons/collapseSymbolTree); }\n"
    "QTreeView::branch:open:has-children:!has-siblings, QTreeView::branch:open:has-children:has-siblings { "
    "border-image: none; image: url(:/PaletteIcons/expandSymbolTree); }";

QToolButton* toolButton(QWidget* parent, const char* name, const char* icon, QSize size, QSize iconSize) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setFixedSize(size);
    button->setIconSize(iconSize);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    setToolButtonIcon(button, icon);
    return button;
}

} // namespace

// The order matters: buildForm() creates the list area, tool bar and buttons that the lines after
// it use. The palette starts disabled, and updateUI() enables it once a stage is shown.
QStageOutlinerPaletteWidget::QStageOutlinerPaletteWidget(QWidget* parent, const StagePaletteContext& context)
    : QPaletteWidget(parent), m_context(context) {
    initUIResources();
    buildForm();
    setEnabled(false);
    toolBarWidget->setStyleSheet("QToolButton { border: 0px; background-color: rgba(255, 255, 255, 0); }");

    m_tree = new QStageOutlinerTreeWidget(widget, this);
    widget->layout()->addWidget(m_tree);
    m_tree->setColumnCount(3);
    m_tree->setHeaderLabels({tr("Label"), tr("Locked"), tr("Visibility")});
    m_tree->header()->hide();
    m_tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // An always present bar keeps the space left for the columns steady, whether the rows fit or
    // not.
    m_tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_tree->setSortingEnabled(false);
    m_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The view does not take ownership of a delegate; passing m_tree as its parent is what gets it
    // deleted.
    m_tree->setItemDelegateForColumn(0, new QStageOutlinerTreeItemDelegate(m_tree));
    // Lets sections become narrower than the style's default minimum, which setColumnWidths()
    // needs for its 26 pixel columns and its floor of 1.
    m_tree->header()->setMinimumSectionSize(1);
    m_tree->setStyleSheet(kTreeSheet);
    m_tree->setLineWidth(0);

    const bool dense = QApplicationUIServices::devicePixelRatio(this) > 1.0f;
    // Dense screens take the pixmap with "@2x" added to its name, so each icon used here needs
    // both resources.
    auto picture = [&](const QString& name) { return resourcePixmap(dense ? name + "@2x" : name, this); };
    auto plain = [&](const char* name) {
        QIcon icon;
        icon.addPixmap(picture(name), QIcon::Normal);
        return icon;
    };
    // Builds an icon with a second pixmap for Selected mode, so the mark changes along with the
    // background of a selected row.
    auto twoMode = [&](const char* light, const char* dark) {
        QIcon icon;
        icon.addPixmap(picture(light), QIcon::Normal, QIcon::Off);
        icon.addPixmap(picture(dark), QIcon::Selected, QIcon::Off);
        return icon;
    };
    // The icons are loaded once here and shared by the rows, as the tree is refilled at each
    // update.
    m_cameraIcon = plain(":/AssetIcons/assetCameraIcon");
    m_locatorIcon = plain(":/AssetIcons/assetLocatorIcon");
    m_groupIcon = plain(":/AssetIcons/assetFolderIcon");
    m_modelIcon = plain(":/AssetIcons/assetGeometryIcon");
    m_lightIcon = plain(":/AssetIcons/assetLightIcon");
    m_decalIcon = plain(":/AssetIcons/assetDecalIcon");
    m_lockIcon = twoMode(":/PaletteIcons/lockSymbolLight", ":/PaletteIcons/lockSymbolDark");
    m_lockGreyedIcon = twoMode(":/PaletteIcons/lockSymbolLightGreyed", ":/PaletteIcons/lockSymbolDarkGreyed");
    m_tickIcon = twoMode(":/PaletteIcons/tickSymbolLight", ":/PaletteIcons/tickSymbolDark");
    m_tickGreyedIcon = twoMode(":/PaletteIcons/tickSymbolLightGreyed", ":/PaletteIcons/tickSymbolDarkGreyed");

    initTooltips();

    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &QStageOutlinerPaletteWidget::setItemSelectionChanged);
    connect(m_tree->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &QStageOutlinerPaletteWidget::setTreeWidgetVerticalScrollBar);
    // itemChanged also fires when code sets a text or an icon, so updateUI() blocks the tree's
    // signals while it fills the rows.
    connect(m_tree, &QTreeWidget::itemChanged, this, &QStageOutlinerPaletteWidget::setItemChanged);
    connect(m_tree, &QTreeWidget::itemExpanded, this, &QStageOutlinerPaletteWidget::setItemExpanded);
    connect(m_tree, &QTreeWidget::itemCollapsed, this, &QStageOutlinerPaletteWidget::setItemCollapsed);
    connect(newGroupToolButton, &QToolButton::released, this, &QStageOutlinerPaletteWidget::setNewGroupToolButton);
    connect(addToGroupToolButton, &QToolButton::released, this, &QStageOutlinerPaletteWidget::setAddToGroupToolButton);
    connect(deleteToolButton, &QToolButton::released, this, &QStageOutlinerPaletteWidget::setDeleteToolButton);
    connect(duplicateToolButton, &QToolButton::released, this,
            &QStageOutlinerPaletteWidget::setDuplicateToolButtonButton);

    // The menu has no parent and a tool button does not take ownership of its menu, so the
    // unique_ptr is what keeps it alive and deletes it.
    m_addMenu = std::make_unique<QMenu>();
    // Without an application or preferences the development items are left out.
    const ApplicationPreferences* prefs = context.application() ? context.application()->preferences() : nullptr;
    const bool development = prefs && prefs->showDevelopmentFeatures();
    connect(m_addMenu->addAction(tr("New Locator")), &QAction::triggered, this,
            &QStageOutlinerPaletteWidget::setStageAddLocatorAction);
    m_addMenu->addSeparator();
    connect(m_addMenu->addAction(tr("New Spotlight")), &QAction::triggered, this,
            &QStageOutlinerPaletteWidget::setStageAddSpotLightAction);
    if (development) {
        QAction* point = m_addMenu->addAction(tr("New Point Light"));
        point->setEnabled(false);
        connect(point, &QAction::triggered, this, &QStageOutlinerPaletteWidget::setStageAddPointLightAction);
    }
    connect(m_addMenu->addAction(tr("New Directional Light")), &QAction::triggered, this,
            &QStageOutlinerPaletteWidget::setStageAddDirectionalLightAction);
    if (development) {
        m_addMenu->addSeparator();
        connect(m_addMenu->addAction(tr("New Decal")), &QAction::triggered, this,
                &QStageOutlinerPaletteWidget::setStageAddDecalAction);
    }
    addToolButton->setMenu(m_addMenu.get());
    // InstantPopup opens the menu as soon as the button is pressed, so the button needs no slot of
    // its own.
    addToolButton->setPopupMode(QToolButton::InstantPopup);
}

QStageOutlinerPaletteWidget::~QStageOutlinerPaletteWidget() = default;

// Creates the fixed parts of the palette; the constructor adds the tree to the list area
// afterwards.
void QStageOutlinerPaletteWidget::buildForm() {
    setObjectName("StageOutlinerPaletteWidget");
    // Runs before m_tree exists. Qt holds back the resize event of a hidden widget until it is
    // shown, so resizeEvent() finds the tree in place.
    resize(235, 388);
    const StageListPaletteFrame frame = buildStageListPaletteFrame(this);
    widget = frame.listArea;
    toolBarWidget = frame.toolBar;
    QHBoxLayout* bar = frame.toolBarLayout;
    addToGroupToolButton = toolButton(toolBarWidget, "addToGroupToolButton", ":/PaletteIcons/PaletteIconAddGroup",
                                      QSize(30, 20), QSize(25, 18));
    newGroupToolButton = toolButton(toolBarWidget, "newGroupToolButton", ":/PaletteIcons/PaletteIconNewGroup",
                                    QSize(30, 20), QSize(25, 18));
    duplicateToolButton = toolButton(toolBarWidget, "duplicateToolButton", ":/PaletteIcons/PaletteIconDuplicate",
                                     QSize(30, 20), QSize(18, 18));
    deleteToolButton =
        toolButton(toolBarWidget, "deleteToolButton", ":/PaletteIcons/PaletteIconMinus", QSize(30, 20), QSize(18, 18));
    addToolButton =
        toolButton(toolBarWidget, "addToolButton", ":/PaletteIcons/PaletteIconAdd", QSize(35, 20), QSize(18, 18));
    bar->addSpacing(3);
    bar->addWidget(addToGroupToolButton);
    bar->addWidget(newGroupToolButton);
    bar->addSpacing(3);
    bar->addWidget(duplicateToolButton);
    // The stretch takes up the spare width, which keeps the group and duplicate buttons on the
    // left and the delete and add buttons on the right.
    bar->addStretch();
    bar->addSpacing(3);
    bar->addWidget(deleteToolButton);
    bar->addWidget(addToolButton);
}

QString QStageOutlinerPaletteWidget::description() const {
    return tr("Organise and select the objects which form the current Panel\u2019s 3D Stage environment.");
}

void QStageOutlinerPaletteWidget::initTooltips() {
    if (out) *out << "QStageOutlinerPaletteWidget::initTooltips" << std::endl;
    setStageToolButtonTips({
        {addToGroupToolButton, tr("Add To Group: Add new Group Object to Stage containing Selected Stage Objects.")},
        {newGroupToolButton, tr("New Group: Add new empty Group Object to Stage.")},
        {duplicateToolButton, tr("Duplicated: Duplicated selected Stage Objects in Stage.")},
        {deleteToolButton, tr("Delete: Remove selected Stage Objects from Stage.")},
        {addToolButton, tr("Add: Popup Menu. Items to add various new objects to Stage.")},
    });
}

// Gives nullptr for a uuid without a row. The lookup uses find() because operator[] would insert
// an empty entry. A returned item lives only until the next rebuild, so it should not be kept.
QTreeWidgetItem* QStageOutlinerPaletteWidget::entryItem(const std::string& uuid) const {
    auto it = m_entryItems.find(uuid);
    return it == m_entryItems.end() ? nullptr : it->second;
}

// Returns a reference to a member, so no icon is copied and the result must not outlive the
// palette.
const QIcon& QStageOutlinerPaletteWidget::typeIcon(const StageEntry& entry) const {
    switch (entry.type()) {
        case StageEntryTypeCamera: return m_cameraIcon;
        case StageEntryTypeNull:
            // The cast relies on the type just matched. A null entry that is not a locator gets
            // the group icon.
            return static_cast<const StageEntryNull&>(entry).nullType() == StageEntryNullTypeLocator ? m_locatorIcon
                                                                                                     : m_groupIcon;
        case StageEntryTypeModel: return m_modelIcon;
        case StageEntryTypeLight: return m_lightIcon;
        case StageEntryTypeDecal: return m_decalIcon;
    }
    // A type without a case gets this member icon; a temporary could not be returned by reference.
    return m_noIcon;
}

// Adds a top-level row for one of the stage's cameras; a null camera adds none. Its marks come
// from the camera's own flags alone, with no regard to ancestors.
void QStageOutlinerPaletteWidget::addCameraRow(const std::shared_ptr<StageEntry>& camera,
                                               QList<QTreeWidgetItem*>& topLevel) {
    if (!camera) return;
    auto* item = new QTreeWidgetItem();
    topLevel.append(item);
    item->setText(0, QString::fromStdString(camera->label()));
    // Neither editable nor draggable, unlike the rows of addEntryRows(), so a camera cannot be
    // renamed or moved from the tree.
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    item->setSizeHint(0, QSize(item->sizeHint(0).width(), 20));
    item->setIcon(0, m_cameraIcon);
    item->setData(0, Qt::UserRole, QString::fromStdString(camera->uuid()));
    if (camera->locked()) item->setIcon(1, m_lockIcon);
    if (camera->visibility()) item->setIcon(2, m_tickIcon);
    // Registered like any other row, so a selected camera is found again by entryItem() when the
    // selection is restored.
    m_entryItems[camera->uuid()] = item;
}

// Adds a row for each child of parent and calls itself for the children's children. A null
// parentItem sends the rows to topLevel; deeper ones hang on their parent's item. The two flags
// describe the ancestors as a whole, not the nearest one.
void QStageOutlinerPaletteWidget::addEntryRows(const StageEntry& parent, QTreeWidgetItem* parentItem,
                                               QList<QTreeWidgetItem*>& topLevel,
                                               std::vector<QTreeWidgetItem*>& expanded, bool ancestorsVisible,
                                               bool ancestorLocked) {
    // Rows are made outside the tree and put in at once: a row put into the
    // tree one by one costs a model notice each.
    for (const std::shared_ptr<StageEntry>& child : outlinerChildOrder(parent)) {
        auto* item = new QTreeWidgetItem();
        if (parentItem)
            parentItem->addChild(item);
        else
            topLevel.append(item);
        m_entryItems[child->uuid()] = item;
        item->setSizeHint(0, QSize(-1, 20));
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled);
        item->setText(0, QString::fromStdString(child->label()));
        item->setIcon(0, typeIcon(*child));
        // The lock mark weighs the entry's own flag against its ancestors', so a row can show a
        // state that comes from further up.
        switch (outlinerLockMark(child->locked(), ancestorLocked)) {
            case OutlinerMark::Plain: item->setIcon(1, m_lockIcon); break;
            case OutlinerMark::Greyed: item->setIcon(1, m_lockGreyedIcon); break;
            case OutlinerMark::None: break;
        }
        switch (outlinerVisibilityMark(child->visibility(), ancestorsVisible)) {
            case OutlinerMark::Plain: item->setIcon(2, m_tickIcon); break;
            case OutlinerMark::Greyed: item->setIcon(2, m_tickGreyedIcon); break;
            case OutlinerMark::None: break;
        }
        item->setData(0, Qt::UserRole, QString::fromStdString(child->uuid()));
        if (!child->children().empty()) {
            // Expansion is only noted here, since an item outside a tree has no view to expand it
            // in; updateUI() applies it after the rows are inserted.
            if (child->displayChildren()) expanded.push_back(item);
            // The ancestor state builds up on the way down: one hidden ancestor makes
            // ancestorsVisible false for its whole subtree, and one locked ancestor makes
            // ancestorLocked true. In a hidden group, a visible subgroup still passes false to its
            // children.
            addEntryRows(*child, item, topLevel, expanded, ancestorsVisible && child->visibility(),
                         ancestorLocked || child->locked());
        }
    }
}

// Rebuilds the tree from the stage and then restores the folds and the selection. It does nothing
// while this palette is sending out a selection, as clearing the tree would delete the items whose
// signal is still being handled. A hidden palette is skipped too, and catches up in showEvent().
void QStageOutlinerPaletteWidget::updateUI() {
    if (m_selectingEntries || !isVisible()) return;
    // Without a shown stage the old rows stay in place, but the palette is disabled.
    if (!m_context.stageShown()) {
        setEnabled(false);
        return;
    }
    setEnabled(true);
    Stage* stage = m_context.stage();
    m_updatingTree = true;
    // With the tree's signals blocked, filling, expanding and selecting do not come back through
    // the slots as user actions. The previous state is kept and put back below, so a block set by
    // a caller survives.
    const bool blocked = m_tree->blockSignals(true);
    m_tree->setUpdatesEnabled(false);
    // Emptied together with the tree, because clear() deletes the items these pointers refer to.
    m_entryItems.clear();
    // Room for the entries plus the five cameras added below, which avoids rehashing during the
    // fill.
    m_entryItems.reserve(stage->stageEntries().size() + 5);
    m_tree->clear();
    QList<QTreeWidgetItem*> topLevel;
    std::vector<QTreeWidgetItem*> expanded;
    // The cameras come first and in this fixed order, ahead of the entries.
    for (const auto& camera :
         {stage->panelCamera(), stage->editCamera(), stage->frontCamera(), stage->topCamera(), stage->leftCamera()})
        addCameraRow(camera, topLevel);
    // The root counts among the ancestors, as it does for the entries' own
    // world flags.
    if (const std::shared_ptr<StageEntry> root = stage->root())
        addEntryRows(*root, nullptr, topLevel, expanded, root->visibility(), root->locked());
    // Has to come before the expansion and selection below, which act on items that are already in
    // the tree.
    m_tree->addTopLevelItems(topLevel);
    for (QTreeWidgetItem* item : expanded) item->setExpanded(true);
    std::vector<QTreeWidgetItem*> selected;
    // A selected uuid that has no row is passed over.
    for (const std::string& uuid : stage->stageEntriesSelected())
        if (QTreeWidgetItem* item = entryItem(uuid)) selected.push_back(item);
    m_tree->selectItems(selected);
    m_tree->setUpdatesEnabled(true);
    m_tree->blockSignals(blocked);
    m_updatingTree = false;
    auto it = m_panelScrollPositions.find(m_context.panelUuid());
    m_tree->verticalScrollBar()->setValue(it == m_panelScrollPositions.end() ? 0 : it->second);
    updateToolButtons();
}

// Add-to-group, duplicate and delete need a selected entry that is not a camera; the new group and
// add buttons are left alone, as they need no selection. Without a workspace or project the whole
// palette is disabled.
void QStageOutlinerPaletteWidget::updateToolButtons() {
    if (!m_context.workspace() || !m_context.project()) {
        setEnabled(false);
        return;
    }
    const std::shared_ptr<StageEntry> entry = m_context.selectedEntry();
    const bool editable = entry && entry->type() != StageEntryTypeCamera;
    for (QToolButton* button : {addToGroupToolButton, duplicateToolButton, deleteToolButton})
        button->setEnabled(editable);
}

// Sends the tree's selection to the stage as a command. An empty selection is sent as well, as an
// empty list, so clicking it away in the tree reaches the stage.
void QStageOutlinerPaletteWidget::setItemSelectionChanged() {
    if (!m_updatingTree && m_context.workspace() && m_context.panel()) {
        std::deque<std::string> uuids;
        for (QTreeWidgetItem* item : m_tree->selectedItems())
            uuids.push_back(item->data(0, Qt::UserRole).toString().toStdString());
        // Set around the command alone, so that an updateUI() it causes returns early and leaves
        // the rows standing.
        m_selectingEntries = true;
        m_context.runCommand(new SelectStageEntryCommand(m_context.panelUuid(), uuids, 0, false));
        m_selectingEntries = false;
    }
    // Runs even when no command was sent, so the buttons follow the selection in either case.
    updateToolButtons();
}

// Remembers the position under the current panel's uuid, so each panel has its own; without a
// workspace or panel it is dropped.
void QStageOutlinerPaletteWidget::setTreeWidgetVerticalScrollBar(int value) {
    if (m_context.workspace() && m_context.panel()) m_panelScrollPositions[m_context.panelUuid()] = value;
}

// Turns an edited label into a rename command. Columns 1 and 2 hold just icons, so their changes
// are ignored, as is a row whose entry is no longer on the stage.
void QStageOutlinerPaletteWidget::setItemChanged(QTreeWidgetItem* item, int column) {
    Stage* stage = m_context.stage();
    if (!item || column != 0 || !stage) return;
    const std::string uuid = item->data(0, Qt::UserRole).toString().toStdString();
    auto it = stage->stageEntries().find(uuid);
    if (it == stage->stageEntries().end()) return;
    const std::string label = item->text(0).toStdString();
    // itemChanged reports any change to the item, not just its text, so an unchanged label must
    // not lead to a command.
    if (label == it->second->label()) return;
    m_context.runCommand(new SetEntryLabelCommand(m_context.panelUuid(), uuid, label, true));
}

// Stores the open state in the entry itself, where addEntryRows() reads it at the next rebuild;
// without this each rebuild would lose the fold. It is written directly and not through a command.
void QStageOutlinerPaletteWidget::setItemExpanded(QTreeWidgetItem* item) {
    Stage* stage = m_context.stage();
    if (!item || !stage) return;
    auto it = stage->stageEntries().find(item->data(0, Qt::UserRole).toString().toStdString());
    if (it != stage->stageEntries().end()) it->second->setDisplayChildren(true);
}

// Counterpart of setItemExpanded(): the stored false keeps the row out of the list that updateUI()
// expands.
void QStageOutlinerPaletteWidget::setItemCollapsed(QTreeWidgetItem* item) {
    Stage* stage = m_context.stage();
    if (!item || !stage) return;
    auto it = stage->stageEntries().find(item->data(0, Qt::UserRole).toString().toStdString());
    if (it != stage->stageEntries().end()) it->second->setDisplayChildren(false);
}

// These slots hold no logic of their own; they pass the context on, so changes to grouping,
// deleting, duplicating or adding belong in StageEntryActions.
void QStageOutlinerPaletteWidget::setNewGroupToolButton() { StageEntryActions::newGroup(m_context); }
void QStageOutlinerPaletteWidget::setAddToGroupToolButton() { StageEntryActions::addToNewGroup(m_context); }
void QStageOutlinerPaletteWidget::setDeleteToolButton() { StageEntryActions::deleteSelection(m_context); }
void QStageOutlinerPaletteWidget::setDuplicateToolButtonButton() { StageEntryActions::duplicate(m_context); }
void QStageOutlinerPaletteWidget::setStageAddLocatorAction() { StageEntryActions::addEntry(m_context, 0); }
void QStageOutlinerPaletteWidget::setStageAddSpotLightAction() { StageEntryActions::addEntry(m_context, 1); }
void QStageOutlinerPaletteWidget::setStageAddDirectionalLightAction() { StageEntryActions::addEntry(m_context, 2); }
void QStageOutlinerPaletteWidget::setStageAddDecalAction() { StageEntryActions::addEntry(m_context, 3); }

// Gives the label column what is left beside the scroll bar and the two icon columns; the 54 is
// twice 26 plus 2 spare pixels. A tree 235 wide with a 15 pixel bar gets 235 - 15 - 54 = 166. At a
// width of 60 the result would be -9, so max() holds it at 1.
void QStageOutlinerPaletteWidget::setColumnWidths() {
    const int scroll = m_tree->verticalScrollBar()->isVisible() ? m_tree->verticalScrollBar()->width() : 0;
    m_tree->setColumnWidth(0, std::max(1, m_tree->width() - scroll - 54));
    m_tree->setColumnWidth(1, 26);
    m_tree->setColumnWidth(2, 26);
}

void QStageOutlinerPaletteWidget::resizeEvent(QResizeEvent* event) {
    setColumnWidths();
    QPaletteWidget::resizeEvent(event);
}

// updateUI() comes last, once the widget counts as visible; it makes up for the updates skipped
// while the palette was hidden.
void QStageOutlinerPaletteWidget::showEvent(QShowEvent* event) {
    setColumnWidths();
    QPaletteWidget::showEvent(event);
    updateUI();
}
