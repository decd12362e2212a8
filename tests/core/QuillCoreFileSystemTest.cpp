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

using LockOf = G3D::GMutex& (*)();

G3D::GMutex& coreLock() { return QuillCoreFileSystem::mutex(); }
G3D::GMutex& engineLock() { return G3D::engineFileSystemMutex(); }

struct LockPair {
    const char* held;
    LockOf hold;
    const char* tried;
    LockOf attempt;
};

// The library and the engine query one file-system cache: a holder of
// either name must keep every other thread out of both.
TEST(QuillCoreFileSystemTest, EitherNameHeldKeepsOtherThreadsOutOfBoth) {
    const LockPair pairs[] = {
        {"QuillCore's", &coreLock, "the engine's", &engineLock},
        {"the engine's", &engineLock, "QuillCore's", &coreLock},
        {"QuillCore's", &coreLock, "QuillCore's", &coreLock},
        {"the engine's", &engineLock, "the engine's", &engineLock},
    };
    for (const LockPair& p : pairs) {
        SCOPED_TRACE(std::string(p.held) + " held, " + p.tried + " tried");
        G3D::GMutexLock held(&p.hold());
        bool taken = true;
        std::thread other([&] {
            taken = p.attempt().tryLock();
            if (taken) p.attempt().unlock();
        });
        other.join();
        EXPECT_FALSE(taken);
    }
}

// The query waits for a holder of the engine's name on another thread, and
// answers once it lets go.
TEST(QuillCoreFileSystemTest, AnExistenceQueryWaitsForTheEnginesHolder) {
    quilltest::TempDir dir("fslock");
    const std::string file = dir.path() + "/here.txt";
    std::ofstream(file) << "x";
    quilltest::HangGuard guard("existence query after the engine's lock is let go");

    std::promise<void> release;
    std::promise<void> holding;
    std::thread holder([&] {
        G3D::GMutexLock held(&G3D::engineFileSystemMutex());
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
