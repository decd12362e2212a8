/*
 * Checks that G3D's FileSystem lets a path run on past the name of a zip archive, as if the
 * archive were a folder. The fixture builds a small pack in its own temporary folder and empties
 * the FileSystem cache; the tests then query, list and read through paths that enter that pack or
 * further archives they write beside it. Archives come from a Python child process, and some have
 * their size fields rewritten afterwards to state sizes the data does not have. Since FileSystem
 * caches what it has seen, tests that rewrite an archive in place must also clear the cache or ask
 * for it not to be trusted. The last two tests work as a pair: one starts this same program again
 * with another library path, and the other runs inside that child.
 */
#include "G3D/BinaryInput.h"
#include "G3D/FileSystem.h"
#include "G3D/fileutils.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>
#include <utime.h>
#include "InflatedFields.h"
#include "TempDir.h"

using namespace G3D;
namespace fsys = std::filesystem;

namespace {

// Writes a zip archive with Python's zipfile: members as name/content pairs.
void makeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& members) {
    // The shell receives the script, the path and the members in single quotes, so none of them
    // may hold a single quote; the script itself uses double quotes for that reason. Backslashes
    // pass through unchanged, which lets a member name contain them.
    std::string cmd = std::string(QUILL_SYSTEM_PYTHON) +
                      " -c 'import sys, zipfile\n"
                      "z = zipfile.ZipFile(sys.argv[1], \"w\", zipfile.ZIP_DEFLATED)\n"
                      "for i in range(2, len(sys.argv), 2): z.writestr(sys.argv[i], sys.argv[i + 1])\n"
                      "z.close()' '" +
                      path + "'";
    // Each member adds two arguments, which the script takes in steps of two from index 2: one
    // member gives an argument list of length 4 and a single pass at i = 2. With no members the
    // loop body never runs and an archive without entries is written.
    for (const auto& m : members) cmd += " '" + m.first + "' '" + m.second + "'";
    // A fatal assertion returns from this helper alone, so a calling test carries on after the
    // failure is recorded.
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

// The temporary stream is destroyed at the end of the statement, so the bytes are flushed and the
// file closed before a caller looks at it. Binary mode and std::string keep zero bytes intact.
void writeFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// GoogleTest makes a new fixture object for each test, so every test starts with its own folder
// and its own data.lbp and may change them freely.
class Archives : public ::testing::Test {
protected:
    void SetUp() override {
        dir = folder.path();
        // The cache belongs to FileSystem, not to the fixture, so it outlives a test and has to be
        // emptied here.
        FileSystem::clearCache();
        // A data pack with a non-zip extension and its files under Data/.
        makeZip(dir + "/data.lbp", {{"Data/x.png", "PNGDATA"},
                                    {"top.txt", "at the root"},
                                    {"Data/Shaders/a.pix", "shader"},
                                    {"Win\\dir\\y.txt", "backslashes"}});
    }
    quilltest::TempDir folder{"quill-fs"};
    // Empty until SetUp copies the folder's path into it.
    std::string dir;
};

} // namespace

TEST_F(Archives, ArchiveIsAFolderWhateverItsExtension) {
    const std::string pack = dir + "/data.lbp";
    // The size column shows three rules: the archive itself gives its size on disk although it
    // counts as a directory, a folder inside gives 0, and a path that leads nowhere gives -1. File
    // sizes are the uncompressed lengths, such as 7 for "PNGDATA".
    const struct {
        std::string path;
        bool exists, isDir;
        int64 size;
    } cases[] = {
        {pack, true, true, int64(fsys::file_size(pack))},
        {pack + "/Data", true, true, 0},
        {pack + "/Data/", true, true, 0},
        {pack + "/Data/Shaders", true, true, 0}, // implied by a member path only
        {pack + "/Data/x.png", true, false, 7},
        {pack + "\\Data\\x.png", true, false, 7},
        {dir + "//data.lbp//Data/x.png", true, false, 7},
        {pack + "/top.txt", true, false, 11},
        {pack + "/Win/dir/y.txt", true, false, 11}, // stored with backslashes
        {pack + "/Win", true, true, 0},
        {pack + "/missing.png", false, false, -1},
        {pack + "/Data/x.png/deeper", false, false, -1},
        {pack + "/DATA/X.PNG", false, false, -1}, // case-sensitive by default
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileSystem::exists(c.path), c.exists) << c.path;
        EXPECT_EQ(FileSystem::isDirectory(c.path), c.isDir) << c.path;
        EXPECT_EQ(FileSystem::size(c.path), c.size) << c.path;
    }
    // The pack is named .lbp, so the answer has to come from something other than a .zip
    // extension.
    EXPECT_TRUE(FileSystem::isZipfile(pack));
    EXPECT_TRUE(FileSystem::isFile(pack + "/Data/x.png"));
    EXPECT_FALSE(FileSystem::isFile(pack + "/Data"));

    // Ignoring case, on disk and inside.
    EXPECT_TRUE(FileSystem::exists(dir + "/DATA.LBP/data/X.PNG", true, false));
    // In isDirectory and size the second argument switches case sensitivity off; in exists it is
    // the third, after the one for trusting the cache.
    EXPECT_TRUE(FileSystem::isDirectory(dir + "/Data.lbp/DATA/shaders", false));
    EXPECT_EQ(FileSystem::size(dir + "/data.lbp/Top.TXT", false), 11);

    // A plain file is no folder.
    writeFile(dir + "/plain.txt", "PK but not a zip");
    // The text begins with the letters PK, so those two alone must not make a file count as an
    // archive.
    EXPECT_TRUE(FileSystem::exists(dir + "/plain.txt"));
    EXPECT_FALSE(FileSystem::exists(dir + "/plain.txt/x"));
    EXPECT_FALSE(FileSystem::isDirectory(dir + "/plain.txt"));
}

TEST_F(Archives, ReadsWorkInside) {
    const std::string pack = dir + "/data.lbp";
    EXPECT_EQ(readWholeFile(pack + "/Data/x.png"), "PNGDATA");
    EXPECT_EQ(readWholeFile(pack + "/data/X.png"), "PNGDATA") << "reads fall back to a match ignoring case";
    EXPECT_EQ(readWholeFile(pack + "/Data/Shaders/a.pix"), "shader");
    EXPECT_EQ(readWholeFile(pack).substr(0, 4), std::string("PK\x03\x04")) << "the archive itself reads raw";
    // This form of readWholeFile reports a missing file by throwing a std::string. ADD_FAILURE
    // catches the case where nothing is thrown, which would otherwise pass unnoticed.
    try {
        readWholeFile(pack + "/nope.png");
        ADD_FAILURE();
    } catch (const std::string& e) {
        EXPECT_EQ(e, "File not found in readWholeFile: " + pack + "/nope.png");
    }

    // The slashes here must match a member stored with backslashes; its content is "backslashes",
    // 11 bytes starting with 'b'.
    BinaryInput in(pack + "/Win/dir/y.txt", G3D_LITTLE_ENDIAN);
    EXPECT_EQ(in.getLength(), 11);
    EXPECT_EQ(in.readUInt8(), 'b');

    FILE* f = FileSystem::fopen(pack + "/top.txt", "rb");
    // Fatal, because the stream is passed to fread next.
    ASSERT_NE(f, nullptr);
    // Zero-filled so that the 11 bytes read are followed by a terminator, which the string
    // comparison needs.
    char buf[32] = {};
    EXPECT_EQ(std::fread(buf, 1, sizeof(buf), f), 11u);
    EXPECT_STREQ(buf, "at the root");
    FileSystem::fclose(f);
    // Unlike readWholeFile, fopen answers a missing member with a null pointer and does not throw.
    EXPECT_EQ(FileSystem::fopen(pack + "/none", "rb"), nullptr);
}

TEST_F(Archives, Listings) {
    const std::string pack = dir + "/data.lbp";
    std::vector<std::string> files;
    // By default the listing gives bare names; passing true as the third argument, as below, gives
    // names with the full path in front.
    FileSystem::getFiles(pack + "/Data/*", files);
    EXPECT_EQ(files, std::vector<std::string>{"x.png"});
    files.clear();
    FileSystem::getFiles(pack + "/*.txt", files, true);
    EXPECT_EQ(files, std::vector<std::string>{pack + "/top.txt"});
    files.clear();
    FileSystem::getDirectories(pack + "/*", files);
    // Sorted first, so the test does not depend on the order in which folders are listed.
    std::sort(files.begin(), files.end());
    // The archive has no entries for these folders; they follow from the member paths alone.
    // Shaders is missing because it lies one level deeper. The outer parentheses keep the comma in
    // the braces from splitting the macro's arguments.
    EXPECT_EQ(files, (std::vector<std::string>{"Data", "Win"}));
    EXPECT_TRUE(FileSystem::exists(pack + "/Data/*.png"));
    EXPECT_FALSE(FileSystem::exists(pack + "/Data/*.jpg"));
}

TEST_F(Archives, EmptyAndDamagedArchives) {
    makeZip(dir + "/empty.zip", {});
    // An archive with no members consists of its end record, whose signature is PK 5 6 where one
    // with members starts with PK 3 4.
    EXPECT_EQ(readWholeFile(dir + "/empty.zip").substr(0, 4), std::string("PK\x05\x06"));
    EXPECT_TRUE(FileSystem::isDirectory(dir + "/empty.zip"));
    EXPECT_FALSE(FileSystem::exists(dir + "/empty.zip/a"));

    // A correct member signature followed by filler: the file still exists as a plain file, but it
    // must not pass for a folder.
    writeFile(dir + "/broken.zip", std::string("PK\x03\x04", 4) + std::string(200, '\x7f'));
    EXPECT_TRUE(FileSystem::exists(dir + "/broken.zip"));
    EXPECT_FALSE(FileSystem::exists(dir + "/broken.zip/a"));
    EXPECT_FALSE(FileSystem::isDirectory(dir + "/broken.zip"));
}

TEST_F(Archives, TrustCacheFalseRereadsAChangedArchive) {
    const std::string zip = dir + "/scene.zip";
    makeZip(zip, {{"a.txt", "1"}});
    // These two lookups make FileSystem read the archive while it holds a.txt alone, which gives
    // the later trusted lookup an old listing to answer from.
    EXPECT_TRUE(FileSystem::exists(zip + "/a.txt"));
    EXPECT_FALSE(FileSystem::exists(zip + "/b.txt"));
    makeZip(zip, {{"a.txt", "1"}, {"b.txt", "22"}});
    // Make sure the change shows in the file's time even on coarse clocks.
    struct utimbuf t = {1000000000, 1000000000};
    // A fixed time far in the past is sure to differ from the time the first version was written.
    ASSERT_EQ(::utime(zip.c_str(), &t), 0);
    EXPECT_FALSE(FileSystem::exists(zip + "/b.txt", true)) << "the cached listing is trusted";
    EXPECT_TRUE(FileSystem::exists(zip + "/b.txt", false));
    EXPECT_EQ(readWholeFile(zip + "/b.txt"), "22");
    // Clearing by path must drop what is held for this archive, so that even a trusting lookup
    // finds b.txt.
    FileSystem::clearCache(zip);
    EXPECT_TRUE(FileSystem::exists(zip + "/b.txt", true));
}

// Eight threads query the same pack 50 times each, while the four with even numbers also keep
// emptying the cache, so lookups and reads meet a cache that vanishes under them.
TEST_F(Archives, ConcurrentReads) {
    const std::string pack = dir + "/data.lbp";
    std::atomic<int> bad{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // The thread number is captured by value because the loop goes on changing it; the rest is
        // captured by reference and stays alive until the joins below.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                if (t % 2 == 0) FileSystem::clearCache();
                if (!FileSystem::exists(pack + "/Data/x.png", false, false)) ++bad;
                std::vector<uint8> bytes;
                // This overload returns false on failure instead of throwing, so a failed read is
                // counted rather than ending the thread with an exception.
                if (!FileSystem::readWholeFile(pack + "/Data/Shaders/a.pix", bytes) ||
                    std::string(bytes.begin(), bytes.end()) != "shader")
                    ++bad;
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(bad.load(), 0);
}

TEST_F(Archives, MembersThatClimbOutAreNotListed) {
    const std::string zip = dir + "/climb.zip";
    // Names with "." or ".." parts are left out even when they would stay inside, as
    // "./dot/../here.txt" would. The folder sub is listed on account of sub/in.txt.
    makeZip(zip, {{"../evil.txt", "x"},
                  {"a/../../up.txt", "x"},
                  {"sub/../..", "x"},
                  {"sub/in.txt", "inside"},
                  {"ok.txt", "fine"},
                  {"./dot/../here.txt", "x"}});
    std::vector<std::string> files, dirs;
    FileSystem::getFiles(zip + "/*", files);
    FileSystem::getDirectories(zip + "/*", dirs);
    EXPECT_EQ(files, std::vector<std::string>{"ok.txt"});
    EXPECT_EQ(dirs, std::vector<std::string>{"sub"});
    files.clear();
    FileSystem::getFiles(zip + "/sub/*", files);
    EXPECT_EQ(files, std::vector<std::string>{"in.txt"});
    EXPECT_EQ(readWholeFile(zip + "/sub/in.txt"), "inside");
    // A member that is left out must not leave behind the folders its path implies.
    EXPECT_FALSE(FileSystem::exists(zip + "/a"));
    EXPECT_FALSE(FileSystem::exists(zip + "/dot"));
}

// A damaged archive (or names that decode alike) can call one name both a
// file and the folder of other members: it is the folder.
TEST_F(Archives, ANameThatIsAlsoAFolderIsTheFolder) {
    const std::string zip = dir + "/both.zip";
    makeZip(zip, {{"x", "a file"}, {"x/y.txt", "inside"}});
    std::vector<std::string> files, dirs;
    FileSystem::getFiles(zip + "/*", files);
    FileSystem::getDirectories(zip + "/*", dirs);
    // The member x is hidden from the file list, so one name is never reported as both kinds.
    EXPECT_TRUE(files.empty());
    EXPECT_EQ(dirs, std::vector<std::string>{"x"});
    EXPECT_TRUE(FileSystem::isDirectory(zip + "/x"));
    EXPECT_EQ(readWholeFile(zip + "/x/y.txt"), "inside");
}

// A member may not inflate past what it states, nor state more than the cap.
TEST_F(Archives, MemberSizesAreHeldToTheirStatementAndTheCap) {
    const std::string zip = dir + "/bomb.zip";
    // After writing three honest members, the script overwrites the uncompressed size in both
    // places a zip keeps it, the header before the data and the central directory. It matches
    // members by name and leaves the compressed data alone: liar.bin still inflates to 200000
    // bytes but states 1000, and huge.bin holds 1000 but states 0x40000000.
    const std::string cmd =
        std::string(QUILL_SYSTEM_PYTHON) +
        " -c 'import sys, struct, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1], \"w\", zipfile.ZIP_DEFLATED)\n"
        "z.writestr(\"liar.bin\", bytes(200000))\n"
        "z.writestr(\"huge.bin\", bytes(1000))\n"
        "z.writestr(\"plain.txt\", \"plain\")\n"
        "z.close()\n"
        "b = bytearray(open(sys.argv[1], \"rb\").read())\n"
        "def patch(name, size):\n"
        "    for sig, off in ((b\"PK\\x03\\x04\", 22), (b\"PK\\x01\\x02\", 24)):\n"
        "        i = b.find(sig + b\"\", 0)\n"
        "        while i >= 0:\n"
        "            n = struct.unpack_from(\"<H\", b, i + (26 if sig == b\"PK\\x03\\x04\" else 28))[0]\n"
        "            at = i + (30 if sig == b\"PK\\x03\\x04\" else 46)\n"
        "            if bytes(b[at:at + n]) == name: struct.pack_into(\"<I\", b, i + off, size)\n"
        "            i = b.find(sig, i + 4)\n"
        "patch(b\"liar.bin\", 1000)\n"
        "patch(b\"huge.bin\", 0x40000000)\n"
        "open(sys.argv[1], \"wb\").write(b)' '" +
        zip + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::vector<uint8> bytes;
    EXPECT_TRUE(FileSystem::exists(zip + "/liar.bin"));
    EXPECT_FALSE(FileSystem::readWholeFile(zip + "/liar.bin", bytes));
    // A refused read must not hand back the part inflated before the excess was noticed.
    EXPECT_TRUE(bytes.empty());
    // size repeats what the archive states, without inflating; the cap applies when the member is
    // read or opened.
    EXPECT_EQ(FileSystem::size(zip + "/huge.bin"), int64(0x40000000));
    EXPECT_GT(FileSystem::size(zip + "/huge.bin"), FileSystem::maxArchiveMemberBytes);
    EXPECT_FALSE(FileSystem::readWholeFile(zip + "/huge.bin", bytes));
    EXPECT_EQ(FileSystem::fopen(zip + "/huge.bin", "rb"), nullptr);
    // The other members of the same archive stay readable.
    EXPECT_EQ(readWholeFile(zip + "/plain.txt"), "plain");
}

// Every count, size and offset of a small archive in turn claiming far more
// than the file holds: its members are listed and read, or refused, in
// memory in proportion to the archive (a member may not give more than it
// states, and what it states is not reserved from the file's word).
TEST_F(Archives, FieldsClaimingHugeSizesCostWhatTheArchiveHolds) {
    makeZip(dir + "/valid.zip", {{"Data/a.txt", "first member"}, {"b.bin", std::string(300, 'b')}});
    const std::string valid = readWholeFile(dir + "/valid.zip");
    ASSERT_GT(valid.size(), 100u);
    const std::string path = dir + "/hostile.zip";
    EXPECT_GT(inflateEveryField(
                  "zip archive", valid,
                  [&](const std::string& b) {
                      // All variants are written to one path, so without the clearing below a
                      // variant could be judged by the listing of the one before.
                      writeFile(path, b);
                      FileSystem::clearCache(path);
                      // Refusing the altered archive altogether is an acceptable outcome.
                      if (!FileSystem::isDirectory(path)) return;
                      for (const std::string& folder : {path, path + "/Data"}) {
                          std::vector<std::string> files;
                          FileSystem::getFiles(folder + "/*", files);
                          for (const std::string& name : files) {
                              std::vector<uint8> bytes;
                              const int64 stated = FileSystem::size(folder + "/" + name);
                              if (FileSystem::readWholeFile(folder + "/" + name, bytes)) {
                                  // A size below 0 means no size is known, so there is no limit to
                                  // compare with.
                                  if (stated >= 0) EXPECT_LE(int64(bytes.size()), stated);
                              } else {
                                  EXPECT_TRUE(bytes.empty());
                              }
                          }
                      }
                  },
                  0, 2048, true),
              0);
    FileSystem::clearCache(path);
}

// A small archive whose member states 16 MB (below the cap): reading it
// reserves in proportion to the archive, not to its word.
TEST_F(Archives, AMemberStatingMoreThanTheArchiveCanGiveReservesWhatTheArchiveCan) {
    const std::string zip = dir + "/liar.zip";
    // With a single member, the first match of each signature is the right header, so no search by
    // name is needed.
    const std::string cmd = std::string(QUILL_SYSTEM_PYTHON) +
                            " -c 'import sys, struct, zipfile\n"
                            "z = zipfile.ZipFile(sys.argv[1], \"w\", zipfile.ZIP_DEFLATED)\n"
                            "z.writestr(\"m.bin\", bytes(100))\n"
                            "z.close()\n"
                            "b = bytearray(open(sys.argv[1], \"rb\").read())\n"
                            "for sig, off in ((b\"PK\\x03\\x04\", 22), (b\"PK\\x01\\x02\", 24)):\n"
                            "    struct.pack_into(\"<I\", b, b.find(sig) + off, 16000000)\n"
                            "open(sys.argv[1], \"wb\").write(b)' '" +
                            zip + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const uint64_t archive = uint64_t(fsys::file_size(zip));
    ASSERT_LT(archive, 1000u);
    // Shows that the altered size is the one FileSystem sees; otherwise the memory check below
    // would prove nothing.
    ASSERT_EQ(FileSystem::size(zip + "/m.bin"), int64(16000000));
    std::vector<uint8> bytes;
    PeakMemory peak;
    // The result is ignored because both refusing the member and returning its true 100 bytes at
    // most are acceptable.
    FileSystem::readWholeFile(zip + "/m.bin", bytes);
    EXPECT_LE(bytes.size(), 100u);
    // For an archive of 999 bytes the limit is 4194304 + 999 * 1032 = 5225272 bytes, well below
    // the stated 16000000, so reserving the stated size would exceed it.
    if (!sanitizedHeap()) EXPECT_LT(peak.grownBy(), (uint64_t(4) << 20) + archive * 1032);
}

// Run by the case below in a process whose libzip has no functions; the
// suites' runs (which include disabled cases) pass over it.
TEST(ArchivesWithoutZip, DISABLED_InTheChild) {
    const char* pack = std::getenv("QUILL_ARCHIVE");
    if (!pack) GTEST_SKIP() << "run by Archives.WithoutAUsableZipLibraryAnArchiveIsAPlainFileAndTheReasonIsSaidOnce";
    // The second pass, again with an empty cache, gives the library's message a chance to appear
    // twice, which the parent test checks for.
    for (int i = 0; i < 2; ++i) {
        FileSystem::clearCache();
        EXPECT_TRUE(FileSystem::exists(pack));
        EXPECT_FALSE(FileSystem::isDirectory(pack));
        EXPECT_FALSE(FileSystem::exists(std::string(pack) + "/top.txt"));
        EXPECT_EQ(FileSystem::size(pack), int64(fsys::file_size(pack)));
    }
}

TEST_F(Archives, WithoutAUsableZipLibraryAnArchiveIsAPlainFileAndTheReasonIsSaidOnce) {
    const std::string out = dir + "/child.txt";
    // The process number is spelled out because /proc/self would mean the shell, not this program.
    // The variables set in front apply to the child alone, and its output and errors both go to
    // the file searched below.
    const std::string cmd =
        "LD_LIBRARY_PATH='" QUILL_WITHOUT_ZIP_DIR "' QUILL_ARCHIVE='" + dir + "/data.lbp' /proc/" +
        std::to_string(::getpid()) +
        "/exe --gtest_also_run_disabled_tests --gtest_filter=ArchivesWithoutZip.DISABLED_InTheChild >'" + out +
        "' 2>&1";
    // An exit status of 0 means the child's own expectations held.
    EXPECT_EQ(std::system(cmd.c_str()), 0) << readWholeFile(out);
    const std::string log = readWholeFile(out);
    const std::string said = "zip archives cannot be read: libzip.so.4 has no function zip_open";
    const size_t first = log.find(said);
    EXPECT_NE(first, std::string::npos) << log;
    // Had the message not been found, first + 1 would wrap to 0 and the whole log would be
    // searched again without a match, so just the expectation above would fail.
    EXPECT_EQ(log.find(said, first + 1), std::string::npos) << log;
}
