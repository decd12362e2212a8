/*
 * Turns the shared fill modes page into the magic wand's page, which makes selections instead of
 * fills. Most of the work is in the base class: this code hands it a table of widget names and a
 * table of settings accessors, hides the row that has no meaning here and words the tips for
 * selecting. The two whole layer slots act at once on existing layers, without a click on the
 * canvas.
 */
#include "UI/Palettes/CanvasTools/QCanvasToolsMagicWandSelectionToolWidget.h"
#include "Canvas.h"
#include "CanvasToolsSettings.h"
#include "FillLayerCommands.h"
#include "Panel.h"
#include "QuillCoreStreams.h"
#include "SmartFillLayerCommand.h"
#include "UI/Palettes/CanvasTools/CanvasToolsPageForm.h"
#include "UI/Palettes/LayerActions.h"
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <ostream>

namespace {

// Filled by position, so the order must follow the fields of FillModesForm. Several entries are
// plain strings, and swapping two of them would still compile and give widgets each other's names.
const FillModesForm kForm{"CanvasToolsMagicWandSelectionToolWidget",
                          QSize(372, 684),
                          "Magic Wand",
                          "selectMagicWandToleranceHorizontalSlider",
                          "selectMagicWandToleranceDoubleSpinBox",
                          "selectMagicWandRangeFrame",
                          "selectMagicWandRangeXDoubleSpinBox",
                          "selectMagicWandRangeYDoubleSpinBox"};

using S = CanvasToolsSettings;
// Getter and setter pairs through which the base page reads and writes the selection's own
// settings. Here too the order is what links an accessor to its control: the X and Y range pairs
// have matching types, so exchanging them would go unnoticed by the compiler.
const FillModesSettings kSettings{&S::selectionFillMode,
                                  &S::setSelectionFillMode,
                                  &S::smartSelectionFillExpandAmount,
                                  &S::setSmartSelectionFillExpandAmount,
                                  &S::smartSelectionFillUseCanvasBoundary,
                                  &S::setSmartSelectionFillUseCanvasBoundary,
                                  &S::magicWandFillTolerance,
                                  &S::setMagicWandFillTolerance,
                                  &S::magicWandFillMode,
                                  &S::setMagicWandFillMode,
                                  &S::magicWandFillRangeX,
                                  &S::setMagicWandFillRangeX,
                                  &S::magicWandFillRangeY,
                                  &S::setMagicWandFillRangeY};

} // namespace

// The selectMagicWand members are second names for widgets the base page already holds. They can
// be set in the initialiser list because a base class is constructed before the members of the
// derived one.
QCanvasToolsMagicWandSelectionToolWidget::QCanvasToolsMagicWandSelectionToolWidget(QWidget* palette)
    : QCanvasToolsFillModesPage(palette, kForm, kSettings), selectMagicWandToleranceHorizontalSlider(toleranceSlider),
      selectMagicWandToleranceDoubleSpinBox(toleranceBox), selectMagicWandRangeFrame(rangeFrame),
      selectMagicWandRangeXDoubleSpinBox(rangeXBox), selectMagicWandRangeYDoubleSpinBox(rangeYBox) {
    // A selection has no layer to go into: the row would control nothing.
    quickNewLayerLabel->hide();
    quickNewLayerCheckBox->hide();
}

void QCanvasToolsMagicWandSelectionToolWidget::initTooltips() {
    if (out) *out << "QCanvasToolsMagicWandSelectionToolWidget::initTooltips" << std::endl;
    // Covers the controls common to the fill pages; the calls below add the tips whose wording is
    // about selecting.
    initSharedTooltips();
    using canvastoolspage::setRichTip;
    const QString page = tr("Canvas_Fill_Tools");
    setRichTip({label, modeQuickButton, modeOpacityButton, modeBucketButton}, tr("Magic Selection Mode"),
               tr("Select Canvas Interactive 'Magic Selection' Tool.\nQuick Matte: Extract Brush Line Areas and Select "
                  "the Inside Area.\nOpacity: Select Areas Preserving Layer Opacity.\nMagix Wand: Classic 'Magic "
                  "Wand' Selection.\n"),
               page);
    setRichTip({quickGapSpinBoxLabel, quickGapSpinBox}, tr("Close Line Gaps Limit"),
               tr("Attempt to 'Intelligently\u2019 Close brush line gaps.\nAs the limit is increased undesirable gaps "
                  "may also be selected."),
               page);
    setRichTip(quickApplyWholeLayerPushButton, tr("Apply To Whole Layer"),
               tr("Instead of interactivly selecting areas to fill. Automatically select all enclosed areas inside "
                  "brush lines of the current Layer."),
               page);
    setRichTip({paintGreyLabel_7, toleranceSlider, toleranceBox}, tr("Tolerance"),
               tr("Variance from the Clicked point in the current Canvas layer which will be flooded."),
               tr("Canvas_Tools#Tolerance_2"));
    const QString restrictPage = tr("Canvas_Tools#Restrict_to_Canvas_2");
    setRichTip(restrictToCanvasToolButton, tr("Restrict To Canvas"),
               tr("Area flooded by the tool will be restricted to the Canvas bounds."), restrictPage);
    setRichTip({restrictToRangeToolButton, label1, rangeXBox, label2, rangeYBox}, tr("Restrict To Range"),
               tr("Area flooded by the tool will be constrained to the width and height values entered here "
                  "centring around the clicked point."),
               restrictPage);
}

// Runs the quick matte over the selected layers and makes a selection of the result. The settings
// are read at the moment of the click and handed to the command by value or as casts to int, with
// NewSelection as the target telling it to select.
void QCanvasToolsMagicWandSelectionToolWidget::setQuickApplyWholeLayerPushButton() {
    std::shared_ptr<Panel> panel;
    Canvas* canvas = nullptr;
    std::vector<std::string> layers;
    // Fills in the panel, the canvas and the layer list together; when it fails none of them may
    // be used, and the click does nothing.
    if (!selectedLayers(panel, canvas, layers)) return;
    CanvasToolsSettings& s = tools();
    const bool boundary = s.smartSelectionFillUseCanvasBoundary();
    // Only matters when the canvas boundary closes areas: if the layers then overlap all canvas
    // edges, no command is run.
    if (boundary && layersOverlapAllCanvasEdges(canvas, layers, true)) return;
    LayerActions::runCommand(std::make_shared<SmartFillLayerCommand>(
        panel->uuid(), layers, s.smartSelectionFillExpandAmount(), s.currentToolColorRGB(),
        int(QuickMatteTarget::NewSelection), boundary, int(s.smartSelectionFillQuickMode())));
}

// Needs none of the page's settings and does no layer check of its own; it passes the current
// workspace and project to the shared layer action.
void QCanvasToolsMagicWandSelectionToolWidget::setOpacityApplyWholeLayerPushButton() {
    LayerActions::selectLayersOpacity(LayerActions::applicationWorkspace(), LayerActions::applicationProject());
}
