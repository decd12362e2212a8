#include "UI/Dialogs/QNewProjectDialog.h"
#include "Application.h"
#include "PanelResolutionDefaults.h"
#include "QFileAccessUtils.h"
#include "UI/Dialogs/ProjectFolderForm.h"
#include "UI/QMessageBoxPresenter.h"
#include "UI/Workspaces/WorkspaceRules.h"
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>

QNewProjectDialog::QNewProjectDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("QNewProjectDialog");
    auto* form = new QFormLayout(this);

    const ProjectFolderForm::Fields fields = ProjectFolderForm::addFields(this, form);
    projectNameLineEdit = fields.name;
    parentDirectoryLineEdit = fields.parent;
    m_defaultParent = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    parentDirectoryLineEdit->setText(QSettings().value(parentDirectoryKey, m_defaultParent).toString());

    resolutionComboBox = new QComboBox(this);
    resolutionComboBox->setObjectName("resolutionComboBox");
    const PanelResolutionDefaults presets;
    for (const PanelResolutionDefaults::Entry& e : presets.entries()) {
        if (e.separator) continue;
        resolutionComboBox->addItem(
            QString::asprintf("%dx%d - %s", e.width, e.height, QString::fromStdString(e.name).toUtf8().constData()));
        m_presetSizes.emplace_back(e.width, e.height);
    }
    resolutionComboBox->addItem(tr("Custom"));
    form->addRow(tr("Panel Size:"), resolutionComboBox);

    auto* sizeRow = new QHBoxLayout;
    resolutionLabel = new QLabel(tr("Width x Height:"), this);
    resolutionLabel->setObjectName("resolutionLabel");
    resolutionXLineEdit = new QLineEdit("1920", this);
    resolutionXLineEdit->setObjectName("resolutionXLineEdit");
    resolutionYLineEdit = new QLineEdit("1080", this);
    resolutionYLineEdit->setObjectName("resolutionYLineEdit");
    // Panels beyond this would not fit in memory as canvases anyway.
    for (QLineEdit* e : {resolutionXLineEdit, resolutionYLineEdit}) e->setValidator(new QIntValidator(1, 16384, e));
    sizeRow->addWidget(resolutionLabel);
    sizeRow->addWidget(resolutionXLineEdit);
    sizeRow->addWidget(resolutionYLineEdit);
    form->addRow(QString(), sizeRow);
    connect(resolutionComboBox, &QComboBox::currentIndexChanged, this, &QNewProjectDialog::resolutionChosen);
    const int preset = presets.defaultIdx(1920, 1080);
    int row = 0;
    // defaultIdx counts separators; the combo box does not list them.
    for (int i = 0; i < preset && i < int(presets.size()); ++i)
        if (!presets[size_t(i)].separator) ++row;
    resolutionComboBox->setCurrentIndex(preset >= 0 ? row : resolutionComboBox->count() - 1);
    resolutionChosen(resolutionComboBox->currentIndex());

    framesPerSecondsDoubleSpinBox = new QDoubleSpinBox(this);
    framesPerSecondsDoubleSpinBox->setObjectName("framesPerSecondsDoubleSpinBox");
    framesPerSecondsDoubleSpinBox->setRange(1, 120);
    framesPerSecondsDoubleSpinBox->setValue(24);
    form->addRow(tr("Frames per Second:"), framesPerSecondsDoubleSpinBox);

    auto* previewRow = new QHBoxLayout;
    previewResolutionDoubleSpinBox = new QDoubleSpinBox(this);
    previewResolutionDoubleSpinBox->setObjectName("previewResolutionDoubleSpinBox");
    previewResolutionDoubleSpinBox->setRange(1, 4096);
    previewResolutionDoubleSpinBox->setValue(320);
    previewResolutionUnitTypeComboBox = new QComboBox(this);
    previewResolutionUnitTypeComboBox->setObjectName("previewResolutionUnitTypeComboBox");
    previewResolutionUnitTypeComboBox->addItems({tr("Pixels"), tr("Percent")});
    previewRow->addWidget(previewResolutionDoubleSpinBox);
    previewRow->addWidget(previewResolutionUnitTypeComboBox);
    form->addRow(tr("Preview Size:"), previewRow);

    panelDirectoryLineEdit = new QLineEdit("Panels", this);
    panelDirectoryLineEdit->setObjectName("panelDirectoryLineEdit");
    form->addRow(tr("Panel Folder:"), panelDirectoryLineEdit);
    localAssetsDirectoryLineEdit = new QLineEdit("Assets", this);
    localAssetsDirectoryLineEdit->setObjectName("localAssetsDirectoryLineEdit");
    form->addRow(tr("Local Assets Folder:"), localAssetsDirectoryLineEdit);

    ProjectFolderForm::addButtons(this, form);
    projectNameLineEdit->setFocus();
}

QNewProjectDialog::~QNewProjectDialog() = default;

void QNewProjectDialog::resolutionChosen(int index) {
    const bool custom = index < 0 || index >= int(m_presetSizes.size());
    if (!custom) {
        resolutionXLineEdit->setText(QString::number(m_presetSizes[size_t(index)].first));
        resolutionYLineEdit->setText(QString::number(m_presetSizes[size_t(index)].second));
    }
    resolutionLabel->setEnabled(custom);
    resolutionXLineEdit->setEnabled(custom);
    resolutionYLineEdit->setEnabled(custom);
}

NewProjectRequest QNewProjectDialog::request() const {
    NewProjectRequest r;
    r.name = projectNameLineEdit->text().trimmed().toStdString();
    r.parentFolder = QDir::cleanPath(parentDirectoryLineEdit->text().trimmed()).toStdString();
    r.width = std::max(1, resolutionXLineEdit->text().toInt());
    r.height = std::max(1, resolutionYLineEdit->text().toInt());
    r.framesPerSecond = framesPerSecondsDoubleSpinBox->value();
    r.previewSize = float(previewResolutionDoubleSpinBox->value());
    r.previewUnit = previewResolutionUnitTypeComboBox->currentIndex() == 0 ? 0 : 1;
    r.panelFolder = panelDirectoryLineEdit->text().trimmed().toStdString();
    r.assetsFolder = localAssetsDirectoryLineEdit->text().trimmed().toStdString();
    return r;
}

QString QNewProjectDialog::refusal() const {
    const NewProjectRequest r = request();
    return ProjectFolderForm::refusal(r.name, parentDirectoryLineEdit->text(), legalProjectName(r.name));
}

void QNewProjectDialog::accept() {
    QSettings().setValue(parentDirectoryKey, parentDirectoryLineEdit->text().trimmed());
    if (std::shared_ptr<FileAccessUtils> access = programFileAccess())
        if (!access->allowFolder(request().parentFolder,
                                 "Comfirm 'Project Folder Location' to Create New Project:", false))
            return;
    // Fresh accounts often have no Documents folder yet: the offered default
    // is made on acceptance, a folder the person chose must exist.
    const NewProjectRequest wanted = request();
    const QString parent = QString::fromStdString(wanted.parentFolder);
    if (!wanted.name.empty() && !m_defaultParent.isEmpty() && parent == m_defaultParent && !QFileInfo::exists(parent))
        QDir().mkpath(parent);
    const QString why = refusal();
    if (!why.isEmpty()) {
        ProjectFolderForm::showRefusal(windowTitle(), why, m_messages);
        return;
    }
    QDialog::accept();
}

std::optional<NewProjectRequest> QNewProjectDialog::ask(const QString& productName) {
    QNewProjectDialog dialog;
    ProjectFolderForm::presentAsProgramDialog(&dialog, productName + ": New Project");
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.request();
}
