/*
 * Edits the name, the colour tag and one of four texts of the current panel. updateUI loads the
 * panel into the fields with their signals blocked, while edits travel back by three routes: the
 * name when its field loses the focus or Enter is pressed, the text at every change, the tag at
 * every button toggle. The index of the type box decides which of the four texts is shown and
 * written. Names and tags go through PanelActions, whereas texts are set on the panel directly
 * after an undo point is added.
 */
#include "UI/Palettes/QPanelInformationPaletteWidget.h"
#include "Application.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "QuillCoreStreams.h"
#include "UI/Palettes/PanelActions.h"
#include "UI/Palettes/QPanelsPaletteToolbarWidget.h"
#include "UI/QWidgetUtils.h"
#include "UndoPoints.h"
#include "Workspace.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QFocusEvent>
#include <QSignalBlocker>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <vector>

namespace {

// Indexed by the type box, so the order must match its entries, textOf and the switch in
// setTextPlainTextEdit. Index 1 is Dialogue in all four; a changed order in one place would file
// an edit under the wrong undo key or show the wrong text.
const char* const undoKeys[4] = {"ActionText", "DialogueText", "CameraText", "NotesText"};

Project* currentProject() {
    Application* app = Application::current();
    return app ? app->project() : nullptr;
}

std::shared_ptr<Panel> currentPanel() {
    Project* p = currentProject();
    return p ? p->currentPanel() : nullptr;
}

std::string textOf(const Panel& panel, int type) {
    switch (type) {
        case 0: return panel.actionText();
        case 1: return panel.dialogueText();
        case 2: return panel.cameraText();
        default: return panel.notesText();
    }
}

// The shared width lines the fields up: with a left margin of 3, a label of 45 and a gap of 5, the
// field of every row starts at 53.
QLabel* rowLabel(const QString& text, const char* name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFixedWidth(45);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

QPanelInformationPaletteWidget::QPanelInformationPaletteWidget(QWidget* parent) : QPaletteWidget(parent) {
    setObjectName("PanelInformationPaletteWidget");
    setDisabled(true);
    // A click on a bare part of the palette takes the focus from the name field, which commits the
    // name.
    setFocusPolicy(Qt::ClickFocus);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(3, 6, 3, 3);
    outer->setSpacing(5);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(0);
    nameRow->addWidget(rowLabel(tr("Name:"), "label_79", this));
    nameRow->addSpacing(5);
    m_name = new QLineEdit(this);
    m_name->setObjectName("nameLineEdit");
    nameRow->addWidget(m_name);
    outer->addLayout(nameRow);
    auto* tagRow = new QHBoxLayout;
    tagRow->setObjectName("horizontalLayout_2");
    tagRow->setSpacing(0);
    tagRow->addWidget(rowLabel(tr("Tag: "), "label_5", this));
    tagRow->addSpacing(5);
    const struct {
        const char* name;
        int width;
        const char* letter;
        const char* style;
    } tags[5] = {
        {"panelTagColorGreenToolButton", 24, "G", "border-top-right-radius: 0px; border-bottom-right-radius: 0px;"},
        {"panelTagColorYellowToolButton", 22, "Y", "border-radius : 0px;"},
        {"panelTagColorRedToolButton", 22, "R", "border-radius : 0px;"},
        {"panelTagColorBlueToolButton", 22, "B", "border-radius : 0px;"},
        {"panelTagColorPurpleToolButton", 24, "P", "border-top-left-radius: 0px; border-bottom-left-radius: 0px;"},
    };
    // Colours count from 1 in button order and 0 means none, so button i stands for colour i + 1:
    // the third button, R, is colour 3.
    for (int i = 0; i < 5; ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(tags[i].name);
        b->setText(tags[i].letter);
        b->setCheckable(true);
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setIconSize(QSize(12, 12));
        b->setIcon(panelTagSwatch(i + 1, devicePixelRatioF()));
        b->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        b->setFixedSize(tags[i].width, 22);
        b->setStyleSheet(tags[i].style);
        connect(b, &QToolButton::toggled, this, [this, i](bool on) { applyPanelTagColor(on, i + 1); });
        tagRow->addWidget(b);
        m_tagButtons[i] = b;
    }
    tagRow->addStretch(1);
    outer->addLayout(tagRow);
    auto* typeRow = new QHBoxLayout;
    typeRow->setSpacing(0);
    typeRow->addWidget(rowLabel(tr("Type:"), "label_78", this));
    typeRow->addSpacing(5);
    m_type = new QComboBox(this);
    m_type->setObjectName("typeComboBox");
    m_type->addItems({tr("Action"), tr("Dialogue"), tr("Camera"), tr("Notes")});
    // Chosen before currentIndexChanged is connected, so building the palette does not call the
    // slot.
    m_type->setCurrentIndex(1);
    m_type->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    typeRow->addWidget(m_type);
    outer->addLayout(typeRow);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName("textPlainTextEdit");
    outer->addWidget(m_text, 1);

    // The name has no signal connected: the event filter alone notices Enter and the loss of
    // focus.
    m_name->installEventFilter(this);
    connect(m_text, &QPlainTextEdit::textChanged, this, &QPanelInformationPaletteWidget::setTextPlainTextEdit);
    connect(m_type, &QComboBox::currentIndexChanged, this, &QPanelInformationPaletteWidget::setTypeComboBox);
    initTooltips();
}

QPanelInformationPaletteWidget::~QPanelInformationPaletteWidget() = default;

QString QPanelInformationPaletteWidget::description() const {
    return tr("Edit the primary selected Panel Name, Panel overlays text and Note text.");
}

// Finds the labels by object name and uses the member fields, so the constructor calls it only
// after all of them exist. A label that is not found is null and gets skipped below.
void QPanelInformationPaletteWidget::initTooltips() {
    *out << "QPanelInformationPaletteWidget::initTooltips" << std::endl;
    // The tag row's label and colour buttons take this palette's text
    // over the toolbar's own.
    std::vector<QWidget*> tagControls{findChild<QWidget*>("label_5")};
    for (QToolButton* b : m_tagButtons) tagControls.push_back(b);
    const struct {
        std::vector<QWidget*> widgets;
        const char* title;
        const char* text;
    } tips[] = {{{findChild<QWidget*>("label_79"), m_name}, "Panel Name", "Adjust current Panel label."},
                {tagControls, "Panel Tag Colour", "Toggle a Colour tag that associated with current Panel."},
                {{findChild<QWidget*>("label_78"), m_type},
                 "Panel Overlay Text Type",
                 "Which overlay text type to display in the below editible field."},
                {{m_text}, "Panel Overlay Text", "Edit the Overlay text of specified type of current Panel."}};
    for (const auto& tip : tips) {
        QString html;
        toolTipHtml(html, tr(tip.title), tr(tip.text), "Panel_Information");
        for (QWidget* w : tip.widgets)
            if (w) w->setWhatsThis(html);
    }
}

bool QPanelInformationPaletteWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_name) return QPaletteWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The focus leaving renames; in an inactive window it does not
            // move, and the rename runs here instead.
            const int commits = m_nameCommits;
            setFocus(Qt::OtherFocusReason);
            // The counter tells whether the focus change already committed. If it stood at 4 and
            // is now 5, commitName ran inside setFocus and must not run twice; if it is still 4,
            // the commit happens here. The key is then swallowed, so the line edit does not handle
            // it as well.
            if (m_nameCommits == commits) commitName();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // Any leaving renames, for another window or a popup too; the rename's
        // own question box finds the rename under way.
        commitName();
    }
    return QPaletteWidget::eventFilter(watched, event);
}

// A rename may open a question box, which takes the focus from the field and leads back here; the
// flag makes that inner call return at once. The counter goes up only after this check, so it
// counts commits that really ran.
void QPanelInformationPaletteWidget::commitName() {
    if (m_committingName) return;
    ++m_nameCommits;
    *out << "'nameLineEdit' text changed." << std::endl;
    m_committingName = true;
    PanelActions::renameCurrent(m_name->text().toStdString());
    m_committingName = false;
    // The field shows the name the panel has now: a refused or cancelled
    // rename is not asked again at the next click.
    const std::string now = PanelActions::currentName();
    // An empty answer leaves the typed text in the field.
    if (!now.empty() && m_name->text().toStdString() != now) {
        const QSignalBlocker blocker(m_name);
        m_name->setText(QString::fromStdString(now));
    }
    if (Application* app = Application::current()) app->updateCanvas();
}

// Runs at every change of the text, not once at the end of an edit.
void QPanelInformationPaletteWidget::setTextPlainTextEdit() {
    const std::shared_ptr<Panel> panel = currentPanel();
    Application* app = Application::current();
    Workspace* w = app ? app->workspace() : nullptr;
    if (!panel || !w) return;
    // An index of -1, which a combo box has when nothing is selected, becomes 0 and so means the
    // action text.
    const int type = std::clamp(m_type->currentIndex(), 0, 3);
    // Added before the new text is stored, while the panel still holds the old one.
    UndoPoints::addPanelInfoTextEditUndoPoint(*w, panel, undoKeys[type]);
    const std::string text = m_text->toPlainText().toStdString();
    switch (type) {
        case 0: panel->setActionText(text); break;
        case 1: panel->setDialogueText(text); break;
        case 2: panel->setCameraText(text); break;
        default: panel->setNotesText(text); break;
    }
    w->updateViewport(false);
}

void QPanelInformationPaletteWidget::showEvent(QShowEvent* event) {
    QPaletteWidget::showEvent(event);
    updateUI();
}

void QPanelInformationPaletteWidget::updateUI() {
    const std::shared_ptr<Panel> panel = currentPanel();
    // setPlainText emits textChanged; unblocked, merely showing a panel would add an undo point
    // and write the text back to it.
    const QSignalBlocker a(m_name), b(m_text);
    if (!panel) {
        m_name->clear();
        m_text->clear();
        setDisabled(true);
        return;
    }
    m_name->setText(QString::fromStdString(panel->name()));
    // Replacing the whole text also puts the cursor back at the start and clears the editor's own
    // undo history.
    m_text->setPlainText(QString::fromStdString(textOf(*panel, std::clamp(m_type->currentIndex(), 0, 3))));
    Project* p = currentProject();
    if (p && !p->currentPanelUuid().empty()) {
        PanelTagColor color = PanelTagColor::None;
        if (p->settings()) p->settings()->panelTagColor(p->currentPanelUuid(), color);
        for (int i = 0; i < 5; ++i) {
            // Moving from a green panel to a red one unchecks the green button. With its signal
            // let through, that would reach applyPanelTagColor as colour 0 and clear the tags of
            // the selected panels.
            const QSignalBlocker blocker(m_tagButtons[i]);
            // Colour 3 checks only the button at index 2; a panel without a tag keeps the starting
            // value None and checks none.
            m_tagButtons[i]->setChecked(int(color) == i + 1);
        }
    }
    setDisabled(false);
}

// The tag goes to all selected panels, though the buttons show only the current one's. Switching a
// button off passes 0, which removes the tag. The buttons are not exclusive by themselves:
// clicking R while G is checked tags with 3, and updateUI then unchecks G.
void QPanelInformationPaletteWidget::applyPanelTagColor(bool on, int color) {
    Project* p = currentProject();
    if (!p || !p->currentPanel()) return;
    PanelActions::tagSelected(PanelTagColor(on ? color : 0));
    updateUI();
    if (Application* app = Application::current()) app->updateCanvas();
}
