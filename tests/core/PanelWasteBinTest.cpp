/*
 * Checks the list of removed panels and the CBOR restore file that keeps it. Entries made in
 * memory are saved, then read back by the loader, compared byte by byte or decoded by an external
 * Python script. Hand-written CBOR and cut files show what the loader skips, refuses or sets
 * aside. Further tests cover names and paths that would leave the project folder, saves that fail
 * or are killed midway, and matching the list against the files present in a folder. Each test
 * works in its own temporary folder with the log captured.
 */
#include "CBOROutput.h"
#include "PanelTestSupport.h"
#include "PanelWasteBin.h"
#include <gtest/gtest.h>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sys/wait.h>
#include <unistd.h>
#include "QuillTestPaths.h"

using namespace panels;

namespace {

// Most fields are derived from the name, so a value that lands in the wrong field or entry is
// visible in a comparison. The entry's own uuid is not set here.
std::shared_ptr<WastePanel> entry(const std::string& name, int64_t when) {
    auto w = std::make_shared<WastePanel>();
    w->filenameInPanels = name + ".qmn";
    w->filenameInWasteBin = name + "_1.qmn";
    w->panelUuid = "{uuid-of-" + name + "}";
    w->panelName = name;
    w->dateTime = when;
    w->prevUuid = "{prev}";
    w->prevName = "Before " + name;
    w->nextUuid = "{next}";
    w->nextName = "After " + name;
    return w;
}

std::vector<uint8_t> bytesOf(CBOROutput& cbor) {
    return std::vector<uint8_t>(cbor.getCArray(), cbor.getCArray() + cbor.size());
}

// One entry map as the program writes it, with the names given.
void writeEntry(CBOROutput& c, const std::string& inPanels, const std::string& inBin, const std::string& name) {
    // The count must match the three key and value pairs below; CBOR has no end mark for such a
    // map, so a wrong count would shift everything after it.
    c.writeMapStart(3);
    c.writeString("filenameInPanels");
    c.writeString(inPanels);
    c.writeString("filenameInWasteBin");
    c.writeString(inBin);
    c.writeString("panelName");
    c.writeString(name);
}

std::string runChecker(const std::string& path, const std::string& report) {
    // The quotes keep paths with spaces in one piece, and 2>&1 puts the script's error text into
    // the report as well.
    const std::string cmd = std::string(QUILL_SYSTEM_PYTHON) + " " + QUILL_TEST_SCRIPTS_DIR + "/wastebin_check.py '" +
                            path + "' > '" + report + "' 2>&1";
    const int rc = std::system(cmd.c_str());
    std::ifstream f(report);
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // A failing script changes the returned text, so the caller's comparison fails and shows the
    // script's output.
    return (rc == 0 ? "" : "FAILED ") + text;
}

class PanelWasteBinTest : public ::testing::Test {
protected:
    QuietLog log;
    quilltest::TempDir folder{"wastebin"};
};

} // namespace

TEST_F(PanelWasteBinTest, SaveAndLoadKeepEveryStoredField) {
    PanelWasteBin bin;
    bin.wastePanels().push_back(entry("Shot A", 1700000000));
    bin.wastePanels().push_back(nullptr); // an empty slot is not written
    bin.wastePanels().push_back(entry("Shot B", -12));
    const std::string path = folder.file("PanelWasteBinRestoreInfo.qmw");
    ASSERT_TRUE(bin.save(path));
    // Saving goes through a ".temp" file beside the target, and a successful save must not leave
    // it behind.
    EXPECT_FALSE(std::filesystem::exists(path + ".temp"));

    PanelWasteBin loaded;
    // Loading replaces the list, so this entry must not be among the two found afterwards.
    loaded.wastePanels().push_back(entry("Stale", 1));
    std::string error;
    ASSERT_TRUE(loaded.load(path, error)) << error;
    EXPECT_EQ(error, "");
    ASSERT_EQ(loaded.wastePanels().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        // The null slot was skipped on saving, so loaded entries 0 and 1 correspond to slots 0 and
        // 2 of the source.
        const WastePanel& want = *bin.wastePanels()[i == 0 ? 0 : 2];
        const WastePanel& got = *loaded.wastePanels()[i];
        EXPECT_EQ(got.filenameInPanels, want.filenameInPanels);
        EXPECT_EQ(got.filenameInWasteBin, want.filenameInWasteBin);
        EXPECT_EQ(got.panelUuid, want.panelUuid);
        EXPECT_EQ(got.panelName, want.panelName);
        EXPECT_EQ(got.dateTime, want.dateTime);
        EXPECT_EQ(got.prevUuid, want.prevUuid);
        EXPECT_EQ(got.prevName, want.prevName);
        EXPECT_EQ(got.nextUuid, want.nextUuid);
        EXPECT_EQ(got.nextName, want.nextName);
        // Entry uuids are not stored: every load makes new ones.
        EXPECT_NE(got.uuid, want.uuid);
        EXPECT_EQ(got.uuid.size(), 38u);
        // Loading the list does not load the panels themselves; the pointer stays empty.
        EXPECT_FALSE(got.panel);
    }
    const std::shared_ptr<WastePanel>& first = loaded.wastePanels()[0];
    EXPECT_EQ(loaded.wastePanel(first->uuid), first);
    // Lookup goes by the entry's own uuid, so the uuid of the panel it describes finds nothing.
    EXPECT_FALSE(loaded.wastePanel(first->panelUuid));
    // The const reference selects the const overload, which must give the same answers.
    const PanelWasteBin& constBin = loaded;
    EXPECT_EQ(constBin.wastePanel(first->uuid), first);
    EXPECT_FALSE(constBin.wastePanel("{nothing}"));
}

TEST_F(PanelWasteBinTest, FileLayoutIsFixed) {
    PanelWasteBin bin;
    const std::string path = folder.file("empty.qmw");
    ASSERT_TRUE(bin.save(path));
    // A short CBOR text starts with 0x60 plus its length, so 0x68 precedes the 8 letters of
    // FileType. The list is written out by hand so that the expected bytes do not depend on the
    // writer under test.
    std::vector<uint8_t> want = {0xA3, 0x68};
    for (char c : std::string("FileType")) want.push_back(uint8_t(c));
    want.push_back(0x76);
    for (char c : std::string("QuillmerePanelWasteBin")) want.push_back(uint8_t(c));
    want.push_back(0x6B);
    for (char c : std::string("FileVersion")) want.push_back(uint8_t(c));
    want.push_back(0x66);
    for (char c : std::string("040000")) want.push_back(uint8_t(c));
    want.push_back(0x6B);
    for (char c : std::string("WastePanels")) want.push_back(uint8_t(c));
    want.push_back(0x80);
    EXPECT_EQ(readFile(path), want);

    // dateTime always takes the nine-byte form, whatever its size.
    bin.wastePanels().push_back(entry("A", 5));
    ASSERT_TRUE(bin.save(path));
    const std::vector<uint8_t> one = readFile(path);
    // In its shortest form 5 would be the single byte 0x05; here 0x1B announces a full eight-byte
    // integer. The key's text is part of the pattern, so the match cannot come from another field.
    const std::vector<uint8_t> nine = {0x68, 'd', 'a', 't', 'e', 'T', 'i', 'm', 'e', 0x1B, 0, 0, 0, 0, 0, 0, 0, 5};
    EXPECT_NE(std::search(one.begin(), one.end(), nine.begin(), nine.end()), one.end());
    // The writer's checks report to the log, so a clean layout also requires that no failure was
    // logged.
    EXPECT_EQ(log.text().find("FAIL!"), std::string::npos) << log.text();
}

TEST_F(PanelWasteBinTest, DebianCbor2DecodesTheFile) {
    PanelWasteBin bin;
    const std::string path = folder.file("PanelWasteBinRestoreInfo.qmw");
    ASSERT_TRUE(bin.save(path));
    EXPECT_EQ(runChecker(path, folder.file("r0.txt")),
              "{\"FileType\": \"QuillmerePanelWasteBin\", \"FileVersion\": \"040000\", \"WastePanels\": []}\n");

    bin.wastePanels().push_back(entry("Sc\xc3\xa8ne 1", 1700000000123LL));
    bin.wastePanels().push_back(entry("B", -1));
    // An empty text must still be written as a key with an empty value, not left out.
    bin.wastePanels().back()->nextName = "";
    ASSERT_TRUE(bin.save(path));
    const std::string e1 =
        "{\"filenameInPanels\": \"Sc\\u00e8ne 1.qmn\", \"filenameInWasteBin\": \"Sc\\u00e8ne 1_1.qmn\", "
        "\"panelUuid\": \"{uuid-of-Sc\\u00e8ne 1}\", \"panelName\": \"Sc\\u00e8ne 1\", \"dateTime\": 1700000000123, "
        "\"prevUuid\": \"{prev}\", \"prevName\": \"Before Sc\\u00e8ne 1\", \"nextUuid\": \"{next}\", "
        "\"nextName\": \"After Sc\\u00e8ne 1\"}";
    const std::string e2 =
        "{\"filenameInPanels\": \"B.qmn\", \"filenameInWasteBin\": \"B_1.qmn\", \"panelUuid\": \"{uuid-of-B}\", "
        "\"panelName\": \"B\", \"dateTime\": -1, \"prevUuid\": \"{prev}\", \"prevName\": \"Before B\", "
        "\"nextUuid\": \"{next}\", \"nextName\": \"\"}";
    EXPECT_EQ(runChecker(path, folder.file("r1.txt")),
              "{\"FileType\": \"QuillmerePanelWasteBin\", \"FileVersion\": \"040000\", \"WastePanels\": [" + e1 + ", " +
                  e2 + "]}\n");
}

TEST_F(PanelWasteBinTest, LoadTakesWhatItKnowsAndPassesOverTheRest) {
    // Wrong file type, unknown keys inside and around the entries, a key
    // that is no text, an element that is no map, values of the wrong type.
    CBOROutput c;
    // The five pairs are FileType, the key 7, Extra, WastePanels and FileVersion. Each count in
    // this test has to agree with what is written after it.
    c.writeMapStart(5);
    c.writeString("FileType");
    c.writeString("SomethingElse");
    // A key that is a number still has a value, here a list holding a text and an empty map. The
    // loader must pass over the whole value to find the next key.
    c.writeInt(7, CBORMajorType::UnsignedInt);
    c.writeListStart(2);
    c.writeString("x");
    c.writeMapStart(0);
    c.writeString("Extra");
    c.writeListStart(1);
    c.writeMapStart(1);
    c.writeString("WastePanels"); // nested deeper: not the list
    c.writeListStart(0);
    c.writeString("WastePanels");
    c.writeListStart(3);
    c.writeString("not a map");
    c.writeMapStart(5);
    c.writeString("filenameInPanels");
    c.writeString("A.qmn");
    c.writeString("futureKey");
    // The unknown value sits between two known keys, so reading filenameInWasteBin correctly
    // proves that the nested list was skipped to its exact end.
    c.writeListStart(2);
    c.writeFloat(1.5f);
    c.writeBytes("ab", 2);
    c.writeString("filenameInWasteBin");
    c.writeString("A_1.qmn");
    c.writeString("dateTime");
    c.writeString("yesterday"); // not an integer: left at 0
    c.writeString("panelName");
    c.writeInt64(12); // not a text: left empty
    writeEntry(c, "B.qmn", "B_1.qmn", "B");
    // Comes after the list, so the loader must leave the list at the right place, and an unknown
    // version must not make it refuse the file.
    c.writeString("FileVersion");
    c.writeString("999999");
    const std::string path = folder.file("odd.qmw");
    writeFile(path, bytesOf(c));

    PanelWasteBin bin;
    std::string error;
    ASSERT_TRUE(bin.load(path, error)) << error;
    EXPECT_EQ(error, "");
    // The text element produces no entry, while the map with wrongly typed values is kept with
    // defaults in those fields.
    ASSERT_EQ(bin.wastePanels().size(), 2u);
    EXPECT_EQ(bin.wastePanels()[0]->filenameInPanels, "A.qmn");
    EXPECT_EQ(bin.wastePanels()[0]->filenameInWasteBin, "A_1.qmn");
    EXPECT_EQ(bin.wastePanels()[0]->dateTime, 0);
    EXPECT_EQ(bin.wastePanels()[0]->panelName, "");
    EXPECT_EQ(bin.wastePanels()[1]->panelName, "B");
    EXPECT_NE(log.text().find("Loaded: B"), std::string::npos);
}

TEST_F(PanelWasteBinTest, LoadOutcomes) {
    PanelWasteBin source;
    source.wastePanels().push_back(entry("A", 1));
    source.wastePanels().push_back(entry("B", 2));
    const std::string good = folder.file("good.qmw");
    ASSERT_TRUE(source.save(good));
    const std::vector<uint8_t> bytes = readFile(good);
    const std::string upper = folder.file("UPPER.QMW");
    // The same good bytes under an upper-case extension must load, as the extension is compared
    // without regard to case.
    writeFile(upper, bytes);
    const std::string text = folder.file("notes.txt");
    // Good content under another extension is not read: the load reports success and leaves the
    // list alone.
    writeFile(text, bytes);
    const std::string cut = folder.file("cut.qmw");
    // Ends inside the second entry.
    writeFile(cut, std::vector<uint8_t>(bytes.begin(), bytes.end() - 20));
    const std::string empty = folder.file("empty.qmw");
    writeFile(empty, {});
    const std::string notMap = folder.file("array.qmw");
    // A valid CBOR array instead of a map is no error; it loads as an empty list.
    writeFile(notMap, {0x82, 0x01, 0x02});
    const std::string huge = folder.file("huge.qmw");
    // A map claiming 2^32 pairs in a dozen bytes.
    writeFile(huge, {0xBA, 0xFF, 0xFF, 0xFF, 0xFF, 0x61, 'a', 0x01});

    struct Case {
        std::string path;
        bool result;
        // An empty path, a missing file and a wrong extension leave the stale entry in place,
        // while the array, empty and huge files show that the list is cleared once a file is read.
        size_t entries; // the list starts with one stale entry
        std::string message;
        // Tells whether a file with ".damaged" added to its name must exist afterwards. An empty
        // file fails to load too, but is not set aside.
        bool keptAside;
    } cases[] = {
        {"", true, 1, "", false},
        {folder.file("missing.qmw"), false, 1, "PanelWasteBin Restore Info File does not exist!.", false},
        {good, true, 2, "", false},
        {upper, true, 2, "", false},
        {text, true, 1, "", false},
        {notMap, true, 0, "", false},
        {cut, false, 1, "WastePanel File could not load \"", true},
        {empty, false, 0, "WastePanel File could not load \"", false},
        {huge, false, 0, "WastePanel File could not load \"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        PanelWasteBin bin;
        bin.wastePanels().push_back(entry("Stale", 9));
        // The loader must append to the error text, not replace it. The prefix is 7 characters
        // long, so a new message has to start at position 7.
        std::string error = "before\n";
        EXPECT_EQ(bin.load(c.path, error), c.result);
        EXPECT_EQ(bin.wastePanels().size(), c.entries);
        EXPECT_EQ(error.substr(0, 7), "before\n");
        if (c.message.empty())
            EXPECT_EQ(error, "before\n");
        else
            EXPECT_EQ(error.find(c.message), 7u) << error;
        // The message for a missing file does not end with a quoted path, so it is left out here.
        // It is found by its position, so the missing file must stay the second row of the table.
        if (!c.result && c.message != cases[1].message) {
            EXPECT_EQ(error.substr(error.size() - 3), "\".\n") << error;
        }
        EXPECT_EQ(std::filesystem::exists(c.path + ".damaged"), c.keptAside);
    }
}

TEST_F(PanelWasteBinTest, LoadDropsEntriesWhoseNamesLeaveTheirFolder) {
    const std::string bad[] = {"../Shot.qmn",   "..",          ".", "", "/etc/passwd", "sub/Shot.qmn",
                               "sub\\Shot.qmn", "C:\\Shot.qmn"};
    for (const std::string& name : bad) {
        SCOPED_TRACE(name);
        // Round 0 puts the bad name into filenameInPanels and round 1 into filenameInWasteBin;
        // either one alone must be enough to drop the entry.
        for (int field = 0; field < 2; ++field) {
            CBOROutput c;
            c.writeMapStart(1);
            c.writeString("WastePanels");
            c.writeListStart(3);
            // Entries on both sides of the bad one show that just that entry is dropped and that
            // reading goes on correctly after it.
            writeEntry(c, "Before.qmn", "Before_1.qmn", "Before");
            writeEntry(c, field == 0 ? name : "X.qmn", field == 1 ? name : "X_1.qmn", "Bad");
            writeEntry(c, "After.qmn", "After_1.qmn", "After");
            const std::string path = folder.file("bad.qmw");
            writeFile(path, bytesOf(c));
            PanelWasteBin bin;
            std::string error;
            // A skipped entry does not make the load fail; it is mentioned in the error text
            // instead.
            ASSERT_TRUE(bin.load(path, error));
            ASSERT_EQ(bin.wastePanels().size(), 2u);
            EXPECT_EQ(bin.wastePanels()[0]->panelName, "Before");
            EXPECT_EQ(bin.wastePanels()[1]->panelName, "After");
            EXPECT_NE(error.find("Waste Panel entry skipped"), std::string::npos);
        }
    }
    // Names that merely look odd stay.
    for (const std::string name : {"..Shot.qmn", "Shot..qmn", "Shot: 1.qmn", ".hidden.qmn"})
        EXPECT_TRUE(PanelWasteBin::isPlainFileName(name)) << name;
}

TEST_F(PanelWasteBinTest, FolderPathsStayInsideTheProjectFolder) {
    struct Case {
        // An empty result in the last column means that the names were refused. Otherwise the
        // project path is kept up to its last separator, of either kind, and the two folder names
        // are added with a forward slash.
        std::string project, panels, bin, want;
    } cases[] = {
        {"/work/Film/Film.qmz", "Panels", "WasteBin", "/work/Film/Panels/WasteBin"},
        {"C:\\Film\\Film.qmz", "Boards", "Bin", "C:\\Film\\Boards/Bin"},
        // A bare file name is in the current folder, not at the root.
        {"Film.qmz", "Panels", "WasteBin", "Panels/WasteBin"},
        {"/work/Film/Film.qmz", "../Elsewhere", "WasteBin", ""},
        {"/work/Film/Film.qmz", "/tmp", "WasteBin", ""},
        {"/work/Film/Film.qmz", "Panels", "..", ""},
        {"/work/Film/Film.qmz", "Panels", "a/b", ""},
        {"/work/Film/Film.qmz", "", "WasteBin", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panels + " " + c.bin);
        EXPECT_EQ(PanelWasteBin::wasteBinFolderPath(c.project, c.panels, c.bin), c.want);
        // The file path is built on the folder path, so a refused folder must give an empty string
        // here too, not a bare "/PanelWasteBinRestoreInfo.qmw".
        EXPECT_EQ(PanelWasteBin::restoreInfoPath(c.project, c.panels, c.bin),
                  c.want.empty() ? "" : c.want + "/PanelWasteBinRestoreInfo.qmw");
    }
}

TEST_F(PanelWasteBinTest, FailedSaveLeavesThePreviousFile) {
    PanelWasteBin bin;
    bin.wastePanels().push_back(entry("Kept", 3));
    const std::string path = folder.file("PanelWasteBinRestoreInfo.qmw");
    ASSERT_TRUE(bin.save(path));
    const std::vector<uint8_t> before = readFile(path);

    // The temporary file cannot be made: nothing may touch the real one.
    std::filesystem::create_directory(path + ".temp");
    // Emptying the list makes the content differ from the saved file, so a save that got through
    // would show up in the byte comparison.
    bin.wastePanels().clear();
    EXPECT_FALSE(bin.save(path));
    EXPECT_EQ(readFile(path), before);
    // The directory has to go before an ordinary file can be written under the same name.
    std::filesystem::remove(path + ".temp");

    // A temporary file left by a crash is neither read nor in the way.
    writeFile(path + ".temp", {0xFF, 0xFF});
    // Finding one entry shows that the real file was read, because the two bytes in the temporary
    // file are not a list.
    PanelWasteBin loaded;
    std::string error;
    ASSERT_TRUE(loaded.load(path, error)) << error;
    ASSERT_EQ(loaded.wastePanels().size(), 1u);
    // The bin is still empty from above. This save must overwrite the leftover file and then
    // replace the real one, so the next load finds no entries.
    ASSERT_TRUE(bin.save(path));
    EXPECT_FALSE(std::filesystem::exists(path + ".temp"));
    ASSERT_TRUE(loaded.load(path, error)) << error;
    EXPECT_TRUE(loaded.wastePanels().empty());
}

// A process killed while it saves, again and again: the restore file is
// always one of the two complete lists, never a damaged one.
TEST_F(PanelWasteBinTest, KilledWhileSavingLeavesOldOrNewFile) {
    const std::string path = folder.file("PanelWasteBinRestoreInfo.qmw");
    PanelWasteBin small, large;
    small.wastePanels().push_back(entry("Small", 1));
    // The last entry is named "Large 399", which lets the check below recognise a complete large
    // list by its end.
    for (int i = 0; i < 400; ++i) large.wastePanels().push_back(entry("Large " + std::to_string(i), i));
    ASSERT_TRUE(small.save(path));
    // The fixed seed repeats the same waiting times in each run, from 2000 to 21999 microseconds,
    // though where the kill lands still depends on the system.
    std::mt19937 random(1234);
    for (int round = 0; round < 25; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Even rounds save the large list and odd rounds the small one. The loop has no exit,
            // so the child cannot return into the test framework and run the parent's clean-up.
            for (int i = 0;; ++i) (i % 2 ? small : large).save(path);
        }
        ::usleep(useconds_t(2000 + random() % 20000));
        ::kill(child, SIGKILL);
        // Waiting for the child makes sure that it has ended before the file is read, and leaves
        // no zombie process behind.
        int status = 0;
        ::waitpid(child, &status, 0);
        PanelWasteBin loaded;
        std::string error;
        // A leftover temporary file from the killed save may lie beside the real file at this
        // point; the next child has to cope with it.
        ASSERT_TRUE(loaded.load(path, error)) << "round " << round << ": " << error;
        const size_t n = loaded.wastePanels().size();
        ASSERT_TRUE(n == 1 || n == 400) << "round " << round << ": " << n;
        // The count alone could hide a wrong tail, so the last name is checked against the list
        // that the count points to.
        EXPECT_EQ(loaded.wastePanels().back()->panelName, n == 1 ? "Small" : "Large 399");
    }
}

TEST_F(PanelWasteBinTest, ValidateAgainstFolder) {
    const std::string bin = folder.path() + "/";
    auto present = entry("Present", 10);
    auto missing = entry("Missing", 11);
    auto unsafe = entry("Unsafe", 12);
    // The name leads out of the folder, so the entry must be treated as having no file, just like
    // the missing one.
    unsafe->filenameInWasteBin = "../Present_1.qmn";
    // The content is no real panel. For an entry in the list it is enough that a file of that name
    // exists.
    writeFile(bin + present->filenameInWasteBin, {1, 2, 3});
    writeFile(bin + "notes.txt", {1});
    // A panel file that no entry names.
    Panel stray("Stray Panel", 64, 48, std::shared_ptr<ProjectDefaults>());
    // saveAs returns an error text, so an empty string means that the file was written. It has to
    // be a real panel file, because its name and uuid are read back below.
    ASSERT_EQ(stray.saveAs("Stray Panel", bin + "Stray Panel_3.qmn", false, false), "");
    writeFile(bin + "Broken.qmn", {'Q', 'M', 'N'});

    // Each block gets a new bin, but the three entries are shared pointers to the same objects, so
    // later comparisons test identity.
    auto fresh = [&] {
        auto b = std::make_unique<PanelWasteBin>();
        b->wastePanels() = {present, missing, unsafe};
        return b;
    };

    {
        auto b = fresh();
        std::string error;
        // With all three flags off nothing is checked: the result is true, no text is added and
        // even the entry without a file stays.
        EXPECT_TRUE(b->validateAgainstDirContents(bin, error, false, false, false));
        EXPECT_EQ(error, "");
        EXPECT_EQ(b->wastePanels().size(), 3u);
    }
    {
        auto b = fresh();
        std::string error;
        // With the first flag on, the differences are reported but the list stays as it is. The
        // same call with that flag off, in the next block, changes the list.
        EXPECT_FALSE(b->validateAgainstDirContents(bin, error, true, true, true));
        EXPECT_NE(error.find("Waste Panel File not found 'Missing_1.qmn'.\n"), std::string::npos) << error;
        EXPECT_NE(error.find("Waste Panel File not found '../Present_1.qmn'.\n"), std::string::npos) << error;
        EXPECT_NE(error.find("Unknown Waste Panel File 'Stray Panel_3.qmn'.\n"), std::string::npos) << error;
        EXPECT_NE(error.find("Unknown Waste Panel File 'Broken.qmn'.\n"), std::string::npos) << error;
        // The opening quote matters: without it the search would also match the reported
        // '../Present_1.qmn'.
        EXPECT_EQ(error.find("'Present_1.qmn'"), std::string::npos) << error;
        EXPECT_EQ(error.find("notes.txt"), std::string::npos) << error;
        ASSERT_EQ(b->wastePanels().size(), 3u);
        EXPECT_EQ(b->wastePanels()[1], missing);
    }
    {
        auto b = fresh();
        std::string error;
        // Taken before the call, because an added entry is stamped with the time of the check and
        // must not be older than this.
        const int64_t before = int64_t(std::time(nullptr));
        EXPECT_FALSE(b->validateAgainstDirContents(bin, error, false, true, true));
        // Three entries become two: the missing and the unsafe one are removed and the stray panel
        // file is added at the end.
        ASSERT_EQ(b->wastePanels().size(), 2u);
        EXPECT_EQ(b->wastePanels()[0], present);
        const WastePanel& added = *b->wastePanels()[1];
        EXPECT_EQ(added.filenameInWasteBin, "Stray Panel_3.qmn");
        // The number suffix is taken off to get the name for the panels folder: "Stray
        // Panel_3.qmn" becomes "Stray Panel.qmn".
        EXPECT_EQ(added.filenameInPanels, "Stray Panel.qmn");
        EXPECT_EQ(added.panelUuid, stray.uuid());
        EXPECT_EQ(added.panelName, "Stray Panel");
        EXPECT_GE(added.dateTime, before);
        ASSERT_TRUE(added.panel);
        EXPECT_EQ(added.panel->currentFilePath(), bin + "Stray Panel_3.qmn");
        // A file found in the folder says nothing about its former neighbours, so both uuids are
        // empty; joining them tests the two at once.
        EXPECT_EQ(added.prevUuid + added.nextUuid, "");

        // Everything now agrees but the broken file, which stays unknown.
        error.clear();
        // The second pass must not add the stray file again. It still returns false because the
        // broken file cannot be read as a panel and so never becomes an entry.
        EXPECT_FALSE(b->validateAgainstDirContents(bin, error, false, true, true));
        EXPECT_EQ(b->wastePanels().size(), 2u);
        EXPECT_EQ(error.find("Stray"), std::string::npos) << error;
        EXPECT_NE(log.text().find(" Stray Panel_3.qmn"), std::string::npos);
    }
    {
        // Missing folder: nothing listed, nothing thrown.
        auto b = std::make_unique<PanelWasteBin>();
        std::string error;
        // The bin has no entries, so there is nothing to miss and a folder that does not exist
        // counts as agreement.
        EXPECT_TRUE(b->validateAgainstDirContents(bin + "nowhere/", error, false, true, true));
    }
}
