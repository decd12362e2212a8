/*
 * Builds two rows of tool buttons, one that acts on panels and one that sets their colour tag, and
 * keeps their marks in step with the project. The constructors give the buttons object names, and
 * the later methods find them again by those names, so a renamed button must be renamed in each
 * list that mentions it. Clicks go out to PanelActions, ProjectDialogActions or the workspace, and
 * updateUI then reads the resulting state back into the buttons. The compact flags choose between
 * single menu buttons and the separate buttons that do the same work.
 */
#include "UI/Palettes/QPanelsPaletteToolbarWidget.h"
#include "Application.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "QuillAppEnums.h"
#include "QuillCoreStreams.h"
#include "UI/Dialogs/ProjectDialogActions.h"
#include "UI/Palettes/PanelActions.h"
#include "UI/Palettes/QPaletteTabWidget.h"
#include "UI/Palettes/QPaletteWidget.h"
#include "UI/QApplicationUIServices.h"
#include "UI/ResourceIcons.h"
#include "UI/QWidgetUtils.h"
#include "UI/QWorkspaceUIServices.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace {

QToolButton* makeButton(QWidget* parent, QHBoxLayout* row, const char* name, const QString& text, bool checkable) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setCheckable(checkable);
    button->setFixedHeight(22);
    // Until it has a picture the button shows its text, whole.
    fitButtonToText(button);
    row->addWidget(button);
    return button;
}

// Joined buttons: square inner edges.
void joinGroup(std::initializer_list<QToolButton*> group) {
    // Copied because an initializer_list cannot be indexed. Of three buttons, the first is squared
    // on its right, the middle one on all corners and the last on its left.
    const auto buttons = std::vector<QToolButton*>(group);
    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setStyleSheet(i == 0 ? "border-top-right-radius: 0px; border-bottom-right-radius: 0px;"
                                  : i + 1 == buttons.size()
                                      ? "border-top-left-radius: 0px; border-bottom-left-radius: 0px;"
                                      : "border-radius : 0px;");
}

// Gives null when there are no UI services, so callers test the result before using it.
QPaletteWidget* panelInformationPalette() {
    QApplicationUIServices* services = QApplicationUIServices::current();
    return services ? services->paletteWidget(QStringLiteral("Panel Information")) : nullptr;
}

// The position matters: index 0, 1 and 2 also pick the menu text and the +PN, +SH and +SC button
// in the constructor, so a new order has to be made in all of them.
const PanelIncrement increments[3] = {PanelIncrement::Panel, PanelIncrement::Shot, PanelIncrement::Scene};

// The control is a child's object name. Title and text are source strings marked with QT_TR_NOOP,
// which leaves them untranslated until setHelpTexts passes them to tr.
struct HelpText {
    const char* control;
    const char* title;
    const char* text;
};

// What's-this texts on the panel timeline's help page, translated in the
// toolbar's context.
template <class Toolbar>
void setHelpTexts(Toolbar* toolbar, std::initializer_list<HelpText> texts) {
    // A name that matches no child is passed over. Running this again translates anew and
    // overwrites the earlier texts.
    for (const HelpText& t : texts)
        if (QWidget* control = toolbar->template findChild<QWidget*>(QString::fromLatin1(t.control))) {
            QString html;
            toolTipHtml(html, Toolbar::tr(t.title), Toolbar::tr(t.text), QStringLiteral("Panel_Timeline"));
            control->setWhatsThis(html);
        }
}

} // namespace

QPanelsPaletteToolbarWidget::QPanelsPaletteToolbarWidget(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* panelsLabel = new QLabel(tr("Panels: "), this);
    panelsLabel->setObjectName("panelsLabel");
    row->addWidget(panelsLabel);
    QToolButton* info = makeButton(this, row, "panelInfoToolButton", tr("Info..."), true);
    QToolButton* names = makeButton(this, row, "panelSetPanelsNameToolButton", tr("Set Panel(s) Name..."), true);
    QToolButton* find = makeButton(this, row, "panelFindAndReplaceToolButton", tr("Find and Replace..."), true);
    joinGroup({info, names, find});
    // The icons stand in the same order as the buttons in extras, which the loop pairs by index.
    const char* extraIcons[3] = {":/WorkspaceIcons/workspaceInfoPalette", ":/WorkspaceIcons/workspaceRenamePalette",
                                 ":/WorkspaceIcons/workspaceFindPalette"};
    QToolButton* extras[3] = {info, names, find};
    for (int i = 0; i < 3; ++i) {
        extras[i]->setIcon(resourceIcon(extraIcons[i]));
        extras[i]->setIconSize(QSize(16, 16));
        extras[i]->setToolButtonStyle(Qt::ToolButtonIconOnly);
        // The button shows just its icon, so the text given to makeButton serves as the tooltip.
        extras[i]->setToolTip(extras[i]->text());
        extras[i]->setFixedSize(26, 22);
    }
    // Calling setChecked does not emit released, so the marks that updateUI sets do not run these
    // handlers.
    connect(info, &QToolButton::released, this, &QPanelsPaletteToolbarWidget::setPanelInfoToolButton);
    connect(names, &QToolButton::released, this, &QPanelsPaletteToolbarWidget::setPanelSetPanelsNameToolButton);
    connect(find, &QToolButton::released, this, &QPanelsPaletteToolbarWidget::setPanelFindAndReplaceToolButton);
    row->addSpacing(5);
    QToolButton* remove = makeButton(this, row, "panelRemoveToolButton", tr("Remove"), false);
    connect(remove, &QToolButton::released, this, &QPanelsPaletteToolbarWidget::setPanelRemovePushButton);
    row->addSpacing(4);

    // Row 0 duplicates and row 1 creates. Column 0 is the menu button and columns 1 to 3 are the
    // numbered buttons, which is why the inner loop reads column i + 1.
    const char* const groups[2][4] = {
        {"panelDuplicateToolButton", "panelDuplicatePNToolButton", "panelDuplicateSHToolButton",
         "panelDuplicateSCToolButton"},
        {"panelNewToolButton", "panelNewPNToolButton", "panelNewSHToolButton", "panelNewSCToolButton"}};
    const QString menuTexts[2][3] = {
        {tr("Panel Increment Duplicate"), tr("Shot Increment Duplicate"), tr("Scene Increment Duplicate")},
        {tr("Panel Increment New"), tr("Shot Increment New"), tr("Scene Increment New")}};
    const QString firstTexts[2] = {tr("Duplicate  +PN"), tr("New  +PN")};
    // The menu buttons carry a picture only, with the menu's arrow beside it.
    const char* const menuButtonIcons[2] = {":/PaletteIcons/PaletteIconDuplicate", ":/PaletteIcons/PaletteIconAdd"};
    const QString menuButtonTexts[2] = {tr("Duplicate"), tr("New")};
    for (int g = 0; g < 2; ++g) {
        const bool duplicate = g == 0;
        // The flag is captured by value because copies of this lambda live on in the connections
        // after the loop pass has ended.
        auto run = [duplicate](int i) {
            if (duplicate)
                PanelActions::duplicateSelected(increments[i]);
            else
                PanelActions::newPanel(increments[i]);
        };
        QToolButton* menuButton = makeButton(this, row, groups[g][0], menuButtonTexts[g], false);
        // A press opens the menu at once; the button has no action of its own.
        menuButton->setPopupMode(QToolButton::InstantPopup);
        menuButton->setToolTip(menuButtonTexts[g]);
        menuButton->setIconSize(QSize(14, 14));
        setToolButtonIcon(menuButton, menuButtonIcons[g]);
        // If the picture did not load, the button keeps its fitted text and stays readable.
        // Otherwise the fitting that makeButton started is ended before the fixed size is set.
        if (!menuButton->icon().isNull()) {
            menuButton->setText(QString());
            menuButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
            stopFittingButtonToText(menuButton);
            menuButton->setFixedSize(28, 22);
        }
        // The button is the menu's parent and so deletes it; setMenu alone does not take
        // ownership.
        auto* menu = new QMenu(menuButton);
        QToolButton* numbered[3];
        for (int i = 0; i < 3; ++i) {
            // Menu entry and button share one call: for g = 1 and i = 2, both "Scene Increment
            // New" and the "+SC" button run newPanel with PanelIncrement::Scene.
            connect(menu->addAction(menuTexts[g][i]), &QAction::triggered, this, [run, i] { run(i); });
            numbered[i] = makeButton(this, row, groups[g][i + 1],
                                     i == 0   ? firstTexts[g]
                                     : i == 1 ? "+SH"
                                              : "+SC",
                                     false);
            connect(numbered[i], &QToolButton::released, this, [run, i] { run(i); });
        }
        // The picture tells the two groups apart, "+PN" alone in both.
        numbered[0]->setIconSize(QSize(14, 14));
        setToolButtonIcon(numbered[0], menuButtonIcons[g]);
        numbered[0]->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        menuButton->setMenu(menu);
        joinGroup({numbered[0], numbered[1], numbered[2]});
        row->addSpacing(4);
    }
    // Both calls look the buttons up by name, and updateUI uses the results without a null test,
    // so they come after the last button has been made.
    initTooltips();
    updateUI();
}

void QPanelsPaletteToolbarWidget::initTooltips() {
    *out << "QPanelsPaletteToolbarWidget::initTooltips" << std::endl;
    setHelpTexts(this, {{"panelsLabel", QT_TR_NOOP("Panel Adjustment Tools"),
                         QT_TR_NOOP("Manage Current Selected Panels in sequence.")},
                        {"panelRemoveToolButton", QT_TR_NOOP("Remove Panels"),
                         QT_TR_NOOP("Move the current selected Panels to the 'Panel Waste Bin'.")},
                        {"panelDuplicatePNToolButton", QT_TR_NOOP("Duplicate Panel"),
                         QT_TR_NOOP("Duplicate the current Panel and increament the Panel Number.")},
                        {"panelDuplicateSHToolButton", QT_TR_NOOP("Duplicate 'Shot' Panel"),
                         QT_TR_NOOP("Duplicate the current Panel and increament the Shot Number.")},
                        {"panelDuplicateSCToolButton", QT_TR_NOOP("Duplicate 'Scene' Panel"),
                         QT_TR_NOOP("Duplicate the current Panel and increament the Scene Number.")},
                        {"panelNewPNToolButton", QT_TR_NOOP("New Panel"),
                         QT_TR_NOOP("Create new Panel after current in sequence with incremented Panel Number.")},
                        {"panelNewSHToolButton", QT_TR_NOOP("New 'Shot' Panel"),
                         QT_TR_NOOP("Create new Panel after current in sequence with incremented Shot Number.")},
                        {"panelNewSCToolButton", QT_TR_NOOP("New 'Scene' Panel"),
                         QT_TR_NOOP("Create new Panel after current in sequence with incremented Scene Number.")},
                        {"panelSetPanelsNameToolButton", QT_TR_NOOP("Set Panels Names Tools Window"),
                         QT_TR_NOOP("Additional tools for quickly editing Panel names.")},
                        {"panelFindAndReplaceToolButton", QT_TR_NOOP("Find and Replace Panel Names Window"),
                         QT_TR_NOOP("Detailed options to Find and Replace Panel Names.")}});
}

QPanelsPaletteToolbarWidget::~QPanelsPaletteToolbarWidget() = default;

// Null for a name no child button has; the callers in this class pass names given in the
// constructor.
QToolButton* QPanelsPaletteToolbarWidget::button(const char* objectName) const {
    return findChild<QToolButton*>(objectName);
}

void QPanelsPaletteToolbarWidget::updateUI() {
    // The flags are independent: one shows the three palette and dialog buttons, one swaps the six
    // numbered buttons for the two menu buttons, and one shortens the labels.
    for (const char* name : {"panelInfoToolButton", "panelSetPanelsNameToolButton", "panelFindAndReplaceToolButton"})
        button(name)->setVisible(m_showExtraButtons);
    for (const char* name : {"panelDuplicateToolButton", "panelNewToolButton"})
        button(name)->setVisible(m_compactButtons);
    for (const char* name : {"panelDuplicatePNToolButton", "panelDuplicateSHToolButton", "panelDuplicateSCToolButton",
                             "panelNewPNToolButton", "panelNewSHToolButton", "panelNewSCToolButton"})
        button(name)->setVisible(!m_compactButtons);
    button("panelRemoveToolButton")
        ->setToolButtonStyle(m_compactLabels ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    button("panelDuplicatePNToolButton")->setText(m_compactLabels ? "+PN" : tr("Duplicate  +PN"));
    button("panelNewPNToolButton")->setText(m_compactLabels ? "+PN" : tr("New  +PN"));
    // The fit depends on text and style, so it follows the changes to both.
    for (const char* name : {"panelRemoveToolButton", "panelDuplicatePNToolButton", "panelNewPNToolButton"})
        fitButtonToText(button(name));
    // The dialogs' own show and hide announce a project update, which
    // brings these marks here.
    for (const auto& [name, shown] :
         {std::pair{"panelSetPanelsNameToolButton", &ProjectDialogActions::setPanelsNameShown},
          std::pair{"panelFindAndReplaceToolButton", &ProjectDialogActions::findReplaceShown}}) {
        // The blocker lives for one pass of the loop and keeps the button from announcing a mark
        // that merely mirrors the dialog's state.
        const QSignalBlocker block(button(name));
        button(name)->setChecked(shown());
    }
    // Without the palette the mark is left as it was. With it, the button is checked while the
    // palette's tab widget exists and is visible.
    if (QPaletteWidget* info = panelInformationPalette()) {
        const QSignalBlocker block(button("panelInfoToolButton"));
        button("panelInfoToolButton")->setChecked(info->tabWidget() && info->tabWidget()->isVisible());
    }
}

void QPanelsPaletteToolbarWidget::setPanelInfoToolButton() {
    QPaletteWidget* info = panelInformationPalette();
    QWorkspaceUIServices* workspace = QWorkspaceUIServices::current();
    if (info && workspace) workspace->showPalette(info);
    // The click has already flipped the checkable button, so the mark is read back from the
    // palette even when nothing could be shown.
    updateUI();
}

void QPanelsPaletteToolbarWidget::setPanelSetPanelsNameToolButton() {
    ProjectDialogActions::toggleSetPanelsName();
    // The click flipped the button by itself, which need not agree with the dialog; the mark is
    // therefore set from what the dialog reports after the toggle.
    const QSignalBlocker block(button("panelSetPanelsNameToolButton"));
    button("panelSetPanelsNameToolButton")->setChecked(ProjectDialogActions::setPanelsNameShown());
}

void QPanelsPaletteToolbarWidget::setPanelFindAndReplaceToolButton() {
    ProjectDialogActions::toggleFindReplace();
    // Set from the dialog's state for the same reason as the names button.
    const QSignalBlocker block(button("panelFindAndReplaceToolButton"));
    button("panelFindAndReplaceToolButton")->setChecked(ProjectDialogActions::findReplaceShown());
}

void QPanelsPaletteToolbarWidget::setPanelRemovePushButton() {
    Application* app = Application::current();
    // The Shift state goes along as the argument, and counts as not held when there is no
    // application.
    PanelActions::removeSelected(app && app->shiftModifier());
}

// ---- Tag colours --------------------------------------------------------------------

namespace {
// A 14 x 14 square of the tag's colour inside a dark and a light ring, so
// that one of them stands out on any face, the darker colours too; "None" is
// the rings alone. Drawn at the pixel ratio so the rings stay crisp.
constexpr int tagSwatchSide = 14;

} // namespace

// At ratio 1 the square is 14 wide with rings of 1, leaving 10 for the colour; at ratio 2 it is
// 28, 2 and 20. At 1.5 the ring is cut down to 1, so a side of 21 leaves 17. Ratios below 1 are
// treated as 1, and a tag outside 1 to 5 gets the rings alone.
QIcon panelTagSwatch(int tag, qreal ratio) {
    static const QColor colors[5] = {QColor(90, 190, 90), QColor(230, 210, 60), QColor(220, 70, 60),
                                     QColor(70, 130, 230), QColor(160, 90, 210)};
    const qreal dpr = std::max<qreal>(1, ratio);
    const int side = int(std::lround(tagSwatchSide * dpr));
    QPixmap swatch(side, side);
    swatch.fill(Qt::transparent);
    QPainter painter(&swatch);
    const int ring = std::max(1, int(dpr));
    // The fills are stacked: dark over the whole square, light inset by one ring, then the inside,
    // so each ring is what the next fill leaves uncovered.
    painter.fillRect(0, 0, side, side, QColor(30, 30, 30));
    painter.fillRect(ring, ring, side - 2 * ring, side - 2 * ring, QColor(215, 215, 215));
    const QRect inside(2 * ring, 2 * ring, side - 4 * ring, side - 4 * ring);
    if (tag >= 1 && tag <= 5) {
        painter.fillRect(inside, colors[tag - 1]);
    } else {
        // Clear mode cuts a hole through both fills. Painting a transparent colour in the normal
        // mode would leave the light square as it is.
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillRect(inside, Qt::transparent);
    }
    painter.end();
    // Set after the painting, because a pixmap that already had a ratio would scale the painter's
    // coordinates, which are device pixels here. With it the icon measures 14 logical pixels
    // again.
    swatch.setDevicePixelRatio(dpr);
    return QIcon(swatch);
}

namespace {

// The order is the tag order: index i stands for tag i + 1, as in the swatch colours and the
// letters. updateUI and the connections count on it.
const char* const tagButtons[5] = {"panelTagColorGreenToolButton", "panelTagColorYellowToolButton",
                                   "panelTagColorRedToolButton", "panelTagColorBlueToolButton",
                                   "panelTagColorPurpleToolButton"};
} // namespace

QPanelsTagColorsPaletteToolbarWidget::QPanelsTagColorsPaletteToolbarWidget(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* tagLabel = new QLabel(tr("Tag: "), this);
    tagLabel->setObjectName("label_5");
    row->addWidget(tagLabel);
    QToolButton* menuButton = makeButton(this, row, "panelTagMenuToolButton", QString(), false);
    menuButton->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(menuButton);
    // Here the index is the tag itself, with None at 0, so the list is one longer than the
    // buttons' and shifted by one against it.
    const QString names[6] = {tr("None"), tr("Green"), tr("Yellow"), tr("Red"), tr("Blue"), tr("Purple")};
    for (int color = 0; color < 6; ++color) {
        QAction* action = menu->addAction(names[color]);
        action->setCheckable(true);
        // A chosen entry applies its own number even if it was checked already, hence the fixed
        // true; None applies 0, which clears the tag.
        connect(action, &QAction::triggered, this, [this, color] { applyPanelTagColor(true, color); });
    }
    menuButton->setMenu(menu);
    menuButton->setIconSize(QSize(tagSwatchSide, tagSwatchSide));
    // The menu button starts with the empty swatch and keeps it until updateUI finds a current
    // panel.
    menuButton->setIcon(panelTagSwatch(0, menuButton->devicePixelRatioF()));
    const char* letters[5] = {"G", "Y", "R", "B", "P"};
    std::vector<QToolButton*> group;
    for (int i = 0; i < 5; ++i) {
        QToolButton* b = makeButton(this, row, tagButtons[i], letters[i], true);
        b->setIconSize(QSize(tagSwatchSide, tagSwatchSide));
        b->setIcon(panelTagSwatch(i + 1, b->devicePixelRatioF()));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        // Unlike released, toggled also fires on setChecked, so code that merely shows a tag must
        // block the button's signals. Switching Yellow on (i = 1) applies 2, and switching it off
        // applies 0.
        connect(b, &QToolButton::toggled, this, [this, i](bool on) { applyPanelTagColor(on, i + 1); });
        group.push_back(b);
    }
    joinGroup({group[0], group[1], group[2], group[3], group[4]});
    initTooltips();
    updateUI();
}

void QPanelsTagColorsPaletteToolbarWidget::initTooltips() {
    *out << "QPanelsTagColorsPaletteToolbarWidget::initTooltips" << std::endl;
    const char* title = QT_TR_NOOP("Panel Colour Tag");
    const char* text = QT_TR_NOOP("Toggle a Colour label Tag to associate with currently selected Panels.");
    setHelpTexts(this, {{"label_5", title, text},
                        {tagButtons[0], title, text},
                        {tagButtons[1], title, text},
                        {tagButtons[2], title, text},
                        {tagButtons[3], title, text},
                        {tagButtons[4], title, text}});
}

QPanelsTagColorsPaletteToolbarWidget::~QPanelsTagColorsPaletteToolbarWidget() = default;

QToolButton* QPanelsTagColorsPaletteToolbarWidget::button(const char* objectName) const {
    return findChild<QToolButton*>(objectName);
}

// A colour button switched off takes the tag away. The buttons show the
// current panel's tag, so without one they tag nothing.
void QPanelsTagColorsPaletteToolbarWidget::applyPanelTagColor(bool on, int color) {
    Application* app = Application::current();
    Project* p = app ? app->project() : nullptr;
    if (!p || !p->currentPanel()) return;
    PanelActions::tagSelected(PanelTagColor(on ? color : 0));
    // This is what makes the buttons exclusive: with Green on, pressing Red leaves both checked
    // until the current panel's tag is read back and Green is unchecked.
    updateUI();
    app->updateCanvas();
}

void QPanelsTagColorsPaletteToolbarWidget::updateUI() {
    Application* app = Application::current();
    Project* p = app ? app->project() : nullptr;
    // Visibility comes before the early return, so a change of layout takes effect without a
    // project too.
    button("panelTagMenuToolButton")->setVisible(m_compact);
    for (const char* name : tagButtons) button(name)->setVisible(!m_compact);
    // Without a current panel the marks keep what they showed.
    if (!p || p->currentPanelUuid().empty()) return;
    // None stands if the project has no settings to ask.
    PanelTagColor color = PanelTagColor::None;
    if (p->settings()) p->settings()->panelTagColor(p->currentPanelUuid(), color);
    const int tag = int(color);
    for (int i = 0; i < 5; ++i) {
        QToolButton* b = button(tagButtons[i]);
        // Without the blocker, setChecked would emit toggled and reach applyPanelTagColor, which
        // would tag the selected panels and call updateUI again.
        const QSignalBlocker blocker(b);
        b->setChecked(tag == i + 1);
    }
    const QList<QAction*> actions = button("panelTagMenuToolButton")->menu()->actions();
    // The menu was filled in tag order, so the position is the tag. No blocker is needed, as the
    // actions are connected through triggered, which setChecked does not emit.
    for (int i = 0; i < actions.size(); ++i) actions[i]->setChecked(i == tag);
    // A stored number outside 0 to 5 leaves all buttons and entries unchecked, and the menu button
    // keeps its last swatch.
    if (tag < 0 || tag > 5) return;
    QToolButton* menuButton = button("panelTagMenuToolButton");
    menuButton->setIcon(panelTagSwatch(tag, menuButton->devicePixelRatioF()));
}
