/*
 * Shows the project's asset libraries as a filterable tree with an information panel, and runs the
 * actions on the chosen assets. updateUI is the centre: actions that change files, columns or
 * grouping end there, and it either patches the tree from a disk scan or, when the application's
 * asset map is empty or belongs to another project, rebuilds it. Rows and entries are joined by
 * path, through m_assetItems for rows and the application's map for entries. A background thread
 * makes the thumbnails, so entry fields are copied under the entry's lock and widgets are set
 * after it is released.
 */
#include "UI/Palettes/QAssetsPaletteWidget.h"
#include "Application.h"
#include "ApplicationPreferences.h"
#include "AssetsDirectory.h"
#include "AudioPreview.h"
#include "Canvas.h"
#include "ClipDataBase.h"
#include "ClipMediaSource.h"
#include "Project.h"
#include "QuillCoreStreams.h"
#include "SimpleImage.h"
#include "UI/AssetEntryPreview.h"
#include "UI/AssetLibraryRules.h"
#include "Panel.h"
#include "UI/AssetLibraryShell.h"
#include "UI/Palettes/AssetDragData.h"
#include "UI/Palettes/QAssetsTreeView.h"
#include "UI/Palettes/QPreviewImageLabel.h"
#include "UI/QApplicationUIServices.h"
#include "UI/QAssetUtils.h"
#include "UI/QUpdateAssetThumbnailsThread.h"
#include "UI/QWidgetUtils.h"
#include "UI/QWorkspacePaletteOperations.h"
#include "UI/QtWaitingSpinner/QWaitingspinnerwidget.h"
#include "UI/ResourceIcons.h"
#include "Workspace.h"
#include <QDir>
#include <QDrag>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QSortFilterProxyModel>
#include <QSpacerItem>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>
#include <mutex>
#include <sys/stat.h>
#include <ostream>

namespace R = AssetLibraryRules;

namespace {

// One hook serves all the palettes. While it is set, runDrag hands it the drag's data and text and
// starts no real drag; an empty hook means normal drags.
QAssetsPaletteWidget::DragHook& dragHook() {
    static QAssetsPaletteWidget::DragHook hook;
    return hook;
}

// Gives a workspace only once it also has its widget, so callers need just one null check to know
// that both are there.
Workspace* workspaceWidget() {
    Application* app = Application::current();
    Workspace* w = app ? app->workspace() : nullptr;
    return w && w->qWidget() ? w : nullptr;
}

Project* openProject() {
    Application* app = Application::current();
    return app ? app->project() : nullptr;
}

// Gives 0 when no operations object exists. The add tests below want 1 for images and 2 for
// geometry and folders, so 0 turns both down.
int viewportMode() {
    QWorkspacePaletteOperations* operations = QWorkspacePaletteOperations::current();
    return operations ? operations->viewportMode() : 0;
}

Canvas* loadedCanvas() {
    Workspace* w = workspaceWidget();
    return w ? w->canvas() : nullptr;
}

// Each link is tested before the next is followed, so a missing workspace or panel simply counts
// as no stage.
bool stageLoaded() {
    Workspace* w = workspaceWidget();
    return w && w->panel() && w->panel()->stage(false);
}

// A dynamic_cast of a null pointer gives null, so a missing workspace and one without the asset
// interface both end as false.
bool stageEntrySelected() {
    auto* target = dynamic_cast<AssetWorkspaceTarget*>(workspaceWidget());
    return target && target->selectedAssetStageEntry();
}

// The object name is more than a label: button() finds the widget by it later, to enable it or to
// set its help text. The text also becomes the tooltip, which is how a button that shows only its
// icon tells its purpose.
QToolButton* makeButton(QWidget* parent, const char* name, const QString& icon, const QString& text, bool beside) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setIcon(resourceIcon(icon));
    button->setIconSize(QSize(18, 18));
    button->setToolButtonStyle(beside ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    button->setToolTip(text);
    return button;
}

// Makes a new spacer for each call, because a layout takes ownership of the item it is given and
// one item cannot sit in two places.
QSpacerItem* gap() { return new QSpacerItem(6, 10, QSizePolicy::Fixed, QSizePolicy::Minimum); }

// Entry i belongs to tree column i + 1. loadUISettings and saveUISettings pair these keys with
// their flags by position, so the three lists must keep the same order.
constexpr const char* columnKeys[] = {"showLibraryColumn", "showTypeColumn", "showModifiedColumn", "showSizeColumn",
                                      "showPathColumn"};

} // namespace

// Builds all widgets first and connects them last, so no slot can run while a member it uses is
// still missing. The object names given here are the keys that button() and the style and help
// code depend on.
QAssetsPaletteWidget::QAssetsPaletteWidget(QWidget* parent)
    : QPaletteWidget(parent), m_shell(std::make_shared<QAssetLibraryShell>()) {
    setObjectName("AssetsPaletteWidget");
    setWindowTitle("Form");
    // Stays disabled until updateUI finds an open project, and is disabled again there when the
    // project is gone.
    setEnabled(false);
    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    auto* toolbarA = new QWidget(this);
    toolbarA->setObjectName("toolbarAWidget");
    auto* a = new QHBoxLayout(toolbarA);
    a->setSpacing(0);
    a->setContentsMargins(5, 5, 5, 2);
    auto* refresh =
        makeButton(toolbarA, "refreshToolButton", ":/PaletteIcons/PaletteIconRefresh", tr("Refresh"), false);
    refresh->setFixedSize(30, 22);
    // The refresh, manager and file-manager buttons show their pictures
    // only, so the palette fits the Edit layout's dock on a 1366 x 768
    // screen beside a canvas view whose toolbar shows whole.
    auto* manage =
        makeButton(toolbarA, "manageToolButton", ":/PaletteIcons/PaletteIconManage", tr("Library Manager..."), false);
    manage->setFixedSize(30, 22);
    auto* addGroup =
        makeButton(toolbarA, "addGroupToolButton", ":/PaletteIcons/PaletteIconNewFolder", tr("Add Folder.."), false);
    auto* rename = makeButton(toolbarA, "renameToolButton", ":/PaletteIcons/PaletteIconRename", tr("Rename..."), false);
    auto* remove = makeButton(toolbarA, "removeToolButton", ":/PaletteIcons/trash", tr("Delete..."), false);
    remove->setIconSize(QSize(16, 16));
    for (QToolButton* b : {addGroup, rename, remove}) {
        b->setMinimumWidth(26);
        b->setFixedHeight(22);
    }
    auto* showIn = makeButton(toolbarA, "showInFinderToolButton", ":/PaletteIcons/PaletteIconWindows",
                              tr("Show in Explorer"), false);
    showIn->setFixedSize(30, 22);
    auto* more = makeButton(toolbarA, "moreToolButton", ":/PaletteIcons/PaletteIconMore", tr("More"), false);
    more->setFixedSize(30, 22);
    more->setPopupMode(QToolButton::InstantPopup);
    // Holds the spinner and is hidden until updateUI starts a thumbnail run; stopThumbnails and
    // finishProgressBarSlot hide it again.
    m_progressWidget = new QWidget(toolbarA);
    m_progressWidget->setObjectName("progressWidget");
    m_progressWidget->setFixedSize(22, 22);
    auto* addInPlace =
        makeButton(toolbarA, "addInPlaceToolButton", ":/PaletteIcons/PaletteIconAdd", tr("Add In Place"), true);
    addInPlace->setFixedSize(95, 22);
    auto* add = makeButton(toolbarA, "addToolButton", ":/PaletteIcons/PaletteIconAdd", tr("Add"), true);
    add->setFixedSize(60, 22);
    a->addWidget(refresh);
    a->addItem(gap());
    a->addWidget(manage);
    a->addItem(gap());
    a->addWidget(addGroup);
    a->addWidget(rename);
    a->addWidget(remove);
    a->addItem(gap());
    a->addWidget(showIn);
    a->addItem(gap());
    a->addWidget(more);
    a->addItem(gap());
    a->addWidget(m_progressWidget);
    // Takes up the spare width, which pushes the two add buttons to the right end of the toolbar.
    // It can also shrink, so a narrow palette loses this gap first.
    a->addItem(new QSpacerItem(150, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    a->addItem(new QSpacerItem(6, 6, QSizePolicy::Fixed, QSizePolicy::Fixed));
    a->addWidget(addInPlace);
    a->addWidget(add);
    verticalLayout->addWidget(toolbarA);

    auto* toolbarB = new QWidget(this);
    toolbarB->setObjectName("toolbarBWidget");
    auto* b = new QHBoxLayout(toolbarB);
    b->setSpacing(0);
    b->setContentsMargins(5, 4, 5, 7);
    auto* filterLabel = new QLabel(tr("Filter: "), toolbarB);
    filterLabel->setObjectName("filterLabel");
    m_filterLineEdit = new QLineEdit(toolbarB);
    m_filterLineEdit->setObjectName("filterLineEdit");
    m_filterLineEdit->setMaximumHeight(20);
    auto* caseButton =
        makeButton(toolbarB, "filterCaseSensitiveToolButton", ":/PaletteIcons/paletteTextCase", tr("R"), false);
    caseButton->setMinimumSize(20, 20);
    caseButton->setIconSize(QSize(20, 18));
    caseButton->setCheckable(true);
    auto* resetButton = makeButton(toolbarB, "filterResetToolButton", ":/PaletteIcons/paletteReset", tr("R"), false);
    resetButton->setMinimumSize(20, 20);
    resetButton->setIconSize(QSize(12, 12));
    b->addWidget(filterLabel);
    b->addWidget(m_filterLineEdit);
    b->addWidget(caseButton);
    b->addWidget(resetButton);
    verticalLayout->addWidget(toolbarB);

    auto* treeArea = new QWidget(this);
    treeArea->setObjectName("widget");
    treeArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* treeLayout = new QHBoxLayout(treeArea);
    treeLayout->setSpacing(0);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch of 1 gives the tree the height left over by the toolbars and the information
    // panel.
    verticalLayout->addWidget(treeArea, 1);

    auto* header = new QHBoxLayout();
    header->setSpacing(0);
    header->setContentsMargins(0, 2, 2, 3);
    m_infoVisibilityToolButton = new QToolButton(this);
    m_infoVisibilityToolButton->setObjectName("infoVisibilityToolButton");
    m_infoVisibilityToolButton->setText(tr("Asset Information:"));
    m_infoVisibilityToolButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_infoVisibilityToolButton->setIconSize(QSize(10, 10));
    m_infoVisibilityToolButton->setStyleSheet("font-family: \"Heebo\"; margin-left: 5px; color: #eee; font-size: "
                                              "12px; font-weight: bold; border: 0px; background: rgba(0,0,0,0);");
    header->addWidget(m_infoVisibilityToolButton);
    header->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addLayout(header);

    m_infoWidget = new QWidget(this);
    m_infoWidget->setObjectName("infoWidget");
    m_infoWidget->setFixedHeight(104);
    m_infoWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    auto* infoLayout = new QHBoxLayout(m_infoWidget);
    infoLayout->setSpacing(0);
    infoLayout->setContentsMargins(0, 0, 0, 0);
    auto* previewFrame = new QFrame(m_infoWidget);
    previewFrame->setObjectName("previewFrame");
    previewFrame->setFixedSize(180, 102);
    previewFrame->setFrameShape(QFrame::StyledPanel);
    previewFrame->setFrameShadow(QFrame::Raised);
    previewFrame->setStyleSheet("QFrame { background-color: rgb(60, 60, 60); }");
    auto* previewLayout = new QVBoxLayout(previewFrame);
    previewLayout->setSpacing(0);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    // This button, the text label and the image label share the preview frame. All three start
    // hidden, and updateInfo shows exactly one of them once an asset is current.
    m_generatePreviewPushButton = new QPushButton(tr("Generate Preview"), previewFrame);
    m_generatePreviewPushButton->setObjectName("generatePreviewPushButton");
    m_generatePreviewPushButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::MinimumExpanding);
    m_generatePreviewPushButton->setStyleSheet("font-weight: bold;");
    m_generatePreviewPushButton->setIcon(resourceIcon(":/PaletteIcons/PaletteIconRefresh"));
    m_generatePreviewPushButton->hide();
    m_previewLabel = new QLabel(tr("No Preview"), previewFrame);
    m_previewLabel->setObjectName("previewLabel");
    m_previewLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::MinimumExpanding);
    m_previewLabel->setAlignment(Qt::AlignCenter);
    m_previewLabel->hide();
    m_previewImageLabel = new QPreviewImageLabel(previewFrame, this);
    m_previewImageLabel->setObjectName("previewImageLabel");
    m_previewImageLabel->setAlignment(Qt::AlignCenter);
    m_previewImageLabel->hide();
    previewLayout->addWidget(m_generatePreviewPushButton);
    previewLayout->addWidget(m_previewLabel);
    previewLayout->addWidget(m_previewImageLabel);
    m_infoFrame = new QFrame(m_infoWidget);
    m_infoFrame->setObjectName("infoFrame");
    m_infoFrame->setFixedHeight(102);
    m_infoFrame->setFrameShape(QFrame::StyledPanel);
    m_infoFrame->setFrameShadow(QFrame::Raised);
    m_infoFrame->setStyleSheet("QFrame { font-size: 10px; background-color: rgb(70, 70, 70); }");
    infoLayout->addWidget(previewFrame);
    infoLayout->addWidget(m_infoFrame);
    verticalLayout->addWidget(m_infoWidget);

    // Spinner.
    auto* spinnerLayout = new QVBoxLayout(m_progressWidget);
    spinnerLayout->setSpacing(0);
    spinnerLayout->setContentsMargins(0, 0, 0, 0);
    m_progressSpinner = new QWaitingspinnerwidget(m_progressWidget, false, false);
    m_progressSpinner->setLineLength(6);
    m_progressSpinner->setLineWidth(2);
    m_progressSpinner->setInnerRadius(3);
    m_progressSpinner->setNumberOfLines(12);
    m_progressSpinner->setColor(QColor(200, 200, 200, 255));
    spinnerLayout->addWidget(m_progressSpinner);
    m_progressWidget->hide();

    // These need a current asset, so they wait for updateToolButtons. Add Folder is left enabled
    // because with nothing selected it falls back to the project's local library folder.
    for (QToolButton* off : {add, showIn, remove, rename, addInPlace}) off->setEnabled(false);
    // The corner radii are cleared where neighbours touch, so that Add Folder, Rename and Delete,
    // the two add buttons, and the filter field with its buttons each look like one joined strip.
    addGroup->setStyleSheet("border-top-right-radius: 0px; border-bottom-right-radius: 0px;");
    addInPlace->setStyleSheet("border-top-right-radius: 0px; border-bottom-right-radius: 0px;");
    m_filterLineEdit->setStyleSheet("border-top-right-radius: 0px; border-bottom-right-radius: 0px;");
    rename->setStyleSheet("border-radius: 0px;");
    caseButton->setStyleSheet("border-radius: 0px;");
    for (QToolButton* right : {remove, add, resetButton})
        right->setStyleSheet("border-top-left-radius: 0px; border-bottom-left-radius: 0px;");

    m_treeView = new QAssetsTreeView(treeArea, this);
    // In a short dock the tree gives up rows, down to its header and one,
    // before the information panel under it runs off the palette's foot.
    m_treeView->setMinimumHeight(40);
    treeLayout->addWidget(m_treeView);
    m_treeView->setStyleSheet(
        "QHeaderView::section { color: rgb(200, 200, 200); font-size: 8px; height: 10px; padding: 3px; "
        "padding-left: 8px; } QHeaderView::section:disabled { color: rgb(100, 100, 100); } "
        "QTreeView { alternate-background-color: #4d4d4d; } QTreeView:disabled { background-color: rgb(70, 70, "
        "70); } QTreeView::item, QTreeView::branch { font-size: 10px; height: 16px; padding: 4px; border-image: "
        "none; image: none; } QTreeView::item:selected, QTreeView::branch:selected { background-color: rgb(150, "
        "150, 150); } QScrollBar:vertical { width: 15px; }");
    m_treeView->setLineWidth(0);

    // Information rows.
    auto* rows = new QVBoxLayout(m_infoFrame);
    rows->setSpacing(0);
    rows->setContentsMargins(10, 3, 10, 3);
    // The order of these captions and of the object names after them is the order of the texts
    // that updateInfo fills in. Moving one entry means moving it in all three lists.
    const char* names[] = {
        "Label: ", "Filename: ", "Library: ", "Type: ", "Modified: ", "Created: ", "Dimensions: ", "Size: ", "Path: "};
    const char* objects[] = {"labelValue",   "filenameValue",   "libraryValue", "typeValue", "modifiedValue",
                             "createdValue", "dimensionsValue", "sizeValue",    "pathValue"};
    QHBoxLayout* row = nullptr;
    for (int i = 0; i < 9; ++i) {
        // An even index opens a new line, so values sit in pairs: 0 and 1 on the first line, 2 and
        // 3 on the second, and 8, the path, alone on the fifth.
        if (i % 2 == 0) {
            row = new QHBoxLayout();
            row->setSpacing(0);
            rows->addLayout(row);
        }
        auto* name = new QLabel(tr(names[i]), m_infoFrame);
        name->setFixedWidth(70);
        name->setStyleSheet("font-weight: bold;");
        auto* value = new QLabel("---", m_infoFrame);
        value->setObjectName(objects[i]);
        // A long value never widens the frame past the palette, where the
        // rows would squeeze the names over the values: it shows elided,
        // whole in its tooltip.
        value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        value->setMinimumWidth(0);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // The palette watches the label for resizes, because the elided text has to be cut again
        // whenever the width changes.
        value->installEventFilter(this);
        row->addWidget(name);
        row->addWidget(value, 0);
        m_values.push_back(value);
        // The full text is kept beside the label, since the label itself may hold only the
        // shortened form and could not be widened from that.
        m_valueTexts.push_back(value->text());
    }

    // More menu.
    m_moreMenu = new QMenu();
    m_groupLibrariesAction = m_moreMenu->addAction(tr("Group Asset Libraries"));
    m_groupLibrariesAction->setCheckable(true);
    Application* app = Application::current();
    const ApplicationPreferences* preferences = app ? app->preferences() : nullptr;
    m_groupLibrariesAction->setChecked(preferences && preferences->viewAssetLibrariesGroupedSettings());
    m_showColumnsMenu = m_moreMenu->addMenu(tr("Show Columns"));
    // These follow the tree's columns 1 to 5, so action 0 controls column 1. The connections below
    // and showMoreButtonMenu both index the list on that basis.
    for (const char* text : {"Asset Library", "Type", "Last Modified", "File Size", "File Path"}) {
        QAction* action = m_showColumnsMenu->addAction(tr(text));
        action->setCheckable(true);
        m_columnActions.push_back(action);
    }
    m_moreMenu->addSeparator();
    m_rebuildAction = m_moreMenu->addAction(tr("Rebuild List"));
    more->setMenu(m_moreMenu);

    // Has to come after the buttons are made and named, because it looks them up by object name
    // and passes over any it does not find.
    initTooltips();

    // The menu's actions are connected through triggered, which setChecked does not emit. That
    // lets showMoreButtonMenu bring the ticks up to date without running these slots and
    // rebuilding the tree.
    connect(m_groupLibrariesAction, &QAction::triggered, this, &QAssetsPaletteWidget::setGroupLibrariesAction);
    connect(m_columnActions[0], &QAction::triggered, this, &QAssetsPaletteWidget::setShowLibraryColumnAction);
    connect(m_columnActions[1], &QAction::triggered, this, &QAssetsPaletteWidget::setShowTypeColumnAction);
    connect(m_columnActions[2], &QAction::triggered, this, &QAssetsPaletteWidget::setShowModifiedColumnAction);
    connect(m_columnActions[3], &QAction::triggered, this, &QAssetsPaletteWidget::setShowSizeColumnAction);
    connect(m_columnActions[4], &QAction::triggered, this, &QAssetsPaletteWidget::setShowPathColumnAction);
    connect(m_rebuildAction, &QAction::triggered, this, &QAssetsPaletteWidget::setRebuildAction);
    connect(m_moreMenu, &QMenu::aboutToShow, this, &QAssetsPaletteWidget::showMoreButtonMenu);
    connect(refresh, &QToolButton::released, this, &QAssetsPaletteWidget::setRefreshToolButton);
    connect(manage, &QToolButton::released, this, &QAssetsPaletteWidget::setManageToolButton);
    connect(addGroup, &QToolButton::released, this, &QAssetsPaletteWidget::setAddGroupToolButton);
    connect(rename, &QToolButton::released, this, &QAssetsPaletteWidget::setRenameToolButton);
    connect(remove, &QToolButton::released, this, &QAssetsPaletteWidget::setRemoveToolButton);
    connect(showIn, &QToolButton::released, this, &QAssetsPaletteWidget::setShowInFinderToolButton);
    connect(addInPlace, &QToolButton::released, this, &QAssetsPaletteWidget::setAddInPlaceToolButton);
    connect(add, &QToolButton::released, this, &QAssetsPaletteWidget::setAddToolButton);
    connect(m_filterLineEdit, &QLineEdit::textChanged, this, &QAssetsPaletteWidget::setFilterLineEdit);
    connect(caseButton, &QToolButton::toggled, this, &QAssetsPaletteWidget::setFilterCaseSensitiveToolButton);
    connect(resetButton, &QToolButton::released, this, &QAssetsPaletteWidget::setFilterResetToolButton);
    // Both selection connections hang on the selection model the view has at this point. Giving
    // the view another model would replace that object, and they would have to be made again.
    connect(m_treeView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &QAssetsPaletteWidget::setCurrentChanged);
    // A click makes the row current before it selects it, and the current
    // asset needs both: follow the selection too.
    connect(m_treeView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { setCurrentChanged(QModelIndex(), QModelIndex()); });
    connect(m_treeView, &QTreeView::expanded, this, &QAssetsPaletteWidget::setExpanded);
    connect(m_treeView, &QTreeView::collapsed, this, &QAssetsPaletteWidget::setCollapsed);
    connect(m_infoVisibilityToolButton, &QToolButton::released, this,
            &QAssetsPaletteWidget::setInfoVisibilityToolButton);
    connect(m_generatePreviewPushButton, &QPushButton::released, this,
            &QAssetsPaletteWidget::setGeneratePreviewToolButton);
    // With nothing selected yet this fills the values with dashes and sets the arrow icon before
    // the palette is first seen.
    updateInfo();
}

QAssetsPaletteWidget::~QAssetsPaletteWidget() {
    *out << "~QAssetsPaletteWidget " << title().toStdString() << std::endl;
    // A run still going ends after the entry in hand; nothing outlives us.
    stopThumbnails();
    // Playback is stopped before the preview is released, so it is not dropped in the middle of
    // playing.
    if (m_audioPreview && m_audioPreview->isPlaying()) m_audioPreview->stopAudio();
    m_audioPreview.reset();
    // The menu was created without a parent, and a tool button does not take ownership of the menu
    // it is given, so it has to be deleted here.
    delete m_moreMenu;
}

// A null shell is ignored. The actions use m_shell without a test, so it must keep the default
// shell from the constructor until a real one replaces it.
void QAssetsPaletteWidget::setShell(std::shared_ptr<AssetLibraryShell> shell) {
    if (shell) m_shell = std::move(shell);
}

// Applies to every palette, as the hook is not stored per object. Passing an empty hook brings
// normal drags back.
void QAssetsPaletteWidget::setDragHook(DragHook hook) { dragHook() = std::move(hook); }

float QAssetsPaletteWidget::ratio() const { return QApplicationUIServices::devicePixelRatio(this); }

// Gives null for an unknown name. updateToolButtons uses the result directly, so its names must
// match those given in the constructor.
QToolButton* QAssetsPaletteWidget::button(const char* objectName) const { return findChild<QToolButton*>(objectName); }

namespace {

// Built on first use and shared by all rows. A type that is not listed gets a row without an icon,
// as insertAssetRow tests for a miss.
const std::map<AssetEntryType, const char*>& rowIcons() {
    static const std::map<AssetEntryType, const char*> icons = {
        {AssetEntryType::Library, ":/AssetIcons/assetLibraryIcon"},
        {AssetEntryType::Folder, ":/AssetIcons/assetFolderIcon"},
        {AssetEntryType::Panel, ":/AssetIcons/assetPanelIcon"},
        {AssetEntryType::Image, ":/AssetIcons/assetImageIcon"},
        {AssetEntryType::LayeredImage, ":/AssetIcons/assetLayeredImageIcon"},
        {AssetEntryType::Geometry, ":/AssetIcons/assetGeometryIcon"},
        {AssetEntryType::Audio, ":/AssetIcons/assetAudioIcon"},
    };
    return icons;
}

} // namespace

// Column 0 holds the name and falls to the default, so it counts as shown whatever the flags say.
bool QAssetsPaletteWidget::columnShown(int column) const {
    switch (column) {
        case 1: return m_showLibraryColumn;
        case 2: return m_showTypeColumn;
        case 3: return m_showModifiedColumn;
        case 4: return m_showSizeColumn;
        case 5: return m_showPathColumn;
        default: return true;
    }
}

// updateUI does nothing while the palette is hidden, so changes made in that time are caught up
// with here.
void QAssetsPaletteWidget::showEvent(QShowEvent* event) {
    QPaletteWidget::showEvent(event);
    updateUI();
}

// Ends a run early and leaves the palette ready to start another. Without a running thread it does
// nothing, so callers need not check first.
void QAssetsPaletteWidget::stopThumbnails() {
    if (!m_thumbnailsThread) return;
    // An end already queued belongs to this run, not to the next one.
    ++m_thumbnailsRun;
    m_thumbnailsThread->disconnect(this);
    // Joining comes before the delete because destroying a QThread that still runs aborts the
    // program.
    m_thumbnailsThread->stopAndJoin();
    delete m_thumbnailsThread;
    m_thumbnailsThread = nullptr;
    m_progressSpinner->stop();
    m_progressWidget->hide();
}

// Clearing the model deletes its items and its header labels. The labels are therefore set again,
// and m_assetItems is emptied because its pointers would now lead to deleted rows. Forgetting the
// filled root marks the tree as matching no asset tree.
void QAssetsPaletteWidget::clearTree() {
    m_treeView->itemModel()->clear();
    m_treeView->setHeaderLabels();
    m_assetItems.clear();
    m_filledRoot.reset();
}

// Brings the tree in line with the disk and the project, then makes sure a thumbnail run is under
// way. It returns at once while the palette is hidden or no workspace exists. The asset map's
// state picks the path: entries of the same project are patched, while an empty map or another
// project leads to a full rebuild. Other methods use this by clearing the map before they call.
void QAssetsPaletteWidget::updateUI() {
    Workspace* workspace = workspaceWidget();
    *out << "QAssetsPaletteWidget::updateUI " << static_cast<const void*>(workspace) << " " << (isVisible() ? 1 : 0)
         << std::endl;
    Application* app = Application::current();
    if (!app || !workspace || !isVisible()) return;
    Project* project = app->project();
    if (!project) {
        // Without a project the thread is stopped before the entries and rows are dropped, since
        // it may still be working on them.
        setEnabled(false);
        stopThumbnails();
        app->assets().clear();
        clearTree();
        return;
    }
    setEnabled(true);
    // Collected anew each time, so a library renamed or removed in the project does not leave its
    // old label behind. Rows made later and the information panel read from this map.
    m_libraryLabels.clear();
    for (const std::shared_ptr<AssetsDirectory>& dir : project->externalAssetsFilePathsConst())
        if (dir) m_libraryLabels[dir->uuid] = dir->label;

    // An empty map is the request for a rebuild: Rebuild List, a column switch, the grouping
    // switch and a folder rename all clear it first. The uuid test catches a project change, where
    // the entries present belong to the previous project.
    if (!app->assets().empty() && m_projectUuid == project->uuid()) {
        *out << "Update Asset List." << std::endl;
        // One pass over the folders finds what is new, what went and what
        // changed: no entry is looked up on disk by its whole path.
        QAssetUtils::Changes changes;
        QAssetUtils::updateAllLibraryPaths(*app, &changes);
        // A vanished folder takes everything below it.
        std::vector<std::shared_ptr<AssetEntry>> vanished;
        // Walks down level by level, so a folder enters the list before its contents. If "a"
        // vanished with "a/b" and "a/b/c" under it, the list is a, a/b, a/b/c, and the loop after
        // it removes them from the back.
        std::deque<std::shared_ptr<AssetEntry>> queue(changes.vanished.begin(), changes.vanished.end());
        while (!queue.empty()) {
            std::shared_ptr<AssetEntry> entry = queue.front();
            queue.pop_front();
            vanished.push_back(entry);
            for (const auto& child : entry->children) queue.push_back(child);
        }
        // Deepest first, so that a row goes before the row that holds it.
        for (auto it = vanished.rbegin(); it != vanished.rend(); ++it) {
            const std::shared_ptr<AssetEntry>& entry = *it;
            std::string path;
            {
                // Only the path is copied under the lock, which is released before any row is
                // touched.
                std::lock_guard<std::mutex> guard(entry->lock);
                path = entry->path;
            }
            // An entry can be listed twice, once by the scan and once as the child of a vanished
            // folder. The second time neither map knows its path any more, and it is passed over.
            if (!app->assets().count(path) && !m_assetItems.count(path)) continue;
            *out << "  Remove: " << path << std::endl;
            // The row goes outside the entry's lock: removing it changes the
            // selection, whose slots read the entry.
            auto item = m_assetItems.find(path);
            if (item == m_assetItems.end()) {
                *out << "Broken!" << std::endl;
            } else {
                // Top-level rows go too: a vanished file never lingers until
                // the next rebuild.
                QStandardItem* row = item->second;
                // The map lets go of the item before removeRow deletes it, so it never holds a
                // pointer to a deleted row. The local pointer is enough to find the parent and the
                // row number.
                m_assetItems.erase(item);
                if (QStandardItem* parentItem = row->parent())
                    parentItem->removeRow(row->row());
                else
                    m_treeView->itemModel()->removeRow(row->row());
            }
            // The entry outlives its place in the map because the vanished list still holds a
            // reference, so locking it right after this is sound.
            app->assets().erase(path);
            std::lock_guard<std::mutex> guard(entry->lock);
            if (entry->parent) {
                // Taking the entry out of its parent's children keeps later walks over the tree,
                // such as the one in setFilterLineEdit, from meeting it again.
                auto& siblings = entry->parent->children;
                auto found = std::find(siblings.begin(), siblings.end(), entry);
                if (found != siblings.end()) siblings.erase(found);
            }
            entry->children.clear();
        }
        // Only what the scan found new lacks a row, unless the rows were
        // made from another tree.
        if (m_filledRoot.lock() == app->assetRoot()) {
            // addAssetItem passes over paths that already have a row, so naming an entry twice
            // does no harm here.
            for (const std::shared_ptr<AssetEntry>& entry : changes.added) addAssetItem(entry, rowIcons());
        } else {
            // The whole tree is walked, but only entries without a row get one, as addAssetItem
            // goes by path. The root is then remembered, so the next update can take the short way
            // through the new entries.
            addAssetItems(app->assetRoot());
            m_filledRoot = app->assetRoot();
        }
        // A library's or folder's row counts what it holds now, not what it
        // held when the row was made (an empty Assets folder filled by drops).
        std::vector<std::string> containers;
        // Only paths are gathered in this loop. showChangedFiles locks each entry itself, so it
        // has to run after these locks are gone.
        for (const auto& [path, entry] : app->assets()) {
            std::lock_guard<std::mutex> guard(entry->lock);
            if (entry->type == AssetEntryType::Library || entry->type == AssetEntryType::Folder)
                containers.push_back(path);
        }
        showChangedFiles(containers);
    } else {
        *out << "Rebuild Asset List." << std::endl;
        // The old run works on entries about to be dropped.
        stopThumbnails();
        // The order matters: entries and rows go first, then an empty root is set, then the scan
        // runs, and only then are rows made from the result. Remembering the project's uuid at the
        // end lets the next call take the patching path.
        app->assets().clear();
        clearTree();
        app->setAssetRoot(std::make_shared<AssetEntry>());
        QAssetUtils::updateAllLibraryPaths(*app);
        addAssetItems(app->assetRoot());
        m_filledRoot = app->assetRoot();
        m_projectUuid = project->uuid();
    }

    // Only one run exists at a time. An update that comes while one is going leaves it alone and
    // starts no second one.
    if (!m_thumbnailsThread) {
        *out << "Update Asset Thumbnails." << std::endl;
        m_progressWidget->show();
        m_progressSpinner->start();
        m_thumbnailsThread = new QUpdateAssetThumbnailsThread(ratio());
        // A queued end outlives a disconnect: one of a run stopped meanwhile
        // would wait for the next run on the GUI thread and delete it.
        const uint64_t run = ++m_thumbnailsRun;
        // The run number tells a late signal from a current one. If run 4 is stopped,
        // stopThumbnails raises the counter to 5 and the next run gets 6, so a queued end that
        // still carries 4 matches nothing and is ignored.
        connect(m_thumbnailsThread, &QThread::finished, this, [this, run] {
            if (run == m_thumbnailsRun) finishProgressBarSlot();
        });
        m_thumbnailsThread->start(QThread::InheritPriority);
    }

    QHeaderView* header = m_treeView->header();
    // One column has to take the spare width. With the path hidden that is the name column; with
    // the path shown the last section stretches instead, and the name column can be dragged to a
    // width.
    header->setSectionResizeMode(0, m_showPathColumn ? QHeaderView::Interactive : QHeaderView::Stretch);
    for (int c = 1; c <= 4; ++c) header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(5, QHeaderView::Fixed);
    m_treeView->setColumnHidden(5, !m_showPathColumn);
    header->setStretchLastSection(m_showPathColumn);
    for (int c = 1; c <= 4; ++c) m_treeView->setColumnHidden(c, !columnShown(c));

    updateToolButtons();
    updateInfo();
    m_treeView->hideOverlay();
}

// Adds a row if the path has none yet and returns the entry's type, which addAssetItems uses to
// decide whether to go deeper. Hidden entries, and entries of unknown type without a row, return
// Unknown, so nothing below them is added either. An existing row is left as it is, but its type
// is still returned so that new children under it are reached.
AssetEntryType QAssetsPaletteWidget::addAssetItem(const std::shared_ptr<AssetEntry>& c,
                                                  const std::map<AssetEntryType, const char*>& icons) {
    // Read under the entry's lock and shown after it: the view's signals
    // (expanded, collapsed, selection) reach slots that take that lock.
    RowFields f;
    bool insert = false;
    {
        std::lock_guard<std::mutex> guard(c->lock);
        if (c->hidden) return AssetEntryType::Unknown;
        if (!m_assetItems.count(c->path)) {
            if (c->type == AssetEntryType::Unknown) return AssetEntryType::Unknown;
            insert = true;
            f.libraryId = c->libraryId;
            f.name = c->name;
            f.extension = c->extension;
            f.modifiedTime = c->modifiedTime;
            f.size = c->size;
            f.expanded = c->expanded;
            // The root has no row of its own. A library's parent is the root, which has no parent,
            // so the path stays empty and the library becomes a top-level row; a folder in that
            // library gets the library's path.
            if (c->parent && c->parent->parent) f.parentPath = c->parent->path;
        }
        f.path = c->path;
        f.type = c->type;
    }
    if (insert) insertAssetRow(f, icons);
    return f.type;
}

// Each parent is added before its children are visited, which insertAssetRow relies on when it
// looks up the parent's row by path. A null entry ends the walk.
void QAssetsPaletteWidget::addAssetItems(const std::shared_ptr<AssetEntry>& entry) {
    if (!entry) return;
    for (const std::shared_ptr<AssetEntry>& c : entry->children) {
        const AssetEntryType type = addAssetItem(c, rowIcons());
        if (type == AssetEntryType::Library || type == AssetEntryType::Folder) addAssetItems(c);
    }
}

// Works only from the copied fields, so no entry lock is held while the view reacts to the new
// row.
void QAssetsPaletteWidget::insertAssetRow(const RowFields& c, const std::map<AssetEntryType, const char*>& icons) {
    *out << " Insert: " << c.path << std::endl;
    QList<QStandardItem*> row;
    for (int i = 0; i < 6; ++i) {
        auto* item = new QStandardItem();
        item->setEditable(false);
        row.push_back(item);
    }
    // A name "tree" with the extension "png" shows as "tree.png"; without an extension the name
    // stands alone, with no trailing dot.
    row[0]->setText(QString::fromStdString(c.extension.empty() ? c.name : c.name + "." + c.extension));
    // Text is made only for columns that are shown. A column switched on later would therefore be
    // blank in existing rows, which is why toggleColumn forces a rebuild.
    if (m_showLibraryColumn) {
        auto label = m_libraryLabels.find(c.libraryId);
        row[1]->setText(QString::fromStdString(
            R::libraryText(c.libraryId, label == m_libraryLabels.end() ? std::string() : label->second)));
    }
    if (m_showTypeColumn) {
        std::string type;
        AssetEntry::typeToString(c.type, type);
        row[2]->setText(QString::fromStdString(type));
    }
    if (m_showModifiedColumn) row[3]->setText(QString::fromStdString(R::dateText(c.modifiedTime)));
    if (m_showSizeColumn) row[4]->setText(QString::fromStdString(R::sizeText(c.type, c.size)));
    if (m_showPathColumn) row[5]->setText(QString::fromStdString(c.path));
    auto icon = icons.find(c.type);
    if (icon != icons.end()) row[0]->setIcon(resourceIcon(icon->second));
    // The path travels with the row as data, so the row can be identified without relying on its
    // visible text, which may repeat in other folders.
    row[0]->setData(QString::fromStdString(c.path), Qt::UserRole);
    QStandardItem* parentItem = m_treeView->itemModel()->invisibleRootItem();
    // A parent path without a row leaves the new row at the top level, so the asset still shows.
    if (!c.parentPath.empty()) {
        auto found = m_assetItems.find(c.parentPath);
        if (found != m_assetItems.end()) parentItem = found->second;
    }
    parentItem->appendRow(row);
    // The first cell stands for the whole row. Children are appended to it, and its row number
    // leads to the other cells.
    m_assetItems[c.path] = row[0];
    const QModelIndex index = m_treeView->shownIndex(row[0]);
    const bool container = c.type == AssetEntryType::Library || c.type == AssetEntryType::Folder;
    // Must follow appendRow, since only a row in the model has an index to expand. It may emit
    // expanded or collapsed, and setExpandedState ignores those while nothing is selected. Files
    // are never expanded, whatever their flag says.
    m_treeView->setExpanded(index, container && c.expanded);
}

// The asset that the single-asset actions work on, or null. A view can keep a current index with
// nothing selected, so both are required. The entry is looked up by path on each call, so a row
// whose entry has left the map gives null and not an old entry.
std::shared_ptr<AssetEntry> QAssetsPaletteWidget::currentEntry() const {
    QItemSelectionModel* selection = m_treeView->selectionModel();
    if (!selection || !selection->hasSelection()) return nullptr;
    const QModelIndex current = selection->currentIndex();
    if (!current.isValid()) return nullptr;
    const std::string path = m_treeView->pathOf(current);
    Application* app = Application::current();
    if (!app || path.empty()) return nullptr;
    auto found = app->assets().find(path);
    return found == app->assets().end() ? nullptr : found->second;
}

std::deque<std::shared_ptr<AssetEntry>> QAssetsPaletteWidget::selectedEntries() const {
    std::deque<std::shared_ptr<AssetEntry>> entries;
    Application* app = Application::current();
    if (!app) return entries;
    // Asking for column 0 gives one index per selected row, so an asset is not collected once per
    // column. Rows without an entry in the map are left out.
    for (const QModelIndex& index : m_treeView->selectionModel()->selectedRows(0)) {
        auto found = app->assets().find(m_treeView->pathOf(index));
        if (found != app->assets().end()) entries.push_back(found->second);
    }
    return entries;
}

// The filter's case setting is applied before the early returns, so it takes effect without a
// selection too. The buttons are changed only when a current asset is found.
void QAssetsPaletteWidget::updateToolButtons() {
    m_treeView->proxyModel()->setFilterCaseSensitivity(m_filterCaseSensitivity ? Qt::CaseSensitive
                                                                               : Qt::CaseInsensitive);
    QItemSelectionModel* selection = m_treeView->selectionModel();
    if (!selection || !selection->hasSelection() || !selection->currentIndex().isValid()) return;
    const QModelIndex current = selection->currentIndex();
    const std::string path = m_treeView->pathOf(current);
    if (path.empty()) return;
    *out << current.data().toString().toStdString() << " " << path << std::endl;
    std::shared_ptr<AssetEntry> entry = currentEntry();
    if (!entry) return;
    {
        std::lock_guard<std::mutex> guard(entry->lock);
        *out << path << " " << entry->name << " " << entry->path << std::endl;
    }
    // The lock above has ended by now. Each of these tests locks the entry itself, and holding it
    // across them would hang.
    button("addToolButton")->setEnabled(canAddAsset(entry));
    button("addInPlaceToolButton")->setEnabled(canAddAssetInPlace(entry));
    button("showInFinderToolButton")->setEnabled(true);
    const bool change = canChangeAsset(entry);
    button("removeToolButton")->setEnabled(change);
    button("renameToolButton")->setEnabled(change);
    button("addGroupToolButton")->setEnabled(canAddAssetFolder(entry));
}

// Tells whether Add would have somewhere to put this asset. The type is copied out first, so the
// workspace is asked without the entry's lock. Null, audio, libraries and other unlisted types
// give false.
bool QAssetsPaletteWidget::canAddAsset(std::shared_ptr<AssetEntry> entry) {
    if (!entry) return false;
    AssetEntryType type;
    {
        std::lock_guard<std::mutex> guard(entry->lock);
        type = entry->type;
    }
    switch (type) {
        case AssetEntryType::Panel: return true;
        case AssetEntryType::Image:
        // Images need a canvas and viewport mode 1, geometry and folders a stage and mode 2. An
        // image is therefore refused in mode 2 even while a canvas is loaded.
        case AssetEntryType::LayeredImage: return loadedCanvas() && viewportMode() == 1;
        case AssetEntryType::Geometry:
        case AssetEntryType::Folder: return stageLoaded() && viewportMode() == 2;
        default: return false;
    }
}

// Asks for what canAddAsset asks for and also for something to take the place from: a current
// layer for images, a selected stage entry for geometry and folders. Panels have no such place and
// give false here, although Add accepts them.
bool QAssetsPaletteWidget::canAddAssetInPlace(std::shared_ptr<AssetEntry> entry) {
    if (!entry) return false;
    AssetEntryType type;
    {
        std::lock_guard<std::mutex> guard(entry->lock);
        type = entry->type;
    }
    switch (type) {
        case AssetEntryType::Image:
        case AssetEntryType::LayeredImage: {
            Canvas* canvas = loadedCanvas();
            return canvas && viewportMode() == 1 && canvas->getCurrentLayer();
        }
        case AssetEntryType::Geometry:
        case AssetEntryType::Folder: return stageLoaded() && viewportMode() == 2 && stageEntrySelected();
        default: return false;
    }
}

// Goes by the library alone, so a file is accepted as well; setAddGroupToolButton then makes the
// folder beside it.
bool QAssetsPaletteWidget::canAddAssetFolder(std::shared_ptr<AssetEntry> entry) {
    if (!entry) return false;
    std::lock_guard<std::mutex> guard(entry->lock);
    return entry->libraryId != "primitive" && entry->libraryId != "daz";
}

// Guards both rename and remove. It is stricter than canAddAssetFolder by one case: a library's
// own row can receive folders but cannot itself be renamed or removed.
bool QAssetsPaletteWidget::canChangeAsset(std::shared_ptr<AssetEntry> entry) {
    if (!entry) return false;
    std::lock_guard<std::mutex> guard(entry->lock);
    return entry->libraryId != "primitive" && entry->libraryId != "daz" && entry->type != AssetEntryType::Library;
}

// Sets the defaults in memory only. loadUISettings uses the current members as its fallback, so
// after a reset a setting with no stored value keeps the value given here.
void QAssetsPaletteWidget::resetUISettings(const std::string& workspace) {
    QPaletteWidget::resetUISettings(workspace);
    m_showInfo = true;
    m_showLibraryColumn = false;
    m_showTypeColumn = true;
    m_showModifiedColumn = true;
    m_showSizeColumn = true;
    m_showPathColumn = false;
    m_filterCaseSensitivity = false;
}

void QAssetsPaletteWidget::loadUISettings(const std::string& workspace) {
    QPaletteWidget::loadUISettings(workspace);
    *out << "QAssetsPaletteWidget::loadUISettings \"" << workspace << "\"" << std::endl;
    QSettings settings;
    const QString group = settingsGroup(workspace, title());
    // Pointers in the order of columnKeys, so the loop can read each stored value straight into
    // its member.
    bool* flags[] = {&m_showLibraryColumn, &m_showTypeColumn, &m_showModifiedColumn, &m_showSizeColumn,
                     &m_showPathColumn};
    m_showInfo = settings.value(group + "showInfo", m_showInfo).toBool();
    for (int i = 0; i < 5; ++i) *flags[i] = settings.value(group + columnKeys[i], *flags[i]).toBool();
    m_filterCaseSensitivity = settings.value(group + "filterCaseSensitivity", m_filterCaseSensitivity).toBool();
}

void QAssetsPaletteWidget::saveUISettings(const std::string& workspace) {
    QPaletteWidget::saveUISettings(workspace);
    *out << "QAssetsPaletteWidget::saveUISettings \"" << workspace << "\"" << std::endl;
    QSettings settings;
    const QString group = settingsGroup(workspace, title());
    // Must keep the order of columnKeys and of the list in loadUISettings; otherwise one column's
    // setting would come back as another's.
    const bool flags[] = {m_showLibraryColumn, m_showTypeColumn, m_showModifiedColumn, m_showSizeColumn,
                          m_showPathColumn};
    settings.setValue(group + "showInfo", m_showInfo);
    for (int i = 0; i < 5; ++i) settings.setValue(group + columnKeys[i], flags[i]);
    settings.setValue(group + "filterCaseSensitivity", m_filterCaseSensitivity);
}

void QAssetsPaletteWidget::initTooltips() {
    *out << "QAssetsPaletteWidget::initTooltips" << std::endl;
    const QString more = moreInfoLink("Colour_Swatches#Quick_Colour_Swatches", "<br><br> ");
    const std::pair<const char*, const char*> texts[] = {
        {"refreshToolButton", "Refresh Asset List View."},
        {"manageToolButton", "Show Manage Asset Library Window: Manage external Asset Libraries."},
        {"addGroupToolButton", "Add New Folder in selected location of Asset List."},
        {"renameToolButton", "Rename Currently selected Asset file in list and on disk."},
        {"removeToolButton", "Move the currently selected Asset file to the desktop's Trash."},
        {"moreToolButton", "Popup Menu. Additional Asset Palette tools."},
        {"showInFinderToolButton", "Show the currently selected Asset file in the desktop's File Manager."},
        {"addInPlaceToolButton", "Place currently selected Asset at same location as the currently selected "
                                 "Object/Layer."},
        {"addToolButton", "Add the currently selected Asset to the Active Workspace."},
    };
    // A name without a button is skipped, so the table may list more than the toolbar holds.
    for (const auto& [name, text] : texts)
        if (QToolButton* b = button(name)) b->setWhatsThis(tr(text) + more);
    m_progressWidget->setWhatsThis(tr("Currently Generating Asset Thumbnails.") + more);
    m_generatePreviewPushButton->setWhatsThis(
        tr("Current Selected Asset Preview Preview Thumbnail. Drag and Drop to place Asset in supported areas") + more);
}

// Stores the full text first, because fitInfoValue cuts from the stored text and not from what the
// label shows.
void QAssetsPaletteWidget::setInfoValue(size_t row, const QString& text) {
    m_valueTexts[row] = text;
    fitInfoValue(row);
}

// Always starts from the whole text, so a label that grows gets its missing characters back. The
// tooltip is set only when something was cut and is cleared once the text fits.
void QAssetsPaletteWidget::fitInfoValue(size_t row) {
    QLabel* value = m_values[row];
    const QString& whole = m_valueTexts[row];
    const QString shown = value->fontMetrics().elidedText(whole, Qt::ElideRight, value->contentsRect().width());
    value->setText(shown);
    value->setToolTip(shown == whole ? QString() : whole);
}

// The event is passed on to the base class in every case, so the label still handles its own
// resize. Changing the text here does not start another round, since the label's width ignores its
// text.
bool QAssetsPaletteWidget::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize)
        for (size_t i = 0; i < m_values.size(); ++i)
            if (m_values[i] == watched) fitInfoValue(i);
    return QPaletteWidget::eventFilter(watched, event);
}

// Fills the information panel for the current asset. It shows or hides the panel first, so that
// works without a selection too, and it writes the values even while the panel is hidden, so they
// are right when it opens.
void QAssetsPaletteWidget::updateInfo() {
    m_infoVisibilityToolButton->setIcon(
        resourceIcon(m_showInfo ? ":/PaletteIcons/expandSymbolLarge" : ":/PaletteIcons/collapseSymbolLarge"));
    m_infoWidget->setVisible(m_showInfo);
    m_infoFrame->setEnabled(true);
    QItemSelectionModel* selection = m_treeView->selectionModel();
    const bool hasCurrent = selection && selection->hasSelection() && selection->currentIndex().isValid() &&
                            !m_treeView->pathOf(selection->currentIndex()).empty();
    if (!hasCurrent) {
        for (size_t i = 0; i < m_values.size(); ++i) setInfoValue(i, "---");
        return;
    }
    std::shared_ptr<AssetEntry> current = currentEntry();
    // The row has a path but its entry has left the map; the panel keeps its last values.
    if (!current) return;
    // A copy taken under the entry's lock; the widgets are set outside it.
    const AssetEntry snapshot(*current);
    const AssetEntry* entry = &snapshot;
    button("renameToolButton")->show();
    button("removeToolButton")->show();
    const std::shared_ptr<AssetEntryPreview>& preview = entry->preview;
    // A preview record can exist without an image, for instance one that carries only a duration,
    // so both are tested.
    if (preview && preview->image) {
        m_generatePreviewPushButton->hide();
        m_previewLabel->hide();
        m_previewImageLabel->show();
        m_previewImageLabel->setAsset(current, entry->path);
    } else {
        m_previewImageLabel->hide();
        // Without a picture the type decides what takes its place: panels and images offer to make
        // one, audio offers playback, and the rest show the plain text label.
        if (entry->type == AssetEntryType::Panel || entry->type == AssetEntryType::Image ||
            entry->type == AssetEntryType::LayeredImage) {
            m_generatePreviewPushButton->setIcon(resourceIcon(":/PaletteIcons/PaletteIconRefresh"));
            m_generatePreviewPushButton->setText(tr("  Generate Preview"));
            m_generatePreviewPushButton->show();
            m_previewLabel->hide();
        } else if (entry->type == AssetEntryType::Audio) {
            m_generatePreviewPushButton->setIcon(resourceIcon(":/AssetIcons/assetAudioIcon"));
            m_generatePreviewPushButton->setText(tr("  Play/Stop Audio Preview"));
            m_generatePreviewPushButton->show();
            m_previewLabel->hide();
        } else {
            m_generatePreviewPushButton->hide();
            m_previewLabel->show();
        }
    }
    const auto label = m_libraryLabels.find(entry->libraryId);
    std::string dimensions = "---";
    // An image gives its size, such as "640 x 360 pixels". Without one, a duration other than 0 is
    // shown, and anything else keeps the dashes.
    if (preview && preview->image)
        dimensions = std::to_string(preview->width) + " x " + std::to_string(preview->height) + " pixels";
    else if (preview && preview->duration != 0)
        dimensions = R::durationText(preview->duration);
    // In the order of the captions built in the constructor: index 0 is the bare name, 1 the name
    // with its extension, and 8 the path. The loop below expects exactly nine.
    const std::string texts[] = {
        entry->name,
        entry->extension.empty() ? entry->name : entry->name + "." + entry->extension,
        R::libraryText(entry->libraryId, label == m_libraryLabels.end() ? std::string() : label->second),
        R::typeText(entry->type, entry->extension, preview ? preview->format : std::string()),
        R::dateText(entry->modifiedTime),
        R::dateText(entry->createdTime),
        dimensions,
        R::sizeText(entry->type, entry->size),
        entry->path,
    };
    for (size_t i = 0; i < 9; ++i) setInfoValue(i, QString::fromStdString(texts[i]));
}

// ---- Drags ----------------------------------------------------------------------------

namespace {

// Takes over the picture widget and deletes it on both ways out, so callers must not use it
// afterwards.
void runDrag(QObject* source, QMimeData* data, QWidget* picture, const QString& pictureText) {
    if (dragHook()) {
        dragHook()(data, pictureText);
        delete picture;
        return;
    }
    *out << "DRAG  " << (data->formats().isEmpty() ? std::string() : data->formats().front().toStdString())
         << std::endl;
    auto* drag = new QDrag(source);
    // The drag object owns the data from here on, so only the drag itself is deleted at the end.
    drag->setMimeData(data);
    // The widget was never shown and so was never laid out; without this the grab would not have
    // the size its contents need.
    picture->adjustSize();
    QPixmap pixmap = picture->grab();
    pixmap.setDevicePixelRatio(QApplicationUIServices::devicePixelRatio(qobject_cast<QWidget*>(source)));
    drag->setPixmap(pixmap);
    drag->setHotSpot(QPoint(4, 6));
    // Blocks until the drop or the cancel, with events still being handled meanwhile. Move is the
    // only action offered to the target.
    drag->exec(Qt::MoveAction, Qt::MoveAction);
    delete drag;
    delete picture;
}

// The widget has no parent and belongs to the caller, who passes it to runDrag. The outer layout
// is vertical, so startAssetDrag can add the thumbnail under the text.
QWidget* dragPicture(const QString& text) {
    auto* picture = new QWidget();
    auto* layout = new QVBoxLayout(picture);
    layout->setSpacing(8);
    layout->setContentsMargins(8, 8, 8, 8);
    picture->setStyleSheet("color: rgb(200, 200, 200); background-color: rgb(80, 80, 80); font-size: 10px;");
    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    row->setContentsMargins(8, 0, 6, 0);
    row->addWidget(new QLabel(text, picture));
    layout->addLayout(row);
    return picture;
}

} // namespace

// Does nothing for a null entry or one that yields no drag data. The picture is built only after
// that test, so nothing is left over when it returns early.
void QAssetsPaletteWidget::startAssetDrag(QObject* source, std::shared_ptr<AssetEntry> entry, std::string path) {
    if (!entry) return;
    // A copy taken under the entry's lock; the drag is made outside it.
    const AssetEntry copy(*entry);
    QMimeData* data = AssetDragData::singleAsset(copy);
    if (!data) return;
    const QString name = QString::fromStdString(copy.name);
    QWidget* picture = dragPicture(name);
    if (copy.preview && copy.preview->image && copy.preview->image->data) {
        const SimpleImage& image = *copy.preview->image;
        const float r = copy.preview->devicePixelRatio;
        auto* label = new QLabel(picture);
        // The stored picture is in device pixels: 200 pixels at a ratio of 2 make a label 100
        // wide, so the thumbnail keeps its sharpness without showing at double size.
        label->setFixedSize(int(float(image.width) / r), int(float(image.height) / r));
        // The QImage only wraps the preview's bytes, read as four per pixel in rows without
        // padding. The copy gives it pixels of its own, so it no longer depends on that buffer.
        QPixmap pixmap = QPixmap::fromImage(
            QImage(image.data, image.width, image.height, image.width * 4, QImage::Format_RGBX8888).copy());
        if (r > 1.0f) pixmap.setDevicePixelRatio(r);
        label->setPixmap(pixmap);
        picture->layout()->addWidget(label);
    }
    (void)path;
    runDrag(source, data, picture, name);
}

// Shows a count in place of names and thumbnails, such as "3 Assets" for three entries.
void QAssetsPaletteWidget::startAssetsDrag(QObject* source, std::vector<std::shared_ptr<AssetEntry>> entries) {
    QMimeData* data = AssetDragData::assets(entries);
    const QString text = QString::number(entries.size()) + tr(" Assets");
    runDrag(source, data, dragPicture(text), text);
}

// ---- Actions ---------------------------------------------------------------------------

void QAssetsPaletteWidget::failed(const QString& what, const QString& why, const QString& todo) {
    MessageNotice notice;
    notice.icon = MessageNotice::Icon::Critical;
    notice.title = "Asset Libraries";
    notice.text = what + ": " + why + ".";
    notice.informativeText = todo;
    m_shell->show(notice);
}

// Keeps the asset map, so this normally takes the patching path; Rebuild List is the one that
// starts over.
void QAssetsPaletteWidget::setRefreshToolButton() { updateUI(); }

// Does nothing when there is no workspace or it does not offer the library manager.
void QAssetsPaletteWidget::setManageToolButton() {
    if (auto* target = dynamic_cast<AssetWorkspaceTarget*>(workspaceWidget())) target->manageAssetLibraries();
}

namespace {

QString productName() {
    Application* app = Application::current();
    return app && app->product() == ApplicationProduct::Daubmere ? "Daubmere" : "Quillmere";
}

} // namespace

// Finds the folder to work in, asks for a name, makes the folder and lets updateUI pick it up from
// the disk. With a selection the current asset decides the place; with none it is the project's
// local library. Cancel, an empty name or no target ends it without a message.
void QAssetsPaletteWidget::setAddGroupToolButton() {
    Application* app = Application::current();
    std::string target;
    QItemSelectionModel* selection = m_treeView->selectionModel();
    if (selection->hasSelection() && selection->currentIndex().isValid()) {
        std::shared_ptr<AssetEntry> entry = currentEntry();
        if (!entry) return;
        std::lock_guard<std::mutex> guard(entry->lock);
        if (entry->libraryId == "primitive" || entry->libraryId == "daz") return;
        // A folder or library takes the new folder inside itself, any other asset beside itself.
        // With "/lib/props" selected the target is "/lib/props/", and it is the same for a file
        // "/lib/props/chair.obj". The target ends in a separator because the name is appended
        // directly.
        target = entry->type == AssetEntryType::Folder || entry->type == AssetEntryType::Library
                     ? R::withoutTrailingSeparator(entry->path) + "/"
                     : R::folderPartOf(entry->path);
    } else if (app && app->project()) {
        const std::string local = QAssetUtils::localLibraryFolder(*app);
        if (!local.empty()) target = R::withoutTrailingSeparator(local) + "/";
    }
    if (target.empty()) return;
    // No entry lock is held across the dialog.
    QString name = "Untitled Group";
    if (!m_shell->askText(productName() + ": New Group.", tr("New Group Name: "), name) || name.isEmpty()) return;
    // The name is checked before it is joined to the target, so makeFolder is not called with a
    // name the rules refuse.
    const std::string refused = R::refusedNameReason(name.toStdString());
    if (!refused.empty()) {
        failed("The folder \"" + name + "\" was not made", QString::fromStdString(refused),
               "Type a name without \"/\", \"\\\", \"..\", \":\" or control characters.");
        return;
    }
    const QString path = QString::fromStdString(target) + name;
    QString why;
    if (!m_shell->makeFolder(path, why)) {
        failed("The folder \"" + path + "\" was not made", why,
               "Choose another name, or a library folder you may write to.");
        return;
    }
    updateUI();
}

// Renames the current asset on disk and then refreshes. What it needs is copied under the lock,
// and libraries and the two built-in library ids are turned down there, whatever the button's
// state.
void QAssetsPaletteWidget::setRenameToolButton() {
    Application* app = Application::current();
    std::shared_ptr<AssetEntry> entry = currentEntry();
    if (!app || !entry) return;
    std::string path;
    std::string fileName;
    {
        std::lock_guard<std::mutex> guard(entry->lock);
        if (entry->type == AssetEntryType::Library) return;
        if (entry->libraryId == "primitive" || entry->libraryId == "daz") return;
        path = entry->path;
        // The dialog starts with the extension included, because the typed text replaces the whole
        // file name.
        fileName = entry->extension.empty() ? entry->name : entry->name + "." + entry->extension;
    }
    // The dialog runs its own event loop: no lock is held across it.
    QString name = QString::fromStdString(fileName);
    if (!m_shell->askText(productName() + ": Rename File/Group:", tr("New File/Group Name:  "), name) || name.isEmpty())
        return;
    const std::string refused = R::refusedNameReason(name.toStdString());
    if (!refused.empty()) {
        failed("\"" + QString::fromStdString(fileName) + "\" was not renamed", QString::fromStdString(refused),
               "Type a name without \"/\", \"\\\", \"..\", \":\" or control characters.");
        return;
    }
    // Only the last part of the path changes: "/lib/a/tree.png" with "oak.png" typed becomes
    // "/lib/a/oak.png". If the result equals the old path there is nothing to do, and it returns
    // without touching the disk.
    const std::string renamed = R::folderPartOf(path) + name.toStdString();
    if (renamed == path) return;
    *out << "MV " << path << "  ->  " << renamed << std::endl;
    // Has to be asked before the rename, since afterwards nothing is left at the old path to
    // examine.
    const bool folder = QFileInfo(QString::fromStdString(path)).isDir();
    QString why;
    if (!m_shell->rename(QString::fromStdString(path), QString::fromStdString(renamed), why)) {
        failed("\"" + QString::fromStdString(path) + "\" was not renamed", why,
               "Choose another name, or check that the library folder may be written to.");
    } else if (folder) {
        // Every entry below the folder changes its path: rebuild.
        app->assets().clear();
    }
    // Reached after a failed rename too, so the tree shows what is really on disk. A renamed file
    // is handled by patching, as its map was not cleared.
    updateUI();
}

// The path stays empty when there is no asset or it may not be removed; then no question is asked
// and only the refresh at the end runs. The lock is released before any dialog opens.
void QAssetsPaletteWidget::setRemoveToolButton() {
    std::shared_ptr<AssetEntry> entry = currentEntry();
    std::string path;
    if (entry) {
        std::lock_guard<std::mutex> guard(entry->lock);
        if (entry->type != AssetEntryType::Library && entry->libraryId != "primitive" && entry->libraryId != "daz")
            path = entry->path;
    }
    if (!path.empty()) {
        MessageNotice notice;
        notice.icon = MessageNotice::Icon::Warning;
        notice.title = productName() + tr(": Move to Trash");
        notice.text = tr("Move \"%1\" to the desktop's Trash?").arg(QString::fromStdString(path));
        notice.acceptText = tr("Move to Trash");
        notice.rejectText = tr("Cancel");
        if (m_shell->show(notice).accepted) {
            QString why;
            if (!m_shell->moveToTrash(QString::fromStdString(path), why)) {
                failed("\"" + QString::fromStdString(path) + "\" was not moved to the Trash", why,
                       "Check that its folder may be written to, or remove it with the file manager.");
            } else if (!QSettings().value(removeNoticeKey, false).toBool()) {
                // Where it went, until the user asks not to be told again.
                MessageNotice moved;
                moved.icon = MessageNotice::Icon::Warning;
                moved.text = tr("Asset File has been moved to the ") + tr("desktop's Trash") + ".\n";
                moved.checkBoxText = tr("Do not show this warning again.");
                moved.checked = true;
                // The box starts ticked, so accepting the notice as it stands stores true and it
                // is not shown again. Unticking it stores false, and the notice returns with the
                // next removal.
                QSettings().setValue(removeNoticeKey, m_shell->show(moved).checked);
            }
        }
    }
    // Runs after a cancel or a failure as well; the row disappears only if the scan finds the file
    // gone.
    updateUI();
}

// Shows the current asset, or the project's local library folder when there is none. With neither
// it does nothing.
void QAssetsPaletteWidget::setShowInFinderToolButton() {
    Application* app = Application::current();
    std::string path;
    if (std::shared_ptr<AssetEntry> entry = currentEntry()) {
        std::lock_guard<std::mutex> guard(entry->lock);
        path = entry->path;
    } else if (app && app->project()) {
        path = QAssetUtils::localLibraryFolder(*app);
    }
    if (path.empty()) return;
    QString why;
    if (!m_shell->showInFileManager(QString::fromStdString(path), why))
        failed("\"" + QString::fromStdString(path) + "\" could not be shown", why,
               "Open the folder with a file manager of your own.");
}

// The shared path of both add buttons. It acts on every selected asset, while the buttons' enabled
// state follows the current one alone.
void QAssetsPaletteWidget::addSelectedAssets(bool inPlace) {
    Workspace* workspace = workspaceWidget();
    if (!workspace || !openProject()) return;
    // Tools in use are completed before the selection is read and anything is added, so their work
    // is not left open under the new content.
    workspace->completeTools(true);
    std::deque<std::shared_ptr<AssetEntry>> entries = selectedEntries();
    QAssetUtils::addAssets(entries, inPlace, *m_shell);
}

void QAssetsPaletteWidget::setAddInPlaceToolButton() { addSelectedAssets(true); }

void QAssetsPaletteWidget::setAddToolButton() { addSelectedAssets(false); }

// Runs each time the menu opens, because the flags and the preference can change elsewhere, for
// example when settings are loaded.
void QAssetsPaletteWidget::showMoreButtonMenu() {
    Application* app = Application::current();
    const ApplicationPreferences* preferences = app ? app->preferences() : nullptr;
    m_groupLibrariesAction->setChecked(preferences && preferences->viewAssetLibrariesGroupedSettings());
    // Column c belongs to action c - 1, as column 0 has no switch.
    for (int c = 1; c <= 5; ++c) m_columnActions[size_t(c - 1)]->setChecked(columnShown(c));
    m_rebuildAction->setEnabled(openProject() != nullptr);
}

// Clearing the map is what makes updateUI start over; calling it alone would only patch the rows.
void QAssetsPaletteWidget::setRebuildAction() {
    if (Application* app = Application::current()) app->assets().clear();
    updateUI();
}

// The preference is written before the rebuild, so the new scan runs with the new grouping already
// set.
void QAssetsPaletteWidget::setGroupLibrariesAction() {
    Application* app = Application::current();
    if (!app) return;
    if (ApplicationPreferences* preferences = app->preferences())
        preferences->setViewAssetLibrariesGroupedSettings(m_groupLibrariesAction->isChecked());
    app->assets().clear();
    updateUI();
}

// Takes the member by reference, so one body serves all five switches. The rebuild is needed
// because rows carry text only for the columns shown when they were made.
void QAssetsPaletteWidget::toggleColumn(bool& flag) {
    flag = !flag;
    if (Application* app = Application::current()) app->assets().clear();
    updateUI();
}

void QAssetsPaletteWidget::setShowLibraryColumnAction() { toggleColumn(m_showLibraryColumn); }
void QAssetsPaletteWidget::setShowTypeColumnAction() { toggleColumn(m_showTypeColumn); }
void QAssetsPaletteWidget::setShowModifiedColumnAction() { toggleColumn(m_showModifiedColumn); }
void QAssetsPaletteWidget::setShowSizeColumnAction() { toggleColumn(m_showSizeColumn); }
void QAssetsPaletteWidget::setShowPathColumnAction() { toggleColumn(m_showPathColumn); }

// Runs on every change of the filter text. A filter opens the whole tree so matches in closed
// folders can be seen; an empty text puts back the expansion stored in the entries.
void QAssetsPaletteWidget::setFilterLineEdit(const QString& text) {
    m_treeView->proxyModel()->setFilterCaseSensitivity(m_filterCaseSensitivity ? Qt::CaseSensitive
                                                                               : Qt::CaseInsensitive);
    m_treeView->proxyModel()->setFilterWildcard(text);
    if (!text.isEmpty()) {
        // Blocking the view's signals keeps expandAll from calling setExpanded for each row, so
        // the stored states survive the search.
        const QSignalBlocker blocker(m_treeView);
        m_treeView->expandAll();
        return;
    }
    // Before the old states return, the folders above each selected row are stored as open, so an
    // asset found through the filter stays in view once it is cleared. setExpandedState accepts
    // this because the text is already empty.
    for (const QModelIndex& index : m_treeView->selectionModel()->selectedRows(0))
        for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) setExpandedState(up, true);
    Application* app = Application::current();
    if (!app || !app->assetRoot()) return;
    std::deque<std::shared_ptr<AssetEntry>> queue{app->assetRoot()};
    while (!queue.empty()) {
        std::shared_ptr<AssetEntry> entry = queue.front();
        queue.pop_front();
        auto item = m_assetItems.find(entry->path);
        if (item != m_assetItems.end()) {
            *out << (entry->expanded ? 1 : 0) << " " << entry->path << std::endl;
            // Items belong to the source model while the view shows the proxy, so the index has to
            // be mapped first. A signal from this call leads back to setExpandedState, which locks
            // the entry, so no lock may be held here.
            m_treeView->setExpanded(m_treeView->proxyModel()->mapFromSource(item->second->index()), entry->expanded);
        }
        for (const auto& child : entry->children) queue.push_back(child);
    }
}

void QAssetsPaletteWidget::setFilterCaseSensitiveToolButton(bool checked) {
    m_filterCaseSensitivity = checked;
    m_treeView->proxyModel()->setFilterCaseSensitivity(checked ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

// Setting the empty text emits textChanged when there was a filter, and setFilterLineEdit then
// restores the tree.
void QAssetsPaletteWidget::setFilterResetToolButton() { m_filterLineEdit->setText(QString()); }

// The indexes are ignored and the selection is read anew, which lets the selectionChanged
// connection call this with empty ones. A click can run it twice; the second call sees both the
// current row and its selection.
void QAssetsPaletteWidget::setCurrentChanged(const QModelIndex&, const QModelIndex&) {
    updateToolButtons();
    updateInfo();
}

void QAssetsPaletteWidget::setExpanded(const QModelIndex& index) {
    *out << "QAssetsPaletteWidget::setExpanded " << std::endl;
    setExpandedState(index, true);
}

void QAssetsPaletteWidget::setCollapsed(const QModelIndex& index) {
    *out << "QAssetsPaletteWidget::setCollapsed " << std::endl;
    setExpandedState(index, false);
}

// Stores a folder's state in its entry for this session's tree and in the project's map for its
// library, keyed by the path relative to that library. Without an open project or a known entry
// nothing is stored.
void QAssetsPaletteWidget::setExpandedState(const QModelIndex& index, bool expanded) {
    // The filter's expansion is not the person's, nor the tree's own while
    // it is built with nothing chosen.
    if (!m_filterLineEdit->text().isEmpty() || !m_treeView->selectionModel() ||
        !m_treeView->selectionModel()->hasSelection())
        return;
    Application* app = Application::current();
    Project* project = openProject();
    if (!app || !project) return;
    auto found = app->assets().find(m_treeView->pathOf(index));
    if (found == app->assets().end()) return;
    std::shared_ptr<AssetEntry> entry = found->second;
    std::lock_guard<std::mutex> guard(entry->lock);
    entry->expanded = expanded;
    *out << "Set expand " << entry->path << " " << (expanded ? 1 : 0) << std::endl;
    // The library id picks the map: one for local assets, one for the primitive library, and
    // otherwise the external directory whose uuid matches. An id that matches no directory leaves
    // the state in the entry alone.
    if (entry->libraryId == "local") {
        project->localAssetsExpandedDirectories()[entry->relativePath] = expanded;
    } else if (entry->libraryId == "primitive") {
        project->primitiveAssetsExpandedDirectories()[entry->relativePath] = expanded;
    } else if (entry->libraryId != "daz") {
        for (const std::shared_ptr<AssetsDirectory>& dir : project->externalAssetsFilePaths())
            if (dir && dir->uuid == entry->libraryId) {
                dir->expandedDirectories[entry->relativePath] = expanded;
                break;
            }
    }
}

// Only the panel needs refreshing; updateInfo sets the arrow and the visibility from the flag, and
// the tree is not touched.
void QAssetsPaletteWidget::setInfoVisibilityToolButton() {
    m_showInfo = !m_showInfo;
    updateInfo();
}

// One button with two jobs, chosen by type: it starts or stops playback for audio and remakes the
// picture for the rest. Without a current asset it only disables the information frame, which
// updateInfo enables again.
void QAssetsPaletteWidget::setGeneratePreviewToolButton() {
    std::shared_ptr<AssetEntry> entry = currentEntry();
    if (!entry) {
        m_infoFrame->setEnabled(false);
        return;
    }
    m_infoFrame->setEnabled(true);
    // A unique_lock, because the branches have to let go of the entry before slow work and the
    // last one takes it again.
    std::unique_lock<std::mutex> guard(entry->lock);
    if (entry->type == AssetEntryType::Audio) {
        const std::string path = entry->path;
        guard.unlock();
        // The player is kept while the path stays the same, so a second press stops the sound.
        // Another path stops the old clip first and builds a new player; if no clip can be made
        // the player stays null and nothing plays.
        if (!m_audioPreview || !m_audioPreview->clipData() || m_audioPreview->clipData()->filePath() != path) {
            if (m_audioPreview && m_audioPreview->isPlaying()) m_audioPreview->stopAudio();
            m_audioPreview.reset();
            ClipMediaSource* media = ClipMediaSource::current();
            if (std::shared_ptr<ClipDataBase> clip = media ? media->createClipData(path) : nullptr) {
                m_audioPreview = std::make_shared<AudioPreview>(clip);
                {
                    // Loading the clip is done under the application's shared libav mutex, held
                    // for this call only.
                    std::lock_guard<std::mutex> av(Application::current()->libAVMutex());
                    clip->loadClip();
                }
                clip->bufferClipMaxBytes(2646000);
            }
        }
        if (m_audioPreview) {
            if (m_audioPreview->isPlaying())
                m_audioPreview->stopAudio();
            else
                m_audioPreview->startAudio();
        }
    } else if (!entry->preview) {
        // Only a record the thumbnail run made is made again.
        guard.unlock();
    } else {
        // Made anew from a copy, outside the lock, then put in place; a
        // picture that no longer reads leaves the record as it was.
        guard.unlock();
        auto copy = std::make_shared<AssetEntry>(*entry);
        auto preview = std::make_shared<AssetEntryPreview>();
        preview->generateAssetPreview(copy, ratio());
        guard.lock();
        // The lock is held just for the exchange, so the slow work in between never keeps another
        // thread waiting for the entry.
        if (preview->image) entry->preview = preview;
        guard.unlock();
    }
    // updateInfo locks the entry to copy it, so each branch above has released it by this point.
    updateInfo();
}

// Rewrites the date and size cells of existing rows without moving or replacing them, so selection
// and expansion stay. Both the patching path and the end of a thumbnail run use it. Paths that
// have lost their row or entry in the meantime are skipped.
void QAssetsPaletteWidget::showChangedFiles(const std::vector<std::string>& paths) {
    Application* app = Application::current();
    if (!app) return;
    for (const std::string& path : paths) {
        auto item = m_assetItems.find(path);
        auto found = app->assets().find(path);
        if (item == m_assetItems.end() || found == app->assets().end()) continue;
        AssetEntryType type;
        int64_t modifiedTime;
        int32_t size;
        {
            std::lock_guard<std::mutex> guard(found->second->lock);
            type = found->second->type;
            modifiedTime = found->second->modifiedTime;
            size = found->second->size;
        }
        // Top-level items have no parent item, so their cells are fetched from the model, and all
        // others through the parent by row and column.
        QStandardItem* parentItem = item->second->parent();
        QStandardItemModel* model = m_treeView->itemModel();
        const int r = item->second->row();
        auto cell = [&](int column) { return parentItem ? parentItem->child(r, column) : model->item(r, column); };
        // A hidden column is left alone, as its cells were never filled and a rebuild will fill
        // them once it is switched on.
        if (m_showModifiedColumn && cell(3)) cell(3)->setText(QString::fromStdString(R::dateText(modifiedTime)));
        if (m_showSizeColumn && cell(4)) cell(4)->setText(QString::fromStdString(R::sizeText(type, size)));
    }
}

// The normal end of a thumbnail run, called on the GUI thread by the signal connected in updateUI.
// The thread pointer is cleared so that the next update can start a new run.
void QAssetsPaletteWidget::finishProgressBarSlot() {
    m_progressWidget->hide();
    m_progressSpinner->stop();
    if (m_thumbnailsThread) {
        // finished is emitted shortly before the thread has fully ended, so it has to be waited
        // for before the delete below.
        m_thumbnailsThread->wait();
        // Files that changed on disk since the scan show their new size and date.
        showChangedFiles(m_thumbnailsThread->changedFiles());
        // Only now, as the list of changed files was still read from the thread object just above.
        delete m_thumbnailsThread;
        m_thumbnailsThread = nullptr;
    }
    // The run may have made the current asset's preview, so the panel is drawn again to show it.
    updateInfo();
}
