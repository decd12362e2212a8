#pragma once
#include "G3D/Any.h"
#include <atomic>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace quilltest {

// Collects what the engine writes to std::cerr while it lives.
class CerrCapture {
public:
    CerrCapture() : m_old(std::cerr.rdbuf(m_buffer.rdbuf())) {}
    ~CerrCapture() { std::cerr.rdbuf(m_old); }
    std::string text() const { return m_buffer.str(); }
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        std::istringstream in(m_buffer.str());
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }

private:
    std::ostringstream m_buffer;
    std::streambuf* m_old;
};

// A fresh folder, removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir() {
        static std::atomic<int> counter{0};
        m_path = std::filesystem::temp_directory_path() /
                 ("glg3d-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(m_path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    std::string path() const { return m_path.string(); }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

} // namespace quilltest

namespace G3D {
// Readable failure messages for Any comparisons.
inline void PrintTo(const Any& a, std::ostream* os) { *os << a.unparse(); }
} // namespace G3D
