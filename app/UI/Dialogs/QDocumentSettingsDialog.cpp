#include "UI/Dialogs/QDocumentSettingsDialog.h"
#include "Project.h"
#include "QCustomApplication.h"
#include "UI/Dialogs/ProjectDialogRules.h"
#include "UI/QWidgetUtils.h"
#include "UI/WebLinks.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QUrl>
#include <QVBoxLayout>

using namespace ProjectDialogRules;

namespace {

QComboBox* combo(QWidget* parent, const char* name, const QStringList& texts) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(texts);
    box->setFixedWidth(250);
    return box;
}

} // namespace

QDocumentSettingsDialog::QDocumentSettingsDialog(QWidget* parent, const Project* project)
    : QDialog(parent), m_project(project) {
    setObjectName("DocumentSettingsDialog");
    resize(513, 487);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 20, 20, 20);
    outer->setSpacing(25);

    auto* naming = new QGroupBox(tr("Panel Naming Scheme:"), this);
    naming->setObjectName("groupBox");
    auto* namingForm = new QFormLayout(naming);
    m_preset = combo(naming, "panelNamingPresetComboBox", {presetNamingScheme, tr("Custom")});
    namingForm->addRow(tr("Presets:"), m_preset);
    m_customLabel = new QLabel(tr("Custom:"), naming);
    m_customLabel->setObjectName("label_3");
    m_custom = new QLineEdit(presetNamingScheme, naming);
    m_custom->setObjectName("panelNamingCustomLineEdit");
    m_custom->setFixedWidth(250);
    namingForm->addRow(m_customLabel, m_custom);
    auto* codes = new QLabel(tr("Scheme Element Codes:\n    %ep \t- Episode number.\n    %sc \t- Scene number.\n"
                                "    %sh \t- Shot number.\n    %pn \t- Panel number."),
                             naming);
    codes->setObjectName("label_4");
    codes->setWordWrap(true);
    namingForm->addRow(codes);
    outer->addWidget(naming);

    auto* numbering = new QGroupBox(tr("Panel Numbering Scheme:"), this);
    numbering->setObjectName("groupBox_2");
    auto* numberingForm = new QFormLayout(numbering);
    m_start = combo(numbering, "panelNumberingStartingComboBox", {"0", "1", "10"});
    numberingForm->addRow(tr("Starting:"), m_start);
    m_increment = combo(numbering, "panelNumberingIncreamentComboBox", {"1", "10", "100"});
    numberingForm->addRow(tr("Increment:"), m_increment);
    m_inbetweenLabel = new QLabel(tr("Dynamic in between increments:"), numbering);
    m_inbetweenLabel->setObjectName("dynamicInBetweenIncrementsLabel");
    m_inbetween = new QCheckBox(numbering);
    m_inbetween->setObjectName("dynamicInBetweenIncrementsCheckBox");
    numberingForm->addRow(m_inbetweenLabel, m_inbetween);
    m_padding = combo(numbering, "panelNumberingPaddingComboBox", {"1", "01", "001", "0001"});
    numberingForm->addRow(tr("Padding:"), m_padding);
    outer->addWidget(numbering);
    outer->addStretch(1);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    m_buttons->setObjectName("buttonBox");
    outer->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Form defaults, then the project's values.
    m_startValues = startValues(10);
    m_stepValues = incrementValues();
    m_start->setCurrentIndex(2);
    m_increment->setCurrentIndex(1);
    m_padding->setCurrentIndex(2);
    m_customLabel->setEnabled(false);
    m_custom->setEnabled(false);
    updateUI();
    if (QCustomApplication* app = QCustomApplication::instance()) {
        auto* picture = new QLabel(this);
        picture->setObjectName("label_2");
        app->smallTitlePixmap(picture);
        outer->insertWidget(0, picture);
    }
    connect(m_preset, &QComboBox::currentIndexChanged, this, &QDocumentSettingsDialog::setPanelNamingPresetComboBox);
    connect(m_buttons, &QDialogButtonBox::helpRequested, this, &QDocumentSettingsDialog::setHelpRequested);
}

QDocumentSettingsDialog::~QDocumentSettingsDialog() = default;

void QDocumentSettingsDialog::updateUI() {
    if (!m_project) return;
    const QSignalBlocker b1(m_preset), b2(m_start), b3(m_increment), b4(m_padding), b5(m_inbetween);
    const QString scheme = QString::fromStdString(m_project->namingScheme());
    m_custom->setText(scheme);
    const bool preset = scheme == QLatin1String(presetNamingScheme);
    m_preset->setCurrentIndex(preset ? 0 : 1);
    m_customLabel->setEnabled(!preset);
    m_custom->setEnabled(!preset);

    m_storedStart = m_project->numSchemeStart();
    m_startValues = startValues(m_storedStart);
    if (m_start->count() < int(m_startValues.size())) m_start->addItem(QString::number(m_storedStart));
    m_start->setCurrentIndex(indexOf(m_startValues, m_storedStart));

    m_storedStep = m_project->numSchemeIncreament();
    m_stepValues = valuesWith(incrementValues(), m_storedStep);
    if (m_increment->count() < int(m_stepValues.size())) m_increment->addItem(QString::number(m_storedStep));
    m_increment->setCurrentIndex(indexOf(m_stepValues, m_storedStep));
    // Decided once, by the stored step: picking another step leaves the box.
    const bool inbetween = inbetweenAvailable(m_storedStep);
    m_inbetweenLabel->setEnabled(inbetween);
    m_inbetween->setEnabled(inbetween);
    m_inbetween->setChecked(inbetween && m_project->numSchemeInbetweenIncreament());

    m_storedPadding = m_project->numSchemePadding();
    m_padding->setCurrentIndex(indexOf(paddingValues(), m_storedPadding));
}

void QDocumentSettingsDialog::namingScheme(std::string& scheme) const { scheme = m_custom->text().toStdString(); }

int QDocumentSettingsDialog::numSchemeStart() const {
    return valueOrStored(m_startValues, m_start->currentIndex(), m_storedStart);
}

int QDocumentSettingsDialog::numSchemeIncreament() const {
    return valueOrStored(m_stepValues, m_increment->currentIndex(), m_storedStep);
}

int QDocumentSettingsDialog::numSchemePadding() const {
    return valueOrStored(paddingValues(), m_padding->currentIndex(), m_storedPadding);
}

bool QDocumentSettingsDialog::numSchemeInbetweenIncreament() const { return m_inbetween->isChecked(); }

void QDocumentSettingsDialog::setPanelNamingPresetComboBox(int index) {
    if (index == 0) m_custom->setText(presetNamingScheme);
    m_customLabel->setEnabled(index == 1);
    m_custom->setEnabled(index == 1);
}

void QDocumentSettingsDialog::setHelpRequested() {
    WebLinks::open(WebLinks::Site::Documentation, "Project_Panel_Naming", WebLinks::applicationTeller());
}
