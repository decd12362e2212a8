#include "UI/Palettes/QColorSwatchPaletteWidget.h"
#include "UI/WebLinks.h"
#include "UI/ResourceIcons.h"
#include "Application.h"
#include "CanvasToolsSettings.h"
#include "ColorSwatch.h"
#include "ColorSwatches.h"
#include "FileAccessUtils.h"
#include "QFileAccessUtils.h"
#include "QuillCoreStreams.h"
#include "UI/Colors/ColorDragPayload.h"
#include "UI/Colors/ColorSwatchDialogs.h"
#include "UI/Colors/QColorSwatchWidget.h"
#include "UI/Colors/QCurrentColorSwatchWidget.h"
#include "UI/Colors/QQuickColorSwatchesWidget.h"
#include "UI/Palettes/QColorSwatchContextMenu.h"
#include "UI/Palettes/QColorSwatchesScrollArea.h"
#include "UI/Palettes/QSwatchGridWidget.h"
#include "UI/QWidgetUtils.h"
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSettings>
#include <QSpacerItem>
#include <QStandardPaths>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <ostream>

namespace {

QToolButton* toolButton(QWidget* parent, const char* name, int width, const QString& icon, int iconSide,
                        const QString& fallback) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setFixedSize(width, 20);
    button->setIconSize(QSize(iconSide, iconSide));
    const QIcon picture = resourceIcon(icon);
    if (picture.isNull())
        button->setText(fallback);
    else
        button->setIcon(picture);
    button->setToolButtonStyle(picture.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    return button;
}

QHBoxLayout* sectionRow(QWidget* form, QToolButton*& button, const char* name, const char* text) {
    auto* row = new QHBoxLayout();
    row->setSpacing(0);
    row->setContentsMargins(0, -1, 6, -1);
    button = new QToolButton(form);
    button->setObjectName(name);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setText(QObject::tr(text));
    row->addWidget(button);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    return row;
}

std::string documentsPath() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
}

} // namespace

void Ui_ColorSwatchPaletteWidget::setupUi(QWidget* form) {
    form->setObjectName("ColorSwatchPaletteWidget");
    form->resize(227, 277);
    verticalLayout = new QVBoxLayout(form);
    verticalLayout->setContentsMargins(0, 0, 0, 5);
    verticalLayout->addLayout(
        sectionRow(form, favouritesVisibilityToolButton, "favouritesVisibilityToolButton", "Favourite Swatches:"));
    favouriteWidget = new QWidget(form);
    favouriteWidget->setObjectName("favouriteWidget");
    favouriteWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    auto* favourites = new QHBoxLayout(favouriteWidget);
    favourites->setContentsMargins(1, 0, 0, 0);
    favourites->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    quickSwatchViewWidget = new QWidget(favouriteWidget);
    quickSwatchViewWidget->setObjectName("quickSwatchViewWidget");
    quickSwatchViewWidget->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    favourites->addWidget(quickSwatchViewWidget);
    favourites->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addWidget(favouriteWidget);
    verticalLayout->addLayout(
        sectionRow(form, swatchesVisibilityToolButton, "swatchesVisibilityToolButton", "Swatch Library:"));
    swatchViewFrame = new QFrame(form);
    swatchViewFrame->setObjectName("swatchViewFrame");
    swatchViewFrame->setFrameShape(QFrame::StyledPanel);
    swatchViewFrame->setFrameShadow(QFrame::Raised);
    swatchViewFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    verticalLayout->addWidget(swatchViewFrame);
    toolBarWidget = new QWidget(form);
    toolBarWidget->setObjectName("toolBarWidget");
    auto* bar = new QHBoxLayout(toolBarWidget);
    bar->setSpacing(0);
    bar->setContentsMargins(0, 1, 0, 0);
    moreToolButton = toolButton(toolBarWidget, "moreToolButton", 40, ":/PaletteIcons/PaletteIconMore", 18, "...");
    moreToolButton->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(moreToolButton);
    bar->addItem(new QSpacerItem(3, 3, QSizePolicy::Fixed, QSizePolicy::Fixed));
    importToolButton =
        toolButton(toolBarWidget, "importToolButton", 24, ":/PaletteIcons/PaletteIconImportSmall", 12, "In");
    exportToolButton =
        toolButton(toolBarWidget, "exportToolButton", 24, ":/PaletteIcons/PaletteIconExportSmall", 12, "Out");
    bar->addWidget(importToolButton);
    bar->addWidget(exportToolButton);
    bar->addItem(new QSpacerItem(3, 3, QSizePolicy::Fixed, QSizePolicy::Fixed));
    webToolButton = toolButton(toolBarWidget, "webToolButton", 30, ":/PaletteIcons/paletteWWW", 14, "www");
    bar->addWidget(webToolButton);
    bar->addItem(new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    deleteToolButton = toolButton(toolBarWidget, "deleteToolButton", 30, ":/PaletteIcons/PaletteIconMinus", 18, "-");
    deleteToolButton->setEnabled(false);
    addToolButton = toolButton(toolBarWidget, "addToolButton", 30, ":/PaletteIcons/PaletteIconAdd", 18, "+");
    bar->addWidget(deleteToolButton);
    bar->addWidget(addToolButton);
    verticalLayout->addWidget(toolBarWidget);
}

QString QColorSwatchPaletteWidget::folderOf(const QString& path) {
    const int at = std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
    return at < 0 ? QString() : path.left(at + 1);
}

QColorSwatchPaletteWidget::QColorSwatchPaletteWidget(QWidget* parent) : QPaletteWidget(parent) {
    setupUi(this);
    toolBarWidget->setStyleSheet("QToolButton { border: 0px; background-color: rgba(255, 255, 255, 0); }");

    auto* quickLayout = new QVBoxLayout(quickSwatchViewWidget);
    quickLayout->setSpacing(0);
    quickLayout->setContentsMargins(0, 0, 0, 0);
    quickSwatchViewWidget->setFixedSize(216, 27);
    m_quickSwatches = new QQuickColorSwatchesWidget(this, 0, 27, 27);
    m_quickSwatches->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    quickLayout->addWidget(m_quickSwatches);

    auto* libraryLayout = new QVBoxLayout(swatchViewFrame);
    libraryLayout->setSpacing(0);
    libraryLayout->setContentsMargins(0, 0, 0, 0);
    m_scrollArea = new QColorSwatchesScrollArea(this);
    m_scrollArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    libraryLayout->addWidget(m_scrollArea);
    QScrollBar* bar = m_scrollArea->scrollBar();
    bar->blockSignals(true);
    bar->setRange(0, 0);
    bar->setPageStep(0);
    bar->setValue(0);
    bar->blockSignals(false);

    m_contextMenu = new QColorSwatchContextMenu(nullptr, this);
    moreToolButton->setMenu(m_contextMenu);

    initTooltips();
    connect(favouritesVisibilityToolButton, &QToolButton::released, this,
            &QColorSwatchPaletteWidget::setFavouritesVisibilityToolButton);
    connect(swatchesVisibilityToolButton, &QToolButton::released, this,
            &QColorSwatchPaletteWidget::setSwatchesVisibilityToolButton);
    connect(bar, &QScrollBar::valueChanged, this, &QColorSwatchPaletteWidget::setLayersScrollBar);
    connect(addToolButton, &QToolButton::released, this, &QColorSwatchPaletteWidget::setAddPushButton);
    connect(importToolButton, &QToolButton::released, this, &QColorSwatchPaletteWidget::setImportPreset);
    connect(exportToolButton, &QToolButton::released, this, &QColorSwatchPaletteWidget::setExportPreset);
    connect(webToolButton, &QToolButton::released, this, &QColorSwatchPaletteWidget::setWebPushButton);
}

QColorSwatchPaletteWidget::~QColorSwatchPaletteWidget() {
    // Parentless menus: the palette owns them.
    delete m_contextMenu;
    delete m_scrollArea->contextMenu();
}

QString QColorSwatchPaletteWidget::description() const {
    return "Select, store and retrieve colours used by the Canvas workspace tools.";
}

QSize QColorSwatchPaletteWidget::minimumPaletteSize() const {
    int height = 200;
    if (!m_favouritesShown) height -= 32;
    if (!m_libraryShown) height -= 100;
    return QSize(220, height);
}

QSize QColorSwatchPaletteWidget::maximumPaletteSize() const {
    return QSize(500, m_libraryShown ? 1500 : m_favouritesShown ? 100 : 68);
}

void QColorSwatchPaletteWidget::showEvent(QShowEvent* event) {
    QPaletteWidget::showEvent(event);
    updateUI();
}

void QColorSwatchPaletteWidget::updateUI() {
    if (!isVisible()) return;
    updateCollapseButton(m_favouritesShown, favouritesVisibilityToolButton);
    updateCollapseButton(m_libraryShown, swatchesVisibilityToolButton);
    favouriteWidget->setVisible(m_favouritesShown);
    swatchViewFrame->setVisible(m_libraryShown);
    m_quickSwatches->updateSwatches();
    for (auto& [uuid, square] : m_pressedSwatchWidgets) square->close();
    m_pressedSwatchWidgets.clear();
    Application* app = Application::current();
    std::shared_ptr<ColorSwatches> library = app ? app->colorSwatches() : nullptr;
    // An emptied library still repaints, so the grid never shows swatches
    // that are gone.
    if (!library || library->colors().empty()) {
        m_scrollArea->grid()->update();
        return;
    }
    refreshGrid();
    updateWindowLayout();
}

void QColorSwatchPaletteWidget::refreshGrid() {
    Application* app = Application::current();
    QScrollBar* bar = m_scrollArea->scrollBar();
    QSwatchGridWidget* grid = m_scrollArea->grid();
    const int value = bar->value();
    grid->setScrollOffset(value);
    grid->update();
    const int count = app ? int(app->colorSwatches()->colors().size()) : 0;
    bar->blockSignals(true);
    bar->setRange(0, QSwatchGridWidget::scrollMaximum(count, grid->width(), grid->height()));
    bar->setPageStep(grid->height());
    bar->setValue(value);
    bar->blockSignals(false);
}

void QColorSwatchPaletteWidget::setFavouritesVisibilityToolButton() {
    m_favouritesShown = !m_favouritesShown;
    updateUI();
}

void QColorSwatchPaletteWidget::setSwatchesVisibilityToolButton() {
    m_libraryShown = !m_libraryShown;
    updateUI();
}

void QColorSwatchPaletteWidget::setLayersScrollBar(int) { updateUI(); }

void QColorSwatchPaletteWidget::setAddPushButton() {
    Application* app = Application::current();
    if (!app) return;
    G3D::Color3 color = app->canvasToolsSettings()->currentToolColorRGB();
    std::string label = QCurrentColorSwatchWidget::colorLabel(color).toStdString();
    const QString title = QCoreApplication::applicationName() + tr(": Add Colour Swatch");
    if (!ColorSwatchDialogs::current().editColorSwatch(title, label, color)) return;
    app->colorSwatches()->append(std::make_shared<ColorSwatch>(label, color));
    app->updateTools();
}

void QColorSwatchPaletteWidget::setWebPushButton() {
    const QString base = helpBaseAddress();
    if (base.isEmpty()) {
        WebLinks::applicationTeller()(tr("Web Link:"), WebLinks::missingText(WebLinks::Site::Documentation));
        return;
    }
    ColorSwatchDialogs::current().openUrl(QUrl(base + "Colour_Swatches_Downloads"));
}

void QColorSwatchPaletteWidget::setImportPreset() {
    Application* app = Application::current();
    if (!app) return;
    QSettings settings;
    const std::string start =
        settings.value("UI/FileDialogPaths/importColorSwatch", QString::fromStdString(documentsPath()))
            .toString()
            .toStdString();
    std::string path;
    if (programFileAccess()->openFile(start, path, "aco", tr("Quillmere/acoSwatches").toStdString(),
                                      tr("Open Color Swatches File:").toStdString()) &&
        !path.empty()) {
        settings.setValue("UI/FileDialogPaths/importColorSwatch", folderOf(QString::fromStdString(path)));
        std::shared_ptr<ColorSwatches> library = app->colorSwatches();
        // The load's text is not shown: a file that gives nothing leaves the
        // library as it was.
        std::string error;
        if (library->colors().empty()) {
            library->load(path, error, false);
        } else {
            switch (ColorSwatchDialogs::current().askImportMode()) {
                case ColorSwatchDialogs::ImportMode::Append: library->load(path, error, true); break;
                case ColorSwatchDialogs::ImportMode::Replace: library->load(path, error, false); break;
                case ColorSwatchDialogs::ImportMode::Cancel: break;
            }
        }
    }
    updateUI();
}

void QColorSwatchPaletteWidget::setExportPreset() {
    Application* app = Application::current();
    if (!app) return;
    QSettings settings;
    const std::string start =
        settings.value("UI/FileDialogPaths/exportColorSwatch", QString::fromStdString(documentsPath()))
            .toString()
            .toStdString();
    std::string path;
    if (!programFileAccess()->saveFile(start, path, "aco", tr("Quillmere/acoSwatches").toStdString(),
                                       tr("Save Color Swatches File:").toStdString()) ||
        path.empty())
        return;
    settings.setValue("UI/FileDialogPaths/exportColorSwatch", folderOf(QString::fromStdString(path)));
    app->colorSwatches()->save(path);
}

void QColorSwatchPaletteWidget::resetUISettings(const std::string&) {
    Application* app = Application::current();
    if (app && app->colorSwatches()->colors().empty()) app->resetColorSwatches();
    updateUI();
}

void QColorSwatchPaletteWidget::loadUISettings(const std::string& workspace) {
    QPaletteWidget::loadUISettings(workspace);
    *out << "QColorSwatchPaletteWidget::loadUISettings" << std::endl;
    QSettings settings;
    settings.beginGroup(settingsGroup(workspace, title()));
    m_favouritesShown = settings.value("showFavourites", m_favouritesShown).toBool();
    m_libraryShown = settings.value("showSwatches", m_libraryShown).toBool();
    settings.endGroup();
    updateUI();
}

void QColorSwatchPaletteWidget::saveUISettings(const std::string& workspace) {
    QPaletteWidget::saveUISettings(workspace);
    const QString group = settingsGroup(workspace, title());
    *out << "QColorSwatchPaletteWidget::saveUISettings " << group.toStdString() << std::endl;
    QSettings settings;
    settings.beginGroup(group);
    settings.setValue("showFavourites", m_favouritesShown);
    settings.setValue("showSwatches", m_libraryShown);
}

void QColorSwatchPaletteWidget::initTooltips() {
    *out << "QColorSwatchPaletteWidget::initTooltips" << std::endl;
    auto help = [](std::initializer_list<QWidget*> widgets, const char* title, const char* text) {
        QString html;
        toolTipHtml(html, tr(title), tr(text), tr("Colour_Swatches"));
        for (QWidget* w : widgets) w->setWhatsThis(html);
    };
    help({favouritesVisibilityToolButton, quickSwatchViewWidget}, "Favourite Colour Swatches",
         "Also shown in the Canvas view toolbar.");
    help({swatchesVisibilityToolButton, swatchViewFrame}, "Colour Swatches",
         "Selectable and editable Colour Swatches.");
    help({moreToolButton}, "More Tools Button", "Popup Menu. Additional Colour Swatches related functionality.");
    help({deleteToolButton}, "Delete Button", "Drag Colour Swatch onto button to remove.");
    help({addToolButton}, "Add Button", "Create New Colour Swatch from Current Colour.");
}

void QColorSwatchPaletteWidget::mousePressEvent(QMouseEvent* event) {
    if (!isVisible()) return;
    setFocus(Qt::OtherFocusReason);
    m_press.swatchWidget.reset();
    QScrollBar* bar = m_scrollArea->scrollBar();
    QSwatchGridWidget* grid = m_scrollArea->grid();
    const int offset = bar->value();
    Application* app = Application::current();
    std::shared_ptr<ColorSwatches> library = app ? app->colorSwatches() : nullptr;
    if (!library || library->colors().empty()) return;
    grid->setScrollOffset(offset);
    grid->update();
    const auto& swatches = library->colors();
    const QSwatchGridWidget::Geometry g =
        QSwatchGridWidget::geometry(int(swatches.size()), grid->width(), grid->height(), offset);
    const QPoint global = ColorSwatchDrag::roundedGlobal(event->globalPosition());
    const int hit = g.indexAt(grid->mapFromGlobal(global));
    if (hit >= 0 && swatches[size_t(hit)]) {
        const std::shared_ptr<ColorSwatch>& swatch = swatches[size_t(hit)];
        auto square = std::make_shared<QColorSwatchWidget>(grid, swatch, 14, 14, 0);
        square->hide();
        m_pressedSwatchWidgets[swatch->uuid()] = square;
        m_press.hit(global, square);
    }
    QPaletteWidget::mousePressEvent(event);
}

void QColorSwatchPaletteWidget::mouseMoveEvent(QMouseEvent* event) {
    if (!m_press.pressed || !m_press.swatchWidget) {
        QPaletteWidget::mouseMoveEvent(event);
        return;
    }
    if (!m_press.beyond(ColorSwatchDrag::roundedGlobal(event->globalPosition())) ||
        !m_press.swatchWidget->colorSwatch())
        return;
    // Armed for exactly the drag: the buttons take only swatches dragged
    // from the grid.
    deleteToolButton->setEnabled(true);
    for (QToolButton* button : {deleteToolButton, addToolButton}) {
        button->setAcceptDrops(true);
        button->installEventFilter(this);
    }
    m_press.drag(this, 14);
    for (QToolButton* button : {deleteToolButton, addToolButton}) {
        button->setAcceptDrops(false);
        button->removeEventFilter(this);
    }
    deleteToolButton->setEnabled(false);
}

void QColorSwatchPaletteWidget::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = m_press.isClick();
    m_press.end();
    if (click) {
        *out << "Click Color " << std::endl;
        Application* app = Application::current();
        if (app) {
            const auto& swatches = app->colorSwatches()->colors();
            const int at = ColorSwatchDrag::find(swatches, m_press.swatchWidget->colorSwatch()->uuid());
            if (at >= 0) {
                app->canvasToolsSettings()->setCurrentToolColorRGB(swatches[size_t(at)]->color());
                app->updateTools();
                return;
            }
        }
    }
    QPaletteWidget::mouseReleaseEvent(event);
}

// The grid paints its swatches, so its double clicks land here: the swatch
// under the pointer goes to the swatch editor.
void QColorSwatchPaletteWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
    const std::shared_ptr<QColorSwatchWidget> square = m_press.swatchWidget;
    if (!square || !square->colorSwatch()) return;
    m_press.end();
    QColorSwatchWidget::editSwatch(square->colorSwatch());
}

bool QColorSwatchPaletteWidget::eventFilter(QObject* watched, QEvent* event) {
    for (QToolButton* button : {deleteToolButton, addToolButton})
        if (watched == button && buttonDropEvent(button, event)) return true;
    return QPaletteWidget::eventFilter(watched, event);
}

bool QColorSwatchPaletteWidget::buttonDropEvent(QToolButton* button, QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter: {
            auto* enter = static_cast<QDragEnterEvent*>(event);
            if (!ColorSwatchDrag::carriesColor(enter->mimeData())) return false;
            enter->acceptProposedAction();
            button->setCheckable(true);
            button->setChecked(true);
            return true;
        }
        case QEvent::DragLeave:
            button->setChecked(false);
            button->setCheckable(false);
            return true;
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (!ColorSwatchDrag::carriesColor(drop->mimeData())) return false;
            // The drop ends the drag: the highlight goes with it.
            button->setChecked(false);
            button->setCheckable(false);
            ColorDragPayload payload;
            Application* app = Application::current();
            if (!app || !ColorSwatchDrag::read(drop->mimeData(), payload)) return true;
            auto& swatches = app->colorSwatches()->colors();
            const int at = ColorSwatchDrag::find(swatches, payload.uuid);
            if (at < 0) return true;
            if (button == deleteToolButton)
                swatches.erase(swatches.begin() + at);
            else
                swatches.push_back(std::make_shared<ColorSwatch>(*swatches[size_t(at)]));
            drop->acceptProposedAction();
            drop->setDropAction(Qt::MoveAction);
            app->updateTools();
            return true;
        }
        default: return false;
    }
}
