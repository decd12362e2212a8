#include "UI/Dialogs/QFindReplacePanelsNameDialog.h"
#include "Application.h"
#include "Command.h"
#include "Panel.h"
#include "PanelCommands.h"
#include "PanelSelectionCommands.h"
#include "Project.h"
#include "QProjectPanelManager.h"
#include "QuillCoreStreams.h"
#include "UI/Dialogs/ProjectDialogRules.h"
#include "UI/QApplicationUIServices.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include "UI/Workspaces/WorkspaceMessage.h"
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

using namespace ProjectDialogRules;

namespace {

// The open project when it has something to find among: two panels at least.
Project* openProject() {
    Application* app = Application::current();
    Project* project = app ? app->project() : nullptr;
    return project && project->panels().size() >= 2 ? project : nullptr;
}

QString productName() {
    Application* app = Application::current();
    return app && app->product() == ApplicationProduct::Daubmere ? QStringLiteral("Daubmere")
                                                                 : QStringLiteral("Quillmere");
}

QString settingsGroup(const std::string& workspace) {
    return QStringLiteral("UI/") + QString::fromStdString(workspace) + QStringLiteral("/FindReplacePanelsNameDialog/");
}

bool silent(Refusal refusal) {
    return refusal == Refusal::EmptyFind || refusal == Refusal::EmptyReplacement || refusal == Refusal::SameText ||
           refusal == Refusal::NoPanels;
}

QFrame* separator(QWidget* parent, const char* name) {
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

QFindReplacePanelsNameDialog::QFindReplacePanelsNameDialog(QWidget* parent, QWorkspaceWidget* workspace)
    : QDialog(parent), m_workspace(workspace) {
    setObjectName("FindReplacePanelsNameDialog");
    setWindowTitle(tr("Find and Replace Panels Name"));
    setWindowFlags(Qt::Tool);
    resize(406, 148);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);
    outer->setSizeConstraint(QLayout::SetMinimumSize);

    auto* fields = new QGridLayout;
    const char* names[2] = {"findLineEdit", "replaceLineEdit"};
    const QString labels[2] = {tr("Find:"), tr("Replace:")};
    QLineEdit* edits[2];
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(labels[i], this);
        label->setObjectName(i == 0 ? "label" : "label_2");
        label->setMinimumWidth(70);
        edits[i] = new QLineEdit(this);
        edits[i]->setObjectName(names[i]);
        edits[i]->setMaximumHeight(18);
        fields->addWidget(label, i, 0);
        fields->addWidget(edits[i], i, 1);
    }
    m_find = edits[0];
    m_replace = edits[1];
    outer->addLayout(fields);
    outer->addWidget(separator(this, "line"));

    auto* options = new QHBoxLayout;
    auto makeCheck = [this, options](const char* name, const QString& text, bool checked) {
        auto* box = new QCheckBox(text, this);
        box->setObjectName(name);
        box->setChecked(checked);
        box->setMinimumHeight(14);
        options->addWidget(box);
        return box;
    };
    m_wrap = makeCheck("wrapAroundCheckBox", tr(" Wrap Around"), true);
    m_case = makeCheck("caseSensitiveCheckBox", tr(" Case Sensitive"), false);
    m_wildcards = makeCheck("wildcardsCheckBox", tr(" Find Wildcards: * ?"), false);
    outer->addLayout(options);
    outer->addWidget(separator(this, "line_2"));

    struct ButtonSpec {
        const char* name;
        QString text;
        void (QFindReplacePanelsNameDialog::*slot)();
        int row, column;
    };
    const ButtonSpec specs[] = {
        {"findAllPushButton", tr("Find All"), &QFindReplacePanelsNameDialog::setFindAllPushButton, 0, 1},
        {"findNextPushButton", tr("Find Next"), &QFindReplacePanelsNameDialog::setFindNextPushButton, 0, 2},
        {"replacePushButton", tr("Replace In Selected"), &QFindReplacePanelsNameDialog::setReplacePushButton, 1, 0},
        {"replaceAllPushButton", tr("Replace All"), &QFindReplacePanelsNameDialog::setReplaceAllPushButton, 1, 1},
        {"replaceFindPushButton", tr("Replace && Find"), &QFindReplacePanelsNameDialog::setReplaceFindPushButton, 1, 2},
    };
    auto* buttons = new QGridLayout;
    for (const ButtonSpec& spec : specs) {
        auto* button = new QPushButton(spec.text, this);
        button->setObjectName(spec.name);
        button->setFixedWidth(115);
        button->setMaximumHeight(26);
        button->setAutoDefault(false);
        connect(button, &QPushButton::released, this, spec.slot);
        buttons->addWidget(button, spec.row, spec.column);
    }
    // Return in either line edit finds the next panel.
    findChild<QPushButton*>("findNextPushButton")->setDefault(true);
    outer->addLayout(buttons);
    setStyleSheet("QPushButton { font-size:10px; } QCheckBox { font-size: 10px; } QLabel { font-size: 11px; } "
                  "QLineEdit { font-size: 11px; }");
    adjustSize();
}

QFindReplacePanelsNameDialog::~QFindReplacePanelsNameDialog() = default;

std::string QFindReplacePanelsNameDialog::workspaceName() {
    QApplicationUIServices* services = QApplicationUIServices::current();
    return services ? services->currentWorkspace() : std::string("Default");
}

void QFindReplacePanelsNameDialog::resetUISettings(const std::string& workspace) {
    QSettings settings;
    settings.beginGroup(settingsGroup(workspace));
    settings.remove(QString());
    settings.endGroup();
    settings.sync();
}

void QFindReplacePanelsNameDialog::loadUISettings(const std::string& workspace) {
    *out << "QFindReplacePanelsNameDialog::loadUISettings" << std::endl;
    QSettings settings;
    settings.beginGroup(settingsGroup(workspace));
    move(settings.value("position", QPoint(200, 200)).toPoint());
    resize(settings.value("size", size()).toSize());
}

void QFindReplacePanelsNameDialog::saveUISettings(const std::string& workspace) {
    *out << "QFindReplacePanelsNameDialog::saveUISettings " << settingsGroup(workspace).toStdString() << std::endl;
    QSettings settings;
    settings.beginGroup(settingsGroup(workspace));
    settings.setValue("position", pos());
    settings.setValue("size", size());
}

bool QFindReplacePanelsNameDialog::event(QEvent* event) {
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
        if (event->type() == QEvent::Show)
            loadUISettings(workspaceName());
        else
            saveUISettings(workspaceName());
        if (Application* app = Application::current()) app->updateProject();
    }
    return QDialog::event(event);
}

int QFindReplacePanelsNameDialog::present(const WorkspaceMessage& message) {
    return m_workspace ? m_workspace->messagePresenter().show(message) : 0;
}

int QFindReplacePanelsNameDialog::notify(const QString& title, const QString& text) {
    return present(workspaceNotice(WorkspaceMessage::Icon::Information, title, text));
}

void QFindReplacePanelsNameDialog::setFindNextPushButton() {
    Project* project = openProject();
    if (!project || !m_workspace) return;
    const QString find = m_find->text();
    if (find.isEmpty()) return;
    const int current = project->panelIdx(project->currentPanelUuid());
    if (current < 0) return;
    const MatchOptions options{m_case->isChecked(), m_wildcards->isChecked()};
    const auto& panels = project->panels();
    auto visit = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            const std::shared_ptr<Panel>& panel = panels[size_t(i)];
            if (panel && findMatches(QString::fromStdString(panel->name()), find, options)) {
                m_workspace->setCurrentPanel(panel->uuid(), false, true, false, false);
                return true;
            }
        }
        return false;
    };
    if (visit(current + 1, int(panels.size()))) return;
    if (current > 0 && m_wrap->isChecked() && visit(0, current)) return;
    notify(tr("Find Next"), tr("No Panel found."));
}

void QFindReplacePanelsNameDialog::setFindAllPushButton() {
    Project* project = openProject();
    if (!project || !m_workspace) return;
    const QString find = m_find->text();
    if (find.isEmpty()) return;
    if (project->panelIdx(project->currentPanelUuid()) < 0) return;
    const MatchOptions options{m_case->isChecked(), m_wildcards->isChecked()};
    std::vector<std::string> found;
    for (const std::shared_ptr<Panel>& panel : project->panels())
        if (panel && findMatches(QString::fromStdString(panel->name()), find, options)) found.push_back(panel->uuid());
    if (found.empty()) {
        notify(tr("Find All"), tr("No Panel found."));
        return;
    }
    if (found.size() == 1)
        m_workspace->runCommand(new SetCurrentPanelCommand(found.front(), true, true, true, false));
    else
        m_workspace->runCommand(new SetCurrentPanelCommand(found, found.front(), true, true, true, false));
}

void QFindReplacePanelsNameDialog::setReplaceAllPushButton() { replaceIn(false); }

void QFindReplacePanelsNameDialog::setReplacePushButton() { replaceIn(true); }

void QFindReplacePanelsNameDialog::replaceIn(bool selectedOnly) {
    Project* project = openProject();
    if (!project || !m_workspace) return;
    const QString title = selectedOnly ? tr("Replace Selected") : tr("Replace All");
    QStringList names;
    std::vector<std::string> uuids;
    std::vector<int> candidates;
    const std::map<std::string, bool>& selection = project->currentSelectedPanelsUuids();
    const std::string current = project->currentPanelUuid();
    for (const std::shared_ptr<Panel>& panel : project->panels()) {
        if (!panel) continue;
        const auto marked = selection.find(panel->uuid());
        const bool candidate =
            !selectedOnly || panel->uuid() == current || (marked != selection.end() && marked->second);
        if (candidate) candidates.push_back(int(names.size()));
        names << QString::fromStdString(panel->name());
        uuids.push_back(panel->uuid());
    }
    if (!selectedOnly && project->panelIdx(current) < 0) return;
    const ReplacePlan plan = planReplace(names, candidates, m_find->text(), m_replace->text(), m_case->isChecked());
    // Nothing to find, nothing to put in its place or nothing that changes:
    // the action does nothing.
    if (silent(plan.refusal)) return;
    if (plan.refusal != Refusal::None) {
        notify(title, refusalText(plan.refusal, plan.offendingName, selectedOnly));
        return;
    }

    WorkspaceMessage confirm;
    confirm.icon = WorkspaceMessage::Icon::Question;
    confirm.title = productName() + tr(": Panel Renaming:");
    const QString listing = renameListing(plan.renames);
    const QString count = renameCountLine(plan.renames.size());
    if (plan.renames.size() < detailedListingFrom) {
        confirm.text = tr("Panel Renaming:\n\n") + count;
        confirm.informative = listing;
    } else {
        confirm.text = tr("Panel Renaming:");
        confirm.informative = count;
        confirm.detailed = listing;
    }
    confirm.buttons = {{WorkspaceMessage::Standard::Ok, {}, WorkspaceMessage::Role::Accept, 1},
                       {WorkspaceMessage::Standard::Cancel, {}, WorkspaceMessage::Role::Reject, 0}};
    confirm.defaultButton = 0;
    confirm.minimumWidth = 1000;
    if (present(confirm) != 1) return;

    std::vector<std::string> renamedUuids, newNames;
    for (const Rename& r : plan.renames) {
        renamedUuids.push_back(uuids[size_t(r.index)]);
        newNames.push_back(r.newName.toStdString());
    }
    Application* app = Application::current();
    auto* manager = app ? dynamic_cast<QProjectPanelManager*>(app->projectPanelManager()) : nullptr;
    if (manager && !manager->saveUnsavedPanels(renamedUuids, true)) return;
    std::deque<std::shared_ptr<Command>> children;
    children.push_back(std::make_shared<QRenamePanelsCommand>(renamedUuids, newNames));
    if (renamedUuids.size() == 1)
        children.push_back(std::make_shared<SetCurrentPanelCommand>(renamedUuids.front(), true, true, true, true));
    else
        children.push_back(
            std::make_shared<SetCurrentPanelCommand>(renamedUuids, renamedUuids.front(), true, true, true, true));
    // The rename shows its own progress on the GUI thread; a progress run of
    // the whole command would wait for it from the command thread.
    m_workspace->runCommand(std::make_shared<CompoundCommand>(children, "Rename Panels", false), std::string());
}

void QFindReplacePanelsNameDialog::setReplaceFindPushButton() {
    Project* project = openProject();
    if (!project || !m_workspace) return;
    std::shared_ptr<Panel> panel = project->currentPanel();
    if (!panel) return;
    const QString name = QString::fromStdString(panel->name());
    const QString find = m_find->text(), replacement = m_replace->text();
    const ReplacePlan plan = planReplace({name}, {0}, find, replacement, m_case->isChecked());
    if (plan.refusal == Refusal::EmptyFind || plan.refusal == Refusal::EmptyReplacement) return;
    if (plan.refusal == Refusal::NoMatch || plan.refusal == Refusal::SameText) {
        notify(tr("Replace & Find"), tr("Text not found in current Panel."));
        return;
    }
    if (plan.refusal != Refusal::None) {
        notify(tr("Replace & Find"), refusalText(plan.refusal, plan.offendingName, false));
        return;
    }
    Application* app = Application::current();
    if (auto* manager = app ? dynamic_cast<QProjectPanelManager*>(app->projectPanelManager()) : nullptr)
        manager->renamePanel(panel->uuid(), plan.renames.front().newName.toStdString(), false);
    if (app) app->updateProject();
    setFindNextPushButton();
}
