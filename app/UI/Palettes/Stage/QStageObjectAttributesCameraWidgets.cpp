/*
 * Builds and runs two forms for the selected camera, one for perspective and one for orthographic
 * values. Each control change goes through the form's edit(), which looks the camera up again,
 * adds an undo point, writes the value and then asks the application to update the stage.
 * updateUI() goes the other way, from camera to controls, and is ignored while a guarded edit is
 * refreshing the stage, so it cannot overwrite what the user is typing. Focal length and angle of
 * view depend on each other, so an edit of one shows the new value of the other itself. Units are
 * converted at this border: the controls show degrees and inches, the camera holds radians and
 * millimetres.
 */
#include "UI/Palettes/Stage/QStageObjectAttributesCameraWidgets.h"
#include "Application.h"
#include "Panel.h"
#include "QuillCoreStreams.h"
#include "Stage.h"
#include "StageEntryCamera.h"
#include "UI/Palettes/Stage/StageAngleRules.h"
#include "UI/Palettes/Stage/StageCameraRules.h"
#include "UI/Palettes/Stage/StageEntryValueCommands.h"
#include "UI/QStageCameraFocalLengthMenu.h"
#include "UI/QWidgetUtils.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <ostream>

using namespace StageCameraRules;

namespace {

// One column of rows, each a label of width 90 and its controls.
class SectionForm {
public:
    // The layout installs itself on the owner, so there can be one SectionForm per widget. The
    // form object may be a local variable: the widgets and layouts it makes belong to the owner
    // and outlive it.
    explicit SectionForm(QWidget* owner) : m_owner(owner), m_column(new QVBoxLayout(owner)) {
        m_column->setSpacing(2);
        m_column->setContentsMargins(2, 4, 4, 2);
    }
    // The label's object name matters, because setTips() finds the label by it.
    QHBoxLayout* row(const char* labelName, const QString& text) {
        auto* line = new QHBoxLayout;
        auto* label = new QLabel(text, m_owner);
        label->setObjectName(labelName);
        label->setMinimumWidth(90);
        line->addWidget(label);
        m_column->addLayout(line);
        return line;
    }
    // The decimals are set before the range because Qt rounds the bounds to the decimals in force.
    // Hiding the buttons does not stop the arrow keys and the wheel, which still step by 1.
    QDoubleSpinBox* spin(QHBoxLayout* line, const char* name, int decimals, double low, double high, int width,
                         const QString& suffix = QString()) {
        auto* box = new QDoubleSpinBox(m_owner);
        box->setObjectName(name);
        box->setDecimals(decimals);
        box->setRange(low, high);
        box->setSingleStep(1);
        box->setSuffix(suffix);
        box->setMinimumWidth(width);
        box->setButtonSymbols(QAbstractSpinBox::NoButtons);
        line->addWidget(box);
        return box;
    }
    // The stretch takes up the rest of the row, so the box stays beside its label.
    QCheckBox* check(QHBoxLayout* line, const char* name) {
        auto* box = new QCheckBox(m_owner);
        box->setObjectName(name);
        line->addWidget(box);
        line->addStretch();
        return box;
    }
    void gap(const char* name) {
        auto* w = new QWidget(m_owner);
        w->setObjectName(name);
        w->setFixedHeight(4);
        m_column->addWidget(w);
    }

private:
    QWidget* m_owner;
    QVBoxLayout* m_column;
};

// Gives every named widget of a group the same help text. The names must match the object names
// set while building the form; a name that is not found is skipped without notice. The search
// starts at the owner, so both forms can use a name such as "displayScaleLabel".
void setTips(QWidget* owner, const char* helpPage,
             const std::vector<std::pair<std::vector<const char*>, const char*>>& tips) {
    for (const auto& [names, sentence] : tips) {
        const QString html = moreInfoHtml(QWidget::tr(sentence), helpPage);
        for (const char* name : names)
            if (auto* w = owner->findChild<QWidget*>(name)) w->setWhatsThis(html);
    }
}

// The type is checked before the cast, since static_pointer_cast does no check of its own. Returns
// null when nothing is selected or the entry is not a camera, and callers rely on that.
std::shared_ptr<StageEntryCamera> selectedCamera(const StagePaletteContext& context) {
    const std::shared_ptr<StageEntry> entry = context.selectedEntry();
    if (!entry || entry->type() != StageEntryTypeCamera) return nullptr;
    return std::static_pointer_cast<StageEntryCamera>(entry);
}

// These sentences are shared by both forms.
const char* displayTip = "Display Size: Multiplier of preview display object shown in Stage Viewport Preview.";
const char* lightTip = "Camera Light: The default Stage light is emited from the Camera.";
const char* nearTip = "Near Clip Plane: Distance from Camera Objects will begin to be visible in stage Viewport.";
const char* farTip = "Far Clip Plane: Distance from Camera Objects will no longer be visible in stage Viewport.";

} // namespace

QStageObjectAttributesCameraPerspectiveWidget::QStageObjectAttributesCameraPerspectiveWidget(
    QWidget* parent, const StagePaletteContext& context)
    : QWidget(parent), m_context(context) {
    setObjectName("StageObjectAttributesCameraPerspectiveWidget");
    SectionForm form(this);
    QHBoxLayout* line = form.row("cameraLookAtPointLabel", tr("Look At Point:"));
    // The small minimum width of 19 lets three boxes share one row in a narrow palette.
    cameraLookAtPointXDoubleSpinBox = form.spin(line, "cameraLookAtPointXDoubleSpinBox", 2, -9999999, 9999999, 19);
    cameraLookAtPointYDoubleSpinBox = form.spin(line, "cameraLookAtPointYDoubleSpinBox", 2, -9999999, 9999999, 19);
    cameraLookAtPointZDoubleSpinBox = form.spin(line, "cameraLookAtPointZDoubleSpinBox", 2, -9999999, 9999999, 19);
    cameraLightCheckBox = form.check(form.row("cameraLightLabel", tr("Camera Light:")), "cameraLightCheckBox");
    displayScaleDoubleSpinBox =
        form.spin(form.row("displayScaleLabel", tr("Display Scale:")), "displayScaleDoubleSpinBox", 1, 0, 9999, 50);
    form.gap("widget_3");
    line = form.row("cameraFocalLengthLabel", tr("Focal Length:"));
    cameraFocalLengthComboBox = new QComboBox(this);
    cameraFocalLengthComboBox->setObjectName("cameraFocalLengthComboBox");
    cameraFocalLengthComboBox->setEditable(true);
    // Otherwise Enter would add the typed text as a new row without a stored length, which
    // setCameraFocalLengthIndex() expects to find.
    cameraFocalLengthComboBox->setInsertPolicy(QComboBox::NoInsert);
    // Completing "50" to "50 mm (Standard)" would turn every typed length
    // into a text that is no number.
    cameraFocalLengthComboBox->setCompleter(nullptr);
    cameraFocalLengthComboBox->setMinimumWidth(50);
    // The length travels as item data, so picking a preset does not depend on reading a number out
    // of its text.
    for (const FocalLengthPreset& preset : focalLengthPresets())
        cameraFocalLengthComboBox->addItem(preset.text, QVariant(preset.length));
    // Adding the first preset also puts its text into the edit field, so the starting text is set
    // after the loop.
    cameraFocalLengthComboBox->setEditText(tr("50 mm"));
    line->addWidget(cameraFocalLengthComboBox);
    cameraAngleOfViewDoubleSpinBox = form.spin(form.row("cameraAngleOfViewLabel", tr("Angle of View:")),
                                               "cameraAngleOfViewDoubleSpinBox", 2, -9999, 9999, 50, "\u00b0");
    form.gap("widget_2");
    line = form.row("cameraFilmGateLabel", tr("Film Gate:"));
    cameraFilmGateComboBox = new QComboBox(this);
    cameraFilmGateComboBox->setObjectName("cameraFilmGateComboBox");
    cameraFilmGateComboBox->setMinimumWidth(50);
    cameraFilmGateComboBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    cameraFilmGateComboBox->addItem("Custom");
    cameraFilmGateComboBox->setEnabled(false);
    line->addWidget(cameraFilmGateComboBox);
    line = form.row("cameraApertureInchLabel", tr("Aperture:"));
    cameraApertureInchXDoubleSpinBox = form.spin(line, "cameraApertureInchXDoubleSpinBox", 3, -9999, 9999, 19, "''");
    cameraApertureInchYDoubleSpinBox = form.spin(line, "cameraApertureInchYDoubleSpinBox", 3, -9999, 9999, 19, "''");
    cameraAspectRatioDoubleSpinBox = form.spin(form.row("cameraAspectRatioLabel", tr("Aspect Ratio:")),
                                               "cameraAspectRatioDoubleSpinBox", 2, -9999, 9999, 50);
    form.gap("widget");
    cameraNearClipDoubleSpinBox = form.spin(form.row("cameraNearClipLabel", tr("Near Clip Plane:")),
                                            "cameraNearClipDoubleSpinBox", 2, 0, 99999, 50);
    cameraFarClipDoubleSpinBox = form.spin(form.row("cameraFarClipLabel", tr("Far Clip Plane:")),
                                           "cameraFarClipDoubleSpinBox", 2, 0, 99999999, 50);

    using W = QStageObjectAttributesCameraPerspectiveWidget;
    // The signals are connected after ranges and texts are in place, so building the form does not
    // edit the selected camera.
    connect(cameraLookAtPointXDoubleSpinBox, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { setCameraLookAtPoint(0, v); });
    connect(cameraLookAtPointYDoubleSpinBox, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { setCameraLookAtPoint(1, v); });
    connect(cameraLookAtPointZDoubleSpinBox, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { setCameraLookAtPoint(2, v); });
    connect(cameraLightCheckBox, &QCheckBox::toggled, this, &W::setCameraLightCheckBox);
    connect(displayScaleDoubleSpinBox, &QDoubleSpinBox::valueChanged, this, &W::setDisplayScaleDoubleSpinBox);
    // Fires as the user moves through the open list, so a preset takes effect on the camera before
    // it is chosen.
    connect(cameraFocalLengthComboBox, &QComboBox::highlighted, this, &W::setCameraFocalLengthIndex);
    // Fires at each keystroke as well. Typing "85" calls the slot with "8" and then with "85", and
    // typedFocalLength() decides about each text.
    connect(cameraFocalLengthComboBox, &QComboBox::currentTextChanged, this, &W::setCameraFocalLengthText);
    connect(cameraFocalLengthComboBox, &QComboBox::editTextChanged, this, [](const QString& text) {
        if (out) *out << "editCameraFocalLengthComboBox " << text.toStdString() << std::endl;
    });
    connect(cameraAngleOfViewDoubleSpinBox, &QDoubleSpinBox::valueChanged, this, &W::setCameraAngleOfViewDoubleSpinBox);
    connect(cameraApertureInchXDoubleSpinBox, &QDoubleSpinBox::valueChanged, this,
            &W::setCameraApertureInchXDoubleSpinBox);
    connect(cameraApertureInchYDoubleSpinBox, &QDoubleSpinBox::valueChanged, this,
            &W::setCameraApertureInchYDoubleSpinBox);
    connect(cameraAspectRatioDoubleSpinBox, &QDoubleSpinBox::valueChanged, this, &W::setCameraAspectRatioDoubleSpinBox);
    connect(cameraNearClipDoubleSpinBox, &QDoubleSpinBox::valueChanged, this, &W::setCameraNearClipDoubleSpinBox);
    connect(cameraFarClipDoubleSpinBox, &QDoubleSpinBox::valueChanged, this, &W::setCameraFarClipDoubleSpinBox);
}

void QStageObjectAttributesCameraPerspectiveWidget::initTooltips() {
    if (out) *out << "QStageObjectAttributesCameraPerspectiveWidget::initTooltips" << std::endl;
    setTips(this, "Stage_Tools#Object_Space",
            {
                {{"displayScaleLabel", "displayScaleDoubleSpinBox"}, displayTip},
                {{"cameraFocalLengthLabel", "cameraFocalLengthComboBox"},
                 "Focal Length: In millimetres, adjusts the lens 'Zoom' amount."},
                {{"cameraAngleOfViewLabel", "cameraAngleOfViewDoubleSpinBox"},
                 "Angle of View: In degrees, the extent visible from in the camera's view."},
                {{"cameraFilmGateLabel", "cameraFilmGateComboBox"}, "Film Gate: Preset menu of Camera types."},
                {{"cameraApertureInchLabel", "cameraApertureInchXDoubleSpinBox", "cameraApertureInchYDoubleSpinBox"},
                 "Film Aperture: In Inches, adjusts the film gate size which affects the Angle of View."},
                {{"cameraAspectRatioLabel", "cameraAspectRatioDoubleSpinBox"},
                 "Aspect Ratio: Ratio of the Camera's width to it's height."},
                {{"cameraLightLabel", "cameraLightCheckBox"}, lightTip},
                {{"cameraNearClipLabel", "cameraNearClipDoubleSpinBox"}, nearTip},
                {{"cameraFarClipLabel", "cameraFarClipDoubleSpinBox"}, farTip},
            });
}

// Looked up afresh at each call, so an edit goes to the camera selected now and not to the one
// shown earlier.
std::shared_ptr<StageEntryCamera> QStageObjectAttributesCameraPerspectiveWidget::camera() const {
    return selectedCamera(m_context);
}

// Leaves the controls as they are when there is no camera, or when the call comes from the stage
// update of this form's own guarded edit. Without that check a typed "85" could be replaced by the
// formatted text while the user is still typing.
void QStageObjectAttributesCameraPerspectiveWidget::updateUI(std::shared_ptr<StageEntryCamera> camera) {
    if (m_ownEditActive || !camera) return;
    const G3D::Vector3& lookAt = camera->cameraLookAtPos();
    setWidgetValue(cameraLookAtPointXDoubleSpinBox, double(lookAt.x), true);
    setWidgetValue(cameraLookAtPointYDoubleSpinBox, double(lookAt.y), true);
    setWidgetValue(cameraLookAtPointZDoubleSpinBox, double(lookAt.z), true);
    setWidgetValue(displayScaleDoubleSpinBox, double(camera->cameraDisplayScale()), true);
    // The camera holds radians: an angle of about 1.0472 is shown as 60 degrees.
    setWidgetValue(cameraAngleOfViewDoubleSpinBox, double(stageRadiansToDegrees(camera->cameraAngleOfView())), true);
    showFocalText(camera->cameraFocalLength());
    // The camera holds millimetres: a side of 36 mm is shown as 1.417 inches, rounded to the box's
    // three decimals.
    setWidgetValue(cameraApertureInchXDoubleSpinBox, camera->cameraAperture().x / millimetresPerInch, true);
    setWidgetValue(cameraApertureInchYDoubleSpinBox, camera->cameraAperture().y / millimetresPerInch, true);
    setWidgetValue(cameraAspectRatioDoubleSpinBox, double(camera->cameraAspectRatio()), true);
    setWidgetValue(cameraLightCheckBox, camera->cameraLight(), true);
    setWidgetValue(cameraNearClipDoubleSpinBox, double(camera->cameraNearClip()), true);
    setWidgetValue(cameraFarClipDoubleSpinBox, double(camera->cameraFarClip()), true);
}

// The common path of the edits. The undo point is added before write runs, while the camera still
// has its old value; the other way round it would find the new one. Returns false, with nothing
// written or recorded, when no camera is selected.
bool QStageObjectAttributesCameraPerspectiveWidget::edit(const std::string& key,
                                                         const std::function<void(StageEntryCamera&)>& write,
                                                         bool guard) {
    const std::shared_ptr<StageEntryCamera> c = camera();
    if (!c) return false;
    addSetStageCameraValueUndoPoint(m_context, key);
    write(*c);
    if (Application* app = m_context.application()) {
        // Set just around the stage update, so only refreshes caused by this edit are dropped.
        // With guard false the form may be refilled during the update. Without an application the
        // value is still written, but no update follows.
        m_ownEditActive = guard;
        app->updateStage();
        m_ownEditActive = false;
    }
    return true;
}

// Setting the text would fire currentTextChanged and so start a focal length edit from a text that
// may be rounded. After an angle edit that would write the angle a second time, slightly changed.
// The earlier blocked state is put back instead of false, so a caller that has already blocked the
// signals keeps them blocked.
void QStageObjectAttributesCameraPerspectiveWidget::showFocalText(float length) {
    const bool blocked = cameraFocalLengthComboBox->blockSignals(true);
    cameraFocalLengthComboBox->setEditText(focalLengthText(length));
    cameraFocalLengthComboBox->blockSignals(blocked);
}

void QStageObjectAttributesCameraPerspectiveWidget::followPanelCamera(const StageEntryCamera& c) {
    followPanelCameraFocalLength(m_context, m_context.panelUuid(), c);
}

// Axis must be 0, 1 or 2 and also picks the letter of the undo key: axis 1 gives
// "CameraLookAtPointY".
void QStageObjectAttributesCameraPerspectiveWidget::setCameraLookAtPoint(int axis, double value) {
    edit(std::string("CameraLookAtPoint") + "XYZ"[axis], [&](StageEntryCamera& c) {
        // Starts from the camera's stored point and replaces one component. The other two keep
        // their full precision instead of the two decimals that their boxes show.
        G3D::Vector3 point = c.cameraLookAtPos();
        point[axis] = float(value);
        c.setCameraLookAtPos(point, true, true, G3D::Vector3::unitY());
        m_context.refreshStageViews(false);
        // Comes after the new look-at point is set, so that the children are updated from the
        // camera's new state.
        c.updateChildrenDisplayTransforms();
    });
}

// Passes guard as false: there is no half-typed text to protect, so the form may be refilled at
// once.
void QStageObjectAttributesCameraPerspectiveWidget::setCameraLightCheckBox(bool on) {
    edit(
        "CameraLight", [&](StageEntryCamera& c) { c.setCameraLight(on); }, false);
}

// Returns before the undo point when the scale is unchanged. The comparison is made in float
// because the camera's value is one: 0.1 as a double differs from 0.1 stored as a float and would
// look like a change.
void QStageObjectAttributesCameraPerspectiveWidget::setDisplayScaleDoubleSpinBox(double value) {
    const std::shared_ptr<StageEntryCamera> c = camera();
    if (!c || float(value) == c->cameraDisplayScale()) return;
    edit("setDisplayScaleDoubleSpinBox", [&](StageEntryCamera& cam) { cam.setCameraDisplayScale(float(value)); });
}

// Reached from both typing and the preset list. The text field is left alone because the user may
// still be typing in it.
void QStageObjectAttributesCameraPerspectiveWidget::setFocalLength(float length) {
    edit("CameraFocalLength", [&](StageEntryCamera& c) {
        c.setCameraFocalLength(length);
        // The angle is shown here by hand, since a guarded edit drops the refresh that would show
        // it.
        setWidgetValue(cameraAngleOfViewDoubleSpinBox, double(stageRadiansToDegrees(c.cameraAngleOfView())), true);
        followPanelCamera(c);
    });
}

// toFloat() serves the log line only. A text that typedFocalLength() does not accept is ignored
// and stays in the field, so the user can go on typing.
void QStageObjectAttributesCameraPerspectiveWidget::setCameraFocalLengthText(const QString& text) {
    if (out) *out << "setCameraFocalLengthComboBox " << text.toStdString() << " " << text.toFloat() << std::endl;
    if (const std::optional<float> length = typedFocalLength(text)) setFocalLength(*length);
}

// An index without stored data reads as 0, which then has to pass the same limits as any preset.
void QStageObjectAttributesCameraPerspectiveWidget::setCameraFocalLengthIndex(int index) {
    const float length = cameraFocalLengthComboBox->itemData(index).toFloat();
    if (length >= minimumFocalLength && length <= maximumFocalLength) setFocalLength(length);
}

void QStageObjectAttributesCameraPerspectiveWidget::setCameraAngleOfViewDoubleSpinBox(double degrees) {
    // An angle of 0 or of 180 and more has no focal length: the box shows
    // the camera's angle again.
    if (!acceptsAngleOfView(degrees)) return updateUI(camera());
    // The conversion is done in double and narrowed at the end: 90 degrees becomes about 1.5708.
    // The focal length that follows from the angle is shown through showFocalText(), which does
    // not start another edit.
    edit("CameraAngleOfView", [&](StageEntryCamera& c) {
        c.setCameraAngleOfView(float(stageDegreesToRadians(degrees)));
        showFocalText(c.cameraFocalLength());
        followPanelCamera(c);
    });
}

// A refused size puts the camera's values back into the boxes, with no undo point added.
void QStageObjectAttributesCameraPerspectiveWidget::setCameraApertureInchXDoubleSpinBox(double inches) {
    if (!acceptsApertureSide(inches)) return updateUI(camera());
    edit("CameraApertureInchX", [&](StageEntryCamera& c) {
        // The other side is taken from the camera, not from its box. With 36 mm stored and 1.417
        // shown, reading the box back would give about 35.99 mm, so editing one side would slowly
        // shift the other.
        c.setCameraAperture(G3D::Vector2(float(inches * millimetresPerInch), c.cameraAperture().y));
    });
}

void QStageObjectAttributesCameraPerspectiveWidget::setCameraApertureInchYDoubleSpinBox(double inches) {
    if (!acceptsApertureSide(inches)) return updateUI(camera());
    edit("CameraApertureInchY", [&](StageEntryCamera& c) {
        c.setCameraAperture(G3D::Vector2(c.cameraAperture().x, float(inches * millimetresPerInch)));
    });
}

// A ratio that is not accepted is handled like an aperture side: nothing is written, and the boxes
// show the camera's values again.
void QStageObjectAttributesCameraPerspectiveWidget::setCameraAspectRatioDoubleSpinBox(double ratio) {
    if (!acceptsAspectRatio(ratio)) return updateUI(camera());
    edit("CameraAspectRatio", [&](StageEntryCamera& c) { c.setCameraAspectRatio(float(ratio)); });
}

// No check of its own: the limit that applies here is the box's range of 0 to 99999.
void QStageObjectAttributesCameraPerspectiveWidget::setCameraNearClipDoubleSpinBox(double value) {
    edit("CameraNearClip", [&](StageEntryCamera& c) { c.setCameraNearClip(float(value)); });
}

// The camera takes a float, which near the top of the box's range steps by 8: 99999999 is passed
// on as 100000000.
void QStageObjectAttributesCameraPerspectiveWidget::setCameraFarClipDoubleSpinBox(double value) {
    edit("CameraFarClip", [&](StageEntryCamera& c) { c.setCameraFarClip(float(value)); });
}

// The orthographic form has no look-at, lens or film fields. Its handlers are short enough to be
// written in place as lambdas.
QStageObjectAttributesCameraOrthographicWidget::QStageObjectAttributesCameraOrthographicWidget(
    QWidget* parent, const StagePaletteContext& context)
    : QWidget(parent), m_context(context) {
    setObjectName("StageObjectAttributesCameraOrthographicWidget");
    SectionForm form(this);
    cameraLightOrthoCheckBox =
        form.check(form.row("cameraLightOrthoLabel", tr("Camera Light:")), "cameraLightOrthoCheckBox");
    displayScaleDoubleSpinBox =
        form.spin(form.row("displayScaleLabel", tr("Display Scale:")), "displayScaleDoubleSpinBox", 1, 0, 9999, 50);
    form.gap("widget_2");
    cameraOrthoViewWidthDoubleSpinBox = form.spin(form.row("cameraOrthoViewWidthLabel", tr("View Width:")),
                                                  "cameraOrthoViewWidthDoubleSpinBox", 3, -9999, 9999, 50);
    form.gap("widget");
    // Unlike in the perspective form, both clip planes may be negative here, which places them
    // behind the camera's position.
    cameraOrthoNearClipDoubleSpinBox = form.spin(form.row("cameraOrthoNearClipLabel", tr("Near Clip Plane:")),
                                                 "cameraOrthoNearClipDoubleSpinBox", 2, -99999999, 99999999, 50);
    cameraOrthoFarClipDoubleSpinBox = form.spin(form.row("cameraOrthoFarClipLabel", tr("Far Clip Plane:")),
                                                "cameraOrthoFarClipDoubleSpinBox", 2, -99999999, 99999999, 50);
    // The inner lambdas capture the new value by reference. That holds because edit() calls them
    // before it returns; it must not store them for later.
    connect(cameraLightOrthoCheckBox, &QCheckBox::toggled, this, [this](bool on) {
        edit(
            "CameraLightOrtho", [&](StageEntryCamera& c) { c.setCameraLight(on); }, false);
    });
    connect(displayScaleDoubleSpinBox, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        // Finds the camera first in order to compare the scale, so an unchanged value adds no undo
        // point.
        const std::shared_ptr<StageEntryCamera> c = selectedCamera(m_context);
        if (c && float(v) != c->cameraDisplayScale())
            edit("setDisplayScaleDoubleSpinBox", [&](StageEntryCamera& cam) { cam.setCameraDisplayScale(float(v)); });
    });
    connect(cameraOrthoViewWidthDoubleSpinBox, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        edit("CameraOrthoViewWidth", [&](StageEntryCamera& c) { c.setCameraOrthographicWidth(float(v)); });
    });
    // Calls the same setter as the perspective form's near plane but under its own undo key, so
    // the two forms' edits are recorded under different names.
    connect(cameraOrthoNearClipDoubleSpinBox, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        edit("CameraOrthoNearClip", [&](StageEntryCamera& c) { c.setCameraNearClip(float(v)); });
    });
    connect(cameraOrthoFarClipDoubleSpinBox, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { edit("CameraOrthoFar", [&](StageEntryCamera& c) { c.setCameraFarClip(float(v)); }); });
}

void QStageObjectAttributesCameraOrthographicWidget::initTooltips() {
    if (out) *out << "QStageObjectAttributesCameraOrthographicWidget::initTooltips" << std::endl;
    setTips(this, "Stage_Tools#Object_Space",
            {
                {{"displayScaleLabel", "displayScaleDoubleSpinBox"}, displayTip},
                {{"cameraLightOrthoLabel", "cameraLightOrthoCheckBox"}, lightTip},
                {{"cameraOrthoViewWidthLabel", "cameraOrthoViewWidthDoubleSpinBox"},
                 "Camera View Width: In Stage units, amount hozizonally visible in Stage Viewport."},
                {{"cameraOrthoNearClipLabel", "cameraOrthoNearClipDoubleSpinBox"}, nearTip},
                {{"cameraOrthoFarClipLabel", "cameraOrthoFarClipDoubleSpinBox"}, farTip},
            });
}

// Follows the same rule as the perspective form: no camera, or a guarded edit under way, leaves
// the controls untouched. No unit conversion is needed for these values.
void QStageObjectAttributesCameraOrthographicWidget::updateUI(std::shared_ptr<StageEntryCamera> camera) {
    if (m_ownEditActive || !camera) return;
    setWidgetValue(cameraLightOrthoCheckBox, camera->cameraLight(), true);
    setWidgetValue(displayScaleDoubleSpinBox, double(camera->cameraDisplayScale()), true);
    setWidgetValue(cameraOrthoViewWidthDoubleSpinBox, double(camera->cameraOrthographicWidth()), true);
    setWidgetValue(cameraOrthoNearClipDoubleSpinBox, double(camera->cameraNearClip()), true);
    setWidgetValue(cameraOrthoFarClipDoubleSpinBox, double(camera->cameraFarClip()), true);
}

// Has the same steps in the same order as the perspective form's edit(): find the camera, add the
// undo point, write, update the stage. A change to one of them normally belongs in the other too.
bool QStageObjectAttributesCameraOrthographicWidget::edit(const std::string& key,
                                                          const std::function<void(StageEntryCamera&)>& write,
                                                          bool guard) {
    const std::shared_ptr<StageEntryCamera> c = selectedCamera(m_context);
    if (!c) return false;
    addSetStageCameraValueUndoPoint(m_context, key);
    write(*c);
    if (Application* app = m_context.application()) {
        // The flag is cleared right after the update, so later refreshes from elsewhere reach the
        // form again.
        m_ownEditActive = guard;
        app->updateStage();
        m_ownEditActive = false;
    }
    return true;
}
