/*
 * Builds the row of canvas controls, keeps their sizes and states current, and forwards their
 * clicks. The constructor lays out the widgets, fills three empty containers with the brush and
 * colour widgets, and connects the buttons. The product kind decides there whether the file
 * buttons act on a project or on a single image. File clicks are recorded and then passed to
 * replaceable callbacks, while undo and redo go straight to the current workspace. Each resize
 * runs updateUI, which rereads the history queues and applies sizes for the current compact level,
 * so the constructor must have created the widgets before that.
 */
#include "QCanvasToolbarWidget.h"
#include "UI/ResourceIcons.h"
#include "Application.h"
#include "CanvasToolsSettings.h"
#include "QCustomApplication.h"
#include "QuillCoreStreams.h"
#include "UI/Colors/QCurrentColorSwatchWidget.h"
#include "UI/Colors/QQuickColorSwatchesWidget.h"
#include "UI/Palettes/QBrushQuickPresetsFrame.h"
#include "UI/QApplicationUIServices.h"
#include "UI/QWidgetUtils.h"
#include "UI/Workspaces/CanvasToolbarRules.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include "Workspace.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>
#include <ostream>

namespace {

// Does nothing while no UI services object exists, so the slots can call it without a check of
// their own.
void record(const char* value) {
    if (QApplicationUIServices* services = QApplicationUIServices::current())
        services->recordEvent("Toolbar", "Canvas", value);
}

// Looks the workspace up afresh on each call and gives null when there is no application, so
// callers test the result instead of keeping it.
Workspace* workspace() {
    Application* app = Application::current();
    return app ? app->workspace() : nullptr;
}

// A dynamic_cast of null is null, so this one test covers a missing application, a missing
// workspace and a workspace that is not a QWorkspaceWidget.
QWorkspaceWidget* workspaceWidget() { return dynamic_cast<QWorkspaceWidget*>(workspace()); }

bool paintProduct() { return Application::currentIsImageProduct(); }

// Equal minimum and maximum leave the layout no room to stretch or shrink the widget.
void fixSize(QWidget* widget, QSize size) {
    widget->setMinimumSize(size);
    widget->setMaximumSize(size);
}

// Pins the width only; the height limits set earlier by fixSize stay in force.
void fixWidth(QWidget* widget, int width) {
    widget->setMinimumWidth(width);
    widget->setMaximumWidth(width);
}

// The spacer has no parent; the layout that receives it through addSpacerItem takes ownership.
QSpacerItem* spacer() { return new QSpacerItem(3, 5, QSizePolicy::Fixed, QSizePolicy::Minimum); }

// The lambdas capture nothing and find their target when called. They therefore follow a workspace
// that is replaced later, and the toolbar can be built before one exists.
QCanvasToolbarWidget::FileCommands defaultFileCommands() {
    QCanvasToolbarWidget::FileCommands files;
    files.openProject = [] {
        if (QWorkspaceWidget* w = workspaceWidget()) w->openProject(true);
    };
    files.openImage = [] {
        if (QWorkspaceWidget* w = workspaceWidget()) w->importImages();
    };
    // The same call as the File menu's save-all.
    files.saveProject = [] {
        if (QWorkspaceWidget* w = workspaceWidget()) w->saveAll(false, true);
    };
    // Saves the changed current image without asking.
    files.saveImage = [] {
        if (QWorkspaceWidget* w = workspaceWidget()) w->maybeSavePanel(false);
    };
    // The same call as the File menu's Export....
    files.exportProject = [] {
        if (QWorkspaceWidget* w = workspaceWidget()) w->exportPanels();
    };
    // Image export goes to the application object, not to the workspace widget as the other
    // commands do, and passes both arguments through unchanged.
    files.exportImage = [](PanelImageFormat format, bool delayed) {
        if (QCustomApplication* app = QCustomApplication::instance()) app->exportPanelAsImage(format, delayed);
    };
    return files;
}

} // namespace

QCanvasToolbarWidget::QCanvasToolbarWidget(QWidget* parent)
    : QToolbarBaseWidget(parent), m_files(defaultFileCommands()) {
    // Has to come first: the rest of the constructor dereferences the buttons and containers that
    // buildForm creates.
    buildForm();
    setStyleSheet("QWidget#canvasControlsWidget { background-color: rgba(255, 255, 255, 0); }");
    // The two buttons join into one pill.
    m_undoButton->setStyleSheet("border-top-right-radius: 0px; border-bottom-right-radius: 0px;");
    m_redoButton->setStyleSheet("border-top-left-radius: 0px; border-bottom-left-radius: 0px;");
    m_shareButton->hide();

    // Read once here, so the menu and the connections below always agree on the product. The
    // wiring is not redone later.
    const bool paint = paintProduct();
    if (paint) {
        m_exportMenu = new QMenu(this);
        connect(m_exportMenu->addAction(tr("PSD Layered Image...")), &QAction::triggered, this,
                &QCanvasToolbarWidget::setFileExportImagePSDAction);
        m_exportMenu->addSeparator();
        connect(m_exportMenu->addAction(tr("PNG Image...")), &QAction::triggered, this,
                &QCanvasToolbarWidget::setFileExportImagePNGAction);
        connect(m_exportMenu->addAction(tr("JPEG Image...")), &QAction::triggered, this,
                &QCanvasToolbarWidget::setFileExportImageJPGAction);
        // With InstantPopup a press on the button opens the menu, and the export starts from the
        // chosen action. That is why the paint branch further down connects no slot to the export
        // button itself.
        m_exportButton->setMenu(m_exportMenu);
        m_exportButton->setPopupMode(QToolButton::InstantPopup);
    }

    auto* brushLayout = new QVBoxLayout(m_brushPlace);
    brushLayout->setSpacing(0);
    brushLayout->setContentsMargins(0, 0, 0, 0);
    // A starting size only; updateUI replaces it with the one for the current compact level. The
    // same holds for the two colour containers below.
    fixSize(m_brushPlace, {216, 34});
    m_brushPlace->setStyleSheet("border-radius: 8px;");
    m_brushPresets = new QBrushQuickPresetsFrame(m_brushPlace, 34, 34);
    brushLayout->addWidget(m_brushPresets);

    auto* currentLayout = new QVBoxLayout(m_currentSwatchPlace);
    currentLayout->setSpacing(0);
    currentLayout->setContentsMargins(0, 0, 0, 0);
    // Two pixels more in each direction than the 41 and 37 handed to the swatch below.
    fixSize(m_currentSwatchPlace, {43, 39});
    // Stays null when there is no application or it has no tool settings; the swatch is then
    // constructed with a null pointer.
    std::shared_ptr<G3D::Color3> colour;
    Application* app = Application::current();
    if (app && app->canvasToolsSettings()) colour = app->canvasToolsSettings()->currentToolColorRGBPtr();
    m_currentSwatch = new QCurrentColorSwatchWidget(m_currentSwatchPlace, colour, 41, 37, 8);
    currentLayout->addWidget(m_currentSwatch);
    // The application is given the inner swatch, so this must follow the creation of
    // m_currentSwatch.
    if (app) app->setCurrentColorSwatch(m_currentSwatch->colorSwatch());

    auto* quickLayout = new QVBoxLayout(m_quickSwatchPlace);
    quickLayout->setSpacing(0);
    quickLayout->setContentsMargins(0, 0, 0, 0);
    fixSize(m_quickSwatchPlace, {234, 30});
    m_quickSwatches = new QQuickColorSwatchesWidget(m_quickSwatchPlace, 0, 29, 29);
    quickLayout->addWidget(m_quickSwatches);

    // resourcePixmap takes the "@2x" pictures on a dense screen.
    const std::pair<QToolButton*, const char*> icons[] = {
        {m_openButton, ":/WorkspaceIcons/PaletteIconOpenFolderDarkToolbar"},
        {m_saveButton, ":/WorkspaceIcons/PaletteIconSaveDarkToolbar"},
        {m_shareButton, ":/WorkspaceIcons/PaletteIconShareDarkToolbar"},
        {m_exportButton, ":/WorkspaceIcons/PaletteIconExportDarkToolbar"},
        {m_undoButton, ":/WorkspaceIcons/workspaceUndo"},
        {m_redoButton, ":/WorkspaceIcons/workspaceRedo"},
    };
    for (const auto& [button, icon] : icons) button->setIcon(resourceIcon(icon));

    connect(m_shareButton, &QToolButton::released, this, &QCanvasToolbarWidget::setShareToolButton);
    // Open and save get exactly one slot each, chosen by product. Connecting both sets would run a
    // project command and an image command on one click.
    if (paint) {
        connect(m_openButton, &QToolButton::released, this, &QCanvasToolbarWidget::setOpenImageToolButton);
        connect(m_saveButton, &QToolButton::released, this, &QCanvasToolbarWidget::setSaveImageToolButton);
    } else {
        connect(m_openButton, &QToolButton::released, this, &QCanvasToolbarWidget::setOpenProjectToolButton);
        connect(m_saveButton, &QToolButton::released, this, &QCanvasToolbarWidget::setSaveProjectToolButton);
        connect(m_exportButton, &QToolButton::released, this, &QCanvasToolbarWidget::setExportProjectToolButton);
    }
    connect(m_undoButton, &QToolButton::released, this, &QCanvasToolbarWidget::setUndoToolButton);
    connect(m_redoButton, &QToolButton::released, this, &QCanvasToolbarWidget::setRedoToolButton);
    // Needs the finished widgets, since it writes help text into them. A virtual call made in a
    // constructor runs this class's version, so an override in a subclass has to be called
    // separately.
    initTooltips();
}

// The buttons, labels, containers and menu are children of this widget, and Qt deletes them with
// it.
QCanvasToolbarWidget::~QCanvasToolbarWidget() = default;

// Creates a button of fixed size as a child of the toolbar. With Qt's default icon-only style the
// short text is seen only while no icon is set, and the constructor sets the icons later.
QToolButton* QCanvasToolbarWidget::makeButton(const char* name, const QString& text, QSize size, QSize iconSize) {
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(text);
    fixSize(button, size);
    button->setIconSize(iconSize);
    return button;
}

// Makes an empty holder for a widget that the constructor adds later. resize() gives a first
// geometry but no limits, so the layout could still change it until fixSize pins it: the brush
// holder starts at 156 by 32 and is then fixed at 216 by 34.
QWidget* QCanvasToolbarWidget::container(QWidget* parent, const char* name, QSize size) {
    auto* widget = new QWidget(parent);
    widget->setObjectName(name);
    widget->resize(size);
    return widget;
}

// Adds the groups from left to right in the order they appear: file, undo, brush, colour. The
// order of the addWidget and addLayout calls is the order on screen.
void QCanvasToolbarWidget::buildForm() {
    setObjectName("CanvasToolbarWidget");
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* layout = new QHBoxLayout(this);
    layout->setObjectName("horizontalLayout");
    layout->setContentsMargins(0, 0, 0, 0);

    m_fileLabel = new QLabel(tr("File:"), this);
    m_fileLabel->setObjectName("fileLabel");
    m_fileLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_fileLabel->setLayoutDirection(Qt::LeftToRight);
    layout->addWidget(m_fileLabel);
    // Created without a parent; addLayout below makes it part of the main row. The buttons already
    // belong to the toolbar through makeButton.
    auto* files = new QHBoxLayout;
    files->setObjectName("horizontalLayout_4");
    files->setSpacing(3);
    m_openButton = makeButton("openProjectToolButton", "Op", {30, 30}, {20, 20});
    m_saveButton = makeButton("saveProjectToolButton", "Sv", {30, 30}, {20, 20});
    m_shareButton = makeButton("shareToolButton", "Sh", {30, 30}, {18, 18});
    m_exportButton = makeButton("exportProjectToolButton", "Ex", {30, 30}, {20, 20});
    for (QToolButton* b : {m_openButton, m_saveButton, m_shareButton, m_exportButton}) files->addWidget(b);
    layout->addLayout(files);
    layout->addSpacerItem(spacer());

    m_undoLabel = new QLabel(tr("Undo:"), this);
    m_undoLabel->setObjectName("label_18");
    m_undoLabel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    layout->addWidget(m_undoLabel);
    auto* history = new QHBoxLayout;
    history->setObjectName("horizontalLayout_10");
    // No gap between the two buttons, so the squared inner corners set in the constructor meet.
    history->setSpacing(0);
    m_undoButton = makeButton("undoToolButton", "U", {32, 30}, {18, 18});
    m_redoButton = makeButton("redoToolButton", "R", {32, 30}, {18, 18});
    history->addWidget(m_undoButton);
    history->addWidget(m_redoButton);
    layout->addLayout(history);
    // Two spacers of 3 pixels give 6 fixed pixels here, besides the layout's own spacing, against
    // 3 between the other groups.
    layout->addSpacerItem(spacer());
    layout->addSpacerItem(spacer());

    m_brushLabel = new QLabel(tr("Brush: "), this);
    m_brushLabel->setObjectName("quickBrushViewLabel");
    layout->addWidget(m_brushLabel);
    m_brushPlace = container(this, "quickBrushViewWidget", {156, 32});
    layout->addWidget(m_brushPlace);
    layout->addSpacerItem(spacer());

    auto* colours = new QHBoxLayout;
    colours->setObjectName("horizontalLayout_3");
    colours->setSpacing(2);
    m_colourLabel = new QLabel(tr("Colour:"), this);
    m_colourLabel->setObjectName("label");
    colours->addWidget(m_colourLabel);
    m_currentSwatchPlace = container(this, "currentSwatchViewWidget", {40, 40});
    colours->addWidget(m_currentSwatchPlace);
    m_quickSwatchPlace = container(this, "quickSwatchViewWidget", {184, 32});
    colours->addWidget(m_quickSwatchPlace);
    layout->addLayout(colours);
}

// The base class handles the event first, so updateUI reads the label setting and compact level as
// they stand afterwards.
void QCanvasToolbarWidget::resizeEvent(QResizeEvent* event) {
    QToolbarBaseWidget::resizeEvent(event);
    updateUI();
}

// Can be called at any time after construction and in any number, as it derives nearly everything
// from current state. The order matters for the file label, which is first set with the other
// labels and then narrowed by the compact level.
void QCanvasToolbarWidget::updateUI() {
    *out << "QCanvasToolbarWidget::updateUI()" << std::endl;
    // Without a workspace or a current panel the two buttons keep their last enabled state.
    // Otherwise each is enabled exactly when its queue holds something to step to.
    if (Workspace* w = workspace(); w && w->panel()) {
        m_undoButton->setEnabled(!w->undoQueue().empty());
        m_redoButton->setEnabled(!w->redoQueue().empty());
    }
    for (QLabel* label : {m_fileLabel, m_undoLabel, m_brushLabel, m_colourLabel}) label->setVisible(showLabels());

    const bool paint = paintProduct();
    const CanvasToolbarSizes sizes = canvasToolbarSizes(compactLevel());
    for (QToolButton* b : {m_openButton, m_saveButton, m_exportButton, m_undoButton, m_redoButton})
        fixWidth(b, sizes.buttonWidth);
    // Elsewhere the share button keeps the width from makeButton and stays hidden, as the
    // constructor left it.
    if (paint) fixWidth(m_shareButton, sizes.buttonWidth);

    // Level 2 drops the file group to save room; undo, redo, the brushes and the colours remain at
    // every level.
    const bool roomy = compactLevel() != 2;
    // Only what is on screen now stays: a hidden toolbar hides the label
    // until its next update.
    m_fileLabel->setVisible(m_fileLabel->isVisible() && roomy);
    for (QToolButton* b : {m_openButton, m_saveButton, m_exportButton}) b->setVisible(roomy);
    if (paint) m_shareButton->setVisible(roomy);

    // Each holder and the items inside it take their sizes from the same CanvasToolbarSizes value.
    // Change them together, or the contents no longer match the fixed holder.
    fixSize(m_brushPlace, sizes.brushStrip());
    m_brushPresets->setPresetWidth(sizes.brushItem);
    m_brushPresets->setPresetHeight(sizes.brushItem);
    fixSize(m_currentSwatchPlace, sizes.colourContainer());
    m_currentSwatch->setSwatchWidth(sizes.colourSwatch().width());
    m_currentSwatch->setSwatchHeight(sizes.colourSwatch().height());
    fixSize(m_quickSwatchPlace, sizes.quickContainer());
    m_quickSwatches->setSwatchWidth(sizes.quickSwatch);
    m_quickSwatches->setSwatchHeight(sizes.quickSwatch);
}

// Fills the What's This text of the widgets, not Qt's toolTip property. The file rows depend on
// the product; the common rows apply to both.
void QCanvasToolbarWidget::initTooltips() {
    *out << "QCanvasToolbarWidget::initTooltips" << std::endl;
    // One row of help. The strings stay untranslated literals here and pass through tr() only when
    // a row is applied.
    struct Help {
        QWidget* widget;
        const char* title;
        const char* text;
        const char* page;
    };
    const bool paint = paintProduct();
    const Help storyboard[] = {
        {m_fileLabel, "File Commands", "Open/Save and Export the current project files.", "Canvas_Viewport#File"},
        {m_openButton, "Open Project Button", "Show the 'Open Project' file selection Window (Closes Current Project).",
         "Canvas_Viewport#File"},
        {m_saveButton, "Save Project Button", "Save the Current Project and Panels.", "Canvas_Viewport#File"},
        {m_exportButton, "Export Project Button", "Export the Current Project to various File types.",
         "Canvas_Viewport#File"},
    };
    const Help image[] = {
        {m_fileLabel, "File Commands", "Open/Save and Export the current image file.", "Canvas_Viewport#File"},
        {m_openButton, "Open Image Button", "Show the 'Open Image' file selection Window.", "Canvas_Viewport#File"},
        {m_saveButton, "Save Image Button", "Save the Current Image.", "Canvas_Viewport#File"},
        {m_exportButton, "Export Image Button", "Export the Current Image to various File types.",
         "Canvas_Viewport#File"},
    };
    const Help common[] = {
        {m_undoLabel, "Undo & Redo", "Toggle to previous and next document history state.", "Canvas_Viewport#Undo"},
        {m_undoButton, "Undo Command Button", "Remove the most recent document action.", "Canvas_Viewport#Undo"},
        {m_redoButton, "Redo Command Button", "Reverse the last Undo command.", "Canvas_Viewport#Undo"},
        {m_brushLabel, "Current Tool Brush Setting", "Adjust the Brush settings to be used with Current Canvas tools.",
         "Canvas_Viewport#Brush"},
        {m_brushPlace, "Favourite Preset Brush Setting",
         "Adjust the Current Brush tool settings to various predefined states.\n\nDouble Click to adjust "
         "labels.\nDrag & Drop to reorder.",
         "Canvas_Viewport#Brush"},
        {m_colourLabel, "Current Tool Colour Settings", "Adjust the colour to be used with Canvas tools.",
         "Canvas_Viewport#Colour"},
        {m_currentSwatchPlace, "Current Tool Colour",
         "The Colour to be used with Canvas tools. Press to show 'System Colour Picker'.",
         "Canvas_Viewport#Current_Canvas_Tool_Colour"},
        {m_quickSwatchPlace, "Quick Preset Colours",
         "Adjust the Colour to be used with the Current Canvas tools to various predefined states.\n\nDouble "
         "Click to adjust labels and colour.\nDrag & Drop to reorder.",
         "Canvas_Viewport#Quick_Colours"},
    };
    // Translation happens at this point, so the text keeps the language in force when initTooltips
    // last ran.
    auto apply = [](const Help& h) {
        QString html;
        toolTipHtml(html, tr(h.title), tr(h.text), QString::fromLatin1(h.page));
        h.widget->setWhatsThis(html);
    };
    // The conditional yields an array only because both tables have the same length, 4 rows. Give
    // one table a fifth row and the types differ, both decay to pointers, and the range-for no
    // longer compiles. Add rows to both or choose the table another way.
    for (const Help& h : paint ? image : storyboard) apply(h);
    for (const Help& h : common) apply(h);
}

// Does not refresh the buttons itself; their enabled state follows at the next updateUI.
void QCanvasToolbarWidget::setUndoToolButton() {
    record("Undo");
    if (Workspace* w = workspace()) w->undoCommand();
}

void QCanvasToolbarWidget::setRedoToolButton() {
    record("Redo");
    if (Workspace* w = workspace()) w->redoCommand();
}

namespace {

// Calling an empty std::function throws std::bad_function_call. Callers can clear an entry through
// fileCommands(), and this test turns such a click into a no-op.
void run(const std::function<void()>& command) {
    if (command) command();
}

} // namespace

// The event is recorded before the command runs, so it counts the click even when the command is
// empty or finds no workspace. The other file slots keep the same order.
void QCanvasToolbarWidget::setOpenProjectToolButton() {
    record("OpenProject");
    run(m_files.openProject);
}

void QCanvasToolbarWidget::setOpenImageToolButton() {
    record("OpenImage");
    run(m_files.openImage);
}

void QCanvasToolbarWidget::setSaveProjectToolButton() {
    record("SaveProject");
    run(m_files.saveProject);
}

void QCanvasToolbarWidget::setSaveImageToolButton() {
    record("SaveImage");
    run(m_files.saveImage);
}

void QCanvasToolbarWidget::setShareToolButton() { record("Share"); }

void QCanvasToolbarWidget::setExportProjectToolButton() {
    record("ExportProject");
    run(m_files.exportProject);
}

// Tests the callback directly because run() takes only commands without arguments. The slot is
// triggered from the open menu, hence the delayed form.
void QCanvasToolbarWidget::setFileExportImagePNGAction() {
    record("ExportImagePNG");
    if (m_files.exportImage) m_files.exportImage(PanelImageFormat::PNG, true);
}

void QCanvasToolbarWidget::setFileExportImageJPGAction() {
    record("ExportImageJPG");
    if (m_files.exportImage) m_files.exportImage(PanelImageFormat::JPEG, true);
}

// The three image slots differ only in the recorded name and the format. A new format needs a slot
// like this and a menu action in the constructor.
void QCanvasToolbarWidget::setFileExportImagePSDAction() {
    record("ExportImagePSD");
    if (m_files.exportImage) m_files.exportImage(PanelImageFormat::PSD, true);
}
