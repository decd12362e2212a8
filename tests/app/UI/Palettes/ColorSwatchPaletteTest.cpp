// The "Colour Swatches" palette: section sizes, the library grid's clicks,
// drops and Add/Delete targets, the add dialog, and ".aco" import and
// export read back by the swatch library's own reader.
#include "ServiceNetwork.h"
#include "../core/LogCapture.h"
#include <QSettings>
#include "CanvasToolsSettings.h"
#include "ColorSwatch.h"
#include "ColorSwatches.h"
#include "ColorTestSupport.h"
#include "FakeFileAccessUtils.h"
#include "QFileAccessUtils.h"
#include "UI/Colors/QQuickColorSwatchesWidget.h"
#include "UI/Palettes/QColorSwatchContextMenu.h"
#include "UI/Palettes/QColorSwatchPaletteWidget.h"
#include "UI/Palettes/QColorSwatchesScrollArea.h"
#include "UI/Palettes/QSwatchGridWidget.h"
#include <QAction>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

// Same labels in the same order, colours to the 16 bits a swatch file keeps.
void expectSame(const ColorSwatches& got, const ColorSwatches& want) {
    // A size mismatch leaves this helper at once, so the loop can't index past the end of the
    // shorter list. ASSERT_EQ returns only from this function, and the calling test goes on.
    ASSERT_EQ(got.colors().size(), want.colors().size());
    for (size_t i = 0; i < got.colors().size(); ++i) {
        const ColorSwatch& a = *got.colors()[i];
        const ColorSwatch& b = *want.colors()[i];
        EXPECT_EQ(a.label(), b.label()) << i;
        // The margin is two steps of a 16-bit channel, about 0.00003. It is needed because a float
        // need not fall on a step: the first sample colour has blue 0.5 / 17, which is 1927.5
        // steps.
        EXPECT_NEAR(a.color().r, b.color().r, 2.0 / 65535) << i;
        EXPECT_NEAR(a.color().g, b.color().g, 2.0 / 65535) << i;
        EXPECT_NEAR(a.color().b, b.color().b, 2.0 / 65535) << i;
    }
}

// Distinct colours, one per label.
ColorSwatches sample(const std::vector<std::string>& labels) {
    // Colours depend only on the position in the label list, so two calls with the same labels
    // give lists that expectSame accepts as equal.
    ColorSwatches list;
    int i = 0;
    for (const std::string& label : labels) {
        // The counter is raised before it is used, so the first label gets 1/17 and colour (0.059,
        // 0.941, 0.029). Up to 16 labels keep c below 1; the longest list here has exactly 16.
        const float c = float(++i) / 17.0f;
        list.append(std::make_shared<ColorSwatch>(label, G3D::Color3(c, 1.0f - c, 0.5f * c)));
    }
    return list;
}

} // namespace

// Fixture with one palette on the application's own swatch library. Tests fill the library, queue
// the answers that the fake dialogs will give, act on the palette and then read the library, the
// recorded calls and the notification counts. Queue an answer before the action that asks for it.
class ColorSwatchPalette : public ColorTest {
protected:
    ColorSwatchPalette() {
        // The fake file access is in place before the palette exists, so the palette never meets
        // the real file dialogs.
        setProgramFileAccess(files);
        palette = std::make_unique<QColorSwatchPaletteWidget>(nullptr);
        app.registerPalette(palette.get());
        palette->resize(220, 300);
    }
    ~ColorSwatchPalette() override {
        // The order matters: the application was given a raw pointer, so its list is emptied
        // before the palette is deleted. The palette is deleted here rather than with the members,
        // so that the fake file access is still set while it goes.
        app.palettes.clear();
        palette.reset();
        setProgramFileAccess(nullptr);
    }
    // This is a reference to the live list, so assigning to it changes what the palette works on.
    // Tests that need a swatch after a change to the list copy it first.
    ColorSwatches& library() { return *app.colorSwatches(); }
    QSwatchGridWidget* grid() { return palette->scrollArea()->grid(); }
    // A click on swatch i's cell, in the middle of it.
    void clickCell(int i) {
        // The cell is worked out from the grid's present size and scroll position, so the palette
        // must have been shown and laid out before this is called.
        const auto g = QSwatchGridWidget::geometry(int(library().colors().size()), grid()->width(), grid()->height(),
                                                   palette->scrollArea()->scrollBar()->value());
        const QPoint at = g.hitCell(i).center();
        QTest::mouseClick(grid(), Qt::LeftButton, Qt::NoModifier, at);
    }
    // A trailing slash in the name survives the join. The folder tests rely on it when they
    // compare a remembered folder with path("out/").
    std::string path(const char* name) { return (std::filesystem::path(folder.path()) / name).string(); }

    quilltest::TempDir folder{"quill-swatch-files"};
    // The fixture keeps its own share of the fake, so tests can queue answers in it and read its
    // recorded calls while the program uses it.
    std::shared_ptr<FakeFileAccessUtils> files = std::make_shared<FakeFileAccessUtils>();
    std::unique_ptr<QColorSwatchPaletteWidget> palette;
};

TEST_F(ColorSwatchPalette, SectionSizes) {
    // The minimum heights add up from a fixed 68, plus 32 for the favourites and 100 for the
    // library: 68 + 32 + 100 = 200. With the library hidden the maximum height equals the minimum,
    // so the palette can only grow in width.
    struct Case {
        bool favourites, library;
        QSize minimum, maximum;
    } cases[] = {{true, true, {220, 200}, {500, 1500}},
                 {false, true, {220, 168}, {500, 1500}},
                 {true, false, {220, 100}, {500, 100}},
                 {false, false, {220, 68}, {500, 68}}};
    // isVisible() is true only when the parents are shown too, so the checks on the sections need
    // a palette on screen.
    showAndWait(palette.get());
    for (const Case& c : cases) {
        // The two setters only toggle, so each is called just when the flag differs from the case.
        // The state carries over from case to case: going from the second to the third flips both.
        if (palette->favouritesShown() != c.favourites) palette->setFavouritesVisibilityToolButton();
        if (palette->libraryShown() != c.library) palette->setSwatchesVisibilityToolButton();
        EXPECT_EQ(palette->minimumPaletteSize(), c.minimum) << c.favourites << c.library;
        EXPECT_EQ(palette->maximumPaletteSize(), c.maximum) << c.favourites << c.library;
        EXPECT_EQ(palette->favouriteWidget->isVisible(), c.favourites);
        EXPECT_EQ(palette->swatchViewFrame->isVisible(), c.library);
    }
}

TEST_F(ColorSwatchPalette, SectionFlagsAreStoredPerWorkspace) {
    EXPECT_FALSE(palette->favouritesShown());
    EXPECT_TRUE(palette->libraryShown());
    palette->setFavouritesVisibilityToolButton();
    palette->saveUISettings("Canvas");
    QColorSwatchPaletteWidget other(nullptr);
    // The second palette starts with its favourites hidden, like the first one did, so a true flag
    // can only have come from the stored settings.
    other.loadUISettings("Canvas");
    EXPECT_TRUE(other.favouritesShown());
    // A workspace without keys keeps the current flags.
    other.loadUISettings("Stage");
    // Favourites are hidden by default, so true here shows that an absent key falls back to the
    // current flag and not to the default.
    EXPECT_TRUE(other.favouritesShown());
    EXPECT_TRUE(other.libraryShown());
}

TEST_F(ColorSwatchPalette, GridClickSetsTheToolColour) {
    library() = sample({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p"});
    showAndWait(palette.get());
    // Squares are 14 pixels wide. Eight columns guarantee that squares 3 to 5, used below, lie in
    // the first row; on a narrower grid the fixed positions would hit other swatches.
    ASSERT_GE(grid()->width(), 14 * 8);
    clickCell(3);
    EXPECT_EQ(app.canvasToolsSettings()->currentToolColorRGB(), library().colors()[3]->color());
    EXPECT_EQ(app.notifications("updateTools"), 1);
    EXPECT_NE(log().find("Click Color "), std::string::npos);
    // The grey line left of square 5 belongs to square 4.
    QTest::mouseClick(grid(), Qt::LeftButton, Qt::NoModifier, QPoint(14 * 5, 7));
    // The click was at x = 70. Plain division by 14 gives 5, but the expected swatch is 4, so the
    // clickable cells are not the same as the painted squares.
    EXPECT_EQ(app.canvasToolsSettings()->currentToolColorRGB(), library().colors()[4]->color());
    // Past the last swatch: nothing.
    const int columns = grid()->width() / 14;
    // This aims at the last column of the fourth row. With at least eight columns, 16 swatches
    // fill two rows at most, so no swatch lies there.
    QTest::mouseClick(grid(), Qt::LeftButton, Qt::NoModifier, QPoint(14 * (columns - 1) + 7, 14 * 3 + 7));
    // The two notifications are those of the two clicks that hit a swatch; the click on empty
    // space adds none.
    EXPECT_EQ(app.notifications("updateTools"), 2);

    // The painted grid: each swatch's colour inside a grey square.
    const QImage image = grid()->grab().toImage();
    const G3D::Color3 c = library().colors()[1]->color();
    // Swatch 1 has c = 2/17, which is about (30, 225, 15) in 8 bits. The expected value cuts the
    // fraction off instead of rounding, as the painting must do too. The pixel at x = 21 is inside
    // the square, the one at x = 14 on its left line.
    EXPECT_EQ(image.pixelColor(14 + 7, 7), QColor(int(c.r * 255), int(c.g * 255), int(c.b * 255)));
    EXPECT_EQ(image.pixelColor(14, 7), QColor(110, 110, 110));
}

TEST_F(ColorSwatchPalette, GridScrollsByWheelAndRange) {
    ColorSwatches many;
    // At a width of 220 the grid holds at most 15 columns, so 300 swatches need 20 rows or more,
    // at least 280 pixels, and there is something to scroll.
    for (int i = 0; i < 300; ++i) many.append(std::make_shared<ColorSwatch>("s", G3D::Color3(0.5f, 0.5f, 0.5f)));
    library() = many;
    showAndWait(palette.get());
    palette->updateUI();
    QScrollBar* bar = palette->scrollArea()->scrollBar();
    // Both sides would agree if nothing could scroll and the maximum were 0, so the next check
    // rules that out.
    EXPECT_EQ(bar->maximum(), QSwatchGridWidget::scrollMaximum(300, grid()->width(), grid()->height()));
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->pageStep(), grid()->height());
    // An angle delta of -120 is one notch of a common wheel, turned towards the user. It is sent
    // to the scroll area, which has to pass it on to the bar.
    QWheelEvent notch(QPointF(20, 20), QPointF(palette->scrollArea()->mapToGlobal(QPoint(20, 20))), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(palette->scrollArea(), &notch);
    // One notch moves 32 pixels, which is not a whole number of 14-pixel rows. The grid must
    // follow the bar, or clicks and painting would use different offsets.
    EXPECT_EQ(bar->value(), 32);
    EXPECT_EQ(grid()->scrollOffset(), 32);
}

TEST_F(ColorSwatchPalette, DropOnTheGridAppendsACopyWithANewUuid) {
    library() = sample({"a", "b"});
    showAndWait(palette.get());
    // A copy, because the checks after the drop compare against it while the library itself
    // changes.
    const ColorSwatch dragged = *library().colors()[0];
    EXPECT_TRUE(dropOn(palette->scrollArea(), {20, 20}, colorMimeData(dragged)));
    ASSERT_EQ(library().colors().size(), 3u);
    EXPECT_EQ(library().colors()[2]->label(), "a");
    EXPECT_EQ(library().colors()[2]->color(), dragged.color());
    // The grid gives the copy a new uuid, unlike a drop on the Add button, which keeps the old
    // one.
    EXPECT_NE(library().colors()[2]->uuid(), dragged.uuid());
    EXPECT_EQ(library().colors()[0]->uuid(), dragged.uuid()); // never a reorder
    auto* text = new QMimeData();
    text->setText("x");
    EXPECT_FALSE(dropOn(palette->scrollArea(), {20, 20}, text));
    EXPECT_EQ(library().colors().size(), 3u);
}

// What was posted before the drop runs once, before the library changes.
TEST_F(ColorSwatchPalette, DropOnTheGridRunsPendingEventsBeforeItAppends) {
    library() = sample({"a", "b"});
    showAndWait(palette.get());
    // The starting value -1 is no possible size, so a timer that never ran can be told from one
    // that saw an empty library.
    int sizeWhenRun = -1;
    QTimer::singleShot(0, palette.get(), [&] { sizeWhenRun = int(library().colors().size()); });
    EXPECT_TRUE(dropOn(palette->scrollArea(), {20, 20}, colorMimeData(*library().colors()[1])));
    // A size of 2 shows that the pending event ran inside the drop, before the append; 3 would
    // mean it ran after it.
    EXPECT_EQ(sizeWhenRun, 2);
    EXPECT_EQ(library().colors().size(), 3u);
}

TEST_F(ColorSwatchPalette, AddAndDeleteButtonsTakeDraggedSwatches) {
    library() = sample({"a", "b", "c"});
    showAndWait(palette.get());
    // A copy, since the library's own entry is deleted below while its uuid is still being
    // compared.
    const ColorSwatch b = *library().colors()[1];
    // The events go straight to the palette's event filter, so this works although the buttons are
    // disabled outside a drag. The events only point to the data, so it is owned here until both
    // are handled. The checked state marks the button as a target from the enter until the drop.
    auto drop = [&](QToolButton* button, const ColorSwatch& swatch) {
        std::unique_ptr<QMimeData> data(colorMimeData(swatch));
        QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        EXPECT_TRUE(palette->eventFilter(button, &enter));
        EXPECT_TRUE(button->isChecked());
        QDropEvent event(QPointF(5, 5), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        EXPECT_TRUE(palette->eventFilter(button, &event));
        EXPECT_FALSE(button->isChecked());
    };
    // Add appends a copy with the same uuid; Delete then removes the first
    // of the two.
    drop(palette->addToolButton, b);
    ASSERT_EQ(library().colors().size(), 4u);
    EXPECT_EQ(library().colors()[3]->uuid(), b.uuid());
    // Equal uuids don't mean a shared object: the added entry is a swatch of its own.
    EXPECT_NE(library().colors()[3].get(), library().colors()[1].get());
    drop(palette->deleteToolButton, b);
    ASSERT_EQ(library().colors().size(), 3u);
    // The list went from a, b, c, b to a, c, b. Deleting goes by uuid and takes the first match,
    // so the copy at the end stays.
    EXPECT_EQ(library().colors()[1]->label(), "c");
    EXPECT_EQ(library().colors()[2]->uuid(), b.uuid());
    // A uuid no longer in the library changes nothing.
    drop(palette->deleteToolButton, ColorSwatch("gone", {}));
    EXPECT_EQ(library().colors().size(), 3u);
    // Other data passes through to the base.
    QMimeData text;
    text.setText("x");
    QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &text, Qt::LeftButton, Qt::NoModifier);
    // False means that the filter did not consume the event, so ordinary handling goes on.
    EXPECT_FALSE(palette->eventFilter(palette->addToolButton, &enter));
}

TEST_F(ColorSwatchPalette, GridDragArmsTheButtonsForItsDuration) {
    library() = sample({"a", "b", "c"});
    showAndWait(palette.get());
    EXPECT_FALSE(palette->deleteToolButton->isEnabled());
    bool armed = false, dropped = false;
    // While the drag's own loop runs: the buttons take drops; a drop on
    // Delete removes the dragged swatch; then the drag is cancelled.
    QTimer::singleShot(200, [&] {
        // This runs inside the drag's nested loop, where the test body is held up. The results are
        // kept in flags and checked once the drag is over.
        armed = palette->deleteToolButton->isEnabled() && palette->deleteToolButton->acceptDrops();
        // As the window system delivers it: the drop goes to the widget
        // that took the drag's enter.
        dropped = dropOn(palette->deleteToolButton, {5, 5}, colorMimeData(*library().colors()[0])) &&
                  library().colors().size() == 2;
        // Nothing else ends the drag, so without this the move event sent below would not return.
        QDrag::cancel();
    });
    const QPoint at = QSwatchGridWidget::geometry(3, grid()->width(), grid()->height(), 0).hitCell(0).center();
    const G3D::Color3 before = app.canvasToolsSettings()->currentToolColorRGB();
    QTest::mousePress(grid(), Qt::LeftButton, Qt::NoModifier, at);
    // The move carries the left button as held and goes 20 pixels, more than Qt's default start
    // distance of 10, so that it counts as a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(at + QPoint(20, 0)), QPointF(grid()->mapToGlobal(at + QPoint(20, 0))),
                     Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // This call comes back only after the drag has ended. If no drag started, it returns before
    // the 200 ms timer fires, and both flags are still false.
    QCoreApplication::sendEvent(grid(), &move);
    EXPECT_TRUE(armed);
    EXPECT_TRUE(dropped);
    EXPECT_FALSE(palette->deleteToolButton->isEnabled());
    EXPECT_FALSE(palette->deleteToolButton->acceptDrops());
    QTest::mouseRelease(grid(), Qt::LeftButton, Qt::NoModifier, at);
    // A release after a drag is no click; the next click is one.
    EXPECT_EQ(app.canvasToolsSettings()->currentToolColorRGB(), before);
    QTest::mouseClick(grid(), Qt::LeftButton, Qt::NoModifier, at);
    // The drop removed "a", so the first cell now holds what was swatch "b". The colour is read
    // from the library at this point for that reason.
    EXPECT_EQ(app.canvasToolsSettings()->currentToolColorRGB(), library().colors()[0]->color());
}

TEST_F(ColorSwatchPalette, AddMakesASwatchFromTheToolColour) {
    library().clear();
    app.canvasToolsSettings()->setCurrentToolColorRGB({0.25f, 0.5f, 1});
    // The first value of a queued answer tells whether the dialog was accepted; here it is
    // cancelled.
    dialogs->edits.push_back({false, {}, {}});
    palette->setAddPushButton();
    EXPECT_TRUE(library().colors().empty());
    // The dialog is offered a label built from the tool colour with two decimals, even though the
    // swatch isn't in the library yet.
    EXPECT_EQ(dialogs->editedLabels.back(), "Red: 0.25, Green: 0.50, Blue: 1.00");
    EXPECT_TRUE(dialogs->editTitles.back().endsWith(": Add Colour Swatch"));
    dialogs->edits.push_back({true, "Mine", G3D::Color3(0.25f, 0.5f, 1)});
    palette->setAddPushButton();
    ASSERT_EQ(library().colors().size(), 1u);
    EXPECT_EQ(library().colors()[0]->label(), "Mine");
    // One notification for the two calls together: the cancelled dialog sends none.
    EXPECT_EQ(app.notifications("updateTools"), 1);
}

TEST_F(ColorSwatchPalette, DoubleClickOnAGridSwatchEditsThatSwatch) {
    library() = sample({"a", "b", "c", "d"});
    showAndWait(palette.get());
    const auto g = QSwatchGridWidget::geometry(4, grid()->width(), grid()->height(), 0);
    const QPoint at = g.hitCell(2).center();
    dialogs->edits.push_back({false, {}, {}});
    QTest::mouseDClick(grid(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_EQ(dialogs->editTitles.size(), 1u) << "the double click opened the editor";
    EXPECT_TRUE(dialogs->editTitles.back().endsWith(": Edit Colour Swatch"));
    EXPECT_EQ(dialogs->editedLabels.back(), "c");
    EXPECT_EQ(library().colors()[2]->label(), "c") << "cancelled";

    dialogs->edits.push_back({true, "Sea", G3D::Color3(0, 1, 0)});
    QTest::mouseDClick(grid(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(library().colors()[2]->label(), "Sea");
    EXPECT_EQ(library().colors()[2]->color(), G3D::Color3(0, 1, 0));
    // A neighbour is checked as well, so that an edit landing on the wrong index would show.
    EXPECT_EQ(library().colors()[1]->label(), "b");
    // Between the cells there is nothing to edit.
    const std::size_t edits = dialogs->editTitles.size();
    QTest::mouseDClick(grid(), Qt::LeftButton, Qt::NoModifier, QPoint(grid()->width() - 2, grid()->height() - 2));
    EXPECT_EQ(dialogs->editTitles.size(), edits);
}

TEST_F(ColorSwatchPalette, ExportThenImportRoundTripsThroughTheSwatchReader) {
    // The labels include a space and letters outside ASCII, so the label encoding is tested along
    // with the colours.
    const ColorSwatches original = sample({"Ink", "Paper", "Sky blue", "Ünïcode"});
    library() = original;
    files->answers.push_back({path("out.aco")});
    palette->setExportPreset();
    ASSERT_TRUE(std::filesystem::exists(path("out.aco")));
    EXPECT_EQ(files->calls.back().title, "Save Color Swatches File:");
    EXPECT_EQ(files->calls.back().types, (std::map<std::string, std::string>{{"aco", "Quillmere/acoSwatches"}}));

    // The library's own reader gets back what the palette wrote.
    ColorSwatches reread;
    std::string error;
    ASSERT_TRUE(reread.load(path("out.aco"), error, false)) << error;
    expectSame(reread, original);

    // Importing into an empty library asks nothing.
    library().clear();
    files->answers.push_back({path("out.aco")});
    palette->setImportPreset();
    // No import mode was queued for this call, as the question is only asked when there is
    // something to append to or replace.
    EXPECT_EQ(dialogs->importQuestions, 0);
    expectSame(library(), original);
    EXPECT_EQ(files->calls.back().title, "Open Color Swatches File:");

    // Into a full one: Cancel loads nothing, Append adds, Replace replaces.
    library() = sample({"x"});
    files->answers.push_back({path("out.aco")});
    dialogs->importModes.push_back(ColorSwatchDialogs::ImportMode::Cancel);
    palette->setImportPreset();
    expectSame(library(), sample({"x"}));
    files->answers.push_back({path("out.aco")});
    dialogs->importModes.push_back(ColorSwatchDialogs::ImportMode::Append);
    palette->setImportPreset();
    // One swatch plus the four from the file. "Ink" at index 1 shows that they come after the
    // existing one.
    ASSERT_EQ(library().colors().size(), 5u);
    EXPECT_EQ(library().colors()[1]->label(), "Ink");
    files->answers.push_back({path("out.aco")});
    dialogs->importModes.push_back(ColorSwatchDialogs::ImportMode::Replace);
    palette->setImportPreset();
    expectSame(library(), original);
    // The three questions belong to Cancel, Append and Replace; the earlier import into the empty
    // library added none.
    EXPECT_EQ(dialogs->importQuestions, 3);
}

TEST_F(ColorSwatchPalette, ImportAndExportFoldersAreRememberedApart) {
    library() = sample({"a"});
    std::filesystem::create_directories(path("in"));
    std::filesystem::create_directories(path("out"));
    files->answers.push_back({path("out/s.aco")});
    palette->setExportPreset();
    files->answers.push_back({path("out/s.aco")});
    palette->setExportPreset();
    // The start folder is that of the previously saved file, without the file name and with its
    // trailing slash.
    EXPECT_EQ(files->calls.back().start, path("out/"));
    // The same file is placed in a second folder, so that the folder remembered for imports can be
    // told from the one for exports.
    std::filesystem::copy_file(path("out/s.aco"), path("in/s.aco"));
    files->answers.push_back({path("in/s.aco")});
    dialogs->importModes.push_back(ColorSwatchDialogs::ImportMode::Append);
    palette->setImportPreset();
    // No import mode is queued with this, since the question comes only after a file was chosen.
    files->answers.push_back({}); // cancelled
    palette->setImportPreset();
    EXPECT_EQ(files->calls.back().start, path("in/"));
    // The imports in between have not changed the stored export folder.
    EXPECT_EQ(QSettings().value("UI/FileDialogPaths/exportColorSwatch").toString().toStdString(), path("out/"));
    EXPECT_EQ(library().colors().size(), 2u);
}

// The load's text is not shown: a damaged file leaves the library as it was
// and nothing is said of it.
TEST_F(ColorSwatchPalette, DamagedFileLeavesTheLibraryInSilence) {
    library() = sample({"a", "b"});
    {
        // The inner block closes the stream, so the bytes are on disk before the import reads
        // them.
        std::ofstream bad(path("bad.aco"), std::ios::binary);
        bad << "not a swatch file";
    }
    files->answers.push_back({path("bad.aco")});
    // Replace is the telling mode here: clearing the library before the file proved readable would
    // lose both swatches.
    dialogs->importModes.push_back(ColorSwatchDialogs::ImportMode::Replace);
    LogCapture log;
    palette->setImportPreset();
    expectSame(library(), sample({"a", "b"}));
    EXPECT_EQ(dialogs->importQuestions, 1);
    EXPECT_FALSE(log.contains("not imported")) << log.text();
}

TEST_F(ColorSwatchPalette, MenuActions) {
    library() = sample({"a"});
    showAndWait(palette.get());
    QColorSwatchContextMenu* menu = palette->contextMenu();
    QStringList texts;
    // Separators become "-", so that one comparison covers the texts, their order and their
    // grouping.
    for (QAction* action : menu->actions()) texts << (action->isSeparator() ? "-" : action->text());
    EXPECT_EQ(texts, QStringList({"&New Colour...", "-", "&Reset Favourite Colours", "-", "&Reset Colours",
                                  "&Clear Colours", "-", "&Import Colours...", "&Export Colours..."}));
    menu->setClearAction();
    EXPECT_TRUE(library().colors().empty());
    // Resetting the workspace refills only an empty library.
    palette->resetUISettings("Canvas");
    // The number of defaults is read rather than written down, so a changed default set doesn't
    // break the test.
    const size_t defaults = library().colors().size();
    EXPECT_GT(defaults, 0u);
    library().append(std::make_shared<ColorSwatch>("extra", G3D::Color3()));
    palette->resetUISettings("Canvas");
    // The extra swatch makes the list differ from the defaults. A refill would bring the count
    // back to the default number, so one more proves that the list was left alone.
    EXPECT_EQ(library().colors().size(), defaults + 1);
    menu->setResetAction();
    // The menu's reset, unlike the workspace's, replaces a list that isn't empty, and the extra
    // swatch is gone.
    EXPECT_EQ(library().colors().size(), defaults);
    // The page lies under the documentation address of the settings.
    QSettings().setValue(ServiceNetwork::documentationUrlKey, "https://docs.example.org/v9");
    palette->setWebPushButton();
    // Settings outlive this test, so the address is taken out again before others run.
    QSettings().remove(ServiceNetwork::documentationUrlKey);
    ASSERT_EQ(dialogs->opened.size(), 1u);
    EXPECT_EQ(dialogs->opened[0].toString(), "https://docs.example.org/v9/Colour_Swatches_Downloads");
}

TEST_F(ColorSwatchPalette, FavouritesStripFollowsTheQuickList) {
    palette->setFavouritesVisibilityToolButton();
    showAndWait(palette.get());
    // The quick list is emptied first, so the count below depends only on the five swatches added
    // here.
    app.quickColorSwatches()->colors().clear();
    for (int i = 0; i < 5; ++i)
        app.quickColorSwatches()->append(std::make_shared<ColorSwatch>("q", G3D::Color3(float(i) / 5, 0, 0)));
    // The list was changed directly, and this notification is what makes the strip rebuild its
    // widgets, one for each swatch.
    app.updateTools();
    EXPECT_EQ(palette->quickSwatches()->swatchWidgets().size(), 5u);
    EXPECT_TRUE(palette->quickSwatches()->isVisible());
}
