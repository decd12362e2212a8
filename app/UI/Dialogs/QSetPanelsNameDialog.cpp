#include "UI/Dialogs/QSetPanelsNameDialog.h"
#include "Application.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectPanelManagerUtils.h"
#include "UI/Palettes/PanelActions.h"
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <algorithm>

namespace {

Project* openProject() {
    Application* app = Application::current();
    return app ? app->project() : nullptr;
}

} // namespace

QSetPanelsNameDialog::QSetPanelsNameDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("SetPanelsNameDialog");
    setWindowTitle(tr("Set Panels Name"));
    setWindowFlags(Qt::Tool);
    auto* grid = new QGridLayout(this);
    const QString labels[4] = {tr("Episode:"), tr("Scene:"), tr("Shot:"), tr("Panel:")};
    const char* names[4] = {"episodeSpinBox", "sceneSpinBox", "shotSpinBox", "panelSpinBox"};
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(new QLabel(labels[i], this), i, 0);
        m_numbers[i] = new QSpinBox(this);
        m_numbers[i]->setObjectName(names[i]);
        m_numbers[i]->setRange(0, 65534);
        grid->addWidget(m_numbers[i], i, 1);
        auto* step = new QToolButton(this);
        step->setText(tr("+"));
        step->setObjectName(QString(names[i]).replace("SpinBox", "IncrementToolButton"));
        QSpinBox* box = m_numbers[i];
        connect(step, &QToolButton::released, this, [box] {
            Project* p = openProject();
            box->setValue(box->value() + (p && p->numSchemeIncreament() > 0 ? p->numSchemeIncreament() : 1));
        });
        grid->addWidget(step, i, 2);
        connect(box, &QSpinBox::valueChanged, this, &QSetPanelsNameDialog::updatePreview);
    }
    m_preview = new QLabel(this);
    m_preview->setObjectName("namePreviewLabel");
    grid->addWidget(m_preview, 4, 0, 1, 3);
    auto* set = new QPushButton(tr("Set Name"), this);
    set->setObjectName("setNamePushButton");
    connect(set, &QPushButton::released, this, &QSetPanelsNameDialog::setSetNamePushButton);
    grid->addWidget(set, 5, 0, 1, 3);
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

void QSetPanelsNameDialog::updateUI() {
    Project* project = openProject();
    std::shared_ptr<Panel> panel = project ? project->currentPanel() : nullptr;
    if (!panel) return;
    int n[4] = {-1, -1, -1, -1};
    ProjectPanelManagerUtils(project).getNameNumbering(panel->name(), n[0], n[1], n[2], n[3]);
    // A name off the scheme starts from the scheme's first numbers.
    for (int i = 0; i < 4; ++i) {
        const QSignalBlocker block(m_numbers[i]);
        m_numbers[i]->setValue(n[i] >= 0 ? n[i] : std::max(0, project->numSchemeStart()));
    }
    updatePreview();
}

QString QSetPanelsNameDialog::nameShown() const {
    Project* project = openProject();
    if (!project) return {};
    std::string name;
    ProjectPanelManagerUtils(project).generateName(m_numbers[0]->value(), m_numbers[1]->value(), m_numbers[2]->value(),
                                                   m_numbers[3]->value(), name);
    return QString::fromStdString(name);
}

void QSetPanelsNameDialog::updatePreview() { m_preview->setText(nameShown()); }

void QSetPanelsNameDialog::setSetNamePushButton() {
    const QString name = nameShown();
    if (!name.isEmpty()) PanelActions::renameCurrent(name.toStdString());
}
