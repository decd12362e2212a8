// The PDF storyboard as poppler and qpdf read it: pages per layout, page
// size and title, the texts of every cell, one picture per panel at the
// chosen resolution, the pictures against the panel renderer, and files
// that cannot be written.
#include "CanvasGLSettings.h"
#include "ExportFile.h"
#include "ExportRunFixture.h"
#include "PDFExportRules.h"
#include "PDFUtils.h"
#include "ProjectSettings.h"
#include "SimpleImage.h"
#include "Workspace.h"
#include "WriteFailures.h"
#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <cmath>
#include <fstream>
#include "QuillTestPaths.h"

namespace {

using Layout = PDFExportRules::Layout;

// perPage is the test's own count of cells, written out here instead of being taken from
// PDFExportRules, so a wrong count in the rules shows up as a wrong number of pages.
struct LayoutCase {
    const char* name;
    Layout layout;
    int perPage;
};
const LayoutCase layouts[] = {{"full page", Layout::FullPage, 1},
                              {"landscape grid", Layout::LandscapeGrid, 9},
                              {"landscape detailed grid", Layout::LandscapeDetailedGrid, 8},
                              {"portrait detailed", Layout::PortraitDetailed, 3}};

// Writes the four layout flags from one value, so a choice left by an earlier loop turn is cleared
// as the next one is set. Layout::None leaves the four flags false while the PDF group itself
// stays switched on.
void choose(ExportOptions& o, Layout layout) {
    o.exportPDFGroupBox = true;
    o.pdfFullPageRadioButton = layout == Layout::FullPage;
    o.pdfLanscapeGridRadioButton = layout == Layout::LandscapeGrid;
    o.pdfLanscapeDetailedGridRadioButton = layout == Layout::LandscapeDetailedGrid;
    o.pdfPortraintDetailedRadioButton = layout == Layout::PortraitDetailed;
}

// pdfimages -list rows: width and height of each picture, page by page.
struct Picture {
    int page, width, height;
};
// simplified() squeezes the column padding to single spaces, so the fields sit at fixed places:
// page, number, type, width, height. The heading has "type" in the third place and the rule below
// it is a single field, so both drop out, as do the "smask" rows that pdfimages prints for
// transparency.
std::vector<Picture> pictures(const QString& listing) {
    std::vector<Picture> found;
    for (const QString& line : listing.split('\n')) {
        const QStringList f = line.simplified().split(' ');
        if (f.size() > 5 && f[2] == "image") found.push_back({f[0].toInt(), f[3].toInt(), f[4].toInt()});
    }
    return found;
}

// Peak signal-to-noise ratio in decibels over the red, green and blue differences; higher means
// more alike. `b` is read at the coordinates of `a`, so both must have the same size, which the
// caller asserts first. Equal pictures give 99 and avoid a division by zero. An error of 65 in the
// mean square, about 8 levels in a channel, gives 30.
double psnr(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int d[] = {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)};
            for (int v : d) sum += double(v * v);
        }
    const double mse = sum / (3.0 * a.width() * a.height());
    return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

class ExportPDF : public ExportRunFixture {
protected:
    // The file name joins the project name and the PDF name that SetUp puts in the options:
    // "Board" and "Story" give "Board_Story.pdf". Change one and the other has to follow.
    std::string pdfPath() const { return out.path() + "/Board_Story.pdf"; }
    QString pdf() const { return QString::fromStdString(pdfPath()); }
    void SetUp() override {
        options.projectNameLineEdit = "Board";
        options.pdfFileNameLineEdit = "Story";
        // An index into the resolution choices, not a number of dots. The tests that measure
        // pictures set it themselves: they expect 150 dpi from index 2 and 300 dpi from index 3.
        options.pdfDPIComboBox = 0;
    }
};

} // namespace

TEST_F(ExportPDF, EveryLayoutHasItsPagesA4AndTheTitleAndPassesQpdf) {
    makePanels(25);
    for (const LayoutCase& l : layouts) {
        choose(options, l.layout);
        // The counts sit on the page edges: 9 panels just fill one landscape grid page and three
        // portrait pages, and the tenth opens a new page in both. One panel checks a page that is
        // partly filled in the grid layouts.
        for (const int n : {1, 9, 10, 25}) {
            SCOPED_TRACE(std::string(l.name) + ", " + std::to_string(n) + " panels");
            const auto worker = exportPanels(n);
            EXPECT_EQ(worker->errorText(), "");
            EXPECT_EQ(worker->progress(), n);
            const QString info = tool("pdfinfo", {pdf()});
            // Whole-number division rounded up. 25 panels at 8 to a page give (25 + 7) / 8 = 4
            // pages, the last holding one panel; 9 at 9 give 17 / 9 = 1.
            const int pages = (n + l.perPage - 1) / l.perPage;
            // The line break in the pattern ends the number, so an expected 1 is not met by a
            // count of 10.
            EXPECT_TRUE(info.contains(QRegularExpression("Pages: +" + QString::number(pages) + "\n")))
                << info.toStdString();
            EXPECT_TRUE(info.contains(QRegularExpression("Title: +Quillmere PDF\n"))) << info.toStdString();
            EXPECT_FALSE(info.contains(QRegularExpression("Creator: +Quillmere\n"))) << info.toStdString();
            // Qt writes the page box in whole points: 842 x 595, which
            // poppler names A4 (841.89 x 595.28).
            const QRegularExpressionMatch size =
                QRegularExpression("Page size: +([0-9.]+) x ([0-9.]+) pts \\(A4\\)").match(info);
            // Stops here on a mismatch, since the captures below would then be empty and turn into
            // 0, hiding the real cause behind two false sizes.
            ASSERT_TRUE(size.hasMatch()) << info.toStdString();
            const bool portrait = l.layout == Layout::PortraitDetailed;
            // Half a point of tolerance covers the rounding to whole points: 842 is 0.11 from
            // 841.89 and 595 is 0.28 from 595.28. Portrait swaps the two sides.
            EXPECT_NEAR(size.captured(1).toDouble(), portrait ? 595.28 : 841.89, 0.5);
            EXPECT_NEAR(size.captured(2).toDouble(), portrait ? 841.89 : 595.28, 0.5);
            // Starts at -1 so that an exit code that was never filled in cannot pass for success.
            int code = -1;
            const QString check = tool("qpdf", {"--check", pdf()}, &code);
            EXPECT_EQ(code, 0) << check.toStdString();
        }
    }
    // Nothing of the writing is left beside the file.
    EXPECT_EQ(filesIn(out.path()), std::vector<std::string>{"Board_Story.pdf"});
}

TEST_F(ExportPDF, CellsCarryNamesDurationsLensesTextsAndFooters) {
    // Ten panels give a different last page in each layout, which the footers must show: 2 pages
    // at nine or eight to a page, 4 at three, and 10 at one.
    makePanels(10);
    project.project().settings()->setFixedPlaybackFrameInterval(12);
    // The space at the end of "Shot 1 " matters: without it the text of "Shot 10" would satisfy
    // the search and a missing first cell would go unseen.
    const struct {
        Layout layout;
        std::vector<std::string> present;
    } cases[] = {
        {Layout::LandscapeGrid, {"Shot 1 ", "Shot 10", "35.00mm", "12", "1/2", "2/2", "Story"}},
        {Layout::LandscapeDetailedGrid,
         {"Shot 8", "35mm", "Dialogue:", "Action:", "Camera:", "Line 7", "Runs 7", "Pan 7", "1/2", "2/2"}},
        {Layout::PortraitDetailed,
         {"Shot 3", "35.00mm", "Action:", "Dialogue:", "Camera:", "Notes:", "Note 10", "Line 10", "2/4", "4/4"}},
        {Layout::FullPage, {"3/10", "10/10", "Story"}},
    };
    for (const auto& c : cases) {
        choose(options, c.layout);
        const auto worker = exportPanels();
        EXPECT_EQ(worker->errorText(), "");
        const std::string text = tool("pdftotext", {"-layout", pdf(), "-"}).toStdString();
        for (const std::string& want : c.present) EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
        // A panel that notes no lens shows none.
        if (c.layout != Layout::FullPage) {
            EXPECT_NE(text.find("-- mm"), std::string::npos) << text;
        }
        if (c.layout == Layout::LandscapeGrid) {
            for (int i = 1; i <= 10; ++i) EXPECT_NE(text.find("Shot " + std::to_string(i)), std::string::npos) << i;
        }
    }
}

// A text longer than its box is cut at the box's edges, the line that
// crosses the bottom edge too, and no sign is added; in both detailed
// layouts.
TEST_F(ExportPDF, TextsLongerThanTheirBoxesAreCutAtTheBoxWithoutAnEllipsis) {
    makePanels(1);
    Panel& panel = *project.project().panels().front();
    panel.setNotesText("Note one\nNote two\nNote three\nNote four\nNote five\nNote six");
    panel.setDialogueText("Say one\nSay two\nSay three\nSay four");
    // `last` is a line that must still be found although its text is too long for the box: the
    // fourth of six lines of notes in portrait, the third of four lines of dialogue in the
    // detailed grid.
    const struct {
        Layout layout;
        const char* last;
    } cases[] = {{Layout::PortraitDetailed, "Note four"}, {Layout::LandscapeDetailedGrid, "Say three"}};
    for (const auto& c : cases) {
        choose(options, c.layout);
        EXPECT_EQ(exportPanels()->errorText(), "");
        // With -raw, pdftotext gives the words in the order of the page's content and does not
        // rebuild columns, so a line from a narrow cell is not mixed with text beside it.
        const std::string text = tool("pdftotext", {"-raw", pdf(), "-"}).toStdString();
        EXPECT_NE(text.find(c.last), std::string::npos) << text;
        // U+2026 is the sign that Qt's text eliding puts at the end of shortened text.
        EXPECT_EQ(text.find("\u2026"), std::string::npos) << text;
    }
}

TEST_F(ExportPDF, OnePicturePerPanelAtTheChosenResolution) {
    makePanels(4);
    options.pdfDPIComboBox = 3;
    choose(options, Layout::FullPage);
    exportPanels(1);
    // 96 x 64 fills the 17 cm height of the 26.9 x 17 cm box at 300 dpi.
    std::vector<Picture> found = pictures(tool("pdfimages", {"-list", pdf()}));
    // 0.8 cm at 300 dpi is 94.5, cut to 94 pixels. The logo is no taller than this, so height
    // alone separates it from the panel's picture.
    const int logoHeight = int(0.8 * 300 / 2.54);
    std::vector<Picture> panels;
    for (const Picture& p : found)
        if (p.height > logoHeight) panels.push_back(p);
    ASSERT_EQ(panels.size(), 1u);
    // The expected sizes are cut to whole pixels, not rounded: 17 cm at 300 dpi is 2007.9 and
    // gives 2007, and 25.5 cm is 3011.8 and gives 3011. The box's 26.9 cm are not filled, because
    // the height is the tighter limit for a 3:2 picture.
    EXPECT_EQ(panels[0].height, int(17.0f * float(300 / 2.54)));
    EXPECT_EQ(panels[0].width, int(17.0f * 1.5f * float(300 / 2.54)));
    EXPECT_EQ(found.size(), 2u) << "one logo on the page";

    // A grid page: one picture per panel and the logo.
    choose(options, Layout::LandscapeGrid);
    options.pdfDPIComboBox = 2;
    exportPanels();
    found = pictures(tool("pdfimages", {"-list", pdf()}));
    // Four panels share one grid page, so the listing holds four pictures and a single logo.
    EXPECT_EQ(found.size(), 5u);
    // At 150 dpi the logo's limit is 47 pixels and a panel's picture is 295 high, 5 cm being 295.3
    // pixels. The logo is passed over.
    for (const Picture& p : found)
        if (p.height > int(0.8 * 150 / 2.54)) {
            // 8.4 x 5 cm: a 3:2 canvas fills the 5 cm height.
            EXPECT_EQ(p.height, int(5.0f * float(150 / 2.54)));
        }
}

TEST_F(ExportPDF, PicturesMatchThePanelRendererInTheirBoxes) {
    makePanels(4);
    options.pdfDPIComboBox = 2;
    // Must agree with the resolution index set just above, since the positions below are worked
    // out from this number and not read from the PDF.
    const double dpi = 150;
    QDir().mkpath(QUILL_TEST_ARTEFACTS_DIR "/pdf");
    for (const LayoutCase& l : layouts) {
        SCOPED_TRACE(l.name);
        choose(options, l.layout);
        const auto worker = exportPanels();
        EXPECT_EQ(worker->errorText(), "");
        quilltest::TempDir pages("quill-pdf-pages");
        // Only the first page is drawn, at 100 dpi. pdftoppm adds a page number to the name it is
        // given, so the file is found by listing the fresh folder.
        tool("pdftoppm",
             {"-r", "100", "-png", "-f", "1", "-l", "1", pdf(), QString::fromStdString(pages.path() + "/p")});
        const std::vector<std::string> files = filesIn(pages.path());
        ASSERT_EQ(files.size(), 1u);
        const QImage page(QString::fromStdString(pages.path() + "/" + files[0]));
        ASSERT_FALSE(page.isNull());
        page.save(QString(QUILL_TEST_ARTEFACTS_DIR "/pdf/") + QString(l.name).replace(' ', '-') + ".png");

        // The place of a picture comes from the same rules the export has: page metrics, the box
        // of the layout, then the fitted size in centimetres. The test therefore checks that the
        // drawing keeps to the rules, not the rules themselves. 1.5 is the shape of a 96 x 64
        // canvas.
        const PDFPageMetrics m = PDFExportRules::metrics(
            l.layout, PDFExportRules::paintSizeMm(PDFExportRules::portrait(l.layout)), dpi, dpi);
        const QSizeF box = PDFExportRules::pictureBox(l.layout, m);
        const QSizeF fit = PDFExportRules::fitPicture(1.5f, box);
        // Four panels were made, so no more than four cells are compared; layouts with fewer cells
        // on a page are held to those of the first page.
        const int cells = std::min(4, PDFExportRules::panelsPerPage(l.layout));
        for (int cell = 0; cell < cells; ++cell) {
            SCOPED_TRACE(cell);
            const int columns = PDFExportRules::columns(l.layout);
            // Cells run row by row. With three columns, cell 3 would be column 0 of row 1.
            QPoint origin = PDFExportRules::cellOrigin(m, cell % columns, cell / columns);
            // In the detailed grid the picture begins 0.6 cm below the top of its cell, about 35
            // pixels at 150 dpi. The full page picture has a fixed corner of its own instead, 0.4
            // cm across and 2 cm down.
            if (l.layout == Layout::LandscapeDetailedGrid) origin.ry() += int(0.6f * m.pixelsPerCmY);
            if (l.layout == Layout::FullPage) origin = QPoint(int(0.4f * m.pixelsPerCmX), int(2.0f * m.pixelsPerCmY));
            // Device pixels to the page picture's pixels: 10 mm margins.
            const double s = 100.0 / dpi, margin = 100.0 / 2.54;
            // Origins count from inside the margins, so the margin of 39.37 page pixels is added
            // after scaling by 100 / 150. An origin of 23 device pixels becomes 39.37 + 15.33 =
            // 54.7, rounded to 55.
            const QRect rect(int(std::lround(margin + origin.x() * s)), int(std::lround(margin + origin.y() * s)),
                             int(fit.width() * m.pixelsPerCmX * s), int(fit.height() * m.pixelsPerCmY * s));
            // Inside the frame.
            const QRect inner = rect.adjusted(3, 3, -3, -3);
            const QImage got = page.copy(inner).convertToFormat(QImage::Format_RGB888);

            const std::shared_ptr<Panel> panel = project.project().panels()[size_t(cell)];
            std::string ignored;
            // The export lets go of the panels it loaded, so the canvas is brought back before the
            // panel is rendered here.
            manager->loadPanel(panel->uuid(), true, false, ignored);
            CanvasGLSettings settings;
            settings.setTransparentBackground(false);
            // A full page picture carries the name, lens and texts inside it, so the picture to
            // compare with is rendered with them. In the other layouts the picture is compared
            // without captions.
            if (l.layout == Layout::FullPage) {
                settings.setShowPanelName(true);
                settings.setShowPanelFocalLength(true);
                settings.setShowPanelDialogue(true);
                settings.setShowPanelAction(true);
                settings.setShowPanelCamera(true);
            }
            const int w = int(fit.width() * m.pixelsPerCmX), h = int(fit.height() * m.pixelsPerCmY);
            settings.setWidth(std::max(w, 96));
            settings.setHeight(std::max(h, 64));
            const std::shared_ptr<SimpleImage> image =
                Workspace::generatePanelImage(settings, &project.project(), panel);
            ASSERT_TRUE(image);
            // The QImage borrows the renderer's bytes without copying them, so `image` has to
            // outlive it. The row length is passed because the rows are packed at three bytes a
            // pixel, while QImage would otherwise expect them padded to four bytes.
            const QImage rendered =
                QImage(image->data, image->width, image->height, image->width * 3, QImage::Format_RGB888)
                    .scaled(rect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            // `inner` is in page coordinates; moving it back by the corner of `rect` makes it
            // start at (3, 3) in the rendered picture, the same cut as in `got`.
            const QImage want = rendered.copy(inner.translated(-rect.topLeft())).convertToFormat(QImage::Format_RGB888);
            ASSERT_EQ(want.size(), got.size());
            // Two different scalers made these pictures, so they cannot be asked to be equal. 30
            // dB allows about 8 of 255 levels of error on average, which a picture shifted or
            // swapped with another panel's would be likely to exceed.
            EXPECT_GE(psnr(got, want), 30.0);
        }
    }
}

TEST_F(ExportPDF, PanelsAreLetGoAfterwardsButTheCurrentAndChangedOnesStay) {
    makePanels(5);
    choose(options, Layout::LandscapeGrid);
    Project& p = project.project();
    std::string ignored;
    // Panel 3 is loaded before the run without becoming the current one: being in memory already
    // does not keep a panel there. Panel 2 has to stay, since its new text exists nowhere but in
    // memory.
    manager->loadPanel(p.panels()[3]->uuid(), true, false, ignored);
    p.panels()[2]->setDialogueText("Changed, not saved");
    exportPanels();
    EXPECT_TRUE(p.panels()[0]->canvasLoaded());
    EXPECT_TRUE(p.panels()[2]->canvasLoaded());
    EXPECT_FALSE(p.panels()[1]->canvasLoaded());
    EXPECT_FALSE(p.panels()[3]->canvasLoaded());
    EXPECT_FALSE(p.panels()[4]->canvasLoaded());
}

TEST_F(ExportPDF, AFileThatCannotBeWrittenIsNamedAndNothingIsLeft) {
    makePanels(3);
    choose(options, Layout::FullPage);
    options.pdfDPIComboBox = 3;
    const std::string path = pdfPath();
    {
        // The earlier board stays whole when the disk fills up.
        std::ofstream(path) << "earlier board";
        // Calling PDFUtils directly gives the test the return value and the error text without a
        // worker in between. The block ends the full disk before the folder is looked at.
        ExportContext c = directContext();
        FullDisk full(4096);
        std::string error;
        EXPECT_FALSE(PDFUtils(c).exportPDF(CanvasGLSettings(), error));
        EXPECT_NE(error.find("Could not write \"" + path + "\": "), std::string::npos) << error;
    }
    EXPECT_EQ(filesIn(out.path()), std::vector<std::string>{"Board_Story.pdf"});
    std::ifstream earlier(path);
    std::string text((std::istreambuf_iterator<char>(earlier)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "earlier board");
    // The earlier file goes first, so that the empty folder expected at the end proves that the
    // refused export created nothing.
    std::filesystem::remove(path);
    {
        ReadOnlyFolder locked(out.path());
        // GTEST_SKIP returns from the whole test, so where the folder cannot be locked the last
        // check is left out too.
        if (!locked.active()) GTEST_SKIP() << "no read-only folder here";
        ExportContext c = directContext();
        std::string error;
        EXPECT_FALSE(PDFUtils(c).exportPDF(CanvasGLSettings(), error));
        EXPECT_NE(error.find("Could not write \"" + path + "\": "), std::string::npos) << error;
    }
    EXPECT_TRUE(filesIn(out.path()).empty());
}

// Without a logo file of its own the header shows the program's PDF logo,
// the wide picture of the resources' dialogs folder.
TEST_F(ExportPDF, WithoutALogoFileTheProgramsPDFLogoIsDrawn) {
    makePanels(1);
    choose(options, Layout::PortraitDetailed);
    options.pdfLogoFilePathLineEdit.clear();
    const auto worker = exportPanels();
    EXPECT_EQ(worker->errorText(), "");
    const std::vector<Picture> found = pictures(tool("pdfimages", {"-list", pdf()}));
    // The 4:1 shape is enough to tell the logo from the panel's 3:2 picture. The height test keeps
    // an entry of 0 x 0 from matching.
    EXPECT_TRUE(std::any_of(found.begin(), found.end(), [](const Picture& p) {
        return p.height > 0 && p.width == 4 * p.height;
    })) << "a picture four times as wide as high";
}

// A logo file without a picture leaves the pages without one and says
// nothing; a logo with transparency keeps it.
TEST_F(ExportPDF, TheLogoIsDrawnAsItsFileHoldsIt) {
    makePanels(2);
    choose(options, Layout::PortraitDetailed);
    const std::string logo = out.path() + "/logo.png";
    // The unnamed stream closes at the end of the statement, so the bytes are on disk before the
    // export opens the file.
    std::ofstream(logo) << "not a picture";
    options.pdfLogoFilePathLineEdit = QString::fromStdString(logo);
    {
        const auto worker = exportPanels();
        EXPECT_EQ(worker->errorText(), "");
        // The two panels' pictures and no logo.
        EXPECT_EQ(pictures(tool("pdfimages", {"-list", pdf()})).size(), 2u);
        EXPECT_NE(tool("pdftotext", {"-layout", pdf(), "-"}).indexOf("Shot 2"), -1);
    }
    // The left half is opaque red and the right half stays clear, so dropping the alpha channel
    // would change what the page shows.
    QImage clear(40, 20, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 20; ++y) clear.setPixelColor(x, y, QColor(200, 0, 0));
    ASSERT_TRUE(clear.save(QString::fromStdString(logo), "PNG"));
    const auto worker = exportPanels();
    EXPECT_EQ(worker->errorText(), "");
    // In a PDF the transparency is a picture of its own, listed as "smask". pictures() leaves such
    // rows out, so the raw listing is searched for one on page 1.
    EXPECT_NE(tool("pdfimages", {"-list", pdf()}).indexOf(QRegularExpression("\\n +1 +[0-9]+ +smask ")), -1)
        << tool("pdfimages", {"-list", pdf()}).toStdString();
}

// A Full Page picture as tall as its box reaches the footer's line: the
// page number stays readable over it.
TEST_F(ExportPDF, TheFullPageNumberShowsOverATallPicture) {
    makePanels(1);
    Panel& panel = *project.project().panels().front();
    for (auto set : {&Panel::setDialogueText, &Panel::setActionText, &Panel::setCameraText}) (panel.*set)("");
    choose(options, Layout::FullPage);
    EXPECT_EQ(exportPanels()->errorText(), "");
    const QString png = QString::fromStdString(out.path() + "/page");
    // -singlefile leaves the page number out of the name, so the result is "page.png". At 72 dpi
    // one pixel is one point.
    tool("pdftoppm", {"-r", "72", "-png", "-singlefile", pdf(), png});
    const QImage page(png + ".png");
    ASSERT_FALSE(page.isNull());
    // "1/1" is centred 15.25 cm from the page's left, its line ending
    // 20 cm from the top, where the picture's frame runs.
    const double perCm = 72.0 / 2.54;
    // Counts dark pixels in a patch of 14 by 13 around the number: columns 425 to 438 and rows 551
    // to 563. The patch stops at 19.9 cm so that the frame at 20 cm adds no ink of its own.
    int ink = 0;
    for (int y = int(19.45 * perCm); y < int(19.9 * perCm); ++y)
        for (int x = int(15.0 * perCm); x < int(15.5 * perCm); ++x)
            if (qGray(page.pixel(x, y)) < 96) ++ink;
    EXPECT_GT(ink, 4) << "no page number over the picture";
}

// A uuid the project no longer holds is no page and no cell: the footers
// count the pages the file has.
TEST_F(ExportPDF, APanelTheProjectNoLongerHoldsCountsNoPage) {
    makePanels(9);
    for (const Layout layout : {Layout::FullPage, Layout::LandscapeGrid}) {
        choose(options, layout);
        ExportContext c = directContext();
        // Put second, so that real panels follow it. With nine panels a tenth counted uuid would
        // show in both layouts: a tenth full page, or a second grid page.
        c.panelUuids.insert(c.panelUuids.begin() + 1, "{00000000-dead-4000-8000-000000000000}");
        std::string error;
        EXPECT_TRUE(PDFUtils(c).exportPDF(CanvasGLSettings(), error)) << error;
        const int pages = layout == Layout::FullPage ? 9 : 1;
        EXPECT_TRUE(tool("pdfinfo", {pdf()}).contains(QRegularExpression("Pages: +" + QString::number(pages) + "\n")));
        const QString text = tool("pdftotext", {"-layout", pdf(), "-"});
        // Both markers are %1, so one arg() fills them together: "9/9" or "1/1". The search after
        // it makes sure that no footer counts one page more, "/10" or "/2".
        EXPECT_NE(text.indexOf(QStringLiteral("%1/%1").arg(pages)), -1) << text.toStdString();
        EXPECT_EQ(text.indexOf(QStringLiteral("/%1").arg(pages + 1)), -1) << text.toStdString();
    }
}

// A panel whose file cannot be read is named in the export's error text.
TEST_F(ExportPDF, APanelThatCannotBeLoadedIsNamed) {
    makePanels(2);
    { std::ofstream(project.project().panels()[1]->currentFilePath(), std::ios::trunc) << "not a panel"; }
    choose(options, Layout::FullPage);
    const auto worker = exportPanels();
    // Asked for ahead, its load's complaint would otherwise be lost.
    EXPECT_NE(worker->errorText().find("Panel \"Shot 2\" is in the PDF without its picture: "), std::string::npos)
        << worker->errorText();
    // The panel keeps its page although its picture is missing.
    EXPECT_TRUE(tool("pdfinfo", {pdf()}).contains(QRegularExpression("Pages: +2\n")));
}

// A canvas wider than any picture the program draws leaves its box empty:
// the export must say so, not finish as though the page were whole.
TEST_F(ExportPDF, APanelThatCannotBeDrawnIsNamed) {
    // The size is set before makePanels, so that the new panel gets it. Two pixels over the limit
    // in width are enough; the height stays ordinary.
    project.project().setDefaultCanvasWidth(Workspace::maxImageSide + 2);
    project.project().setDefaultCanvasheight(300);
    makePanels(1);
    choose(options, Layout::FullPage);
    const auto worker = exportPanels();
    EXPECT_NE(worker->errorText().find("Panel \"Shot 1\" is in the PDF without its picture: it could not be drawn"),
              std::string::npos)
        << worker->errorText();
    EXPECT_TRUE(tool("pdfinfo", {pdf()}).contains(QRegularExpression("Pages: +1\n")));
}

// With no layout chosen nothing is written and nothing moves on.
TEST_F(ExportPDF, NoLayoutWritesNothing) {
    makePanels(3);
    choose(options, Layout::None);
    const auto worker = exportPanels();
    EXPECT_EQ(worker->progress(), 0);
    EXPECT_FALSE(std::filesystem::exists(pdfPath()));
}

TEST_F(ExportPDF, NoPanelsGiveOneBlankPage) {
    makePanels(2);
    choose(options, Layout::LandscapeDetailedGrid);
    const auto worker = exportPanels(0);
    // Rounding up would give 0 pages for no panels, yet the file holds one, with neither a panel's
    // picture nor a logo on it.
    EXPECT_TRUE(tool("pdfinfo", {pdf()}).contains(QRegularExpression("Pages: +1\n")));
    EXPECT_TRUE(pictures(tool("pdfimages", {"-list", pdf()})).empty());
}

namespace {
// Qt takes a plain function as its message handler, which cannot capture anything, so the texts
// are gathered in a variable outside the test.
std::vector<QString> exportWarnings;
void keepExportWarnings(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtDebugMsg && type != QtInfoMsg) exportWarnings.push_back(text);
}
} // namespace

// The export draws its logo and pictures on its own thread: Qt has no
// complaint of pictures used away from the GUI thread.
TEST_F(ExportPDF, TheLogoAndPicturesAreDrawnOnTheWorkerWithoutAThreadWarning) {
    makePanels(2);
    choose(options, Layout::PortraitDetailed);
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(QColor(20, 120, 200));
    const QString logoPath = QString::fromStdString(out.path() + "/logo.png");
    ASSERT_TRUE(logo.save(logoPath, "PNG"));
    options.pdfLogoFilePathLineEdit = logoPath;
    exportWarnings.clear();
    // The handler applies to the whole process. The former one is put back straight after the
    // export, before any check can report through Qt.
    const QtMessageHandler was = qInstallMessageHandler(keepExportWarnings);
    const auto worker = exportPanels();
    qInstallMessageHandler(was);
    EXPECT_EQ(worker->errorText(), "");
    // Other warnings that Qt may give on the machine are kept out of the verdict; those that name
    // QPixmap count.
    std::vector<QString> pixmapWarnings;
    for (const QString& w : exportWarnings)
        if (w.contains("QPixmap")) pixmapWarnings.push_back(w);
    EXPECT_EQ(pixmapWarnings, std::vector<QString>());
    EXPECT_EQ(pictures(tool("pdfimages", {"-list", pdf()})).size(), 3u) << "the logo and two pictures";
}
