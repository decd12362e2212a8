/*
 * Shows the project's outside asset libraries as rows and edits that list directly. Each row
 * carries its library's uuid, and the button handlers look the library up by it, ask through
 * m_prompts or the file-access object, change the project and then rebuild the rows with
 * updateDirectoriesTree(). A rebuild deletes the old items, so an item pointer does not outlive
 * it. A timer repaints folder states in between without a rebuild. m_filling is raised while code
 * touches rows in the tree, so that storeEditedLabel() does not take such a change for a person's
 * typing.
 */
#include "UI/Dialogs/QManageAssetDirectoriesDialog.h"
#include "AssetsDirectory.h"
#include "Clip.h"
#include "G3D/FileSystem.h"
#include "Guid.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "QCustomApplication.h"
#include "QFileAccessUtils.h"
#include "QuillCoreFileSystem.h"
#include "Stage.h"
#include "StageEntryModel.h"
#include "UI/Dialogs/AssetLibraryManagerRules.h"
#include "UI/QWidgetUtils.h"
#include "UI/ResourceIcons.h"
#include "UI/WebLinks.h"
#include "UI/Workspaces/WorkspaceMessage.h"
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSettings>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

using namespace AssetLibraryManagerRules;

// The legend in the constructor repeats these three colours as style sheet text, so a change here
// needs the same change there.
const QColor existsColour(123, 255, 111), permissionColour(255, 177, 51), missingColour(253, 106, 99);
const char* const folderTitle = "Select Asset Library Directory";

// A 12-pixel square starting at 2 leaves a margin of 2 on each side of the 16-pixel pixmap (2 + 12
// + 2).
QIcon square(const QColor& colour) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.fillRect(QRect(2, 2, 12, 12), colour);
    // The painter lets go of the pixmap before the icon takes a copy of it.
    painter.end();
    // The state stays readable on a selected row.
    QIcon icon(pixmap);
    icon.addPixmap(pixmap, QIcon::Selected);
    return icon;
}

// A null item gives an empty string, so currentItem() can be passed in unchecked.
std::string uuidOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, QManageAssetDirectoriesDialog::uuidRole).toString().toStdString() : std::string();
}

// Looks through the read-only accessor, yet the library returned can still be changed: a caller
// that does so marks the project itself, as setLabel() does. The shared pointer keeps the library
// alive even if it leaves the list meanwhile.
std::shared_ptr<AssetsDirectory> libraryOf(const Project& project, const std::string& uuid) {
    for (const auto& library : project.externalAssetsFilePathsConst())
        if (library && library->uuid == uuid) return library;
    return nullptr;
}

// The lookup of an operation that may change the library: through the
// project's changing accessor, which marks the project changed.
std::shared_ptr<AssetsDirectory> libraryToChange(Project& project, const std::string& uuid) {
    for (const auto& library : project.externalAssetsFilePaths())
        if (library && library->uuid == uuid) return library;
    return nullptr;
}

bool exists(const std::string& path) {
    if (path.empty()) return false;
    // The lock is held for the whole G3D call. The first false tells G3D not to answer from its
    // cached listing, so a folder moved a moment ago is noticed at the next refresh.
    G3D::GMutexLock lock(&QuillCoreFileSystem::mutex());
    return G3D::FileSystem::exists(path, false, false);
}

// checkFolder() supplies the starting result, then two fields are replaced: exists by the G3D
// lookup, and accessGranted by the access object's answer when the folder is there. With no access
// object, access to an existing folder counts as granted.
FolderCheck folderCheck(const std::string& path) {
    auto access = programFileAccess();
    FolderCheck check = checkFolder(path, true);
    check.exists = exists(path);
    if (check.exists) check.accessGranted = !access || access->hasAccess(path, true);
    return check;
}

// A box with OK alone, which answers 1; the merge refusal that uses it does not read the answer.
WorkspaceMessage box(WorkspaceMessage::Icon icon, const QString& title, const QString& text,
                     const QString& informative = QString()) {
    WorkspaceMessage m;
    m.icon = icon;
    m.title = title;
    m.text = text;
    m.informative = informative;
    m.buttons = {{WorkspaceMessage::Standard::Ok, QString(), WorkspaceMessage::Role::Accept, 1}};
    return m;
}

} // namespace

// Each prompt is a std::function that may be left empty; the dialog tests it before the call and
// treats an empty one as no answer.
AssetLibraryManagerPrompts AssetLibraryManagerPrompts::standard() {
    AssetLibraryManagerPrompts p;
    // Cancel gives nullopt, which differs from accepting an empty line; callers deal with the
    // empty text themselves.
    p.askText = [](const QString& title, const QString& label, const QString& text) -> std::optional<QString> {
        QInputDialog dialog(nullptr, Qt::Dialog);
        dialog.setObjectName("assetLibraryLabelDialog");
        dialog.setWindowTitle(title);
        dialog.setLabelText(label);
        dialog.setInputMode(QInputDialog::TextInput);
        dialog.setTextEchoMode(QLineEdit::Normal);
        dialog.setTextValue(text);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return dialog.textValue();
    };
    p.chooseItem = [](QWidget* parent, const QString& title, const QString& label,
                      const QStringList& items) -> std::optional<QString> {
        QInputDialog dialog(parent, Qt::Dialog);
        dialog.setObjectName("assetLibraryMergeDialog");
        dialog.setWindowTitle(title);
        dialog.setLabelText(label);
        dialog.setComboBoxItems(items);
        dialog.setComboBoxEditable(false);
        // front() on an empty list is undefined, hence the test.
        if (!items.isEmpty()) dialog.setTextValue(items.front());
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return dialog.textValue();
    };
    p.showBox = [](const WorkspaceMessage& m) { return QWorkspaceMessageBoxPresenter().show(m); };
    p.openHelp = [] {
        WebLinks::open(WebLinks::Site::Documentation, QStringLiteral("Asset_Library_Manager"),
                       WebLinks::applicationTeller());
    };
    return p;
}

QManageAssetDirectoriesDialog::QManageAssetDirectoriesDialog(QWidget* parent, Project* project,
                                                             ProjectPanelManager* manager,
                                                             AssetLibraryManagerPrompts prompts)
    : QDialog(parent), m_project(project), m_manager(manager), m_prompts(std::move(prompts)) {
    setObjectName("manageAssetDirectoriesDialog");
    setWindowTitle(productName() + tr(": Manage Asset Libraries"));
    resize(706, 258);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    auto* strip = new QFrame(this);
    strip->setObjectName("frame_2");
    strip->setMinimumSize(40, 25);
    strip->setMaximumHeight(25);
    strip->setStyleSheet("QFrame#frame_2 { border: 1px none #000; border-bottom: 1px solid #000; background-color: "
                         "#323232; } QLabel { border: none; }");
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(2, 3, 10, 0);
    auto* picture = new QLabel(strip);
    picture->setObjectName("label_2");
    if (QCustomApplication* app = QCustomApplication::instance()) app->smallTitlePixmap(picture);
    stripLayout->addWidget(picture);
    stripLayout->addStretch(1);
    outer->addWidget(strip);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(9, 6, 9, 9);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName("treeWidget");
    m_tree->setColumnCount(2);
    m_tree->setHeaderLabels({tr("Label"), tr("Location")});
    m_tree->setColumnWidth(0, 250);
    m_tree->setRootIsDecorated(false);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    // A double click opens an editor just on rows that carry the editable flag.
    // updateDirectoriesTree() leaves the flag off, and setItemDoubleClicked() puts it on when the
    // label column is hit.
    m_tree->setEditTriggers(QAbstractItemView::DoubleClicked);
    // With sorting on, a row's position says nothing about the library's place in the project's
    // list, so lookups go by uuid and not by index.
    m_tree->setSortingEnabled(true);
    m_tree->sortByColumn(0, Qt::AscendingOrder);
    body->addWidget(m_tree, 1);

    auto* legend = new QHBoxLayout;
    const struct {
        const char* frame;
        const char* label;
        const char* style;
        const char* text;
    } keys[] = {{"frame_3", "label_4", "background-color: rgb(123, 255, 111);", "Asset Library Exists"},
                {"frame_7", "label_7", "background-color: rgb(255, 177, 51);", "Asset Library Permission Required"},
                {"frame_6", "label_6", "background-color: rgb(253, 106, 99);", "Asset Library Not Found"}};
    for (const auto& k : keys) {
        auto* frame = new QFrame(this);
        frame->setObjectName(k.frame);
        frame->setFixedSize(15, 15);
        frame->setStyleSheet(k.style);
        auto* label = new QLabel(tr(k.text), this);
        label->setObjectName(k.label);
        label->setStyleSheet("font-size: 9px;");
        legend->addWidget(frame);
        legend->addWidget(label);
        legend->addSpacing(10);
    }
    legend->addStretch(1);
    body->addLayout(legend);

    auto makeButton = [this](const char* name, const QString& text, const char* icon, int size) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setIconSize(QSize(size, size));
        setToolButtonIcon(b, icon);
        return b;
    };
    auto* buttons = new QHBoxLayout;
    m_editLabel = makeButton("editLabelToolButton", tr("Edit Label..."), ":/PaletteIcons/PaletteIconRenameDark", 18);
    m_editPath = makeButton("editPathToolButton", tr("Update Location..."), ":/WorkspaceIcons/workspaceFolderDark", 16);
    m_merge = makeButton("mergeToolButton", tr("Merge..."), ":/PaletteIcons/paletteMergeLayerDark", 18);
    m_remove = makeButton("removeToolButton", tr("Remove..."), ":/PaletteIcons/PaletteIconMinusDark", 14);
    m_add = makeButton("addToolButton", tr("Add Library..."), ":/PaletteIcons/PaletteIconAddDark", 14);
    m_add->setStyleSheet("font-weight: bold;");
    buttons->addWidget(m_editLabel);
    buttons->addWidget(m_editPath);
    buttons->addStretch(1);
    buttons->addWidget(m_merge);
    buttons->addWidget(m_remove);
    buttons->addSpacing(10);
    buttons->addWidget(m_add);
    body->addLayout(buttons);

    auto* line = new QFrame(this);
    line->setObjectName("line");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    body->addWidget(line);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    auto* buttonBox = new QDialogButtonBox(QDialogButtonBox::Help | QDialogButtonBox::Close, this);
    buttonBox->setObjectName("buttonBox");
    if (QPushButton* help = buttonBox->button(QDialogButtonBox::Help))
        help->setIcon(resourceIcon(":/DialogIcons/help"));
    if (QPushButton* close = buttonBox->button(QDialogButtonBox::Close))
        close->setIcon(resourceIcon(":/DialogIcons/close"));
    bottom->addWidget(buttonBox);
    body->addLayout(bottom);
    outer->addLayout(body);

    connect(m_add, &QToolButton::released, this, &QManageAssetDirectoriesDialog::setAddToolButton);
    connect(m_editLabel, &QToolButton::released, this, &QManageAssetDirectoriesDialog::setEditLabelToolButton);
    connect(m_editPath, &QToolButton::released, this, &QManageAssetDirectoriesDialog::setEditPathToolButton);
    connect(m_merge, &QToolButton::released, this, &QManageAssetDirectoriesDialog::setMergeToolButton);
    connect(m_remove, &QToolButton::released, this, &QManageAssetDirectoriesDialog::setRemoveToolButton);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &QManageAssetDirectoriesDialog::setCurrentItemChanged);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, &QManageAssetDirectoriesDialog::setItemDoubleClicked);
    // itemChanged also fires when code sets an icon, a colour or flags, not just after typing;
    // storeEditedLabel() sorts these apart.
    connect(m_tree, &QTreeWidget::itemChanged, this, &QManageAssetDirectoriesDialog::storeEditedLabel);
    connect(buttonBox, &QDialogButtonBox::helpRequested, this, &QManageAssetDirectoriesDialog::setHelpRequested);
    // Close has the reject role. Nothing waits to be accepted, since edits reach the project as
    // they are made.
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Folders move and come back while the dialog is open: their states are
    // looked at again now and then, without disturbing the rows.
    m_stateTimer = new QTimer(this);
    // One check per row each second, on the thread that draws the dialog: five libraries mean five
    // folder checks a second, so folderCheck() has to stay quick.
    m_stateTimer->setInterval(1000);
    connect(m_stateTimer, &QTimer::timeout, this, &QManageAssetDirectoriesDialog::refreshStates);
    m_stateTimer->start();
    updateDirectoriesTree();
}

QManageAssetDirectoriesDialog::~QManageAssetDirectoriesDialog() = default;

QString QManageAssetDirectoriesDialog::productName() const {
    QCustomApplication* app = QCustomApplication::instance();
    return app ? app->productName() : QStringLiteral("Quillmere");
}

// The constructor has filled the list already; filling it again here picks up libraries changed
// while the dialog was hidden.
void QManageAssetDirectoriesDialog::showEvent(QShowEvent* event) {
    updateDirectoriesTree();
    QDialog::showEvent(event);
}

// Compares uuids row by row and returns the first match. The pointer holds until the next
// updateDirectoriesTree(), which deletes the items.
QTreeWidgetItem* QManageAssetDirectoriesDialog::row(const std::string& uuid) const {
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        if (uuidOf(m_tree->topLevelItem(i)) == uuid) return m_tree->topLevelItem(i);
    return nullptr;
}

// Remembers the current library by uuid, because clear() deletes the item, and selects its new row
// afterwards. If that library is gone, no row is chosen here. Without a project the list ends up
// empty.
void QManageAssetDirectoriesDialog::updateDirectoriesTree() {
    const std::string current = uuidOf(m_tree->currentItem());
    m_filling = true;
    m_tree->clear();
    if (m_project) {
        const QIcon icon = resourceIcon(":/AssetIcons/assetLibraryIcon");
        for (const auto& library : m_project->externalAssetsFilePathsConst()) {
            if (!library) continue;
            auto* item = new QTreeWidgetItem;
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            item->setIcon(0, icon);
            item->setText(0, QString::fromStdString(library->label));
            item->setData(0, uuidRole, QString::fromStdString(library->uuid));
            const QString folder = QString::fromStdString(library->path);
            item->setText(1, folder);
            // Runs before the item joins the tree, so the first painting of its state sends no
            // itemChanged.
            showState(item, library->path);
            m_tree->addTopLevelItem(item);
        }
    }
    if (QTreeWidgetItem* again = current.empty() ? nullptr : row(current)) m_tree->setCurrentItem(again);
    m_filling = false;
    // Called outright because the row count matters too, and a rebuild may end without a change of
    // current item.
    updateButtons();
}

// Repaints the location column when the folder's state differs from the one kept under stateRole.
// The timer can therefore call it every second without setting new icons or sending itemChanged
// for rows that stayed the same.
void QManageAssetDirectoriesDialog::showState(QTreeWidgetItem* item, const std::string& path) {
    const QString folder = QString::fromStdString(path);
    const FolderCheck check = folderCheck(path);
    const FolderState state = folderState(check);
    const QVariant shown = item->data(1, stateRole);
    // A new row has no state yet. An invalid QVariant converts to 0, so without isValid() such a
    // row could pass for a state numbered 0 and stay without an icon.
    if (shown.isValid() && shown.toInt() == int(state)) return;
    item->setData(1, stateRole, int(state));
    switch (state) {
        case FolderState::Exists:
            item->setIcon(1, square(existsColour));
            // An empty QVariant removes the orange or red set earlier and gives the text its
            // normal colour back.
            item->setData(1, Qt::ForegroundRole, QVariant());
            item->setToolTip(1, QString());
            break;
        case FolderState::PermissionRequired:
            item->setIcon(1, square(permissionColour));
            item->setForeground(1, permissionColour);
            item->setToolTip(1, folderProblem(folder, check));
            break;
        case FolderState::NotFound:
            item->setIcon(1, square(missingColour));
            item->setForeground(1, missingColour);
            item->setToolTip(1, tr("The folder is not there. Choose where it is now with Update Location..."));
            break;
    }
}

// A library no longer in the project is skipped, and its row stays until the next rebuild.
void QManageAssetDirectoriesDialog::refreshStates() {
    if (!m_project) return;
    // The old value is put back at the end instead of false, so a call made during a fill does not
    // switch the guard off early.
    const bool filling = m_filling;
    m_filling = true;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_tree->topLevelItem(i);
        if (std::shared_ptr<AssetsDirectory> library = libraryOf(*m_project, uuidOf(item)))
            showState(item, library->path);
    }
    m_filling = filling;
}

// Add is left out as it needs no row. Merge needs a second library as destination: with one row it
// is off, with two and a current row it is on.
void QManageAssetDirectoriesDialog::updateButtons() {
    const bool selected = m_tree->topLevelItemCount() > 0 && m_tree->currentItem();
    m_editLabel->setEnabled(selected);
    m_editPath->setEnabled(selected);
    m_remove->setEnabled(selected);
    m_merge->setEnabled(selected && m_tree->topLevelItemCount() > 1);
}

void QManageAssetDirectoriesDialog::setCurrentItemChanged(QTreeWidgetItem*, QTreeWidgetItem*) { updateButtons(); }

// Asks for the folder, then the label, and creates the library once both are there; cancelling
// either question leaves the project's list as it was.
void QManageAssetDirectoriesDialog::setAddToolButton() {
    if (m_project) {
        QSettings settings;
        const std::string start =
            settings.value(addFolderKey, QCustomApplication::documentsPath()).toString().toStdString();
        std::string folder;
        auto access = programFileAccess();
        // No access object, a cancelled dialog and a failed one all end as an empty folder, which
        // skips the label question.
        if (!access || !access->openFolder(start, folder, folderTitle, true)) folder.clear();
        settings.setValue(addFolderKey, QString::fromStdString(folder));
        if (!folder.empty() && m_prompts.askText) {
            const std::optional<QString> label =
                m_prompts.askText(tr("New Asset Library:"), tr("New Asset Library Label: "),
                                  proposedLabel(QString::fromStdString(folder)));
            if (label && !label->isEmpty()) {
                auto library = std::make_shared<AssetsDirectory>();
                library->uuid = Guid::create(true);
                library->label = label->toStdString();
                library->path = folder;
                library->createdTime = QDateTime::currentSecsSinceEpoch();
                library->modifiedTime = library->createdTime;
                m_project->externalAssetsFilePaths().push_back(library);
                // The row has to exist before it can be made current; the rebuild at the end then
                // keeps it selected by its uuid.
                updateDirectoriesTree();
                if (QTreeWidgetItem* added = row(library->uuid)) m_tree->setCurrentItem(added);
            }
        }
    }
    updateDirectoriesTree();
}

// Shared by the Edit Label button and the in-place editor. False means nothing was stored: no
// project, an empty label, an unknown uuid, or the same text, as when "Props" is accepted
// unchanged.
bool QManageAssetDirectoriesDialog::setLabel(const std::string& uuid, const QString& label) {
    if (!m_project || label.isEmpty()) return false;
    std::shared_ptr<AssetsDirectory> library = libraryOf(*m_project, uuid);
    const std::string text = label.toStdString();
    if (!library || library->label == text) return false;
    library->label = text;
    // libraryOf() does not mark the project, so it is done here, after the label has really
    // changed.
    m_project->setChangedSinceSave(true);
    return true;
}

void QManageAssetDirectoriesDialog::setEditLabelToolButton() {
    QTreeWidgetItem* item = m_tree->currentItem();
    if (!m_project || !item) return;
    // Copied before the prompt opens: the standard prompt runs its own event loop, in which a
    // waiting rebuild could delete the item.
    const std::string uuid = uuidOf(item);
    if (std::shared_ptr<AssetsDirectory> library = libraryToChange(*m_project, uuid); library && m_prompts.askText) {
        const std::optional<QString> label = m_prompts.askText(
            tr("Asset Library Label:"), tr("New Asset Library Label: "), QString::fromStdString(library->label));
        if (label) setLabel(uuid, *label);
    }
    updateDirectoriesTree();
}

void QManageAssetDirectoriesDialog::storeEditedLabel(QTreeWidgetItem* item, int column) {
    if (m_filling || !item || column != 0) return;
    const std::string uuid = uuidOf(item);
    std::shared_ptr<AssetsDirectory> library = m_project ? libraryOf(*m_project, uuid) : nullptr;
    if (!library || item->text(0).toStdString() == library->label) return;
    // setLabel() refuses an empty label; the queued rebuild then shows the stored one again.
    setLabel(uuid, item->text(0));
    // Out of the editor's signal: the list is rebuilt, the item goes.
    QMetaObject::invokeMethod(this, &QManageAssetDirectoriesDialog::updateDirectoriesTree, Qt::QueuedConnection);
}

// Callers must not use the item afterwards: once its library is found or not, the list is rebuilt
// even when no folder was chosen. Choosing the current folder again stores nothing.
void QManageAssetDirectoriesDialog::updateDirectoryPath(QTreeWidgetItem* item) {
    if (!m_project || !item) return;
    const std::string uuid = uuidOf(item);
    if (std::shared_ptr<AssetsDirectory> library = libraryToChange(*m_project, uuid)) {
        std::string folder;
        auto access = programFileAccess();
        if (access && access->openFolder(library->path, folder, folderTitle, true) && !folder.empty() &&
            folder != library->path) {
            library->path = folder;
            m_project->setChangedSinceSave(true);
            updateDirectoriesTree();
        }
    }
    updateDirectoriesTree();
}

void QManageAssetDirectoriesDialog::setEditPathToolButton() { updateDirectoryPath(m_tree->currentItem()); }

// Qt sends itemDoubleClicked before it tries to open an editor, so the flag set here decides
// whether this very click edits. The flag covers the whole row, not one column: after a double
// click on the label, one on the location would open an editor over the path if the flag stayed.
void QManageAssetDirectoriesDialog::setItemDoubleClicked(QTreeWidgetItem* item, int column) {
    if (!item) return;
    m_filling = true;
    if (column == 0)
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    else
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    m_filling = false;
    // Comes last, because the rebuild in updateDirectoryPath() deletes the item.
    if (column != 0) updateDirectoryPath(item);
}

// Null means the stage could not be had, which setMergeToolButton() counts as a failure. The
// manager's own result and error text are not read; the panel is asked afterwards with or without
// a manager.
Stage* QManageAssetDirectoriesDialog::stageOf(const std::shared_ptr<Panel>& panel) {
    if (!panel) return nullptr;
    if (m_manager) {
        std::string ignored;
        m_manager->loadPanel(panel->uuid(), false, true, ignored);
    }
    return panel->stage(true);
}

// Works in two passes. The first collects the panels' stages and re-points nothing; the second
// runs when none is missing and turns models, then clips, from the source to the destination
// before the source leaves the list. Example: of four models in a panel, three name library A and
// one names C; merging A into B turns the three to B, leaves C alone and marks the panel once. No
// step here copies files between the folders.
void QManageAssetDirectoriesDialog::setMergeToolButton() {
    QTreeWidgetItem* item = m_tree->currentItem();
    if (!m_project || !item) return;
    const std::string source = uuidOf(item);
    if (libraryToChange(*m_project, source) && m_prompts.chooseItem) {
        const MergeChoices choices = mergeChoices(m_project->externalAssetsFilePathsConst(), source);
        const std::optional<QString> chosen = m_prompts.chooseItem(this, tr("Merge Asset Library into:"),
                                                                   tr("Destination Asset Library:"), choices.labels);
        // Cancel, an empty answer and a label that is not among the choices all come out as end(),
        // and the merge is dropped.
        const auto target =
            chosen && !chosen->isEmpty() ? choices.uuidOfLabel.find(*chosen) : choices.uuidOfLabel.end();
        if (target != choices.uuidOfLabel.end()) {
            const std::string destination = target->second;
            // Every stage first: a panel whose stage does not load would keep
            // naming a library that is gone, so nothing changes then.
            std::vector<std::pair<std::shared_ptr<Panel>, Stage*>> stages;
            QStringList failed;
            for (const auto& panel : m_project->panels()) {
                if (!panel) continue;
                Stage* stage = stageOf(panel);
                if (stage)
                    stages.emplace_back(panel, stage);
                else
                    failed << QString::fromStdString(panel->name());
            }
            if (!failed.isEmpty()) {
                if (m_prompts.showBox)
                    m_prompts.showBox(
                        box(WorkspaceMessage::Icon::Critical, productName() + tr(": Merge Asset Library"),
                            tr("Nothing was merged: the stages of these panels could not be loaded."),
                            failed.join("\n") + tr("\n\nSave or repair those panels, then merge again.")));
            } else {
                for (auto& [panel, stage] : stages) {
                    // Tracked per panel, so that panels without a model from the source are not
                    // marked changed here.
                    bool changed = false;
                    for (auto& [uuid, entry] : stage->stageEntries())
                        if (auto model = std::dynamic_pointer_cast<StageEntryModel>(entry))
                            if (model->referenceLibrary() == source) {
                                model->setReferenceLibrary(destination);
                                changed = true;
                            }
                    if (changed) panel->setChangedSinceSave(true);
                }
                for (const auto& [uuid, clip] : m_project->clips())
                    if (clip && clip->referenceLibraryUuid() == source) clip->setReferenceLibraryUuid(destination);
                // Taken out last: by now the models and clips that named the source name the
                // destination.
                auto& list = m_project->externalAssetsFilePaths();
                for (auto i = list.begin(); i != list.end(); ++i)
                    if (*i && (*i)->uuid == source) {
                        // erase() makes the iterator invalid, so the loop has to stop here.
                        list.erase(i);
                        break;
                    }
            }
        }
    }
    updateDirectoriesTree();
}

// Takes the library out of the project's list after a confirmation; the folder on disk is not
// touched here.
void QManageAssetDirectoriesDialog::setRemoveToolButton() {
    QTreeWidgetItem* item = m_tree->currentItem();
    if (!m_project || !item) return;
    const std::string uuid = uuidOf(item);
    WorkspaceMessage question;
    question.icon = WorkspaceMessage::Icon::Warning;
    question.title = productName() + tr(": Remove Asset Library");
    question.text = tr("Removing Asset Libraries is not undoable.");
    question.informative = tr("Do you wish to continue?");
    question.buttons = {{WorkspaceMessage::Standard::Ok, QString(), WorkspaceMessage::Role::Accept, 1},
                        {WorkspaceMessage::Standard::Cancel, QString(), WorkspaceMessage::Role::Reject, 0}};
    question.defaultButton = 0;
    // An answer other than 1 keeps the library: Cancel answers 0, closing the box gives 0, and
    // with no showBox nobody can agree, so nothing is removed.
    if (!m_prompts.showBox || m_prompts.showBox(question) != 1) return;
    // Fetched after the answer, since this accessor marks the project changed and a refusal must
    // not.
    auto& list = m_project->externalAssetsFilePaths();
    for (auto i = list.begin(); i != list.end(); ++i)
        if (*i && (*i)->uuid == uuid) {
            list.erase(i);
            break;
        }
    updateDirectoriesTree();
}

// An unset prompt makes Help do nothing.
void QManageAssetDirectoriesDialog::setHelpRequested() {
    if (m_prompts.openHelp) m_prompts.openHelp();
}
