/*
 * Builds the text tool's option page and keeps its three tabs in step with the text being edited.
 * Showing and editing are separate paths: updateUI reads the style sheets under the selection into
 * the controls of the open tab with signals blocked, while a user's change runs a slot that writes
 * to those sheets, marks the text for redraw and updates the current layer. Without a selection,
 * both paths mostly fall back on the current sheets in the shared canvas tool settings. Point
 * sizes pass through fontSizeScale in both directions, so shown and stored values can differ. The
 * controls must exist before they are filled, and be filled before their signals are connected.
 */
#include "UI/Palettes/CanvasTools/QCanvasToolsTextToolWidget.h"
#include "UI/ResourceIcons.h"
#include "Application.h"
#include "Canvas.h"
#include "CanvasToolsSettings.h"
#include "CharacterStyleSheet.h"
#include "DrawSkiaCanvasLayerText.h"
#include "Font.h"
#include "G3D/Color3.h"
#include "G3D/Color4.h"
#include "Layer.h"
#include "LayerText.h"
#include "Panel.h"
#include "ParagraphStyleSheet.h"
#include "Project.h"
#include "QuillCoreStreams.h"
#include "TextFontResolver.h"
#include "UI/Palettes/CanvasTools/CanvasToolsPaletteRules.h"
#include "UI/Palettes/CanvasTools/QTextColorSwatchWidget.h"
#include "UI/QApplicationUIServices.h"
#include "UI/QWidgetUtils.h"
#include "Workspace.h"
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <ostream>

using LayerTextTypes::CharacterStyleSheet;
using LayerTextTypes::FontBaseline;
using LayerTextTypes::FontCaps;
using LayerTextTypes::ParagraphStyleSheet;
using LayerTextTypes::TextAlignment;

namespace {

// Translation context for the fixed form texts. Strings passed to tr() are looked up under the
// class's own context instead, so moving a text from one call to the other changes which
// translation entry it uses.
const char* const kContext = "CanvasToolsTextToolWidget";
QString formText(const char* text) { return QCoreApplication::translate(kContext, text); }

// Minimum and maximum width are both 50, so the label column has the same width in each row and
// the controls after it line up across the tabs, whatever the length of the translated text.
QLabel* fieldLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setMinimumWidth(50);
    label->setMaximumWidth(50);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// Label, a 2 x 2 gap, then the controls.
QHBoxLayout* field(QLabel* label, std::initializer_list<QWidget*> controls) {
    // The row has no parent yet. The caller must add it to a tab's layout, which then takes
    // ownership; the controls already belong to the tab or row widget they were created with.
    auto* row = new QHBoxLayout();
    row->setSpacing(0);
    row->addWidget(label);
    row->addItem(new QSpacerItem(2, 2, QSizePolicy::Fixed, QSizePolicy::Fixed));
    for (QWidget* control : controls) row->addWidget(control);
    return row;
}

// Puts two finished rows side by side, for example Baseline and Leading. The new outer row takes
// ownership of both, so neither may be added to another layout afterwards.
QHBoxLayout* pair(QHBoxLayout* left, QHBoxLayout* right, int spacing) {
    auto* row = new QHBoxLayout();
    row->setSpacing(spacing);
    row->addLayout(left);
    row->addLayout(right);
    return row;
}

// Fixed in height, so the gap between groups stays at 5 pixels when the page grows; the expanding
// spacer at the end of each tab takes the extra height.
void groupGap(QVBoxLayout* layout) { layout->addItem(new QSpacerItem(5, 5, QSizePolicy::Minimum, QSizePolicy::Fixed)); }

// Constructing the layout with the tab as parent also installs it there, so this must be called
// just once per tab.
QVBoxLayout* tabLayout(QWidget* tab) {
    auto* layout = new QVBoxLayout(tab);
    layout->setSpacing(6);
    layout->setContentsMargins(0, 10, 4, 6);
    return layout;
}

// Builds a spin box without arrows. A negative `decimals` keeps Qt's default of two places, which
// the transform boxes rely on: their scale minimum of 0.01 would be rounded away with fewer.
QDoubleSpinBox* doubleBox(QWidget* parent, const char* name, double min, double max, int decimals, double step,
                          double value, bool enabled) {
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // Decimals come before range and value because Qt rounds both to the precision in force when
    // they are set.
    if (decimals >= 0) box->setDecimals(decimals);
    box->setRange(min, max);
    box->setSingleStep(step);
    box->setValue(value);
    box->setEnabled(enabled);
    return box;
}

// The button is checkable, so a click emits toggled with the new state, the signal the style and
// alignment slots are connected to.
QToolButton* styleButton(QWidget* parent, const char* name, const char* icon, QSize size, QSize iconSize) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    setToolButtonIcon(button, QString(icon));
    button->setFixedSize(size);
    button->setIconSize(iconSize);
    button->setCheckable(true);
    return button;
}

// The setValue overloads put a value into a control without emitting its signals. Without the
// blocker, merely showing a sheet would run the edit slots and write the displayed, possibly
// rounded or clamped, value back into the text. The blocker restores the earlier signal state when
// it goes out of scope.
void setValue(QAbstractButton* button, bool checked) {
    const QSignalBlocker block(button);
    button->setChecked(checked);
}
void setValue(QDoubleSpinBox* box, double value) {
    const QSignalBlocker block(box);
    box->setValue(value);
}
void setValue(QSpinBox* box, int value) {
    const QSignalBlocker block(box);
    box->setValue(value);
}
// The list entry of that text becomes current too (none when there is no
// such entry), so choosing any other entry afterwards reaches the slots.
void setText(QComboBox* box, const QString& text) {
    // With signals on, the two calls below would reach both the index slot and the text slot of
    // the size, leading or tracking list.
    const QSignalBlocker block(box);
    box->setCurrentIndex(box->findText(text));
    box->setEditText(text);
}

// An end of -1 means nothing is selected, and one such end is enough. Equal ends still count as a
// selection: 3 to 3 gives true, and the text then decides which sheets belong to it.
bool hasSelection(const CanvasToolsSettings& s) { return s.textSelectionStart() != -1 && s.textSelectionEnd() != -1; }

// Resolves a sheet's font index against the font set of the text that owns it; the index has no
// meaning without that text. A null text, an index outside the set (2 in a set of two fonts) or an
// empty slot gives two empty strings, which callers read as no font known.
std::pair<std::string, std::string> familyStyle(const LayerText* text, const CharacterStyleSheet& sheet) {
    if (!text) return {};
    const int index = sheet.fontIndex();
    if (index < 0 || index >= int(text->fontSet().size()) || !text->fontSet()[size_t(index)]) return {};
    return text->fontSet()[size_t(index)]->splitToFamilyStyle();
}

QString productName() {
    return Application::current()->product() == ApplicationProduct::Daubmere ? "Daubmere" : "Quillmere";
}

} // namespace

// The order matters here: setupUi creates the controls, the lists are then filled, and
// connectControls comes last. Adding rows to an empty combo box makes the first one current, which
// would run the edit slots if they were already connected.
QCanvasToolsTextToolWidget::QCanvasToolsTextToolWidget(QWidget* parent) : QCanvasToolsOptionPage(parent) {
    layerTextRenderer = std::make_shared<DrawSkiaCanvasLayerText>();
    setupUi();
    // Start and end indents are kept but not offered.
    horizontalSpacingWidget->hide();

    // Size and leading each start with one extra row, "Other" or "Auto", before the same size
    // entries. A given index therefore means the same size in both lists, and both index slots can
    // use sizeForIndex. Adding or removing a leading row in one list would shift its sizes.
    sizeComboBox->addItem("Other");
    sizeComboBox->addItems(TextToolRules::sizeEntries());
    leadingComboBox->addItem("Auto");
    leadingComboBox->addItems(TextToolRules::sizeEntries());
    // The row order is fixed by setKerningComboBox and updateCharacterTab: row 0 is automatic
    // kerning, row 1 is manual kerning of 0.
    kerningComboBox->addItem(tr("Metrics"));
    kerningComboBox->addItem(tr("0"));
    trackingComboBox->addItems(TextToolRules::trackingEntries());

    // The swatch is given this pointer. updateCharacterTab writes the colour through it before
    // calling updateColor, and setColorFillSwatchWidget reads it back when the swatch reports a
    // change, so assign to the object and don't replace the pointer.
    textColor = std::make_shared<G3D::Color3>(0.0f, 0.0f, 0.0f);
    colorSwatch = new QTextColorSwatchWidget(this, textColor, 66, 21);
    auto* swatchLayout = new QVBoxLayout(colorSwatchViewFrame);
    swatchLayout->setSpacing(0);
    swatchLayout->setContentsMargins(0, 0, 0, 0);
    swatchLayout->addWidget(colorSwatch);

    // Buttons that touch lose the rounding on their shared side, so a pair looks like one control.
    // The left members are listed here, the right ones in the next loop, and the centre alignment
    // button between two neighbours has no rounding at all.
    for (QToolButton* b :
         {fauxBoldToolButton, allCapsToolButton, superscriptToolButton, underlineToolButton, alignLeftToolButton})
        b->setStyleSheet("border-top-right-radius: 0px; border-bottom-right-radius: 0px;");
    for (QToolButton* b : {fauxItalicToolButton, smallCapsToolButton, subscriptToolButton, strikethroughToolButton,
                           fromCurrentColorToolButton, alignRightToolButton})
        b->setStyleSheet("border-top-left-radius: 0px; border-bottom-left-radius: 0px;");
    alignCenterToolButton->setStyleSheet("border-radius: 0px;");

    // On screens with a pixel ratio above 1 the icons given by styleButton are replaced with those
    // resourceIcon returns for the same paths. At exactly 1.0 the first icons stay.
    if (QApplicationUIServices::devicePixelRatio(this) > 1.0f) {
        const std::pair<QToolButton*, const char*> icons[] = {
            {fauxBoldToolButton, ":/PaletteIcons/paletteTextOptionsBold"},
            {fauxItalicToolButton, ":/PaletteIcons/paletteTextOptionsItalic"},
            {strikethroughToolButton, ":/PaletteIcons/paletteTextOptionsStrikethrough"},
            {underlineToolButton, ":/PaletteIcons/paletteTextOptionsUnderline"},
            {superscriptToolButton, ":/PaletteIcons/paletteTextOptionsSuperscript"},
            {subscriptToolButton, ":/PaletteIcons/paletteTextOptionsSubscript"},
            {allCapsToolButton, ":/PaletteIcons/paletteTextOptionsAllCaps"},
            {smallCapsToolButton, ":/PaletteIcons/paletteTextOptionsSmallCaps"},
            {alignLeftToolButton, ":/PaletteIcons/paletteTextAlignLeft"},
            {alignCenterToolButton, ":/PaletteIcons/paletteTextAlignCenter"},
            {alignRightToolButton, ":/PaletteIcons/paletteTextAlignRight"},
        };
        for (const auto& [button, icon] : icons) button->setIcon(resourceIcon(icon));
    }
    // From here on a change to a control edits the text unless its signals are blocked.
    connectControls();
}

// Nothing needs freeing by hand: the controls belong to Qt's parent tree, and the renderer and the
// swatch colour are held by shared pointers.
QCanvasToolsTextToolWidget::~QCanvasToolsTextToolWidget() = default;

// Creates the controls tab by tab, then sets their texts. Each tab starts without a parent and is
// adopted by the tab widget in addTab. Starting values set here reach no slot because nothing is
// connected yet.
void QCanvasToolsTextToolWidget::setupUi() {
    if (objectName().isEmpty()) setObjectName("CanvasToolsTextToolWidget");
    resize(316, 350);
    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 4, 0, 6);
    tabWidget = new QTabWidget(this);
    tabWidget->setObjectName("tabWidget");

    // Character.
    characterTab = new QWidget();
    characterTab->setObjectName("characterTab");
    QVBoxLayout* c = tabLayout(characterTab);
    fontLabel = fieldLabel(characterTab, "fontLabel");
    fontComboBox = new QFontComboBox(characterTab);
    fontComboBox->setObjectName("fontComboBox");
    fontComboBox->setMinimumHeight(40);
    {
        const QSignalBlocker block(fontComboBox);
        // Just a starting face; updateCharacterTab replaces it with the family of the text or of
        // the current font.
        fontComboBox->setCurrentFont(QFont("Arial"));
    }
    c->addLayout(field(fontLabel, {fontComboBox}));
    styleLabel = fieldLabel(characterTab, "styleLabel");
    styleComboBox = new QComboBox(characterTab);
    styleComboBox->setObjectName("styleComboBox");
    c->addLayout(field(styleLabel, {styleComboBox}));
    sizeLabel = fieldLabel(characterTab, "sizeLabel");
    sizeComboBox = new QComboBox(characterTab);
    sizeComboBox->setObjectName("sizeComboBox");
    sizeComboBox->setEditable(true);
    c->addLayout(field(sizeLabel, {sizeComboBox}));
    groupGap(c);
    baselineLabel = fieldLabel(characterTab, "baselineLabel");
    baselineDoubleSpinBox = doubleBox(characterTab, "baselineDoubleSpinBox", -999.0, 999.0, 1, 1.0, 0, true);
    baselineDoubleSpinBox->setMinimumWidth(65);
    leadingLabel_2 = fieldLabel(characterTab, "leadingLabel_2");
    leadingComboBox = new QComboBox(characterTab);
    leadingComboBox->setObjectName("leadingComboBox");
    leadingComboBox->setEditable(true);
    c->addLayout(pair(field(baselineLabel, {baselineDoubleSpinBox}), field(leadingLabel_2, {leadingComboBox}), 2));
    kerningLabel = fieldLabel(characterTab, "kerningLabel");
    kerningComboBox = new QComboBox(characterTab);
    kerningComboBox->setObjectName("kerningComboBox");
    // Not editable, so a choice can come only from the list, and one slot taking the index is
    // enough. Size, leading and tracking accept typed text and need a second slot.
    kerningComboBox->setEditable(false);
    trackingLabel = fieldLabel(characterTab, "trackingLabel");
    trackingComboBox = new QComboBox(characterTab);
    trackingComboBox->setObjectName("trackingComboBox");
    trackingComboBox->setEditable(true);
    c->addLayout(pair(field(kerningLabel, {kerningComboBox}), field(trackingLabel, {trackingComboBox}), 2));
    groupGap(c);
    styleLabel_2 = fieldLabel(characterTab, "styleLabel_2");
    // Eight of these buttons share one row: 8 x 21 plus three gaps of 2 is 174 pixels, and with
    // the 50 pixel label and its gap 226, which fits the initial page width of 316.
    const QSize small(21, 22), smallIcon(20, 18);
    fauxBoldToolButton =
        styleButton(characterTab, "fauxBoldToolButton", ":/PaletteIcons/paletteTextOptionsBold", small, smallIcon);
    fauxItalicToolButton =
        styleButton(characterTab, "fauxItalicToolButton", ":/PaletteIcons/paletteTextOptionsItalic", small, smallIcon);
    allCapsToolButton =
        styleButton(characterTab, "allCapsToolButton", ":/PaletteIcons/paletteTextOptionsAllCaps", small, smallIcon);
    smallCapsToolButton = styleButton(characterTab, "smallCapsToolButton", ":/PaletteIcons/paletteTextOptionsSmallCaps",
                                      small, smallIcon);
    superscriptToolButton = styleButton(characterTab, "superscriptToolButton",
                                        ":/PaletteIcons/paletteTextOptionsSuperscript", small, smallIcon);
    subscriptToolButton = styleButton(characterTab, "subscriptToolButton", ":/PaletteIcons/paletteTextOptionsSubscript",
                                      small, smallIcon);
    underlineToolButton = styleButton(characterTab, "underlineToolButton", ":/PaletteIcons/paletteTextOptionsUnderline",
                                      small, smallIcon);
    strikethroughToolButton = styleButton(characterTab, "strikethroughToolButton",
                                          ":/PaletteIcons/paletteTextOptionsStrikethrough", small, smallIcon);
    {
        auto* options = new QHBoxLayout();
        options->setSpacing(0);
        // Separates the pairs, while the two buttons within a pair touch each other. Each call
        // makes a new spacer because a layout owns the items added to it.
        auto gap = [&] { options->addItem(new QSpacerItem(2, 2, QSizePolicy::Fixed, QSizePolicy::Fixed)); };
        options->addWidget(fauxBoldToolButton);
        options->addWidget(fauxItalicToolButton);
        gap();
        options->addWidget(allCapsToolButton);
        options->addWidget(smallCapsToolButton);
        gap();
        options->addWidget(superscriptToolButton);
        options->addWidget(subscriptToolButton);
        gap();
        options->addWidget(underlineToolButton);
        options->addWidget(strikethroughToolButton);
        options->addItem(new QSpacerItem(5, 5, QSizePolicy::Expanding, QSizePolicy::Minimum));
        // With no controls, field returns just the label and its gap; the button group is then
        // appended as a nested layout with its own zero spacing.
        QHBoxLayout* row = field(styleLabel_2, {});
        row->addLayout(options);
        c->addLayout(row);
    }
    groupGap(c);
    colourLabel = fieldLabel(characterTab, "colourLabel");
    colourLabel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    colorSwatchViewFrame = new QFrame(characterTab);
    colorSwatchViewFrame->setObjectName("colorSwatchViewFrame");
    colorSwatchViewFrame->setFixedSize(65, 22);
    colorSwatchViewFrame->setFrameShape(QFrame::StyledPanel);
    colorSwatchViewFrame->setFrameShadow(QFrame::Raised);
    colorSwatchViewFrame->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    opacitySpinBox = new QSpinBox(characterTab);
    opacitySpinBox->setObjectName("opacitySpinBox");
    opacitySpinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // The range starts at 1, so this box can't make text fully transparent, and a fill with alpha
    // 0 is shown as 1 %.
    opacitySpinBox->setRange(1, 100);
    opacitySpinBox->setValue(100);
    opacitySpinBox->setFixedSize(36, 22);
    fromCurrentColorToolButton = new QToolButton(characterTab);
    fromCurrentColorToolButton->setObjectName("fromCurrentColorToolButton");
    fromCurrentColorToolButton->setFixedSize(73, 22);
    fromCurrentColorToolButton->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    {
        QHBoxLayout* row = field(colourLabel, {colorSwatchViewFrame, opacitySpinBox, fromCurrentColorToolButton});
        row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        c->addLayout(row);
    }
    // Takes up the spare height, so the rows stay together at the top of the tab.
    c->addItem(new QSpacerItem(1, 1, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // Tabs are addressed by position: 0 for Character, 1 for Paragraph and 2 for Transform, in
    // both retranslateUi and updateUI. Changing the order of the addTab calls means changing both.
    // The empty title is filled in by retranslateUi.
    tabWidget->addTab(characterTab, QString());

    // Paragraph.
    paragraphTab = new QWidget();
    paragraphTab->setObjectName("paragraphTab");
    QVBoxLayout* p = tabLayout(paragraphTab);
    alignLabel = fieldLabel(paragraphTab, "alignLabel");
    const QSize wide(30, 22), wideIcon(26, 18);
    alignLeftToolButton =
        styleButton(paragraphTab, "alignLeftToolButton", ":/PaletteIcons/paletteTextAlignLeft", wide, wideIcon);
    alignCenterToolButton =
        styleButton(paragraphTab, "alignCenterToolButton", ":/PaletteIcons/paletteTextAlignCenter", wide, wideIcon);
    alignRightToolButton =
        styleButton(paragraphTab, "alignRightToolButton", ":/PaletteIcons/paletteTextAlignRight", wide, wideIcon);
    {
        auto* buttons = new QHBoxLayout();
        buttons->setSpacing(0);
        buttons->addWidget(alignLeftToolButton);
        buttons->addWidget(alignCenterToolButton);
        buttons->addWidget(alignRightToolButton);
        buttons->addItem(new QSpacerItem(5, 5, QSizePolicy::Expanding, QSizePolicy::Minimum));
        QHBoxLayout* row = field(alignLabel, {});
        row->addLayout(buttons);
        p->addLayout(row);
    }
    groupGap(p);
    // Builds a row of two labelled boxes and stores the new controls in the members passed by
    // reference. The row is a widget of its own rather than a bare layout, so that it can be
    // hidden as a whole, as the constructor does with the indents.
    auto spacingRow = [&](const char* name, QLabel*& l1, const char* n1, QDoubleSpinBox*& b1, const char* bn1,
                          QLabel*& l2, const char* n2, QDoubleSpinBox*& b2, const char* bn2) {
        auto* w = new QWidget(paragraphTab);
        w->setObjectName(name);
        auto* row = new QHBoxLayout(w);
        row->setSpacing(2);
        row->setContentsMargins(0, 0, 0, 0);
        l1 = fieldLabel(w, n1);
        b1 = doubleBox(w, bn1, -999.0, 999.0, 1, 1.0, 0, true);
        b1->setMinimumWidth(60);
        l2 = fieldLabel(w, n2);
        b2 = doubleBox(w, bn2, -999.0, 999.0, 1, 1.0, 0, true);
        b2->setMinimumWidth(60);
        row->addLayout(field(l1, {b1}));
        row->addLayout(field(l2, {b2}));
        p->addWidget(w);
        return w;
    };
    horizontalSpacingWidget =
        spacingRow("horizontalSpacingWidget", leftLabel, "leftLabel", leftDoubleSpinBox, "leftDoubleSpinBox",
                   rightLabel, "rightLabel", rightDoubleSpinBox, "rightDoubleSpinBox");
    verticalSpacingWidget =
        spacingRow("verticalSpacingWidget", topLabel, "topLabel", topDoubleSpinBox, "topDoubleSpinBox", bottomLabel,
                   "bottomLabel", bottomDoubleSpinBox, "bottomDoubleSpinBox");
    groupGap(p);
    line = new QFrame(paragraphTab);
    line->setObjectName("line");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    p->addWidget(line);
    groupGap(p);
    autoLeadingLabel = fieldLabel(paragraphTab, "autoLeadingLabel");
    autoLeadingSpinBox = new QSpinBox(paragraphTab);
    autoLeadingSpinBox->setObjectName("autoLeadingSpinBox");
    autoLeadingSpinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // A percentage of the type size, while the sheet stores a factor: 120 here is 1.2 there. The
    // slot and updateParagraphTab convert between the two.
    autoLeadingSpinBox->setRange(1, 1000);
    autoLeadingSpinBox->setValue(120);
    p->addLayout(field(autoLeadingLabel, {autoLeadingSpinBox}));
    p->addItem(new QSpacerItem(20, 287, QSizePolicy::Minimum, QSizePolicy::Expanding));
    tabWidget->addTab(paragraphTab, QString());

    // Transform.
    transformTab = new QWidget();
    transformTab->setObjectName("transformTab");
    QVBoxLayout* t = tabLayout(transformTab);
    // A limit wide enough to leave position, rotation and shear practically unbounded. The boxes
    // of this tab start disabled, and updateTransformTab enables them once there is a text to act
    // on.
    const double big = 999999999.0;
    positionLabel = fieldLabel(transformTab, "positionLabel");
    positionXDoubleSpinBox = doubleBox(transformTab, "positionXDoubleSpinBox", -big, big, -1, 1.0, 0, false);
    positionYDoubleSpinBox = doubleBox(transformTab, "positionYDoubleSpinBox", -big, big, -1, 1.0, 0, false);
    t->addLayout(field(positionLabel, {positionXDoubleSpinBox, positionYDoubleSpinBox}));
    scaleLabel = fieldLabel(transformTab, "scaleLabel");
    // The minimum is above 0, so a scale typed here can't flatten the text: after division by 100
    // the factor lies between 0.0001 and 10.
    scaleXDoubleSpinBox = doubleBox(transformTab, "scaleXDoubleSpinBox", 0.01, 1000.0, -1, 1.0, 100.0, false);
    scaleYDoubleSpinBox = doubleBox(transformTab, "scaleYDoubleSpinBox", 0.01, 1000.0, -1, 1.0, 100.0, false);
    t->addLayout(field(scaleLabel, {scaleXDoubleSpinBox, scaleYDoubleSpinBox}));
    rotateLabel = fieldLabel(transformTab, "rotateLabel");
    rotateDoubleSpinBox = doubleBox(transformTab, "rotateDoubleSpinBox", -big, big, -1, 1.0, 0, false);
    shearLabel = fieldLabel(transformTab, "shearLabel");
    shearDoubleSpinBox = doubleBox(transformTab, "shearDoubleSpinBox", -big, big, -1, 0.1, 0, false);
    t->addLayout(pair(field(rotateLabel, {rotateDoubleSpinBox}), field(shearLabel, {shearDoubleSpinBox}), 0));
    groupGap(t);
    // Adds one indented check box row to the Transform tab. The initial check mark is a
    // placeholder until updateTransformTab reads the shared settings.
    auto checkRow = [&](const char* name) {
        auto* row = new QHBoxLayout();
        row->addItem(new QSpacerItem(37, 15, QSizePolicy::Fixed, QSizePolicy::Minimum));
        auto* box = new QCheckBox(transformTab);
        box->setObjectName(name);
        box->setChecked(true);
        row->addWidget(box);
        row->addItem(new QSpacerItem(20, 15, QSizePolicy::Expanding, QSizePolicy::Minimum));
        t->addLayout(row);
        return box;
    };
    scaleFontSizesCheckBox = checkRow("scaleFontSizesCheckBox");
    showBoundsCheckBox = checkRow("showBoundsCheckBox");
    t->addItem(new QSpacerItem(20, 272, QSizePolicy::Minimum, QSizePolicy::Expanding));
    tabWidget->addTab(transformTab, QString());

    verticalLayout->addWidget(tabWidget);
    // Must follow the creation of all three tabs, since it uses the controls through their member
    // pointers without testing them.
    retranslateUi();
    tabWidget->setCurrentIndex(0);
}

// Sets the visible texts, suffixes and tab titles. Call it before connectControls: the combo box
// texts at the end are set with signals on, and a connected tracking list that changed to "0"
// would write a tracking of 0 into the selected text.
void QCanvasToolsTextToolWidget::retranslateUi() {
    setWindowTitle(formText("Form"));
    const std::pair<QLabel*, const char*> labels[] = {
        {fontLabel, "Font:"},         {styleLabel, "Style:"},       {sizeLabel, "Size:"},
        {baselineLabel, "Baseline:"}, {leadingLabel_2, "Leading:"}, {kerningLabel, "Kerning:"},
        {trackingLabel, "Tracking:"}, {styleLabel_2, "Options:"},   {colourLabel, "Colour:"},
        {alignLabel, "Align:"},       {leftLabel, "Start:"},        {rightLabel, "End:"},
        {topLabel, "Before:"},        {bottomLabel, "After:"},      {autoLeadingLabel, "Leading:"},
        {positionLabel, "Position:"}, {scaleLabel, "Scale:"},       {rotateLabel, "Rotate:"},
        {shearLabel, "Shear:"},
    };
    // Goes through formText, so the table above holds the source strings that serve as translation
    // keys; changing one also changes its key.
    for (const auto& [label, text] : labels) label->setText(formText(text));
    tabWidget->setTabText(0, formText("Character"));
    tabWidget->setTabText(1, formText("Paragraph"));
    tabWidget->setTabText(2, formText("Transform"));
    const std::pair<QAbstractButton*, const char*> buttons[] = {
        {fauxBoldToolButton, "B"},
        {fauxItalicToolButton, "I"},
        {allCapsToolButton, "AC"},
        {smallCapsToolButton, "SC"},
        {superscriptToolButton, "SP"},
        {subscriptToolButton, "SB"},
        {underlineToolButton, "U"},
        {strikethroughToolButton, "S"},
        {fromCurrentColorToolButton, "From Current"},
        {alignLeftToolButton, "L"},
        {alignCenterToolButton, "C"},
        {alignRightToolButton, "R"},
        {scaleFontSizesCheckBox, "  Scale Font Sizes by Transform"},
        {showBoundsCheckBox, "  Show Text Layer Boundary"},
    };
    for (const auto& [button, text] : buttons) button->setText(formText(text));
    const std::pair<QDoubleSpinBox*, const char*> suffixes[] = {
        {baselineDoubleSpinBox, " pt"},   {leftDoubleSpinBox, " pt"},   {rightDoubleSpinBox, " pt"},
        {topDoubleSpinBox, " pt"},        {bottomDoubleSpinBox, " pt"}, {positionXDoubleSpinBox, " px"},
        {positionYDoubleSpinBox, " px"},  {scaleXDoubleSpinBox, " %"},  {scaleYDoubleSpinBox, " %"},
        {rotateDoubleSpinBox, " \u00b0"}, {shearDoubleSpinBox, ""},
    };
    for (const auto& [box, suffix] : suffixes) box->setSuffix(formText(suffix));
    opacitySpinBox->setSuffix(formText(" %"));
    autoLeadingSpinBox->setSuffix(formText("%"));
    // Editable lists show a text before they have entries.
    sizeComboBox->setCurrentText(formText("72 pt"));
    leadingComboBox->setCurrentText(formText("Auto"));
    kerningComboBox->setCurrentText(QString());
    trackingComboBox->setCurrentText(formText("0"));
}

// Connects each control to its slot. Size, leading and tracking need two connections: typing
// reaches the slot that takes a text, while picking another row reaches both that one and the slot
// that takes an index. The toggled and valueChanged signals also fire when code changes a control,
// which is why the update methods work with signals blocked.
void QCanvasToolsTextToolWidget::connectControls() {
    using W = QCanvasToolsTextToolWidget;
    connect(tabWidget, &QTabWidget::currentChanged, this, &W::setTabWidget);
    connect(fontComboBox, &QFontComboBox::currentFontChanged, this, &W::setFontComboBox);
    connect(styleComboBox, &QComboBox::currentTextChanged, this, &W::setStyleComboBox);
    connect(sizeComboBox, &QComboBox::currentTextChanged, this, qOverload<const QString&>(&W::setSizeComboBox));
    connect(sizeComboBox, &QComboBox::currentIndexChanged, this, qOverload<int>(&W::setSizeComboBox));
    connect(baselineDoubleSpinBox, &QDoubleSpinBox::valueChanged, this, &W::setBaselineDoubleSpinBox);
    connect(leadingComboBox, &QComboBox::currentTextChanged, this, qOverload<const QString&>(&W::setLeadingComboBox));
    connect(leadingComboBox, &QComboBox::currentIndexChanged, this, qOverload<int>(&W::setLeadingComboBox));
    connect(kerningComboBox, &QComboBox::currentIndexChanged, this, &W::setKerningComboBox);
    connect(trackingComboBox, &QComboBox::currentTextChanged, this, qOverload<const QString&>(&W::setTrackingComboBox));
    connect(trackingComboBox, &QComboBox::currentIndexChanged, this, qOverload<int>(&W::setTrackingComboBox));
    connect(fauxBoldToolButton, &QToolButton::toggled, this, &W::setFauxBoldToolButton);
    connect(fauxItalicToolButton, &QToolButton::toggled, this, &W::setFauxItalicButton);
    connect(allCapsToolButton, &QToolButton::toggled, this, &W::setAllCapsToolButton);
    connect(smallCapsToolButton, &QToolButton::toggled, this, &W::setSmallCapsToolButton);
    connect(superscriptToolButton, &QToolButton::toggled, this, &W::setSuperscriptToolButton);
    connect(subscriptToolButton, &QToolButton::toggled, this, &W::setSubscriptToolButton);
    connect(underlineToolButton, &QToolButton::toggled, this, &W::setUnderlineToolButton);
    connect(strikethroughToolButton, &QToolButton::toggled, this, &W::setStrikethroughToolButton);
    connect(colorSwatch, &QTextColorSwatchWidget::colorChanged, this, &W::setColorFillSwatchWidget);
    connect(opacitySpinBox, &QSpinBox::valueChanged, this, &W::setOpacitySpinBox);
    // This is a plain push button without a checked state, so it reacts to the release of the
    // button rather than to toggled.
    connect(fromCurrentColorToolButton, &QToolButton::released, this, &W::setFromCurrentColorToolButton);
    connect(alignLeftToolButton, &QToolButton::toggled, this, &W::setAlignLeftToolButton);
    connect(alignCenterToolButton, &QToolButton::toggled, this, &W::setAlignCenterToolButton);
    connect(alignRightToolButton, &QToolButton::toggled, this, &W::setAlignRightToolButton);
    connect(leftDoubleSpinBox, &QDoubleSpinBox::valueChanged, this, &W::setLeftDoubleSpinBox);
    connect(rightDoubleSpinBox, &QDoubleSpinBox::valueChanged, this, &W::setRightDoubleSpinBox);
    connect(topDoubleSpinBox, &QDoubleSpinBox::valueChanged, this, &W::setTopDoubleSpinBox);
    connect(bottomDoubleSpinBox, &QDoubleSpinBox::valueChanged, this, &W::setBottomDoubleSpinBox);
    connect(autoLeadingSpinBox, &QSpinBox::valueChanged, this, &W::setAutoLeadingSpinBox);
    connect(positionXDoubleSpinBox, &QDoubleSpinBox::valueChanged, this, &W::setPositionXDoubleSpinBox);
    connect(positionYDoubleSpinBox, &QDoubleSpinBox::valueChanged, this, &W::setPositionYDoubleSpinBox);
    connect(scaleXDoubleSpinBox, &QDoubleSpinBox::valueChanged, this, &W::setScaleXDoubleSpinBox);
    connect(scaleYDoubleSpinBox, &QDoubleSpinBox::valueChanged, this, &W::setScaleYDoubleSpinBox);
    connect(rotateDoubleSpinBox, &QDoubleSpinBox::valueChanged, this, &W::setRotateDoubleSpinBox);
    connect(shearDoubleSpinBox, &QDoubleSpinBox::valueChanged, this, &W::setShearDoubleSpinBox);
    connect(scaleFontSizesCheckBox, &QCheckBox::toggled, this, &W::setScaleFontSizesCheckBox);
    connect(showBoundsCheckBox, &QCheckBox::toggled, this, &W::setShowBoundsCheckBox);
}

// Turns each row of the table into help text and stores it as the What's This text of the widgets
// listed with it. A label and its control share a row, so both give the same help.
void QCanvasToolsTextToolWidget::initTooltips() {
    if (out) *out << "QCanvasToolsTextToolWidget::initTooltips" << std::endl;
    struct Row {
        const char* title;
        const char* text;
        std::vector<QWidget*> widgets;
    };
    const Row rows[] = {
        {"Font Family",
         "The Typeface's 'Font Family' used by selected or new text.\n\nSelect via popup menu or enter 'font family' "
         "name in the text field.",
         {fontLabel, fontComboBox}},
        {"Font Style", "The Typeface's 'Font Family Style' used by selected or new text.", {styleLabel, styleComboBox}},
        {"Size",
         "The Type size used by selected or new text.\n\nSize in 'Point' units. Default 'Points = Pixels' and "
         "'72pt/inch'.\n\nSelect via popup menu or enter size in the text field.",
         {sizeLabel, sizeComboBox}},
        {"Baseline Shift", "Move type up/down from line's natural baseline.", {baselineLabel, baselineDoubleSpinBox}},
        {"Leading",
         "Adjust the space between lines of text.\n\n'Auto' uses global paragraph leading setting.",
         {leadingLabel_2, leadingComboBox}},
        {"Kerning", "Adjusts the space between 2 letters.", {kerningLabel, kerningComboBox}},
        {"Tracking",
         "Adjust the spacing equally between all letters or words selected.",
         {trackingLabel, trackingComboBox}},
        {"Faux Style Options",
         "Adjust style options.\n\nSome options may not function for all font files.",
         {styleLabel_2}},
        {"Faux Bold",
         "Additionally embolden type.\n\nMay not function for all font files and disable other font options.",
         {fauxBoldToolButton}},
        {"Faux Italic",
         "Additionally italicise type.\n\nMay not function for all font files and disable other font options.",
         {fauxItalicToolButton}},
        {"All Caps", "Capitalise all text.", {allCapsToolButton}},
        {"Small Caps", "Capitalise lowercase text, retaining smaller letter size.", {smallCapsToolButton}},
        {"Superscript", "Superscript text.", {superscriptToolButton}},
        {"Subscript", "Subscript text.", {subscriptToolButton}},
        {"Underline", "Underline text.", {underlineToolButton}},
        {"Strikethrough", "Strikethrough text.", {strikethroughToolButton}},
        {"Colour",
         "Adjust colour and opacity percentage.\n\nDrag/click colour swatch to adjust.\n\n'From Current' sets text "
         "colour from current 'Canvas Tools Colour'.",
         {colourLabel, colorSwatchViewFrame, opacitySpinBox, fromCurrentColorToolButton}},
        {"Align",
         "Align text 'Left/Centre/Right' of text origin point.",
         {alignLabel, alignLeftToolButton, alignCenterToolButton, alignRightToolButton}},
        {"Indent Left Margin", "Add space at start of paragraph.", {leftLabel, leftDoubleSpinBox}},
        {"Indent Right Margin", "Add space at end of paragraph.", {rightLabel, rightDoubleSpinBox}},
        {"Space Before Paragraph", "Add space above the paragraph.", {topLabel, topDoubleSpinBox}},
        {"Space After Paragraph", "Add space after the paragraph.", {bottomLabel, bottomDoubleSpinBox}},
        {"Auto Leading",
         "Line spacing for all paragraphs when using 'Auto' character Leading style.",
         {autoLeadingLabel, autoLeadingSpinBox}},
    };
    QString html;
    for (const Row& row : rows) {
        toolTipHtml(html, tr(row.title), tr(row.text), tr("Canvas_Text"));
        for (QWidget* widget : row.widgets) widget->setWhatsThis(html);
    }
}

// Walks from the application through project, panel and canvas to the current layer and gives null
// as soon as a step is missing or the layer is not a text layer. The result is what
// getTempReplaceLayer supplies for the panel and layer ids, not the canvas's own pointer, so edits
// must go through this method to reach the right object.
std::shared_ptr<Layer> QCanvasToolsTextToolWidget::currentTextLayer() {
    Application* app = Application::current();
    Project* project = app ? app->project() : nullptr;
    if (!project) return nullptr;
    std::shared_ptr<Panel> panel = project->currentPanel();
    if (!panel) return nullptr;
    Canvas* canvas = panel->canvas(false);
    if (!canvas) return nullptr;
    std::shared_ptr<Layer> layer = canvas->getCurrentLayer();
    if (!layer || layer->type() != LayerType::Text) return nullptr;
    return project->getTempReplaceLayer(panel->uuid(), layer->uuid(), true);
}

// Looked up anew on each call and not cached, because the current layer can change between two
// slots. Null means there is no text to edit, and callers must test for it.
std::shared_ptr<LayerText> QCanvasToolsTextToolWidget::currentLayerText() {
    std::shared_ptr<Layer> layer = currentTextLayer();
    return layer ? layer->layerText() : nullptr;
}

// Gives the factor between stored and shown point sizes: shown is stored times the factor, stored
// is entered divided by it. With the option on and a text scaled to 200 % vertically, a stored 24
// shows as 48, and typing 48 stores 24 again. It is 1 when the option is off or there is no text
// layer.
float QCanvasToolsTextToolWidget::fontSizeScale() {
    const auto& settings = Application::current()->canvasToolsSettings();
    if (!settings || !settings->textScaleFontSizes()) return 1.0f;
    std::shared_ptr<LayerText> text = currentLayerText();
    if (!text) return 1.0f;
    // A copy, because the extraction below removes scale and shear from the matrix it is called
    // on.
    G3D::Matrix2D m = text->transform();
    G3D::Vector2 scale;
    float shear = 0.0f;
    // A flattened transform does not decompose, so the factor is never 0.
    return m.extractAndRemoveScalingAndShear(scale, shear) ? scale.y : 1.0f;
}

// Warns about substituted fonts and imported text, each at most once per layer while this widget
// lives. The two sets of layer ids remember what has been reported.
void QCanvasToolsTextToolWidget::showNotices() {
    std::shared_ptr<Layer> layer = currentTextLayer();
    if (!layer) return;
    Workspace* workspace = Application::current()->workspace();
    std::shared_ptr<LayerText> text = layer->layerText();
    const std::string uuid = layer->uuid();
    const QString label = QString::fromStdString(layer->label());
    // The id is stored only after fonts were found missing. A layer whose fonts are all present is
    // therefore checked again at each refresh, and a missing font added to it later is still
    // reported.
    if (!missingFontsNotified.count(uuid) && text) {
        std::deque<std::string> names;
        if (layerTextRenderer->missingFontsCheck(text, names)) {
            QString message = tr("The following 'Fonts' use by this 'Layer Text' are not avalible.\nA substitute "
                                 "'Font' will be used.\n\nLayer:\n") +
                              "\"" + label + tr("\"\n\nFonts:\n");
            for (const std::string& name : names) message += "\"" + QString::fromStdString(name) + "\"\n";
            if (workspace)
                workspace->showMessage(1, (productName() + tr(": Missing Fonts")).toStdString(), message.toStdString());
            missingFontsNotified.insert(uuid);
        }
    }
    // An apiVersion above 99 is the mark of imported text: 100 brings up the notice, 99 does not.
    if (!importedTextNotified.count(uuid) && text && int(text->apiVersion()) > 99) {
        const QString message = tr("The 'Layer Text' was imported from a 'PSD' file'.\nAdvanced text options may not "
                                   "render as expected.\n\nLayer:\n") +
                                "\"" + label + tr("\"");
        if (workspace)
            workspace->showMessage(1, (productName() + tr(": Imported 'Text Layer'")).toStdString(),
                                   message.toStdString());
        // Stored even if there was no workspace to show the message, so the notice is not repeated
        // later.
        importedTextNotified.insert(uuid);
    }
}

// Refreshes the open tab from the current text or settings. Hidden pages are skipped, so their
// controls may hold old values until the next call while visible.
void QCanvasToolsTextToolWidget::updateUI() {
    if (!isVisible()) return;
    // Enabled first because a tab update disables the whole page when it finds no sheet to show.
    // Without this line the page would stay disabled after a sheet becomes available.
    setEnabled(true);
    showNotices();
    switch (tabWidget->currentIndex()) {
        case 0: updateCharacterTab(); break;
        case 1: updateParagraphTab(); break;
        case 2: updateTransformTab(); break;
        default: break;
    }
}

// Shows the character style of the selection. The first sheet supplies the values, and the others
// are compared with it to find the fields to leave blank. Signals are blocked throughout, so
// showing a style does not edit it.
void QCanvasToolsTextToolWidget::updateCharacterTab() {
    const auto& settings = Application::current()->canvasToolsSettings();
    std::shared_ptr<LayerText> text = currentLayerText();
    std::vector<CharacterSheet> sheets;
    if (text && hasSelection(*settings)) {
        std::deque<int> indices;
        text->characterStylesAtSelection(settings->textSelectionStart(), settings->textSelectionEnd(), indices);
        const auto& all = text->characterStyleSheets();
        // Indices that are out of range or point to an empty slot are dropped here, so the code
        // below can dereference each sheet in the list.
        for (int i : indices)
            if (i >= 0 && i < int(all.size()) && all[size_t(i)]) sheets.push_back(all[size_t(i)]);
    }
    // With no selection, or none that yields a sheet, the page shows the current style from the
    // settings, the same fallback characterStyleSheetsToEdit uses. The two must agree, or the user
    // would edit a different sheet from the one shown.
    if (sheets.empty() && settings->textCurrentCharacterStyleSheet())
        sheets.push_back(settings->textCurrentCharacterStyleSheet());
    if (sheets.empty()) {
        setEnabled(false);
        return;
    }
    const CharacterStyleSheet& first = *sheets.front();
    // The font comes from the text's font set if possible. Without a text, or with an index it
    // can't resolve, the current font in the settings is used.
    auto [family, style] = familyStyle(text.get(), first);
    if (family.empty() && settings->textCurrentFont())
        std::tie(family, style) = settings->textCurrentFont()->splitToFamilyStyle();
    G3D::Color4 firstFill;
    first.fillColor(firstFill);
    // These eight flags cover the fields that can show a mixed selection. The other controls, such
    // as faux bold, caps, baseline shift and kerning, show the first sheet's value even if later
    // sheets differ.
    bool mixedFamily = false, mixedStyle = false, mixedSize = false, mixedLeading = false, mixedAuto = false,
         mixedTracking = false, mixedRgb = false, mixedAlpha = false;
    // Starts at 1 because sheet 0 is the reference; a single sheet leaves all the flags false.
    // Sizes of 12, 12 and 18 set mixedSize at the third sheet, and the size field is then blank.
    for (size_t i = 1; i < sheets.size(); ++i) {
        const CharacterStyleSheet& s = *sheets[i];
        const auto pair = familyStyle(text.get(), s);
        mixedFamily |= pair.first != family;
        mixedStyle |= pair.second != style;
        mixedSize |= s.fontSize() != first.fontSize();
        mixedLeading |= s.leading() != first.leading();
        mixedAuto |= s.autoLeading() != first.autoLeading();
        mixedTracking |= s.tracking() != first.tracking();
        G3D::Color4 fill;
        s.fillColor(fill);
        mixedRgb |= fill.r != firstFill.r || fill.g != firstFill.g || fill.b != firstFill.b;
        mixedAlpha |= fill.a != firstFill.a;
    }
    // Applied to size, baseline shift and leading, which are in points. Tracking is shown as
    // stored.
    const float m = fontSizeScale();

    const QString wantedFamily = QString::fromStdString(family);
    const QString wantedStyle = QString::fromStdString(style);
    // applyFont removes the spaces when it builds a font name, so a stored family need not be
    // spelled like the installed one. The match gives the installed spelling, which the font and
    // style lists need, or an empty string.
    QString f = TextToolRules::matchInstalledName(QFontDatabase::families(), wantedFamily);
    // A font that is not installed is drawn in a stand-in's face (Arial in
    // Liberation Sans): show that family rather than the list's first.
    if (f.isEmpty() && !family.empty())
        f = TextFontResolver::shared().resolve(style.empty() ? family : family + "-" + style).font.family();
    if (out) *out << "Family: " << family << " -> " << f.toStdString() << " Style: " << style << std::endl;
    {
        const QSignalBlocker block(fontComboBox);
        fontComboBox->setCurrentFont(QFont(f));
        if (mixedFamily) fontComboBox->setCurrentText(QString());
    }
    {
        // The style list depends on the family and is rebuilt at each refresh. Its signals must be
        // blocked, since clearing and refilling it would otherwise report new current styles and
        // apply them as fonts.
        const QStringList styles = QFontDatabase::styles(f);
        const QString s = TextToolRules::matchInstalledName(styles, wantedStyle);
        const QSignalBlocker block(styleComboBox);
        styleComboBox->clear();
        styleComboBox->addItems(styles);
        // -1 stands for mixed styles or a style the family lacks. An empty row is then added at
        // the end and made current, so the box looks blank instead of naming a style the text
        // doesn't have.
        const int index = mixedStyle ? -1 : int(styles.indexOf(s));
        if (index < 0 || s.isEmpty()) {
            styleComboBox->addItem(QString());
            styleComboBox->setCurrentIndex(styleComboBox->count() - 1);
        } else {
            styleComboBox->setCurrentIndex(index);
        }
    }
    setText(sizeComboBox, mixedSize ? QString() : TextToolRules::formatPoints(first.fontSize() * m) + " pt");
    setValue(baselineDoubleSpinBox, first.baselineShift() * m);
    // The mixed case is tested first: with one automatic and one fixed sheet, the first sheet's
    // mode would be wrong for the other, so the field is blank. After that "Auto" wins over the
    // stored number, which has no effect while automatic leading is on.
    if (mixedAuto)
        setText(leadingComboBox, QString());
    else if (first.autoLeading())
        setText(leadingComboBox, "Auto");
    else
        setText(leadingComboBox, mixedLeading ? QString() : TextToolRules::formatPoints(first.leading() * m) + " pt");
    setText(trackingComboBox, mixedTracking ? QString() : QString::number(first.tracking()));
    {
        const QSignalBlocker block(kerningComboBox);
        // Row 1 stands for manual kerning of exactly 0; everything else shows row 0.
        kerningComboBox->setCurrentIndex(!first.autoKerning() && first.kerning() == 0 ? 1 : 0);
    }
    {
        // Mixed colours are shown as black. If the swatch were to report that as a change,
        // setColorFillSwatchWidget would paint the whole selection black.
        const QSignalBlocker block(colorSwatch);
        *textColor = mixedRgb ? G3D::Color3(0, 0, 0) : G3D::Color3(firstFill.r, firstFill.g, firstFill.b);
        colorSwatch->updateColor();
    }
    // Alpha from 0 to 1 becomes a percentage with the fraction dropped, so 0.505 shows as 50.
    // Mixed alphas show 100.
    setValue(opacitySpinBox, mixedAlpha ? 100 : int(firstFill.a * 100.0f));
    setValue(fauxBoldToolButton, first.fauxBold());
    setValue(fauxItalicToolButton, first.fauxItalic());
    setValue(underlineToolButton, first.underline());
    setValue(strikethroughToolButton, first.strikethrough());
    // All caps and small caps are two values of one property, so at most one of the two buttons is
    // checked. The same holds for superscript and subscript below.
    setValue(allCapsToolButton, first.fontCaps() == FontCaps::AllCaps);
    setValue(smallCapsToolButton, first.fontCaps() == FontCaps::SmallCaps);
    setValue(superscriptToolButton, first.fontBaseline() == FontBaseline::Superscript);
    setValue(subscriptToolButton, first.fontBaseline() == FontBaseline::Subscript);
}

// Shows the first usable paragraph sheet of the selection, or the current one from the settings.
// Unlike the Character tab it doesn't look for differences, so a selection over several paragraphs
// shows the values of the first.
void QCanvasToolsTextToolWidget::updateParagraphTab() {
    const auto& settings = Application::current()->canvasToolsSettings();
    std::shared_ptr<LayerText> text = currentLayerText();
    ParagraphSheet sheet;
    if (text && hasSelection(*settings)) {
        std::deque<int> indices;
        text->paragraphStylesAtSelection(settings->textSelectionStart(), settings->textSelectionEnd(), indices);
        const auto& all = text->paragraphStyleSheets();
        for (int i : indices)
            if (i >= 0 && i < int(all.size()) && all[size_t(i)]) {
                sheet = all[size_t(i)];
                break;
            }
    }
    if (!sheet) sheet = settings->textCurrentParagraphStyleSheet();
    if (!sheet) {
        setEnabled(false);
        return;
    }
    // Each button is compared on its own, so a justification other than these three leaves all of
    // them unchecked.
    setValue(alignLeftToolButton, sheet->justification() == TextAlignment::Left);
    setValue(alignCenterToolButton, sheet->justification() == TextAlignment::Center);
    setValue(alignRightToolButton, sheet->justification() == TextAlignment::Right);
    setValue(leftDoubleSpinBox, sheet->startIndent());
    setValue(rightDoubleSpinBox, sheet->endIndent());
    setValue(topDoubleSpinBox, sheet->spaceBefore());
    setValue(bottomDoubleSpinBox, sheet->spaceAfter());
    // The stored factor is shown as a percentage, 1.2 as 120; setAutoLeadingSpinBox does the
    // reverse.
    setValue(autoLeadingSpinBox, int(sheet->autoLeadingValue() * 100.0f));
}

// Splits the text's matrix into the numbers the boxes show, the counterpart of applyTransform.
// Without a text the boxes show the neutral values, 100 % scale and 0 for the rest, and are
// disabled.
void QCanvasToolsTextToolWidget::updateTransformTab() {
    std::shared_ptr<LayerText> text = currentLayerText();
    double sx = 100, sy = 100, shearValue = 0, degrees = 0, x = 0, y = 0;
    if (text) {
        G3D::Matrix2D m = text->transform();
        G3D::Vector2 scale;
        float shear = 0.0f;
        // If the matrix can't be decomposed, scale stays at 100 and shear at 0. On success both
        // are taken out of m, so the rotation read below comes from what remains; reading it
        // earlier would mix scale and shear into the angle.
        if (m.extractAndRemoveScalingAndShear(scale, shear)) {
            sx = scale.x * 100.0;
            sy = scale.y * 100.0;
            shearValue = shear;
        }
        float radians = 0.0f;
        m.rotation(radians);
        // Converts radians to degrees, so 1.5708 shows as about 90.
        degrees = radians * 180.0 / 3.1415927;
        G3D::Vector2 t;
        m.translate(t);
        x = t.x;
        y = t.y;
    }
    const std::pair<QDoubleSpinBox*, double> values[] = {
        {positionXDoubleSpinBox, x}, {positionYDoubleSpinBox, y},    {scaleXDoubleSpinBox, sx},
        {scaleYDoubleSpinBox, sy},   {rotateDoubleSpinBox, degrees}, {shearDoubleSpinBox, shearValue}};
    for (const auto& [box, value] : values) {
        // Signals must stay off while the boxes are filled: applyTransform reads all six together,
        // and half refreshed boxes would give it a mixture of two transforms.
        setValue(box, value);
        box->setEnabled(bool(text));
    }
    if (const auto& settings = Application::current()->canvasToolsSettings()) {
        setValue(scaleFontSizesCheckBox, settings->textScaleFontSizes());
        setValue(showBoundsCheckBox, settings->textShowBoundaries());
    }
}

// Gives the sheets an edit has to change. It differs from the lookup in updateCharacterTab by
// calling characterStyleGetOrSplitAtSelection, which may change the text's styles, so use it for
// edits and not for display. The pointers refer to the text's own sheets, so writing to them
// changes the text directly.
std::vector<QCanvasToolsTextToolWidget::CharacterSheet> QCanvasToolsTextToolWidget::characterStyleSheetsToEdit() {
    const auto& settings = Application::current()->canvasToolsSettings();
    std::vector<CharacterSheet> sheets;
    std::shared_ptr<LayerText> text = currentLayerText();
    if (text && hasSelection(*settings)) {
        std::deque<int> indices;
        text->characterStyleGetOrSplitAtSelection(settings->textSelectionStart(), settings->textSelectionEnd(),
                                                  indices);
        // Read after the call above, because its indices refer to the list as that call leaves it.
        const auto& all = text->characterStyleSheets();
        for (int i : indices)
            if (i >= 0 && i < int(all.size()) && all[size_t(i)]) sheets.push_back(all[size_t(i)]);
    }
    if (sheets.empty() && settings->textCurrentCharacterStyleSheet())
        sheets.push_back(settings->textCurrentCharacterStyleSheet());
    return sheets;
}

// The paragraph counterpart of characterStyleSheetsToEdit, with the same filtering of indices and
// the same fallback to the settings. An empty result means there is nothing to edit.
std::vector<QCanvasToolsTextToolWidget::ParagraphSheet> QCanvasToolsTextToolWidget::paragraphStyleSheetsToEdit() {
    const auto& settings = Application::current()->canvasToolsSettings();
    std::vector<ParagraphSheet> sheets;
    std::shared_ptr<LayerText> text = currentLayerText();
    if (text && hasSelection(*settings)) {
        std::deque<int> indices;
        text->paragraphStyleGetOrSplitAtSelection(settings->textSelectionStart(), settings->textSelectionEnd(),
                                                  indices);
        const auto& all = text->paragraphStyleSheets();
        for (int i : indices)
            if (i >= 0 && i < int(all.size()) && all[size_t(i)]) sheets.push_back(all[size_t(i)]);
    }
    if (sheets.empty() && settings->textCurrentParagraphStyleSheet())
        sheets.push_back(settings->textCurrentParagraphStyleSheet());
    return sheets;
}

// Marks the text before updating the layer, so that the update already finds it in need of a
// redraw. Pass false for `refresh` from a field the user types in: a refresh after the first digit
// of "12" would turn the field into "1 pt" in mid-entry.
void QCanvasToolsTextToolWidget::notify(bool refresh) {
    if (std::shared_ptr<LayerText> text = currentLayerText()) text->setNeedsRedraw(true);
    Application::current()->updateCurrentLayer();
    if (refresh) updateUI();
}

// Applies `change` to each sheet to edit. The function must return true only if it altered the
// sheet; if none reports a change, redraw and refresh are skipped.
void QCanvasToolsTextToolWidget::editCharacters(const std::function<bool(CharacterStyleSheet&)>& change, bool refresh) {
    bool changed = false;
    // The |= operator doesn't short-circuit, so sheets after the first changed one are still
    // visited.
    for (const CharacterSheet& sheet : characterStyleSheetsToEdit()) changed |= change(*sheet);
    if (changed) notify(refresh);
}

// Same contract as editCharacters, for paragraph sheets: `change` reports whether it did anything,
// and one true is enough for a redraw.
void QCanvasToolsTextToolWidget::editParagraphs(const std::function<bool(ParagraphStyleSheet&)>& change, bool refresh) {
    bool changed = false;
    for (const ParagraphSheet& sheet : paragraphStyleSheetsToEdit()) changed |= change(*sheet);
    if (changed) notify(refresh);
}

// updateUI fills only the open tab, so a tab that has just been opened holds old values and needs
// a refresh.
void QCanvasToolsTextToolWidget::setTabWidget(int) { updateUI(); }

// Takes a size in stored points, already divided by fontSizeScale. Both limits are exclusive, and
// the negated test also turns away a value that is not a number.
void QCanvasToolsTextToolWidget::applySize(float v) {
    if (!(v > 0.5f && v < 9999.0f)) return;
    editCharacters(
        [v](CharacterStyleSheet& s) {
            if (s.fontSize() == v) return false;
            // Equal sizes were skipped above, so setting the size the sheet already has causes no
            // redraw.
            s.setFontSize(v);
            return true;
        },
        false);
}

// Text that is not a plain number, such as "Other", converts to 0, which applySize rejects. With a
// factor of 2, typing 36 stores 18.
void QCanvasToolsTextToolWidget::setSizeComboBox(const QString& text) { applySize(text.toFloat() / fontSizeScale()); }

// A list choice is a finished entry, so unlike the typing slot this one refreshes the page, which
// rewrites the field in its standard form with the unit.
void QCanvasToolsTextToolWidget::setSizeComboBox(int index) {
    applySize(TextToolRules::sizeForIndex(index) / fontSizeScale());
    updateUI();
}

// Expects stored points, like applySize, but with a lower limit of 0.1. Values outside the limits
// change neither the leading nor the mode.
void QCanvasToolsTextToolWidget::applyLeading(float v, bool autoLeading) {
    if (!(v > 0.1f && v < 9999.0f)) return;
    editCharacters(
        [v, autoLeading](CharacterStyleSheet& s) {
            if (s.leading() == v && s.autoLeading() == autoLeading) return false;
            // Switching to automatic leaves the sheet's stored leading as it was; only a fixed
            // leading overwrites it.
            s.setAutoLeading(autoLeading);
            if (!autoLeading) s.setLeading(v);
            return true;
        },
        false);
}

// Typed points are divided by the transform's factor, as for the size: 30 at a factor of 2 stores
// 15. The page isn't refreshed, so typing goes on undisturbed.
void QCanvasToolsTextToolWidget::setLeadingComboBox(const QString& text) {
    applyLeading(text.toFloat() / fontSizeScale(), text.toLower() == "auto");
}

// Row 0 is the "Auto" entry; the rows after it are sizes, in the same positions as in the size
// list.
void QCanvasToolsTextToolWidget::setLeadingComboBox(int index) {
    applyLeading(TextToolRules::sizeForIndex(index) / fontSizeScale(), index == 0);
    updateUI();
}

// Row 0 turns automatic kerning on and keeps the stored kerning, row 1 sets manual kerning of 0.
// Another index, such as -1 for no current row, changes nothing.
void QCanvasToolsTextToolWidget::setKerningComboBox(int index) {
    if (index == 0)
        editCharacters(
            [](CharacterStyleSheet& s) {
                if (s.autoKerning()) return false;
                s.setAutoKerning(true);
                return true;
            },
            false);
    else if (index == 1)
        editCharacters(
            [](CharacterStyleSheet& s) {
                // Both properties are tested, since a sheet with manual kerning other than 0 still
                // has to be changed.
                if (!s.autoKerning() && s.kerning() == 0) return false;
                s.setAutoKerning(false);
                s.setKerning(0);
                return true;
            },
            false);
}

// Shared by the two tracking slots; the result follows the contract of editCharacters.
static bool applyTracking(CharacterStyleSheet& s, int t) {
    if (s.tracking() == t) return false;
    s.setTracking(t);
    return true;
}

void QCanvasToolsTextToolWidget::setTrackingComboBox(const QString& text) {
    // Unreadable text converts to 0, and 0 is a valid tracking. Typing "-20" therefore sets 0 at
    // the minus sign, then -2, then -20.
    const int t = text.toInt(nullptr, 10);
    if (t < -200 || t > 200) return;
    editCharacters([t](CharacterStyleSheet& s) { return applyTracking(s, t); }, false);
}

void QCanvasToolsTextToolWidget::setTrackingComboBox(int index) {
    int t = 0;
    // t is used only if the index stands for a tracking value. The refresh below runs in either
    // case and puts the sheet's real value back into the field.
    if (TextToolRules::trackingForIndex(index, t))
        editCharacters([t](CharacterStyleSheet& s) { return applyTracking(s, t); }, false);
    updateUI();
}

// Doesn't use editCharacters, because the cases differ here. Without a text layer nothing changes;
// with a text but no selection only the current sheet in the settings takes the shift, without a
// redraw; with a selection the differing sheets are changed and the text is marked.
void QCanvasToolsTextToolWidget::setBaselineDoubleSpinBox(double value) {
    const float b = float(value / fontSizeScale());
    // The box stops at 999, but dividing by a small factor can go far beyond that: 999 at a factor
    // of 0.05 is 19980 and is rejected.
    if (!(b > -9999.0f && b < 9999.0f)) return;
    std::shared_ptr<LayerText> text = currentLayerText();
    if (!text) return;
    const auto& settings = Application::current()->canvasToolsSettings();
    if (!hasSelection(*settings)) {
        if (settings->textCurrentCharacterStyleSheet()) settings->textCurrentCharacterStyleSheet()->setBaselineShift(b);
        return;
    }
    std::deque<int> indices;
    text->characterStyleGetOrSplitAtSelection(settings->textSelectionStart(), settings->textSelectionEnd(), indices);
    const auto& all = text->characterStyleSheets();
    for (int i : indices)
        if (i >= 0 && i < int(all.size()) && all[size_t(i)] && all[size_t(i)]->baselineShift() != b) {
            all[size_t(i)]->setBaselineShift(b);
            text->setNeedsRedraw(true);
        }
    Application::current()->updateCurrentLayer();
}

// A check button's slot: the sheets whose flag differs from `checked` take it.
void QCanvasToolsTextToolWidget::editFlag(bool checked, bool (*is)(const CharacterStyleSheet&),
                                          void (*set)(CharacterStyleSheet&, bool)) {
    // Sheets that already have the wanted state are skipped, so a mixed selection ends up uniform.
    // The refresh matters for buttons that share a property: checking All Caps on small caps text
    // must also uncheck Small Caps. `is` and `set` are plain function pointers, so the lambdas
    // passed in can't capture anything.
    editCharacters(
        [=](CharacterStyleSheet& s) {
            if (is(s) == checked) return false;
            set(s, checked);
            return true;
        },
        true);
}

void QCanvasToolsTextToolWidget::setFauxBoldToolButton(bool checked) {
    editFlag(
        checked, [](const CharacterStyleSheet& s) { return s.fauxBold(); },
        [](CharacterStyleSheet& s, bool on) { s.setFauxBold(on); });
}

void QCanvasToolsTextToolWidget::setFauxItalicButton(bool checked) {
    editFlag(
        checked, [](const CharacterStyleSheet& s) { return s.fauxItalic(); },
        [](CharacterStyleSheet& s, bool on) { s.setFauxItalic(on); });
}

void QCanvasToolsTextToolWidget::setUnderlineToolButton(bool checked) {
    editFlag(
        checked, [](const CharacterStyleSheet& s) { return s.underline(); },
        [](CharacterStyleSheet& s, bool on) { s.setUnderline(on); });
}

void QCanvasToolsTextToolWidget::setStrikethroughToolButton(bool checked) {
    editFlag(
        checked, [](const CharacterStyleSheet& s) { return s.strikethrough(); },
        [](CharacterStyleSheet& s, bool on) { s.setStrikethrough(on); });
}

// Checking replaces small caps, as both are values of fontCaps. Unchecking resets only the sheets
// that are in all caps; in a mixed selection a small caps sheet stays as it is.
void QCanvasToolsTextToolWidget::setAllCapsToolButton(bool checked) {
    editFlag(
        checked, [](const CharacterStyleSheet& s) { return s.fontCaps() == FontCaps::AllCaps; },
        [](CharacterStyleSheet& s, bool on) { s.setFontCaps(on ? FontCaps::AllCaps : FontCaps::Normal); });
}

// Mirrors the All Caps slot: on overwrites all caps, off returns small caps sheets to normal and
// leaves others alone.
void QCanvasToolsTextToolWidget::setSmallCapsToolButton(bool checked) {
    editFlag(
        checked, [](const CharacterStyleSheet& s) { return s.fontCaps() == FontCaps::SmallCaps; },
        [](CharacterStyleSheet& s, bool on) { s.setFontCaps(on ? FontCaps::SmallCaps : FontCaps::Normal); });
}

// Works on fontBaseline, which is separate from the baseline shift in points, so the two can be
// combined. Checking it replaces subscript.
void QCanvasToolsTextToolWidget::setSuperscriptToolButton(bool checked) {
    editFlag(
        checked, [](const CharacterStyleSheet& s) { return s.fontBaseline() == FontBaseline::Superscript; },
        [](CharacterStyleSheet& s, bool on) {
            s.setFontBaseline(on ? FontBaseline::Superscript : FontBaseline::Normal);
        });
}

void QCanvasToolsTextToolWidget::setSubscriptToolButton(bool checked) {
    editFlag(
        checked, [](const CharacterStyleSheet& s) { return s.fontBaseline() == FontBaseline::Subscript; },
        [](CharacterStyleSheet& s, bool on) {
            s.setFontBaseline(on ? FontBaseline::Subscript : FontBaseline::Normal);
        });
}

// Changes just the alpha of the fill, 50 becoming 0.5, so each sheet in a multicoloured selection
// keeps its own colour. There is no refresh, since the value may still be in the middle of being
// typed.
void QCanvasToolsTextToolWidget::setOpacitySpinBox(int value) {
    const float a = float(value) * 0.01f;
    editCharacters(
        [a](CharacterStyleSheet& s) {
            G3D::Color4 fill;
            s.fillColor(fill);
            if (fill.a == a) return false;
            fill.a = a;
            s.setFillColor(fill);
            return true;
        },
        false);
}

// The opposite of the opacity slot: sets red, green and blue and keeps each sheet's own alpha. The
// text is marked only if a sheet changed, but the layer and tool updates run in either case.
void QCanvasToolsTextToolWidget::applyFillRgb(const G3D::Color3& rgb) {
    bool changed = false;
    for (const CharacterSheet& sheet : characterStyleSheetsToEdit()) {
        G3D::Color4 fill;
        sheet->fillColor(fill);
        if (fill.r == rgb.r && fill.g == rgb.g && fill.b == rgb.b) continue;
        sheet->setFillColor(G3D::Color4(rgb, fill.a));
        changed = true;
    }
    if (changed)
        if (std::shared_ptr<LayerText> text = currentLayerText()) text->setNeedsRedraw(true);
    Application::current()->updateCurrentLayer();
    Application::current()->updateTools();
}

// The signal's payload isn't used; the new colour is read from the object the swatch was given in
// the constructor.
void QCanvasToolsTextToolWidget::setColorFillSwatchWidget() { applyFillRgb(*textColor); }

void QCanvasToolsTextToolWidget::setFromCurrentColorToolButton() {
    applyFillRgb(Application::current()->canvasToolsSettings()->currentToolColorRGB());
}

// Applies a family and style to the sheets being edited. A family that isn't installed under
// exactly this name is ignored, so a half typed name in the font box changes nothing.
void QCanvasToolsTextToolWidget::applyFont(const QString& family, const QString& style) {
    if (!QFontDatabase::families().contains(family)) return;
    const QStringList styles = QFontDatabase::styles(family);
    if (styles.isEmpty()) return;
    // Picks the wanted style if the family has it, then "Regular", then the family's first style.
    // Going from a bold face to a family with just "Light" and "Regular" gives "Regular".
    QString used = styles.front();
    if (styles.contains(style))
        used = style;
    else if (styles.contains("Regular"))
        used = "Regular";
    // Builds the stored name without spaces and with a hyphen before the style: "Open Sans" with
    // "Semi Bold" becomes "OpenSans-SemiBold".
    const std::string name = QString(family).remove(' ').toStdString() + "-" + QString(used).remove(' ').toStdString();
    const std::vector<CharacterSheet> sheets = characterStyleSheetsToEdit();
    int index = 0;
    if (std::shared_ptr<LayerText> text = currentLayerText()) {
        // The index is valid only for this text's font set, which gets the font if it isn't there
        // yet. Without a text the font goes into the settings, and the current sheet gets index 0.
        index = text->fontSetGetOrCreateFont(name);
        text->setNeedsRedraw(true);
    } else {
        Application::current()->canvasToolsSettings()->setTextCurrentFont(std::make_shared<LayerTextTypes::Font>(name));
    }
    for (const CharacterSheet& sheet : sheets) sheet->setFontIndex(index);
    // Refreshes at once because the style list has to be rebuilt for the new family.
    updateUI();
    Application::current()->updateCurrentLayer();
}

// Carries the current style name over to the new family; applyFont replaces it if the family has
// no such style.
void QCanvasToolsTextToolWidget::setFontComboBox(const QFont& font) {
    applyFont(font.family(), styleComboBox->currentText());
}

// The family comes from the font box. For a selection of mixed families that box is blank,
// applyFont finds no such family, and the fonts stay as they are.
void QCanvasToolsTextToolWidget::setStyleComboBox(const QString& style) {
    applyFont(fontComboBox->currentText(), style);
}

// The toggled state is not used: unchecking the checked alignment changes
// nothing.
void QCanvasToolsTextToolWidget::applyAlignment(TextAlignment alignment) {
    // The refresh after a change unchecks the two other alignment buttons, which aren't tied
    // together in any button group.
    editParagraphs(
        [alignment](ParagraphStyleSheet& s) {
            if (s.justification() == alignment) return false;
            s.setJustification(alignment);
            return true;
        },
        true);
}

void QCanvasToolsTextToolWidget::setAlignLeftToolButton(bool) { applyAlignment(TextAlignment::Left); }
void QCanvasToolsTextToolWidget::setAlignCenterToolButton(bool) { applyAlignment(TextAlignment::Center); }
void QCanvasToolsTextToolWidget::setAlignRightToolButton(bool) { applyAlignment(TextAlignment::Right); }

// Generates the slot for one paragraph distance. Values are stored as entered, without
// fontSizeScale, and updateParagraphTab shows them the same way; scaling must be added in both
// places or neither.
#define QUILL_SPACING_SLOT(SLOT, GET, SET)                                                                             \
    void QCanvasToolsTextToolWidget::SLOT(double value) {                                                              \
        const float v = float(value);                                                                                  \
        editParagraphs(                                                                                                \
            [v](ParagraphStyleSheet& s) {                                                                              \
                if (s.GET() == v) return false;                                                                        \
                s.SET(v);                                                                                              \
                return true;                                                                                           \
            },                                                                                                         \
            true);                                                                                                     \
    }
// GET and SET have to name the same property, because the getter decides whether the setter runs.
QUILL_SPACING_SLOT(setLeftDoubleSpinBox, startIndent, setStartIndent)
QUILL_SPACING_SLOT(setRightDoubleSpinBox, endIndent, setEndIndent)
QUILL_SPACING_SLOT(setTopDoubleSpinBox, spaceBefore, setSpaceBefore)
QUILL_SPACING_SLOT(setBottomDoubleSpinBox, spaceAfter, setSpaceAfter)
#undef QUILL_SPACING_SLOT

void QCanvasToolsTextToolWidget::setAutoLeadingSpinBox(int value) {
    // A percentage becomes the stored factor, so 120 gives 1.2.
    const float factor = float(value) / 100.0f;
    if (std::shared_ptr<LayerText> text = currentLayerText()) {
        // Auto leading is one setting of the whole text.
        for (const ParagraphSheet& sheet : text->paragraphStyleSheets())
            if (sheet) sheet->setAutoLeadingValue(factor);
        // Marked without comparing old and new values, unlike the slots that go through
        // editParagraphs.
        text->setNeedsRedraw(true);
        Application::current()->updateCurrentLayer();
    } else if (const auto& sheet = Application::current()->canvasToolsSettings()->textCurrentParagraphStyleSheet()) {
        // With no text layer, the current sheet in the settings takes the factor, and there is
        // nothing to redraw.
        sheet->setAutoLeadingValue(factor);
    }
}

// Builds a new matrix from all six boxes and replaces the text's transform with it, so nothing
// accumulates over repeated edits. The boxes must hold the current transform beforehand, which
// updateTransformTab sees to; without a text layer nothing happens.
void QCanvasToolsTextToolWidget::applyTransform() {
    std::shared_ptr<LayerText> text = currentLayerText();
    if (!text) return;
    const float x = float(positionXDoubleSpinBox->value());
    const float y = float(positionYDoubleSpinBox->value());
    // Degrees become radians with the sign reversed: 90 in the box gives about -1.5708.
    const float a = float(-(rotateDoubleSpinBox->value() * 3.1415926535898 / 180.0));
    const float s = float(shearDoubleSpinBox->value());
    const float sx = float(scaleXDoubleSpinBox->value() / 100.0);
    const float sy = float(scaleYDoubleSpinBox->value() / 100.0);
    G3D::Matrix2D shear = G3D::Matrix2D::identity();
    // The upper right element moves x in proportion to y: with a shear of 0.5, a point at y = 10
    // shifts by 5 in x.
    shear[0][1] = s;
    // For column vectors the rightmost factor acts first: scale, shear, rotation, then position.
    // With 200 % scale, no shear or rotation and position (10, 20), the point (5, 5) goes to (20,
    // 30). In another order the position itself would be scaled or turned.
    const G3D::Matrix2D m = G3D::Matrix2D(G3D::Matrix2::identity(), G3D::Vector2(x, y)) * G3D::Matrix2D::rotate(a) *
                            shear * G3D::Matrix2D::scale(sx, sy);
    text->setTransform(m);
    text->setNeedsRedraw(true);
}

// Affects how sizes are shown and entered, not the stored sizes. The Character tab picks up the
// new factor when it is next opened, since changing tabs refreshes the page.
void QCanvasToolsTextToolWidget::setScaleFontSizesCheckBox(bool checked) {
    Application::current()->canvasToolsSettings()->setTextScaleFontSizes(checked);
}

void QCanvasToolsTextToolWidget::setShowBoundsCheckBox(bool checked) {
    Application::current()->canvasToolsSettings()->setTextShowBoundaries(checked);
    // The text itself hasn't changed, so it isn't marked for redraw; the layer update is there to
    // let the new setting show.
    Application::current()->updateCurrentLayer();
}
