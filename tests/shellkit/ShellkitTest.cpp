#include "Shellkit.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <sstream>
#include <string>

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

namespace {

// Sets an environment variable for the scope of one test.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old, m_had = true;
        ::setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (m_had)
            ::setenv(m_name, m_old.c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char* m_name;
    std::string m_old;
    bool m_had = false;
};

} // namespace

TEST(Shellkit, InstallationFoldersAndTheirOverrides) {
    struct Case {
        const char* variable;
        void (*query)(std::string&);
    } cases[] = {{"QUILL_RESOURCES", Shellkit::getResourcePath}, {"QUILL_TOOLS", Shellkit::getToolsPath}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable);
        std::string path;
        {
            ScopedEnv env(c.variable, "/opt/quill/share/");
            c.query(path);
            EXPECT_EQ(path, "/opt/quill/share"); // no trailing separator
        }
        {
            ScopedEnv env(c.variable, "");
            c.query(path);
            EXPECT_FALSE(path.empty());
            EXPECT_NE(path.back(), '/');
        }
    }
    // Without an installation beside it, the tools folder is still named
    // after the program's folder.
    ScopedEnv env("QUILL_TOOLS", "");
    std::string tools;
    Shellkit::getToolsPath(tools);
    EXPECT_EQ(tools.rfind(Shellkit::getExecutablePath(), 0), 0u);
}
