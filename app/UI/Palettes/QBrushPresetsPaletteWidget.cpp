/*
 * Lays out two foldable sections over a row of tool buttons and keeps them in step with the
 * application. Nearly every change, whether a fold button, scrolling, loaded settings or the
 * palette being shown, ends in updateUI, which reads the two fold flags and the current tool and
 * applies them to the widgets. The same flags drive the size limits and are what is saved per
 * workspace. Drops on the remove and add buttons take another path: setButtonsTakeDrops installs
 * the palette as their event filter, and buttonDrop checks the payload, asks the user and edits
 * the library.
 */
#include "UI/Palettes/QBrushPresetsPaletteWidget.h"
#include "UI/ResourceIcons.h"
#include "Application.h"
#include "BrushPresets.h"
#include "CanvasToolsSettings.h"
#include "QuillCoreStreams.h"
#include "UI/Palettes/BrushLibraryActions.h"
#include "UI/Palettes/BrushLibraryEdits.h"
#include "UI/Palettes/BrushPrompts.h"
#include "UI/Palettes/BrushesDragPayload.h"
#include "UI/Palettes/QBrushPresetContextMenu.h"
#include "UI/Palettes/QBrushPresetsScrollArea.h"
#include "UI/Palettes/QBrushQuickPresetsFrame.h"
#include "UI/QWidgetUtils.h"
#include <QDesktopServices>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QScrollBar>
#include <QSettings>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <ostream>

namespace {

// Equal minimum and maximum sizes pin the button, so the layout cannot stretch it despite the
// expanding policy.
QToolButton* toolButton(QWidget* parent, const char* name, QSize size, const QString& icon, QSize iconSize) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setMinimumSize(size);
    button->setMaximumSize(size);
    button->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    button->setIcon(resourceIcon(icon));
    button->setIconSize(iconSize);
    return button;
}

// Makes the heading that folds a section. The expanding spacer after the button keeps it at the
// left edge. The caller connects the button, and updateCollapseButton later sets its look from the
// fold flag.
QToolButton* sectionButton(QWidget* parent, QVBoxLayout* layout, const char* name, const QString& text) {
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->setContentsMargins(0, -1, 6, -1);
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    row->addWidget(button);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addLayout(row);
    return button;
}

} // namespace

QBrushPresetsPaletteWidget::QBrushPresetsPaletteWidget(QWidget* parent) : QPaletteWidget(parent) {
    setObjectName("BrushPresetsPaletteWidget");
    resize(220, 276);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(1);
    layout->setContentsMargins(0, 0, 0, 5);

    m_favouritesButton = sectionButton(this, layout, "favouritesVisibilityToolButton", tr("Favourite Brushes:"));
    m_favouriteWidget = new QWidget(this);
    m_favouriteWidget->setObjectName("favouriteWidget");
    m_favouriteWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    auto* favouriteRow = new QHBoxLayout(m_favouriteWidget);
    favouriteRow->setSpacing(0);
    favouriteRow->setContentsMargins(0, 0, 0, 0);
    // Expanding spacers on both sides keep the fixed-size frame centred as the palette widens.
    favouriteRow->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_quickFrame = new QFrame(m_favouriteWidget);
    m_quickFrame->setObjectName("quickBrushViewFrame");
    m_quickFrame->setFrameShape(QFrame::StyledPanel);
    m_quickFrame->setFrameShadow(QFrame::Raised);
    m_quickFrame->setFixedSize(216, 34);
    favouriteRow->addWidget(m_quickFrame);
    favouriteRow->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addWidget(m_favouriteWidget);

    m_brushesButton = sectionButton(this, layout, "brushesVisibilityToolButton", tr("Brush Library:"));
    m_brushViewFrame = new QFrame(this);
    m_brushViewFrame->setObjectName("brushViewFrame");
    m_brushViewFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_brushViewFrame->setFrameShape(QFrame::StyledPanel);
    m_brushViewFrame->setFrameShadow(QFrame::Raised);
    layout->addWidget(m_brushViewFrame);

    auto* toolBar = new QWidget(this);
    toolBar->setObjectName("toolBarWidget");
    auto* buttons = new QHBoxLayout(toolBar);
    buttons->setSpacing(0);
    buttons->setContentsMargins(0, 1, 0, 0);
    auto fixedGap = [&](int size) {
        buttons->addItem(new QSpacerItem(size, size, QSizePolicy::Fixed, QSizePolicy::Minimum));
    };
    m_more = toolButton(toolBar, "moreToolButton", QSize(40, 20), ":/PaletteIcons/PaletteIconMore", QSize(18, 18));
    // The menu opens on press, so this button needs no connection of its own below.
    m_more->setPopupMode(QToolButton::InstantPopup);
    buttons->addWidget(m_more);
    fixedGap(3);
    m_import =
        toolButton(toolBar, "importToolButton", QSize(24, 20), ":/PaletteIcons/PaletteIconImportSmall", QSize(12, 12));
    buttons->addWidget(m_import);
    m_export =
        toolButton(toolBar, "exportToolButton", QSize(24, 20), ":/PaletteIcons/PaletteIconExportSmall", QSize(12, 12));
    buttons->addWidget(m_export);
    fixedGap(3);
    m_web = toolButton(toolBar, "webToolButton", QSize(30, 20), ":/PaletteIcons/paletteWWW", QSize(14, 14));
    buttons->addWidget(m_web);
    buttons->addItem(new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_newGroup =
        toolButton(toolBar, "newGroupToolButton", QSize(30, 20), ":/PaletteIcons/PaletteIconNewGroup", QSize(25, 18));
    buttons->addWidget(m_newGroup);
    fixedGap(3);
    m_delete =
        toolButton(toolBar, "deleteBrushButton", QSize(30, 20), ":/PaletteIcons/PaletteIconMinus", QSize(18, 18));
    // Has no click handler: it serves as a drop target and is enabled only through
    // setButtonsTakeDrops.
    m_delete->setEnabled(false);
    buttons->addWidget(m_delete);
    m_add = toolButton(toolBar, "addBrushButton", QSize(30, 20), ":/PaletteIcons/PaletteIconAdd", QSize(18, 18));
    buttons->addWidget(m_add);
    toolBar->setStyleSheet("QToolButton { border: 0px; background-color: rgba(255, 255, 255, 0); }");
    layout->addWidget(toolBar);

    auto* quickLayout = new QHBoxLayout(m_quickFrame);
    quickLayout->setSpacing(0);
    quickLayout->setContentsMargins(0, 0, 0, 0);
    // The palette is passed as parent, but adding the strip to quickLayout makes m_quickFrame its
    // parent widget. The list below is moved into m_brushViewFrame in the same way.
    m_strip = new QBrushQuickPresetsFrame(this, 34, 34);
    m_strip->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    quickLayout->addWidget(m_strip);

    auto* listLayout = new QHBoxLayout(m_brushViewFrame);
    listLayout->setSpacing(0);
    listLayout->setContentsMargins(0, 0, 0, 0);
    m_list = new QBrushPresetsScrollArea(this);
    m_list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    listLayout->addWidget(m_list);
    {
        // Keeps the bar's signals quiet while it is given an empty range, since the list has no
        // measured content yet. The block ends with this scope, before the palette connects to
        // valueChanged.
        const QSignalBlocker blocker(m_list->scrollBar());
        m_list->scrollBar()->setRange(0, 0);
        m_list->scrollBar()->setPageStep(0);
        m_list->scrollBar()->setValue(0);
    }

    // Created without a parent because the unique_ptr owns it; setMenu does not take ownership, so
    // the menu has exactly one owner.
    m_contextMenu = std::make_unique<QBrushPresetContextMenu>(nullptr, this);
    m_more->setMenu(m_contextMenu.get());
    // Has to wait until here, as it uses the buttons, both frames and the strip without null
    // checks.
    initTooltips();

    connect(m_favouritesButton, &QToolButton::released, this,
            &QBrushPresetsPaletteWidget::setFavouritesVisibilityToolButton);
    connect(m_brushesButton, &QToolButton::released, this, &QBrushPresetsPaletteWidget::setBrushesVisibilityToolButton);
    // Scrolling runs the full updateUI, so that function has to stay cheap and must not move the
    // bar without need.
    connect(m_list->scrollBar(), &QScrollBar::valueChanged, this,
            &QBrushPresetsPaletteWidget::setBrushPresetsScrollBar);
    connect(m_add, &QToolButton::released, this, &QBrushPresetsPaletteWidget::setAddPushButton);
    connect(m_newGroup, &QToolButton::released, this, &QBrushPresetsPaletteWidget::setAddGroupPushButton);
    connect(m_import, &QToolButton::released, this, &QBrushPresetsPaletteWidget::setImportPresetsToolButton);
    connect(m_export, &QToolButton::released, this, &QBrushPresetsPaletteWidget::setExportPresetsToolButton);
    connect(m_web, &QToolButton::released, this, &QBrushPresetsPaletteWidget::setWebPushButton);
}

// Defined here rather than in the header because destroying the unique_ptr needs the complete
// QBrushPresetContextMenu type, which the header only declares.
QBrushPresetsPaletteWidget::~QBrushPresetsPaletteWidget() = default;

QString QBrushPresetsPaletteWidget::description() const {
    return tr("Select, store and retrieve Brush Presets used by the Canvas Workspace Paint Brush and Eraser tools.");
}

// Each folded section gives back its share of the height: 200 with both open, 168 with the
// favourites folded, 100 with the library folded and 68 with both folded.
QSize QBrushPresetsPaletteWidget::minimumPaletteSize() const {
    return QSize(220, 200 - (m_favouritesShown ? 0 : 32) - (m_libraryShown ? 0 : 100));
}

// Only the library can use extra height. With it folded, the maximum equals the minimum, 100 with
// favourites and 68 without, so the height is fixed. Keep these figures in step with
// minimumPaletteSize.
QSize QBrushPresetsPaletteWidget::maximumPaletteSize() const {
    return QSize(500, m_libraryShown ? 1500 : m_favouritesShown ? 100 : 68);
}

// Does nothing while hidden, so callers may change the flags or previewMode at any time; showEvent
// calls it again and applies what was missed.
void QBrushPresetsPaletteWidget::updateUI() {
    if (!isVisible()) return;
    updateCollapseButton(m_favouritesShown, m_favouritesButton);
    updateCollapseButton(m_libraryShown, m_brushesButton);
    m_favouriteWidget->setVisible(m_favouritesShown);
    m_brushViewFrame->setVisible(m_libraryShown);
    Application* app = Application::current();
    // Without an application the tool counts as None, which disables the add button. Only Paint
    // and Eraser leave it enabled, as a new preset is made from the current tool's brush.
    const CanvasToolMode tool = app ? app->canvasToolsSettings()->currentTool() : CanvasToolMode::None;
    m_add->setEnabled(tool == CanvasToolMode::Paint || tool == CanvasToolMode::Eraser);
    m_list->update();
    m_strip->update();
    // Runs last, when the visibility of both sections already matches the flags.
    updateWindowLayout();
}

void QBrushPresetsPaletteWidget::loadUISettings(const std::string& workspace) {
    QPaletteWidget::loadUISettings(workspace);
    *out << "QBrushPresetsPaletteWidget::loadUISettings" << std::endl;
    QSettings settings;
    settings.beginGroup(settingsGroup(workspace, title()));
    // The current value serves as the default, so a workspace with no stored entry leaves the
    // section as it is.
    m_favouritesShown = settings.value("showFavourites", m_favouritesShown).toBool();
    m_libraryShown = settings.value("showBrushes", m_libraryShown).toBool();
    settings.endGroup();
    updateUI();
}

void QBrushPresetsPaletteWidget::saveUISettings(const std::string& workspace) {
    QPaletteWidget::saveUISettings(workspace);
    // Loading builds its group from the same workspace and title, so a change to the title or to
    // either key must be made on both sides, or stored states are no longer found.
    const QString group = settingsGroup(workspace, title());
    *out << "QBrushPresetsPaletteWidget::saveUISettings " << group.toStdString() << std::endl;
    QSettings settings;
    settings.beginGroup(group);
    settings.setValue("showFavourites", m_favouritesShown);
    settings.setValue("showBrushes", m_libraryShown);
    settings.endGroup();
}

void QBrushPresetsPaletteWidget::initTooltips() {
    *out << "QBrushPresetsPaletteWidget::initTooltips" << std::endl;
    // toolTipHtml writes its result into html, which is then set as the What's This text of the
    // widget. All entries share one help topic.
    auto tip = [](QWidget* widget, const QString& title, const QString& text) {
        QString html;
        toolTipHtml(html, title, text, "Brush_Presets");
        widget->setWhatsThis(html);
    };
    tip(m_favouritesButton, tr("Favourite Brush Presets"), tr("Also shown in the Canvas view toolbar."));
    tip(m_quickFrame, tr("Favourite Brush Presets"), tr("Also shown in the Canvas view toolbar."));
    tip(m_brushesButton, tr("Main Brush Presets"), tr("Select and edit Brush Presets."));
    tip(m_brushViewFrame, tr("Main Brush Presets"), tr("Select and edit Brush Presets."));
    tip(m_more, tr("More Tools Button"), tr("Popup menu. Additional Brush Preset related functionality."));
    tip(m_delete, tr("Remove Button"), tr("Drag Brush Preset onto button to remove."));
    tip(m_add, tr("Add Button"), tr("Create New Brush Preset. From current brush settings."));
    m_strip->initTooltips();
}

// Flips the flag only; updateUI turns it into visibility, button look and window layout. The
// library section folds the same way.
void QBrushPresetsPaletteWidget::setFavouritesVisibilityToolButton() {
    m_favouritesShown = !m_favouritesShown;
    updateUI();
}

void QBrushPresetsPaletteWidget::setBrushesVisibilityToolButton() {
    m_libraryShown = !m_libraryShown;
    updateUI();
}

void QBrushPresetsPaletteWidget::setAddPushButton() { BrushLibraryActions::newBrushPreset(); }
void QBrushPresetsPaletteWidget::setAddGroupPushButton() { BrushLibraryActions::newBrushGroup(); }
void QBrushPresetsPaletteWidget::setImportPresetsToolButton() { BrushLibraryActions::importBrushPresets(); }
void QBrushPresetsPaletteWidget::setExportPresetsToolButton() { BrushLibraryActions::exportBrushPresets(); }

void QBrushPresetsPaletteWidget::setWebPushButton() {
    QDesktopServices::openUrl(QUrl(helpBaseAddress() + "Brush_Presets_Downloads"));
}

// Switches drop handling on for the length of a drag and off again afterwards; the calls should
// come in pairs. The remove button is enabled just for that time, while the add button's enabled
// state stays with updateUI. A repeated call with true is harmless, since Qt keeps a filter object
// only once per widget.
void QBrushPresetsPaletteWidget::setButtonsTakeDrops(bool take) {
    m_delete->setEnabled(take);
    for (QToolButton* button : {m_delete, m_add}) {
        button->setAcceptDrops(take);
        if (take)
            button->installEventFilter(this);
        else
            button->removeEventFilter(this);
    }
}

void QBrushPresetsPaletteWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateUI();
}

// Returning true consumes the event, so the button itself never sees it. Events that buttonDrop
// declines, such as painting and mouse input, go on to the base class.
bool QBrushPresetsPaletteWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_delete || watched == m_add) {
        if (buttonDrop(static_cast<QToolButton*>(watched), event)) return true;
    }
    return QPaletteWidget::eventFilter(watched, event);
}

// Handles one event for either button and returns true when it is dealt with. Both share the
// payload checks and the highlight; they part only once a library and a non-empty selection are at
// hand.
bool QBrushPresetsPaletteWidget::buttonDrop(QToolButton* button, QEvent* event) {
    auto highlight = [button](bool on) {
        // Shows the button as checked while a drag hovers over it. setCheckable goes first because
        // Qt ignores setChecked(true) on a button that is not checkable.
        button->setCheckable(on);
        button->setChecked(on);
    };
    switch (event->type()) {
        case QEvent::DragEnter: {
            auto* enter = static_cast<QDragEnterEvent*>(event);
            // Data in another format is declined before the highlight, so the button does not look
            // like a target for it.
            if (!enter->mimeData() || !enter->mimeData()->hasFormat(BrushesDragPayload::mimeType)) return false;
            enter->acceptProposedAction();
            highlight(true);
            return true;
        }
        case QEvent::DragLeave: highlight(false); return true;
        case QEvent::Drop: {
            // Qt sends no leave event after a drop, so the highlight has to be cleared here,
            // before any of the returns below.
            highlight(false);
            auto* drop = static_cast<QDropEvent*>(event);
            if (!drop->mimeData() || !drop->mimeData()->hasFormat(BrushesDragPayload::mimeType)) return true;
            std::map<std::string, bool> entries;
            std::string error;
            // A payload that cannot be read, or that names nothing, stops here before any question
            // is asked.
            if (!BrushesDragPayload::read(drop->mimeData()->data(BrushesDragPayload::mimeType).toStdString(), entries,
                                          error) ||
                entries.empty())
                return false;
            Application* app = Application::current();
            auto library = app ? app->brushPresets() : nullptr;
            if (!library) return true;
            if (button == m_delete) {
                // The cast selects one overload of arg whatever integer type size_t is on the
                // platform.
                const QString text = tr("Permanently delete %1 brush presets.\n\nDo you wish to continue?")
                                         .arg(qulonglong(entries.size()));
                if (BrushPrompts::current().askYesNo(QString(), text)) {
                    drop->acceptProposedAction();
                    // Follows acceptProposedAction, which sets the drop action to the proposed
                    // one; in the reverse order MoveAction would be overwritten.
                    drop->setDropAction(Qt::MoveAction);
                    BrushLibraryEdits::removeSelected(*library, entries);
                }
                library->setNeedSave();
            } else {
                // The entries are resolved to brushes before the question, so the number shown is
                // the number handed to duplicate.
                const auto brushes = BrushLibraryEdits::selectedBrushes(*library, entries);
                const QString text =
                    tr("Duplicate %1 brush presets.\n\nDo you wish to continue?").arg(qulonglong(brushes.size()));
                // A refusal leaves the brushes as they are, yet the event still counts as handled
                // and does not reach the button.
                if (BrushPrompts::current().askYesNo(QString(), text)) {
                    drop->acceptProposedAction();
                    drop->setDropAction(Qt::MoveAction);
                    BrushLibraryEdits::duplicate(*library, brushes);
                }
            }
            return true;
        }
        default: return false;
    }
}
