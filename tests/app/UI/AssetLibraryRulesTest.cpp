// The asset libraries' pure rules as tables: kinds, names, column and
// information texts, thumbnail boxes and refused names.
#include "UI/AssetLibraryRules.h"
#include <QDateTime>
#include <gtest/gtest.h>

namespace R = AssetLibraryRules;

// The text after the last dot decides, in lower case: "Scan.PSD" is a layered image, while
// "archive.png.zip" is judged by zip and stays unknown. A name without a dot has an empty
// extension and is unknown too.
TEST(AssetLibraryRules, FilesAreTypedByTheirLowerCaseExtension) {
    const struct {
        const char* file;
        AssetEntryType kind;
    } cases[] = {
        {"Shot 1.qmn", AssetEntryType::Panel},    {"Scan.PSD", AssetEntryType::LayeredImage},
        {"photo.TIF", AssetEntryType::Image},     {"render.exr", AssetEntryType::Image},
        {"a.b.webp", AssetEntryType::Image},      {"chair.abc", AssetEntryType::Geometry},
        {"chair.usdz", AssetEntryType::Geometry}, {"take.aif", AssetEntryType::Audio},
        {"clip.MOV", AssetEntryType::Audio},      {"notes.txt", AssetEntryType::Unknown},
        {"README", AssetEntryType::Unknown},      {"archive.png.zip", AssetEntryType::Unknown},
    };
    for (const auto& c : cases) EXPECT_EQ(R::kindOfExtension(R::extensionOf(c.file)), c.kind) << c.file;
}

TEST(AssetLibraryRules, NamesPathsAndRelativePaths) {
    // The base name loses its folder and its last extension, no more, so "chair.tip.png" keeps
    // ".tip".
    EXPECT_EQ(R::baseNameOf("/lib/Props/chair.tip.png"), "chair.tip");
    EXPECT_EQ(R::baseNameOf("/lib/README"), "README");
    EXPECT_EQ(R::extensionOf("/lib/README"), "");
    EXPECT_EQ(R::withoutExtension("/lib/chair.obj"), "/lib/chair");
    EXPECT_EQ(R::folderPartOf("/lib/Props/chair.obj"), "/lib/Props/");
    EXPECT_EQ(R::folderPartOf("C:\\lib\\chair.obj"), "C:\\lib\\");
    EXPECT_EQ(R::withoutTrailingSeparator("/lib/"), "/lib");
    // The root keeps its separator, as removing it would leave an empty path.
    EXPECT_EQ(R::withoutTrailingSeparator("/"), "/");
    EXPECT_EQ(R::relativePathOf("/lib/Props/chair.obj", "/lib"), "Props/chair.obj");
    // A path outside the library isn't refused here; it merely loses its leading separator.
    EXPECT_EQ(R::relativePathOf("/elsewhere/chair.obj", "/lib"), "elsewhere/chair.obj");
}

// A unit is used when the size is greater than its limit, not when it equals it: 1024 stays
// "1024.0 Bytes" and 1025 becomes "1.0 KB". For folders and libraries the number counts items and
// is printed whole.
TEST(AssetLibraryRules, SizeTextsCompareStrictly) {
    const struct {
        AssetEntryType kind;
        int32_t size;
        const char* text;
    } cases[] = {
        {AssetEntryType::Image, 1048576, "1024.0 KB"}, {AssetEntryType::Image, 1048577, "1.0 MB"},
        {AssetEntryType::Image, 1025, "1.0 KB"},       {AssetEntryType::Image, 1024, "1024.0 Bytes"},
        {AssetEntryType::Image, 0, "0.0 Bytes"},       {AssetEntryType::Panel, 512, "512.0 Bytes"},
        {AssetEntryType::Audio, 2621440, "2.5 MB"},    {AssetEntryType::Audio, 3145728, "3.0 MB"},
        {AssetEntryType::Geometry, 17408, "17.0 KB"},  {AssetEntryType::Folder, 12, "12 Items"},
        {AssetEntryType::Library, 0, "0 Items"},
    };
    for (const auto& c : cases) EXPECT_EQ(R::sizeText(c.kind, c.size), c.text) << c.size;
}

TEST(AssetLibraryRules, DurationsDropWholeHours) {
    // The input is in microseconds and the text shows minutes, seconds and milliseconds: 75500000
    // is 75.5 seconds, or 01:15:500. Sixty-one minutes show as 01 because the hour is dropped, and
    // 999 microseconds are cut to 0 milliseconds.
    EXPECT_EQ(R::durationText(75500000), "01:15:500");
    // The LL suffix makes the product 64 bits wide; 3660000000 doesn't fit a 32-bit int.
    EXPECT_EQ(R::durationText(61LL * 60 * 1000000), "01:00:000");
    EXPECT_EQ(R::durationText(999), "00:00:000");
}

TEST(AssetLibraryRules, InformationKindTexts) {
    const struct {
        AssetEntryType kind;
        const char* extension;
        const char* codec;
        const char* text;
    } cases[] = {
        {AssetEntryType::Image, "jpg", "", "JPEG Image"},
        {AssetEntryType::Image, "png", "", "PNG Image"},
        {AssetEntryType::LayeredImage, "psd", "", "PSD Layered Image"},
        {AssetEntryType::Geometry, "abc", "", "Alembic Geometry"},
        {AssetEntryType::Geometry, "qme", "", "Quillmere Geometry"},
        {AssetEntryType::Geometry, "obj", "", "OBJ Geometry"},
        {AssetEntryType::Audio, "mp3", "", "Audio"},
        {AssetEntryType::Audio, "mp3", "mp3float", "MP3FLOAT Audio"},
        // A picture renamed .mp3: the media names no codec but its default.
        {AssetEntryType::Audio, "mp3", "Unknown", "UNKNOWN Audio"},
        {AssetEntryType::Folder, "", "", "Folder"},
        {AssetEntryType::Panel, "qmn", "", "Panel"},
    };
    for (const auto& c : cases) EXPECT_EQ(R::typeText(c.kind, c.extension, c.codec), c.text) << c.text;
    // Known library kinds have a fixed text and ignore the second argument.
    EXPECT_EQ(R::libraryText("local", "x"), "Local");
    EXPECT_EQ(R::libraryText("primitive", "x"), "Primitive");
    EXPECT_EQ(R::libraryText("daz", "x"), "DAZ");
    EXPECT_EQ(R::libraryText("{uuid}", ""), "");
    // The hour and date depend on the local time zone, so this compares the length alone, and the
    // next check builds its expected text through the same local conversion.
    EXPECT_EQ(R::dateText(86400 * 400).size(), std::string("hh:mm  dd/MM/yyyy").size());
    EXPECT_EQ(R::dateText(0),
              QDateTime::fromSecsSinceEpoch(0).toLocalTime().toString("hh:mm  dd/MM/yyyy").toStdString());
}

TEST(AssetLibraryRules, ThumbnailsFitTheBoxAndAreNeverEnlarged) {
    // The box is 180 x 100 times the ratio, and the tighter side sets the scale. For 4000 x 3000
    // the height does: 100 / 3000 gives a width of 133.3, cut to 133. At ratio 2 the box is 360 x
    // 200, so 400 x 100 becomes 360 x 90. Pictures that already fit keep their size, and a zero
    // side gives 0 x 0.
    const struct {
        int w, h;
        float ratio;
        R::Size size;
    } cases[] = {
        {400, 100, 1, {180, 45}}, {400, 100, 2, {360, 90}}, {150, 50, 1, {150, 50}},     {300, 300, 1, {100, 100}},
        {90, 90, 1, {90, 90}},    {181, 100, 1, {180, 99}}, {4000, 3000, 1, {133, 100}}, {0, 10, 1, {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(R::thumbnailSize(c.w, c.h, c.ratio), c.size) << c.w << "x" << c.h << " at " << c.ratio;
}

// An empty reason means the name is accepted; for refused names the test asks for some reason and
// leaves its wording open. Single dots inside a name are fine, while separators, colons, control
// characters and two dots at either end are not.
TEST(AssetLibraryRules, TypedNamesThatCannotNameAFileAreRefused) {
    for (const char* fine : {"Untitled Group", "Shot 1", "chair.obj", "a.b", "Ünïcödé"})
        EXPECT_EQ(R::refusedNameReason(fine), "") << fine;
    for (const char* refused : {"", ".", "..", "a/b", "a\\b", "..hidden", "up..", "c:", "tab\there", "bell\x07"})
        EXPECT_NE(R::refusedNameReason(refused), "") << refused;
}

// Unlike typed names, these may contain folders and may be empty. Two dots are refused as a whole
// path part but allowed within a name, so "a..b/c.obj" passes while "a/.." fails, although it
// would lead back to the library itself.
TEST(AssetLibraryRules, DocumentFileNamesMustStayInTheirLibrary) {
    for (const char* inside : {"chair.obj", "Props/chair.obj", "a..b/c.obj", ""})
        EXPECT_TRUE(R::staysInsideLibrary(inside)) << inside;
    for (const char* outside :
         {"/etc/passwd", "../x.obj", "Props/../../x.obj", "C:\\x.obj", "\\\\server\\x", "a/..", "bad\nname.obj"})
        EXPECT_FALSE(R::staysInsideLibrary(outside)) << outside;
}
