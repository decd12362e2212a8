/*
 * Checks that a swatch list is written and read as big-endian .aco bytes, and what happens to the
 * list and the files when reading or saving fails. Helpers build input files word by word: put16
 * is the base for entry, name and name16, and decoded feeds the result to a new list. The other
 * direction compares encoded bytes with literals. Several tests first put a swatch called Mine
 * into the list, since a refused or swatchless file has to leave it there.
 */
#include "BrushTestSupport.h"
#include "ColorSwatches.h"
#include <array>
#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<unsigned char>;

std::vector<unsigned char> encoded(const ColorSwatches& s) {
    const std::string b = s.encode();
    return Bytes(b.begin(), b.end());
}

// High byte first: 0x1234 becomes 0x12, 0x34. Bits above the low 16 are dropped, so wider values
// must be split by the caller.
void put16(Bytes& b, unsigned v) {
    b.push_back((unsigned char)(v >> 8));
    b.push_back((unsigned char)v);
}

// An entry is ten bytes, a colour space and four components, even where the space uses fewer; the
// unused ones are passed as 0.
void entry(Bytes& b, unsigned space, unsigned w, unsigned x, unsigned y, unsigned z) {
    put16(b, space);
    put16(b, w);
    put16(b, x);
    put16(b, y);
    put16(b, z);
}

// The length is a 32-bit count of units, sent as two words, and includes the closing zero: Red
// gives 0, 4, then the three letters and 0. Each byte becomes one unit, so UTF-8 text beyond ASCII
// would come out wrong; name16 takes such names.
void name(Bytes& b, const std::string& n) {
    const unsigned units = unsigned(n.size() + 1);
    put16(b, units >> 16);
    put16(b, units & 0xFFFF);
    for (unsigned char c : n) put16(b, c);
    put16(b, 0);
}

// A name as UTF-16 units, with or without its terminating zero unit.
void name16(Bytes& b, const std::u16string& n, bool terminated) {
    const unsigned units = unsigned(n.size() + (terminated ? 1 : 0));
    put16(b, units >> 16);
    put16(b, units & 0xFFFF);
    for (char16_t u : n) put16(b, u);
    if (terminated) put16(b, 0);
}

// The last argument to decode is false, so the swatches read replace the list instead of being
// added to it. The list comes back even after a failure, with the result and message handed out
// only if asked for.
ColorSwatches decoded(const Bytes& bytes, bool* ok = nullptr, std::string* error = nullptr) {
    ColorSwatches s;
    std::string e;
    const bool r = s.decode(bytes.data(), bytes.size(), "fixture", e, false);
    if (ok) *ok = r;
    if (error) *error = e;
    return s;
}

} // namespace

TEST(ColorSwatches, WritesTheDocumentedBytes) {
    ColorSwatches empty;
    EXPECT_EQ(encoded(empty), (Bytes{0, 1, 0, 0, 0, 2, 0, 0}));

    ColorSwatches red;
    red.append(std::make_shared<ColorSwatch>("Red", G3D::Color3(1, 0, 0)));
    // The first two rows hold the same entry under version 1 and version 2: version, count 1, RGB
    // space, full red. The third row is the name that only version 2 carries, four units with the
    // terminator.
    const Bytes expected = {0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                            0x00, 0x02, 0x00, 0x01, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                            0x00, 0x00, 0x00, 0x04, 0x00, 0x52, 0x00, 0x65, 0x00, 0x64, 0x00, 0x00};
    EXPECT_EQ(encoded(red), expected);

    // Components out of range are clamped rather than wrapped around.
    ColorSwatches odd;
    odd.append(std::make_shared<ColorSwatch>("", G3D::Color3(1.5f, -0.2f, 0.5f)));
    const Bytes b = encoded(odd);
    // The range skips the four header bytes and covers the space word and three components. 1.5
    // becomes 0xFFFF, -0.2 becomes 0, and 0.5 times 65535 is 32767.5, cut to 0x7FFF.
    EXPECT_EQ(Bytes(b.begin() + 4, b.begin() + 12), (Bytes{0, 0, 0xFF, 0xFF, 0, 0, 0x7F, 0xFF}));
}

TEST(ColorSwatches, SaveAndLoadRoundTrip) {
    quilltest::TempDir dir("swatches-roundtrip");
    const std::string path = dir.file("colourSwatches.aco");
    ColorSwatches s;
    s.append(std::make_shared<ColorSwatch>("Sky", G3D::Color3(0.2f, 0.4f, 0.9f)));
    s.append(std::make_shared<ColorSwatch>("Grass green", G3D::Color3(0.1f, 0.8f, 0.3f)));
    s.save(path);
    EXPECT_FALSE(std::filesystem::exists(path + ".temp"));

    ColorSwatches back;
    back.append(std::make_shared<ColorSwatch>("Old", G3D::Color3(0, 0, 0)));
    std::string error;
    ASSERT_TRUE(back.load(path, error, false));
    EXPECT_EQ(error, "");
    ASSERT_EQ(back.colors().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(back.colors()[i]->label(), s.colors()[i]->label());
        EXPECT_NE(back.colors()[i]->uuid(), s.colors()[i]->uuid());
        EXPECT_EQ(back.colors()[i]->uuid().size(), 38u);
        // Components are stored in 16 bits, so a colour may come back up to one step of 1/65535
        // off.
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(back.colors()[i]->color()[c], s.colors()[i]->color()[c], 1.0 / 65535);
    }
    ASSERT_TRUE(back.load(path, error, true));
    EXPECT_EQ(back.colors().size(), 4u);
}

// A save whose write fails leaves the file that was there whole.
TEST(ColorSwatches, AFailedSaveKeepsTheOldFile) {
    LogCapture log;
    quilltest::TempDir dir("swatches-failed-save");
    const std::string path = dir.file("colourSwatches.aco");
    ColorSwatches old;
    old.append(std::make_shared<ColorSwatch>("Sky", G3D::Color3(0.2f, 0.4f, 0.9f)));
    old.save(path);
    const std::vector<unsigned char> before = readBytes(path);
    ASSERT_FALSE(before.empty());

    // A folder in the temporary file's place makes the write fail.
    std::filesystem::create_directory(path + ".temp");
    ColorSwatches other;
    other.append(std::make_shared<ColorSwatch>("Grass", G3D::Color3(0.1f, 0.8f, 0.3f)));
    other.append(std::make_shared<ColorSwatch>("Sand", G3D::Color3(0.9f, 0.8f, 0.5f)));
    // The save may throw or just return; the test accepts both and looks only at the file that was
    // there.
    try {
        other.save(path);
    } catch (...) {}
    EXPECT_EQ(readBytes(path), before);
}

TEST(ColorSwatches, ReadsHandBuiltFiles) {
    struct Case {
        const char* name;
        Bytes bytes;
        std::vector<std::string> labels;
        std::vector<G3D::Color3> colors;
    };
    Bytes v1only = {0, 1, 0, 1};
    entry(v1only, 0, 32767, 16383, 0, 0);

    // The first section is all black and unnamed, the second white and named, so the result shows
    // which one was used.
    Bytes both = {0, 1, 0, 3};
    for (int i = 0; i < 3; ++i) entry(both, 0, 0, 0, 0, 0);
    both.insert(both.end(), {0, 2, 0, 3});
    for (const char* n : {"One", "Two", "Three"}) {
        entry(both, 0, 65535, 65535, 65535, 0);
        name(both, n);
    }

    // Five entries, of which the expected list has three: HSB and Lab are left out, and the ones
    // after them must still be read from the right place.
    Bytes spaces = {0, 2, 0, 5};
    entry(spaces, 1, 21845, 65535, 32767, 0); // HSB: hue a third round, half bright
    name(spaces, "hsb");
    // CMYK counts backwards here: 0 is full ink and 65535 is none, so only cyan is printed and the
    // colour is (0, 1, 1).
    entry(spaces, 2, 0, 65535, 65535, 65535); // CMYK pure cyan
    name(spaces, "Cyan");
    entry(spaces, 7, 5000, 0, 0, 0); // Lab mid grey
    name(spaces, "lab");
    // Grey is 1 - 2500 / 10000 = 0.75 in each channel.
    entry(spaces, 8, 2500, 0, 0, 0); // greyscale
    name(spaces, "");
    entry(spaces, 0, 0, 65535, 0, 0);
    name(spaces, "Green");

    // Photoshop ends today's files with a swatch-group block after the
    // version 2 section; its bytes hold words that look like a version.
    Bytes groups = {0, 1, 0, 1};
    entry(groups, 0, 65535, 0, 0, 0);
    groups.insert(groups.end(), {0, 2, 0, 1});
    entry(groups, 0, 65535, 0, 0, 0);
    name(groups, "Red");
    // To a reader that goes on past the second section, the bytes 0, 2, 0, 9 would pass for a
    // version 2 section with nine entries.
    groups.insert(groups.end(), {'8', 'B', 'I', 'M', 'p', 'h', 'r', 'y', 0, 0, 0, 1, 0xFF, 0xFF, 0, 2, 0, 9});

    Bytes unterminated = {0, 2, 0, 1};
    entry(unterminated, 0, 0, 0, 0, 0);
    // The count is 4 and no zero follows, so a reader that always drops the last unit would give
    // Voi.
    name16(unterminated, u"Void", false);

    // Accents, a unit whose low byte is 0, CJK and a surrogate pair.
    Bytes wide = {0, 2, 0, 4};
    // The unit 0x0100 breaks a reader that takes a zero byte for the end of the name, and U+1F600
    // needs two units that must be joined before conversion to UTF-8.
    for (const char16_t* n : {u"Caf\u00e9", u"\u0100b", u"\u65e5\u672c", u"\U0001F600 x"}) {
        entry(wide, 0, 0, 0, 65535, 0);
        name16(wide, n, true);
    }

    // The label of U+0100 and b is split into two literals because b is a hex digit and would be
    // taken into the escape before it.
    const Case cases[] = {
        {"version 1 only",
         v1only,
         {"Red: 0.50, Green: 0.25, Blue: 0.00"},
         {G3D::Color3(32767 / 65535.f, 16383 / 65535.f, 0)}},
        {"version 2 replaces version 1",
         both,
         {"One", "Two", "Three"},
         {G3D::Color3(1, 1, 1), G3D::Color3(1, 1, 1), G3D::Color3(1, 1, 1)}},
        {"colour spaces",
         spaces,
         {"Cyan", "Red: 0.75, Green: 0.75, Blue: 0.75", "Green"},
         {G3D::Color3(0, 1, 1), G3D::Color3(0.75f, 0.75f, 0.75f), G3D::Color3(0, 1, 0)}},
        {"blocks after the sections are not read", groups, {"Red"}, {G3D::Color3(1, 0, 0)}},
        {"a name without its terminator keeps its last character", unterminated, {"Void"}, {G3D::Color3(0, 0, 0)}},
        {"names are UTF-16",
         wide,
         {"Caf\xC3\xA9",
          "\xC4\x80"
          "b",
          "\xE6\x97\xA5\xE6\x9C\xAC", "\xF0\x9F\x98\x80 x"},
         {G3D::Color3(0, 0, 1), G3D::Color3(0, 0, 1), G3D::Color3(0, 0, 1), G3D::Color3(0, 0, 1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool ok = false;
        ColorSwatches s = decoded(c.bytes, &ok);
        EXPECT_TRUE(ok);
        ASSERT_EQ(s.colors().size(), c.labels.size());
        for (size_t i = 0; i < c.labels.size(); ++i) {
            EXPECT_EQ(s.colors()[i]->label(), c.labels[i]);
            // The tolerance is below one 16-bit step, about 1.5e-5, so a component off by one
            // fails.
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(s.colors()[i]->color()[k], c.colors[i][k], 1e-5);
        }
    }
}

TEST(ColorSwatches, DamagedFilesLeaveTheListAndAreKeptAside) {
    // Three kinds of false length: a name of 9 units with one present, 65535 entries with two
    // bytes left, and a name of 0x7FFFFFFF units, whose size in bytes no longer fits a signed
    // 32-bit int.
    Bytes truncated = {0, 2, 0, 1};
    entry(truncated, 0, 1, 2, 3, 0);
    truncated.insert(truncated.end(), {0, 0, 0, 9, 0, 65});
    Bytes hugeCount = {0, 1, 0xFF, 0xFF, 0, 0};
    Bytes hugeName = {0, 2, 0, 1};
    entry(hugeName, 0, 1, 2, 3, 0);
    hugeName.insert(hugeName.end(), {0x7F, 0xFF, 0xFF, 0xFF, 0, 65});

    for (const Bytes& bytes : {truncated, hugeCount, hugeName}) {
        quilltest::TempDir dir("swatches-damaged");
        const std::string path = dir.file("colourSwatches.aco");
        writeBytes(path, bytes);
        ColorSwatches s;
        s.append(std::make_shared<ColorSwatch>("Mine", G3D::Color3(1, 1, 1)));
        std::string error;
        // Origin Own makes a failed load keep a copy beside the file and name it in the message.
        EXPECT_FALSE(s.load(path, error, false, FileOrigin::Own));
        EXPECT_EQ(error.rfind("ColorSwatch File load failed \"", 0), 0u) << error;
        EXPECT_NE(error.find("kept as \"" + path + ".damaged\""), std::string::npos) << error;
        EXPECT_EQ(readBytes(path + ".damaged"), bytes);
        ASSERT_EQ(s.colors().size(), 1u);
        EXPECT_EQ(s.colors()[0]->label(), "Mine");

        // The same file imported by the person: reported, nothing written beside it.
        std::filesystem::remove(path + ".damaged");
        std::string imported;
        EXPECT_FALSE(s.load(path, imported, true));
        EXPECT_EQ(imported.rfind("ColorSwatch File load failed \"", 0), 0u) << imported;
        EXPECT_EQ(imported.find("kept as"), std::string::npos) << imported;
        // One file left means the swatch file alone: the import added nothing, and the first load
        // had copied the file, not moved it.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()), {}), 1);
    }
}

TEST(ColorSwatches, NamesBeyondLatin1SurviveSaveAndLoad) {
    quilltest::TempDir dir("swatches-utf16");
    const std::string path = dir.file("colourSwatches.aco");
    const std::string label = "Caf\xC3\xA9 \xC4\x80 \xE6\x97\xA5 \xF0\x9F\x98\x80";
    ColorSwatches s;
    s.append(std::make_shared<ColorSwatch>(label, G3D::Color3(0, 0, 1)));
    const Bytes b = encoded(s);
    // Section 2's name: 11 units and the terminator, each character one unit
    // (two for the emoji).
    const Bytes units = {0,    0,    0, 12,  0,    'C',  0, 'a', 0,    'f',  0,    0xE9, 0, ' ',
                         0x01, 0x00, 0, ' ', 0x65, 0xE5, 0, ' ', 0xD8, 0x3D, 0xDE, 0x00, 0, 0};
    ASSERT_GE(b.size(), units.size());
    EXPECT_EQ(Bytes(b.end() - long(units.size()), b.end()), units);

    s.save(path);
    ColorSwatches back;
    std::string error;
    ASSERT_TRUE(back.load(path, error, false)) << error;
    ASSERT_EQ(back.colors().size(), 1u);
    EXPECT_EQ(back.colors()[0]->label(), label);
}

TEST(ColorSwatches, FilesWithoutSwatchesAndMissingFiles) {
    LogCapture log;
    ColorSwatches s;
    s.append(std::make_shared<ColorSwatch>("Mine", G3D::Color3(1, 1, 1)));
    bool ok = false;
    ColorSwatches none = decoded({0, 1, 0, 0, 0, 2, 0, 0}, &ok);
    EXPECT_TRUE(ok);
    std::string error;
    EXPECT_FALSE(s.load("", error, false));
    EXPECT_EQ(error, "");
    EXPECT_FALSE(s.load("/nonexistent/colourSwatches.aco", error, false));
    EXPECT_EQ(error, "ColorSwatch File load failed \"File could not be opened\" \"/nonexistent/colourSwatches.aco\".");
    EXPECT_EQ(s.colors().size(), 1u);
}

// Entries in colour spaces other than RGB, CMYK and grey (HSB, Lab, the
// swatch books) are passed over in silence; the entries after them are read.
TEST(ColorSwatches, OtherColourSpacesArePassedOverInSilence) {
    const struct {
        const char* what;
        std::vector<unsigned> spaces;
        size_t kept;
    } cases[] = {
        {"HSB and Lab before RGB", {1, 7, 0}, 1},
        {"swatch books and an unknown space around RGB", {3, 0, 10, 42}, 1},
        {"only HSB and Lab", {1, 7}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both versions are run since only version 2 entries carry a name, and a reader has to
        // step over it even when the entry is not kept.
        for (const unsigned version : {1u, 2u}) {
            Bytes file = {0, (unsigned char)version, 0, (unsigned char)c.spaces.size()};
            for (const unsigned space : c.spaces) {
                if (space == 0)
                    entry(file, 0, 65535, 0, 0, 0);
                else
                    entry(file, space, 21845, 65535, 32767, 0);
                if (version == 2) name(file, space == 0 ? "Red" : "other");
            }
            ColorSwatches s;
            s.append(std::make_shared<ColorSwatch>("Mine", G3D::Color3(1, 1, 1)));
            std::string error;
            EXPECT_TRUE(s.decode(file.data(), file.size(), "spaces.aco", error, false));
            EXPECT_EQ(error, "");
            // The size is 1 in either case, a red swatch in place of Mine or Mine itself, so the
            // label below is what tells them apart.
            ASSERT_EQ(s.colors().size(), 1u);
            if (c.kept) {
                EXPECT_EQ(s.colors()[0]->color(), G3D::Color3(1, 0, 0));
                EXPECT_EQ(s.colors()[0]->label(), version == 2 ? "Red" : "Red: 1.00, Green: 0.00, Blue: 0.00");
            } else {
                EXPECT_EQ(s.colors()[0]->label(), "Mine") << "a file that gives no swatch leaves the list";
            }
        }
    }

    // A named section with entries replaces the first section's swatches,
    // even when none of its own is kept.
    Bytes both = {0, 1, 0, 1};
    entry(both, 0, 65535, 0, 0, 0);
    both.insert(both.end(), {0, 2, 0, 1});
    entry(both, 1, 0, 65535, 65535, 0);
    name(both, "hsb");
    ColorSwatches s;
    s.append(std::make_shared<ColorSwatch>("Mine", G3D::Color3(1, 1, 1)));
    std::string error;
    EXPECT_TRUE(s.decode(both.data(), both.size(), "both.aco", error, false));
    ASSERT_EQ(s.colors().size(), 1u);
    EXPECT_EQ(s.colors()[0]->label(), "Mine");
}

// A file that does not start with a swatch section is refused with the
// reason, whatever it is called; the list stays as it was.
TEST(ColorSwatches, FilesThatAreNoSwatchFilesAreRefused) {
    // After the first word the bytes form a proper version 1 section with one entry, so a reader
    // that searches for a start would accept them. The PNG bytes end in 0, 1, 0, 2, which would
    // mislead it as well.
    Bytes strayVersion = {0, 9, 0, 1, 0, 1};
    entry(strayVersion, 0, 32767, 16383, 0, 0);
    const Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 1, 0, 2};
    const struct {
        const char* what;
        Bytes bytes;
        const char* reason;
    } cases[] = {
        {"an empty file", {}, "The file is empty"},
        {"two bytes", {0, 1}, "The file is too short for a colour swatch file"},
        {"a PNG", png, "The file is not a colour swatch file: it does not start with version 1 or 2"},
        {"a version 3 header",
         {0, 3, 0, 1, 0, 2, 0, 0},
         "The file is not a colour swatch file: it does not start with version 1 or 2"},
        {"a stray word before a section", strayVersion,
         "The file is not a colour swatch file: it does not start with version 1 or 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ColorSwatches s;
        s.append(std::make_shared<ColorSwatch>("Mine", G3D::Color3(1, 1, 1)));
        std::string error;
        // For the empty case data() may be null, so the size has to be looked at before the bytes.
        EXPECT_FALSE(s.decode(c.bytes.data(), c.bytes.size(), "x.aco", error, false));
        EXPECT_EQ(error, std::string("ColorSwatch File load failed \"") + c.reason + "\" \"x.aco\".");
        ASSERT_EQ(s.colors().size(), 1u);
    }
}

// A picture chosen by mistake adds no colours: a 64 x 64 TIFF holds words
// that read as a section of 1024 swatches when stray words are passed over.
TEST(ColorSwatches, APictureIsNoSwatchFile) {
    quilltest::TempDir dir("swatches-picture");
    const std::string path = dir.file("red.aco");
    const std::string cmd = std::string(QUILL_SYSTEM_PYTHON) +
                            " -c \"from PIL import Image; Image.new('RGB', (64, 64), (200, 10, 10)).save('" + path +
                            "', 'TIFF')\"";
    // Stops here if Python or Pillow is missing, as the load would then fail for another reason.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    ColorSwatches s;
    s.append(std::make_shared<ColorSwatch>("Mine", G3D::Color3(1, 1, 1)));
    std::string error;
    // A TIFF opens with II or MM, which as a word is neither 1 nor 2. The load is an adding one,
    // so colours read by mistake would raise the count above 1.
    EXPECT_FALSE(s.load(path, error, true));
    EXPECT_EQ(error, "ColorSwatch File load failed \"The file is not a colour swatch file: it does not start with "
                     "version 1 or 2\" \"" +
                         path + "\".");
    EXPECT_EQ(s.colors().size(), 1u);
}

// Grey runs from 0 (white) to 10000 (black): larger values are black, not
// negative colours.
TEST(ColorSwatches, GreyBeyondItsRangeIsBlack) {
    Bytes grey = {0, 1, 0, 3};
    // Without a limit 10001 would give 1 - 1.0001 = -0.0001. Rounded to two places that prints as
    // -0.00, so the label check catches even this small slip.
    for (unsigned w : {10000u, 10001u, 65535u}) entry(grey, 8, w, 0, 0, 0);
    ColorSwatches s = decoded(grey);
    ASSERT_EQ(s.colors().size(), 3u);
    for (const auto& swatch : s.colors()) {
        SCOPED_TRACE(swatch->label());
        EXPECT_EQ(swatch->color(), G3D::Color3(0, 0, 0));
        EXPECT_EQ(swatch->label(), "Red: 0.00, Green: 0.00, Blue: 0.00");
    }
}
