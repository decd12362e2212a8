/*
 * Shows the attributes of the selected stage entry in three collapsible sections: general values,
 * transforms, and one form that depends on the entry's type. updateUI is the centre: it picks
 * between the empty and the main page, applies the collapse flags, fills the fields and hands the
 * entry to the matching form. Edits to the label, visibility and lock run as commands addressed by
 * panel and entry uuid, while the forms handle their own edits. The collapse flags also feed the
 * minimum size and are kept in the settings per workspace and title.
 */
#include "UI/Palettes/Stage/QStageObjectAttributesPaletteWidget.h"
#include "UI/Palettes/Stage/StagePaletteFrames.h"
#include "QuillCoreStreams.h"
#include "Stage.h"
#include "StageEntry.h"
#include "StageEntryAttributeCommands.h"
#include "StageEntryCamera.h"
#include "StageEntryDecal.h"
#include "StageEntryLight.h"
#include "StageEntryModel.h"
#include "StageEntryNull.h"
#include "UI/Palettes/Stage/QStageObjectAttributesCameraWidgets.h"
#include "UI/Palettes/Stage/QStageObjectAttributesGeometryWidget.h"
#include "UI/Palettes/Stage/QStageObjectAttributesLightWidget.h"
#include "UI/Palettes/Stage/QStageObjectAttributesNullDecalWidgets.h"
#include "UI/Palettes/Stage/QStageObjectTransformsWidget.h"
#include "UI/QWidgetUtils.h"
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QToolButton>
#include <QVBoxLayout>
#include <ostream>

// Starts disabled and showing the empty page; updateUI enables the palette once a stage is shown.
// The forms receive the same context reference as this widget, so the context has to outlive them
// all.
QStageObjectAttributesPaletteWidget::QStageObjectAttributesPaletteWidget(QWidget* parent,
                                                                         const StagePaletteContext& context)
    : QPaletteWidget(parent), m_context(context) {
    setObjectName("StageObjectAttributesPaletteWidget");
    setEnabled(false);
    const StageAttributesPages pages = buildStageAttributesPages(this, tr("Nothing Selected"), "mainWidget");
    emptyWidget = pages.empty;
    mainWidget = pages.page;
    QVBoxLayout* page = pages.pageLayout;
    QVBoxLayout* outer = pages.outer;

    // Appends to the page layout at once, as frame does too, so the order of the calls is the
    // order on screen: each header must be followed by the frame it collapses.
    auto header = [&](const char* name, const QString& text) {
        auto* b = new QToolButton(mainWidget);
        b->setObjectName(name);
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        page->addWidget(b);
        return b;
    };
    auto frame = [&](const char* name, QFrame::Shadow shadow) {
        auto* f = new QFrame(mainWidget);
        f->setObjectName(name);
        f->setFrameStyle(QFrame::StyledPanel | shadow);
        page->addWidget(f);
        return f;
    };
    generalVisibilityToolButton = header("generalVisibilityToolButton", tr("General Attributes:"));
    generalFrame = frame("generalFrame", QFrame::Raised);
    auto* general = new QGridLayout(generalFrame);
    general->setSpacing(2);
    auto label = [&](const char* name, const QString& text, int line) {
        auto* l = new QLabel(text, generalFrame);
        l->setObjectName(name);
        l->setMinimumWidth(90);
        general->addWidget(l, line, 0);
    };
    label("labelLabel", tr("Label:"), 0);
    labelLineEdit = new QLineEdit(generalFrame);
    labelLineEdit->setObjectName("labelLineEdit");
    labelLineEdit->setMinimumWidth(50);
    general->addWidget(labelLineEdit, 0, 1);
    label("visibilityLabel", tr("Visibility:"), 1);
    visibilityCheckBox = new QCheckBox(generalFrame);
    visibilityCheckBox->setObjectName("visibilityCheckBox");
    general->addWidget(visibilityCheckBox, 1, 1);
    label("lockedLabel", tr("Locked:"), 2);
    lockedCheckBox = new QCheckBox(generalFrame);
    lockedCheckBox->setObjectName("lockedCheckBox");
    general->addWidget(lockedCheckBox, 2, 1);

    transformVisibilityToolButton = header("transformVisibilityToolButton", tr("Transform Attributes:"));
    transformFrame = frame("transformFrame", QFrame::Sunken);
    auto* transformLayout = new QVBoxLayout(transformFrame);
    transformLayout->setContentsMargins(0, 0, 0, 0);
    transformsWidget = new QStageObjectTransformsWidget(this, m_context);
    transformLayout->addWidget(transformsWidget);

    objectVisibilityToolButton = header("objectVisibilityToolButton", tr("Object Attributes:"));
    objectFrame = frame("objectFrame", QFrame::Sunken);
    auto* objectLayout = new QVBoxLayout(objectFrame);
    objectLayout->setContentsMargins(0, 0, 0, 0);
    geometryWidget = new QStageObjectAttributesGeometryWidget(this, m_context);
    cameraPerspectiveWidget = new QStageObjectAttributesCameraPerspectiveWidget(this, m_context);
    cameraOrthographicWidget = new QStageObjectAttributesCameraOrthographicWidget(this, m_context);
    lightWidget = new QStageObjectAttributesLightWidget(this, m_context);
    decalWidget = new QStageObjectAttributesDecalWidget(this, m_context);
    nullWidget = new QStageObjectAttributesNullWidget(this, m_context);
    // The list is built from the member pointers, so all six forms must have been created before
    // this loop. Adding a form to the layout moves it under objectFrame. They start hidden, and
    // updateUI later reveals the one that fits the entry.
    for (QWidget* section : objectSections()) {
        objectLayout->addWidget(section);
        section->hide();
    }
    page->addStretch();

    toolBarWidget = new QWidget(this);
    toolBarWidget->setObjectName("toolBarWidget");
    toolBarWidget->setStyleSheet("QToolButton { border: 0px; background-color: rgba(255, 255, 255, 0); }");
    auto* bar = new QHBoxLayout(toolBarWidget);
    bar->setContentsMargins(0, 0, 0, 0);
    auto* more = new QToolButton(toolBarWidget);
    more->setObjectName("moreToolButton");
    more->setFixedSize(40, 20);
    more->setIconSize(QSize(18, 18));
    more->setPopupMode(QToolButton::InstantPopup);
    setToolButtonIcon(more, ":/PaletteIcons/PaletteIconMore");
    bar->addWidget(more);
    bar->addStretch();
    toolBarWidget->hide();
    outer->addWidget(toolBarWidget);

    emptyWidget->show();
    mainWidget->setEnabled(true);
    // The tooltips come after all the widgets exist, because they are attached through member
    // pointers and through lookups by object name.
    initTooltips();
    transformsWidget->initTooltips();
    geometryWidget->initTooltips();
    cameraPerspectiveWidget->initTooltips();
    cameraOrthographicWidget->initTooltips();
    lightWidget->initTooltips();
    decalWidget->initTooltips();
    nullWidget->initTooltips();

    using P = QStageObjectAttributesPaletteWidget;
    // Connected last, so that nothing done while building the palette can reach a setter.
    connect(generalVisibilityToolButton, &QToolButton::released, this, &P::setGeneralVisibilityToolButton);
    connect(labelLineEdit, &QLineEdit::editingFinished, this, &P::setLabelLineEdit);
    connect(visibilityCheckBox, &QCheckBox::toggled, this, &P::setVisibilityCheckBox);
    connect(lockedCheckBox, &QCheckBox::toggled, this, &P::setLockedCheckBox);
    connect(transformVisibilityToolButton, &QToolButton::released, this, &P::setTransformVisibilityToolButton);
    connect(objectVisibilityToolButton, &QToolButton::released, this, &P::setObjectVisibilityToolButton);
}

QStageObjectAttributesPaletteWidget::~QStageObjectAttributesPaletteWidget() = default;

QString QStageObjectAttributesPaletteWidget::description() const {
    return tr("Adjust the attribute properties of the currently selected Stage Object.");
}

// Adds up a height from the open sections, using the same flags that updateUI applies to the
// frames. A perspective camera with all sections and the pivots open needs 150 + 110 + 90 + 220 =
// 570, while the same entry with everything collapsed needs 75. Without a workspace, project,
// stage or entry, the small fixed size for the empty page is used.
QSize QStageObjectAttributesPaletteWidget::minimumPaletteSize() const {
    const std::shared_ptr<StageEntry> entry = m_context.stage() ? m_context.selectedEntry() : nullptr;
    // An entry of none of the five kinds has no sections to make room for.
    if (!m_context.workspace() || !m_context.project() || !entry || entry->type() < StageEntryTypeModel ||
        entry->type() > StageEntryTypeDecal)
        return QSize(220, 75);
    // The 75 covers the collapsed palette, and opening the general section raises it to 150; the
    // other sections add to that.
    int height = showGeneral ? 150 : 75;
    if (showTransform) height += 110 + (transformsWidget->showPivots() ? 90 : 0);
    if (showObject) {
        switch (entry->type()) {
            case StageEntryTypeCamera:
                // The type has been established by the switch, so the cast is valid. The two
                // camera kinds use different forms, and the perspective one is given twice the
                // height.
                height += static_cast<const StageEntryCamera&>(*entry).cameraType() == StageEntryCameraTypePerspective
                              ? 220
                              : 110;
                break;
            case StageEntryTypeLight: height += 280; break;
            case StageEntryTypeModel: height += 125; break;
            case StageEntryTypeDecal: height += 100; break;
            case StageEntryTypeNull: height += 45; break;
            default: break;
        }
    }
    return QSize(220, height);
}

// Covers only the general section; the forms set their own tooltips. The field pointers are used
// without a check, so the fields must exist by now, whereas a label that is not found is skipped.
void QStageObjectAttributesPaletteWidget::initTooltips() {
    if (out) *out << "QStageObjectAttributesPaletteWidget::initTooltips" << std::endl;
    const struct {
        const char* label;
        QWidget* field;
        const char* text;
    } tips[] = {
        {"labelLabel", labelLineEdit, "Label: Object Identifier Name in Stage."},
        {"visibilityLabel", visibilityCheckBox, "Visibility: Show or Hide object in the Stage Viewport."},
        {"lockedLabel", lockedCheckBox, "Locked: Restrict editability of Object."},
    };
    for (const auto& tip : tips) {
        const QString html = moreInfoHtml(tr(tip.text), "Stage_Tools#Object_Space");
        tip.field->setWhatsThis(html);
        if (auto* l = findChild<QLabel*>(tip.label)) l->setWhatsThis(html);
    }
}

// updateUI returns at once while the palette is hidden, so whatever changed in that time is caught
// up here.
void QStageObjectAttributesPaletteWidget::showEvent(QShowEvent* event) {
    QPaletteWidget::showEvent(event);
    updateUI();
}

// The fields on the main page keep their old contents while hidden; updateUI refills them before
// an entry is shown again.
void QStageObjectAttributesPaletteWidget::showEmpty() {
    emptyWidget->show();
    mainWidget->hide();
    updateWindowLayout();
}

// Brings the whole palette in line with the selection. There are three early ways out: a hidden
// palette does nothing, a stage that is not shown disables the palette and leaves its pages alone,
// and an empty selection switches to the empty page.
void QStageObjectAttributesPaletteWidget::updateUI() {
    if (!isVisible()) return;
    if (!m_context.stageShown()) {
        setEnabled(false);
        return;
    }
    setEnabled(true);
    const std::shared_ptr<StageEntry> entry = m_context.selectedEntry();
    if (!entry) return showEmpty();
    emptyWidget->hide();
    mainWidget->show();
    // Pairs each collapse flag with its header button and its frame, so that one loop can set both
    // and they cannot drift apart.
    const std::pair<bool, std::pair<QToolButton*, QFrame*>> sections[] = {
        {showGeneral, {generalVisibilityToolButton, generalFrame}},
        {showTransform, {transformVisibilityToolButton, transformFrame}},
        {showObject, {objectVisibilityToolButton, objectFrame}},
    };
    for (const auto& [shown, controls] : sections) {
        updateCollapseButton(shown, controls.first);
        controls.second->setVisible(shown);
    }
    // These assignments may set off the edit handlers, which compare with the entry first and so
    // run no command for a value that merely mirrors it.
    setWidgetValue(labelLineEdit, QString::fromStdString(entry->label()), true);
    setWidgetValue(visibilityCheckBox, entry->visibility(), true);
    setWidgetValue(lockedCheckBox, entry->locked(), true);
    transformsWidget->show();
    transformsWidget->updateUI(entry);
    // The entry's type is what justifies each static_pointer_cast, so a case must cast to the
    // class of its own type. A form may ignore its updateUI call when the refresh comes from one
    // of its own guarded edits.
    switch (entry->type()) {
        case StageEntryTypeCamera: {
            auto camera = std::static_pointer_cast<StageEntryCamera>(entry);
            // Cameras need a second choice, as both kinds share one entry type. Changing the kind
            // of the selected camera therefore swaps the form at the next refresh.
            if (camera->cameraType() == StageEntryCameraTypePerspective) {
                showObjectSection(cameraPerspectiveWidget);
                cameraPerspectiveWidget->updateUI(camera);
            } else {
                showObjectSection(cameraOrthographicWidget);
                cameraOrthographicWidget->updateUI(camera);
            }
            break;
        }
        case StageEntryTypeLight:
            showObjectSection(lightWidget);
            lightWidget->updateUI(std::static_pointer_cast<StageEntryLight>(entry));
            break;
        case StageEntryTypeDecal:
            showObjectSection(decalWidget);
            decalWidget->updateUI(std::static_pointer_cast<StageEntryDecal>(entry));
            break;
        case StageEntryTypeNull:
            showObjectSection(nullWidget);
            nullWidget->updateUI(std::static_pointer_cast<StageEntryNull>(entry));
            break;
        case StageEntryTypeModel:
            showObjectSection(geometryWidget);
            geometryWidget->updateUI(std::static_pointer_cast<StageEntryModel>(entry));
            break;
        default: break;
    }
    // Runs after the frames and forms have been shown or hidden, so that the window is laid out
    // for what is now visible.
    updateWindowLayout();
}

// The one list of forms, used both to fill the layout in the constructor and to switch between
// forms. A new form has to be added here, or it would be neither laid out nor hidden.
std::vector<QWidget*> QStageObjectAttributesPaletteWidget::objectSections() const {
    return {geometryWidget, cameraPerspectiveWidget, cameraOrthographicWidget, lightWidget, decalWidget, nullWidget};
}

// Exactly one form stays visible, provided that the argument is in the list; the others are hidden
// in the same pass.
void QStageObjectAttributesPaletteWidget::showObjectSection(QWidget* shown) {
    for (QWidget* section : objectSections()) section->setVisible(section == shown);
}

// Qt sends editingFinished on Return and also when the field loses focus, even if the text is the
// same. Comparing with the entry's label keeps those extra signals from adding commands that
// change nothing.
void QStageObjectAttributesPaletteWidget::setLabelLineEdit() {
    const std::shared_ptr<StageEntry> entry = m_context.selectedEntry();
    if (!entry || !m_context.panel()) return;
    const std::string label = labelLineEdit->text().toStdString();
    if (label == entry->label()) return;
    // The command gets uuids rather than the entry itself, so it names its target without holding
    // a pointer to it.
    m_context.runCommand(new SetEntryLabelCommand(m_context.panelUuid(), entry->uuid(), label, true));
}

// The comparison matters because toggled also fires when the box is set by code: a state equal to
// the entry's runs no command.
void QStageObjectAttributesPaletteWidget::setVisibilityCheckBox(bool visible) {
    const std::shared_ptr<StageEntry> entry = m_context.selectedEntry();
    if (!entry || !m_context.panel() || visible == entry->visibility()) return;
    m_context.runCommand(new SetEntryVisibilityCommand(m_context.panelUuid(), entry->uuid(), visible));
}

// Follows the same pattern as the visibility setter: no entry, no panel or an unchanged state ends
// the call without a command.
void QStageObjectAttributesPaletteWidget::setLockedCheckBox(bool locked) {
    const std::shared_ptr<StageEntry> entry = m_context.selectedEntry();
    if (!entry || !m_context.panel() || locked == entry->locked()) return;
    m_context.runCommand(new SetEntryLockedCommand(m_context.panelUuid(), entry->uuid(), locked));
}

// Only the flag is flipped here; updateUI then changes the button and the frame and lays the
// window out again. The other two header handlers work the same way.
void QStageObjectAttributesPaletteWidget::setGeneralVisibilityToolButton() {
    showGeneral = !showGeneral;
    updateUI();
}

void QStageObjectAttributesPaletteWidget::setTransformVisibilityToolButton() {
    showTransform = !showTransform;
    updateUI();
}

void QStageObjectAttributesPaletteWidget::setObjectVisibilityToolButton() {
    showObject = !showObject;
    updateUI();
}

// Each value falls back to the current one, so a key that was never stored leaves its flag as it
// is. The three section flags reach the frames at the next updateUI. The group depends on the
// palette's title as well as the workspace, so two palettes with different titles can keep
// different states.
void QStageObjectAttributesPaletteWidget::loadUISettings(const std::string& workspace) {
    QPaletteWidget::loadUISettings(workspace);
    if (out) *out << "QStageObjectAttributesPaletteWidget::loadUISettings" << std::endl;
    QSettings store;
    store.beginGroup(settingsGroup(workspace, title()));
    showGeneral = store.value("showGeneralSettings", showGeneral).toBool();
    showTransform = store.value("showTransformSettings", showTransform).toBool();
    showObject = store.value("showObjectSettings", showObject).toBool();
    transformsWidget->setShowPivots(store.value("showPivotsSettings", transformsWidget->showPivots()).toBool());
}

// Writes the same four keys, in the same group, that loadUISettings reads, so a change to one of
// them has to be made in both. The pivots flag lives in the transforms widget and is fetched from
// there. The group needs no explicit end, because the QSettings object is local and goes away on
// return.
void QStageObjectAttributesPaletteWidget::saveUISettings(const std::string& workspace) {
    QPaletteWidget::saveUISettings(workspace);
    const QString group = settingsGroup(workspace, title());
    if (out) *out << "QStageObjectAttributesPaletteWidget::saveUISettings " << group.toStdString() << std::endl;
    QSettings store;
    store.beginGroup(group);
    store.setValue("showGeneralSettings", showGeneral);
    store.setValue("showTransformSettings", showTransform);
    store.setValue("showObjectSettings", showObject);
    store.setValue("showPivotsSettings", transformsWidget->showPivots());
}
