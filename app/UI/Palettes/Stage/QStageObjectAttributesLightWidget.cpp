/*
 * Fills a form from a light and writes each edit into whichever light is selected at that moment.
 * The widget keeps no light of its own: updateUI gets one as an argument, while the handlers look
 * the selection up through the shared context. Each handler supplies an undo key, a test and a
 * write, and edit does the guarding, the undo point and the stage update for all of them.
 * m_ownEditActive ties the two directions together, because updateUI does nothing while a guarded
 * edit is updating the stage.
 */
#include "UI/Palettes/Stage/QStageObjectAttributesLightWidget.h"
#include "Application.h"
#include "QuillCoreStreams.h"
#include "StageEntryLight.h"
#include "UI/Palettes/Stage/StageAngleRules.h"
#include "UI/Palettes/Stage/StageEntryValueCommands.h"
#include "UI/QWidgetUtils.h"
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <ostream>

namespace {

// Entry i is the resolution behind item i of the shadow resolution combo box, so order and length
// must match the strings added in the constructor and the bounds of 6 used further down. Item 3,
// for example, is written to the light as 1024.
const int shadowResolutions[6] = {128, 256, 512, 1024, 2048, 4096};

// Scales channels from the range 0 to 1 up to 0 to 255 and cuts off the fraction, so 0.5 becomes
// 127. Alpha is fixed at fully opaque.
QColor shownColor(const G3D::Color3& c) { return QColor(int(c.r * 255.0f), int(c.g * 255.0f), int(c.b * 255.0f), 255); }

} // namespace

// Builds the controls row by row and connects them last. The order matters because adding the
// first item to an empty combo box moves its index from -1 to 0, which would run a connected
// handler and could edit the selected light. The context is kept by reference, so it has to
// outlive the widget.
QStageObjectAttributesLightWidget::QStageObjectAttributesLightWidget(QWidget* parent,
                                                                     const StagePaletteContext& context)
    : QWidget(parent), m_context(context) {
    setObjectName("StageObjectAttributesLightWidget");
    // Default for the replaceable dialog. exec blocks until the dialog is closed, and a result
    // other than Accepted becomes an empty optional, which setLightColorToolButton treats as no
    // edit.
    runColorDialog = [](QWidget* owner, const QColor& initial) -> std::optional<QColor> {
        QColorDialog dialog(initial, owner);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return dialog.currentColor();
    };
    auto* grid = new QGridLayout(this);
    grid->setSpacing(2);
    grid->setContentsMargins(2, 4, 4, 2);
    int line = 0;
    // Places a label in the current row without advancing the line counter, so that the caller can
    // still put controls beside it. The lambdas share the counter by reference, which makes the
    // order of the calls below the order on screen.
    auto label = [&](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        l->setMinimumWidth(90);
        grid->addWidget(l, line, 0);
    };
    // The decimals are set before the range because QDoubleSpinBox rounds its limits to the
    // decimals in force. The lower limit is 0 for all boxes, so negative values cannot be entered.
    // The suffix is display only and is not part of the number the handlers receive.
    auto spin = [&](const char* name, int decimals, double high, double step, const QString& suffix = QString()) {
        auto* box = new QDoubleSpinBox(this);
        box->setObjectName(name);
        box->setDecimals(decimals);
        box->setRange(0, high);
        box->setSingleStep(step);
        box->setSuffix(suffix);
        box->setButtonSymbols(QAbstractSpinBox::NoButtons);
        return box;
    };
    // The control spans columns 1 to 3, the width that the three attenuation boxes share, and the
    // increment then closes the row.
    auto row = [&](const char* labelName, const QString& text, QWidget* control) {
        label(labelName, text);
        grid->addWidget(control, line++, 1, 1, 3);
    };
    auto gap = [&](const char* name) {
        auto* w = new QWidget(this);
        w->setObjectName(name);
        w->setFixedHeight(4);
        grid->addWidget(w, line++, 0, 1, 4);
    };
    auto check = [&](const char* name) {
        auto* box = new QCheckBox(this);
        box->setObjectName(name);
        return box;
    };
    auto combo = [&](const char* name, const QStringList& items) {
        auto* box = new QComboBox(this);
        box->setObjectName(name);
        box->addItems(items);
        return box;
    };
    lightDisplaySizeDoubleSpinBox = spin("lightDisplaySizeDoubleSpinBox", 1, 9999, 1);
    row("lightDisplaySizeLabel", tr("Display Size:"), lightDisplaySizeDoubleSpinBox);
    gap("widget");
    lightVisibilityCheckBox = check("lightVisibilityCheckBox");
    row("lightVisibilityLabel", tr("Active:"), lightVisibilityCheckBox);
    // The item order carries meaning: updateUI casts the light's type to an index and the handler
    // casts the index back, so items 0, 1 and 2 must keep matching the values of
    // StageEntryLightType.
    lightTypeComboBox = combo("lightTypeComboBox", {tr("Spot"), tr("Point"), tr("Directional")});
    row("lightTypeLabel", tr("Type:"), lightTypeComboBox);
    lightSquareCheckBox = check("lightSquareCheckBox");
    row("lightSquareLabel", tr("Square:"), lightSquareCheckBox);
    lightIntensityDoubleSpinBox = spin("lightIntensityDoubleSpinBox", 3, 100, 0.1);
    row("lightIntensityLabel", tr("Intensity:"), lightIntensityDoubleSpinBox);
    lightColorToolButton = new QToolButton(this);
    lightColorToolButton->setObjectName("lightColorToolButton");
    row("lightColorLabel", tr("Colour:"), lightColorToolButton);
    lightAngleDoubleSpinBox = spin("lightAngleDoubleSpinBox", 1, 180, 1, "\u00b0");
    row("lightAngleLabel", tr("Cone Angle:"), lightAngleDoubleSpinBox);
    lightPrenumbraDoubleSpinBox = spin("lightPrenumbraDoubleSpinBox", 1, 100, 10, "%");
    row("lightPrenumbraLabel", tr("Penumbra:"), lightPrenumbraDoubleSpinBox);
    // This row holds three controls, so it uses label instead of row. The counter moves on only
    // with the Z box, which keeps all three on one line.
    label("lightAttenuationLabel", tr("Attenuation:"));
    lightAttenuationXDoubleSpinBox = spin("lightAttenuationXDoubleSpinBox", 3, 1, 0.01);
    lightAttenuationYDoubleSpinBox = spin("lightAttenuationYDoubleSpinBox", 3, 1, 0.01);
    lightAttenuationZDoubleSpinBox = spin("lightAttenuationZDoubleSpinBox", 3, 1, 0.01);
    grid->addWidget(lightAttenuationXDoubleSpinBox, line, 1);
    grid->addWidget(lightAttenuationYDoubleSpinBox, line, 2);
    grid->addWidget(lightAttenuationZDoubleSpinBox, line++, 3);
    gap("widget_2");
    lightShadowCheckBox = check("lightShadowCheckBox");
    row("lightShadowLabel", tr("Shadow:"), lightShadowCheckBox);
    lightShadowResolutionComboBox =
        combo("lightShadowResolutionComboBox", {"128", "256", "512", "1024", "2048", "4096"});
    row("lightShadowResolutionLabel", tr("Shadow Res:"), lightShadowResolutionComboBox);
    gap("widget_3");
    lightNearClipDoubleSpinBox = spin("lightNearClipDoubleSpinBox", 2, 99999, 1);
    row("lightNearClipLabel", tr("Near Clip Plane:"), lightNearClipDoubleSpinBox);
    lightFarClipDoubleSpinBox = spin("lightFarClipDoubleSpinBox", 2, 99999999, 1);
    row("lightFarClipLabel", tr("Far Clip Plane:"), lightFarClipDoubleSpinBox);

    using L = StageEntryLight;
    // The lambdas capture the new value by copy and receive the light from edit. The two flags at
    // the end say whether the shadow maps must be rebuilt and whether updateUI has to stay out
    // during the stage update. Spin boxes pass true for the second, while check boxes, combo boxes
    // and the colour button pass false.
    connect(lightDisplaySizeDoubleSpinBox, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        edit(
            "setLightDisplaySizeDoubleSpinBox", [v](const L& l) { return double(l.lightDisplaySize()) != v; },
            [v](L& l) { l.setLightDisplaySize(float(v)); }, false, true);
    });
    connect(lightVisibilityCheckBox, &QCheckBox::toggled, this, [this](bool b) {
        edit(
            "setLightActiveCheckBox", [b](const L& l) { return l.lightActive() != b; },
            [b](L& l) { l.setLightActive(b); }, false, false);
    });
    connect(lightTypeComboBox, &QComboBox::currentIndexChanged, this, [this](int i) {
        // A combo box without a current item reports -1, so the index is checked before it is cast
        // to the enum.
        if (i < 0 || i > 2) return;
        edit(
            "setLightTypeComboBox", [i](const L& l) { return int(l.lightType()) != i; },
            [i](L& l) { l.setLightType(StageEntryLight::StageEntryLightType(i)); }, false, false);
    });
    connect(lightSquareCheckBox, &QCheckBox::toggled, this, [this](bool b) {
        edit(
            "setLightSquareCheckBox", [b](const L& l) { return l.lightSquare() != b; },
            [b](L& l) { l.setLightSquare(b); }, false, false);
    });
    connect(lightIntensityDoubleSpinBox, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        edit(
            "setLightIntensityDoubleSpinBox", [v](const L& l) { return double(l.lightIntensity()) != v; },
            [v](L& l) { l.setLightIntensity(float(v)); }, false, true);
    });
    connect(lightColorToolButton, &QToolButton::released, this,
            &QStageObjectAttributesLightWidget::setLightColorToolButton);
    connect(lightAngleDoubleSpinBox, &QDoubleSpinBox::valueChanged, this, [this](double d) {
        // The box works in degrees and the light in radians, so 90 becomes about 1.571. Converting
        // to float once, ahead of the call, lets the test and the write use the identical value.
        const float a = float(stageDegreesToRadians(d));
        edit(
            "setLightAngleDoubleSpinBox", [a](const L& l) { return l.lightAngle() != a; },
            [a](L& l) { l.setLightAngle(a); }, false, true);
    });
    connect(lightPrenumbraDoubleSpinBox, &QDoubleSpinBox::valueChanged, this, [this](double p) {
        // The box shows a percentage and the light stores a fraction: 25 is written as 0.25, and
        // updateUI multiplies by 100 on the way back.
        const float f = float(p / 100.0);
        edit(
            "setLightPrenumbraDoubleSpinBox", [f](const L& l) { return l.lightPenumbra() != f; },
            [f](L& l) { l.setLightPenumbra(f); }, false, true);
    });
    const std::pair<QDoubleSpinBox*, const char*> attenuation[3] = {
        {lightAttenuationXDoubleSpinBox, "setLightAttenuationXDoubleSpinBox"},
        {lightAttenuationYDoubleSpinBox, "setLightAttenuationYDoubleSpinBox"},
        {lightAttenuationZDoubleSpinBox, "setLightAttenuationZDoubleSpinBox"},
    };
    // Axes 0, 1 and 2 are the x, y and z that updateUI shows. The handler copies axis and key,
    // since both are gone by the time a signal arrives.
    for (int axis = 0; axis < 3; ++axis) {
        const std::string key = attenuation[axis].second;
        connect(attenuation[axis].first, &QDoubleSpinBox::valueChanged, this, [this, axis, key](double v) {
            edit(
                key, [axis, v](const L& l) { return double(l.lightAttenuation()[axis]) != v; },
                [axis, v](L& l) {
                    // The light takes its attenuation as a whole vector, so the current one is
                    // read and a single component replaced. With (1, 0.5, 0), entering 0.2 for
                    // axis 1 writes (1, 0.2, 0).
                    G3D::Vector3 a = l.lightAttenuation();
                    a[axis] = float(v);
                    l.setLightAttenuation(a);
                },
                false, true);
        });
    }
    // The shadow switch, the resolution and both clip planes ask edit for the shadow map rebuild;
    // the other fields skip that cost.
    connect(lightShadowCheckBox, &QCheckBox::toggled, this, [this](bool b) {
        edit(
            "setLightShadowCheckBox", [b](const L& l) { return l.lightShadow() != b; },
            [b](L& l) { l.setLightShadow(b); }, true, false);
    });
    connect(lightShadowResolutionComboBox, &QComboBox::currentIndexChanged, this, [this](int i) {
        // The test accepts everything, as Qt sends this signal only when the index has changed.
        edit(
            "setLightShadowResolutionComboBox", [](const L&) { return true; },
            [i](L& l) {
                if (i >= 0 && i < 6) l.setLightShadowResolution(shadowResolutions[i]);
            },
            true, false);
    });
    connect(lightNearClipDoubleSpinBox, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        edit(
            "setLightNearClipDoubleSpinBox", [v](const L& l) { return double(l.lightShadowNearClip()) != v; },
            [v](L& l) { l.setLightShadowNearClip(float(v)); }, true, true);
    });
    connect(lightFarClipDoubleSpinBox, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        edit(
            "setLightFarClipDoubleSpinBox", [v](const L& l) { return double(l.lightShadowFarClip()) != v; },
            [v](L& l) { l.setLightShadowFarClip(float(v)); }, true, true);
    });
}

// Finds the widgets by object name, so the names in the table must equal those given in the
// constructor. A name that is not found is passed over silently. A label and its controls share
// one text.
void QStageObjectAttributesLightWidget::initTooltips() {
    if (out) *out << "QStageObjectAttributesLightWidget::initTooltips" << std::endl;
    const std::pair<std::vector<const char*>, const char*> tips[] = {
        {{"lightDisplaySizeLabel", "lightDisplaySizeDoubleSpinBox"},
         "Display Size: Multiplier of preview display object shown in Stage Viewport Previews."},
        {{"lightVisibilityLabel", "lightVisibilityCheckBox"},
         "Light Active: Toggle emiting light to illuminate Objects in Stage Viewports."},
        {{"lightTypeLabel", "lightTypeComboBox"}, "Light Type: Method of how light is emited from object."},
        {{"lightSquareLabel", "lightSquareCheckBox"},
         "Light Square: Emit Square area from light instead of Circle (Spot Light Type Only)."},
        {{"lightIntensityLabel", "lightIntensityDoubleSpinBox"},
         "Light Intensity: Multiplier of light emission brightness."},
        {{"lightColorLabel", "lightColorToolButton"}, "Light Colour: Colour multiplier of light emission brightness."},
        {{"lightAngleLabel", "lightAngleDoubleSpinBox"},
         "Light Angle: Cone angle of light emitied from Object (Spot Light Type Only)."},
        {{"lightPrenumbraLabel", "lightPrenumbraDoubleSpinBox"},
         "Light Penumbra: Percentage of light cone edge brightness fade (Spot Light Type Only)."},
        {{"lightAttenuationLabel", "lightAttenuationXDoubleSpinBox", "lightAttenuationYDoubleSpinBox",
          "lightAttenuationZDoubleSpinBox"},
         "Light Attenuation: Brightness attenuation Multiplier per stage unit from light object [Linear, Quadratic, "
         "Cubic] (Spot Light Type Only)."},
        {{"lightShadowLabel", "lightShadowCheckBox"},
         "Shadow Active: Depth Map Shadow is generated and displayed in Stage Viewport (Spot Light Type Only)."},
        {{"lightShadowResolutionLabel", "lightShadowResolutionComboBox"},
         "Shadow Resolution: Depth Map Shadow Texture Resolution (Spot Light Type Only)."},
        {{"lightNearClipLabel", "lightNearClipDoubleSpinBox"},
         "Light Near Clip: Depth Map Shadow Generation Camera Near Clip distance (Spot Light Type Only)."},
        {{"lightFarClipLabel", "lightFarClipDoubleSpinBox"},
         "Light Far Clip: Depth Map Shadow Generation Camera Far Clip distance (Spot Light Type Only)."},
    };
    for (const auto& [names, sentence] : tips) {
        const QString html = moreInfoHtml(tr(sentence), "Stage_Tools#Object_Space");
        for (const char* name : names)
            if (auto* w = findChild<QWidget*>(name)) w->setWhatsThis(html);
    }
}

// Replaces the button's entire style sheet, which is why the border is repeated each time.
// QColor::name yields the form #rrggbb, so (255, 128, 0) becomes #ff8000.
void QStageObjectAttributesLightWidget::styleColorButton(const QColor& colour) {
    lightColorToolButton->setStyleSheet(
        QString("QToolButton { border: 1px solid #444; border-radius: 1px; background-color : %1; }")
            .arg(colour.name()));
}

// Leaving early during a guarded edit keeps the box being typed in from being rewritten under the
// cursor. A null light leaves the controls as they are.
void QStageObjectAttributesLightWidget::updateUI(std::shared_ptr<StageEntryLight> light) {
    if (m_ownEditActive || !light) return;
    setWidgetValue(lightDisplaySizeDoubleSpinBox, double(light->lightDisplaySize()), true);
    setWidgetValue(lightVisibilityCheckBox, light->lightActive(), true);
    setWidgetValue(lightTypeComboBox, int(light->lightType()), true);
    setWidgetValue(lightSquareCheckBox, light->lightSquare(), true);
    setWidgetValue(lightIntensityDoubleSpinBox, double(light->lightIntensity()), true);
    styleColorButton(shownColor(light->lightColor()));
    setWidgetValue(lightAngleDoubleSpinBox, double(stageRadiansToDegrees(light->lightAngle())), true);
    setWidgetValue(lightPrenumbraDoubleSpinBox, double(light->lightPenumbra()) * 100.0, true);
    setWidgetValue(lightAttenuationXDoubleSpinBox, double(light->lightAttenuation().x), true);
    setWidgetValue(lightAttenuationYDoubleSpinBox, double(light->lightAttenuation().y), true);
    setWidgetValue(lightAttenuationZDoubleSpinBox, double(light->lightAttenuation().z), true);
    setWidgetValue(lightShadowCheckBox, light->lightShadow(), true);
    // Searches the table for the item that belongs to the stored resolution: 1024 selects item 3.
    // A resolution that is not in the table leaves the combo box unchanged.
    for (int i = 0; i < 6; ++i)
        if (shadowResolutions[i] == light->lightShadowResolution())
            setWidgetValue(lightShadowResolutionComboBox, i, true);
    setWidgetValue(lightNearClipDoubleSpinBox, double(light->lightShadowNearClip()), true);
    setWidgetValue(lightFarClipDoubleSpinBox, double(light->lightShadowFarClip()), true);
}

void QStageObjectAttributesLightWidget::edit(const std::string& key,
                                             const std::function<bool(const StageEntryLight&)>& changes,
                                             const std::function<void(StageEntryLight&)>& write, bool shadowMap,
                                             bool ownEdit) {
    // Holding the shared pointer keeps the light alive through the reload and the stage update,
    // even if the selection changes meanwhile. The type check below is what makes the static_cast
    // valid.
    const std::shared_ptr<StageEntry> entry = m_context.selectedEntry();
    if (!m_context.workspace() || !entry || entry->type() != StageEntryTypeLight) return;
    auto& light = static_cast<StageEntryLight&>(*entry);
    // An edit that changes nothing ends here, before it can leave an undo point or cause a stage
    // update.
    if (!changes(light)) return;
    // This has to stay ahead of the write, while the light still holds its old value.
    addSetStageLightValueUndoPoint(m_context, key);
    write(light);
    // The stage's references are loaded again, which rebuilds every light's
    // shadow map behind the progress dialog.
    if (shadowMap) m_context.loadStageModelReferences(true);
    // The light has already been written at this point, so without an application only the stage
    // update is left out.
    Application* app = m_context.application();
    if (!app) return;
    // The flag is raised for the updateStage call alone and is lowered afterwards whatever ownEdit
    // was, so later refreshes reach the controls again.
    m_ownEditActive = ownEdit;
    app->updateStage();
    m_ownEditActive = false;
}

// Checks the selection before opening the dialog, because the light's present colour is its
// starting value. edit looks the selection up again once the dialog has closed.
void QStageObjectAttributesLightWidget::setLightColorToolButton() {
    const std::shared_ptr<StageEntry> entry = m_context.selectedEntry();
    if (!m_context.workspace() || !entry || entry->type() != StageEntryTypeLight) return;
    const std::optional<QColor> chosen =
        runColorDialog(this, shownColor(static_cast<StageEntryLight&>(*entry).lightColor()));
    if (!chosen) return;
    styleColorButton(*chosen);
    // Turns channels of 0 to 255 back into fractions, so 51 becomes 0.2.
    const G3D::Color3 colour(chosen->red() / 255.0f, chosen->green() / 255.0f, chosen->blue() / 255.0f);
    edit(
        "setLightColorToolButton", [](const StageEntryLight&) { return true; },
        [colour](StageEntryLight& l) { l.setLightColor(colour); }, false, false);
}
