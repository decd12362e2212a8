/*
 * Provides a colour button and the dialogs for a swatch, the quick mask, the grids and the onion
 * skins. In the last three, setFromPreferences() loads stored values into the dialog and
 * applyToPreferences() writes them back; OK and Cancel merely close it, so the caller has to apply
 * after an accept. The swatch and quick mask dialogs keep their values in members that slots
 * update during editing, while the other two read their controls when applied. Opacities are
 * fractions from 0 to 1 in the preferences and percentages on screen.
 */
#include "UI/Dialogs/QViewSettingsDialogs.h"
#include "CanvasPreferences.h"
#include "UI/Dialogs/CanvasDialogRules.h"
#include "UI/Dialogs/CanvasDialogSupport.h"
#include "UI/QWidgetUtils.h"
#include "ViewGridsPreferences.h"
#include <QBoxLayout>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <cmath>

namespace {

// Empty both when no picker is installed and when the picker returns no colour, so callers treat
// the two alike and keep the colour they had. The result has three channels; a caller that needs
// alpha has to keep it itself.
std::optional<G3D::Color3> pickColour(QWidget* parent, const G3D::Color3& from) {
    const auto& pick = CanvasDialogServices::shared().pickColour;
    if (!pick) return std::nullopt;
    const std::optional<QColor> chosen = pick(parent, canvasdialog::toQColor(from));
    if (!chosen) return std::nullopt;
    return canvasdialog::fromQColor(*chosen);
}

// Both buttons just close the owner with a result; no values are written here.
QDialogButtonBox* okCancel(QDialog* owner) {
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, owner);
    box->setObjectName("buttonBox");
    QObject::connect(box, &QDialogButtonBox::accepted, owner, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, owner, &QDialog::reject);
    return box;
}

// The box rounds to one decimal, so a stored fraction can come back slightly changed: 0.3333 is
// shown as 33.3% and read back as 0.333. Values outside the range are clamped, so 1.2 would show
// as 100%.
QDoubleSpinBox* percentBox(QWidget* owner, const char* name) {
    auto* box = new QDoubleSpinBox(owner);
    box->setObjectName(name);
    box->setRange(0, 100);
    box->setDecimals(1);
    box->setSingleStep(1);
    box->setSuffix("%");
    // The arrows are hidden, but the arrow keys and the mouse wheel still step by one percent.
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setMinimumWidth(60);
    return box;
}

QLabel* rightLabel(const QString& text, QWidget* owner) {
    auto* label = new QLabel(text, owner);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

// ---- Colour button ----------------------------------------------------------------------

QColourToolButton::QColourToolButton(QWidget* parent) : QToolButton(parent) {
    setMinimumWidth(110);
    setToolTip(tr("Choose the colour"));
    connect(this, &QToolButton::released, this, &QColourToolButton::choose);
    // Paints the starting colour; without this the button would have no colour on its face until
    // the first setColour().
    setColour(m_colour);
}

// Stores and paints together, so the face and m_colour stay in step. No colourChosen is emitted
// here, which lets a dialog load its values without this looking like a choice by the user.
void QColourToolButton::setColour(const G3D::Color3& c) {
    m_colour = c;
    setStyleSheet(canvasdialog::colourButtonStyle("QToolButton", canvasdialog::toQColor(c), false));
}

void QColourToolButton::choose() {
    // The picker gets the window as its parent rather than the button, whose style sheet would
    // otherwise cascade into its child widgets.
    if (const std::optional<G3D::Color3> chosen = pickColour(window(), m_colour)) {
        // The new colour is stored before the signal goes out, so a listener finds it already in
        // place.
        setColour(*chosen);
        emit colourChosen();
    }
}

// ---- Swatch colour ----------------------------------------------------------------------

QEditColorDialog::QEditColorDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("editColorDialog");
    setWindowTitle("Dialog");
    resize(504, 125);
    // Fixes the height alone; the width can still be changed, and the label field takes the extra
    // room.
    setFixedHeight(125);
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(10);
    auto* row = new QHBoxLayout;
    row->setSpacing(25);
    pushButton = new QPushButton(this);
    pushButton->setObjectName("pushButton");
    pushButton->setFixedSize(60, 60);
    pushButton->setToolTip(tr("Choose the swatch colour"));
    row->addWidget(pushButton);
    auto* column = new QVBoxLayout;
    column->setSpacing(3);
    auto* label = new QLabel(tr("Colour Label:"), this);
    label->setObjectName("label");
    label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    lineEdit = new QLineEdit(this);
    lineEdit->setObjectName("lineEdit");
    column->addWidget(label);
    column->addWidget(lineEdit);
    row->addLayout(column, 1);
    outer->addLayout(row);
    buttonBox = okCancel(this);
    outer->addWidget(buttonBox);
    connect(pushButton, &QPushButton::released, this, &QEditColorDialog::setPushButton);
    // textEdited fires for the user's typing but not for setText(), so updateUI() doesn't call
    // setLineEdit() back.
    connect(lineEdit, &QLineEdit::textEdited, this, &QEditColorDialog::setLineEdit);
    // Shows the members' starting values. Code that changes color or colorLabel later has to call
    // updateUI() for the controls to follow.
    updateUI();
}

void QEditColorDialog::updateUI() {
    lineEdit->setText(QString::fromStdString(colorLabel));
    pushButton->setStyleSheet(canvasdialog::colourButtonStyle("QPushButton", canvasdialog::toQColor(color), true));
}

// updateUI() rewrites the label field as well as the button. Typed text survives picking a colour
// because setLineEdit() has already stored each edit in colorLabel.
void QEditColorDialog::setPushButton() {
    if (const std::optional<G3D::Color3> chosen = pickColour(this, color)) {
        color = *chosen;
        updateUI();
    }
}

void QEditColorDialog::setLineEdit(const QString& text) { colorLabel = text.toStdString(); }

// ---- Quick mask -------------------------------------------------------------------------

QQuickMaskViewSettings::QQuickMaskViewSettings(QWidget* parent) : QDialog(parent) {
    setObjectName("quickMaskViewSettingsDialog");
    setWindowTitle(tr("Quick Mask View Settings:"));
    resize(503, 305);
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(10);
    outer->setContentsMargins(15, 15, 15, 15);
    auto* first = new QHBoxLayout;
    auto* indicates = rightLabel(tr("Indicates:"), this);
    indicates->setObjectName("label_17");
    indicates->setMinimumWidth(50);
    comboBox = new QComboBox(this);
    comboBox->setObjectName("comboBox");
    // The order matters: setComboBox() and updateUI() both take index 1 to mean the masked area.
    comboBox->addItems({tr("Selected Area"), tr("Masked Area")});
    comboBox->setFixedWidth(175);
    first->addWidget(indicates);
    first->addStretch(1);
    first->addWidget(comboBox);
    outer->addLayout(first);
    auto* second = new QHBoxLayout;
    auto* colourLabel = rightLabel(tr("Colour & Opacity:"), this);
    colourLabel->setObjectName("label_16");
    colourLabel->setMinimumWidth(50);
    toolButton = new QToolButton(this);
    toolButton->setObjectName("toolButton");
    toolButton->setMinimumWidth(110);
    toolButton->setToolTip(tr("Choose the quick mask colour"));
    doubleSpinBox = percentBox(this, "doubleSpinBox");
    // Set before the connections below, so this starting value doesn't reach setDoubleSpinBox()
    // and the opacity member keeps its own default.
    doubleSpinBox->setValue(50);
    second->addWidget(colourLabel);
    second->addStretch(1);
    second->addWidget(toolButton);
    second->addWidget(doubleSpinBox);
    outer->addLayout(second);
    outer->addStretch(1);
    auto* line = new QFrame(this);
    line->setObjectName("line");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    outer->addWidget(line);
    outer->addStretch(1);
    buttonBox = okCancel(this);
    outer->addWidget(buttonBox);
    connect(toolButton, &QToolButton::released, this, &QQuickMaskViewSettings::setToolButton);
    // This signal and valueChanged below also fire when code changes the controls, so updateUI()
    // reaches the slots too.
    connect(comboBox, &QComboBox::currentIndexChanged, this, &QQuickMaskViewSettings::setComboBox);
    connect(doubleSpinBox, &QDoubleSpinBox::valueChanged, this, &QQuickMaskViewSettings::setDoubleSpinBox);
    // Just the button is painted from its member here; the list and the opacity box first follow
    // theirs when updateUI() runs.
    toolButton->setStyleSheet(canvasdialog::colourButtonStyle("QToolButton", canvasdialog::toQColor(color), false));
}

// All three members are loaded before the controls are touched, because the controls' signals
// write back into the members.
void QQuickMaskViewSettings::setFromPreferences(const CanvasPreferences& preferences) {
    color = preferences.quickMaskColor();
    opacity = preferences.quickMaskOpacity();
    showAsMask = preferences.quickMaskShowAsMask();
    updateUI();
}

// Writes the members, not the controls. The members already change while the user edits, so after
// a cancel they may differ from the preferences, which stay as they were unless this is called.
void QQuickMaskViewSettings::applyToPreferences(CanvasPreferences& preferences) const {
    preferences.setQuickMaskColor(color);
    preferences.setQuickMaskOpacity(opacity);
    preferences.setQuickMaskShowAsMask(showAsMask);
}

void QQuickMaskViewSettings::updateUI() {
    toolButton->setStyleSheet(canvasdialog::colourButtonStyle("QToolButton", canvasdialog::toQColor(color), false));
    // A changed value comes back through setDoubleSpinBox() after the box has rounded it. Loading
    // 0.3333 sets the box to 33.3, and the opacity member then becomes 0.333 without any edit by
    // the user.
    doubleSpinBox->setValue(double(opacity) * 100.0);
    comboBox->setCurrentIndex(showAsMask ? 1 : 0);
}

// With no colour chosen, neither the member nor the button changes.
void QQuickMaskViewSettings::setToolButton() {
    if (const std::optional<G3D::Color3> chosen = pickColour(this, color)) {
        color = *chosen;
        updateUI();
    }
}

// Any index other than 1, including the -1 of an empty selection, means the selected area.
void QQuickMaskViewSettings::setComboBox(int index) { showAsMask = index == 1; }
// Turns the percentage back into a fraction: 25% is stored as 0.25.
void QQuickMaskViewSettings::setDoubleSpinBox(double value) { opacity = float(value / 100.0); }

// ---- Grids ------------------------------------------------------------------------------

QProjectGridsDialog::QProjectGridsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("projectGridsDialog");
    setWindowTitle(canvasdialog::productName() + tr(": Grids Settings"));
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(10);
    outer->setContentsMargins(15, 15, 15, 15);
    auto* grid = new QGridLayout;
    subdivisionsSpinBox = new QSpinBox(this);
    subdivisionsSpinBox->setObjectName("subdivisionsSpinBox");
    // The box clamps what it is given, and applyToPreferences() reads the box. A stored count of
    // 100 would therefore show as 64 and be written back as 64.
    subdivisionsSpinBox->setRange(1, 64);
    subdivisionsSpinBox->setSuffix(tr(" cells"));
    subdivisionColorToolButton = new QColourToolButton(this);
    subdivisionColorToolButton->setObjectName("subdivisionColorToolButton");
    subdivisionOpacitySpinBox = percentBox(this, "subdivisionOpacitySpinBox");
    measuredSpinBox = new QSpinBox(this);
    measuredSpinBox->setObjectName("measuredSpinBox");
    // Clamps in the same way: a stored spacing of 1 becomes 2.
    measuredSpinBox->setRange(2, 10000);
    measuredSpinBox->setSuffix(tr(" pixels"));
    measuredColorToolButton = new QColourToolButton(this);
    measuredColorToolButton->setObjectName("measuredColorToolButton");
    measuredOpacitySpinBox = percentBox(this, "measuredOpacitySpinBox");
    grid->addWidget(rightLabel(tr("Subdivisions:"), this), 0, 0);
    grid->addWidget(subdivisionsSpinBox, 0, 1);
    grid->addWidget(rightLabel(tr("Subdivision Colour & Opacity:"), this), 1, 0);
    grid->addWidget(subdivisionColorToolButton, 1, 1);
    grid->addWidget(subdivisionOpacitySpinBox, 1, 2);
    grid->addWidget(rightLabel(tr("Measured Spacing:"), this), 2, 0);
    grid->addWidget(measuredSpinBox, 2, 1);
    grid->addWidget(rightLabel(tr("Measured Colour & Opacity:"), this), 3, 0);
    grid->addWidget(measuredColorToolButton, 3, 1);
    grid->addWidget(measuredOpacitySpinBox, 3, 2);
    outer->addLayout(grid);
    outer->addStretch(1);
    buttonBox = okCancel(this);
    outer->addWidget(buttonBox);
}

// The controls are the dialog's state, so this has to run before applyToPreferences(); otherwise
// their starting values would replace the stored grids.
void QProjectGridsDialog::setFromPreferences(const ViewGridsPreferences& grids, bool stage) {
    (void)stage; // Both grids apply to the stage views too.
    subdivisionsSpinBox->setValue(grids.subdivisions);
    // Each stored colour is split over two controls, with red, green and blue on the button and
    // alpha in the percent box. An alpha of 0.25 shows as 25%.
    subdivisionColorToolButton->setColour(grids.subdivisionColor.rgb());
    subdivisionOpacitySpinBox->setValue(double(grids.subdivisionColor.a) * 100.0);
    measuredSpinBox->setValue(grids.measuredSpacing);
    measuredColorToolButton->setColour(grids.measuredColor.rgb());
    measuredOpacitySpinBox->setValue(double(grids.measuredColor.a) * 100.0);
}

void QProjectGridsDialog::applyToPreferences(ViewGridsPreferences& grids) const {
    grids.subdivisions = subdivisionsSpinBox->value();
    grids.measuredSpacing = measuredSpinBox->value();
    // Joins the button's colour and the percentage into one four-channel colour again, undoing the
    // split made on loading: 25% becomes an alpha of 0.25.
    grids.subdivisionColor =
        G3D::Color4(subdivisionColorToolButton->colour(), float(subdivisionOpacitySpinBox->value() / 100.0));
    grids.measuredColor =
        G3D::Color4(measuredColorToolButton->colour(), float(measuredOpacitySpinBox->value() / 100.0));
}

// ---- Onion skins ------------------------------------------------------------------------

QOnionSkinSettingsDialog::QOnionSkinSettingsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("onionSkinSettingsDialog");
    setWindowTitle(canvasdialog::productName() + tr(": Onion Skin Settings"));
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(10);
    outer->setContentsMargins(15, 15, 15, 15);
    // Index 0 is the previous side and 1 the next. The names, the titles, sides, m_alpha and the
    // record arrays in the two methods below share this order and have to change together.
    const char* prefixes[2] = {"previous", "next"};
    const QString titles[2] = {tr("Previous Panels"), tr("Next Panels")};
    for (int i = 0; i < 2; ++i) {
        auto* group = new QGroupBox(titles[i], this);
        group->setObjectName(QString(prefixes[i]) + "GroupBox");
        auto* grid = new QGridLayout(group);
        Side& s = sides[i];
        s.modeComboBox = new QComboBox(group);
        s.modeComboBox->setObjectName(QString(prefixes[i]) + "ModeComboBox");
        // The entry's index is what gets stored as the mode, so reordering the entries would
        // change the meaning of saved preferences.
        s.modeComboBox->addItems({tr("Colourise"), tr("Original Colours")});
        s.startingSpinBox = percentBox(group, "startingSpinBox");
        // Replaces the name given by percentBox(), so the two groups' boxes can be told apart:
        // "previousStartingSpinBox" and "nextStartingSpinBox".
        s.startingSpinBox->setObjectName(QString(prefixes[i]) + "StartingSpinBox");
        s.reductionSpinBox = percentBox(group, "reductionSpinBox");
        s.reductionSpinBox->setObjectName(QString(prefixes[i]) + "ReductionSpinBox");
        s.colorToolButton = new QColourToolButton(group);
        s.colorToolButton->setObjectName(QString(prefixes[i]) + "ColorToolButton");
        grid->addWidget(rightLabel(tr("Mode:"), group), 0, 0);
        grid->addWidget(s.modeComboBox, 0, 1);
        grid->addWidget(rightLabel(tr("Starting Opacity:"), group), 1, 0);
        grid->addWidget(s.startingSpinBox, 1, 1);
        grid->addWidget(rightLabel(tr("Opacity Reduction:"), group), 2, 0);
        grid->addWidget(s.reductionSpinBox, 2, 1);
        grid->addWidget(rightLabel(tr("Colour:"), group), 3, 0);
        grid->addWidget(s.colorToolButton, 3, 1);
        outer->addWidget(group);
    }
    outer->addStretch(1);
    buttonBox = okCancel(this);
    outer->addWidget(buttonBox);
}

void QOnionSkinSettingsDialog::setFromPreferences(const CanvasPreferences& preferences) {
    const CanvasOnionskinPreferences* records[2] = {&preferences.onionskinPrev(), &preferences.onionskinNext()};
    for (int i = 0; i < 2; ++i) {
        const CanvasOnionskinPreferences& r = *records[i];
        // A mode other than 1 shows as the first entry. Since applying writes the index, a stored
        // mode of 2 would come back as 0.
        sides[i].modeComboBox->setCurrentIndex(r.mode == 1 ? 1 : 0);
        sides[i].startingSpinBox->setValue(double(r.opacityStarting) * 100.0);
        sides[i].reductionSpinBox->setValue(double(r.opacityReduction) * 100.0);
        sides[i].colorToolButton->setColour(r.colorisation.rgb());
        // No control shows this alpha, so it is set aside here for applyToPreferences() to put
        // back.
        m_alpha[i] = r.colorisation.a;
    }
}

// Expects setFromPreferences() to have run on this dialog, since the controls and m_alpha are
// written out as they stand.
void QOnionSkinSettingsDialog::applyToPreferences(CanvasPreferences& preferences) const {
    // These point at the records inside the preferences, so the assignments through `r` change
    // them directly and no setter is called.
    CanvasOnionskinPreferences* records[2] = {&preferences.onionskinPrev(), &preferences.onionskinNext()};
    for (int i = 0; i < 2; ++i) {
        CanvasOnionskinPreferences& r = *records[i];
        r.mode = sides[i].modeComboBox->currentIndex();
        r.opacityStarting = float(sides[i].startingSpinBox->value() / 100.0);
        r.opacityReduction = float(sides[i].reductionSpinBox->value() / 100.0);
        // The colour comes from the button and the alpha from the loaded record, so choosing a new
        // colour leaves the stored alpha unchanged: with 0.5 loaded, any chosen colour is written
        // with 0.5.
        r.colorisation = G3D::Color4(sides[i].colorToolButton->colour(), m_alpha[i]);
    }
}
