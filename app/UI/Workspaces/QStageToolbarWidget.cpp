/*
 * Lays out a row of icon buttons for file commands, history and stage view layouts, and turns each
 * click into a call on the current workspace. The workspace is looked up through the running
 * Application on every use and is not stored, so each handler copes with finding none. Control
 * goes from a button's released signal to a slot, which records an event and then calls the
 * workspace. The layout slots share changeLayout, which finishes in updateUI so that the checked
 * button matches the view's real mode. The constructor has to create all labels and buttons before
 * initTooltips, which dereferences them.
 */
#include "QStageToolbarWidget.h"
#include "Application.h"
#include "Panel.h"
#include "QuillCoreStreams.h"
#include "UI/QApplicationUIServices.h"
#include "UI/QWidgetUtils.h"
#include "UI/ResourceIcons.h"
#include "UI/Workspaces/QStageViewWidget.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include "UI/Workspaces/StageViewActions.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <ostream>

namespace {

// Reports a toolbar action under the fixed pair "Toolbar" and "Stage". Without a current services
// object the event is dropped and the caller carries on as usual.
void record(const char* value) {
    if (QApplicationUIServices* services = QApplicationUIServices::current())
        services->recordEvent("Toolbar", "Stage", value);
}

// Gives null when there is no application, no workspace, or a workspace of another type, since
// dynamic_cast yields null in the last two cases. Callers must test the result, and should ask
// again rather than keep it.
QWorkspaceWidget* workspaceWidget() {
    Application* app = Application::current();
    return app ? dynamic_cast<QWorkspaceWidget*>(app->workspace()) : nullptr;
}

// The fixed horizontal policy holds the label at the width its text asks for, so spare room in the
// row goes elsewhere. The parent given here owns the label.
QLabel* groupLabel(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setMinimumSize(0, 0);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    return label;
}

} // namespace

// Equal minimum and maximum sizes pin the button, so the row cannot stretch or squeeze it. The
// style shows the icon alone; the short text is what Qt draws if the icon turns out to be null.
// The toolbar itself becomes the parent, which matters for buttons that belong in a nested
// container.
QToolButton* QStageToolbarWidget::makeButton(const char* name, const char* text, QSize size, QSize iconSize,
                                             const char* icon) {
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(QString::fromLatin1(text));
    button->setMinimumSize(size);
    button->setMaximumSize(size);
    button->setIconSize(iconSize);
    button->setIcon(resourceIcon(QString::fromLatin1(icon)));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return button;
}

QStageToolbarWidget::QStageToolbarWidget(QWidget* parent) : QToolbarBaseWidget(parent) {
    setObjectName("StageToolbarWidget");
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The selector matches by object name, so it affects just the panelViewToolsWidget container
    // created further down; renaming that widget would lose the transparent background.
    setStyleSheet("QWidget#panelViewToolsWidget { background-color: rgba(255, 255, 255, 0); }");
    auto* layout = new QHBoxLayout(this);
    layout->setObjectName("horizontalLayout_4");
    layout->setSpacing(3);
    layout->setContentsMargins(10, 0, 0, 0);

    m_fileLabel = groupLabel(this, "fileLabel", tr("File:"));
    layout->addWidget(m_fileLabel);
    // Created without a parent because addLayout below hands it to the outer layout. The buttons
    // in it are already children of the toolbar through makeButton.
    auto* files = new QHBoxLayout;
    files->setSpacing(3);
    m_openButton = makeButton("openProjectToolButton", "Op", {30, 30}, {18, 18},
                              ":/WorkspaceIcons/PaletteIconOpenFolderDarkToolbar");
    m_saveButton =
        makeButton("saveProjectToolButton", "Sv", {30, 30}, {18, 18}, ":/WorkspaceIcons/PaletteIconSaveDarkToolbar");
    m_exportButton = makeButton("exportProjectToolButton", "Ex", {30, 30}, {18, 18},
                                ":/WorkspaceIcons/PaletteIconExportDarkToolbar");
    for (QToolButton* b : {m_openButton, m_saveButton, m_exportButton}) files->addWidget(b);
    layout->addLayout(files);
    layout->addSpacerItem(new QSpacerItem(3, 5, QSizePolicy::Fixed, QSizePolicy::Minimum));

    m_undoLabel = groupLabel(this, "undoLabel", tr("Undo:"));
    layout->addWidget(m_undoLabel);
    auto* history = new QHBoxLayout;
    history->setSpacing(0);
    m_undoButton = makeButton("undoToolButton", "U", {30, 30}, {18, 18}, ":/WorkspaceIcons/workspaceUndo");
    m_redoButton = makeButton("redoToolButton", "R", {30, 30}, {18, 18}, ":/WorkspaceIcons/workspaceRedo");
    history->addWidget(m_undoButton);
    history->addWidget(m_redoButton);
    layout->addLayout(history);

    auto* tools = new QWidget(this);
    tools->setObjectName("panelViewToolsWidget");
    auto* toolsLayout = new QHBoxLayout(tools);
    toolsLayout->setSpacing(0);
    toolsLayout->setContentsMargins(0, 0, 0, 0);
    toolsLayout->addSpacerItem(new QSpacerItem(5, 5, QSizePolicy::Fixed, QSizePolicy::Minimum));
    layout->addWidget(tools);

    auto* layoutWidget = new QWidget(this);
    layoutWidget->setObjectName("layoutWidget");
    auto* layoutRow = new QHBoxLayout(layoutWidget);
    layoutRow->setSpacing(4);
    layoutRow->setContentsMargins(0, 0, 0, 0);
    m_layoutLabel = groupLabel(layoutWidget, "label_24", tr("Layout:"));
    layoutRow->addWidget(m_layoutLabel);
    auto* buttons = new QWidget(layoutWidget);
    buttons->setObjectName("layoutButtonsWidget");
    auto* buttonsRow = new QHBoxLayout(buttons);
    buttonsRow->setSpacing(0);
    buttonsRow->setContentsMargins(0, 0, 0, 0);
    // The position in these three arrays is the layout mode: 0 single, 1 vertical, 2 horizontal, 3
    // quad. updateUI compares the same index with the view's mode and the slots pass the same
    // numbers, so reordering one array means reordering all of them.
    const char* names[4] = {"layoutSingleToolButton", "layoutVerticalToolButton", "layoutHorizontalToolButton",
                            "layoutQuadToolButton"};
    const char* texts[4] = {"S", "V", "H", "Q"};
    const char* icons[4] = {
        ":/WorkspaceIcons/workspaceStageViewLayoutsSingle", ":/WorkspaceIcons/workspaceStageViewLayoutsVertical",
        ":/WorkspaceIcons/workspaceStageViewLayoutsHorizontal", ":/WorkspaceIcons/workspaceStageViewLayoutsQuad"};
    for (int i = 0; i < 4; ++i) {
        m_layouts[i] = makeButton(names[i], texts[i], {36, 30}, {22, 16}, icons[i]);
        // makeButton parents to the toolbar, so the button is moved under the container whose row
        // layout manages it.
        m_layouts[i]->setParent(buttons);
        // No exclusive button group is set up here. A click flips just the clicked button's own
        // check, and updateUI is what leaves a single one checked.
        m_layouts[i]->setCheckable(true);
        buttonsRow->addWidget(m_layouts[i]);
    }
    m_layouts[3]->setPopupMode(QToolButton::InstantPopup);
    layoutRow->addWidget(buttons);
    layout->addWidget(layoutWidget);

    // The buttons of a group join into one pill.
    m_undoButton->setStyleSheet("border-top-right-radius: 0px; border-bottom-right-radius: 0px;");
    m_redoButton->setStyleSheet("border-top-left-radius: 0px; border-bottom-left-radius: 0px;");
    // The first and last buttons keep their outer corners rounded, while the two in between lose
    // all of theirs.
    m_layouts[0]->setStyleSheet("border-top-right-radius: 0px; border-bottom-right-radius: 0px;");
    m_layouts[1]->setStyleSheet("border-radius : 0px;");
    m_layouts[2]->setStyleSheet("border-radius : 0px;");
    m_layouts[3]->setStyleSheet("border-top-left-radius: 0px; border-bottom-left-radius: 0px;");

    using T = QStageToolbarWidget;
    // Qt flips a checkable button before it emits released, so a slot that ends in updateUI has
    // the last word on the check marks.
    connect(m_openButton, &QToolButton::released, this, &T::setOpenProjectToolButton);
    connect(m_saveButton, &QToolButton::released, this, &T::setSaveProjectToolButton);
    connect(m_exportButton, &QToolButton::released, this, &T::setExportProjectToolButton);
    connect(m_undoButton, &QToolButton::released, this, &T::setUndoToolButton);
    connect(m_redoButton, &QToolButton::released, this, &T::setRedoToolButton);
    connect(m_layouts[0], &QToolButton::released, this, &T::setLayoutSingleToolButton);
    connect(m_layouts[1], &QToolButton::released, this, &T::setLayoutVerticalToolButton);
    connect(m_layouts[2], &QToolButton::released, this, &T::setLayoutHorizontalToolButton);
    connect(m_layouts[3], &QToolButton::released, this, &T::setLayoutQuadToolButton);
    // Comes last because the help table reads the label and button pointers. The call is virtual,
    // but inside a constructor it runs this class's version even when a subclass overrides it.
    initTooltips();
}

QStageToolbarWidget::~QStageToolbarWidget() = default;

// The base class handles the new size first, then updateUI asks showLabels() again and shows or
// hides the group labels to suit.
void QStageToolbarWidget::resizeEvent(QResizeEvent* event) {
    QToolbarBaseWidget::resizeEvent(event);
    updateUI();
}

// Copies state from the workspace and stage view into the widgets. It may be called with no
// workspace, view or panel: the parts that depend on a missing one keep their previous look.
// Setting checks and enabled states does not emit released, so no command is triggered from here.
void QStageToolbarWidget::updateUI() {
    *out << "QStageToolbarWidget::updateUI()" << std::endl;
    for (QLabel* label : {m_fileLabel, m_undoLabel, m_layoutLabel}) label->setVisible(showLabels());
    QWorkspaceWidget* w = workspaceWidget();
    // The workspace may be null here, so it is the returned view that gets tested. A mode outside
    // 0 to 3 would match no index and leave all four buttons unchecked.
    if (QStageViewWidget* view = StageViewActions::stageView(w)) {
        const int mode = view->layoutMode();
        for (int i = 0; i < 4; ++i) m_layouts[i]->setChecked(i == mode);
    }
    // The queues are read only when a panel is open; an empty queue greys out its button.
    if (w && w->panel()) {
        m_undoButton->setEnabled(!w->undoQueue().empty());
        m_redoButton->setEnabled(!w->redoQueue().empty());
    }
}

// Fills the "What's This" help of the labels and buttons from one table, so a new control needs a
// row here as well as its creation in the constructor.
void QStageToolbarWidget::initTooltips() {
    *out << "QStageToolbarWidget::initTooltips" << std::endl;
    struct Help {
        QWidget* widget;
        const char* title;
        const char* text;
        const char* page;
    };
    // The table copies the pointer values as they are now, and the loop below dereferences each
    // one, so a widget still null at this point would crash.
    const Help help[] = {
        {m_fileLabel, "File Commands", "Open/Save and Export the current project files.", "Canvas_Viewport#File"},
        {m_openButton, "Open Project Button", "Show the 'Open Project' file selection Window (Closes Current Project).",
         "Canvas_Viewport#File"},
        {m_saveButton, "Save Project Button", "Save the Current Project and Panels.", "Canvas_Viewport#File"},
        {m_exportButton, "Export Project Button", "Export the Current Project to various File types.",
         "Canvas_Viewport#File"},
        {m_undoLabel, "Undo & Redo", "Toggle to previous and next document history state.", "Stage_Viewport#Undo"},
        {m_undoButton, "Undo Command Button", "Remove the most recent document action.", "Stage_Viewport#Undo"},
        {m_redoButton, "Redo Command Button", "Reverse the last Undo command.", "Stage_Viewport#Undo"},
        {m_layoutLabel, "Stage Viewport Layout Mode",
         "Toggle the Stage Viewport to be split into displaying multiple Camera views.", "Stage_Viewport#View"},
        {m_layouts[0], "Stage Viewport 'Single' Layout Mode",
         "Toggle the Stage Viewport to show a Single Large Camera view.", "Stage_Viewport#View"},
        {m_layouts[1], "Stage Viewport 'Vertical' Layout Mode",
         "Toggle the Stage Viewport to show a Two 'Tall' Camera views 'Side by Side'.", "Stage_Viewport#View"},
        {m_layouts[2], "Stage Viewport 'Horizontal' Layout Mode",
         "Toggle the Stage Viewport to show a Two 'Long' Camera views 'Side by Side'.", "Stage_Viewport#View"},
        {m_layouts[3], "Stage Viewport 'Quad' Layout Mode",
         "Toggle the Stage Viewport to show a Four Camera views 'Two by Two' grid.", "Stage_Viewport#View"},
    };
    for (const Help& h : help) {
        QString html;
        toolTipHtml(html, tr(h.title), tr(h.text), QString::fromLatin1(h.page));
        h.widget->setWhatsThis(html);
    }
}

// As in the other command slots, the event is recorded before the workspace is looked up, so a
// click counts even when there is no workspace to act on.
void QStageToolbarWidget::setOpenProjectToolButton() {
    record("OpenProject");
    if (QWorkspaceWidget* w = workspaceWidget()) w->openProject(true);
}

void QStageToolbarWidget::setSaveProjectToolButton() {
    record("SaveProject");
    if (QWorkspaceWidget* w = workspaceWidget()) w->saveAll(false, true);
}

void QStageToolbarWidget::setExportProjectToolButton() {
    record("ExportProject");
    if (QWorkspaceWidget* w = workspaceWidget()) w->exportPanels();
}

// Does not refresh the buttons itself: whether undo and redo are enabled changes at the next
// updateUI.
void QStageToolbarWidget::setUndoToolButton() {
    record("Undo");
    if (QWorkspaceWidget* w = workspaceWidget()) w->undoCommand();
}

void QStageToolbarWidget::setRedoToolButton() {
    record("Redo");
    if (QWorkspaceWidget* w = workspaceWidget()) w->redoCommand();
}

// Applies a layout if the workspace has a panel with a stage and a stage view, and resynchronises
// the buttons in either case. For example, with quad (3) shown, clicking vertical makes Qt check
// button 1 while button 3 is still checked; once the view reports mode 1, updateUI checks index 1
// and clears the rest.
void QStageToolbarWidget::changeLayout(int mode, const char* value) {
    record(value);
    QWorkspaceWidget* w = workspaceWidget();
    const std::shared_ptr<Panel> panel = w ? w->panel() : nullptr;
    // The clicked button has already flipped its check, so this early exit must still call
    // updateUI, or the button would show a layout that was not applied.
    if (!panel || !panel->stage(true) || !StageViewActions::stageView(w)) {
        updateUI();
        return;
    }
    StageViewActions::setLayout(w, mode);
    updateUI();
}

// The numbers are the indexes of m_layouts as filled in the constructor; the strings are just the
// recorded event values.
void QStageToolbarWidget::setLayoutSingleToolButton() { changeLayout(0, "LayoutSingle"); }
void QStageToolbarWidget::setLayoutVerticalToolButton() { changeLayout(1, "LayoutVertical"); }
void QStageToolbarWidget::setLayoutHorizontalToolButton() { changeLayout(2, "LayoutHorizontal"); }
void QStageToolbarWidget::setLayoutQuadToolButton() { changeLayout(3, "LayoutQuad"); }
