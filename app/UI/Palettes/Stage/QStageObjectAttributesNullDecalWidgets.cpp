/*
 * Provides the forms for two kinds of stage entry, one for nulls and one for decals, on top of a
 * few shared helpers for labels, spin boxes, tooltips and the stage update. Both widgets work
 * alike: updateUI copies an entry's values into the controls, and each setter fetches the selected
 * entry again, checks its type, takes an undo point, writes and updates the stage. Neither widget
 * stores the entry it shows. Each has its own m_ownEditActive flag, which the updateStage helper
 * raises so that a spin box is not refilled by the update its own edit caused.
 */
#include "UI/Palettes/Stage/QStageObjectAttributesNullDecalWidgets.h"
#include "Application.h"
#include "QuillCoreStreams.h"
#include "Stage.h"
#include "StageEntryDecal.h"
#include "StageEntryNull.h"
#include "UI/Palettes/Stage/StageEntryValueCommands.h"
#include "UI/QWidgetUtils.h"
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <ostream>

namespace {

// The minimum width is the same for all rows, which keeps the label column from shrinking with
// short texts. The label belongs to owner, so setTips can find it there by name.
QLabel* rowLabel(QWidget* owner, QGridLayout* grid, int line, const char* name, const QString& text) {
    auto* l = new QLabel(text, owner);
    l->setObjectName(name);
    l->setMinimumWidth(90);
    grid->addWidget(l, line, 0);
    return l;
}

// The order of the calls matters: QDoubleSpinBox rounds its limits to the decimals and clamps a
// value to the range, so decimals come first, then the range, then the value. The constructors
// connect the box only afterwards, so the starting value triggers no edit.
QDoubleSpinBox* spinBox(QWidget* owner, const char* name, int decimals, double high, double step, double value) {
    auto* box = new QDoubleSpinBox(owner);
    box->setObjectName(name);
    box->setDecimals(decimals);
    box->setRange(0, high);
    box->setSingleStep(step);
    box->setValue(value);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    return box;
}

// Each sentence is turned into HTML once and shared by the label and its controls. The widgets are
// looked up by object name below owner, so names must match those set in the constructors; unknown
// names are skipped.
void setTips(QWidget* owner, const std::vector<std::pair<std::vector<const char*>, const char*>>& tips) {
    for (const auto& [names, sentence] : tips) {
        const QString html = moreInfoHtml(QWidget::tr(sentence), "Stage_Tools#Object_Space");
        for (const char* name : names)
            if (auto* w = owner->findChild<QWidget*>(name)) w->setWhatsThis(html);
    }
}

// Takes the caller's flag by reference, so that the widget's updateUI sees it during the call. The
// flag is cleared afterwards whatever guard was. Without an application nothing happens, and the
// entry keeps the value already written.
void updateStage(const StagePaletteContext& context, bool& ownEditActive, bool guard) {
    Application* app = context.application();
    if (!app) return;
    ownEditActive = guard;
    app->updateStage();
    ownEditActive = false;
}

} // namespace

// The signals are connected after the combo box has been filled, because adding its first item
// changes the index from -1 to 0 and would otherwise count as an edit. The context is held by
// reference and must outlive the widget.
QStageObjectAttributesNullWidget::QStageObjectAttributesNullWidget(QWidget* parent, const StagePaletteContext& context)
    : QWidget(parent), m_context(context) {
    setObjectName("StageObjectAttributesNullWidget");
    auto* grid = new QGridLayout(this);
    grid->setSpacing(2);
    grid->setContentsMargins(2, 4, 4, 2);
    rowLabel(this, grid, 0, "nullDisplaySizeLabel", tr("Display Size:"));
    nullDisplaySizeDoubleSpinBox = spinBox(this, "nullDisplaySizeDoubleSpinBox", 1, 9999, 1, 0);
    grid->addWidget(nullDisplaySizeDoubleSpinBox, 0, 1);
    auto* gap = new QWidget(this);
    gap->setObjectName("widget");
    gap->setFixedHeight(4);
    grid->addWidget(gap, 1, 0, 1, 2);
    rowLabel(this, grid, 2, "nullTypeLabel", tr("Type:"));
    nullTypeComboBox = new QComboBox(this);
    nullTypeComboBox->setObjectName("nullTypeComboBox");
    // The index doubles as the enum value, 0 for a group and 1 for a locator, in both updateUI and
    // setNullTypeComboBox. Reordering the items would change what is written.
    nullTypeComboBox->addItems({tr("Group"), tr("Locator")});
    grid->addWidget(nullTypeComboBox, 2, 1);
    connect(nullDisplaySizeDoubleSpinBox, &QDoubleSpinBox::valueChanged, this,
            &QStageObjectAttributesNullWidget::setNullDisplaySizeDoubleSpinBox);
    connect(nullTypeComboBox, &QComboBox::currentIndexChanged, this,
            &QStageObjectAttributesNullWidget::setNullTypeComboBox);
}

void QStageObjectAttributesNullWidget::initTooltips() {
    if (out) *out << "QStageObjectAttributesNullWidget::initTooltips" << std::endl;
    setTips(this, {
                      {{"nullDisplaySizeLabel", "nullDisplaySizeDoubleSpinBox"},
                       "Display Size: Multiplier of preview display object shown in Stage Viewport Previews."},
                      {{"nullTypeLabel", "nullTypeComboBox"},
                       "Null Type: Method used to display Null Object in Stage Viewport and UI Elements."},
                  });
}

// Does nothing for a null entry, or while the display size box is in the middle of its own edit.
void QStageObjectAttributesNullWidget::updateUI(std::shared_ptr<StageEntryNull> entry) {
    if (m_ownEditActive || !entry) return;
    setWidgetValue(nullDisplaySizeDoubleSpinBox, double(entry->nullDisplaySize()), true);
    setWidgetValue(nullTypeComboBox, int(entry->nullType()), true);
}

// Works on the current selection, not on the entry last shown. An unchanged value returns before
// the undo point, so it leaves no undo step and no stage update.
void QStageObjectAttributesNullWidget::setNullDisplaySizeDoubleSpinBox(double value) {
    const std::shared_ptr<StageEntry> entry = m_context.selectedEntry();
    if (!m_context.workspace() || !entry || entry->type() != StageEntryTypeNull) return;
    auto& null = static_cast<StageEntryNull&>(*entry);
    if (double(null.nullDisplaySize()) == value) return;
    addSetStageNullValueUndoPoint(m_context, "setNullDisplaySize");
    null.setNullDisplaySize(float(value));
    // The guard is on because the user may still be typing in the box; the type combo box below
    // passes false and lets the refresh through.
    updateStage(m_context, m_ownEditActive, true);
}

void QStageObjectAttributesNullWidget::setNullTypeComboBox(int index) {
    const std::shared_ptr<StageEntry> entry = m_context.selectedEntry();
    // The index is limited to 0 and 1 before it is cast to the enum; this also drops the -1 that a
    // combo box sends when it has no current item.
    if (!m_context.workspace() || !entry || entry->type() != StageEntryTypeNull || index < 0 || index > 1) return;
    auto& null = static_cast<StageEntryNull&>(*entry);
    if (int(null.nullType()) == index) return;
    addSetStageNullValueUndoPoint(m_context, "setNullType");
    null.setNullType(StageEntryNullType(index));
    updateStage(m_context, m_ownEditActive, false);
}

// The material row is a container with its own layout that spans all three columns, while the UV
// rows sit directly in the grid. It copies the grid's spacing and the label width so that both
// line up.
QStageObjectAttributesDecalWidget::QStageObjectAttributesDecalWidget(QWidget* parent,
                                                                     const StagePaletteContext& context)
    : QWidget(parent), m_context(context) {
    setObjectName("StageObjectAttributesDecalWidget");
    auto* grid = new QGridLayout(this);
    grid->setSpacing(2);
    grid->setContentsMargins(2, 4, 4, 2);
    materialWidget = new QWidget(this);
    materialWidget->setObjectName("materialWidget");
    auto* materialRow = new QHBoxLayout(materialWidget);
    materialRow->setContentsMargins(0, 0, 0, 0);
    materialRow->setSpacing(grid->spacing());
    auto* materialLabel = new QLabel(tr("Material:"), materialWidget);
    materialLabel->setObjectName("materialLabel");
    materialLabel->setMinimumWidth(90);
    materialRow->addWidget(materialLabel);
    materialComboBox = new QComboBox(materialWidget);
    materialComboBox->setObjectName("materialComboBox");
    materialRow->addWidget(materialComboBox, 1);
    grid->addWidget(materialWidget, 0, 0, 1, 3);
    rowLabel(this, grid, 1, "uvOffsetStartLabel", tr("UV Clamp Start:"));
    uvOffsetStartXDoubleSpinBox = spinBox(this, "uvOffsetStartXDoubleSpinBox", 3, 1, 0.1, 0);
    uvOffsetStartYDoubleSpinBox = spinBox(this, "uvOffsetStartYDoubleSpinBox", 3, 1, 0.1, 0);
    grid->addWidget(uvOffsetStartXDoubleSpinBox, 1, 1);
    grid->addWidget(uvOffsetStartYDoubleSpinBox, 1, 2);
    rowLabel(this, grid, 2, "uvOffsetEndLabel", tr("UV Clamp End:"));
    // The end of the window starts at 1 and the start at 0, so before any decal has been shown the
    // boxes cover the full UV range.
    uvOffsetEndXDoubleSpinBox = spinBox(this, "uvOffsetEndXDoubleSpinBox", 3, 1, 0.1, 1);
    uvOffsetEndYDoubleSpinBox = spinBox(this, "uvOffsetEndYDoubleSpinBox", 3, 1, 0.1, 1);
    grid->addWidget(uvOffsetEndXDoubleSpinBox, 2, 1);
    grid->addWidget(uvOffsetEndYDoubleSpinBox, 2, 2);
    // All four boxes lead to setUv: the flag picks the start or the end corner, and the number
    // picks x or y.
    connect(uvOffsetStartXDoubleSpinBox, &QDoubleSpinBox::valueChanged, this, [this](double v) { setUv(false, 0, v); });
    connect(uvOffsetStartYDoubleSpinBox, &QDoubleSpinBox::valueChanged, this, [this](double v) { setUv(false, 1, v); });
    connect(uvOffsetEndXDoubleSpinBox, &QDoubleSpinBox::valueChanged, this, [this](double v) { setUv(true, 0, v); });
    connect(uvOffsetEndYDoubleSpinBox, &QDoubleSpinBox::valueChanged, this, [this](double v) { setUv(true, 1, v); });
}

void QStageObjectAttributesDecalWidget::initTooltips() {
    if (out) *out << "QStageObjectAttributesDecalWidget::initTooltips" << std::endl;
    setTips(this,
            {
                {{"materialLabel", "materialComboBox"},
                 "Material: Current Material used to display Object in Stage Viewport."},
                {{"uvOffsetStartLabel", "uvOffsetStartXDoubleSpinBox", "uvOffsetStartYDoubleSpinBox"},
                 "UV Clamp Start: Value in texture UV space to start crop of textures displayed on Decal Object."},
                {{"uvOffsetEndLabel", "uvOffsetEndXDoubleSpinBox", "uvOffsetEndYDoubleSpinBox"},
                 "UV Clamp End: Value in texture UV space to end crop of textures displayed on Decal Object."},
            });
}

void QStageObjectAttributesDecalWidget::updateUI(std::shared_ptr<StageEntryDecal> entry) {
    if (m_ownEditActive || !entry) return;
    setWidgetValue(uvOffsetStartXDoubleSpinBox, double(entry->uvOffsetStart().x), true);
    setWidgetValue(uvOffsetStartYDoubleSpinBox, double(entry->uvOffsetStart().y), true);
    setWidgetValue(uvOffsetEndXDoubleSpinBox, double(entry->uvOffsetEnd().x), true);
    setWidgetValue(uvOffsetEndYDoubleSpinBox, double(entry->uvOffsetEnd().y), true);
}

// Edits one component of one corner. An axis other than 0 or 1 is not allowed, since it indexes
// both the vector and the two letters of the undo key.
void QStageObjectAttributesDecalWidget::setUv(bool end, int axis, double value) {
    const std::shared_ptr<StageEntry> entry = m_context.selectedEntry();
    if (!m_context.workspace() || !entry || entry->type() != StageEntryTypeDecal) return;
    // A shared pointer is kept here, rather than a plain reference as for nulls, because
    // updateDecal is called with one.
    auto decal = std::static_pointer_cast<StageEntryDecal>(entry);
    G3D::Vector2 v = end ? decal->uvOffsetEnd() : decal->uvOffsetStart();
    if (double(v[axis]) == value) return;
    // The subscript binds tighter than the plus, so a single letter is appended: the end corner
    // with axis 1 gives setUvOffsetEndY. Each component thus has its own key.
    addSetStageDecalValueUndoPoint(m_context, std::string(end ? "setUvOffsetEnd" : "setUvOffsetStart") + "XY"[axis]);
    // Only the local copy changes here. The untouched component is written back with it, as the
    // decal takes a corner as a whole.
    v[axis] = float(value);
    if (end)
        decal->setUvOffsetEnd(v);
    else
        decal->setUvOffsetStart(v);
    // The stage's decal is brought up to date before the general stage update below; without a
    // stage this step is skipped.
    if (Stage* stage = m_context.stage()) stage->updateDecal(decal);
    updateStage(m_context, m_ownEditActive, true);
}
