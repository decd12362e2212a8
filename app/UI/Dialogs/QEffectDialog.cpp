/*
 * Hosts one effect widget in a common frame with a live preview switch and OK and Cancel buttons.
 * run creates the widget for a kind, and showing the dialog warns about selected text layers and
 * starts the preview. Closing it by either button passes through done, which ends the preview and,
 * on OK, runs the widget's command on the selected layers. The preview must have ended before that
 * command runs.
 */
#include "UI/Dialogs/QEffectDialog.h"
#include "UI/ResourceIcons.h"
#include "Application.h"
#include "Canvas.h"
#include "Command.h"
#include "Layer.h"
#include "Panel.h"
#include "UI/Dialogs/QEffectBrightnessContrastWidget.h"
#include "UI/Dialogs/QEffectGaussianBlurWidget.h"
#include "UI/Dialogs/QEffectHueSaturationWidget.h"
#include "UI/Dialogs/QEffectLevelsWidget.h"
#include "UI/Dialogs/QEffectMotionBlurWidget.h"
#include "UI/Dialogs/QEffectRadialBlurWidget.h"
#include "UI/Dialogs/QEffectWidget.h"
#include "UI/QWidgetUtils.h"
#include "Workspace.h"
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

QString productDisplayName() {
    return Application::currentIsImageProduct() ? QStringLiteral("Daubmere") : QStringLiteral("Quillmere");
}

// The current panel's canvas of the workspace and its selected layers, the
// list both the warning and the command use.
Canvas* selectedLayers(Workspace* workspace, std::shared_ptr<Panel>& panel, std::vector<std::string>& uuids) {
    // Cleared first, so a null return leaves an empty list and not the result of an earlier call.
    uuids.clear();
    panel = workspace ? workspace->panel() : nullptr;
    // A non-null result guarantees a workspace and a panel, which lets callers use both without
    // further tests. A panel whose canvas isn't loaded counts as having none.
    Canvas* canvas = panel && panel->canvasLoaded() ? panel->canvas(true) : nullptr;
    // Children of selected layers are included, so selecting a group also reaches a text layer
    // inside it.
    if (canvas) canvas->currentSelectedtLayerUuids(uuids, true, Canvas::SelectLayerChildrenMode::WithChildren, false);
    return canvas;
}

} // namespace

// Builds the fixed part of the dialog from top to bottom: the title strip, an empty effectFrame
// for the effect widget, and the bottom row with check box and buttons.
void Ui_effectDialog::setupUi(QDialog* dialog) {
    if (dialog->objectName().isEmpty()) dialog->setObjectName("effectDialog");
    dialog->resize(288, 148);
    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    frame = new QFrame(dialog);
    frame->setObjectName("frame");
    frame->setMinimumSize(40, 25);
    // Equal minimum and maximum heights fix the strip at 25 pixels; 16777215 is Qt's largest
    // widget size and so leaves the width free.
    frame->setMaximumSize(16777215, 25);
    frame->setStyleSheet("QFrame {\n\tborder: 1px none #000;\n\tborder-bottom-style: solid;\n\tbackground-color: "
                         "#323232;\n}\nQLabel {\n\tborder: 0px none #000;\n}");
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    horizontalLayout_6 = new QHBoxLayout(frame);
    horizontalLayout_6->setObjectName("horizontalLayout_6");
    horizontalLayout_6->setContentsMargins(2, 3, 10, 0);
    label_2 = new QLabel(frame);
    label_2->setObjectName("label_2");
    label_2->setPixmap(resourcePicture(":/Media/SmallTitle", 1.0));
    horizontalLayout_6->addWidget(label_2);
    horizontalLayout_6->addItem(new QSpacerItem(218, 17, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addWidget(frame);
    widget = new QWidget(dialog);
    widget->setObjectName("widget");
    verticalLayout_2 = new QVBoxLayout(widget);
    verticalLayout_2->setObjectName("verticalLayout_2");
    verticalLayout_2->setSpacing(6);
    effectFrame = new QFrame(widget);
    effectFrame->setObjectName("effectFrame");
    effectFrame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    effectFrame->setFrameShape(QFrame::StyledPanel);
    effectFrame->setFrameShadow(QFrame::Raised);
    verticalLayout_3 = new QVBoxLayout(effectFrame);
    verticalLayout_3->setObjectName("verticalLayout_3");
    verticalLayout_3->setSpacing(6);
    verticalLayout_3->setContentsMargins(6, 6, 6, 6);
    verticalLayout_2->addWidget(effectFrame);
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName("horizontalLayout");
    livePreviewCheckBox = new QCheckBox(widget);
    livePreviewCheckBox->setObjectName("livePreviewCheckBox");
    // Set before the constructor connects toggled, so this doesn't run setLivePreviewCheckBox.
    livePreviewCheckBox->setChecked(true);
    horizontalLayout->addWidget(livePreviewCheckBox);
    buttonBox = new QDialogButtonBox(widget);
    buttonBox->setObjectName("buttonBox");
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    horizontalLayout->addWidget(buttonBox);
    verticalLayout_2->addLayout(horizontalLayout);
    verticalLayout->addWidget(widget);

    dialog->setWindowTitle(QCoreApplication::translate("effectDialog", "Dialog"));
    livePreviewCheckBox->setText(QCoreApplication::translate("effectDialog", "Live Preview"));
    // accept and reject both end in the virtual done, so the override there handles either button.
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
}

// Accepts a null widget, which createWidget can return; the dialog then has an empty frame and
// applies nothing.
QEffectDialog::QEffectDialog(QEffectWidget* widget, QWidget* parent) : QDialog(parent), m_effectWidget(widget) {
    setupUi(this);
    setWindowTitle(productDisplayName() + ": " + (widget ? widget->effectName() : QString()));
    const QPixmap title = resourcePixmap(":/Media/SmallTitle", this);
    // The picture from setupUi stays as the fallback when this one can't be had.
    if (!title.isNull()) label_2->setPixmap(title);
    if (widget) {
        // Hands the widget to the dialog's child tree, so it is deleted with the dialog and the
        // caller must not delete it.
        widget->setParent(effectFrame);
        verticalLayout_3->addWidget(widget);
    }
    connect(livePreviewCheckBox, &QCheckBox::toggled, this, &QEffectDialog::setLivePreviewCheckBox);
}

// Covers a dialog destroyed without passing through done; after a normal close it is a second
// call. The effect widget still exists here, because child widgets are deleted later, by the base
// destructor.
QEffectDialog::~QEffectDialog() {
    if (m_effectWidget) m_effectWidget->stopPreview(false);
}

// A workspace given through setWorkspace wins over the application's current one. The result may
// be null, which selectedLayers allows for.
Workspace* QEffectDialog::workspace() const {
    if (m_workspace) return m_workspace;
    Application* app = Application::current();
    return app ? app->workspace() : nullptr;
}

void QEffectDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    std::shared_ptr<Panel> panel;
    std::vector<std::string> uuids;
    if (Canvas* canvas = selectedLayers(workspace(), panel, uuids)) {
        for (const std::string& uuid : uuids) {
            std::shared_ptr<Layer> layer = canvas->getLayer(uuid);
            // Ids without a layer are passed over. The first text layer found is enough: the
            // message speaks for all of them, so the loop then stops and it appears once.
            if (!layer || layer->type() != LayerType::Text) continue;
            workspace()->showMessage(
                1, "Effect Warning:", "The selected 'Text Layers' will be skiped, 'Rasterise Layer' to Apply Effect.");
            break;
        }
    }
    // Comes last, so the warning has been issued before the first preview is requested.
    if (m_effectWidget) m_effectWidget->updatePreview();
}

void QEffectDialog::setLivePreviewCheckBox(bool on) {
    if (!m_effectWidget) return;
    m_effectWidget->setLivePreview(on);
    // Needed only when switching off, to end a preview already under way. true is also what done
    // passes for a cancelled dialog, where no command follows.
    if (!on) m_effectWidget->stopPreview(true);
}

void QEffectDialog::done(int result) {
    // On Cancel this passes true and the method returns below; on OK it passes false and goes on
    // to the command. It runs ahead of the command, so the preview is over when the layers are
    // changed for real.
    if (m_effectWidget) m_effectWidget->stopPreview(result != QDialog::Accepted);
    QDialog::done(result);
    if (result != QDialog::Accepted || !m_effectWidget) return;
    std::shared_ptr<Panel> panel;
    std::vector<std::string> uuids;
    // The selection is read again instead of being kept from showEvent, so the command gets the
    // layers selected now. Without a loaded canvas nothing is applied, even after OK.
    if (!selectedLayers(workspace(), panel, uuids)) return;
    // A widget may return no command, and then nothing is run.
    if (std::shared_ptr<Command> command = m_effectWidget->createCommand(panel->uuid(), uuids))
        workspace()->runCommand(command, std::string());
}

// The widgets start without a parent and belong to the caller until the dialog's constructor
// adopts them. A kind outside the cases gives null.
QEffectWidget* QEffectDialog::createWidget(EffectDialogKind kind) {
    switch (kind) {
        case EffectDialogKind::BrightnessContrast: return new QEffectBrightnessContrastWidget(nullptr);
        case EffectDialogKind::GaussianBlur: return new QEffectGaussianBlurWidget(nullptr);
        case EffectDialogKind::HueSaturation: return new QEffectHueSaturationWidget(nullptr);
        case EffectDialogKind::Levels: return new QEffectLevelsWidget(nullptr);
        case EffectDialogKind::MotionBlur: return new QEffectMotionBlurWidget(nullptr);
        case EffectDialogKind::RadialBlur: return new QEffectRadialBlurWidget(nullptr);
    }
    return nullptr;
}

int QEffectDialog::run(Workspace* workspace, EffectDialogKind kind) {
    QEffectDialog dialog(createWidget(kind), nullptr);
    // Has to be set before exec, since showing the dialog already reads the workspace.
    dialog.setWorkspace(workspace);
    // Blocks until the dialog closes. On OK the command has been handed to the workspace by then,
    // so the caller needs the result just to know which button was used.
    return dialog.exec();
}
