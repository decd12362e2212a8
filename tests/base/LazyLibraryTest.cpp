/*
 * Runs LazyLibrary against the system's math library, a missing library, a missing function and a
 * file that is no library, checking both the resolved pointer and the reason text. A second test
 * lets eight threads race to resolve the same function through one shared object.
 */
#include "G3D/LazyLibrary.h"
#include <gtest/gtest.h>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Cos = double (*)(double);

struct Case {
    const char* label;
    std::string soname;
    const char* function;
    bool found;
    // What the reason must name.
    std::vector<std::string> named;
};

// The process id keeps test runs going on at once from sharing the file. The temporary stream
// closes at the end of its statement, so the text is written before the path is returned; the
// caller removes the file.
std::string notALibrary() {
    std::string path = ::testing::TempDir() + "lazy-not-a-library-" + std::to_string(::getpid()) + ".so";
    std::ofstream(path) << "not an ELF file";
    return path;
}

} // namespace

TEST(LazyLibrary, OpensAndResolvesOrSaysWhatIsMissing) {
    const std::string garbage = notALibrary();
    const std::vector<Case> cases = {
        {"library and function present", "libm.so.6", "cos", true, {}},
        {"missing library", "libquill-no-such-library.so.7", "cos", false, {"libquill-no-such-library.so.7"}},
        {"missing function", "libm.so.6", "quill_no_such_function", false, {"libm.so.6", "quill_no_such_function"}},
        {"file that is not a library", garbage, "cos", false, {garbage}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        G3D::LazyLibrary library(c.soname);
        // Starts as a non-null address, so the null check below proves that a failed resolve()
        // clears the pointer.
        Cos fn = reinterpret_cast<Cos>(&::abort);
        std::string why;
        EXPECT_EQ(library.resolve(fn, c.function, &why), c.found);
        if (c.found) {
            ASSERT_NE(fn, nullptr);
            EXPECT_DOUBLE_EQ(fn(0.0), 1.0);
            EXPECT_TRUE(why.empty()) << why;
            continue;
        }
        EXPECT_EQ(fn, nullptr);
        for (const std::string& name : c.named) EXPECT_NE(why.find(name), std::string::npos) << why;
        // Asking again gives the same answer.
        std::string again;
        EXPECT_EQ(library.resolve(fn, c.function, &again), false);
        EXPECT_EQ(again, why);
    }
    std::remove(garbage.c_str());
}

TEST(LazyLibrary, OpensOnceWhicheverThreadAsksFirst) {
    G3D::LazyLibrary library("libm.so.6");
    std::atomic<bool> go{false};
    // Sized before the threads start, so each one writes its own slot and no lock is needed; the
    // slots are read only after the joins.
    std::vector<Cos> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] {
            while (!go.load()) std::this_thread::yield();
            library.resolve(seen[i], "cos");
        });
    go = true;
    for (std::thread& t : threads) t.join();
    for (Cos fn : seen) {
        ASSERT_NE(fn, nullptr);
        EXPECT_EQ(fn, seen[0]);
    }
    EXPECT_TRUE(library.open());
}
