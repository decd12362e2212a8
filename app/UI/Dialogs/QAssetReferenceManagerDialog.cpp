/*
 * Lists the model and audio files used by the given panels and clips, one row per distinct
 * reference, and lets the user point rows at another library or path. Collecting fills two maps of
 * entries, and buildRows makes a widget row for each. The row slots change only the pending
 * library and file name in an entry and recolour its row. Nothing reaches the project until
 * applyChanges runs, which OK does not do by itself. Models are then changed directly after a
 * question, while clips are changed through one compound command.
 */
#include "QAssetReferenceManagerDialog.h"
#include "Application.h"
#include "AssetsDirectory.h"
#include "Clip.h"
#include "Command.h"
#include "GLG3D/Scene.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "QCustomApplication.h"
#include "QProgressBarDialog.h"
#include "QUpdateReferencesProgressBarThread.h"
#include "QuillCoreFileSystem.h"
#include "Stage.h"
#include "StageEntryModel.h"
#include "TrackClipCommands.h"
#include "UI/QWidgetUtils.h"
#include "UI/ResourceIcons.h"
#include "UI/WebLinks.h"
#include "UI/Workspaces/QStageGLWidget.h"
#include "UI/Workspaces/QStageViewWidget.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include "UI/Workspaces/StageContextScope.h"
#include "UI/Workspaces/WorkspaceGL.h"
#include "UI/Workspaces/WorkspaceMessage.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The project's strings are std::string in UTF-8 and Qt's are not, so texts pass through here on
// their way to widgets.
QString qs(const std::string& text) { return QString::fromStdString(text); }

QFrame* legendSwatch(QWidget* parent, const char* colour) {
    auto* frame = new QFrame(parent);
    frame->setFixedSize(15, 15);
    frame->setStyleSheet(QStringLiteral("background-color: %1;").arg(QLatin1String(colour)));
    return frame;
}

// Panels of the changed set in project order, each once.
void addOnce(std::vector<std::shared_ptr<Panel>>& panels, const std::shared_ptr<Panel>& panel) {
    // The pointers are compared, not the panels' contents. The scan is linear, and the order of
    // first insertion is kept.
    for (const auto& p : panels)
        if (p == panel) return;
    panels.push_back(panel);
}

} // namespace

// The order matters: makeTab creates the check boxes and the scroll contents, so the tabs must
// exist before the boxes are set and the reference lists are built. The panel and clip sets passed
// in decide what is listed.
QAssetReferenceManagerDialog::QAssetReferenceManagerDialog(QWidget* parent,
                                                           const std::map<std::string, bool>& panelUuids,
                                                           const std::set<std::string>& clipUuids,
                                                           QWorkspaceWidget* workspace)
    : QDialog(parent), m_app(Application::current()), m_workspace(workspace), m_panelUuids(panelUuids),
      m_clipUuids(clipUuids) {
    setObjectName("AssetReferenceManagerDialog");
    setWindowTitle(tr("Dialog"));
    resize(843, 699);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);

    auto* frame = new QFrame(this);
    frame->setObjectName("frame");
    frame->setFixedHeight(25);
    frame->setMinimumWidth(40);
    // A QLabel is itself a QFrame, so the frame rule would also draw a border under the title
    // picture; the second rule takes it away again.
    frame->setStyleSheet("\nQFrame\n{\n\tborder: 1px none #000;\n\tborder-bottom-style: solid;\n\tbackground-color: "
                         "#323232;\n}\n\nQLabel\n{\n\tborder: 0px none #000;\n}");
    auto* frameLayout = new QHBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(frame);
    title->setObjectName("label_2");
    title->setPixmap(QPixmap(":/Media/ImagesUI/SmallTile.png"));
    frameLayout->addWidget(title);
    frameLayout->addStretch(1);
    layout->addWidget(frame);

    m_tabWidget = new QTabWidget(this);
    m_tabWidget->setObjectName("tabWidget");
    m_tabWidget->addTab(makeTab("geometry", tr("Geometry"), true), tr("Geometry"));
    m_tabWidget->addTab(makeTab("audio", tr("Audio"), false), tr("Audio"));
    m_tabWidget->setCurrentIndex(0);
    auto* middle = new QVBoxLayout;
    middle->setContentsMargins(8, 0, 8, 0);
    middle->addWidget(m_tabWidget);
    layout->addLayout(middle, 1);

    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    m_buttonBox->setObjectName("buttonBox");
    m_buttonBox->button(QDialogButtonBox::Ok)->setIcon(resourceIcon(":/DialogIcons/ok"));
    m_buttonBox->button(QDialogButtonBox::Cancel)->setIcon(resourceIcon(":/DialogIcons/close"));
    m_buttonBox->button(QDialogButtonBox::Help)->setIcon(resourceIcon(":/DialogIcons/details"));
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(8, 0, 8, 0);
    bottom->addWidget(m_buttonBox);
    layout->addLayout(bottom);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The toggled signal is connected only further down, so this first tick does not run the slot.
    // The save box is therefore ticked and locked by hand, the same state the slot would give.
    m_regenStageLayersCheckBox->setChecked(true);
    m_savePanelsCheckBox->setChecked(true);
    m_savePanelsCheckBox->setEnabled(false);
    if (QCustomApplication* custom = QCustomApplication::instance()) custom->smallTitlePixmap(title);

    updateGeometryReferenceList();
    updateAudioReferenceList();

    connect(m_regenStageLayersCheckBox, &QCheckBox::toggled, this,
            &QAssetReferenceManagerDialog::setGeometryRegenStageLayersCheckBox);
    connect(m_buttonBox, &QDialogButtonBox::helpRequested, this, &QAssetReferenceManagerDialog::setHelpRequested);
}

QAssetReferenceManagerDialog::~QAssetReferenceManagerDialog() = default;

QString QAssetReferenceManagerDialog::existsStyle() {
    // The selector names the row widget, so the tint does not spread to the combo box and line
    // edit inside it. An alpha of 50 out of 255 keeps it faint.
    return QStringLiteral("QWidget#assetReferenceWidget { background-color: rgba(0,255,0,50); }");
}

QString QAssetReferenceManagerDialog::missingStyle() {
    return QStringLiteral("QWidget#assetReferenceWidget { background-color: rgba(255,0,0,50); }");
}

// Makes the scroll area, the legend and, for geometry only, the two check boxes. The tab and the
// scroll contents start without a parent; the tab widget and the scroll area take them over. The
// contents are remembered in the member for the kind of tab, where buildRows later puts the rows.
QWidget* QAssetReferenceManagerDialog::makeTab(const QString& name, const QString&, bool geometry) {
    auto* tab = new QWidget;
    tab->setObjectName(name + "Tab");
    auto* layout = new QVBoxLayout(tab);
    auto* area = new QScrollArea(tab);
    area->setObjectName(name + "ScrollArea");
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidgetResizable(true);
    auto* contents = new QWidget;
    contents->setObjectName(name + "ScrollAreaWidgetContents");
    area->setWidget(contents);
    layout->addWidget(area, 1);
    (geometry ? m_geometryContents : m_audioContents) = contents;

    auto* legend = new QHBoxLayout;
    legend->setSpacing(5);
    auto legendLabel = [&](const QString& text) {
        auto* label = new QLabel(text, tab);
        label->setStyleSheet("font-size: 9px;");
        return label;
    };
    legend->addWidget(legendSwatch(tab, "rgb(123, 255, 111)"));
    legend->addWidget(legendLabel(tr("Asset File Exists")));
    legend->addWidget(legendSwatch(tab, "rgb(253, 106, 99)"));
    legend->addWidget(legendLabel(tr("Asset File Missing")));
    legend->addStretch(1);
    layout->addLayout(legend);
    if (geometry) {
        auto* line = new QFrame(tab);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        layout->addWidget(line);
        m_regenStageLayersCheckBox = new QCheckBox(tr("Regenerate Adjusted Panel Stage Layers"), tab);
        m_regenStageLayersCheckBox->setObjectName("regenStageLayersCheckBox");
        m_savePanelsCheckBox = new QCheckBox(tr("Save Panels"), tab);
        m_savePanelsCheckBox->setObjectName("savePanelsCheckBox");
        layout->addWidget(m_regenStageLayersCheckBox);
        layout->addWidget(m_savePanelsCheckBox);
    }
    return tab;
}

// ---- Collecting ---------------------------------------------------------------------

void QAssetReferenceManagerDialog::updateGeometryReferenceList() {
    // Clearing destroys the entries, so a reference to one must not be kept across this call.
    m_geometryReferences.clear();
    Project* project = m_app ? m_app->project() : nullptr;
    ProjectPanelManager* manager = m_app ? m_app->projectPanelManager() : nullptr;
    if (project)
        for (const std::shared_ptr<Panel>& panel : project->panels()) {
            if (!panel) continue;
            auto flag = m_panelUuids.find(panel->uuid());
            // A panel missing from the map and one mapped to false are both left out.
            if (flag == m_panelUuids.end() || !flag->second) continue;
            std::string ignored;
            // The load is requested before the stage is read. Its message is dropped, and a panel
            // that still gives no stage is skipped.
            if (manager) manager->loadPanel(panel->uuid(), false, true, ignored);
            Stage* stage = panel->stage(true);
            if (!stage) continue;
            for (const auto& [uuid, entry] : stage->stageEntries()) {
                if (!entry || entry->type() != StageEntryTypeModel) continue;
                auto model = std::dynamic_pointer_cast<StageEntryModel>(entry);
                if (!model) continue;
                // The key is the library id followed by the file name, so "local" and "chair.obj"
                // give "localchair.obj". Models that share a reference meet in one entry, across
                // panels too. The key keeps this first value for the life of the row, even after
                // the user edits the reference.
                const std::string key = model->referenceLibrary() + model->referenceFilename();
                std::unique_ptr<AssetReferenceEntry>& slot = m_geometryReferences[key];
                if (!slot) {
                    slot = std::make_unique<AssetReferenceEntry>();
                    // The pending and the initial values start equal. The pending ones follow the
                    // user's edits, while the initial library id still tells changeLibrary which
                    // group the row came from.
                    slot->libraryId = slot->initialLibraryId = model->referenceLibrary();
                    slot->filename = slot->initialFilename = model->referenceFilename();
                }
                // The two lists run in parallel: position i names one model and the panel holding
                // it. A panel with two such models therefore appears twice, so both lists must
                // always grow together.
                slot->panels.push_back(panel);
                slot->modelUuids.push_back(uuid);
            }
        }
    buildRows(m_geometryContents, m_geometryReferences, true);
}

// Works like the geometry list, but holds the clips themselves, so no second lookup is needed when
// the changes are applied. Uuids the project has no clip for are skipped.
void QAssetReferenceManagerDialog::updateAudioReferenceList() {
    m_audioReferences.clear();
    Project* project = m_app ? m_app->project() : nullptr;
    if (project)
        for (const std::string& uuid : m_clipUuids) {
            std::shared_ptr<Clip> clip = project->clip(uuid);
            if (!clip) continue;
            const std::string key = clip->referenceLibraryUuid() + clip->referenceFilename();
            std::unique_ptr<AssetReferenceEntry>& slot = m_audioReferences[key];
            if (!slot) {
                slot = std::make_unique<AssetReferenceEntry>();
                slot->libraryId = slot->initialLibraryId = clip->referenceLibraryUuid();
                slot->filename = slot->initialFilename = clip->referenceFilename();
            }
            slot->clips.push_back(clip);
        }
    buildRows(m_audioContents, m_audioReferences, false);
}

// ---- Rows ---------------------------------------------------------------------------

std::string QAssetReferenceManagerDialog::headerText(const std::string& libraryId) const {
    // An empty id stands for an absolute path. The fixed ids are answered before the project's own
    // libraries are searched, and an id that none of them has gives an empty header.
    if (libraryId.empty()) return tr("Absolute Path").toStdString();
    if (libraryId == "primitive") return "'Primitive' - Asset Library";
    if (libraryId == "local") return "'Local' - Asset Library";
    if (libraryId == "daz") return "'DAZ' - Asset Library";
    std::string text;
    if (Project* project = m_app ? m_app->project() : nullptr)
        for (const auto& library : project->externalAssetsFilePathsConst())
            if (library && library->uuid == libraryId) text = "'" + library->label + "' - Asset Library";
    return text;
}

// Builds one header whenever the library id changes from the row before, then the row with its
// combo box, path field and use count. The widgets find their entry again through the key in their
// object names, so the names made here and the slots that read them must change together.
void QAssetReferenceManagerDialog::buildRows(QWidget* contents, References& references, bool geometry) {
    auto* layout = new QVBoxLayout(contents);
    layout->setSpacing(0);
    layout->setContentsMargins(4, 4, 4, 8);
    if (references.empty()) {
        layout->addItem(new QSpacerItem(2, 2, QSizePolicy::Expanding, QSizePolicy::Expanding));
        auto* none = new QLabel(tr("No Asset References Found."), contents);
        none->setObjectName("noReferencesLabel");
        none->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        none->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        none->setStyleSheet("font-weight: bold; font-size: 16px;");
        layout->addWidget(none);
        return;
    }
    std::vector<std::shared_ptr<AssetsDirectory>> libraries;
    // Null libraries are dropped here, and changeLibrary skips them in the same way. Its box
    // positions are right only while both count the same libraries in the same order.
    if (Project* project = m_app ? m_app->project() : nullptr)
        for (const auto& library : project->externalAssetsFilePathsConst())
            if (library) libraries.push_back(library);

    bool first = true;
    std::string previous;
    for (auto& [key, entry] : references) {
        // The first row needs its own test, because an absolute path has an empty id and would
        // equal the empty starting value of `previous`.
        if (first || entry->libraryId != previous) {
            auto* header = new QWidget(contents);
            auto* row = new QHBoxLayout(header);
            row->setSpacing(4);
            row->setContentsMargins(4, 8, 4, 8);
            auto* label = new QLabel(qs(headerText(entry->libraryId)), header);
            label->setStyleSheet("font-weight: bold;");
            row->addWidget(label);
            row->addItem(new QSpacerItem(2, 2, QSizePolicy::Fixed, QSizePolicy::Fixed));
            auto* line = new QFrame(header);
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Sunken);
            line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            row->addWidget(line);
            auto* more = new QToolButton(header);
            more->setObjectName(qs("more" + entry->libraryId));
            more->setFixedSize(30, 20);
            more->setIcon(resourceIcon(":/PaletteIcons/PaletteIconMore"));
            more->setIconSize(QSize(18, 18));
            more->setPopupMode(QToolButton::InstantPopup);
            more->setToolTip(tr("Change Asset Libraries"));
            auto* menu = new QMenu(more);
            QMenu* change = menu->addMenu(tr("Change Asset Libraries"));
            const std::string headerId = entry->libraryId;
            auto addTarget = [&](const QString& text, const std::string& target) {
                QAction* action = change->addAction(text);
                // The name carries the group's id and the target, such as "local:primitive", and
                // changeLibrary splits it again. An absolute path as target leaves nothing after
                // the colon, as in "local:".
                action->setObjectName(qs(headerId) + QLatin1Char(':') + qs(target));
                if (geometry)
                    connect(action, &QAction::triggered, this,
                            &QAssetReferenceManagerDialog::setGeometryChangeAssetLibaryAction);
                else
                    connect(action, &QAction::triggered, this,
                            &QAssetReferenceManagerDialog::setAudioChangeAssetLibaryAction);
            };
            addTarget(tr("Absolute Path"), "");
            change->addSeparator();
            addTarget(tr("Primitive"), "primitive");
            addTarget(tr("Local"), "local");
            change->addSeparator();
            for (const auto& library : libraries) addTarget(qs(library->label), library->uuid);
            more->setMenu(menu);
            row->addWidget(more);
            layout->addWidget(header);
        }
        first = false;
        previous = entry->libraryId;

        auto* rowWidget = new QWidget(contents);
        rowWidget->setObjectName("assetReferenceWidget");
        // Style sheets paint a plain QWidget's background only with this.
        rowWidget->setAttribute(Qt::WA_StyledBackground, true);
        auto* row = new QHBoxLayout(rowWidget);
        row->setSpacing(4);
        row->setContentsMargins(8, 8, 8, 8);
        auto* box = new QComboBox(rowWidget);
        // The three letters before the key are cut off again by sourceChanged, and "qle" on the
        // path field by pathEdited, so both prefixes must stay three characters long.
        box->setObjectName(qs("qcb" + key));
        box->setFixedWidth(250);
        // The positions are fixed: 0 absolute path, 1 separator, 2 primitive, 3 local, 4
        // separator, and the project's libraries from 5 on. changeLibrary counts on these numbers.
        box->addItem(tr("Absolute Path"), QString());
        box->insertSeparator(1);
        box->addItem(tr("Primitive"), QStringLiteral("primitive"));
        box->addItem(tr("Local"), QStringLiteral("local"));
        box->insertSeparator(4);
        for (const auto& library : libraries) box->addItem(qs(library->label), qs(library->uuid));
        int current = 0;
        // Separators have no data, which reads as an empty id. As the last match wins, an absolute
        // path would end on the separator at 4 instead of entry 0 if the two were not passed over.
        for (int i = 0; i < box->count(); ++i)
            if (i != 1 && i != 4 && box->itemData(i).toString().toStdString() == entry->libraryId) current = i;
        // The index is set before the signal is connected, so showing the stored library does not
        // count as a change by the user.
        box->setCurrentIndex(current);
        if (geometry)
            connect(box, &QComboBox::currentIndexChanged, this,
                    &QAssetReferenceManagerDialog::setGeometryReferenceSourceComboBox);
        else
            connect(box, &QComboBox::currentIndexChanged, this,
                    &QAssetReferenceManagerDialog::setAudioReferenceSourceComboBox);
        row->addWidget(box);
        row->addWidget(new QLabel(":", rowWidget));
        auto* edit = new QLineEdit(qs(entry->filename), rowWidget);
        edit->setObjectName(qs("qle" + key));
        // textEdited is sent for the user's typing only, not when code sets the text.
        if (geometry)
            connect(edit, &QLineEdit::textEdited, this,
                    &QAssetReferenceManagerDialog::setGeometryReferencePathLineEdit);
        else
            connect(edit, &QLineEdit::textEdited, this, &QAssetReferenceManagerDialog::setAudioReferencePathLineEdit);
        row->addWidget(edit, 1);
        // Each model counts, not each panel: two chairs in one panel and one in another show " x
        // 3".
        const size_t users = geometry ? entry->modelUuids.size() : entry->clips.size();
        row->addWidget(new QLabel(QStringLiteral(" x ") + QString::number(users), rowWidget));
        // updateReferenceStyle does nothing for an entry without its row widget, so the colours
        // are set in a pass after these pointers are filled.
        entry->rowWidget = rowWidget;
        entry->sourceComboBox = box;
        entry->pathLineEdit = edit;
        layout->addWidget(rowWidget);
    }
    layout->addItem(new QSpacerItem(2, 2, QSizePolicy::Expanding, QSizePolicy::Expanding));
    for (auto& [key, entry] : references) {
        (void)entry;
        updateReferenceStyle(references, key);
    }
}

// Resolves the pending library and file name to a path and colours the row by whether a file is
// there. It runs after every edit, so the colour shows what would be used, not what the project
// holds now.
void QAssetReferenceManagerDialog::updateReferenceStyle(References& references, const std::string& key) {
    auto found = references.find(key);
    if (found == references.end() || !found->second->rowWidget) return;
    AssetReferenceEntry& entry = *found->second;
    std::string folder, path;
    if (m_app) m_app->getAssetFilePath(entry.libraryId, entry.filename, folder, path);
    // A library folder alone is no file.
    const bool exists = !path.empty() && QuillCoreFileSystem::exists(path) && !QFileInfo(qs(path)).isDir();
    entry.rowWidget->setStyleSheet(exists ? existsStyle() : missingStyle());
}

void QAssetReferenceManagerDialog::updateGeometryReferenceStyle(const std::string& key) {
    updateReferenceStyle(m_geometryReferences, key);
}

void QAssetReferenceManagerDialog::updateAudioReferenceStyle(const std::string& key) {
    updateReferenceStyle(m_audioReferences, key);
}

// ---- Row slots ----------------------------------------------------------------------

void QAssetReferenceManagerDialog::sourceChanged(References& references, QObject* sender) {
    // The slots pass on sender(), which is set only during a signal's delivery, so this works only
    // when called from a slot. The key comes from the object name: "qcblocalchair.obj" gives
    // "localchair.obj".
    auto* box = qobject_cast<QComboBox*>(sender);
    if (!box) return;
    const std::string key = box->objectName().mid(3).toStdString();
    auto found = references.find(key);
    if (found == references.end()) return;
    // The item data holds the library id, and the absolute path's empty data gives the empty id.
    // The entry stays under its old key, so the next change still finds it.
    found->second->libraryId = box->currentData().toString().toStdString();
    updateReferenceStyle(references, key);
}

// Takes each keystroke as the pending file name, so the row's colour follows the typing and half a
// path shows as missing.
void QAssetReferenceManagerDialog::pathEdited(References& references, QObject* sender, const QString& text) {
    if (!sender) return;
    const std::string key = sender->objectName().mid(3).toStdString();
    auto found = references.find(key);
    if (found == references.end()) return;
    found->second->filename = text.toStdString();
    updateReferenceStyle(references, key);
}

// Moves a whole header group to another library. It finds the box position for the target once,
// then updates each row's pending id, combo box and colour.
void QAssetReferenceManagerDialog::changeLibrary(References& references, QObject* sender) {
    if (!sender) return;
    const QString name = sender->objectName();
    // The first colon divides the two ids. A name without one is read as a group id with an
    // absolute path as target.
    const int colon = name.indexOf(':');
    const std::string from = (colon < 0 ? name : name.left(colon)).toStdString();
    const std::string to = colon < 0 ? std::string() : name.mid(colon + 1).toStdString();
    int index = 0;
    if (to == "primitive")
        index = 2;
    else if (to == "local")
        index = 3;
    else if (!to.empty())
        if (Project* project = m_app ? m_app->project() : nullptr) {
            int n = 0;
            for (const auto& library : project->externalAssetsFilePathsConst()) {
                if (!library) continue;
                if (library->uuid == to) {
                    // The libraries follow the five fixed positions, so the third one, with n at
                    // 2, is at 7.
                    index = 5 + n;
                    break;
                }
                ++n;
            }
        }
    for (auto& [key, entry] : references) {
        // The group is known by its initial id. After "local:primitive" has moved the rows, the
        // same header can still move them on, because their initial id is still "local". Rows
        // already at the target are left alone.
        if (entry->initialLibraryId != from || entry->libraryId == to) continue;
        entry->libraryId = to;
        if (entry->sourceComboBox) {
            // The pending id is already set and the colour is refreshed below, so the box is moved
            // silently; its signal would run sourceChanged for the same work again.
            const QSignalBlocker quiet(entry->sourceComboBox);
            entry->sourceComboBox->setCurrentIndex(index);
        }
        updateReferenceStyle(references, key);
    }
}

void QAssetReferenceManagerDialog::setGeometryRegenStageLayersCheckBox(bool checked) {
    // Regenerating layers requires saving, so ticking it ticks the save box and locks it.
    // Unticking only unlocks the save box, which stays ticked until the user clears it.
    if (checked) m_savePanelsCheckBox->setChecked(true);
    m_savePanelsCheckBox->setEnabled(!checked);
}

void QAssetReferenceManagerDialog::setGeometryReferenceSourceComboBox(int) {
    sourceChanged(m_geometryReferences, sender());
}

void QAssetReferenceManagerDialog::setGeometryReferencePathLineEdit(const QString& text) {
    pathEdited(m_geometryReferences, sender(), text);
}

void QAssetReferenceManagerDialog::setGeometryChangeAssetLibaryAction() {
    changeLibrary(m_geometryReferences, sender());
}

void QAssetReferenceManagerDialog::setAudioReferenceSourceComboBox(int) { sourceChanged(m_audioReferences, sender()); }

void QAssetReferenceManagerDialog::setAudioReferencePathLineEdit(const QString& text) {
    pathEdited(m_audioReferences, sender(), text);
}

void QAssetReferenceManagerDialog::setAudioChangeAssetLibaryAction() { changeLibrary(m_audioReferences, sender()); }

void QAssetReferenceManagerDialog::setHelpRequested() {
    WebLinks::open(WebLinks::Site::Documentation, "Asset_Reference_Manager", WebLinks::applicationTeller());
}

// ---- Applying -----------------------------------------------------------------------

void QAssetReferenceManagerDialog::applyChanges() {
    // The two halves are independent: answering No to the geometry question returns from the first
    // call only, and the audio changes still go ahead.
    updateGeometryReferences();
    updateClipReferences();
}

// Works in four steps: find the models that differ, ask the user, change the models, then let a
// worker thread rebuild and save behind a progress dialog. Nothing is altered before the answer,
// so No leaves the models as they were.
void QAssetReferenceManagerDialog::updateGeometryReferences() {
    Project* project = m_app ? m_app->project() : nullptr;
    if (!project || !m_workspace) return;
    // Each model entry whose reference differs from its row's pending one.
    struct Change {
        std::shared_ptr<Panel> panel;
        std::shared_ptr<StageEntryModel> model;
        // Points into m_geometryReferences, which owns the entry, so the map must not be rebuilt
        // while the changes are in use.
        const AssetReferenceEntry* entry;
    };
    std::vector<Change> changes;
    for (const auto& [key, entry] : m_geometryReferences) {
        for (size_t i = 0; i < entry->panels.size() && i < entry->modelUuids.size(); ++i) {
            const std::shared_ptr<Panel>& panel = entry->panels[i];
            Stage* stage = panel ? panel->stage(true) : nullptr;
            if (!stage) continue;
            // The entry is looked up again by its uuid, and a model no longer found on the stage
            // is passed over.
            auto model = std::dynamic_pointer_cast<StageEntryModel>(stage->stageEntry(entry->modelUuids[i], true));
            if (!model) continue;
            // The test is against the model's present reference, so a row edited and then set back
            // causes no change.
            if (model->referenceLibrary() == entry->libraryId && model->referenceFilename() == entry->filename)
                continue;
            changes.push_back({panel, model, entry.get()});
        }
    }
    if (changes.empty()) return;
    // The panels in project order, whatever order the rows gave.
    std::vector<std::shared_ptr<Panel>> changed;
    for (const std::shared_ptr<Panel>& panel : project->panels())
        for (const Change& change : changes)
            if (change.panel == panel) {
                addOnce(changed, panel);
                break;
            }
    // Adds the panels that the project's own list did not give, after those in order, so every
    // changed panel reaches the worker.
    for (const Change& change : changes) addOnce(changed, change.panel);

    QString names;
    for (const auto& panel : changed) names += qs(panel->name()) + "\n";
    WorkspaceMessage box;
    box.icon = WorkspaceMessage::Icon::Warning;
    box.title = tr("Do you wish to continue?");
    box.text = tr("This operation is not undoable.\nThe following items will be changed:\n\n") +
               tr("Do you wish to continue?");
    // Counts models first and panels second: three models in two panels read "3 Objects in 2
    // Panels."
    box.informative =
        QString::number(changes.size()) + tr(" Objects in ") + QString::number(changed.size()) + tr(" Panels.");
    box.detailed = QStringLiteral("Changed Panels:\n\n") + names;
    box.buttons = {{WorkspaceMessage::Standard::Yes, {}, WorkspaceMessage::Role::Yes, 1},
                   {WorkspaceMessage::Standard::No, {}, WorkspaceMessage::Role::No, 0}};
    // No is the default, since the change cannot be undone. The box returns the number given with
    // the chosen button, and anything but the 1 of Yes ends the method.
    box.defaultButton = 0;
    if (m_workspace->messagePresenter().show(box) != 1) return;

    {
        WorkspaceGL* gl = m_workspace->workspaceGL();
        QStageViewWidget* views = gl ? gl->stageViewWidget() : nullptr;
        // The scope covers only the swapping of the models. The block ends it before the worker
        // starts and asks the workspace for previews.
        StageContextScope current(gl ? gl->stageGLContext() : nullptr, views ? views->primaryGLWidget() : nullptr);
        for (const Change& change : changes) {
            Stage* stage = change.panel->stage(true);
            if (!stage) continue;
            if (std::shared_ptr<G3D::Scene> scene = stage->scene())
                if (change.model->entity()) scene->remove(change.model->entity());
            change.model->unloadReference(project, true);
            change.model->setReferenceLibrary(change.entry->libraryId);
            change.model->setReferenceFilename(change.entry->filename);
            // Marks the panel as unsaved even when the save box is clear, so the change is not
            // taken for a saved one.
            change.panel->setChangedSinceSave(true);
            change.panel->setStagePreviewChanged(true);
        }
    }

    QUpdateReferencesProgressBarThread thread(m_workspace);
    thread.regenStageLayers = m_regenStageLayersCheckBox->isChecked();
    thread.savePanels = m_savePanelsCheckBox->isChecked();
    thread.changedPanels = changed;
    // A blocking queued connection runs the slot in the workspace's thread and holds the worker
    // until it returns. That thread must be handling events meanwhile, and sending such a signal
    // from the receiver's own thread would deadlock.
    connect(&thread, &QUpdateReferencesProgressBarThread::generatePanelPreview, m_workspace,
            &QWorkspaceWidget::generatePanelPreviewSlot, Qt::BlockingQueuedConnection);
    connect(&thread, &QUpdateReferencesProgressBarThread::generateLayerPreview, m_workspace,
            &QWorkspaceWidget::generateLayerPreviewSlot, Qt::BlockingQueuedConnection);
    connect(&thread, &QUpdateReferencesProgressBarThread::generatePanelStageLayer, m_workspace,
            &QWorkspaceWidget::generatePanelStageLayerSlot, Qt::BlockingQueuedConnection);
    {
        // The dialog is given the worker's address and sits in its own block, so it is gone before
        // the errors are shown and the worker outlives it.
        QProgressBarDialog progress(m_workspace->contentWidget(), &thread, tr("Update References..."));
        progress.execDelayed(100);
    }
    thread.showErrors(tr("The following issues occurred during Updating References:"));
    m_workspace->refresh();
}

// Builds one command per clip whose reference differs from its row, then runs them as a single
// compound command, so the workspace receives the audio changes as one step. Clips are not altered
// here directly.
void QAssetReferenceManagerDialog::updateClipReferences() {
    std::deque<std::shared_ptr<Command>> commands;
    for (const auto& [key, entry] : m_audioReferences)
        for (const std::shared_ptr<Clip>& clip : entry->clips) {
            if (!clip) continue;
            if (clip->referenceLibraryUuid() == entry->libraryId && clip->referenceFilename() == entry->filename)
                continue;
            commands.push_back(
                std::make_shared<SetReferenceClipCommand>(clip->uuid(), entry->libraryId, entry->filename));
        }
    // With no differences nothing is run, so an unchanged dialog adds no empty command.
    if (commands.empty() || !m_workspace) return;
    m_workspace->runCommand(
        std::make_shared<CompoundCommand>(commands, tr("Clip Assets Reference Update").toStdString(), true),
        std::string());
    m_workspace->refresh();
}
