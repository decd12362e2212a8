// The program's pictures: the icon manifest, the icon theme lookup, and that
// every picture the sources name loads, draws visibly on the dark style and
// stays sharp at any pixel ratio.
#include "UI/ButtonFaceAudit.h"
#include "InflatedFields.h"
#include "UI/IconManifest.h"
#include "UI/IconTheme.h"
#include "UI/Palettes/CanvasTools/CanvasToolsPaletteRules.h"
#include "UI/QWidgetUtils.h"
#include "UI/ResourceIconEngine.h"
#include "UI/ResourceIcons.h"
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include "QuillTestPaths.h"

namespace {

// Checks the way from a resource name to a picture on screen: the manifest maps the name to a
// theme icon or an own SVG, the theme finds the files for it, and the engine draws the design that
// suits the size and pixel ratio. Parsing and lookup are tested on short texts and on a small
// theme written to a temporary folder, while the program's own pictures use the compiled-in
// manifest and the installed theme. Whether a picture can be seen is measured by luminance() and
// contrastingPixels(). The button audit's own counting is tested near the end.
double luminance(QColor c) {
    // Undoes the sRGB curve, since luminance has to be summed from linear light; very dark values
    // lie on the curve's straight part and are only divided.
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    // The weights add up to 1, so black gives 0 and white gives 1.
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// Pixels of the picture drawn over `background` that reach a 3:1 contrast
// with it.
int contrastingPixels(const QImage& picture, QColor background) {
    // The picture is painted over the background first, so a half-transparent pixel is judged by
    // the colour a person would see.
    QImage canvas(picture.size(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(background);
    QPainter painter(&canvas);
    painter.drawImage(0, 0, picture);
    // Ends the painting before the pixels are read from the canvas.
    painter.end();
    const double back = luminance(background);
    int count = 0;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            const double l = luminance(canvas.pixelColor(x, y));
            // The lighter luminance over the darker, each with 0.05 added: white on black is 1.05
            // / 0.05 = 21. Taking max and min makes light on dark and dark on light count alike.
            if ((std::max(l, back) + 0.05) / (std::min(l, back) + 0.05) >= 3.0) ++count;
        }
    return count;
}

// The names the sources use, one per line, from a list whose path is fixed when the tests are
// built. A list that can't be read gives an empty result, which the caller's size check turns into
// a failure.
QStringList sourceResources() {
    QFile list(QStringLiteral(QUILL_ICON_RESOURCE_LIST));
    if (!list.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(list.readAll()).split('\n', Qt::SkipEmptyParts);
}

// Makes the folders above the file first, because opening a file does not create them. A failed
// ASSERT returns only from this helper: the failure is recorded, but the caller goes on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A filled square with a clear margin of one unit: size 16 gives a 14 by 14 square at (1, 1). The
// engine test reads that margin to tell which design was drawn and how far it was scaled.
QByteArray square(int size) {
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 %1 %1\"><rect x=\"1\" y=\"1\" "
                          "width=\"%2\" height=\"%2\" style=\"fill:#eff0f1\"/></svg>")
        .arg(size)
        .arg(size - 2)
        .toUtf8();
}

// A theme "child" inheriting "parent": child has "both" at 16 and 22 and
// "only-child" at 22; parent has "both" at 32 and "only-parent" at 16.
class IconThemeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The index holds things the loader has to pass over: an inherited theme that does not
        // exist, a folder whose size is not a number, and a folder for double-size screens listed
        // among the plain ones.
        writeFile(dir.filePath("child/index.theme"), "[Icon Theme]\nName=Child\nInherits=parent,missing\n"
                                                     "Directories=actions/16,actions/22,actions/22@2x,broken\n"
                                                     "ScaledDirectories=actions/22@2x\n\n"
                                                     "[actions/16]\nSize=16\nType=Fixed\n\n"
                                                     "[actions/22]\nSize=22\nType=Scalable\n\n"
                                                     "[actions/22@2x]\nSize=22\nScale=2\n\n"
                                                     "[broken]\nSize=none\n");
        // These sections give nothing but a size, so the loader must manage without a type.
        writeFile(dir.filePath("parent/index.theme"),
                  "[Icon Theme]\nName=Parent\nDirectories=a/32,a/16\n[a/32]\nSize=32\n[a/16]\nSize=16\n");
        writeFile(dir.filePath("child/actions/16/both.svg"), square(16));
        writeFile(dir.filePath("child/actions/22/both.svg"), square(22));
        // The same name in the double-size folder, there to prove that only the copy in the plain
        // 22 folder is offered.
        writeFile(dir.filePath("child/actions/22@2x/only-child.svg"), square(22));
        writeFile(dir.filePath("child/actions/22/only-child.svg"), square(22));
        writeFile(dir.filePath("parent/a/32/both.svg"), square(32));
        writeFile(dir.filePath("parent/a/16/only-parent.svg"), square(16));
    }
    QTemporaryDir dir;
};

} // namespace

// The first five lines hold three good entries, a comment and a blank line. Each of the other
// eight breaks one rule: no colon, too many words, no source, a size that is no number, a size too
// small, two own files with a path in the name, and a repeated name.
TEST(IconManifestTest, ReadsEntriesAndReportsEveryBadLine) {
    QStringList errors;
    const IconManifest manifest = IconManifest::parse(":/ToolIcons/ToolBrush   draw-brush\n"
                                                      "# a comment line\n"
                                                      "\n"
                                                      ":/PaletteIcons/Add list-add 16  # small\n"
                                                      ":/WorkspaceIcons/Onion own:onion.svg\n"
                                                      "ToolIcons/NoColon draw-brush\n"
                                                      ":/ToolIcons/Extra a b c\n"
                                                      ":/ToolIcons/Lonely\n"
                                                      ":/ToolIcons/BadSize draw-brush huge\n"
                                                      ":/ToolIcons/Tiny draw-brush 2\n"
                                                      ":/ToolIcons/Escape own:../../etc/passwd\n"
                                                      ":/ToolIcons/Slash own:sub/x.svg\n"
                                                      ":/ToolIcons/ToolBrush draw-line\n",
                                                      &errors);
    ASSERT_EQ(manifest.entries().size(), 3u);
    const IconManifestEntry* brush = manifest.find(":/ToolIcons/ToolBrush");
    ASSERT_TRUE(brush);
    EXPECT_EQ(brush->source, "draw-brush");
    EXPECT_FALSE(brush->own);
    // 0 stands for an entry that gives no size.
    EXPECT_EQ(brush->size, 0);
    EXPECT_EQ(brush->line, 1);
    // Asked for by its double-size name, the entry listed without "@2x" is found.
    const IconManifestEntry* add = manifest.find(":/PaletteIcons/Add@2x");
    ASSERT_TRUE(add);
    EXPECT_EQ(add->size, 16);
    const IconManifestEntry* onion = manifest.find(":/WorkspaceIcons/Onion");
    ASSERT_TRUE(onion);
    EXPECT_TRUE(onion->own);
    EXPECT_EQ(onion->source, "onion.svg");
    EXPECT_FALSE(manifest.find(":/ToolIcons/Missing"));

    const QStringList expected{"line 6", "line 7", "line 8", "line 9", "line 10", "line 11", "line 12", "line 13"};
    // The loop below indexes both lists by the number of errors, so a difference in length has to
    // stop the test here.
    ASSERT_EQ(errors.size(), expected.size()) << errors.join('\n').toStdString();
    for (qsizetype i = 0; i < errors.size(); ++i) EXPECT_TRUE(errors[i].startsWith(expected[i] + ":"));
    EXPECT_TRUE(errors.last().contains("listed twice"));
}

TEST(IconManifestTest, DoubleSizeNamesFindTheirOneTimesEntry) {
    struct Case {
        const char* name;
        const char* base;
        bool doubleSize;
    };
    // Only one "@2x" is taken from the end: ":/A/B@2x@2x" keeps the inner one. An empty name stays
    // empty.
    for (const Case& c : {Case{":/A/B@2x", ":/A/B", true}, Case{":/A/B", ":/A/B", false},
                          Case{":/A/B@2x@2x", ":/A/B@2x", true}, Case{"", "", false}}) {
        // Starts as the opposite of what is expected, so baseName() must write the flag in both
        // cases to pass.
        bool doubleSize = !c.doubleSize;
        EXPECT_EQ(IconManifest::baseName(c.name, &doubleSize), QString(c.base)) << c.name;
        EXPECT_EQ(doubleSize, c.doubleSize) << c.name;
    }
}

TEST_F(IconThemeFixture, FindsTheNearestSizeThroughTheInheritedThemes) {
    // The first search folder does not exist; loading has to go on to the next one.
    const IconTheme theme = IconTheme::load("child", {dir.filePath("nowhere"), dir.path()});
    ASSERT_TRUE(theme.isValid());
    // The inherited theme that is not on disk is left out of the chain.
    EXPECT_EQ(theme.themeNames(), (QStringList{"child", "parent"}));
    struct Case {
        const char* icon;
        int size;
        const char* file; // relative to the fixture; empty: none
    };
    // For "both", 18 is 2 away from 16 and 4 from 22, so the smaller wins; 19 is 3 away from each.
    // At 64 the parent's 32 would be nearer, yet the child is asked first and has the icon. The
    // name with "../" would lead from the child's folder to a real file, and still must find
    // nothing.
    for (const Case& c : {
             Case{"both", 16, "child/actions/16/both.svg"},
             Case{"both", 22, "child/actions/22/both.svg"},
             Case{"both", 18, "child/actions/16/both.svg"},
             Case{"both", 19, "child/actions/22/both.svg"}, // a tie takes the larger
             Case{"both", 64, "child/actions/22/both.svg"}, // the child's own, before the parent's
             Case{"only-child", 16, "child/actions/22/only-child.svg"},
             Case{"only-parent", 22, "parent/a/16/only-parent.svg"},
             Case{"absent", 22, ""},
             Case{"../parent/a/16/only-parent", 16, ""},
             Case{"", 16, ""},
         }) {
        // An empty and a null QString compare equal, so either will do for an icon that is not
        // found.
        const QString expected = *c.file ? dir.filePath(c.file) : QString();
        EXPECT_EQ(theme.file(c.icon, c.size), expected) << c.icon << " at " << c.size;
    }
    // Scaled folders are not design sizes.
    EXPECT_EQ(theme.files("only-child").size(), 1u);
    // The child's 16 and 22. The search stops at the first theme that has the icon, so the
    // parent's 32 is not added.
    EXPECT_EQ(theme.files("both").size(), 2u);
}

TEST_F(IconThemeFixture, AMissingThemeIsInvalidAndItsPicturesAreMissing) {
    const IconTheme missing = IconTheme::load("no-such-theme", {dir.path()});
    EXPECT_FALSE(missing.isValid());
    EXPECT_TRUE(missing.files("both").empty());

    // Called without the error list, which is optional.
    const IconManifest manifest = IconManifest::parse(":/ToolIcons/Both both\n:/ToolIcons/Own own:nothing.svg\n");
    // The three lookups fail for different reasons, and each problem text has to name its own: the
    // theme, the SVG file, or the manifest.
    const ResourcePicture theme = findResourcePicture(":/ToolIcons/Both", manifest, missing);
    EXPECT_FALSE(theme.isValid());
    EXPECT_TRUE(theme.problem.contains("not installed")) << theme.problem.toStdString();
    const ResourcePicture own = findResourcePicture(":/ToolIcons/Own", manifest, missing);
    EXPECT_FALSE(own.isValid());
    EXPECT_TRUE(own.problem.contains("nothing.svg"));
    const ResourcePicture unlisted = findResourcePicture(":/ToolIcons/Unlisted", manifest, missing);
    EXPECT_FALSE(unlisted.isValid());
    EXPECT_TRUE(unlisted.problem.contains("not in the icon manifest"));

    const IconTheme child = IconTheme::load("child", {dir.path()});
    const ResourcePicture found = findResourcePicture(":/ToolIcons/Both@2x", manifest, child);
    ASSERT_TRUE(found.isValid());
    // The "@2x" in the name leaves the design size at 22; doubling happens when the picture is
    // drawn.
    EXPECT_EQ(found.size, QSize(22, 22));
    EXPECT_EQ(found.files.size(), 2u); // the child's 16 and 22; the parent's 32 is not mixed in
}

TEST_F(IconThemeFixture, TheEngineDrawsTheDesignNearestTheSizeOnScreen) {
    const IconTheme theme = IconTheme::load("child", {dir.path()});
    // The icon takes ownership of the engine, so nothing here deletes it.
    const QIcon icon(new ResourceIconEngine(theme.files("both")));
    ASSERT_FALSE(icon.isNull());
    // 16 px at ratio 2 draws the 16 px design into 32 device pixels: its
    // one-pixel margin becomes two.
    const QPixmap dense = icon.pixmap(QSize(16, 16), 2.0);
    EXPECT_EQ(dense.size(), QSize(32, 32));
    EXPECT_DOUBLE_EQ(dense.devicePixelRatio(), 2.0);
    const QImage image = dense.toImage();
    // Scaled by 2, the square starts exactly at pixel 2, so pixel 1 is clear and pixel 2 solid.
    // The 22 px design stretched to 32 would start at about 1.45 and leave pixel 1 partly covered.
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);
    EXPECT_EQ(qAlpha(image.pixel(2, 2)), 255);
    // 22 px at ratio 1 draws the 22 px design.
    const QImage plain = icon.pixmap(QSize(22, 22), 1.0).toImage();
    EXPECT_EQ(plain.size(), QSize(22, 22));
    // At its own size the square starts exactly at pixel 1. The 16 px design stretched to 22 would
    // start at 1.375, and pixel (1, 1) would not be solid.
    EXPECT_EQ(qAlpha(plain.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(plain.pixel(1, 1)), 255);
    // Disabled pictures are faint, not gone.
    const QImage disabled = icon.pixmap(QSize(22, 22), 1.0, QIcon::Disabled).toImage();
    // Pixel (11, 11) is in the middle of the square, away from any smoothed edge, so its alpha
    // shows the fading alone.
    EXPECT_GT(qAlpha(disabled.pixel(11, 11)), 0);
    EXPECT_LT(qAlpha(disabled.pixel(11, 11)), 255);
}

// The manifest compiled into the program: every line is well formed, every
// theme name exists in the installed Breeze Dark (or what it inherits) and
// every own SVG parses.
// Blank entries of the lists name nothing: not the lines before the first
// section, not a theme without a name.
TEST(IconThemeParse, BlankListEntriesNameNothing) {
    // Blanks stand at the start, in the middle and at the end of both lists, once as a tab. The
    // last section has a blank name and a valid size, and must not become a folder with an empty
    // path.
    const QByteArray text = "Size=16\n[Icon Theme]\nInherits= , parent,\t,\nDirectories=, ,16x16,\n"
                            "[16x16]\nSize=16\n[ ]\nSize=8\n";
    QStringList inherits;
    const std::vector<IconThemeDirectory> dirs = IconTheme::parseDirectories(text, &inherits);
    EXPECT_EQ(inherits, QStringList{"parent"});
    ASSERT_EQ(dirs.size(), 1u);
    EXPECT_EQ(dirs[0].path, "16x16");
    EXPECT_EQ(dirs[0].size, 16);
}

TEST(ProgramIconsTest, EveryManifestEntryResolves) {
    QFile file(":/IconManifest/icons.manifest");
    (void)IconManifest::program(); // registers the compiled-in pictures
    // Opened only after the call above: until the pictures are registered, this path does not
    // exist.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList errors;
    // Parsed again from the file to get the list of errors.
    const IconManifest manifest = IconManifest::parse(file.readAll(), &errors);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    ASSERT_TRUE(programIconTheme().isValid()) << "install breeze-icon-theme (scripts/install-deps.sh)";
    ASSERT_GT(manifest.entries().size(), 90u);
    // Failures are collected and not asserted one by one, so a single run names every entry that
    // needs attention.
    QStringList unresolved;
    for (const IconManifestEntry& entry : manifest.entries()) {
        const ResourcePicture picture = findResourcePicture(entry.resource, manifest, programIconTheme());
        if (!picture.isValid()) unresolved << entry.resource + ": " + picture.problem;
        if (entry.own) {
            // Finding the file does not prove it can be drawn, so an own SVG is loaded as well.
            const QSvgRenderer svg(IconManifest::ownFolder() + entry.source);
            if (!svg.isValid()) unresolved << entry.resource + ": " + entry.source + " does not parse";
        }
    }
    EXPECT_TRUE(unresolved.isEmpty()) << unresolved.join('\n').toStdString();
}

// Every ":/…" picture the sources name resolves and draws at 16, 22 and
// 32 px with at least 20 pixels that stand out 3:1 against the dark style's
// button face.
TEST(ProgramIconsTest, EveryPictureTheSourcesNameDrawsVisiblyOnTheDarkStyle) {
    const QStringList names = sourceResources();
    // An empty or unread list would let the loop pass without checking a picture.
    ASSERT_GT(names.size(), 90) << QUILL_ICON_RESOURCE_LIST;
    const QColor face(0x31, 0x36, 0x3b);
    QStringList failures;
    for (const QString& name : names) {
        const QIcon icon = resourceIcon(name);
        if (icon.isNull()) {
            failures << name + ": " + findResourcePicture(name).problem;
            // A null icon has nothing to draw; its problem text is already noted.
            continue;
        }
        for (int size : {16, 22, 32}) {
            const QImage image = icon.pixmap(QSize(size, size), 1.0).toImage();
            if (image.size() != QSize(size, size))
                failures << QStringLiteral("%1 at %2 px: drawn %3 x %4")
                                .arg(name)
                                .arg(size)
                                .arg(image.width())
                                .arg(image.height());
            // 20 pixels at 32 px, and as much of the area at the smaller sizes
            // (thin arrows and marks are small pictures); the titles are wide
            // and low.
            const int needed = name.startsWith(":/Media/") ? 5 : std::max(5, 20 * size * size / (32 * 32));
            // The integer division asks for 20 * 256 / 1024 = 5 pixels at 16 px, 20 * 484 / 1024 =
            // 9 at 22 px, and 20 at 32 px. Names under ":/Media/" need 5 at every size.
            if (const int count = contrastingPixels(image, face); count < needed)
                failures << QStringLiteral("%1 at %2 px: %3 pixels stand out").arg(name).arg(size).arg(count);
        }
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

// Buttons show some pictures smaller than their design (the filter reset
// at 12 px, the panel menu buttons at 14): the strokes must not fade into
// the face.
TEST(ProgramIconsTest, PicturesDrawnBelowTheirDesignSizeStillStandOut) {
    const QColor face(0x31, 0x36, 0x3b);
    const std::pair<const char*, int> shown[] = {{":/PaletteIcons/paletteReset", 12},
                                                 {":/PaletteIcons/PaletteIconAdd", 14},
                                                 {":/PaletteIcons/PaletteIconDuplicate", 14}};
    for (const auto& [name, size] : shown) {
        const QImage image = resourceIcon(name).pixmap(QSize(size, size), 1.0).toImage();
        // Uses the button audit's own threshold, so this test and the audit agree on what can be
        // read.
        EXPECT_GE(contrastingPixels(image, face), ButtonFaceAudit::neededPixels) << name << " at " << size;
    }
}

TEST(ProgramIconsTest, PicturesAreDrawnForThePixelRatioAndDoubleSizeNames) {
    const QPixmap plain = resourcePicture(":/ToolIcons/ToolBrush", 1.0);
    EXPECT_EQ(plain.size(), QSize(22, 22));
    const QPixmap dense = resourcePicture(":/ToolIcons/ToolBrush", 1.5);
    // 22 * 1.5 = 33 device pixels; the stored ratio lets the picture still take up 22 px in a
    // layout.
    EXPECT_EQ(dense.size(), QSize(33, 33));
    EXPECT_DOUBLE_EQ(dense.devicePixelRatio(), 1.5);
    // "@2x" in the name counts as a ratio of 2 even though 1.0 is asked for: 44 device pixels
    // shown as 22.
    const QPixmap twice = resourcePicture(":/ToolIcons/ToolBrush@2x", 1.0);
    EXPECT_EQ(twice.size(), QSize(44, 44));
    EXPECT_DOUBLE_EQ(twice.devicePixelRatio(), 2.0);
    EXPECT_EQ(resourcePicture(":/PaletteIcons/PaletteIconAdd", 1.0).size(), QSize(16, 16));
    // Pictures compiled in as files keep their own size.
    EXPECT_EQ(resourcePicture(":/PaletteIcons/moveSymbol", 1.0).size(),
              QImageReader(":/PaletteIcons/moveSymbol").size());
    EXPECT_TRUE(resourcePicture(":/ToolIcons/NoSuchPicture", 1.0).isNull());
    EXPECT_TRUE(resourceIcon(":/ToolIcons/NoSuchPicture").isNull());
}

TEST(ProgramIconsTest, ToolButtonsShowTheirPictureOrElseTheirText) {
    QToolButton shown;
    // The text is set before the picture, so the button has something to fall back on.
    shown.setText("P");
    setToolButtonIcon(&shown, ":/ToolIcons/ToolBrush");
    EXPECT_FALSE(shown.icon().isNull());
    // The button still has its "P"; what is checked is that none of it is shown once there is a
    // picture.
    EXPECT_TRUE(buttonShownText(&shown).isEmpty());

    QToolButton missing;
    missing.setText("X");
    setToolButtonIcon(&missing, ":/ToolIcons/NoSuchPicture");
    EXPECT_TRUE(missing.icon().isNull());
    // With no picture the style is switched to text alone, or the button's face could stay blank.
    EXPECT_EQ(missing.toolButtonStyle(), Qt::ToolButtonTextOnly);
    EXPECT_EQ(buttonShownText(&missing), "X");
}

TEST(CanvasToolNameTest, NamesCarryNoMenuMarks) {
    for (const CanvasToolEntry& entry : canvasToolTable()) {
        EXPECT_FALSE(canvasToolName(entry).contains("Settings")) << entry.modeName;
        // In Qt menu texts "&&" stands for one ampersand on screen; elsewhere both would be shown.
        EXPECT_FALSE(canvasToolName(entry).contains("&&")) << entry.modeName;
    }
}

TEST(ButtonFaceAuditTest, CountsThePixelsThatStandOutFromTheFace) {
    // The two ends of the scale: black on white gives 1.05 / 0.05 = 21, and a colour on itself
    // gives 1. The tolerance only covers rounding.
    EXPECT_NEAR(ButtonFaceAudit::contrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(ButtonFaceAudit::contrastRatio(QColor(0x31, 0x36, 0x3b), QColor(0x31, 0x36, 0x3b)), 1.0, 1e-9);
    // The dark style's face against Breeze Dark's strokes, and against a grey
    // too near to read.
    EXPECT_GE(ButtonFaceAudit::contrastRatio(QColor(0x31, 0x36, 0x3b), QColor(0xef, 0xf0, 0xf1)), 3.0);
    // By the same formula the light stroke above comes to nearly 11, while this grey reaches only
    // about 1.8.
    EXPECT_LT(ButtonFaceAudit::contrastRatio(QColor(0x31, 0x36, 0x3b), QColor(0x5a, 0x5a, 0x5a)), 3.0);

    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(QColor(0x31, 0x36, 0x3b));
    EXPECT_EQ(ButtonFaceAudit::standingOutPixels(image), 0);
    // Draws two lines of ten pixels each, one in the readable colour and one in the grey that
    // falls short of 3:1.
    for (int x = 0; x < 10; ++x) {
        image.setPixelColor(x, 2, QColor(0xef, 0xf0, 0xf1));
        image.setPixelColor(x, 5, QColor(0x5a, 0x5a, 0x5a));
    }
    // Both lines together cover 20 of the 100 pixels, so the face colour still has to be found
    // with the lines in place.
    EXPECT_EQ(ButtonFaceAudit::faceColour(image), QColor(0x31, 0x36, 0x3b));
    // Only the light line counts; the ten grey pixels differ from the face but do not reach 3:1.
    EXPECT_EQ(ButtonFaceAudit::standingOutPixels(image), 10);
}

TEST(ButtonFaceAuditTest, AButtonWithoutTextOrPictureIsEmpty) {
    QWidget window;
    // A plain face without a border, so the only pixels that can stand out come from a picture or
    // a text.
    window.setStyleSheet("QToolButton { background-color: #31363b; border: 0px; }");
    // The window is the parent of all three buttons and deletes them.
    auto* blank = new QToolButton(&window);
    blank->setGeometry(0, 0, 30, 30);
    auto* pictured = new QToolButton(&window);
    pictured->setGeometry(40, 0, 30, 30);
    pictured->setIconSize(QSize(22, 22));
    setToolButtonIcon(pictured, ":/ToolIcons/ToolBrush");
    auto* texted = new QToolButton(&window);
    texted->setGeometry(80, 0, 30, 30);
    texted->setText("Go");
    window.resize(120, 30);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 60000));

    EXPECT_TRUE(ButtonFaceAudit::inspect(blank).empty());
    const ButtonFaceAudit::Face picture = ButtonFaceAudit::inspect(pictured);
    EXPECT_FALSE(picture.empty()) << picture.standingOut;
    EXPECT_GE(picture.standingOut, ButtonFaceAudit::neededPixels);
    EXPECT_FALSE(ButtonFaceAudit::inspect(texted).empty());
    // The description of a face begins with the verdict and a tab, so lines can be picked out by
    // their first field.
    EXPECT_TRUE(ButtonFaceAudit::describe(ButtonFaceAudit::inspect(blank)).startsWith("empty\t"));
}

// Every number of an index.theme in turn made huge or negative, and the
// file cut anywhere: the folders it gives are what its lines hold, in
// memory in proportion to the file.
TEST(IconThemeTest, HugeNumbersAndCutFilesCostWhatTheIndexHolds) {
    // Three folders, two under Directories and one under ScaledDirectories, with a number in every
    // section for the damage to work on.
    const std::string valid = "[Icon Theme]\nName=Test\nInherits=hicolor\nDirectories=16x16/actions,32x32/actions\n"
                              "ScaledDirectories=16x16@2/actions\n"
                              "[16x16/actions]\nSize=16\nMinSize=8\nMaxSize=512\nType=Scalable\n"
                              "[32x32/actions]\nSize=32\nThreshold=2\n"
                              "[16x16@2/actions]\nSize=16\nScale=2\n";
    // Shows that the undamaged text is read in full; the limit of three used below rests on it.
    ASSERT_EQ(IconTheme::parseDirectories(QByteArray::fromStdString(valid), nullptr).size(), 3u);
    // Run on every damaged text. Damage may lose folders but never add one, and a folder that is
    // kept must have a size above 0 and a scale of at least 1, however wild the number in the text
    // was.
    const auto parse = [](const std::string& b) {
        QStringList inherits;
        const auto dirs = IconTheme::parseDirectories(QByteArray::fromStdString(b), &inherits);
        EXPECT_LE(dirs.size(), 3u);
        for (const IconThemeDirectory& d : dirs) {
            EXPECT_GT(d.size, 0);
            EXPECT_GE(d.scale, 1);
        }
    };
    EXPECT_GT(inflateEveryNumber("index.theme", valid, parse), 0);
    // Every length from the empty text to the whole one, so the cut also falls inside headings,
    // keys and numbers, as when "MaxSize=512" ends as "MaxSize=51".
    for (size_t n = 0; n <= valid.size(); ++n) parse(valid.substr(0, n));
}
