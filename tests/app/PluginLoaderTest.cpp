/*
 * Checks PluginLoader from the path it builds to the freeing of the plug-in's objects. A library
 * path is made first, open() takes it with the symbol names, and DLGetInstance() then hands out
 * shared pointers, or empty ones when the library or a symbol is missing. Deletions are counted
 * inside the plug-in and read back through a second handle to the same library. Captured output is
 * compared as exact text, so an extra, lost or reordered log line fails a test.
 */
#include "PluginLoader.h"
#include "ServicesTestSupport.h"
#include "Shellkit.h"
#include "TempDir.h"
#include "TestServiceInterface.h"
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include "QuillTestPaths.h"

namespace {

const PluginLoader::PluginSymbols kTestService{"QuillTestServicePlugin", "allocateTestService", "deleterTestService"};

// RTLD_NOLOAD gives a handle only when the library is already in the process, so asking can't load
// it by accident. The handle adds a reference that dlclose gives back, which leaves the loader's
// own hold as it was. A library that isn't loaded, or has no counter, gives -1.
int deletedServices(const std::string& path) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle) return -1;
    auto count = reinterpret_cast<int (*)()>(dlsym(handle, "deletedTestServices"));
    const int n = count ? count() : -1;
    dlclose(handle);
    return n;
}

} // namespace

TEST(PluginLoader, PathIsTheProgramFolderAndTheNameWithSo) {
    EXPECT_EQ(PluginLoader::libraryPath("/opt/quillmere", "QuillPluginPython"), "/opt/quillmere/QuillPluginPython.so");
    EXPECT_EQ(PluginLoader::libraryPath("QuillPluginUSD"), Shellkit::getExecutablePath() + "/QuillPluginUSD.so");
}

TEST(PluginLoader, LoadsAPluginAndGivesItsObjectsBackToItsDeleter) {
    const std::string path = PluginLoader::libraryPath(QUILL_TEST_PLUGIN_DIR, kTestService.name);
    OutCapture log;
    auto loader = PluginLoader::open<TestService>(path, kTestService);
    EXPECT_EQ(log.text(), "");
    ASSERT_TRUE(loader->isOpen());
    const int before = deletedServices(path);
    {
        std::shared_ptr<TestService> a = loader->DLGetInstance();
        std::shared_ptr<TestService> b = loader->DLGetInstance();
        ASSERT_TRUE(a && b);
        EXPECT_NE(a.get(), b.get());
        EXPECT_EQ(a->name(), "test service");
        std::shared_ptr<TestService> copy = a;
        // copy still owns the first object, so the count must not move yet. At the closing brace
        // copy and b let go of one object each, which makes the two deletions expected below.
        a.reset();
        EXPECT_EQ(deletedServices(path), before);
    }
    // Exactly the plug-in's deleter, once per object.
    EXPECT_EQ(deletedServices(path), before + 2);
    EXPECT_EQ(log.text(), "");
}

TEST(PluginLoader, LoadsFromAFolderWithNonAsciiName) {
    quilltest::TempDir dir("quill-plugins");
    const std::string folder = dir.path() + "/Plüg-ins €";
    std::filesystem::create_directories(folder);
    const std::string path = PluginLoader::libraryPath(folder, kTestService.name);
    std::filesystem::copy_file(PluginLoader::libraryPath(QUILL_TEST_PLUGIN_DIR, kTestService.name), path);
    OutCapture log;
    auto loader = PluginLoader::open<TestService>(path, kTestService);
    EXPECT_TRUE(loader->isOpen()) << log.text();
    EXPECT_TRUE(loader->DLGetInstance());
}

TEST(PluginLoader, RefusesMissingAndWrongLibrariesWithTheLoadersLinesOnly) {
    quilltest::TempDir dir("quill-plugins");
    const std::string notALibrary = dir.file("QuillPluginPython.so");
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // loader reads it.
    std::ofstream(notALibrary) << "this is text, not a shared object\n";
    struct Row {
        const char* what;
        std::string path;
        PluginLoader::PluginSymbols symbols;
        // The library loads (and the first failed ask closes it).
        bool loads;
    } rows[] = {
        {"missing", dir.file("QuillPluginUSD.so"), kTestService, false},
        {"not a library", notALibrary, kTestService, false},
        {"no deleter",
         PluginLoader::libraryPath(QUILL_TEST_PLUGIN_DIR, "QuillTestHalfPlugin"),
         {"QuillTestHalfPlugin", "allocateTestService", "deleterTestService"},
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        OutCapture log;
        auto loader = PluginLoader::open<TestService>(row.path, row.symbols);
        EXPECT_FALSE(loader->DLGetInstance());
        EXPECT_FALSE(loader->isOpen());
        // Asked again, it stays empty and closes nothing twice.
        EXPECT_FALSE(loader->DLGetInstance());
        // The open and the two asks log these lines and nothing more.
        const std::string close = "Can't close " + row.path + "\n";
        const std::string symbol = "Can't find allocator or deleter symbol in " + row.path + "\n";
        // A library that loads gives three lines: symbol, then close and symbol for the second
        // ask. One that never opened gives five, because the open line and a failed close come
        // first.
        const std::string first = row.loads ? symbol : "Can't open and load " + row.path + "\n" + close + symbol;
        EXPECT_EQ(log.text(), first + close + symbol);
    }
}
