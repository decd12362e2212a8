/*
 * Gives access to the text settings of six panel captions and edits five guide values. Both tabs
 * work on the overlay settings of the application's current project, looked up again for each
 * operation. Caption buttons open a nested dialog at once, while guide values wait in their spin
 * boxes until OK runs apply. The arrays are tied together by position, so their order has to stay
 * the same throughout.
 */
#include "UI/Dialogs/QProjectOverlaysGuidesDialog.h"
#include "Application.h"
#include "OverlayText.h"
#include "Project.h"
#include "ProjectOverlaysGuidesSettings.h"
#include "ProjectSettings.h"
#include "UI/Dialogs/QDocumentViewOverlaySettingsDialog.h"
#include "UI/Workspaces/QWorkspaceProjectMenu.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Follows the chain from application to project to settings and gives null as soon as a link is
// missing, so callers have to test the result.
std::shared_ptr<ProjectOverlaysGuidesSettings> overlays() {
    Application* app = Application::current();
    Project* project = app ? app->project() : nullptr;
    return project && project->settings() ? project->settings()->overlaysGuidesSettings() : nullptr;
}

// The numbers follow the order of the captions and names arrays in the constructor; moving one
// without the other would open the wrong caption's settings. An unknown kind gives null.
std::shared_ptr<OverlayText> caption(ProjectOverlaysGuidesSettings& s, int kind) {
    switch (kind) {
        case 0: return s.panelNameSettings();
        case 1: return s.panelTimeCodeSettings();
        case 2: return s.panelFocalLengthSettings();
        case 3: return s.panelActionSettings();
        case 4: return s.panelCameraSettings();
        case 5: return s.panelDialogueSettings();
    }
    return nullptr;
}

} // namespace

QProjectOverlaysGuidesDialog::QProjectOverlaysGuidesDialog(QWidget* parent, QWorkspaceWidget* workspace)
    : QDialog(parent), m_workspace(workspace) {
    setObjectName("ProjectOverlaysGuidesDialog");
    setWindowTitle(tr("Set Project Overlays & Guides View Settings"));
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    layout->addWidget(m_tabs);

    auto* overlaysPage = new QWidget(m_tabs);
    auto* overlaysForm = new QFormLayout(overlaysPage);
    const QString captions[6] = {tr("Panel Name:"), tr("Time Code:"), tr("Focal Length:"),
                                 tr("Action:"),     tr("Camera:"),    tr("Dialogue:")};
    const char* names[6] = {"panelNameSettingsPushButton",   "timeCodeSettingsPushButton",
                            "focalLengthSettingsPushButton", "actionSettingsPushButton",
                            "cameraSettingsPushButton",      "dialogueSettingsPushButton"};
    for (int kind = 0; kind < 6; ++kind) {
        auto* button = new QPushButton(tr("Settings..."), overlaysPage);
        button->setObjectName(names[kind]);
        // Keeps a focused Settings button from becoming the dialog's default button and taking the
        // Enter key.
        button->setAutoDefault(false);
        // kind is captured by value, so each button keeps its own number after the loop has moved
        // on.
        connect(button, &QPushButton::released, this, [this, kind] { editOverlayText(kind); });
        overlaysForm->addRow(captions[kind], button);
    }
    m_tabs->addTab(overlaysPage, tr("Overlays"));

    auto* guidesPage = new QWidget(m_tabs);
    auto* guidesForm = new QFormLayout(guidesPage);
    const QString guideLabels[5] = {tr("Action Safe Region:"), tr("Title Safe Region:"), tr("Canvas Origin:"),
                                    tr("Tag Colour Opacity:"), tr("Tag Colour Width:")};
    const std::shared_ptr<ProjectOverlaysGuidesSettings> s = overlays();
    // The literals only fill the boxes when there are no settings. Positions 0 to 4 match
    // guideLabels here and v in apply.
    const float values[5] = {s ? s->actionSafeRegion() : 0.9f, s ? s->titleSafeRegion() : 0.8f,
                             s ? s->canvasOrigin() : 0.1f, s ? s->tagColorOpacity() : 0.3f,
                             s ? s->tagColorWidth() : 0.05f};
    for (int i = 0; i < 5; ++i) {
        m_guides[i] = new QDoubleSpinBox(guidesPage);
        m_guides[i]->setRange(0, 1);
        m_guides[i]->setSingleStep(0.01);
        // Set before the value, since a spin box rounds to its decimals: with the default two,
        // 0.125 could not be kept.
        m_guides[i]->setDecimals(3);
        m_guides[i]->setValue(values[i]);
        guidesForm->addRow(guideLabels[i], m_guides[i]);
    }
    m_tabs->addTab(guidesPage, tr("Guides"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName("buttonBox");
    layout->addWidget(buttons);
    // apply runs before accept, so the new values are in the settings by the time the dialog
    // reports its result.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        apply();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QProjectOverlaysGuidesDialog::~QProjectOverlaysGuidesDialog() = default;

void QProjectOverlaysGuidesDialog::setCurrentTab(int index) { m_tabs->setCurrentIndex(index); }

// Edits one caption in a nested dialog. The shared pointers keep the settings and the caption
// alive while it is open. apply does not touch captions, so OK and Cancel of this dialog have no
// bearing on them.
void QProjectOverlaysGuidesDialog::editOverlayText(int kind) {
    const std::shared_ptr<ProjectOverlaysGuidesSettings> s = overlays();
    std::shared_ptr<OverlayText> item = s ? caption(*s, kind) : nullptr;
    if (!item) return;
    QDocumentViewOverlaySettingsDialog dialog(this, m_workspace);
    dialog.setWindowTitle(tr("Project View Overlay Settings"));
    dialog.setOverlayTextSettings(kind, item);
    dialog.updateUI();
    QWorkspaceProjectMenu::prompts().exec(dialog);
}

void QProjectOverlaysGuidesDialog::apply() {
    const std::shared_ptr<ProjectOverlaysGuidesSettings> s = overlays();
    if (!s) return;
    // Converting back to float makes the exact comparisons below work: 0.9f is slightly under 0.9
    // as a double, the box rounds it to 0.9, and float(0.9) equals 0.9f again.
    const float v[5] = {float(m_guides[0]->value()), float(m_guides[1]->value()), float(m_guides[2]->value()),
                        float(m_guides[3]->value()), float(m_guides[4]->value())};
    // Each setter marks the project changed; unchanged values are left alone.
    if (v[0] != s->actionSafeRegion()) s->setActionSafeRegion(v[0]);
    if (v[1] != s->titleSafeRegion()) s->setTitleSafeRegion(v[1]);
    if (v[2] != s->canvasOrigin()) s->setCanvasOrigin(v[2]);
    if (v[3] != s->tagColorOpacity()) s->setTagColorOpacity(v[3]);
    if (v[4] != s->tagColorWidth()) s->setTagColorWidth(v[4]);
    // The workspace may be null. With settings present the view is refreshed even if no value
    // differed.
    if (m_workspace) m_workspace->updateViewport(false);
}
