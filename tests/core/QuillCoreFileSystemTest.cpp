#include "QuillCoreFileSystem.h"
#include "GLG3D/FileSystemLock.h"
#include <gtest/gtest.h>
#include <chrono>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include "HangGuard.h"
#include "TempDir.h"

namespace {

// The library's queries wait for a holder of its lock on another thread,
// and answer once it lets go.
TEST(QuillCoreFileSystemTest, AnExistenceQueryWaitsForTheLibrarysHolder) {
    quilltest::TempDir dir("fslock");
    const std::string file = dir.path() + "/here.txt";
    std::ofstream(file) << "x";
    quilltest::HangGuard guard("existence query after the library's lock is let go");

    std::promise<void> release;
    std::promise<void> holding;
    std::thread holder([&] {
        G3D::GMutexLock held(&QuillCoreFileSystem::mutex());
        holding.set_value();
        release.get_future().wait();
    });
    holding.get_future().wait();
    std::future<bool> answer = std::async(std::launch::async, [&] { return QuillCoreFileSystem::exists(file); });
    EXPECT_EQ(answer.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    release.set_value();
    holder.join();
    EXPECT_TRUE(answer.get());
}

// The engine's lock is the engine's: the library's queries do not wait for
// an engine thread that holds it.
TEST(QuillCoreFileSystemTest, TheEnginesHolderDoesNotHoldUpTheLibrary) {
    quilltest::TempDir dir("fslock");
    const std::string file = dir.path() + "/here.txt";
    std::ofstream(file) << "x";
    quilltest::HangGuard guard("existence query beside the engine's lock");

    std::promise<void> release;
    std::promise<void> holding;
    std::thread holder([&] {
        G3D::GMutexLock held(&G3D::engineFileSystemMutex());
        holding.set_value();
        release.get_future().wait();
    });
    holding.get_future().wait();
    std::future<bool> answer = std::async(std::launch::async, [&] { return QuillCoreFileSystem::exists(file); });
    // Only a hang's limit: the query takes no other thread's time.
    const bool answered = answer.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    release.set_value();
    holder.join();
    EXPECT_TRUE(answered);
    EXPECT_TRUE(answer.get());
}

// A holder of one name that calls code taking the other, as the panel
// manager's existence test does, takes it again on its own thread.
TEST(QuillCoreFileSystemTest, AHolderOfOneNameMayTakeTheOther) {
    quilltest::TempDir dir("fslock");
    quilltest::HangGuard guard("nested file-system lock");
    G3D::GMutexLock outer(&G3D::engineFileSystemMutex());
    G3D::GMutexLock inner(&QuillCoreFileSystem::mutex());
    EXPECT_TRUE(QuillCoreFileSystem::exists(dir.path()));
    EXPECT_FALSE(QuillCoreFileSystem::exists(dir.path() + "/missing"));
}

} // namespace
