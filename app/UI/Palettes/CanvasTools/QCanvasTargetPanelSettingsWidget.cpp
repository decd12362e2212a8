/*
 * Builds a strip of two button pairs and ties them to the shared canvas tool settings. A click
 * runs one of four toggled slots, which writes the panels mode or the layers mode and then calls
 * updateUI; updateUI reads both modes back and sets the four buttons from them. Neither pair uses
 * a button group, so this round trip is what keeps its two buttons opposite. The constructor
 * leaves the buttons unchecked and sets no help, so updateUI and initTooltips have to follow it.
 * updateUI and the slots need a current Application.
 */
#include "UI/Palettes/CanvasTools/QCanvasTargetPanelSettingsWidget.h"
#include "UI/ResourceIcons.h"
#include "Application.h"
#include "CanvasToolsSettings.h"
#include "QuillCoreStreams.h"
#include "UI/QApplicationUIServices.h"
#include "UI/QWidgetUtils.h"
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>
#include <ostream>

namespace {

constexpr const char* kLeftOfPair = "border-top-right-radius: 0px; border-bottom-right-radius: 0px;";
constexpr const char* kRightOfPair = "border-top-left-radius: 0px; border-bottom-left-radius: 0px;";

// The form's texts are translated under this context string, while the help texts below use tr()
// and so the class's own context. A changed string here would make the lookups miss and show the
// source text.
QString formText(const char* text) { return QCoreApplication::translate("CanvasTargetPanelSettingsWidget", text); }

QToolButton* pairButton(QWidget* parent, QHBoxLayout* row, const char* name, const char* text, const char* icon) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setCheckable(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Together with the maximum below this fixes the width at 70, so the buttons of both rows have
    // the same size whatever their text.
    button->setMinimumSize(70, 22);
    button->setMaximumWidth(70);
    button->setText(formText(text));
    button->setIcon(resourceIcon(QString(icon)));
    // The path stays on the button so that the constructor's dense-screen loop can load the icon
    // again without knowing which button has which picture.
    button->setProperty("iconResource", QString(icon));
    row->addWidget(button);
    return button;
}

QLabel* rowLabel(QWidget* parent, QHBoxLayout* row, const char* name, const char* text) {
    auto* label = new QLabel(formText(text), parent);
    label->setObjectName(name);
    // A minimum and not a fixed width, so a longer translation widens the label instead of being
    // cut off.
    label->setMinimumWidth(75);
    row->addWidget(label);
    return label;
}

// Formats title and text into What's This help with "Canvas_Tools" as its page, the same page for
// the whole strip.
void setRichTip(QWidget* widget, const QString& title, const QString& text) {
    QString html;
    toolTipHtml(html, title, text, "Canvas_Tools");
    widget->setWhatsThis(html);
}

} // namespace

QCanvasTargetPanelSettingsWidget::QCanvasTargetPanelSettingsWidget(QWidget* parent) : QWidget(parent) {
    initUIResources();
    setObjectName("CanvasTargetPanelSettingsWidget");
    resize(281, 50);
    setWindowTitle("Form");
    verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setSpacing(4);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    // Created without a parent; addLayout below hands it to verticalLayout. The label and buttons
    // therefore get the strip itself as their parent explicitly.
    horizontalLayout_13 = new QHBoxLayout();
    horizontalLayout_13->setObjectName("horizontalLayout_13");
    horizontalLayout_13->setSpacing(0);
    // This expanding spacer and its twin at the end of the row share the spare width equally,
    // which keeps the label and the pair centred.
    horizontalLayout_13->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    labelLabel = rowLabel(this, horizontalLayout_13, "labelLabel", "Panels:");
    targetPanelsPanelCurrentToolButton = pairButton(this, horizontalLayout_13, "targetPanelsPanelCurrentToolButton",
                                                    " Current", ":/PaletteIcons/palettePanel");
    targetPanelsPanelSelectedToolButton = pairButton(this, horizontalLayout_13, "targetPanelsPanelSelectedToolButton",
                                                     " Selected", ":/PaletteIcons/palettePanels");
    horizontalLayout_13->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addLayout(horizontalLayout_13);

    // The second row sits in a widget of its own, unlike the first, so that updateUI can enable or
    // disable the label and both buttons with one call.
    targetPanelsLayerWidget = new QWidget(this);
    targetPanelsLayerWidget->setObjectName("targetPanelsLayerWidget");
    horizontalLayout_14 = new QHBoxLayout(targetPanelsLayerWidget);
    horizontalLayout_14->setObjectName("horizontalLayout_14");
    horizontalLayout_14->setSpacing(0);
    horizontalLayout_14->setContentsMargins(0, 0, 0, 0);
    horizontalLayout_14->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    labelLabel_2 = rowLabel(targetPanelsLayerWidget, horizontalLayout_14, "labelLabel_2", "Panel Layers:");
    targetPanelsLayerCurrentToolButton =
        pairButton(targetPanelsLayerWidget, horizontalLayout_14, "targetPanelsLayerCurrentToolButton", "  Current",
                   ":/PaletteIcons/paletteLayer");
    targetPanelsLayerSelectedToolButton =
        pairButton(targetPanelsLayerWidget, horizontalLayout_14, "targetPanelsLayerSelectedToolButton", " Selected",
                   ":/PaletteIcons/paletteLayers");
    horizontalLayout_14->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addWidget(targetPanelsLayerWidget);

    // Each pair reads as one segmented control.
    targetPanelsPanelCurrentToolButton->setStyleSheet(kLeftOfPair);
    targetPanelsPanelSelectedToolButton->setStyleSheet(kRightOfPair);
    targetPanelsLayerCurrentToolButton->setStyleSheet(kLeftOfPair);
    targetPanelsLayerSelectedToolButton->setStyleSheet(kRightOfPair);

    if (QApplicationUIServices::devicePixelRatio(this) > 1.0f)
        for (QToolButton* button : {targetPanelsPanelCurrentToolButton, targetPanelsPanelSelectedToolButton,
                                    targetPanelsLayerCurrentToolButton, targetPanelsLayerSelectedToolButton})
            button->setIcon(resourceIcon(button->property("iconResource").toString()));

    // toggled also fires when code changes the check state, and with false as well as true, so
    // each slot has to give a meaning to both values.
    connect(targetPanelsPanelCurrentToolButton, &QToolButton::toggled, this,
            &QCanvasTargetPanelSettingsWidget::setTargetPanelsPanelCurrentToolButton);
    connect(targetPanelsPanelSelectedToolButton, &QToolButton::toggled, this,
            &QCanvasTargetPanelSettingsWidget::setTargetPanelsPanelSelectedToolButton);
    connect(targetPanelsLayerCurrentToolButton, &QToolButton::toggled, this,
            &QCanvasTargetPanelSettingsWidget::setTargetPanelsLayerCurrentToolButton);
    connect(targetPanelsLayerSelectedToolButton, &QToolButton::toggled, this,
            &QCanvasTargetPanelSettingsWidget::setTargetPanelsLayerSelectedToolButton);
}

void QCanvasTargetPanelSettingsWidget::initTooltips() {
    // The log stream may be null, in which case the help is set without a log line.
    if (out) *out << "QCanvasTargetPanelSettingsWidget::initTooltips" << std::endl;
    setRichTip(labelLabel, tr("Target Panels"),
               tr("Which Panels will be simultaneously affected, the single 'Current' Panel or all multiple "
                  "'Selected' Panels."));
    setRichTip(targetPanelsPanelCurrentToolButton, tr("Target 'Current' Panel"),
               tr("Only the 'Current' Panel will be affected by the Tool"));
    setRichTip(targetPanelsPanelSelectedToolButton, tr("Target Panels"),
               tr("All the 'Selected' Panels will be affected by the Tool simultaneously"));
    setRichTip(labelLabel_2, tr("Target Panel Layers"),
               tr("Which Layers will be targeted when multiple selected Panels are effected."));
    setRichTip(targetPanelsLayerCurrentToolButton, tr("Target 'Current' Panel"),
               tr("The Selected Layers in the 'Current Panel' that are also present in the other Selected Panels "
                  "will be effected on"));
    setRichTip(targetPanelsLayerSelectedToolButton, tr("Target 'Selected' Panels"),
               tr("The Selected Layers in each Selected Panels will be effected on"));
}

// Takes everything from the settings and nothing from the buttons, so it can be called at any time
// and repeated freely. A strip that did not make the change shows it only after its own updateUI.
void QCanvasTargetPanelSettingsWidget::updateUI() {
    std::shared_ptr<CanvasToolsSettings> settings = Application::current()->canvasToolsSettings();
    // Decides both the check state of the Selected button and whether the layer row can be used.
    const bool selectedPanels = settings->targetPanelsMode() == CanvasToolTargetPanelsMode::Selected;
    setWidgetValue(targetPanelsPanelCurrentToolButton,
                   settings->targetPanelsMode() == CanvasToolTargetPanelsMode::Current, true);
    setWidgetValue(targetPanelsPanelSelectedToolButton, selectedPanels, true);
    // The layer choice only matters across several panels.
    targetPanelsLayerWidget->setEnabled(selectedPanels);
    setWidgetValue(targetPanelsLayerCurrentToolButton,
                   settings->targetPanelsLayersMode() == CanvasToolTargetPanelsLayersMode::Current, true);
    setWidgetValue(targetPanelsLayerSelectedToolButton,
                   settings->targetPanelsLayersMode() == CanvasToolTargetPanelsLayersMode::Selected, true);
}

// Unchecking counts as choosing the other mode. With Current checked, a click on Selected arrives
// at the other slot as true and stores Selected; a click on Current itself arrives here as false
// and stores Selected too. Either way the pair never rests with no mode chosen.
void QCanvasTargetPanelSettingsWidget::setTargetPanelsPanelCurrentToolButton(bool checked) {
    std::shared_ptr<CanvasToolsSettings> settings = Application::current()->canvasToolsSettings();
    settings->setTargetPanelsMode(checked ? CanvasToolTargetPanelsMode::Current : CanvasToolTargetPanelsMode::Selected);
    // Needed to move the partner button, which the click did not touch, and to enable or disable
    // the layer row for the new mode.
    updateUI();
}

// The mirror of the Current slot: true stores Selected and false stores Current.
void QCanvasTargetPanelSettingsWidget::setTargetPanelsPanelSelectedToolButton(bool checked) {
    std::shared_ptr<CanvasToolsSettings> settings = Application::current()->canvasToolsSettings();
    settings->setTargetPanelsMode(checked ? CanvasToolTargetPanelsMode::Selected : CanvasToolTargetPanelsMode::Current);
    updateUI();
}

// Writes the layers mode alone. Changing the panels mode does not reset it, so the earlier layer
// choice is still there when the row is enabled again.
void QCanvasTargetPanelSettingsWidget::setTargetPanelsLayerCurrentToolButton(bool checked) {
    std::shared_ptr<CanvasToolsSettings> settings = Application::current()->canvasToolsSettings();
    settings->setTargetPanelsLayersMode(checked ? CanvasToolTargetPanelsLayersMode::Current
                                                : CanvasToolTargetPanelsLayersMode::Selected);
    updateUI();
}

// False stores Current, so clicking the checked Selected button flips the pair just as clicking
// its partner does.
void QCanvasTargetPanelSettingsWidget::setTargetPanelsLayerSelectedToolButton(bool checked) {
    std::shared_ptr<CanvasToolsSettings> settings = Application::current()->canvasToolsSettings();
    settings->setTargetPanelsLayersMode(checked ? CanvasToolTargetPanelsLayersMode::Selected
                                                : CanvasToolTargetPanelsLayersMode::Current);
    updateUI();
}
