// The welcome wizard and the quick start hints driven with real events:
// page counters and buttons, Don't Show Again, the link tiles, pictures that
// are drawn, and the hints' one reused window.
#include "UrlRecorder.h"
#include "ServiceNetwork.h"
#include "StartupNotices.h"
#include "UI/Dialogs/QQuickStartWizardVarnelDialog.h"
#include "UI/Dialogs/QWelcomeWizardDialog.h"
#include "UI/PaletteWindowLayout.h"
#include "UI/Palettes/QBrushPresetsPaletteWidget.h"
#include "UI/Palettes/QCanvasBrushEditorWidget.h"
#include "UI/Palettes/QColorPickerPaletteWidget.h"
#include "UI/Palettes/QColorSwatchPaletteWidget.h"
#include "UI/Palettes/QHistoryPaletteWidget.h"
#include "UI/Palettes/QLayersPaletteWidget.h"
#include "UI/Palettes/QPanelThumbnailsPaletteWidget.h"
#include "UI/Palettes/QWasteBinPaletteWidget.h"
#include "UI/WelcomePictures.h"
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTest>
#include <QUrl>
#include <cstdlib>
#include <set>
#include <gtest/gtest.h>
#include "QuillTestPaths.h"

namespace {

// Opens the welcome wizard and the quick start hints, sends them keys, clicks and hover events,
// and checks the counters, buttons, stored settings and opened addresses that follow. Pictures are
// judged from grabbed pixels: pixelVariance() tells a drawn picture from a flat one, and
// pixelsNear() counts a colour so that two states of a widget can be compared. Tests that open
// links first make an AddressesScope, which supplies test addresses and catches what is opened.
// The later tests read the hint pictures as SVG text, to check the palettes they name and where
// their texts lie.
double pixelVariance(const QImage& picture) {
    // One grey byte per pixel lets the loop below index a scan line directly by x.
    const QImage image = picture.convertToFormat(QImage::Format_Grayscale8);
    // An empty picture counts as flat, which also keeps n from being zero in the division.
    if (image.isNull() || image.width() == 0) return 0;
    double sum = 0, squares = 0;
    const double n = double(image.width()) * image.height();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const double v = image.constScanLine(y)[x];
            sum += v;
            squares += v * v;
        }
    // Mean of the squares less the square of the mean. Half the pixels at 0 and half at 20 give a
    // mean of 10 and a mean square of 200, so 200 - 100 = 100; a picture of one colour gives 0
    // whatever the colour.
    return squares / n - (sum / n) * (sum / n);
}

// Points the documentation and forum settings at test addresses and sends http and https links to
// the recorder instead of a browser. Settings and URL handlers are shared by the whole process, so
// the destructor takes both away again before another test runs.
struct AddressesScope {
    AddressesScope() {
        QSettings settings;
        settings.setValue(ServiceNetwork::documentationUrlKey, "https://docs.example.org/v9/");
        settings.setValue(ServiceNetwork::forumUrlKey, "https://forum.example.org");
        // Qt calls the handler by its method name, so the recorder must keep an invokable method
        // called "open".
        for (const char* scheme : {"http", "https"}) QDesktopServices::setUrlHandler(scheme, &urls, "open");
    }
    ~AddressesScope() {
        QSettings settings;
        settings.remove(ServiceNetwork::documentationUrlKey);
        settings.remove(ServiceNetwork::forumUrlKey);
        // Runs in the destructor's body, while the urls member still exists, so no handler is left
        // pointing at a destroyed recorder.
        for (const char* scheme : {"http", "https"}) QDesktopServices::unsetUrlHandler(scheme);
    }
    UrlRecorder urls;
};

void saveArtefact(QWidget& widget, const char* name) {
    QDir().mkpath(QUILL_TEST_ARTEFACTS_DIR);
    // The result of save() is not looked at: a picture that can't be written does not fail the
    // test.
    widget.grab().save(QString(QUILL_TEST_ARTEFACTS_DIR "/") + name);
}

} // namespace

TEST(WelcomeWizard, PagesCountAndShowTheirButtonsAndDoneAcceptsOnTheLastPage) {
    QWelcomeWizardDialog wizard(nullptr);
    wizard.show();
    // The visibility checks, grabs and clicks below need a window that is really on screen, so the
    // test stops if it never gets there.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard, 60000));
    EXPECT_EQ(wizard.size(), QSize(900, 700));
    EXPECT_TRUE(wizard.dontShowAgain()) << "ticked when it opens";
    // What the bar shows on each page. Previous is hidden on the first page, and Next gives way to
    // Done on the last; the check is on visibility, not on whether the button is enabled.
    struct Row {
        const char* counter;
        bool previous, next, done;
    } rows[] = {{"1 / 3", false, true, false}, {"2 / 3", true, true, false}, {"3 / 3", true, false, true}};
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        const Row& row = rows[page];
        EXPECT_EQ(wizard.pageNumberLabel->text(), row.counter);
        EXPECT_EQ(wizard.previousPushButton->isVisible(), row.previous);
        EXPECT_EQ(wizard.nextPushButton->isVisible(), row.next);
        EXPECT_EQ(wizard.donePushButton->isVisible(), row.done);
        EXPECT_GT(pixelVariance(wizard.pageLabels[size_t(page)]->grab().toImage()), 100.0) << "page picture drawn";
        if (page == 2) saveArtefact(wizard, "welcome-wizard-3.png");
        // Return pages on, as a click on Continue does.
        if (page < 2) QTest::keyClick(&wizard, Qt::Key_Return);
    }
    EXPECT_GT(pixelVariance(wizard.backgroundLabel->grab().toImage()), 50.0);
    EXPECT_GT(pixelVariance(wizard.logoLabel->grab().toImage()), 100.0);
    // Back from the last page hides Done again.
    QTest::mouseClick(wizard.previousPushButton, Qt::LeftButton);
    EXPECT_EQ(wizard.pageNumberLabel->text(), "2 / 3");
    EXPECT_FALSE(wizard.donePushButton->isVisible());
    // Forward to page 3 again, since Done can be clicked only where it is shown.
    QTest::mouseClick(wizard.nextPushButton, Qt::LeftButton);
    QTest::mouseClick(wizard.dontShowCheckBox, Qt::LeftButton);
    EXPECT_FALSE(wizard.dontShowAgain());
    QTest::mouseClick(wizard.donePushButton, Qt::LeftButton);
    EXPECT_EQ(wizard.result(), QDialog::Accepted);

    // A second wizard, because the first has already been accepted and its result would not show
    // what Escape does.
    QWelcomeWizardDialog escaped(nullptr);
    escaped.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&escaped, 60000));
    QTest::keyClick(&escaped, Qt::Key_Escape);
    EXPECT_EQ(escaped.result(), QDialog::Rejected);
}

// The overlays tint while hovered and open their "/v9/" page on any button;
// the headlines above them link to the "/v4" pages.
TEST(WelcomeWizard, LinkTilesOpenTheirPagesAndHighlightWhileHovered) {
    // Declared before the wizard, so the addresses are in the settings when it is built, and
    // destroyed after it.
    AddressesScope addresses;
    QWelcomeWizardDialog wizard(nullptr);
    wizard.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard, 60000));
    // Goes straight to the third page, which holds the tiles; the paging buttons have their own
    // test.
    wizard.stackedWidget->setCurrentIndex(2);
    ASSERT_EQ(wizard.overlays.size(), 4u);
    // In the order of the overlays, and used twice: for the tooltips and for the addresses opened.
    // The forum address gains a closing slash that the setting does not have.
    const QStringList expected = {"https://docs.example.org/v9/Getting_Started_Tutorial",
                                  "https://docs.example.org/v9/Example_Projects_Downloads",
                                  "https://docs.example.org/v9/", "https://forum.example.org/"};
    for (size_t i = 0; i < 4; ++i) {
        QWidget* overlay = wizard.overlays[i];
        EXPECT_EQ(overlay->toolTip(), expected[int(i)]);
        // The hover events are made by hand, so the result does not depend on where the real
        // pointer is. sendEvent() returns after the overlay has handled the event, and the style
        // sheet can be read at once.
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(overlay, &enter);
        EXPECT_TRUE(overlay->styleSheet().contains("rgba(62, 143, 215, 100)"));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(overlay, &leave);
        EXPECT_TRUE(overlay->styleSheet().contains("rgba(255, 255, 255, 0)"));
        // Tiles 0 and 2 get the left button, 1 and 3 the right. Only a press is sent, so the page
        // must open without waiting for the release.
        QTest::mousePress(overlay, i % 2 ? Qt::RightButton : Qt::LeftButton, {}, QPoint(20, 20));
    }
    // Comparing the whole list also proves the order and that no press opened its page twice.
    EXPECT_EQ(addresses.urls.urls, expected);
    EXPECT_TRUE(wizard.headlines[0]->text().contains("href=\"https://docs.example.org/v4/Getting_Started_Tutorial\""))
        << wizard.headlines[0]->text().toStdString();
    // This headline's address ends at "/v4" without a slash, while the tile below it keeps the
    // slash of "/v9/".
    EXPECT_TRUE(wizard.headlines[2]->text().contains("href=\"https://docs.example.org/v4\""));
    EXPECT_TRUE(wizard.headlines[3]->text().contains("href=\"https://forum.example.org/\""));
}

// An example project installed with the program changes nothing here: the
// example tile shows and opens the examples' page, and the wizard stays.
TEST(WelcomeWizard, TheExampleTileOpensTheExamplesPageWithAnExampleInstalled) {
    AddressesScope addresses;
    // The process id keeps two test programs running at once from sharing, and deleting, one
    // folder.
    const QString installed =
        QDir::tempPath() + "/quill-wizard-example-" + QString::number(QCoreApplication::applicationPid());
    ASSERT_TRUE(QDir().mkpath(installed + "/Example Project"));
    {
        // An empty file with the project's name is enough here, and the inner block closes it
        // before the wizard is built.
        QFile project(installed + "/Example Project/Example Project.qmz");
        ASSERT_TRUE(project.open(QIODevice::WriteOnly));
    }
    // Set before the wizard is constructed, so the example is there to be found from its first
    // moment.
    qputenv("QUILL_EXAMPLES", installed.toUtf8());
    QWelcomeWizardDialog wizard(nullptr);
    wizard.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard, 60000));
    wizard.stackedWidget->setCurrentIndex(2);
    QWidget* example = wizard.overlays.at(1);
    EXPECT_EQ(example->toolTip(), "https://docs.example.org/v9/Example_Projects_Downloads");
    QTest::mousePress(example, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(addresses.urls.urls, QStringList{"https://docs.example.org/v9/Example_Projects_Downloads"});
    EXPECT_TRUE(wizard.isVisible());
    // Together with the line above: opening the page neither closed the wizard nor accepted it.
    EXPECT_NE(wizard.result(), QDialog::Accepted);
    // The environment belongs to the whole process, so it is pointed at a folder that does not
    // exist before the real one is deleted.
    qputenv("QUILL_EXAMPLES", "/nonexistent/quill-examples");
    QDir(installed).removeRecursively();
}

namespace {

// Pixels of a grabbed widget within `tolerance` of `colour` on each channel.
int pixelsNear(const QImage& picture, QColor colour, int tolerance) {
    // The conversion drops the alpha channel, so only red, green and blue are compared.
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Each channel has to pass on its own. For (255, 170, 0) with tolerance 40, the pixel
            // (220, 140, 30) counts, being 35, 30 and 30 away; (255, 170, 50) does not, because
            // its blue alone is 50 away.
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) <= tolerance && std::abs(c.green() - colour.green()) <= tolerance &&
                std::abs(c.blue() - colour.blue()) <= tolerance)
                ++n;
        }
    return n;
}

} // namespace

// The two wizards' bars: the welcome wizard's buttons are text alone, the
// hints' Previous and Continue carry their arrows and Done none; a ticked
// box shows the tick picture (its dark ground and orange or grey tick), not
// a filled box.
TEST(WelcomeWizard, BarButtonsAndTheTickedBoxLookAsTheSystemDrawsThem) {
    QWelcomeWizardDialog wizard(nullptr);
    wizard.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard, 60000));
    for (QPushButton* b : {wizard.previousPushButton, wizard.nextPushButton, wizard.donePushButton})
        EXPECT_TRUE(b->icon().isNull()) << b->objectName().toStdString();
    // fromUtf8() is needed because the curly quotes are several bytes each in the narrow literal.
    EXPECT_TRUE(
        wizard.headlines.at(2)->text().contains(QString::fromUtf8("3) In depth \u2018Online Documentaion\u2019")))
        << wizard.headlines.at(2)->text().toStdString();

    // A key of its own keeps this dialog away from the setting the real hints use. The dialog is
    // never shown; only its button icons are read.
    QQuickStartWizardVarnelDialog hints(nullptr, "UI/quickStartHintsViewed-test");
    EXPECT_FALSE(hints.previousPushButton->icon().isNull());
    EXPECT_FALSE(hints.nextPushButton->icon().isNull());
    EXPECT_TRUE(hints.donePushButton->icon().isNull());

    QCheckBox* box = wizard.dontShowCheckBox;
    const QColor ground(0x25, 0x25, 0x25), disabledGround(0x2b, 0x2b, 0x2b), orange(0xff, 0xaa, 0x00);
    ASSERT_TRUE(box->isChecked());
    // Three grabs of one box: ticked, clear, and ticked but disabled. The clear one is the base
    // the others are measured against, since the label and the frame may hold pixels of the same
    // colours.
    const QImage ticked = box->grab().toImage();
    box->setChecked(false);
    const QImage clear = box->grab().toImage();
    box->setChecked(true);
    box->setEnabled(false);
    const QImage tickedDisabled = box->grab().toImage();
    // The difference leaves the pixels the tick picture adds, whatever the label contributes to
    // both grabs.
    EXPECT_GT(pixelsNear(ticked, ground, 6) - pixelsNear(clear, ground, 6), 20) << "the tick's dark ground";
    // From 5 to 79 added orange pixels pass: fewer would mean no tick, more a box filled with the
    // colour.
    const int tick = pixelsNear(ticked, orange, 40) - pixelsNear(clear, orange, 40);
    EXPECT_GT(tick, 4) << "an orange tick";
    EXPECT_LT(tick, 80) << "a tick, not a filled box";
    // The two grounds are only 6 apart per channel, 37 against 43. Tolerance 3 accepts 40 to 46,
    // so the enabled ground can't pass for the disabled one.
    EXPECT_GT(pixelsNear(tickedDisabled, disabledGround, 3) - pixelsNear(clear, disabledGround, 3), 20);
    // Nothing is subtracted this time: no orange may remain anywhere in the disabled box, label
    // included.
    EXPECT_EQ(pixelsNear(tickedDisabled, orange, 40), 0) << "the disabled tick is grey";
}

TEST(QuickStartHints, PagesEnableTheirButtonsAndDoneStoresTheBox) {
    const QString key = "UI/quickStartHintsViewed-080000";
    // A value left by an earlier run could set the box, and the test needs it clear at the start.
    QSettings().remove(key);
    QQuickStartWizardVarnelDialog hints(nullptr, key);
    hints.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hints, 60000));
    EXPECT_EQ(hints.size(), QSize(900, 700));
    EXPECT_FALSE(hints.dontShowAgain());
    for (int page = 0; page < 4; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(hints.pageNumberLabel->text(), QString("%1 / 4").arg(page + 1));
        // Unlike the welcome wizard, the hints keep their buttons in place and disable the ones
        // that don't apply; Done works on every page.
        EXPECT_EQ(hints.previousPushButton->isEnabled(), page > 0);
        EXPECT_EQ(hints.nextPushButton->isEnabled(), page < 3);
        EXPECT_TRUE(hints.donePushButton->isEnabled());
        // The default button is the one Return presses: Continue on the first three pages, Done on
        // the fourth. The border in the style sheet has to move along with it.
        QPushButton* enter = page < 3 ? hints.nextPushButton : hints.donePushButton;
        EXPECT_TRUE(enter->isDefault());
        EXPECT_EQ(enter->styleSheet(), "border: 1px solid #888;");
        EXPECT_GT(pixelVariance(hints.pageLabels[size_t(page)]->grab().toImage()), 100.0);
        if (page == 0) saveArtefact(hints, "quick-start-hints-1.png");
        // Three clicks for four pages, so the loop ends with the last page showing.
        if (page < 3) QTest::mouseClick(hints.nextPushButton, Qt::LeftButton);
    }
    // Done on page 2 with the box clear: stored false, so the hints come again.
    QTest::mouseClick(hints.previousPushButton, Qt::LeftButton);
    // The second step back, from "3 / 4" to "2 / 4", so Done is pressed in the middle of the
    // hints.
    QTest::mouseClick(hints.previousPushButton, Qt::LeftButton);
    QTest::mouseClick(hints.donePushButton, Qt::LeftButton);
    EXPECT_FALSE(hints.isVisible());
    // Checked before the value, because a key that was never written would also read as false.
    ASSERT_TRUE(QSettings().contains(key));
    EXPECT_FALSE(QSettings().value(key).toBool());
    // Shown again it is as it was left; ticked and done it stores true.
    hints.show();
    EXPECT_EQ(hints.pageNumberLabel->text(), "2 / 4");
    QTest::mouseClick(hints.dontShowCheckBox, Qt::LeftButton);
    QTest::mouseClick(hints.donePushButton, Qt::LeftButton);
    EXPECT_TRUE(QSettings().value(key).toBool());
    // Escape hides without writing.
    QSettings().remove(key);
    hints.show();
    QTest::keyClick(&hints, Qt::Key_Escape);
    EXPECT_FALSE(hints.isVisible());
    // The key was removed just before the window was shown, so finding none proves that Escape
    // stored neither answer.
    EXPECT_FALSE(QSettings().contains(key));
}

// The program's presenter makes the hints once, beside their parent,
// without blocking, and shows the same window again.
TEST(QuickStartHints, TheProgramShowsOneReusedWindowWithoutWaiting) {
    QWidget main;
    main.show();
    QStartupNoticeDialogs dialogs;
    dialogs.showQuickStartHints("'Quillmere' Quick Start Hints", StartupNotices::quickStartHintsKey(), &main);
    // Found only if the hints were made as a child of the main window, which then also owns and
    // deletes them.
    auto* hints = main.findChild<QQuickStartWizardVarnelDialog*>();
    ASSERT_NE(hints, nullptr);
    EXPECT_TRUE(hints->isVisible());
    EXPECT_FALSE(hints->isModal());
    EXPECT_EQ(hints->windowTitle(), "'Quillmere' Quick Start Hints");
    EXPECT_FALSE(hints->windowFlags() & Qt::WindowCloseButtonHint);
    // Leaves a mark on the window: one made anew would open at "1 / 4", so "2 / 4" below proves it
    // is the same one.
    QTest::mouseClick(hints->nextPushButton, Qt::LeftButton);
    hints->hide();
    dialogs.showQuickStartHints("'Quillmere' Quick Start Hints", StartupNotices::quickStartHintsKey(), &main);
    EXPECT_EQ(main.findChildren<QQuickStartWizardVarnelDialog*>().size(), 1);
    EXPECT_EQ(hints->pageNumberLabel->text(), "2 / 4");
}

// A hint sends a person to a palette by its title: every palette a page
// names is one the program has, in a built-in layout or the Window menu.
TEST(QuickStartHints, EveryPaletteAHintNamesIsOneTheProgramHas) {
    // A set, because the same palette may stand in several layouts.
    std::set<QString> titles;
    for (const char* layout : {"Thumbnailing", "Canvas", "Stage", "Edit"})
        for (const auto& window : PaletteWindowLayout::defaultWindows(layout, false))
            for (const QString& page : window.pages) titles.insert(page);
    // A title known to be in the layouts; if it is not found, the layouts were not read and the
    // checks below would mislead.
    ASSERT_TRUE(titles.count("Panel Information"));
    // The drawing palettes the layouts leave to the Window menu.
    std::vector<std::unique_ptr<QPaletteWidget>> palettes;
    // Built without a parent, so the vector is their only owner. The titles are taken from the
    // widgets themselves and follow any renaming.
    palettes.push_back(std::make_unique<QColorSwatchPaletteWidget>(nullptr));
    palettes.push_back(std::make_unique<QBrushPresetsPaletteWidget>(nullptr));
    palettes.push_back(std::make_unique<QColorPickerPaletteWidget>(nullptr));
    palettes.push_back(std::make_unique<QHistoryPaletteWidget>(nullptr));
    palettes.push_back(std::make_unique<QCanvasBrushEditorWidget>(nullptr));
    palettes.push_back(std::make_unique<QLayersPaletteWidget>(nullptr));
    palettes.push_back(std::make_unique<QPanelThumbnailsPaletteWidget>(nullptr));
    palettes.push_back(std::make_unique<QWasteBinPaletteWidget>(nullptr));
    for (const auto& palette : palettes) titles.insert(palette->title());
    // "the A palette" and "the A and B palettes", the page's lines joined.
    const QRegularExpression named(R"(((?:[A-Z][a-z]+ )+)(?:and ((?:[A-Z][a-z]+ )+))?palettes?\b)");
    int seen = 0;
    for (int page = 1; page <= 4; ++page) {
        SCOPED_TRACE(page);
        const QString path = WelcomePictures::file(
            WelcomePictures::folder(false), "dialogs/QuickStartWizardElement0" + QString::number(page) + "01@2x.png");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        QStringList lines;
        // Matches only text elements with no tags nested inside them; words in a nested element
        // would not be collected.
        const QRegularExpression text("<text[^>]*>([^<]*)</text>");
        for (auto it = text.globalMatch(QString::fromUtf8(file.readAll())); it.hasNext();)
            lines << it.next().captured(1);
        // The space lets a name broken over two lines match: "Brush" and "Presets palette" become
        // "Brush Presets palette".
        const QString all = lines.join(' ');
        for (auto it = named.globalMatch(all); it.hasNext();) {
            const auto match = it.next();
            // "the Brush Presets and Layers palettes" gives "Brush Presets " as part 1 and "Layers
            // " as part 2. When one palette is named, part 2 is empty and skipped.
            for (int part : {1, 2}) {
                // A sentence that starts "The History palette" is captured as "The History ",
                // because the article has a capital too; trimming and removing it leaves
                // "History".
                const QString title = match.captured(part).trimmed().remove(QRegularExpression("^The "));
                if (title.isEmpty()) continue;
                ++seen;
                EXPECT_TRUE(titles.count(title)) << "\"" << title.toStdString() << "\" in: " << all.toStdString();
            }
        }
    }
    // If the pattern or the pictures changed so that nothing matched, the loop would check nothing
    // and pass; this catches that.
    EXPECT_GE(seen, 4);
}

// Our own wizard and hint pictures draw their texts beside their drawings:
// drawn alone, the texts and the rest share no pixel.
TEST(WizardPictures, NoTextLiesOverItsDrawing) {
    const QDir folder(WelcomePictures::folder(false) + "dialogs");
    const QStringList names =
        folder.entryList({"welcomeWizardElement*.svg", "QuickStartWizardElement*.svg"}, QDir::Files, QDir::Name);
    // A wrong or empty folder would give the loop nothing to check, so too few pictures is a
    // failure.
    ASSERT_GE(names.size(), 7);
    const QRegularExpression textElement("<text[^>]*>[^<]*</text>");
    // Renders at the picture's own size on a transparent ground, so a pixel's alpha alone tells
    // whether something was drawn there.
    auto draw = [](const QString& svg) {
        QSvgRenderer renderer(svg.toUtf8());
        QImage image(renderer.defaultSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        return image;
    };
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString svg = QString::fromUtf8(file.readAll());
        QString drawing = svg;
        drawing.remove(textElement);
        // Keeps everything up to the first '>' so the texts have the same size and coordinates as
        // the drawing. The file must therefore begin with its svg tag, and attributes set on
        // groups around a text are not carried over.
        QString texts = svg.left(svg.indexOf('>') + 1);
        for (auto it = textElement.globalMatch(svg); it.hasNext();) texts += it.next().captured(0);
        texts += "</svg>";
        const QImage a = draw(drawing), b = draw(texts);
        // The loop below reads both images with the bounds of the first one.
        ASSERT_EQ(a.size(), b.size());
        int shared = 0;
        QPoint first;
        // Alpha above 64 of 255 counts as drawn, so the faint rim of a smoothed edge does not. The
        // !shared++ at the end of the condition is reached only when both pixels are drawn: it
        // counts each such pixel but is true just once, so first keeps the topmost one for the
        // message.
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (qAlpha(a.pixel(x, y)) > 64 && qAlpha(b.pixel(x, y)) > 64 && !shared++) first = QPoint(x, y);
        EXPECT_EQ(shared, 0) << "first at " << first.x() << "," << first.y();
    }
}
