/*
 * Offers the objects that the selected panels' stages have in common and pastes the clipboard's
 * attributes onto the chosen one in each panel. Construction builds the widgets, then collect
 * loads the selected panels and fills the combo box from the intersection of their label paths.
 * Accepting the dialog does not paste: the caller has to call pasteToSelectedPanels, which finds
 * the object again by label in each panel. It works on the panel list made at construction, so a
 * selection changed later has no effect.
 */
#include "UI/Dialogs/QStageObjectPasteAttributesDialog.h"
#include "Application.h"
#include "Canvas.h"
#include "Command.h"
#include "Layer.h"
#include "Panel.h"
#include "PasteStageEntryAttributesCommand.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "QCustomApplication.h"
#include "Stage.h"
#include "StageAttributesPayload.h"
#include "StageEntry.h"
#include "StageEntryCamera.h"
#include "UI/Dialogs/QTextInfoDialog.h"
#include "UI/ResourceIcons.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include <QBoxLayout>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <map>
#include <vector>

namespace {

// Asks for the panel's data and hands the same pointer back. The callers set the second flag
// before they read the stage and the first before they use the canvas. A failed load is not
// reported, as the error text is dropped, so callers must still test the stage or canvas they get.
std::shared_ptr<Panel> ensureLoaded(const std::shared_ptr<Panel>& panel, bool first, bool second) {
    Application* app = Application::current();
    ProjectPanelManager* manager = app ? app->projectPanelManager() : nullptr;
    if (manager && panel) {
        std::string ignored;
        manager->loadPanel(panel->uuid(), first, second, PanelLoadPriority::Normal, ignored);
    }
    return panel;
}

} // namespace

QStageObjectPasteAttributesDialog::QStageObjectPasteAttributesDialog()
    : QStageObjectPasteAttributesDialog(Application::current() ? Application::current()->project() : nullptr) {}

// build must come first, since collect adds items to the combo box it creates.
QStageObjectPasteAttributesDialog::QStageObjectPasteAttributesDialog(Project* project) : QDialog(nullptr) {
    build();
    collect(project);
}

void QStageObjectPasteAttributesDialog::build() {
    setObjectName("StageObjectPasteAttributesDialog");
    setWindowTitle("Dialog");
    resize(357, 140);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    QFrame* strip = buildInfoTitleStrip(this, &titlePicture);
    strip->setObjectName("frame");
    layout->addWidget(strip);
    auto* body = new QWidget(this);
    body->setObjectName("widget");
    auto* content = new QVBoxLayout(body);
    content->setContentsMargins(10, 8, 10, 8);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(tr("Apply to Object:  "), body);
    label->setObjectName("label");
    label->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    row->addWidget(label);
    objectComboBox = new QComboBox(body);
    objectComboBox->setObjectName("objectComboBox");
    objectComboBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(objectComboBox);
    content->addLayout(row);
    auto* line = new QFrame(body);
    line->setObjectName("line");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    content->addWidget(line);
    content->addSpacerItem(new QSpacerItem(20, 120, QSizePolicy::Minimum, QSizePolicy::Expanding));
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, body);
    buttonBox->setObjectName("buttonBox");
    if (QPushButton* ok = buttonBox->button(QDialogButtonBox::Ok)) ok->setIcon(resourceIcon(":/DialogIcons/ok"));
    if (QPushButton* cancel = buttonBox->button(QDialogButtonBox::Cancel))
        cancel->setIcon(resourceIcon(":/DialogIcons/close"));
    content->addWidget(buttonBox);
    layout->addWidget(body);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Needs titlePicture, which buildInfoTitleStrip has set above.
    if (QCustomApplication* app = QCustomApplication::instance()) app->smallTitlePixmap(titlePicture);
}

// Own label first, topmost ancestor last: "hand" under "arm" under "body" gives "hand|arm|body".
// collect relies on this order when it cuts the path at the first bar.
std::string QStageObjectPasteAttributesDialog::labelPath(const StageEntry& entry) {
    std::string path = entry.label();
    for (std::shared_ptr<StageEntry> up = entry.parent(); up; up = up->parent()) path += "|" + up->label();
    return path;
}

// Intersects one set of paths per panel: {a, b, c}, {b, c} and {c, d} leave {c}. Full paths are
// compared, so an object with the same label under another parent does not count as common.
std::set<std::string>
QStageObjectPasteAttributesDialog::commonLabelPaths(const std::deque<std::shared_ptr<Panel>>& panels) {
    std::set<std::string> common;
    // Kept apart from common being empty, since an intersection that has run empty must stay empty
    // and not be refilled by the next panel.
    bool first = true;
    for (const std::shared_ptr<Panel>& panel : panels) {
        Stage* stage = panel ? panel->stage(true) : nullptr;
        if (!stage) {
            // A first panel without a stage leaves nothing in common.
            if (first) return {};
            continue;
        }
        // A copy, so that the cameras can be added without touching the stage's own entries. It is
        // keyed by uuid, so a camera already among them is not entered twice.
        std::map<std::string, std::shared_ptr<StageEntry>> candidates(stage->stageEntries().begin(),
                                                                      stage->stageEntries().end());
        for (const std::shared_ptr<StageEntryCamera>& camera :
             {stage->panelCamera(), stage->editCamera(), stage->topCamera(), stage->frontCamera(), stage->leftCamera()})
            if (camera) candidates[camera->uuid()] = camera;
        std::set<std::string> paths;
        for (const auto& [uuid, entry] : candidates)
            if (entry) paths.insert(labelPath(*entry));
        if (first) {
            common = std::move(paths);
            first = false;
        } else {
            std::set<std::string> kept;
            for (const std::string& p : common)
                if (paths.count(p)) kept.insert(p);
            common = std::move(kept);
        }
    }
    return common;
}

// Walks the project's panels and not the selection map, so the targets come in the project's
// order. A uuid can be in the map with false, which means not selected.
void QStageObjectPasteAttributesDialog::collect(Project* project) {
    if (!project) return;
    const std::map<std::string, bool>& selected = project->currentSelectedPanelsUuids();
    for (const std::shared_ptr<Panel>& panel : project->panels()) {
        if (!panel) continue;
        const auto it = selected.find(panel->uuid());
        if (it == selected.end() || !it->second) continue;
        m_targetPanels.push_back(ensureLoaded(panel, false, true));
    }
    int current = 0;
    for (const std::string& path : commonLabelPaths(m_targetPanels)) {
        // "hand|arm" is cut to "hand"; a path without a bar is kept whole, as find then returns
        // npos. The bare label is also what the paste searches for.
        const QString text = QString::fromStdString(path.substr(0, path.find('|')));
        objectComboBox->addItem(text);
        if (text == QLatin1String("panelCamera")) current = objectComboBox->count() - 1;
    }
    // panelCamera is preselected where it is common, else the first label in sorted order; -1 goes
    // with an empty list.
    objectComboBox->setCurrentIndex(objectComboBox->count() ? current : -1);
}

void QStageObjectPasteAttributesDialog::pasteToSelectedPanels(QWorkspaceWidget* workspace) {
    if (!workspace) return;
    const std::string label = objectComboBox->currentText().toStdString();
    // QGuiApplication::clipboard needs a GUI application, so under a plain QCoreApplication there
    // is no board and nothing to paste.
    const QClipboard* board =
        qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
    const QMimeData* data = board ? board->mimeData(QClipboard::Clipboard) : nullptr;
    const QString type = QString::fromLatin1(StageAttributesPayload::mimeType);
    if (workspace->viewportMode() == 2 && data && data->hasFormat(type)) {
        // Each command is given a pointer into this array, so it is held in a local that lasts
        // past runCommand.
        const QByteArray bytes = data->data(type);
        std::deque<Command*> commands;
        for (const std::shared_ptr<Panel>& panel : m_targetPanels) {
            ensureLoaded(panel, false, true);
            Stage* stage = panel ? panel->stage(true) : nullptr;
            // A panel without the object is passed over; the others still paste.
            std::shared_ptr<StageEntry> entry = stage ? stage->stageEntryFromlabel(label, true) : nullptr;
            if (!entry) continue;
            commands.push_back(new PasteStageEntryAttributesCommand(panel->uuid(), entry->uuid(), bytes.constData(),
                                                                    size_t(bytes.size())));
        }
        workspace->runCommand(new CompoundCommand(commands, "Paste Objects Attributes", false), std::string());
    }

    // Every target panel is marked and drawn again, pasted into or not.
    for (const std::shared_ptr<Panel>& target : m_targetPanels) {
        // The canvas is used from here on, hence the first flag this time.
        std::shared_ptr<Panel> panel = ensureLoaded(target, true, false);
        if (!panel) continue;
        panel->setChangedSinceSave(true);
        Canvas* canvas = panel->canvas(true);
        std::shared_ptr<Layer> stageLayer = canvas ? canvas->getStageLayer() : nullptr;
        workspace->generatePanelStageLayer(panel);
        workspace->refresh();
        workspace->generatePanelPreview(panel, false);
        if (stageLayer) workspace->generateLayerPreview(stageLayer);
    }
}
