// Names that differ from the file's only in case are found through the
// folder's listing, which is read again once the folder changes.
#include "G3D/FileSystem.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <vector>
#include <sys/stat.h>
#include "TempDir.h"

using namespace G3D;

namespace {

void writeFile(const std::string& path) { std::ofstream(path, std::ios::binary) << "x"; }

// Dates the folder an hour back, as an installed folder is.
void settle(const std::string& folder) {
    struct timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 3600;
    times[1] = times[0];
    ASSERT_EQ(utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
}

} // namespace

TEST(FileSystemCase, ANameDifferingInCaseIsFoundAsTheFolderNowHoldsIt) {
    quilltest::TempDir folder{"quill-fs-case"};
    const std::string dir = folder.path() + "/Shaders";
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    writeFile(dir + "/Sky.pix");
    settle(dir);
    FileSystem::clearCache();
    struct Step {
        const char* what;
        std::function<void()> change;
        const char* name;
        bool trustCache;
        bool exists;
    };
    const std::vector<Step> steps{
        {"a name in another case", [] {}, "SKY.PIX", true, true},
        {"asked again", [] {}, "sky.pix", true, true},
        {"a name the folder does not hold", [] {}, "GROUND.PIX", true, false},
        {"a file added since", [&] { writeFile(dir + "/Ground.pix"); }, "ground.PIX", true, true},
        {"a file removed since", [&] { std::remove((dir + "/Sky.pix").c_str()); }, "SKY.pix", true, false},
        {"a file added, the folder dated back to its stamp before",
         [&] {
             writeFile(dir + "/Water.pix");
             settle(dir);
         },
         "WATER.PIX", true, true},
        {"not trusting the cache", [] {}, "water.pix", false, true},
        {"the exact name", [] {}, "Water.pix", true, true},
    };
    for (const Step& s : steps) {
        s.change();
        EXPECT_EQ(FileSystem::exists(dir + "/" + s.name, s.trustCache, false), s.exists) << s.what;
        EXPECT_FALSE(FileSystem::exists(dir + "/" + std::string(s.name) + "x", s.trustCache, false)) << s.what;
    }
    // Case-sensitive lookups never match another case.
    EXPECT_FALSE(FileSystem::exists(dir + "/WATER.PIX", true, true));
    // A folder of the path in another case is entered too.
    EXPECT_TRUE(FileSystem::exists(folder.path() + "/SHADERS/ground.pix", true, false));
}
