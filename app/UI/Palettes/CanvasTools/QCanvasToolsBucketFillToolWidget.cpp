/*
 * Specialises a shared fill-modes page for the paint bucket: two constant tables tell the base
 * class which form names and which settings accessors to use, and the base works from them. What
 * the tables do not cover is the "new layer" checkbox, which is wired, refreshed and stored here.
 * The two apply slots skip interactive picking: they take the selected layers and the current tool
 * colour, then pass the work to LayerActions. Settings are read at the moment of the click, so a
 * later change does not alter a fill already started.
 */
#include "UI/Palettes/CanvasTools/QCanvasToolsBucketFillToolWidget.h"
#include "Canvas.h"
#include "CanvasToolsSettings.h"
#include "Command.h"
#include "FillLayerCommands.h"
#include "Panel.h"
#include "QuillCoreStreams.h"
#include "SmartFillLayerCommand.h"
#include "UI/Palettes/CanvasTools/CanvasToolsPageForm.h"
#include "UI/Palettes/LayerActions.h"
#include "UI/QWidgetUtils.h"
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <deque>
#include <ostream>

namespace {

// Filled by position, so the strings must stay in the order of the struct's fields; two swapped
// names would still compile.
const FillModesForm kForm{"CanvasToolsBucketFillToolWidget",
                          QSize(301, 682),
                          "Paint Bucket",
                          "paintBucketToleranceHorizontalSlider",
                          "paintBucketToleranceDoubleSpinBox",
                          "paintBucketRangeFrame",
                          "paintBucketRangeXDoubleSpinBox",
                          "paintBucketRangeYDoubleSpinBox"};

using S = CanvasToolsSettings;
// Getter and setter pairs as member pointers, also matched by position. Several pairs may share a
// type, so swapping X and Y, for example, could go unnoticed by the compiler. The new-layer flag
// has no entry, which is why this class handles it itself.
const FillModesSettings kSettings{&S::fillMode,
                                  &S::setFillMode,
                                  &S::smartFillExpandAmount,
                                  &S::setSmartFillExpandAmount,
                                  &S::smartFillUseCanvasBoundary,
                                  &S::setSmartFillUseCanvasBoundary,
                                  &S::paintBucketFillTolerance,
                                  &S::setPaintBucketFillTolerance,
                                  &S::paintBucketFillMode,
                                  &S::setPaintBucketFillMode,
                                  &S::paintBucketFillRangeX,
                                  &S::setPaintBucketFillRangeX,
                                  &S::paintBucketFillRangeY,
                                  &S::setPaintBucketFillRangeY};

} // namespace

// The base constructor runs before the member initialisers, so the paintBucket names pick up the
// widgets as the base left them.
QCanvasToolsBucketFillToolWidget::QCanvasToolsBucketFillToolWidget(QWidget* palette)
    : QCanvasToolsFillModesPage(palette, kForm, kSettings), paintBucketToleranceHorizontalSlider(toleranceSlider),
      paintBucketToleranceDoubleSpinBox(toleranceBox), paintBucketRangeFrame(rangeFrame),
      paintBucketRangeXDoubleSpinBox(rangeXBox), paintBucketRangeYDoubleSpinBox(rangeYBox) {
    connect(quickNewLayerCheckBox, &QCheckBox::toggled, this,
            &QCanvasToolsBucketFillToolWidget::setQuickNewLayerCheckBox);
}

void QCanvasToolsBucketFillToolWidget::initTooltips() {
    if (out) *out << "QCanvasToolsBucketFillToolWidget::initTooltips" << std::endl;
    initSharedTooltips();
    using canvastoolspage::setRichTip;
    const QString page = tr("Canvas_Fill_Tools");
    setRichTip({label, modeQuickButton, modeOpacityButton, modeBucketButton}, tr("Paint Fill Mode"),
               tr("Select Canvas Interactive Fill Tool.\nQuick Matte: Extract Brush Line Areas and Fill.\nOpacity: "
                  "Fill Areas Preserving Layer Opacity.\nPaint Bucket: Classic Bucket Fill.\n"),
               page);
    setRichTip({quickGapSpinBoxLabel, quickGapSpinBox}, tr("Close Line Gaps Limit"),
               tr("Attempt to 'Intelligently\u2019 Close brush line gaps.\nAs the limit is increased undesirable gaps "
                  "may also be filled."),
               page);
    setRichTip(quickApplyWholeLayerPushButton, tr("Apply To Whole Layer"),
               tr("Instead of interactivly selecting areas to fill. Automatically fill all enclosed areas inside "
                  "brush lines of the current Layer."),
               page);
    setRichTip({paintGreyLabel_7, toleranceSlider, toleranceBox}, tr("Tolerance"),
               tr("Difference of colour shade from the Clicked point in the current Canvas layer which will be "
                  "filled."),
               page);
    setRichTip(restrictToCanvasToolButton, tr("Restrict To Canvas"),
               tr("Area filled by the tool will be restricted to the Canvas bounds."), page);
    setRichTip({restrictToRangeToolButton, label1, rangeXBox, label2, rangeYBox}, tr("Restrict To Range"),
               tr("Area filled by the tool will be constrained to the width and height values entered here centring "
                  "around the clicked point."),
               page);
}

void QCanvasToolsBucketFillToolWidget::updateUI() {
    // A hidden page ignores the refresh, so it needs another updateUI once it is visible.
    if (!isVisible()) return;
    QCanvasToolsFillModesPage::updateUI();
    setWidgetValue(quickNewLayerCheckBox, tools().smartFillNewLayer(), false);
}

void QCanvasToolsBucketFillToolWidget::setQuickNewLayerCheckBox(bool checked) { tools().setSmartFillNewLayer(checked); }

void QCanvasToolsBucketFillToolWidget::setQuickApplyWholeLayerPushButton() {
    std::shared_ptr<Panel> panel;
    Canvas* canvas = nullptr;
    std::vector<std::string> layers;
    // Fills panel, canvas and layers together; on false nothing is run and the settings are not
    // read.
    if (!selectedLayers(panel, canvas, layers)) return;
    CanvasToolsSettings& s = tools();
    const bool boundary = s.smartFillUseCanvasBoundary();
    const int expand = s.smartFillExpandAmount();
    const int quickMode = int(s.smartFillQuickMode());
    const G3D::Color3 colour = s.currentToolColorRGB();

    // Several layers into one new layer: one matte of them all.
    if (quickNewLayerCheckBox->isChecked() && layers.size() >= 2) {
        // Here the edge test covers the whole list and a positive result cancels the entire fill,
        // unlike the loop below, which drops layers one at a time.
        if (boundary && layersOverlapAllCanvasEdges(canvas, layers, true)) return;
        LayerActions::runCommand(std::make_shared<SmartFillLayerCommand>(
            panel->uuid(), layers, expand, colour, int(QuickMatteTarget::NewLayer), boundary, quickMode));
        return;
    }

    // Reached with a single layer or with the box off. One layer with the setting on gets a new
    // layer; three layers with it off each get a fill behind.
    const int target = int(s.smartFillNewLayer() ? QuickMatteTarget::NewLayer : QuickMatteTarget::FillBehind);
    std::deque<std::shared_ptr<Command>> commands;
    for (const std::string& uuid : layers) {
        // Each refused layer shows its own warning; the others still fill.
        if (boundary && layersOverlapAllCanvasEdges(canvas, {uuid}, true)) continue;
        commands.push_back(
            std::make_shared<SmartFillLayerCommand>(panel->uuid(), uuid, expand, colour, target, boundary, quickMode));
    }
    // Counts the commands that were kept, not the layers selected: with three selected and two
    // refused, one command remains and progress is false.
    const bool progress = commands.size() > 1;
    LayerActions::runCommand(std::make_shared<CompoundCommand>(commands, "Quick Matte Fill Layers", progress));
}

void QCanvasToolsBucketFillToolWidget::setOpacityApplyWholeLayerPushButton() {
    // The selected layers themselves, as the Quick Matte button takes them;
    // no current layer is needed.
    std::shared_ptr<Panel> panel;
    // Needed only as an output of selectedLayers; the opacity fill identifies its target by the
    // panel uuid and layer uuids.
    Canvas* canvas = nullptr;
    std::vector<std::string> layers;
    if (!selectedLayers(panel, canvas, layers)) return;
    LayerActions::opacityFillLayers(LayerActions::applicationWorkspace(), panel->uuid(), layers,
                                    tools().currentToolColorRGB());
}
