/*
 * Builds the form for a project's panel naming pattern and numbering, fills it from the project
 * and hands the picked values back through getters. The constructor lays out the widgets, sets
 * form defaults, runs updateUI to load the project, and only then connects the preset box and the
 * Help button. Box indexes are the link between screen and values: a getter looks up the current
 * index in a value list and falls back on the stored number. OK and Cancel only close the dialog,
 * so the caller has to read the getters and store the result.
 */
#include "UI/Dialogs/QDocumentSettingsDialog.h"
#include "Project.h"
#include "QCustomApplication.h"
#include "UI/Dialogs/ProjectDialogRules.h"
#include "UI/Dialogs/QTextInfoDialog.h"
#include "UI/QWidgetUtils.h"
#include "UI/WebLinks.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpacerItem>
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
    const TitledScrollPage page = buildTitledScrollPage(this, QSize(511, 480));
    QLabel* picture = page.picture;
    QWidget* contents = page.contents;
    auto* stack = new QVBoxLayout(contents);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(25);

    // One row: the label, an expanding gap, the control.
    const auto row = [](QVBoxLayout* rows, QWidget* label, QWidget* control) {
        // The line layout has no parent here; addLayout below hands it to `rows`, which then owns
        // it.
        auto* line = new QHBoxLayout;
        line->addWidget(label);
        line->addStretch(1);
        line->addWidget(control);
        rows->addLayout(line);
    };

    auto* naming = new QGroupBox(tr("Panel Naming Scheme:"), contents);
    naming->setObjectName("groupBox");
    auto* namingRows = new QVBoxLayout(naming);
    // The order matters: updateUI and setPanelNamingPresetComboBox both take index 0 as the preset
    // and index 1 as Custom.
    m_preset = combo(naming, "panelNamingPresetComboBox", {presetNamingScheme, tr("Custom")});
    row(namingRows, new QLabel(tr("Presets:"), naming), m_preset);
    m_customLabel = new QLabel(tr("Custom:"), naming);
    m_customLabel->setObjectName("label_3");
    m_custom = new QLineEdit(presetNamingScheme, naming);
    m_custom->setObjectName("panelNamingCustomLineEdit");
    m_custom->setFixedWidth(250);
    row(namingRows, m_customLabel, m_custom);
    auto* rule = new QFrame(naming);
    rule->setObjectName("line");
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    namingRows->addWidget(rule);
    auto* codes = new QLabel(naming);
    codes->setObjectName("label_4");
    codes->setTextFormat(Qt::RichText);
    // The text passes through tr() with no arguments, so codes such as %ep stay literal. The pre
    // white-space style keeps the tabs that line up the descriptions.
    codes->setText(tr("<html><body style=\"font-family:'Lucida Grande';\"><p>Scheme Element Codes:</p>"
                      "<p style=\"-qt-block-indent:1; white-space:pre;\">%ep \t- Episode number.<br/>"
                      "%sc \t- Scene number.<br/>%sh \t- Shot number.<br/>%pn \t- Panel number.</p></body></html>"));
    codes->setWordWrap(true);
    namingRows->addWidget(codes);
    stack->addWidget(naming);

    auto* numbering = new QGroupBox(tr("Panel Numbering Scheme:"), contents);
    numbering->setObjectName("groupBox_2");
    auto* numberingRows = new QVBoxLayout(numbering);
    // The texts must stay in the order of the startValues list, since numSchemeStart looks the
    // picked index up there. The increment and padding boxes depend on their own lists in the same
    // way.
    m_start = combo(numbering, "panelNumberingStartingComboBox", {"0", "1", "10"});
    row(numberingRows, new QLabel(tr("Starting:"), numbering), m_start);
    m_increment = combo(numbering, "panelNumberingIncreamentComboBox", {"1", "10", "100"});
    row(numberingRows, new QLabel(tr("Increment:"), numbering), m_increment);
    m_inbetweenLabel = new QLabel(tr("Dynamic in between increments:"), numbering);
    m_inbetweenLabel->setObjectName("dynamicInBetweenIncrementsLabel");
    m_inbetweenLabel->setMinimumWidth(50);
    m_inbetweenLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_inbetween = new QCheckBox(numbering);
    m_inbetween->setObjectName("dynamicInBetweenIncrementsCheckBox");
    auto* inbetweenRow = new QHBoxLayout;
    inbetweenRow->addWidget(m_inbetweenLabel);
    inbetweenRow->addSpacerItem(new QSpacerItem(5, 5));
    inbetweenRow->addWidget(m_inbetween);
    // The fixed 230 gap, with the check box and the 5 before it, puts the box about where the 250
    // wide controls of the other rows begin.
    inbetweenRow->addSpacerItem(new QSpacerItem(230, 10, QSizePolicy::Fixed, QSizePolicy::Minimum));
    numberingRows->addLayout(inbetweenRow);
    m_padding = combo(numbering, "panelNumberingPaddingComboBox", {"1", "01", "001", "0001"});
    row(numberingRows, new QLabel(tr("Padding:"), numbering), m_padding);
    stack->addWidget(numbering);
    stack->addStretch(1);

    m_buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, contents);
    m_buttons->setObjectName("buttonBox");
    stack->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Form defaults, then the project's values.
    m_startValues = startValues(10);
    m_stepValues = incrementValues();
    // Index 2 is "10", index 1 is "10" and index 2 is "001". With a null project updateUI returns
    // at once and these defaults are what the dialog shows.
    m_start->setCurrentIndex(2);
    m_increment->setCurrentIndex(1);
    m_padding->setCurrentIndex(2);
    m_customLabel->setEnabled(false);
    m_custom->setEnabled(false);
    updateUI();
    if (QCustomApplication* app = QCustomApplication::instance()) app->smallTitlePixmap(picture);
    // Connected after updateUI, so loading the project in the constructor cannot trigger the slot.
    connect(m_preset, &QComboBox::currentIndexChanged, this, &QDocumentSettingsDialog::setPanelNamingPresetComboBox);
    connect(m_buttons, &QDialogButtonBox::helpRequested, this, &QDocumentSettingsDialog::setHelpRequested);
}

QDocumentSettingsDialog::~QDocumentSettingsDialog() = default;

// Can be called again to reload the project's values; this overwrites what was picked or typed.
// Without a project the form stays as it is.
void QDocumentSettingsDialog::updateUI() {
    if (!m_project) return;
    const QSignalBlocker b1(m_preset), b2(m_start), b3(m_increment), b4(m_padding), b5(m_inbetween);
    const QString scheme = QString::fromStdString(m_project->namingScheme());
    m_custom->setText(scheme);
    // The match is exact and case-sensitive: a pattern that differs from the preset by one space
    // counts as Custom and can be edited.
    const bool preset = scheme == QLatin1String(presetNamingScheme);
    m_preset->setCurrentIndex(preset ? 0 : 1);
    m_customLabel->setEnabled(!preset);
    m_custom->setEnabled(!preset);

    m_storedStart = m_project->numSchemeStart();
    // The list may hold one value more than the box when the stored start is not a standard one.
    // With 3 entries and a list of 4, the stored number is appended, which fits only if the list
    // has it last too.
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
    // A stored in-between flag shows as unchecked when the step does not allow it, and
    // numSchemeInbetweenIncreament then returns false.
    m_inbetween->setChecked(inbetween && m_project->numSchemeInbetweenIncreament());

    // Padding gets no extra entry, unlike start and step; the stored number is kept for
    // numSchemePadding to fall back on.
    m_storedPadding = m_project->numSchemePadding();
    m_padding->setCurrentIndex(indexOf(paddingValues(), m_storedPadding));
}

// Reads the line edit in both modes: it holds the preset text while disabled. The text is not
// checked, so an emptied field gives an empty pattern.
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

// Going back to the preset replaces a typed pattern, so a later switch to Custom starts from the
// preset text. Index -1, an empty selection, leaves the field disabled.
void QDocumentSettingsDialog::setPanelNamingPresetComboBox(int index) {
    if (index == 0) m_custom->setText(presetNamingScheme);
    m_customLabel->setEnabled(index == 1);
    m_custom->setEnabled(index == 1);
}

void QDocumentSettingsDialog::setHelpRequested() {
    WebLinks::open(WebLinks::Site::Documentation, "Project_Panel_Naming", WebLinks::applicationTeller());
}
