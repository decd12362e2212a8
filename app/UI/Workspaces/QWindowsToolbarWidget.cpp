/*
 * Builds the toolbar row that shows and hides palettes and switches workspaces, and keeps its
 * controls in step with the application. Clicks arrive in slots that record a usage event, then
 * act on the workspace widget, the preferences or the project. updateUI() works the other way: it
 * reads the application's state and sets sizes, check marks and the workspace list with signals
 * blocked, so that a refresh is not taken for a user's choice. In the image product only the
 * palette menu and the dock button are in use.
 */
#include "QWindowsToolbarWidget.h"
#include "UI/ResourceIcons.h"
#include "Application.h"
#include "QuillCoreStreams.h"
#include "QCustomApplication.h"
#include "UI/ApplicationWorkspaces.h"
#include "UI/PaletteRegistry.h"
#include "UI/Palettes/QPaletteTabWidget.h"
#include "UI/Palettes/QPaletteWidget.h"
#include "UI/QApplicationPreferences.h"
#include "UI/QApplicationUIServices.h"
#include "UI/QWidgetUtils.h"
#include "UI/Dialogs/QWorkspaceManagerDialog.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include "WorkspaceModeCommands.h"
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <ostream>

namespace {

// Null when there is no application or its preferences are of another type, so callers test the
// result before use.
QApplicationPreferences* preferences() {
    Application* app = Application::current();
    return app ? dynamic_cast<QApplicationPreferences*>(app->preferences()) : nullptr;
}

QWorkspaceWidget* workspaceWidget() {
    QCustomApplication* app = QCustomApplication::instance();
    return app ? app->workspaceWidget() : nullptr;
}

// Without UI services the event is dropped silently, and the calling slot carries on.
void record(const QString& value) {
    if (QApplicationUIServices* services = QApplicationUIServices::current())
        services->recordEvent("Toolbar", "Windows", value.toStdString());
}

QPaletteWidget* paletteByTitle(const QString& title) {
    QApplicationUIServices* services = QApplicationUIServices::current();
    return services ? services->paletteWidget(title) : nullptr;
}

void notifyProject() {
    if (Application* app = Application::current()) app->updateProject();
}

// Equal minimum and maximum sizes pin the widget, so the layout can neither stretch nor shrink it.
// fixWidth() does the same for the width alone and leaves the height limits as they were.
void setFixedButtonSize(QWidget* widget, int width, int height) {
    widget->setMinimumSize(width, height);
    widget->setMaximumSize(width, height);
}

void fixWidth(QWidget* widget, int width) {
    widget->setMinimumWidth(width);
    widget->setMaximumWidth(width);
}

// The form's texts are translated under the form's name.
QString formText(const char* text) { return QCoreApplication::translate("WindowsToolbarWidget", text); }

// These titles are lookup keys, not just texts: the palettes are found by them, and
// updatePaletteMenuShow() compares menu titles with the script editor's. They stay untranslated
// and must match the registered palette titles exactly.
const char* const thumbnailTitle = "Panel Organiser";
const char* const wasteBinTitle = "Panel Waste Bin";
const char* const assetTitle = "Asset Libraries";
const char* const scriptEditorTitle = "Script Editor";

} // namespace

// Creates all the controls first, then styles, connects and describes them. The workspace list is
// still empty afterwards; updateUI() fills it and sets the check marks.
QWindowsToolbarWidget::QWindowsToolbarWidget(QWidget* parent) : QToolbarBaseWidget(parent) {
    setObjectName("WindowsToolbarWidget");
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    auto* layout = new QHBoxLayout(this);
    layout->setObjectName("horizontalLayout");
    layout->setContentsMargins(0, 0, 0, 0);

    m_palettesLabel = new QLabel(formText("Palettes:"), this);
    m_palettesLabel->setObjectName("palettesLabel");
    m_palettesLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    layout->addWidget(m_palettesLabel);
    m_moreButton = makeButton("moreToolButton_2", ":/PaletteIcons/PaletteIconMore", {18, 18}, false);
    m_moreButton->setText(formText("More"));
    // The menu opens on press, so this button needs no slot of its own.
    m_moreButton->setPopupMode(QToolButton::InstantPopup);
    layout->addWidget(m_moreButton);

    auto* group = new QHBoxLayout;
    group->setObjectName("horizontalLayout_2");
    // No spacing here, and the squared inner corners set further down, make the four palette
    // buttons look like one strip.
    group->setSpacing(0);
    m_thumbnailButton =
        makeButton("showThumbnailPalettetoolButton", ":/WorkspaceIcons/workspaceShowThumbnailPalette", {22, 16}, true);
    m_wasteBinButton =
        makeButton("showPanelWasteBinPalettetoolButton", ":/WorkspaceIcons/workspaceTrashPalette", {22, 16}, true);
    m_assetButton =
        makeButton("showAssetPalettetoolButton", ":/WorkspaceIcons/workspaceShowAssetlPalette", {22, 16}, true);
    m_scriptEditorButton = makeButton("showScriptEditorPalettetoolButton",
                                      ":/WorkspaceIcons/workspaceShowScriptEditorPalette", {22, 16}, true);
    // Shown only by a style that shows tool button texts.
    m_thumbnailButton->setText(formText("PTP"));
    m_wasteBinButton->setText(formText("PTP"));
    m_assetButton->setText(formText("ASP"));
    m_scriptEditorButton->setText(formText("S-ED"));
    for (QToolButton* b : {m_thumbnailButton, m_wasteBinButton, m_assetButton, m_scriptEditorButton})
        group->addWidget(b);
    layout->addLayout(group);
    m_hidePalettesButton =
        makeButton("hidePalettesToolButton", ":/WorkspaceIcons/workspaceHidePalettes", {18, 18}, true);
    layout->addWidget(m_hidePalettesButton);

    m_workspaceWidget = new QWidget(this);
    m_workspaceWidget->setObjectName("workspaceWidget");
    auto* workspaceLayout = new QHBoxLayout(m_workspaceWidget);
    workspaceLayout->setObjectName("horizontalLayout_3");
    workspaceLayout->setContentsMargins(0, 0, 0, 0);
    workspaceLayout->addSpacerItem(new QSpacerItem(2, 25, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_workspaceLabel = new QLabel(formText("Workspace:"), m_workspaceWidget);
    m_workspaceLabel->setObjectName("workspaceLabel");
    workspaceLayout->addWidget(m_workspaceLabel);
    m_workspaceComboBox = new QComboBox(m_workspaceWidget);
    m_workspaceComboBox->setObjectName("workspaceComboBox");
    m_workspaceComboBox->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    m_workspaceComboBox->setMaxVisibleItems(100);
    setFixedButtonSize(m_workspaceComboBox, 200, 30);
    workspaceLayout->addWidget(m_workspaceComboBox);
    m_switchButton =
        makeButton("switchWorkspaceToolButton", ":/WorkspaceIcons/workspaceSwitchWorkspace", {18, 18}, false);
    // makeButton() parents to the toolbar. Under the workspace group the button is hidden together
    // with it in the image product.
    m_switchButton->setParent(m_workspaceWidget);
    setFixedButtonSize(m_switchButton, 60, 30);
    workspaceLayout->addWidget(m_switchButton);
    layout->addWidget(m_workspaceWidget);

    // The rules set on the single buttons below square only the corners that touch a neighbour:
    // the first button keeps its left rounding, the last one its right rounding.
    setStyleSheet("QWidget#workspaceControlWidget { background-color: rgba(255, 255, 255, 0); }");
    m_thumbnailButton->setStyleSheet("border-top-right-radius: 0px; border-bottom-right-radius: 0px;");
    for (QToolButton* b : {m_wasteBinButton, m_assetButton})
        b->setStyleSheet("border-top-left-radius: 0px; border-bottom-left-radius: 0px;border-top-right-radius: 0px; "
                         "border-bottom-right-radius: 0px;");
    m_scriptEditorButton->setStyleSheet("border-top-left-radius: 0px; border-bottom-left-radius: 0px;");
    m_workspaceComboBox->setStyleSheet("font-family: \"Lato\"; font-size: 14px; color: #eee; font-weight: 900; "
                                       "padding-top: 0px; padding-bottom: 1px;");

    // Built once: palettes registered later get no entry.
    m_palettesMenu = new QMenu;
    m_moreButton->setMenu(m_palettesMenu);
    connect(m_palettesMenu, &QMenu::aboutToShow, this, &QWindowsToolbarWidget::updatePaletteMenuShow);
    if (QCustomApplication* app = QCustomApplication::instance()) {
        for (const QString& title : app->palettes().titles()) {
            QAction* action = m_palettesMenu->addAction(title);
            action->setCheckable(true);
            // toggled() also fires when code changes the check mark, which is why
            // updatePaletteMenuShow() blocks the action's signals.
            connect(action, &QAction::toggled, this, &QWindowsToolbarWidget::setPaletteMenuAction);
            // Keyed by title, so the slots can get from a palette to its action and, by searching,
            // from an action back to its title.
            m_paletteActions[title] = action;
        }
    }

    // The slots behind these buttons do not read the button's own checked state. They decide from
    // the application's state, and updateUI() brings the mark back in line with it.
    connect(m_hidePalettesButton, &QToolButton::released, this, &QWindowsToolbarWidget::setHidePalettesToolButton);
    // The image product has no workspace switching, so these controls are hidden and left
    // unconnected. updateUI() returns early for that product and therefore does not show them
    // again.
    if (Application::currentIsImageProduct()) {
        m_workspaceWidget->hide();
        for (QToolButton* b : {m_thumbnailButton, m_wasteBinButton, m_assetButton, m_scriptEditorButton}) b->hide();
    } else {
        connect(m_thumbnailButton, &QToolButton::released, this,
                &QWindowsToolbarWidget::setShowThumbnailPalettetoolButton);
        connect(m_wasteBinButton, &QToolButton::released, this, &QWindowsToolbarWidget::setShowPanelWasteBinToolButton);
        connect(m_assetButton, &QToolButton::released, this, &QWindowsToolbarWidget::setShowAssetPaletteToolButton);
        connect(m_scriptEditorButton, &QToolButton::released, this,
                &QWindowsToolbarWidget::setShowScriptEditorPaletteToolButton);
        connect(m_workspaceComboBox, &QComboBox::currentIndexChanged, this,
                &QWindowsToolbarWidget::setWorkspaceComboBox);
        connect(m_switchButton, &QToolButton::released, this, &QWindowsToolbarWidget::setSwitchWorkspaceToolButton);
    }
    switchWorkspace = [](const std::string& workspace) {
        // Through the history, so the switch can be undone.
        if (QWorkspaceWidget* w = workspaceWidget()) w->runCommand(new SetWorkspaceUICommand(workspace), std::string());
    };
    // The workspace widget is looked up at each call, not captured here, so it need not exist yet
    // when the toolbar is built.
    editWorkspaces = [] { QWorkspaceManagerDialog::run(workspaceWidget()); };
    initTooltips();
}

// A tool button does not take ownership of its menu, and the menu was created without a parent, so
// it has to be deleted here. Its actions go with it.
QWindowsToolbarWidget::~QWindowsToolbarWidget() { delete m_palettesMenu; }

// The button belongs to the toolbar, but the caller still has to put it into a layout. The 36 x 30
// size is only a starting value that updateUI() replaces.
QToolButton* QWindowsToolbarWidget::makeButton(const char* name, const char* icon, QSize iconSize, bool checkable) {
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    setFixedButtonSize(button, 36, 30);
    button->setIcon(resourceIcon(icon));
    button->setIconSize(iconSize);
    button->setCheckable(checkable);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return button;
}

// A list set in m_workspaces takes precedence over the application's. The result is null when
// there is neither, and callers check for that.
ApplicationWorkspaces* QWindowsToolbarWidget::workspaces() const {
    if (m_workspaces) return m_workspaces;
    QCustomApplication* app = QCustomApplication::instance();
    return app ? &app->workspaces() : nullptr;
}

int QWindowsToolbarWidget::viewportMode() const {
    // The workspace the toolbar sits in, else the application's.
    QWorkspaceWidget* w = nullptr;
    // Climbs the parent chain and stops at the first workspace widget, so the nearest one wins.
    // With none there and none in the application, the mode is 0, which callers treat like the
    // welcome screen.
    for (QWidget* p = parentWidget(); p && !w; p = p->parentWidget()) w = qobject_cast<QWorkspaceWidget*>(p);
    if (!w) w = workspaceWidget();
    return w ? w->viewportMode() : 0;
}

// Safe order matters less than the early exits: sizes and labels are set in every mode, while
// check marks and the workspace list need a project view.
void QWindowsToolbarWidget::updateUI() {
    const int level = compactLevel();
    // Level 0 gives 34 x 30 buttons, level 1 gives 30 x 26 and any other level 38 x 26. At level 2
    // the four palette buttons disappear, which leaves room for the wider remaining ones.
    const int buttonWidth = level == 0 ? 34 : level == 1 ? 30 : 38;
    const int buttonHeight = level == 0 ? 30 : 26;
    m_palettesLabel->setVisible(showLabels());
    // Only the width changes, so this button keeps the height of 30 from makeButton().
    fixWidth(m_moreButton, buttonWidth);
    setFixedButtonSize(m_hidePalettesButton, buttonWidth, buttonHeight);
    // Without this return, the setVisible() calls below would bring back the palette buttons that
    // the constructor hid for the image product.
    if (Application::currentIsImageProduct()) return;
    m_workspaceLabel->setVisible(showLabels());
    for (QToolButton* b : {m_thumbnailButton, m_wasteBinButton, m_assetButton, m_scriptEditorButton}) {
        setFixedButtonSize(b, buttonWidth, buttonHeight);
        b->setVisible(level != 2);
    }
    fixWidth(m_workspaceComboBox, level == 0 ? 200 : 180);
    fixWidth(m_switchButton, level == 0 ? 60 : 40);
    // The welcome screen keeps what was there.
    if (viewportMode() == 0) return;

    const std::pair<QToolButton*, const char*> buttons[] = {{m_thumbnailButton, thumbnailTitle},
                                                            {m_wasteBinButton, wasteBinTitle},
                                                            {m_assetButton, assetTitle},
                                                            {m_scriptEditorButton, scriptEditorTitle}};
    for (const auto& [button, title] : buttons) {
        const QSignalBlocker block(button);
        QApplicationUIServices* services = QApplicationUIServices::current();
        // A missing services object or palette is passed on as null instead of being skipped, so
        // the button's mark is still set on every refresh.
        button->setChecked(QCustomApplication::paletteShown(services ? services->madePaletteWidget(title) : nullptr));
    }
    {
        const QSignalBlocker block(m_hidePalettesButton);
        QApplicationPreferences* p = preferences();
        // The mark is the inverse of the preference: a checked button means the docks are hidden.
        // Without preferences it is unchecked.
        m_hidePalettesButton->setChecked(p && !p->paletteDocksVisible());
    }
    // Essential while the list is rebuilt: adding the first item to an empty combo box selects it,
    // which would run setWorkspaceComboBox() and from there this method again.
    const QSignalBlocker block(m_workspaceComboBox);
    m_workspaceComboBox->clear();
    ApplicationWorkspaces* spaces = workspaces();
    if (spaces) {
        for (const std::string& id : spaces->workspaces()) {
            // A workspace without a title shows its id. The id also travels as item data, which is
            // what findData() below and setWorkspaceComboBox() work with, so equal titles do no
            // harm.
            const auto title = spaces->workspaceTitles().find(id);
            const std::string& text = title == spaces->workspaceTitles().end() ? id : title->second;
            m_workspaceComboBox->addItem(QString::fromStdString(text), QString::fromStdString(id));
        }
    }
    // The list ends with a separator and the edit entry, and setWorkspaceComboBox() relies on
    // that. With three workspaces they sit at 0 to 2, the separator at 3 and the edit entry at 4:
    // count is 5, and indexes below count - 2 = 3 are workspaces.
    m_workspaceComboBox->insertSeparator(m_workspaceComboBox->count());
    m_workspaceComboBox->addItem(tr("Edit Workspaces..."));
    m_workspaceComboBox->setMaxVisibleItems(100);
    if (spaces) {
        // findData() gives -1 when the current workspace is not listed. The selection then stays
        // where filling the list left it.
        const int index = m_workspaceComboBox->findData(QString::fromStdString(spaces->currentWorkspace()));
        if (index >= 0 && index < m_workspaceComboBox->count() - 2) m_workspaceComboBox->setCurrentIndex(index);
    }
}

// The table holds the widget pointers themselves and each is dereferenced, so this may run only
// after all the controls exist; the constructor calls it last.
void QWindowsToolbarWidget::initTooltips() {
    *out << "QWindowsToolbarWidget::initTooltips" << std::endl;
    const std::pair<QWidget*, std::pair<const char*, const char*>> help[] = {
        {m_palettesLabel, {"Workspace Palettes Settings", "Quick access to Workspace 'Palettes' visibility toggles."}},
        {m_moreButton, {"Show Palette Popup Menu Button", "Toggle showing the All Palette floating windows."}},
        {m_thumbnailButton,
         {"Show 'Panel Organiser' Palette Button",
          "Toggle showing the 'Panel Organiser' Palette floating window with an expanded Panel Thumbnails view."}},
        {m_wasteBinButton,
         {"'Panel Waste Bin' Palette Window Button", "Toggle the display of 'Panel Waste Bin' Palette Window."}},
        {m_assetButton, {"'Assets' Palette Window Button", "Toggle the display of 'Assets' Palette Window."}},
        {m_scriptEditorButton,
         {"'Script Editor' Palette Window Button", "Toggle the display of 'Script Editor' Palette Window."}},
        {m_hidePalettesButton,
         {"Palette Docks Visibility Button",
          "Toggle the visibility of Palette Windows docking areas into the Workspace Window."}},
        {m_workspaceLabel, {"Workspace Layout Settings", "Switch/Manage the current Workspace layout."}},
        {m_workspaceComboBox, {"Current Workspace Menu", "Switch/Manage the current Workspace layout."}},
        {m_switchButton,
         {"Quick Workspace Switcher Button", "Switch between the current and previously used workspace."}},
    };
    for (const auto& [widget, texts] : help) {
        QString html;
        toolTipHtml(html, tr(texts.first), tr(texts.second), tr("Workspaces"));
        // Set as "What's This" help, not as the widget's plain tooltip.
        widget->setWhatsThis(html);
    }
}

// Both ways of switching end here. An empty id is ignored, for instance when there is no previous
// workspace to go back to, and so is a call while no switch function is set.
void QWindowsToolbarWidget::runSwitch(const std::string& workspace) {
    if (switchWorkspace && !workspace.empty()) switchWorkspace(workspace);
}

void QWindowsToolbarWidget::setWorkspaceComboBox(int index) {
    record("WorkspaceComboBox");
    // A list set in m_workspaces is enough to go on without a workspace widget.
    if (!workspaceWidget() && !m_workspaces) return;
    const int count = m_workspaceComboBox->count();
    if (index >= 0 && index < count - 2) {
        // The id is copied out before updateUI(), which clears the combo box and selects the
        // workspace that is still current. Reading the item after that could give a different id.
        const std::string id = m_workspaceComboBox->itemData(index).toString().toStdString();
        if (QApplicationPreferences* p = preferences()) p->setPaletteDocksVisible(true);
        updateUI();
        runSwitch(id);
    } else if (index == count - 1) {
        if (editWorkspaces) editWorkspaces();
        // Rebuilds the list, which the dialog may have changed, and moves the selection from the
        // edit entry back to the current workspace. An index of -1 or the separator matches
        // neither branch and does nothing beyond the recorded event.
        updateUI();
    }
}

void QWindowsToolbarWidget::setSwitchWorkspaceToolButton() {
    record("SwitchWorkspace");
    ApplicationWorkspaces* spaces = workspaces();
    if (!spaces) return;
    // Taken as a copy before the project is notified, so the switch goes to the workspace that was
    // the previous one at the click.
    const std::string previous = spaces->previousWorkspace();
    QApplicationPreferences* p = preferences();
    // Hidden docks are brought back before switching, and the project is notified only if that
    // changed something.
    if (p && !p->paletteDocksVisible()) {
        p->setPaletteDocksVisible(true);
        notifyProject();
    }
    runSwitch(previous);
}

// Opens or closes according to whether the palette is shown now, not by the button's mark. The
// click has already flipped that checkable button, so updateUI() at the end sets it to the real
// outcome. The event is recorded first, even if no such palette is found.
void QWindowsToolbarWidget::togglePalette(const QString& title, const char* segment) {
    record(segment);
    QPaletteWidget* widget = paletteByTitle(title);
    if (!widget) return;
    if (QWorkspaceWidget* w = workspaceWidget()) {
        if (QCustomApplication::paletteShown(widget))
            w->closePaletteTab(widget);
        else
            w->showPaletteWindow(widget);
    }
    updateUI();
}

void QWindowsToolbarWidget::setShowThumbnailPalettetoolButton() {
    togglePalette(thumbnailTitle, "ShowThumbnailPalette");
}
void QWindowsToolbarWidget::setShowPanelWasteBinToolButton() { togglePalette(wasteBinTitle, "ShowPanelWasteBin"); }
void QWindowsToolbarWidget::setShowAssetPaletteToolButton() { togglePalette(assetTitle, "ShowAssetPalette"); }
void QWindowsToolbarWidget::setShowScriptEditorPaletteToolButton() {
    togglePalette(scriptEditorTitle, "ShowScriptEditorPalette");
}

void QWindowsToolbarWidget::setHidePalettesToolButton() {
    record("HidePalettes");
    // Flips the stored preference instead of copying the button's state, so the two cannot drift
    // into opposite meanings. The project is notified even without preferences.
    if (QApplicationPreferences* p = preferences()) p->setPaletteDocksVisible(!p->paletteDocksVisible());
    notifyProject();
}

// Runs each time the menu is about to open, so the marks are right even if palettes were opened or
// closed elsewhere. An entry whose palette is not found keeps its last state.
void QWindowsToolbarWidget::updatePaletteMenuShow() {
    const bool projectShown = viewportMode() != 0;
    for (const auto& [title, action] : m_paletteActions) {
        QPaletteWidget* widget = paletteByTitle(title);
        if (!widget) continue;
        // Without the blocker, setting a mark would call setPaletteMenuAction() and open or remove
        // the palette just because the menu was opened.
        const QSignalBlocker block(action);
        action->setChecked(widget->tabWidget() && widget->tabWidget()->isVisible());
        // In mode 0 the script editor is the only palette that can be chosen; any other mode
        // enables all the entries found.
        action->setEnabled(projectShown || title == scriptEditorTitle);
    }
}

void QWindowsToolbarWidget::setPaletteMenuAction(bool checked) {
    // sender() is set only while a signal is being delivered, so a direct call of this slot
    // returns without doing anything.
    auto* action = qobject_cast<QAction*>(sender());
    if (!action) return;
    QWorkspaceWidget* w = workspaceWidget();
    if (checked) {
        // Without a workspace widget nothing is shown, but the event is still recorded.
        if (QPaletteWidget* widget = paletteByTitle(action->text()); widget && w) w->showPaletteWindow(widget);
        record(action->text());
    } else {
        // Searches by the action's pointer to recover the title it was stored under. That title
        // names the page to remove, and a palette that sits in no tab widget has no page to take
        // out.
        for (const auto& [title, stored] : m_paletteActions) {
            if (stored != action) continue;
            QPaletteWidget* widget = paletteByTitle(title);
            if (widget && widget->tabWidget()) widget->tabWidget()->removePage(title, true, true);
            record(title);
        }
    }
    notifyProject();
}
