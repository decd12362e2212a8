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

// Holds `lock` on a thread of its own until let go.
class HeldElsewhere {
public:
    explicit HeldElsewhere(G3D::GMutex& lock)
        : m_holder([this, &lock] {
              G3D::GMutexLock held(&lock);
              m_holding.set_value();
              m_release.get_future().wait();
          }) {
        m_holding.get_future().wait();
    }
    ~HeldElsewhere() { letGo(); }
    void letGo() {
        if (!m_holder.joinable()) return;
        m_release.set_value();
        m_holder.join();
    }

private:
    std::promise<void> m_holding, m_release;
    std::thread m_holder;
};

// The library's queries wait for a holder of its lock on another thread,
// and answer once it lets go; a holder of the engine's lock (its own, for
// the engine's queries) holds up nothing of the library's.
TEST(QuillCoreFileSystemTest, QueriesWaitForTheLibrarysHolderOnly) {
    quilltest::TempDir dir("fslock");
    const std::string file = dir.path() + "/here.txt";
    std::ofstream(file) << "x";
    quilltest::HangGuard guard("existence query beside a holder of a file-system lock");
    const auto query = [&] {
        return std::async(std::launch::async, [&] { return QuillCoreFileSystem::exists(file); });
    };
    {
        HeldElsewhere held(QuillCoreFileSystem::mutex());
        std::future<bool> answer = query();
        EXPECT_EQ(answer.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
        held.letGo();
        EXPECT_TRUE(answer.get());
    }
    {
        HeldElsewhere held(G3D::engineFileSystemMutex());
        std::future<bool> answer = query();
        // Only a hang's limit: the query waits for no other thread.
        EXPECT_EQ(answer.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        held.letGo();
        EXPECT_TRUE(answer.get());
    }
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
