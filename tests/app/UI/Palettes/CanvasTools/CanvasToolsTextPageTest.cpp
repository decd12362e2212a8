// The text tool's option page on a real text layer: what it shows for a
// selection, what its controls change in the layer's working copy, the
// commit of that copy as one undoable edit, and the two notices.
#include "CanvasToolsPaletteFixture.h"
#include "CharacterStyleSheet.h"
#include "Font.h"
#include "Layer.h"
#include "LayerText.h"
#include "ParagraphStyleSheet.h"
#include "PasteImageAndTextCommands.h"
#include "TextFontResolver.h"
#include "UI/Palettes/CanvasTools/QCanvasToolsTextToolWidget.h"
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>

using LayerTextTypes::CharacterStyleSheet;

namespace {

// The tests compare two texts: working() is the copy that the page's controls change, stored() is
// the text of the layer in the panel. They differ from the first edit until commit() hands the
// copy over.
class TextPageTest : public CanvasToolsPaletteTest {
protected:
    // Fonts are registered for the whole process, so once before the first test is enough, and it
    // has to come before a page lists the styles of DejaVu Sans.
    static void SetUpTestSuite() {
        QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    }

    // "Hello World" in two character runs: "Hello" at 12 pt, " World" at
    // 14 pt, both in DejaVu Sans; the layer current, the text tool current.
    void SetUp() override {
        // The layer gets its text and runs and becomes current before the palette is shown, so the
        // page finds a complete text layer at its first refresh.
        Canvas* canvas = panel->canvas(false);
        layer = std::make_shared<Layer>("Caption", LayerType::Text);
        canvas->addLayer(layer, canvas->getLayer(0)->uuid(), false, false);
        LayerText& text = *layer->layerText();
        text.insertText("Hello World", 0, 11, 0);
        const int font = text.fontSetGetOrCreateFont("DejaVuSans");
        // The end of a run is exclusive: 0 to 5 is "Hello", and 5 to 11 starts with the space.
        setRun(text, 0, 5, 12.0f, font);
        setRun(text, 5, 11, 14.0f, font);
        canvas->setCurrentLayer(layer, true);
        showPalette();
        makeCurrent(CanvasToolMode::Text);
        page = dynamic_cast<QCanvasToolsTextToolWidget*>(palette->toolPage(CanvasToolMode::Text));
        ASSERT_TRUE(page && page->isVisible());
    }

    // Splitting first makes the runs end exactly at start and end, so text outside the range keeps
    // its style. Each run then gets a changed copy of its sheet, which leaves the old sheet as it
    // was for whoever else holds it.
    static void setRun(LayerText& text, int start, int end, float size, int font) {
        std::deque<int> runs;
        text.characterStyleGetOrSplitAtSelection(start, end, runs);
        for (int index : runs) {
            auto sheet = std::make_shared<CharacterStyleSheet>(*text.characterStyleSheets()[size_t(index)]);
            sheet->setFontSize(size);
            sheet->setFontIndex(font);
            text.setCharacterStyleSheet(index, sheet);
        }
    }

    // The selection lives in the tool settings, not in the page, so writing it changes nothing on
    // show until updateUI reads it.
    void select(int start, int end) {
        settings().setTextSelectionStart(start);
        settings().setTextSelectionEnd(end);
        page->updateUI();
    }
    // The style of the run at a location of the working copy or the layer.
    static const CharacterStyleSheet& runAt(const LayerText& text, int location) {
        // The location leads to the index of its run, and the index to the sheet. The tests use
        // location 0 for "Hello" and 8 for "World". The reference should be used at once, because
        // a later edit may put another sheet in its place.
        return *text.characterStyleSheets()[size_t(text.characterStyleAtLocation(location))];
    }
    std::shared_ptr<LayerText> working() { return QCanvasToolsTextToolWidget::currentLayerText(); }
    // Looked up by its id on each call, so it reads the layer the canvas holds at that moment,
    // also after a commit, an undo or a redo.
    std::shared_ptr<LayerText> stored() { return panel->canvas(false)->getLayer(layer->uuid())->layerText(); }
    // What the text tool does when it completes.
    void commit() {
        // The command takes the working layer, so it has to be made and run before the temporary
        // layers are cleared; after that the edits could no longer be reached. Clearing them lets
        // the next edit start from the committed layer.
        tools.runCommand(std::make_shared<ApplyTextEditCommand>(panel->uuid(), layer->uuid(),
                                                                QCanvasToolsTextToolWidget::currentTextLayer()),
                         "");
        project.project().clearAllTempReplaceLayers();
    }

    std::shared_ptr<Layer> layer;
    QCanvasToolsTextToolWidget* page = nullptr;
};

} // namespace

TEST_F(TextPageTest, StylesAppliedToASelectedRunChangeOnlyThatRunAndCommitAsOneUndoableEdit) {
    // Only the run from 0 to 5 is selected, so location 0 must show each change and location 8
    // none.
    select(0, 5);
    EXPECT_EQ(page->sizeComboBox->currentText(), "12 pt");
    page->sizeComboBox->setCurrentIndex(page->sizeComboBox->findText("30 pt"));
    QTest::mouseClick(page->fauxBoldToolButton, Qt::LeftButton);
    QTest::mouseClick(page->underlineToolButton, Qt::LeftButton);

    EXPECT_FLOAT_EQ(runAt(*working(), 0).fontSize(), 30.0f);
    EXPECT_TRUE(runAt(*working(), 0).fauxBold());
    EXPECT_TRUE(runAt(*working(), 0).underline());
    EXPECT_FLOAT_EQ(runAt(*working(), 8).fontSize(), 14.0f);
    EXPECT_FALSE(runAt(*working(), 8).fauxBold());
    // The edit must mark the working copy for redrawing and announce the layer; otherwise the
    // canvas would go on showing the old text.
    EXPECT_TRUE(working()->needsRedraw());
    EXPECT_GT(app.notifications("updateCurrentLayer"), 0);
    // The layer itself waits for the text tool's commit.
    EXPECT_FLOAT_EQ(runAt(*stored(), 0).fontSize(), 12.0f);
    EXPECT_FALSE(runAt(*stored(), 0).fauxBold());

    commit();
    EXPECT_EQ(tools.newestUndoName(), "Text Edit");
    EXPECT_FLOAT_EQ(runAt(*stored(), 0).fontSize(), 30.0f);
    EXPECT_TRUE(runAt(*stored(), 0).fauxBold());
    EXPECT_FLOAT_EQ(runAt(*stored(), 8).fontSize(), 14.0f);
    // One undo takes back size and bold together, though they came from separate controls: the
    // commit is one command, whatever the number of edits before it.
    tools.undoCommand();
    EXPECT_FLOAT_EQ(runAt(*stored(), 0).fontSize(), 12.0f);
    EXPECT_FALSE(runAt(*stored(), 0).fauxBold());
    tools.redoCommand();
    // The underline comes back with the redo as well, so the command holds all three edits.
    EXPECT_TRUE(runAt(*stored(), 0).underline());
}

// Choosing the list entry last chosen, after a refresh showed another
// selection's size, still applies it to the new selection.
TEST_F(TextPageTest, TheEntryChosenLastAppliesAgainAfterARefresh) {
    select(0, 5);
    page->sizeComboBox->setCurrentIndex(page->sizeComboBox->findText("30 pt"));
    ASSERT_FLOAT_EQ(runAt(*working(), 0).fontSize(), 30.0f);
    select(6, 11);
    EXPECT_EQ(page->sizeComboBox->currentText(), "14 pt");
    // A combo box signals a change of index only when the index differs. The refresh must
    // therefore have moved it off "30 pt" when it showed "14 pt", or this choice would be silent.
    page->sizeComboBox->setCurrentIndex(page->sizeComboBox->findText("30 pt"));
    EXPECT_FLOAT_EQ(runAt(*working(), 8).fontSize(), 30.0f);
}

TEST_F(TextPageTest, SelectionOverRunsShowsTheirCommonValuesAndBlanksMixedOnes) {
    // The selection covers 12 pt and 14 pt, so there is no common size to show.
    select(0, 11);
    EXPECT_EQ(page->sizeComboBox->currentText(), "");
    select(6, 11);
    EXPECT_EQ(page->sizeComboBox->currentText(), "14 pt");
    // A run without a style shows its family's first style, in the order the
    // font database lists them at the time.
    const QStringList styles = QFontDatabase::styles("DejaVu Sans");
    ASSERT_FALSE(styles.isEmpty());
    EXPECT_EQ(page->styleComboBox->currentText(), styles.front());

    // With one size over both runs the box has a common value again, and a fraction is written
    // with two decimals.
    setRun(*working(), 0, 11, 10.5f, 0);
    select(0, 11);
    EXPECT_EQ(page->sizeComboBox->currentText(), "10.50 pt");

    G3D::Color4 red(1, 0, 0, 0.5f);
    std::deque<int> runs;
    working()->characterStyleGetOrSplitAtSelection(0, 5, runs);
    // The colour is set on the sheet itself, past the page, so the controls show it only after the
    // next select.
    working()->characterStyleSheets()[size_t(runs.front())]->setFillColor(red);
    select(0, 11);
    // "Hello" is now red at half opacity and " World" is not, so the page shows full opacity and
    // no red instead of either run's colour. For "Hello" alone it shows the alpha of 0.5 as 50.
    EXPECT_EQ(page->opacitySpinBox->value(), 100);
    EXPECT_FLOAT_EQ(page->textColor->r, 0.0f);
    select(0, 5);
    EXPECT_EQ(page->opacitySpinBox->value(), 50);
    EXPECT_FLOAT_EQ(page->textColor->r, 1.0f);
}

TEST_F(TextPageTest, SizesFollowTheTextsVerticalScaleWhenAsked) {
    // The middle entry of the matrix doubles the height, so the stored 12 pt shows as 24, and a
    // typed 30 is stored as 30 / 2 = 15.
    working()->setTransform(G3D::Matrix2D(1, 0, 0, 0, 2, 0, 0, 0, 1));
    select(0, 5);
    EXPECT_EQ(page->sizeComboBox->currentText(), "24 pt");
    page->sizeComboBox->lineEdit()->clear();
    QTest::keyClicks(page->sizeComboBox->lineEdit(), "30");
    EXPECT_FLOAT_EQ(runAt(*working(), 0).fontSize(), 15.0f);

    // The check box is on the Transform tab, which has to be in front for the mouse click to reach
    // it.
    page->tabWidget->setCurrentIndex(2);
    QTest::mouseClick(page->scaleFontSizesCheckBox, Qt::LeftButton);
    EXPECT_FALSE(settings().textScaleFontSizes());
    page->tabWidget->setCurrentIndex(0);
    // With scaling off the stored 15 shows as it is. The test does not call updateUI here, so the
    // page has to refresh itself on the way.
    EXPECT_EQ(page->sizeComboBox->currentText(), "15 pt");

    // A text flattened to no height has no vertical scale: sizes show as stored.
    page->tabWidget->setCurrentIndex(2);
    // Scaling is switched on again first, so that the zero height, and not the option, decides
    // what shows. Multiplying by that scale would show each size as 0.
    QTest::mouseClick(page->scaleFontSizesCheckBox, Qt::LeftButton);
    ASSERT_TRUE(settings().textScaleFontSizes());
    working()->setTransform(G3D::Matrix2D(1, 0, 0, 0, 0, 0, 0, 0, 1));
    page->tabWidget->setCurrentIndex(0);
    EXPECT_EQ(page->sizeComboBox->currentText(), "15 pt");
}

TEST_F(TextPageTest, TypedValuesOutsideTheirBoundsAreIgnored) {
    select(0, 5);
    // The cases build on each other: a refused entry must leave the value of the case before it.
    // 0.5 and 9999 leave the 12, and 250 leaves the -30 accepted just before. Text that is no
    // number is different for tracking: "abc" stores 0.
    struct Case {
        QComboBox* box;
        const char* text;
        std::function<float()> value;
        float expected;
    } cases[] = {
        {page->sizeComboBox, "0.5", [&] { return runAt(*working(), 0).fontSize(); }, 12.0f},
        {page->sizeComboBox, "9999", [&] { return runAt(*working(), 0).fontSize(); }, 12.0f},
        {page->sizeComboBox, "13", [&] { return runAt(*working(), 0).fontSize(); }, 13.0f},
        {page->trackingComboBox, "-30", [&] { return float(runAt(*working(), 0).tracking()); }, -30.0f},
        {page->trackingComboBox, "250", [&] { return float(runAt(*working(), 0).tracking()); }, -30.0f},
        {page->trackingComboBox, "abc", [&] { return float(runAt(*working(), 0).tracking()); }, 0.0f},
    };
    for (const Case& c : cases) {
        c.box->setCurrentText(c.text);
        EXPECT_FLOAT_EQ(c.value(), c.expected) << c.text;
    }
}

TEST_F(TextPageTest, KerningCapsAndBaselineFollowTheirRules) {
    select(0, 5);
    // Choosing the second entry switches automatic kerning off and stores a kerning of 0.
    page->kerningComboBox->setCurrentIndex(1);
    EXPECT_FALSE(runAt(*working(), 0).autoKerning());
    EXPECT_EQ(runAt(*working(), 0).kerning(), 0);
    std::deque<int> runs;
    working()->characterStyleGetOrSplitAtSelection(0, 5, runs);
    // The value is set past the page. Automatic kerning is still off, yet a kerning other than 0
    // makes the box show its first entry.
    working()->characterStyleSheets()[size_t(runs.front())]->setKerning(50);
    page->updateUI();
    EXPECT_EQ(page->kerningComboBox->currentIndex(), 0); // Metrics while a kerning value is set
    // Called directly because the box is already at index 0, where choosing the same entry again
    // would send no signal. It switches automatic kerning on and keeps the 50.
    page->setKerningComboBox(0);
    EXPECT_TRUE(runAt(*working(), 0).autoKerning());
    EXPECT_EQ(runAt(*working(), 0).kerning(), 50);

    // The two buttons share one value, so choosing small caps replaces all caps and unchecks its
    // button, and a second click on the checked button goes back to Normal.
    QTest::mouseClick(page->allCapsToolButton, Qt::LeftButton);
    EXPECT_EQ(runAt(*working(), 0).fontCaps(), LayerTextTypes::FontCaps::AllCaps);
    QTest::mouseClick(page->smallCapsToolButton, Qt::LeftButton);
    EXPECT_EQ(runAt(*working(), 0).fontCaps(), LayerTextTypes::FontCaps::SmallCaps);
    EXPECT_FALSE(page->allCapsToolButton->isChecked());
    QTest::mouseClick(page->smallCapsToolButton, Qt::LeftButton);
    EXPECT_EQ(runAt(*working(), 0).fontCaps(), LayerTextTypes::FontCaps::Normal);

    page->baselineDoubleSpinBox->setValue(4.0);
    EXPECT_FLOAT_EQ(runAt(*working(), 0).baselineShift(), 4.0f);
    EXPECT_FLOAT_EQ(runAt(*working(), 8).baselineShift(), 0.0f);
}

TEST_F(TextPageTest, AutoLeadingAppliesToEveryParagraphWhateverTheSelection) {
    // The carriage return begins a second paragraph behind the 11 characters of "Hello World". The
    // selection below stays within the first one.
    working()->insertText("\rSecond", 11, 7, 11);
    select(0, 2);
    page->tabWidget->setCurrentIndex(1);
    page->autoLeadingSpinBox->setValue(150);
    // The box counts in percent and the sheets hold a factor, so 150 becomes 1.5, in the
    // unselected second paragraph too.
    for (const auto& sheet : working()->paragraphStyleSheets()) EXPECT_FLOAT_EQ(sheet->autoLeadingValue(), 1.5f);
    // Alignment is checked for the paragraph at location 0, the one that holds the selection.
    QTest::mouseClick(page->alignCenterToolButton, Qt::LeftButton);
    EXPECT_EQ(working()->paragraphStyleSheets()[size_t(working()->paragraphStyleAtLocation(0))]->justification(),
              LayerTextTypes::TextAlignment::Center);
    EXPECT_TRUE(page->alignCenterToolButton->isChecked());
}

TEST_F(TextPageTest, TransformFieldsRebuildTheTransformAndReadItBack) {
    page->tabWidget->setCurrentIndex(2);
    // The position can be edited only with a text layer current, as SetUp leaves it. No selection
    // is needed, since the transform belongs to the whole text.
    ASSERT_TRUE(page->positionXDoubleSpinBox->isEnabled());
    page->positionXDoubleSpinBox->setValue(10);
    page->positionYDoubleSpinBox->setValue(20);
    page->scaleXDoubleSpinBox->setValue(150);
    page->scaleYDoubleSpinBox->setValue(50);
    page->rotateDoubleSpinBox->setValue(30);
    page->shearDoubleSpinBox->setValue(0.2);
    // Kept as a copy, because the boxes set below change the transform of the working text again.
    // The position is in the third column of the first two rows.
    const G3D::Matrix2D m = working()->transform();
    EXPECT_FLOAT_EQ(m[0][2], 10.0f);
    EXPECT_FLOAT_EQ(m[1][2], 20.0f);
    for (QDoubleSpinBox* box : {page->positionXDoubleSpinBox, page->scaleXDoubleSpinBox, page->rotateDoubleSpinBox})
        box->setValue(0.5); // scrambled, then read back from the text
    // Puts the first transform back past the page, so the fields have to work out their values
    // from the matrix.
    working()->setTransform(m);
    page->updateUI();
    EXPECT_NEAR(page->positionXDoubleSpinBox->value(), 10, 1e-3);
    EXPECT_NEAR(page->positionYDoubleSpinBox->value(), 20, 1e-3);
    // Scale, rotation and shear are mixed in the same matrix entries and come back through float
    // arithmetic, so they get a wider tolerance than the position, which has entries of its own.
    EXPECT_NEAR(page->scaleXDoubleSpinBox->value(), 150, 1e-2);
    EXPECT_NEAR(page->scaleYDoubleSpinBox->value(), 50, 1e-2);
    EXPECT_NEAR(page->rotateDoubleSpinBox->value(), 30, 1e-2);
    EXPECT_NEAR(page->shearDoubleSpinBox->value(), 0.2, 1e-2);
}

TEST_F(TextPageTest, WithoutATextLayerControlsEditTheToolsCurrentStyles) {
    // Another layer of the canvas becomes current, and the next check makes sure that it is no
    // text layer; otherwise the controls would go on editing a text.
    panel->canvas(false)->setCurrentLayer(panel->canvas(false)->getLayer(1), true);
    ASSERT_NE(panel->canvas(false)->getCurrentLayer()->type(), LayerType::Text);
    page->updateUI();
    EXPECT_TRUE(page->isEnabled());
    page->tabWidget->setCurrentIndex(2);
    EXPECT_FALSE(page->positionXDoubleSpinBox->isEnabled());
    // With no transform to read, the scale shows its neutral 100 percent.
    EXPECT_EQ(page->scaleXDoubleSpinBox->value(), 100);
    page->tabWidget->setCurrentIndex(0);
    QTest::mouseClick(page->fauxItalicToolButton, Qt::LeftButton);
    // The edit goes to the style sheet kept in the tool settings, since there is no text to
    // change.
    EXPECT_TRUE(settings().textCurrentCharacterStyleSheet()->fauxItalic());
    page->sizeComboBox->setCurrentIndex(0); // "Other"
    // "Other" has no size of its own and gives the 24 that sizeForIndex returns for index 0.
    EXPECT_FLOAT_EQ(settings().textCurrentCharacterStyleSheet()->fontSize(), 24.0f);
    // The text layer is still in the canvas but no longer current, so its runs must stay as SetUp
    // made them.
    EXPECT_FLOAT_EQ(runAt(*layer->layerText(), 0).fontSize(), 12.0f);
    EXPECT_FALSE(runAt(*layer->layerText(), 0).fauxItalic());

    // With no style anywhere the page has nothing to show.
    settings().setTextCurrentCharacterStyleSheet(nullptr);
    page->updateUI();
    EXPECT_FALSE(page->isEnabled());
}

TEST_F(TextPageTest, FontChoicesNameInstalledFamiliesAndKeepAValidStyle) {
    select(0, 5);
    // The rest depends on this family being installed, so the test stops here if it is not.
    ASSERT_TRUE(QFontDatabase::families().contains("Liberation Serif"));
    page->fontComboBox->setCurrentFont(QFont("Liberation Serif"));
    const auto font = working()->fontSet()[size_t(runAt(*working(), 0).fontIndex())];
    const auto [family, style] = font->splitToFamilyStyle();
    // The stored name has no spaces, unlike the family shown in the box.
    EXPECT_EQ(family, "LiberationSerif");
    // "Book" of the old family is not one of its styles: "Regular" is.
    EXPECT_EQ(style, "Regular");
    EXPECT_EQ(page->styleComboBox->currentText(), "Regular");
    EXPECT_EQ(working()->fontSet()[size_t(runAt(*working(), 8).fontIndex())]->splitToFamilyStyle().first,
              "DejaVuSans"); // the other run keeps its font

    // The style, too, is stored without its space, and matchInstalledName can lead "BoldItalic"
    // back to the listed "Bold Italic".
    page->styleComboBox->setCurrentText("Bold Italic");
    EXPECT_EQ(working()->fontSet()[size_t(runAt(*working(), 0).fontIndex())]->splitToFamilyStyle().second,
              "BoldItalic");
}

TEST_F(TextPageTest, AFontThatIsNotInstalledShowsTheFaceDrawnInItsPlace) {
    ASSERT_FALSE(QFontDatabase::families().contains("Arial"));
    // Without a text layer the page shows the tool's font: the new text
    // layers' "Arial-Regular".
    panel->canvas(false)->setCurrentLayer(panel->canvas(false)->getLayer(1), true);
    settings().setTextCurrentFont(std::make_shared<LayerTextTypes::Font>("Arial-Regular"));
    page->updateUI();
    // The expected family comes from the resolver itself, because the face that replaces Arial
    // depends on the fonts of the machine.
    const QString standIn = TextFontResolver::shared().resolve("Arial-Regular").font.family();
    ASSERT_FALSE(standIn.isEmpty());
    EXPECT_EQ(page->fontComboBox->currentFont().family(), standIn);
    EXPECT_EQ(page->styleComboBox->currentText(), "Regular");
}

TEST_F(TextPageTest, AMissingFontAndImportedTextAreEachReportedOncePerLayer) {
    select(0, 5);
    std::deque<int> runs;
    working()->characterStyleGetOrSplitAtSelection(0, 5, runs);
    // The run gets a font entry whose family is not installed. Making the entry works with an
    // unknown name; the notice comes with the next refresh of the page.
    working()->characterStyleSheets()[size_t(runs.front())]->setFontIndex(
        working()->fontSetGetOrCreateFont("NoSuchFamily-Regular"));
    page->updateUI();
    // The second refresh finds the same missing font in the same layer and must stay quiet, or
    // each change of selection would bring the notice again.
    page->updateUI();
    std::vector<FakeWorkspace::Message> messages = tools.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, 1);
    EXPECT_EQ(messages[0].title, "Quillmere: Missing Fonts");
    EXPECT_NE(messages[0].text.find("are not avalible.\nA substitute 'Font' will be used."), std::string::npos);
    EXPECT_NE(messages[0].text.find("Layer:\n\"Caption\"\n\nFonts:\n"), std::string::npos);
    EXPECT_NE(messages[0].text.find("\"NoSuchFamily-Regular\"\n"), std::string::npos);

    working()->setApiVersion(LayerTextAPIVersion::ImportedPSD);
    page->updateUI();
    page->updateUI();
    // The missing font is still in place, so a total of two proves both that the second notice
    // came once and that the first did not come back.
    messages = tools.messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].title, "Quillmere: Imported 'Text Layer'");
    EXPECT_NE(messages[1].text.find("Layer:\n\"Caption\""), std::string::npos);
}

TEST_F(TextPageTest, FormRangesAndTooltips) {
    // The 17 sizes of sizeEntries and "Other" in front of them make 18, while the tracking box has
    // its 13 values alone.
    EXPECT_EQ(page->sizeComboBox->count(), 18);
    EXPECT_EQ(page->leadingComboBox->itemText(0), "Auto");
    EXPECT_EQ(page->kerningComboBox->count(), 2);
    EXPECT_EQ(page->trackingComboBox->count(), 13);
    // isVisibleTo leaves the state of the page and its window out, so the result tells of hiding
    // within the page.
    EXPECT_FALSE(page->horizontalSpacingWidget->isVisibleTo(page));
    EXPECT_DOUBLE_EQ(page->scaleXDoubleSpinBox->minimum(), 0.01);
    EXPECT_EQ(page->autoLeadingSpinBox->suffix(), "%");
    EXPECT_EQ(page->opacitySpinBox->suffix(), " %");
    EXPECT_EQ(page->baselineDoubleSpinBox->decimals(), 1);
    EXPECT_DOUBLE_EQ(page->baselineDoubleSpinBox->maximum(), 999.0);
    EXPECT_DOUBLE_EQ(page->shearDoubleSpinBox->singleStep(), 0.1);
    EXPECT_EQ(page->colourLabel->whatsThis(), page->fromCurrentColorToolButton->whatsThis());
    EXPECT_TRUE(page->styleLabel_2->whatsThis().contains("Faux Style Options"));
    EXPECT_TRUE(page->fauxBoldToolButton->whatsThis().contains("Faux Bold"));
    EXPECT_TRUE(page->showBoundsCheckBox->whatsThis().isEmpty());
    EXPECT_EQ(page->fontLabel->width(), 50);
}

// Every text of the form, and the form's own operation that sets them all
// again after something changed them.
TEST_F(TextPageTest, TheFormsTextsAreSetAgainByItsTranslationStep) {
    // The second value is what the form has to write on the widget: the text of a label or button,
    // the suffix of a spin box. Fonts, sizes and other values set by a selection do not belong
    // here.
    const std::pair<QWidget*, QString> texts[] = {
        {page->fontLabel, "Font:"},
        {page->styleLabel, "Style:"},
        {page->sizeLabel, "Size:"},
        {page->baselineLabel, "Baseline:"},
        {page->leadingLabel_2, "Leading:"},
        {page->kerningLabel, "Kerning:"},
        {page->trackingLabel, "Tracking:"},
        {page->styleLabel_2, "Options:"},
        {page->colourLabel, "Colour:"},
        {page->alignLabel, "Align:"},
        {page->leftLabel, "Start:"},
        {page->rightLabel, "End:"},
        {page->topLabel, "Before:"},
        {page->bottomLabel, "After:"},
        {page->autoLeadingLabel, "Leading:"},
        {page->positionLabel, "Position:"},
        {page->scaleLabel, "Scale:"},
        {page->rotateLabel, "Rotate:"},
        {page->shearLabel, "Shear:"},
        {page->fauxBoldToolButton, "B"},
        {page->fauxItalicToolButton, "I"},
        {page->allCapsToolButton, "AC"},
        {page->smallCapsToolButton, "SC"},
        {page->superscriptToolButton, "SP"},
        {page->subscriptToolButton, "SB"},
        {page->underlineToolButton, "U"},
        {page->strikethroughToolButton, "S"},
        {page->fromCurrentColorToolButton, "From Current"},
        {page->alignLeftToolButton, "L"},
        {page->alignCenterToolButton, "C"},
        {page->alignRightToolButton, "R"},
        {page->scaleFontSizesCheckBox, "  Scale Font Sizes by Transform"},
        {page->showBoundsCheckBox, "  Show Text Layer Boundary"},
        {page->baselineDoubleSpinBox, " pt"},
        {page->leftDoubleSpinBox, " pt"},
        {page->rightDoubleSpinBox, " pt"},
        {page->topDoubleSpinBox, " pt"},
        {page->bottomDoubleSpinBox, " pt"},
        {page->positionXDoubleSpinBox, " px"},
        {page->positionYDoubleSpinBox, " px"},
        {page->scaleXDoubleSpinBox, " %"},
        {page->scaleYDoubleSpinBox, " %"},
        {page->rotateDoubleSpinBox, QString::fromUtf8(" \xc2\xb0")},
        {page->shearDoubleSpinBox, ""},
        {page->opacitySpinBox, " %"},
        {page->autoLeadingSpinBox, "%"},
    };
    // The casts are tried in turn, and the last one is used without a check for null. A widget
    // added to the table therefore has to be a label, a button, a double spin box or a spin box.
    auto text = [](QWidget* w) {
        if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
        if (auto* d = qobject_cast<QDoubleSpinBox*>(w)) return d->suffix();
        return qobject_cast<QSpinBox*>(w)->suffix();
    };
    auto expectAll = [&](const char* when) {
        SCOPED_TRACE(when);
        for (const auto& [w, want] : texts) EXPECT_EQ(text(w), want) << w->objectName().toStdString();
        EXPECT_EQ(page->tabWidget->tabText(0), "Character");
        EXPECT_EQ(page->tabWidget->tabText(1), "Paragraph");
        EXPECT_EQ(page->tabWidget->tabText(2), "Transform");
        EXPECT_EQ(page->windowTitle(), "Form");
    };
    // This first pass proves the expected texts on the fresh form, so a failure in the second pass
    // can only come from setting them again.
    expectAll("built");

    // Each text is overwritten first; without that the second pass would succeed even if
    // retranslateUi did nothing.
    for (const auto& [w, want] : texts) {
        if (auto* l = qobject_cast<QLabel*>(w)) l->setText("x");
        if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText("x");
        if (auto* d = qobject_cast<QDoubleSpinBox*>(w)) d->setSuffix("x");
        if (auto* s = qobject_cast<QSpinBox*>(w)) s->setSuffix("x");
    }
    for (int i = 0; i < 3; ++i) page->tabWidget->setTabText(i, "x");
    for (QComboBox* box : {page->sizeComboBox, page->leadingComboBox, page->trackingComboBox}) box->setEditText("x");
    page->retranslateUi();
    expectAll("set again");
    // The editable boxes go back to the form's own first texts, not to the values of the text
    // layer: its runs have 12 and 14 pt, yet the size box shows 72.
    EXPECT_EQ(page->sizeComboBox->currentText(), "72 pt");
    EXPECT_EQ(page->leadingComboBox->currentText(), "Auto");
    EXPECT_EQ(page->trackingComboBox->currentText(), "0");
}
