#include "UI/Dialogs/QFillDialog.h"
#include "Application.h"
#include "CanvasToolsSettings.h"
#include "UI/Dialogs/CanvasDialogRules.h"
#include "UI/Dialogs/CanvasDialogSupport.h"
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>

namespace {

void fillColourEntries(QComboBox* combo) {
    combo->addItem(QObject::tr("Current Colour"));
    combo->insertSeparator(1);
    combo->addItem(QObject::tr("White"));
    combo->addItem(QObject::tr("50% Grey"));
    combo->addItem(QObject::tr("Black"));
    combo->insertSeparator(5);
    combo->addItem(QObject::tr("Custom..."));
}

// A stored index (the default when none is stored); -1 when it names no entry.
int restoredIndex(const QSettings& settings, const char* key, const QComboBox* combo, int fallback) {
    return canvasdialog::storedIndex(settings.value(key, fallback).toInt(), combo->count());
}

QCheckBox* checkBox(QWidget* owner, const char* name) {
    auto* box = new QCheckBox(owner);
    box->setObjectName(name);
    return box;
}

QComboBox* comboBox(QWidget* owner, const char* name) {
    auto* box = new QComboBox(owner);
    box->setObjectName(name);
    return box;
}

QDialogButtonBox* helpButtonBox(QDialog* owner) {
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, owner);
    box->setObjectName("buttonBox");
    QObject::connect(box, &QDialogButtonBox::accepted, owner, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, owner, &QDialog::reject);
    return box;
}

} // namespace

// ---- Colour choice ----------------------------------------------------------------------

QFillColourChoice::QFillColourChoice(QDialog* dialog, QComboBox* combo)
    : QObject(dialog), customColour(currentToolColour()), m_dialog(dialog), m_combo(combo) {}

G3D::Color3 QFillColourChoice::currentToolColour() {
    Application* app = Application::current();
    const std::shared_ptr<CanvasToolsSettings> tools = app ? app->canvasToolsSettings() : nullptr;
    return tools ? tools->currentToolColorRGB() : G3D::Color3::white();
}

const G3D::Color3& QFillColourChoice::fillColor() const {
    m_answer = canvasdialog::fillColour(m_combo->currentIndex(), currentToolColour(), customColour);
    return m_answer;
}

void QFillColourChoice::setColourComboBox(int index) {
    if (index != canvasdialog::Custom) return;
    const auto& pick = CanvasDialogServices::shared().pickColour;
    if (!pick) return;
    if (const std::optional<QColor> chosen = pick(m_dialog, canvasdialog::toQColor(customColour)))
        customColour = canvasdialog::fromQColor(*chosen);
}

// ---- Fill -------------------------------------------------------------------------------

QFillDialog::QFillDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("FillDialog");
    QBoxLayout* rows = canvasdialog::buildFrame(this, 400);
    setWindowTitle(canvasdialog::productName() + tr(": Fill"));
    colourComboBox = comboBox(this, "colourComboBox");
    fillColourEntries(colourComboBox);
    behindCheckBox = checkBox(this, "behindCheckBox");
    newLayerCheckBox = checkBox(this, "newLayerCheckBox");
    canvasdialog::addRow(rows, this, tr("Fill Colour:"), colourComboBox);
    canvasdialog::addRow(rows, this, tr("Behind:"), behindCheckBox);
    canvasdialog::addRow(rows, this, tr("New Layer:"), newLayerCheckBox);
    rows->addStretch(1);
    buttonBox = helpButtonBox(this);
    rows->addWidget(buttonBox);

    const QSettings settings;
    colourComboBox->setCurrentIndex(restoredIndex(settings, "UI/Fill/colourComboBox", colourComboBox, 0));
    behindCheckBox->setChecked(settings.value("UI/Fill/behindCheckBox", false).toBool());
    newLayerCheckBox->setChecked(settings.value("UI/Fill/newLayerCheckBox", true).toBool());

    m_colour = new QFillColourChoice(this, colourComboBox);
    connect(colourComboBox, &QComboBox::currentIndexChanged, m_colour, &QFillColourChoice::setColourComboBox);
    connect(buttonBox, &QDialogButtonBox::clicked, this, &QFillDialog::setButtonBox);
}

bool QFillDialog::behind() const { return behindCheckBox->isChecked(); }
bool QFillDialog::newLayer() const { return newLayerCheckBox->isChecked(); }

void QFillDialog::setButtonBox(QAbstractButton* button) {
    if (button == buttonBox->button(QDialogButtonBox::Help)) canvasdialog::openHelp("Fill");
}

void QFillDialog::done(int r) {
    QSettings settings;
    settings.setValue("UI/Fill/colourComboBox", colourComboBox->currentIndex());
    settings.setValue("UI/Fill/behindCheckBox", behindCheckBox->isChecked());
    settings.setValue("UI/Fill/newLayerCheckBox", newLayerCheckBox->isChecked());
    QDialog::done(r);
}

// ---- Quick matte fill -------------------------------------------------------------------

QSmartFillDialog::QSmartFillDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("SmartFillDialog");
    QBoxLayout* rows = canvasdialog::buildFrame(this, 520);
    setWindowTitle(canvasdialog::productName() + tr(": Quick Matte Fill"));
    gapSpinBox = new QSpinBox(this);
    gapSpinBox->setObjectName("gapSpinBox");
    gapSpinBox->setRange(0, 500);
    gapSpinBox->setSingleStep(2);
    gapSpinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    gapSpinBox->setSuffix(tr(" pixels"));
    gapSpinBox->setMinimumWidth(110);
    colourComboBox = comboBox(this, "colourComboBox");
    fillColourEntries(colourComboBox);
    useCanvasBoundaryCheckBox = checkBox(this, "useCanvasBoundaryCheckBox");
    modeComboBox = comboBox(this, "modeComboBox");
    modeComboBox->addItems({tr("Improved"), tr("Classic (Quillmere 5.0)")});
    newLayerCheckBox = checkBox(this, "newLayerCheckBox");
    targetComboBox = comboBox(this, "targetComboBox");
    targetComboBox->addItems({tr("Current Panel - Selected Layer(s)"),
                              tr("Selected Panels - Current Panel Selected Layer(s)"),
                              tr("Selected Panels - Target Panels Selected Layer(s)")});
    canvasdialog::addRow(rows, this, tr("Close Line Gaps Limit:"), gapSpinBox);
    canvasdialog::addRow(rows, this, tr("Fill Colour:"), colourComboBox);
    canvasdialog::addRow(rows, this, tr("Use Canvas Boundary:"), useCanvasBoundaryCheckBox);
    canvasdialog::addRow(rows, this, tr("Mode:"), modeComboBox);
    canvasdialog::addRow(rows, this, tr("Fill As New Layer:"), newLayerCheckBox);
    canvasdialog::addLine(rows, this, "line");
    canvasdialog::addRow(rows, this, tr("Target Panels:"), targetComboBox);
    rows->addStretch(1);
    buttonBox = helpButtonBox(this);
    rows->addWidget(buttonBox);

    const QSettings settings;
    gapSpinBox->setValue(std::clamp(settings.value("UI/SmartFill/gapSpinBox", 100).toInt(), 0, 500));
    colourComboBox->setCurrentIndex(restoredIndex(settings, "UI/SmartFill/colourComboBox", colourComboBox, 0));
    useCanvasBoundaryCheckBox->setChecked(settings.value("UI/SmartFill/useCanvasBoundaryCheckBox", true).toBool());
    modeComboBox->setCurrentIndex(restoredIndex(settings, "UI/SmartFill/modeComboBox", modeComboBox, 0));
    newLayerCheckBox->setChecked(settings.value("UI/SmartFill/newLayerCheckBox", true).toBool());
    targetComboBox->setCurrentIndex(restoredIndex(settings, "UI/SmartFill/targetComboBox", targetComboBox, 0));

    m_colour = new QFillColourChoice(this, colourComboBox);
    connect(colourComboBox, &QComboBox::currentIndexChanged, m_colour, &QFillColourChoice::setColourComboBox);
    connect(buttonBox, &QDialogButtonBox::clicked, this, &QSmartFillDialog::setButtonBox);
}

int QSmartFillDialog::gapLimit() const { return canvasdialog::smartFillGapLimit(gapSpinBox->value(), mode()); }
int QSmartFillDialog::mode() const { return modeComboBox->currentIndex(); }
bool QSmartFillDialog::newLayer() const { return newLayerCheckBox->isChecked(); }
bool QSmartFillDialog::useCanvasBoundary() const { return useCanvasBoundaryCheckBox->isChecked(); }
int QSmartFillDialog::target() const { return targetComboBox->currentIndex(); }

void QSmartFillDialog::setButtonBox(QAbstractButton* button) {
    if (button == buttonBox->button(QDialogButtonBox::Help)) canvasdialog::openHelp("Smart_Fill");
}

void QSmartFillDialog::done(int r) {
    QSettings settings;
    settings.setValue("UI/SmartFill/gapSpinBox", gapSpinBox->value());
    settings.setValue("UI/SmartFill/colourComboBox", colourComboBox->currentIndex());
    settings.setValue("UI/SmartFill/newLayerCheckBox", newLayerCheckBox->isChecked());
    settings.setValue("UI/SmartFill/useCanvasBoundaryCheckBox", useCanvasBoundaryCheckBox->isChecked());
    settings.setValue("UI/SmartFill/modeComboBox", modeComboBox->currentIndex());
    settings.setValue("UI/SmartFill/targetComboBox", targetComboBox->currentIndex());
    QDialog::done(r);
}
