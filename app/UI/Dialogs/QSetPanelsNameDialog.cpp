/*
 * Builds a floating tool window that renames the selected panels by number and keeps its boxes in
 * step with the current panel. The buttons only gather a part and a number; the workspace does the
 * renaming, on the selection the project has at the click. After each request updateUI reads the
 * current panel's name back, so the boxes show what the rename led to and not what was typed.
 * Without a workspace or an open project the buttons do nothing.
 */
#include "UI/Dialogs/QSetPanelsNameDialog.h"
#include "Application.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectPanelManagerUtils.h"
#include "QuillAppEnums.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <algorithm>

namespace {

// Looked up at each use and not stored, so the dialog follows a project that is opened or closed
// while it stays up. Null without an application or a project.
Project* openProject() {
    Application* app = Application::current();
    return app ? app->project() : nullptr;
}

} // namespace

QSetPanelsNameDialog::QSetPanelsNameDialog(QWidget* parent, QWorkspaceWidget* workspace)
    : QDialog(parent), m_workspace(workspace) {
    setObjectName("SetPanelsNameDialog");
    setWindowTitle(tr("Set Panels Name"));
    setWindowFlags(Qt::Tool);
    auto* grid = new QGridLayout(this);
    // Per row: its spin box, the part its set button sets (-1: none) and
    // the part its step buttons step (-1: none).
    const struct {
        QString label;
        const char* name;
        // Two separate codes: setPart is a PanelNumberingType value, while stepPart counts 0
        // panel, 1 shot, 2 scene, so one must not be passed where the other is meant.
        int setPart, stepPart;
    } rows[4] = {
        {tr("Episode:"), "episode", int(PanelNumberingType::Episode), -1},
        {tr("Scene:"), "scene", int(PanelNumberingType::Scene), 2},
        {tr("Shot:"), "shot", int(PanelNumberingType::Shot), 1},
        {tr("Panel:"), "panel", -1, 0},
    };
    for (int i = 0; i < 4; ++i) {
        const QString name = QString::fromLatin1(rows[i].name);
        grid->addWidget(new QLabel(rows[i].label, this), i, 0);
        m_numbers[i] = new QSpinBox(this);
        m_numbers[i]->setObjectName(name + "SpinBox");
        // setValue clamps to this range, so a panel number of 12000 would show as 9998.
        m_numbers[i]->setRange(0, 9998);
        grid->addWidget(m_numbers[i], i, 1);
        if (rows[i].setPart >= 0) {
            auto* set = new QPushButton(tr("Set"), this);
            set->setObjectName(name + "SetPushButton");
            QSpinBox* box = m_numbers[i];
            const int part = rows[i].setPart;
            // The local button hides the member function of the same name, hence this->set. The
            // box is captured as a pointer, so its value is read at the click and not now.
            connect(set, &QPushButton::released, this, [this, box, part] { this->set(part, box->value()); });
            grid->addWidget(set, i, 2);
        }
        if (rows[i].stepPart >= 0) {
            const int part = rows[i].stepPart;
            auto* down = new QToolButton(this);
            down->setText(QStringLiteral("-"));
            down->setObjectName(name + "DecrementToolButton");
            connect(down, &QToolButton::released, this, [this, part] { step(part, false); });
            grid->addWidget(down, i, 3);
            auto* up = new QToolButton(this);
            up->setText(QStringLiteral("+"));
            up->setObjectName(name + "IncrementToolButton");
            connect(up, &QToolButton::released, this, [this, part] { step(part, true); });
            grid->addWidget(up, i, 4);
        }
    }
    grid->addWidget(new QLabel(tr("Sequence Start:"), this), 4, 0);
    m_numbers[4] = new QSpinBox(this);
    m_numbers[4]->setObjectName("sequenceStartSpinBox");
    m_numbers[4]->setRange(0, 9998);
    grid->addWidget(m_numbers[4], 4, 1);
    auto* sequence = new QPushButton(tr("Number in Sequence"), this);
    sequence->setObjectName("sequencePushButton");
    connect(sequence, &QPushButton::released, this, &QSetPanelsNameDialog::number);
    grid->addWidget(sequence, 4, 2, 1, 3);
    m_restartPerShot = new QCheckBox(tr("Restart per Shot"), this);
    m_restartPerShot->setObjectName("restartPerShotCheckBox");
    m_restartPerShot->setChecked(true);
    grid->addWidget(m_restartPerShot, 5, 1, 1, 4);
}

QSetPanelsNameDialog::~QSetPanelsNameDialog() = default;

void QSetPanelsNameDialog::showEvent(QShowEvent* event) {
    updateUI();
    QDialog::showEvent(event);
    // The panels toolbars mark their button while the dialog shows.
    if (Application* app = Application::current()) app->updateProject();
}

void QSetPanelsNameDialog::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (Application* app = Application::current()) app->updateProject();
}

// Leaves the boxes as they are when there is no current panel.
void QSetPanelsNameDialog::updateUI() {
    Project* project = openProject();
    std::shared_ptr<Panel> panel = project ? project->currentPanel() : nullptr;
    if (!panel) return;
    // -1 marks a part the name does not give, and each part falls back alone: {-1, 2, 5, 1} with a
    // scheme start of 10 shows 10, 2, 5, 1. A negative start shows as 0.
    int n[4] = {-1, -1, -1, -1};
    ProjectPanelManagerUtils(project).getNameNumbering(panel->name(), n[0], n[1], n[2], n[3]);
    // A name off the scheme starts from the scheme's first numbers.
    for (int i = 0; i < 4; ++i) {
        const QSignalBlocker block(m_numbers[i]);
        m_numbers[i]->setValue(n[i] >= 0 ? n[i] : std::max(0, project->numSchemeStart()));
    }
    const QSignalBlocker block(m_numbers[4]);
    // The start is not read from the name, so a typed one goes back to the scheme's start after
    // each request.
    m_numbers[4]->setValue(std::max(0, project->numSchemeStart()));
}

void QSetPanelsNameDialog::step(int part, bool increment) {
    Project* project = openProject();
    if (!m_workspace || !project) return;
    m_workspace->stepPanelsName(project->currentSelectedPanelsUuids(), part, increment);
    updateUI();
}

void QSetPanelsNameDialog::set(int part, int number) {
    Project* project = openProject();
    if (!m_workspace || !project) return;
    m_workspace->setPanelsName(project->currentSelectedPanelsUuids(), PanelNumberingType(part), number);
    updateUI();
}

void QSetPanelsNameDialog::number() {
    Project* project = openProject();
    if (!m_workspace || !project) return;
    m_workspace->setPanelsNameSequential(project->currentSelectedPanelsUuids(), m_numbers[4]->value(),
                                         m_restartPerShot->isChecked());
    updateUI();
}
