#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace quilltest {

// A fresh folder under the system temporary folder for one test, removed
// with everything in it at the end. mkdtemp makes every name unique, so
// tests running in parallel, and the suites of other checkouts on the same
// machine, never share a folder. QUILL_KEEP_TEST_FILES keeps the folders
// for a look with other tools.
class TempDir {
public:
    explicit TempDir(const std::string& tag = "quill") {
        std::string pattern = (std::filesystem::temp_directory_path() / (tag + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
        m_path = pattern;
    }
    ~TempDir() {
        if (std::getenv("QUILL_KEEP_TEST_FILES")) return;
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string path() const { return m_path.string(); }
    // A path inside the folder. The folders a relative name passes through
    // are made where they can be (a test may have put a file in the way on
    // purpose).
    std::string file(const std::string& name) const {
        const std::filesystem::path p = m_path / name;
        std::error_code ec;
        std::filesystem::create_directories(p.parent_path(), ec);
        return p.string();
    }

private:
    std::filesystem::path m_path;
};

// The bytes of a file; empty when it cannot be read.
inline std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace quilltest
