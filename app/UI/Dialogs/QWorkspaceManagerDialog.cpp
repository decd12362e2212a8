/*
 * Lets the user rename, reorder, duplicate, remove, export and import workspaces. The list widget
 * is the working copy: a row holds the identifier in identifierRole, the title as its text and the
 * primary mark as a bold font. Edits stay there until applyChanges writes them to
 * ApplicationWorkspaces and the settings, which happens on OK, before an export and after an
 * import. A layout lives in the settings group "UI/" plus the identifier; export copies that group
 * into an INI file, and import copies one back under a new identifier.
 */
#include "UI/Dialogs/QWorkspaceManagerDialog.h"
#include "UI/SettingsVariantRules.h"
#include <algorithm>
#include "Guid.h"
#include "QCustomApplication.h"
#include "QFileAccessUtils.h"
#include "ServiceNetwork.h"
#include "UI/ApplicationWorkspaces.h"
#include "UI/Dialogs/WorkspaceManagerRules.h"
#include "UI/MessagePresenter.h"
#include "UI/QMessageBoxPresenter.h"
#include "UI/QWidgetUtils.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QSettings>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <cstdio>

namespace {

const char* const exportTitle = "Export Workspace Settings:";
const char* const importTitle = "Import Workspace Settings:";

// The font weight is the only record of which row is primary. Bold is 700 and Normal 400 on this
// scale, so 500 parts them; styling rows bold for another reason would break applyChanges.
bool isPrimary(const QListWidgetItem* item) { return item->font().weight() > 500; }

// Changes a copy of the row's own font, so its family and size stay as they were.
void setPrimary(QListWidgetItem* item, bool primary) {
    QFont font = item->font();
    font.setWeight(primary ? QFont::Bold : QFont::Normal);
    item->setFont(font);
}

// Whether the current group of the settings holds a key at any depth.
// Keys with a name: QSettings reads a line "=value" as a key it cannot store.
bool holdsKeys(QSettings& settings) {
    // allKeys lists the keys of nested groups too, relative to the current group. "a/b" counts,
    // while "", "/a", "a/" and "a//b" do not, as each has an empty part.
    const QStringList keys = settings.allKeys();
    return std::any_of(keys.begin(), keys.end(), [](const QString& key) {
        return !key.isEmpty() && !key.startsWith('/') && !key.endsWith('/') && !key.contains(QLatin1String("//"));
    });
}

} // namespace

// The three pointers may be null; workspaces(), workspaceWidget() and presenter() then fall back
// to the running application. The dialog does not take ownership of them. The list must exist
// before fillWorkspaceList runs at the end.
QWorkspaceManagerDialog::QWorkspaceManagerDialog(QWidget* parent, ApplicationWorkspaces* workspaces,
                                                 QWorkspaceWidget* workspace, MessagePresenter* presenter)
    : QDialog(parent), m_workspaces(workspaces), m_workspaceWidget(workspace), m_presenter(presenter) {
    setObjectName("WorkspaceManagerDialog");
    resize(360, 350);
    setMinimumSize(360, 300);
    QCustomApplication* app = QCustomApplication::instance();
    setWindowTitle((app ? app->productName() : QStringLiteral("Quillmere")) + tr(": Workspace Manager"));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* strip = new QFrame(this);
    strip->setObjectName("frame_2");
    strip->setMinimumSize(40, 25);
    strip->setMaximumSize(16777215, 25);
    strip->setFrameShape(QFrame::StyledPanel);
    strip->setFrameShadow(QFrame::Raised);
    strip->setStyleSheet("QFrame#frame_2 { border: 1px none #000; border-bottom: 1px solid #000; background-color: "
                         "#323232; } QLabel { border: none; }");
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(4, 0, 4, 0);
    auto* picture = new QLabel(strip);
    picture->setObjectName("label_2");
    if (app) app->smallTitlePixmap(picture);
    stripLayout->addWidget(picture);
    stripLayout->addSpacerItem(new QSpacerItem(218, 17, QSizePolicy::Expanding, QSizePolicy::Minimum));
    outer->addWidget(strip);

    auto* body = new QWidget(this);
    body->setObjectName("widget");
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(10, 0, 10, 10);
    auto* label = new QLabel(tr("Workspaces:"), body);
    label->setObjectName("label");
    layout->addWidget(label);
    m_list = new QListWidget(body);
    m_list->setObjectName("listWidget");
    m_list->setDragEnabled(true);
    m_list->setDragDropMode(QAbstractItemView::DragDrop);
    // Dragging reorders the rows. A move rather than a copy keeps each identifier in the list
    // once, and applyChanges saves the order it finds.
    m_list->setDefaultDropAction(Qt::MoveAction);
    layout->addWidget(m_list, 1);

    // The object names matter beyond styling, since button() finds the buttons by them.
    auto makeButton = [body](const char* name, const QString& text, const char* icon) {
        auto* b = new QToolButton(body);
        b->setObjectName(name);
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setIconSize(QSize(14, 14));
        setToolButtonIcon(b, icon);
        // The dialog's width may leave a row less than its texts need.
        fitButtonToText(b);
        return b;
    };
    auto* row1 = new QHBoxLayout;
    QToolButton* reset = makeButton("resetToolButton", tr("Reset"), ":/PaletteIcons/paletteReset");
    QToolButton* primary = makeButton("setPrimaryToolButton", tr("Set Primary"), ":/PaletteIcons/centrePointIcon");
    QToolButton* remove = makeButton("removeToolButton", tr("Remove"), ":/PaletteIcons/PaletteIconMinusDark");
    QToolButton* duplicate =
        makeButton("duplicateToolButton", tr("Duplicate"), ":/PaletteIcons/PaletteIconDuplicateDark");
    row1->addWidget(reset);
    row1->addWidget(primary);
    row1->addStretch(1);
    row1->addWidget(remove);
    row1->addWidget(duplicate);
    layout->addLayout(row1);
    auto* line2 = new QFrame(body);
    line2->setObjectName("line_2");
    line2->setFrameShape(QFrame::HLine);
    line2->setFrameShadow(QFrame::Sunken);
    line2->setMinimumHeight(10);
    layout->addWidget(line2);
    auto* row2 = new QHBoxLayout;
    QToolButton* restore =
        makeButton("restoreDefaultsToolButton", tr("Restore Defaults"), ":/PaletteIcons/paletteReset");
    QToolButton* exportButton =
        makeButton("exportToolButton", tr("Export..."), ":/PaletteIcons/PaletteIconExportSmall");
    QToolButton* importButton =
        makeButton("importToolButton", tr("Import..."), ":/PaletteIcons/PaletteIconImportSmall");
    row2->addWidget(restore);
    row2->addStretch(1);
    row2->addWidget(exportButton);
    row2->addWidget(importButton);
    layout->addLayout(row2);
    auto* line = new QFrame(body);
    line->setObjectName("line");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setMinimumHeight(10);
    layout->addWidget(line);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, body);
    m_buttons->setObjectName("buttonBox");
    layout->addWidget(m_buttons);
    outer->addWidget(body, 1);

    // Kept as a replaceable function, so the name can be supplied without a modal prompt. Cancel
    // gives no value and OK on a blank field gives an empty string; setImportToolButton stops on
    // both.
    askImportName = []() -> std::optional<QString> {
        bool ok = false;
        const QString name = QInputDialog::getText(nullptr, tr("Set Imported Workspace Name: "), tr("Name: "),
                                                   QLineEdit::Normal, tr("Imported Workspace"), &ok);
        if (!ok) return std::nullopt;
        return name;
    };
    // Also replaceable. The widget is looked up when the function runs, not when the dialog is
    // built.
    restoreDefaultWorkspaces = [this] {
        if (QWorkspaceWidget* w = workspaceWidget()) w->resetDefaultWorkspaceUI();
    };

    fillWorkspaceList();
    connect(reset, &QToolButton::clicked, this, &QWorkspaceManagerDialog::setResetToolButton);
    connect(primary, &QToolButton::clicked, this, &QWorkspaceManagerDialog::setsSetPrimaryToolButton);
    connect(remove, &QToolButton::clicked, this, &QWorkspaceManagerDialog::setRemoveToolButton);
    connect(duplicate, &QToolButton::clicked, this, &QWorkspaceManagerDialog::setDuplicateToolButton);
    connect(restore, &QToolButton::clicked, this, &QWorkspaceManagerDialog::setRestoreDefaultsToolButton);
    connect(exportButton, &QToolButton::clicked, this, &QWorkspaceManagerDialog::setExportToolButton);
    connect(importButton, &QToolButton::clicked, this, &QWorkspaceManagerDialog::setImportToolButton);
    connect(m_buttons, &QDialogButtonBox::helpRequested, this, &QWorkspaceManagerDialog::setHelpRequested);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QWorkspaceManagerDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QWorkspaceManagerDialog::~QWorkspaceManagerDialog() = default;

// Gives null when no tool button has that name.
QToolButton* QWorkspaceManagerDialog::button(const QString& objectName) const {
    return findChild<QToolButton*>(objectName);
}

// The pointer given to the constructor wins over the application's. The result is null when there
// is neither, so callers test it.
ApplicationWorkspaces* QWorkspaceManagerDialog::workspaces() const {
    if (m_workspaces) return m_workspaces;
    QCustomApplication* app = QCustomApplication::instance();
    return app ? &app->workspaces() : nullptr;
}

QWorkspaceWidget* QWorkspaceManagerDialog::workspaceWidget() const {
    if (m_workspaceWidget) return m_workspaceWidget;
    QCustomApplication* app = QCustomApplication::instance();
    return app ? app->workspaceWidget() : nullptr;
}

// The reference is valid even without an application object: the function's own static presenter
// then serves and lives until the program ends.
MessagePresenter& QWorkspaceManagerDialog::presenter() const {
    if (m_presenter) return *m_presenter;
    if (QCustomApplication* app = QCustomApplication::instance()) return app->messagePresenter();
    static QMessageBoxPresenter boxes;
    return boxes;
}

void QWorkspaceManagerDialog::refuse(const QString& title, const QString& text) {
    MessageNotice notice;
    notice.icon = MessageNotice::Icon::Warning;
    notice.title = title;
    notice.text = text;
    presenter().show(notice);
}

// Rebuilds the rows from the stored state, which drops every edit not yet applied, including the
// noted duplicates. An identifier without a title gets no row.
void QWorkspaceManagerDialog::fillWorkspaceList() {
    workspaceCopies.clear();
    m_list->clear();
    ApplicationWorkspaces* spaces = workspaces();
    if (!spaces) return;
    for (const std::string& id : spaces->workspaces()) {
        const auto title = spaces->workspaceTitles().find(id);
        if (title == spaces->workspaceTitles().end()) continue;
        // Passing the list as the parent also appends the row, so the order follows workspaces().
        auto* item = new QListWidgetItem(QString::fromStdString(title->second), m_list);
        // Editable rows let a title be changed in place; the identifier in identifierRole is what
        // ties the row to its workspace, whatever the text says.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        item->setData(identifierRole, QString::fromStdString(id));
        setPrimary(item, id == spaces->primaryWorkspace());
    }
}

// Writes the list out in a fixed order: identifiers and titles, then the layouts of duplicates,
// then the primary and the current workspace. The layouts come before the switch, so a copy that
// becomes current already has its settings in the store. The list itself is not changed.
void QWorkspaceManagerDialog::applyChanges() {
    ApplicationWorkspaces* spaces = workspaces();
    if (!spaces) return;
    std::deque<std::string> ids;
    std::map<std::string, std::string> titleMap;
    // Stays empty when no row is bold, and then the primary workspace is left as it is stored.
    std::string primary;
    for (int i = 0; i < m_list->count(); ++i) {
        const QListWidgetItem* item = m_list->item(i);
        const std::string id = item->data(identifierRole).toString().toStdString();
        ids.push_back(id);
        titleMap[id] = item->text().toStdString();
        if (isPrimary(item)) primary = id;
    }
    spaces->setWorkspaces(ids);
    spaces->setWorkspaceTitles(titleMap);
    QSettings settings;
    for (const auto& [copy, source] : workspaceCopies)
        copySettingsGroup(settings, "UI/" + QString::fromStdString(source), "UI/" + QString::fromStdString(copy));
    // A removed workspace's layout stays in the store.
    if (!primary.empty()) spaces->setPrimaryWorkspace(primary);
    // The old current workspace may have been removed, so the rule chooses from it, the primary
    // and the remaining identifiers. An empty or unchanged answer causes no switch, which spares a
    // needless reload.
    const std::string current = WorkspaceManagerRules::currentAfterApply(spaces->currentWorkspace(), primary, ids);
    if (!current.empty() && current != spaces->currentWorkspace()) spaces->setCurrentWorkspace(current);
    // Writes pending values to storage now instead of leaving it to a later turn of the event
    // loop.
    settings.sync();
}

// Applies before the base class closes the dialog. Cancel goes straight to QDialog::reject and so
// skips this.
void QWorkspaceManagerDialog::accept() {
    applyChanges();
    QDialog::accept();
}

// Undoes unapplied edits by reading the list anew; nothing in the store changes.
void QWorkspaceManagerDialog::setResetToolButton() { fillWorkspaceList(); }

// Clears every row first, so at most one is bold. Without a current row none stays bold.
void QWorkspaceManagerDialog::setsSetPrimaryToolButton() {
    for (int i = 0; i < m_list->count(); ++i) setPrimary(m_list->item(i), false);
    if (QListWidgetItem* item = m_list->currentItem()) setPrimary(item, true);
}

// The last row cannot be removed, so applyChanges always has a workspace to write. takeItem hands
// the row over to the caller, hence the delete.
void QWorkspaceManagerDialog::setRemoveToolButton() {
    if (!m_list->currentItem() || m_list->count() <= 1) return;
    delete m_list->takeItem(m_list->currentRow());
}

// Only notes which workspace the new identifier was copied from; applyChanges copies the layout.
// The new row keeps the normal font, so duplicating the primary does not make a second one.
void QWorkspaceManagerDialog::setDuplicateToolButton() {
    QListWidgetItem* current = m_list->currentItem();
    if (!current) return;
    const std::string id = Guid::create(false);
    workspaceCopies[id] = current->data(identifierRole).toString().toStdString();
    // Titles need not be unique; the identifier tells the copies apart.
    auto* item = new QListWidgetItem(current->text() + tr(" Copy"));
    item->setData(identifierRole, QString::fromStdString(id));
    m_list->addItem(item);
}

// Acts on the stored workspaces at once, without waiting for OK. It switches to the primary
// workspace before the reset, then refills the list, so unapplied edits are lost.
void QWorkspaceManagerDialog::setRestoreDefaultsToolButton() {
    ApplicationWorkspaces* spaces = workspaces();
    if (!workspaceWidget() || !spaces) return;
    spaces->setCurrentWorkspace(spaces->primaryWorkspace());
    if (restoreDefaultWorkspaces) restoreDefaultWorkspaces();
    fillWorkspaceList();
}

// Export and import share this remembered folder; the documents folder serves until one of them
// has stored a path.
QString QWorkspaceManagerDialog::startFolder() const {
    const QString stored = QSettings().value(folderKey).toString();
    return stored.isEmpty() ? QCustomApplication::documentsPath() : stored;
}

void QWorkspaceManagerDialog::rememberFolder(const QString& path) {
    QSettings().setValue(folderKey, WorkspaceManagerRules::rememberedFolder(path));
}

// Applies the list first because the export reads the store, not the rows: a fresh duplicate has
// no layout there until applyChanges has copied it. Hence the question, since Cancel in the dialog
// cannot take those changes back.
void QWorkspaceManagerDialog::setExportToolButton() {
    QListWidgetItem* current = m_list->currentItem();
    if (!workspaceWidget() || !current) return;
    MessageNotice notice;
    notice.icon = MessageNotice::Icon::Question;
    notice.title = tr(exportTitle);
    notice.text = tr("Any workspaces changes will be applied.\n\nDo you wish to continue?");
    notice.acceptText = tr("Continue");
    notice.rejectText = tr("Cancel");
    if (!presenter().show(notice).accepted) return;
    const QString id = current->data(identifierRole).toString();
    const QString title = current->text();
    applyChanges();
    {
        QSettings store;
        store.beginGroup("UI/" + id);
        // Checked before the file dialog, so a workspace without a layout is refused before the
        // user picks a target.
        if (!holdsKeys(store)) {
            refuse(tr(exportTitle), tr("\"%1\" has no stored layout yet.\n\nSwitch to it once, so its layout is "
                                       "kept, then export it again.")
                                        .arg(title));
            return;
        }
    }
    // A folder "Docs" and a title "Edit" suggest "Docs/Edit Workspace Settings.qmw"; a slash or
    // backslash already at the end is not doubled.
    QString start = startFolder();
    if (!start.endsWith('/') && !start.endsWith('\\')) start += '/';
    start += title + tr(" Workspace Settings.qmw");
    std::string chosen;
    if (!programFileAccess()->saveFile(start.toStdString(), chosen, "qmw", "Workspace Settings",
                                       tr(exportTitle).toStdString()) ||
        chosen.empty())
        return;
    const QString path = QString::fromStdString(chosen);
    rememberFolder(path);
    // Written into a copy beside the target and moved into place whole: the
    // file's other groups stay, and a failed write leaves the old file.
    const QString partial = path + ".part";
    // QFile::copy does not overwrite, so a leftover from an earlier attempt has to go first or the
    // copy would fail.
    QFile::remove(partial);
    if (QFileInfo::exists(path)) QFile::copy(path, partial);
    // Declared outside the block because the result is needed after it. The block's end destroys
    // the QSettings on the partial file, so nothing holds unsaved values when it is renamed.
    QSettings::Status status = QSettings::NoError;
    {
        QSettings store;
        QSettings file(partial, QSettings::IniFormat);
        // The "UI/" prefix is dropped in the file: "UI/" + id + "/x" becomes id + "/x". That
        // top-level group is what readImportFile looks for.
        store.beginGroup("UI/" + id);
        file.beginGroup(id);
        copySettingsTree(store, file);
        file.endGroup();
        store.endGroup();
        // Errors in writing show in status() only after sync has tried to write the file.
        file.sync();
        status = file.status();
    }
    // Tested in order, so the rename is tried only when the write reported no error and the
    // partial file is really there. On any failure the partial file is removed and the user is
    // told.
    if (status != QSettings::NoError || !QFileInfo::exists(partial) ||
        std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(partial);
        refuse(tr(exportTitle), tr("\"%1\" could not be written.\n\nChoose a folder you may write to and export "
                                   "again.")
                                    .arg(QDir::toNativeSeparators(path)));
    }
}

// Asks for the file and the name, checks the file, copies its layout into the store and only then
// adds the row. Each early return comes before the store's workspaces are touched; only the
// remembered folder may have changed.
void QWorkspaceManagerDialog::setImportToolButton() {
    std::string chosen;
    if (!programFileAccess()->openFile(startFolder().toStdString(), chosen, "qmw", "Workspace Settings",
                                       tr(importTitle).toStdString()) ||
        chosen.empty())
        return;
    const QString path = QString::fromStdString(chosen);
    rememberFolder(path);
    // An unset askImportName counts as Cancel.
    const std::optional<QString> name = askImportName ? askImportName() : std::nullopt;
    if (!name || name->isEmpty()) return;
    // The file comes from anywhere: read it whole before anything changes.
    QString problem;
    QString group;
    readImportFile(path, group, problem);
    if (!problem.isEmpty()) {
        refuse(tr(importTitle), tr("\"%1\" could not be imported: %2.\n\nChoose a workspace settings file that "
                                   "Export wrote.")
                                    .arg(QDir::toNativeSeparators(path), problem));
        return;
    }
    // A file without a workspace imports nothing.
    if (group.isEmpty()) return;
    // A new identifier each time, so importing one file twice gives two workspaces instead of
    // overwriting the first.
    const std::string id = Guid::create(false);
    {
        QSettings file(path, QSettings::IniFormat);
        QSettings store;
        file.beginGroup(group);
        store.beginGroup("UI/" + QString::fromStdString(id));
        // The layout is stored before applyChanges registers the workspace, so it is in place when
        // the identifier becomes known.
        copySettingsTree(file, store);
        store.endGroup();
        file.endGroup();
        store.sync();
    }
    auto* item = new QListWidgetItem(*name);
    item->setData(identifierRole, QString::fromStdString(id));
    m_list->addItem(item);
    // Applies at once, together with other edits waiting in the list, so Cancel does not undo an
    // import. The refill afterwards makes the new row editable like the others and clears the
    // noted duplicates.
    applyChanges();
    fillWorkspaceList();
}

// The address comes from the settings. With or without a trailing slash, exactly one is put before
// "Workspace_Manager"; an address of only blanks counts as unset.
void QWorkspaceManagerDialog::setHelpRequested() {
    const QString base = QSettings().value(ServiceNetwork::documentationUrlKey).toString().trimmed();
    if (base.isEmpty()) {
        MessageNotice notice;
        notice.title = tr("Workspace Manager Help:");
        notice.text = tr("No documentation address is set.\n\nEnter it as \"Documentation\" on the Services page of "
                         "the preferences.");
        presenter().show(notice);
        return;
    }
    QDesktopServices::openUrl(QUrl(base + (base.endsWith('/') ? "" : "/") + "Workspace_Manager"));
}

// Has three outcomes: `problem` set when the file is refused, `group` set to the workspace's
// group, or both empty when the file has no groups at all. The caller must test `problem` first.
// Nothing is written to the program's settings here.
void QWorkspaceManagerDialog::readImportFile(const QString& path, QString& group, QString& problem) {
    group.clear();
    problem.clear();
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly)) {
        problem = tr("it cannot be read (%1)").arg(probe.errorString());
        return;
    }
    // Qt's reader would reserve what a variant's lists declare before
    // reading them, and decode a picture a variant holds: such a value
    // refuses the file first.
    const SettingsVariantRules::Refusal refused = SettingsVariantRules::refusedVariant(probe.readAll());
    probe.close();
    if (refused.problem == SettingsVariantRules::Problem::Overstated) {
        problem = tr("its value \"%1\" declares more items than it holds").arg(refused.key);
        return;
    }
    if (refused.problem == SettingsVariantRules::Problem::Picture) {
        problem =
            tr("its value \"%1\" holds a picture (%2), which no workspace stores").arg(refused.key, refused.typeName);
        return;
    }
    if (refused.problem == SettingsVariantRules::Problem::Unchecked) {
        problem = tr("its value \"%1\" holds a %2 among other data, which no workspace stores")
                      .arg(refused.key, refused.typeName);
        return;
    }
    QSettings file(path, QSettings::IniFormat);
    QStringList groups = file.childGroups();
    // A section whose name reads back empty ("[\\a]") would stand for the
    // whole file.
    const bool nameless = groups.removeAll(QString()) > 0;
    // A workspace's settings nest a few groups deep; the copy walks them
    // by recursion, so a file nesting thousands would run out of stack.
    qsizetype deepest = 0;
    // Counts the groups above each key: "a/b/c" has two slashes and so lies two groups deep, the
    // workspace's own group included. allKeys gives a flat list, so this measuring needs no
    // recursion of its own.
    if (file.status() == QSettings::NoError)
        for (const QString& key : file.allKeys()) deepest = std::max(deepest, key.count(QLatin1Char('/')));
    // The status comes first, because the groups and the depth mean nothing when parsing failed.
    if (file.status() != QSettings::NoError) {
        problem = tr("it is not a settings file");
    } else if (deepest > mostNestedGroups) {
        problem = tr("its groups nest deeper than %1").arg(mostNestedGroups);
    } else if (groups.isEmpty() && nameless) {
        problem = tr("it holds no workspace");
    } else if (!groups.isEmpty()) {
        // Only one workspace is imported per file: the first group that childGroups returns.
        group = groups.front();
    }
}

// Copies from the current group of `from` into the current group of `to`. Every beginGroup has its
// endGroup, so both are back at their starting groups on return. Keys that exist only in `to` are
// kept.
void QWorkspaceManagerDialog::copySettingsTree(QSettings& from, QSettings& to, int depth) {
    for (const QString& key : from.childKeys()) to.setValue(key, from.value(key));
    // The keys of the deepest allowed level are still copied, but not its groups. With a limit of
    // 2, "a/b/c" would be copied and "a/b/c/d" would not. A file accepted by readImportFile stays
    // within the limit, as its depth was counted from one level higher.
    if (depth >= mostNestedGroups) return;
    for (const QString& group : from.childGroups()) {
        // A group whose name reads back empty ("[a/]") is the group itself:
        // entering it would copy it into itself for ever.
        if (group.isEmpty()) continue;
        from.beginGroup(group);
        to.beginGroup(group);
        copySettingsTree(from, to, depth + 1);
        to.endGroup();
        from.endGroup();
    }
}

// Reads all values before writing any, because one QSettings has a single current group and cannot
// stand in source and destination together. The keys keep their nested form, so writing "a/b"
// recreates the subgroup without recursion. Keys that exist only in the destination stay.
void QWorkspaceManagerDialog::copySettingsGroup(QSettings& settings, const QString& source,
                                                const QString& destination) {
    settings.beginGroup(source);
    const QStringList keys = settings.allKeys();
    std::vector<std::pair<QString, QVariant>> values;
    for (const QString& key : keys) values.emplace_back(key, settings.value(key));
    settings.endGroup();
    settings.beginGroup(destination);
    for (const auto& [key, value] : values) settings.setValue(key, value);
    settings.endGroup();
}

// Blocks until the dialog closes. The result can be ignored, since accept has already applied the
// changes. A null workspace is allowed and leaves the lookup to the application.
void QWorkspaceManagerDialog::run(QWorkspaceWidget* workspace) {
    QWorkspaceManagerDialog dialog(nullptr, workspace ? workspace->workspaces() : nullptr, workspace);
    dialog.exec();
}
