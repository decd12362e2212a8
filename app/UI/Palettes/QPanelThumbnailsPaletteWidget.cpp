/*
 * Builds the palette that shows the project's panels as cells, with rows of controls above a
 * scrolling view, and keeps the two in step. The display, scale, grouping and zoom handlers share
 * one order: commit the open text editors, change a member, then call updatePalette(true).
 * updatePalette writes the members back into the controls, lays the view out if asked and repaints
 * it, so the members are the state and the controls only mirror them. The size getters compute
 * cell dimensions from the same members, and the settings methods load and save them per
 * workspace. While the palette is hidden or has no project, updatePalette just disables it, and
 * showEvent catches up later.
 */
#include "UI/Palettes/QPanelThumbnailsPaletteWidget.h"
#include "Application.h"
#include "Panel.h"
#include "PanelCommands.h"
#include "Project.h"
#include "QuillCoreStreams.h"
#include "UI/Dialogs/ProjectDialogActions.h"
#include "UI/Palettes/PanelActions.h"
#include "UI/Palettes/QPanelThumbnailsScrollArea.h"
#include "UI/Palettes/QPanelsPaletteToolbarWidget.h"
#include "UI/QAutoPanelRenamingOptionsMenu.h"
#include "UI/QWidgetUtils.h"
#include "UI/ResourceIcons.h"
#include "Workspace.h"
#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

using namespace PanelViewRules;

namespace {

// Null when there is no application object or it has no project, so callers test the result before
// using it.
Project* currentProject() {
    Application* app = Application::current();
    return app ? app->project() : nullptr;
}

} // namespace

// Creation order matters here. The view is made near the end, after the controls whose handlers
// use it, which works because those handlers run on user signals and not during construction.
// initTooltips comes last since it looks up buttons by position and labels by object name.
QPanelThumbnailsPaletteWidget::QPanelThumbnailsPaletteWidget(QWidget* parent) : QPanelPaletteWidgetBase(parent) {
    setObjectName("PanelThumbnailsPaletteWidget");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->setSpacing(2);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    outer->addLayout(row);

    row->addWidget(new QLabel(tr("Display: "), this));
    // toggle() appends to m_toggles, so the order of these calls fixes the indexes that
    // initTooltips uses: thumbnails is 0, title 1, info 2, and so on to notes at 6. Inserting a
    // toggle among them shifts the tips of those that follow.
    row->addWidget(toggle(tr(" Thumbnail"), "thumbnailsToolButton", &showThumbnails));
    row->addWidget(toggle(tr("Title"), "titleToolButton", &showTitle));
    row->addWidget(toggle(tr("Info"), "infoToolButton", &showInfo));
    row->addSpacing(6);
    row->addWidget(toggle(tr(" Action"), "actionToolButton", &showAction));
    row->addWidget(toggle(tr("Dialogue"), "dialogueToolButton", &showDialogue));
    row->addWidget(toggle(tr("Camera"), "cameraToolButton", &showCamera));
    row->addWidget(toggle(tr(" Notes"), "notesToolButton", &showNotes));
    row->addSpacing(10);

    row->addWidget(new QLabel(tr("Minimap: "), this));
    // Takes index 7 in m_toggles, after the seven display switches, so their indexes stay as
    // initTooltips expects.
    m_miniMapButton = toggle(tr("Map"), "minimapToolButton", &m_miniMapActive);
    row->addWidget(m_miniMapButton);
    auto* more = new QToolButton(this);
    more->setObjectName("minimapMoreToolButton");
    more->setText(tr("More"));
    more->setPopupMode(QToolButton::InstantPopup);
    auto* scaleMenu = new QMenu(more);
    // A disabled action serves as the menu's heading.
    scaleMenu->addAction(tr("Map Scale:"))->setEnabled(false);
    m_scale10 = scaleMenu->addAction(tr("10%"));
    m_scale5 = scaleMenu->addAction(tr("5%"));
    // The two actions are in no exclusive group. updatePalette checks the one that matches
    // m_miniMapRatio and unchecks the other, which also restores the check when the current scale
    // is picked again.
    for (QAction* action : {m_scale10, m_scale5}) action->setCheckable(true);
    // Listens to triggered, which setChecked does not emit, so updatePalette can set the checks
    // without running this handler.
    connect(m_scale10, &QAction::triggered, this, [this] {
        m_view->commitTextEditors();
        m_miniMapRatio = 0.1f;
        updatePalette(true);
    });
    connect(m_scale5, &QAction::triggered, this, [this] {
        m_view->commitTextEditors();
        m_miniMapRatio = 0.05f;
        updatePalette(true);
    });
    more->setMenu(scaleMenu);
    // The menu's arrow has a corner of its own, clear of the text.
    fitButtonToText(more);
    row->addWidget(more);
    row->addSpacing(10);

    {
        auto* label = new QLabel(tr("Grouping: "), this);
        label->setObjectName("groupingLabel");
        row->addWidget(label);
    }
    const char* groupingNames[3] = {"groupingEPToolButton", "groupingSCToolButton", "groupingSHToolButton"};
    const QString groupingTexts[3] = {tr(" EP"), tr("SC"), tr("SH")};
    for (int i = 0; i < 3; ++i) {
        auto* button = new QToolButton(this);
        button->setObjectName(groupingNames[i]);
        button->setText(groupingTexts[i]);
        button->setCheckable(true);
        // The check state has already flipped when a click emits released. With i = 1, checking SC
        // sets m_grouping to 2, and updatePalette then unchecks the other two buttons; clicking SC
        // again unchecks it and gives 0, no grouping.
        connect(button, &QToolButton::released, this, [this, button, i] {
            m_view->commitTextEditors();
            m_grouping = button->isChecked() ? i + 1 : 0;
            updatePalette(true);
        });
        m_groupingButtons[i] = button;
        row->addWidget(button);
    }
    row->addSpacing(10);

    {
        auto* label = new QLabel(tr("Zoom: "), this);
        label->setObjectName("zoomLabel");
        row->addWidget(label);
    }
    m_zoomSlider = new QSlider(Qt::Horizontal, this);
    m_zoomSlider->setObjectName("zoomHorizontalSlider");
    m_zoomSlider->setRange(0, 100);
    m_zoomSlider->setMaximumWidth(160);
    // Connected after setRange, so setting up the range cannot call the handler before the view
    // exists.
    connect(m_zoomSlider, &QSlider::valueChanged, this, &QPanelThumbnailsPaletteWidget::setZoomHorizontalSlider);
    row->addWidget(m_zoomSlider);
    row->addSpacing(10);
    m_sortButton = new QToolButton(this);
    m_sortButton->setObjectName("panelSortPanelsToolButton");
    m_sortButton->setText(tr("Sort Panels"));
    connect(m_sortButton, &QToolButton::released, this, &QPanelThumbnailsPaletteWidget::sortSelectedPanels);
    row->addStretch(1);

    auto* second = new QHBoxLayout;
    second->setSpacing(0);
    outer->addLayout(second);
    second->addWidget(new QLabel(tr("Naming: "), this));
    auto* autoRenaming = new QToolButton(this);
    autoRenaming->setObjectName("autoRenamingToolButton");
    autoRenaming->setText(tr("Auto Renaming"));
    autoRenaming->setIcon(resourceIcon(":/PaletteIcons/autoNaming"));
    autoRenaming->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    autoRenaming->setPopupMode(QToolButton::InstantPopup);
    autoRenaming->setMenu(new QAutoPanelRenamingOptionsMenu(autoRenaming));
    fitButtonToText(autoRenaming);
    second->addWidget(autoRenaming);
    // Both buttons need no state of the palette, so a plain function pointer is enough. The
    // connection keeps its own copy of the pointer, and this local table may go out of scope.
    const struct {
        const char* name;
        QString text;
        const char* icon;
        void (*open)();
    } dialogButtons[] = {
        {"panelSetPanelsNameToolButton", tr(" Set Panel Names..."), ":/WorkspaceIcons/workspaceRenamePalette",
         &ProjectDialogActions::showSetPanelsName},
        {"panelFindAndReplaceToolButton", tr(" Find && Replace..."), ":/WorkspaceIcons/workspaceFindPalette",
         &ProjectDialogActions::showFindReplace},
    };
    for (const auto& spec : dialogButtons) {
        auto* button = new QToolButton(this);
        button->setObjectName(spec.name);
        button->setText(spec.text);
        button->setToolTip(spec.text.trimmed());
        button->setIcon(resourceIcon(spec.icon));
        // Icons only to begin with; updatePalette adds the text once the palette is wide enough.
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        connect(button, &QToolButton::released, this, spec.open);
        m_dialogButtons.push_back(button);
        second->addWidget(button);
    }
    // The button was created with the first row's controls but is placed here, in the second row.
    second->addWidget(m_sortButton);
    second->addSpacing(10);
    m_tagToolbar = new QPanelsTagColorsPaletteToolbarWidget(this);
    m_panelsToolbar = new QPanelsPaletteToolbarWidget(this);
    // The information and naming buttons are this palette's own.
    m_panelsToolbar->setShowExtraButtons(false);
    m_panelsToolbar->updateUI();
    second->addWidget(m_tagToolbar);
    second->addSpacing(10);
    second->addWidget(m_panelsToolbar);
    second->addStretch(1);

    auto* frame = new QFrame(this);
    frame->setObjectName("panelViewFrame");
    // The selector names the frame by its object name, so the border is not inherited by the
    // widgets inside it.
    frame->setStyleSheet("QWidget#panelViewFrame { border: 1px solid #222; margin-top: 2px; }");
    auto* frameLayout = new QHBoxLayout(frame);
    frameLayout->setSpacing(0);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    m_view = new QPanelThumbnailsScrollArea(this);
    m_view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    frameLayout->addWidget(m_view);
    // The stretch factor gives the view the height that the control rows leave over.
    outer->addWidget(frame, 1);
    // Scrolling changes neither the size nor the order of the cells, so a repaint without a new
    // layout is enough. Passing false also means that a layout which moves the scroll bar does not
    // start another layout from within itself.
    connect(m_view->scrollBar(), &QAbstractSlider::valueChanged, this, [this] {
        m_view->commitTextEditors();
        updatePalette(false);
    });
    // The widget is not visible during construction, so this call takes the early return and
    // leaves the palette disabled until showEvent.
    updatePalette(false);
    initTooltips();
}

QPanelThumbnailsPaletteWidget::~QPanelThumbnailsPaletteWidget() = default;

QString QPanelThumbnailsPaletteWidget::description() const {
    return tr("Panels can be quickly selected, reordered, renamed or have there information text edited.");
}

// Makes a checkable button bound to a bool. The pointer is kept both in the handler and in
// m_toggles, so the flag must live as long as the button; the callers pass members of this
// palette. The click copies the button into the flag, and updatePalette copies the flag back into
// the button.
QToolButton* QPanelThumbnailsPaletteWidget::toggle(const QString& text, const QString& name, bool* flag) {
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(text);
    button->setCheckable(true);
    connect(button, &QToolButton::released, this, [this, button, flag] {
        m_view->commitTextEditors();
        *flag = button->isChecked();
        updatePalette(true);
    });
    m_toggles.emplace_back(button, flag);
    return button;
}

void QPanelThumbnailsPaletteWidget::initTooltips() {
    *out << "QPanelThumbnailsPaletteWidget::initTooltips" << std::endl;
    // The labels are not kept as members, so they are found by the object names set in the
    // constructor. Renaming one there makes the lookup return null, and its tip is then skipped
    // below.
    QWidget* groupingLabel = findChild<QWidget*>("groupingLabel");
    QWidget* zoomLabel = findChild<QWidget*>("zoomLabel");
    // The table indexes m_dialogButtons and m_toggles without a bounds check, so both must already
    // be filled in the order the constructor uses.
    const struct {
        QWidget* widget;
        const char* title;
        const char* text;
    } tips[] = {
        {m_sortButton, "Sort Panels", "Reorder the selected panels into alphabetic order."},
        {m_dialogButtons[0], "Set Panels Names Tools Window", "Additional tools for quickly editing Panel names."},
        {m_dialogButtons[1], "Find and Replace Panel Names Window",
         "Detailed options to Find and Replace Panel Names."},
        {m_toggles[0].first, "Thumbnails", "Show Panel Thumbnails in the Panel List View."},
        {m_toggles[1].first, "Name/Title", "Show Panel Title Names in the Panel List View."},
        {m_toggles[2].first, "Info", "Show Panel Info Items in the Panel List View."},
        {m_toggles[3].first, "Action", "Show Panel Action Text in the Panel List View."},
        {m_toggles[4].first, "Dialogue", "Show Panel Dialogue Text in the Panel List View."},
        {m_toggles[5].first, "Camera", "Show Panel Camera Text in the Panel List View."},
        {m_toggles[6].first, "Notes", "Show Panel Notes Text in the Panel List View."},
        {groupingLabel, "Panel Grouping", "Adjust depth of Panel grouping in Panel List View."},
        {m_groupingButtons[0], "Panel Grouping", "Adjust depth of Panel grouping in Panel List View."},
        {m_groupingButtons[1], "Panel Grouping", "Adjust depth of Panel grouping in Panel List View."},
        {m_groupingButtons[2], "Panel Grouping", "Adjust depth of Panel grouping in Panel List View."},
        {zoomLabel, "Panel View Zoom", "Adjust the size of the Panel Thumbnails in the Panel List view."},
        {m_zoomSlider, "Panel View Zoom", "Adjust the size of the Panel Thumbnails in the Panel List view."},
    };
    for (const auto& tip : tips) {
        QString html;
        toolTipHtml(html, tr(tip.title), tr(tip.text), "PanelOrganiser");
        // The text is set as the widget's What's This help, not through setToolTip.
        if (tip.widget) tip.widget->setWhatsThis(html);
    }
}

// Height divided by width: a 1920 by 1080 canvas gives 0.5625. Without a project, or with a width
// of zero or less, 9:16 stands in, which also keeps the division away from zero.
float QPanelThumbnailsPaletteWidget::canvasRatio() const {
    const Project* p = currentProject();
    if (!p || p->defaultCanvasWidth() <= 0) return 9.0f / 16.0f;
    return float(p->defaultCanvasheight()) / float(p->defaultCanvasWidth());
}

// This and the three getters below pass identical arguments to organiserCell and pick one field
// each, so the four sizes belong to the same cell. An argument changed in one must be changed in
// the others. A null m_view is passed on as width -1.
int QPanelThumbnailsPaletteWidget::panelWidth() const {
    return organiserCell(m_view ? m_view->width() : -1, panelSize, m_miniMapActive, m_miniMapRatio, canvasRatio(),
                         showFlags())
        .panelWidth;
}

int QPanelThumbnailsPaletteWidget::panelImageWidth() const {
    return organiserCell(m_view ? m_view->width() : -1, panelSize, m_miniMapActive, m_miniMapRatio, canvasRatio(),
                         showFlags())
        .imageWidth;
}

int QPanelThumbnailsPaletteWidget::panelImageHeight() const {
    return organiserCell(m_view ? m_view->width() : -1, panelSize, m_miniMapActive, m_miniMapRatio, canvasRatio(),
                         showFlags())
        .imageHeight;
}

int QPanelThumbnailsPaletteWidget::panelHeight() const {
    return organiserCell(m_view ? m_view->width() : -1, panelSize, m_miniMapActive, m_miniMapRatio, canvasRatio(),
                         showFlags())
        .panelHeight;
}

// Runs when the user moves the slider. The editors are committed first, while the cells still have
// the size they were opened at; then the position, 0 to 100, is converted to panelSize, which is
// the value that gets stored.
void QPanelThumbnailsPaletteWidget::setZoomHorizontalSlider(int value) {
    m_view->commitTextEditors();
    panelSize = panelSizeForZoom(value);
    *out << "setZoomHorizontalSlider " << value << " " << panelSize << " " << panelWidth() << std::endl;
    updatePalette(true);
}

// Brings the controls and the view in line with the members. Pass true when something that affects
// the size or arrangement of the cells has changed, false when a repaint will do.
void QPanelThumbnailsPaletteWidget::updatePalette(bool relayout) {
    // Leaves before any layout, so changes made while hidden take visible effect at the next
    // showEvent, which asks for a full layout.
    if (!isVisible() || !currentProject()) {
        setDisabled(true);
        return;
    }
    setDisabled(false);
    for (auto& [button, flag] : m_toggles) {
        const QSignalBlocker blocker(button);
        button->setChecked(*flag);
    }
    // Exact float comparison works because the menu handlers store these same literals. A ratio
    // of, say, 0.2 read from the settings leaves both actions unchecked.
    m_scale5->setChecked(m_miniMapRatio == 0.05f);
    m_scale10->setChecked(m_miniMapRatio == 0.1f);
    for (int i = 0; i < 3; ++i) {
        const QSignalBlocker blocker(m_groupingButtons[i]);
        m_groupingButtons[i]->setChecked(m_grouping == i + 1);
    }
    {
        // Without the blocker, setValue would emit valueChanged and re-enter
        // setZoomHorizontalSlider. That would recompute panelSize from the slider's whole-number
        // position and start a nested updatePalette.
        const QSignalBlocker blocker(m_zoomSlider);
        m_zoomSlider->setValue(zoomForPanelSize(panelSize));
    }
    if (relayout) m_view->layoutPanels();
    m_view->update();
    // The text appears above 1010 pixels of palette width: at 1010 the buttons are still icons
    // only, at 1011 they show text as well.
    for (QToolButton* button : m_dialogButtons)
        button->setToolButtonStyle(width() > 1010 ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    m_tagToolbar->updateUI();
    m_panelsToolbar->updateUI();
}

// A cheaper path than updatePalette for use during playback: it repaints the view at most and
// leaves the controls and the layout alone.
void QPanelThumbnailsPaletteWidget::updatePlaybackFrame() {
    if (!isVisible() || !currentProject()) return;
    // Frames within the played panel change nothing the cards show.
    const int played = m_view->playedPanel();
    // With 3 remembered, another 3 returns here, while a 4 is stored and repaints. A negative
    // index is never skipped, so it repaints on each call.
    if (played == m_playbackCardShown && played >= 0) return;
    m_playbackCardShown = played;
    m_view->update();
}

// The palette counts as visible by now, so updatePalette passes its early return if there is a
// project, enables the controls and does the layout that was skipped while hidden.
void QPanelThumbnailsPaletteWidget::showEvent(QShowEvent* event) {
    QPanelPaletteWidgetBase::showEvent(event);
    updatePalette(true);
}

// A full layout is needed because the view's width goes into organiserCell, and the palette's
// width decides whether the dialog buttons show text.
void QPanelThumbnailsPaletteWidget::resizeEvent(QResizeEvent* event) {
    updatePalette(true);
    QPanelPaletteWidgetBase::resizeEvent(event);
}

void QPanelThumbnailsPaletteWidget::sortSelectedPanels() { PanelActions::sortSelected(); }

// Resets the view and lets the base load its part before reading this palette's values. The final
// updatePalette applies them at once if the palette is visible; otherwise showEvent does.
void QPanelThumbnailsPaletteWidget::loadUISettings(const std::string& workspace) {
    m_view->resetView();
    QPanelPaletteWidgetBase::loadUISettings(workspace);
    *out << "QPanelThumbnailsPaletteWidget::loadUISettings" << std::endl;
    QSettings settings;
    // The group depends on the workspace and the palette's title, and must be built as in
    // saveUISettings for the values to be found again.
    settings.beginGroup(settingsGroup(workspace, title()));
    // The current value is passed as the default here and below, so a key missing from the
    // settings leaves its member unchanged instead of resetting it.
    showThumbnails = settings.value("showThumbnails", showThumbnails).toBool();
    // The key is spelled showTile in both the load and the save. Changing it in one place would
    // break the pair, and changing it in both would ignore values already stored.
    showTitle = settings.value("showTile", showTitle).toBool();
    showInfo = settings.value("showInfo", showInfo).toBool();
    showAction = settings.value("showAction", showAction).toBool();
    showDialogue = settings.value("showDialogue", showDialogue).toBool();
    showCamera = settings.value("showCamera", showCamera).toBool();
    showNotes = settings.value("showNotes", showNotes).toBool();
    m_grouping = settings.value("widgetGrouping", m_grouping).toInt();
    m_miniMapActive = settings.value("miniMapActive", m_miniMapActive).toBool();
    m_miniMapRatio = settings.value("miniMapRatio", m_miniMapRatio).toFloat();
    // The widgetWidth key holds panelSize, not the slider position or the palette's width;
    // updatePalette derives the slider position from it.
    panelSize = settings.value("widgetWidth", panelSize).toInt();
    settings.endGroup();
    updatePalette(true);
}

// The counterpart of loadUISettings: keys and group must match there. A new display option needs a
// line in both, or it will not survive a reload of the workspace's settings.
void QPanelThumbnailsPaletteWidget::saveUISettings(const std::string& workspace) {
    QPanelPaletteWidgetBase::saveUISettings(workspace);
    QSettings settings;
    settings.beginGroup(settingsGroup(workspace, title()));
    settings.setValue("showThumbnails", showThumbnails);
    settings.setValue("showTile", showTitle);
    settings.setValue("showInfo", showInfo);
    settings.setValue("showAction", showAction);
    settings.setValue("showDialogue", showDialogue);
    settings.setValue("showCamera", showCamera);
    settings.setValue("showNotes", showNotes);
    settings.setValue("widgetGrouping", m_grouping);
    settings.setValue("miniMapActive", m_miniMapActive);
    settings.setValue("miniMapRatio", m_miniMapRatio);
    settings.setValue("widgetWidth", panelSize);
    settings.endGroup();
}
