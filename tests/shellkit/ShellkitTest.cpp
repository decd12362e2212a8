#include "Shellkit.h"
#include <gtest/gtest.h>
#include <sstream>

TEST(Shellkit, ExecutablePathIsTheTestsFolder) {
    std::string p;
    Shellkit::getExecutablePath(p);
    ASSERT_FALSE(p.empty());
    EXPECT_NE(p.back(), '/');
    EXPECT_EQ(p, Shellkit::getExecutablePath());
    EXPECT_FALSE(Shellkit::isRunningInMSIX());
}

TEST(Shellkit, BacktraceGoesToErr) {
    std::ostringstream captured;
    std::ostream* saved = Shellkit::err;
    Shellkit::err = &captured;
    Shellkit::printBacktrace();
    Shellkit::err = saved;
    EXPECT_FALSE(captured.str().empty());
}
