/*
 * Shows seven vector rows and a rotation order for a stage entry and writes edits back to the
 * selected one. The rowSpecs table drives the widgets, undo keys and reset values, while
 * rowVector() and setRowVector() tie a row index to the entry's attributes. A typed value goes to
 * setRowValue(), which records an undo point, writes the entry and lets refreshAfterEdit() tell
 * the rest of the application; the rotation order goes through a command instead. updateUI()
 * carries values the other way and stands still while a typed edit is being sent round.
 */
#include "UI/Palettes/Stage/QStageObjectTransformsWidget.h"
#include "Application.h"
#include "QuillCoreStreams.h"
#include "StageEntry.h"
#include "StageEntryAttributeCommands.h"
#include "UI/Palettes/QPaletteWidget.h"
#include "UI/Palettes/Stage/StageAngleRules.h"
#include "UI/Palettes/Stage/StageCameraRules.h"
#include "UI/Palettes/Stage/StageEntryValueCommands.h"
#include "UI/QApplicationUIServices.h"
#include "UI/QWidgetUtils.h"
#include "UI/ResourceIcons.h"
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <ostream>

namespace {

// Describes one row; the table is indexed by RowIndex, so its order must follow that enum.
struct RowSpec {
    // Prefix of the object names: "position" gives positionLabel, positionXDoubleSpinBox and
    // positionResetToolButton.
    const char* name;
    const char* label;
    // The axis letter is appended to form the undo key of a typed value, so "Rotation" with axis 1
    // gives "RotationY".
    const char* keyStem;
    const char* resetKey;
    // Used on both sides of zero: 9999 allows -9999 to 9999.
    double range;
    int decimals;
    double step;
    const char* suffix;
    // Written to the entry as it stands, without the degree conversion typed values get, so a
    // rotation here would have to be in radians.
    G3D::Vector3 resetValue;
};

// The keys differ in case between rows; they are matched exactly.
const RowSpec rowSpecs[7] = {
    {"position", "Position:", "position", "positionReset", 9999999, 2, 1, "", {0, 0, 0}},
    {"rotation", "Rotation:", "Rotation", "rotationReset", 9999, 1, 10, "\u00b0", {0, 0, 0}},
    {"scale", "Scale:", "Scale", "scaleReset", 9999, 2, 1, "", {1, 1, 1}},
    {"rotatePivot", "Rotate:", "rotatePivot", "rotatePivotReset", 9999999, 2, 1, "", {0, 0, 0}},
    {"scalePivot", "Scale:", "scalePivot", "scalePivotReset", 9999999, 2, 1, "", {0, 0, 0}},
    {"rotatePivotTranslate",
     "Rotate Translate:",
     "rotatePivotTranslate",
     "rotatePivotTranslateReset",
     9999999,
     2,
     1,
     "",
     {0, 0, 0}},
    {"scalePivotTranslate",
     "Scale Translate:",
     "scalePivotTranslate",
     "scalePivotTranslateReset",
     9999999,
     2,
     1,
     "",
     {0, 0, 0}},
};

// Returns the vector in the entry's own units, which for Rotation means radians; callers convert.
// The default branch serves ScalePivotTranslate.
G3D::Vector3 rowVector(const StageEntry& e, int row) {
    switch (row) {
        case QStageObjectTransformsWidget::Position: return e.translation();
        case QStageObjectTransformsWidget::Rotation: return e.rotation();
        case QStageObjectTransformsWidget::Scale: return e.scale();
        case QStageObjectTransformsWidget::RotatePivot: return e.rotationPivotPoint();
        case QStageObjectTransformsWidget::ScalePivot: return e.scalePivotPoint();
        case QStageObjectTransformsWidget::RotatePivotTranslate: return e.rotationPivotTranslation();
        default: return e.scalePivotTranslation();
    }
}

// Must pair each row with the same attribute as rowVector(): setRowValue() reads a whole vector
// there and writes it back here, so a mismatch would copy one attribute over another.
void setRowVector(StageEntry& e, int row, const G3D::Vector3& v) {
    switch (row) {
        case QStageObjectTransformsWidget::Position: e.setTranslation(v); break;
        case QStageObjectTransformsWidget::Rotation: e.setRotation(v); break;
        case QStageObjectTransformsWidget::Scale: e.setScale(v); break;
        case QStageObjectTransformsWidget::RotatePivot: e.setRotationPivotPoint(v); break;
        case QStageObjectTransformsWidget::ScalePivot: e.setScalePivotPoint(v); break;
        case QStageObjectTransformsWidget::RotatePivotTranslate: e.setRotationPivotTranslation(v); break;
        default: e.setScalePivotTranslation(v); break;
    }
}

// Climbs the parent chain, starting with w itself, and gives nullptr when no palette is found or w
// is null.
QPaletteWidget* owningPalette(QWidget* w) {
    for (; w; w = w->parentWidget())
        if (auto* palette = qobject_cast<QPaletteWidget*>(w)) return palette;
    return nullptr;
}

} // namespace

// Keeps the context by reference, so the object passed in has to stay alive for as long as this
// widget uses it.
QStageObjectTransformsWidget::QStageObjectTransformsWidget(QWidget* parent, const StagePaletteContext& context)
    : QWidget(parent), m_context(context) {
    setObjectName("StageObjectTransformsWidget");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(3, 3, 3, 3);
    outer->setSpacing(2);
    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    outer->addLayout(grid);
    pivotsVisibilityToolButton = new QToolButton(this);
    pivotsVisibilityToolButton->setObjectName("pivotsVisibilityToolButton");
    pivotsVisibilityToolButton->setText(tr("Pivots:"));
    pivotsVisibilityToolButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    pivotsFrame = new QFrame(this);
    pivotsFrame->setObjectName("pivotsFrame");
    pivotsFrame->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    auto* pivotGrid = new QGridLayout(pivotsFrame);
    pivotGrid->setSpacing(2);
    const bool hiDpi = QApplicationUIServices::devicePixelRatio(this) > 1.0f;
    const char* axes = "XYZ";
    for (int r = 0; r < 7; ++r) {
        const RowSpec& spec = rowSpecs[r];
        // The first three rows belong to the widget itself and the four pivot rows to pivotsFrame,
        // so hiding the frame hides them all together.
        QWidget* owner = r < RotatePivot ? static_cast<QWidget*>(this) : pivotsFrame;
        QGridLayout* layout = r < RotatePivot ? grid : pivotGrid;
        const int line = r < RotatePivot ? (r == Position ? 0 : r + 1) : r - RotatePivot;
        Row& row = rows[r];
        row.label = new QLabel(tr(spec.label), owner);
        row.label->setObjectName(QString(spec.name) + "Label");
        row.label->setMinimumWidth(90);
        layout->addWidget(row.label, line, 0);
        for (int a = 0; a < 3; ++a) {
            auto* box = new QDoubleSpinBox(owner);
            box->setObjectName(QString(spec.name) + axes[a] + "DoubleSpinBox");
            box->setRange(-spec.range, spec.range);
            box->setDecimals(spec.decimals);
            box->setSingleStep(spec.step);
            box->setSuffix(QString::fromUtf8(spec.suffix));
            box->setMinimumWidth(20);
            box->setButtonSymbols(QAbstractSpinBox::NoButtons);
            layout->addWidget(box, line, 1 + a);
            row.boxes[a] = box;
            // Row and axis are captured by value because the loop variables are gone by the time
            // the signal fires.
            connect(box, &QDoubleSpinBox::valueChanged, this, [this, r, a](double v) { setRowValue(r, a, v); });
        }
        row.reset = new QToolButton(owner);
        row.reset->setObjectName(QString(spec.name) + "ResetToolButton");
        row.reset->setText("R");
        row.reset->setMinimumSize(16, 16);
        row.reset->setIcon(resourceIcon(hiDpi ? ":/PaletteIcons/paletteReset@2x" : ":/PaletteIcons/paletteReset"));
        row.reset->setIconSize(QSize(12, 12));
        layout->addWidget(row.reset, line, 4);
        connect(row.reset, &QToolButton::released, this, [this, r] { resetRow(r); });
    }
    auto* orderLabel = new QLabel(tr("Rotation Order:"), this);
    orderLabel->setObjectName("rotationOrderLabel");
    orderLabel->setMinimumWidth(90);
    grid->addWidget(orderLabel, 1, 0);
    rotationOrderComboBox = new QComboBox(this);
    rotationOrderComboBox->setObjectName("rotationOrderComboBox");
    rotationOrderComboBox->setMinimumWidth(50);
    // The item index is cast to TransformRotationOrder and back, so these strings must stay in the
    // order of that enum's values.
    for (const char* order : {"XYZ", "XZY", "YZX", "YXZ", "ZXY", "ZYX"}) rotationOrderComboBox->addItem(order);
    grid->addWidget(rotationOrderComboBox, 1, 1, 1, 3);
    outer->addWidget(pivotsVisibilityToolButton);
    outer->addWidget(pivotsFrame);
    // Connected after the items are in: adding the first item moves the current index from -1 to
    // 0, which would otherwise call the slot during construction.
    connect(rotationOrderComboBox, &QComboBox::currentIndexChanged, this,
            &QStageObjectTransformsWidget::setRotationOrderComboBox);
    connect(pivotsVisibilityToolButton, &QToolButton::released, this,
            &QStageObjectTransformsWidget::setPivotsVisibilityToolButton);
}

void QStageObjectTransformsWidget::initTooltips() {
    if (out) *out << "QStageObjectTransformsWidget::initTooltips" << std::endl;
    auto tip = [](const char* title, const char* text) {
        QString html;
        toolTipHtml(html, tr(title), tr(text), "Stage_Object_Attributes");
        return html;
    };
    // The four pivot rows share one entry, so their labels and boxes get the same text as the
    // Pivots button.
    const struct {
        std::vector<int> rowIndices;
        const char* title;
        const char* text;
    } tips[] = {
        {{Position}, "Position", "Object position offset with respect to Parent Object/Stage."},
        {{Rotation}, "Rotation", "Angles in Degrees used for Euler Rotation with respect to Parent Object/Stage."},
        {{Scale}, "Scale", "Multiplier of Object size with respect to Parent Object/Stage."},
        {{RotatePivot, ScalePivot, RotatePivotTranslate, ScalePivotTranslate},
         "Pivots",
         "Set the position of the object's pivots used during rotation/scale."},
    };
    for (const auto& t : tips)
        for (int r : t.rowIndices) {
            rows[r].label->setWhatsThis(tip(t.title, t.text));
            for (QDoubleSpinBox* box : rows[r].boxes) box->setWhatsThis(tip(t.title, t.text));
        }
    pivotsVisibilityToolButton->setWhatsThis(
        tip("Pivots", "Set the position of the object's pivots used during rotation/scale."));
    const QString order = tip("Rotation Order", "Axis order used for Euler rotation.");
    rotationOrderComboBox->setWhatsThis(order);
    // The label is not kept as a member and is looked up by the object name set in the
    // constructor; if the two names differ, the tip is silently left out.
    if (auto* l = findChild<QLabel*>("rotationOrderLabel")) l->setWhatsThis(order);
}

// A null entry leaves the boxes as they were. The same early return applies during a typed edit,
// so the box being typed in is not rewritten under the user.
void QStageObjectTransformsWidget::updateUI(std::shared_ptr<StageEntry> entry) {
    if (m_ownEditActive || !entry) return;
    if (QPaletteWidget* palette = owningPalette(parentWidget()))
        palette->updateCollapseButton(m_showPivots, pivotsVisibilityToolButton);
    pivotsFrame->setVisible(m_showPivots);
    setWidgetValue(rotationOrderComboBox, int(entry->rotationOrder()), true);
    // While the pivots are folded only rows 0 to 2 are filled; the hidden boxes keep older values
    // until an update with the block open.
    const int shownRows = m_showPivots ? 7 : RotatePivot;
    for (int r = 0; r < shownRows; ++r) {
        const G3D::Vector3 v = rowVector(*entry, r);
        for (int a = 0; a < 3; ++a)
            setWidgetValue(rows[r].boxes[a], r == Rotation ? double(stageRadiansToDegrees(v[a])) : double(v[a]), true);
    }
}

// Handles a change of one box. Without a selected entry nothing is recorded or written.
void QStageObjectTransformsWidget::setRowValue(int row, int axis, double value) {
    const std::shared_ptr<StageEntry> entry = m_context.selectedEntry();
    if (!entry) return;
    // A zero scale would collapse the entry: refused, the box shows the 0
    // until the next refresh.
    if (row == Scale && !StageCameraRules::acceptsScale(value)) return;
    // Recorded before the write, while the entry still holds its old transform. Scale with axis 2
    // gives the key "ScaleZ".
    addSetStageEntryTransformUndoPoint(m_context, std::string(rowSpecs[row].keyStem) + "XYZ"[axis]);
    // The setters take a whole vector, so the other two axes are read from the entry and not from
    // their rounded boxes. Typing 90 in a rotation box stores about 1.5708.
    G3D::Vector3 v = rowVector(*entry, row);
    v[axis] = row == Rotation ? float(stageDegreesToRadians(value)) : float(value);
    setRowVector(*entry, row, v);
    refreshAfterEdit(entry, true);
}

// Resets all three axes under a single undo key. The guard is off here, unlike for typed values,
// so updateUI() is free to put the reset values into the boxes.
void QStageObjectTransformsWidget::resetRow(int row) {
    const std::shared_ptr<StageEntry> entry = m_context.selectedEntry();
    if (!entry) return;
    addSetStageEntryTransformUndoPoint(m_context, rowSpecs[row].resetKey);
    setRowVector(*entry, row, rowSpecs[row].resetValue);
    refreshAfterEdit(entry, false);
}

// Runs after the entry has been written. Without a workspace or application it stops early, but
// the new value stays in the entry.
void QStageObjectTransformsWidget::refreshAfterEdit(const std::shared_ptr<StageEntry>& entry, bool guard) {
    if (!m_context.workspace() || !entry) return;
    m_context.refreshStageViews(false);
    entry->updateChildrenDisplayTransforms();
    Application* app = m_context.application();
    if (!app) return;
    // Covers just the updateStage() call: with guard set, an updateUI() arriving from inside it
    // returns at once. The flag must be cleared afterwards, or the rows would stop following the
    // entry.
    m_ownEditActive = guard;
    app->updateStage();
    m_ownEditActive = false;
}

// Unlike the rows, the order is not written into the entry here but handed to
// SetEntryRotationOrderCommand. A negative index means that no item is current.
void QStageObjectTransformsWidget::setRotationOrderComboBox(int index) {
    const std::shared_ptr<StageEntry> entry = m_context.selectedEntry();
    if (!entry || !m_context.panel() || index < 0) return;
    addSetStageEntryTransformUndoPoint(m_context, "RotationOrder");
    if (index == int(entry->rotationOrder())) return;
    m_context.runCommand(
        new SetEntryRotationOrderCommand(m_context.panelUuid(), entry->uuid(), TransformRotationOrder(index)));
}

void QStageObjectTransformsWidget::setPivotsVisibilityToolButton() {
    if (out)
        *out << "QStageObjectTransformsWidget::setPivotsVisibilityToolButton() " << (m_showPivots ? 1 : 0) << std::endl;
    m_showPivots = !m_showPivots;
    // The whole palette is refreshed, which needs no entry to be passed from here. Without an
    // owning palette the flag still flips, and takes effect at the next updateUI().
    if (QPaletteWidget* palette = owningPalette(parentWidget())) palette->updateUI();
}
