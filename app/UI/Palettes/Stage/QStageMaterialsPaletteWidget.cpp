/*
 * Lists the current stage's materials sorted by label and turns clicks, renames and button presses
 * into commands or StageMaterialActions calls. updateUI() rebuilds the whole tree from the stage,
 * and each row carries its material's uuid, which the selection and rename slots read back to find
 * the material. m_updating keeps the selection made during a rebuild from being sent to the stage
 * as if the user had made it. Scroll positions are remembered per panel, so changing panels
 * returns each list to where it was left. The right-click menu works on the same context object as
 * the palette.
 */
#include "UI/Palettes/Stage/QStageMaterialsPaletteWidget.h"
#include "Application.h"
#include "UI/Palettes/Stage/StagePaletteFrames.h"
#include "QuillCoreStreams.h"
#include "Stage.h"
#include "StageMaterial.h"
#include "StageMaterialCommands.h"
#include "StageSelectionCommands.h"
#include "UI/Palettes/Stage/StageMaterialActions.h"
#include "UI/QApplicationUIServices.h"
#include "UI/QWidgetUtils.h"
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <ostream>
#include <vector>

namespace {

// Border and selection colour are set on both the item and its branch area. With only one of them
// styled, the separator line and the highlight would not cover the full row.
constexpr const char* kTreeSheet =
    "QHeaderView::section { color: rgb(200, 200, 200); size: 6px; height: 8px; padding: 3px; padding-left: 8px; }\n"
    "QHeaderView::section::disabled { color: rgb(100, 100, 100); }\n"
    "QTreeWidget::disabled { background-color: rgb(70, 70, 70); }\n"
    "QTreeWidget::item { border-bottom: 1px solid #303030; size: 7px; height: 20px; padding: 4px; padding-top: 2px; "
    "padding-bottom: 2px; }\n"
    "QTreeWidget::branch { border-bottom: 1px solid #303030; size: 7px; height: 20px; padding: 4px; padding-top: "
    "2px; padding-bottom: 2px; }\n"
    "QTreeWidget::item::selected, QTreeWidget::branch::selected { background-color: rgb(150, 150, 150); }\n"
    "QTreeView::branch:has-children:!has-siblings:closed, QTreeView::branch:closed:has-children:has-siblings { "
    "border-image: none; image: url(:/PaletteIcons/collapseSymbolTree); }\n"
    "QTreeView::branch:open:has-children:!has-siblings, QTreeView::branch:open:has-children:has-siblings { "
    "border-image: none; image: url(:/PaletteIcons/expandSymbolTree); }";

// The text is stored on the button but not painted, because the style is icon only.
QToolButton* barButton(QWidget* parent, const char* name, const char* icon, const QString& text, int width) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setFixedSize(width, 20);
    button->setIconSize(QSize(18, 18));
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    setToolButtonIcon(button, icon);
    return button;
}

} // namespace

// Only the delete action is kept in a member, since menuShow() has to switch it on and off; the
// others stay enabled.
QStageMaterialContextMenu::QStageMaterialContextMenu(QWidget* parent, const StagePaletteContext& context)
    : QMenu(parent), m_context(context) {
    connect(addAction(tr("New Material")), &QAction::triggered, this, &QStageMaterialContextMenu::setNewAction);
    addSeparator();
    connect(addAction(tr("Duplicate")), &QAction::triggered, this, &QStageMaterialContextMenu::setDuplicateAction);
    addSeparator();
    deleteAction = addAction(tr("Delete"));
    connect(deleteAction, &QAction::triggered, this, &QStageMaterialContextMenu::setDeleteAction);
    addSeparator();
    connect(addAction(tr("Select Material From Object")), &QAction::triggered, this,
            &QStageMaterialContextMenu::setGetAction);
    addSeparator();
    connect(addAction(tr("Assign Material To Objects")), &QAction::triggered, this,
            &QStageMaterialContextMenu::setAssignAction);
    connect(this, &QMenu::aboutToShow, this, &QStageMaterialContextMenu::menuShow);
}

// Runs on aboutToShow, just before the menu appears, so the state follows the selection of that
// moment. The material with uuid "default" cannot be deleted from here. With no stage the action
// keeps its last state.
void QStageMaterialContextMenu::menuShow() {
    if (Stage* stage = m_context.stage()) deleteAction->setEnabled(stage->stageMaterialSelected() != "default");
}

// These slots make the same StageMaterialActions calls as the palette's tool buttons, so a change
// in behaviour there reaches both the menu and the bar.
void QStageMaterialContextMenu::setNewAction() { StageMaterialActions::newMaterial(m_context); }
void QStageMaterialContextMenu::setDuplicateAction() { StageMaterialActions::duplicateSelected(m_context); }
void QStageMaterialContextMenu::setDeleteAction() { StageMaterialActions::deleteSelected(m_context); }
void QStageMaterialContextMenu::setGetAction() { StageMaterialActions::getFromSelectedEntry(m_context); }
void QStageMaterialContextMenu::setAssignAction() { StageMaterialActions::assignToSelectedEntries(m_context); }

// The menu is created without a parent, so Qt does not delete it with the tree; the destructor
// does. It receives a reference to the palette's own context, which must already be constructed
// when the tree is made.
QStageMaterialsTreeWidget::QStageMaterialsTreeWidget(QWidget* parent, QStageMaterialsPaletteWidget* palette)
    : QTreeWidget(parent), m_contextMenu(new QStageMaterialContextMenu(nullptr, palette->context())) {
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &QStageMaterialsTreeWidget::setContextMenuRequested);
}

QStageMaterialsTreeWidget::~QStageMaterialsTreeWidget() { delete m_contextMenu; }

// The position arrives in the tree's coordinates, while exec() needs screen coordinates. exec()
// returns only after the menu has closed.
void QStageMaterialsTreeWidget::setContextMenuRequested(const QPoint& pos) {
    if (isVisible()) m_contextMenu->exec(mapToGlobal(pos));
}

// A press that reaches a hidden tree is dropped, so it cannot change the selection and run a
// command.
void QStageMaterialsTreeWidget::mousePressEvent(QMouseEvent* event) {
    if (isVisible()) QTreeWidget::mousePressEvent(event);
}

// The inherited delegate moves the text in and out through the line edit's user property, so
// creating and placing the editor is all that needs overriding.
QWidget* QStageMaterialsTreeItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                                       const QModelIndex&) const {
    auto* editor = new QLineEdit(parent);
    editor->setFixedWidth(200);
    return editor;
}

// Uses the whole cell, icon included, so the editor starts at the cell's left edge. The fixed
// width set in createEditor() still wins: in a cell 300 pixels wide the editor stays at 200, and
// only position and height follow the cell.
void QStageMaterialsTreeItemDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                           const QModelIndex&) const {
    editor->setGeometry(option.rect);
}

QStageMaterialsPaletteWidget::QStageMaterialsPaletteWidget(QWidget* parent, const StagePaletteContext& context)
    : QPaletteWidget(parent), m_context(context) {
    initUIResources();
    setObjectName("StageMaterialsPaletteWidget");
    resize(228, 267);
    const StageListPaletteFrame frame = buildStageListPaletteFrame(this);
    widget = frame.listArea;
    QVBoxLayout* inner = frame.listLayout;
    toolBarWidget = frame.toolBar;
    toolBarWidget->setStyleSheet("QToolButton { border: 0px; background-color: rgba(255, 255, 255, 0); }");
    QHBoxLayout* bar = frame.toolBarLayout;
    moreToolButton = barButton(toolBarWidget, "moreToolButton", ":/PaletteIcons/PaletteIconMore", QString(), 40);
    moreToolButton->setPopupMode(QToolButton::InstantPopup);
    moreToolButton->hide();
    getToolButton = barButton(toolBarWidget, "getToolButton", ":/PaletteIcons/PaletteIconGetMaterial", tr("Get"), 30);
    assignToolButton =
        barButton(toolBarWidget, "assignToolButton", ":/PaletteIcons/PaletteIconApplyMaterial", tr("Assign"), 30);
    duplicateToolButton =
        barButton(toolBarWidget, "duplicateToolButton", ":/PaletteIcons/PaletteIconDuplicate", QString(), 30);
    deleteToolButton = barButton(toolBarWidget, "deleteToolButton", ":/PaletteIcons/PaletteIconMinus", QString(), 30);
    addToolButton = barButton(toolBarWidget, "addToolButton", ":/PaletteIcons/PaletteIconAdd", QString(), 30);
    bar->addWidget(moreToolButton);
    bar->addSpacing(3);
    bar->addWidget(getToolButton);
    bar->addWidget(assignToolButton);
    bar->addSpacing(3);
    bar->addWidget(duplicateToolButton);
    bar->addStretch();
    bar->addWidget(deleteToolButton);
    bar->addWidget(addToolButton);
    // The palette starts disabled and stays so until updateUI() finds a stage shown. The tree is
    // added below this parent afterwards and is disabled along with it.
    setEnabled(false);

    m_tree = new QStageMaterialsTreeWidget(widget, this);
    inner->addWidget(m_tree);
    m_tree->setHeaderLabels({tr("Label")});
    m_tree->header()->hide();
    // The rows keep the order that updateUI() gives them. A renamed row therefore stays where it
    // is until the next rebuild instead of jumping while the user works.
    m_tree->setSortingEnabled(false);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setItemDelegateForColumn(0, new QStageMaterialsTreeItemDelegate(m_tree));
    m_tree->setLineWidth(0);
    m_tree->setStyleSheet(kTreeSheet);
    // The double-size image is chosen by hand for screens with a pixel ratio above 1. The icon is
    // loaded once and shared by the rows.
    const bool dense = QApplicationUIServices::devicePixelRatio(this) > 1.0f;
    m_materialIcon =
        QIcon(resourcePixmap(dense ? ":/AssetIcons/assetMaterialIcon@2x" : ":/AssetIcons/assetMaterialIcon", this));
    initTooltips();

    // Signals are connected last, so setting up the tree above does not call the slots.
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &QStageMaterialsPaletteWidget::setTreeWidget);
    connect(m_tree->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &QStageMaterialsPaletteWidget::setTreeWidgetVerticalScrollBar);
    connect(m_tree, &QTreeWidget::itemChanged, this, &QStageMaterialsPaletteWidget::setItemChanged);
    connect(assignToolButton, &QToolButton::released, this, &QStageMaterialsPaletteWidget::setAssignToolButton);
    connect(getToolButton, &QToolButton::released, this, &QStageMaterialsPaletteWidget::setGetToolButton);
    connect(duplicateToolButton, &QToolButton::released, this, &QStageMaterialsPaletteWidget::setDuplicateToolButton);
    connect(deleteToolButton, &QToolButton::released, this, &QStageMaterialsPaletteWidget::setDeleteToolButton);
    connect(addToolButton, &QToolButton::released, this, &QStageMaterialsPaletteWidget::setAddToolButton);
}

QStageMaterialsPaletteWidget::~QStageMaterialsPaletteWidget() = default;

QString QStageMaterialsPaletteWidget::description() const {
    return tr("Organise and select the materials which shade the objects in the current Panel\u2019s 3D Stage "
              "environment.");
}

void QStageMaterialsPaletteWidget::initTooltips() {
    if (out) *out << "QStageMaterialsPaletteWidget::initTooltips" << std::endl;
    setStageToolButtonTips({
        {getToolButton, tr("Get Material: Select the Stage Material applied to the currently selected Stage Object.")},
        {assignToolButton,
         tr("Assign Material: Apply the current Stage Material to the currently selected Stage Object.")},
        {deleteToolButton, tr("Delete: Remove the currently selected Stage Material.")},
        {addToolButton, tr("Add: Create a new Stage Material.")},
    });
}

// Returns null for a uuid that is not listed. The pointer is good only until the next updateUI(),
// which deletes the rows.
QTreeWidgetItem* QStageMaterialsPaletteWidget::materialItem(const std::string& uuid) const {
    auto it = m_materialItems.find(uuid);
    return it == m_materialItems.end() ? nullptr : it->second;
}

// Does nothing while hidden; showEvent() catches up on what was missed. When no stage is shown the
// old rows stay in place, greyed out. Past that check the code takes it that stage() returns a
// stage.
void QStageMaterialsPaletteWidget::updateUI() {
    if (!isVisible()) return;
    if (!m_context.stageShown()) {
        setEnabled(false);
        return;
    }
    setEnabled(true);
    if (out) *out << "QStageMaterialsPaletteWidget: Update Material List." << std::endl;
    m_updating = true;
    // The position is copied out before the tree is cleared. Clearing can move the scroll bar, and
    // setTreeWidgetVerticalScrollBar() stores that move even during a rebuild. If the list stood
    // at 120, the map entry may become 0 here, but the local copy still holds 120 for the restore
    // below.
    auto scroll = m_panelScrollPositions.find(m_context.panelUuid());
    const int value = scroll == m_panelScrollPositions.end() ? 0 : scroll->second;
    // The map goes first, so that slots called while the tree is being cleared cannot look up a
    // row that is already deleted.
    m_materialItems.clear();
    m_tree->clear();
    Stage* stage = m_context.stage();
    std::vector<std::shared_ptr<StageMaterial>> materials;
    for (const auto& [uuid, material] : stage->stageMaterials())
        if (material) materials.push_back(material);
    // Labels need not be unique. Being stable, the sort leaves two materials called "Metal" in the
    // order in which the stage lists them, so they do not swap places between rebuilds. The
    // comparison goes by character code: "Zinc" comes before "apple".
    std::stable_sort(materials.begin(), materials.end(),
                     [](const auto& a, const auto& b) { return a->label() < b->label(); });
    for (const std::shared_ptr<StageMaterial>& material : materials) {
        auto* item = new QTreeWidgetItem(m_tree);
        item->setText(0, QString::fromStdString(material->label()));
        item->setIcon(0, m_materialIcon);
        // The uuid identifies the row from now on, since the label can change or occur twice.
        item->setData(0, Qt::UserRole, QString::fromStdString(material->uuid()));
        item->setSizeHint(0, QSize(item->sizeHint(0).width(), 20));
        // The default material keeps a new item's flags: not editable.
        if (material->uuid() != "default")
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
        m_materialItems[material->uuid()] = item;
    }
    // Fires itemSelectionChanged, which setTreeWidget() ignores while m_updating is set. A
    // selected uuid that has no row leaves the list without a selection.
    if (QTreeWidgetItem* selected = materialItem(stage->stageMaterialSelected())) selected->setSelected(true);
    // The scroll bar clamps the value to its range, so a position saved from a longer list ends at
    // the bottom of a shorter one.
    m_tree->verticalScrollBar()->setValue(value);
    m_updating = false;
    // Called after the rebuild because the selection may have changed even when no selection
    // signal was sent.
    updateDeleteToolButton();
}

void QStageMaterialsPaletteWidget::updateDeleteToolButton() {
    if (Stage* stage = m_context.stage()) deleteToolButton->setEnabled(stage->stageMaterialSelected() != "default");
}

// Reacts to the user's selection. During a rebuild the command is skipped and only the delete
// button is refreshed; otherwise the stage would be told to select what it has just reported as
// selected.
void QStageMaterialsPaletteWidget::setTreeWidget() {
    if (!m_updating) {
        if (out) *out << "QStageMaterialsPaletteWidget::setTreeWidget" << std::endl;
        if (m_context.workspace() && m_context.panel()) {
            const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
            // With nothing selected the uuid is empty, and the command is still run with it, so
            // clearing the selection reaches the stage as well.
            const std::string uuid =
                selected.isEmpty() ? std::string() : selected.first()->data(0, Qt::UserRole).toString().toStdString();
            m_context.runCommand(new SelectStageMaterialCommand(m_context.panelUuid(), uuid));
            if (Application* app = m_context.application()) app->updateStageSelection();
        }
    }
    updateDeleteToolButton();
}

// Not held back by m_updating, which is why updateUI() reads the saved value before it touches the
// tree.
void QStageMaterialsPaletteWidget::setTreeWidgetVerticalScrollBar(int value) {
    if (m_context.workspace() && m_context.panel()) m_panelScrollPositions[m_context.panelUuid()] = value;
}

// itemChanged reports any change to a row, not just a rename: setting the icon, the uuid or the
// size hint fires it too. The checks below narrow it down to a new label on a material other than
// the default one.
void QStageMaterialsPaletteWidget::setItemChanged(QTreeWidgetItem* item, int column) {
    Stage* stage = m_context.stage();
    if (!item || column != 0 || !stage) return;
    const std::shared_ptr<StageMaterial> material =
        stage->stageMaterial(item->data(0, Qt::UserRole).toString().toStdString());
    if (!material || material->uuid() == "default") return;
    const std::string label = item->text(0).toStdString();
    // During a rebuild the row's text comes from the material itself, so this comparison stops the
    // rebuild from recording renames. It also drops an edit that was closed without a change.
    if (label == material->label()) return;
    m_context.runCommand(new SetStageMaterialLabelCommand(m_context.panelUuid(), material->uuid(), label, true));
}

void QStageMaterialsPaletteWidget::setAssignToolButton() { StageMaterialActions::assignToSelectedEntries(m_context); }
void QStageMaterialsPaletteWidget::setGetToolButton() { StageMaterialActions::getFromSelectedEntry(m_context); }
void QStageMaterialsPaletteWidget::setDuplicateToolButton() { StageMaterialActions::duplicateSelected(m_context); }
void QStageMaterialsPaletteWidget::setDeleteToolButton() { StageMaterialActions::deleteSelected(m_context); }
void QStageMaterialsPaletteWidget::setAddToolButton() { StageMaterialActions::newMaterial(m_context); }

// Qt already counts the widget as visible when this event arrives, so the visibility check in
// updateUI() passes.
void QStageMaterialsPaletteWidget::showEvent(QShowEvent* event) {
    QPaletteWidget::showEvent(event);
    updateUI();
}
