/*
 * Shows one overlay caption in a form and writes edits straight into the shared item. A slider
 * passes its value to its spin box; the spin box's slot moves the slider back silently and calls
 * change(), which records an undo point, edits the item, marks the project changed and asks for
 * the captions to be redrawn. Combo boxes and the prefix field call change() directly, and the
 * colour buttons reach it through chooseColour. updateUI runs the other way, from item to widgets,
 * with signals blocked so that loading is not taken for an edit. The owner calls
 * setOverlayTextSettings first and then updateUI, as setting the item does not refresh the form.
 */
#include "UI/Dialogs/QDocumentViewOverlaySettingsDialog.h"
#include "Application.h"
#include "OverlayText.h"
#include "Project.h"
#include "QCustomApplication.h"
#include "UI/Dialogs/QTextInfoDialog.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include "UndoPoints.h"
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Null when there is no application object or it has no project; callers must check.
Project* openProject() {
    Application* app = Application::current();
    return app ? app->project() : nullptr;
}

// Expects channels from 0 to 1 and cuts off fractions, so 0.5 becomes 127. Alpha is dropped: the
// result is opaque, and transparency is edited by its own slider and spin box.
QColor toQColor(const G3D::Color4& c) { return QColor(int(c.r * 255), int(c.g * 255), int(c.b * 255)); }

QSlider* slider(QWidget* parent, const char* name) {
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(name);
    s->setRange(0, 100);
    s->setFixedWidth(95);
    return s;
}

// Shares the slider's 0 to 100 range but keeps one decimal, so 12.34 becomes 12.3. Values outside
// the range are clamped. The arrows are hidden; the keyboard still steps by 1.
QDoubleSpinBox* spin(QWidget* parent, const char* name, const QString& suffix = QString()) {
    auto* s = new QDoubleSpinBox(parent);
    s->setObjectName(name);
    s->setRange(0, 100);
    s->setDecimals(1);
    s->setSingleStep(1);
    s->setSuffix(suffix);
    s->setButtonSymbols(QAbstractSpinBox::NoButtons);
    return s;
}

QComboBox* combo(QWidget* parent, const char* name, const QStringList& items, int width) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    c->setFixedWidth(width);
    return c;
}

// The slider holds whole numbers, so the fraction is cut off: 37.8 puts it on 37. The blocker
// lasts until the function returns.
void setBlocked(QSlider* s, double value) {
    const QSignalBlocker block(s);
    s->setValue(int(value));
}

void setBlocked(QDoubleSpinBox* s, double value) {
    const QSignalBlocker block(s);
    s->setValue(value);
}

// An index the box does not have is ignored and the current entry stays. updateUI relies on this
// by passing -1 for a unit code it does not know.
void setBlocked(QComboBox* c, int index) {
    if (index < 0 || index >= c->count()) return;
    const QSignalBlocker block(c);
    c->setCurrentIndex(index);
}

} // namespace

// Builds the rows, sets default values and connects the slots last. The defaults therefore never
// reach change(), and the form shows them until updateUI loads an item.
QDocumentViewOverlaySettingsDialog::QDocumentViewOverlaySettingsDialog(QWidget* parent, QWorkspaceWidget* workspace)
    : QDialog(parent), m_workspace(workspace) {
    setObjectName("DocumentViewOverlaySettingsDialog");
    setWindowFlags(Qt::Dialog);
    resize(614, 431);
    // The default chooser is modal and returns nullopt on cancel, which chooseColour takes as no
    // change. setColorChooser can replace it.
    m_chooseColor = [](QWidget* owner, const QColor& start) -> std::optional<QColor> {
        QColorDialog dialog(start, owner);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return dialog.selectedColor();
    };
    const TitledScrollPage page = buildTitledScrollPage(this, QSize(597, 379));
    QLabel* picture = page.picture;
    QWidget* contents = page.contents;
    auto* stack = new QVBoxLayout(contents);
    stack->setContentsMargins(20, 30, 20, 20);
    auto* group = new QGroupBox(tr("Overlay Text Settings:"), contents);
    group->setObjectName("groupBox");
    auto* form = new QVBoxLayout(group);
    stack->addWidget(group);
    stack->addStretch(1);
    // The button strip goes into the page's frame layout, not among the form rows in `contents`.
    // OK is the only button because edits are already in the item by then; it just closes the
    // dialog.
    auto* strip = new QWidget(page.frameLayout->parentWidget());
    strip->setObjectName("widget");
    auto* stripRow = new QHBoxLayout(strip);
    stripRow->setContentsMargins(10, 10, 10, 10);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, strip);
    buttons->setObjectName("buttonBox");
    stripRow->addWidget(buttons);
    page.frameLayout->addWidget(strip);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    if (QCustomApplication* app = QCustomApplication::instance()) app->smallTitlePixmap(picture);

    m_prefix = new QLineEdit(tr("Action: "), group);
    m_prefix->setObjectName("textPrefixLineEdit");
    m_prefix->setFixedWidth(250);
    // Each row: its label, a gap, then its controls.
    const auto addRow = [&](QLabel* label, std::initializer_list<QWidget*> widgets) {
        auto* line = new QHBoxLayout;
        line->addWidget(label);
        line->addStretch(1);
        for (QWidget* w : widgets) line->addWidget(w);
        form->addLayout(line);
    };
    // The prefix row calls addRow directly and keeps the label's default alignment; the rows below
    // go through `row`, which aligns labels to the right.
    addRow(new QLabel(tr("Text Prefix:"), group), {m_prefix});
    const auto row = [&](const QString& text, std::initializer_list<QWidget*> widgets) {
        auto* label = new QLabel(text, group);
        label->setMinimumWidth(50);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        addRow(label, widgets);
    };
    m_sizeSlider = slider(group, "textSizeHorizontalSlider");
    m_sizeSpin = spin(group, "textSizeDoubleSpinBox");
    // The order of the entries is the stored code: setTextSizeUnitsComboBox writes the index
    // itself, 0 for pixels, 1 for points and 2 for percent.
    m_sizeUnits = combo(group, "textSizeUnitsComboBox", {tr("Pixels"), tr("Points"), tr("Percent")}, 85);
    row(tr("Text Size:"), {m_sizeSlider, m_sizeSpin, m_sizeUnits});
    m_textColour = new QToolButton(group);
    m_textColour->setObjectName("textColourToolButton");
    m_textColour->setMinimumWidth(60);
    m_textAlphaSlider = slider(group, "textTransparencyHorizontalSlider");
    m_textAlphaSpin = spin(group, "textTransparencyDoubleSpinBox", "%");
    row(tr("Text Colour & Transparency: "), {m_textColour, m_textAlphaSlider, m_textAlphaSpin});
    m_backColour = new QToolButton(group);
    m_backColour->setObjectName("backgroundColorToolButton");
    m_backColour->setMinimumWidth(60);
    m_backAlphaSlider = slider(group, "backgroundTransparencyHorizontalSlider");
    m_backAlphaSpin = spin(group, "backgroundTransparencyDoubleSpinBox", "%");
    row(tr("Background Colour & Transparency: "), {m_backColour, m_backAlphaSlider, m_backAlphaSpin});
    m_hAlign = combo(group, "textHorizontalAlignmentComboBox", {tr("Left"), tr("Centre"), tr("Right")}, 120);
    m_vAlign = combo(group, "textVerticalAlignmentComboBox", {tr("Top"), tr("Centre"), tr("Bottom")}, 120);
    row(tr("Horizontal & Vertical Alignment:"), {m_hAlign, m_vAlign});
    m_hOffsetSlider = slider(group, "horizontalOffsetHorizontalSlider");
    m_hOffsetSpin = spin(group, "horizontalOffsetDoubleSpinBox");
    m_hUnits = combo(group, "horizontalOffsetUnitsComboBox", {tr("Pixels"), tr("Percent")}, 85);
    row(tr("Horizontal Offset:"), {m_hOffsetSlider, m_hOffsetSpin, m_hUnits});
    m_vOffsetSlider = slider(group, "verticalOffsetHorizontalSlider");
    m_vOffsetSpin = spin(group, "verticalOffsetDoubleSpinBox");
    m_vUnits = combo(group, "verticalOffsetUnitsComboBox", {tr("Pixels"), tr("Percent")}, 85);
    row(tr("Vertical Offset:"), {m_vOffsetSlider, m_vOffsetSpin, m_vUnits});
    m_sizeSpin->setValue(100);
    m_sizeSlider->setValue(100);
    m_sizeUnits->setCurrentIndex(2);
    for (QDoubleSpinBox* s : {m_textAlphaSpin, m_backAlphaSpin}) s->setValue(90);
    for (QSlider* s : {m_textAlphaSlider, m_backAlphaSlider}) {
        s->setValue(90);
        // slider() fixed the width at 95. Raising both the minimum and the maximum lifts that
        // limit for the two transparency sliders, and the fixed size policy then holds them at
        // their preferred width, at least 115.
        s->setMinimumWidth(115);
        s->setMaximumWidth(QWIDGETSIZE_MAX);
        s->setSizePolicy(QSizePolicy::Fixed, s->sizePolicy().verticalPolicy());
        s->setSingleStep(1);
        s->setPageStep(5);
        s->setTickPosition(QSlider::TicksBelow);
        s->setTickInterval(5);
    }
    for (QDoubleSpinBox* s : {m_hOffsetSpin, m_vOffsetSpin}) s->setValue(100);
    for (QSlider* s : {m_hOffsetSlider, m_vOffsetSlider}) s->setValue(100);
    for (QComboBox* c : {m_hUnits, m_vUnits}) c->setCurrentIndex(1);

    using D = QDocumentViewOverlaySettingsDialog;
    // Connected after the defaults above, whose value changes would otherwise run the slots and
    // ask for redraws.
    connect(m_prefix, &QLineEdit::textChanged, this, &D::setTextPrefixLineEdit);
    connect(m_sizeSpin, &QDoubleSpinBox::valueChanged, this, &D::setTextSizeDoubleSpinBox);
    connect(m_sizeSlider, &QSlider::valueChanged, this, &D::setTextSizeHorizontalSlider);
    connect(m_sizeUnits, &QComboBox::currentIndexChanged, this, &D::setTextSizeUnitsComboBox);
    connect(m_textColour, &QToolButton::released, this, &D::setTextColourToolButton);
    connect(m_textAlphaSpin, &QDoubleSpinBox::valueChanged, this, &D::setTextTransparencyDoubleSpinBox);
    connect(m_textAlphaSlider, &QSlider::valueChanged, this, &D::setTextTransparencyHorizontalSlider);
    connect(m_backColour, &QToolButton::released, this, &D::setBackgroundColourToolButton);
    connect(m_backAlphaSpin, &QDoubleSpinBox::valueChanged, this, &D::setBackgroundTransparencyDoubleSpinBox);
    connect(m_backAlphaSlider, &QSlider::valueChanged, this, &D::setBackgroundTransparencyHorizontalSlider);
    connect(m_hAlign, &QComboBox::currentIndexChanged, this, &D::setTextHorizontalAlignmentComboBox);
    connect(m_vAlign, &QComboBox::currentIndexChanged, this, &D::setTextVerticalAlignmentComboBox);
    connect(m_hOffsetSpin, &QDoubleSpinBox::valueChanged, this, &D::setHorizontalOffsetDoubleSpinBox);
    connect(m_hOffsetSlider, &QSlider::valueChanged, this, &D::setHorizontalOffsetHorizontalSlider);
    connect(m_hUnits, &QComboBox::currentIndexChanged, this, &D::setHorizontalOffsetUnitsComboBox);
    connect(m_vOffsetSpin, &QDoubleSpinBox::valueChanged, this, &D::setVerticalOffsetDoubleSpinBox);
    connect(m_vOffsetSlider, &QSlider::valueChanged, this, &D::setVerticalOffsetHorizontalSlider);
    connect(m_vUnits, &QComboBox::currentIndexChanged, this, &D::setVerticalOffsetUnitsComboBox);
}

// Runs on each text change, so the item follows the typing. An empty prefix is stored like any
// other text.
void QDocumentViewOverlaySettingsDialog::setTextPrefixLineEdit(const QString& text) {
    change("setTextPrefixLineEdit", [&](OverlayText& t) { t.textPrefix = text.toStdString(); });
}

// A slider only moves its spin box; the spin box moves the slider back
// without a signal and stores.
void QDocumentViewOverlaySettingsDialog::setTextSizeDoubleSpinBox(double v) {
    // Blocking matters here: for 37.5 the slider goes to 37, and its signal would set the spin box
    // to 37 and lose the half.
    setBlocked(m_sizeSlider, v);
    change("setTextSizeDoubleSpinBox", [&](OverlayText& t) { t.textSize = float(v); });
}

// Storing is left to the spin box's slot. If the spin box already has this value it sends no
// signal, and no undo point is recorded.
void QDocumentViewOverlaySettingsDialog::setTextSizeHorizontalSlider(int v) { m_sizeSpin->setValue(v); }

// Only the unit changes; the number is not converted, so 50 pixels becomes 50 percent. The range
// check drops -1, which a combo box sends when its selection is cleared.
void QDocumentViewOverlaySettingsDialog::setTextSizeUnitsComboBox(int i) {
    if (i >= 0 && i <= 2) change("", [&](OverlayText& t) { t.textSizeUnits = i; });
}

void QDocumentViewOverlaySettingsDialog::setTextColourToolButton() { chooseColour(false); }

// The percentage is stored as the colour's alpha from 0 to 1, so 50 becomes 0.5. Red, green and
// blue stay untouched.
void QDocumentViewOverlaySettingsDialog::setTextTransparencyDoubleSpinBox(double v) {
    setBlocked(m_textAlphaSlider, v);
    change("setTextTransparencyDoubleSpinBox", [&](OverlayText& t) { t.textColor.a = float(v / 100.0); });
}

void QDocumentViewOverlaySettingsDialog::setTextTransparencyHorizontalSlider(int v) { m_textAlphaSpin->setValue(v); }

void QDocumentViewOverlaySettingsDialog::setBackgroundColourToolButton() { chooseColour(true); }

// Works on the background's alpha as setTextTransparencyDoubleSpinBox does on the text's, under
// its own undo key, so the two do not share an entry.
void QDocumentViewOverlaySettingsDialog::setBackgroundTransparencyDoubleSpinBox(double v) {
    setBlocked(m_backAlphaSlider, v);
    change("setBackgroundTransparencyDoubleSpinBox", [&](OverlayText& t) { t.backgroundColor.a = float(v / 100.0); });
}

void QDocumentViewOverlaySettingsDialog::setBackgroundTransparencyHorizontalSlider(int v) {
    m_backAlphaSpin->setValue(v);
}

// The index is the stored code: 0 left, 1 centre, 2 right.
void QDocumentViewOverlaySettingsDialog::setTextHorizontalAlignmentComboBox(int i) {
    if (i >= 0 && i <= 2) change("", [&](OverlayText& t) { t.horizontalAlignment = i; });
}

// The index is the stored code: 0 top, 1 centre, 2 bottom.
void QDocumentViewOverlaySettingsDialog::setTextVerticalAlignmentComboBox(int i) {
    if (i >= 0 && i <= 2) change("", [&](OverlayText& t) { t.verticalAlignment = i; });
}

// Stores the bare number; whether it means pixels or percent is held apart in
// horizontalOffsetUnits.
void QDocumentViewOverlaySettingsDialog::setHorizontalOffsetDoubleSpinBox(double v) {
    setBlocked(m_hOffsetSlider, v);
    change("setHorizontalOffsetDoubleSpinBox", [&](OverlayText& t) { t.horizontalOffset = float(v); });
}

void QDocumentViewOverlaySettingsDialog::setHorizontalOffsetHorizontalSlider(int v) { m_hOffsetSpin->setValue(v); }

// The index is stored as it is, 0 for pixels and 1 for percent. The offset number keeps its value
// under the new unit.
void QDocumentViewOverlaySettingsDialog::setHorizontalOffsetUnitsComboBox(int i) {
    if (i == 0 || i == 1) change("", [&](OverlayText& t) { t.horizontalOffsetUnits = i; });
}

void QDocumentViewOverlaySettingsDialog::setVerticalOffsetDoubleSpinBox(double v) {
    setBlocked(m_vOffsetSlider, v);
    change("setVerticalOffsetDoubleSpinBox", [&](OverlayText& t) { t.verticalOffset = float(v); });
}

void QDocumentViewOverlaySettingsDialog::setVerticalOffsetHorizontalSlider(int v) { m_vOffsetSpin->setValue(v); }

// Percent is stored as 2 here, not as 1 like the horizontal unit, so index 1 becomes 2. updateUI
// maps 2 back to index 1; the two mappings must change together.
void QDocumentViewOverlaySettingsDialog::setVerticalOffsetUnitsComboBox(int i) {
    if (i == 0 || i == 1) change("", [&](OverlayText& t) { t.verticalOffsetUnits = i == 1 ? 2 : 0; });
}

QDocumentViewOverlaySettingsDialog::~QDocumentViewOverlaySettingsDialog() = default;

// The item is shared, not copied, so edits show up for its other holders at once. Call updateUI
// afterwards, or the widgets keep showing the previous caption. With a null item the form edits
// nothing.
void QDocumentViewOverlaySettingsDialog::setOverlayTextSettings(int kind, std::shared_ptr<OverlayText> item) {
    m_kind = kind;
    m_item = std::move(item);
}

// Common path for storing an edit. Without a workspace nothing happens; with a workspace but no
// item, only the redraw request at the end is made. The template's body is in this file, so its
// callers have to be here too.
template <typename Edit>
void QDocumentViewOverlaySettingsDialog::change(const char* key, Edit edit) {
    if (!m_workspace) return;
    if (m_item) {
        // The key names the field, so a drag or a run of keystrokes is one
        // entry; the boxes' codes pass an empty key and each is its own.
        UndoPoints::addOverlayTextUndoPoint(*m_workspace, m_item, key);
        // Must follow the undo point, which has to be taken while the item still holds its old
        // values.
        edit(*m_item);
        if (Project* project = openProject()) project->setChangedSinceSave(true);
    }
    markCaptionsChanged(m_workspace);
}

// `background` selects which of the item's two colours is edited. A cancelled chooser leaves the
// item, the undo list and the project's changed mark alone and only asks for a redraw.
void QDocumentViewOverlaySettingsDialog::chooseColour(bool background) {
    if (!m_workspace || !m_item) return;
    // Used only to give the chooser its starting colour; the edit below finds its target again in
    // the item that change() passes in.
    G3D::Color4& colour = background ? m_item->backgroundColor : m_item->textColor;
    if (std::optional<QColor> chosen = m_chooseColor(this, toQColor(colour))) {
        (background ? m_backColour : m_textColour)->setStyleSheet(colourButtonStyle(*chosen));
        const QColor c = *chosen;
        change("", [&](OverlayText& t) {
            G3D::Color4& target = background ? t.backgroundColor : t.textColor;
            // Turns 0 to 255 back into 0 to 1, so 51 becomes 0.2. Alpha is left out because the
            // transparency controls own it.
            target.r = c.red() / 255.0f;
            target.g = c.green() / 255.0f;
            target.b = c.blue() / 255.0f;
        });
        return;
    }
    markCaptionsChanged(m_workspace);
}

// Loads the item into the form, and does nothing without an open project or an item. An unblocked
// signal here would reach change() and record undo points for edits nobody made.
void QDocumentViewOverlaySettingsDialog::updateUI() {
    if (!openProject() || !m_item) return;
    const OverlayText& t = *m_item;
    {
        const QSignalBlocker block(m_prefix);
        m_prefix->setText(QString::fromStdString(t.textPrefix));
    }
    setBlocked(m_sizeSpin, t.textSize);
    // With its signals blocked the spin box does not move its slider, so both are set. A stored
    // size above 100 shows as 100, while the item keeps its value until the size is edited.
    setBlocked(m_sizeSlider, t.textSize);
    setBlocked(m_sizeUnits, t.textSizeUnits);
    m_textColour->setStyleSheet(colourButtonStyle(toQColor(t.textColor)));
    // Alpha from 0 to 1 is shown as a percentage, so 0.5 shows as 50.
    setBlocked(m_textAlphaSpin, t.textColor.a * 100.0);
    setBlocked(m_textAlphaSlider, t.textColor.a * 100.0);
    m_backColour->setStyleSheet(colourButtonStyle(toQColor(t.backgroundColor)));
    setBlocked(m_backAlphaSpin, t.backgroundColor.a * 100.0);
    setBlocked(m_backAlphaSlider, t.backgroundColor.a * 100.0);
    setBlocked(m_hAlign, t.horizontalAlignment);
    setBlocked(m_vAlign, t.verticalAlignment);
    setBlocked(m_hOffsetSpin, t.horizontalOffset);
    setBlocked(m_hOffsetSlider, t.horizontalOffset);
    // A code other than 0 or 1 gives -1, which setBlocked ignores: the box keeps its entry and the
    // item keeps its code.
    setBlocked(m_hUnits, t.horizontalOffsetUnits == 1 ? 1 : t.horizontalOffsetUnits == 0 ? 0 : -1);
    setBlocked(m_vOffsetSpin, t.verticalOffset);
    setBlocked(m_vOffsetSlider, t.verticalOffset);
    // Reverses setVerticalOffsetUnitsComboBox: stored 2 selects the percent entry at index 1, 0
    // selects pixels, and other codes leave the box as it was.
    setBlocked(m_vUnits, t.verticalOffsetUnits == 2 ? 1 : t.verticalOffsetUnits == 0 ? 0 : -1);
}
